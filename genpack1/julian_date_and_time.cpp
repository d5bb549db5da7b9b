/*
 * Adds the time of day to a day's Julian date.
 */
#include "genpack1/julian_date_and_time.h"

#include "genpack1/JulianDateRoutines.h"

#include <cmath>

namespace kn::JulianDateRoutines {

double DateAndTimeToJulianAddingConst(TDateTime dt) {
    const double day = DateTimeToJulianAddingConst(dt);
    // A zero day means failure and gets no fraction.
    return day == 0 ? 0 : day + (dt - std::floor(dt));
}

} // namespace kn::JulianDateRoutines
