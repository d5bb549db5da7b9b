/*
 * Keeps zero-terminated strings as plain character arrays in two forms, 8-bit and UTF-16, and
 * creates, measures, compares, searches, streams and frees them. Most of the work is written once
 * as templates over the character type; thin typed routines instantiate them, and small lambdas
 * wrap the typed routines for untyped pointers in two-entry tables. A caller therefore picks the
 * form by an index, and must use the same index for a given string throughout its life, from
 * creation to deletion. The locale comparisons and sort keys share the flags in my_default_sort,
 * while the ordinal comparisons and the pattern tests ignore them.
 */
#include "genpack1/Pointer_utils.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/collation.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace kn {

// Read afresh on each locale comparison and each sort key, so a change takes effect at once.
// Anything sorted, or any key built, under the earlier value then no longer agrees with new
// comparisons.
uint32_t my_default_sort = 0;
const char16_t nowt[1] = {0};

namespace {

template <typename C> int32_t ZeroTerminatedLength(const C* p) {
    if (p == nullptr)
        return 0;
    int32_t n = 0;
    while (p[n] != 0)
        ++n;
    return n;
}

// Null stays null here, whereas NewOfLength turns null into an allocated empty string.
template <typename C> C* NewCopy(const C* s) {
    if (s == nullptr)
        return nullptr;
    const int32_t n = ZeroTerminatedLength(s);
    C* p = new C[static_cast<size_t>(n) + 1];
    // The extra character copied is the terminator itself.
    std::copy(s, s + n + 1, p);
    return p;
}

template <typename C> C* NewOfLength(const C* s, int32_t n) {
    if (s == nullptr || n <= 0)
        return new C[1]{};
    // The array is zero-filled first, so the result is terminated wherever the copy stops. For
    // "abc" with n = 5 it holds six characters: a, b, c and three zeros.
    C* p = new C[static_cast<size_t>(n) + 1]{};
    // Copies up to the terminator when s is shorter than n, never past it.
    for (int32_t i = 0; i < n && s[i] != 0; ++i)
        p[i] = s[i];
    return p;
}

// Compares by code unit value, null counting as an empty string. Plain char may be signed, so both
// sides are converted to unsigned: byte 0xE9 then sorts after 'z' (0x7A) instead of before it as a
// negative number.
template <typename C> int32_t Ordinal(const C* a, const C* b) {
    static const C empty[1] = {};
    if (a == nullptr)
        a = empty;
    if (b == nullptr)
        b = empty;
    using U = std::make_unsigned_t<C>;
    // The terminator takes part as the value 0, so a string that is a prefix of the other sorts
    // first: "ab" against "abc" meets 0 against 'c' at the third step and gives -1. That mismatch
    // also stops the loop before it can run past the shorter string.
    for (;; ++a, ++b) {
        const U x = static_cast<U>(*a), y = static_cast<U>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

// The view borrows the characters and must not outlive them. Null gives an empty view, since its
// length is 0.
template <typename C> std::basic_string_view<C> View(const C* p) {
    return std::basic_string_view<C>(p, static_cast<size_t>(ZeroTerminatedLength(p)));
}

int32_t Sign(int c) {
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The flags are tried in the order digits, starts, ends, and the first one set decides. The null
// test comes before them, so a digit search also reports 1 when the pattern is null, although it
// never looks at the pattern. An empty pattern matches any non-null text.
template <typename C> int32_t PosCompare(const C* s, const C* pattern, bool starts, bool ends, bool digits) {
    if (s == nullptr || pattern == nullptr)
        return 1;
    const auto text = View(s);
    const auto pat = View(pattern);
    if (digits)
        return std::any_of(text.begin(), text.end(), [](C c) { return c >= C('0') && c <= C('9'); }) ? 0 : 1;
    // A text shorter than the pattern is compared whole and so cannot match: "ab" with pattern
    // "abc" gives -1.
    if (starts)
        return Sign(text.substr(0, pat.size()).compare(pat));
    // The length test must come first, because the unsigned subtraction would wrap for a text
    // shorter than the pattern.
    if (ends)
        return text.size() < pat.size() ? 1 : Sign(text.substr(text.size() - pat.size()).compare(pat));
    return text.find(pat) != std::basic_string_view<C>::npos ? 0 : 1;
}

// CompareString answers 1, 2 or 3 for less, equal or greater and 0 for failure; subtracting 2
// turns these into -1, 0, 1 and -2.
int32_t FromCompareString(int result) {
    return result - 2;
}

[[noreturn]] void BadCount(int64_t count, const char* what) {
    throw EReadError(Format(GeneralRuntime1Const::KNFileReadError(), {count, what}));
}

// Refuses a count the rest of the stream cannot hold, before allocating.
void CheckCount(TStream& stream, int64_t count, int64_t unit, const char* what) {
    // The product is formed in 64 bits, so a large 32-bit count cannot overflow it. With 5 bytes
    // left, 3 characters of 2 bytes need 6 and are refused.
    if (count < 0 || count * unit > stream.Size() - stream.Position())
        BadCount(count, what);
}

// The three pairs compared in turn: the first that differs decides.
template <typename C, typename Compare>
int32_t FirstDifference(Compare compare, const C* a1, const C* a2, const C* b1, const C* b2, const C* c1,
                        const C* c2) {
    // Any non-zero result ends the comparison, including the -2 of a failed locale comparison,
    // which is passed on and not taken for equality.
    if (int32_t r = compare(a1, a2))
        return r;
    if (int32_t r = compare(b1, b2))
        return r;
    return compare(c1, c2);
}

} // namespace

char* MyNewPAnsichar(const char* s) {
    return NewCopy(s);
}
char16_t* MyNewPChar(const char16_t* s) {
    return NewCopy(s);
}
char* CheckedNewLenPAnsichar(const char* s, int32_t n) {
    return NewOfLength(s, n);
}
char16_t* CheckedNewLenPchar(const char16_t* s, int32_t n) {
    return NewOfLength(s, n);
}
void DeletePAnsichar(char* p) {
    delete[] p;
}
void DeletePChar(char16_t* p) {
    delete[] p;
}
int32_t StrLenW(const char16_t* p) {
    return ZeroTerminatedLength(p);
}

int32_t ComparePAnsichar(const char* a, const char* b) {
    return Ordinal(a, b);
}
int32_t ComparePchar(const char16_t* a, const char16_t* b) {
    return Ordinal(a, b);
}

int32_t CompareLCIDPAnsichar(LCID lcid, const char* a, const char* b) {
    return FromCompareString(CompareStringA(lcid, my_default_sort, View(a ? a : ""), View(b ? b : "")));
}

int32_t CompareLCIDPchar(LCID lcid, const char16_t* a, const char16_t* b) {
    return FromCompareString(CompareStringW(lcid, my_default_sort, View(a ? a : nowt), View(b ? b : nowt)));
}

bool AppendLCIDSortKey(LCID lcid, bool wide, const void* text, std::string& key) {
    if (wide)
        return AppendCollationSortKey(lcid, my_default_sort,
                                      View(text ? static_cast<const char16_t*>(text) : nowt), key);
    return AppendCollationSortKeyA(lcid, my_default_sort, View(text ? static_cast<const char*>(text) : ""),
                                   key);
}

int32_t CompareWdPrefixSuffixPAnsichar(const char* a1, const char* a2, const char* b1, const char* b2,
                                       const char* c1, const char* c2) {
    return FirstDifference(&ComparePAnsichar, a1, a2, b1, b2, c1, c2);
}

int32_t CompareWdPrefixSuffixPchar(const char16_t* a1, const char16_t* a2, const char16_t* b1,
                                   const char16_t* b2, const char16_t* c1, const char16_t* c2) {
    return FirstDifference(&ComparePchar, a1, a2, b1, b2, c1, c2);
}

int32_t CompareLCIDWdPrefixSuffixPAnsichar(LCID lcid, const char* a1, const char* a2, const char* b1,
                                           const char* b2, const char* c1, const char* c2) {
    // Binds the locale so that FirstDifference can call this like the two-argument ordinal
    // comparers.
    const auto compare = [lcid](const char* x, const char* y) { return CompareLCIDPAnsichar(lcid, x, y); };
    return FirstDifference(compare, a1, a2, b1, b2, c1, c2);
}

int32_t CompareLCIDWdPrefixSuffixPchar(LCID lcid, const char16_t* a1, const char16_t* a2, const char16_t* b1,
                                       const char16_t* b2, const char16_t* c1, const char16_t* c2) {
    const auto compare = [lcid](const char16_t* x, const char16_t* y) {
        return CompareLCIDPchar(lcid, x, y);
    };
    return FirstDifference(compare, a1, a2, b1, b2, c1, c2);
}

// The locale parameter is unnamed because it is unused; it keeps the signature in line with the
// table entry's.
int32_t ComparePosPAnsichar(LCID, const char* s, const char* pattern, bool starts, bool ends, bool digits) {
    return PosCompare(s, pattern, starts, ends, digits);
}

int32_t ComparePosPchar(LCID, const char16_t* s, const char16_t* pattern, bool starts, bool ends,
                        bool digits) {
    return PosCompare(s, pattern, starts, ends, digits);
}

char* StreamReadPAnsichar(TStream& stream) {
    uint16_t count = 0;
    stream.ReadBuffer(&count, sizeof count);
    CheckCount(stream, count, 1, "ReadPAnsichar");
    // Adding 1u widens the 16-bit count, so 65535 gives 65536 and does not wrap to 0. The zero
    // fill supplies the terminator the stream does not hold, and the unique_ptr frees the array if
    // the read throws.
    std::unique_ptr<char[]> p(new char[count + 1u]{});
    stream.ReadBuffer(p.get(), count);
    // Ownership passes to the caller, who must free the array with the Delete routine of the same
    // form.
    return p.release();
}

char16_t* StreamReadPChar(TStream& stream) {
    int32_t count = 0;
    stream.ReadBuffer(&count, sizeof count);
    // The count is signed and comes from the stream, so a negative or oversized value has to be
    // rejected before it sizes the allocation below.
    CheckCount(stream, count, 2, "ReadPChar");
    std::unique_ptr<char16_t[]> p(new char16_t[static_cast<size_t>(count) + 1]{});
    stream.ReadBuffer(p.get(), int64_t{count} * 2);
    return p.release();
}

void StreamWritePAnsichar(TStream& stream, const char* p) {
    // Null has length 0, so it is recorded with the same count as an empty string and reads back
    // as an empty string, not as null.
    const int32_t length = ZeroTerminatedLength(p);
    // The count field has 16 bits: a longer string cannot be written whole.
    if (length > 0xFFFF)
        throw EWriteError(u"8-bit string of " + Utf8ToUtf16(std::to_string(length)) +
                          u" bytes is too long to write (at most 65535)");
    // The length test above guarantees that this narrowing loses nothing.
    const auto count = static_cast<uint16_t>(length);
    stream.WriteBuffer(&count, sizeof count);
    stream.WriteBuffer(p, count);
}

void StreamWritePChar(TStream& stream, const char16_t* p) {
    const int32_t count = ZeroTerminatedLength(p);
    stream.WriteBuffer(&count, sizeof count);
    stream.WriteBuffer(p, int64_t{count} * 2);
}

// ---------------------------------------------------------------------------
// The tables. Each entry adapts a typed routine to untyped pointers.

namespace {

// Nothing checks the cast: the pointer must really refer to characters of type C, which depends on
// the caller choosing the right table index.
template <typename C> const C* As(const void* p) {
    return static_cast<const C*>(p);
}

} // namespace

// Exactly n characters are allocated, with no extra one for a terminator, unlike CheckedNewLen;
// the caller has to count it in n. A negative n is treated as 0 and yields a zero-length array,
// not null.
const std::array<TAllocFunct, 2> Global_AllocFuncts = {
    [](int32_t n) -> void* { return new char[static_cast<size_t>(std::max(n, 0))]{}; },
    [](int32_t n) -> void* { return new char16_t[static_cast<size_t>(std::max(n, 0))]{}; },
};

const std::array<TLengthFunct, 2> Global_LengthFuncts = {
    [](const void* p) { return ZeroTerminatedLength(As<char>(p)); },
    [](const void* p) { return StrLenW(As<char16_t>(p)); },
};

const std::array<TNewFunct, 2> Global_NewFuncts = {
    [](const void* s) -> void* { return MyNewPAnsichar(As<char>(s)); },
    [](const void* s) -> void* { return MyNewPChar(As<char16_t>(s)); },
};

const std::array<TCheckedNewLenFunct, 2> Global_CheckedNewLenFuncts = {
    [](const void* s, int32_t n) -> void* { return CheckedNewLenPAnsichar(As<char>(s), n); },
    [](const void* s, int32_t n) -> void* { return CheckedNewLenPchar(As<char16_t>(s), n); },
};

// The cast restores the element type that new[] was used with, as delete[] requires; the index
// must be the one the string was created under.
const std::array<TDeleteFunct, 2> Global_DeleteFuncts = {
    [](void* p) { DeletePAnsichar(static_cast<char*>(p)); },
    [](void* p) { DeletePChar(static_cast<char16_t*>(p)); },
};

const std::array<TComparePosFunct, 2> Global_ComparePosFuncts = {
    [](LCID l, const void* s, const void* pat, bool st, bool en, bool dg) {
        return ComparePosPAnsichar(l, As<char>(s), As<char>(pat), st, en, dg);
    },
    [](LCID l, const void* s, const void* pat, bool st, bool en, bool dg) {
        return ComparePosPchar(l, As<char16_t>(s), As<char16_t>(pat), st, en, dg);
    },
};

const std::array<TCompareLCIDFunct, 2> Global_CompareLCIDFuncts = {
    [](LCID l, const void* a, const void* b) { return CompareLCIDPAnsichar(l, As<char>(a), As<char>(b)); },
    [](LCID l, const void* a, const void* b) {
        return CompareLCIDPchar(l, As<char16_t>(a), As<char16_t>(b));
    },
};

const std::array<TCompareLCIDWordPrefixSuffix, 2> Global_CompareLCIDWordPrefixSuffixs = {
    [](LCID l, const void* a1, const void* a2, const void* b1, const void* b2, const void* c1,
       const void* c2) {
        return CompareLCIDWdPrefixSuffixPAnsichar(l, As<char>(a1), As<char>(a2), As<char>(b1), As<char>(b2),
                                                  As<char>(c1), As<char>(c2));
    },
    [](LCID l, const void* a1, const void* a2, const void* b1, const void* b2, const void* c1,
       const void* c2) {
        return CompareLCIDWdPrefixSuffixPchar(l, As<char16_t>(a1), As<char16_t>(a2), As<char16_t>(b1),
                                              As<char16_t>(b2), As<char16_t>(c1), As<char16_t>(c2));
    },
};

const std::array<TCompareWordPrefixSuffix, 2> Global_CompareWordPrefixSuffixs = {
    [](const void* a1, const void* a2, const void* b1, const void* b2, const void* c1, const void* c2) {
        return CompareWdPrefixSuffixPAnsichar(As<char>(a1), As<char>(a2), As<char>(b1), As<char>(b2),
                                              As<char>(c1), As<char>(c2));
    },
    [](const void* a1, const void* a2, const void* b1, const void* b2, const void* c1, const void* c2) {
        return CompareWdPrefixSuffixPchar(As<char16_t>(a1), As<char16_t>(a2), As<char16_t>(b1),
                                          As<char16_t>(b2), As<char16_t>(c1), As<char16_t>(c2));
    },
};

const std::array<TCompareFunct, 2> Global_CompareFuncts = {
    [](const void* a, const void* b) { return ComparePAnsichar(As<char>(a), As<char>(b)); },
    [](const void* a, const void* b) { return ComparePchar(As<char16_t>(a), As<char16_t>(b)); },
};

const std::array<TStreamReadFunct, 2> Global_StreamReadFuncts = {
    [](TStream& s) -> void* { return StreamReadPAnsichar(s); },
    [](TStream& s) -> void* { return StreamReadPChar(s); },
};

const std::array<TStreamWriteFunct, 2> Global_StreamWriteFuncts = {
    [](TStream& s, const void* p) { StreamWritePAnsichar(s, As<char>(p)); },
    [](TStream& s, const void* p) { StreamWritePChar(s, As<char16_t>(p)); },
};

void* NewTextInForm(const UnicodeString& text, bool wide, uint32_t code_page) {
    if (wide)
        return Global_NewFuncts[1](text.c_str());
    const std::string bytes = UnicodeToCodePage(code_page, text);
    // The entry copies the bytes before the local string is destroyed. As the copy stops at the
    // first zero, text after an embedded zero is dropped, in the UTF-16 branch too.
    return Global_NewFuncts[0](bytes.c_str());
}

// Null and an empty string both come back as empty text. The code page matters only for the 8-bit
// form and must be the one the text was made with.
UnicodeString TextInForm(const void* text, bool wide, uint32_t code_page) {
    if (text == nullptr)
        return {};
    if (wide)
        return UnicodeString(static_cast<const char16_t*>(text));
    return CodePageToUnicode(code_page, static_cast<const char*>(text));
}

} // namespace kn
