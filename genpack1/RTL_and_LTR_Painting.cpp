/*
 * Cuts a line of text into chunks by writing direction, blanks, separators and markup, then
 * measures them and tells which fit a width. LoadFrom drives a TChunker, which classifies the
 * characters, walks them once and adds chunks to the list, giving each its font run and noting the
 * one that holds the search word. Widths are taken at once or on the first call of Width.
 * ReorderAnyLTRSinRTLSequences then rearranges chunks that run against the base direction. The
 * free functions below find search words and handle type faces and text sizes.
 */
#include "genpack1/RTL_and_LTR_Painting.h"

#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_locale.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kn {

namespace {

constexpr uint32_t kDirectionTypes = 2; // CT_CTYPE2
constexpr uint32_t kFurtherTypes = 4;   // CT_CTYPE3
// More than one is needed: in "a  " the second blank is still open at the first end position,
// because a blank came before it, and only the next end position closes it.
constexpr int kEndMarkers = 5;
constexpr int kEndClass = -1;

// In the chunk's own font style when it has one, the canvas's style kept.
void MeasureChunk(TWordChunk& chunk, TTextCanvas* canvas) {
    chunk.awaiting_measure = false;
    if (!chunk.measure_restyled || canvas == nullptr) {
        chunk.pixel_width = CanvasPixelWidthAndHeight(chunk.w, canvas).cx;
        return;
    }
    // The style is put back after measuring, so a chunk without its own style is not measured in
    // this one.
    const TFontStyles saved = canvas->GetFontStyle();
    canvas->SetFontStyle(chunk.measure_style);
    chunk.pixel_width = CanvasPixelWidthAndHeight(chunk.w, canvas).cx;
    canvas->SetFontStyle(saved);
}

// Cuts one text into chunks. Positions are 1-based; the class of position p
// is classes_[p - 1], and the positions after the text have the end class.
class TChunker {
public:
    // Keeps references to the list and the text, so both must outlive it. The public fields are
    // set next, then Classify and Run are called in that order.
    TChunker(TWordChunkList& list, const UnicodeString& text, bool right_to_left_base)
        : list_(list), text_(text), rtl_base_(right_to_left_base) {}

    int32_t midpoint = -1;
    int32_t hit_characters = 0;
    bool pad = false;
    bool measure_later = false;
    const TExtraFontList* fonts = nullptr;
    TTextCanvas* canvas = nullptr;
    int32_t result = -1;

    void Classify(uint32_t lcid) {
        const size_t n = text_.size();
        std::vector<uint16_t> types(n, 0);
        if (n > 0)
            GetStringTypeExNT2000(true, lcid, kDirectionTypes, text_.data(), static_cast<int32_t>(n),
                                  types.data());
        // Copied into ints so that they compare directly with the negative end class.
        classes_.assign(types.begin(), types.end());
        further_.assign(n, 0);
        // Only a right-to-left base needs these; otherwise the zeros stay and Neutral does not
        // look at them.
        if (rtl_base_ && n > 0)
            GetStringTypeExNT2000(true, lcid, kFurtherTypes, text_.data(), static_cast<int32_t>(n),
                                  further_.data());
    }

    void Run(int32_t first) {
        // Characters before first never get into a chunk.
        start_ = first;
        const int32_t n = static_cast<int32_t>(text_.size());
        for (int32_t p = first; p <= n + kEndMarkers; ++p)
            Step(p, n);
    }

private:
    int ClassAt(int32_t p, char16_t c, int32_t n) const {
        // Tested first, because classes_ has no entry for positions after the text.
        if (p > n)
            return kEndClass;
        // The zero-width non-joiner always counts as neutral, whatever class the system gave it.
        if (c == u'\u200C')
            return 11;
        return classes_[p - 1];
    }

    void Step(int32_t p, int32_t n) {
        const char16_t c = p <= n ? text_[p - 1] : u'\0';
        // These joining characters leave all state alone, previous_class_ too, so they stay in the
        // open chunk and the next character is judged as if they were absent.
        if (p <= n && (c == u'\u200D' || c == u'\u202F' || c == u'\u2060'))
            return;
        const int cls = ClassAt(p, c, n);
        // The chunk to be closed was built under the old direction, so that is kept before the
        // switch changes it.
        const bool before_rtl = rtl_now_;
        switch (cls) {
        case 1:
        case 2:
            rtl_now_ = cls == 2;
            in_number_ = false;
            // Letters of one direction pile up in the open chunk. It closes only at a change of
            // direction or at the first letter after a finished tag.
            if (markup_closed_ || rtl_now_ != before_rtl)
                CloseBefore(p, before_rtl);
            break;
        case 3:
        case 6:
            rtl_now_ = false;
            // Inside a tag digits do not start a number, so a comma or point there gets no special
            // treatment.
            in_number_ = !markup_open_;
            if (markup_open_ && (markup_closed_ || rtl_now_ != before_rtl))
                CloseBefore(p, rtl_base_);
            break;
        case 4:
        case 5:
            rtl_now_ = false;
            if (previous_class_ != 4 && (markup_closed_ || rtl_now_ != before_rtl))
                CloseBefore(p, rtl_base_);
            break;
        case 7:
        case 8:
        case 9:
            // Only the first separator of a row splits: "a,b" gives "a", "," and "b", while "12.5"
            // stays whole.
            if (!(previous_class_ >= 7 && previous_class_ <= 9) && !SeparatorStays(p, c, cls, n))
                SplitOff(p);
            break;
        case 11:
            Neutral(p, c);
            break;
        default: // 0, 10 and the end markers
            // Only the first of several blanks is split off alone. Further ones stay open and go
            // into the chunk that follows.
            if (previous_class_ != 0 && previous_class_ != 10)
                SplitOff(p);
            break;
        }
        // Set last, since the cases above compare with the class of the character before.
        previous_class_ = cls;
    }

    // A "/" right after "<" in open markup, or a "." or "," inside a number
    // with a digit after it, stays with the chunk.
    bool SeparatorStays(int32_t p, char16_t c, int cls, int32_t n) const {
        if (cls == 7 && markup_open_ && p > 1 && text_[p - 2] == u'<')
            return true;
        // With 1-based p, text_[p] is the character after it. The test p < n keeps the read inside
        // the text, so a point ending the text is split off.
        return (c == u',' || c == u'.') && in_number_ && p < n && IsDigit(text_[p]);
    }

    void Neutral(int32_t p, char16_t c) {
        if (c == u'<') {
            // Ends the word or finished tag before the "<", which itself begins the next chunk:
            // "<b>bold</b>" becomes "<b>", "bold" and "</b>".
            if (markup_closed_ || previous_class_ == 1 || previous_class_ == 2 || previous_class_ == 3 ||
                previous_class_ == 6)
                CloseBefore(p, rtl_base_);
            markup_open_ = true;
            return;
        }
        if (c == u'>') {
            markup_open_ = false;
            // The ">" belongs to the tag, so nothing closes here; the flag makes a following
            // letter or "<" close it.
            markup_closed_ = true;
            return;
        }
        // A neutral inside a run of the other direction stays with the run.
        const bool odd_run = rtl_now_ != rtl_base_;
        if (previous_class_ == 11 || in_number_ || odd_run || (rtl_base_ && further_[p - 1] >= 8))
            return;
        SplitOff(p);
    }

    void CloseBefore(int32_t p, bool rtl) { Close(p - 1, rtl); }

    void SplitOff(int32_t p) {
        // Two closes: first all that is open before p, then the character p alone.
        Close(p - 1, rtl_now_);
        Close(p, rtl_now_);
    }

    // Closes the chunk from the current start to position last (1-based,
    // inclusive); nothing when that is empty.
    void Close(int32_t last, bool rtl) {
        const int32_t n = static_cast<int32_t>(text_.size());
        const int32_t end = std::min(last, n);
        // Happens when a split falls right at the start of a chunk, or past the text. The start
        // moves forward, never back.
        if (end < start_) {
            start_ = std::max(start_, last + 1);
            return;
        }
        Add(start_, end - start_ + 1, rtl);
        start_ = last + 1;
        in_number_ = false;
        if (!markup_open_) {
            markup_closed_ = false;
        }
    }

    void Add(int32_t p, int32_t length, bool rtl) {
        const bool blank = length == 1 && text_[static_cast<size_t>(p - 1)] == u' ';
        // Counted before the chunk joins the list.
        const int32_t index = list_.Count();
        TWordChunk& chunk = list_.AddChunk();
        chunk.w.assign(text_, static_cast<size_t>(p - 1), static_cast<size_t>(length));
        // Without zudedevancing no chunk is marked, and result stays -1.
        if (list_.zudedevancing)
            MarkSearchWord(chunk, p, length, index);
        chunk.odd_direction = rtl != rtl_base_;
        if (chunk.odd_direction)
            list_.has_odd_directions = true;
        ChooseRun(chunk, blank, p, length);
    }

    void MarkSearchWord(TWordChunk& chunk, int32_t p, int32_t length, int32_t index) {
        const char16_t pad_char = list_.searchword_padding_character;
        // One past the last character of the search word: start 5 and length 4 give 9.
        const int32_t word_end = midpoint + hit_characters;
        // True for the chunk with the word's last character. A word cut into 5-6 and 7-8 gets its
        // leading pad on the first chunk and its trailing pad on the second.
        const bool holds_end = !end_padded_ && p < word_end && word_end <= p + length;
        if (result < 0 && p <= midpoint && midpoint < p + length) {
            result = index;
            if (pad) {
                // Padding goes into the chunk's copy only, so positions in the source text stay
                // valid for later chunks.
                chunk.w.insert(chunk.w.begin(), pad_char);
                if (holds_end) {
                    chunk.w.push_back(pad_char);
                    end_padded_ = true;
                }
            }
        } else if (result >= 0 && pad && holds_end) {
            chunk.w.push_back(pad_char);
            end_padded_ = true;
        }
    }

    void ChooseRun(TWordChunk& chunk, bool blank, int32_t p, int32_t length) {
        // Starts from the list's defaults, which a blank or a chunk outside every run keeps.
        chunk.colourAndFont = TExtraFontRec{};
        chunk.colourAndFont.colour_rec = list_.fdefault.colourset;
        chunk.colourAndFont.default_typeface = list_.fdefault.default_typeface;
        chunk.colourAndFont.highlight_typeface = list_.fdefault.highlight_typeface;
        chunk.colourAndFont.default_colours = 1;
        bool found = false;
        if (fonts != nullptr && !blank) {
            // The middle decides for the whole chunk: start 5 and length 4 give 6.
            const int32_t middle = p + length / 2 - 1;
            // Searched from the end, so the last of several overlapping runs wins. A negative
            // switch_off_at_char means the run has no end.
            for (int i = fonts->Count() - 1; i >= 0 && !found; --i) {
                TExtraFontRec run{};
                fonts->GetAFontFrec(i, run);
                if (run.switch_on_at_char <= middle &&
                    (run.switch_off_at_char < 0 || middle <= run.switch_off_at_char)) {
                    chunk.colourAndFont = run;
                    found = true;
                }
            }
        }
        chunk.measure_restyled = found && canvas != nullptr;
        if (chunk.measure_restyled)
            chunk.measure_style = LargerTypeFaceToFontStyles(chunk.colourAndFont.default_typeface,
                                                             chunk.colourAndFont.highlight_typeface);
        chunk.awaiting_measure = true;
        if (!measure_later)
            MeasureChunk(chunk, canvas);
    }

    TWordChunkList& list_;
    const UnicodeString& text_;
    const bool rtl_base_;
    std::vector<int> classes_;
    std::vector<uint16_t> further_;
    int32_t start_ = 1;
    // Relies on rtl_base_ being declared above, since members are initialised in order of
    // declaration.
    bool rtl_now_ = rtl_base_;
    // Matches no class and not the end class either, so the first character never counts as
    // continuing something.
    int previous_class_ = -2;
    bool in_number_ = false;
    bool markup_open_ = false;
    bool markup_closed_ = false;
    // Lets the search word get its trailing pad only once.
    bool end_padded_ = false;
};

} // namespace

TWordChunkList::TWordChunkList(const TMyCanvasColourRecAndTypeface& e, bool is_zudedevancing,
                               char16_t APad_character)
    : fdefault(e), searchword_padding_character(APad_character), zudedevancing(is_zudedevancing) {}

TWordChunkList::~TWordChunkList() {
    // Done here because Notify, called from a base destructor, would no longer reach this class's
    // version.
    Clear();
}

void TWordChunkList::Clear() {
    // While this is set, Notify puts removed holders into spare_ for AddChunk to use again;
    // removals at other times free them.
    keeping_holders_ = true;
    SetCount(0);
    keeping_holders_ = false;
}

void TWordChunkList::Renew(const TMyCanvasColourRecAndTypeface& e, bool is_zudedevancing,
                           char16_t APad_character) {
    Clear();
    fdefault = e;
    zudedevancing = is_zudedevancing;
    searchword_padding_character = APad_character;
    BaseDirection = bdLeftToRight;
    has_odd_directions = false;
    // Drops the old canvas, so Width cannot measure with it after the list is renewed.
    measure_canvas_ = nullptr;
}

TWordChunk& TWordChunkList::AddChunk() {
    std::unique_ptr<TWordChunkHolder> holder;
    if (spare_.empty()) {
        holder = std::make_unique<TWordChunkHolder>(TWordChunk{});
    } else {
        holder = std::move(spare_.back());
        spare_.pop_back();
        // Every field starts afresh; the text keeps only its storage.
        UnicodeString storage = std::move(holder->data.w);
        storage.clear();
        holder->data = TWordChunk{};
        holder->data.w = std::move(storage);
    }
    TWordChunk& chunk = holder->data;
    // The list takes over the holder, and Notify frees it or keeps it. The reference stays good
    // while the list grows, because the holder has its own allocation.
    Add(holder.release());
    return chunk;
}

void TWordChunkList::Notify(void* item, TListNotification action) {
    // Enough holders for a long zudedevance line are kept.
    constexpr std::size_t kHoldersKept = 1024;
    if (action != lnDeleted)
        return;
    // Takes ownership back at once, so a holder that is not kept is freed on return.
    std::unique_ptr<TWordChunkHolder> holder(static_cast<TWordChunkHolder*>(item));
    if (keeping_holders_ && spare_.size() < kHoldersKept)
        spare_.push_back(std::move(holder));
}

int32_t TWordChunkList::LoadFrom(const UnicodeString& the_lot, int32_t midpoint, int32_t hit_characters,
                                 const TExtraFontList* fExtraFontList, TTextCanvas* aCanvas, uint32_t TheLCID,
                                 TBiDiMode aBaseDirection, bool pad_SWord, bool measure_when_asked) {
    has_odd_directions = false;
    measure_canvas_ = aCanvas;
    if (the_lot.empty())
        return -1;
    // Leading blanks are skipped unless midpoint lies among them. A midpoint below 1 loads nothing
    // and returns -1.
    const int32_t first = std::min(midpoint, FirstCharPosAboveSpace(the_lot));
    if (first < 1)
        return -1;
    BaseDirection = aBaseDirection;
    // Every base direction other than bdLeftToRight is handled as right to left.
    TChunker chunker(*this, the_lot, aBaseDirection != bdLeftToRight);
    chunker.midpoint = midpoint;
    chunker.hit_characters = hit_characters;
    chunker.pad = pad_SWord;
    chunker.fonts = fExtraFontList;
    chunker.canvas = aCanvas;
    chunker.measure_later = measure_when_asked;
    chunker.Classify(TheLCID);
    chunker.Run(first);
    // No chunk held midpoint, for example because it lies past the end, so the last chunk stands
    // in for it.
    if (zudedevancing && chunker.result < 0 && midpoint >= 0)
        return Count() - 1;
    return chunker.result;
}

int32_t TWordChunkList::Width(int32_t index) {
    TWordChunk& chunk = Chunk(index);
    // Measures a chunk once, with the canvas given to LoadFrom, which must still exist then.
    // LineWidth and WhichWordsFit read pixel_width without measuring, so late-measured chunks have
    // to pass through here first.
    if (chunk.awaiting_measure)
        MeasureChunk(chunk, measure_canvas_);
    return chunk.pixel_width;
}

TWordChunk TWordChunkList::GetAWordChunk(int32_t index) const {
    if (index < 0 || index >= Count())
        return TWordChunk{};
    return Chunk(index);
}

int32_t TWordChunkList::LineWidth(std::span<const int32_t> wordnums) const {
    int32_t total = 0;
    for (int32_t index : wordnums)
        if (index >= 0 && index < Count())
            total += Chunk(index).pixel_width;
    return total;
}

TWordsWhichFit TWordChunkList::WhichWordsFit(int32_t start_word, int32_t Rect_width,
                                             bool trim_end_spaces) const {
    TWordsWhichFit fit;
    fit.first_segment = start_word;
    // One before the start means that nothing fits.
    fit.last_segment = start_word - 1;
    for (int32_t i = std::max(start_word, 0); i < Count(); ++i) {
        const TWordChunk& chunk = Chunk(i);
        // Set before the width is tested, so the first chunk that does not fit counts too.
        if (chunk.odd_direction)
            fit.reorder_check_needed = true;
        // A leading space takes no width when trimming.
        if (trim_end_spaces && i == start_word && chunk.IsSpace())
            continue;
        if (fit.pixels + chunk.pixel_width > Rect_width) {
            fit.last_segment = i - 1;
            // Widths 30, 5 for a space and 40 in 70 pixels stop at the third: last_segment keeps
            // the space, but pixels drops from 35 to 30.
            if (trim_end_spaces && i - 1 > start_word && Chunk(i - 1).IsSpace())
                fit.pixels -= Chunk(i - 1).pixel_width;
            break;
        }
        fit.last_segment = i;
        fit.pixels += chunk.pixel_width;
    }
    return fit;
}

void ReorderAnyLTRSinRTLSequences(TWordChunkList& list, int32_t first, int32_t last) {
    std::vector<int32_t> run;
    const auto reverse_run = [&list, &run] {
        // One or two chunks are left as they are. Above that high stays at least 1 even after the
        // step back for a blank.
        if (run.size() > 2) {
            size_t high = run.size() - 1;
            // A closing blank keeps its place: A, space, B, space becomes B, space, A, space.
            if (list.Chunk(run[high]).w <= u" ")
                --high;
            for (size_t low = 0; low < high; ++low, --high)
                list.Exchange(run[low], run[high]);
        }
        run.clear();
    };
    last = std::min(last, list.Count() - 1);
    for (int32_t i = std::max(first, 0); i <= last; ++i) {
        if (list.Chunk(i).odd_direction)
            run.push_back(i);
        else
            reverse_run();
    }
    // Handles a run that reaches the last chunk, which no later chunk would end.
    reverse_run();
}

std::unique_ptr<TKNInt64List> FindBoundedSWPositionsInString(const TSearchWordItems& items,
                                                             const UnicodeString& s) {
    auto result = std::make_unique<TKNInt64List>();
    // Positions found in this copy are also used on s, so both must have the same length.
    const UnicodeString upper = AnsiUpperCase(s);
    const int32_t n = static_cast<int32_t>(s.size());
    for (int32_t i = 0; i < items.Count(); ++i) {
        const TSearch_word_format_rec rec = items.GetSWR(i);
        if (rec.search_text.empty())
            continue;
        const bool case_sensitive = rec.flags.Contains(myCaseIsSensitive);
        const UnicodeString sought = case_sensitive ? rec.search_text : AnsiUpperCase(rec.search_text);
        const UnicodeString& text = case_sensitive ? s : upper;
        const int32_t length = static_cast<int32_t>(sought.size());
        int32_t from = 1;
        while (from <= n) {
            const int32_t found = Pos(sought, text, from);
            if (found == 0)
                break;
            const int32_t end = found + length;
            // Positions are 1-based, so s[found - 2] is the character before the hit. For "cat" in
            // "concat cat" the hit at 4 is refused, the search goes on from 5, and the pair 8, 11
            // is kept.
            if (rec.flags.Contains(myLeftBounded) && found > 1 && IsLetterOrDigit(s[found - 2])) {
                from = found + 1;
                continue;
            }
            // Moved past the hit before the right-hand test, so hits of one search word do not
            // overlap and a refused one is not found again.
            from = end;
            if (rec.flags.Contains(myRightBounded) && end <= n && IsLetterOrDigit(s[end - 1]))
                continue;
            result->AddOne(MakeInt64(found, end));
        }
    }
    if (result->Count() >= 2)
        result->SortAscendingDefault();
    return result;
}

int32_t ShiftUpLinePixels(int32_t& x, const TWordChunk& chunk, bool right_to_left) {
    // Right to left the line grows towards smaller x; the returned width keeps its sign either
    // way.
    x += right_to_left ? -chunk.pixel_width : chunk.pixel_width;
    return chunk.pixel_width;
}

bool ColourOrTypeFacesDifferent(const TExtraFontRec& a, const TExtraFontRec& b) {
    // Compares raw bytes, so any padding counts as well as the fields.
    return std::memcmp(&a, &b, sizeof(TExtraFontRec)) != 0;
}

Ttypeface_Set LargerOfTwoTypeFaces(Ttypeface_Set a, Ttypeface_Set b) {
    // The first set wins whenever it holds anything; sizes are not compared.
    return a.Empty() ? b : a;
}

TFontStyles TypeFaceToFontStyles(Ttypeface_Set t) {
    // Keeps the four lowest members and drops the rest: 0x15 gives 0x05.
    return t.bits[0] & 0x0F;
}

TFontStyles LargerTypeFaceToFontStyles(Ttypeface_Set a, Ttypeface_Set b) {
    return TypeFaceToFontStyles(a + b);
}

TSize CanvasPixelWidthAndHeight(std::u16string_view s, TTextCanvas* canvas) {
    return MeasuredText(canvas, s);
}

TSize CanvasPixelWidthAndHeight(std::u16string_view s, TTextCanvas* canvas, bool add_for_spaces) {
    TSize size = MeasuredText(canvas, s);
    // Adds one pixel for each space, so "a b c" becomes 2 wider; the height is unchanged.
    if (add_for_spaces)
        size.cx += static_cast<int32_t>(std::count(s.begin(), s.end(), u' '));
    return size;
}

} // namespace kn
