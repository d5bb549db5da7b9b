// A canvas over QPainter: font, brush and pen, text measuring and output,
// fills, shapes and block copies, on a bitmap (a QImage) or another paint
// device; and a metafile kept as a QPicture.
//
// Colours are 0x00BBGGRR values; a negative value names a system colour by
// its low byte, and 0x1FFFFFFF (no colour) leaves a pen or brush out.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_canvas.h"
#include "platform/ui/text_measure.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPicture>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPaintDevice;
class QPainter;
class QRect;

namespace kn {

// The colour to paint with; invalid for no colour.
QColor ToQColor(TColor colour);
// The colour of a painted pixel.
TColor FromQRgb(QRgb rgb);
// A Qt rectangle as Left, Top, Right and Bottom (right and bottom outside).
TRect FromQRect(const QRect& r);

struct TFont {
    UnicodeString Name; // empty: the application's font family
    int32_t Size = 8;   // points
    TFontStyles Style = 0;
    TColor Color = 0;
    QFont ToQFont() const;
};

struct TBrush {
    TColor Color = 0xFFFFFF;
    TBrushStyle Style = bsSolid;
};

enum TPenStyle : uint8_t { psSolid, psDashDotDot = 4 };

struct TPen {
    TColor Color = 0;
    int32_t Width = 1;
    TPenStyle Style = psSolid;
};

// A Qt font with its metrics on devices of one resolution.
struct TQtFontAndMetrics {
    QFont font;
    QFontMetrics metrics;
    // The horizontal advance of the text, remembered: a paint measures the
    // same words over and over, and shaping them is what costs.
    int32_t Advance(std::u16string_view text) const;

    // What is remembered of a short text: its advance and, once it has been
    // drawn a second time, its shaped glyphs (many texts, such as numbers,
    // are drawn once, and keeping their glyphs would cost more than it
    // saves).
    struct TKept {
        int32_t advance = 0;
        int32_t draws = 0; // counted up to the second
        bool shaped = false;
        QList<QGlyphRun> glyphs; // baselines at y = 0
    };
    // The record of the text, measured on first use; nullptr for a text too
    // long to be kept. It stays valid until the next call.
    TKept* Kept(std::u16string_view text) const;

    struct TTextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    using TAdvances = std::unordered_map<std::u16string, TKept, TTextHash, std::equal_to<>>;
    // The texts measured lately, in two generations: when the recent one is
    // full it becomes the older one and the older is dropped, so the words
    // in use stay and the memory has a bound whatever is painted.
    mutable TAdvances recent{};
    mutable TAdvances older{};
    // The text asked for last, since drawing a text measures it more than
    // once in a row: a view of its key in `recent`, and its record.
    mutable std::u16string_view last_text{};
    mutable TKept* last_kept = nullptr;
};
// The Qt font of a font and its metrics on the device (nullptr: the screen),
// kept for the last few fonts asked for, since painting asks again and again.
const TQtFontAndMetrics& QtFontAndMetrics(const TFont& font, const QPaintDevice* device);

// Text is measured for the painters' text output (ExtTextOut, DrawText)
// with the platform's measurer, the canvas being its device context, so
// positions follow an installed measurer; the other routines measure with
// the canvas font's metrics.
class TMetafile;

class TCanvas : public TTextCanvas {
public:
    explicit TCanvas(QPaintDevice* device = nullptr) : device_(device) {}
    QPaintDevice* Device() const { return device_; }
    void SetDevice(QPaintDevice* device) { device_ = device; }
    // While a painter active on the device is lent, every operation paints
    // through it (one painter for a whole paint rather than one per
    // operation); nullptr ends the loan.
    void LendPainter(QPainter* painter) { lent_ = painter; }

    TFont Font;
    TBrush Brush;
    TPen Pen;

    int32_t TextWidth(std::u16string_view text) const;
    int32_t TextHeight(std::u16string_view text) const;
    TSize TextExtent(std::u16string_view text) const;
    // The text with its top left at (x, y), on the brush colour unless the
    // brush is clear.
    void TextOut(int32_t x, int32_t y, std::u16string_view text);
    // Fills the rectangle with the brush, no outline.
    void FillRect(const TRect& rect) override;
    // A pen outline and a brush fill of the pixels from (left, top) to
    // (right - 1, bottom - 1).
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // The ellipse inside the same pixels as Rectangle.
    void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The pen's position, and a line with the pen from it to (x, y), the
    // end point left out; the line's end becomes the position.
    void MoveTo(int32_t x, int32_t y) { pen_pos_ = TPoint{x, y}; }
    void LineTo(int32_t x, int32_t y);
    TPoint PenPos() const { return pen_pos_; }
    // Outline with the pen, filled with the brush (alternate filling).
    void Polygon(std::span<const TPoint> points);
    // Copies the source's rectangle onto this canvas's rectangle (source
    // copy, scaled when the sizes differ). The source must paint on an image.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& source_rect);
    // Plays the metafile's picture scaled into the rectangle.
    void StretchDraw(const TRect& dest, const TMetafile& metafile);
    // The colour of a pixel of an image-backed canvas; -1 outside it.
    TColor Pixel(int32_t x, int32_t y) const;

    TFontStyles GetFontStyle() const override { return Font.Style; }
    void SetFontStyle(TFontStyles style) override { Font.Style = style; }
    TColor GetFontColor() const override { return Font.Color; }
    void SetFontColor(TColor colour) override { Font.Color = colour; }
    TColor GetBrushColor() const override { return Brush.Color; }
    void SetBrushColor(TColor colour) override { Brush.Color = colour; }
    TBrushStyle GetBrushStyle() const override { return Brush.Style; }
    void SetBrushStyle(TBrushStyle style) override { Brush.Style = style; }
    uint32_t SetTextAlign(uint32_t align) override;
    uint32_t GetTextAlign() const override { return text_align_; }
    bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                    std::u16string_view text) override;
    int32_t DrawText(std::u16string_view text, TRect& rect, uint32_t format) override;

private:
    // Width and height of the text for text output: the platform's measurer,
    // or the font's metrics when it measures nothing.
    TSize OutputExtent(std::u16string_view text);

    QPaintDevice* device_;
    QPainter* lent_ = nullptr;
    uint32_t text_align_ = TA_LEFT;
    TPoint pen_pos_{};
};

// A bitmap: a 32-bit image with its canvas. A new or resized bitmap is white.
class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    int32_t Width() const { return image_.width(); }
    int32_t Height() const { return image_.height(); }
    void SetSize(int32_t width, int32_t height);
    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    TCanvas canvas_;
};

// A recorded picture of a given size.
class TMetafile {
public:
    int32_t Width = 0;
    int32_t Height = 0;
    QPicture Picture;
};

// A canvas that records into a metafile's picture while it lives, over the
// metafile's Width x Height (set them first); freeing it completes the
// picture. It starts with the reference canvas's font, brush and pen when
// one is given.
class TMetafileCanvas : public TCanvas {
public:
    TMetafileCanvas(TMetafile& metafile, const TCanvas* reference, const UnicodeString& creator,
                    const UnicodeString& description);
    TMetafileCanvas(const TMetafileCanvas&) = delete;
    TMetafileCanvas& operator=(const TMetafileCanvas&) = delete;
    ~TMetafileCanvas() override;
    const UnicodeString& Creator() const { return creator_; }
    const UnicodeString& Description() const { return description_; }

private:
    QPainter* painter_;
    UnicodeString creator_;
    UnicodeString description_;
};

} // namespace kn
