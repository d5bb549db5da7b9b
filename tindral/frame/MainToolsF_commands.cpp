// The tool main window's remaining grid commands: deleting and restoring
// rows, joining, marking and dragging, lemma and match lists, bookmarks,
// number display, sorting, heading changes, search and replace, file names,
// speech, file dates and language.
#include "core/shell/SearchAndReplaceUMar2012.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/ui/SetColumnEditBoxU_ui.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/shell/work_derived.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "genpack3/file_editing.h"
#include "genpack3/headingsU.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/classes.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/win/instance.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/soundpack.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/TextFileDateAndTimeF.h"
#include "tindral/frame/multi_tool_base_commands_logic.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace kn {

namespace {

// Marks of Last_actions the commands set or clear.
constexpr std::int32_t kSortPending = 8;
// A single bit (1 << 15), so GridMatch can OR it into Last_actions without disturbing the other
// marks.
constexpr std::int32_t kRowsChanged = 32768;
// The narrowest a list's join column is shown once rows are joined in it.
constexpr std::int32_t kJoinColumnWidth = 144;
// "set up match method" only asks the controller for the list settings.
constexpr std::int32_t kSetUpMatchMethod = 158;

// Gives null for a null object and for one that is not a TKN_Grid.
TKN_Grid* CommandGrid(TObject* Grid) {
    return dynamic_cast<TKN_Grid*>(Grid);
}

// Null when the object is no grid, the grid has no list, or the list is of another class. Commands
// that use the result unchecked depend on GridShowsOwnList having answered true first, so keep
// that test at their top.
TKNBaseLemmaMatchCapableList* CommandList(TObject* Grid) {
    TKN_Grid* grid = CommandGrid(Grid);
    return grid != nullptr ? dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList()) : nullptr;
}

// The list row the grid's view position stands for.
std::int32_t ListRowOf(TKN_Grid& grid, TKNBaseDataClass& list, std::int32_t position) {
    return list.ConvertedForFrequency(position, grid.KindOfDisplay());
}

// The current column of the list's join column; -1 when it has none.
std::int32_t JoinColumnOf(TKNBaseDataClass& list) {
    // The join column is known by its true number, while the grid needs its present place among
    // the headings, which can differ once columns are moved.
    const std::int32_t true_column = list.LemmaWordColumn();
    if (true_column < 0 || list.GridHeadings() == nullptr)
        return -1;
    return list.GridHeadings()->CurrentColumnNumber(true_column);
}

} // namespace

// --- Deleting and restoring

void TMainToolsForm::GridDeleteOrRestoreRows(TObject* Grid, bool Deleting) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    // The selection is read into a list of its own before any row is changed.
    const std::unique_ptr<T1LongintList> rows = grid->GetSelectedRowsAsList();
    TKNListEdits(*CommandList(Grid)).DeleteARange(*rows, true, Deleting);
    // The grid moves below the rows itself once the command is done; moving
    // here as well would pass over a row.
    grid->update();
}

void TMainToolsForm::GridReverseDelete(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    // Asked before anything is touched, because the command reaches every row and not just the
    // selected ones.
    if (!Kvane_error_dlgs_2::OKToDoX(this, GeneralRuntime2Const::KNReverseDeletion(), 5690))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    TKNListEdits edits(*list);
    const std::int32_t count = list->Count();
    for (std::int32_t position = 0; position < count; ++position) {
        // The loop counts view positions, so each is turned into a list row before its mark is
        // read and flipped.
        const std::int32_t row = ListRowOf(*grid, *list, position);
        edits.SetDeleted(row, !edits.GetDeleted(row));
        MyYieldProcess();
        // The percentage is worked out in 64 bits, since position * 100 would overflow 32 bits
        // above position 21,474,836. Position 50 of 200 gives 25.
        if (ReportsProgressAt(position))
            SetStatusPanelProgress(*AdvOfficeStatusBar1,
                                   static_cast<std::int32_t>(std::int64_t{position} * 100 / count), 3);
    }
    grid->update();
}

// --- Joining, dragging and marking

void TMainToolsForm::GridJoinOrUnjoin(TObject* Grid, std::int32_t Row, bool Joining, bool UnjoinAll) {
    // The order of the tests matters: CommandList is dereferenced only once GridShowsOwnList has
    // answered true.
    if (!GridShowsOwnList(Grid) || !JoinAllowed(current_tool_var, CommandList(Grid)->ListType()))
        return;
    JoinOrUnjoinRows(Grid, Row, Joining, UnjoinAll);
}

// Works in one of three ways: join, unjoin everything, or unjoin the selected rows. Joining takes
// precedence, so UnjoinAll counts only when Joining is false. The grid and its list are not
// checked here; the caller must have done so. Row is a view position, not a list row.
void TMainToolsForm::JoinOrUnjoinRows(TObject* Grid, std::int32_t Row, bool Joining, bool UnjoinAll) {
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    TKNListEdits edits(*list);
    const std::unique_ptr<T1LongintList> selected = grid->GetSelectedRowsAsList();
    // Two marks or more count as a marked set. The answer is kept because it is needed again after
    // the edits, to decide whether the marks are cleared.
    const bool marked = list->MarcacoesExistentes >= 2;
    if (Joining) {
        if (selected->Count() < 2) {
            // The row the command came from takes the row the drag began on
            // (the grid keeps that one counted from 1).
            const std::int32_t source = marked ? selected->GetAValue(0) : ListRowOf(*grid, *list, Row);
            // With drag_row at 5 the target is view position 4, which ListRowOf then turns into a
            // list row.
            const std::int32_t target = ListRowOf(*grid, *list, grid->drag_row - 1);
            // A row outside the list or dropped on itself joins nothing, though the steps after
            // the edits still run.
            if (source >= 0 && target >= 0 && source != target)
                edits.Join(source, target, true);
        } else {
            edits.JoinARange(*selected, true);
        }
        // The column is only ever widened: a width of 100 becomes 144 and one of 200 stays. A list
        // without a join column gives -1 and is passed over.
        if (const std::int32_t column = JoinColumnOf(*list);
            column >= 0 && column < grid->ColCount() && grid->ColWidths(column) < kJoinColumnWidth)
            grid->SetColWidths(column, kJoinColumnWidth);
    } else if (UnjoinAll) {
        edits.UnJoinAll();
    } else {
        for (int i = 0; i < selected->Count(); ++i) {
            const std::int32_t row = selected->GetAValue(i);
            // Selected rows with nothing joined to them are skipped, so a mixed selection is
            // allowed.
            if (!edits.GetHasJoined(row))
                continue;
            // Runs before UnJoin, while the row still has its joined entries.
            list->TellLemmasNoLongerJoined(row);
            edits.UnJoin(row);
        }
    }
    // The marks have served their purpose once the command is done. A single mark does not count
    // as a set and is left in place.
    if (marked)
        edits.ClearMarcacao();
    // Done once after all the edits, whichever of the three ways was taken, and before the grid is
    // repainted.
    list->DoPostJoinOrUnjoiningOperation();
    grid->update();
}

void TMainToolsForm::GridDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
    // Refusing first means that every early return below leaves the drop refused.
    Accept = false;
    if (current_tool_var == tt_viewer_aligner || Sender != Source || !GridShowsOwnList(Sender))
        return;
    TKN_Grid* grid = CommandGrid(Sender);
    TKNBaseLemmaMatchCapableList* list = CommandList(Sender);
    if (!LemmatisableListTypes.Contains(list->ListType()))
        return;
    int column = -1;
    int row = -1;
    // The cell starts at -1, so a point that MouseToCell does not place leaves the column
    // negative.
    grid->MouseToCell(X, Y, column, row);
    // The test for a negative column is needed because JoinColumnOf also answers -1 when there is
    // no join column; without it the two would compare equal and the drop would be accepted.
    Accept = column >= 0 && column == JoinColumnOf(*list);
}

void TMainToolsForm::GridDragDrop(TObject* Sender, TObject* Source, int X, int Y) {
    // Rows of one grid join; a drop from another grid is no join.
    if (current_tool_var == tt_viewer_aligner || Sender != Source || CommandGrid(Sender) == nullptr)
        return;
    TKN_Grid* grid = CommandGrid(Sender);
    int column = -1;
    int row = -1;
    grid->MouseToCell(X, Y, column, row);
    // The list may be null here, as GridShowsOwnList is tested only later, inside
    // GridJoinOrUnjoin.
    const std::int32_t totals = grid->CurrentKNList() ? grid->CurrentKNList()->ColumnTotalRowsToShow : 0;
    // Column totals and fixed rows stand above the data and are taken off to get a view position.
    // With two totals rows and one fixed row, grid row 8 becomes position 5.
    GridJoinOrUnjoin(Sender, row - totals - grid->FixedRows(), true, false);
}

// Marking depends on where the row stands in the selection and on whether marks exist already.
// MarkStepFor makes the choice and the switch carries it out.
void TMainToolsForm::GridMarkOrUnmark(TObject* Grid, std::int32_t Row, bool Marking) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    TKNListEdits edits(*list);
    // Unmarking clears all the marks of the list, so Row plays no part in it.
    if (!Marking) {
        edits.ClearMarcacao();
        grid->update();
        return;
    }
    const std::int32_t row = ListRowOf(*grid, *list, Row);
    const std::unique_ptr<T1LongintList> selected = grid->GetSelectedRowsAsList();
    // Stays -1 when the row is not among the selected ones, and MarkStepFor is told so through
    // this value.
    std::int32_t place = -1;
    for (int i = 0; i < selected->Count(); ++i)
        if (selected->GetAValue(i) == row) {
            place = i;
            break;
        }
    switch (MarkStepFor(list->MarcacoesExistentes > 0, place)) {
    case TMarkStep::clear_all:
        edits.ClearMarcacao();
        return;
    case TMarkStep::clear_row:
        edits.SetMarcacao(row, 0);
        return;
    case TMarkStep::nothing:
        return;
    case TMarkStep::first_mark:
        // The first mark has the value 1 and later ones 2, while 0 takes a mark away.
        edits.SetMarcacao(row, 1);
        break;
    case TMarkStep::later_mark:
        edits.SetMarcacao(row, 2);
        break;
    }
    grid->update();
}

// --- Lemma and match lists

void TMainToolsForm::GridLemmas(TObject* Grid) {
    if (!GridShowsOwnList(Grid) || !EnsureLemmaListLoaded())
        return;
    // The cursor in use is saved and put back rather than reset to the default, so a wait cursor
    // set by a caller survives.
    const TCursor was = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    CommandList(Grid)->CheckLemmas(false);
    Screen.SetCursor(was);
    // The grid takes its row count from the list again before repainting, since the lemma check
    // may leave a different number of rows to show.
    CommandGrid(Grid)->MatchRowCountToList();
    CommandGrid(Grid)->update();
}

void TMainToolsForm::GridMatch(TObject* Grid, std::int32_t Tag) {
    if (!GridShowsOwnList(Grid))
        return;
    // The returned count is not used: the events are processed, the change mark is set and the
    // display is refreshed whatever it was.
    ApplyMatchList(Grid, Tag);
    QCoreApplication::processEvents();
    Global_ToolWindows()->Last_actions |= kRowsChanged;
    RefreshDisplay();
}

// Returns the number of matches found. Zero can also mean that Tag only asked for the settings, or
// that no match list was ready, so it does not prove that a check was run.
std::int32_t TMainToolsForm::ApplyMatchList(TObject* Grid, std::int32_t Tag) {
    if (Tag == kSetUpMatchMethod) {
        AskControllerForListSettings();
        return 0;
    }
    if (!EnsureMatchListReady())
        return 0;
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    const TCursor was = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    TMatchListSettingsRec settings{};
    GetMatchListSettings(static_cast<std::int32_t>(current_tool_var), settings);
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    const std::int32_t found = list->CheckMatches(Tag, settings, text_settings.ignore_tags);
    const Tmatch_action action = TagToMatchAction(Tag);
    // A check that found nothing leaves no note, and HasData is tested before fData is used.
    if (found > 0 && HasData())
        fData->AddOneLaterNote(MatchNote(action, found), u"");
    CommandGrid(Grid)->update();
    // The cursor is restored before the questions below, so that they do not open under an
    // hourglass.
    Screen.SetCursor(was);
    // Rows are removed only for the two deleting actions, and then only if the user agrees; any
    // other action leaves this false.
    bool zap = false;
    if (action == delete_matches)
        zap = Kvane_error_dlgs_2::OKToZapNow(this, found);
    else if (action == delete_non_matches)
        zap = Kvane_error_dlgs_2::OKToZapRemainderNow(this);
    if (zap)
        TKNListEdits(*list).Zap(true);
    return found;
}

// --- Set columns

void TMainToolsForm::GridClearSetColumn(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    const std::int32_t true_column = list->ColumnSetnums().CurrentItemValue();
    // A negative number or a column that is not a set column clears nothing, but the display is
    // refreshed all the same.
    if (true_column >= 0 && list->IsASetColumnColumn(true_column))
        TKNListEdits(*list).ClearCategories(true_column);
    RefreshDisplay();
}

// Only answers whether the cell may be edited. Col is the column as shown and is changed to the
// true one before the list is asked.
bool TMainToolsForm::GridTryStartingNewEdit(TObject* Grid, std::int32_t Col, std::int32_t Row) {
    if (!GridShowsOwnList(Grid))
        return false;
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    if (Row < 0 || Row >= list->Count())
        return false;
    return list->CanEdit(list->Original_Column(Col));
}

void TMainToolsForm::GridEditSetColumn(TObject* Grid, const UnicodeString& Text) {
    if (!GridShowsOwnList(Grid))
        return;
    EditSetColumnText(Grid, Text);
}

void TMainToolsForm::EditSetColumnText(TObject* Grid, const UnicodeString& Text) {
    if (SetColumnEditDlg == nullptr)
        SetColumnEditDlg = new TFormSetColumnEdit(this);
    // The dialog is kept between uses, so its colour flag is cleared first; otherwise a colour
    // picked last time would count as a change now.
    SetColumnEditDlg->ClearColourChanged();
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    const std::int32_t true_column = list->ColumnSetnums().CurrentItemValue();
    if (true_column < 0 || !list->IsASetColumnColumn(true_column))
        return;
    // The rows are fixed before the dialog opens, so the edit goes to those selected when the
    // command was given. With none selected the dialog does not appear.
    const std::unique_ptr<T1LongintList> rows = grid->GetSelectedRowsAsList();
    if (rows->Count() == 0)
        return;
    SetColumnEditDlg->ElComboBox1->SetText(Text);
    if (SetColumnEditDlg->ShowModal() != mrOk)
        return;
    TKNListEdits edits(*list);
    TStringTrueColumnAndColourRec category;
    category.true_column_number = true_column;
    category.s = SetColumnEditDlg->ElComboBox1->Text();
    category.background_colour = static_cast<std::int32_t>(SetColumnEditDlg->ElComboBox1->Color());
    for (int i = 0; i < rows->Count(); ++i) {
        // The colour is written only if it was changed in the dialog. Otherwise only the text is
        // passed on, so that editing the words does not give every row the colour the box happens
        // to show.
        if (SetColumnEditDlg->ColourChanged)
            edits.SetACategoryAndColour(rows->GetAValue(i), category);
        else
            edits.SetACategoryString(rows->GetAValue(i), true_column, category.s);
        MyYieldProcess();
    }
    grid->update();
}

void TMainToolsForm::GridSaveLemmasAsLemmaFile(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    // The lines are gathered before a file name is asked for, so a list without lemmas ends the
    // command with no dialog.
    const std::unique_ptr<TStringList> lines = CommandList(Grid)->LemmaListFromThisList();
    if (lines == nullptr || lines->Count() == 0)
        return;
    TSaveDialog dialog;
    dialog.Title = GeneralRuntime2Const::KNSaveLemmasAsLemmaList();
    dialog.Filter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
    dialog.FilterIndex = 1;
    dialog.DefaultExt = u"txt";
    if (const char16_t* folder = GetUserReadWriteFolder())
        dialog.InitialDir = folder;
    // The overwrite check comes second, because there is a file name to check only after the
    // dialog was accepted.
    if (!dialog.Execute() || !CheckedForOverWrite(dialog.FileName))
        return;
    try {
        // A failed write ends the command here, so the file is shown only after a complete save.
        lines->SaveToFile(dialog.FileName, teUnicode);
    } catch (const std::exception&) {
        return;
    }
    TryToShow(0, dialog.FileName, u"");
}

// --- Bookmarks, number display, sorting and headings

void TMainToolsForm::GridSetBookmark(TObject* Grid, std::int32_t N) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    // The bookmark is kept by list row and not by view position, so GridGotoBookmark can find it
    // again in another display order.
    const std::int32_t row = ListRowOf(*grid, *list, grid->RowToKNBaseListRow());
    if (row >= 0 && row < list->Count())
        TKNListEdits(*list).SetABookmark(N, row);
    grid->update();
}

void TMainToolsForm::GridGotoBookmark(TObject* Grid, std::int32_t N) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    // A negative answer means there is no such bookmark, and the grid stays on its row.
    const std::int32_t row = TKNListEdits(*list).IndexOfBookMark(N);
    if (row >= 0) {
        // This is the reverse of ListRowOf: from the list row back to its place in the present
        // display.
        const std::int32_t position = list->ConvertedToFrequency(row, grid->KindOfDisplay());
        // The totals rows are passed in because they push the data further down the grid. The
        // result is compared with RowCount, so the grid is not sent to a row it does not have.
        const std::int32_t grid_row = BookmarkGridRow(position, list->ColumnTotalRowsToShow);
        if (grid_row < grid->RowCount())
            grid->SetRow(grid_row);
    }
    grid->update();
}

void TMainToolsForm::GridNumberDisplay(std::int32_t Tag, TObject* Grid) {
    // A Tag that stands for no number display gives an empty optional and changes nothing, not
    // even the menu tick.
    const std::optional<std::uint8_t> display = NumberDisplayOfCommand(Tag);
    if (!display || !GridShowsOwnList(Grid))
        return;
    SetMenuItemChecked(Tag, true);
    // The shared setting holds a unit only; the default display keeps the
    // unit and shows the numbers as they are.
    if (*display != 0)
        SetDisplayWordsPerMillion(*display);
    // Display 0 turns normalised numbers off for this list, and any other value turns them on.
    CommandList(Grid)->ShowNormalisedNumbers = *display != 0;
    CommandGrid(Grid)->update();
}

void TMainToolsForm::SortGridColumn(TObject*, std::int32_t) {}

void TMainToolsForm::GridSort(TObject* Grid, std::int32_t Col, std::int32_t TrueCol) {
    if (!GridShowsOwnList(Grid))
        return;
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    // Column 0 is not sorted, but the steps below still run for it.
    if (Col > 0)
        SortGridColumn(Grid, TrueCol);
    // TrueCol is looked up among the headings because SetHasSortedThisRun takes the current place.
    // A negative answer means the column is not there, and nothing is recorded.
    if (TGridHeaderList* headings = list->GridHeadings())
        if (const int at = headings->CurrentColumnNumber(TrueCol); at >= 0)
            headings->SetHasSortedThisRun(at, true);
    // Clears this one bit and leaves the others: 32776 becomes 32768.
    Global_ToolWindows()->Last_actions &= ~kSortPending;
    SetStatusPanelProgress(*AdvOfficeStatusBar1, 0, 3);
    Screen.SetCursor(crDefault);
}

// Changes the existing headings in place, unlike ColumnsHeadersChanged, which clears the list and
// fills it again.
void TMainToolsForm::GridHeadersChanged(TObject* Grid, const TGrid_header_array& Headings) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    TGridHeaderList* headings = list->GridHeadings();
    if (headings == nullptr)
        return;
    // The shorter of the two lengths is the limit, so neither array is read or written past its
    // end. With 12 headings given and 10 held, places 1 to 9 are changed; the loop starts at 1 and
    // leaves heading 0 as it is.
    const int last = std::min<int>(static_cast<int>(Headings.size()), headings->Count());
    for (int i = 1; i < last; ++i) {
        headings->SetDatum(i, Headings[static_cast<std::size_t>(i)]);
        // The visibility is also stored as the default for this type of list, so the choice
        // reaches beyond this one grid.
        SetDefaultColumnVisible(list->ListType(), i,
                                Headings[static_cast<std::size_t>(i)].heading_visible != 0);
    }
    list->ListModified.Include(mod_column_numbers_changed);
    // The grid's record of original columns is set up from the changed headings before the widths
    // are worked out.
    grid->SetupHeaderOriginalColumns();
    grid->SetColumnWidths();
    SetSettingsAlteredByTool(static_cast<std::int32_t>(current_tool_var), true);
    grid->update();
    BringOwnWindowForward();
}

// An exception from the save passes on to the caller here, whereas SaveCustomisedHeadings turns it
// into false.
bool TMainToolsForm::GridSaveCustomisedHeadings(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return false;
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    return list->GridHeadings() != nullptr && list->GridHeadings()->SaveAsCustomised(list->ListType());
}

TGrid_header_array TMainToolsForm::GridGetDefaultHeaders(TKorvaneList ListType) {
    TGrid_header_array headings;
    StandardGridHeaderArray(ListType, headings);
    return headings;
}

// --- Status bar

void TMainToolsForm::ShowRowInfoInStatusBar(TObject*, std::int32_t Row, std::int32_t Kind,
                                            const UnicodeString& Text, std::int32_t Count) {
    // The helper takes the count second and the text last, so the arguments are not in the order
    // of the parameters above.
    PutRowInfoInStatusBar(*AdvOfficeStatusBar1, Row, Count, Kind, Text);
}

// Passes the same last argument, 3, as GridReverseDelete and GridSort, so their progress goes to
// the same place and the latest value replaces the one before.
void TMainToolsForm::GridStatusbarPercent(std::int32_t Percent) {
    SetStatusPanelProgress(*AdvOfficeStatusBar1, Percent, 3);
}

// --- Search and replace

void TMainToolsForm::GridSearchAndReplace(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    // The callbacks receive the grid as a void pointer, and casting it back is valid only if it
    // was a TKN_Grid pointer to begin with. The dialog reports the column before the row, while
    // SearchHitFound takes the row first.
    ShowSearchReplaceDialog(
        Grid,
        [this](void* grid, int32_t hits, const TSearchFound_Rec&, const UnicodeString&, int32_t col,
               int32_t row, int32_t) { SearchHitFound(static_cast<TKN_Grid*>(grid), hits, row, col); },
        [](void* grid, const TSearch_word_format_rec_Array& recs) {
            static_cast<TKN_Grid*>(grid)->SetDrawForGridSearchDisplay(
                std::vector<TSearch_word_format_rec>(recs.begin(), recs.end()));
        },
        [this](void* grid, int32_t, int32_t, const UnicodeString& replacement) {
            ReplaceInGrid(static_cast<TKN_Grid*>(grid), replacement);
        });
}

void TMainToolsForm::ShowSearchReplaceDialog(TObject* Grid, const TSearchFoundRunEvent& OnHit,
                                             const TSearchStartedEvent& OnStarted,
                                             const TReplacementWantedEvent& OnReplace) {
    TKN_Grid* grid = CommandGrid(Grid);
    if (grid == nullptr)
        return;
    // One dialog serves all grids. While it is busy searching it is not set up again, so the
    // running search keeps its own grid and callbacks.
    if (SearchReplaceDlg == nullptr)
        SearchReplaceDlg = new TSearchReplaceDlg(this);
    else if (SearchReplaceDlg->BusyInSearch)
        return;
    // An empty OnReplace makes the first argument false, which is how a caller offers a search
    // without replacing. The two empty lambdas fill events that need no action here.
    SearchReplaceDlg->Setup(
        static_cast<bool>(OnReplace), OnReplace, [](TObject*, int32_t) {}, [](TObject*) {}, OnStarted, OnHit,
        grid);
    SearchReplaceDlg->Show();
}

void TMainToolsForm::SearchHitFound(TKN_Grid* Grid, std::int32_t Hit, std::int32_t Row, std::int32_t Col) {
    if (Grid == nullptr)
        return;
    // The grid moves only to a cell it has. A hit outside it is still reported in the status bar.
    if (Col >= 0 && Col < Grid->ColCount() && Row >= 0 && Row < Grid->RowCount()) {
        Grid->SetCol(Col);
        Grid->SetRow(Row);
    }
    PutRowInfoInStatusBar(*AdvOfficeStatusBar1, Row, Grid->RowCount(), 10, SearchHitText(Hit, Row));
}

void TMainToolsForm::ReplaceInGrid(TKN_Grid* Grid, const UnicodeString& Text) {
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    if (list == nullptr)
        return;
    // The replacement goes to the grid's current row, which SearchHitFound has moved to the hit,
    // so moving the grid in between changes what is replaced.
    const std::int32_t row = ListRowOf(*Grid, *list, Grid->RowToKNBaseListRow());
    if (row >= 0 && row < list->Count())
        list->SetSomeWordAsString(row, list->Original_Column(Global_SearchColumn), Text);
}

// --- File names, speech, file dates and language

void TMainToolsForm::GridShowFilenames(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    TKNBaseLemmaMatchCapableList* list = CommandList(Grid);
    const std::int32_t position = grid->RowToKNBaseListRow();
    // Positions count from 0 but the question counts from 1, so position 0 is asked about as 1.
    const int answer = Kvane_error_dlgs_2::DoYouWantToDoX(this, ShowFilenamesQuestion(position + 1),
                                                          Buttons(mbYes, mbNo, mbHelp), 5330);
    // Help, or closing the question, is neither yes nor no and ends the command.
    if (answer != mrYes && answer != mrNo)
        return;
    // Yes asks for the files of the current row; no passes -1, which names no single row.
    const std::int32_t row = answer == mrYes ? ListRowOf(*grid, *list, position) : -1;
    auto [names, any] = list->SelectedStatsFilenames(row);
    if (!any || names == nullptr)
        return;
    const UnicodeString file = WriteTemporaryText(*names);
    if (!file.empty())
        TryToShow(0, file, u"");
}

// Returns the name of the written file, or an empty string when it could not be made or written.
// After success the file is left on disk, because the caller opens it for the user.
UnicodeString TMainToolsForm::WriteTemporaryText(const TStringList& Lines) {
    // A name of our own in the private temporary folder, made exclusively
    // so that nothing waiting there is followed or overwritten.
    std::string pattern = TempFolder() + "/filenamesXXXXXX.txt";
    // The 4 is the length of ".txt", the part after the six X's. The call writes the chosen
    // letters into pattern itself, so the name may be read from it only afterwards.
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0)
        return {};
    ::close(fd);
    const UnicodeString name = Utf8ToUtf16(pattern);
    try {
        Lines.SaveToFile(name, teUnicode);
    } catch (const std::exception&) {
        ::unlink(pattern.c_str());
        // The half-written file has been removed by now, and the empty name tells the caller there
        // is nothing to show.
        return {};
    }
    return name;
}

void TMainToolsForm::GridSpeakACell(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    // A voice is made only if none was supplied. OwnVoice owns it and SpeechVoice merely points to
    // it, so a supplied voice is not deleted by this window.
    if (SpeechVoice == nullptr) {
        OwnVoice = std::make_unique<TSpVoice>();
        SpeechVoice = OwnVoice.get();
    }
    TKN_Grid* grid = CommandGrid(Grid);
    TKNGridCellHandler* cells = grid->CellManager();
    // Without a cell handler the row becomes -1, so the test below also covers that case and cells
    // is not null after it.
    const std::int32_t data_row = cells != nullptr ? cells->GetRowNumber(grid->Row()) : -1;
    if (data_row <= 0) {
        // Headings and column totals are spoken as the grid shows them.
        grid->SpeakALine(grid->Col(), grid->Row(), SpeechVoice);
        return;
    }
    TGrid_data_rec data = cells->GetADrawgridDataRec(grid->Col(), data_row);
    cells->FormatIt(data, grid->Col(), data_row, true);
    // Markup is taken out of the text first, so that tags are not read aloud.
    grid->SpeakALine(WithoutMarkup(RelevantAffixesOfStringData(data)), SpeechVoice);
}

void TMainToolsForm::GridChangeFileDatesNow(TObject* Grid) {
    if (!GridShowsOwnList(Grid) || CommandList(Grid)->ListType() != lt_statistics_list)
        return;
    // A handler that has been set takes the place of the built-in window altogether.
    if (ShowFileDatesWindow) {
        ShowFileDatesWindow(Grid);
        return;
    }
    auto* grid = dynamic_cast<TWinControl*>(Grid);
    if (grid == nullptr)
        return;
    // The callbacks find the grid's list when they run: the window outlives
    // the list it was first opened for.
    const auto stats_list = [this, Grid] { return dynamic_cast<TKNStatsList*>(CommandList(Grid)); };
    ShowTextFileDatesForStatistics(
        this, grid,
        [stats_list](TObject* sender) {
            // The cast gives null when the grid has since been given another kind of list, and the
            // request is then dropped.
            if (TKNStatsList* list = stats_list())
                list->ReReadFileDates(sender);
        },
        [stats_list](TObject* sender, const UnicodeString& file_name) {
            if (TKNStatsList* list = stats_list())
                list->DateAllFromFileList(sender, file_name);
        });
}

void TMainToolsForm::GridChangeLanguageNow(TObject* Grid) {
    if (!GridShowsOwnList(Grid))
        return;
    TKN_Grid* grid = CommandGrid(Grid);
    // Declining leaves the data, the notes and the grid as they were.
    if (!AskToChangeLanguage(LanguageNameOf(grid->Language())))
        return;
    // Read only after the question was accepted, so that the same language goes into the data, the
    // note and the grid.
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    fData->SetTextSettings_Language(text_settings.language_info);
    fData->AddOneLaterNote(LanguageChangedNote(LanguageNameOf(text_settings.language_info)),
                           GeneralRuntime1Const::KNLanguage());
    NotesModified = true;
    grid->SetLanguage(text_settings.language_info);
    grid->update();
}

} // namespace kn
