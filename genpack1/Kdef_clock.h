// The clock the stopwatch of Kdef reads (SetTimingClock installs another),
// for units that time their own work without restarting the stopwatch.
//
// Part of Kdef, kept apart from Kdef_timing.h so that a unit that only reads
// the clock does not depend on the whole of Kdef.
#pragma once

#include "platform/rtl/dateutils.h"

namespace kn {

// Now, or the time of the clock SetTimingClock installed.
TDateTime ClockNow();

} // namespace kn
