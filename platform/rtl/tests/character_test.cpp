/*
 * Checks the character predicates one UTF-16 unit at a time, first against tables of expected
 * answers and then, over all of ASCII, against GetUnicodeCategory.
 */
#include "platform/rtl/character.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(CharacterTests, WhiteSpaceCoversSeparatorsAndTheControlRange) {
    for (char16_t c :
         {u' ', u'\t', u'\n', u'\v', u'\f', u'\r', u'\u0085', u'\u00A0', u'\u2028', u'\u2029', u'\u3000'})
        EXPECT_TRUE(IsWhiteSpace(c)) << int(c);
    // U+0008 and U+000E lie just outside the control run U+0009 to U+000D. The zero width space
    // U+200B and the soft hyphen U+00AD are format characters, not separators.
    for (char16_t c : {u'\u0008', u'\u000E', u'a', u'\u200B', u'\u00AD'})
        EXPECT_FALSE(IsWhiteSpace(c)) << int(c);
}

TEST(CharacterTests, LettersDigitsAndPunctuationFollowTheCategories) {
    struct Case {
        char16_t c;
        bool letter_or_digit, punctuation, upper, lower;
    } cases[] = {
        {u'a', true, false, false, true},        {u'\u00C9', true, false, true, false},
        {u'\u01C5', true, false, false, false},                                          // title case
        {u'\u05D0', true, false, false, false},                                          // Hebrew letter
        {u'7', true, false, false, false},       {u'\u0663', true, false, false, false}, // Arabic-Indic 3
        {u'\u00B2', false, false, false, false}, // superscript two: No
        {u',', false, true, false, false},       {u'\u00BF', false, true, false, false},
        {u'(', false, true, false, false},       {u'\u2014', false, true, false, false},
        {u'$', false, false, false, false},      {char16_t(0xD800), false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLetterOrDigit(c.c), c.letter_or_digit) << int(c.c);
        EXPECT_EQ(IsPunctuation(c.c), c.punctuation) << int(c.c);
        EXPECT_EQ(IsUpper(c.c), c.upper) << int(c.c);
        EXPECT_EQ(IsLower(c.c), c.lower) << int(c.c);
    }
    EXPECT_EQ(GetUnicodeCategory(u'$'), ucCurrencySymbol);
    EXPECT_EQ(GetUnicodeCategory(u'\u01C5'), ucTitlecaseLetter);
    EXPECT_EQ(GetUnicodeCategory(char16_t(0xDC00)), ucSurrogate);
    // Superscript two counts as a number here although the table above denies it as a letter or
    // digit.
    EXPECT_TRUE(IsNumber(u'\u00B2'));
}

// The ASCII units are told apart without their category: every one reads
// as its category says.
TEST(CharacterTests, EveryAsciiUnitIsALetterOrDigitAsItsCategorySays) {
    for (char16_t c = 0; c < 0x80; ++c) {
        const TUnicodeCategory cat = GetUnicodeCategory(c);
        // The range test needs the letter categories to be adjacent enumerators, with no other
        // category that ASCII uses between ucLowercaseLetter and ucUppercaseLetter.
        const bool letter = cat >= ucLowercaseLetter && cat <= ucUppercaseLetter;
        const bool digit = cat == ucDecimalNumber;
        EXPECT_EQ(IsLetter(c), letter) << int(c);
        EXPECT_EQ(IsDigit(c), digit) << int(c);
        EXPECT_EQ(IsLetterOrDigit(c), letter || digit) << int(c);
    }
}

} // namespace
} // namespace kn
