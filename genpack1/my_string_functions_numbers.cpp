/*
 * Turns numbers, sizes, probabilities, sort settings and letter case into display text, and reads
 * numbers and hexadecimal codes back out of text. The functions keep no state between calls; the
 * two that format for the user read the shared UserDefaultFormatSettings. Formatting goes by a
 * ladder of tests, where the first range or case that fits picks the unit or pattern, so the order
 * of the tests matters. Readers answer a fallback such as 0, -1 or at_string when the text does
 * not fit. The hexadecimal writers and readers agree on a fixed group width, and both readers
 * decode through HexGroupValue.
 */
#include "genpack1/my_string_functions_numbers.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <cmath>

namespace kn {
namespace {

// Texts of this unit that a translation may change.
UnicodeString KNPerThousandWords() {
    return u"ptw";
}
UnicodeString KNPerMillionWords() {
    return u"pmw";
}
UnicodeString KNBytes() {
    return u"bytes";
}
UnicodeString KNKilobytes() {
    return u"Kb";
}
UnicodeString KNMegabytes() {
    return u"Mb";
}
UnicodeString KNGigabytes() {
    return u"Gb";
}

constexpr char16_t kCheckMark = u'\u2713';

// Accepts "0" to "9" only, which HexValue needs because it subtracts u'0' to get the value.
bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Takes either letter case; -1 marks any other character, so callers must test the sign before
// using the value.
int HexValue(char16_t c) {
    if (IsAsciiDigit(c)) {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// The value of a group of hexadecimal digits, or -1 when one is not.
int HexGroupValue(std::u16string_view group) {
    // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31. The
    // callers pass two or four digits, so the value stays within 65535; an empty group would give
    // 0.
    int value = 0;
    for (char16_t c : group) {
        const int d = HexValue(c);
        if (d < 0) {
            return -1;
        }
        value = value * 16 + d;
    }
    return value;
}

UnicodeString SortLevelText(std::uint8_t key, std::uint8_t ascending) {
    return Format(u"%s (%s)", {sort_str_arr(key), AscendingSymbol(ascending != 0)});
}

} // namespace

UnicodeString FormattedWithDecimals(const TNumberDisplayAndSinglesRec& rec, std::int32_t decimals,
                                    bool thousands) {
    // The comma in the pattern asks for thousands separators and the "0" keeps a digit before the
    // decimals. With two decimals and thousands the pattern becomes "###0,.00".
    UnicodeString pattern = thousands ? u"###0," : u"###0";
    if (decimals > 0) {
        pattern += u'.';
        pattern.append(static_cast<size_t>(decimals), u'0');
    }
    UnicodeString text = FormatFloat(pattern, rec.computed_value, UserDefaultFormatSettings);
    switch (rec.number_display) {
    case gdd_per_cent:
        return text + u"%";
    case gdd_per_thousand:
        return text + u" " + KNPerThousandWords();
    case gdd_per_million:
        return text + u" " + KNPerMillionWords();
    default:
        return text;
    }
}

UnicodeString EasiestNRepresentationOfLargeNumber(float x) {
    double value = x;
    int k = 0;
    // The test is strict and made before each division, so 1000000 is divided once, stops at 1000
    // and is shown in K, not as 1.0M. Zero and negative values are never scaled and take the first
    // pattern.
    while (value > 1000) {
        value /= 1000;
        ++k;
    }
    switch (k) {
    case 0:
        return Format(u"%0.n", {value});
    case 1:
        return Format(u"%.1nK", {value});
    case 2:
        return Format(u"%.1nM", {value});
    case 3:
        return Format(u"%.1nG", {value});
    default:
        return Format(u"%.1nYikes", {value});
    }
}

UnicodeString PValueStr(long double x) {
    // 0.05 is no power of ten, so it has a test of its own with the same relative margin: 0.050004
    // becomes 0.05, while 0.05001 stays as it is.
    if (x > 0.05L - 0.000005L && x < 0.05L + 0.000005L) {
        x = 0.05L;
    } else {
        long double a = 0.1L;
        for (int i = 1; i <= 10; ++i, a /= 10) {
            if (x > a - a / 10000 && x < a + a / 10000) {
                x = a;
                break;
            }
        }
    }
    // Sixteen decimals leave room for the smallest level, 1e-10; the loop below then cuts the
    // padding, so "0.0500000000000000" becomes "0.05".
    UnicodeString text =
        FloatToStrF(static_cast<double>(x), TFloatFormat::ffFixed, 17, 16, UserDefaultFormatSettings);
    while (!text.empty() && text.back() == u'0') {
        text.pop_back();
    }
    return text;
}

UnicodeString ValueToByteStr(std::int64_t n) {
    constexpr std::int64_t kGiB = std::int64_t{1} << 30, kMiB = std::int64_t{1} << 20;
    // A larger unit is used only above eight of it, since the integer division drops the fraction:
    // exactly 8 MiB still reads "8192Kb", one byte more reads "8Mb". Negative values end up as
    // bytes.
    if (n > 8 * kGiB) {
        return IntToStr(n / kGiB) + KNGigabytes();
    }
    if (n > 8 * kMiB) {
        return IntToStr(n / kMiB) + KNMegabytes();
    }
    if (n <= kMiB) {
        return IntToStr(n) + KNBytes();
    }
    return IntToStr(n / 1024) + KNKilobytes();
}

UnicodeString OrdinalFormatOf(std::int32_t n) {
    // The result is a pattern for Format, without the number. A negative n has a negative or zero
    // remainder and so takes "th".
    switch (n % 10) {
    case 1:
        return u"%dst";
    case 2:
        return u"%dnd";
    case 3:
        return u"%drd";
    default:
        return u"%dth";
    }
}

UnicodeString WithLeftZeros(std::int32_t width, std::int32_t n) {
    UnicodeString text = IntToStr(n);
    // The size is cast to a signed type so that a negative width compares as smaller and adds
    // nothing. Text already as wide as asked is returned uncut; width 5 and -42 give "00-42".
    if (width > static_cast<std::int32_t>(text.size())) {
        text.insert(0, static_cast<size_t>(width) - text.size(), u'0');
    }
    return text;
}

TAlternativeTypes IsANumber(std::u16string_view text) {
    std::int32_t i = 0;
    double f = 0;
    // The integer test comes first because an integer would also read as a float. The loop below
    // can overrule both: "12%" fails the conversions but passes the loop and stays at_other, while
    // a letter or a minus sign makes the answer at_string.
    TAlternativeTypes result = TryStrToInt(text, i)     ? at_integer
                               : TryStrToFloat(text, f) ? at_float
                                                        : at_other;
    for (char16_t c : text) {
        if (!IsNumber(c) && c != u'%' && c != u',' && c != u'.') {
            return at_string;
        }
    }
    return result;
}

UnicodeString DigitsOnlyOf(std::u16string_view text) {
    std::int32_t i = 0;
    // Text that converts keeps its sign, so "-12" comes back whole while "a-12" gives "12". Digits
    // too many for 32 bits fail the conversion and are all kept by the filter.
    if (TryStrToInt(text, i)) {
        return UnicodeString(text);
    }
    UnicodeString digits;
    for (char16_t c : text) {
        if (IsAsciiDigit(c)) {
            digits += c;
        }
    }
    return digits;
}

std::int32_t IntegerInsideSquareBrackets(std::u16string_view text) {
    const size_t bracket = text.find(u'[');
    if (bracket == std::u16string_view::npos || text.empty()) {
        return 0;
    }
    UnicodeString digits;
    for (size_t i = bracket + 1; i + 1 < text.size() && IsAsciiDigit(text[i]); ++i) {
        digits += text[i];
    }
    // Text such as "[a]" has no number: it answers 0 rather than raising a
    // conversion error into callers that only wanted a number if there was one.
    std::int32_t value = 0;
    // The conversion also fails on an empty digit string and on a number beyond 32 bits, and both
    // answer 0.
    return TryStrToInt(digits, value) ? value : 0;
}

std::int32_t PositionOfNumberInString(std::u16string_view text, std::int32_t start) {
    for (std::int32_t p = start < 1 ? 1 : start; p <= static_cast<std::int32_t>(text.size()); ++p) {
        if (IsAsciiDigit(text[static_cast<size_t>(p - 1)])) {
            return p;
        }
    }
    return -1;
}

UnicodeString YesorNo(bool b) {
    return b ? GeneralRuntime1Const::KNYes() : GeneralRuntime1Const::KNNo();
}

UnicodeString AscendingSymbol(bool ascending) {
    return ascending ? u"\u2191" : u"\u2193";
}

UnicodeString BadgeString(std::int32_t n) {
    return n > 7 ? u"\u2713" : u"\u25E6";
}

UnicodeString StringWithACheckMarkAtEnd(std::u16string_view text) {
    if (text.find(kCheckMark) != std::u16string_view::npos) {
        return UnicodeString(text);
    }
    return UnicodeString(text) + u" " + kCheckMark;
}

UnicodeString ConcSortToStr(const Ttreble_sort& levels, const T3SortFeatures& features) {
    // The first level is written without looking at its enabled flag, so the text is never empty.
    // Each later level is compared with its direct neighbour, even when that one is switched off.
    UnicodeString text = SortLevelText(levels[0], features.ascending[0]);
    for (size_t level = 1; level < 3; ++level) {
        if (features.enabled[level] && levels[level] != levels[level - 1]) {
            text += u"," + SortLevelText(levels[level], features.ascending[level]);
        }
    }
    return text;
}

UnicodeString RelationshipRequirements(const TConcgramMutualChecks& checks) {
    UnicodeString text;
    for (int i = 0; i < kRelationshipStatsCount; ++i) {
        // The same index picks the setting and, through RelationshipAsString, its name, so both
        // must keep one order.
        const TBoolAndSingleSettings& s = checks.proc_settings[static_cast<size_t>(i)];
        if (!s.do_it) {
            continue;
        }
        if (!text.empty()) {
            text += u",";
        }
        text += Format(u"%s %.3n", {RelationshipAsString(i), s.threshold});
    }
    return text;
}

UnicodeString OutputConvertedStr(TOutput_results_case output_case, std::u16string_view text) {
    switch (output_case) {
    case upper_case_output:
        return AnsiUpperCase(text);
    // Passing false capitalises every word; the default argument would stop after the first.
    case title_case_output:
        return TitleCasedString(text, false);
    case lower_case_output:
        return AnsiLowerCase(text);
    default:
        return UnicodeString(text);
    }
}

UnicodeString TitleCasedString(std::u16string_view text, bool first_only) {
    // Each round finds the next letter, raises it if it stands at the start or right after a
    // blank, then moves to the next blank. In "(hello) world" the "h" follows a bracket and stays
    // small, while "world" becomes "World".
    UnicodeString s = AnsiLowerCase(text);
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        size_t letter = i;
        while (letter < n && !IsLetter(s[letter])) {
            ++letter;
        }
        if (letter >= n) {
            // With no letter left the index is pulled back to the last character, so the accesses
            // below stay inside the text and the loop then ends.
            letter = n - 1;
        }
        if (letter == 0 || s[letter - 1] <= u' ') {
            s[letter] = AnsiUpperCase(std::u16string_view(&s[letter], 1))[0];
        }
        if (first_only) {
            break;
        }
        size_t blank = letter + 1;
        while (blank < n && s[blank] > u' ') {
            ++blank;
        }
        i = blank;
    }
    return s;
}

UnicodeString ToNumStr(std::u16string_view text) {
    UnicodeString result;
    for (char16_t c : text) {
        result += IntToHex(c, 4);
    }
    return result;
}

UnicodeString FromNumStr(std::u16string_view text) {
    UnicodeString result;
    if (text.size() <= 3) {
        return result;
    }
    // The step is always four, so a group that is not hexadecimal costs one character and the
    // following groups stay aligned. An incomplete group at the end is ignored: "00410" gives "A".
    for (size_t i = 0; i + 4 <= text.size(); i += 4) {
        const int code = HexGroupValue(text.substr(i, 4));
        if (code >= 0) {
            result += static_cast<char16_t>(code);
        }
        MyYieldProcess();
    }
    return result;
}

UnicodeString ToHexNumStr(std::u16string_view text) {
    UnicodeString result;
    for (char16_t c : text) {
        result += IntToHex(c, 2) + u",";
    }
    return result;
}

UnicodeString FromHexNumStr(std::u16string_view text) {
    UnicodeString result;
    // Only the two digits are read; the third character is skipped unseen but must be there, so
    // "41," gives "A" and a bare "41" gives nothing.
    for (size_t i = 0; i + 3 <= text.size(); i += 3) {
        const int code = HexGroupValue(text.substr(i, 2));
        if (code >= 0) {
            result += static_cast<char16_t>(code);
        }
    }
    return result;
}

} // namespace kn
