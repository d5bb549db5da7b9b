// The visual style in use by every window of the program.
#pragma once

namespace kn {

// The number of a colour style of the form stylers: 0 to 12 are in use; the
// colour getters treat any other number as their last style.
using TTMSStyleNumber = int;

// The style in use; 7 when the library loads. Read and written on the
// user-interface thread only.
extern TTMSStyleNumber Global_TMSStyle;

} // namespace kn
