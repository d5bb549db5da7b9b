// The computed column a user formula gives a result list, made without a
// window so that tests and the column commands share it.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

class TKNBaseDataClass;

// Appends a column computed by the list's last formula: a copy of the last
// heading, numeric and visible, titled with the formula as the list keeps
// it, and numbered after every column the list has, so that it never takes
// the number of a column already there. The list is marked as having changed
// columns. The title, or empty (nothing added) when the list has no formula
// or no headings.
UnicodeString AppendFormulaColumn(TKNBaseDataClass& list);

} // namespace kn
