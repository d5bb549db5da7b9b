// Removing and replacing single characters in place, a plain search of an
// integer array, and the buffer search with its re-classing of characters
// between letters and digits.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/vector_units.h"

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kn {

// Removes every c from the first count characters, compacting towards the
// start, and writes a zero after the rest (the buffer holds count + 1).
void RemoveCharA(char* text, char c, int32_t count);
void RemoveCharW(char16_t* text, char16_t c, int32_t count);
// Every c1 among the first count characters becomes c2.
void ReplaceChar1ByChar2W(char16_t* text, char16_t c1, char16_t c2, int32_t count);
// 1-based position of the first of the first count elements equal to value;
// 0 when none is.
int32_t ScanForInt(int32_t value, const int32_t* array, int32_t count);

// ---------------------------------------------------------------------------
// The buffer search
//
// A text buffer comes with a parallel array of 16-bit class words: the basic
// character classes (platform/win/char_classes.h) plus two bits of the
// suite's own, set by the text reader's markup handling.

// The class word of a position inside markup that searching and counting
// pass over (when 0x8000 is not also set).
inline constexpr uint16_t kClassInMarkup = 0x0800;
// A text-section marker position; bits 0 to 10 hold the marker code, 14 to 21
// (0 for the continuation positions of a marker tag, which carry 0x8800).
inline constexpr uint16_t kClassMarker = 0x8000;
inline constexpr uint16_t kMarkerCodeMask = 0x07FF;
// Space, punctuation, control or blank; white (space, control, blank); a
// letter or digit.
inline constexpr uint16_t kClassSpaceLike = 0x78;
inline constexpr uint16_t kClassWhite = 0x68;
inline constexpr uint16_t kClassWordChar = 0x104;

// Called when a sentence, paragraph, heading or section ends, with the unit
// count and the position count of the unit that ends, before the end counts.
using THandleTextSectionProc = void (*)(int32_t unit_count, int32_t position_count);
// Each does nothing until a tool installs its own.
extern THandleTextSectionProc HandleSentenceEndProc;
extern THandleTextSectionProc HandleParagraphEndProc;
extern THandleTextSectionProc HandleHeadingEndProc;
extern THandleTextSectionProc HandleSectionEndProc;

// Where a scan tells the unit ends it passes in place of the shared hooks
// above: `end` is given `context` back, with the unit's kind (1 sentence,
// 2 paragraph, 3 heading, 4 section) and the counts the hooks take. An
// owner reaches its own state so without a look for it at every sentence.
struct TUnitEndTarget {
    void* context = nullptr;
    void (*end)(void* context, int32_t kind, int32_t unit_count, int32_t position_count) = nullptr;
};

// The index of the first character of the word that holds the position
// `index` of the class array starting at `classes_start`: a hit of a search
// word open on the left ("*ing") begins there, not at its letters.
int32_t WordStartAt(const uint16_t* classes_start, int32_t index);

// Finds the next hit of a search word in the work alphabet, from `text` on.
// `count` positions may start a hit; `classes_at` is the class word of
// `text`, and the class array runs from `classes_start` to `classes_end`
// (its last, spare entry): matching and look-ahead never pass it. The three
// copies are read at the same index; when case matters all three hold the
// unchanged search text. For 8-bit buffers each copy holds one byte per
// character. Returns the first character of the hit (with its lengths in
// `hit_characters` and `exact_hit_length`) or nullptr. The running counts and
// the heading state are updated as far as the scan got and written back once;
// the unit-end hooks are called for each unit end passed, or `unit_ends`
// where it is given. Allocates nothing.
const char16_t* NewFindWantedInBuffer(
    const char16_t* text, int32_t count, const uint16_t* classes_at, const uint16_t* classes_start,
    const uint16_t* classes_end, const UnicodeString& upper_copy, const UnicodeString& lower_copy,
    const UnicodeString& title_copy, uint16_t search_length, bool case_sensitive, bool left_bounded,
    bool right_bounded, bool skip_punctuation, uint16_t& hit_characters, uint16_t& exact_hit_length,
    TSearchStatsRec& counts, bool& in_heading, bool sentence_ends_marked, bool paragraph_ends_marked,
    bool heading_ends_marked, bool section_ends_marked, const TUnitEndTarget* unit_ends = nullptr);
const char* NewFindWantedInBuffer(const char* text, int32_t count, const uint16_t* classes_at,
                                  const uint16_t* classes_start, const uint16_t* classes_end,
                                  const UnicodeString& upper_copy, const UnicodeString& lower_copy,
                                  const UnicodeString& title_copy, uint16_t search_length,
                                  bool case_sensitive, bool left_bounded, bool right_bounded,
                                  bool skip_punctuation, uint16_t& hit_characters, uint16_t& exact_hit_length,
                                  TSearchStatsRec& counts, bool& in_heading, bool sentence_ends_marked,
                                  bool paragraph_ends_marked, bool heading_ends_marked,
                                  bool section_ends_marked, const TUnitEndTarget* unit_ends = nullptr);

// Counts the words and the unit ends of `count` positions from `classes_at`
// as a search that finds nothing would: the running counts and the heading
// state go on from where they stand, and the unit-end hooks (or
// `unit_ends`) are called.
void CountTextUnitsInBuffer(int32_t count, const uint16_t* classes_at, const uint16_t* classes_end,
                            TSearchStatsRec& counts, bool& in_heading, bool sentence_ends_marked,
                            bool paragraph_ends_marked, bool heading_ends_marked, bool section_ends_marked,
                            const TUnitEndTarget* unit_ends = nullptr);

// The first position in [from, end) whose byte is a or b, looked for 32
// bytes at a time; -1, with `from` where fewer than 32 bytes are left, when
// there is none before. Only where Has256BitVectors().
int32_t FindEitherByteBy32(const char* text, char a, char b, int32_t& from, int32_t end);

// The first position in [from, end) of 16-bit units (UTF-16 text, or the
// kinds laid over a text) whose unit is a or b, or -1. Scans sixteen units at
// a time where it can, so that the passes over a text skip fast over what
// they need not touch.
template <class U> int32_t FindEitherUnitOf16(const U* text, U a, U b, int32_t from, int32_t end) {
    static_assert(sizeof(U) == 2);
    int32_t i = from;
#if defined(__SSE2__)
    const __m128i wa = _mm_set1_epi16(static_cast<short>(a)), wb = _mm_set1_epi16(static_cast<short>(b));
    auto matches = [&](int32_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        return _mm_or_si128(_mm_cmpeq_epi16(v, wa), _mm_cmpeq_epi16(v, wb));
    };
    // Sixteen units a time, their two masks packed into one of bytes.
    for (; i + 16 <= end; i += 16) {
        const int mask = _mm_movemask_epi8(_mm_packs_epi16(matches(i), matches(i + 8)));
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
    for (; i + 8 <= end; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, wa), _mm_cmpeq_epi16(v, wb)));
        if (mask != 0)
            return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    for (; i < end; ++i)
        if (text[i] == a || text[i] == b)
            return i;
    return -1;
}
// The first position in [from, end) whose code unit is a or b (a byte text's
// units read as 0 to 255), or -1.
inline int32_t FindEitherUnit(const char16_t* text, char16_t a, char16_t b, int32_t from, int32_t end) {
    return FindEitherUnitOf16(text, a, b, from, end);
}
inline int32_t FindEitherUnit(const char* text, char16_t a, char16_t b, int32_t from, int32_t end) {
    // A unit above 255 never occurs in a byte text.
    if (a > 0xFF)
        a = b;
    if (b > 0xFF)
        b = a;
    if (a > 0xFF)
        return -1;
    int32_t i = from;
#if defined(__x86_64__)
    if (end - i >= 32 && Has256BitVectors())
        if (const int32_t at = FindEitherByteBy32(text, static_cast<char>(a), static_cast<char>(b), i, end);
            at >= 0)
            return at;
#endif
#if defined(__SSE2__)
    const __m128i wa = _mm_set1_epi8(static_cast<char>(a)), wb = _mm_set1_epi8(static_cast<char>(b));
    for (; i + 16 <= end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, wa), _mm_cmpeq_epi8(v, wb)));
        if (mask != 0)
            return i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; i < end; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u == a || u == b)
            return i;
    }
    return -1;
}
template <class C> int32_t FindCodeUnit(const C* text, char16_t c, int32_t from, int32_t end) {
    return FindEitherUnit(text, c, c, from, end);
}

// Each occurrence of the first n allowed characters among the first count - 1
// positions, outside markup, between word characters becomes part of the
// word (class 0x302, or 0x204 next to a digit). allowed_at_right and
// allowed_at_left drop the test on that side, so the character may end or
// begin a word. True when a class with a marker or markup bit was written
// over, so that a caller can tell whether the marks laid over the classes
// before still stand.
bool HandleMiddleChars(const char16_t* text, uint16_t* classes, const UnicodeString& allowed, uint16_t n,
                       int32_t count, bool allowed_at_right, bool allowed_at_left);
bool HandleMiddleChars(const char* text, uint16_t* classes, const UnicodeString& allowed, uint16_t n,
                       int32_t count, bool allowed_at_right, bool allowed_at_left);

// A ".", "," or middle dot (or, when spaces are allowed, a space) between two
// digits becomes a digit (class 0x204), so '3.14' is one number. True when a
// class with a marker or markup bit was written over.
bool HandleMiddleCharsInNumbers(bool spaces_allowed, const char16_t* text, uint16_t* classes, int32_t count);
bool HandleMiddleCharsInNumbers(bool spaces_allowed, const char* text, uint16_t* classes, int32_t count);

} // namespace kn
