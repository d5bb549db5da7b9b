/*
 * Turns a grid cell into the text the grid shows and picks the grid options for a list type.
 * Formatting is not read-only: DecimalFormatIt may change the heading's alignment, the cell's type
 * and its stored main text, so a second call can take another branch than the first.
 */
#include "genpack3/grid_utilities.h"

#include "genpack1/JulianDateRoutines.h"
#include "genpack1/my_string_functions_numbers.h"

namespace kn::Grid_utilities {

UnicodeString DecimalFormatIt(TGrid_data_rec& cell, std::int32_t grid_row, std::int32_t fixed_rows,
                              bool thousands) {
    TGrid_head32& head = cell.GridHeading;
    if (grid_row == 0 && (head.alignment == plotting_aligned || head.alignment == conc_aligned))
        head.alignment = centre_aligned;
    switch (cell.data_type) {
    case ddt_number:
        if (BelowHeadingMinimum(cell))
            return {};
        return FormattedWithDecimals(cell.n_and_disp, head.decimals, thousands);
    case ddt_julian_date:
        // The cell turns into a text cell for good, so the date is converted once; later calls go
        // to the ddt_string case and may change the letter case of the stored text.
        cell.data_type = ddt_string;
        cell.show_word = true;
        cell.word_details[dgso_main] = cell.textual_date == 0
                                           ? UnicodeString(u"??")
                                           : JulianDateRoutines::JulianToStringRemovingConst(
                                                 head.timeline_basis, false, cell.textual_date);
        return cell.word_details[dgso_main];
    case ddt_string:
        // The upper bound on output_case keeps a byte that is no TOutput_results_case value from
        // reaching the cast; such a cell keeps its text.
        if (grid_row >= fixed_rows && head.allow_case_change && head.output_case <= as_it_comes_output)
            cell.word_details[dgso_main] = OutputConvertedStr(
                static_cast<TOutput_results_case>(head.output_case), cell.word_details[dgso_main]);
        return cell.word_details[dgso_main];
    default:
        return cell.word_details[dgso_main];
    }
}

bool BelowHeadingMinimum(const TGrid_data_rec& cell) {
    // The test is strict: with a minimum of 0 a value of -1 counts as below, while 0 itself is
    // shown.
    return cell.data_type == ddt_number && cell.n_and_disp.computed_value < cell.GridHeading.minimum;
}

TGridOptions GridOptionsForListType(TKorvaneList list_type) {
    TGridOptions options{goFixedVertLine, goFixedHorzLine, goVertLine,
                         goHorzLine,      goRangeSelect,   goColSizing};
    switch (list_type) {
    case lt_zudedevance_list:
    case lt_aligner_list:
    case lt_aligner_plaintext_list:
    case lt_viewer_list:
        options.Include(goRowSizing);
        break;
    default:
        break;
    }
    return options;
}

} // namespace kn::Grid_utilities
