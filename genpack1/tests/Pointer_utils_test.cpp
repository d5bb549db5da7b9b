/*
 * Checks the helpers for zero-terminated strings in their two kinds, 16-bit and byte: copying,
 * comparing, and writing to and reading from streams. The Global_ tables pair the two kinds of
 * each helper, with true choosing the wide one and false the byte one, so that code can handle
 * either through untyped pointers. Copies belong to the caller and must go back to the delete
 * function of their own kind. The locale comparisons read their flags from the global
 * my_default_sort, so a test that changes it sets it back to 0.
 */
#include "genpack1/Pointer_utils.h"
#include "genpack1/tests/stream_bytes.h"
#include "platform/win/collation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::Bytes;

// Returns the memory through the helpers' own delete function, even when a failed assertion leaves
// the test early.
struct WideDeleter {
    void operator()(char16_t* p) const { DeletePChar(p); }
};
struct AnsiDeleter {
    void operator()(char* p) const { DeletePAnsichar(p); }
};
using WidePtr = std::unique_ptr<char16_t[], WideDeleter>;
using AnsiPtr = std::unique_ptr<char[], AnsiDeleter>;

TEST(PointerUtilsCopies, NewAndCheckedCopies) {
    // A null source gives an empty string here, whereas MyNewPChar below passes the null on.
    WidePtr empty(CheckedNewLenPchar(nullptr, 5));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(StrLenW(empty.get()), 0);
    WidePtr first3(CheckedNewLenPchar(u"abcdef", 3));
    EXPECT_EQ(std::u16string(first3.get()), u"abc");
    WidePtr shorter(CheckedNewLenPchar(u"ab", 6)); // stops at the terminator
    EXPECT_EQ(std::u16string(shorter.get()), u"ab");
    AnsiPtr copy(MyNewPAnsichar("xyz"));
    EXPECT_EQ(std::string(copy.get()), "xyz");
    EXPECT_EQ(MyNewPChar(nullptr), nullptr);
    EXPECT_EQ(StrLenW(nullptr), 0);
    EXPECT_EQ(StrLenW(nowt), 0);
}

TEST(PointerUtilsCompare, OrdinalAndLocaleComparisons) {
    // The ordinal comparison goes by code, where 'a' (0x61) follows 'B' (0x42); the locale
    // comparison puts a before B.
    EXPECT_GT(ComparePchar(u"a", u"B"), 0);
    EXPECT_EQ(CompareLCIDPchar(0x0409, u"a", u"B"), -1);
    EXPECT_EQ(CompareLCIDPchar(0x0409, u"same", u"same"), 0);
    EXPECT_EQ(CompareLCIDPchar(0x0409, u"abc", u"ABC"), -1);
    // The flags take effect at the next call, so the same pair that gave -1 above now compares
    // equal.
    my_default_sort = NORM_IGNORECASE;
    EXPECT_EQ(CompareLCIDPchar(0x0409, u"abc", u"ABC"), 0);
    EXPECT_EQ(CompareLCIDPAnsichar(0x0409, "abc", "ABC"), 0);
    my_default_sort = 0;
    EXPECT_EQ(CompareLCIDPchar(0x7777, u"a", u"b"), -2); // unknown locale
    // As a signed char, 0xE9 would be negative and come before 'a'.
    EXPECT_LT(ComparePAnsichar("a", "\xe9"), 0);         // bytes compare unsigned
    EXPECT_EQ(CompareWdPrefixSuffixPchar(u"w", u"w", u"p", u"p", u"a", u"b"), -1);
    // The words decide first: w follows v, so the result is 1 although both later pairs point the
    // other way. Only equal words let the prefixes count, and then the suffixes.
    EXPECT_EQ(CompareWdPrefixSuffixPchar(u"w", u"v", u"a", u"b", u"a", u"b"), 1);
    EXPECT_EQ(CompareLCIDWdPrefixSuffixPchar(0x0409, u"w", u"w", u"", u"", u"b", u"a"), 1);
}

// The word sort counts blanks and other punctuation and passes over hyphens
// and apostrophes, through both entries of the table and both flag settings.
TEST(PointerUtilsCompare, LocaleTableSortsWordsByTheWordSort) {
    // The blank in "New York" sorts before the a of "Newark", while the hyphen keeps "co-op" right
    // beside "coop".
    const std::vector<std::string> expected = {"a.b", "ab", "co-op", "coop", "New York", "Newark"};
    for (const uint32_t flags : {0u, NORM_IGNORECASE}) {
        my_default_sort = flags;
        std::vector<std::string> narrow = {"Newark", "New York", "co-op", "coop", "a.b", "ab"};
        std::sort(narrow.begin(), narrow.end(), [](const std::string& a, const std::string& b) {
            return Global_CompareLCIDFuncts[false](0x0409, a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(narrow, expected) << flags;
        std::vector<std::u16string> wide = {u"Newark", u"New York", u"co-op", u"coop", u"a.b", u"ab"};
        std::sort(wide.begin(), wide.end(), [](const std::u16string& a, const std::u16string& b) {
            return Global_CompareLCIDFuncts[true](0x0409, a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(wide,
                  (std::vector<std::u16string>{u"a.b", u"ab", u"co-op", u"coop", u"New York", u"Newark"}))
            << flags;
    }
    my_default_sort = 0;
}

TEST(PointerUtilsCompare, ComparePosTestsDigitsStartsEndsAndContains) {
    // A result of 0 means a match. With the digits flag, "ab3" matches although it doesn't contain
    // "zz"; "d" checked for the ending "cd" covers a string shorter than its pattern.
    struct Case {
        const char16_t *s, *pattern;
        bool starts, ends, digits;
        bool matches;
    } cases[] = {
        {u"abc", u"zz", false, false, true, false},    {u"ab3", u"zz", false, false, true, true},
        {u"abcd", u"ab", true, false, false, true},    {u"xabc", u"ab", true, false, false, false},
        {u"abcd", u"cd", false, true, false, true},    {u"d", u"cd", false, true, false, false},
        {u"xabcx", u"abc", false, false, false, true}, {u"xabx", u"abc", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComparePosPchar(0, c.s, c.pattern, c.starts, c.ends, c.digits) == 0, c.matches)
            << std::string(c.s, c.s + StrLenW(c.s));
        // All the cases are plain ASCII, so each 16-bit unit fits into one byte.
        const std::string s8(c.s, c.s + StrLenW(c.s)), p8(c.pattern, c.pattern + StrLenW(c.pattern));
        EXPECT_EQ(ComparePosPAnsichar(0, s8.c_str(), p8.c_str(), c.starts, c.ends, c.digits) == 0, c.matches);
    }
    EXPECT_EQ(ComparePosPchar(0, nullptr, u"a", false, false, false), 1);
}

TEST(PointerUtilsStreams, StreamFormsOfBothKinds) {
    TMemoryStream wide;
    Global_StreamWriteFuncts[true](wide, u"ab");
    // The wide form has a 4-byte count of characters, the byte form below a 2-byte one; neither
    // stores the terminator.
    EXPECT_EQ(Bytes(wide), (std::vector<uint8_t>{2, 0, 0, 0, 0x61, 0, 0x62, 0}));
    TMemoryStream narrow;
    Global_StreamWriteFuncts[false](narrow, "ab");
    EXPECT_EQ(Bytes(narrow), (std::vector<uint8_t>{2, 0, 0x61, 0x62}));

    wide.SetPosition(0);
    WidePtr w(static_cast<char16_t*>(Global_StreamReadFuncts[true](wide)));
    EXPECT_EQ(std::u16string(w.get()), u"ab");
    narrow.SetPosition(0);
    AnsiPtr a(static_cast<char*>(Global_StreamReadFuncts[false](narrow)));
    EXPECT_EQ(std::string(a.get()), "ab");
}

TEST(PointerUtilsStreams, RefusesCountsTheStreamCannotHoldAndOverlongByteStrings) {
    TMemoryStream huge_count;
    // Promises over two thousand million characters where only 4 bytes follow.
    const int32_t count = 0x7FFFFFFF;
    huge_count.WriteBuffer(&count, 4);
    huge_count.WriteBuffer("abcd", 4);
    huge_count.SetPosition(0);
    EXPECT_THROW(StreamReadPChar(huge_count), EReadError);

    TMemoryStream negative;
    const int32_t minus = -1;
    negative.WriteBuffer(&minus, 4);
    negative.SetPosition(0);
    // Caught by hand because the message is checked too, including the count it reports.
    try {
        WidePtr never(StreamReadPChar(negative));
        ADD_FAILURE() << "a negative count was read";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, u"file read error (-1) : ReadPChar");
    }

    TMemoryStream out;
    // A 2-byte count reaches 65535 at most, so 70000 bytes can't be described. The refusal must
    // come before anything is written, or the stream would keep half a record.
    const std::string long_text(70000, 'x');
    EXPECT_THROW(StreamWritePAnsichar(out, long_text.c_str()), EWriteError);
    EXPECT_EQ(out.Size(), 0);
}

TEST(PointerUtilsTables, EntriesFollowTheBoolean) {
    void* w = Global_NewFuncts[true](u"wide");
    void* n = Global_NewFuncts[false]("narrow");
    EXPECT_EQ(Global_LengthFuncts[true](w), 4);
    EXPECT_EQ(Global_LengthFuncts[false](n), 6);
    EXPECT_EQ(Global_CompareFuncts[true](w, u"wide"), 0);
    EXPECT_EQ(Global_CompareLCIDFuncts[false](0x0409, n, "narrow"), 0);
    void* c = Global_CheckedNewLenFuncts[true](w, 2);
    EXPECT_EQ(Global_LengthFuncts[true](c), 2);
    // A newly allocated buffer already reads as an empty string, whatever its capacity.
    void* z = Global_AllocFuncts[true](3);
    EXPECT_EQ(Global_LengthFuncts[true](z), 0);
    // Each pointer is freed through the entry that matches its kind: the three wide ones here, the
    // byte one after the loop.
    for (void* p : {w, c, z})
        Global_DeleteFuncts[true](p);
    Global_DeleteFuncts[false](n);
}

} // namespace
} // namespace kn
