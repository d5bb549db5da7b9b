/*
 * Lays out words as boxes on a grid of small blocks and draws them, larger for higher frequencies.
 * DisplayTheWords resets the grid, pulls words from the callback and hands them to
 * PlaceAndDrawOneWord, which searches outwards from the centre for a free box. The grid stores the
 * source number of the word on each block, and ItemAt later uses it to turn a mouse position back
 * into a word and light it. CopyBitmap is shared between the pixels under a lit word and the copy
 * of the whole image, so a highlight is put out before the image is copied.
 */
#include "core/devodore_stuff/word_cloud.h"

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Rectangle_utilities.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kn {

namespace {

constexpr int32_t kBlockPixels = 3;
// Stored in a rectangle's Left to say that it is not set; boxes on the grid start at 0 or more, so
// they cannot be mistaken for it.
constexpr int32_t kNoMark = -999;
// Drawing stops after this many words found no place.
constexpr int32_t kMaxFailures = 10;
constexpr int32_t kRingStep = 5;
constexpr int32_t kRingPointsStep = 10;
// Words from this size down count as small: searches for them start further out.
constexpr int32_t kSmallFontSize = 20;

// Red sits in the lowest byte, so RGB(0, 0, 255) is 0xFF0000 and shows as blue.
constexpr TColor RGB(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}
constexpr TColor kBeyondFirstThird = RGB(112, 128, 144);

// Point i of n on a ring round the centre, point 0 straight below it; odd
// points lie a fifth further out. The styled-controls library has the same
// routine but carries the window system with it.
TPoint RingPoint(int32_t i, int32_t n, int32_t radius, TPoint centre) {
    // For n = 10 and radius 5, point 1 lies at 36 degrees and distance 6, which rounds to 4 right
    // of and 5 below the centre.
    const auto angle = static_cast<float>(i * (360.0 / n) * std::numbers::pi / 180.0);
    const double distance = (i % 2 != 0) ? radius * 6.0 / 5.0 : double(radius);
    return Point(centre.X + static_cast<int32_t>(Round(std::sin(double(angle)) * distance)),
                 centre.Y + static_cast<int32_t>(Round(std::cos(double(angle)) * distance)));
}

// Half a box in blocks: a damaged squeeze setting (negative, not a number,
// huge) must not give a box turned inside out or past any grid.
int32_t HalfBlocks(int32_t pixels, float squeeze) {
    // A text 60 pixels wide gives 10 blocks at a squeeze of 1 and 5 at 0.5.
    const double half = std::floor(double(pixels) * double(squeeze) / (2.0 * kBlockPixels));
    // Written as a negation because comparisons with not-a-number are false; this catches it
    // together with negatives.
    if (!(half >= 0))
        return 0;
    // The limit comes before the cast, since converting a double too large for the integer is
    // undefined.
    return static_cast<int32_t>(std::min(half, 1.0e6));
}

// Font colours by size; 0 for none of the ranges.
TColor ColourOfFontSize(int32_t size) {
    if (size >= 1 && size <= 10)
        return RGB(0, 0, 128);
    if (size >= 11 && size <= 12)
        return RGB(0, 0, 0);
    if (size >= 13 && size <= 16)
        return RGB(0, 0, 139);
    if (size >= 17 && size <= 20)
        return RGB(128, 0, 128);
    if (size >= 21 && size <= 25)
        return RGB(75, 0, 130);
    if (size >= 26 && size <= 30)
        return RGB(148, 0, 211);
    // Reached by sizes above 30 and by those below 1.
    return RGB(0, 0, 255);
}

TOutput_results_case OutputCase(std::uint8_t stored) {
    return stored <= as_it_comes_output ? TOutput_results_case(stored) : as_it_comes_output;
}

} // namespace

TWordCloud::TWordCloud(int32_t Ahoriz_size, int32_t Avert_size, TWordCloudWordGetNext AOnWordCloudWordGetNext)
    : horiz_pixels(std::max(Ahoriz_size, 0)), vert_pixels(std::max(Avert_size, 0)),
      fOnWordCloudWordGetNext(std::move(AOnWordCloudWordGetNext)) {
    CloudSettings.min_font_size = 9;
    MakeGrid();
}

// Pixels left over at the right and bottom belong to no block: 640 pixels give 213 blocks, which
// cover 639, with the middle at block 106.
void TWordCloud::MakeGrid() {
    blocks_horiz = horiz_pixels / kBlockPixels;
    blocks_vert = vert_pixels / kBlockPixels;
    midblock = Point(blocks_horiz / 2, blocks_vert / 2);
    occupied.assign(blocks_horiz, std::vector<int32_t>(blocks_vert, 0));
    // Entry x of a row counts the taken blocks to the left of x. The extra entry lets the count up
    // to the last block be read too. Note the index order: row first here, column first in
    // occupied.
    taken_before_.assign(blocks_vert, std::vector<int32_t>(blocks_horiz + 1, 0));
}

void TWordCloud::Clear() {
    current_radius = 0;
    avoid_centre_radius = 0;
    saved_rect.Left = kNoMark;
    // Just Left is marked; Right and Bottom keep their values, and CopiedImage reads those.
    printer_rect.Left = kNoMark;
    for (auto& column : occupied)
        std::fill(column.begin(), column.end(), 0);
    for (auto& row : taken_before_)
        std::fill(row.begin(), row.end(), 0);
    top_word_kept_.fill(false);
}

void TWordCloud::DisplayFramingRect(TCloudCanvas& aCanvas) {
    aCanvas.SetBrushColor(scrollbox_background_colour);
    aCanvas.SetPenColor(pencolour);
    printer_rect = Rect(0, 0, horiz_pixels, vert_pixels);
    aCanvas.Rectangle(ShrinkRect(printer_rect, 1));
}

// Sets the largest font size and the points added per unit of frequency. It needs the final
// min_freq and max_freq, so it runs after they are known.
void TWordCloud::ComputeFontScale(int32_t pixels_per_inch) {
    const double n0 = std::min(fListItemsCount, max_items_showable);
    const double per_quarter_inch = pixels_per_inch > 0 ? double(vert_pixels) / pixels_per_inch * 4 : 0;
    max_font_size = 40;
    if (per_quarter_inch > 0)
        for (double n = n0; max_font_size < 120 && n / per_quarter_inch < 45; n *= 2)
            max_font_size += 5;
    // At least 1, so that equal frequencies do not divide by zero; 64 bits keep the subtraction
    // from overflowing.
    const int64_t range = std::max<int64_t>(1, int64_t(max_freq) - int64_t(min_freq));
    multiplier = static_cast<float>(double(max_font_size - CloudSettings.min_font_size) / double(range));
}

// With sizes from 9 to 55 and frequencies from 10 to 102 the multiplier is 0.5, so a frequency of
// 50 gives 20 + 9 = 29. The upper limit matters for a frequency above max_freq; there is no lower
// limit here.
int32_t TWordCloud::FontSizeFor(int32_t frequency) const {
    const double grown = double(int64_t(frequency) - int64_t(min_freq)) * multiplier;
    const int64_t size = Round(grown) + CloudSettings.min_font_size;
    return static_cast<int32_t>(std::min<int64_t>(size, max_font_size));
}

void TWordCloud::DisplayTheWords(TCloudCanvas& aCanvas) {
    Clear();
    MakeGrid();
    aCanvas.SetFontColor(wordcolour);
    aCanvas.SetBrushStyle(bsClear);
    failures_ = 0;
    TCloudFontMetrics metrics;
    // Measured once, in whatever font the canvas holds before the first word sets its size. A
    // height of 14 with an internal leading of 2 and no external one gives 4.
    line_gap_ = aCanvas.FontMetrics(metrics)
                    ? metrics.height / 7 + metrics.internal_leading + metrics.external_leading
                    : 0;
    if (!fOnWordCloudWordGetNext)
        return;
    // A nonzero max_freq means the range is already known and words can be drawn as they arrive.
    // Otherwise they are read first to find it, and the range found stays in the fields, so a
    // later drawing comes this way unless it is reset.
    if (max_freq != 0)
        DrawInListOrder(aCanvas);
    else
        DrawInFrequencyOrder(aCanvas);
    // The top words again, so that they lie above any neighbour's shape.
    for (int32_t s = 10; s >= 1; --s)
        if (top_word_kept_[s])
            PlaceAndDrawOneWord(aCanvas, top_words_[s].wfsn, true);
}

void TWordCloud::DrawInListOrder(TCloudCanvas& aCanvas) {
    ComputeFontScale(aCanvas.PixelsPerInchY());
    // Rows are numbered from 1, so a list past its last showable row ends
    // at the source-number test; the count only guards against a feed that
    // numbers its data wrongly.
    for (int32_t asked = 0; asked <= max_items_showable && failures_ < kMaxFailures; ++asked) {
        const TWordFreqAndSourceNum datum = fOnWordCloudWordGetNext();
        if (datum.source_num > max_items_showable || datum.f == 0 || datum.w.empty())
            break;
        // A negative frequency is passed over, whereas a zero ends the list.
        if (datum.f > 0)
            PlaceAndDrawOneWord(aCanvas, datum, false);
    }
}

void TWordCloud::DrawInFrequencyOrder(TCloudCanvas& aCanvas) {
    // Added in 64 bits so that the largest count cannot overflow.
    const int32_t wanted =
        static_cast<int32_t>(std::min<int64_t>(int64_t(fListItemsCount) + 1, max_items_showable));
    TWordFreqAndSourceNumList kept;
    for (int32_t asked = 0; asked < wanted; ++asked) {
        const TWordFreqAndSourceNum datum = fOnWordCloudWordGetNext();
        // Skips instead of stopping, so words after a datum without a frequency are still read.
        if (datum.f <= 0)
            continue;
        if (kept.Count() == 0) {
            // The first word kept starts the range afresh, replacing whatever min_freq held.
            min_freq = max_freq = datum.f;
        } else {
            min_freq = std::min(min_freq, datum.f);
            max_freq = std::max(max_freq, datum.f);
        }
        kept.AddOne(datum);
    }
    ComputeFontScale(aCanvas.PixelsPerInchY());
    kept.SortOnFreqs();
    for (int32_t i = 0; i < kept.Count() && failures_ < kMaxFailures; ++i)
        PlaceAndDrawOneWord(aCanvas, kept.GetOne(i), false);
}

// With again set, the word goes back into the box it was given earlier: no search is made and the
// grid is not touched.
void TWordCloud::PlaceAndDrawOneWord(TCloudCanvas& aCanvas, const TWordFreqAndSourceNum& datum, bool again) {
    const UnicodeString text = OutputConvertedStr(OutputCase(CloudSettings.output_case), datum.w);
    const int32_t size = FontSizeFor(datum.f);
    // current_radius still holds the ring where the previous search ended. The first word below
    // the limit fixes it as the starting ring for the searches that follow.
    if (avoid_centre_radius == 0 && size < kSmallFontSize)
        avoid_centre_radius = current_radius;
    aCanvas.SetFontSize(size);
    const TSize extent = aCanvas.TextExtent(text);
    const int32_t s = datum.source_num;

    TRect rect;
    if (again) {
        rect = top_words_[s].r;
    } else if (!SearchAPlace(extent.cx, extent.cy, s, rect) || rect.Height() + line_gap_ <= 0) {
        ++failures_;
        return;
    }
    if (!again && s >= 0 && s <= 10) {
        // The box is kept before line_gap_ is added below, so the second drawing adds the gap once
        // and lands on the same spot.
        top_words_[s] = {datum, rect};
        top_word_kept_[s] = true;
    }
    rect.Bottom += line_gap_;
    // Centres the text in the box. A squeezed box can be smaller than its text, making the offset
    // negative: 24 high plus a gap of 4 against a text of 30 gives -1.
    const int32_t dy = (rect.Bottom - rect.Top - extent.cy) / 2;
    const int32_t dx = (rect.Right - rect.Left - extent.cx) / 2 + 1;
    // With 150 showable items, source numbers up to 50 get the shape and the chosen colours; later
    // ones are grey and have no shape.
    const int32_t first_third = max_items_showable / 3;
    const bool in_first_third = s <= first_third;
    if (in_first_third &&
        (CloudSettings.background_shape != wc_plain || CloudSettings.wc_round_rect_no_pen != 0))
        DrawBackgroundShape(aCanvas, Point(rect.Left + dx + extent.cx / 2, rect.Top + dy + extent.cy / 2),
                            extent.cx, extent.cy);
    // DrawBackgroundShape leaves a solid brush, which would fill the area behind the letters.
    aCanvas.SetBrushStyle(bsClear);
    if (!in_first_third)
        aCanvas.SetFontColor(kBeyondFirstThird);
    else if (CloudSettings.freq_related_colours != 0)
        aCanvas.SetFontColor(ColourOfFontSize(size));
    else
        aCanvas.SetFontColor(wordcolour);
    aCanvas.TextOut(rect.Left + dx, rect.Top + dy, text);
}

// Finds a free box around the centre or a ring point, takes it on the grid and returns it in
// pixels. A 60 by 30 text at squeeze 1 centred on block (106, 66) takes blocks 96 to 116 by 61 to
// 71, and rect becomes (288, 183, 348, 213).
bool TWordCloud::SearchAPlace(int32_t width, int32_t height, int32_t source_num, TRect& rect) {
    const int32_t hw = HalfBlocks(width, CloudSettings.horz_squeeze);
    const int32_t hh = HalfBlocks(height, CloudSettings.vert_squeeze);
    const int32_t gap = gap_between_blocks;
    // Besides keeping the margin, this test keeps the grid indexes used below in range, given a
    // gap of zero or more.
    auto crosses_margin = [&](TPoint p) {
        return p.X - hw < gap || p.Y - hh < gap || p.X + hw >= blocks_horiz - gap ||
               p.Y + hh >= blocks_vert - gap;
    };
    current_radius = avoid_centre_radius >= 1 ? avoid_centre_radius : 0;
    int32_t n = 0;
    // The centre is tried first even when avoid_centre_radius is set; the first ring then lies one
    // step beyond that radius.
    std::vector<TPoint> candidates{midblock};
    for (;;) {
        for (const TPoint& c : candidates) {
            MyYieldProcess();
            if (crosses_margin(c) || !BoxIsFree(c.X - hw, c.Y - hh, c.X + hw, c.Y + hh))
                continue;
            Occupy(c.X - hw, c.Y - hh, c.X + hw, c.Y + hh, source_num);
            rect = Rect((c.X - hw) * kBlockPixels, (c.Y - hh) * kBlockPixels, (c.X + hw) * kBlockPixels,
                        (c.Y + hh) * kBlockPixels);
            return true;
        }
        current_radius += kRingStep;
        n += kRingPointsStep;
        candidates.clear();
        bool any_outside = false;
        for (int32_t i = 0; i <= n; ++i) {
            const TPoint p = RingPoint(i, n, current_radius, midblock);
            // The margin test has to precede the look into occupied. A point whose own block is
            // taken cannot hold a box and is dropped early.
            if (crosses_margin(p))
                any_outside = true;
            else if (occupied[p.X][p.Y] == 0)
                candidates.push_back(p);
        }
        // A ring that is wholly taken but inside the margins does not end the search. Growing
        // rings finally leave the grid altogether, so the loop ends.
        if (candidates.empty() && any_outside)
            return false;
    }
}

// One comparison per row replaces a look at each block. If blocks 4 and 5 of a row are taken, span
// 3 to 5 compares 2 with 0 and is not free, while span 6 to 8 compares 2 with 2 and is.
bool TWordCloud::BoxIsFree(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    for (int32_t y = y0; y <= y1; ++y)
        if (taken_before_[y][x1 + 1] != taken_before_[y][x0])
            return false;
    return true;
}

// Both corners are included. source_num must not be 0, because 0 stands for a free block.
void TWordCloud::Occupy(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t source_num) {
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t y = y0; y <= y1; ++y)
            occupied[x][y] = source_num;
    for (int32_t y = y0; y <= y1; ++y) {
        std::vector<int32_t>& row = taken_before_[y];
        // Counts up to x0 are unaffected; those further right all depend on the new blocks, so
        // they are rebuilt to the end of the row.
        for (int32_t x = x0; x < blocks_horiz; ++x)
            row[x + 1] = row[x] + (occupied[x][y] != 0 ? 1 : 0);
    }
}

void TWordCloud::DrawBackgroundShape(TCloudCanvas& aCanvas, TPoint centre, int32_t width, int32_t height) {
    TRect shape = RectCentredOnPoint(centre, float(width) / 2, float(height) / 2);
    aCanvas.SetBrushColor(shapefillcolour);
    aCanvas.SetBrushStyle(bsSolid);
    switch (CloudSettings.background_shape) {
    case wc_plain:
        // The outline takes the fill colour, so no border shows. The caller comes here for
        // wc_plain just when wc_round_rect_no_pen is set.
        aCanvas.SetPenColor(shapefillcolour);
        aCanvas.RoundRect(ShrinkRect(shape, 2), height / 3, height / 3);
        break;
    case wc_rectangle:
        aCanvas.FillRect(shape);
        aCanvas.FrameRect(shape, pencolour);
        break;
    case wc_roundRect:
        aCanvas.SetPenColor(pencolour);
        aCanvas.RoundRect(shape, height / 3, height / 3);
        break;
    case Wc_circle:
        // Trims both sides evenly until the shape is nearly square. From 61 by 30 the width drops
        // to 29, then the height to 28; with sizes of unlike parity one pixel of difference
        // remains.
        while (shape.Width() > shape.Height()) {
            ++shape.Left;
            --shape.Right;
        }
        while (shape.Height() > shape.Width()) {
            ++shape.Top;
            --shape.Bottom;
        }
        aCanvas.SetPenColor(pencolour);
        aCanvas.Ellipse(shape);
        break;
    default: // wc_image, or a value this version does not know
        break;
    }
}

void TWordCloud::DisplayGridOfSquares(TCloudCanvas& aCanvas) {
    const TColor colour = GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
    // The +1 puts the dot on the middle pixel of the 3 by 3 block.
    for (int32_t i = 0; i < blocks_horiz; ++i)
        for (int32_t j = 0; j < blocks_vert; ++j)
            aCanvas.SetPixel(kBlockPixels * i + 1, kBlockPixels * j + 1, colour);
}

// Made on first use and owned by the cloud. The picture comes from the canvas passed in, so later
// calls need a canvas of the same kind.
TCloudBitmap& TWordCloud::Bitmap(TCloudCanvas& aCanvas, std::unique_ptr<TCloudBitmap>& bitmap) {
    if (!bitmap)
        bitmap = aCanvas.NewBitmap();
    return *bitmap;
}

// Returns the source number of the word at that pixel, or 0 for none, and lights the word's box.
int32_t TWordCloud::ItemAt(TCloudCanvas& aCanvas, int32_t x, int32_t y) {
    // A negative pixel lies outside the grid, not on its first block.
    if (x < 0 || y < 0 || x / kBlockPixels >= blocks_horiz || y / kBlockPixels >= blocks_vert)
        return 0;
    const int32_t bx = x / kBlockPixels;
    const int32_t by = y / kBlockPixels;
    aCanvas.SetBrushStyle(bsClear);
    // The old highlight must go before CopyBitmap is filled again, or the pixels beneath it would
    // be lost.
    TryToClearAnyHighlightedRect(aCanvas);
    const int32_t n = occupied[bx][by];
    if (n == 0)
        return 0;
    // Occupy fills whole rectangles, so walking along the mouse's row and then testing just the
    // two edge columns recovers the box. Pixel (300, 200) is block (100, 66) and leads back to
    // blocks 96 to 116 by 61 to 71.
    int32_t left = bx, right = bx, top = by, bottom = by;
    while (left > 0 && occupied[left - 1][by] == n)
        --left;
    while (right + 1 < blocks_horiz && occupied[right + 1][by] == n)
        ++right;
    while (top > 0 && occupied[left][top - 1] == n && occupied[right][top - 1] == n)
        --top;
    while (bottom + 1 < blocks_vert && occupied[left][bottom + 1] == n && occupied[right][bottom + 1] == n)
        ++bottom;
    saved_rect = Rect(left * kBlockPixels, top * kBlockPixels, right * kBlockPixels, bottom * kBlockPixels);
    TCloudBitmap& under = Bitmap(aCanvas, CopyBitmap);
    TCloudBitmap& working = Bitmap(aCanvas, ColourInBitmap);
    // Both copies are taken before BrushCopy paints: one restores the box later, the other is the
    // source for recolouring.
    aCanvas.CopyToBitmap(saved_rect, under);
    aCanvas.CopyToBitmap(saved_rect, working);
    aCanvas.SetBrushColor(shapefillcolour);
    // Background-coloured pixels turn into the shape's fill colour, while the lettering keeps its
    // own.
    aCanvas.BrushCopy(saved_rect, working, Rect(0, 0, saved_rect.Width(), saved_rect.Height()),
                      scrollbox_background_colour);
    return n;
}

void TWordCloud::TryToClearAnyHighlightedRect(TCloudCanvas& aCanvas) {
    if (saved_rect.Left == kNoMark)
        return;
    aCanvas.CopyFromBitmap(Bitmap(aCanvas, CopyBitmap), saved_rect);
    // Put out once: CopyBitmap is also the whole image after a copy, which
    // must never land on a word's box.
    saved_rect.Left = kNoMark;
}

// The size comes from the last DisplayFramingRect. The picture returned still belongs to the
// cloud, and the next word lit by ItemAt overwrites it, so it has to be used before then.
const TCloudBitmap& TWordCloud::CopiedImage(TCloudCanvas& aCanvas) {
    // The copy takes CopyBitmap, which holds what lies under a lit word.
    TryToClearAnyHighlightedRect(aCanvas);
    TCloudBitmap& copy = Bitmap(aCanvas, CopyBitmap);
    aCanvas.CopyToBitmap(Rect(0, 0, printer_rect.Right, printer_rect.Bottom), copy);
    return copy;
}

// The saved picture shows no lit word, as CopiedImage puts the highlight out first. False means
// that nothing was saved.
bool TWordCloud::SaveImage(TCloudCanvas& aCanvas, const UnicodeString& aFilename) {
    return aCanvas.SaveBitmap(CopiedImage(aCanvas), aFilename);
}

} // namespace kn
