/*
 * Converts between calendar dates, date-times, Julian dates and text, and works out timeline
 * periods. Typed dates and records become stored values in YearMonthDayToJulianAddingConst, which
 * shifts the year before the day arithmetic; the RemovingConst functions take the same shift off
 * again, so the two sides must be used together. A Julian value of 0 means failure, while a record
 * with the year NoDateYear means a missing date. Text output decodes the value first, then formats
 * it for a timeline base.
 */
#include "genpack1/JulianDateRoutines.h"

#include "genpack1/ZivUdaVu.h"
#include "platform/rtl/dateutils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kn {
namespace JulianDateRoutines {
namespace {

// Julian date of the midnight that starts 1899-12-30, the platform's day 0.
constexpr double PlatformEpochJulian = 2415018.5;
// Indexed by month - 1, and independent of the user's language.
constexpr const char* EnglishShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// C++ division cuts towards zero, but the calendar formulas need the next lower whole number for
// early years: -7 / 2 must give -4, not -3.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Also right for years of 0 and below, as the remainder of an exact multiple is 0 for either sign.
bool IsLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Julian day number (the day whose noon it names) of a proleptic Gregorian date.
// The formula is linear in the day, so 29 February of a common year is 1 March.
int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
    // The value a is 1 for January and February and 0 otherwise, so years are counted from March
    // (m = 0) and the leap day falls at the end.
    const int64_t a = FloorDiv(14 - month, 12);
    const int64_t y = year + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    // For 1 January 2000, y is 6799 and m is 10: 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 =
    // 2451545.
    return day + FloorDiv(153 * m + 2, 5) + 365 * y + FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400) -
           32045;
}

// Undoes DayNumber by peeling off centuries (b), years (d) and March-based months (m). For 2451545
// these are 67, 99 and 10 with e = 306, which gives 1 January 2000.
TYearMonthDay FromDayNumber(int64_t jdn) {
    const int64_t a = jdn + 32044;
    const int64_t b = FloorDiv(4 * a + 3, 146097);
    const int64_t c = a - FloorDiv(146097 * b, 4);
    const int64_t d = FloorDiv(4 * c + 3, 1461);
    const int64_t e = c - FloorDiv(1461 * d, 4);
    const int64_t m = FloorDiv(5 * e + 2, 153);
    TYearMonthDay r;
    r.day = static_cast<int32_t>(e - FloorDiv(153 * m + 2, 5) + 1);
    r.month = static_cast<int32_t>(m + 3 - 12 * FloorDiv(m, 10));
    r.year = static_cast<int32_t>(100 * b + d - 4800 + FloorDiv(m, 10));
    return r;
}

// Julian days begin at noon, so the midnight before is half a day less: 2451544.5 for 1 January
// 2000.
double MidnightJulian(int64_t year, int64_t month, int64_t day) {
    return static_cast<double>(DayNumber(year, month, day)) - 0.5;
}

// Julian dates far outside any calendar the suite shows cannot be decoded.
bool Decodable(double julian) {
    // The bound keeps the later casts to int64_t and to a 32-bit year within range; NaN and
    // infinities fail as well.
    return std::isfinite(julian) && std::fabs(julian) < 1.0e9;
}

// The calendar day a Julian date falls in.
TYearMonthDay DayOfJulian(double julian) {
    // Adding half a day moves the change of day from noon to midnight, so 2451544.5 and 2451545.4
    // both give day 2451545.
    return FromDayNumber(static_cast<int64_t>(std::floor(julian + 0.5)));
}

bool DateExists(TYearMonthDay ymd) {
    return ymd.month >= 1 && ymd.month <= 12 && ymd.day >= 1 &&
           ymd.day <= DaysInYearMonth(ymd.year, ymd.month);
}

// Day 31 is let through for each month, so 31 April stays as it is and is turned down later by
// DateExists.
TYearMonthDay Held(TYearMonthDay ymd) {
    ymd.month = std::clamp(ymd.month, 1, 12);
    ymd.day = std::clamp(ymd.day, 1, 31);
    return ymd;
}

TYearMonthDay Today() {
    // The day is taken from the local time zone; tm_year counts from 1900 and tm_mon from 0.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TYearMonthDay NoDate() {
    return {NoDateYear, 1, 1};
}

UnicodeString Ascii(const std::string& s) {
    // Widens byte by byte, so the input must be plain ASCII.
    return UnicodeString(s.begin(), s.end());
}

UnicodeString Trimmed(const UnicodeString& s) {
    size_t b = 0, e = s.size();
    // Control characters such as tabs and line ends count as blanks too.
    while (b < e && s[b] <= u' ')
        ++b;
    while (e > b && s[e - 1] <= u' ')
        --e;
    return s.substr(b, e - b);
}

// A whole number with an optional sign; nothing else around it.
bool TryWholeNumber(const UnicodeString& s, int32_t& value) {
    // On failure `value` is left untouched, which DatefromUsersString relies on.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
        v = v * 10 + (s[i] - u'0');
        // Checking after each digit stops long input before the 64-bit sum can overflow. The test
        // comes before the sign is applied, so -2147483648 is refused.
        if (v > INT32_MAX)
            return false;
    }
    value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

std::string Printf(const char* fmt, int32_t value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// Needs i inside the text and returns at least 1, so the pattern loops move on at each step.
size_t RunLength(const UnicodeString& s, size_t i) {
    size_t j = i + 1;
    while (j < s.size() && s[j] == s[i])
        ++j;
    return j - i;
}

// A small date formatter over yyyy, yy, mmm, mm, m, dd, d, hh, h, nn, n with
// English month names; other characters are copied.
UnicodeString FormatDate(const UnicodeString& pattern, TYrMmDyHrMn t) {
    // The month must already be 1 to 12, as it indexes the name table. Each y, m, d, h or n in the
    // pattern is taken as a field, never as plain text.
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        const size_t n = RunLength(pattern, i);
        if (c == u'y') {
            // The added 100 keeps two-digit years from going negative: -44 gives 56.
            out += n >= 3 ? Printf("%.4d", t.year) : Printf("%.2d", ((t.year % 100) + 100) % 100);
        } else if (c == u'm') {
            out += n >= 3 ? std::string(EnglishShortMonths[t.month - 1])
                          : Printf(n == 2 ? "%.2d" : "%d", t.month);
        } else if (c == u'd' || c == u'h' || c == u'n') {
            const int32_t v = c == u'd' ? t.day : c == u'h' ? t.hour : t.minute;
            out += Printf(n >= 2 ? "%.2d" : "%d", v);
        } else {
            out.append(n, static_cast<char>(c < 0x80 ? c : '?'));
        }
        i += n;
    }
    return Ascii(out);
}

} // namespace

int32_t DaysInYearMonth(int32_t year, int32_t month) {
    static constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

double YearMonthDayToJulianAddingConst(TYearMonthDay ymd) {
    ymd = Held(ymd);
    // Existence is judged on the date itself: the shifted year can differ in
    // leap-ness (2000 is a leap year, 6500 is not), and the day arithmetic
    // carries 29 February of such a year on regardless.
    if (!DateExists(ymd))
        return 0;
    // Widening before the addition avoids overflow near the ends of the 32-bit range. The no-date
    // year -4001 becomes 499 here, so the marker has an ordinary non-zero value.
    return MidnightJulian(int64_t(ymd.year) + JulianYearOffset, ymd.month, ymd.day);
}

double YearMonthDayToJulianDateSemConvertir(TYearMonthDay ymd) {
    ymd = Held(ymd);
    // Clamping mends a month of 13 but not 30 February, which ends up as today.
    if (!DateExists(ymd))
        ymd = Today();
    return MidnightJulian(ymd.year, ymd.month, ymd.day);
}

double DateTimeToJulianAddingConst(TDateTime dt) {
    if (!Decodable(dt))
        return 0;
    // Only the calendar day is kept; the time of day is dropped.
    return YearMonthDayToJulianAddingConst(DateToYearMonthDay(false, dt));
}

TDateTime JulianDateToDateTimeRemovingConst(double julian) {
    if (julian == 0 || !Decodable(julian))
        return 0;
    // The shift is undone in years, not as a fixed count of days, because 4500 years is eleven
    // 400-year cycles plus a century of either 36524 or 36525 days. The time of day is set aside
    // first and added back unchanged.
    const TYearMonthDay shifted = DayOfJulian(julian);
    const double timeOfDay = julian - MidnightJulian(shifted.year, shifted.month, shifted.day);
    const double midnight =
        MidnightJulian(int64_t(shifted.year) - JulianYearOffset, shifted.month, shifted.day);
    return midnight - PlatformEpochJulian + timeOfDay;
}

TYearMonthDay JulianDateToYearMonthDayRemovingConst(double julian) {
    if (julian == 0 || !Decodable(julian))
        return Today();
    TYearMonthDay r = DayOfJulian(julian);
    r.year -= JulianYearOffset;
    return r;
}

TYearMonthDay DateToYearMonthDay(bool removeConst, TDateTime dt) {
    if (!Decodable(dt))
        return Today();
    // A date-time of 1.75 becomes 2415020.25, which falls on 31 December 1899.
    TYearMonthDay r = DayOfJulian(dt + PlatformEpochJulian);
    if (removeConst)
        r.year -= JulianYearOffset;
    return r;
}

TYearMonthDay DateToYearMonthDayRemovingConst(TDateTime dt) {
    return DateToYearMonthDay(true, dt);
}

void ClearAYearMonthDayRec(TYearMonthDay& ymd) {
    ymd = NoDate();
}

void AClearYearMonthDayRec(TYearMonthDay& ymd) {
    ymd = NoDate();
}

double UserStrDateAndTimeParsed(const UnicodeString& text) {
    const double noDate = YearMonthDayToJulianAddingConst(NoDate());
    const UnicodeString s = Trimmed(text);
    // Short input counts as no date, so the year 476 has to be typed as "0476". The "<" test
    // catches the suite's own missing-date text when it is passed back in.
    if (s.size() <= 3 || s.find(u'<') != UnicodeString::npos)
        return noDate;
    int32_t year = 0;
    if (TryWholeNumber(s, year))
        return YearMonthDayToJulianAddingConst({year, 7, 1});
    // Exactly two slashes are accepted. Blanks around the parts are not, since TryWholeNumber
    // refuses them.
    const size_t first = s.find(u'/');
    const size_t second = first == UnicodeString::npos ? first : s.find(u'/', first + 1);
    if (second == UnicodeString::npos || s.find(u'/', second + 1) != UnicodeString::npos)
        return noDate;
    TYearMonthDay ymd{};
    if (!TryWholeNumber(s.substr(0, first), ymd.year) ||
        !TryWholeNumber(s.substr(first + 1, second - first - 1), ymd.month) ||
        !TryWholeNumber(s.substr(second + 1), ymd.day))
        return noDate;
    // A month of 13 is held to December, but 2001/2/30 does not exist and gives the marker.
    const double julian = YearMonthDayToJulianAddingConst(ymd);
    return julian == 0 ? noDate : julian;
}

void DatefromUsersString(const UnicodeString& text, const UnicodeString& pattern, TYrMmDyHrMn& rec) {
    // Resetting first means that a length mismatch leaves all zeros, as does any field the pattern
    // lacks.
    rec = TYrMmDyHrMn{};
    if (text.size() != pattern.size())
        return;
    // Text and pattern are matched by position. With "yyyy-mm-dd", "2024-02-31" gives 2024, 2 and
    // 31: each field is clamped alone, and the day is not checked against the month. Separators in
    // the text are not compared.
    for (size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        const size_t n = RunLength(pattern, i);
        int32_t value = -1;
        const bool parsed = TryWholeNumber(text.substr(i, n), value);
        if (c == u'y') {
            // Two digits mean the 2000s, so "24" gives 2024; an unreadable or negative year
            // becomes 0.
            const int32_t year = !parsed ? -1 : n == 2 ? 2000 + value : n == 4 ? value : -1;
            rec.year = std::max(year, 0);
        } else if (c == u'd' || c == u'm' || c == u'h' || c == u'n') {
            // The value -1 lies below each range, so clamping turns unreadable parts into the
            // lowest allowed: day 1, month 1, hour 0, minute 0.
            if (!parsed || n > 2)
                value = -1;
            if (c == u'd')
                rec.day = std::clamp(value, 1, 31);
            else if (c == u'm')
                rec.month = std::clamp(value, 1, 12);
            else if (c == u'h')
                rec.hour = std::clamp(value, 0, 23);
            else
                rec.minute = std::clamp(value, 0, 59);
        }
        i += n;
    }
}

UnicodeString StringFromTYrMmDyHrMn(const TYrMmDyHrMn& rec, const UnicodeString& pattern) {
    UnicodeString out;
    for (size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        const size_t n = RunLength(pattern, i);
        if (c == u'y') {
            if (n == 2 || n == 4)
                out += Ascii(Printf(n == 2 ? "%.2d" : "%.4d", rec.year));
        } else if (c == u'd' || c == u'm' || c == u'h' || c == u'n') {
            const int32_t v = c == u'd' ? rec.day : c == u'm' ? rec.month : c == u'h' ? rec.hour : rec.minute;
            // Longer runs such as "ddd" or "mmm" write nothing.
            if (n == 1 || n == 2)
                out += Ascii(Printf(n == 1 ? "%d" : "%.2d", v));
        } else {
            out.append(n, c);
        }
        i += n;
    }
    return out;
}

// Each format must start with "yyyy", because DateAndTimeAsString cuts off the first four
// characters and writes the year itself.
UnicodeString TimeLineBasisFormatString(uint8_t base) {
    switch (base) {
    case tlpb_millennia:
    case tlpb_centuries:
    case tlpb_decades:
    case tlpb_years:
        return u"yyyy";
    case tlpb_months:
        return u"yyyy/mmm";
    case tlpb_weeks:
    case tlpb_days:
        return u"yyyy/mmm/dd";
    case tlpb_hours:
        return u"yyyy/mmm/dd hh";
    default:
        return u"yyyy/mmm/dd hh:nn";
    }
}

namespace {

constexpr int32_t kMinutesADay = 24 * 60;

// Whether the base shows a whole date and time of day: a date column's
// own, not a timeline's period.
bool WholeDateAndTime(uint8_t base) {
    // Depends on the enum's order: tlpb_unknown lies below the timeline bases, and tlpb_datafield
    // and later ones above.
    return base < tlpb_millennia || base > tlpb_hours;
}

// The date, and the time of day in minutes after midnight, as the base's
// format shows them.
UnicodeString DateAndTimeAsString(TYearMonthDay ymd, int32_t minutes, uint8_t base) {
    // The day and month are shown as a day of the year 2000, whose leap day
    // lets every real date through; the year is written on its own.
    if (ymd.month < 1 || ymd.month > 12 || ymd.day < 1 || ymd.day > DaysInYearMonth(2000, ymd.month))
        return u"??";
    // A whole date reads as the rest of the suite writes one (the user's
    // short date and time, as the text chooser's dates), wherever the
    // calendar allows.
    TDateTime date = 0;
    // The year range is tested before the casts, as -43 would wrap to 65493 in 16 bits. When
    // encoding fails, as for 29 February of a common year, the code below formats the date
    // instead.
    if (WholeDateAndTime(base) && ymd.year >= 1 && ymd.year <= 9999 &&
        TryEncodeDate(static_cast<uint16_t>(ymd.year), static_cast<uint16_t>(ymd.month),
                      static_cast<uint16_t>(ymd.day), date))
        return FormatDateTime(
            u"ddddd t",
            date + EncodeTime(static_cast<uint16_t>(minutes / 60), static_cast<uint16_t>(minutes % 60), 0, 0),
            UserDefaultFormatSettings);
    // For 14 October 1066 by days, "2000/Oct/14" loses its year and " 1066" goes in front;
    // trimming leaves "1066/Oct/14". The year -44 reads "-0044".
    const UnicodeString dayPart =
        FormatDate(TimeLineBasisFormatString(base), {2000, ymd.month, ymd.day, minutes / 60, minutes % 60});
    return Trimmed(Ascii(Printf("%5.4d", ymd.year)) + dayPart.substr(4));
}

// The minutes after midnight of a Julian date's time of day, to the nearest
// minute (a date carries one when it was made from a file's date and time).
int32_t MinutesOfTheDay(double julian) {
    const TYearMonthDay day = DayOfJulian(julian);
    const double fraction = julian - MidnightJulian(day.year, day.month, day.day);
    // At 23:59:45 the rounding gives 1440, which the clamp holds to 1439 so that the hour never
    // reaches 24.
    return std::clamp(static_cast<int32_t>(std::lround(fraction * kMinutesADay)), 0, kMinutesADay - 1);
}

} // namespace

UnicodeString YearMonthDayAsString(TYearMonthDay ymd, uint8_t base) {
    // A record has no time of day, so midnight is passed.
    return DateAndTimeAsString(ymd, 0, base);
}

UnicodeString AbbreviatedYearMonthDayAsString(TYearMonthDay ymd, uint8_t base) {
    if (ymd.month < 1 || ymd.month > 12 || ymd.day < 1 || ymd.day > DaysInYearMonth(2000, ymd.month))
        return u"??";
    // Year-based labels show the date's own year; the finer bases show the
    // unit that changes from one period to the next.
    const TYrMmDyHrMn t{ymd.year, ymd.month, ymd.day, 0, 0};
    switch (base) {
    case tlpb_millennia:
    case tlpb_centuries:
    case tlpb_decades:
        return Ascii(Printf("%d", ymd.year));
    case tlpb_years:
        return FormatDate(u"yy", t);
    case tlpb_months:
        return FormatDate(u"mmm", t);
    case tlpb_weeks:
    case tlpb_days:
        return FormatDate(u"d", t);
    case tlpb_hours:
        return FormatDate(u"h", t);
    default:
        return FormatDate(u"yy/mmm/dd hh:nn", t);
    }
}

UnicodeString JulianToStringRemovingConst(uint8_t base, bool abbreviated, double julian) {
    // This test must come before decoding, which would turn 0 or a bad value into today's date.
    if (julian == 0 || !Decodable(julian))
        return u"??";
    const TYearMonthDay ymd = JulianDateToYearMonthDayRemovingConst(julian);
    if (ymd.year == NoDateYear)
        return u"??";
    return abbreviated ? AbbreviatedYearMonthDayAsString(ymd, base)
                       : DateAndTimeAsString(ymd, MinutesOfTheDay(julian), base);
}

// Whole-number division drops the lower digits: 1987 starts at 1000, 1900 or 1980 by millennium,
// century or decade. Weeks use the whole month, and finer bases return the date itself.
TYearMonthDay StartOfPeriod(TYearMonthDay ymd, uint8_t base) {
    switch (base) {
    case tlpb_millennia:
        return {ymd.year / 1000 * 1000, 1, 1};
    case tlpb_centuries:
        return {ymd.year / 100 * 100, 1, 1};
    case tlpb_decades:
        return {ymd.year / 10 * 10, 1, 1};
    case tlpb_years:
        return {ymd.year, 1, 1};
    case tlpb_months:
    case tlpb_weeks:
        return {ymd.year, ymd.month, 1};
    default:
        return ymd;
    }
}

// Counterpart of StartOfPeriod: 1987 ends at 1999 by century and at 1989 by decade. The month's
// last day depends on the year, so February 1900 ends on the 28th.
TYearMonthDay EndOfPeriod(TYearMonthDay ymd, uint8_t base) {
    switch (base) {
    case tlpb_millennia:
        return {ymd.year / 1000 * 1000 + 999, 12, 31};
    case tlpb_centuries:
        return {ymd.year / 100 * 100 + 99, 12, 31};
    case tlpb_decades:
        return {ymd.year / 10 * 10 + 9, 12, 31};
    case tlpb_years:
        return {ymd.year, 12, 31};
    case tlpb_months:
    case tlpb_weeks:
        return {ymd.year, ymd.month, DaysInYearMonth(ymd.year, ymd.month)};
    default:
        return ymd;
    }
}

namespace {

struct Spans {
    int32_t years; // absolute difference of the years
    double days;
};

// The order of the dates does not matter. Both must exist, since a missing day such as 30 February
// counts as Julian date 0 and makes the span the other date's whole value.
Spans SpansBetween(TYearMonthDay first, TYearMonthDay last) {
    const double a = YearMonthDayToJulianAddingConst(first);
    const double b = YearMonthDayToJulianAddingConst(last);
    return {std::abs(last.year - first.year), std::fabs(b - a)};
}

int32_t RoundedUp(double span) {
    return static_cast<int32_t>(std::ceil(span));
}

int32_t RoundedDown(double span) {
    return static_cast<int32_t>(std::floor(span));
}

} // namespace

// The three coarsest bases compare year numbers only: 1990 to 2010 is 20 / 10 + 1 = 3 decades. The
// others divide days by a mean length (30.4375 is 365.25 / 12) and round up, so two equal dates
// give 0.
int32_t PeriodsBetween(TYearMonthDay first, TYearMonthDay last, uint8_t base) {
    const Spans s = SpansBetween(first, last);
    switch (base) {
    case tlpb_millennia:
        return s.years / 1000 + 1;
    case tlpb_centuries:
        return s.years / 100 + 1;
    case tlpb_decades:
        return s.years / 10 + 1;
    case tlpb_years:
        return RoundedUp(s.days / 365.25);
    case tlpb_months:
        return RoundedUp(s.days / 30.4375);
    case tlpb_weeks:
        // A month counts as four weeks: 31 days round up to 2 months, hence 8 weeks.
        return RoundedUp(s.days / 30.4375) * 4;
    case tlpb_days:
        return RoundedUp(s.days);
    default:
        return 1;
    }
}

// Numbers start at 0 for the period that begins at `first`, so partial periods are rounded down.
int32_t PeriodNumberFor(TYearMonthDay first, TYearMonthDay date, uint8_t base) {
    const Spans s = SpansBetween(first, date);
    switch (base) {
    case tlpb_millennia:
        return s.years / 1000;
    case tlpb_centuries:
        return s.years / 100;
    case tlpb_decades:
        return s.years / 10;
    case tlpb_years:
        return RoundedDown(s.days / 365.25);
    case tlpb_months:
        return RoundedDown(s.days / 30.4375);
    case tlpb_weeks:
        // Multiplied before rounding, so weeks advance within a month: 45 days is month 1 but week
        // 5 (5.91 rounded down).
        return RoundedDown(s.days / 30.4375 * 4);
    case tlpb_days:
        return RoundedDown(s.days);
    default:
        return 0;
    }
}

} // namespace JulianDateRoutines
} // namespace kn
