/*
 * Gives the suite's tool programs their shared behaviour: it obeys the controller's commands, runs
 * common menu commands, switches the main window between its data and empty states, and sees that
 * the lemmatiser's lists are loaded. Controller messages enter through DecodeControllerCommand and
 * requests go out as posted codes, so a request and its answer meet only in shared flags such as
 * LanguageChangeWaiting. Screens, termination, the language dialog and the list loader are hooks
 * that fall back on defaults here; steps that need the data module are passed over while none is
 * set.
 */
#include "tindral/frame/multi_tool_base.h"

#include "components/styledlist/baseTMSStyleable_F.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/ZOROVOD8.h"
#include "core/shell/exception_handling_unit.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/ui/kvane_minimal_progress_ui.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/application_utilities.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/win/file_version.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

namespace kn {

UnicodeString ApplicationHelpFile;
// Set when a close begins, by command 26 or SetToolClosing, and cleared when the window is found
// to have data. While it is set, activating the main form does nothing.
bool ToolClosing = false;
// True while AskToChangeLanguage waits for the controller. The controller's answer, shared command
// 701 or the end of the wait clears it.
bool LanguageChangeWaiting = false;
TKN_MainFile_rec CurrentMainFile;

namespace {

constexpr std::uint16_t kWindowEmpty = 4600;
constexpr std::uint16_t kWindowHasData = 4601;
constexpr std::uint16_t kListSettingsWanted = 2795;
constexpr std::uint16_t kMatchCommandsReset = 1330;
constexpr std::int32_t kMarkAnyMatches = 7;
constexpr std::int32_t kSetUpMatchMethod = 158;
constexpr std::int32_t kLemmaButtonKind = 19;
constexpr std::int32_t kControllerWaitSeconds = 16;
constexpr std::int32_t kLanguageWaitSeconds = 5;

// Neither pointer is owned: whoever sets one keeps the object alive until it is replaced or set to
// null.
TDataModuleKorvane* g_data_module = nullptr;
const TToolScreens* g_screens = nullptr;
std::function<void()> g_terminate;
TLanguageChangeDialog g_language_dialog;
TLemmatiserListLoader g_list_loader;

UnicodeString TimeText() {
    return FormatDateTime(u"hh:nn:ss", Now());
}

void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

// The screens of the running program: the primary screen, the monitor with
// index 1 when there is one, and a title bar's height from the style.
class TQtToolScreens : public TToolScreens {
public:
    TToolScreenMetrics Metrics() const override {
        TToolScreenMetrics m;
        // Values that cannot be read stay at the defaults of the record: with one screen the
        // second monitor's position is not touched, and without a primary screen the sizes are
        // not.
        const QList<QScreen*> screens = QGuiApplication::screens();
        m.monitor_count = static_cast<std::int32_t>(screens.size());
        if (screens.size() > 1) {
            m.second_monitor_left = screens[1]->geometry().left();
            m.second_monitor_top = screens[1]->geometry().top();
        }
        if (QScreen* primary = QGuiApplication::primaryScreen()) {
            m.full_client_width = primary->availableGeometry().width();
            m.full_client_height = primary->availableGeometry().height();
            m.pixels_per_inch = static_cast<std::int32_t>(primary->logicalDotsPerInch());
        }
        if (QApplication::style() != nullptr)
            m.caption_height = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
        return m;
    }
};

bool DefaultListLoader(std::int32_t kind) {
    const auto tool = static_cast<std::int32_t>(current_tool_var);
    const char16_t* stored = GetLemmaMatchStopFilename(tool, kind);
    const UnicodeString name = stored != nullptr ? UnicodeString(stored) : UnicodeString();
    bool loaded = false;
    if (!name.empty() && FileExists(name)) {
        TTextsett_rec32 text_settings{};
        GetTextSettings(text_settings);
        loaded = LoadedOne(tool, name.c_str(), kind, nullptr, nullptr, nullptr, nullptr,
                           text_settings.language_info.lcid,
                           GetLemmaMatchStopCaseSensitivity(static_cast<TLemmaMatchStopOptions>(kind),
                                                            current_tool_var),
                           false) != 0;
    }
    // The flag is written on failure too, so a list that was loaded earlier no longer counts once
    // a reload fails. This is done only in the default loader; a loader given to
    // SetLemmatiserListLoader has to keep the flag itself, because the checks before a run read
    // it.
    Global_stopLemmaMatchLoaded[static_cast<std::size_t>(kind)] = loaded ? 1 : 0;
    return loaded;
}

bool DefaultLanguageDialog(const UnicodeString& favourites, const UnicodeString& language) {
    // The controller changes the language of the whole suite, not of one
    // window: the question says so before.
    if (MessageBox(u"Change language to " + language + u"?\n\n" + language +
                       u" becomes the language of the whole suite: every window of it works in " + language +
                       u" from now on.",
                   u"Change language", MB_OKCANCEL) != IDOK)
        return false;
    // The controller takes the language by its place among the favourites.
    std::int32_t index = 0;
    // The favourites are names separated by TABs, each perhaps in quotes. With "English" TAB
    // "French" and the language French, the first name ends at the TAB at 9, the search goes on
    // from 10 with index 1, and the second name matches, so 1 is posted. Empty favourites count as
    // one empty name.
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = favourites.find(u'\t', start);
        UnicodeString name =
            favourites.substr(start, tab == UnicodeString::npos ? UnicodeString::npos : tab - start);
        // The size test keeps a lone quotation mark from being taken for both the opening and the
        // closing one.
        if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
            name = name.substr(1, name.size() - 2);
        if (name == language)
            break;
        if (tab == UnicodeString::npos) {
            index = -1;
            break;
        }
        start = tab + 1;
        ++index;
    }
    // A language the controller does not list is told as -1: it changes
    // nothing, and its answer ends the wait all the same.
    PostControllerValue(1230, index);
    // True means only that the request was posted, not that the language has changed.
    return true;
}

// The form that has the keyboard now; the program's main form when no
// window of the program is active.
QWidget* ActiveWindow() {
    return QApplication::activeWindow();
}

// The first memo on a page, looking inside its panels too.
TMemo* FirstMemoOn(TWinControl& control) {
    // The search goes depth first in control order: a memo inside an earlier panel is found before
    // one that lies directly on the page after it.
    for (int i = 0; i < control.ControlCount(); ++i) {
        TControl* child = control.Controls(i);
        if (auto* memo = dynamic_cast<TMemo*>(child))
            return memo;
        if (auto* inner = dynamic_cast<TWinControl*>(child))
            if (TMemo* memo = FirstMemoOn(*inner))
                return memo;
    }
    return nullptr;
}

// Shared command 2: the lines of the memo on the active source-text page,
// saved as UTF-16 text under the holder's source-text name.
bool SaveSourceTextPage(TAdvOfficePager* pager, TKorvaneholder& holder) {
    if (pager == nullptr)
        return false;
    TAdvOfficePage* page = pager->AdvPages(pager->ActivePageIndex());
    // A page's Tag is the list type it shows.
    if (page == nullptr || page->Tag() != lt_source_text)
        return false;
    TMemo* memo = FirstMemoOn(*page);
    if (memo == nullptr)
        return false;
    // The name is worked on as a copy because SaveLinesAsText may replace it with the one chosen
    // in its dialog; the holder gets the new name only once the text is written, and a cancelled
    // or failed save leaves it alone.
    UnicodeString name = holder.SourceTextFilename;
    if (!SaveLinesAsText(name, memo->Lines()))
        return false;
    holder.SourceTextFilename = name;
    Kvane_error_dlgs_1::SavedOK(nullptr, name);
    return true;
}

// "major.minor.release.build" of the running program; empty when its file
// carries no version.
UnicodeString OwnVersionText() {
    TFileVersionParts parts{};
    if (!ReadFileVersionNote(ProgramFileName(), parts))
        return {};
    return Format(u"%d.%d.%d.%d", {int(parts.major), int(parts.minor), int(parts.release), int(parts.build)});
}

// The condition that WaitForControllerWindow waits on: it holds for as long as no main window is
// registered for the controller.
bool ControllerWindowMissing() {
    return GetActiveMainToolWindow(tt_shell) == 0;
}

void SendMainFormBack() {
    if (TForm* main = MainForm())
        main->lower();
}

} // namespace

void StartToolFrameUnits() {
    StartZOROVOD8();
    StartKvaneMinimal();
    StartKvaneMinimalProgress();
    StartExceptionHandlingUnit();
}

TDataModuleKorvane* ToolDataModule() {
    return g_data_module;
}

void SetToolDataModule(TDataModuleKorvane* data_module) {
    g_data_module = data_module;
}

void SetToolScreens(const TToolScreens* screens) {
    g_screens = screens;
}

TToolScreenMetrics CurrentToolScreenMetrics() {
    if (g_screens != nullptr)
        return g_screens->Metrics();
    return TQtToolScreens().Metrics();
}

void SetTerminateHandler(std::function<void()> handler) {
    g_terminate = std::move(handler);
}

void TerminateProgram() {
    // A handler replaces the default shutdown altogether; nothing is queued after it has run.
    if (g_terminate) {
        g_terminate();
        return;
    }
    // Leaving the event loop runs the program's normal shutdown; queued, so
    // that the handler that asked returns first.
    if (QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void SetLanguageChangeDialog(TLanguageChangeDialog dialog) {
    g_language_dialog = std::move(dialog);
}

void SetLemmatiserListLoader(TLemmatiserListLoader loader) {
    g_list_loader = std::move(loader);
}

bool LoadLemmaMatchStopList(std::int32_t kind) {
    // The kind serves as an index into the loaded flags, so a value outside 0 to 3 is turned away
    // before a loader sees it.
    if (kind < 0 || kind > 3)
        return false;
    return g_list_loader ? g_list_loader(kind) : DefaultListLoader(kind);
}

// --- Controller commands

TControllerCommand DecodeControllerCommand(TMessage& message) {
    const TControllerCommand command = DecodeCommandWords(message.WParam, message.LParam);
    // The command is returned whatever is done with it here, so the caller can still act on codes
    // that fall under no shared action.
    message.Result = 0;
    switch (ControllerActionOf(command.code)) {
    case TControllerAction::settings_changed:
        // While the run log is kept on, neither the logging switch nor the log's file name is
        // taken from the settings, so a settings change cannot turn it off or redirect it.
        if (RunLogKeptOn())
            break;
        global_keeping_log = GetLogging();
        if (const char16_t* log_name = GetTheLogFilename())
            SetLogFilename(log_name);
        break;
    case TControllerAction::load_list:
        LoadLemmaMatchStopList(LemmatiserListKindOf(command.code));
        break;
    case TControllerAction::clear_list: {
        const std::int32_t kind = LemmatiserListKindOf(command.code);
        ClearOne(static_cast<std::int32_t>(current_tool_var), kind);
        // Clearing the flag together with the list makes the next EnsureLemmaListLoaded or
        // EnsureMatchListReady load it again instead of relying on a list that is gone.
        Global_stopLemmaMatchLoaded[static_cast<std::size_t>(kind)] = 0;
        break;
    }
    case TControllerAction::language_answered:
        LanguageChangeWaiting = false;
        break;
    case TControllerAction::terminate:
        TerminateProgram();
        break;
    case TControllerAction::panic:
        // The state is set before anything is logged or ended. Codes 6120 and 6121 only set it and
        // leave the program running; another panic code ends the program as well.
        global_panic_state = PanicStateOf(command.code);
        if (command.code == 6120)
            Log(Format(GeneralRuntime2Const::KNStoppingAtEOF(), {TimeText()}));
        else if (command.code == 6121)
            Log(Format(GeneralRuntime2Const::KNStoppingASAP(), {TimeText()}));
        else {
            Log(Format(GeneralRuntime2Const::KNPanicStopAt(), {TimeText()}));
            TerminateProgram();
        }
        break;
    case TControllerAction::none:
        break;
    }
    return command;
}

void RegisterActiveToolWindows(TMessage& message, HWND window) {
    const auto tool = static_cast<std::int32_t>(current_tool_var);
    SetActiveMainToolWindow(tool, window);
    SetActiveChildToolWindow(tool, static_cast<std::uint32_t>(message.LParam));
    // The low 16 bits of WParam are sent back as a command, so the controller chooses the code it
    // is answered with: 0x00011234 is answered with 0x1234. Both windows are recorded first, so
    // they are in place when the answer arrives.
    PostControllerCommand(static_cast<std::uint16_t>(message.WParam & 0xFFFF));
}

void TellControllerWindowEmptiness(TMessage& message) {
    PostControllerCommand(message.LParam != 0 ? kWindowHasData : kWindowEmpty);
}

void WaitForControllerWindow() {
    // The progress window is hidden before the wait, so that it does not stand in front for as
    // long as that lasts.
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
    WaitTillUntrue(TBoolFunct::Function<&ControllerWindowMissing>(), kControllerWaitSeconds);
}

// A start counts as a success only when a controller window is in the shared record afterwards,
// not merely because the program could be launched.
bool ControllerRunningOrStarted() {
    // A window left in the shared record by a controller that ended counts
    // for nothing.
    if (const HWND controller = GetShellWnd(); controller != 0) {
        if (WindowProcessAlive(controller))
            return true;
        SetShellWnd(0);
    }
    // The same start as the program's own at its start: a controller that
    // is missing or fails to start is named in the suite's message.
    return StartToolProgramOrSay(tt_shell, {}) && GetShellWnd() != 0;
}

void BringControllerForward() {
    // Window managers refuse to raise another program's window; the
    // controller raises its own on request.
    AppToFront(Tool_Name(tt_shell));
}

namespace {

// How often, and how far apart, the result's window looks whether it is
// still the active window.
constexpr int kFrontLooks = 15;
// The first look is made at once and the other 14 follow at this distance, so the watching ends
// after about 1.4 seconds.
constexpr int kFrontLookMilliseconds = 100;

void RaiseAndActivate(QWidget& window) {
    // Raising and activating do not restore a minimised window, so it is shown at its normal size
    // first.
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

// The controller hides its progress window when told the run has ended;
// that window may have had the focus, and the desktop then hands it back to
// the controller's main window as it goes, which may come after this
// window's request. For a moment the request is made again whenever
// another program's window has taken the focus. A window of this program
// that has it (a dialog the user opened from the lines) keeps it, and the
// looks end.
void BringToFrontWhileSettling(QPointer<QWidget> window, int looks_left) {
    // The guarded pointer turns null when the window is destroyed between two looks, and a hidden
    // window is not to be pulled forward; both end the looks.
    if (window == nullptr || !window->isVisible())
        return;
    // Qt reports no active window when the focus is with another program, which is the one case
    // where the request is repeated.
    const QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != window)
        return;
    if (active == nullptr)
        RaiseAndActivate(*window);
    // The looks go on even when the window is active now, since the focus may still be taken from
    // it later. With the window as the timer's context, a pending look is dropped if the window is
    // destroyed.
    if (looks_left > 1)
        QTimer::singleShot(kFrontLookMilliseconds, window,
                           [window, looks_left] { BringToFrontWhileSettling(window, looks_left - 1); });
}

} // namespace

void BringOwnWindowForward() {
    // The progress shown for the run goes first (see above).
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
    // The program's own main window holds the result: the application's
    // front request takes the active window, or else whichever top-level
    // window comes first, a tool window beside the main one among them.
    TForm* main = MainForm();
    if (main != nullptr && main->isVisible()) {
        RaiseAndActivate(*main);
        BringToFrontWhileSettling(main, kFrontLooks);
    } else {
        BringApplicationToFront();
    }
}

// --- Menu commands shared by all tools

bool HandleSharedCommand(std::int32_t tag, TAdvOfficePager* pager, TKorvaneholder* holder,
                         TAdvOfficeStatusBarControl* status_bar, TWinControl* toolbar,
                         const TNotifyEvent& open_handler, const TNotifyEvent& close_handler) {
    // A tag with a controller code is finished here and does not reach the switch. The result
    // tells the calling tool whether the command was dealt with; false leaves it to the tool's own
    // handling.
    if (const std::uint16_t code = SharedCommandControllerCode(tag)) {
        PostControllerCommand(code);
        if (SharedCommandSendsWindowBack(tag))
            SendMainFormBack();
        return true;
    }
    switch (tag) {
    case 2:
        return holder != nullptr && SaveSourceTextPage(pager, *holder);
    case 3:
        open_handler(pager);
        return true;
    // Nothing is deleted here: true, with a window other than the main form active, keeps the tool
    // from acting on the key, and false lets it go ahead.
    case 12: {
        // Delete belongs to a dialog that has the keyboard.
        QWidget* active = ActiveWindow();
        return active != nullptr && active != MainForm();
    }
    case 26:
        // The flag is set before the handler runs, so that an activation of the main form during
        // the close is ignored.
        ToolClosing = true;
        close_handler(pager);
        return true;
    // These two count as dealt with although nothing is done for them here.
    case 46:
    case 84:
        return true;
    case 80:
    case 81:
        // The ticks are read, not turned, so the menu has to carry its new state already. Both
        // bars are set whichever of the two commands came.
        if (status_bar != nullptr)
            status_bar->SetVisible(GetMenuItemChecked(80));
        if (toolbar != nullptr)
            toolbar->SetVisible(GetMenuItemChecked(81));
        return true;
    case 144:
        try {
            if (TDataModuleKorvane* dm = ToolDataModule())
                dm->HandleAHelpFileChoice(ToolHelpContext(current_tool_var));
        } catch (const std::exception&) {
            // A help system that refuses the request changes nothing.
        }
        return true;
    case 219:
    case 220:
    case 221:
    case 223:
        if (holder != nullptr) {
            SetMenuItemChecked(tag, true);
            // Tags 219, 220 and 221 give the displays 0, 1 and 2. Tag 223 would give 4 by the same
            // subtraction, so it is set to 3 by hand.
            holder->SetTextSettings_TagDisplay(static_cast<std::uint8_t>(tag == 223 ? 3 : tag - 219));
        }
        return true;
    case 701:
        LanguageChangeWaiting = false;
        return true;
    default:
        return false;
    }
}

bool SaveLinesAsText(UnicodeString& file_name, const TStringList& lines) {
    // The dialog opens for an empty name and also for a name whose file does not exist yet; only a
    // file that is already there is written without asking for a name. The chosen name goes into
    // file_name before the text is written, so it stays changed even if the save then fails.
    if (file_name.empty() || !FileExists(file_name)) {
        TSaveDialog dialog;
        dialog.Filter = u"Text files (*.txt)|*.txt";
        dialog.DefaultExt = u"txt";
        dialog.FileName = file_name;
        if (!dialog.Execute() || dialog.FileName.empty())
            return false;
        file_name = dialog.FileName;
    }
    // This covers both the name passed in and one just chosen in the dialog; a refusal counts as a
    // failed save.
    if (FileExists(file_name) && !CheckedForOverWrite(file_name))
        return false;
    try {
        lines.SaveToFile(file_name, teUnicode);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// --- Activation, creation and closing

void ActivateToolMainForm(TForm*, TMainMenu* menu, const TSettingsChangedEvent& settings_changed) {
    if (ToolClosing)
        return;
    // The log settings are refreshed first, so that the line below is written, or left out, by the
    // current ones.
    SetupLoggingFromSettings();
    Log(TimeText() + u": activating main form");
    if (settings_changed)
        settings_changed(-1);
    // Remembers the style last applied across activations, so the menu is restyled only when the
    // style has changed. It is updated only when the styling was really done: an activation
    // without a menu or data module leaves the work to a later one.
    static int styled_menu = -1;
    TDataModuleKorvane* dm = ToolDataModule();
    if (menu != nullptr && dm != nullptr && styled_menu != static_cast<int>(Global_TMSStyle)) {
        dm->SetMenuAndAppStylerToGLobalStyle();
        styled_menu = static_cast<int>(Global_TMSStyle);
        Log(Format(u"%s : menu style to ", {TimeText()}) + IntToStr(static_cast<int>(Global_TMSStyle)));
    }
}

void UpdateToolGlobalsFromTextbuf() {
    SetReportFolderAndHelpFile();
    SetupLoggingFromSettings();
    AnnounceOwnWindow();
    // Without a folder in the settings the global keeps its earlier value, whereas
    // SetReportFolderAndHelpFile turns a missing folder into an empty one.
    if (const char16_t* folder = GetUserReadWriteFolder())
        Global_user_ReadWrite_folder = folder;
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->UpdateAllMenuShortCutsFromTextbuf();
}

void SetReportFolderAndHelpFile() {
    const char16_t* folder = GetUserReadWriteFolder();
    SetCrashReportFolder(folder != nullptr ? UnicodeString(folder) : UnicodeString());
    const char16_t* help = GetHelpfilename();
    ApplicationHelpFile = help != nullptr ? UnicodeString(help) : UnicodeString();
}

void SetToolClosing() {
    ToolClosing = true;
    Log(u"********** " + Format(GeneralRuntime1Const::KNClosingATool(), {Tool_Name(current_tool_var)}));
}

void PlaceToolWindow(TForm& form) {
    const auto tool = static_cast<std::int32_t>(current_tool_var);
    // The number of open copies of this tool goes into the placement along with the screen sizes
    // and the default monitor, so the count should be up to date before the window is placed.
    const TToolWindowPlace place =
        ToolWindowPlacement(CurrentToolScreenMetrics(), tool, GetToolsOpen(tool), GetDefaultMonitor());
    form.SetBounds(place.left, place.top, place.width, place.height);
}

// --- Data or empty

void SetToolWindowHasData(const TToolWindowFaces& faces, bool has_data) {
    Log(has_data ? u"Checking data -- we have data" : u"Checking data -- no data");
    if (has_data) {
        // Data in the window cancels a close that was begun; otherwise the main form's activation
        // would go on being ignored.
        ToolClosing = false;
        if (faces.status_bar != nullptr)
            faces.status_bar->SetVisible(GetMenuItemChecked(80));
        if (faces.toolbar != nullptr)
            faces.toolbar->SetVisible(GetMenuItemChecked(81));
        if (faces.pager != nullptr)
            faces.pager->SetVisible(true);
        if (faces.start_panel != nullptr)
            faces.start_panel->SetVisible(false);
        if (faces.popup != nullptr) {
            TAdvOfficePage* page =
                faces.pager != nullptr ? faces.pager->AdvPages(faces.pager->ActivePageIndex()) : nullptr;
            // The popup follows the active page's list type, kept in its Tag: notes and source
            // text have their own, and other list types share the grid's. The value -1 stands for
            // no page.
            const intptr_t kind = page != nullptr ? page->Tag() : -1;
            *faces.popup = kind == lt_notes         ? faces.notes_popup
                           : kind == lt_source_text ? faces.source_text_popup
                                                    : faces.grid_popup;
        }
        return;
    }
    if (faces.popup != nullptr)
        *faces.popup = faces.empty_popup;
    // The start panel is passed as null because it is shown right after this; given here, it would
    // be hidden first and flicker.
    HideWorkArea(faces.toolbar, faces.pager, faces.status_bar, nullptr);
    if (faces.start_panel != nullptr)
        faces.start_panel->SetVisible(true);
    if (faces.tool_name_label != nullptr)
        faces.tool_name_label->SetCaption(Tool_Name(current_tool_var));
    if (faces.version_label != nullptr) {
        TVersionAndDateRec version{};
        GetVersionInfo(version);
        UnicodeString text(version.version);
        // The text counts only up to its first zero unit; a record holding nothing but zeros thus
        // gives an empty text, and the test below turns to the program's own file.
        if (const std::size_t end = text.find(u'\0'); end != UnicodeString::npos)
            text.resize(end);
        // Nothing in the shared record tells the version: the program's own
        // file carries it.
        if (text.empty())
            text = OwnVersionText();
        faces.version_label->SetCaption(Format(GeneralRuntime2Const::KNVersion(), {text.substr(0, 51)}));
    }
    PostControllerCommand(kWindowEmpty);
    // Events already waiting are handled before the tool forgets its lists, so their handlers
    // still find the lists in place.
    QCoreApplication::processEvents();
    if (faces.forget_window_lists)
        faces.forget_window_lists();
}

void HideWorkArea(TWinControl* toolbar, TAdvOfficePager* pager, TAdvOfficeStatusBarControl* status_bar,
                  TWinControl* start_panel) {
    if (toolbar != nullptr)
        toolbar->SetVisible(false);
    if (pager != nullptr)
        pager->SetVisible(false);
    if (start_panel != nullptr)
        start_panel->SetVisible(false);
    if (status_bar != nullptr) {
        // The status bar is emptied but stays visible, unlike the other parts.
        ClearTheStatusBar(status_bar->Bar());
        status_bar->update();
    }
    // Lets the hiding show at once. Handlers of waiting events can run inside this call, so a
    // caller should have its own state in order before it.
    QCoreApplication::processEvents();
}

void ShowLemmaButtons(const std::vector<TToolbarButton>& buttons, TKorvaneList list_type) {
    // The bound is tested first, so the set is not asked about a value of 48 or more; such a list
    // type hides the buttons.
    const bool show = list_type < 48 && LemmatisableListTypes.Contains(list_type);
    for (const TToolbarButton& button : buttons)
        if (button.kind == kLemmaButtonKind)
            if (auto* glow = dynamic_cast<TAdvGlowButton*>(button.control))
                glow->SetVisible(show);
}

// --- Status bar

void ConnectToolStatusBar(TAdvOfficeStatusBarControl& status_bar, const TPanelClickEvent& handler) {
    // The handler is connected and the bar made the progress bar before the panels are laid out;
    // only the width has to be right by the time InitStatusBar runs.
    status_bar.SetOnPanelClick(handler);
    SetProgressStatusBar(&status_bar);
    // The panels' widths depend on the bar's, which is the window's once laid
    // out: taken now, so that a count's panel is not made for a narrow bar.
    if (QWidget* window = status_bar.window())
        status_bar.SetWidth(window->width());
    InitStatusBar(status_bar.Bar());
    status_bar.update();
}

void ShowEntriesCountInStatusBar(TAdvOfficeStatusBarControl& status_bar, std::int32_t count) {
    PutAStatusbarInfo(status_bar.Bar(),
                      Format(GeneralRuntime2Const::KNNEntries(), {static_cast<double>(count)}), tusp_entries);
    status_bar.update();
}

void PutRowInfoInStatusBar(TAdvOfficeStatusBarControl& status_bar, std::int32_t row, std::int32_t count,
                           std::int32_t kind, const UnicodeString& text) {
    TAdvOfficeStatusBar& bar = status_bar.Bar();
    PutAStatusbarInfo(bar, EntriesText(count), tusp_entries);
    PutAStatusbarInfo(bar, RowNumberText(row), tusp_info);
    // Kind 1 puts its text into the panel that has just received the row number, so the order
    // matters: written earlier, the text would be replaced by the number. Kinds 3 and 10 use
    // panels of their own, and other kinds show only the count and the row.
    if (kind == 1)
        PutAStatusbarInfo(bar, text, tusp_info);
    else if (kind == 3)
        PutAStatusbarProgressInfo(bar, text, tusp_this);
    else if (kind == 10)
        PutAStatusbarInfo(bar, text, tusp_message);
    status_bar.update();
}

void SetStatusPanelProgress(TAdvOfficeStatusBarControl& status_bar, std::int32_t percent,
                            std::int32_t panel) {
    // Only the low seven bits name the panel: 130 gives panel 2. The result lies between 0 and
    // 127, so the upper bound is the only one left to test.
    const std::int32_t index = panel & 0x7F;
    TAdvOfficeStatusBar& bar = status_bar.Bar();
    // A panel that does not exist or is not a progress panel is passed over silently, and an
    // unchanged percentage is not assigned again.
    if (index < bar.PanelCount() && bar.Panel(index).Style == psProgress &&
        bar.Panel(index).ProgressPosition != percent)
        bar.Panel(index).ProgressPosition = percent;
    status_bar.update();
}

// --- Lists of the lemmatiser

bool EnsureLemmaListLoaded() {
    if (Global_stopLemmaMatchLoaded[as_lemma] != 0)
        return true;
    // A failed load is first told to the user, and then the controller is asked for the list
    // settings, where another file can be chosen. The flag is still unset, so the next call tries
    // again.
    const bool loaded = LoadLemmaMatchStopList(as_lemma);
    if (!loaded) {
        Kvane_error_dlgs_1::NoLemmaList(nullptr);
        AskControllerForListSettings();
    }
    return loaded;
}

bool MatchBasisReady() {
    const auto tool = static_cast<std::int32_t>(current_tool_var);
    TMatchListSettingsRec settings{};
    GetMatchListSettings(tool, settings);
    // Templates need no file, so they are ready at once. A file basis is ready only when the list
    // is both loaded and wanted for this tool; a list that is loaded but switched off does not
    // count.
    if (settings.matchbasis == template_based)
        return true;
    return Global_stopLemmaMatchLoaded[as_match] != 0 && GetLemmaMatchStopWanted(tool, as_match) &&
           settings.matchbasis == file_based;
}

bool EnsureMatchListReady() {
    if (MatchBasisReady()) {
        if (TDataModuleKorvane* dm = ToolDataModule()) {
            // With the basis ready, the command for setting up a method gives way to the one for
            // marking matches.
            dm->SetMenuItemVisible(kSetUpMatchMethod, false);
            dm->SetMenuItemVisible(kMarkAnyMatches, true);
        }
        return true;
    }
    TMatchListSettingsRec settings{};
    GetMatchListSettings(static_cast<std::int32_t>(current_tool_var), settings);
    // A list that is loaded although the basis is not ready is either not wanted or not the chosen
    // basis. Loading it again would not change that, so the answer is no, without a message.
    if (settings.matchbasis == template_based || Global_stopLemmaMatchLoaded[as_match] != 0)
        return false;
    const bool loaded = LoadLemmaMatchStopList(as_match);
    if (!loaded) {
        Kvane_error_dlgs_1::NoMatchList(nullptr);
        // The ticks are taken back on failure, so that the menu does not show a match command as
        // active without a list, and the controller is told of it.
        ResetMatchCommands();
    }
    return loaded;
}

void ResetMatchCommands() {
    SetMenuItemChecked(kMarkAnyMatches, false);
    SetMenuItemChecked(kSetUpMatchMethod, false);
    PostControllerCommand(kMatchCommandsReset);
}

void AskControllerForListSettings() {
    PostControllerCommand(kListSettingsWanted);
}

// --- Other

void AskToStopRun() {
    // Escape with nothing running is no request to stop anything.
    const TProgressClass* progress = Global_ProgressClass();
    if (progress == nullptr || !progress->RunUnderWay())
        return;
    // With no stop under way two answers are needed: yes to quitting and no to finishing the
    // present process first. Only then is the state changed; a wish to finish first leaves the run
    // as it is.
    if (global_panic_state == panic_no_panic) {
        if (Kvane_error_dlgs_2::EscapePressedWantToQuit(nullptr) &&
            !Kvane_error_dlgs_2::FinishThisProcessFirst(nullptr))
            global_panic_state = panic_stop_asap;
        return;
    }
    // A stop of some kind is already set, such as one at the end of a file, so a single yes is
    // enough to make it immediate. Only the state changes here; the program is not ended.
    if (Kvane_error_dlgs_2::EscapePressedWantToQuit(nullptr))
        global_panic_state = panic_stop_asap;
}

bool AskToChangeLanguage(const UnicodeString& language) {
    const char16_t* stored = GetNamesOfFavouriteLanguages();
    const UnicodeString favourites = stored != nullptr ? UnicodeString(stored) : UnicodeString();
    const bool ok = g_language_dialog ? g_language_dialog(favourites, language)
                                      : DefaultLanguageDialog(favourites, language);
    if (!ok)
        return false;
    // The flag is raised only after the dialog has agreed, so a refusal leaves no wait behind.
    LanguageChangeWaiting = true;
    WaitTillUntrue(LanguageChangeWaiting, kLanguageWaitSeconds);
    // Clears the flag for the case where the 5 seconds ran out without an answer. The result is
    // true then as well: it says that the change was asked for, not that it took place.
    LanguageChangeWaiting = false;
    return true;
}

void ReloadChosenTexts(TKNFileDetails& chosen_texts) {
    // The old choice is dropped before the new name is known, so a tool with no chosen-files name
    // ends with an empty list and not with the earlier texts.
    chosen_texts.ClearThem();
    TFilenameWideStringAndInteger chosen{};
    GetChosenTextFiles(static_cast<std::int32_t>(current_tool_var), chosen);
    UnicodeString name(chosen.filename);
    if (const std::size_t end = name.find(u'\0'); end != UnicodeString::npos)
        name.resize(end);
    if (!name.empty())
        chosen_texts.ReadChosenFromFile(name);
}

} // namespace kn
