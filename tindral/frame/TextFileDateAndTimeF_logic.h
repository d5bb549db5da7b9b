// The choices of the text date dialog without its window: the delicacy
// items, what a change of delicacy does to the date, and the Julian date
// the dialog hands on.
#pragma once

#include "genpack1/JulianDateRoutines.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// One item of a delicacy combo: its caption and the basis it stands for.
struct TTimelineBasisItem {
    UnicodeString caption;
    TTimeLinePlotbase basis;
};
// The items of the timeline basis combo, coarsest first: every basis but
// the data field.
const std::vector<TTimelineBasisItem>& TimelineBasisItems();

// The date as the dialog's spin edits hold it.
struct TTextDateParts {
    std::int32_t year = 0;
    std::int32_t month = 1;
    std::int32_t day = 1;
    std::int32_t hour = 12;
};

// What a delicacy asks of the edits.
struct TDelicacyLayout {
    TTextDateParts date;
    std::int32_t year_step = 1;
    bool month_enabled = true;
    bool day_enabled = true;
    bool hour_enabled = true;
};

inline constexpr std::int32_t kLeastTextYear = -4000;
inline constexpr std::int32_t kMostTextYear = 4000;

// The year step of a basis: 1000, 100, 10 for millennia, centuries,
// decades; 1 otherwise.
std::int32_t YearStepOf(TTimeLinePlotbase basis);
// The year moved to the middle of its millennium, century or decade, away
// from zero by its sign; other bases leave it.
std::int32_t RoundedYear(std::int32_t year, TTimeLinePlotbase basis);
// The date after choosing the basis: parts finer than the basis reset,
// the year rounded when asked.
TDelicacyLayout DelicacyChosen(TTextDateParts date, TTimeLinePlotbase basis, bool rounding);
// The Julian date (with the year constant) of the chosen date; the day is
// held to its month's length. Above the year 1000 the hour counts.
double ChosenJulianDate(TTextDateParts date);

} // namespace kn
