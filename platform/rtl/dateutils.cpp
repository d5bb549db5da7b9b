/*
 * Converts between calendar parts and date-times, which count days from 1899-12-30 with the time
 * of day as a fraction, and writes date-times as text from a format string. Decoding goes through
 * SplitDateTime, which parts the days from the milliseconds; the Try functions check the ranges
 * and report failure, and the Encode functions raise on it. FormatDateTime decodes the value once
 * into DateParts, then DateFormatter walks the format token by token, calling itself for tokens
 * that stand for a format held in the settings.
 */
#include "platform/rtl/dateutils.h"

#include <cmath>
#include <time.h>

namespace kn {

namespace {

// Days before each month in a common year.
constexpr int kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
// Days from 0001-01-01 to 1899-12-30.
constexpr int64_t kDateDelta = 693593;
constexpr int64_t kMSecsPerDay = 86400000;

// Whole days and milliseconds of the day: the date part counts towards zero
// and the time part is the absolute fraction, so a negative date-time still
// reads as a date and a time of day.
void SplitDateTime(TDateTime value, int64_t& days, int64_t& msecs) {
    days = static_cast<int64_t>(std::trunc(value));
    msecs = static_cast<int64_t>(std::nearbyint(std::fabs(value - std::trunc(value)) * MSecsPerDay));
    // Rounding can reach a full day, as for 0.999999999999. The time then stays at 23:59:59.999,
    // because the day has already been taken and is not carried over.
    if (msecs >= kMSecsPerDay) {
        msecs = kMSecsPerDay - 1;
    }
}

// Gregorian date from days since 0001-01-01 (day 0), days >= 0.
void CivilFromDays(int64_t days, uint16_t& year, uint16_t& month, uint16_t& day) {
    // Cycles of 400, 100, 4 and 1 years, as the calendar repeats.
    int64_t y = 1 + days / 146097 * 400;
    days %= 146097;
    int64_t n100 = days / 36524;
    // The last day of a 400-year cycle, 146096, divides to 4 because the fourth century is one day
    // longer. It belongs to that century, so the count is held at 3.
    if (n100 == 4) {
        n100 = 3;
    }
    days -= n100 * 36524;
    const int64_t n4 = days / 1461;
    days -= n4 * 1461;
    int64_t n1 = days / 365;
    // Likewise the 366th day of a leap year: 1460 / 365 gives 4, and holding it at 3 leaves day
    // 365, which is 31 December.
    if (n1 == 4) {
        n1 = 3;
    }
    days -= n1 * 365;
    y += n100 * 100 + n4 * 4 + n1;
    year = static_cast<uint16_t>(y);
    month = 1;
    const bool leap = IsLeapYear(year);
    // kDaysBefore[month] is the first day past the current month. In a leap year day 59 passes
    // January (31) but not February (60), so the result is 59 - 31 + 1 = 29 February.
    while (month < 12 && days >= kDaysBefore[month] + (leap && month >= 2 ? 1 : 0)) {
        ++month;
    }
    day = static_cast<uint16_t>(days - kDaysBefore[month - 1] - (leap && month > 2 ? 1 : 0) + 1);
}

UnicodeString Padded(int value, int digits) {
    UnicodeString text = IntToStr(value);
    if (static_cast<int>(text.size()) < digits) {
        text.insert(0, digits - text.size(), u'0');
    }
    return text;
}

// Only the letters of s are folded, so word must be given in lower case. i must not exceed
// s.size(), or the unsigned subtraction wraps round.
bool StartsWithNoCase(std::u16string_view s, size_t i, std::u16string_view word) {
    if (s.size() - i < word.size()) {
        return false;
    }
    for (size_t k = 0; k < word.size(); ++k) {
        char16_t c = s[i + k];
        if (c >= u'A' && c <= u'Z') {
            c += 32;
        }
        if (c != word[k]) {
            return false;
        }
    }
    return true;
}

// True when an am/pm marker follows, which makes hours 12-hour.
bool TwelveHour(std::u16string_view format, size_t from) {
    for (size_t i = from; i < format.size(); ++i) {
        if (StartsWithNoCase(format, i, u"am/pm") || StartsWithNoCase(format, i, u"a/p") ||
            StartsWithNoCase(format, i, u"ampm")) {
            return true;
        }
    }
    return false;
}

struct DateParts {
    uint16_t year, month, day, hour, min, sec, msec;
    int day_of_week; // 1 = Sunday
};

// Holds references to the parts and the settings, so both must outlive it.
class DateFormatter {
public:
    DateFormatter(const DateParts& parts, const TFormatSettings& fs) : p_(parts), fs_(fs) {}

    void Append(std::u16string_view format, int depth, UnicodeString& out) {
        // Each nested format starts with its own empty value, so an hour in the outer format does
        // not turn a nested m into minutes.
        char16_t last = 0; // the last letter token, for m after h
        size_t i = 0;
        while (i < format.size()) {
            const char16_t c = format[i];
            if (c == u'"' || c == u'\'') {
                // Quoted text is copied as it stands and leaves the last letter token alone.
                // Without a closing quote the rest of the format is taken as text.
                const size_t end = format.find(c, i + 1);
                out.append(format.substr(i + 1, end == std::u16string_view::npos ? end : end - i - 1));
                i = end == std::u16string_view::npos ? format.size() : end + 1;
                continue;
            }
            char16_t letter = c >= u'a' && c <= u'z' ? c - 32 : c;
            size_t run = 1;
            if (letter >= u'A' && letter <= u'Z') {
                while (i + run < format.size() && (format[i + run] | 32) == (letter | 32)) {
                    ++run;
                }
            }
            // In h:mm the colon is no letter, so last is still H and mm means minutes. Minutes are
            // recorded as H too, so a further m straight after them also means minutes.
            if (letter == u'M' && last == u'H') {
                letter = u'N';
            }
            if (letter >= u'A' && letter <= u'Z') {
                last = letter == u'N' ? u'H' : letter;
            }
            // A token may take fewer characters than the run, and the rest starts a new token: at
            // nine o'clock hhh writes 09 and then 9.
            i += Token(format, i, letter, run, depth, out);
        }
    }

private:
    // Writes one token and returns the characters it took.
    size_t Token(std::u16string_view format, size_t i, char16_t letter, size_t run, int depth,
                 UnicodeString& out) {
        switch (letter) {
        case u'Y':
            out += run <= 2 ? Padded(p_.year % 100, 2) : Padded(p_.year, 4);
            return run;
        case u'M':
            out += run == 1   ? IntToStr(p_.month)
                   : run == 2 ? Padded(p_.month, 2)
                   : run == 3 ? fs_.ShortMonthNames[p_.month - 1]
                              : fs_.LongMonthNames[p_.month - 1];
            return run;
        case u'D':
            // Five letters stand for the short date format and six or more for the long one; at
            // most six are used up.
            if (run >= 5) {
                Nested(run == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth, out);
            } else {
                out += run == 1   ? IntToStr(p_.day)
                       : run == 2 ? Padded(p_.day, 2)
                       : run == 3 ? fs_.ShortDayNames[p_.day_of_week - 1]
                                  : fs_.LongDayNames[p_.day_of_week - 1];
            }
            return std::min<size_t>(run, 6);
        case u'H': {
            int hour = p_.hour;
            // The marker is looked for only after the hour and only in this format string. Hour 0
            // then shows as 12, 12 stays 12 and 13 becomes 1.
            if (TwelveHour(format, i + run)) {
                hour = hour % 12 == 0 ? 12 : hour % 12;
            }
            out += run == 1 ? IntToStr(hour) : Padded(hour, 2);
            return std::min<size_t>(run, 2);
        }
        case u'N':
            out += run == 1 ? IntToStr(p_.min) : Padded(p_.min, 2);
            return std::min<size_t>(run, 2);
        case u'S':
            out += run == 1 ? IntToStr(p_.sec) : Padded(p_.sec, 2);
            return std::min<size_t>(run, 2);
        case u'Z':
            out += run == 1 ? IntToStr(p_.msec) : Padded(p_.msec, 3);
            return std::min<size_t>(run, 3);
        case u'T':
            Nested(run == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth, out);
            return std::min<size_t>(run, 2);
        case u'C':
            Nested(fs_.ShortDateFormat, depth, out);
            // At exactly midnight the date stands alone, without a space or a time.
            if (p_.hour != 0 || p_.min != 0 || p_.sec != 0 || p_.msec != 0) {
                out.push_back(u' ');
                Nested(fs_.LongTimeFormat, depth, out);
            }
            return 1;
        case u'A':
            return AmPm(format, i, out);
        case u'/':
            out.push_back(fs_.DateSeparator);
            return 1;
        case u':':
            out.push_back(fs_.TimeSeparator);
            return 1;
        default:
            // Takes the character from the format rather than the upper-cased letter, so an
            // unknown letter keeps its case.
            out.push_back(format[i]);
            return 1;
        }
    }

    size_t AmPm(std::u16string_view format, size_t i, UnicodeString& out) {
        const bool pm = p_.hour >= 12;
        if (StartsWithNoCase(format, i, u"am/pm")) {
            // The text is cut from the format itself, so its case is kept: AM/PM gives PM from
            // offset 3, and am/pm gives pm. Only ampm takes its words from the settings.
            out.append(format.substr(i + (pm ? 3 : 0), 2));
            return 5;
        }
        if (StartsWithNoCase(format, i, u"a/p")) {
            out.push_back(format[i + (pm ? 2 : 0)]);
            return 3;
        }
        if (StartsWithNoCase(format, i, u"ampm")) {
            out += pm ? fs_.TimePMString : fs_.TimeAMString;
            return 4;
        }
        out.push_back(format[i]);
        return 1;
    }

    // The settings' own formats; nesting stops at two levels, so a format that
    // names itself cannot loop.
    void Nested(std::u16string_view format, int depth, UnicodeString& out) {
        // The caller's format runs at depth 0 and nested ones at 1 and 2; a token that would go
        // deeper writes nothing.
        if (depth < 2) {
            Append(format, depth + 1, out);
        }
    }

    const DateParts& p_;
    const TFormatSettings& fs_;
};

} // namespace

bool IsLeapYear(uint16_t year) {
    // Century years are leap only when 400 divides them: 2000 is, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

uint16_t DaysInAMonth(uint16_t year, uint16_t month) {
    if (month < 1 || month > 12) {
        return 0;
    }
    return static_cast<uint16_t>(kDaysBefore[month] - kDaysBefore[month - 1] +
                                 (month == 2 && IsLeapYear(year)));
}

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date) {
    // The month is tested before DaysInAMonth is asked, and date is left untouched on failure.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) {
        return false;
    }
    const int64_t y = year - 1;
    // Counts the days of the full years before this one, then those of this year. For 1900-01-01
    // that is 693135 + 474 - 18 + 4 = 693595, less kDateDelta gives 2.
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[month - 1] +
                         (month > 2 && IsLeapYear(year) ? 1 : 0) + day - 1;
    date = static_cast<TDateTime>(days - kDateDelta);
    return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day) {
    TDateTime date;
    if (!TryEncodeDate(year, month, day, date)) {
        throw EConvertError(u"Invalid argument to date encode");
    }
    return date;
}

void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day) {
    int64_t days, msecs;
    SplitDateTime(date, days, msecs);
    days += kDateDelta;
    if (days < 0 || days > 3652058) { // outside 0001-01-01 .. 9999-12-31
        // Three zeros mark a date out of range; FormatDateTime tests for month 0.
        year = month = day = 0;
        return;
    }
    CivilFromDays(days, year, month, day);
}

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& time) {
    // 24:00 and a leap second of 60 are refused, so callers passing system times cut the seconds
    // to 59 first.
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) {
        return false;
    }
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec) {
    TDateTime time;
    if (!TryEncodeTime(hour, min, sec, msec, time)) {
        throw EConvertError(u"Invalid argument to time encode");
    }
    return time;
}

void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec) {
    int64_t days, msecs;
    SplitDateTime(time, days, msecs);
    hour = static_cast<uint16_t>(msecs / 3600000);
    min = static_cast<uint16_t>(msecs / 60000 % 60);
    sec = static_cast<uint16_t>(msecs / 1000 % 60);
    msec = static_cast<uint16_t>(msecs % 1000);
}

TDateTime Now() {
    // One reading of the clock supplies both the date and the time, in the local time zone, with
    // the milliseconds cut rather than rounded.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    return EncodeDate(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                      static_cast<uint16_t>(local.tm_mday)) +
           EncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                      static_cast<uint16_t>(std::min(local.tm_sec, 59)),
                      static_cast<uint16_t>(now.tv_nsec / 1000000));
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    // The clock is read once, so the whole days taken away belong to the same moment even around
    // midnight.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

int DayOfWeek(TDateTime date) {
    int64_t days, msecs;
    SplitDateTime(date, days, msecs);
    // 0001-01-01 was a Monday.
    const int64_t r = (days + kDateDelta + 1) % 7;
    // The remainder is 0 for Sunday and the result runs from 1 to 7. Days before year 1 give a
    // negative remainder, which is brought back into range by adding 7.
    return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

int64_t SecondsBetween(TDateTime now, TDateTime then) {
    // Through whole milliseconds, so 1.0 seconds apart never reads as 0.999...
    const int64_t a = static_cast<int64_t>(std::nearbyint(now * MSecsPerDay));
    const int64_t b = static_cast<int64_t>(std::nearbyint(then * MSecsPerDay));
    // The order of the arguments does not matter, and a part of a second is dropped: 1999
    // milliseconds apart counts as 1.
    return (a > b ? a - b : b - a) / 1000;
}

TDateTime UnixToDateTime(time_t unix_time) {
    // No time zone is applied, so the result stays in UTC, unlike FileDateToDateTime, which gives
    // local time.
    return static_cast<double>(unix_time) / SecsPerDay + UnixDateDelta;
}

TDateTime FileTimeToDateTime(const timespec& file_time) {
    // The whole seconds go through the local calendar; the nanoseconds are added afterwards as a
    // fraction of a day.
    return FileDateToDateTime(file_time.tv_sec) + static_cast<double>(file_time.tv_nsec) / 1e9 / SecsPerDay;
}

TDateTime FileDateToDateTime(time_t file_date) {
    tm local;
    if (localtime_r(&file_date, &local) == nullptr) {
        // Failure is reported as 0 rather than raised, and 0 is also the valid date-time
        // 1899-12-30 00:00.
        return 0;
    }
    TDateTime date, time;
    if (!TryEncodeDate(static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                       static_cast<uint16_t>(local.tm_mday), date) ||
        !TryEncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                       static_cast<uint16_t>(std::min(local.tm_sec, 59)), 0, time)) {
        return 0;
    }
    return date + time;
}

UnicodeString FormatDateTime(std::u16string_view format, TDateTime date_time) {
    return FormatDateTime(format, date_time, FormatSettings);
}

UnicodeString FormatDateTime(std::u16string_view format, TDateTime date_time,
                             const TFormatSettings& settings) {
    DateParts parts{};
    DecodeDate(date_time, parts.year, parts.month, parts.day);
    // Must come before formatting, since the month and day names are looked up at month - 1 and
    // day_of_week - 1.
    if (parts.month == 0) {
        throw EConvertError(u"Invalid date-time value for formatting");
    }
    DecodeTime(date_time, parts.hour, parts.min, parts.sec, parts.msec);
    parts.day_of_week = DayOfWeek(date_time);
    UnicodeString out;
    // An empty format is treated as c: the short date, then the long time unless it is midnight.
    DateFormatter(parts, settings).Append(format.empty() ? u"c" : format, 0, out);
    return out;
}

} // namespace kn
