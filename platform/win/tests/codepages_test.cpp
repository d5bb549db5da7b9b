#include "platform/testing/scoped_env.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/win/codepages.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

TEST(CodePages, DecodesAndEncodesByWindowsNumber) {
    EXPECT_EQ(CodePageToUnicode(1253, "\xE1\xE2\xE3"), u"αβγ");
    EXPECT_EQ(CodePageToUnicode(1251, "\xCF\xF0\xE8"), u"При");
    EXPECT_EQ(CodePageToUnicode(1252, "caf\xE9"), u"café");
    EXPECT_EQ(CodePageToUnicode(866, "\x8F\xE0"), u"Пр");
    EXPECT_EQ(CodePageToUnicode(437, "\x82"), u"é");
    EXPECT_EQ(CodePageToUnicode(65001, "caf\xC3\xA9"), u"café");
    EXPECT_EQ(UnicodeToCodePage(1252, u"€"), "\x80");
    EXPECT_EQ(UnicodeToCodePage(1252, u"Ж"), "?");
    EXPECT_EQ(UnicodeToCodePage(1252, u"a\U0001F600b"), "a?b"); // one "?" per character
    EXPECT_EQ(UnicodeToCodePage(1250, u"Łódź"), "\xA3\xF3\x64\x9F");
}

TEST(CodePages, EveryByteOfASingleBytePageSurvivesARoundTrip) {
    for (uint32_t cp :
         {1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 874u, 437u, 850u, 852u, 866u}) {
        ASSERT_TRUE(IsCodePageSupported(cp)) << cp;
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        const UnicodeString wide = CodePageToUnicode(cp, all);
        ASSERT_EQ(wide.size(), 256u) << cp;
        EXPECT_EQ(UnicodeToCodePage(cp, wide), all) << cp;
    }
    // 0x81 is undefined in 1252 and comes back as the control of the same value.
    EXPECT_EQ(CodePageToUnicode(1252, "\x81"), u"\u0081");
    EXPECT_EQ(CodePageToUnicode(437, "\x1A\x7F"), u"\u001A\u007F");
}

TEST(CodePages, MultiByteEastAsianPagesConvertBothWays) {
    for (uint32_t cp : {932u, 936u, 949u, 950u}) {
        ASSERT_TRUE(IsCodePageSupported(cp)) << cp;
        const UnicodeString text = cp == 949 ? u"한국어 text" : u"中文 text";
        const std::string bytes = UnicodeToCodePage(cp, text);
        EXPECT_GT(bytes.size(), text.size()) << cp;
        EXPECT_EQ(CodePageToUnicode(cp, bytes), text) << cp;
    }
    EXPECT_EQ(UnicodeToCodePage(932, u"Ж\u0E01"), "\x84\x47?"); // Thai is not in Shift-JIS
}

TEST(CodePages, CodePageZeroIsTheSystemCodePage) {
    ScopedEnv env("KORVANE_ANSI_CODEPAGE", "1251");
    EXPECT_EQ(EffectiveCodePage(0), 1251u);
    EXPECT_EQ(CodePageToUnicode(0, "\xC0"), u"А");
    EXPECT_EQ(UnicodeToCodePage(0, u"Я"), "\xDF");
}

TEST(CodePages, UnknownCodePagesGiveEmptyResults) {
    EXPECT_FALSE(IsCodePageSupported(12345));
    EXPECT_EQ(CodePageToUnicode(12345, "abc"), u"");
    EXPECT_EQ(UnicodeToCodePage(12345, u"abc"), "");
}

TEST(Precomposition, ComposesEachCombiningSequenceWithoutLengthening) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"", u""},
        {u"cafe\u0301", u"café"},
        {u"\u0958", u"\u0958"},                   // composition exclusion stays
        {u"\u0928\u093C\u0958", u"\u0929\u0958"}, // the nukta composes, U+0958 stays
        {u"\u2126 \uF900", u"\u2126 \uF900"},     // singletons without marks stay
        {u"a\u0316\u0301", u"\u00E1\u0316"},      // marks are put in order and composed
        {u"\u1100\u1161\u11A8", u"\uAC01"},       // conjoining jamo
        {u"\u0958\u0301", u"\u0958\u0301"},       // NFC would be longer: kept
        {u"x\U0001D15E", u"x\U0001D15E"},         // a musical symbol that decomposes, no mark
        {u"\u0301a", u"\u0301a"},                 // a lone mark at the start
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrecomposedText(c.in), c.out);
}

TEST(UnicodeTextTest, AcceptsMarklessUtf16AndRejectsEightBitText) {
    struct Case {
        std::string bytes;
        bool unicode;
    } cases[] = {
        {Utf16LeBytes(u"Hello, world"), true},
        {Utf16LeBytes(u"Привет, мир"), true},
        {Utf16LeBytes(u"Привет"), true},
        {Utf16LeBytes(u"Καλημέρα κόσμε\r\n"), true},
        {Utf16LeBytes(u"שלום עולם"), true},
        {Utf16LeBytes(u"Hello") + std::string(2, '\0'), true}, // with a terminating zero
        {"Hello, world", false},
        {"a\nb\nc\nd\n", false},
        {"caf\xC3\xA9 na\xC3\xAFve!", false},
        {"\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!", false},
        {Utf16LeBytes(u"Hello") + "!", false}, // odd length
        {Utf16LeBytes(u"He\u0001llo"), false}, // controls are not text
        {std::string(8, '\0'), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextUnicode(c.bytes.data(), c.bytes.size()), c.unicode) << c.bytes;
}

} // namespace
} // namespace kn
