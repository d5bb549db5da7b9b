// The cell handler: rows, fonts and heights, cell records and the status
// bar; the base grid's mouse handling and layout.
#include "components/gridcells/tests/grid_test_support.h"
#include "genpack1/Kdef_timing.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Base_headingsu.h"
#include "suite/soundpack.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::TGridFixture;
using test_support::TGridTestList;

// Checks the cell handler and its grid together. A test usually builds a list with a given type
// and row count, binds it through the fixture, and then looks at what the handler or grid reports.
// Cell contents come from a function set on the list, and the grid's events are caught by lambdas
// that record their arguments. Rows are mostly given as displayed: the heading is 0, then come the
// column-total rows, then the data. The mouse tests build on the same fixture with a list already
// bound and shown.
class CellHandlerTest : public ::testing::Test, public TGridFixture {};

// ---------------------------------------------------------------------------
// Rows

TEST_F(CellHandlerTest, ColumnTotalRowsComeBetweenTheHeadingAndTheData) {
    TGridTestList list(lt_word_list, grid_alph_order, 5);
    list.ColumnTotalRowsToShow = 3;
    Bind(list);
    // Total rows are numbered downwards from -1 and data rows upwards from 1. With three totals,
    // display row 4 is therefore data row 4 - 3 = 1.
    const int expected[] = {0, -1, -2, -3, 1, 2};
    for (int display = 0; display < 6; ++display)
        EXPECT_EQ(handler.GetRowNumber(display), expected[display]) << display;
    EXPECT_TRUE(handler.IsHeadingOrHeaderRow(0));
    EXPECT_FALSE(handler.IsHeadingOrHeaderRow(1));
    EXPECT_EQ(grid->RowCount(), 1 + 3 + 5);
}

TEST_F(CellHandlerTest, TheRowCountFollowsTheListAndAnEmptyListShowsTheHeadingOnly) {
    TGridTestList files(lt_filename_list, grid_filenames, 10);
    files.ColumnTotalRowsToShow = 3;
    Bind(files);
    // One heading, three total rows and ten data rows make 14.
    EXPECT_EQ(grid->RowCount(), 14);
    EXPECT_EQ(grid->FixedRows(), 1);

    TGridTestList empty(lt_word_list, grid_alph_order, 0);
    Bind(empty);
    // An empty list leaves the heading as the sole row, and it is then not a fixed one.
    EXPECT_EQ(grid->RowCount(), 1);
    EXPECT_EQ(grid->FixedRows(), 0);
}

// ---------------------------------------------------------------------------
// Fonts and heights

TEST_F(CellHandlerTest, AnUnsetFontBecomesTahomaOfEightPoints) {
    // Zero-initialising leaves the font without a size or a name, which is the unset state that
    // SetLanguage has to fill in.
    Tfixed_lang_details32 lang{};
    lang.lcid = 1033;
    handler.SetLanguage(lang);
    EXPECT_EQ(handler.Language().new_win_font.fontsize, 8);
    EXPECT_EQ(UnicodeString(handler.Language().new_win_font.fontname), u"Tahoma");

    struct Case {
        std::uint8_t size;
        std::int32_t fixed;
    };
    // The expected sizes agree with three quarters of the font size and a floor of 8: 12 gives 9
    // and 16 gives 12, while 9 would give 6.75 and ends at 8.
    for (const Case c : {Case{12, 9}, Case{9, 8}, Case{16, 12}}) {
        handler.SetLanguage(test_support::EnglishLanguage(c.size));
        EXPECT_EQ(handler.FixedFontSize(), c.fixed) << int(c.size);
    }
}

TEST_F(CellHandlerTest, RowHeightsComeFromTheMeasuredTextLines) {
    TGridTestList words(lt_word_list, grid_alph_order, 4);
    Bind(words);
    grid->SetPreferredLinesPerRow(3);
    // Lines 12 pixels high plus an eighth: 13.
    EXPECT_EQ(grid->MinRowHeight, 10);
    EXPECT_EQ(grid->DefaultRowHeight(), 13);
    // Three preferred lines of 13 pixels make 39 for a data row, whereas the default row height
    // stays at a single line.
    EXPECT_EQ(grid->RowHeights(1), 39);
    EXPECT_EQ(grid->RowHeights(4), 39);
    EXPECT_EQ(grid->RowHeights(0), 26); // two heading lines
    // One override is expected although rows 1 and 4 also differ from the default of 13, so the
    // height shared by the data rows must not be stored row by row.
    EXPECT_EQ(grid->RowHeightOverrides(), 1);

    TGridTestList stats(lt_statistics_list, grid_statistics, 4);
    Bind(stats);
    handler.Resize_RowHeights();
    // Four lines of 13 make 52, so the number of heading lines depends on the list that is bound.
    EXPECT_EQ(grid->RowHeights(0), 52); // four heading lines
}

TEST_F(CellHandlerTest, SettingTheSameLanguageAgainRecomputesNothing) {
    TGridTestList words(lt_word_list, grid_alph_order, 4);
    Bind(words);
    handler.SetLanguage(test_support::EnglishLanguage(10));
    // A height of 77 is put in by hand as a marker. It survives a second call with size 10, which
    // shows that nothing was recomputed, and gives way to the normal data height once the size
    // becomes 11.
    grid->SetRowHeights(2, 77);
    handler.SetLanguage(test_support::EnglishLanguage(10));
    EXPECT_EQ(grid->RowHeights(2), 77);
    handler.SetLanguage(test_support::EnglishLanguage(11));
    EXPECT_EQ(grid->RowHeights(2), grid->DataRowHeight());
}

// ---------------------------------------------------------------------------
// Cell records

TEST_F(CellHandlerTest, ABusyListGivesEmptyRecordsAndTweaksDoNotNest) {
    TGridTestList list(lt_word_list, grid_alph_order, 3);
    list.cells = [](std::int32_t, std::int32_t, TGrid_data_rec d) {
        d.word_details[dgso_main] = u"text";
        return d;
    };
    Bind(list);
    int tweaks = 0;
    grid->On_DataTweak = [&](TObject*, int true_col, int col, int row, TGrid_alternatives kind,
                             TGrid_data_rec& d) {
        ++tweaks;
        // The tweak handler calls back into the function that invoked it. Without a guard against
        // nesting this would call itself over and over; the count of 1 below shows that the inner
        // call is dropped.
        handler.DoDataTweak(true_col, col, row, kind, d); // ignored while this one runs
    };
    EXPECT_EQ(handler.GetADrawgridDataRec(1, 1).word_details[dgso_main], u"text");
    EXPECT_EQ(tweaks, 1);

    list.SetListBusy(do_sort);
    EXPECT_EQ(handler.GetADrawgridDataRec(1, 1).word_details[dgso_main], u"");
    // The list is made idle again so that the global flag alone accounts for the next empty
    // record.
    list.SetListBusy(no_action);
    Global_Busy_Dont_Show_Data = true;
    const TGrid_data_rec busy = handler.GetADrawgridDataRec(1, 1);
    // The flag is global and would reach later tests, so it is cleared before the expectations are
    // checked.
    Global_Busy_Dont_Show_Data = false;
    EXPECT_EQ(busy.word_details[dgso_main], u"");
    EXPECT_FALSE(busy.DataOK);
}

TEST_F(CellHandlerTest, ARelativeFigureReachesTheStatusBarAsItsCountOutOfItsBasis) {
    TGridTestList list(lt_word_list, grid_alph_order, 6);
    float source = 2.5f;
    // The source value is captured by reference, so changing it later alters the next record
    // without setting the function again.
    list.cells = [&](std::int32_t, std::int32_t, TGrid_data_rec d) {
        d.data_type = ddt_number;
        d.n_and_disp.computed_value = 1.25f;
        d.n_and_disp.source_value = source;
        d.n_and_disp.basis = 200;
        d.n_and_disp.basis_str = u"tokens";
        return d;
    };
    Bind(list);
    struct Message {
        int row = 0;
        int total = 0;
        UnicodeString text;
        int calls = 0;
    } got;
    grid->On_StatusbarMessage = [&](TObject*, int row, int total, const UnicodeString& info,
                                    TUtilitiesStatusPanels) {
        // The old count is read before the assignment replaces the whole record, so calls go on
        // adding up.
        got = Message{row, total, info, got.calls + 1};
    };
    handler.DoStatusBarMessage(2, 3);
    // The text shows the source value of 2.5 and not the computed 1.25. A fraction gets two
    // decimals, and the whole number 5 further down gets none.
    EXPECT_EQ(got.text, u"2.50 of 200 tokens");
    // The message keeps counting data rows from 1: with no total rows, display row 3 is reported
    // as 3, out of a total of 6 that leaves out the heading.
    EXPECT_EQ(got.row, 3 - 1 + 1);
    EXPECT_EQ(got.total, grid->RowCount() - 1);
    source = 5;
    handler.DoStatusBarMessage(2, 3);
    EXPECT_EQ(got.text, u"5 of 200 tokens");
    // The grid cell itself keeps its number.
    EXPECT_FALSE(list.DataIsForStatusbar);
    EXPECT_EQ(handler.GetADrawgridDataRec(2, 3).data_type, ddt_number);

    // Nothing for the heading or a column-total row.
    list.ColumnTotalRowsToShow = 2;
    // The row count has to be matched again after the number of total rows changes. Rows 1 and 2
    // are now totals, and row 3 is the first data row.
    handler.MatchRowCountToList();
    got.calls = 0;
    handler.DoStatusBarMessage(2, 0);
    handler.DoStatusBarMessage(2, 2);
    EXPECT_EQ(got.calls, 0);
    handler.DoStatusBarMessage(2, 3);
    EXPECT_EQ(got.calls, 1);
}

// ---------------------------------------------------------------------------
// Mouse and keys of the base grid

class BaseGridMouseTest : public CellHandlerTest {
protected:
    // The grid is shown and its columns get an equal width of 60, so that the cell rectangles the
    // clicks are aimed at are laid out and on screen.
    BaseGridMouseTest() : list(lt_word_list, grid_alph_order, 20) {
        Bind(list);
        grid->show();
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, 60);
    }
    // Takes displayed column and row numbers and gives a point well inside the cell, away from the
    // borders where a press could start a resize.
    TPoint Centre(int col, int row) const {
        const TRect r = grid->CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    TGridTestList list;
};

TEST_F(BaseGridMouseTest, AHeadingClickSortsOnTheOriginalColumn) {
    // Columns shown in another order than the list's own.
    TGrid_head32 third;
    list.GridHeadings()->GetDatum(3, third);
    // The heading in position 3 now stands for column 7 of the list, so a sort that used the
    // displayed position would report 3.
    third.original_column = 7;
    list.GridHeadings()->SetDatum(3, third);
    std::vector<std::pair<int, int>> sorts;
    grid->On_Sort = [&](TObject*, int current, int true_col, TtriBool&) {
        sorts.emplace_back(current, true_col);
    };
    const TPoint heading = Centre(3, 0);
    grid->MouseDownAt(mbLeft, ssLeft, heading.X, heading.Y);
    grid->MouseUpAt(mbLeft, 0, heading.X, heading.Y);
    // A press and a release together must sort once, not once each.
    ASSERT_EQ(sorts.size(), 1u);
    EXPECT_EQ(sorts[0], std::make_pair(7, 7));
    EXPECT_EQ(list.true_current_sort_column, 7);
    const TPoint corner = Centre(0, 0);
    grid->MouseDownAt(mbLeft, ssLeft, corner.X, corner.Y);
    // Pressing on the heading of the number column adds no sort.
    EXPECT_EQ(sorts.size(), 1u);
}

TEST_F(BaseGridMouseTest, CtrlClickOnTheNumberCellMarksTheRow) {
    std::vector<std::pair<int, bool>> marks;
    std::vector<int> clicks;
    grid->On_MarkOrUnmark = [&](TObject*, int row, bool pos) { marks.emplace_back(row, pos); };
    grid->On_Column0Click = [&](TObject*, int row) { clicks.push_back(row); };
    const TPoint number = Centre(0, 4);
    grid->MouseDownAt(mbLeft, ssLeft, number.X, number.Y);
    EXPECT_TRUE(marks.empty());
    // A plain click on the number cell is reported as a click and marks nothing; with Ctrl held
    // the same cell marks row 4 and makes it current.
    EXPECT_EQ(clicks, std::vector<int>{4});
    grid->MouseDownAt(mbLeft, ssLeft | ssCtrl, number.X, number.Y);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0], std::make_pair(4, true));
    EXPECT_EQ(grid->Row(), 4);
}

TEST_F(BaseGridMouseTest, TheLineDisplacementStopsAtFiftyEitherWay) {
    grid->MoveHorizontalConcDisplacement(30);
    grid->MoveHorizontalConcDisplacement(30);
    // Two moves of 30 would reach 60 and stop at 50. From there -120 would lead to -70 and stops
    // at -50.
    EXPECT_EQ(grid->HorizontalConcDisplacement(), 50);
    grid->MoveHorizontalConcDisplacement(-120);
    EXPECT_EQ(grid->HorizontalConcDisplacement(), -50);
    grid->SetHorizontalConcDisplacement(77); // unlimited when set
    EXPECT_EQ(grid->HorizontalConcDisplacement(), 77);
}

TEST_F(BaseGridMouseTest, TheMouseOverAPlotColumnReportsCellCoordinates) {
    TGridTestList plots(lt_zudedevance_plot_list, grid_alph_order, 5);
    Bind(plots);
    // Columns 5 and 6 are both aimed at below, so the grid is given eight columns, and the widths
    // are set again to cover them.
    grid->SetColCount(8);
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetColWidths(c, 60);
    struct Move {
        int x, y, col, row;
    };
    std::vector<Move> moves;
    grid->On_MouseMove = [&](TObject*, int x, int y, int col, int row, const TRect&) {
        moves.push_back(Move{x, y, col, row});
    };
    const TRect cell = grid->CellRect(6, 2);
    grid->MouseMoveAt(0, cell.Left + 7, cell.Top + 3);
    grid->MouseMoveAt(ssShift, cell.Left + 7, cell.Top + 3);       // a key held
    grid->MouseMoveAt(0, grid->CellRect(5, 2).Left + 1, cell.Top); // another column
    // Of the three moves only the first counts: the second has Shift held and the third is over
    // column 5.
    ASSERT_EQ(moves.size(), 1u);
    // The position is measured from the corner of the cell, so the offsets of 7 and 3 come back
    // unchanged. Display row 2 is reported as 1 because the heading is left out.
    EXPECT_EQ(moves[0].x, 7);
    EXPECT_EQ(moves[0].y, 3);
    EXPECT_EQ(moves[0].col, 6);
    EXPECT_EQ(moves[0].row, 1);
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(CellHandlerTest, ColumnWidthsFollowTheHeadingsAndTheMonitor) {
    TGridTestList list(lt_word_list, grid_alph_order, 3);
    Bind(list);
    grid->show();
    struct Case {
        int ppi;
        int column;
        std::int16_t width96;
        bool visible;
        int minimum;
        int expected;
    };
    // The wide column is cut to 1366 / 10 = 136, times 9 = 1224; multiplying first would give
    // 1229. A width of 50 is raised to the minimum of 120, a hidden column gets 0, and 100 at 144
    // dots per inch becomes 100 * 144 / 96 = 150.
    const Case cases[] = {
        {96, 1, 1500, true, 0, 1224}, // nine tenths of 1366 in whole tenths
        {96, 1, 50, true, 120, 120},  {96, 1, 300, false, 0, 0},
        {144, 2, 100, true, 0, 150},  {96, 2, 100, true, 0, 100},
    };
    for (const Case& c : cases) {
        Screen.SetFixedMetrics(c.ppi, 1366);
        grid->OwnerForm = nullptr;
        // The form is created after the metrics are set, so that it comes into being under the
        // resolution of the case.
        auto form = std::make_unique<TForm>(nullptr);
        grid->OwnerForm = form.get();
        grid->_MinimumColumn1Width = c.minimum;
        TGrid_header_array headers = grid->GridHeaders();
        grid->LoadGridHeaders();
        // The grid's own headers are changed in place after loading, because SetColumnWidths is to
        // work from these values.
        auto& h = const_cast<TGrid_header_array&>(grid->GridHeaders());
        h[static_cast<std::size_t>(c.column)].pixel_width96 = c.width96;
        h[static_cast<std::size_t>(c.column)].heading_visible = c.visible;
        grid->SetColumnWidths();
        EXPECT_EQ(grid->ColWidths(c.column), c.expected) << c.ppi << " " << c.width96;
        // The form is destroyed at the end of each pass, so the grid must let go of its pointer
        // first.
        grid->OwnerForm = nullptr;
    }
}

TEST_F(CellHandlerTest, AFileNameListWithManyColumnsFallsBackToTheStandardHeadings) {
    TGridTestList files(lt_filename_list, grid_filenames, 3);
    // Extra headings bring the list up to twelve whatever number it starts with.
    for (int extra = files.GridHeadings()->Count(); extra < 12; ++extra) {
        TGrid_head32 h;
        h.heading = u"extra";
        files.GridHeadings()->AddOne(h);
    }
    ASSERT_EQ(files.GridHeadings()->Count(), 12);
    Bind(files);
    const int standard = Base_headingsu::OfficialStandardNOfHeaders(lt_filename_list);
    EXPECT_EQ(grid->ColCount(), standard);
    TGrid_header_array expected;
    StandardGridHeaderArray(lt_filename_list, expected);
    ASSERT_EQ(grid->GridHeaders().size(), expected.size());
    // The last heading is compared as well, since a matching count alone would not show that the
    // added ones were dropped.
    EXPECT_EQ(grid->GridHeaders().back().heading, expected.back().heading);
}

TEST_F(CellHandlerTest, SavedPositionsAreRestoredOnlyWhileTheyFit) {
    auto list = std::make_unique<TGridTestList>(lt_word_list, grid_alph_order, 40);
    Bind(*list);
    grid->show();
    grid->SetRow(30);
    grid->SaveCurrentPositions();
    grid->SetRow(2);
    grid->RestoreCurrentPositions();
    EXPECT_EQ(grid->Row(), 30);
    grid->SaveCurrentPositions();
    TGridTestList shorter(lt_word_list, grid_alph_order, 10);
    Bind(shorter);
    grid->SetRow(3);
    grid->RestoreCurrentPositions();
    // The saved row 30 does not exist in a list of ten, so restoring leaves the grid on row 3.
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(CellHandlerTest, GrowingAndShrinkingTheCurrentRow) {
    TGridTestList list(lt_word_list, grid_alph_order, 10);
    Bind(list);
    grid->show();
    grid->SetRow(3);
    grid->SetRowHeights(3, 20);
    grid->GrowOrShrinkCurrentRow(true);
    EXPECT_EQ(grid->RowHeights(3), 40);
    grid->GrowOrShrinkCurrentRow(false);
    EXPECT_EQ(grid->RowHeights(3), 20);
    // Shrinking twice more from 20 stops at the default row height, and growing from 2000 ends at
    // MaxRowHeight.
    grid->GrowOrShrinkCurrentRow(false);
    grid->GrowOrShrinkCurrentRow(false);
    EXPECT_EQ(grid->RowHeights(3), grid->DefaultRowHeight());
    grid->SetRowHeights(3, 2000);
    grid->GrowOrShrinkCurrentRow(true);
    EXPECT_EQ(grid->RowHeights(3), grid->MaxRowHeight);
}

// Stands in for a real voice and keeps what it is told to say. The flags start at -1 so that a
// recorded 0 can be told from no call at all.
class RecordingVoice : public TSpVoice {
public:
    void Speak(const UnicodeString& text, std::int32_t flags) override {
        spoken.push_back(text);
        last_flags = flags;
    }
    std::vector<UnicodeString> spoken;
    std::int32_t last_flags = -1;
};

TEST_F(CellHandlerTest, SpeakingAColumnTotalSpeaksTheTotalsText) {
    TGridTestList list(lt_word_list, grid_alph_order, 4);
    // With one total row, row 1 holds the totals and row 2 is the first data row.
    list.ColumnTotalRowsToShow = 1;
    list.cells = [](std::int32_t, std::int32_t, TGrid_data_rec d) {
        d.data_type = ddt_string;
        d.word_details[dgso_main] = u"cell text";
        return d;
    };
    Bind(list);
    RecordingVoice voice;
    grid->SpeakALine(0, 1, &voice);
    grid->SpeakALine(2, 2, &voice);
    grid->SpeakALine(u"", &voice);
    // Three calls leave two entries, because an empty text is not passed on to the voice.
    ASSERT_EQ(voice.spoken.size(), 2u);
    EXPECT_EQ(voice.spoken[0], RelevantAffixesOfStringData(list.GetColumnTotalDataForGrid(0, 1)));
    EXPECT_NE(voice.spoken[0], u"cell text");
    EXPECT_EQ(voice.spoken[1], u"cell text");
    EXPECT_EQ(voice.last_flags, 0);
}

TEST_F(CellHandlerTest, AStyleChangeTellsTheWindowFirstThenTakesTheUnusedBackground) {
    std::vector<TColor> colour_when_told;
    grid->SetColor(0x123456);
    // The handler notes the grid's colour at the moment it is told. Finding the old 0x123456 there
    // proves that the background changes only afterwards.
    grid->On_StyleChanged = [&](TObject*) { colour_when_told.push_back(grid->Color()); };
    grid->SetComponentStyle(Global_TMSStyle);
    ASSERT_EQ(colour_when_told.size(), 1u);
    EXPECT_EQ(colour_when_told[0], 0x123456);
    EXPECT_EQ(grid->Color(), handler.GetWordHandling1ColourDetails()[wh_unused_background]);
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST_F(CellHandlerTest, TheRowsToActOnAreTheMarkedOnesBeforeTheSelection) {
    TGridTestList list(lt_word_list, grid_alph_order, 10);
    Bind(list);
    grid->show();
    // The selection covers rows 3 to 5, which gives the three rows expected while nothing is
    // marked.
    grid->SetSelection(TGridRect{1, 3, 2, 5});
    std::unique_ptr<T1LongintList> rows = grid->GetSelectedRowsAsList();
    ASSERT_EQ(rows->Count(), 3);
    TKNListEdits edits(list);
    // Both marked rows lie outside the selection, so the result shows which source was used. Row 7
    // is marked with 1 and row 1 with 2, and the list follows those values rather than the row
    // numbers.
    edits.SetMarcacao(7, 1);
    edits.SetMarcacao(1, 2);
    ASSERT_GT(list.MarcacoesExistentes, 0);
    rows = grid->GetSelectedRowsAsList();
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_EQ(rows->GetAValue(0), 7); // the head first
    EXPECT_EQ(rows->GetAValue(1), 1);
}

} // namespace
} // namespace kn
