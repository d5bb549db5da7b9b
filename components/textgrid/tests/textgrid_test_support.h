// A text string grid shown offscreen at a fixed density, with text measured
// at 10 pixels a character (11 in bold) and 12 pixels high, and languages
// with plain colours.
#pragma once

#include "components/textgrid/textstringgridU.h"
#include "genpack1/tests/recording_canvas.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/screen_and_mouse.h"

#include <QImage>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace kn::test_support {

constexpr TColor kText = 0x000000;
constexpr TColor kSelectedText = 0xFFFFFF;
constexpr TColor kBackground = 0xFFFFFF;
constexpr TColor kSelectedBackground = 0x800000;

inline Tfixed_lang_details32 GridLanguage(const char16_t* name, std::uint8_t size = 10) {
    Tfixed_lang_details32 lang{};
    lang.lcid = 1033;
    lang.new_win_font.fontsize = size;
    SetFixedWideText(lang.new_win_font.fontname, u"DejaVu Sans");
    SetFixedWideText(lang.nome, name);
    lang.cores.colours[tct_text] = kText;
    lang.cores.colours[tct_selected_text] = kSelectedText;
    lang.cores.colours[tct_background] = kBackground;
    lang.cores.colours[tct_selected_background] = kSelectedBackground;
    return lang;
}

class TextGridFixture : public ::testing::Test {
protected:
    explicit TextGridFixture(int width = 500, int height = 400) {
        TestWidgetApplication("textgrid_tests");
        Screen.SetFixedMetrics(96, 1366);
        grid = std::make_unique<TTextStringGridVirtual>(nullptr);
        grid->resize(width, height);
        grid->SetColor(kBackground);
        grid->show();
    }
    ~TextGridFixture() override { Screen.SetFixedMetrics(0, 0); }

    // Puts the lines and a language into a slot.
    void Fill(int slot, std::initializer_list<const char16_t*> lines, const Tfixed_lang_details32& lang) {
        TStringList& list = *grid->StringlistFromArray(slot);
        list.Clear();
        for (const char16_t* line : lines)
            list.Add(line);
        grid->StringArray[static_cast<size_t>(slot)].lang_and_fname_RTL.language = lang;
    }
    void Fill(int slot, std::initializer_list<const char16_t*> lines) {
        Fill(slot, lines, GridLanguage(slot == 0 ? u"English" : u"French"));
    }
    TStringList& Lines(int slot) { return *grid->StringlistFromArray(slot); }

    // The client area as painted now, with the current row on the grid's
    // last (blank) row so that no text row is drawn selected.
    QImage Paint() {
        grid->SetRow(grid->RowCount() - 1);
        grid->SetTopRow(0);
        QImage image(grid->width(), grid->height(), QImage::Format_RGB32);
        grid->PaintCells(image);
        return image;
    }
    static int DarkPixels(const QImage& image, const TRect& r) {
        int n = 0;
        for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ++n;
        return n;
    }
    // Pixels of any colour but the background.
    static int PaintedPixels(const QImage& image, const TRect& r) {
        int n = 0;
        for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    ++n;
        return n;
    }

    // Painted pixels inside the cells shown (grid lines left out).
    int PaintedPixelsInCells(const QImage& image) {
        int n = 0;
        for (int row = grid->TopRow(); row < grid->RowCount(); ++row)
            for (int col = 0; col < grid->ColCount(); ++col)
                n += PaintedPixels(image, grid->CellRect(col, row));
        return n;
    }

    TenPixelMeasuring measuring;
    std::unique_ptr<TTextStringGridVirtual> grid;
};

} // namespace kn::test_support
