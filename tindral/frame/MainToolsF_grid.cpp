// The tool main window's handlers of its grids' events: the typing mode,
// and the tables that bind the handlers to this window.
#include "core/shell/ui/tool_data_module.h"
#include "core/shell/work_derived.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"

namespace kn {

// The mode is looked up by tool, so the column and row make no difference and grids of the same
// tool share one mode.
TKeyPressMode TMainToolsForm::GridGetTypingMode(std::int32_t, std::int32_t) {
    return GetKeypressMode(static_cast<std::int32_t>(current_tool_var));
}

// A null Grid is accepted, which lets the mode be set without a grid; any other sender must be a
// grid of this window that shows a suitable list.
void TMainToolsForm::GridSetTypingMode(TObject* Grid, TKeyPressMode Mode) {
    if (Grid != nullptr && !GridShowsOwnList(Grid))
        return;
    // The mode is stored first. If that is refused, the status bar and the menus keep showing the
    // old mode.
    if (!SetKeyPressMode(static_cast<std::int32_t>(current_tool_var), Mode))
        return;
    SetStatusbarTypeSetButtonActive(AdvOfficeStatusBar1->Bar(), Mode, HasData());
    AdvOfficeStatusBar1->update();
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->SetTypeSetEditMenuItems(Mode);
    // Commands 176, 177 and 178 are the three modes.
    for (int mode = typing_in; mode <= editing_data; ++mode)
        SetMenuItemChecked(176 + mode, mode == Mode);
}

// The gate that the grid commands here pass before they touch a list: there must be data, the grid
// must lie within this window, and its list must be of the class the commands work on. Callers
// then use ResultGrid and ListOf without a null test, so they also count on the sender being a
// TKN_Grid.
bool TMainToolsForm::GridShowsOwnList(TObject* Grid) {
    auto* grid = dynamic_cast<TKN_Base_Grid*>(Grid);
    if (grid == nullptr || !HasData() || !isAncestorOf(grid))
        return false;
    return dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList()) != nullptr;
}

// Builds a new table at every call. The handlers hold a pointer to this window, so a grid must not
// fire them after the window is gone. Arguments a handler has no use for are dropped here, which
// keeps the methods' own signatures short.
TGridEventHandlers TMainToolsForm::FrameGridEventHandlers() {
    TGridEventHandlers h;
    // Bound to an empty handler: a click on column 0 has no effect in this window.
    h.On_Column0Click = [](TObject*, int) {};
    h.On_ComputeColumnTotals = [this](TObject* grid) { return ComputeColumnTotals(grid); };
    h.On_ComputeRelativeEntropy = [this](TObject* grid, int) { ComputeRelativeEntropy(grid); };
    // Colouring, deleting and searching share one dialog. The first number, 194, 85 or 170, tells
    // it which job is wanted; the second is the help context.
    h.On_ColourCategorise = [this](TObject* grid) { OpenSearchDialog(grid, 194, 5610); };
    h.On_DeleteIf = [this](TObject* grid) { OpenSearchDialog(grid, 85, 0); };
    h.On_SearchTextOrFindGeneral = [this](TObject* grid, int, int, int) { OpenSearchDialog(grid, 170, 0); };
    h.On_DeleteOrRestoreToEnd = [this](TObject* grid, int row, bool deleted) {
        GridDeleteOrRestoreToEnd(grid, row, deleted);
    };
    h.On_EscapePressed = [](TObject*) { AskToStopRun(); };
    h.On_GrowOrShrink = [this](TObject* grid, TGridRect, bool growing) { GridGrowOrShrink(grid, growing); };
    h.On_NewColumnCreateOrDelete = [this](TObject* grid, TKNColumnType kind, TDeleteOrKeep keeping,
                                          int column) {
        GridNewColumnCreateOrDelete(grid, kind, keeping, column);
    };
    h.On_NewColumnToTry = [this](TObject* grid, TKNColumnType kind, const UnicodeString& text) {
        return GridNewColumnToTry(grid, kind, text);
    };
    h.On_RandomReduce = [this](TObject* grid) { GridRandomReduce(grid); };
    h.On_Redo = [this](TObject* grid) { GridRedo(grid); };
    h.On_HeaderHintTweaked = [this](TObject*, int, const UnicodeString& hint) {
        return HeaderHintTweaked(hint);
    };
    h.On_NewFile = [this](TKorvaneList) { StartNewAnalysis(); };
    // A refresh asked for by a grid goes to GridListCleared and not straight to RefreshDisplay.
    h.On_Refresh = [this](TObject* grid) { GridListCleared(grid); };
    h.On_RequestSaveAs = [this](TObject* grid, TSave_as_format format) { return SaveAsDialog(grid, format); };
    // This save may ask for a name and reports its outcome. The one with a file name below writes
    // at once and answers through its return value alone.
    h.On_Save = [this](TObject* grid, bool& saved) { SaveData(grid, saved); };
    h.On_SaveWithFilename = [this](TObject* grid, const UnicodeString& file_name) {
        return SaveDataToFile(grid, file_name);
    };
    h.On_Undo = [this](TObject* grid) { GridUndo(grid); };
    h.On_Zap = [this](TObject* grid) { GridZap(grid); };
    // More grid commands (MainToolsF_commands.cpp)
    h.On_DeleteOrRestoreRow = [this](TObject* grid, bool deleting) {
        GridDeleteOrRestoreRows(grid, deleting);
    };
    h.On_ReverseDelete = [this](TObject* grid) { GridReverseDelete(grid); };
    h.On_JoinOrUnjoin = [this](TObject* grid, int row, bool joining, bool all) {
        GridJoinOrUnjoin(grid, row, joining, all);
    };
    h.OnDragOver = TDragOverEvent(this, &TMainToolsForm::GridDragOver);
    h.OnDragDrop = TDragDropEvent(this, &TMainToolsForm::GridDragDrop);
    h.On_MarkOrUnmark = [this](TObject* grid, int row, bool marking) {
        GridMarkOrUnmark(grid, row, marking);
    };
    h.On_Lemmas = [this](TObject* grid) { GridLemmas(grid); };
    h.On_Match = [this](TObject* grid, int tag) { GridMatch(grid, tag); };
    h.On_ClearSetColumn = [this](TObject* grid) { GridClearSetColumn(grid); };
    h.On_EditSetColumn = [this](TObject* grid, const UnicodeString& text) { GridEditSetColumn(grid, text); };
    h.On_SaveLemmasAsLemmaFile = [this](TObject* grid) { GridSaveLemmasAsLemmaFile(grid); };
    h.On_CTrl_K = [this](TObject* grid, int n) { GridSetBookmark(grid, n); };
    h.On_GoToBookmark = [this](TObject* grid, int n) { GridGotoBookmark(grid, n); };
    // The tri-state argument is left untouched, so the grid gets it back with the value it passed
    // in.
    h.On_Sort = [this](TObject* grid, int col, int true_col, TtriBool&) { GridSort(grid, col, true_col); };
    h.On_GridHeadersChanged = [this](TObject* grid, const TGrid_header_array& headings) {
        GridHeadersChanged(grid, headings);
    };
    h.On_OKtoSaveCustomisedHeadings = [this](TObject* grid) { return GridSaveCustomisedHeadings(grid); };
    // A sender that is no grid still gets an answer: the default headings of the value-initialised
    // list type.
    h.On_GetDefaultGridHeaders = [this](TObject* sender) {
        const auto* grid = dynamic_cast<TKN_Base_Grid*>(sender);
        return GridGetDefaultHeaders(grid != nullptr ? grid->CurrentListType() : TKorvaneList{});
    };
    h.On_StatusbarMessage = [this](TObject* grid, int row, int count, const UnicodeString& text,
                                   TUtilitiesStatusPanels kind) {
        ShowRowInfoInStatusBar(grid, row, kind, text, count);
    };
    // Turns GridGetFilename's output argument into the return value that the table expects.
    h.On_GetFilename = [this](TObject* grid) {
        UnicodeString name;
        GridGetFilename(grid, name);
        return name;
    };
    h.On_SaveDlg = [this](TObject* grid, bool& ok) { ChooseSaveFileName(grid, ok); };
    h.On_MergeWith = [this](TObject* grid) { MergeWithFile(grid); };
    h.On_StatusbarPercent = [this](TObject*, int percent, TUtilitiesStatusPanels) {
        GridStatusbarPercent(percent);
    };
    h.On_SearchAndReplace = [this](TObject* grid) { GridSearchAndReplace(grid); };
    h.On_ShowFilenames = [this](TObject* grid) { GridShowFilenames(grid); };
    h.On_SpeakACell = [this](TObject* grid) { GridSpeakACell(grid); };
    h.On_ChangeFileDatesNow = [this](TObject* grid) { GridChangeFileDatesNow(grid); };
    h.On_ChangeLanguageNow = [this](TObject* grid) { GridChangeLanguageNow(grid); };
    // The table is passed by reference and gains the word cloud and file-name replacement handlers
    // before it is returned.
    BindExtraGridHandlers(h);
    // Column layout and printing
    h.On_ColumnLayout = [this](TObject* grid) { GridColumnLayout(grid); };
    h.On_Print = [this](TObject* grid) { PrintGrid(grid); };
    h.On_PrintPreview = [this](TObject* grid) { PreviewGrid(grid); };
    return h;
}

// A separate table for what happens while the user types. Like the event table it captures this
// window, which must therefore outlive the grids that use it.
TGridTypingHandlers TMainToolsForm::FrameGridTypingHandlers() {
    TGridTypingHandlers h;
    h.On_CategoryChanged = [this](TObject* grid, int row, int col, std::uint16_t& key) {
        GridCategoryChanged(grid, row, col, key);
    };
    h.On_GetKeypressMode = [this](TObject* sender) {
        // A sender of another class counts as column 0, row 0, which is harmless because
        // GridGetTypingMode does not look at either.
        const auto* grid = dynamic_cast<TKN_Grid*>(sender);
        return GridGetTypingMode(grid ? grid->Col() : 0, grid ? grid->Row() : 0);
    };
    h.On_SetKeypressMode = [this](TObject* grid, TKeyPressMode mode) { GridSetTypingMode(grid, mode); };
    h.On_TypedInKey = [](TObject*, int, int, std::uint16_t&) {};
    // Neither the grid nor the key is passed on, so the answer cannot depend on which key was
    // typed.
    h.On_TypedKeyPreFiltered = [this](TObject*, std::uint16_t) { return HandleTypedKey(); };
    // More grid commands (MainToolsF_commands.cpp)
    h.On_TryStartingNewEdit = [this](TObject* grid, int col, int row) {
        return GridTryStartingNewEdit(grid, col, row);
    };
    return h;
}

} // namespace kn

// --- Grid commands

#include "core/shell/korvaneholder.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/dateutils.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/SearchBaseForm.h"
#include "tindral/frame/SetColumnActiveColChooserU.h"
#include "tindral/frame/multi_tool_base_columns_logic.h"
#include "tindral/frame/multi_tool_base_commands_logic.h"

#include <QCoreApplication>
#include <algorithm>
#include <numeric>
#include <random>

namespace kn {

namespace {

// Marks of the window list's Last_actions: rows or columns changed.
constexpr std::int32_t kRowsChangedMark = 32768;
// The two marks are different single bits, 32768 being bit 15 and 256 bit 8. They are added with
// |=, so marking a column change does not wipe out a row change noted earlier.
constexpr std::int32_t kColumnsChangedMark = 256;

// Null for a sender of another class. The commands below call it after GridShowsOwnList has passed
// and use the result directly.
TKN_Grid* ResultGrid(TObject* Grid) {
    return dynamic_cast<TKN_Grid*>(Grid);
}

// Null if the sender is no result grid or its list is of another class, so code that has not gone
// through GridShowsOwnList must test the result.
TKNBaseLemmaMatchCapableList* ListOf(TObject* Grid) {
    TKN_Grid* grid = ResultGrid(Grid);
    return grid != nullptr ? dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList()) : nullptr;
}

} // namespace

// Changes how tall the rows are drawn and not the list, so repainting the grid is enough.
void TMainToolsForm::GridGrowOrShrink(TObject* Grid, bool Grow) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = ResultGrid(Grid);
    grid->SetPreferredLinesPerRow(GrownLinesPerRow(grid->PreferredLinesPerRow(), Grow));
    grid->update();
}

// Marks or unmarks everything from FromRow to the end of the list. A negative row starts at 0, and
// a row past the end does nothing. With FromRow 3 and 10 entries, positions 3 to 9 are handled.
void TMainToolsForm::GridDeleteOrRestoreToEnd(TObject* Grid, std::int32_t FromRow, bool Deleted) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNBaseLemmaMatchCapableList* list = ListOf(Grid);
    TKNListEdits edits(*list);
    // The count is read once, so the loop depends on SetDeleted leaving the number of entries as
    // it is.
    const std::int32_t count = list->Count();
    for (std::int32_t position = std::max(FromRow, 0); position < count; ++position) {
        // The position goes through ConvertedForFrequency first, so the entry marked is the one
        // the list gives for that row, which need not have the same number.
        edits.SetDeleted(list->ConvertedForFrequency(position, list->BaseGridKindOf()), Deleted);
        MyYieldProcess();
        if (ReportsProgressAt(position))
            PutRowInfoInStatusBar(*AdvOfficeStatusBar1, FromRow, count, 3,
                                  ProgressPercentText(position, count));
    }
    ResultGrid(Grid)->update();
}

// Zapping, undoing and redoing follow one pattern: change the list, note a row change in
// Last_actions, then refresh the whole display and not just the grid.
void TMainToolsForm::GridZap(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNListEdits(*ListOf(Grid)).Zap(true);
    Global_ToolWindows()->Last_actions |= kRowsChangedMark;
    RefreshDisplay();
}

// The edits object is new for every command, so what there is to undo must be held outside it.
void TMainToolsForm::GridUndo(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNListEdits(*ListOf(Grid)).Undo();
    Global_ToolWindows()->Last_actions |= kRowsChangedMark;
    RefreshDisplay();
}

void TMainToolsForm::GridRedo(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNListEdits(*ListOf(Grid)).Redo();
    Global_ToolWindows()->Last_actions |= kRowsChangedMark;
    RefreshDisplay();
}

// Text goes in as the proposed answer and comes back as the user's. On Cancel it is unchanged and
// the result is false. The dialog is made at first use and kept, so its caption has to be set at
// every call.
bool TMainToolsForm::AskForText(const UnicodeString& Caption, const UnicodeString& Prompt,
                                UnicodeString& Text) {
    if (InputDlg == nullptr)
        InputDlg = new TGeneralInputDlg(this);
    InputDlg->SetCaption(Caption);
    if (!InputDlg->Execute(Prompt, Text, 0))
        return false;
    Text = InputDlg->Value();
    return true;
}

// Proposes the present count as the answer. N is written after the dialog, the reading of the
// number and the confirmation have all succeeded; until then the caller's value stands.
bool TMainToolsForm::AskReduceTo(std::int32_t Count, std::int32_t& N) {
    UnicodeString answer = IntToStr(Count);
    if (!AskForText(GeneralRuntime2Const::KNREduceData(), GeneralRuntime2Const::KNHowManyEntries(), answer))
        return false;
    // An answer that ReduceAnswer rejects leaves the optional empty. The test for that comes
    // first, so the confirmation is not shown and no missing number is read.
    const std::optional<std::int32_t> wanted = ReduceAnswer(answer, Count);
    if (!wanted || Kvane_error_dlgs_1::ReduceDataOK(this, *wanted, Count) != Kvane_error_dlgs_1::kAnswerOK)
        return false;
    N = *wanted;
    return true;
}

// The number from AskReduceTo must lie between 0 and the count, because it is used as an offset
// into the row indexes.
void TMainToolsForm::GridRandomReduce(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNBaseLemmaMatchCapableList* list = ListOf(Grid);
    std::int32_t wanted = 0;
    if (!AskReduceTo(list->Count(), wanted))
        return;
    // The entries kept are chosen at random; the others go, last first so
    // that the indexes still to remove stay valid.
    std::vector<std::int32_t> rows(static_cast<std::size_t>(list->Count()));
    std::iota(rows.begin(), rows.end(), 0);
    std::shuffle(rows.begin(), rows.end(), std::mt19937{std::random_device{}()});
    // The first wanted indexes after the shuffle are kept. With 5 entries, 2 wanted and the
    // shuffle 3 0 4 1 2, entries 3 and 0 stay and 4, 1 and 2 go, removed as 4, 2, 1. Those kept
    // remain in their old order.
    std::vector<std::int32_t> going(rows.begin() + wanted, rows.end());
    // Sorting through reverse iterators gives descending order.
    std::sort(going.rbegin(), going.rend());
    for (const std::int32_t row : going)
        list->Remove(row);
    RefreshDisplay();
}

// Returns the title of a new column, and an empty string after a deletion or when there is no list
// or no headings. Formula columns, kind tnc_parsed_float, take a path of their own; the other
// kinds differ just in the title and the type stored in the heading.
UnicodeString TMainToolsForm::CreateOrDeleteColumn(TObject* Grid, TKNColumnType Kind, bool Creating,
                                                   std::int32_t TrueColumn) {
    TKNBaseLemmaMatchCapableList* list = ListOf(Grid);
    if (list == nullptr || list->GridHeadings() == nullptr)
        return {};
    TGridHeaderList& headings = *list->GridHeadings();
    UnicodeString title;
    // AppendFormulaColumn does the whole work of adding a formula column. A request to delete one
    // brings a message and leaves the columns as they are.
    if (Kind == tnc_parsed_float) {
        if (!Creating)
            Kvane_error_dlgs_1::NotImplemented(this, GeneralRuntime2Const::KNFunctionXComputed());
        else
            title = AppendFormulaColumn(*list);
    } else if (Creating && headings.Count() > 0) {
        TGrid_head32 head;
        // The new heading starts as a copy of the last one, so fields not set below are inherited
        // from it. That is why at least one heading must exist.
        headings.GetDatum(headings.Count() - 1, head);
        std::int32_t highest = 0;
        // The last heading need not carry the highest original number, so all are searched.
        // Numbers 0, 1, 4, 2 give 5 for the new column, which keeps it distinct from the others.
        for (int i = 0; i < headings.Count(); ++i)
            highest = std::max(highest, headings.OriginalColumnNumber(i));
        // The title is numbered after the set columns present: with two of them, the new one gets
        // number 3.
        title = NewColumnTitle(Kind, list->ColumnSetnums().Count() + 1);
        head.extra_computed = 1;
        head.extra_column_type = Kind;
        head.original_column = static_cast<std::int16_t>(highest + 1);
        head.heading_visible = 1;
        head.heading = title;
        headings.AddOne(head);
        Kvane_error_dlgs_1::UseLayoutToMoveAnyColumns(this);
    } else if (!Creating && TrueColumn >= 0) {
        TKNActiveLongintList& setnums = list->ColumnSetnums();
        for (int i = setnums.Count() - 1; i >= 0; --i)
            if (setnums.GetAValue(i) == TrueColumn)
                setnums.FindAndFree(i);
        // TrueColumn is an original number and has to be turned into the present position before
        // the heading can be deleted. A negative position means that no heading has that number.
        if (const int at = headings.CurrentColumnNumber(TrueColumn); at >= 0)
            headings.Delete(at);
        headings.Pack();
    }
    if (Kind != tnc_parsed_float)
        list->RecomputeColumnSetnums();
    // Just a created column has a title here, so deletions leave no note. The note records the
    // title with the date and time of the computing.
    if (!title.empty() && HasData())
        fData->AddOneLaterNote(
            ColumnComputedNote(title, FormatDateTime(u"c", Now(), UserDefaultFormatSettings)), u"");
    return title;
}

// Any value of Keeping other than td_keep asks for a deletion. The grid is matched to its list
// again before the refresh, because the headings it was laid out for may have changed.
void TMainToolsForm::GridNewColumnCreateOrDelete(TObject* Grid, TKNColumnType Kind, TDeleteOrKeep Keeping,
                                                 std::int32_t TrueColumn) {
    if (!GridShowsOwnList(Grid))
        return;
    CreateOrDeleteColumn(Grid, Kind, Keeping == td_keep, TrueColumn);
    Global_ToolWindows()->Last_actions |= kColumnsChangedMark;
    ResultGrid(Grid)->MatchGridToListType(ListOf(Grid)->ListType(), ResultGrid(Grid)->KindOfDisplay(),
                                          ListOf(Grid));
    RefreshDisplay();
}

// Says whether a column of this kind can be made. A formula is tried by handing its text to the
// list, a set column is accepted whatever the text, and other kinds are turned down.
bool TMainToolsForm::GridNewColumnToTry(TObject* Grid, TKNColumnType Kind, const UnicodeString& Text) {
    if (!GridShowsOwnList(Grid))
        return false;
    if (Kind == tnc_parsed_float)
        return ListOf(Grid)->NewParseStringAdded(Text);
    return Kind == tnc_extra_set;
}

// Stores one typed key as the category of a row and moves on, first across the set columns and
// then down, so a user can categorise a list by typing alone.
void TMainToolsForm::GridCategoryChanged(TObject* Grid, std::int32_t DataRow, std::int32_t,
                                         std::uint16_t& Key) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = ResultGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = ListOf(Grid);
    TKNActiveLongintList& setnums = list->ColumnSetnums();
    // The column written to is the current item of the set-column list, not the column passed in,
    // which is ignored. A negative value, a row outside the list or a column that is no set column
    // ends the method without a change.
    const std::int32_t true_column = setnums.CurrentItemValue();
    if (DataRow < 0 || DataRow >= list->Count() || true_column < 0 || !list->IsASetColumnColumn(true_column))
        return;
    TKNListEdits edits(*list);
    // The key 0 is kept for clearing, so it cannot be a category; a key such as b is stored as the
    // one-letter text b.
    if (Key == u'0')
        edits.ClearACategory(DataRow, true_column);
    else
        edits.SetACategoryString(DataRow, true_column, UnicodeString(1, static_cast<char16_t>(Key)));
    bool stay = false;
    // With three set columns, going from item 1 to item 2 stays on the row; when the next item is
    // 0 again, the row is finished and the cursor moves down. With a single set column it moves
    // down after every key.
    if (setnums.Count() > 1) {
        setnums.SetCurrentItem(NextSetColumn(setnums.CurrentItem(), setnums.Count()));
        stay = setnums.CurrentItem() != 0;
    }
    // On the last row the cursor stays where it is.
    if (!stay && grid->Row() < grid->RowCount() - 1)
        grid->SetRow(grid->Row() + 1);
    grid->update();
}

// Runs a grid command given by its number. Tags 105 to 108 are passed to GridNumberDisplay and
// skip the repaint at the end; a tag not listed does nothing.
void TMainToolsForm::HandleGridCommandTag(std::int32_t Tag, TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNBaseLemmaMatchCapableList* list = ListOf(Grid);
    switch (Tag) {
    case 105:
    case 106:
    case 107:
    case 108:
        GridNumberDisplay(Tag, Grid);
        return;
    case 207:
        // The chooser is made once but gets the list at each call, since the grid may be another
        // one than last time.
        if (SetColumnChooser == nullptr)
            SetColumnChooser = new TFormSetColActiveColChooser(this);
        SetColumnChooser->SetTheAlternatives(list);
        break;
    case 208:
        TKNListEdits(*list).UnmarkAll();
        break;
    case 209:
        TKNListEdits(*list).UnmatchAll();
        break;
    default:
        return;
    }
    ResultGrid(Grid)->update();
}

// One dialog serves all the callers. A kept dialog is cleared first, so nothing entered for an
// earlier job remains; grid, tag and help context are then set anew at every call, after the
// dialog is shown.
void TMainToolsForm::OpenSearchDialog(TObject* Grid, std::int32_t Tag, std::int32_t HelpContext) {
    if (!GridShowsOwnList(Grid))
        return;
    if (SearchDialog == nullptr)
        SearchDialog = new TFormTestWhether(this);
    else
        SearchDialog->ClearTheDecks();
    SearchDialog->Show();
    SearchDialog->SetTheHeaders(ResultGrid(Grid), Tag, HelpContext);
}

} // namespace kn

// --- Word cloud, file-name replacement and breakdown bindings

namespace kn {

// Sets two members and leaves the rest of the table as the caller filled it.
void TMainToolsForm::BindExtraGridHandlers(TGridEventHandlers& Handlers) {
    Handlers.On_ComputeWordCloud = [this](TObject* grid) { GridComputeWordCloud(grid); };
    Handlers.On_SearchAndReplaceFilenames = [this](TObject* grid) { SearchReplaceFilenames(grid); };
}

// The set of list types is copied into the handler, because the handler is called later, when the
// caller's set may no longer exist.
void TMainToolsForm::BindBreakdown(TMoreGridEventHandlers& Handlers, const TKorvaneList_set& ListTypes) {
    Handlers.On_SummaryStats = [this, ListTypes](TObject* grid) { ShowBreakdown(grid, ListTypes); };
}

} // namespace kn
