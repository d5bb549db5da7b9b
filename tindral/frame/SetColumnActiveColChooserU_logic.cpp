/*
 * Turns a list's Set-column numbers into display texts and takes back an index into that same
 * order, so the numbers must not change between the two calls.
 */
#include "tindral/frame/SetColumnActiveColChooserU_logic.h"

#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/sysutils.h"

namespace kn {

std::vector<UnicodeString> SetColumnAlternatives(TKNBaseDataClass& list) {
    list.RecomputeColumnSetnums();
    std::vector<UnicodeString> items;
    const TKNActiveLongintList& setnums = list.ColumnSetnums();
    for (std::int32_t i = 0; i < setnums.Count(); ++i) {
        const int column = list.GridHeadings()->CurrentColumnNumber(setnums.GetAValue(i));
        // Headings are looked up by the 0-based column, but the text counts from 1: column 3 is
        // shown as "4 (...)".
        items.push_back(Format(u"%d (%s)", {column + 1, list.GridHeadings()->GetAHeading(column)}));
    }
    return items;
}

void TakeSetColumnChoice(TKNBaseDataClass& list, int chosen) {
    if (chosen >= 0 && chosen < list.ColumnSetnums().Count())
        list.ColumnSetnums().SetCurrentItem(chosen);
}

} // namespace kn
