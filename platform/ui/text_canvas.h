// Text output on a canvas as the suite's painters ask the system for it:
// a font style and colour, a brush, a text alignment, clipped text output
// with a reading direction, and one-line text in a rectangle with an
// ellipsis. The painters of genpack1 draw through this interface and use no
// Qt; the canvas of the user interface layer (platform/ui/qt/graphics.h)
// implements it.
//
// A canvas is also a device context: text is measured on it with the
// platform's measurer (text_measure.h), so a test can put a fixed-width
// measurer in place and know every position in advance.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_measure.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kn {

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
// A set of TFontStyle, bit n for member n.
using TFontStyles = uint8_t;
constexpr TFontStyles FontStyleBit(TFontStyle style) {
    return TFontStyles(1u << style);
}

enum TBrushStyle : uint8_t { bsSolid, bsClear };

// Text alignment: which end of the text the output point names (the point is
// always the text's top).
constexpr uint32_t TA_LEFT = 0;
constexpr uint32_t TA_RIGHT = 2;
constexpr uint32_t TA_CENTER = 6;
constexpr uint32_t TA_TOP = 0;

// Options of ExtTextOut.
constexpr uint32_t ETO_OPAQUE = 0x0002;     // fill the rectangle with the brush first
constexpr uint32_t ETO_CLIPPED = 0x0004;    // nothing outside the rectangle
constexpr uint32_t ETO_RTLREADING = 0x0080; // the text reads right to left

// Formats of DrawText (one line of text in a rectangle).
constexpr uint32_t DT_LEFT = 0x0000;
constexpr uint32_t DT_CENTER = 0x0001;
constexpr uint32_t DT_RIGHT = 0x0002;
constexpr uint32_t DT_VCENTER = 0x0004;
constexpr uint32_t DT_BOTTOM = 0x0008;
constexpr uint32_t DT_WORDBREAK = 0x0010; // several lines, broken between words
constexpr uint32_t DT_SINGLELINE = 0x0020;
constexpr uint32_t DT_NOCLIP = 0x0100;
constexpr uint32_t DT_CALCRECT = 0x0400; // measure only: the rectangle gets the text's size
constexpr uint32_t DT_NOPREFIX = 0x0800; // accepted; "&" is never an accelerator here
constexpr uint32_t DT_PATH_ELLIPSIS = 0x4000;
constexpr uint32_t DT_END_ELLIPSIS = 0x8000;
constexpr uint32_t DT_RTLREADING = 0x20000;
constexpr uint32_t DT_EDITCONTROL = 0x2000; // accepted; a partly shown last line is drawn as any other

class TTextCanvas : public TDeviceContext {
public:
    virtual TFontStyles GetFontStyle() const = 0;
    virtual void SetFontStyle(TFontStyles style) = 0;
    virtual TColor GetFontColor() const = 0;
    virtual void SetFontColor(TColor colour) = 0;
    virtual TColor GetBrushColor() const = 0;
    virtual void SetBrushColor(TColor colour) = 0;
    virtual TBrushStyle GetBrushStyle() const = 0;
    virtual void SetBrushStyle(TBrushStyle style) = 0;

    // Returns the alignment that was in force.
    virtual uint32_t SetTextAlign(uint32_t align) = 0;
    virtual uint32_t GetTextAlign() const = 0;

    // Draws the text as one run in the direction the options give (right to
    // left with ETO_RTLREADING, else left to right; never reordered by
    // the text's own characters), its top at y and the end that the text
    // alignment names at x; on the brush colour unless the brush is clear.
    // ETO_CLIPPED keeps everything inside rect, ETO_OPAQUE fills rect first.
    virtual bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                            std::u16string_view text) = 0;
    // One line of text in the rectangle, aligned by the format, shortened
    // with "..." at its end or in its path when it does not fit and the
    // format asks for it. Returns the text's height; with DT_CALCRECT only
    // sets the rectangle's right and bottom to the text's size.
    virtual int32_t DrawText(std::u16string_view text, TRect& rect, uint32_t format) = 0;
    // Fills the rectangle with the brush (nothing with a clear brush).
    virtual void FillRect(const TRect& rect) = 0;
};

// The size of the text measured on the device context; (0, 0) when it
// cannot be measured.
TSize MeasuredText(HDC dc, std::u16string_view text);

// The text, or its longest beginning followed by "..." that is at most
// width pixels wide.
UnicodeString EndEllipsisText(HDC dc, std::u16string_view text, int32_t width);
// The text, or, when it is too wide, the text with its middle folders given
// up for "...": the file name after the last "\" or "/" is kept whole, with
// as much of the beginning as fits. When even "..." and the file name are
// too wide, that is shortened at its end.
UnicodeString PathEllipsisText(HDC dc, std::u16string_view text, int32_t width);
// A file name shortened for a label of max_len pixels on the canvas: the
// file-control routines' name for PathEllipsisText.
UnicodeString MinimizeName(std::u16string_view file_name, HDC canvas, int32_t max_len);
// The text cut into lines of at most width pixels between words (at
// spaces, which end the line they break); a word wider than the width has a
// line of its own. Line breaks in the text end lines too.
std::vector<UnicodeString> WordBrokenLines(HDC dc, std::u16string_view text, int32_t width);
// The text as DrawText shows it on one line of the given width.
UnicodeString DrawTextShown(HDC dc, std::u16string_view text, int32_t width, uint32_t format);

} // namespace kn
