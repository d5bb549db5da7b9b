/*
 * Binds a result grid to a list and derives its columns from that list's headings.
 * MatchGridToListType records the list and its type, fixes the number of columns, then loads the
 * headings and alignments, each step reading what the one before it stored. Widths are a separate
 * step, taken by SetupHeaderOriginalColumns after it has reloaded the headings. The remaining
 * methods answer questions about the current row, selection or mouse position, mostly by passing
 * them to the bound list or the cell handler. Most of them accept a grid without a list and then
 * return something empty or do nothing.
 */
#include "components/gridcells/GridHandlerU.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/logging_utilities.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_KN_base_edits.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Base_headingsu.h"

#include <algorithm>

namespace kn {

namespace {

constexpr std::int32_t kExpandLineHelpContext = 2040;
// A file-name list shown with more columns than this takes its standard
// headings.
constexpr std::int32_t kMostFilenameColumns = 10;

} // namespace

TKN_Grid::TKN_Grid(TComponent* AOwner) : TKN_Base_Grid(AOwner) {}

void TKN_Grid::MatchGridToListType(TKorvaneList aList_type, TGrid_alternatives aKindOfDisplay,
                                   TKNSister* aKNList) {
    // List and type are stored first because LoadGridHeaders takes both from the grid, not from
    // the parameters.
    SetCurrentKNList(aKNList);
    SetCurrentListType(aList_type);
    if (CellManager())
        CellManager()->GridSetupLangFontRowcount(this, aKNList, aList_type, aKindOfDisplay);
    else
        SetKindOfDisplay(aKindOfDisplay);
    const std::int32_t headings = aKNList && aKNList->GridHeadings() ? aKNList->GridHeadings()->Count() : 0;
    const std::int32_t standard = Base_headingsu::OfficialStandardNOfHeaders(aList_type);
    // The larger count wins, so a list with extra headings gets a column for each. A file-name
    // list is the exception: with 12 headings and a standard of 8, say, it falls back to 8.
    std::int32_t n = std::max(standard, headings);
    if (aList_type == lt_filename_list && std::max(ColCount(), headings) > kMostFilenameColumns)
        n = standard;
    // Every column starts with the default alignment, which is what remains when SetAlignments
    // returns early for statistics or a missing list.
    fAlignments.assign(static_cast<std::size_t>(std::max(0, n)), default_aligned);
    SetColCount(n);
    LoadGridHeaders();
    SetAlignments(aKNList);
}

void TKN_Grid::ClearList() {
    // The handler is told while the grid still knows its old list type, and before the list
    // pointer is dropped.
    if (CellManager())
        CellManager()->GridSetupLangFontRowcount(this, nullptr, CurrentListType(), grid_none);
    SetCurrentKNList(nullptr);
    SetKindOfDisplay(grid_none);
}

TGrid_header_array TKN_Grid::GetGridHeaders(TKorvaneList aList_type, TKNSister* aKNList) const {
    TGrid_header_array headers;
    if (aKNList && aKNList->GridHeadings())
        CopyGridHeaderListDataToArray(*aKNList->GridHeadings(), headers, _MinimumColumn1Width);
    else
        StandardGridHeaderArray(aList_type, headers);
    return headers;
}

void TKN_Grid::LoadGridHeaders() {
    // The list's own headings count as well as the columns: binding has
    // already cut the columns to the standard number.
    const std::int32_t list_columns =
        CurrentKNList() && CurrentKNList()->GridHeadings() ? CurrentKNList()->GridHeadings()->Count() : 0;
    // If binding has cut 12 headings to 8 columns, ColCount alone would pass this test and the
    // list's own 12 headings would be loaded for 8 columns.
    if (CurrentListType() == lt_filename_list && std::max(ColCount(), list_columns) > kMostFilenameColumns) {
        StandardGridHeaderArray(lt_filename_list, grid_headers);
        SetColCount(Base_headingsu::OfficialStandardNOfHeaders(lt_filename_list));
        return;
    }
    grid_headers = GetGridHeaders(CurrentListType(), CurrentKNList());
}

// The widths are read from grid_headers, so the headings have to be loaded first.
void TKN_Grid::SetupHeaderOriginalColumns() {
    LoadGridHeaders();
    SetColumnWidths();
}

// Column 0 keeps its width. The loop stops at the shorter of the columns and the headings, as the
// two counts can differ.
void TKN_Grid::SetColumnWidths() {
    const std::int32_t last =
        std::min<std::int32_t>(ColCount(), static_cast<std::int32_t>(grid_headers.size()));
    for (std::int32_t c = 1; c < last; ++c) {
        const TGrid_head32& h = grid_headers[static_cast<std::size_t>(c)];
        // A hidden column stays in the grid at width 0, so column numbers still match the
        // headings; the widening step passes over it for that width.
        if (!h.heading_visible) {
            SetColWidths(c, 0);
            continue;
        }
        std::int32_t width = DimensionScaledForDPI(h.pixel_width96);
        if (c == 1) {
            width = std::max(_MinimumColumn1Width, width);
            const std::int32_t monitor = Screen.MonitorWidthOf(OwnerForm ? static_cast<QWidget*>(OwnerForm)
                                                                         : static_cast<QWidget*>(this));
            // Nine tenths of the monitor, in whole tenths.
            width = std::min(width, monitor / 10 * 9);
            if (!GetLogFilename().empty())
                AddToLogFile(Format(u"MinCol1Width %d, col 1 now %d", {_MinimumColumn1Width, width}));
        }
        SetColWidths(c, width);
    }
    WidenColumnsToTheirTexts();
}

void TKN_Grid::WidenColumnsToTheirTexts() {
    // The widths above were chosen for a narrower font than most desktops
    // have: a date showed as "12/25/", a number without its " ptw". The
    // first rows tell how wide a column's texts are; column 1 (the lines,
    // the words) keeps its width, which the user sets.
    constexpr std::int32_t kRowsMeasured = 100;
    if (!CellManager())
        return;
    TCanvas& canvas = Canvas();
    // The font is kept here and put back at the end, so that measuring leaves the canvas font as
    // it was.
    const TFont font = canvas.Font;
    const std::int32_t first = FixedRows();
    // With one fixed row and 5000 rows in all, rows 1 to 100 are measured. Without data rows the
    // last row lies before the first, nothing is measured and the widths stay.
    const std::int32_t last_row = std::min(RowCount() - 1, first + kRowsMeasured - 1);
    for (std::int32_t c = 2; c < ColCount(); ++c) {
        if (ColWidths(c) <= 0)
            continue;
        std::int32_t widest = 0;
        for (std::int32_t r = first; r <= last_row; ++r)
            widest = std::max(widest, CellManager()->ShownCellWidth(canvas, c, r));
        // The grid line takes a pixel.
        if (widest > 0)
            ++widest;
        // Columns only grow here: a widest text of 72 makes a column of 60 into 73, while one of
        // 90 is left alone.
        if (widest > ColWidths(c))
            SetColWidths(c, widest);
    }
    canvas.Font = font;
}

// Column 0 and numerical columns go to the right whatever the list says; the others follow the
// list's headings. It reads grid_headers, so it must run after they are loaded.
void TKN_Grid::SetAlignments(TKNSister* list) {
    if (KindOfDisplay() == grid_statistics || !list)
        return;
    TGridHeaderList* headings = list->GridHeadings();
    for (std::size_t i = 0; i < grid_headers.size(); ++i) {
        if (i >= fAlignments.size())
            fAlignments.resize(i + 1, default_aligned);
        if (i == 0 || grid_headers[i].numerical)
            fAlignments[i] = right_aligned;
        else
            fAlignments[i] = headings ? headings->GetAlignment(static_cast<int>(i)) : default_aligned;
    }
}

// The value is also passed to the list bound at this moment; binding another list later does not
// itself repeat that.
void TKN_Grid::SetAlphabeticalSort(Talphabetical_sort value) {
    fAlphabetical_sub_sort = value;
    if (CurrentKNList())
        CurrentKNList()->AlphabeticalSubSort = value;
}

TGrid_data_rec TKN_Grid::GetColumnTotalDataForGrid(std::int32_t ACol, std::int32_t ARow) {
    return CellManager() ? CellManager()->GetColumnTotalDataForGrid(ACol, ARow) : TGrid_data_rec{};
}

bool TKN_Grid::GridDataHasIndex() const {
    return CurrentKNList() && CurrentKNList()->DataHasAssociatedIndexData();
}

std::unique_ptr<T1LongintList> TKN_Grid::GetSelectedRowsAsList() {
    TKNSister* list = CurrentKNList();
    if (!list)
        return std::make_unique<T1LongintList>();
    if (list->MarcacoesExistentes > 0)
        return TKNListEdits(*list).ComputedListOfMarkedRows();
    return list->CopyOfTheSelectedRows(Selection(), KindOfDisplay());
}

UnicodeString TKN_Grid::GetSelectedMainWordAsString() {
    TKNSister* list = CurrentKNList();
    if (!list)
        return {};
    return list->GetMainWordAsString(list->ConvertedForFrequency(Selection().Top - 1, KindOfDisplay()));
}

void TKN_Grid::GrowOrShrinkCurrentRow(bool growing) {
    if (Row() == 0)
        return;
    const std::int32_t h = RowHeights(Row());
    // With a default height of 18 and a maximum of 100, a row of 60 grows to 100 rather than 120,
    // and a row of 30 shrinks to 18 rather than 15.
    SetRowHeights(Row(), growing ? std::min(MaxRowHeight, 2 * h) : std::max(DefaultRowHeight(), h / 2));
    Refresh();
}

// Only two places have hints: the number column while rows can be resized, and the heading row.
// Elsewhere the result is empty, and HelpContext and aCellRect keep their earlier values.
UnicodeString TKN_Grid::HintString(TPoint aMousePoint, TRect& aCellRect) {
    UnicodeString hint;
    int col = -1;
    int row = -1;
    MouseToCell(aMousePoint.X, aMousePoint.Y, col, row);
    if (col == 0 && row > 0 && Options().Contains(goRowSizing)) {
        hint = GeneralRuntime2Const::KNExpandThisLine();
        HelpContext = kExpandLineHelpContext;
    } else if (row == 0 && CurrentKNList() && col >= 0 && col < static_cast<int>(grid_headers.size())) {
        const TGrid_head32& h = grid_headers[static_cast<std::size_t>(col)];
        if (On_HeaderHintTweaked)
            hint = On_HeaderHintTweaked(this, col, h.hint);
        aCellRect = CellRect(col, 0);
        HelpContext = h.HelpContext;
    }
    return hint;
}

UnicodeString TKN_Grid::CellHint(int col, int row, TRect& rect) {
    const TRect cell = CellRect(col, row);
    // HintString works from a point, so the cell is turned into one a pixel inside its corner,
    // which keeps it off the cell's edge.
    return HintString(TPoint{cell.Left + 1, cell.Top + 1}, rect);
}

// Counts from 0 at the first data row: with one fixed row and two totals rows, grid row 5 gives 2.
// The heading and totals rows give negative numbers, which callers must expect.
std::int32_t TKN_Grid::RowToKNBaseListRow() const {
    const std::int32_t totals = CurrentKNList() ? CurrentKNList()->ColumnTotalRowsToShow : 0;
    return Row() - totals - FixedRows();
}

void TKN_Grid::SetComponentStyle(TTMSStyleNumber aStyle) {
    TKN_Base_Grid::SetComponentStyle(aStyle);
}

} // namespace kn
