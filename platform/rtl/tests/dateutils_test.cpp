/*
 * Checks dates held as a count of days from 1899-12-30, with the time of day as the fraction.
 * Encoding and decoding are tested against each other as well as against fixed values, so an error
 * shared by both still shows. The formatting tests build a moment by adding an encoded time to an
 * encoded date, then compare the text with the default settings or with a changed local copy. Only
 * the clock test depends on the machine's time and time zone.
 */
#include "platform/rtl/dateutils.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Dates, EncodeCountsDaysFrom18991230) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(1970, 1, 1), UnixDateDelta);
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
}

// The range runs from 1894 to 2119. ASSERT stops at the first bad day instead of reporting every
// later one too.
TEST(Dates, DecodeIsTheInverseOfEncodeAcrossTheCalendar) {
    // Every day of a few centuries, including 1900 and 2000 and the day before 1899-12-30.
    for (int days = -2000; days < 80000; ++days) {
        uint16_t y, m, d;
        DecodeDate(days, y, m, d);
        ASSERT_EQ(EncodeDate(y, m, d), days) << y << "-" << m << "-" << d;
    }
    uint16_t y, m, d;
    // The fraction 0.75 is 18:00 and must not move the date.
    DecodeDate(EncodeDate(2024, 2, 29) + 0.75, y, m, d);
    EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{2024, 2, 29}));
    // -1.5 gives day -1, which is 1899-12-29; rounding down would give day -2, the 28th.
    DecodeDate(-1.5, y, m, d); // the date part counts towards zero
    EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{1899, 12, 29}));
}

TEST(Dates, InvalidDatesAndTimesAreRefused) {
    const struct {
        int y, m, d;
    } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
               {2024, 4, 31}, {0, 1, 1},     {10000, 1, 1}, {2024, 1, 0}};
    for (const auto& b : bad) {
        // The odd starting value shows that a refused date leaves the output untouched.
        TDateTime date = -7;
        EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, date)) << b.y << "-" << b.m << "-" << b.d;
        EXPECT_EQ(date, -7);
        EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError);
    }
    TDateTime date;
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, date));
    // Each call puts one field just past its highest value, with the others at zero.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(Dates, TimesRoundTripToTheMillisecond) {
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    for (const auto& t :
         {std::array<uint16_t, 4>{0, 0, 0, 0}, {23, 59, 59, 999}, {13, 7, 5, 1}, {6, 30, 0, 500}}) {
        uint16_t h, n, s, z;
        // Most times have no exact binary fraction, and adding the date (43968 here) costs further
        // digits, leaving steps of a bit under a microsecond. Decoding must therefore round to the
        // nearest millisecond; cutting off could turn 999 into 998.
        DecodeTime(EncodeDate(2020, 5, 17) + EncodeTime(t[0], t[1], t[2], t[3]), h, n, s, z);
        EXPECT_EQ((std::array<uint16_t, 4>{h, n, s, z}), t);
    }
}

TEST(Dates, CalendarFacts) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 12), 31);
    // A month that does not exist gives 0 days and no exception.
    EXPECT_EQ(DaysInAMonth(2023, 13), 0);
    // Days are numbered from Sunday as 1 to Saturday as 7. The 1776 date has a negative day count,
    // where the % operator of C++ gives a negative remainder, so a plain modulo would not do.
    EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30 was a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10)), 1); // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1776, 7, 4)), 5);  // a Thursday
}

TEST(Dates, SecondsBetweenCountsWholeSecondsEitherWay) {
    const TDateTime start = EncodeDate(2024, 1, 1) + EncodeTime(10, 0, 0, 0);
    EXPECT_EQ(SecondsBetween(start + EncodeTime(0, 0, 31, 0), start), 31);
    // The order of the arguments does not matter, and 30.999 seconds count as 30: the part second
    // is dropped, not rounded.
    EXPECT_EQ(SecondsBetween(start, start + EncodeTime(0, 0, 30, 999)), 30);
    EXPECT_EQ(SecondsBetween(start, start + 1), 86400);
}

TEST(Dates, NowIsLocalTimeAndDateItsWholeDay) {
    const TDateTime now = Now();
    const TDateTime today = Date();
    EXPECT_GE(now, today);
    EXPECT_LT(now - today, 1.0 + 1.0 / SecsPerDay);
    // The C library's local time for the same instant is the reference, so the check holds in
    // whatever zone the tests run. Its years count from 1900 and its months from 0.
    const time_t t = time(nullptr);
    tm local;
    localtime_r(&t, &local);
    uint16_t y, m, d;
    DecodeDate(FileDateToDateTime(t), y, m, d);
    EXPECT_EQ(y, local.tm_year + 1900);
    EXPECT_EQ(m, local.tm_mon + 1);
    EXPECT_EQ(d, local.tm_mday);
    // No zone offset is applied here, unlike in FileDateToDateTime: two days of seconds give
    // exactly two days past the Unix epoch.
    EXPECT_NEAR(UnixToDateTime(86400 * 2), UnixDateDelta + 2, 1e-12);
}

TEST(FormatDateTime, FormatsTheCommonPatterns) {
    // Month, day, minute and second have one digit each, so padded and unpadded patterns give
    // different text; hour 14 does the same for the 12-hour and 24-hour clocks.
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const struct {
        const char16_t* format;
        const char16_t* expected;
    } cases[] = {
        {u"yyyy-mm-dd hh:nn:ss.zzz", u"2024-03-05 14:07:09.045"},
        {u"d/m/yy", u"5/3/24"},
        {u"dddd, mmmm d", u"Tuesday, March 5"},
        {u"ddd mmm", u"Tue Mar"},
        {u"hh:mm", u"14:07"}, // m right after h means minutes
        {u"h:n:s z", u"14:7:9 45"},
        {u"h:nn am/pm", u"2:07 pm"},
        {u"h:nn A/P", u"2:07 P"},
        {u"h ampm", u"2 PM"},
        {u"'at' hh \"o'clock\"", u"at 14 o'clock"},
        {u"ddddd", u"3/5/2024"},
        {u"dddddd", u"Tuesday, March 5, 2024"},
        {u"tt", u"2:07:09 PM"},
        {u"c", u"3/5/2024 2:07:09 PM"},
        {u"", u"3/5/2024 2:07:09 PM"},
        {u"YYYY MM DD", u"2024 03 05"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(c.format, moment), c.expected) << Utf16ToUtf8(c.format);
    }
    // With no time of day, "c" gives the date alone; in the table above, the same pattern adds the
    // time.
    EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 3, 5)), u"3/5/2024");
    // Hour 0 is written as 12 on the 12-hour clock.
    EXPECT_EQ(FormatDateTime(u"h am/pm", EncodeTime(0, 30, 0, 0)), u"12 am");
}

TEST(FormatDateTime, UsesTheSettingsSeparatorsAndNames) {
    TFormatSettings fs;
    fs.DateSeparator = u'.';
    fs.TimeSeparator = u'h';
    // Month names are indexed from 0, so 2 is March.
    fs.LongMonthNames[2] = u"m\u00E4rz";
    fs.ShortDateFormat = u"dd/mm/yyyy ddddd"; // names itself: nesting stops
    const TDateTime moment = EncodeDate(2024, 3, 5) + EncodeTime(9, 5, 0, 0);
    // "/" and ":" in a pattern stand for the separators in the settings, not for themselves.
    EXPECT_EQ(FormatDateTime(u"dd/mm/yyyy hh:nn", moment, fs), u"05.03.2024 09h05");
    EXPECT_EQ(FormatDateTime(u"d mmmm", moment, fs), u"5 m\u00E4rz");
    // The short date format is expanded, and the "ddddd" inside it once more; the third level
    // gives nothing. Hence two dates, and a trailing space left from the inner one.
    EXPECT_EQ(FormatDateTime(u"ddddd", moment, fs), u"05.03.2024 05.03.2024 ");
}

} // namespace
} // namespace kn
