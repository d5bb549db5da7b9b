// Small helpers of the controller's settings pages: offering the optional
// columns of a result list with their default visibility, storing the
// user's choice, and choosing list and combo items without going out of
// range.
#pragma once

#include "genpack1/Kdef.h"

#include <cstdint>

namespace kn {

class TComboControl;
class TGridHeaderList;
class TCustomListBox;
class TItemGroupControl;

// Fills the group with columns 1 to min(20, headings - 1) of the list
// type's standard headings (word, key-word and zudedevance lists; none for
// other types), each as "heading (hint)", ticked when shown by default.
void FillDefaultColumnsGroup(TItemGroupControl& check_group, TKorvaneList list_type);
// The same from the given headings.
void FillDefaultColumnsGroup(TItemGroupControl& check_group, TKorvaneList list_type,
                             const TGridHeaderList& headings);
// Item i's tick becomes column i + 1's default visibility; the number of
// defaults that changed.
std::int32_t StoreDefaultColumns(const TItemGroupControl& check_group, TKorvaneList list_type);

// Item n when it exists; otherwise the first item, or none (-1) when there
// are no items.
void SelectListBoxItem(TCustomListBox& list_box, std::int32_t n);
void SafeSetItemIndex(TComboControl& combo_box, std::int32_t index);

} // namespace kn
