/*
 * Adds a formula's column to a result list by copying the last heading and changing what differs.
 * The formula must already be in the list's parser, since the last one there supplies the title.
 * The checks precede the busy mark, so an early return leaves the list untouched.
 */
#include "tindral/frame/multi_tool_base_columns_logic.h"

#include "genpack3/Parser.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base.h"

#include <algorithm>

namespace kn {

UnicodeString AppendFormulaColumn(TKNBaseDataClass& list) {
    TGridHeaderList* headings = list.GridHeadings();
    const TStringList& formulas = list.ParseFormulaHandler().Original_Strings;
    if (headings == nullptr || headings->Count() == 0 || formulas.Count() == 0)
        return {};
    list.SetListBusy(do_editing);
    TGrid_head32 head;
    headings->GetDatum(headings->Count() - 1, head);
    // The last heading need not carry the highest number: with 0, 3, 1 the new column gets 4, not
    // 2.
    std::int32_t highest = 0;
    for (int i = 0; i < headings->Count(); ++i)
        highest = std::max(highest, headings->OriginalColumnNumber(i));
    const UnicodeString title = formulas[formulas.Count() - 1];
    head.extra_computed = 1;
    head.extra_column_type = tnc_parsed_float;
    head.numerical = 1;
    head.heading_visible = 1;
    head.original_column = static_cast<std::int16_t>(highest + 1);
    head.heading = title;
    headings->AddOne(head);
    list.ListModified.Include(mod_column_numbers_changed);
    list.SetListBusy(no_action);
    return title;
}

} // namespace kn
