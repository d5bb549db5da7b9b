#include "core/zudedevance/zudedevance_line_assembly.h"

#include "core/input/TagHandlingGeneral.h"
#include "core/zudedevance/zudedevance_compact_sort_positions.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/bare_assemb3.h"
#include "platform/win/char_classes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kn {

namespace {

constexpr uint16_t kTopBit = 0x8000;
// Characters (and kinds) the compaction and the tag scan pass over a block
// at a time.
constexpr int32_t kPlainBlock = 16;
constexpr uint16_t kWhiteBits = C1_SPACE | C1_CNTRL | C1_BLANK; // $68

// The suite's marks start at kKindTagInHit; below it a kind is character-type
// bits only (a tag kind such as $0804 carries the digit bit by chance).
bool IsTagKind(uint16_t k) {
    return (k & kTopBit) == 0 && (k & (kKindTagBase | kKindTagInHit)) != 0;
}

bool IsWordKind(uint16_t k) {
    return k < kKindTagInHit && ((k & (C1_ALPHA | C1_DIGIT)) != 0 || k == C1_DEFINED);
}

bool IsWordOrTagKind(uint16_t k) {
    return IsWordKind(k) || IsTagKind(k);
}

uint8_t TagNumberOfKind(uint16_t k) {
    return k == kKindTagInHit ? 0 : static_cast<uint8_t>((k - kKindTagBase) & 0xFF);
}

// The boundary a gap character stands for: punctuation, or the end of a
// sentence, paragraph, heading or section marked by a text marker.
uint8_t BarrierOfKind(uint16_t k) {
    switch (k) {
    case kKindMarkerStart + 15:
        return coll_stop_sentence;
    case kKindMarkerStart + 17:
        return coll_stop_paragraph;
    case kKindMarkerStart + 19:
        return coll_stop_heading;
    case kKindMarkerStart + 21:
        return coll_stop_section;
    default:
        return k < kKindTagInHit && (k & C1_PUNCT) != 0 ? coll_stop_punctuation : coll_stop_none;
    }
}

void PutChar(void* text, int32_t i, char16_t c, bool wide) {
    if (wide)
        static_cast<char16_t*>(text)[i] = c;
    else
        static_cast<char*>(text)[i] = static_cast<char>(c);
}

// Whether any of the first n kinds is `kind`. Most lines hold no markup:
// the kinds are passed over many at a time.
bool AnyKindIs(const uint16_t* kinds, int32_t n, uint16_t kind) {
    return FindEitherUnitOf16(kinds, kind, kind, 0, n) >= 0;
}

// The index of the first of the kPlainBlock kinds from `kinds` on that
// marks a tag, markup in the hit or a text marker, kPlainBlock for none:
// all those kinds carry one of the bits kKindTagInHit and kKindTagBase
// (kKindMarkerStart holds the latter). The scan goes straight to it, as
// most blocks of a line with text markers hold none.
int32_t FirstMarkInBlock(const uint16_t* kinds) {
#if defined(__SSE2__)
    // Two loads of eight kinds, since every line's kinds pass through here.
    static_assert(kPlainBlock == 16);
    const __m128i mark_bits = _mm_set1_epi16(static_cast<short>(kKindTagInHit | kKindTagBase));
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kinds + 8));
    // One byte a kind, in order: all bits where the kind marks nothing.
    const __m128i unmarked = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(first, mark_bits), zero),
                                             _mm_cmpeq_epi16(_mm_and_si128(second, mark_bits), zero));
    const unsigned marked = ~static_cast<unsigned>(_mm_movemask_epi8(unmarked)) & 0xFFFFu;
    return marked == 0 ? kPlainBlock : __builtin_ctz(marked);
#else
    for (int32_t k = 0; k < kPlainBlock; ++k)
        if ((kinds[k] & (kKindTagInHit | kKindTagBase)) != 0)
            return k;
    return kPlainBlock;
#endif
}

// A word met walking leftwards from its last character.
struct LeftWord {
    int32_t raw_start = 0; // its first character, tag characters included
    int32_t start = 0;     // its first character that is not a tag character
    int32_t length = 0;    // its characters that are not tag characters
    uint8_t tag = 0;
};

// A run of tag characters of a second tag ends the word: the characters of
// that other tag belong to the next word to the left.
LeftWord ScanWordLeftwards(const uint16_t* kinds, int32_t last) {
    LeftWord w;
    uint16_t first_tag = 0;
    int32_t tags = 0;
    int32_t i = last;
    for (; i >= 0 && IsWordOrTagKind(kinds[i]); --i) {
        const uint16_t k = kinds[i];
        if (IsTagKind(k)) {
            if (first_tag == 0)
                first_tag = k;
            else if (k != first_tag)
                break;
            ++tags;
            w.tag = TagNumberOfKind(k);
        }
    }
    w.raw_start = i + 1;
    w.start = w.raw_start;
    while (w.start <= last && IsTagKind(kinds[w.start]))
        ++w.start;
    w.length = last + 1 - w.raw_start - tags;
    return w;
}

} // namespace

// ===========================================================================
// Free routines

int32_t CopyConcLineAndKinds(const uint16_t* source_kinds, uint16_t* dest_kinds, const void* source_text,
                             void* dest_text, int32_t count, bool wide) {
    if (count <= 0)
        return count;
    std::memmove(dest_kinds, source_kinds, size_t(count) * sizeof(uint16_t));
    std::memmove(dest_text, source_text, size_t(count) * (wide ? 2 : 1));
    return count;
}

void BlankKindRunsOutsideSpan(int32_t hit_start, void* line_start, uint16_t* line_kinds, uint16_t kind_sought,
                              char16_t fill_character, int32_t hit_length, int32_t kinds_to_scan, bool wide) {
    if (kinds_to_scan <= 0 || kind_sought == 0 || !AnyKindIs(line_kinds, kinds_to_scan, kind_sought))
        return;
    hit_start = std::clamp(hit_start, 0, kinds_to_scan);
    // Markup right before the hit moves its start back and stays in the line.
    int32_t moved_start = hit_start;
    while (moved_start > 0 && line_kinds[moved_start - 1] == kind_sought)
        line_kinds[--moved_start] = kKindTagInHit;
    const int64_t hit_end = int64_t(hit_start) + hit_length;
    auto inside = [&](int32_t i) { return i >= moved_start && i < hit_end; };

    for (int32_t i = 0; i < kinds_to_scan;) {
        if (line_kinds[i] != kind_sought) {
            ++i;
            continue;
        }
        int32_t j = i;
        if (inside(i)) {
            while (j < kinds_to_scan && line_kinds[j] == kind_sought)
                line_kinds[j++] = kKindTagInHit;
        } else {
            const int32_t limit = i < moved_start ? moved_start : kinds_to_scan;
            while (j < limit && line_kinds[j] == kind_sought)
                PutChar(line_start, j++, fill_character, wide);
        }
        i = j;
    }
}

namespace {

// How many characters at the start of a block of kPlainBlock the compaction
// keeps as they are (kPlainBlock for the whole block): none of them is below
// a blank (so none is dropped, changed or ends the line) and no blank of
// them follows a blank (the character before the block is `last`, the one
// written last: in place, the text before the block may be gone). A line
// breaks its text every few dozen characters, and the characters before the
// break still move in one piece.
#if defined(__SSE2__)
// Sixteen bytes, or twice eight UTF-16 units, are tested at once.
int32_t PlainPrefix(const char* text, char16_t last) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    // Below 32 as unsigned bytes: the smaller of the byte and 31 is the byte.
    const __m128i below = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(31)), v);
    const __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(32));
    const __m128i blank_before =
        _mm_or_si128(_mm_slli_si128(blank, 1), _mm_cvtsi32_si128(last == u' ' ? 0xFF : 0));
    const int mask = _mm_movemask_epi8(_mm_or_si128(below, _mm_and_si128(blank, blank_before)));
    return mask == 0 ? kPlainBlock : __builtin_ctz(static_cast<unsigned>(mask));
}

int32_t PlainPrefix(const char16_t* text, char16_t last) {
    static_assert(kPlainBlock == 16);
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8));
    // Below 32: no bit above the lowest five.
    const __m128i upper_bits = _mm_set1_epi16(static_cast<short>(0xFFE0));
    const __m128i zero = _mm_setzero_si128();
    const __m128i blank_low = _mm_cmpeq_epi16(low, _mm_set1_epi16(32));
    const __m128i blank_high = _mm_cmpeq_epi16(high, _mm_set1_epi16(32));
    const __m128i before_low =
        _mm_or_si128(_mm_slli_si128(blank_low, 2), _mm_cvtsi32_si128(last == u' ' ? 0xFFFF : 0));
    const __m128i before_high = _mm_or_si128(_mm_slli_si128(blank_high, 2), _mm_srli_si128(blank_low, 14));
    const __m128i stop_low = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(low, upper_bits), zero),
                                          _mm_and_si128(blank_low, before_low));
    const __m128i stop_high = _mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(high, upper_bits), zero),
                                           _mm_and_si128(blank_high, before_high));
    // Each unit's verdict (all bits or none) packed to one byte, in order.
    const int mask = _mm_movemask_epi8(_mm_packs_epi16(stop_low, stop_high));
    return mask == 0 ? kPlainBlock : __builtin_ctz(static_cast<unsigned>(mask));
}
#else
template <class Char> int32_t PlainPrefix(const Char* text, char16_t last) {
    using U = std::make_unsigned_t<Char>;
    char16_t before = last;
    for (int32_t k = 0; k < kPlainBlock; ++k) {
        const char16_t c = static_cast<U>(text[k]);
        if (c < 32 || (c == 32 && before == 32))
            return k;
        before = c;
    }
    return kPlainBlock;
}
#endif

// The compaction in one text width, so that the loop over a line's
// characters tests the width once. The last character written is kept at
// hand: the line is compacted in place, where it is the one just written.
template <class Char>
int32_t CompactLine(int32_t hit_start, int32_t hit_end, const Char* source, Char* dest, int16_t& white_space,
                    const uint16_t* source_kinds, const uint16_t* source_kinds_end, uint16_t* dest_kinds,
                    int32_t count, int32_t& out, int32_t& consumed) {
    int32_t midpoint = -1;
    int32_t i = 0;
    char16_t last = 0;
    const int32_t kinds = int32_t(std::min<std::ptrdiff_t>(count, source_kinds_end - source_kinds));
    for (; i < kinds; ++i) {
        // Outside the hit, where nothing is counted, most of a line comes in
        // runs of words and single blanks that stay as they are.
        const int32_t plain_end = i < hit_start ? std::min(hit_start, kinds) : (i >= hit_end ? kinds : i);
        while (i + kPlainBlock <= plain_end) {
            const int32_t plain = PlainPrefix(source + i, last);
            if (plain > 0) {
                last = static_cast<std::make_unsigned_t<Char>>(source[i + plain - 1]);
                if (out != i) {
                    std::memmove(dest + out, source + i, size_t(plain) * sizeof(Char));
                    std::memmove(dest_kinds + out, source_kinds + i, size_t(plain) * sizeof(uint16_t));
                }
                out += plain;
                i += plain;
            }
            // The character that stopped the run goes through the loop below.
            if (plain < kPlainBlock)
                break;
        }
        if (i >= kinds)
            break;
        const uint16_t kind = source_kinds[i];
        if (i >= hit_start && i < hit_end) {
            if ((kind & kWhiteBits) != 0)
                ++white_space;
            if (midpoint < 0)
                midpoint = out;
        }
        char16_t c = static_cast<std::make_unsigned_t<Char>>(source[i]);
        if (c == 0)
            break;
        if (c == kDroppedCharacter)
            continue;
        if (c == kMarkedTagEnd)
            c = u'>';
        else if (c == kMarkedTagStart)
            c = u'<';
        else if (c <= 32) {
            // The first character of a text marker keeps a blank of its own;
            // other white space collapses to one blank.
            if (kind <= kKindMarkerStart && out > 0 && last == u' ')
                continue;
            c = u' ';
        }
        dest[out] = static_cast<Char>(c);
        last = c;
        dest_kinds[out] = kind;
        ++out;
    }
    consumed = i;
    return midpoint;
}

} // namespace

int32_t CopyConcLineSpan(int32_t hit_start, int32_t hit_end, const void* source, void* dest,
                         int16_t& white_space, const uint16_t* source_kinds, const uint16_t* source_kinds_end,
                         uint16_t* dest_kinds, int32_t count, bool wide, int32_t* written,
                         int32_t* line_length) {
    white_space = 0;
    int32_t out = 0;
    int32_t i = 0;
    const int32_t midpoint =
        wide ? CompactLine(hit_start, hit_end, static_cast<const char16_t*>(source),
                           static_cast<char16_t*>(dest), white_space, source_kinds, source_kinds_end,
                           dest_kinds, count, out, i)
             : CompactLine(hit_start, hit_end, static_cast<const char*>(source), static_cast<char*>(dest),
                           white_space, source_kinds, source_kinds_end, dest_kinds, count, out, i);
    if (written != nullptr)
        *written = out;
    if (wide) {
        PutChar(dest, out, u' ', true);
        PutChar(dest, out + 1, u' ', true);
        PutChar(dest, out + 2, 0, true);
    } else {
        for (int32_t k = out; k < i; ++k)
            PutChar(dest, k, u' ', false);
        PutChar(dest, i, 0, false);
    }
    // No character written is 0: a 0 ends the compaction.
    if (line_length != nullptr)
        *line_length = wide ? out + 2 : i;
    return std::max(midpoint, 0);
}

void ComputeTagSortNumbers(int32_t midpoint, const TFixedSortPositions& fixed_sort_positions,
                           const TTagPositionRec* tag_positions, int32_t tag_count,
                           int16_t (&tag_sort_numbers_1Based)[kFixedSortPositions]) {
    int32_t next = 0;
    for (int f = 0; f < kFixedSortPositions; ++f) {
        tag_sort_numbers_1Based[f] = 0;
        const int32_t start = midpoint + fixed_sort_positions[size_t(f)].start_position;
        for (int32_t t = next; t < tag_count; ++t)
            if (tag_positions[t].tag_position + tag_positions[t].used_length == start) {
                tag_sort_numbers_1Based[f] = static_cast<int16_t>(t + 1);
                next = t + 1;
                break;
            }
    }
}

// ===========================================================================
// TZudedevanceLineCutter

TZudedevanceLineCutter::TZudedevanceLineCutter() {
    SetCharactersToSaveOnDisk(0);
}

void TZudedevanceLineCutter::SetCharactersToSaveOnDisk(int32_t n) {
    fCharactersToSaveonDisk = std::max(n, 0);
    ftemp_wchar_kinds.clear();
    fTemp_wchar_kinds_end = nullptr;
}

uint16_t* TZudedevanceLineCutter::ReadyLineKinds() {
    const size_t wanted = size_t(fCharactersToSaveonDisk) + 2;
    if (ftemp_wchar_kinds.size() != wanted) {
        ftemp_wchar_kinds.assign(wanted, 0);
        fTemp_wchar_kinds_end = ftemp_wchar_kinds.data() + fCharactersToSaveonDisk + 1;
    }
    return ftemp_wchar_kinds.data();
}

void TZudedevanceLineCutter::SetOuterPositions(Tdouble_colloc_span context, Tdouble_colloc_span exclusion,
                                               Tdouble_colloc_span collocates) {
    fLeftmost = std::min({int32_t(span_L05), int32_t(context.leftmost), int32_t(exclusion.leftmost),
                          int32_t(collocates.leftmost)});
    fRightmost = std::min(std::max({int32_t(span_R05), int32_t(context.rightmost),
                                    int32_t(exclusion.rightmost), int32_t(collocates.rightmost)}),
                          int32_t(span_R51));
}

void TZudedevanceLineCutter::CutZudedevanceLine(const TLineSourceBuffer& buffer, int32_t spaces_in_sw,
                                                const TSearchFound_Rec& found, TLineLeftShortfall& shortfall,
                                                int16_t& midpoint, int16_t& blank_adjustment, void*& line) {
    const bool wide = buffer.wide;
    const int32_t char_size = wide ? 2 : 1;
    line = Global_AllocFuncts[wide](LineBufferCharacters());
    ReadyLineKinds();
    midpoint = 0;
    blank_adjustment = 0;
    // The line is made all 0.
    fCutLineLength = 0;

    int32_t length = fCharactersToSaveonDisk;
    int32_t half = length / 2;
    int32_t line_start = found.hit_pos_in_wchar_kinds - half;
    shortfall = {};
    if (line_start < 0) {
        shortfall.shortfall = -line_start;
        half -= shortfall.shortfall;
        line_start = 0;
    }
    shortfall.half = half;
    if (int64_t(line_start) + length >= int64_t(buffer.kinds_count) - 1)
        length = buffer.kinds_count - 1 - line_start;
    // The kinds of a line are written over up to where the compaction ends
    // and cleared after it; a line not cut leaves them all clear.
    if (length < 1 || found.hit_pos_in_wchar_kinds < 0 || buffer.text == nullptr || buffer.kinds == nullptr) {
        std::fill(ftemp_wchar_kinds.begin(), ftemp_wchar_kinds.end(), uint16_t(0));
        return;
    }

    char* span_text = static_cast<char*>(buffer.text) + int64_t(line_start) * char_size;
    uint16_t* span_kinds = buffer.kinds + line_start;
    if (buffer.tags_wanted && buffer.tags != nullptr)
        buffer.tags->CheckBufferForTagFileMarkup(ttho_keep, false, span_text, span_kinds,
                                                 buffer.tag_clearing_max, 0, length);
    uint16_t* kinds = ftemp_wchar_kinds.data();
    CopyConcLineAndKinds(span_kinds, kinds, span_text, line, length, wide);

    const int32_t hit_start = half;
    const int32_t hit_end = half + found.hit_characters;
    if (buffer.ignore_tags[0] != 0 && buffer.ignore_tags[6] != 0)
        BlankKindRunsOutsideSpan(hit_start, line, kinds, kKindTagBase, kDroppedCharacter,
                                 found.hit_characters, length, wide);
    int16_t white_space = 0;
    int32_t written = 0;
    midpoint = static_cast<int16_t>(CopyConcLineSpan(hit_start, hit_end, line, line, white_space, kinds,
                                                     fTemp_wchar_kinds_end, kinds, length, wide, &written,
                                                     &fCutLineLength));
    blank_adjustment = static_cast<int16_t>(white_space - spaces_in_sw);
    // The kinds of the characters the compaction took out would otherwise
    // still stand after the line for the word and tag scans.
    std::fill(kinds + written, ftemp_wchar_kinds.data() + ftemp_wchar_kinds.size(), uint16_t(0));
}

void TZudedevanceLineCutter::ComputeSortPositions(int32_t midpoint, int32_t blank_adjustment,
                                                  int32_t line_length, int32_t hit_characters,
                                                  bool sw_contains_a_tag,
                                                  const TSortPositionsTarget& target) {
    TDynamicArray_of_Collocate_pos& pos = fTempSortPositionsArray;
    for (int p = 0; p < kZudedevanceSpanCount; ++p)
        pos[size_t(p)] = TSortInfoRec{
            static_cast<int16_t>(p < span_Centre ? -midpoint : line_length - midpoint), 0, coll_stop_none, 0};
    const uint16_t* kinds = ftemp_wchar_kinds.data();
    const int32_t end = static_cast<int32_t>(fTemp_wchar_kinds_end - kinds);
    if (midpoint < 0 || midpoint >= end)
        return;

    // Leftwards: the hit's start, then the words before it.
    int32_t cursor = midpoint;
    TSortInfoRec& centre = pos[span_Centre];
    if (IsWordOrTagKind(kinds[midpoint])) {
        const LeftWord w = ScanWordLeftwards(kinds, midpoint);
        // The hit's own tag characters may run on past its first character.
        int32_t start = w.raw_start;
        if (!(sw_contains_a_tag && IsTagKind(kinds[midpoint])))
            while (start < end && IsTagKind(kinds[start]))
                ++start;
        centre.start_position = static_cast<int16_t>(start - midpoint);
        centre.Tag_number_1Based = w.tag;
        cursor = w.raw_start;
    }
    for (int p = span_Centre - 1; p >= fLeftmost; --p) {
        uint8_t barrier = coll_stop_none;
        int32_t i = cursor - 1;
        for (; i >= 0 && !IsWordOrTagKind(kinds[i]); --i)
            barrier = std::max(barrier, BarrierOfKind(kinds[i]));
        if (i < 0)
            break;
        const LeftWord w = ScanWordLeftwards(kinds, i);
        pos[size_t(p)] = {static_cast<int16_t>(w.start - midpoint), static_cast<int16_t>(w.length), barrier,
                          w.tag};
        cursor = w.raw_start;
    }

    // Rightwards: the words of the hit count as one, then the words after it.
    const int64_t hit_end = int64_t(midpoint) + hit_characters - blank_adjustment;
    int32_t p = midpoint;
    uint8_t tag = 0;
    auto scan_word = [&]() {
        for (; p < end && kinds[p] != 0 && IsWordOrTagKind(kinds[p]); ++p)
            if (IsTagKind(kinds[p]))
                tag = TagNumberOfKind(kinds[p]);
    };
    auto scan_gap = [&]() {
        uint8_t barrier = coll_stop_none;
        for (; p < end && kinds[p] != 0 && !IsWordOrTagKind(kinds[p]); ++p)
            barrier = std::max(barrier, BarrierOfKind(kinds[p]));
        return barrier;
    };
    int32_t centre_end = p;
    for (;;) {
        scan_word();
        centre_end = p;
        if (p >= hit_end || p >= end || kinds[p] == 0)
            break;
        scan_gap();
        if (p >= hit_end || p >= end || kinds[p] == 0)
            break;
    }
    p = centre_end;
    const int32_t centre_length = p - (midpoint + centre.start_position);
    centre.coll_length = static_cast<int16_t>(centre_length < 0 ? hit_characters : centre_length);
    if (tag != 0)
        centre.Tag_number_1Based = tag;
    for (int k = span_Centre; k <= fRightmost; ++k) {
        pos[size_t(k)].barrier = scan_gap();
        if (k == fRightmost || p >= end || kinds[p] == 0)
            break;
        const int32_t word_start = p;
        tag = 0;
        scan_word();
        pos[size_t(k + 1)] = {static_cast<int16_t>(word_start - midpoint),
                              static_cast<int16_t>(p - word_start), coll_stop_none, tag};
    }

    if (target.fixed_sort_positions != nullptr)
        target.fixed_sort_positions->SetFrom(&pos[span_L05]);
    if (target.other_left_collocs)
        for (int k = span_L05 - 1; k >= fLeftmost; --k)
            target.other_left_collocs(pos[size_t(k)]);
    if (target.other_right_collocs)
        for (int k = span_R05 + 1; k <= fRightmost; ++k)
            target.other_right_collocs(pos[size_t(k)]);
}

bool TZudedevanceLineCutter::FindTagPositionsInLine(const TTagPositionAppend& append,
                                                    const uint16_t* line_kinds,
                                                    const uint16_t* line_kinds_end,
                                                    const TTextTagHandler* tags) {
    bool has_tagfile_tag = false;
    const auto n = static_cast<int32_t>(line_kinds_end - line_kinds);
    const auto tagfile_tags = tags != nullptr ? static_cast<int32_t>(tags->ArrayOfTagfileTags.size()) : 0;
    auto record = [&](int32_t at, int32_t length, int32_t number, bool from_tag_file) {
        TTagPositionRec rec{};
        rec.used_length = static_cast<int16_t>(length);
        rec.tag_position = static_cast<int16_t>(at);
        rec.tagnumber_1Based = static_cast<int16_t>(number);
        if (from_tag_file && number >= 1 && number <= tagfile_tags) {
            const TStoredTagRec& stored = tags->ArrayOfTagfileTags[size_t(number - 1)].FromSwapFile;
            rec.tag_colours = {stored.foreground_colour, stored.background_colour};
            has_tagfile_tag = true;
        } else {
            rec.tag_colours = {GetABaseTMSTextColour_TAGS(Global_TMSStyle),
                               GetABaseTMSBackgroundColour_TAGS(Global_TMSStyle)};
        }
        if (append)
            append(rec);
    };
    auto run_end = [&](int32_t from, uint16_t kind) {
        while (from < n && line_kinds[from] == kind)
            ++from;
        return from;
    };
    for (int32_t i = 0; i < n;) {
        if (i + kPlainBlock <= n) {
            const int32_t mark = FirstMarkInBlock(line_kinds + i);
            i += mark;
            if (mark == kPlainBlock)
                continue;
        }
        const uint16_t k = line_kinds[i];
        if (k == kKindTagInHit) {
            const int32_t j = run_end(i, k);
            record(i, j - i, kTagNumberInHit, false);
            i = j;
        } else if ((k & kTopBit) == 0 && (k & kKindTagBase) != 0) {
            const int32_t number = k & 0x7FF;
            const int32_t j = run_end(i, k);
            if (number != 0)
                record(i, j - i, number, true);
            i = j;
        } else if ((k & kKindMarkerStart) == kKindMarkerStart && i + 1 < n &&
                   line_kinds[i + 1] == kKindMarkerStart) {
            const int32_t j = run_end(i + 1, kKindMarkerStart);
            record(i, j - i, kTagNumberMarkerBase + (k & 0x7FF), false);
            i = j;
        } else {
            ++i;
        }
    }
    return has_tagfile_tag;
}

bool TZudedevanceLineCutter::FindTagPositionsInLine(const TTagPositionAppend& append,
                                                    const TTextTagHandler* tags) const {
    return FindTagPositionsInLine(append, ftemp_wchar_kinds.data(), fTemp_wchar_kinds_end, tags);
}

} // namespace kn
