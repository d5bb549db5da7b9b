// Colour values resolved to the colours they stand for.
#pragma once

#include "genpack1/my_types_mini.h"

namespace kn {

// A negative value names a system colour by its low byte and gives that
// colour's current value; any other value is returned unchanged.
TColor MyColourToRGB(TColor colour);

} // namespace kn
