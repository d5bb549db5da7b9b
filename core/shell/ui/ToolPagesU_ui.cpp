/*
 * Keeps a table of tool windows, one for each pager page that holds a grid or memo, and fits the
 * shared cell handler, main menu and word lists to it. SetUpToolWindows rebuilds the table and
 * prepares the grids; SetCurrentGridToTab then picks the entry for a page and points the handler
 * at its grid. FitMenuToListType gathers facts from a grid, and FitMenu applies them to the menu
 * items. Loading a word list reports back through two plain callbacks whose context is the table
 * object. The table, the offered commands and the loaded flags are shared by the whole program, so
 * a change made for one grid can affect the others.
 */
#include "core/shell/ui/ToolPagesU_ui.h"

#include "core/shell/customise_menuU.h"
#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/grid_utilities.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "genpack3/work_KN_base_sisters.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstring>

namespace kn {

namespace {

constexpr int32_t kToolbarHelpContext = 1300;
constexpr int32_t kStatusBarHelpContext = 4380;
// These commands are menu tags. 80 and 81 are looked up as main-menu items; 87, 46 and 197 index
// the array of stored check states.
constexpr intptr_t kStatusBarCommand = 80;
constexpr intptr_t kMainToolbarCommand = 81;
constexpr intptr_t kPaddingCommand = 87;
constexpr intptr_t kRulerCommand = 46;
constexpr intptr_t kToCentreCommand = 197;
// The tag of a memo that shows the notes of a list.
constexpr intptr_t kNotesMemoTag = 26;
constexpr int kGridRowHeight = 24;

// An item that is not in the menu counts as unchecked, so the bar that depends on it is hidden.
bool MenuItemChecked(TDataModuleKorvane& data, intptr_t tag) {
    TMenuItem* item = data.FindMainMenuItem(tag);
    return item != nullptr && item->Checked();
}

// The first display control of the page, depth first through containers.
TControl* FirstDisplayControl(TWinControl& container) {
    for (int i = 0; i < container.ControlCount(); ++i) {
        TControl* control = container.Controls(i);
        // Tested before the descent, so a grid or memo is returned itself and not searched for
        // controls inside it.
        if (dynamic_cast<TKN_Grid*>(control) != nullptr || dynamic_cast<TCustomMemo*>(control) != nullptr)
            return control;
        if (auto* inner = dynamic_cast<TWinControl*>(control))
            if (TControl* found = FirstDisplayControl(*inner))
                return found;
    }
    return nullptr;
}

// Handed to LoadedOne as a plain function; context is the list object passed beside it. A null
// message becomes an empty string.
void AnnounceLines(void* context, int32_t n, const char16_t* mess) {
    static_cast<TOneToolWindowList*>(context)->SetNLines(n, mess != nullptr ? UnicodeString(mess)
                                                                            : UnicodeString());
}

void ShowLoadProgress(void* context, int32_t n) {
    static_cast<TOneToolWindowList*>(context)->ShowDLLProgress(n);
}

// Visible exactly when the item's command is offered, or, for a sub-menu
// holder, when one of its direct sub-items' commands is.
bool OfferedByCommandSet(const TMenuItem& item, const TMenu_tag_set& commands) {
    // A tag of 0 or more is a command of its own and is decided here; a negative tag marks a
    // holder, judged by its sub-items below.
    if (item.Tag() >= 0)
        return HasTag(commands, static_cast<int>(item.Tag()));
    for (int i = 0; i < item.Count(); ++i)
        if (HasTag(commands, static_cast<int>(item.Items(i)->Tag())))
            return true;
    return false;
}

} // namespace

// --- the list and its windows

TOneToolWindowList::TOneToolWindowList() : GeneralCellHandler(std::make_unique<TKNGridCellHandler>()) {}

TOneToolWindowList::~TOneToolWindowList() = default;

void TOneToolWindowList::Clear() {
    // Points at a holder owned by windows_, so it must be reset before the holders are freed at
    // the end.
    CurrentToolWindowHolder = nullptr;
    // The handler forgets a grid of the windows forgotten, which may go
    // before the handler does. The controls may be gone already (their
    // window closed first): only their addresses are compared.
    if (TKN_Base_Grid* current = GeneralCellHandler->CurrentGrid())
        for (const auto& window : windows_)
            if (window->data.datatype == tw_grid &&
                window->data.the_object == static_cast<TControl*>(current))
                GeneralCellHandler->SetCurrentGrid(nullptr);
    windows_.clear();
}

// A position outside the table gives nullptr, which the accessors below turn into their own "no
// such window" answers.
TOneToolWindowHolder* TOneToolWindowList::Items(int n) const {
    return n >= 0 && n < Count() ? windows_[static_cast<size_t>(n)].get() : nullptr;
}

void TOneToolWindowList::AddToolWindow(const TOneToolWindowDataRec& data) {
    // Each holder has its own heap block, so CurrentToolWindowHolder stays valid when windows_
    // grows.
    auto holder = std::make_unique<TOneToolWindowHolder>();
    holder->data = data;
    windows_.push_back(std::move(holder));
}

// The current window's grid or, when no window is current or the current one is a memo, the first
// grid in the table. With a memo current and a grid at position 1, the result is that grid.
TKN_Grid* TOneToolWindowList::CurrentGrid() const {
    if (CurrentToolWindowHolder != nullptr && CurrentToolWindowHolder->data.datatype == tw_grid)
        return dynamic_cast<TKN_Grid*>(CurrentToolWindowHolder->data.the_object);
    // Position 0 holds the blank record SetUpToolWindows puts there, so searches for grids start
    // at 1.
    for (int n = 1; n < Count(); ++n)
        if (TKN_Grid* grid = GridOfWindow(n))
            return grid;
    return nullptr;
}

TKN_Grid* TOneToolWindowList::GridOfWindow(int n) const {
    const TOneToolWindowHolder* window = Items(n);
    if (window == nullptr || window->data.datatype != tw_grid)
        return nullptr;
    return dynamic_cast<TKN_Grid*>(window->data.the_object);
}

TKorvaneList TOneToolWindowList::ListTypeOfWindow(int n) const {
    const TOneToolWindowHolder* window = Items(n);
    return window != nullptr ? window->data.ListType : lt_none_in_use;
}

// n is a position in the table, not a page number. Pages without a display control get no entry:
// if page 2 of 3 has none, position 2 gives page index 3. A missing window gives -2.
int32_t TOneToolWindowList::PageIndexOfWindow(int n) const {
    const TOneToolWindowHolder* window = Items(n);
    return window != nullptr ? window->data.page_index : -2;
}

void TOneToolWindowList::SetGridTypeOfWindow(int n, TGrid_alternatives kind) {
    if (TOneToolWindowHolder* window = Items(n))
        window->data.GridType = kind;
}

void TOneToolWindowList::SetListOfWindow(int n, TKNSister* list) {
    if (TOneToolWindowHolder* window = Items(n))
        window->data.KNList = list;
}

void TOneToolWindowList::ClearBaseList(int n) {
    // Leaves the blank record at 0 alone. The null list stored here is what SetCurrentGridToTab
    // later passes to MatchGridToListType.
    if (n >= 1)
        SetListOfWindow(n, nullptr);
}

// n is a page index, compared with the stored ones, and the first match wins. With no match there
// is no current window and the answer is tw_mainscreen.
TTool_window_type TOneToolWindowList::SetCurrentGridToTab(int n) {
    CurrentToolWindowHolder = nullptr;
    for (const auto& window : windows_)
        if (window->data.page_index == n) {
            CurrentToolWindowHolder = window.get();
            break;
        }
    if (CurrentToolWindowHolder == nullptr)
        return tw_mainscreen;
    TOneToolWindowDataRec& data = CurrentToolWindowHolder->data;
    if (data.datatype == tw_grid)
        if (auto* grid = dynamic_cast<TKN_Grid*>(data.the_object)) {
            // The grids share one cell handler, so it is switched to this grid before the grid is
            // matched to its list. For a memo page the handler keeps the grid it had.
            GeneralCellHandler->SetCurrentGrid(grid);
            grid->MatchGridToListType(data.ListType, data.KindOfDisplay, data.KNList);
        }
    return data.datatype;
}

void TOneToolWindowList::TellAllGrids(int) {
    for (int n = 1; n < Count(); ++n)
        if (TKN_Grid* grid = GridOfWindow(n); grid != nullptr && grid->isVisible())
            grid->update();
}

void TOneToolWindowList::SetAllGridsToStyle(TTMSStyleNumber AStyle) {
    for (int n = 1; n < Count(); ++n) {
        TKN_Grid* grid = GridOfWindow(n);
        if (grid == nullptr || GeneralCellHandler->AllColoursMatchStyle(Global_TMSStyle, grid->Color()))
            continue;
        grid->SetComponentStyle(AStyle);
        // These word colours go to the shared handler, not to the grid, so a second restyled grid
        // just writes the same values again. If no grid needs restyling they are not written at
        // all.
        TWordHandling1ColourRecsArray one{};
        GetAllWordHandling1ColourRecsOfStyle(AStyle, one);
        GeneralCellHandler->SetWordHandling1ColourDetails(one);
        TWordHandling4ColourRecsArray four{};
        GetAllWordHandling4ColourRecsOfStyle(AStyle, four);
        GeneralCellHandler->SetWordHandling4ColourDetails(four);
    }
}

// --- fitting the menu

void TOneToolWindowList::FitMenuToListType(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick,
                                           TKN_Grid* Agrid, bool HasMediaTags) {
    TMenuFitFacts facts;
    facts.tool = current_tool_var;
    facts.has_media_tags = HasMediaTags;
    TGrid_alternatives grid_kind = grid_none;
    if (Agrid != nullptr) {
        facts.list_type = Agrid->CurrentListType();
        grid_kind = Agrid->KindOfDisplay();
        TKNSister* list = Agrid->CurrentKNList();
        // A list with 0 or 1 entries is treated as no list: the set-column facts keep their
        // defaults.
        if (list != nullptr && list->Count() >= 2) {
            const TCurrentSetColumnInfo info = list->GetCurrentSetColumnInfo();
            facts.has_list = true;
            facts.set_column = info.current_column;
            facts.set_column_heading = info.heading;
        }
    }
    FitMenu(AMenu, AOnClick, facts.list_type, grid_kind, facts);
    // Runs even when FitMenu returned early, so a changed ruler setting still reaches the grid.
    // FitMenu puts only the ruler command in the offered set, so after a fitting a non-empty set
    // means that an item offered the ruler.
    if (Agrid != nullptr && !OfferedCommands().Empty() && GridKindTakesRuler(grid_kind))
        ShowRulerOnPlotGrid(*Agrid);
}

void TOneToolWindowList::FitMenuToListType(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick,
                                           TKN_Grid* Agrid) {
    FitMenuToListType(AMenu, AOnClick, Agrid, false);
}

void TOneToolWindowList::FitMenuToListType(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick) {
    FitMenuToListType(AMenu, AOnClick, nullptr, false);
}

void TOneToolWindowList::FitMenu(TDataModuleKorvane& AMenu, const TNotifyEvent& AOnClick,
                                 TKorvaneList list_type, TGrid_alternatives grid_kind,
                                 const TMenuFitFacts& facts) {
    // A refused fitting leaves the items, their click handlers and the offered commands as the
    // previous one left them.
    if (!TakeNewMenuFitting(last_menu_fit, list_type, grid_kind))
        return;
    // Emptied before the loop, which adds the ruler command again if an item offers it; otherwise
    // the ruler of an earlier grid type would stay on offer.
    OfferedCommands() = TMenu_tag_set{};
    TMenu_tag_Booleans checks{};
    GetAllMenuCheckStates(checks);
    const TMenu_tag_set commands = MenuTagsForTool(list_type, grid_kind);
    const TList& items = *AMenu.main_menu_list;
    for (int i = 0; i < items.Count(); ++i) {
        auto* item = static_cast<TMenuItem*>(items.Items(i));
        const TMenuItemFit fit = FitMenuItemForList(item->Tag(), OfferedByCommandSet(*item, commands), facts);
        item->SetVisible(fit.visible);
        item->SetOnClick(AOnClick);
        if (fit.new_caption)
            item->SetCaption(fit.caption);
        if (fit.offers_ruler)
            OfferedCommands().Include(TMenuTags(kRulerCommand));
        if (fit.checkable) {
            SetAutoCheck(*item, true);
            // A tag at or beyond kMenuTagCount has no stored state and is shown unchecked.
            item->SetChecked(item->Tag() < kMenuTagCount && checks[static_cast<size_t>(item->Tag())] != 0);
        }
    }
}

void TOneToolWindowList::ShowRulerOnPlotGrid(TKN_Grid& grid) {
    TMenu_tag_Booleans checks{};
    GetAllMenuCheckStates(checks);
    // The options are read, changed in goVertLine alone and written back, so the grid's other
    // options survive.
    TGridOptions options = grid.Options();
    if (checks[kRulerCommand] != 0) {
        options.Include(goVertLine);
        TRulerPlotWordCloudColoursRec colours{};
        GetRulerPlotWordCloudFeatures(colours);
        GeneralCellHandler->SetRulerPlotWordCloudFeatures(colours);
    } else {
        options.Exclude(goVertLine);
    }
    grid.SetOptions(options);
}

// --- loading lists

void TOneToolWindowList::SetNLines(int32_t n, const UnicodeString& mess) {
    // At least 1, because ShowDLLProgress divides by it; an empty file may announce 0 lines.
    DLLN_Lines = std::max(n, 1);
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ClearBarsOnly();
    ShowProgressLongMessage(Format(GeneralRuntime1Const::KNLoadingX(), {mess}));
    MyYieldProcess();
}

void TOneToolWindowList::ShowDLLProgress(int32_t n) {
    // Yielding comes before the panic test, so a stop raised while events are handled takes effect
    // in this same call.
    MyYieldProcess();
    if (global_panic_state != panic_no_panic) {
        // Cancels the list kind that LoadLemmaMatchStopList stored before the load began.
        CancelOne(current_tool_var, LemmaMatchStopOptions);
        return;
    }
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ThisPercent(static_cast<int32_t>(int64_t{n} * 100 / DLLN_Lines));
}

bool TOneToolWindowList::LoadLemmaMatchStopList(TLemmaMatchStopOptions kind) {
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Must be set before LoadedOne runs: ShowDLLProgress reads it from inside that call to know
    // which list to cancel.
    LemmaMatchStopOptions = kind;
    const tool_type tool = current_tool_var;
    const char16_t* stored = GetLemmaMatchStopFilename(tool, kind);
    const UnicodeString file_name = stored != nullptr ? UnicodeString(stored) : UnicodeString();
    bool loaded = false;
    // Without a stored file name nothing is read; the flag is then cleared and the message reports
    // the load as not done.
    if (!file_name.empty()) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        loaded = LoadedOne(tool, file_name.c_str(), kind, &AnnounceLines, this, &ShowLoadProgress, this,
                           settings.language_info.lcid,
                           static_cast<uint8_t>(GetLemmaMatchStopCaseSensitivity(kind, tool)), false) != 0;
    }
    // LoadWantedLists goes by this flag. A failed load leaves 0, so the next call tries the file
    // again.
    Global_stopLemmaMatchLoaded[kind] = loaded ? 1 : 0;
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ThisPercent(0);
    const UnicodeString message = ListLoadedMessage(loaded);
    ShowProgressLongMessage(message);
    AddToLogFile(message);
    Screen.SetCursor(saved_cursor);
    return loaded;
}

// Brings the four word lists in line with the settings: a loaded list no longer wanted is cleared,
// and a wanted one is loaded if its file exists. One already flagged as loaded is not read again,
// so repeated calls are cheap.
void TOneToolWindowList::LoadWantedLists() {
    const tool_type tool = current_tool_var;
    for (TLemmaMatchStopOptions kind : {as_lemma, as_match, as_stop, as_relation}) {
        const bool wanted = GetLemmaMatchStopWanted(tool, kind);
        if (!wanted && Global_stopLemmaMatchLoaded[kind] != 0) {
            ClearOne(tool, kind);
            Global_stopLemmaMatchLoaded[kind] = 0;
            continue;
        }
        const char16_t* name = GetLemmaMatchStopFilename(tool, kind);
        // The order matters: the name may be null or empty, and both are ruled out before
        // FileExists sees it.
        if (wanted && name != nullptr && *name != 0 && FileExists(name) &&
            Global_stopLemmaMatchLoaded[kind] == 0)
            LoadLemmaMatchStopList(kind);
    }
}

// --- setting the windows up

void TOneToolWindowList::SetUpToolWindows(const TToolWindowsSetup& setup) {
    global_string_safety_limit = GetStringLoadingSafetyLimit();
    if (setup.buttons != nullptr)
        setup.buttons->clear();
    const char16_t* read_write = GetUserReadWriteFolder();
    SetCrashReportFolder(read_write != nullptr ? UnicodeString(read_write) : UnicodeString());
    if (setup.data != nullptr)
        ShowToolbarAndStatusBar(*setup.data, setup.toolbar, setup.status_bar);

    Clear();
    // The blank record takes position 0, so page windows start at 1. If every page has a display
    // control, position and page number agree.
    AddToolWindow(TOneToolWindowDataRec{});
    if (setup.pager != nullptr) {
        // Pages are numbered from 1 in the records but from 0 in the pager, hence the i - 1.
        for (int i = 1; i <= setup.pager->AdvPageCount(); ++i)
            AddToolWindowsOfPage(*setup.pager->AdvPages(i - 1), i, setup);
        SetAlign(*setup.pager, alClient);
        setup.pager->SetVisible(false);
        setup.pager->SetActivePageIndex(0);
    }
    LoadWantedLists();
}

void TOneToolWindowList::AddToolWindowsOfPage(TWinControl& page, int i, const TToolWindowsSetup& setup) {
    TControl* control = FirstDisplayControl(page);
    // Such a page gets no record, and SetCurrentGridToTab answers tw_mainscreen for it.
    if (control == nullptr)
        return;
    SetAlign(*control, alClient);
    TOneToolWindowDataRec data;
    data.page_index = i;
    data.the_object = control;
    if (auto* grid = dynamic_cast<TKN_Grid*>(control)) {
        data.datatype = tw_grid;
        data.GridType = grid_none;
        // List type and display kind come from the grid itself, and SetCurrentGridToTab gives them
        // back to it later. GridType stays grid_none until SetGridTypeOfWindow is called.
        data.ListType = grid->CurrentListType();
        data.KindOfDisplay = grid->KindOfDisplay();
        AddToolWindow(data);
        SetUpGrid(*grid, i, setup);
        return;
    }
    // FirstDisplayControl returns only grids and memos, so whatever is neither a grid nor a rich
    // edit is a plain memo.
    if (dynamic_cast<TRichEdit*>(control) != nullptr) {
        data.datatype = tw_Richedit;
    } else {
        data.datatype = tw_Memo;
    }
    AddToolWindow(data);
}

void TOneToolWindowList::SetUpGrid(TKN_Grid& grid, int, const TToolWindowsSetup& setup) {
    grid.OwnerForm = setup.main_form;
    grid.SetCellManager(GeneralCellHandler.get());
    grid.SetParentFont(false);
    grid.SetDefaultRowHeight(kGridRowHeight);
    // The counts come before the fixed row and column, so that one ordinary row and one ordinary
    // column remain beside them.
    grid.SetRowCount(2);
    grid.SetColCount(2);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    // The popup is shared by the grids. Testing that it is empty keeps a later grid from filling
    // it and the toolbar a second time.
    if (setup.toolbar != nullptr && setup.grid_popup != nullptr && setup.grid_popup->Items()->Count() == 0 &&
        setup.data != nullptr && setup.buttons != nullptr)
        FillMenuAndToolbar(*setup.grid_popup, setup.toolbar, nullptr, *setup.buttons,
                           setup.data->PopupMenuItems, setup.click, setup.main_form);
    GetClipboardSettings(grid.clipboard_settings);
    const TKorvaneList list_type = grid.CurrentListType();
    grid.SetComponentStyle(Global_TMSStyle);
    // Set after the style so that this background is the one that remains.
    grid.SetColor(GetWordHandling1Colour(Global_TMSStyle, wh_unused_background));
    TGridOptions options = Grid_utilities::GridOptionsForListType(list_type);
    TMenu_tag_Booleans checks{};
    GetAllMenuCheckStates(checks);
    // Starts from the standard options for the list type and adds to them; nothing reaches the
    // grid until SetOptions below.
    if (list_type == lt_KWDB_timeline_list || list_type == lt_conc_timeline_list)
        options.Include(goRowSizing);
    if (list_type == lt_zudedevance_list) {
        options.Include(goRowSizing);
        if (checks[kToCentreCommand] != 0)
            grid.SetHorizontalConcDisplacement(0);
        grid.SetPaddingSearchWord(checks[kPaddingCommand] != 0);
    }
    grid.SetOptions(options);
    grid.SetPreferredLinesPerRow(1);
    grid._MinimumColumn1Width = GetMinimumColumn1Width(grid.KindOfDisplay(), grid.ClientWidget()->width());
    grid.SetupHeaderOriginalColumns();
}

TOneToolWindowList* Global_ToolWindows() {
    // Kept past the end of the program's other statics: the grids' cell
    // handler holds fonts that may not outlive the application object.
    static TOneToolWindowList* list = new TOneToolWindowList;
    return list;
}

// Returned by reference, so every caller works on the one set that FitMenu empties and refills.
TMenu_tag_set& OfferedCommands() {
    static TMenu_tag_set offered;
    return offered;
}

void ShowToolbarAndStatusBar(TDataModuleKorvane& data, TControl* toolbar,
                             TAdvOfficeStatusBarControl* status_bar) {
    const bool has_data = Global_ToolWindows()->HasData();
    if (toolbar != nullptr) {
        // The toolbar needs both its menu check and some data; the status bar further down needs
        // only its menu check.
        toolbar->SetVisible(MenuItemChecked(data, kMainToolbarCommand) && has_data);
        SetHelpContext(*toolbar, kToolbarHelpContext);
    }
    if (status_bar == nullptr)
        return;
    SetHelpContext(*status_bar, kStatusBarHelpContext);
    SetAlign(*status_bar, alBottom);
    status_bar->SetVisible(MenuItemChecked(data, kStatusBarCommand));
    // Follows the visibility change, so that the neighbouring controls give up or take back the
    // bar's strip.
    if (TWinControl* parent = status_bar->Parent())
        RealignControls(*parent);
    if (status_bar->Visible()) {
        SetStatusbarTypeSetButtonActive(status_bar->Bar(), CurrentKeyPressMode(), has_data);
        status_bar->update();
    }
}

// True when at least one printer is installed and the shared record has a name and a positive
// print width. The record may be refreshed first, so the call can change shared settings.
bool TOneToolWindowList::ValidPrinterChosen() {
    TKNPrinter_rec shared{};
    GetPrinterRec(shared);
    // Any differing byte counts as a change. The organiser then reads the current printer, and its
    // record replaces the shared one. Without an organiser the shared record is judged as it
    // stands.
    if (TPrinterOrganiser* organiser = GeneralCellHandler->PrintOrganiser();
        organiser != nullptr && std::memcmp(&shared, &organiser->prec, sizeof shared) != 0) {
        organiser->GetCurrentPrinterInfo();
        SetPrinterRec(organiser->prec);
        // Read again so that the test below sees the record just stored, not the outdated copy.
        GetPrinterRec(shared);
    }
    TPrinterFacts* facts = PrinterFacts();
    return facts != nullptr && facts->PrinterCount() > 0 && shared.nome[0] != 0 &&
           shared.PrinterPrint_to_Width > 0;
}

} // namespace kn
