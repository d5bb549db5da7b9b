#include "genpack1/JulianDateRoutines.h"
#include "genpack1/ZivUdaVu.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace JulianDateRoutines;

bool Same(TYearMonthDay a, TYearMonthDay b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

::testing::AssertionResult IsDate(TYearMonthDay got, int32_t y, int32_t m, int32_t d) {
    // On failure the message shows the date that was found, which a plain true or false would
    // hide.
    if (Same(got, {y, m, d}))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got.year << "-" << got.month << "-" << got.day;
}

TEST(JulianDateRoutines, JulianDateIsTheAstronomicalMidnightOfTheShiftedDate) {
    // 2000-01-01 moved to 6500-01-01; the platform's day 0 is JD 2415018.5.
    EXPECT_DOUBLE_EQ(YearMonthDayToJulianDateSemConvertir({1899, 12, 30}), 2415018.5);
    EXPECT_DOUBLE_EQ(YearMonthDayToJulianDateSemConvertir({2000, 1, 1}), 2451544.5);
    // The year becomes 2000 + 4500 = 6500 before the conversion, so the result equals the
    // unshifted conversion of 6500-01-01.
    const double shifted = YearMonthDayToJulianAddingConst({2000, 1, 1});
    EXPECT_DOUBLE_EQ(shifted, YearMonthDayToJulianDateSemConvertir({6500, 1, 1}));
    EXPECT_DOUBLE_EQ(DateTimeToJulianAddingConst(36526.75), shifted); // 2000-01-01 18:00
    // The time of day was dropped on the way in, so 36526.75 comes back as 36526.0, the midnight
    // that began the day.
    EXPECT_DOUBLE_EQ(JulianDateToDateTimeRemovingConst(shifted), 36526.0);
    // Zero is passed through as zero; taking the shift off it would give a meaningless date.
    EXPECT_DOUBLE_EQ(JulianDateToDateTimeRemovingConst(0), 0.0);
}

TEST(JulianDateRoutines, DatesThatDoNotExistGiveZeroAfterHoldingMonthAndDay) {
    // Day 31 is within the limits for a day, so it is not changed, and the date then fails because
    // February has no such day. 1900 is no leap year, as it divides by 100 but not by 400.
    EXPECT_EQ(YearMonthDayToJulianAddingConst({2023, 2, 31}), 0);
    EXPECT_EQ(YearMonthDayToJulianAddingConst({1900, 2, 29}), 0);
    // Month 13 and day 40 are held to 12 and 31 first.
    EXPECT_DOUBLE_EQ(YearMonthDayToJulianAddingConst({2023, 13, 40}),
                     YearMonthDayToJulianAddingConst({2023, 12, 31}));
    // A leap day whose shifted year is common (6500) still gets a value.
    EXPECT_NE(YearMonthDayToJulianAddingConst({2000, 2, 29}), 0);
}

TEST(JulianDateRoutines, DatesBeforeYearOneSurviveTheConstant) {
    // The shift takes -4499 to year 1 and 9999 to 14499, so the range is tried at both ends,
    // beyond what four digits hold.
    for (TYearMonthDay ymd :
         {TYearMonthDay{-300, 3, 1}, {-4499, 1, 1}, {1, 1, 1}, {2024, 2, 29}, {9999, 12, 31}}) {
        const double julian = YearMonthDayToJulianAddingConst(ymd);
        // Zero would be read back as today and make the comparisons below misleading, so the test
        // stops here.
        ASSERT_NE(julian, 0);
        EXPECT_TRUE(IsDate(JulianDateToYearMonthDayRemovingConst(julian), ymd.year, ymd.month, ymd.day));
        // A time of day still falls in the same calendar day.
        EXPECT_TRUE(
            IsDate(JulianDateToYearMonthDayRemovingConst(julian + 0.99), ymd.year, ymd.month, ymd.day));
    }
    // A negative year is written as a sign and four padded digits.
    EXPECT_EQ(JulianToStringRemovingConst(tlpb_years, false, YearMonthDayToJulianAddingConst({-300, 3, 1})),
              u"-0300");
}

TEST(JulianDateRoutines, ZeroAndUndecodableJulianDatesGiveToday) {
    // This variable holds day 0 of the platform's calendar, 1899-12-30, and not the current date.
    const TYearMonthDay today = DateToYearMonthDay(false, 0); // platform day 0
    EXPECT_TRUE(IsDate(today, 1899, 12, 30));
    const TYearMonthDay fromZero = JulianDateToYearMonthDayRemovingConst(0);
    // The current date differs on each run, so only a loose lower bound can be tested. Day 0 falls
    // below it.
    EXPECT_GT(fromZero.year, 2000);
    // A number too large for any calendar date takes the same route as zero.
    EXPECT_TRUE(Same(JulianDateToYearMonthDayRemovingConst(1e300), fromZero));
}

TEST(JulianDateRoutines, ClearedRecordIsTheNoDateMarker) {
    // The record starts with other values, so a function that changed nothing would fail. Both
    // clearing functions must leave the same marker.
    TYearMonthDay ymd{1, 2, 3};
    ClearAYearMonthDayRec(ymd);
    EXPECT_TRUE(IsDate(ymd, -4001, 1, 1));
    ymd = {1, 2, 3};
    AClearYearMonthDayRec(ymd);
    EXPECT_TRUE(IsDate(ymd, -4001, 1, 1));
}

TEST(JulianDateRoutines, TypedDatesAreYearsOrYearMonthDay) {
    // The marker converts like a real date, since -4001 + 4500 = 499 is a valid year. It is
    // therefore not 0 and survives the trip back.
    const double noDate = YearMonthDayToJulianAddingConst({-4001, 1, 1});
    // A year alone is placed on 1 July. Three parts are year, month and day. Two parts, four parts
    // or a part that is no number give the marker, and so does 999, although -300 is accepted.
    struct Case {
        const char16_t* text;
        TYearMonthDay expected;
    } cases[] = {
        {u"1066", {1066, 7, 1}},
        {u"  1066 ", {1066, 7, 1}},
        {u"1066/10/14", {1066, 10, 14}},
        {u"-300", {-300, 7, 1}},
        {u"1066/10", {-4001, 1, 1}},
        {u"abc", {-4001, 1, 1}},
        {u"<no date found>", {-4001, 1, 1}},
        {u"999", {-4001, 1, 1}},
        {u"1066/10/14/1", {-4001, 1, 1}},
        {u"1066/x/14", {-4001, 1, 1}},
    };
    // The failure message narrows each character to one byte, which suits these ASCII texts only.
    for (const Case& c : cases) {
        const double julian = UserStrDateAndTimeParsed(c.text);
        EXPECT_TRUE(IsDate(JulianDateToYearMonthDayRemovingConst(julian), c.expected.year, c.expected.month,
                           c.expected.day))
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    EXPECT_DOUBLE_EQ(UserStrDateAndTimeParsed(u"abc"), noDate);
    EXPECT_EQ(JulianToStringRemovingConst(tlpb_days, false, noDate), u"??");
    EXPECT_EQ(JulianToStringRemovingConst(tlpb_days, true, noDate), u"??");
}

TEST(JulianDateRoutines, DatesAreReadByPattern) {
    // The same record is reused by the calls below, so each one must overwrite or clear what the
    // last one left.
    TYrMmDyHrMn r{};
    DatefromUsersString(u"17/05/99", u"dd/mm/yy", r);
    EXPECT_EQ(r.day, 17);
    EXPECT_EQ(r.month, 5);
    // A two-digit year is placed in the 2000s: 99 becomes 2099, not 1999.
    EXPECT_EQ(r.year, 2099);

    DatefromUsersString(u"1x/05/99", u"dd/mm/yy", r);
    EXPECT_EQ(r.day, 1); // a failed run gives the lower limit
    EXPECT_EQ(r.month, 5);

    // Values beyond the range are held to the nearest limit: 13 to 12, 40 to 31, 25 to 23 and 77
    // to 59.
    DatefromUsersString(u"1999-13-40 25:77", u"yyyy-mm-dd hh:nn", r);
    EXPECT_EQ(r.year, 1999);
    EXPECT_EQ(r.month, 12);
    EXPECT_EQ(r.day, 31);
    EXPECT_EQ(r.hour, 23);
    EXPECT_EQ(r.minute, 59);

    DatefromUsersString(u"123", u"yyy", r); // three-letter years are not years
    EXPECT_EQ(r.year, 0);

    // Fives in all fields make the clearing visible. The text has ten characters and the pattern
    // eight, so no field can be matched by position.
    r = {5, 5, 5, 5, 5};
    DatefromUsersString(u"17/05/1999", u"dd/mm/yy", r); // lengths differ: only cleared
    EXPECT_EQ(r.year, 0);
    EXPECT_EQ(r.day, 0);
}

TEST(JulianDateRoutines, DatesAreWrittenByPattern) {
    const TYrMmDyHrMn t{1999, 12, 31, 23, 5};
    EXPECT_EQ(StringFromTYrMmDyHrMn(t, u"yyyy-mm-dd hh:nn"), u"1999-12-31 23:05");
    // A single letter writes the number without padding, while yy writes the last two digits
    // padded, so year 7 becomes 07.
    EXPECT_EQ(StringFromTYrMmDyHrMn({7, 3, 4, 5, 6}, u"d.m.yy h:n"), u"4.3.07 5:6");
    EXPECT_EQ(StringFromTYrMmDyHrMn(t, u"yyy|ddd"), u"|"); // other run lengths give nothing
}

TEST(JulianDateRoutines, BasesHaveTheirFormatsAndTexts) {
    EXPECT_EQ(TimeLineBasisFormatString(tlpb_years), u"yyyy");
    EXPECT_EQ(TimeLineBasisFormatString(tlpb_months), u"yyyy/mmm");
    EXPECT_EQ(TimeLineBasisFormatString(tlpb_weeks), u"yyyy/mmm/dd");
    EXPECT_EQ(TimeLineBasisFormatString(tlpb_hours), u"yyyy/mmm/dd hh");
    EXPECT_EQ(TimeLineBasisFormatString(tlpb_custom), u"yyyy/mmm/dd hh:nn");

    // Centuries are labelled with the year of the date itself and are not rounded down to 1800.
    EXPECT_EQ(YearMonthDayAsString({1850, 3, 7}, tlpb_centuries), u"1850");
    EXPECT_EQ(YearMonthDayAsString({1850, 3, 7}, tlpb_months), u"1850/Mar");
    EXPECT_EQ(YearMonthDayAsString({1850, 3, 7}, tlpb_days), u"1850/Mar/07");
    // With no known base the text depends on the user's settings, so the expected value is
    // computed from them and not spelled out.
    EXPECT_EQ(YearMonthDayAsString({1850, 3, 7}, tlpb_unknown),
              FormatDateTime(u"ddddd t", EncodeDate(1850, 3, 7), UserDefaultFormatSettings));
    // 29 February is written even for 1900, a common year, while 31 April counts as no date.
    EXPECT_EQ(YearMonthDayAsString({1900, 2, 29}, tlpb_days), u"1900/Feb/29");
    EXPECT_EQ(YearMonthDayAsString({1850, 4, 31}, tlpb_days), u"??");

    EXPECT_EQ(AbbreviatedYearMonthDayAsString({1850, 3, 7}, tlpb_decades), u"1850");
    // The short form keeps only the part that changes from one period to the next: two digits of
    // the year, the month's name, or the day without padding.
    EXPECT_EQ(AbbreviatedYearMonthDayAsString({1850, 3, 7}, tlpb_years), u"50");
    EXPECT_EQ(AbbreviatedYearMonthDayAsString({1850, 3, 7}, tlpb_months), u"Mar");
    EXPECT_EQ(AbbreviatedYearMonthDayAsString({1850, 3, 7}, tlpb_days), u"7");
}

TEST(JulianDateRoutines, PeriodsHaveBounds) {
    // Larger bases cut the year down by whole division: 1999 / 10 * 10 = 1990, and the period ends
    // nine years later. For -1234 the division gives -1, so the period runs from -1000 to -1. The
    // week base has the bounds of the whole month.
    struct Case {
        TYearMonthDay date;
        TTimeLinePlotbase base;
        TYearMonthDay start, end;
    } cases[] = {
        {{1999, 5, 17}, tlpb_millennia, {1000, 1, 1}, {1999, 12, 31}},
        {{1999, 5, 17}, tlpb_centuries, {1900, 1, 1}, {1999, 12, 31}},
        {{1999, 5, 17}, tlpb_decades, {1990, 1, 1}, {1999, 12, 31}},
        {{1999, 5, 17}, tlpb_years, {1999, 1, 1}, {1999, 12, 31}},
        {{2024, 2, 10}, tlpb_months, {2024, 2, 1}, {2024, 2, 29}},
        {{2023, 2, 10}, tlpb_weeks, {2023, 2, 1}, {2023, 2, 28}},
        {{2023, 2, 10}, tlpb_days, {2023, 2, 10}, {2023, 2, 10}},
        {{-1234, 5, 6}, tlpb_millennia, {-1000, 1, 1}, {-1, 12, 31}}, // divisions truncate toward zero
    };
    for (const Case& c : cases) {
        const TYearMonthDay s = StartOfPeriod(c.date, c.base), e = EndOfPeriod(c.date, c.base);
        EXPECT_TRUE(IsDate(s, c.start.year, c.start.month, c.start.day)) << int(c.base);
        EXPECT_TRUE(IsDate(e, c.end.year, c.end.month, c.end.day)) << int(c.base);
    }
}

TEST(JulianDateRoutines, PeriodsAreCounted) {
    const TYearMonthDay d{2020, 3, 15};
    EXPECT_EQ(PeriodsBetween(d, d, tlpb_months), 0);
    // Decades already count 1 for two equal dates, where months count 0.
    EXPECT_EQ(PeriodsBetween(d, d, tlpb_decades), 1);
    EXPECT_EQ(PeriodsBetween({2020, 1, 1}, {2020, 12, 31}, tlpb_months), 12);
    // A month counts as four weeks, so the twelve months give 48 and not 52.
    EXPECT_EQ(PeriodsBetween({2020, 1, 1}, {2020, 12, 31}, tlpb_weeks), 48);
    EXPECT_EQ(PeriodsBetween({2020, 1, 1}, {2020, 1, 11}, tlpb_days), 10);
    // 119 years hold one full century and part of a second, and the part counts too.
    EXPECT_EQ(PeriodsBetween({1901, 1, 1}, {2020, 1, 1}, tlpb_centuries), 2);
    EXPECT_EQ(PeriodsBetween({2020, 1, 1}, {1990, 1, 1}, tlpb_years), 30); // order does not matter
    EXPECT_EQ(PeriodsBetween(d, {2021, 1, 1}, tlpb_custom), 1);

    // Period numbers start at zero, so a date in the month after the first one is in period 1.
    EXPECT_EQ(PeriodNumberFor({2020, 1, 1}, {2020, 2, 15}, tlpb_months), 1);
    EXPECT_EQ(PeriodNumberFor({2020, 1, 1}, {2020, 1, 20}, tlpb_weeks), 2);
    EXPECT_EQ(PeriodNumberFor({2020, 1, 1}, {2020, 1, 1}, tlpb_years), 0);
    EXPECT_EQ(PeriodNumberFor({1900, 1, 1}, {1999, 12, 31}, tlpb_decades), 9);
    // The hour base gives 0 even for dates a century apart.
    EXPECT_EQ(PeriodNumberFor({1900, 1, 1}, {1999, 12, 31}, tlpb_hours), 0);
}

TEST(JulianDateRoutines, DaysInMonthFollowTheGregorianRule) {
    EXPECT_EQ(DaysInYearMonth(2000, 2), 29);
    EXPECT_EQ(DaysInYearMonth(1900, 2), 28);
    // Negative years follow the same rule of division, and -4 divides by 4.
    EXPECT_EQ(DaysInYearMonth(-4, 2), 29);
    EXPECT_EQ(DaysInYearMonth(2023, 4), 30);
    // An impossible month gives 0 here, whereas the Julian conversion holds month 13 to 12.
    EXPECT_EQ(DaysInYearMonth(2023, 13), 0);
}

// A date column reads as the rest of the suite writes a date: the user's
// short date and time, not the timelines' "2026/Dec/17 12:57".
TEST(JulianDateRoutines, AWholeDateAndTimeIsTheUsersShortDateAndTime) {
    // The settings are global, so they are put back at the end. The checks are EXPECT and not
    // ASSERT, so a failed one still reaches that line.
    const TFormatSettings saved = UserDefaultFormatSettings;
    UserDefaultFormatSettings.ShortDateFormat = u"M/d/yyyy";
    UserDefaultFormatSettings.ShortTimeFormat = u"hh:nn";
    // The Julian value of a date is its midnight, so a time is added as a fraction of a day: 777
    // of 1440 minutes is 12:57.
    const double julian = YearMonthDayToJulianAddingConst({2026, 12, 17}) + (12 * 60 + 57) / (24.0 * 60);
    EXPECT_EQ(JulianToStringRemovingConst(tlpb_unknown, false, julian), u"12/17/2026 12:57");
    EXPECT_EQ(JulianToStringRemovingConst(tlpb_custom, false, julian), u"12/17/2026 12:57");
    // A timeline's periods keep their own labels; a year the calendar of
    // the short date cannot hold keeps the year written on its own.
    EXPECT_EQ(JulianToStringRemovingConst(tlpb_days, false, julian), u"2026/Dec/17");
    EXPECT_EQ(YearMonthDayAsString({-300, 3, 1}, tlpb_unknown), u"-0300/Mar/01 00:00");
    UserDefaultFormatSettings = saved;
}

} // namespace
} // namespace kn
