/*
 * Classifies single UTF-16 units by the general category ICU gives them. GetUnicodeCategory turns
 * ICU's category into a TUnicodeCategory, and the tests below compare that result with single
 * values or check that it lies in a range of the enum. Those range checks rest on the order in
 * which the enum declares its members, so a reordered or inserted member can change their answers.
 * The letter and digit tests answer for units below 0x80 without asking ICU. No state is kept
 * between calls.
 */
#include "platform/rtl/character.h"

#include <unicode/uchar.h>

namespace kn {

TUnicodeCategory GetUnicodeCategory(char16_t c) {
    switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
        return ucUppercaseLetter;
    case U_LOWERCASE_LETTER:
        return ucLowercaseLetter;
    case U_TITLECASE_LETTER:
        return ucTitlecaseLetter;
    case U_MODIFIER_LETTER:
        return ucModifierLetter;
    case U_OTHER_LETTER:
        return ucOtherLetter;
    case U_NON_SPACING_MARK:
        return ucNonSpacingMark;
    case U_ENCLOSING_MARK:
        return ucEnclosingMark;
    case U_COMBINING_SPACING_MARK:
        return ucCombiningMark;
    case U_DECIMAL_DIGIT_NUMBER:
        return ucDecimalNumber;
    case U_LETTER_NUMBER:
        return ucLetterNumber;
    case U_OTHER_NUMBER:
        return ucOtherNumber;
    case U_SPACE_SEPARATOR:
        return ucSpaceSeparator;
    case U_LINE_SEPARATOR:
        return ucLineSeparator;
    case U_PARAGRAPH_SEPARATOR:
        return ucParagraphSeparator;
    case U_CONTROL_CHAR:
        return ucControl;
    case U_FORMAT_CHAR:
        return ucFormat;
    case U_PRIVATE_USE_CHAR:
        return ucPrivateUse;
    case U_SURROGATE:
        return ucSurrogate;
    case U_DASH_PUNCTUATION:
        return ucDashPunctuation;
    case U_START_PUNCTUATION:
        return ucOpenPunctuation;
    case U_END_PUNCTUATION:
        return ucClosePunctuation;
    case U_CONNECTOR_PUNCTUATION:
        return ucConnectPunctuation;
    case U_OTHER_PUNCTUATION:
        return ucOtherPunctuation;
    case U_MATH_SYMBOL:
        return ucMathSymbol;
    case U_CURRENCY_SYMBOL:
        return ucCurrencySymbol;
    case U_MODIFIER_SYMBOL:
        return ucModifierSymbol;
    case U_OTHER_SYMBOL:
        return ucOtherSymbol;
    case U_INITIAL_PUNCTUATION:
        return ucInitialPunctuation;
    case U_FINAL_PUNCTUATION:
        return ucFinalPunctuation;
    default:
        // Reached by units ICU reports as unassigned and by any category not listed above.
        return ucUnassigned;
    }
}

bool IsWhiteSpace(char16_t c) {
    // Tab to carriage return and U+0085 have the category Cc, so the category test below would
    // miss them.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85)
        return true;
    const auto cat = GetUnicodeCategory(c);
    return cat == ucSpaceSeparator || cat == ucLineSeparator || cat == ucParagraphSeparator;
}

namespace {

// Among the ASCII units the letters are exactly A to Z and a to z and the
// decimal digits exactly 0 to 9: told without the look-up of the category
// that the words of every line ask for several times.
bool IsAsciiLetter(char16_t c) {
    // Setting bit 0x20 maps A to Z onto a to z: 'A' 0x41 becomes 0x61. The neighbours stay
    // outside: '@' 0x40 becomes 0x60, just below 'a', and '[' 0x5B becomes 0x7B, just above 'z'.
    return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
}
bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsLetter(char16_t c) {
    if (c < 0x80)
        return IsAsciiLetter(c);
    const auto cat = GetUnicodeCategory(c);
    // The range runs from ucLowercaseLetter through the modifier, other and titlecase letters to
    // ucUppercaseLetter, the five letter categories.
    return cat >= ucLowercaseLetter && cat <= ucUppercaseLetter;
}

bool IsDigit(char16_t c) {
    if (c < 0x80)
        return IsAsciiDigit(c);
    return GetUnicodeCategory(c) == ucDecimalNumber;
}

bool IsNumber(char16_t c) {
    const auto cat = GetUnicodeCategory(c);
    return cat >= ucDecimalNumber && cat <= ucOtherNumber;
}

bool IsLetterOrDigit(char16_t c) {
    if (c < 0x80)
        return IsAsciiLetter(c) || IsAsciiDigit(c);
    return IsLetter(c) || IsDigit(c);
}

bool IsPunctuation(char16_t c) {
    const auto cat = GetUnicodeCategory(c);
    return cat >= ucConnectPunctuation && cat <= ucOpenPunctuation;
}

bool IsUpper(char16_t c) {
    return GetUnicodeCategory(c) == ucUppercaseLetter;
}

bool IsLower(char16_t c) {
    return GetUnicodeCategory(c) == ucLowercaseLetter;
}

bool IsControl(char16_t c) {
    return GetUnicodeCategory(c) == ucControl;
}

bool IsSymbol(char16_t c) {
    const auto cat = GetUnicodeCategory(c);
    return cat >= ucCurrencySymbol && cat <= ucOtherSymbol;
}

} // namespace kn
