// Text dates and timeline periods.
//
// A text date is stored as the astronomical Julian date of its midnight after
// moving the date 4500 years later, so that historical dates before the year 1
// fit: the platform's date type cannot hold them, so the day arithmetic here is
// our own (proleptic Gregorian calendar). The year -4001 marks a missing date.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

struct TYearMonthDay {
    int32_t year;
    int32_t month;
    int32_t day;
};
static_assert(sizeof(TYearMonthDay) == 12);
using TYearMonthDayArray = std::vector<TYearMonthDay>;

struct TYrMmDyHrMn {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t hour;
    int32_t minute;
};
static_assert(sizeof(TYrMmDyHrMn) == 20);

// Timeline bases; stored as one byte.
enum TTimeLinePlotbase : uint8_t {
    tlpb_unknown,
    tlpb_millennia,
    tlpb_centuries,
    tlpb_decades,
    tlpb_years,
    tlpb_months,
    tlpb_weeks,
    tlpb_days,
    tlpb_hours,
    tlpb_datafield,
    tlpb_custom,
    tlpb_spare
};

namespace JulianDateRoutines {

// The years added before a date is turned into its Julian date.
inline constexpr int32_t JulianYearOffset = 4500;
// The year that marks a missing date.
inline constexpr int32_t NoDateYear = -4001;
// What the suite shows for a missing date.
inline const UnicodeString _KNUnknown_date_str = u"<no date found>";

// The Julian date (constant added) of a date; the month is held to 1..12 and
// the day to 1..31 first; 0 when the date does not exist.
double YearMonthDayToJulianAddingConst(TYearMonthDay ymd);
// The same without the constant; today's Julian date when the date does not exist.
double YearMonthDayToJulianDateSemConvertir(TYearMonthDay ymd);
// The Julian date (constant added) of the calendar day of a date-time; 0 on failure.
double DateTimeToJulianAddingConst(TDateTime dt);
// The date-time 4500 years before a Julian date with the constant; 0 for 0.
TDateTime JulianDateToDateTimeRemovingConst(double julian);
// The calendar day a Julian date (constant added) falls in, 4500 years earlier;
// today's date for 0 and for a value that cannot be decoded.
TYearMonthDay JulianDateToYearMonthDayRemovingConst(double julian);
// The calendar day of a date-time, 4500 years earlier when asked; today on failure.
TYearMonthDay DateToYearMonthDay(bool removeConst, TDateTime dt);
TYearMonthDay DateToYearMonthDayRemovingConst(TDateTime dt);

// Set the record to the no-date marker: year -4001, month 1, day 1.
void ClearAYearMonthDayRec(TYearMonthDay& ymd);
void AClearYearMonthDayRec(TYearMonthDay& ymd);

// The Julian date (constant added) of a date typed by a user: a year alone
// (giving 1 July) or year/month/day; anything else gives the no-date marker.
double UserStrDateAndTimeParsed(const UnicodeString& text);
// Reads a date and time from `text` by a pattern of d, m, y, h and n runs.
void DatefromUsersString(const UnicodeString& text, const UnicodeString& pattern, TYrMmDyHrMn& rec);
// Writes a date and time by such a pattern.
UnicodeString StringFromTYrMmDyHrMn(const TYrMmDyHrMn& rec, const UnicodeString& pattern);

UnicodeString TimeLineBasisFormatString(uint8_t base);
// The date as text for a timeline base; "??" when it cannot be shown.
UnicodeString YearMonthDayAsString(TYearMonthDay ymd, uint8_t base);
// A short label for a timeline base; "??" when it cannot be shown.
UnicodeString AbbreviatedYearMonthDayAsString(TYearMonthDay ymd, uint8_t base);
// "??" for the no-date marker or a value that cannot be decoded.
UnicodeString JulianToStringRemovingConst(uint8_t base, bool abbreviated, double julian);

TYearMonthDay StartOfPeriod(TYearMonthDay ymd, uint8_t base);
TYearMonthDay EndOfPeriod(TYearMonthDay ymd, uint8_t base);
int32_t PeriodsBetween(TYearMonthDay first, TYearMonthDay last, uint8_t base);
int32_t PeriodNumberFor(TYearMonthDay first, TYearMonthDay date, uint8_t base);

// Days in a month of a (proleptic Gregorian) year; 0 for a month outside 1..12.
int32_t DaysInYearMonth(int32_t year, int32_t month);

} // namespace JulianDateRoutines
} // namespace kn
