#include "genpack1/bare_assemb3.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kn {

namespace {

template <typename C> void RemoveAll(C* text, C c, int32_t count) {
    if (text == nullptr || count <= 0)
        return;
    int32_t w = 0;
    for (int32_t r = 0; r < count; ++r)
        if (text[r] != c)
            text[w++] = text[r];
    text[w] = 0;
}

} // namespace

void RemoveCharA(char* text, char c, int32_t count) {
    RemoveAll(text, c, count);
}

void RemoveCharW(char16_t* text, char16_t c, int32_t count) {
    RemoveAll(text, c, count);
}

void ReplaceChar1ByChar2W(char16_t* text, char16_t c1, char16_t c2, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == c1)
            text[i] = c2;
}

int32_t ScanForInt(int32_t value, const int32_t* array, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (array[i] == value)
            return i + 1;
    return 0;
}

// ---------------------------------------------------------------------------
// The buffer search

#if defined(__x86_64__)
namespace {
// The bytes among the 32 from `at` that are those of wa or of wb, all ones.
__attribute__((target("avx2"))) inline __m256i EitherByteOf32(const char* at, __m256i wa, __m256i wb) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_or_si256(_mm256_cmpeq_epi8(v, wa), _mm256_cmpeq_epi8(v, wb));
}
} // namespace

__attribute__((target("avx2"))) int32_t FindEitherByteBy32(const char* text, char a, char b, int32_t& from,
                                                           int32_t end) {
    const __m256i wa = _mm256_set1_epi8(a), wb = _mm256_set1_epi8(b);
    // The byte sought is mostly rare or absent: 64 bytes are looked at
    // before each test, which halves the loop's branches and counting.
    for (; from + 64 <= end; from += 64) {
        const __m256i low = EitherByteOf32(text + from, wa, wb),
                      high = EitherByteOf32(text + from + 32, wa, wb);
        if (const __m256i any = _mm256_or_si256(low, high); !_mm256_testz_si256(any, any)) {
            const uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                                  uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
            return from + __builtin_ctzll(bits);
        }
    }
    for (; from + 32 <= end; from += 32)
        if (const int mask = _mm256_movemask_epi8(EitherByteOf32(text + from, wa, wb)); mask != 0)
            return from + __builtin_ctz(static_cast<unsigned>(mask));
    return -1;
}
#else
int32_t FindEitherByteBy32(const char*, char, char, int32_t&, int32_t) {
    return -1;
}
#endif

namespace {

void NoSectionEnd(int32_t, int32_t) {}

// The work alphabet of prepared search words.
constexpr char16_t kMarkupClose = 24;
constexpr char16_t kMarkupOpen = 25;
constexpr char16_t kAnyWord = 26;
constexpr char16_t kNumber = 27;
constexpr char16_t kAnyChar = 28;
constexpr char16_t kAsterisk = 29;
constexpr char16_t kAnyLetter = 30;

constexpr uint16_t kAlpha = 0x100;
constexpr uint16_t kDigit = 0x004;
constexpr uint16_t kLetterDigitPunct = 0x114;
constexpr uint16_t kDefinedOnly = 0x200;
// The class of a marker tag's continuation that a number never takes.
constexpr uint16_t kNeverANumber = 0x880F;

constexpr int32_t kWords = 0;
constexpr int32_t kSentences = 1;
constexpr int32_t kParagraphs = 2;
constexpr int32_t kHeadings = 3;
constexpr int32_t kSections = 4;

inline char16_t Unit(char16_t c) {
    return c;
}
inline char16_t Unit(char c) {
    return static_cast<unsigned char>(c);
}

// The class bits of a marker or of a position inside markup.
constexpr uint16_t kMarkupBits = kClassMarker | kClassInMarkup;

inline bool InMarkup(uint16_t cls) {
    return (cls & kMarkupBits) == kClassInMarkup;
}
// A marker's code bits must not pass for a digit or a letter.
inline bool IsDigit(uint16_t cls) {
    return (cls & (kClassMarker | kDigit)) == kDigit;
}
inline bool IsWordChar(uint16_t cls) {
    return (cls & kClassMarker) == 0 && (cls & kClassWordChar) != 0;
}
// A word character outside markers and markup: no hit bounded on the left
// starts right after one.
inline bool IsPlainWordChar(uint16_t cls) {
    return (cls & kMarkupBits) == 0 && (cls & kClassWordChar) != 0;
}

// Working copies of the running counts, kept in locals for one call.
struct WorkingCounts {
    TSearchStatsRec stats;
    bool in_heading;
    bool sentence_ends_marked, paragraph_ends_marked, heading_ends_marked, section_ends_marked;
    // Told the unit ends instead of the shared hooks, when given.
    const TUnitEndTarget* unit_ends;

    WorkingCounts(const TSearchStatsRec& counts, bool heading, bool sentences_marked, bool paragraphs_marked,
                  bool headings_marked, bool sections_marked, const TUnitEndTarget* target)
        : stats(counts), in_heading(heading), sentence_ends_marked(sentences_marked),
          paragraph_ends_marked(paragraphs_marked), heading_ends_marked(headings_marked),
          section_ends_marked(sections_marked), unit_ends(target) {}

    // The counts go back once, at the end of a scan, with each unit so far
    // out of its own position.
    void WriteBack(TSearchStatsRec& counts, bool& heading) {
        for (int32_t i = kSentences; i <= kSections; ++i)
            stats.out_of[i] = stats.position[i];
        counts = stats;
        heading = in_heading;
    }

    // The next unit's first word is counted where its word start is met, as
    // the first unit's is: starting from 1 here would count it twice, and
    // every unit after the first would be a word too long.
    void UnitEnds(int32_t kind, THandleTextSectionProc hook) {
        if (unit_ends != nullptr)
            unit_ends->end(unit_ends->context, kind, stats.number[kind], stats.position[kind]);
        else
            hook(stats.number[kind], stats.position[kind]);
        ++stats.number[kind];
        stats.position[kind] = 0;
    }

    void AtMarker(uint16_t code) {
        switch (code) {
        case 14:
        case 15:
            if (code == 15 || !sentence_ends_marked)
                UnitEnds(kSentences, HandleSentenceEndProc);
            break;
        case 16:
        case 17:
            if (code == 17 || !paragraph_ends_marked)
                UnitEnds(kParagraphs, HandleParagraphEndProc);
            break;
        case 18:
            // Without end marks a heading start also ends the heading before.
            if (!heading_ends_marked)
                HeadingEnds();
            in_heading = true;
            break;
        case 19:
            HeadingEnds();
            break;
        case 20:
        case 21:
            if (code == 21 || !section_ends_marked)
                UnitEnds(kSections, HandleSectionEndProc);
            break;
        default:
            break;
        }
    }

    void HeadingEnds() {
        UnitEnds(kHeadings, HandleHeadingEndProc);
        in_heading = false;
    }

    void CountWordStarts(int32_t starts) {
        stats.number[kWords] += starts;
        stats.position[kSentences] += starts;
        stats.position[kParagraphs] += starts;
        stats.position[kSections] += starts;
        if (in_heading)
            stats.position[kHeadings] += starts;
    }

    // A white position followed by one that is not starts a word.
    void At(uint16_t cls, uint16_t next_cls) {
        if ((cls & kClassMarker) != 0)
            AtMarker(cls & kMarkerCodeMask);
        else if ((cls & kClassWhite) != 0 && (next_cls & kClassWhite) == 0)
            CountWordStarts(1);
    }
};

// The units a hit may start with: its first character in each copy and,
// where the search word goes on with a plain character, that one's too, so
// that a position whose first unit alone matches can be passed over with the
// plain ones (a "t" not followed by an "h" cannot start "the"). The second
// unit is looked at only inside the text (before `text_end`), and a position
// followed by markup stays a candidate, since a match passes over the markup
// first.
struct THitStarts {
    char16_t first[3];
    char16_t second[3];
    bool second_known;
    int32_t text_end;
    // For a phrase whose first word is plain (see FirstPhraseSpace), where
    // its space falls, -1 for none: the units of the space and of the
    // character after it, and the classes a run of white the space takes in
    // is made of.
    int32_t phrase_space;
    char16_t space[3];
    char16_t after_space[3];
    uint16_t run_bits;
};

enum class Outcome { NoMatch, Match, ZeroWidth };

// One attempt to match the search word from a candidate position.
struct Attempt {
    int32_t k;   // the last position taken in
    int32_t hit; // positions taken in
    int32_t si;  // the current search character
    bool markup_mode;
    bool run_open;
    bool run_before_space;
    int32_t backtrack; // the search character after the asterisk, -1 for none
    bool backtrack_available;
};

// The matching of one search word over one buffer. Positions are indexes
// from the first position examined; [0, limit) may be taken in, and the
// class word at limit (the array's spare end) may be looked at.
template <typename Ch> class BufferMatcher {
public:
    const Ch* text;
    const uint16_t* cls;
    int32_t limit;
    const char16_t* upper;
    const char16_t* lower;
    const char16_t* title;
    int32_t length;
    bool case_sensitive;
    bool skip_punctuation;
    // Where a phrase's attempts can be judged early (FailsAfterTheSpace).
    int32_t phrase_space = FirstPhraseSpace();

    bool FollowedBySpace(int32_t si) const { return si + 1 >= length || lower[si + 1] == u' '; }

    bool SameChar(char16_t b, int32_t si) const {
        return b == lower[si] || (!case_sensitive && (b == upper[si] || b == title[si]));
    }

    void Read(Attempt& a) const {
        if (lower[a.si] == kMarkupOpen)
            a.markup_mode = true;
        else if (lower[a.si] == kMarkupClose)
            a.markup_mode = false;
    }

    Outcome InRun(Attempt& a, char16_t b, uint16_t bc) const {
        if (a.run_before_space) {
            if ((bc & kClassSpaceLike) != 0) {
                a.run_open = false;
                return Outcome::ZeroWidth;
            }
            if ((cls[a.k + 1] & kClassSpaceLike) != 0)
                a.run_open = false;
            return Outcome::Match;
        }
        if (SameChar(b, a.si)) {
            a.run_open = false;
            a.backtrack_available = true;
            return Outcome::Match;
        }
        return b > 32 ? Outcome::Match : Outcome::NoMatch;
    }

    Outcome OpenRun(Attempt& a, char16_t b, uint16_t bc) const {
        const bool before_space = FollowedBySpace(a.si);
        if (before_space && (bc & kClassSpaceLike) != 0)
            return Outcome::ZeroWidth;
        // A run never holds a space or a control character, not even first.
        if (!before_space && b <= 32)
            return Outcome::NoMatch;
        a.run_open = true;
        a.run_before_space = before_space;
        if (before_space) {
            if ((cls[a.k + 1] & kClassSpaceLike) != 0)
                a.run_open = false;
        } else {
            a.backtrack = a.si + 1;
            ++a.si;
            Read(a);
        }
        return Outcome::Match;
    }

    Outcome Compare(Attempt& a) const {
        const char16_t b = Unit(text[a.k]);
        const uint16_t bc = cls[a.k];
        if (a.run_open)
            return InRun(a, b, bc);
        const char16_t c = lower[a.si];
        if (b == c)
            return Outcome::Match;
        switch (c) {
        case kAnyLetter:
            if (FollowedBySpace(a.si) && (bc & kClassSpaceLike) != 0)
                return Outcome::ZeroWidth;
            return (bc & kAlpha) != 0 ? Outcome::Match : Outcome::NoMatch;
        case kAnyChar:
            if (FollowedBySpace(a.si) && (bc & kClassSpaceLike) != 0)
                return Outcome::ZeroWidth;
            return (bc & kLetterDigitPunct) != 0 ? Outcome::Match : Outcome::NoMatch;
        case kNumber:
            if (bc == kNeverANumber || !IsDigit(bc))
                return Outcome::NoMatch;
            while (a.k + 1 < limit && IsDigit(cls[a.k + 1]))
                TakeIn(a);
            return Outcome::Match;
        case kAnyWord:
            AnyWord(a);
            return Outcome::Match;
        case kAsterisk:
            return OpenRun(a, b, bc);
        default:
            break;
        }
        if (case_sensitive)
            return Outcome::NoMatch;
        return (b == upper[a.si] || b == title[a.si]) ? Outcome::Match : Outcome::NoMatch;
    }

    static void TakeIn(Attempt& a) {
        ++a.k;
        ++a.hit;
    }

    void AnyWord(Attempt& a) const {
        if (!a.markup_mode) {
            while (a.k + 1 < limit && (InMarkup(cls[a.k + 1]) || (cls[a.k + 1] & kClassWhite) == 0))
                TakeIn(a);
            return;
        }
        while (Unit(text[a.k]) != u' ' && a.k + 1 < limit)
            TakeIn(a);
        if (a.si + 1 < length)
            ++a.si;
    }

    // After a match at a.k: false when the attempt is decided (success in
    // `done`), true to go on.
    bool AfterMatch(Attempt& a, bool& done) const {
        if (a.k + 1 >= limit) {
            done = a.hit == length;
            return false;
        }
        if (!a.run_open && lower[a.si] == u' ') {
            const uint16_t mask = skip_punctuation ? kClassSpaceLike : kClassWhite;
            while (a.k + 1 < limit && (cls[a.k] & mask) != 0 && (cls[a.k + 1] & mask) != 0 &&
                   (a.markup_mode || !InMarkup(cls[a.k + 1])))
                TakeIn(a);
        }
        return true;
    }

    bool Step(Attempt& a, Outcome outcome, bool& done) const {
        if (outcome == Outcome::ZeroWidth) {
            --a.k;
            --a.hit;
            return true;
        }
        if (outcome == Outcome::NoMatch) {
            if (!a.run_open && lower[a.si] == u' ' && !a.markup_mode && (cls[a.k] & kClassSpaceLike) != 0)
                return AfterMatch(a, done);
            if (!a.backtrack_available || Unit(text[a.k]) <= 32)
                return false;
            a.si = a.backtrack;
            a.run_open = true;
            a.run_before_space = false;
            return true;
        }
        return AfterMatch(a, done);
    }

    // The whole search word from candidate k0.
    bool MatchFrom(int32_t k0, bool markup_mode, Attempt& a) const {
        a = Attempt{k0, 1, 0, markup_mode, false, false, -1, false};
        if (FailsAfterTheSpace(k0))
            return false;
        bool done = false;
        if (!Step(a, Compare(a), done))
            return done;
        for (;;) {
            if (!a.run_open) {
                if (++a.si >= length)
                    return true;
                Read(a);
            }
            if (a.k + 1 >= limit)
                return false;
            TakeIn(a);
            if (!a.markup_mode && InMarkup(cls[a.k]) && (a.k == 0 || !InMarkup(cls[a.k - 1]))) {
                while (a.k + 1 < limit && InMarkup(cls[a.k]))
                    TakeIn(a);
                if (InMarkup(cls[a.k]))
                    return false;
            }
            if (!Step(a, Compare(a), done))
                return done;
        }
    }

    // The first space of a phrase whose characters before it and the one
    // after it each match themselves alone, else -1.
    int32_t FirstPhraseSpace() const {
        for (int32_t si = 0; si + 1 < length; ++si) {
            if (lower[si] == u' ')
                return si > 0 && PlainAt(si + 1) ? si : -1;
            if (!PlainAt(si))
                return -1;
        }
        return -1;
    }

    // Whether the attempt from k0 fails, found as the attempt would find
    // it, in one pass over a text of plain characters: nearly every place a
    // phrase's first word stands goes on with another word, and the
    // attempt fails at the first character after the space. False, leaving
    // the judgement to the attempt, where markup or the end of the
    // positions comes first, or where that character matches.
    bool FailsAfterTheSpace(int32_t k0) const {
        const int32_t space = phrase_space;
        if (space < 0)
            return false;
        int32_t k = k0;
        for (int32_t si = 0; si < space; ++si, ++k) {
            if (k + 1 >= limit || (si > 0 && InMarkup(cls[k])))
                return false;
            if (!SameChar(Unit(text[k]), si))
                return true;
        }
        if (k + 1 >= limit || InMarkup(cls[k]))
            return false;
        if (!SameChar(Unit(text[k]), space) && (cls[k] & kClassSpaceLike) == 0)
            return true;
        // The space takes in the run of white (or of punctuation) after it.
        const uint16_t mask = skip_punctuation ? kClassSpaceLike : kClassWhite;
        while (k + 1 < limit && (cls[k] & mask) != 0 && (cls[k + 1] & mask) != 0 && !InMarkup(cls[k + 1]))
            ++k;
        ++k;
        if (k >= limit || InMarkup(cls[k]))
            return false;
        return !SameChar(Unit(text[k]), space + 1);
    }

    // A character of the search word that matches itself alone: no wild card,
    // no markup mark and no space (which takes in a whole run of them).
    bool PlainAt(int32_t si) const {
        const char16_t c = lower[si];
        return c != u' ' && (c < kMarkupClose || c > kAnyLetter);
    }

    // The units of the text that match search character si.
    void CopyUnits(int32_t si, char16_t (&units)[3]) const {
        units[0] = lower[si];
        units[1] = case_sensitive ? lower[si] : upper[si];
        units[2] = case_sensitive ? lower[si] : title[si];
    }

    // The units of the text that may begin a hit. A match compares the
    // second character with the position right after the first unless
    // markup lies between, so a plain second character narrows the start.
    THitStarts HitStarts() const {
        THitStarts starts{};
        for (int32_t i = 0; i < 2 && i < length; ++i)
            CopyUnits(i, i == 0 ? starts.first : starts.second);
        starts.second_known = length >= 2 && PlainAt(0) && PlainAt(1);
        starts.text_end = limit;
        starts.phrase_space = phrase_space;
        if (phrase_space >= 0) {
            CopyUnits(phrase_space, starts.space);
            CopyUnits(phrase_space + 1, starts.after_space);
        }
        starts.run_bits = skip_punctuation ? kClassSpaceLike : kClassWhite;
        return starts;
    }

    // Right boundary or the extension to the end of the word; false when the
    // boundary fails.
    bool Finish(Attempt& a, bool right_bounded) const {
        if (right_bounded)
            return !IsWordChar(cls[a.k + 1]);
        while (a.k + 1 < limit && (IsWordChar(cls[a.k + 1]) || cls[a.k + 1] == kDefinedOnly))
            TakeIn(a);
        return true;
    }
};

#if defined(__SSE2__)
// Eight units of the text from p, widened to 16 bits.
inline __m128i EightUnits(const char* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline __m128i EightUnits(const char16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The word starts among the eight positions whose classes are `here`, the
// classes of the positions after each being `next`: a white position
// followed by one that is not; all ones in the lane of a start.
inline __m128i WordStartsOfEight(__m128i here, __m128i next) {
    const __m128i white = _mm_set1_epi16(static_cast<short>(kClassWhite));
    const __m128i zero = _mm_setzero_si128();
    const __m128i here_not_white = _mm_cmpeq_epi16(_mm_and_si128(here, white), zero);
    const __m128i next_not_white = _mm_cmpeq_epi16(_mm_and_si128(next, white), zero);
    return _mm_andnot_si128(here_not_white, next_not_white);
}

// Word starts counted in eight lanes, each lane taking one start of its
// position at a time (a lane of all ones is -1), and added up when asked:
// the count costs one subtraction for eight positions.
class TLaneCounts {
public:
    void Add(__m128i lanes) {
        counts_ = _mm_sub_epi16(counts_, lanes);
        // A lane holds at most 32767 before it is emptied into the total.
        if (++added_ == 32767)
            Empty();
    }
    int32_t Total() {
        Empty();
        return total_;
    }

private:
    void Empty() {
        __m128i pairs = _mm_madd_epi16(counts_, _mm_set1_epi16(1));
        pairs = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
        pairs = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(2, 3, 0, 1)));
        total_ += _mm_cvtsi128_si32(pairs);
        counts_ = _mm_setzero_si128();
        added_ = 0;
    }
    __m128i counts_ = _mm_setzero_si128();
    int32_t added_ = 0;
    int32_t total_ = 0;
};

// Of eight positions whose classes are `here`, those that are no white
// position and follow a word character outside markers and markup (the
// classes from `before`, one position earlier).
inline __m128i InsideAWord(__m128i here, const uint16_t* before) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before));
    const __m128i prev_plain =
        _mm_cmpeq_epi16(_mm_and_si128(prev, _mm_set1_epi16(static_cast<short>(kMarkupBits))), zero);
    const __m128i prev_word = _mm_andnot_si128(
        _mm_cmpeq_epi16(_mm_and_si128(prev, _mm_set1_epi16(static_cast<short>(kClassWordChar))), zero),
        prev_plain);
    const __m128i here_not_white =
        _mm_cmpeq_epi16(_mm_and_si128(here, _mm_set1_epi16(static_cast<short>(kClassWhite))), zero);
    return _mm_and_si128(prev_word, here_not_white);
}

// All ones in the lanes of `units` equal to one of the three.
inline __m128i AnyOf(__m128i units, const char16_t (&c)[3]) {
    return _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c[0]))),
                        _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c[1]))),
                                     _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c[2])))));
}

// Of the eight positions from k, those whose unit after is the search word's
// second character or that markup follows (all ones in their lanes); all
// eight where the second character is not known or lies past the text.
// `next` holds the classes of the positions after each.
template <typename Ch>
inline __m128i FollowedBySecond(const THitStarts& starts, const Ch* text, int32_t k, __m128i next) {
    if (!starts.second_known || k + 9 > starts.text_end)
        return _mm_set1_epi16(-1);
    const __m128i markup = _mm_set1_epi16(static_cast<short>(kMarkupBits));
    const __m128i next_plain = _mm_cmpeq_epi16(_mm_and_si128(next, markup), _mm_setzero_si128());
    return _mm_or_si128(AnyOf(EightUnits(text + k + 1), starts.second),
                        _mm_andnot_si128(next_plain, _mm_set1_epi16(-1)));
}

#if defined(__x86_64__)
// The 256-bit helpers of the scan below, for processors with 256-bit
// integer compares (chosen when the program runs).
__attribute__((target("avx2"))) inline __m256i SixteenUnits(const char16_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
__attribute__((target("avx2"))) inline __m256i SixteenClasses(const uint16_t* cls) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cls));
}
// All ones in the lanes that have none of the bits.
__attribute__((target("avx2"))) inline __m256i WithoutBits(__m256i v, uint16_t bits) {
    return _mm256_cmpeq_epi16(_mm256_and_si256(v, _mm256_set1_epi16(static_cast<short>(bits))),
                              _mm256_setzero_si256());
}
// The lanes of two sixteen-lane masks (each lane all ones or zero) as the
// bits of one word, in the order of the positions.
__attribute__((target("avx2"))) inline uint32_t LaneBits(__m256i first, __m256i second) {
    // The pack takes the 64-bit quarters in the order 0, 2, 1, 3.
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_permute4x64_epi64(_mm256_packs_epi16(first, second), 0xD8)));
}
// Bits of 32 positions moved to the position before each: bit n tells of
// position n + 1, the last of them of the position after the block, whose
// class is `after`.
inline uint32_t BitsOfNext(uint32_t bits, uint16_t after, uint16_t class_bits) {
    return (bits >> 1) | static_cast<uint32_t>((after & class_bits) != 0) << 31;
}
// The positions among the 32 whose class has any of the bits, as bits.
__attribute__((target("avx2"))) inline uint32_t ClassBitsAmong32(__m256i here0, __m256i here1,
                                                                 uint16_t bits) {
    return ~LaneBits(WithoutBits(here0, bits), WithoutBits(here1, bits));
}
__attribute__((target("avx2"))) inline uint32_t ClassBitsAmong32(const uint16_t* cls, uint16_t bits) {
    return ClassBitsAmong32(SixteenClasses(cls), SixteenClasses(cls + 16), bits);
}

// A search character's units as a block of 32 positions compares them:
// bytes for a byte text (whose copies hold one byte per character), 16-bit
// units otherwise.
template <typename Ch> struct TUnitsOf32 { __m256i units[3]; };
__attribute__((target("avx2"))) inline TUnitsOf32<char> UnitsOf32(const char16_t (&u)[3], const char*) {
    return {{_mm256_set1_epi8(static_cast<char>(u[0])), _mm256_set1_epi8(static_cast<char>(u[1])),
             _mm256_set1_epi8(static_cast<char>(u[2]))}};
}
__attribute__((target("avx2"))) inline TUnitsOf32<char16_t> UnitsOf32(const char16_t (&u)[3],
                                                                      const char16_t*) {
    return {{_mm256_set1_epi16(static_cast<short>(u[0])), _mm256_set1_epi16(static_cast<short>(u[1])),
             _mm256_set1_epi16(static_cast<short>(u[2]))}};
}

// The positions among the 32 from p whose unit is one of the units, as bits.
__attribute__((target("avx2"))) inline uint32_t UnitsAmong32(const char* p, const TUnitsOf32<char>& f) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, f.units[0]), _mm256_cmpeq_epi8(v, f.units[1])),
                        _mm256_cmpeq_epi8(v, f.units[2]))));
}
__attribute__((target("avx2"))) inline __m256i AnyOfThree(__m256i v, const TUnitsOf32<char16_t>& f) {
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi16(v, f.units[0]), _mm256_cmpeq_epi16(v, f.units[1])),
        _mm256_cmpeq_epi16(v, f.units[2]));
}
__attribute__((target("avx2"))) inline uint32_t UnitsAmong32(const char16_t* p,
                                                             const TUnitsOf32<char16_t>& f) {
    return LaneBits(AnyOfThree(SixteenUnits(p), f), AnyOfThree(SixteenUnits(p + 16), f));
}

// One block of 32 positions from k as the scan below sees it, as bits of
// the positions: those with markup (or a marker), white ones and plain
// word characters.
struct TBlockBits {
    uint32_t markup;
    uint32_t white;
    uint32_t word;
};

// Of the candidates among the block's positions (bits), those that may
// start a hit by the character after them and, from `bounded_from` on, by
// the one before: the narrowing SkipEights does, for 32 positions at once.
// A candidate followed by markup stays one, since a match passes over the
// markup first.
template <typename Ch>
__attribute__((target("avx2"), always_inline)) inline uint32_t
NarrowedCandidates(uint32_t candidates, const TBlockBits& block, const TUnitsOf32<Ch>& second,
                   const THitStarts& s, const Ch* text, const uint16_t* cls, int32_t k,
                   int32_t bounded_from) {
    if (s.second_known && k + 33 <= s.text_end) {
        candidates &= UnitsAmong32(text + k + 1, second) | BitsOfNext(block.markup, cls[k + 32], kMarkupBits);
    }
    // A hit bounded on the left starts at no position that is not white
    // and follows a plain word character; the one before the block is read
    // where it is in the classes.
    if (bounded_from >= 0 && candidates != 0) {
        const bool before_known = k > 0 || bounded_from == 0;
        const uint32_t word_before = before_known && IsPlainWordChar(cls[k - 1]);
        candidates &= ~(((block.word << 1) | word_before) & ~block.white);
    }
    return candidates;
}

// Of the candidates, those whose attempt FailsAfterTheSpace does not turn
// down at once, judged for 32 positions together where that is plain to
// see: no markup lies from the second character to the one after the
// phrase's space, and that character is inside the text. Nearly every
// place a phrase's first word stands is then passed over here.
template <typename Ch>
__attribute__((target("avx2"))) uint32_t PhraseCandidates(uint32_t candidates, const TBlockBits& block,
                                                          const THitStarts& s, const Ch* text,
                                                          const uint16_t* cls, int32_t k) {
    const int32_t space = s.phrase_space;
    // The positions after the block that are looked at lie among the 16
    // classes read after it.
    if (space < 1 || space > 15 || k + 48 > s.text_end)
        return candidates;
    const uint64_t markup =
        block.markup |
        uint64_t{~LaneBits(WithoutBits(SixteenClasses(cls + k + 32), kMarkupBits), _mm256_set1_epi16(-1))}
            << 32;
    uint64_t markup_ahead = 0;
    for (int32_t ahead = 1; ahead <= space + 1; ++ahead)
        markup_ahead |= markup >> ahead;
    const int32_t q = k + space;
    const uint32_t space_here =
        UnitsAmong32(text + q, UnitsOf32(s.space, text)) | ClassBitsAmong32(cls + q, kClassSpaceLike);
    const uint32_t run_here = ClassBitsAmong32(cls + q, s.run_bits);
    const uint32_t run_next = BitsOfNext(run_here, cls[q + 32], s.run_bits);
    const uint32_t next_matches = UnitsAmong32(text + q + 1, UnitsOf32(s.after_space, text));
    // Turned down: no space where the space stands, or a run of one white
    // position followed by a character that is not the next one sought.
    const uint32_t fails = ~space_here | (~(run_here & run_next) & ~next_matches);
    return candidates & ~(fails & ~static_cast<uint32_t>(markup_ahead));
}

// What a scan does with the markup it meets: nothing (it stops there for
// its caller), or, where the caller would only count it and go on, report
// it with the word starts passed before it and go on.
struct TStopAtMarkup {
    static constexpr bool kReports = false;
    void operator()(int32_t&, int32_t) const {}
};
template <typename F> struct TReportMarkup {
    static constexpr bool kReports = true;
    F report; // (word starts before, which it takes; the position)
    void operator()(int32_t& starts, int32_t at) const { report(starts, at); }
};

// SkipEights below over 32 positions at a time, to the first position of
// the block that stops: a marker, markup or a first character of the search
// word that may start a hit. SkipEights takes over there and decides again,
// eight at a time; a position passed over here could start no hit, so it
// may stop sooner but never later. The positions of a block are bits of a
// word: the word starts are counted by their bits, and the class of the
// position after the block is the only one read alone. A search stops at
// markup and markers, so that its stops are the block's markup. Where
// `markup` reports them, those whose unit is no first unit of the search
// word and that come before any other stop of their block are handed to it
// in turn, and the scan goes on past them.
template <typename Ch, typename OnMarkup>
__attribute__((target("avx2,popcnt"))) int32_t
SkipThirtyTwos(const Ch* text, const uint16_t* cls, int32_t k, int32_t end, uint16_t stop_bits,
               const THitStarts* hit_starts, int32_t& starts, int32_t bounded_from, const OnMarkup& markup) {
    const __m256i stops = _mm256_set1_epi16(static_cast<short>(stop_bits));
    const char16_t no_start[3] = {};
    const TUnitsOf32<Ch> first = UnitsOf32(hit_starts != nullptr ? hit_starts->first : no_start, text);
    const TUnitsOf32<Ch> second = UnitsOf32(hit_starts != nullptr ? hit_starts->second : no_start, text);
    int32_t counted = 0;
    for (; k + 32 <= end; k += 32) {
        const __m256i here0 = SixteenClasses(cls + k), here1 = SixteenClasses(cls + k + 16);
        TBlockBits block{0, ClassBitsAmong32(here0, here1, kClassWhite), 0};
        if (!_mm256_testz_si256(_mm256_or_si256(here0, here1), stops))
            block.markup = ClassBitsAmong32(here0, here1, stop_bits);
        uint32_t stop = block.markup;
        const uint32_t first_units = hit_starts != nullptr ? UnitsAmong32(text + k, first) : 0;
        if (hit_starts != nullptr) {
            if (uint32_t candidates = first_units; candidates != 0) {
                block.word = ClassBitsAmong32(here0, here1, kClassWordChar) & ~block.markup;
                candidates =
                    NarrowedCandidates(candidates, block, second, *hit_starts, text, cls, k, bounded_from);
                if (candidates != 0)
                    candidates = PhraseCandidates(candidates, block, *hit_starts, text, cls, k);
                stop |= candidates;
            }
        }
        // A word start: a white position followed by one that is not.
        uint32_t start_bits = block.white & ~BitsOfNext(block.white, cls[k + 32], kClassWhite);
        // Markup or a marker that could start no hit, met before any other
        // stop, is reported in turn and passed.
        if constexpr (OnMarkup::kReports) {
            const uint32_t reported = block.markup & ~first_units;
            while (stop != 0 && ((reported >> __builtin_ctz(stop)) & 1) != 0) {
                const int lane = __builtin_ctz(stop);
                // The positions up to this one are done with.
                const uint32_t through = (2u << lane) - 1;
                starts += counted + __builtin_popcount(start_bits & (through >> 1));
                counted = 0;
                markup(starts, k + lane);
                start_bits &= ~through;
                stop &= ~through;
            }
        }
        if (stop != 0) {
            const int lanes = __builtin_ctz(stop);
            counted += __builtin_popcount(start_bits & ((1u << lanes) - 1));
            k += lanes;
            break;
        }
        counted += __builtin_popcount(start_bits);
    }
    starts += counted;
    return k;
}
#endif

// Positions from k taken eight at a time while none of the eight has a
// class bit of `stop_bits` (and, with `hit_starts`, none may start a hit
// by its units); returns the first position of the eight that stopped, or
// where fewer than eight are left. From `bounded_from` on (-1: nowhere) a
// unit that is no white position and follows a plain word character does
// not stop: a hit bounded on the left cannot start there, and the position
// counts nothing. The class of the position after the eighth is looked at,
// which the callers' class arrays hold.
template <typename Ch, typename OnMarkup = TStopAtMarkup>
int32_t SkipEights(const Ch* text, const uint16_t* cls, int32_t k, int32_t end, uint16_t stop_bits,
                   const THitStarts* hit_starts, int32_t& starts, int32_t bounded_from = -1,
                   const OnMarkup& markup = {}) {
#if defined(__x86_64__)
    if (Has256BitVectors()) {
        k = SkipThirtyTwos(text, cls, k, end, stop_bits, hit_starts, starts, bounded_from, markup);
        // Short of the end it stopped at a position that stops the callers'
        // look at each position as well.
        if (k + 32 <= end)
            return k;
    }
#endif
    const __m128i stops = _mm_set1_epi16(static_cast<short>(stop_bits));
    const __m128i zero = _mm_setzero_si128();
    TLaneCounts counted;
    for (; k + 8 <= end; k += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cls + k));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cls + k + 1));
        __m128i stop =
            _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(here, stops), zero), _mm_set1_epi16(-1));
        if (hit_starts != nullptr) {
            __m128i candidates = AnyOf(EightUnits(text + k), hit_starts->first);
            if (bounded_from >= 0 && k >= bounded_from)
                candidates = _mm_andnot_si128(InsideAWord(here, cls + k - 1), candidates);
            // The second character is looked at only where the first
            // matches, which few positions do.
            if (_mm_movemask_epi8(candidates) != 0)
                candidates = _mm_and_si128(candidates, FollowedBySecond(*hit_starts, text, k, next));
            stop = _mm_or_si128(stop, candidates);
        }
        if (_mm_movemask_epi8(stop) != 0)
            break;
        counted.Add(WordStartsOfEight(here, next));
    }
    starts += counted.Total();
    return k;
}
#endif

// The first position from k on that is a marker, lies inside markup or may
// start a hit with a plain first character. Nearly every position of a text
// is none of these, so the loop keeps only the count of word starts passed
// and does not branch on spaces, which come too irregularly to predict;
// eight positions are looked at together where the processor allows.
template <typename Ch, typename OnMarkup>
int32_t SkipPlain(const Ch* text, const uint16_t* cls, int32_t k, int32_t end, const THitStarts& hit_starts,
                  int32_t& word_starts, int32_t bounded_from, const OnMarkup& markup) {
    int32_t starts = 0;
#if defined(__SSE2__)
    k = SkipEights(text, cls, k, end, kMarkupBits, &hit_starts, starts, bounded_from, markup);
#endif
    const char16_t* first = hit_starts.first;
    while (k < end) {
        const uint16_t bc = cls[k];
        const char16_t b = Unit(text[k]);
        if ((bc & kMarkupBits) != 0 || b == first[0] || b == first[1] || b == first[2])
            break;
        starts += static_cast<int32_t>((bc & kClassWhite) != 0) &
                  static_cast<int32_t>((cls[k + 1] & kClassWhite) == 0);
        ++k;
    }
    word_starts = starts;
    return k;
}

inline uint16_t Clamp16(int32_t n) {
    return static_cast<uint16_t>(std::clamp<int32_t>(n, 0, 0xFFFF));
}

template <typename Ch>
const Ch* FindWanted(const Ch* text, int32_t count, const uint16_t* classes_at, const uint16_t* classes_start,
                     const uint16_t* classes_end, const UnicodeString& upper_copy,
                     const UnicodeString& lower_copy, const UnicodeString& title_copy, uint16_t search_length,
                     bool case_sensitive, bool left_bounded, bool right_bounded, bool skip_punctuation,
                     uint16_t& hit_characters, uint16_t& exact_hit_length, TSearchStatsRec& counts,
                     bool& in_heading, bool sentence_ends_marked, bool paragraph_ends_marked,
                     bool heading_ends_marked, bool section_ends_marked, const TUnitEndTarget* unit_ends) {
    WorkingCounts w(counts, in_heading, sentence_ends_marked, paragraph_ends_marked, heading_ends_marked,
                    section_ends_marked, unit_ends);
    const size_t copies = std::min({upper_copy.size(), lower_copy.size(), title_copy.size()});
    const int32_t length = static_cast<int32_t>(std::min<size_t>(search_length, copies));
    const Ch* result = nullptr;
    if (length > 0 && text != nullptr && classes_at != nullptr && classes_end > classes_at) {
        const BufferMatcher<Ch> m{text,
                                  classes_at,
                                  static_cast<int32_t>(classes_end - classes_at),
                                  upper_copy.data(),
                                  lower_copy.data(),
                                  title_copy.data(),
                                  length,
                                  case_sensitive,
                                  skip_punctuation};
        const int32_t scan_end = std::min(count, m.limit);
        const char16_t first = m.lower[0];
        const bool markup_mode = first == kMarkupOpen;
        // Most search words begin with a plain character: a cheap test of it
        // spares a full attempt at nearly every position.
        const bool literal_first = first < kAnyWord || first > kAnyLetter;
        const THitStarts hit_starts = m.HitStarts();
        // Where the position before is in the classes, a hit bounded on the
        // left cannot start inside a word: such first characters are passed
        // over with the plain positions.
        const int32_t bounded_from = !left_bounded ? -1 : classes_at > classes_start ? 0 : 1;
        // Outside a search for markup, markup and markers whose unit starts
        // no hit are only counted below; the scan counts them itself as it
        // meets them, instead of stopping at each.
        const auto count_markup = [&](int32_t& starts, int32_t at) {
            w.CountWordStarts(starts);
            starts = 0;
            w.At(m.cls[at], m.cls[at + 1]);
        };
        const TReportMarkup<decltype(count_markup)> report_markup{count_markup};
        for (int32_t k = 0; k < scan_end; ++k) {
            if (literal_first) {
                int32_t word_starts = 0;
                k = markup_mode ? SkipPlain(text, m.cls, k, scan_end, hit_starts, word_starts, bounded_from,
                                            TStopAtMarkup{})
                                : SkipPlain(text, m.cls, k, scan_end, hit_starts, word_starts, bounded_from,
                                            report_markup);
                w.CountWordStarts(word_starts);
            }
            if (k >= scan_end)
                break;
            const uint16_t bc = m.cls[k];
            // Letters and digits outside markup, most of any text, count nothing.
            if ((bc & (kMarkupBits | kClassWhite)) != 0) {
                w.At(bc, m.cls[k + 1]);
                if (!markup_mode && InMarkup(bc))
                    continue;
            }
            if (literal_first) {
                const char16_t b = Unit(text[k]);
                if (b != hit_starts.first[0] && b != hit_starts.first[1] && b != hit_starts.first[2])
                    continue;
            }
            if (left_bounded && classes_at + k > classes_start) {
                if (IsPlainWordChar(m.cls[k - 1]))
                    continue;
            }
            Attempt a;
            if (!m.MatchFrom(k, markup_mode, a))
                continue;
            const int32_t exact = a.hit;
            if (!m.Finish(a, right_bounded))
                continue;
            hit_characters = Clamp16(a.hit);
            exact_hit_length = Clamp16(exact);
            result = text + k;
            break;
        }
    }
    w.WriteBack(counts, in_heading);
    return result;
}

bool NeighbourJoins(const uint16_t* classes, int32_t i, int32_t step, int32_t count, uint16_t& new_class) {
    int32_t k = i + step;
    while (k >= 0 && k < count && InMarkup(classes[k]))
        k += step;
    if (k < 0 || k >= count || !IsWordChar(classes[k]))
        return false;
    if (IsDigit(classes[k]))
        new_class = 0x204;
    return true;
}

// Whether a class about to be written over carries a marker or markup bit.
inline bool Marked(uint16_t cls) {
    return (cls & kMarkupBits) != 0;
}

#if defined(__x86_64__)
// Calls at(i) for each position i in [from, end) whose byte is c, in order.
// The bytes are compared 64 at a time and each block's positions are taken
// from its bits: a byte met some thirty times a text (a hyphen) is not
// looked for afresh from each one before. at must leave the bytes as they
// are.
template <typename F>
__attribute__((target("avx2"))) void ForEachByteOf(const char* text, char c, int32_t from, int32_t end,
                                                   const F& at) {
    const __m256i wc = _mm256_set1_epi8(c);
    int32_t i = from;
    for (; i + 64 <= end; i += 64) {
        const __m256i low =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i)), wc);
        const __m256i high =
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + 32)), wc);
        // Most blocks hold none: one test passes them.
        if (const __m256i any = _mm256_or_si256(low, high); _mm256_testz_si256(any, any))
            continue;
        for (uint64_t bits = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                             uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
             bits != 0; bits &= bits - 1)
            at(i + __builtin_ctzll(bits));
    }
    for (; i < end; ++i)
        if (text[i] == c)
            at(i);
}
#endif

template <typename Ch>
bool MiddleChars(const Ch* text, uint16_t* classes, const UnicodeString& allowed, uint16_t n, int32_t count,
                 bool allowed_at_right, bool allowed_at_left) {
    if (text == nullptr || classes == nullptr)
        return false;
    bool marked_written_over = false;
    const auto join = [&](int32_t i) {
        if ((classes[i] & kClassInMarkup) != 0)
            return;
        uint16_t new_class = 0x302;
        if (!allowed_at_left && !NeighbourJoins(classes, i, -1, count, new_class))
            return;
        if (!allowed_at_right && !NeighbourJoins(classes, i, +1, count, new_class))
            return;
        marked_written_over = marked_written_over || Marked(classes[i]);
        classes[i] = new_class;
    };
    const size_t used = std::min<size_t>(n, allowed.size());
    for (size_t j = 0; j < used; ++j) {
        const char16_t c = allowed[j];
        // In order, since a character joined changes its neighbours' test.
#if defined(__x86_64__)
        if constexpr (sizeof(Ch) == 1) {
            if (c <= 0xFF && Has256BitVectors()) {
                ForEachByteOf(text, static_cast<char>(c), 0, count - 1, join);
                continue;
            }
        }
#endif
        for (int32_t i = FindCodeUnit(text, c, 0, count - 1); i >= 0;
             i = FindCodeUnit(text, c, i + 1, count - 1))
            join(i);
    }
    return marked_written_over;
}

#if defined(__x86_64__)
// The digits among the 16 classes from `classes`, all ones in their lanes.
__attribute__((target("avx2"))) inline __m256i DigitsOf16(const uint16_t* classes) {
    return _mm256_cmpeq_epi16(_mm256_and_si256(SixteenClasses(classes),
                                               _mm256_set1_epi16(static_cast<short>(kClassMarker | kDigit))),
                              _mm256_set1_epi16(static_cast<short>(kDigit)));
}

// Where NextDigit's search goes on: the first block of 64 classes from i
// that holds a digit, or where fewer than 64 are left.
__attribute__((target("avx2"))) int32_t SkipSixtyFoursWithoutDigits(const uint16_t* classes, int32_t i,
                                                                    int32_t end) {
    for (; i + 64 <= end; i += 64) {
        const __m256i any =
            _mm256_or_si256(_mm256_or_si256(DigitsOf16(classes + i), DigitsOf16(classes + i + 16)),
                            _mm256_or_si256(DigitsOf16(classes + i + 32), DigitsOf16(classes + i + 48)));
        if (!_mm256_testz_si256(any, any))
            break;
    }
    return i;
}

// The digits among the 64 classes from `classes`, as bits.
__attribute__((target("avx2"))) uint64_t DigitBitsOf64(const uint16_t* classes) {
    return LaneBits(DigitsOf16(classes), DigitsOf16(classes + 16)) |
           uint64_t{LaneBits(DigitsOf16(classes + 32), DigitsOf16(classes + 48))} << 32;
}
#endif

// The first position in [from, end) whose class is a digit, or -1; since
// most text holds few digits, 32 classes (64 where the processor allows)
// are passed over at once where none is one, and the digit is then found
// eight classes at a time.
int32_t NextDigit(const uint16_t* classes, int32_t from, int32_t end) {
    int32_t i = from;
#if defined(__x86_64__)
    if (Has256BitVectors())
        i = SkipSixtyFoursWithoutDigits(classes, i, end);
#endif
#if defined(__SSE2__)
    const __m128i bits = _mm_set1_epi16(static_cast<short>(kClassMarker | kDigit));
    const __m128i digit = _mm_set1_epi16(static_cast<short>(kDigit));
    const auto digits_among_eight = [&](int32_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(classes + at));
        return _mm_cmpeq_epi16(_mm_and_si128(v, bits), digit);
    };
    for (; i + 32 <= end; i += 32) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(digits_among_eight(i), digits_among_eight(i + 8)),
                         _mm_or_si128(digits_among_eight(i + 16), digits_among_eight(i + 24)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
    for (; i + 8 <= end; i += 8) {
        const int mask = _mm_movemask_epi8(digits_among_eight(i));
        if (mask != 0)
            return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    }
#endif
    for (; i < end; ++i)
        if (IsDigit(classes[i]))
            return i;
    return -1;
}

template <typename Ch>
bool MiddleCharsInNumbers(bool spaces_allowed, const Ch* text, uint16_t* classes, int32_t count) {
    if (text == nullptr || classes == nullptr)
        return false;
    bool marked_written_over = false;
    const auto after_digit = [&](int32_t i) {
        if (IsDigit(classes[i + 1]) || !IsDigit(classes[i + 2]))
            return;
        const char16_t mark = Unit(text[i + 1]);
        if (mark == u'.' || mark == u',' || mark == 0x00B7 || (spaces_allowed && mark == u' ')) {
            marked_written_over = marked_written_over || Marked(classes[i + 1]);
            classes[i + 1] = 0x204;
        }
    };
    const int32_t end = count - 2;
    int32_t from = 0;
#if defined(__x86_64__)
    // The digits of 64 classes are found together and taken in turn. A mark
    // made a digit here is not among them, but as the mark of a number it
    // is followed by a digit, where no further mark is made.
    // Most blocks hold no digit: they are passed over together, without
    // their digits' bits being gathered.
    if (Has256BitVectors())
        for (; (from = SkipSixtyFoursWithoutDigits(classes, from, end)) + 64 <= end; from += 64)
            for (uint64_t digits = DigitBitsOf64(classes + from); digits != 0; digits &= digits - 1)
                after_digit(from + __builtin_ctzll(digits));
#endif
    for (int32_t i = NextDigit(classes, from, end); i >= 0; i = NextDigit(classes, i + 1, end))
        after_digit(i);
    return marked_written_over;
}

} // namespace

THandleTextSectionProc HandleSentenceEndProc = NoSectionEnd;
THandleTextSectionProc HandleParagraphEndProc = NoSectionEnd;
THandleTextSectionProc HandleHeadingEndProc = NoSectionEnd;
THandleTextSectionProc HandleSectionEndProc = NoSectionEnd;

int32_t WordStartAt(const uint16_t* classes_start, int32_t index) {
    while (index > 0 && IsPlainWordChar(classes_start[index - 1]))
        --index;
    return index;
}

const char16_t* NewFindWantedInBuffer(
    const char16_t* text, int32_t count, const uint16_t* classes_at, const uint16_t* classes_start,
    const uint16_t* classes_end, const UnicodeString& upper_copy, const UnicodeString& lower_copy,
    const UnicodeString& title_copy, uint16_t search_length, bool case_sensitive, bool left_bounded,
    bool right_bounded, bool skip_punctuation, uint16_t& hit_characters, uint16_t& exact_hit_length,
    TSearchStatsRec& counts, bool& in_heading, bool sentence_ends_marked, bool paragraph_ends_marked,
    bool heading_ends_marked, bool section_ends_marked, const TUnitEndTarget* unit_ends) {
    return FindWanted(text, count, classes_at, classes_start, classes_end, upper_copy, lower_copy, title_copy,
                      search_length, case_sensitive, left_bounded, right_bounded, skip_punctuation,
                      hit_characters, exact_hit_length, counts, in_heading, sentence_ends_marked,
                      paragraph_ends_marked, heading_ends_marked, section_ends_marked, unit_ends);
}

const char* NewFindWantedInBuffer(const char* text, int32_t count, const uint16_t* classes_at,
                                  const uint16_t* classes_start, const uint16_t* classes_end,
                                  const UnicodeString& upper_copy, const UnicodeString& lower_copy,
                                  const UnicodeString& title_copy, uint16_t search_length,
                                  bool case_sensitive, bool left_bounded, bool right_bounded,
                                  bool skip_punctuation, uint16_t& hit_characters, uint16_t& exact_hit_length,
                                  TSearchStatsRec& counts, bool& in_heading, bool sentence_ends_marked,
                                  bool paragraph_ends_marked, bool heading_ends_marked,
                                  bool section_ends_marked, const TUnitEndTarget* unit_ends) {
    return FindWanted(text, count, classes_at, classes_start, classes_end, upper_copy, lower_copy, title_copy,
                      search_length, case_sensitive, left_bounded, right_bounded, skip_punctuation,
                      hit_characters, exact_hit_length, counts, in_heading, sentence_ends_marked,
                      paragraph_ends_marked, heading_ends_marked, section_ends_marked, unit_ends);
}

void CountTextUnitsInBuffer(int32_t count, const uint16_t* classes_at, const uint16_t* classes_end,
                            TSearchStatsRec& counts, bool& in_heading, bool sentence_ends_marked,
                            bool paragraph_ends_marked, bool heading_ends_marked, bool section_ends_marked,
                            const TUnitEndTarget* unit_ends) {
    WorkingCounts w(counts, in_heading, sentence_ends_marked, paragraph_ends_marked, heading_ends_marked,
                    section_ends_marked, unit_ends);
    if (classes_at != nullptr && classes_end > classes_at) {
        // The spare entry at classes_end is only looked at, never counted.
        const int32_t end = std::min<int32_t>(count, static_cast<int32_t>(classes_end - classes_at));
        for (int32_t k = 0; k < end; ++k) {
#if defined(__SSE2__)
            // Runs without markers count their word starts eight at a time.
            int32_t starts = 0;
            k = SkipEights(static_cast<const char*>(nullptr), classes_at, k, end, kClassMarker, nullptr,
                           starts);
            w.CountWordStarts(starts);
            if (k >= end)
                break;
#endif
            if ((classes_at[k] & (kClassMarker | kClassWhite)) != 0)
                w.At(classes_at[k], classes_at[k + 1]);
        }
    }
    w.WriteBack(counts, in_heading);
}

bool HandleMiddleChars(const char16_t* text, uint16_t* classes, const UnicodeString& allowed, uint16_t n,
                       int32_t count, bool allowed_at_right, bool allowed_at_left) {
    return MiddleChars(text, classes, allowed, n, count, allowed_at_right, allowed_at_left);
}

bool HandleMiddleChars(const char* text, uint16_t* classes, const UnicodeString& allowed, uint16_t n,
                       int32_t count, bool allowed_at_right, bool allowed_at_left) {
    return MiddleChars(text, classes, allowed, n, count, allowed_at_right, allowed_at_left);
}

bool HandleMiddleCharsInNumbers(bool spaces_allowed, const char16_t* text, uint16_t* classes, int32_t count) {
    return MiddleCharsInNumbers(spaces_allowed, text, classes, count);
}

bool HandleMiddleCharsInNumbers(bool spaces_allowed, const char* text, uint16_t* classes, int32_t count) {
    return MiddleCharsInNumbers(spaces_allowed, text, classes, count);
}

} // namespace kn
