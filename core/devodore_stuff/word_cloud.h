// A word cloud: the words of a result list (or of a plain list of words with
// frequencies) in font sizes that grow with their frequencies, the biggest
// first at the centre and the others on rings further out. Each word takes a
// box of a grid of 3 x 3-pixel blocks, so no two words overlap and the word
// under the mouse is one look-up away.
//
// The cloud draws on a TCloudCanvas, which the user interface implements
// over its own canvas (core/devodore_stuff/ui/word_cloud_paint.h): the
// layout, the font scale and the hit test stay free of any window system.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_canvas.h"
#include "platform/ui/text_measure.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kn {

// A picture the canvas made: a piece of its image kept by the cloud.
class TCloudBitmap {
public:
    virtual ~TCloudBitmap() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
};

// The font's metrics in pixels.
struct TCloudFontMetrics {
    int32_t height = 0;
    int32_t internal_leading = 0;
    int32_t external_leading = 0;
};

// What the cloud asks of a canvas. Colours are 0x00BBGGRR.
class TCloudCanvas {
public:
    virtual ~TCloudCanvas() = default;

    // Vertical pixels per inch.
    virtual int32_t PixelsPerInchY() const = 0;
    // The font's size in points (upright text).
    virtual void SetFontSize(int32_t points) = 0;
    virtual void SetFontColor(TColor colour) = 0;
    virtual TSize TextExtent(std::u16string_view text) const = 0;
    // False when the font's metrics cannot be read.
    virtual bool FontMetrics(TCloudFontMetrics& metrics) const = 0;
    // Setting a colour makes a clear brush solid again.
    virtual void SetBrushColor(TColor colour) = 0;
    virtual TColor BrushColor() const = 0;
    virtual void SetBrushStyle(TBrushStyle style) = 0;
    virtual void SetPenColor(TColor colour) = 0;

    // Text with its top left at (x, y), on the brush unless it is clear.
    virtual void TextOut(int32_t x, int32_t y, std::u16string_view text) = 0;
    // The brush over the rectangle, no outline.
    virtual void FillRect(const TRect& rect) = 0;
    // A one-pixel frame of the colour just inside the rectangle.
    virtual void FrameRect(const TRect& rect, TColor colour) = 0;
    // Outlined with the pen and filled with the brush.
    virtual void Rectangle(const TRect& rect) = 0;
    virtual void RoundRect(const TRect& rect, int32_t corner_width, int32_t corner_height) = 0;
    virtual void Ellipse(const TRect& rect) = 0;
    virtual void SetPixel(int32_t x, int32_t y, TColor colour) = 0;

    // A new, empty picture.
    virtual std::unique_ptr<TCloudBitmap> NewBitmap() = 0;
    // The bitmap becomes the canvas's rectangle.
    virtual void CopyToBitmap(const TRect& source, TCloudBitmap& bitmap) = 0;
    // The top left of the bitmap onto the canvas's rectangle.
    virtual void CopyFromBitmap(const TCloudBitmap& bitmap, const TRect& dest) = 0;
    // The bitmap's source rectangle onto the canvas's rectangle, with the
    // pixels of colour `swapped` in the brush's colour.
    virtual void BrushCopy(const TRect& dest, const TCloudBitmap& bitmap, const TRect& source,
                           TColor swapped) = 0;
    // Writes the bitmap in the format the file name's extension names;
    // false when it could not be written.
    virtual bool SaveBitmap(const TCloudBitmap& bitmap, const UnicodeString& file_name) = 0;
};

// Hands out the next datum of the list drawn; a datum with no word or no
// frequency ends the list.
using TWordCloudWordGetNext = std::function<TWordFreqAndSourceNum()>;

struct TWordFreqAndSourceNumandRect {
    TWordFreqAndSourceNum wfsn;
    TRect r;
};

class TWordCloud {
public:
    // The size of the cloud area in pixels.
    TWordCloud(int32_t Ahoriz_size, int32_t Avert_size, TWordCloudWordGetNext AOnWordCloudWordGetNext);

    // Radii 0, no highlight, no frame, an empty grid.
    void Clear();
    // The background over the whole area, framed in the pen colour.
    void DisplayFramingRect(TCloudCanvas& aCanvas);
    // Lays out and draws every word the datum method hands out.
    void DisplayTheWords(TCloudCanvas& aCanvas);
    // A dot in the middle of every block.
    void DisplayGridOfSquares(TCloudCanvas& aCanvas);
    // The source number of the word at the pixel, 0 when none; lights that
    // word's box and puts out the light of the one lit before.
    int32_t ItemAt(TCloudCanvas& aCanvas, int32_t x, int32_t y);
    void TryToClearAnyHighlightedRect(TCloudCanvas& aCanvas);
    // The framed area of the canvas; the cloud keeps the picture.
    const TCloudBitmap& CopiedImage(TCloudCanvas& aCanvas);
    // The framed area written to the file; false when it could not be.
    bool SaveImage(TCloudCanvas& aCanvas, const UnicodeString& aFilename);

    // The font scale for a drawing of ListItemsCount items on a canvas of
    // that resolution: max_font_size and multiplier.
    void ComputeFontScale(int32_t pixels_per_inch);
    // The font size of a frequency by the current scale.
    int32_t FontSizeFor(int32_t frequency) const;

    int32_t ListItemsCount() const { return fListItemsCount; }
    void SetListItemsCount(int32_t count) { fListItemsCount = count; }
    const TWordCloudWordGetNext& OnWordCloudWordGetNext() const { return fOnWordCloudWordGetNext; }
    void SetOnWordCloudWordGetNext(TWordCloudWordGetNext method) {
        fOnWordCloudWordGetNext = std::move(method);
    }

    // [blocks_horiz][blocks_vert]: the source number of the word on each
    // block, 0 when free.
    std::vector<std::vector<int32_t>> occupied;
    // Font points per unit of frequency above min_freq.
    float multiplier = 0;
    int32_t max_items_showable = 2000;
    int32_t horiz_pixels = 0;
    int32_t vert_pixels = 0;
    int32_t max_font_size = 80;
    int32_t blocks_horiz = 0;
    int32_t blocks_vert = 0;
    // Blocks kept free at the edges.
    int32_t gap_between_blocks = 0;
    int32_t fListItemsCount = 0;
    // The radius in blocks of the ring being searched.
    int32_t current_radius = 0;
    // Where searches start once the words have become small.
    int32_t avoid_centre_radius = 0;
    TPoint midblock;
    // The picture under the lit word (and the copy for the clipboard and
    // files), and the working copy the light is drawn from.
    std::unique_ptr<TCloudBitmap> CopyBitmap;
    std::unique_ptr<TCloudBitmap> ColourInBitmap;
    // The lit word's box in pixels; Left -999 when nothing is lit.
    TRect saved_rect{-999, 0, 0, 0};
    // The framed area; Left -999 until the frame is drawn.
    TRect printer_rect{-999, 0, 0, 0};
    TWordCloudWordGetNext fOnWordCloudWordGetNext;
    TColor pencolour = 0x000000;
    TColor scrollbox_background_colour = 0xFFFFFF;
    TColor wordcolour = 0x000000;
    TColor shapefillcolour = 0xFFFFFF;
    TWordCloudSettingsRec CloudSettings{};
    // The frequency range; max_freq 0: worked out from the data.
    int32_t min_freq = 0;
    int32_t max_freq = 0;

private:
    void MakeGrid();
    void DrawInListOrder(TCloudCanvas& aCanvas);
    void DrawInFrequencyOrder(TCloudCanvas& aCanvas);
    void PlaceAndDrawOneWord(TCloudCanvas& aCanvas, const TWordFreqAndSourceNum& datum, bool again);
    bool SearchAPlace(int32_t width, int32_t height, int32_t source_num, TRect& rect);
    bool BoxIsFree(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    void Occupy(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t source_num);
    void DrawBackgroundShape(TCloudCanvas& aCanvas, TPoint centre, int32_t width, int32_t height);
    TCloudBitmap& Bitmap(TCloudCanvas& aCanvas, std::unique_ptr<TCloudBitmap>& bitmap);

    // Per row of blocks, how many of its first x blocks are taken: a box
    // test costs one subtraction per row.
    std::vector<std::vector<int32_t>> taken_before_;
    // The words of rows 0 to 10 and their boxes, drawn again at the end.
    std::array<TWordFreqAndSourceNumandRect, 11> top_words_{};
    std::array<bool, 11> top_word_kept_{};
    int32_t failures_ = 0;
    int32_t line_gap_ = 0;
};

} // namespace kn
