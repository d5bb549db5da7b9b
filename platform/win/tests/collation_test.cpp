#include "platform/win/collation.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr LCID kEnglishUS = 0x0409;
constexpr LCID kSwedish = 0x041D;
constexpr LCID kRussian = 0x0419;

TEST(Collation, WordSortComparesByLocale) {
    struct Case {
        LCID lcid;
        uint32_t flags;
        std::u16string_view a, b;
        int expected;
    } cases[] = {
        {kEnglishUS, 0, u"a", u"B", CSTR_LESS_THAN},
        {kEnglishUS, 0, u"abc", u"abc", CSTR_EQUAL},
        {kEnglishUS, 0, u"abc", u"ABC", CSTR_LESS_THAN}, // tertiary: case counts
        {kEnglishUS, NORM_IGNORECASE, u"abc", u"ABC", CSTR_EQUAL},
        {kEnglishUS, NORM_IGNORECASE, u"\u00E9", u"e", CSTR_GREATER_THAN}, // accents still count
        {kEnglishUS, 0, u"co-op", u"coop", CSTR_EQUAL},                    // punctuation passed over
        {kEnglishUS, 0, u"\u00E4", u"z", CSTR_LESS_THAN},
        {kSwedish, 0, u"\u00E4", u"z", CSTR_GREATER_THAN}, // Swedish sorts a-umlaut after z
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareStringW(c.lcid, c.flags, c.a, c.b), c.expected)
            << std::hex << c.lcid << " " << std::string(c.a.begin(), c.a.end());
}

TEST(Collation, EightBitTextIsReadInTheLocalesCodePage) {
    // 0xE0 and 0xE1 are Cyrillic a and be in code page 1251, and sort so.
    EXPECT_EQ(CompareStringA(kRussian, 0, "\xE1", "\xE0"), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringA(kRussian, NORM_IGNORECASE, "\xC0", "\xE0"), CSTR_EQUAL);
}

TEST(Collation, UnknownLocaleFails) {
    EXPECT_EQ(CompareStringW(0x7777, 0, u"a", u"b"), 0);
    EXPECT_TRUE(CollationSortKey(0x7777, 0, u"a").empty());
}

TEST(Collation, SortKeysOrderAsTheComparison) {
    const std::u16string_view words[] = {u"zebra", u"\u00C9clair", u"apple", u"Apple", u"eclair"};
    for (auto a : words)
        for (auto b : words) {
            const int expected = CompareStringW(kEnglishUS, 0, a, b);
            const int by_key = CollationSortKey(kEnglishUS, 0, a).compare(CollationSortKey(kEnglishUS, 0, b));
            EXPECT_EQ(by_key < 0 ? CSTR_LESS_THAN : by_key == 0 ? CSTR_EQUAL : CSTR_GREATER_THAN, expected);
        }
}

} // namespace
} // namespace kn
