/*
 * Checks how a grid cell turns into display text, which options a list type gives its grid, and
 * the default sort. DecimalFormatIt takes the cell by reference and may change it as well as
 * return text, so the tests look at both and use separate cells where an earlier call could
 * interfere.
 */
#include "genpack1/JulianDateRoutines.h"
#include "genpack3/grid_utilities.h"
#include "genpack3/kdef_default_consts.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Grid_utilities;

TGrid_data_rec NumberCell(float value, float minimum, std::uint8_t decimals) {
    TGrid_data_rec cell;
    cell.data_type = ddt_number;
    cell.n_and_disp.number_display = gdd_only_as_float;
    cell.n_and_disp.computed_value = value;
    cell.GridHeading.minimum = minimum;
    cell.GridHeading.decimals = decimals;
    return cell;
}

TEST(GridUtilities, NumbersBelowTheHeadingsMinimumShowNothing) {
    // The limit itself counts as shown: 2.0 is under 3.0 and gives an empty text, while 3.0 does
    // not.
    TGrid_data_rec below = NumberCell(2.0f, 3.0f, 1);
    EXPECT_EQ(DecimalFormatIt(below, 1, 1, false), u"");
    TGrid_data_rec at = NumberCell(3.0f, 3.0f, 1);
    EXPECT_NE(DecimalFormatIt(at, 1, 1, false), u"");
}

TEST(GridUtilities, DateCellsBecomeTextWithTheirDate) {
    TGrid_data_rec none;
    none.data_type = ddt_julian_date;
    // The call turns the cell itself into a string cell, so a second call would no longer see a
    // date.
    EXPECT_EQ(DecimalFormatIt(none, 1, 1, false), u"??");
    EXPECT_EQ(none.data_type, ddt_string);
    EXPECT_TRUE(none.show_word);

    TGrid_data_rec dated;
    dated.data_type = ddt_julian_date;
    dated.textual_date = JulianDateRoutines::YearMonthDayToJulianAddingConst({1999, 12, 31});
    EXPECT_NE(DecimalFormatIt(dated, 1, 1, false).find(u"1999"), UnicodeString::npos);
}

TEST(GridUtilities, TextBelowTheFixedRowsTakesTheOutputCaseWhenAllowed) {
    TGrid_data_rec cell;
    cell.word_details[dgso_main] = u"Word";
    cell.GridHeading.output_case = upper_case_output;
    cell.GridHeading.allow_case_change = 1;
    TGrid_data_rec heading_row = cell;
    EXPECT_EQ(DecimalFormatIt(heading_row, 0, 1, false), u"Word");
    EXPECT_EQ(DecimalFormatIt(cell, 1, 1, false), u"WORD");
    TGrid_data_rec fixed = cell;
    // The call above may have changed the cell this was copied from, so the text is set afresh.
    fixed.word_details[dgso_main] = u"Word";
    fixed.GridHeading.allow_case_change = 0;
    EXPECT_EQ(DecimalFormatIt(fixed, 1, 1, false), u"Word");
}

TEST(GridUtilities, HeadingCellsForPlotsAndLinesAreCentred) {
    TGrid_data_rec plot;
    plot.GridHeading.alignment = plotting_aligned;
    DecimalFormatIt(plot, 0, 1, false);
    EXPECT_EQ(plot.GridHeading.alignment, centre_aligned);
    TGrid_data_rec line;
    line.GridHeading.alignment = conc_aligned;
    DecimalFormatIt(line, 2, 1, false);
    EXPECT_EQ(line.GridHeading.alignment, conc_aligned) << "only in the heading row";
}

TEST(GridUtilities, OnlyLineListsMaySizeTheirRows) {
    EXPECT_EQ(GridOptionsForListType(lt_word_list).bits[0], 159);
    EXPECT_FALSE(GridOptionsForListType(lt_word_list).Contains(goRowSizing));
    // 159 is 128 + 16 + 8 + 4 + 2 + 1, without the 64 that stands for row sizing; these four types
    // add just that bit.
    for (TKorvaneList t : {lt_zudedevance_list, lt_aligner_list, lt_aligner_plaintext_list, lt_viewer_list}) {
        EXPECT_EQ(GridOptionsForListType(t).bits[0], 159 + 64) << int(t);
    }
}

TEST(DefaultConsts, TheZudedevanceSortIsLeftThenRightTwice) {
    Ttreble_sort sort{};
    Kdef_default_consts::SetConcSortToDefault(sort);
    EXPECT_EQ(sort, (Ttreble_sort{4, 6, 6}));
}

} // namespace
} // namespace kn
