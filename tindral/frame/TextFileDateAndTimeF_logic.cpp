/*
 * Works out the text date without any window: how a timeline basis rounds and fixes parts of it,
 * and how the parts become one Julian number. DelicacyChosen adjusts the parts when the basis
 * changes, and ChosenJulianDate converts them later, correcting impossible days itself.
 */
#include "tindral/frame/TextFileDateAndTimeF_logic.h"

#include <algorithm>

namespace kn {
namespace {

constexpr std::int32_t kHourCountsAfterYear = 1000;
constexpr std::int32_t kMiddleMonth = 7;
constexpr std::int32_t kMiddleHour = 12;

} // namespace

const std::vector<TTimelineBasisItem>& TimelineBasisItems() {
    static const std::vector<TTimelineBasisItem> items = {
        {u"unknown", tlpb_unknown}, {u"millennia", tlpb_millennia}, {u"centuries", tlpb_centuries},
        {u"decades", tlpb_decades}, {u"years", tlpb_years},         {u"months", tlpb_months},
        {u"weeks", tlpb_weeks},     {u"days", tlpb_days},           {u"hours", tlpb_hours},
        {u"custom", tlpb_custom},
    };
    return items;
}

std::int32_t YearStepOf(TTimeLinePlotbase basis) {
    switch (basis) {
    case tlpb_millennia:
        return 1000;
    case tlpb_centuries:
        return 100;
    case tlpb_decades:
        return 10;
    default:
        return 1;
    }
}

// Moves a year to the middle of its step, away from zero: by centuries 1789 gives 1700 + 50 =
// 1750, and -340 gives -300 - 50 = -350. Rounding the result again changes nothing. The clamp
// matters near the limits, where adding half a step could leave the allowed range.
std::int32_t RoundedYear(std::int32_t year, TTimeLinePlotbase basis) {
    const std::int32_t step = YearStepOf(basis);
    if (step == 1)
        return year;
    const std::int32_t half = step / 2;
    const std::int32_t truncated = year / step * step; // towards zero
    return std::clamp(year < 0 ? truncated - half : truncated + half, kLeastTextYear, kMostTextYear);
}

TDelicacyLayout DelicacyChosen(TTextDateParts date, TTimeLinePlotbase basis, bool rounding) {
    TDelicacyLayout layout;
    // These comparisons depend on the enum running from coarse to fine; reordering it would fix or
    // enable the wrong parts.
    if (basis < tlpb_months)
        date.month = kMiddleMonth;
    if (basis < tlpb_days)
        date.day = 1;
    if (basis < tlpb_hours)
        date.hour = kMiddleHour;
    layout.month_enabled = basis > tlpb_years;
    layout.day_enabled = basis > tlpb_weeks;
    layout.hour_enabled = basis > tlpb_days;
    if (rounding)
        date.year = RoundedYear(date.year, basis);
    layout.year_step = YearStepOf(basis);
    layout.date = date;
    return layout;
}

double ChosenJulianDate(TTextDateParts date) {
    const std::int32_t month = std::clamp(date.month, 1, 12);
    const std::int32_t days = JulianDateRoutines::DaysInYearMonth(date.year, month);
    // Day 31 in April becomes 30. The inner max keeps the upper bound at 1 or more, since
    // std::clamp is undefined when the bounds cross.
    const TYearMonthDay ymd{date.year, month, std::clamp(date.day, 1, std::max(days, 1))};
    const double day = JulianDateRoutines::YearMonthDayToJulianAddingConst(ymd);
    // The hour is added as a fraction of a day, so 12 adds 0.5; for the year 1000 and earlier it
    // is dropped.
    if (date.year > kHourCountsAfterYear && date.hour >= 0 && date.hour <= 23)
        return day + date.hour / 24.0;
    return day;
}

} // namespace kn
