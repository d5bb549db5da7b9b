// Word chunks and bidirectional line layout. A line is cut into chunks
// (words, single spaces, separators, markup and runs of one writing
// direction), each with its width on the target canvas, its colour run and
// whether its direction differs from the line's base direction; lines are
// then filled with the chunks that fit, and runs of the other direction are
// put in reverse chunk order, so that the suite orders a line's runs itself.
//
// Chunks are measured on a canvas through the platform's measurer
// (platform/ui/text_canvas.h); this file uses no window system. The painter
// that uses the chunks is TMyTextDrawer (RTL_and_LTR_Painting_ui.h).
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_canvas.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kn {

struct TWordChunk {
    UnicodeString w;
    int32_t pixel_width = 0;
    bool odd_direction = false;    // the chunk's direction differs from the base direction
    TExtraFontRec colourAndFont{}; // default_colours is set when no run applies
    // Loaded for measuring when asked: pixel_width is not known yet, and the
    // font style to measure in, when measure_restyled, is measure_style.
    bool awaiting_measure = false;
    bool measure_restyled = false;
    TFontStyles measure_style = 0;

    bool IsSpace() const { return w == u" "; }
};

class TWordChunkHolder {
public:
    explicit TWordChunkHolder(const TWordChunk& chunk) : data(chunk) {}
    TWordChunk data;
};

struct TWordsWhichFit {
    int32_t first_segment = 0;
    int32_t last_segment = -1;
    int32_t pixels = 0;
    bool reorder_check_needed = false;
};

enum TNextWordFitting : uint8_t { nw_untested, nw_fits_OK, nw_wont_fit, nw_done_all, nw_found_span };

struct TNextWordFitPlusLastWordnumber {
    TNextWordFitting nextword_fit = nw_untested;
    int32_t last_wordnumber_painted = -1;
};

// The state of shrinking a chunk that does not fit its rectangle.
struct TShrinkRec {
    UnicodeString shrink_str;
    int32_t mid = 0;
    TRect R;
};

// The chunks of one text; owns its holders.
class TWordChunkList : public TList {
public:
    TWordChunkList(const TMyCanvasColourRecAndTypeface& e, bool is_zudedevancing, char16_t APad_character);
    ~TWordChunkList() override;

    TMyCanvasColourRecAndTypeface fdefault{};
    char16_t searchword_padding_character = u' ';
    bool zudedevancing = false;
    TBiDiMode BaseDirection = bdLeftToRight;
    bool has_odd_directions = false;

    // The chunks are let go of; their holders are kept (up to a bound) for
    // the chunks of the next text, since a painter loads one line after
    // another into the same list.
    void Clear() override;
    // Clears the list and starts it afresh with these settings.
    void Renew(const TMyCanvasColourRecAndTypeface& e, bool is_zudedevancing, char16_t APad_character);
    // Appends an empty chunk, in a kept holder when there is one.
    TWordChunk& AddChunk();

    // Appends the chunks of the_lot and returns the index of the chunk that
    // holds the search word (1-based midpoint, hit_characters long), or -1.
    // A run of fExtraFontList colours a chunk (and its typefaces count for
    // its width); the canvas measures, its font style restored afterwards.
    // With measure_when_asked, no chunk is measured until Width asks for it
    // (the canvas must then be alive and keep its font): a line laid out
    // into one cell needs the widths of the chunks that fit, not all.
    int32_t LoadFrom(const UnicodeString& the_lot, int32_t midpoint, int32_t hit_characters,
                     const TExtraFontList* fExtraFontList, TTextCanvas* aCanvas, uint32_t TheLCID,
                     TBiDiMode aBaseDirection, bool pad_SWord, bool measure_when_asked = false);
    // The chunk's width, measured now on LoadFrom's canvas if it was not.
    int32_t Width(int32_t index);
    // A copy of the chunk; a zero-filled chunk for an index out of range.
    TWordChunk GetAWordChunk(int32_t index) const;
    // The sum of the widths of the listed chunks.
    int32_t LineWidth(std::span<const int32_t> wordnums) const;
    // The chunks from start_word on that fit Rect_width pixels.
    TWordsWhichFit WhichWordsFit(int32_t start_word, int32_t Rect_width, bool trim_end_spaces) const;

    TWordChunk& Chunk(int32_t index) const { return static_cast<TWordChunkHolder*>(Items(index))->data; }

protected:
    void Notify(void* item, TListNotification action) override;

private:
    TTextCanvas* measure_canvas_ = nullptr;
    std::vector<std::unique_ptr<TWordChunkHolder>> spare_;
    bool keeping_holders_ = false;
};

// Reverses, in place, each run of more than two odd-direction chunks between
// first and last; a space that ends a run keeps its place.
void ReorderAnyLTRSinRTLSequences(TWordChunkList& list, int32_t first, int32_t last);

// Where the search words occur in s: each entry holds the 1-based start in
// its low 32 bits and the position after the hit in its high 32 bits,
// sorted ascending. Bounded words skip hits next to a letter or digit.
std::unique_ptr<TKNInt64List> FindBoundedSWPositionsInString(const TSearchWordItems& items,
                                                             const UnicodeString& s);

constexpr int64_t MakeInt64(int32_t lo, int32_t hi) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) |
                                static_cast<uint32_t>(lo));
}
constexpr int32_t LoInt64(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu));
}
constexpr int32_t HiInt64(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

// x moves by the chunk's width: leftwards for right to left, else
// rightwards. Returns the width.
int32_t ShiftUpLinePixels(int32_t& x, const TWordChunk& chunk, bool right_to_left);
// True when the two runs differ in any of their 72 bytes.
bool ColourOrTypeFacesDifferent(const TExtraFontRec& a, const TExtraFontRec& b);
// a, or b when a is empty.
Ttypeface_Set LargerOfTwoTypeFaces(Ttypeface_Set a, Ttypeface_Set b);
TFontStyles LargerTypeFaceToFontStyles(Ttypeface_Set a, Ttypeface_Set b);
// Bold, italic, underline and strike-out, bit for bit.
TFontStyles TypeFaceToFontStyles(Ttypeface_Set t);
TSize CanvasPixelWidthAndHeight(std::u16string_view s, TTextCanvas* canvas);
// With the flag, one pixel more for every space.
TSize CanvasPixelWidthAndHeight(std::u16string_view s, TTextCanvas* canvas, bool add_for_spaces);

} // namespace kn
