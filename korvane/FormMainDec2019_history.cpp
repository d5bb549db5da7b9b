// The "Previous results" page: a tab per history list over a grid of the
// active list's files with the time each was last used. A double click
// reopens a file; a tool's report of a saved file adds it.
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes_stringlist_sorts.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_string_functions_lists.h"
#include "korvane/FormMainDec2019.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/place_control.h"

namespace kn {

namespace {

// The hub stores the saved file's name before it passes this code on, so HistoryCommand can read
// it from LastHistoryFile.
constexpr std::uint16_t kFileSavedCommand = 615;
constexpr std::int32_t kDateColumn = 1;
constexpr int kTabSetHeight = 26;

// The order is that of history_.HistoryStrings: a tab's index, the grid's data set and the list's
// index are one number.
const std::array<const char16_t*, kHistoryTabCount> kHistoryTabCaptions = {
    u"Zudedevances", u"Key Word lists", u"Word lists", u"Indexes, KW Databases etc."};

} // namespace

// The grid keeps no copy of the files. Its callbacks ask ShownHistory each time, so after a list
// changes only the row count has to be set again.
void TFormMainDec2019::BuildHistory() {
    TAdvOfficePage* page = Pager->AdvPages(mp_previous_results);
    HistoryTabs = PlaceControl<TAdvOfficeTabSet>(page, this, u"AdvOfficeTabSetHistory", 0, 0, page->Width(),
                                                 kTabSetHeight);
    for (const char16_t* caption : kHistoryTabCaptions)
        HistoryTabs->AddTab(caption);
    SetAlign(*HistoryTabs, alTop);
    HistoryTabs->SetOnChange(TNotifyEvent(this, &TFormMainDec2019::HistoryTabChange));

    HistoryGrid =
        PlaceControl<TKNSimpleVirtualGrid>(page, this, u"GridHistory", 0, kTabSetHeight, page->Width(),
                                           std::max(0, page->Height() - kTabSetHeight));
    SetAlign(*HistoryGrid, alClient);
    HistoryGrid->On_GetVirtualRows = [this](TCustomDrawGrid*) { return ShownHistory().Count(); };
    HistoryGrid->On_GetData = [this](std::int32_t col, std::int32_t row) {
        TStringColourAndAlignment cell;
        cell.colour = static_cast<std::int32_t>(GetABaseTMSTextColour(Global_TMSStyle));
        const TStringListWithDate& list = ShownHistory();
        // Rows count from 0 here, without the heading. A row outside the list gives an empty cell.
        if (row < 0 || row >= list.Count())
            return cell;
        if (col == 0) {
            cell.str = list[row];
            cell.alignment = al_filename;
        } else if (col == kDateColumn) {
            cell.str = FormatDateTime(u"c", list.GetOne(row), UserDefaultFormatSettings);
            cell.alignment = al_centre;
        }
        return cell;
    };
    HistoryGrid->On_CanSortTheColumn =
        TCanSortStringsOnColumn::Of<&TFormMainDec2019::HistoryCanSortTheColumn>(this);
    HistoryGrid->On_DoubleClickedCell = [this](TObject* sender, std::int32_t col, std::int32_t grid_row) {
        HistoryDoubleClickedCell(sender, col, grid_row);
    };
    HistoryGrid->DefineHeaders({{u"Filename", 70}, {u"Last", 30}});
    HistoryGrid->SetRowCountAndLineHeight();

    AddLaterCommand([this](std::uint16_t code, tool_type sender) { return HistoryCommand(code, sender); });
}

// The grid's data set decides which list is active, not the tab set; the clamp keeps a stray
// number within the lists.
TStringListWithDate& TFormMainDec2019::ShownHistory() {
    const std::int32_t tab = std::clamp<std::int32_t>(HistoryGrid->DataSet(), 0, kHistoryTabCount - 1);
    return history_.HistoryStrings[static_cast<std::size_t>(tab)];
}

// The history picks the tab for the file; a negative one means that no list took it, and the page
// stays as it was. Unless quiet, the file's tab is shown and sorted on the date column.
std::int32_t TFormMainDec2019::AddToHistory(const UnicodeString& file, bool quiet) {
    const std::int32_t tab = history_.AddToHistory(file);
    if (tab < 0)
        return tab;
    if (!quiet) {
        SelectHistoryTab(tab);
        HistoryGrid->DoHeaderClick(HistoryGrid, kDateColumn, 0);
    }
    // The shown list may have grown in the quiet case too.
    HistoryGrid->SetRowCountAndLineHeight();
    return tab;
}

void TFormMainDec2019::SelectHistoryTab(std::int32_t tab) {
    if (tab < 0 || tab >= kHistoryTabCount)
        return;
    // Moving the tab set here is no user's tab change.
    selecting_history_tab_ = true;
    HistoryTabs->SetActiveTabIndex(tab);
    selecting_history_tab_ = false;
    HistoryGrid->SetDataSet(tab);
    HistoryGrid->SetRowCountAndLineHeight();
}

void TFormMainDec2019::ShowHistoryTab(std::int32_t tab) {
    if (tab < 0 || tab >= kHistoryTabCount)
        return;
    SelectHistoryTab(tab);
    const TStringListWithDate& list = ShownHistory();
    // A list already sorted keeps its order, and one file needs no sorting.
    if (list.Count() > 1 && !list.IsSorted)
        HistoryGrid->DoHeaderClick(HistoryGrid, kDateColumn, 0);
}

void TFormMainDec2019::HistoryTabChange(TObject*) {
    if (!selecting_history_tab_)
        ShowHistoryTab(HistoryTabs->ActiveTabIndex());
}

// Sorts the list itself and not a view of it, so a row's number stays the index of its file. The
// helper takes "descending", hence the negation.
bool TFormMainDec2019::HistoryCanSortTheColumn(void*, std::int32_t column, bool ascending) {
    TStringListWithDate& list = ShownHistory();
    if (column == kDateColumn)
        list.SortOnDates(ascending);
    else if (column == 0)
        SetSortDescendingAndSort(!ascending, list, &SListSortOn_Strings);
    return true;
}

void TFormMainDec2019::HistoryDoubleClickedCell(TObject*, std::int32_t, std::int32_t grid_row) {
    // Row 0 holds the headings.
    const TStringListWithDate& list = ShownHistory();
    // With three files, row 3 opens list[2], while rows 0 and 4 do nothing.
    if (grid_row < 1 || grid_row > list.Count())
        return;
    OpenFileFromOutside(list[grid_row - 1]);
}

bool TFormMainDec2019::HistoryCommand(std::uint16_t code, tool_type) {
    if (code != kFileSavedCommand)
        return false;
    // Not quiet, so a file just saved brings its own tab to the front of the page.
    const std::int32_t tab = AddToHistory(hub_->LastHistoryFile(), false);
    if (tab >= 0)
        ShowHistoryTab(tab);
    return true;
}

} // namespace kn
