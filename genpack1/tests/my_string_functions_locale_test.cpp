// Linguistic casing and character types of buffers.
#include "genpack1/my_string_functions_locale.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

TEST(LocaleCharacterServices, TurkishCasingMapsTheDottedAndDotlessIInBothWidths) {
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

    wide = u"istanbul";
    WinUpperCased(0x0409, wide.data(), true);
    EXPECT_EQ(wide, u"ISTANBUL");
}

TEST(LocaleCharacterServices, CasingKeepsTheLengthAndStopsAtTheZero) {
    std::u16string text = u"stra\u00DFe";
    EXPECT_EQ(Capitalise(0x0407, text.data(), true), 6);
    EXPECT_EQ(text, u"STRA\u00DFE");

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

struct TypeCase {
    std::u16string text;
    uint16_t expected;
};

TEST(LocaleCharacterServices, StringTypesAreTheBasicClassesOfEachUnit) {
    const TypeCase cases[] = {
        {u"A", 0x381},  {u"a", 0x382}, {u"7", 0x284}, {u" ", 0x248},      {u"\u00A0", 0x248}, {u"\t", 0x268},
        {u"\n", 0x228}, {u".", 0x210}, {u"$", 0x210}, {u"\u00E9", 0x302}, {u"\u0E01", 0x300},
    };
    for (const auto& c : cases) {
        uint16_t type = 0;
        ASSERT_TRUE(GetStringTypeExNT2000(true, 0x0409, 1, c.text.data(), 1, &type));
        EXPECT_EQ(type, c.expected) << "U+" << std::hex << int(c.text[0]);
    }
}

TEST(LocaleCharacterServices, BytesAreTypedInTheLocalesCodePage) {
    const char byte = '\xA1';
    uint16_t type = 0;
    ASSERT_TRUE(GetStringTypeExNT2000(false, 0x0409, 1, &byte, 1, &type));
    EXPECT_EQ(type, 0x210);
    ASSERT_TRUE(GetStringTypeExNT2000(false, 0x0419, 1, &byte, 1, &type));
    EXPECT_EQ(type, 0x301);
}

TEST(LocaleCharacterServices, OnlyTheBasicClassesAreAnswered) {
    const char16_t text[] = u"a";
    uint16_t type = 0;
    EXPECT_FALSE(GetStringTypeExNT2000(true, 0x0409, 2, text, 1, &type));
    EXPECT_FALSE(GetStringTypeExNT2000(true, 0x0409, 1, nullptr, 1, &type));
}

} // namespace
} // namespace kn
