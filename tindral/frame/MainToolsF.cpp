/*
 * Runs the main window that several tools share, from building its menus and labels to opening,
 * saving, auto-saving and closing a document. Input arrives through WndProc, closeEvent, status
 * bar clicks and menu items, and is passed on to methods that mostly begin by checking HasData.
 * The document lives in fData, while CurrentMainFile keeps the file record used in questions and
 * when a file is opened. DoCreateStuff must run before the wizard methods, because it creates
 * ChosenTexts, which they dereference. Closing goes through PrepareToCloseData first and
 * DiscardData after, with terminating_app and destroying_ telling the steps between how much of
 * the window will still be used.
 */
#include "tindral/frame/MainToolsF.h"

#include "core/input/shared_chosen_files.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/tool_files.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/ui/qt/help_contexts.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/MainToolsF_logic.h"
#include "tindral/frame/multi_tool_base_files.h"

#include <QCloseEvent>
#include <climits>
#include <stdexcept>

namespace kn {

namespace {

// WndProc takes these messages itself and does not hand them on to the base form.
constexpr std::uint32_t kMsgHelpRequest = 0x490;
constexpr std::uint32_t kMsgRegisterActiveWindows = 0x4E5;
constexpr std::uint32_t kMsgWindowEmptiness = 0x7B9;
// StartNewAnalysis posts this when the present window must keep its data.
constexpr std::uint16_t kNewWindowOfTool = 4602;
constexpr std::int32_t kTypeInCommand = 176;
constexpr std::int32_t kSetCategoriesCommand = 177;
constexpr std::int32_t kEditingDataCommand = 178;
constexpr std::int32_t kStatusBarCommand = 80;
// The menu commands whose check marks follow the shared settings on every
// activation: uniform plot, the three typing modes and the ruler.
constexpr std::int32_t kFollowedChecks[] = {55, kTypeInCommand, kSetCategoriesCommand, kEditingDataCommand,
                                            46};
// The number-display items by the shared display setting.
constexpr std::int32_t kNumberDisplayCommands[][2] = {{0, 104}, {2, 105}, {3, 106}, {4, 107}};

// Quietly does nothing when there is no data module or the main menu has no item with this tag, so
// callers can pass tags that a tool's menu lacks.
void CheckMenuItem(std::int32_t tag, bool checked) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        if (TMenuItem* item = dm->FindMainMenuItem(tag))
            item->SetChecked(checked);
}

// The item is created with the menu as its owner and also added to the menu's items. The tag stays
// 0 unless given, and BindMenuCommands gives no handler to a childless item with tag 0.
TMenuItem* NewItem(TPopupMenu* menu, const char16_t* caption, intptr_t tag = 0) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->SetTag(tag);
    menu->Items()->Add(item);
    return item;
}

TPopupMenu* NewPopup(TForm* form, const char16_t* name) {
    auto* menu = new TPopupMenu(form);
    menu->SetName(name);
    return menu;
}

// TKNFileDetails receives this as its error callback in DoCreateStuff. It turns an error report
// into an exception, so control does not return to the code that reported it.
void ChosenTextsError(void*) {
    throw std::runtime_error("Text filename handling error");
}

} // namespace

// --- The window

TMainToolsForm::TMainToolsForm(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    // The tool's name until a document names the window.
    SetCaption(Tool_Name(current_tool_var));
    // The popups must exist before BindSourceTextAndNotesPopups runs below. They are also handed
    // out later by SetToolWindowHasData, which passes on the stored pointers without checking
    // them.
    AdvPopupMenuNotes = NewPopup(this, u"AdvPopupMenuNotes");
    for (const char16_t* caption : {u"Copy", u"Paste", u"Cut"})
        NewItem(AdvPopupMenuNotes, caption);
    PopupMenuStatusBar = NewPopup(this, u"PopupMenuStatusBar");
    NewItem(PopupMenuStatusBar, u"Find", 0);
    NewItem(PopupMenuStatusBar, u"Set", 1);
    NewItem(PopupMenuStatusBar, u"Edit", 2);
    PopupMenuLastFile = NewPopup(this, u"PopupMenuLastFile");
    PopupMenuForGrids = NewPopup(this, u"PopupMenuForGrids");
    PopupMenuSourceText = NewPopup(this, u"PopupMenuSourceText");
    for (const char16_t* caption : {u"Save", u"Print", u"Copy ", u"Highlight words", u"Next", u"Previous",
                                    u"Grey markup", u"Clear markup", u"Refresh"})
        NewItem(PopupMenuSourceText, caption);
    PopupMenuEmpty = NewPopup(this, u"PopupMenuEmpty");
    BindSourceTextAndNotesPopups();

    // The start panel covers the same area as the pager (see AlignControls). The two labels have
    // the panel as parent, so their bounds are measured from its corner and they move and hide
    // with it.
    StartPanel = new TPanel(this);
    StartPanel->SetName(u"StartPanel");
    StartPanel->SetParent(this);
    ToolNameLabel = new TLabel(this);
    ToolNameLabel->SetName(u"ToolNameLabel");
    ToolNameLabel->SetParent(StartPanel);
    ToolNameLabel->SetBounds(24, 24, 400, 32);
    VersionLabel = new TLabel(this);
    VersionLabel->SetName(u"VersionLabel");
    VersionLabel->SetParent(StartPanel);
    VersionLabel->SetBounds(24, 64, 400, 24);
}

// The order matters. The flag goes up first, so that SettingsChanged returns at once and the
// caption is left alone from here on. The timer is stopped before the data goes, because its
// handler reads fData. DiscardData gets false since a window being destroyed needs no new title.
TMainToolsForm::~TMainToolsForm() {
    destroying_ = true;
    TimerAutoSaving.SetEnabled(false);
    BatchSavednames.Clear();
    ChosenTexts.reset();
    SetToolClosing();
    DiscardData(false);
    RegisterWithAppStyler(false);
}

// Walks the menu tree depth first. An item with children gets no handler itself, only its
// descendants do; separators and childless items with tag 0 are left as they are. For example, a
// submenu holding a line, an item with tag 80 and one with tag 0 ends with a single new handler,
// on the item with tag 80.
void BindMenuCommands(TMenuItem* item, const TNotifyEvent& handler) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        if (child->Count() > 0)
            BindMenuCommands(child, handler);
        else if (!child->IsLine() && child->Tag() != 0)
            child->SetOnClick(handler);
    }
}

void TMainToolsForm::CorrigeFormScreenRes() {
    TUtilitiesBaseRepositoryForm::CorrigeFormScreenRes();
    // The source text control may be absent, as it is tested for null here and in DiscardData, so
    // its font is corrected only when it exists.
    if (SourceTextRichEdit != nullptr)
        SourceTextRichEdit->CorrectForFontScale(Tool_image_basics::GlobalMonitorFontScale);
}

// The base class goes first, then the style number is stored, because the colour tables for the
// grids are fetched by that number further down. The typing mode marks are set as a pair, one on
// and the other off, so that the two modes do not both appear chosen; a tool named in neither
// branch keeps the marks it finds.
void TMainToolsForm::DoCreateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    Global_TMSStyle = static_cast<TTMSStyleNumber>(GetCurrentTMSStyle());
    InMouseMove = false;
    BatchSavednames.Clear();
    // The typing mode each tool starts in.
    if (current_tool_var == tt_tindral) {
        SetMenuItemChecked(kSetCategoriesCommand, true);
        SetMenuItemChecked(kTypeInCommand, false);
    } else if (current_tool_var == tt_devodore || current_tool_var == tt_zuruvizo ||
               current_tool_var == tt_Chargrams) {
        SetMenuItemChecked(kTypeInCommand, true);
        SetMenuItemChecked(kSetCategoriesCommand, false);
    }
    UpdateToolGlobalsFromTextbuf();
    // The grids' shared cell handler takes the text settings and the
    // style's colours.
    {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        TRulerPlotWordCloudColoursRec ruler{};
        GetRulerPlotWordCloudFeatures(ruler);
        TWordHandling1ColourRecsArray one{};
        GetAllWordHandling1ColourRecsOfStyle(Global_TMSStyle, one);
        TWordHandling4ColourRecsArray four{};
        GetAllWordHandling4ColourRecsOfStyle(Global_TMSStyle, four);
        // The last argument is the state of menu command 87 at this moment; a later change of that
        // mark does not reach the handler through this call.
        Global_ToolWindows()->GeneralCellHandler->InitialSetup(settings.language_info, ruler, one, four,
                                                               nullptr, GetMenuItemChecked(87));
    }
    // Holders bring the menu's check marks up to date after a load without
    // knowing the window.
    SetRedoMenuItemsCheckStatesHook([] {
        // The lambda captures nothing and looks up the data module on each call, so the hook holds
        // no pointer to this window and can be called after the window is gone.
        if (TDataModuleKorvane* dm = ToolDataModule())
            dm->RedoMenuItemsCheckStates(mm_textbuf_is_template);
    });
    SetupFormInputAids(this);
    // RestartWithChosenTexts and StartNewAnalysis dereference this object without a null test, so
    // it has to be in place before either can be called.
    ChosenTexts = std::make_unique<TKNFileDetails>(GetRestrictTo3LetterExtensions(), current_tool_var,
                                                   TChosenFilesErrorEvent::Function<&ChosenTextsError>());
    ConnectToolStatusBar(*AdvOfficeStatusBar1,
                         TPanelClickEvent(this, &TMainToolsForm::AdvOfficeStatusBar1PanelClick));
    if (TDataModuleKorvane* dm = ToolDataModule())
        SetMenu(dm->MainMenuDModule);
    PlaceToolWindow(*GetChildForm());
}

void TMainToolsForm::DoShowStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoShowStuff(Sender);
    WaitForControllerWindow();
    BringApplicationToFront();
}

// The check marks are read again from the settings on each activation, so a change made while
// another window was active shows up here.
void TMainToolsForm::DoActivateStuff(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::DoActivateStuff(Sender);
    RefreshMenuChecks();
}

void TMainToolsForm::MudancaDeEstilo(TObject* Sender) {
    TUtilitiesBaseRepositoryForm::MudancaDeEstilo(Sender);
    Invalidate();
}

void TMainToolsForm::StatusPanelClicked(TObject*, std::int32_t PanelIndex) {
    if (PanelIndex != tusp_help)
        return;
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(HelpContextOf(*this));
}

// The flag test keeps a window in destruction from touching menus or data. The check marks are
// renewed for whatever code comes in, but the display is redrawn for 233 alone, and then only if
// there is data to draw.
void TMainToolsForm::SettingsChanged(std::int32_t Code) {
    if (destroying_)
        return;
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->RedoMenuItemsCheckStates(mm_textbuf_is_template);
    if (HasData() && Code == 233)
        RefreshDisplay();
}

void TMainToolsForm::AdvOfficeStatusBar1PanelClick(TObject*, std::int32_t PanelIndex) {
    TAdvOfficeStatusBar& bar = AdvOfficeStatusBar1->Bar();
    TDataModuleKorvane* dm = ToolDataModule();
    // An empty window answers the help panel and nothing else, and its help topic is that of the
    // window, since no page is in use.
    if (!HasData()) {
        if (PanelIndex == tusp_help && dm != nullptr)
            dm->HandleAHelpFileChoice(HelpContextOf(*this));
        return;
    }
    // The range test must come before bar.Panel, which is indexed with PanelIndex. Panels that are
    // not buttons are passed over, so a click on plain text leaves the current message standing.
    if (PanelIndex < 0 || PanelIndex >= bar.PanelCount() || !bar.Panel(PanelIndex).Button)
        return;
    ShowStatusMessage(u"");
    switch (PanelIndex) {
    case tusp_typein_button:
        // The null grid stands for the window's current grid, as SwitchTypingMode explains.
        SwitchTypingMode(nullptr, typing_in);
        break;
    case tusp_set_button:
        SwitchTypingMode(nullptr, setting_categories);
        break;
    case tusp_stop:
        // The stop button lets the current text finish.
        if (Kvane_error_dlgs_2::EscapePressedWantToQuit(this))
            global_panic_state = panic_stop_at_EOF;
        break;
    case tusp_help: {
        TAdvOfficePage* page =
            MyOfficePager != nullptr ? MyOfficePager->AdvPages(MyOfficePager->ActivePageIndex()) : nullptr;
        // With a pager the topic comes from the active page, so the same button gives different
        // help on different pages; without one it falls back to the window's topic.
        if (dm != nullptr)
            dm->HandleAHelpFileChoice(page != nullptr ? HelpContextOf(*page) : HelpContextOf(*this));
        break;
    }
    default:
        break;
    }
}

// Hands SaveQuestionAnswer two callbacks, one that shows the question and one that saves. The
// user's setting on asking about modified data is passed along, unlike in AskToSaveChangesAlways.
// The result is compared with kSaveCancel by PrepareToCloseData.
int TMainToolsForm::AskToSaveChanges() {
    const TKorvaneList_set kinds = ModifiedListKinds();
    return SaveQuestionAnswer(
        !kinds.Empty(), GetAskWhetherToSaveModifiedData(),
        [&] {
            Global_ErrorMessageBusy = false;
            return Kvane_error_dlgs_1::DoYouWantToSave(this, CurrentMainFile.filename,
                                                       ModifiedKindsText(kinds));
        },
        [&] {
            // Starts as false so that a SaveData that leaves the flag untouched counts as not
            // saved.
            bool saved = false;
            SaveData(nullptr, saved);
            return saved;
        });
}

// Works as AskToSaveChanges does, but passes true in place of the user's setting, so that setting
// has no say here.
int TMainToolsForm::AskToSaveChangesAlways() {
    const TKorvaneList_set kinds = ModifiedListKinds();
    return SaveQuestionAnswer(
        !kinds.Empty(), true,
        [&] {
            Global_ErrorMessageBusy = false;
            return Kvane_error_dlgs_1::DoYouWantToSave(this, CurrentMainFile.filename,
                                                       ModifiedKindsText(kinds));
        },
        [&] {
            bool saved = false;
            SaveData(nullptr, saved);
            return saved;
        });
}

void TMainToolsForm::HandleCommandTag(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr)
        return;
    const intptr_t tag = item->Tag();
    // The range is tested before the cast, so a tag outside 0 to 231 is never turned into a
    // TMenuTags value. The setting takes the mark the item already carries and does not flip it,
    // so the item must have been toggled before this is called.
    if (tag >= 0 && tag <= 231 && CheckableMenuItems.Contains(static_cast<TMenuTags>(tag)))
        SetMenuItemChecked(static_cast<std::int32_t>(tag), item->Checked());
}

// Returns false when the user cancels, and the caller must then keep the data. Nothing is
// discarded here; CloseData does that after a true result.
bool TMainToolsForm::PrepareToCloseData() {
    TimerAutoSaving.SetEnabled(!terminating_app);
    if (HasData())
        CurrentMainFile = fData->MainFile;
    const int answer = AskToSaveChanges();
    // Grids are set up again only for a window that stays open; when the window or the program is
    // going away the work is skipped.
    if (answer != kSaveCancel && !destroying_ && !terminating_app)
        SetupGrids();
    return answer != kSaveCancel;
}

void TMainToolsForm::RefreshDisplay() {}

void TMainToolsForm::ListTypeOpened(TKorvaneList) {}

// Copies the stored settings onto the menu and the status bar, not the other way round.
// AlignControls comes last because showing or hiding the status bar changes the room left for the
// pages.
void TMainToolsForm::RefreshMenuChecks() {
    const bool status_bar_wanted = GetMenuItemChecked(kStatusBarCommand);
    CheckMenuItem(kStatusBarCommand, status_bar_wanted);
    AdvOfficeStatusBar1->SetVisible(status_bar_wanted);
    const std::uint8_t display = GetDisplayWordsPerMillion();
    // At most one of these items ends up checked: a display setting of 3 checks 106 and clears
    // 104, 105 and 107, while a setting of 1 matches no row and clears all four.
    for (const auto& [setting, tag] : kNumberDisplayCommands)
        CheckMenuItem(tag, setting == display);
    for (const std::int32_t tag : kFollowedChecks)
        CheckMenuItem(tag, GetMenuItemChecked(tag));
    AlignControls();
}

// Each step depends on the one before: a file must be chosen, then opened, and data must be
// present before fData is read for its list type.
void TMainToolsForm::OpenChosenFile(TForm* Form) {
    bool ok = false;
    ChooseFileToOpen(Form, ok);
    if (ok && StartOpeningFile(Form) && HasData())
        SetupForListType(fData->MainFile.ListType);
}

// Whatever holder fData had is released when the new one is put in, and fData owns the result.
// CreateDataHolder here returns null, which leaves fData empty.
void TMainToolsForm::CreatePlainDataHolder(TKorvaneList ListType) {
    ForgetSourceTextFile(ListType);
    fData.reset(CreateDataHolder(ListType));
}

TKorvaneholder* TMainToolsForm::CreateDataHolder(TKorvaneList ListType) {
    ForgetSourceTextFile(ListType);
    return nullptr;
}

// Collects what the save question has to mention. Notes are counted by the window's own
// NotesModified flag, and only if there is a notes memo; the other kinds come from the data
// holder. Without data the set is empty.
TKorvaneList_set TMainToolsForm::ModifiedListKinds() {
    TKorvaneList_set kinds;
    if (!HasData())
        return kinds;
    if (NotesMemo() != nullptr && NotesModified)
        kinds.Include(lt_notes);
    const TKorvaneList_set lists = fData->ModifiedLists();
    for (int k = 0; k < kListTypeCount; ++k)
        if (lists.Contains(static_cast<TKorvaneList>(k)))
            kinds.Include(static_cast<TKorvaneList>(k));
    return kinds;
}

void TMainToolsForm::CloseData() {
    // Cleared first because PrepareToCloseData reads it: with false, the auto-save timer stays
    // enabled and the grids are set up again for the window, which lives on after its document is
    // closed.
    terminating_app = false;
    if (PrepareToCloseData())
        DiscardData(true);
}

void TMainToolsForm::PageShown(TObject*) {}

void TMainToolsForm::GridListCleared(TObject*) {}

UnicodeString TMainToolsForm::HeaderHintTweaked(const UnicodeString& Hint) {
    return Hint;
}

bool TMainToolsForm::HandleTypedKey() {
    return false;
}

// The interval is set to zero even when there is no data, and that zero is what lets ArmAutoSaving
// start afresh for the next document. No question is asked here, so unsaved changes are lost
// unless PrepareToCloseData was called before.
void TMainToolsForm::DiscardData(bool ResetCaption) {
    TimerAutoSaving.SetInterval(0);
    if (!HasData())
        return;
    LastSourceTextFile.clear();
    if (global_keeping_log)
        AddToLogFile(u"Closing data");
    fData.reset();
    if (SourceTextRichEdit != nullptr)
        SourceTextRichEdit->Clear();
    if (ResetCaption && !destroying_) {
        CurrentMainFile.filename.clear();
        // An empty caption is the tool's name, and the window is empty.
        SetToolCaption(*this, u"");
    }
}

UnicodeString TMainToolsForm::SaveOptionsDescription() {
    return {};
}

void TMainToolsForm::PageToolbarChanged() {}

TMemo* TMainToolsForm::NotesMemo() {
    return nullptr;
}

bool TMainToolsForm::HasDataAndGrid() {
    return HasData() && CurrentGrid() != nullptr;
}

void TMainToolsForm::SetupGrids() {}

// Stores the kind in CurrentMainFile only; the record inside fData is not changed.
void TMainToolsForm::SetupForListType(TKorvaneList ListType) {
    CurrentMainFile.ListType = ListType;
}

void TMainToolsForm::ShowStartWizard(TKNFileDetails&) {}

void TMainToolsForm::AttachListsToWindows() {}

// The page number in the log is the index plus one, so the first page is logged as 1.
void TMainToolsForm::ShowActivePage(TAdvOfficePager* Pager) {
    ClearTheStatusBar(AdvOfficeStatusBar1->Bar());
    AdvOfficeStatusBar1->update();
    if (global_keeping_log && Pager != nullptr)
        AddToLogFile(Format(GeneralRuntime1Const::KNPageTabNumber(), {Pager->ActivePageIndex() + 1}));
    if (!HasData()) {
        // While the window is empty the minutes setting is copied into the timer's Tag.
        // ArmAutoSaving reads it from there once a page is shown with data, so a setting changed
        // during work on a document is not picked up by this method until the window is empty
        // again.
        TimerAutoSaving.SetInterval(0);
        TimerAutoSaving.Tag = GetAutoSaveMinutes();
        return;
    }
    // The lists are attached only past the data test above.
    AttachListsToWindows();
    ArmAutoSaving();
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->RedoMenuItemsCheckStates(mm_textbuf_is_template);
}

void TMainToolsForm::ShowPlotPositionInfo() {}

TFrameGrid* TMainToolsForm::CurrentGrid() {
    return nullptr;
}

void TMainToolsForm::ForgetWindowLists() {}

// The message's WParam is narrowed to 32 bits and serves as the proposed topic; the data module
// settles which topic is really shown.
void TMainToolsForm::WMHelpRequest(TMessage& Message) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(dm->GetTheBestHelpContext(static_cast<std::int32_t>(Message.WParam)));
}

void TMainToolsForm::WMControllerCommand(TMessage& Message) {
    const TControllerCommand command = DecodeControllerCommand(Message);
    switch (command.code) {
    case 233:
        SettingsChanged(233);
        break;
    case 613: {
        // A file handed over by the controller opens only through the
        // tool's own opening, which refuses files of other tools.
        const char16_t* name = GetMyTempFilename();
        // Both a null pointer and an empty name are passed over, so the command then has no
        // effect.
        if (name != nullptr && *name != 0) {
            TKN_MainFile_rec handed_over;
            handed_over.filename = name;
            // Another tool's file is left alone, as a dropped one is.
            if (MainFileIsForTool(handed_over, current_tool_var)) {
                // StartOpeningFile is given no file name, so the new record has to be in
                // CurrentMainFile before the call. The old record is kept aside and put back if
                // opening fails, so that the window does not go on naming a file it never opened.
                const TKN_MainFile_rec previous = CurrentMainFile;
                CurrentMainFile = handed_over;
                if (StartOpeningFile(this))
                    Show();
                else
                    CurrentMainFile = previous;
            }
        }
        break;
    }
    case cm_StyleChanged:
        MudancaDeEstilo(this);
        break;
    case 1241:
        RestartWithChosenTexts();
        break;
    default:
        break;
    }
}

void TMainToolsForm::FormCloseQuery(TObject*, bool& CanClose) {
    // Set before PrepareToCloseData, which then turns the auto-save timer off and does not set up
    // grids for a window about to close.
    terminating_app = true;
    CanClose = PrepareToCloseData();
    // A refused close leaves a window that goes on working.
    if (!CanClose)
        terminating_app = false;
}

// The chosen texts are reloaded for every tool, but the wizard appears for three of them;
// tt_zuruvizo, for one, gets the reload alone. StartNewAnalysis has no such test.
void TMainToolsForm::RestartWithChosenTexts() {
    ReloadChosenTexts(*ChosenTexts);
    const tool_type tool = current_tool_var;
    if (tool == tt_devodore || tool == tt_tindral || tool == tt_Chargrams)
        ShowStartWizard(*ChosenTexts);
}

void TMainToolsForm::StartNewAnalysis() {
    // A window with data is reused only if NewAnalysisStartsHere agrees. Otherwise a command goes
    // to the controller, and neither the chosen texts nor this window's data are touched.
    if (HasData() && !NewAnalysisStartsHere()) {
        PostControllerCommand(kNewWindowOfTool);
        return;
    }
    ReloadChosenTexts(*ChosenTexts);
    ShowStartWizard(*ChosenTexts);
}

void TMainToolsForm::SwitchTypingMode(TObject* Grid, TKeyPressMode Mode) {
    // nullptr is the window's current grid, which the status bar switches.
    if (!HasData() || (Grid != nullptr && !GridShowsOwnList(Grid)))
        return;
    // The mode's numeric value doubles as the combo's item index below, so the combo's items must
    // stand in the order of TKeyPressMode.
    GridSetTypingMode(Grid, Mode);
    if (TypeModeCombo != nullptr)
        TypeModeCombo->SetItemIndex(Mode);
}

void TMainToolsForm::ForgetSourceTextFile(TKorvaneList ListType) {
    LastSourceTextFile.clear();
    CurrentMainFile.ListType = ListType;
}

// GoToRowPlace works from the wanted row, the present top row and the last row index, which is the
// row count less one: a grid of 50 rows passes 49. The scroll position is set before the selected
// row.
void TMainToolsForm::GoToRow(TFrameGrid* Grid, std::int32_t Row) {
    if (Grid == nullptr)
        return;
    const TGridRowPlace place = GoToRowPlace(Row, Grid->TopRow(), Grid->RowCount() - 1);
    Grid->SetTopRow(place.top_row);
    Grid->SetRow(place.row);
    Grid->Repaint();
}

// Bundles the window's controls for the free function of the same name. The kn:: is needed because
// the member's name hides that function inside the class, and without it the call would look up
// this method instead.
void TMainToolsForm::SetToolWindowHasData(bool HasData) {
    TToolWindowFaces faces;
    faces.window = this;
    faces.empty_popup = PopupMenuEmpty;
    faces.source_text_popup = PopupMenuSourceText;
    faces.version_label = VersionLabel;
    faces.tool_name_label = ToolNameLabel;
    faces.start_panel = StartPanel;
    faces.status_bar = AdvOfficeStatusBar1;
    faces.pager = MyOfficePager;
    faces.toolbar = Toolbar;
    faces.grid_popup = PopupMenuForGrids;
    faces.notes_popup = AdvPopupMenuNotes;
    faces.popup = &PopupMenu;
    // The callback holds this window's pointer, so it must not be kept and called after the window
    // is destroyed.
    faces.forget_window_lists = [this] { ForgetWindowLists(); };
    kn::SetToolWindowHasData(faces, HasData);
    AlignControls();
}

void TMainToolsForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case kMsgHelpRequest:
        WMHelpRequest(Message);
        break;
    case kMsgCommand:
        WMControllerCommand(Message);
        break;
    case kMsgRegisterActiveWindows:
        RegisterActiveToolWindows(Message, Handle());
        break;
    case kMsgWindowEmptiness:
        TellControllerWindowEmptiness(Message);
        break;
    default:
        TUtilitiesBaseRepositoryForm::WndProc(Message);
        break;
    }
}

// Qt's close event is put through FormCloseQuery, so the save question comes before the base class
// sees the event. Ignoring the event is what keeps the window open after a refusal.
void TMainToolsForm::closeEvent(QCloseEvent* event) {
    bool can_close = true;
    FormCloseQuery(this, can_close);
    if (!can_close) {
        event->ignore();
        return;
    }
    TUtilitiesBaseRepositoryForm::closeEvent(event);
}

// Stacks toolbar, pages and status bar from top to bottom. With a visible toolbar 40 high and the
// status bar starting at 700, the pager and the start panel both get top 40 and height 660; with
// the toolbar hidden they start at 0 and are 700 high.
void TMainToolsForm::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    const QWidget* client = ClientWidget();
    std::int32_t top = 0;
    if (Toolbar != nullptr && Toolbar->Visible()) {
        Toolbar->SetBounds(0, 0, client->width(), Toolbar->Height());
        top = Toolbar->Height();
    }
    const std::int32_t bottom = StatusBarTop();
    if (MyOfficePager != nullptr)
        MyOfficePager->SetBounds(0, top, client->width(), bottom - top);
    if (StartPanel != nullptr)
        StartPanel->SetBounds(0, top, client->width(), bottom - top);
}

// --- Auto-saving

void TMainToolsForm::ArmAutoSaving() {
    // The handler is installed once, on the first call, and later calls leave it in place.
    if (!TimerAutoSaving.OnTimer)
        TimerAutoSaving.OnTimer = [this] { TimerAutoSavingTimer(); };
    constexpr std::int32_t kMinute = 60000;
    const intptr_t minutes = TimerAutoSaving.Tag;
    // A nonzero interval is left alone, so changing pages does not set it again. Zero or negative
    // minutes mean no auto-saving. The upper bound keeps the product within 32 bits: INT32_MAX /
    // 60000 is 35791, and 35791 minutes give 2147460000 ms, which still fits, while one minute
    // more would overflow.
    if (TimerAutoSaving.Interval() == 0 && minutes > 0 && minutes <= INT32_MAX / kMinute)
        TimerAutoSaving.SetInterval(static_cast<std::int32_t>(minutes) * kMinute);
}

// Needs a current grid as well as data, so with the CurrentGrid above, which returns null, a tick
// does nothing.
void TMainToolsForm::TimerAutoSavingTimer() {
    if (!HasDataAndGrid())
        return;
    // A document without a name cannot be saved silently, so the user is asked for one.
    // Cancelling, or a choice that leaves the name empty, skips this tick and the question returns
    // at the next one.
    if (fData->MainFile.filename.empty()) {
        bool chosen = false;
        ChooseSaveFileName(nullptr, chosen);
        if (!chosen || fData->MainFile.filename.empty())
            return;
    }
    PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), GeneralRuntime2Const::KNAutoSaving(), tusp_message);
    AdvOfficeStatusBar1->update();
    SaveDataWithNotes(fData->MainFile.filename);
}

} // namespace kn
