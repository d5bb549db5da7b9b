// Numbers, sizes, probabilities, ordinals, sort orders and yes/no values as
// the suite shows them; the test that tells an integer, a float and text
// apart in a cell; output-case conversion of result words; and texts written
// as hexadecimal numbers.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// The value of the record (computed_value, already scaled) rounded to
// `decimals` places in the user's settings, with thousands separators when
// asked, then "%", " ptw" or " pmw" by the record's number display. With no
// decimals there is no decimal separator.
UnicodeString FormattedWithDecimals(const TNumberDisplayAndSinglesRec& rec, std::int32_t decimals,
                                    bool thousands);
// 1000 gives "1,000", 1001 "1.0K", 2500000 "2.5M" (then "G", "Yikes").
UnicodeString EasiestNRepresentationOfLargeNumber(float x);
// A probability; values within a ten-thousandth (relative) of 0.05 or of a
// power of ten from 0.1 down to 1e-10 are shown as that level.
UnicodeString PValueStr(long double x);
// "1048576bytes", "1024Kb", "8Mb", "9Gb".
UnicodeString ValueToByteStr(std::int64_t n);
// "%dst", "%dnd", "%drd" or "%dth" by the last digit of n (11 gives "%dst").
UnicodeString OrdinalFormatOf(std::int32_t n);
// n padded on the left with "0" to `width` characters; a minus sign counts
// and stays after the zeros.
UnicodeString WithLeftZeros(std::int32_t width, std::int32_t n);
// at_integer, at_float, at_other (numbers with "%" or ","), or at_string.
TAlternativeTypes IsANumber(std::u16string_view text);
// The text when it reads as an integer, else only its digits "0" to "9".
UnicodeString DigitsOnlyOf(std::u16string_view text);
// The integer written right after the first "[" (the text's last character
// never included); 0 when there is no "[" or no digit follows it.
std::int32_t IntegerInsideSquareBrackets(std::u16string_view text);
// The first position (1-based) at or after max(start, 1) holding a digit
// "0" to "9"; -1 when there is none.
std::int32_t PositionOfNumberInString(std::u16string_view text, std::int32_t start);
UnicodeString YesorNo(bool b);
// "↑" or "↓".
UnicodeString AscendingSymbol(bool ascending);
// "✓" above 7, else "◦".
UnicodeString BadgeString(std::int32_t n);
// The text + " ✓", unless it holds "✓" already.
UnicodeString StringWithACheckMarkAtEnd(std::u16string_view text);
// The sort order as "Centre (↑),L1 (↓)": the first level always, the others
// when enabled and on a key other than the level before.
UnicodeString ConcSortToStr(const Ttreble_sort& levels, const T3SortFeatures& features);
// The thresholds switched on, as "MI 3.000,Dice 0.500".
UnicodeString RelationshipRequirements(const TConcgramMutualChecks& checks);
UnicodeString OutputConvertedStr(TOutput_results_case output_case, std::u16string_view text);
// Lower-cases the text, then upper-cases the first letter of the text (and,
// unless first_only, of each word after a blank) where it begins its word.
UnicodeString TitleCasedString(std::u16string_view text, bool first_only = true);
// Each character as four upper-case hexadecimal digits.
UnicodeString ToNumStr(std::u16string_view text);
// The inverse of ToNumStr; groups that are not hexadecimal are left out.
UnicodeString FromNumStr(std::u16string_view text);
// Each character as at least two hexadecimal digits and ",".
UnicodeString ToHexNumStr(std::u16string_view text);
// The inverse of ToHexNumStr for codes up to FF; other groups are left out.
UnicodeString FromHexNumStr(std::u16string_view text);

} // namespace kn
