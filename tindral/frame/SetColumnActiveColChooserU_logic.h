// What the "Active Set Column" dialog offers without its window: one item
// per Set column of a list, and the choice taken back.
#pragma once

#include "platform/rtl/ustring.h"

#include <vector>

namespace kn {

class TKNBaseDataClass;

inline constexpr std::int32_t kSetColumnChooserHelpContext = 5850;

// The list's Set columns recomputed, each offered as "<1-based grid
// column> (<its heading>)", in the order of the list's Set-column numbers.
std::vector<UnicodeString> SetColumnAlternatives(TKNBaseDataClass& list);
// The chosen item (-1: none) becomes the active Set column.
void TakeSetColumnChoice(TKNBaseDataClass& list, int chosen);

} // namespace kn
