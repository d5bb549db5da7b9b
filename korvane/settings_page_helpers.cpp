/*
 * Fills the settings pages' column check lists from a list type's headings and writes the ticks
 * back as default visibility, and keeps list and combo selections within range. Filling and
 * storing share one mapping, item i for column i + 1, so both must change together.
 */
#include "korvane/settings_page_helpers.h"

#include "genpack3/headingsU.h"
#include "platform/ui/qt/std_controls.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>

namespace kn {

namespace {

// Column 0 (the row numbers) is never offered; the shared record keeps
// defaults for columns up to 20.
constexpr int kLastOfferedColumn = 20;

// With 5 items, 3 stays 3, while 7 or -1 becomes 0; with no items the result is -1, no selection.
template <typename Control> int SafeIndex(const Control& control, std::int32_t n) {
    if (n >= 0 && n < control.Items().Count())
        return n;
    return control.Items().Count() > 0 ? 0 : -1;
}

} // namespace

void FillDefaultColumnsGroup(TItemGroupControl& check_group, TKorvaneList list_type) {
    if (list_type != lt_word_list && list_type != lt_keyword_list && list_type != lt_zudedevance_list) {
        check_group.Items().Clear();
        return;
    }
    FillDefaultColumnsGroup(check_group, list_type, *CopyOfBaseHeadings(list_type));
}

void FillDefaultColumnsGroup(TItemGroupControl& check_group, TKorvaneList list_type,
                             const TGridHeaderList& headings) {
    check_group.Items().Clear();
    // Headings include column 0, so 12 headings offer columns 1 to 11. An empty list gives -1 and
    // the loop does not run.
    const int last = std::min(kLastOfferedColumn, headings.Count() - 1);
    for (int column = 1; column <= last; ++column) {
        TGrid_head32 heading;
        headings.GetDatum(column, heading);
        check_group.Items().Add(heading.heading + u" (" + heading.hint + u")");
        check_group.SetItemChecked(column - 1, GetDefaultColumnVisible(list_type, column));
    }
}

std::int32_t StoreDefaultColumns(const TItemGroupControl& check_group, TKorvaneList list_type) {
    std::int32_t changes = 0;
    // Counts only the calls that report a change, so storing an untouched group gives 0.
    for (int i = 0; i < check_group.Items().Count(); ++i)
        if (SetDefaultColumnVisible(list_type, i + 1, check_group.ItemChecked(i)))
            ++changes;
    return changes;
}

void SelectListBoxItem(TCustomListBox& list_box, std::int32_t n) {
    list_box.SetItemIndex(SafeIndex(list_box, n));
}

void SafeSetItemIndex(TComboControl& combo_box, std::int32_t index) {
    combo_box.SetItemIndex(SafeIndex(combo_box, index));
}

} // namespace kn
