#include "platform/win/codepages.h"
#include "platform/win/collation.h"
#include "platform/win/locale.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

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
        {kEnglishUS, NORM_IGNORECASE, u"Co-op", u"coop", CSTR_LESS_THAN},  // the hyphen decides the tie
        {kEnglishUS, 0, u"\u00E4", u"z", CSTR_LESS_THAN},
        {kSwedish, 0, u"\u00E4", u"z", CSTR_GREATER_THAN}, // Swedish sorts a-umlaut after z
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareStringW(c.lcid, c.flags, c.a, c.b), c.expected)
            << std::hex << c.lcid << " " << std::string(c.a.begin(), c.a.end());
}

// Blanks and punctuation count, before digits and letters; hyphens and
// apostrophes are passed over until the texts are otherwise equal.
TEST(Collation, WordSortPassesOverOnlyHyphensAndApostrophes) {
    struct Case {
        uint32_t flags;
        std::u16string_view a, b;
        int expected;
    } cases[] = {
        {0, u"New York", u"Newark", CSTR_LESS_THAN},
        {NORM_IGNORECASE, u"new york", u"NEWARK", CSTR_LESS_THAN},
        {0, u"a.b", u"ab", CSTR_LESS_THAN},
        {0, u"a b", u"a1", CSTR_LESS_THAN},
        {0, u"a,b", u"a9", CSTR_LESS_THAN},
        {0, u"a9", u"aa", CSTR_LESS_THAN},
        {0, u"co-op", u"coop", CSTR_LESS_THAN}, // adjacent: equal but for the hyphen
        {0, u"co-op", u"cooq", CSTR_LESS_THAN},
        {0, u"co-op", u"coon", CSTR_GREATER_THAN},
        {0, u"coop", u"co-opt", CSTR_LESS_THAN},
        {0, u"don't", u"dont", CSTR_LESS_THAN},
        {0, u"don\u2019t", u"donu", CSTR_LESS_THAN},
        {0, u"don\u2019t", u"dons", CSTR_GREATER_THAN},
        {0, u"Co-op", u"coop", CSTR_GREATER_THAN}, // case decides before the hyphen
        {0, u"co-op", u"co-op", CSTR_EQUAL},
        {0, u"-", u"", CSTR_GREATER_THAN},
        {0, u"'", u"-", CSTR_GREATER_THAN},
        {NORM_IGNORECASE, u"CO-OP", u"co-op", CSTR_EQUAL},
    };
    for (const auto& c : cases) {
        const std::string a(c.a.begin(), c.a.end()), b(c.b.begin(), c.b.end());
        EXPECT_EQ(CompareStringW(kEnglishUS, c.flags, c.a, c.b), c.expected) << a << " " << b;
        EXPECT_EQ(CompareStringW(kEnglishUS, c.flags, c.b, c.a), 4 - c.expected) << b << " " << a;
    }
}

TEST(Collation, EightBitTextIsReadInTheLocalesCodePage) {
    // 0xE0 and 0xE1 are Cyrillic a and be in code page 1251, and sort so.
    EXPECT_EQ(CompareStringA(kRussian, 0, "\xE1", "\xE0"), CSTR_GREATER_THAN);
    EXPECT_EQ(CompareStringA(kRussian, NORM_IGNORECASE, "\xC0", "\xE0"), CSTR_EQUAL);
}

TEST(Collation, EightBitComparisonsOfShortAsciiWordsAgreeWithTheWideOnes) {
    // Short ASCII words take a way of their own; the answer must be the
    // one the page's wide texts give, whatever the length, flags or page.
    const std::string words[] = {"",
                                 "a",
                                 "A",
                                 "ab",
                                 "co-op",
                                 "coop",
                                 "don't",
                                 "dont",
                                 "Z9",
                                 "z10",
                                 std::string(63, 'q'),
                                 std::string(64, 'q'),
                                 std::string(65, 'q'),
                                 std::string(64, 'q') + "a",
                                 "caf\xE9",
                                 "cafe"};
    for (LCID lcid : {kEnglishUS, kSwedish, kRussian})
        for (uint32_t flags : {0u, static_cast<uint32_t>(NORM_IGNORECASE)}) {
            const uint32_t cp = AnsiCodePageOrSystem(lcid);
            for (const std::string& a : words)
                for (const std::string& b : words)
                    EXPECT_EQ(CompareStringA(lcid, flags, a, b),
                              CompareStringW(lcid, flags, CodePageToUnicode(cp, a), CodePageToUnicode(cp, b)))
                        << lcid << " " << flags << " " << a << " / " << b;
        }
}

TEST(Collation, UnknownLocaleFails) {
    EXPECT_EQ(CompareStringW(0x7777, 0, u"a", u"b"), 0);
    EXPECT_TRUE(CollationSortKey(0x7777, 0, u"a").empty());
}

TEST(Collation, SortKeysOrderAsTheComparison) {
    const std::u16string_view words[] = {
        u"zebra", u"\u00C9clair", u"apple",      u"Apple", u"eclair",   u"",       u"co-op",
        u"Co-op", u"coop",        u"co-opt",     u"coo",   u"New York", u"Newark", u"a.b",
        u"ab",    u"don't",       u"don\u2019t", u"dont",  u"-",        u"'",      u"--a",
    };
    for (const uint32_t flags : {0u, NORM_IGNORECASE})
        for (auto a : words)
            for (auto b : words) {
                const int expected = CompareStringW(kEnglishUS, flags, a, b);
                const int by_key =
                    CollationSortKey(kEnglishUS, flags, a).compare(CollationSortKey(kEnglishUS, flags, b));
                EXPECT_EQ(by_key < 0    ? CSTR_LESS_THAN
                          : by_key == 0 ? CSTR_EQUAL
                                        : CSTR_GREATER_THAN,
                          expected)
                    << flags << " " << std::string(a.begin(), a.end()) << " "
                    << std::string(b.begin(), b.end());
            }
}

TEST(Collation, TheKeyOfNoTextIsTheCollatorsOwnOnEveryThread) {
    // A text of set-aside characters alone is keyed by the key of no text,
    // made afresh, then by its own; the key of no text itself is the same
    // made once and kept, for each collator and on any thread.
    for (const uint32_t flags : {0u, NORM_IGNORECASE}) {
        const std::string empty = CollationSortKey(kEnglishUS, flags, u"");
        ASSERT_FALSE(empty.empty());
        ASSERT_EQ(empty.size() % 2, 0u);
        const std::string once = empty.substr(0, empty.size() / 2);
        EXPECT_EQ(empty, once + once) << flags;
        EXPECT_EQ(CollationSortKey(kEnglishUS, flags, u"-").compare(0, once.size(), once), 0) << flags;
        EXPECT_EQ(CollationSortKey(kEnglishUS, flags, u""), empty) << flags;
        std::string elsewhere;
        std::thread([&] { elsewhere = CollationSortKey(kEnglishUS, flags, u""); }).join();
        EXPECT_EQ(elsewhere, empty) << flags;
    }
    EXPECT_NE(CollationSortKey(kEnglishUS, 0, u""), CollationSortKey(kEnglishUS, NORM_IGNORECASE, u""));
}

} // namespace
} // namespace kn
