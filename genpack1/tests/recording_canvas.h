// A canvas for tests without a window system: it keeps its font, brush and
// text alignment and records every output, so a test reads what a painter
// drew, where, and in which colours. Text is measured by the installed
// measurer, as on a real canvas; TenPixelMeasuring installs one that gives
// 10 pixels for every UTF-16 unit (11 while the canvas's font is bold) and
// 12 pixels of height.
#pragma once

#include "platform/ui/text_canvas.h"

#include <algorithm>
#include <vector>

namespace kn::test_support {

struct TRecordedOutput {
    enum TKind { text_out, draw_text, fill_rect } kind = text_out;
    int32_t x = 0, y = 0;
    uint32_t options = 0; // ExtTextOut options or DrawText format
    bool clipped_to_rect = false;
    TRect rect;
    UnicodeString text;
    uint32_t align = 0;
    TFontStyles style = 0;
    TColor font_colour = 0;
    TColor brush_colour = 0;
    TBrushStyle brush_style = bsSolid;
};

class TRecordingCanvas : public TTextCanvas {
public:
    TFontStyles GetFontStyle() const override { return style_; }
    void SetFontStyle(TFontStyles style) override { style_ = style; }
    TColor GetFontColor() const override { return font_colour_; }
    void SetFontColor(TColor colour) override { font_colour_ = colour; }
    TColor GetBrushColor() const override { return brush_colour_; }
    void SetBrushColor(TColor colour) override { brush_colour_ = colour; }
    TBrushStyle GetBrushStyle() const override { return brush_style_; }
    void SetBrushStyle(TBrushStyle style) override { brush_style_ = style; }
    uint32_t SetTextAlign(uint32_t align) override {
        const uint32_t previous = align_;
        align_ = align;
        return previous;
    }
    uint32_t GetTextAlign() const override { return align_; }
    bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                    std::u16string_view text) override {
        TRecordedOutput out = Current(TRecordedOutput::text_out);
        out.x = x;
        out.y = y;
        out.options = options;
        out.clipped_to_rect = rect != nullptr && (options & ETO_CLIPPED) != 0;
        if (rect != nullptr)
            out.rect = *rect;
        out.text = UnicodeString(text);
        outputs.push_back(out);
        return true;
    }
    int32_t DrawText(std::u16string_view text, TRect& rect, uint32_t format) override {
        const UnicodeString shown = DrawTextShown(this, text, rect.Width(), format);
        const TSize size = MeasuredText(this, shown);
        if ((format & DT_CALCRECT) != 0) {
            rect.Right = rect.Left + size.cx;
            rect.Bottom = rect.Top + size.cy;
            return size.cy;
        }
        TRecordedOutput out = Current(TRecordedOutput::draw_text);
        out.options = format;
        out.rect = rect;
        out.text = shown;
        outputs.push_back(out);
        return size.cy;
    }
    void FillRect(const TRect& rect) override {
        TRecordedOutput out = Current(TRecordedOutput::fill_rect);
        out.rect = rect;
        outputs.push_back(out);
    }

    // The texts of the outputs of one kind, in order.
    std::vector<UnicodeString> Texts(TRecordedOutput::TKind kind = TRecordedOutput::text_out) const {
        std::vector<UnicodeString> texts;
        for (const auto& out : outputs)
            if (out.kind == kind)
                texts.push_back(out.text);
        return texts;
    }

    std::vector<TRecordedOutput> outputs;

private:
    TRecordedOutput Current(TRecordedOutput::TKind kind) const {
        TRecordedOutput out;
        out.kind = kind;
        out.align = align_;
        out.style = style_;
        out.font_colour = font_colour_;
        out.brush_colour = brush_colour_;
        out.brush_style = brush_style_;
        return out;
    }

    TFontStyles style_ = 0;
    TColor font_colour_ = 0;
    TColor brush_colour_ = 0xFFFFFF;
    TBrushStyle brush_style_ = bsSolid;
    uint32_t align_ = TA_LEFT;
};

inline bool TenPixelMeasurer(HDC dc, const char16_t*, int32_t count, int32_t max_extent, int32_t* fit,
                             int32_t* partial_extents, TSize* size) {
    const auto* canvas = dynamic_cast<const TTextCanvas*>(dc);
    const bool bold = canvas != nullptr && (canvas->GetFontStyle() & FontStyleBit(fsBold)) != 0;
    const int32_t width = bold ? 11 : 10;
    size->cx = width * count;
    size->cy = 12;
    for (int32_t i = 0; partial_extents != nullptr && i < count; ++i)
        partial_extents[i] = width * (i + 1);
    if (fit != nullptr)
        *fit = std::min(count, max_extent / width);
    return true;
}

// Installs TenPixelMeasurer while alive, then puts the previous measurer back.
class TenPixelMeasuring {
public:
    TenPixelMeasuring() : saved_(TextExtentMeasurer()) { SetTextExtentMeasurer(&TenPixelMeasurer); }
    ~TenPixelMeasuring() { SetTextExtentMeasurer(saved_); }
    TenPixelMeasuring(const TenPixelMeasuring&) = delete;
    TenPixelMeasuring& operator=(const TenPixelMeasuring&) = delete;

private:
    TGetTextExtentExPointWFunc saved_;
};

} // namespace kn::test_support
