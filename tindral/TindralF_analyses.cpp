// The analyses of a zudedevance computed when the user asks: collocates,
// clusters, patterns, the plot, the timeline, duplicate removal, and the
// re-sorting of a list when a heading is clicked.
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack3/headingsU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/TindralF.h"

#include <algorithm>

namespace kn {
namespace {

// The handlers here answer commands on the window's grid. Those that compute directly check that
// the sender shows this window's own list, let the holder or the list do the work, set a bit in
// the shared Last_actions and call RefreshDisplay, while clusters, the timeline and larger plots
// go through a settings step first. Sorting takes another path: it sets the sort levels on the
// list, reverses the direction on a repeated click, runs the sort, and repaints just the grid. The
// window remembers the list and column sorted last, which is how a repeated click is recognised.
constexpr std::int32_t kDisplayChangedMark = 4;
constexpr std::int32_t kSortPendingMark = 8;
constexpr std::int32_t kRowsChangedMark = 32768;
constexpr std::int32_t kRecomputedMark = 65536;
constexpr std::int32_t kSortLevel13 = 13;
constexpr std::int32_t kSortLevelAfter13 = 18;
constexpr std::int32_t kCollocateSecondLevel = 16;
constexpr int kClustersPage = 4;

void AddLaterProcedureNote(T_WholeTindralHolder& holder, const char16_t* what) {
    holder.AddOneLaterNote(Format(u"procedure: %s", {UnicodeString(what)}), u"");
}

// Notes the grid's current row in the list, so that the row can be found
// again after the sort.
void NoteCurrentRow(TKN_Grid& grid, TKNSister& list) {
    // The old mark comes off before the new one goes on, otherwise the search after the sort could
    // stop at the earlier row. If the grid has no valid current row, no new mark is set.
    const std::int32_t old = list.FindCurrentGridRow();
    if (old >= 0)
        list.SetCurrentGridRow(old, false);
    const std::int32_t row = grid.RowToKNBaseListRow();
    if (row >= 0 && row < list.Count())
        list.SetCurrentGridRow(row, true);
}

void ShowNotedRow(TMainToolsForm& form, TFrameGrid* frame_grid, TKNSister& list, std::int32_t noted) {
    if (frame_grid == nullptr)
        return;
    // The value of noted only tells whether there was a current row before the sort; its position
    // is out of date by now. With noted 12 and the marked row now at 40, the window goes to 40.
    // Without a noted row, a found mark or the remember setting, it goes to row 0, and an empty
    // list moves nothing.
    const std::int32_t row = noted >= 0 && GetRememberSortRow() ? list.FindCurrentGridRow() : -1;
    if (row >= 0)
        form.GoToRow(frame_grid, row);
    else if (list.Count() > 0)
        form.GoToRow(frame_grid, 0);
}

// Level 1 from the clicked column; a second click on it reverses the order.
void MainLevelFromColumn(TKNSister& list, int column, bool same_column) {
    list.Set1Sort(main_sort, list.HeaderColumnToSortNeeded(main_sort, column));
    if (same_column)
        list.ToggleMainSortAscends();
}

} // namespace

void TFormTindral::CCollocates(TObject* Sender) {
    if (!GridShowsOwnList(Sender) || Holder() == nullptr)
        return;
    T_WholeTindralHolder& holder = *Holder();
    // ComputeCollocates takes no arguments, so the horizons must be in the holder's settings
    // before it is called. They are copied again on each request to pick up the saved values of
    // the moment.
    holder.Settings().context_horizons = GetConcSaveRecContextHorizons();
    holder.Settings().colloc_horizons = GetConcSaveRecCollocHorizons();
    SetupCollocHorizons(holder.Settings().colloc_horizons);
    // A failed computation leaves before the note, the mark and the refresh, unlike PPatterns,
    // which refreshes either way.
    if (!holder.ComputeCollocates()) {
        Kvane_error_dlgs_2::ReportedAFact(
            this, Format(u"No %s found at the current settings.", {UnicodeString(u"collocates")}), 1980);
        return;
    }
    AddLaterProcedureNote(holder, u"collocates");
    if (auto* grid = dynamic_cast<TKN_Grid*>(Sender))
        grid->SetupHeaderOriginalColumns();
    // The bit is or-ed in so that other actions already pending are kept.
    Global_ToolWindows()->Last_actions |= kRecomputedMark;
    RefreshDisplay();
}

void TFormTindral::CClusters(TObject* Sender) {
    ClustersAfterSettings(Sender);
}

void TFormTindral::PPatterns(TObject* Sender) {
    if (!GridShowsOwnList(Sender) || Holder() == nullptr)
        return;
    if (Holder()->ComputePatterns())
        Global_ToolWindows()->Last_actions |= kRecomputedMark;
    else
        Kvane_error_dlgs_2::ReportedAFact(
            this, Format(u"No %s found at the current settings.", {UnicodeString(u"patterns")}), 2130);
    RefreshDisplay();
}

void TFormTindral::PPlot(TObject* Sender) {
    if (!GridShowsOwnList(Sender) || Holder() == nullptr)
        return;
    T_WholeTindralHolder& holder = *Holder();
    // One text with one search word is plotted at once; one text with two search words goes to the
    // dialog, and then nothing below runs.
    const std::int32_t texts = holder.TextFilesWithSearchWord().Count();
    const std::int32_t search_words = holder.SWs().Count();
    // Several texts or search words are grouped in the plot settings dialog.
    if (texts > 1 || search_words > 1)
        return PlotAfterSettings(Sender);
    holder.ComputePlot();
    Global_ToolWindows()->Last_actions |= kRecomputedMark;
    RefreshDisplay();
}

void TFormTindral::CComputeTimeline(TObject* Sender) {
    TimelineAfterSettings(Sender);
}

// Channel 0 is drawn in status panel 1 and channel 1 in panel 2. A value equal to the last one
// drawn on its channel is skipped, so 40 reported twice running is drawn once.
void TFormTindral::ShowProgressPair(std::int32_t Value, std::int32_t Channel) {
    if (Channel < 0 || Channel > 1 || fduplicates_prog[static_cast<std::size_t>(Channel)] == Value)
        return;
    fduplicates_prog[static_cast<std::size_t>(Channel)] = Value;
    SetStatusPanelProgress(*AdvOfficeStatusBar1, Value, Channel + 1);
}

void TFormTindral::FFindDuplicates(TObject* Sender) {
    if (!GridShowsOwnList(Sender))
        return;
    auto* grid = dynamic_cast<TKN_Grid*>(Sender);
    // No percentage equals -1, so even a first report of 0 differs from the stored value and gets
    // drawn.
    fduplicates_prog = {-1, -1};
    AdvOfficeStatusBar1->SetTag(-1);
    TKNListEdits edits(*grid->CurrentKNList());
    auto progress = [this](std::int32_t percent, bool overall) {
        ShowProgressPair(percent, overall ? 1 : 0);
    };
    const TNumberAndTotalRec found = edits.RemoveDuplicates(TProgressPercent::Of(progress));
    Global_ToolWindows()->Last_actions |= kRowsChangedMark;
    RefreshDisplay();
    // A negative num means there is no row to go to. Otherwise a few rows stay visible above it:
    // 40 gives top row 35, while 3 would give -2 and is raised to 1.
    if (found.num >= 0)
        grid->SetTopRow(std::max(found.num - 5, 1));
    Kvane_error_dlgs_2::ReportedAFact(this, Format(u"%d duplicates found.", {found.total}), 6020);
    Kvane_error_dlgs_2::ReportedAFact(this, Format(u"For help on %s, click help here", {u"near duplicates"}),
                                      6020);
}

void TFormTindral::SortGridColumn(TObject* Sender, int Column) {
    TKN_Grid* grid = OwnGridWithList(Sender);
    if (grid == nullptr)
        return;
    Global_ToolWindows()->Last_actions |= kSortPendingMark;
    TKNSister& list = *grid->CurrentKNList();
    T_WholeTindralHolder& holder = *Holder();
    // Read before any sorting, because the sort moves the rows.
    const std::int32_t noted = grid->RowToKNBaseListRow();
    // The grid notes the clicked column in the list before it asks for the
    // sort, so the window keeps its own note of the column sorted last.
    const bool same_column = SameColumnAsLastSort(list, Column);
    switch (grid->KindOfDisplay()) {
    case grid_zudedevance: {
        auto* lines = dynamic_cast<TZudedevanceList*>(&list);
        if (lines == nullptr)
            return;
        NoteCurrentRow(*grid, list);
        lines->Set1Sort(main_sort, lines->HeaderColumnToSortNeeded(main_sort, Column));
        lines->Set1Sort(second_sort, lines->HeaderColumnToSortNeeded(second_sort, Column));
        if (same_column)
            lines->ToggleMainSortAscends();
        // Column 1 takes its levels from the sort dialog, which replace those set just above. If
        // the dialog gives no result, the method leaves before the rows are re-sorted.
        if (Column == 1 && !SortLinesAsTheDialogSays(*lines))
            return;
        lines->CompleteResort(Column);
        holder.AddOneLaterNote(ConcSortToStr(holder.Settings().TrebleSort, holder.Settings().sort_features),
                               u"Sort");
        ShowNotedRow(*this, CurrentGrid(), list, noted);
        break;
    }
    case grid_collocates: {
        auto* collocates = dynamic_cast<TCollocateList*>(&list);
        if (collocates == nullptr)
            return;
        NoteCurrentRow(*grid, list);
        const std::int32_t level1 = collocates->HeaderColumnToSortNeeded(main_sort, Column);
        collocates->Set1Sort(main_sort, level1);
        // Level 2 always differs from level 1: a level 1 of 0 gets 16, and any other, say 5, gets
        // 0. Level 2 ascends when it is 0 and descends when it is 16.
        const std::int32_t level2 = level1 == 0 ? kCollocateSecondLevel : 0;
        collocates->Set1Sort(second_sort, level2);
        collocates->SetSortAscending(second_sort, level2 == 0);
        if (same_column)
            collocates->ToggleMainSortAscends();
        // A count is first shown largest first; a click again on its column
        // only reverses it.
        TGridHeaderList* headings = collocates->GridHeadings();
        const bool known_column = headings != nullptr && Column >= 0 && Column < headings->Count();
        // The heading remembers that it has been sorted, so descending order is forced only on the
        // first sort of a column. Coming back to it later from another column does not force it
        // again.
        if (!same_column && collocates->KNSortSettings.main_sort_is_alphabetical == 0 && known_column &&
            !headings->GetHasSortedThisRun(Column))
            collocates->SetSortAscending(main_sort, false);
        collocates->CompleteResort(holder.TextSettings_Language().lcid, Column);
        if (known_column)
            headings->SetHasSortedThisRun(Column, true);
        ShowNotedRow(*this, CurrentGrid(), list, noted);
        break;
    }
    case grid_clusters:
        // A set column always sorts by level 1, without asking the heading for its level.
        list.Set1Sort(main_sort,
                      list.IsASetColumnColumn(Column) ? 1 : list.HeaderColumnToSortNeeded(main_sort, Column));
        if (same_column)
            list.ToggleMainSortAscends();
        // The last argument is the index of the last row, not a count: three rows give 0 to 2.
        list.DoASort(Column, 0, list.Count() - 1);
        break;
    case grid_conc_plot:
    case grid_filenames:
    case grid_conc_timeline:
        MainLevelFromColumn(list, Column, same_column);
        if (grid->KindOfDisplay() == grid_conc_plot)
            ShowEntriesCountInStatusBar(*AdvOfficeStatusBar1, list.Count());
        list.DoASort(Column, 0, list.Count() - 1);
        break;
    default:
        return;
    }
    grid->update();
}

// Compares and records in one step, so it must be called once per click; a second call with the
// same arguments would return true. Clicks on columns 3, 3, 5, 3 of one list give false, true,
// false, false.
bool TFormTindral::SameColumnAsLastSort(const TKNSister& List, int Column) {
    const bool same = last_sort_list_ == &List && last_sort_column_ == Column;
    last_sort_list_ = &List;
    last_sort_column_ = Column;
    return same;
}

bool TFormTindral::SortLinesAsTheDialogSays(TZudedevanceList& Lines) {
    T_WholeTindralHolder& holder = *Holder();
    // Without a dialog installed the answer is the same as when the user declines: false, with the
    // levels left alone.
    if (!ZudedevanceSortDialog || !ZudedevanceSortDialog(holder, Lines))
        return false;
    const Ttreble_sort& codes = holder.Settings().TrebleSort;
    // The number of levels to set is one more than the list reports, kept within 1 to 3: 0 gives
    // one, 1 gives two, 2 or more gives three.
    switch (std::clamp<int>(Lines.GetSortLevelsAvailable() + 1, 1, 3)) {
    case 3:
        Lines.SetThreeSorts(codes[0], codes[1], codes[2]);
        break;
    case 2:
        Lines.Set2Sorts(codes[0], codes[1]);
        break;
    default:
        // Code 13 is the exception to the single level: it is set together with 18 as the second.
        if (codes[0] == kSortLevel13)
            Lines.Set2Sorts(kSortLevel13, kSortLevelAfter13);
        else
            Lines.Set1Sort(main_sort, codes[0]);
        break;
    }
    return true;
}

} // namespace kn
