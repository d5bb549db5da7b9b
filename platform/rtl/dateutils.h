// Dates and times as days since 1899-12-30, the fraction being the time of day.
#pragma once

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <ctime>
#include <string_view>

namespace kn {

using TDateTime = double;

constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = 24 * 60;
constexpr double SecsPerDay = 24 * 60 * 60;
constexpr double MSecsPerDay = SecsPerDay * 1000;
// Days from 1899-12-30 to 1970-01-01.
constexpr double UnixDateDelta = 25569;

bool IsLeapYear(uint16_t year);
// 0 for a month outside 1..12.
uint16_t DaysInAMonth(uint16_t year, uint16_t month);

// Years 1..9999; EConvertError for an invalid date or time.
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);
bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date);
void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day);
// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999.
TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);
bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& time);
void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);

// Local date and time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime date);

// Whole seconds between two moments, always >= 0.
int64_t SecondsBetween(TDateTime now, TDateTime then);

// Seconds since 1970-01-01 UTC as a date-time in UTC.
TDateTime UnixToDateTime(time_t unix_time);
// A file time (seconds since 1970-01-01 UTC) as a local date-time.
TDateTime FileDateToDateTime(time_t file_date);
// A file's time with its fraction of a second, as a local date-time.
TDateTime FileTimeToDateTime(const timespec& file_time);

// Patterns (letters in either case; an empty format is "c"): d dd ddd dddd
// ddddd (short date) dddddd (long date), m mm mmm mmmm
// (minutes right after h or hh), yy yyyy, h hh, n nn, s ss, z zzz, t tt,
// c, am/pm a/p ampm, / and : (the settings' separators), quoted literals.
UnicodeString FormatDateTime(std::u16string_view format, TDateTime date_time);
UnicodeString FormatDateTime(std::u16string_view format, TDateTime date_time,
                             const TFormatSettings& settings);

} // namespace kn
