// A result list made in the test, a cell handler with plain colours, and a
// grid bound to both, shown offscreen and painted into an image.
#pragma once

#include "components/gridcells/CellHandlerU.h"
#include "components/gridcells/GridHandlerU.h"
#include "genpack1/tests/recording_canvas.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/testing/qt_application.h"

#include <QImage>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace kn::test_support {

class TGridTestRow : public TKNBaseListObject {
public:
    explicit TGridTestRow(TKNBaseDataClass* list) : TKNBaseListObject(list, nullptr) {}
};

// A list of a given type whose cells a test may give: cells(col, data row,
// base record) returns the record for a data row (from 0); the heading row
// and the number column are the list base's.
class TGridTestList : public TKNSister {
public:
    TGridTestList(TKorvaneList type, TGrid_alternatives kind, std::int32_t rows)
        : TKNSister(nullptr, kind, type, 0) {
        SetUnicode(true);
        SetGridHeadings(CopyOfBaseHeadings(type));
        for (std::int32_t i = 0; i < rows; ++i)
            Add(new TGridTestRow(this));
    }
    ~TGridTestList() override { Clear(); }
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        TGrid_data_rec d = TKNSister::DrawgridDataRec(column, row, kind);
        ++cells_asked;
        if (cells && row >= 0 && d.TrueColumn > 0)
            return cells(column, row, d);
        return d;
    }

    std::function<TGrid_data_rec(std::int32_t, std::int32_t, TGrid_data_rec)> cells;
    std::int32_t cells_asked = 0;
};

// Plain, distinct colours for every role.
inline TWordHandling4ColourRecsArray PlainFourColours() {
    TWordHandling4ColourRecsArray c{};
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto k = static_cast<TColor>(i);
        c[i].colourset.colours[tct_text] = 0x000010 + k;
        c[i].colourset.colours[tct_selected_text] = 0x000020 + k;
        c[i].colourset.colours[tct_background] = 0xF0F000 + k;
        c[i].colourset.colours[tct_selected_background] = 0x00F0F0 + (k << 8);
    }
    return c;
}

inline TWordHandling1ColourRecsArray PlainOneColours() {
    TWordHandling1ColourRecsArray c{};
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = 0x102030 + static_cast<TColor>(i);
    return c;
}

inline TRulerPlotWordCloudColoursRec PlainRulerColours() {
    TRulerPlotWordCloudColoursRec r{};
    for (std::size_t i = 0; i < r.colours.size(); ++i)
        r.colours[i] = 0x300000 + static_cast<TColor>(i * 0x10);
    r.plot_divisions = 0;
    return r;
}

inline Tfixed_lang_details32 EnglishLanguage(std::uint8_t size = 10, const char16_t* font = u"Tahoma") {
    Tfixed_lang_details32 lang{};
    lang.lcid = 1033;
    lang.new_win_font.fontsize = size;
    for (std::size_t i = 0; font[i] != 0 && i + 1 < std::size(lang.new_win_font.fontname); ++i)
        lang.new_win_font.fontname[i] = font[i];
    return lang;
}

// A grid of the given size with a handler, shown offscreen at a fixed
// 96 dpi on a monitor 1,366 pixels wide.
class TGridFixture {
public:
    explicit TGridFixture(int width = 640, int height = 400) {
        TestWidgetApplication("gridcells_tests");
        Screen.SetFixedMetrics(96, 1366);
        grid = std::make_unique<TKN_Grid>(nullptr);
        grid->resize(width, height);
        handler.InitialSetup(EnglishLanguage(), PlainRulerColours(), PlainOneColours(), PlainFourColours(),
                             nullptr, false);
        grid->SetCellManager(&handler);
    }
    ~TGridFixture() { Screen.SetFixedMetrics(0, 0); }

    void Bind(TGridTestList& list) {
        grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
    }

    // The grid's client area as painted now.
    QImage Paint() {
        QImage image(grid->width(), grid->height(), QImage::Format_RGB32);
        grid->PaintCells(image);
        return image;
    }

    static TColor PixelAt(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }

    TenPixelMeasuring measuring;
    TKNGridCellHandler handler;
    std::unique_ptr<TKN_Grid> grid;
};

} // namespace kn::test_support
