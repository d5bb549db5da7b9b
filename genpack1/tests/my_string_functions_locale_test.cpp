// Linguistic casing and character types of buffers.
#include "genpack1/my_string_functions_locale.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

TEST(LocaleCharacterServices, TurkishCasingMapsTheDottedAndDotlessIInBothWidths) {
    // The text is cased in place through a bare pointer, without a length, so the buffer must be
    // writable and end with a zero.
    std::u16string wide = u"istanbul";
    WinUpperCased(0x041F, wide.data(), true);
    EXPECT_EQ(wide, u"\u0130STANBUL");
    wide = u"ISPARTA";
    WinLowerCased(0x041F, wide.data(), true);
    EXPECT_EQ(wide, u"\u0131sparta");

    std::string bytes = "istanbul";
    WinUpperCased(0x041F, bytes.data(), false);
    EXPECT_EQ(bytes, "\xDDSTANBUL");
    bytes = "ISPARTA";
    WinLowerCased(0x041F, bytes.data(), false);
    EXPECT_EQ(bytes, "\xFDsparta");

    // The same word under another locale gets the plain capital I, so the rule follows the locale
    // and not the text.
    wide = u"istanbul";
    WinUpperCased(0x0409, wide.data(), true);
    EXPECT_EQ(wide, u"ISTANBUL");
}

TEST(LocaleCharacterServices, CasingKeepsTheLengthAndStopsAtTheZero) {
    std::u16string text = u"stra\u00DFe";
    // Full upper-casing would turn the sharp s into two letters and overrun the buffer. It stays
    // as it is, and the returned length is still 6.
    EXPECT_EQ(Capitalise(0x0407, text.data(), true), 6);
    EXPECT_EQ(text, u"STRA\u00DFE");

    // The zero is appended separately because building a string from a plain literal would stop at
    // it. The expected value below gives its length, 5, for the same reason.
    std::u16string cut = u"ab";
    cut += u'\0';
    cut += u"cd";
    WinUpperCased(0x0409, cut.data(), true);
    EXPECT_EQ(cut, std::u16string(u"AB\0cd", 5));

    // Micro sign upper-cases to Greek capital mu, which 1252 lacks: the byte stays.
    std::string western = "\xB5x";
    WinUpperCased(0x0409, western.data(), false);
    EXPECT_EQ(western, "\xB5X");
}

TEST(LocaleCharacterServices, EightBitCasingEqualsCasingTheWholeTextInUtf16) {
    // Every byte of each page, cased in place, against the text converted to
    // UTF-16, cased there and converted back (a character the page lacks
    // keeps its byte); the double-byte page is cased through UTF-16 as well.
    std::string all;
    // Byte 0 is left out because it would end the text for the calls under test.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const struct {
        uint32_t lcid;
        uint32_t code_page;
    } pages[] = {{0x0409, 1252}, {0x0405, 1250}, {0x0419, 1251},
                 {0x0408, 1253}, {0x041F, 1254}, {0x0411, 932}};
    for (const auto& page : pages) {
        for (const bool upper : {true, false}) {
            const std::u16string wide = CodePageToUnicode(page.code_page, all);
            const std::u16string cased =
                upper ? LinguisticUpperCase(page.lcid, wide) : LinguisticLowerCase(page.lcid, wide);
            std::string expected = UnicodeToCodePage(page.code_page, cased);
            // Equal sizes mean that index i is the same character in both texts, which the
            // byte-by-byte repair below depends on.
            if (expected.size() == all.size()) {
                for (size_t i = 0; i < all.size(); ++i)
                    if (expected[i] == '?' && all[i] != '?')
                        expected[i] = all[i];
            } else {
                // Once the sizes differ, bytes no longer line up, and the text is expected to come
                // back unchanged.
                expected = all;
            }
            for (int round = 0; round < 2; ++round) { // the second from the kept table
                // Each round starts from a fresh copy, so the second does not work on text that is
                // already cased.
                std::string bytes = all;
                if (upper)
                    WinUpperCased(page.lcid, bytes.data(), false);
                else
                    WinLowerCased(page.lcid, bytes.data(), false);
                EXPECT_EQ(bytes, expected) << page.code_page << (upper ? " upper" : " lower");
            }
        }
    }
}

struct TypeCase {
    std::u16string text;
    uint16_t expected;
};

TEST(LocaleCharacterServices, StringTypesAreTheBasicClassesOfEachUnit) {
    // The values are sums of bits. "A" and "a" share 380 hex and differ in 1 and 2; the accented
    // letter lacks the 80 hex that "a" has.
    const TypeCase cases[] = {
        {u"A", 0x381},  {u"a", 0x382}, {u"7", 0x284}, {u" ", 0x248},      {u"\u00A0", 0x248}, {u"\t", 0x268},
        {u"\n", 0x228}, {u".", 0x210}, {u"$", 0x210}, {u"\u00E9", 0x302}, {u"\u0E01", 0x300},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a call that reports success without writing cannot pass on an
        // earlier value.
        uint16_t type = 0;
        ASSERT_TRUE(GetStringTypeExNT2000(true, 0x0409, 1, c.text.data(), 1, &type));
        EXPECT_EQ(type, c.expected) << "U+" << std::hex << int(c.text[0]);
    }
}

TEST(LocaleCharacterServices, BytesAreTypedInTheLocalesCodePage) {
    // One byte is typed twice: as a punctuation mark in code page 1252 and as a Cyrillic capital
    // letter in 1251.
    const char byte = '\xA1';
    uint16_t type = 0;
    ASSERT_TRUE(GetStringTypeExNT2000(false, 0x0409, 1, &byte, 1, &type));
    EXPECT_EQ(type, 0x210);
    ASSERT_TRUE(GetStringTypeExNT2000(false, 0x0419, 1, &byte, 1, &type));
    EXPECT_EQ(type, 0x301);
}

TEST(LocaleCharacterServices, DirectionAndFurtherClassesFollowTheUnicodeProperties) {
    struct Case {
        std::u16string text;
        uint16_t direction, further;
    };
    const Case cases[] = {
        {u"a", 1, 0x8000},
        {u"\u05D0", 2, 0x8000},
        {u"\u0627", 2, 0x8000},
        {u"7", 3, 0},
        {u"+", 4, 8},
        {u"%", 5, 0},
        {u"$", 5, 8},
        {u"\u0661", 6, 0},
        {u",", 7, 0},
        {u".", 7, 0},
        {u"\u2029", 8, 0},
        {u"\t", 9, 0},
        {u" ", 10, 0},
        {u"<", 11, 8},
        {u"!", 11, 0},
        {u"\u05B4", 0, 1},
        {u"\U0001D400", 1, 0x8000},
    };
    for (const auto& c : cases) {
        // The count is in UTF-16 units. The last case is a surrogate pair, so it has two, and both
        // must get the type of the whole character.
        const int32_t n = static_cast<int32_t>(c.text.size());
        // 99 is no expected value, so an entry that the call leaves unwritten shows up. Two
        // entries are enough for the longest case.
        uint16_t types[2] = {99, 99};
        ASSERT_TRUE(GetStringTypeExNT2000(true, 0x040D, 2, c.text.data(), n, types));
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(types[i], c.direction) << "U+" << std::hex << int(c.text[0]);
        ASSERT_TRUE(GetStringTypeExNT2000(true, 0x040D, 4, c.text.data(), n, types));
        for (int32_t i = 0; i < n; ++i)
            EXPECT_EQ(types[i], c.further) << "U+" << std::hex << int(c.text[0]);
    }
}

TEST(LocaleCharacterServices, BytesGetTheDirectionOfTheirCharacterInTheCodePage) {
    // The literal is split because a hex escape takes all the hex digits that follow, and "a1"
    // would be read as part of it.
    const char bytes[] = "\xE0"
                         "a1";
    uint16_t types[3] = {};
    ASSERT_TRUE(GetStringTypeExNT2000(false, 0x040D, 2, bytes, 3, types));
    EXPECT_EQ(types[0], 2); // alef in code page 1255
    EXPECT_EQ(types[1], 1);
    EXPECT_EQ(types[2], 3);
    ASSERT_TRUE(GetStringTypeExNT2000(false, 0x0409, 2, bytes, 1, types));
    EXPECT_EQ(types[0], 1); // a-grave in code page 1252
}

TEST(LocaleCharacterServices, OnlyTheThreeInformationTypesAreAnswered) {
    const char16_t text[] = u"a";
    uint16_t type = 0;
    // 3 lies between two accepted types, so this shows that the types are checked one by one and
    // not as a range.
    EXPECT_FALSE(GetStringTypeExNT2000(true, 0x0409, 3, text, 1, &type));
    EXPECT_FALSE(GetStringTypeExNT2000(true, 0x0409, 5, text, 1, &type));
    EXPECT_FALSE(GetStringTypeExNT2000(true, 0x0409, 1, nullptr, 1, &type));
}

} // namespace
} // namespace kn
