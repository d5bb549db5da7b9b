/*
 * Scans, rewrites and compares raw character buffers. Where a routine has an 8-bit and a 16-bit
 * form, one template in the unnamed namespace serves both, and the public functions are thin
 * wrappers that fix the character type, a character or a span limit. The compacting routines run a
 * read index and a write index over the same buffer; the write index never overtakes the read
 * index, so unread input stays intact. No state survives a call. The caller must see to it that a
 * buffer really holds the characters its count promises.
 */
#include "genpack1/bare_assemb.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kn {

namespace {

template <typename C> int32_t ZeroTerminatedLength(const C* p) {
    int32_t n = 0;
    while (p[n] != 0)
        ++n;
    return n;
}

// Only the pattern is zero-terminated: a zero inside the text does not end the search, which is
// bounded by count alone.
template <typename C> const C* StrPos(const C* text, const C* pattern, int32_t count) {
    if (text == nullptr || pattern == nullptr || count <= 0)
        return nullptr;
    const int32_t len = ZeroTerminatedLength(pattern);
    if (len == 0 || len > count)
        return nullptr;
    const C first = pattern[0];
    // The last index at which the whole pattern still fits: with count 10 and a pattern of 3 it is
    // 7, so text[i + k] stays inside the count.
    const int32_t last_start = count - len;
    for (int32_t i = 0; i <= last_start; ++i) {
        if (text[i] != first)
            continue;
        int32_t k = 1;
        while (k < len && text[i + k] == pattern[k])
            ++k;
        if (k == len)
            return text + i;
    }
    return nullptr;
}

// Each position accepts either form by itself, so pattern "ab" with upper form "AB" also finds
// "aB". Forms of unequal length give null, because index k must be valid in both.
template <typename C> const C* StrIPos(const C* text, const C* pattern, const C* upper, int32_t count) {
    if (text == nullptr || pattern == nullptr || upper == nullptr || count <= 0)
        return nullptr;
    const int32_t len = ZeroTerminatedLength(pattern);
    if (len == 0 || len > count || ZeroTerminatedLength(upper) != len)
        return nullptr;
    const int32_t last_start = count - len;
    for (int32_t i = 0; i <= last_start; ++i) {
        int32_t k = 0;
        while (k < len && (text[i + k] == pattern[k] || text[i + k] == upper[k]))
            ++k;
        if (k == len)
            return text + i;
    }
    return nullptr;
}

template <typename C> const C* StrScan(const C* text, C c, int32_t count) {
    if (text == nullptr)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == c)
            return text + i;
    return nullptr;
}

template <typename C> void ReplaceAll(C* text, C from, C to, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == from)
            text[i] = to;
}

template <typename C> void ControlsToSpace(C* text, int32_t count) {
    // Bytes from 0x80 up count as 128 to 255 even where char is signed, so they are kept. Zeros,
    // tabs and line ends inside the count do become spaces.
    for (int32_t i = 0; i < count; ++i)
        if (static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(text[i])) < 32)
            text[i] = C(' ');
}

template <typename C> void CarriageReturnsToSpace(C* text, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (text[i] != C(13))
            continue;
        text[i] = C(' ');
        // The bound comes first, so a carriage return in the last position does not look past the
        // count. A line feed without a carriage return before it stays.
        if (i + 1 < count && text[i + 1] == C(10))
            text[++i] = C(' ');
    }
}

template <typename C> void Fill(C* text, C c, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        text[i] = c;
}

// Runs of no characters are equal, and the pointers are not touched then.
template <typename C> int32_t EqualRun(const C* a, const C* b, int32_t count) {
    if (count <= 0)
        return 1;
    return std::memcmp(a, b, static_cast<size_t>(count) * sizeof(C)) == 0 ? 1 : 0;
}

// The result is the number of characters after the first difference: with count 5, a difference at
// index 1 gives 3. One at index 4 gives 0, the same as equal runs.
template <typename C> int32_t HowFar(const C* a, const C* b, int32_t count) {
    for (int32_t k = 0; k < count; ++k)
        if (a[k] != b[k])
            return count - k - 1;
    return 0;
}

// The caller must keep n within the list's size. The first hit wins, and *where is left as it was
// when there is none.
bool InShortList(unsigned char c, std::string_view list, size_t n, size_t* where) {
    for (size_t k = 0; k < n; ++k) {
        if (static_cast<unsigned char>(list[k]) == c) {
            *where = k;
            return true;
        }
    }
    return false;
}

constexpr size_t kMaxExtraLetters = 128;

// Removes spans between open and close bytes; `max_span` limits how far the
// close may lie. The next close is found once per span and remembered, so a
// chunk full of unmatched opens still takes one pass.
void ClearSpans(char* text, char open, char close, int32_t count, int64_t max_span, bool compact) {
    int32_t w = 0;
    int32_t next_close = -1; // index of the next close after the last probe, or count when none
    for (int32_t r = 0; r < count;) {
        if (text[r] != open) {
            text[w++] = text[r++];
            continue;
        }
        // A remembered close that still lies ahead of r is also the first one after r, so a new
        // search is needed only once r has reached it. When none is left, next_close equals count,
        // which r never reaches inside the loop, so the search is not repeated.
        if (next_close <= r) {
            next_close = r + 1;
            while (next_close < count && text[next_close] != close)
                ++next_close;
        }
        // Without a close in reach only the open byte itself goes: "<ab>" with max_span 2 has its
        // close at distance 3 and becomes "ab>" when compacting. An open inside a span has no
        // meaning of its own, so "a<b<c>d>" becomes "ad>".
        int32_t end = r; // last index removed
        if (next_close < count && next_close - r <= max_span)
            end = next_close;
        if (compact) {
            r = end + 1;
        } else {
            while (r <= end)
                text[r++] = ' ';
            // Without compacting, the write index follows the read index, so the copy of ordinary
            // bytes above puts each one back in its own place.
            w = r;
        }
    }
    if (compact)
        text[w] = 0;
}

} // namespace

const char* FastStrPos(const char* text, const char* pattern, int32_t count) {
    return StrPos(text, pattern, count);
}

const char16_t* FastStrPosW(const char16_t* text, const char16_t* pattern, int32_t count) {
    return StrPos(text, pattern, count);
}

const char* FastStrIPos(const char* text, const char* pattern, const char* upper_pattern, int32_t count) {
    return StrIPos(text, pattern, upper_pattern, count);
}

const char16_t* FastStrIPosW(const char16_t* text, const char16_t* pattern, const char16_t* upper_pattern,
                             int32_t count) {
    return StrIPos(text, pattern, upper_pattern, count);
}

const char* FastStrScan(const char* text, char c, int32_t count) {
    return StrScan(text, c, count);
}

const char16_t* FastStrScanW(const char16_t* text, char16_t c, int32_t count) {
    return StrScan(text, c, count);
}

void ReplaceCharacterBySpaceA(char* text, char c, int32_t count) {
    ReplaceAll(text, c, ' ', count);
}

void ReplaceCharacterBySpaceW(char16_t* text, char16_t c, int32_t count) {
    ReplaceAll(text, c, u' ', count);
}

void ReplaceChar1ByChar2(char16_t* text, char16_t c1, char16_t c2, int32_t count) {
    ReplaceAll(text, c1, c2, count);
}

void ReplaceControlCharsBySpaceA(char* text, int32_t count) {
    ControlsToSpace(text, count);
}

void ReplaceControlCharsBySpaceW(char16_t* text, int32_t count) {
    ControlsToSpace(text, count);
}

void ReplaceCarriageReturnsBySpaceA(char* text, int32_t count) {
    CarriageReturnsToSpace(text, count);
}

void ReplaceCarriageReturnsBySpaceW(char16_t* text, int32_t count) {
    CarriageReturnsToSpace(text, count);
}

void ReplaceTabsBySpace(char* text, int32_t count) {
    ReplaceAll(text, '\t', ' ', count);
}

void BlankOutSomeBytesA(char* text, int32_t count) {
    Fill(text, ' ', count);
}

void BlankOutSomeBytesW(char16_t* text, int32_t count) {
    Fill(text, u' ', count);
}

void ZeroSomeBytesW(char16_t* text, int32_t count) {
    Fill(text, u'\0', count);
}

// The two arrays run in parallel: classes[i] belongs to text[i] and must have count entries.
// Entries for other characters keep their value.
void SetZeroWidthJoinersToDefined(const char16_t* text, uint16_t* classes, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == u'\u200D')
            classes[i] = kClassDefined;
}

void SetZeroWidthNonJoinersToDefinedAlpha(const char16_t* text, uint16_t* classes, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (text[i] == u'\u200C')
            classes[i] = kClassDefinedAlpha;
}

void CapitaliseABuffer(char* text, std::string_view lower, std::string_view upper, int32_t count) {
    // Taking the smaller size keeps upper[k] valid for each k found in the lower list.
    const size_t n = std::min({lower.size(), upper.size(), kMaxExtraLetters});
    for (int32_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t k = 0;
        if (c >= 'a' && c <= 'z')
            text[i] = static_cast<char>(c - 'a' + 'A');
        else if (c > 'z' && InShortList(c, lower, n, &k))
            text[i] = upper[k];
    }
}

// For example, "the xRay" becomes four spaces and "Ray": "the" has no capital, so it is blanked
// whole, and in "xRay" only the "x" goes. Digits and signs before the capital stay and do not end
// the blanking, so in "a1bC" both the "a" and the "b" are blanked.
void CutLowercaseWords(char* text, std::string_view lower, std::string_view upper, int32_t count) {
    const size_t nl = std::min(lower.size(), kMaxExtraLetters);
    const size_t nu = std::min(upper.size(), kMaxExtraLetters);
    bool capital_seen = false;
    for (int32_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t k = 0;
        if (c <= 32) {
            capital_seen = false; // a new run starts after this byte
        } else if (capital_seen) {
            // The capital list is tested before the lower-case one, so a byte on both counts as a
            // capital.
            continue;
        } else if ((c >= 'A' && c <= 'Z') || InShortList(c, upper, nu, &k)) {
            capital_seen = true;
        } else if ((c >= 'a' && c <= 'z') || InShortList(c, lower, nl, &k)) {
            text[i] = ' ';
        }
    }
}

// The text must hold at least first + second characters; only its first one is tested for zero.
// With "abcde", 2 and 3 the result is "cdeab".
void Swap2Strings(char16_t* text, int32_t first, int32_t second) {
    if (text == nullptr || text[0] == 0 || first <= 0 || second <= 0)
        return;
    // Cycle-following rotation: the character at i moves to (i + second) mod n.
    const int64_t n = int64_t{first} + second;
    int64_t moved = 0;
    // One cycle covers all positions only when n and second have no common divisor. With 2 and 4,
    // start 0 visits 4, 2, 0 and start 1 visits 5, 3, 1; counting the moves shows when all n
    // characters are placed.
    for (int64_t start = 0; moved < n; ++start) {
        char16_t carried = text[start];
        int64_t i = start;
        do {
            i = (i + second) % n;
            std::swap(carried, text[i]);
            ++moved;
        } while (i != start);
    }
}

int32_t RemoveRedundantSpaceW(char16_t* text, int32_t count) {
    int32_t w = 0;
    for (int32_t r = 0; r < count; ++r) {
        // The comparison is with the last character written, not the last one read. A leading run
        // also keeps one space: "  a  b" becomes " a b" and returns 4.
        if (text[r] == u' ' && w > 0 && text[w - 1] == u' ')
            continue;
        text[w++] = text[r];
    }
    if (count > 0)
        text[w] = 0;
    return w;
}

void CutDoubleCRLFsW(char16_t* text, int32_t count) {
    int32_t w = 0;
    for (int32_t r = 0; r < count;) {
        const bool pair_followed_by_pair =
            r + 3 < count && text[r] == 13 && text[r + 1] == 10 && text[r + 2] == 13 && text[r + 3] == 10;
        // The earlier pair is dropped and the last one of a run is copied, so three pairs in a row
        // take two skips and leave one pair.
        if (pair_followed_by_pair) {
            r += 2;
            continue;
        }
        text[w++] = text[r++];
    }
    // When nothing was removed, w equals count and no zero is written.
    if (w < count)
        text[w] = 0;
}

// Carriage returns stay, so "a", CR, LF, "b" gives 3. Bytes from the returned length on keep old
// contents, so the caller must use the result as the new length.
int32_t LengthConvertedToUnix(char* text, int32_t count) {
    int32_t w = 0;
    for (int32_t r = 0; r < count; ++r)
        if (text[r] != 10)
            text[w++] = text[r];
    return w;
}

void ClearBetweenChars(char* text, char open, char close, int32_t count) {
    // Needed because compacting writes a closing zero even when there was nothing to read.
    if (count <= 0)
        return;
    ClearSpans(text, open, close, count, INT64_MAX, true);
}

void CleanBetweenChars(char* text, char open, char close, int32_t count, int32_t max_span, bool compact) {
    if (count <= 0)
        return;
    ClearSpans(text, open, close, count, max_span, compact);
}

int32_t EqualContentsA(const char* a, const char* b, int32_t count) {
    return EqualRun(a, b, count);
}

int32_t EqualContentsW(const char16_t* a, const char16_t* b, int32_t count) {
    return EqualRun(a, b, count);
}

int32_t HowFarEqualContentsA(const char* a, const char* b, int32_t count) {
    return HowFar(a, b, count);
}

int32_t HowFarEqualContentsW(const char16_t* a, const char16_t* b, int32_t count) {
    return HowFar(a, b, count);
}

// There is no length argument, so two bytes must be readable. The result points at the mark
// itself, not at the text after it.
const void* UnicodeSigned(const void* p) {
    if (p == nullptr)
        return nullptr;
    const auto* b = static_cast<const unsigned char*>(p);
    const bool mark = (b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF);
    return mark ? p : nullptr;
}

const void* UnicodeByteReversed(const void* p) {
    if (p == nullptr)
        return nullptr;
    const auto* b = static_cast<const unsigned char*>(p);
    return b[0] == 0xFE && b[1] == 0xFF ? p : nullptr;
}

// Here n counts words, so 2 * n bytes are read, whereas My4Checksum takes a count of bytes.
// Building each word from bytes makes the sum independent of the machine's byte order and of
// alignment.
uint32_t My2Checksum(const void* p, int32_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    uint16_t sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum = static_cast<uint16_t>(sum + (b[2 * i] | (b[2 * i + 1] << 8)));
    return sum;
}

uint32_t My4Checksum(const void* p, int32_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    uint32_t sum = 0;
    // Bytes after the last full word are left out: with n = 10, two words are summed and the last
    // 2 bytes do not count.
    const int32_t words = n / 4;
    for (int32_t i = 0; i < words; ++i) {
        const unsigned char* w = b + 4 * static_cast<size_t>(i);
        sum += uint32_t{w[0]} | uint32_t{w[1]} << 8 | uint32_t{w[2]} << 16 | uint32_t{w[3]} << 24;
    }
    return sum;
}

} // namespace kn
