// The result grid's menu commands, keys and typing: each is turned into a
// call of one of the grid's events, which the window owning the grid sets.
#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <QPointer>
#include <algorithm>
#include <map>

namespace kn {

namespace {

// Help requests carry a number for their grid: a pointer does not fit the
// message's 32-bit parameter. A grid that is gone answers nullptr.
std::map<std::int32_t, QPointer<TKN_Grid>>& HelpRequestGrids() {
    // The map is a function-local static, so it is built at the first request and shared by all
    // grids. QPointer turns null by itself when its grid is destroyed, which is what lets the two
    // lookups notice a grid that has gone.
    static std::map<std::int32_t, QPointer<TKN_Grid>> grids;
    return grids;
}

// Entries of destroyed grids are dropped while the search walks towards the wanted one, so the map
// does not keep growing. The walk ends at a match, so dead entries behind it stay until a later
// call.
std::int32_t HelpRequestNumberOf(TKN_Grid* grid) {
    auto& grids = HelpRequestGrids();
    for (auto it = grids.begin(); it != grids.end();) {
        if (it->second.isNull())
            it = grids.erase(it);
        else if (it->second.data() == grid)
            return it->first;
        else
            ++it;
    }
    // Numbers start at 1 and are not handed out again after a grid dies. If grids 1 and 2 exist
    // and 1 is destroyed, a third grid gets 3, so a message still carrying 1 cannot reach the
    // wrong grid.
    static std::int32_t last = 0;
    grids[++last] = grid;
    return last;
}

// The character a typed key stands for: letters follow the Shift key.
char16_t TypedCharacter(std::uint16_t key) {
    // Key codes for letters are the capitals whatever the Shift state, so without Shift 'A' (65)
    // becomes 'a' (97). Digits and space pass through unchanged.
    if (key >= 'A' && key <= 'Z' && (KeyboardShiftState() & ssShift) == 0)
        return static_cast<char16_t>(key - 'A' + 'a');
    return static_cast<char16_t>(key);
}

// Covers the digit row. The numeric pad has key codes of its own, and KeyDown gives two of those
// another use.
bool IsDigitKey(std::uint16_t key) {
    return key >= '0' && key <= '9';
}

} // namespace

// The receiving half of command 5103. It uses find rather than indexing, so an unknown number
// gives nullptr without adding an empty entry to the map.
TKN_Grid* TKN_Grid::GridOfHelpRequest(std::int32_t id) {
    const auto& grids = HelpRequestGrids();
    const auto it = grids.find(id);
    return it == grids.end() ? nullptr : it->second.data();
}

// Entry for commands that arrive as messages. An event may open a dialog that lets further
// messages in; a second command arriving then is dropped, not queued. RunCommand itself has no
// such guard, so a direct call to it is not held back.
void TKN_Grid::WMUser(TMessage& Message) {
    Message.Result = 0;
    if (fHandling_Message)
        return;
    // The destructor lowers the flag even when an event throws. Without that, one failed command
    // would leave the grid deaf to all later ones.
    struct Bracket {
        bool& flag;
        explicit Bracket(bool& f) : flag(f) { flag = true; }
        ~Bracket() { flag = false; }
    } bracket(fHandling_Message);
    RunCommand(Message.WParam);
}

// Row and column are read once, before any event runs, so a handler that moves the cursor does not
// change what its own command acts on. The row is the one in the data list, which is what the
// events expect, not the row on the screen. An event that is not set makes its command do nothing.
void TKN_Grid::RunCommand(std::uint32_t code) {
    const std::int32_t row = RowToKNBaseListRow();
    const std::int32_t column = Col();
    const auto notify = [this](const TKNGridNotifyEvent& event) {
        if (event)
            event(this);
    };
    // The kind of sort is stored first because DoSort is given just the column, the one the cursor
    // stands in.
    const auto sort_by = [this, column](Talphabetical_sort how) {
        SetAlphabeticalSort(how);
        DoSort(column);
    };
    const auto save_as = [this](TSave_as_format format) {
        if (On_RequestSaveAs)
            On_RequestSaveAs(this, format);
    };
    // The events used here must accept a handled argument, but what they put in it is not looked
    // at afterwards.
    const auto with_selection = [this](const TKNGridSelectionEvent& event) {
        bool handled = false;
        if (event)
            event(this, Selection(), handled);
    };
    switch (code) {
    case 5000:
        notify(On_GetStarted);
        break;
    case 5001:
        // True saves straight away; 5079 passes false, which lets the save dialog event run first
        // and cancel.
        DoSave(true);
        break;
    case 5079:
        DoSave(false);
        break;
    case 5002:
        save_as(as_txt);
        break;
    case 5024:
        save_as(as_xml);
        break;
    case 5028:
        save_as(as_Excel_spreadsheet);
        break;
    case 5184:
        save_as(as_RTF);
        break;
    case 5004:
        notify(On_Print);
        break;
    case 5005:
        notify(On_PrintPreview);
        break;
    case 5006:
        with_selection(On_FindFiles);
        break;
    case 5040:
        with_selection(On_SourceTexts);
        break;
    case 5007:
    case 5156:
    case 5157:
    case 5158:
    case 5209:
        // One event serves five commands, told apart by the code less 5000: 5007 arrives as 7 and
        // 5156 as 156. Handlers depend on these numbers, so renumbering a command changes what
        // they receive.
        if (On_Match)
            On_Match(this, static_cast<int>(code - 5000));
        break;
    case 5010:
    case 5096:
        sort_by(sort_alphabetically);
        break;
    case 5097:
        sort_by(sort_reverse_word);
        break;
    case 5098:
        sort_by(sort_word_length);
        break;
    case 5099:
        sort_by(sort_case_sensitively);
        break;
    case 5126:
        sort_by(sort_on_prefix);
        break;
    case 5127:
        sort_by(sort_on_suffix);
        break;
    case 5011:
        notify(On_Zap);
        break;
    case 5021:
        notify(On_RandomReduce);
        break;
    case 5025:
        notify(On_Lemmas);
        break;
    case 5029:
        notify(On_ColumnLayout);
        break;
    case 5032:
        notify(On_AutoHeightText);
        break;
    case 5036:
        notify(On_Statistics);
        break;
    case 5037:
        notify(On_SummaryStats);
        break;
    case 5038:
        notify(On_ShowFilenames);
        break;
    case 5039:
        notify(On_Plot);
        break;
    case 5041:
        notify(On_ComputeLinks);
        break;
    case 5042:
        notify(On_Clusters);
        break;
    case 5043:
        notify(On_Clumps);
        break;
    case 5044:
        notify(On_Patterns);
        break;
    case 5045:
        notify(On_Associates);
        break;
    case 5048:
        notify(On_JoinClusters);
        break;
    case 5050:
        notify(On_ComputeZudedevance);
        break;
    case 5053:
        notify(On_ComputeRelationships);
        break;
    case 5054:
        notify(On_ClearSetColumn);
        break;
    case 5058:
        notify(On_ComputeTimeline);
        break;
    case 5070:
        notify(On_LoadAKeyVoxtal);
        break;
    case 5078:
        notify(On_MergeWith);
        break;
    case 5085:
        notify(On_DeleteIf);
        break;
    case 5086:
        notify(On_FindDuplicates);
        break;
    case 5095:
        notify(On_PlayMedia);
        break;
    case 5104:
        notify(On_AutoJoin);
        break;
    case 5114:
        if (On_ComputeColumnTotals)
            On_ComputeColumnTotals(this);
        break;
    case 5131:
        notify(On_FindUnusual);
        break;
    case 5150:
        notify(On_HighlightCollocate);
        break;
    case 5155:
        notify(On_FollowCollocates);
        break;
    case 5162:
        notify(On_RecomputeTokens);
        break;
    case 5164:
        notify(On_ChangeLanguageNow);
        break;
    case 5179:
        notify(On_ComputeWordCloud);
        break;
    case 5180:
        if (On_EditSetColumn)
            On_EditSetColumn(this, u"");
        break;
    case 5185:
        notify(On_ChangeFileDatesNow);
        break;
    case 5186:
        notify(On_SpeakACell);
        break;
    case 5193:
        notify(On_SaveLemmasAsLemmaFile);
        break;
    case 5194:
        notify(On_ColourCategorise);
        break;
    case 5195:
        notify(On_FreezeColumns);
        break;
    case 5198:
        notify(On_ReverseDelete);
        break;
    case 5201:
        notify(On_CheckLemmasForConsistency);
        break;
    case 5012:
    case 5014: {
        // True deletes and false restores, the same meaning the Delete and Insert keys give it in
        // KeyDown. No row is passed, so the handler has to ask the grid for the row or selection.
        if (On_DeleteOrRestoreRow)
            On_DeleteOrRestoreRow(this, code == 5012);
        // The cursor steps to the row below the selection, so repeating the command works down the
        // list. With 20 rows and a selection ending at 7 it goes to 8; ending at 19, the last row,
        // it stays.
        const std::int32_t bottom = Selection().Bottom;
        if (bottom != RowCount() - 1)
            SetRow(bottom + 1);
        Refresh();
        break;
    }
    case 5013:
    case 5015: {
        const TCursor was = Screen.Cursor();
        Screen.SetCursor(crHourGlass);
        // Puts the earlier cursor back on leaving the case, also when the handler throws, so the
        // hourglass cannot get stuck.
        struct CursorBack {
            TCursor was;
            ~CursorBack() { Screen.SetCursor(was); }
        } back{was};
        if (On_DeleteOrRestoreToEnd)
            On_DeleteOrRestoreToEnd(this, row, code == 5013);
        Refresh();
        break;
    }
    case 5017: {
        // Lists of file names and of statistics have a replace event of their own; other list
        // types use the general one.
        const bool file_names =
            CurrentListType() == lt_filename_list || CurrentListType() == lt_statistics_list;
        notify(file_names ? On_SearchAndReplaceFilenames : On_SearchAndReplace);
        break;
    }
    case 5018:
    case 5167:
        if (On_MarkOrUnmark)
            On_MarkOrUnmark(this, row, code == 5018);
        break;
    case 5019:
    case 5020:
    case 5047:
        // Two flags separate three commands: 5019 sends true and false, 5020 sends false twice,
        // and 5047 sends false and true.
        if (On_JoinOrUnjoin)
            On_JoinOrUnjoin(this, row, code == 5019, code == 5047);
        break;
    case 5022:
        SaveToClipboard();
        break;
    case 5023:
        // An owner that edits lines itself takes precedence. Otherwise it is asked to switch to
        // editing mode, and if On_GetKeypressMode then reports that mode, the next typed key goes
        // to StartANewEditSequence.
        if (On_EditLine)
            On_EditLine(this);
        else if (On_SetKeypressMode)
            On_SetKeypressMode(this, editing_data);
        break;
    case 5030:
    case 5031:
        if (On_GrowOrShrink)
            On_GrowOrShrink(this, Selection(), code == 5030);
        break;
    case 5033:
        // The owner runs first so that the repaint shows whatever it has brought up to date.
        notify(On_Refresh);
        Refresh();
        break;
    case 5034:
    case 5035:
        notify(On_Collocates);
        break;
    case 5052:
        if (On_NewColumnCreateOrDelete)
            On_NewColumnCreateOrDelete(this, tnc_extra_set, td_keep, -1);
        break;
    case 5055:
        // Flipped before the event, so the handler already reads the new state.
        Uniform_plot = !Uniform_plot;
        notify(On_PlotDisplayChange);
        Refresh();
        break;
    case 5075:
        if (On_ShowSameFilenameTextFiles)
            On_ShowSameFilenameTextFiles(this, column, row);
        break;
    case 5082:
    case 5083: {
        // Both choices are members, so the reference binds to the event itself without copying it.
        // The grid is repainted only when there was a handler to change something.
        const TKNGridNotifyEvent& event = code == 5082 ? On_Undo : On_Redo;
        if (event) {
            event(this);
            Refresh();
        }
        break;
    }
    case 5103: {
        // Takes the help number of the current column's heading. When the column has no heading,
        // HelpContext keeps the value it had, and that is what gets sent.
        if (column >= 0 && column < static_cast<std::int32_t>(GridHeaders().size()))
            HelpContext = GridHeaders()[static_cast<std::size_t>(column)].HelpContext;
        // The message is posted, so the main form deals with it after this command has returned.
        // By then the grid may be gone, which is why its number travels and the receiver looks it
        // up with GridOfHelpRequest. A main form of another type, or none, gets no request.
        if (auto* main = dynamic_cast<TTMSStyleableRepositoryForm*>(MainForm()))
            PostMessage(main->Handle(), WM_KN_HELP_REQUEST, static_cast<std::uint32_t>(HelpContext),
                        HelpRequestNumberOf(this));
        break;
    }
    case 5141:
    case 5142:
    case 5143:
        if (On_ModifySourceTexts)
            On_ModifySourceTexts(this, static_cast<int>(code - 5000));
        break;
    case 5166:
        // Both events are required, so the headers are never replaced without the owner being
        // told. The new set is stored before the second event is called.
        if (On_GetDefaultGridHeaders && On_GridHeadersChanged) {
            grid_headers = On_GetDefaultGridHeaders(this);
            On_GridHeadersChanged(this, grid_headers);
        }
        break;
    case 5170:
        if (On_SearchTextOrFindGeneral)
            On_SearchTextOrFindGeneral(this, column, row, 170);
        break;
    case 5176:
    case 5177:
    case 5178:
        // Codes 5176 to 5178 become the mode values 0 to 2, so the order of TKeyPressMode must
        // stay in step with the menu codes.
        if (On_SetKeypressMode)
            On_SetKeypressMode(this, static_cast<TKeyPressMode>(code - 5176));
        break;
    case 5199:
    case 5200:
        GrowOrShrinkCurrentRow(code == 5199);
        break;
    case 5210:
        if (On_ComputeRelativeEntropy)
            On_ComputeRelativeEntropy(this, column);
        break;
    default:
        break;
    }
}

// The base grid handles the key first, so an arrow key has already moved the cursor when the code
// below looks at it. Key is a reference: setting it to 0 tells the caller that the key is used up,
// and keys left alone can still be handled elsewhere.
void TKN_Grid::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    TKN_Base_Grid::KeyDown(Key, Shift);
    SetMouseWheel(false);
    const bool ctrl = (Shift & ssCtrl) != 0;
    const bool alt = (Shift & ssAlt) != 0;
    const bool shift = (Shift & ssShift) != 0;
    // With Ctrl or Alt down the key is swallowed without being typed, so an unused shortcut does
    // not end up as text.
    const auto typed = [&] {
        if (!ctrl && !alt)
            Teclated(Key);
        Key = 0;
    };
    if (IsDigitKey(Key)) {
        const int digit = Key - '0';
        // A digit after Ctrl+K belongs to that prefix, whether or not Ctrl is still held, so this
        // test must come before the bookmarks. Ctrl+K then 3 calls On_CTrl_K with 3, while Ctrl+3
        // alone goes to bookmark 3. Ctrl+0 is no bookmark and is swallowed by typed. A digit ends
        // the prefix in every case.
        if (fCtrl_K_pressed) {
            if (On_CTrl_K)
                On_CTrl_K(this, digit);
            Key = 0;
        } else if (ctrl && !alt && digit >= 1) {
            if (On_GoToBookmark)
                On_GoToBookmark(this, digit);
            Key = 0;
        } else {
            typed();
        }
        fCtrl_K_pressed = false;
        return;
    }
    if (Key == 'K') {
        if (ctrl && !alt)
            fCtrl_K_pressed = true;
        else
            typed();
        return;
    }
    fCtrl_K_pressed = false;
    // A column beyond the headings counts as not hidden, which also keeps the index within range.
    const auto heading_hidden = [this](std::int32_t col) {
        return col >= 0 && col < static_cast<std::int32_t>(GridHeaders().size()) &&
               !GridHeaders()[static_cast<std::size_t>(col)].heading_visible;
    };
    // Moves over hidden columns; stops where the grid will not go further.
    const auto skip_hidden = [&](int step, const auto& may_go) {
        // The base grid has made the first step already. With columns 3 and 4 hidden, Right from 2
        // lands on 3, and the loop goes on to 4 and 5. If SetCol leaves the column where it was,
        // the loop ends instead of spinning.
        while (CurrentKNList() && may_go(Col()) && heading_hidden(Col())) {
            const int was = Col();
            SetCol(was + step);
            if (Col() == was)
                break;
        }
        Key = 0;
    };
    if (Key == VK_RETURN || Key == VK_SPACE || (Key >= 'A' && Key <= 'Z')) {
        typed();
        return;
    }
    switch (Key) {
    case VK_ESCAPE:
        // Without a handler, each press raises the shared panic state by one level until it
        // reaches panic_stop, so repeated Escapes ask more and more firmly for work to end.
        if (On_EscapePressed) {
            On_EscapePressed(this);
        } else {
            const Tpanic_mode now = global_panic_state.load();
            if (now < panic_stop)
                global_panic_state.store(static_cast<Tpanic_mode>(now + 1));
        }
        Key = 0;
        break;
    case VK_LEFT:
        // The walk to the left ends at column 1 even if that one is hidden, so it never steps into
        // column 0.
        skip_hidden(-1, [](int col) { return col > 1; });
        break;
    case VK_RIGHT:
        skip_hidden(+1, [this](int col) { return col < static_cast<int>(GridHeaders().size()); });
        break;
    case VK_INSERT:
        // Insert alone restores a row and Ctrl+Insert copies. With Shift the key is left
        // unconsumed.
        if (!ctrl && !shift) {
            if (On_DeleteOrRestoreRow)
                On_DeleteOrRestoreRow(this, false);
            Key = 0;
        } else if (ctrl && !shift) {
            SaveToClipboard();
            Key = 0;
        }
        break;
    case VK_DELETE:
        if (On_DeleteOrRestoreRow) {
            On_DeleteOrRestoreRow(this, true);
            Key = 0;
        }
        break;
    case VK_NUMPAD4:
    case VK_NUMPAD6:
        MoveHorizontalConcDisplacement(Key == VK_NUMPAD4 ? -1 : 1);
        Key = 0;
        Refresh();
        break;
    case VK_PREVIEW_NEXT_PAGE:
    case VK_PREVIEW_PRIOR_PAGE: {
        TPrintPreviewOutputRec& preview = print_pre_output;
        // Read before Key is cleared, because the direction can no longer be told afterwards.
        const bool next = Key == VK_PREVIEW_NEXT_PAGE;
        Key = 0;
        const std::int32_t page = preview.current_page + (next ? 1 : -1);
        // Pages count from 0: with 5 pages, Next is refused at page 4 and Prior at page 0.
        if (next ? preview.current_page >= preview.total_pages - 1 : preview.current_page <= 0)
            break;
        // A layout of fewer pages than it counts is not followed.
        if (page < 0 || static_cast<std::size_t>(page) >= preview.pg_start_line.size())
            break;
        preview.current_page = page;
        std::int32_t first = preview.pg_start_line[static_cast<std::size_t>(page)];
        // Page 0 starts at row 0, the heading row. Going back to it selects row 1 instead, so the
        // cursor lands on data.
        if (!next)
            first = std::max(1, first);
        SetRow(first);
        SetTopRow(first);
        break;
    }
    default:
        break;
    }
}

// Takes a typed key through the pre-filter, the toolbar and the current typing mode, then tells
// the owner through On_TypedInKey. A key the pre-filter accepts goes no further than a repaint.
void TKN_Grid::Teclated(std::uint16_t Key) {
    if (On_TypedKeyPreFiltered && On_TypedKeyPreFiltered(this, Key)) {
        Refresh();
        return;
    }
    const bool toolbar_events = On_ShowOrHideToolbar && On_IsToolbarShowing;
    // The first key brings up the toolbar if it is hidden. The flag is set even when there are no
    // toolbar events, so this is tried just once.
    if (!Global_FirstKeypress) {
        if (toolbar_events && !On_IsToolbarShowing(this))
            On_ShowOrHideToolbar(this, true);
        Global_FirstKeypress = true;
    }
    const std::int32_t row = RowToKNBaseListRow();
    // An owner that does not report a mode gets plain typing.
    const TKeyPressMode mode = On_GetKeypressMode ? On_GetKeypressMode(this) : typing_in;
    switch (mode) {
    case setting_categories:
        if (On_CategoryChanged) {
            // Columns can be shown in another order than they are stored, so the handler is given
            // the stored column. Without a list the shown column has to do.
            const std::int32_t original = CurrentKNList() ? CurrentKNList()->Original_Column(Col()) : Col();
            On_CategoryChanged(this, row, original, Key);
        }
        break;
    case editing_data:
        // When no edit could be started, the owner is not told of the key either.
        if (!StartANewEditSequence(Key))
            return;
        break;
    case typing_in:
        if (fTypeInCombo && toolbar_events) {
            // A toolbar that was hidden starts with an empty box, so the text of an earlier search
            // is not continued.
            if (!On_IsToolbarShowing(this)) {
                On_ShowOrHideToolbar(this, true);
                fTypeInCombo->SetText(u"");
            }
            // Return closes the toolbar. Once it is hidden the method leaves here, so Return is
            // not added to the text and On_TypedInKey is not called.
            On_ShowOrHideToolbar(this, Key != VK_RETURN);
            if (!On_IsToolbarShowing(this))
                return;
            const char16_t typed[] = {TypedCharacter(Key), 0};
            // With nothing selected the character goes at the end, so "ca" and t give "cat";
            // otherwise it replaces the selection.
            if (fTypeInCombo->SelLength() == 0)
                fTypeInCombo->SetText(fTypeInCombo->Text() + typed);
            else
                fTypeInCombo->SetSelText(typed);
            if (fTypeInCombo->OnChange())
                fTypeInCombo->OnChange()(this);
        }
        break;
    }
    if (On_TypedInKey)
        On_TypedInKey(this, Col(), row, Key);
    Refresh();
}

// Puts the current cell's text into the toolbar's box for editing and returns false when that is
// not possible. Column 0 and columns without a heading cannot be edited. The key itself is not
// inserted here; it merely decides whether the toolbar shows.
bool TKN_Grid::StartANewEditSequence(std::uint16_t Key) {
    const std::int32_t column = Col();
    if (!fTypeInCombo || !On_ShowOrHideToolbar || column <= 0 ||
        column >= static_cast<std::int32_t>(GridHeaders().size()))
        return false;
    const std::int32_t row = RowToKNBaseListRow();
    // Without this event no column is refused. On refusal the message names the columns that can
    // be edited, counted from 1 for the user: if those at index 1 and 3 are editable, the list
    // reads "2,4".
    if (On_TryStartingNewEdit && !On_TryStartingNewEdit(this, column, row)) {
        UnicodeString editable;
        for (std::size_t i = 0; i < GridHeaders().size(); ++i) {
            if (GridHeaders()[i].editable == nao_pode)
                continue;
            if (!editable.empty())
                editable += u",";
            editable += IntToStr(static_cast<std::int64_t>(i) + 1);
        }
        Kvane_error_dlgs_1::CantEditThisColumnOfData(OwnerForm, column + 1, editable);
        return false;
    }
    // Selecting the cell again leaves its record with the cell handler.
    DoStatusBarMessage(column, Row());
    TGrid_data_rec data;
    if (CellManager()) {
        // The cell handler works with data rows, so the row on the screen is translated first.
        // With no handler the record stays as constructed.
        const std::int32_t data_row = CellManager()->GetRowNumber(Row());
        data = CellManager()->GetADrawgridDataRec(column, data_row);
        CellManager()->FormatIt(data, column, data_row, true);
    }
    const TGrid_head32& heading = GridHeaders()[static_cast<std::size_t>(column)];
    fTypeInCombo->SetCharCase(heading.output_case == upper_case_output   ? ecUpperCase
                              : heading.output_case == lower_case_output ? ecLowerCase
                                                                         : ecNormal);
    const UnicodeString text = ThreeAffixesOfPalavra(CopiedWordDetails(data));
    fTypeInCombo->SetText(text);
    // Added at the top of the drop-down list unless already there, so editing the same cell twice
    // does not repeat the entry.
    if (fTypeInCombo->Items().IndexOf(text) < 0)
        fTypeInCombo->Items().Insert(0, text);
    On_ShowOrHideToolbar(this, Key != VK_RETURN);
    // Focus moves to the box only when the owner reports the toolbar as showing and the box itself
    // is visible.
    if (On_IsToolbarShowing && On_IsToolbarShowing(this) && fTypeInCombo->Showing())
        fTypeInCombo->SetFocus();
    return true;
}

void TKN_Grid::DoSave(bool flag) {
    bool ok = true;
    // The dialog event may set ok to false, and then nothing is saved. With no dialog event the
    // save goes ahead without asking.
    if (!flag && On_SaveDlg)
        On_SaveDlg(this, ok);
    if (ok && On_Save)
        On_Save(this, ok);
}

void TKN_Grid::SaveToClipboard() {
    // The owner's event runs first, so its work with the clipboard settings is done before the
    // clipboard is started and then stopped.
    if (On_SaveToClipboard)
        On_SaveToClipboard(this, clipboard_settings);
    StartOrStopClipboard(true);
    StartOrStopClipboard(false);
}

} // namespace kn
