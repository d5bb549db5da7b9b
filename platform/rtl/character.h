// Character tests on single UTF-16 code units, from the Unicode character
// database (ICU). A lone surrogate unit is neither letter, digit nor space.
#pragma once

#include <cstdint>

namespace kn {

// The Unicode general categories under the names the suite's code uses.
enum class TUnicodeCategory : uint8_t {
    ucControl,
    ucFormat,
    ucUnassigned,
    ucPrivateUse,
    ucSurrogate,
    ucLowercaseLetter,
    ucModifierLetter,
    ucOtherLetter,
    ucTitlecaseLetter,
    ucUppercaseLetter,
    ucCombiningMark,
    ucEnclosingMark,
    ucNonSpacingMark,
    ucDecimalNumber,
    ucLetterNumber,
    ucOtherNumber,
    ucConnectPunctuation,
    ucDashPunctuation,
    ucClosePunctuation,
    ucFinalPunctuation,
    ucInitialPunctuation,
    ucOtherPunctuation,
    ucOpenPunctuation,
    ucCurrencySymbol,
    ucModifierSymbol,
    ucMathSymbol,
    ucOtherSymbol,
    ucLineSeparator,
    ucParagraphSeparator,
    ucSpaceSeparator,
};
using enum TUnicodeCategory;

TUnicodeCategory GetUnicodeCategory(char16_t c);

// Zs, Zl, Zp, U+0009 to U+000D and U+0085.
bool IsWhiteSpace(char16_t c);
// Any letter category (L*).
bool IsLetter(char16_t c);
// Decimal digits (Nd).
bool IsDigit(char16_t c);
// Any number category (N*).
bool IsNumber(char16_t c);
// L* or Nd.
bool IsLetterOrDigit(char16_t c);
// Any punctuation category (P*).
bool IsPunctuation(char16_t c);
// Upper-case (Lu) and lower-case (Ll) letters.
bool IsUpper(char16_t c);
bool IsLower(char16_t c);
bool IsControl(char16_t c);
bool IsSymbol(char16_t c);

} // namespace kn
