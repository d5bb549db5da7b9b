// The final text of a grid cell and the grid options of each list type.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/grid_types.h"

#include <cstdint>

namespace kn {

// The grid options (TGridOption, TGridOptions) are the draw grid's own.

namespace Grid_utilities {

// The cell's display text. A heading cell meant for plots or lines is
// centred; a number below the heading's minimum shows nothing; a date cell
// becomes a text cell showing its date ("??" for none); a text cell below
// the fixed rows takes the heading's output case when the heading allows it.
UnicodeString DecimalFormatIt(TGrid_data_rec& cell, std::int32_t grid_row, std::int32_t fixed_rows,
                              bool thousands);
// A number cell whose value lies below its heading's minimum, which the grid
// and every export leave empty.
bool BelowHeadingMinimum(const TGrid_data_rec& cell);
TGridOptions GridOptionsForListType(TKorvaneList list_type);

} // namespace Grid_utilities
} // namespace kn
