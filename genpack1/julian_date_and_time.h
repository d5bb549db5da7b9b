// A file's date and time as a text date: the Julian date of its day (see
// JulianDateRoutines.h) with the time of day kept as the fraction after its
// midnight, so that the date columns show the hour and minute the file was
// written.
#pragma once

#include "platform/rtl/dateutils.h"

namespace kn::JulianDateRoutines {

// The Julian date, with the constant added, of the platform date-time's day
// plus its time of day; 0 when the date cannot be encoded.
double DateAndTimeToJulianAddingConst(TDateTime dt);

} // namespace kn::JulianDateRoutines
