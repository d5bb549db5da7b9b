/*
 * Runs the controller's main window: it builds the tool buttons, the utility bar and the settings
 * pages, starts tools, and passes the suite's window messages to a hub, which calls back through
 * hooks set in the constructor. Controls are built first and filled later by SetUpMainWindow; the
 * last steps of starting wait for StartupAtFirstIdle. A tool button's tag carries the number that
 * its click handler turns back into a tool. Commands the hub hands on go to LaterCommand, and from
 * there to the language, text chooser and progress handlers. Closing passes through FormCloseQuery
 * and then CloseDown, which does its work once.
 */
#include "korvane/FormMainDec2019.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack1/registry_utils.h"
#include "genpack3/application_utilities.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "genpack3/ui/components_and_ControlsU_TMS.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "korvane/FormMainDec2019_bar_and_closing.h"
#include "korvane/FormProgress.h"
#include "korvane/Korvane_file_chooseU.h"
#include "korvane/URL_functions_Kvane.h"
#include "korvane/WebUpdating_utilities.h"
#include "korvane/custom_tags.h"
#include "korvane/file_associationsU.h"
#include "korvane/font_stuff.h"
#include "korvane/language_choices.h"
#include "korvane/plain_text_association.h"
#include "korvane/settings_page_helpers.h"
#include "korvane/update_schedule.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/fit_to_text.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/web/web_update.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/Tool_imagelists.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>

namespace kn {

namespace {

// Seconds the controller waits for its tools after telling them to close.
constexpr int kToolCloseWaitMilliseconds = 3000;
constexpr std::uint16_t kCloseCommand = 1350;
// The pictures of the large buttons: Voxtal, Tindral, Prominor.
constexpr std::array<int, 3> kToolButtonImages = {51, 50, 49};
constexpr float kToolButtonImageScale = 1.75F;

template <std::size_t N> void CopyToFixed(char16_t (&target)[N], const UnicodeString& text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, target);
    std::fill(target + n, target + N, u'\0');
}

int Rounded(double value) {
    return static_cast<int>(Round(value));
}

void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

// True while some tool still has a window in its list. The controller's own list is left out, or
// FormCloseQuery could wait its full time for the controller itself; a list not yet made counts as
// empty.
bool AnyToolWindowListed() {
    for (const auto& list : ToolWindowLists)
        if (list && list->ttype != tt_shell && list->Count() > 0)
            return true;
    return false;
}

// The window opens wide enough to show every settings page's tab whole (a
// tab bar too narrow for its tabs scrolls and shows the last ones cut),
// though never wider than a screen that is wide enough for the usual width.
void OpenWideEnoughForTheTabs(QWidget& window, const QWidget& pager) {
    const auto* tabs = pager.findChild<QTabBar*>();
    if (tabs == nullptr)
        return;
    // The pager is narrower than the window by whatever stands round it, so that difference is
    // added to the width the tabs ask for. With tabs asking for 1100, a window of 1000 and a pager
    // of 980, wanted is 1100 + 20 + 8 = 1128; a screen 1024 wide cuts it to 1024. The window is
    // not made narrower here.
    int wanted = tabs->sizeHint().width() + (window.width() - pager.width()) + 8;
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen != nullptr && screen->availableGeometry().width() >= window.width())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > window.width())
        window.resize(wanted, window.height());
}

// The proxy of the shared settings, for the update check.
TUpdaterProxy SharedRecordUpdaterProxy() {
    TProxySettings proxy{};
    GetProxySettings(proxy);
    return {Trim(FixedWideText(proxy.server)), Trim(FixedWideText(proxy.portnumber)),
            FixedWideText(proxy.username), FixedWideText(proxy.password)};
}

} // namespace

// Builds the controls, then the hub, then starts up. The pages must exist before the language
// builder puts controls on them, and each hook must be filled in before the record is moved into
// the hub. A second start gets the controls and the hub, but neither DoCreate nor the progress
// window.
TFormMainDec2019::TFormMainDec2019(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormMainDec2019");
    SetCaption(KorvaneControllerCaption());
    resize(1000, 640);
    BuildTop();
    BuildPages();
    BuildLanguagesAndSayings();
    BuildHistory();
    BuildSettingsPages();

    TControllerHubHooks hooks;
    hooks.show_page = [this](std::int32_t page) { ShowPage(page); };
    hooks.bring_to_front = [this] { BringToFront(); };
    hooks.restore = [this] {
        if (isMinimized())
            showNormal();
    };
    hooks.close_main_window = [this] {
        // After the message that asked for it has been handled.
        QTimer::singleShot(0, this, [this] { Close(); });
    };
    hooks.terminate = [this] { Terminate(); };
    hooks.refresh_tool_counts = [this] { RefreshToolCounts(); };
    hooks.update_fonts = [this] {
        if (text_chooser_)
            text_chooser_->UpdateFonts();
    };
    SetUpLanguagesAndSayings(hooks);
    hub_ = std::make_unique<TControllerHub>(Handle(), std::move(hooks));

    setAcceptDrops(true);
    AddAFormStyler(this);
    // A second start from the same program file asks the first to come
    // forward and sets nothing up.
    Instance.OnMaxInstancesReached = [](HWND) { AppToFront(KorvaneControllerCaption()); };
    if (Instance.Loaded(Handle(), ProgramFileName())) {
        DoCreate();
        SetUpProgressWindow();
    }
}

TFormMainDec2019::~TFormMainDec2019() {
    // No exception may leave a destructor.
    try {
        // A window turned away as a second start has set nothing up, so it has nothing to close
        // down. For the others, CloseDown may have run already through closeEvent or Terminate;
        // its own flag then makes the call here do nothing.
        if (!TurnedAway())
            CloseDown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvane: closing down: %s\n", e.what());
    }
    // The chooser's links call hub_, which is still alive in the destructor's body, so the chooser
    // goes first.
    text_chooser_.reset();
}

// The bounds given here are starting values: FormResize spreads the large buttons and
// LayUtilityBarOut the small ones once the sizes are known. What must be right from the start are
// the tags, since the click handlers and the picture lookup read them.
void TFormMainDec2019::BuildTop() {
    TopPanel = PlaceControl<TPanel>(this, u"PanelTop", 0, 0, 1000, 160);
    TopBox = PlaceControl<TPanel>(TopPanel, this, u"PanelToolButtons", 0, 0, 1000, 110);
    const char16_t* names[] = {u"ButtonVoxtal", u"ButtonTindral", u"ButtonProminor"};
    for (std::size_t tool = 0; tool < ToolButtons.size(); ++tool) {
        auto* button = PlaceControl<TAdvSmoothButtonWithStatus>(TopBox, this, names[tool], 0, 0, 300, 100);
        button->SetCaption(Tool_Name(static_cast<int>(tool)));
        button->SetTag(static_cast<intptr_t>(tool));
        button->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ToolButtonClick));
        ToolButtons[tool] = button;
    }

    UtilityToolbar = PlaceControl<TToolBar>(TopPanel, this, u"ToolBarUtilities", 0, 112, 1000, 40);
    for (std::size_t i = 0; i < UtilityButtons.size(); ++i) {
        auto* button = PlaceControl<TAdvToolButton>(
            UtilityToolbar, this, (u"ButtonUtility" + IntToStr(static_cast<int>(i))).c_str(), 0, 0, 32, 32);
        // A button's place on the bar gives its command code.
        button->SetTag(kUtilityCommands[i]);
        const UnicodeString name = Tool_Name(UtilityToolOfIndex(static_cast<std::int32_t>(i)));
        button->SetCaption(CaptionInTwoLines(name));
        ShowCaptionBelowPicture(*button);
        button->SetHint(name);
        button->SetShowHint(true);
        button->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::UtilityToolbarButtonClick));
        UtilityButtons[i] = button;
    }
    SaveAllButton = PlaceControl<TAdvToolButton>(UtilityToolbar, this, u"ButtonSaveAll", 0, 0, 32, 32);
    SaveAllButton->SetCaption(CaptionInTwoLines(u"save all settings"));
    ShowCaptionBelowPicture(*SaveAllButton);
    SaveAllButton->SetHint(u"save all settings");
    SaveAllButton->SetShowHint(true);
}

// Pages are added in index order, so the pager's page number equals the number given to
// MainPageCaption. AdvPages(mp_utilities) further down, and ShowPage, rely on that.
void TFormMainDec2019::BuildPages() {
    Pager = PlaceControl<TKNAdvOfficePager>(this, u"Pager", 0, 160, 1000, 460);
    for (std::int32_t index = 0; index < kMainPageCount; ++index) {
        auto* page = new TAdvOfficePage(this);
        page->SetName((u"Page" + IntToStr(index)).c_str());
        page->SetCaption(MainPageCaption(index));
        page->SetParent(Pager);
        Pager->AddAdvPage(page);
    }
    TAdvOfficePage* utilities = Pager->AdvPages(mp_utilities);
    for (std::size_t i = 0; i < UtilityPanelButtons.size(); ++i) {
        // Two columns, filled row by row: i = 5 gives column 1 and row 2, so the button stands at
        // 8 + 260 = 268 across and 8 + 112 = 120 down.
        const int column = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        auto* button = PlaceControl<TAdvSmoothButtonWithStatus>(
            utilities, this, (u"ButtonUtilityPanel" + IntToStr(static_cast<int>(i))).c_str(),
            8 + column * 260, 8 + row * 56, 250, 50);
        button->SetCaption(Tool_Name(UtilityToolOfIndex(static_cast<std::int32_t>(i))));
        button->SetTag(kUtilityCommands[i]);
        button->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::UtilityPanelButtonClick));
        UtilityPanelButtons[i] = button;
    }
    LatestVersionLabel =
        PlaceControl<TLabel>(Pager->AdvPages(mp_about), this, u"LabelLatestVersion", 8, 8, 400, 20);
}

void TFormMainDec2019::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    Log(u"creating main form 1");
    SetUpMainWindow();
    Log(u"creating main form 2");
    ShowPage(mp_main_settings);
    Log(u"creating main form 3");
}

// The order matters in several places. The status bar comes first because the language display and
// the text chooser write to it. Pictures come before SizeUtilityBar, which measures the buttons
// with them. The sayings are read before FormResize, which shows one.
void TFormMainDec2019::SetUpMainWindow() {
    global_own_HWnd = Handle();
    SetUpStatusBarHelpAndRemote();
    // The system's proxy goes into the shared proxy settings; where the
    // system names none, the proxy the user stored stays.
    TakeSystemProxy();
    // The window becomes the shell window just when none is registered. Comparing the registered
    // handle with its own later decides whether it looks for running tools and whether CloseDown
    // tells the tools to close.
    if (GetShellWnd() == 0)
        SetShellWnd(Handle());
    // A copy run from the network opens no earlier work by itself.
    if (running_remotely_) {
        TKNStartupOptions options{};
        GetStartupOptions(options);
        options.RetrieveLastFile = 0;
        SetStartupOptions(options);
    }
    for (std::size_t tool = 0; tool < ToolButtons.size(); ++tool)
        ConfigureASmoothButton(*ToolButtons[tool], kToolButtonImages[tool], kToolButtonImageScale);
    for (TAdvToolButton* button : UtilityButtons) {
        button->SetImages(&ImageListMain());
        button->SetImageIndex(Tool_imagelists::ImageListMainNum(static_cast<std::int32_t>(button->Tag()),
                                                                Tool_image_basics::GlobalImageHeight));
    }
    SaveAllButton->SetImages(&ImageListMain());
    SaveAllButton->SetImageIndex(Tool_imagelists::ImageListMainNum(1, Tool_image_basics::GlobalImageHeight));
    // The heights follow the large buttons: the box a fifth taller, the
    // toolbar below it, the top panel round both.
    const int box_height = Rounded(1.2 * ToolButtons[0]->Height());
    TopBox->SetHeight(box_height);
    SizeUtilityBar(*this, box_height);
    StartLanguagesMediaAndSayings();
    FormResize();
    LoadHistoryAtStart();
    CreateTextChooser();
    OpenWideEnoughForTheTabs(*this, *Pager);
    AttachAdvancedSettings(*this);
    SetUpSettingsPages();
    // The pages were laid out for one font: each page shown makes room for
    // its captions at the font it is shown in.
    KeepPagesFittedToText(*Pager);
    // Tools that outlived an earlier controller are counted on their
    // buttons and receive the texts chosen for them.
    if (GetShellWnd() == Handle())
        hub_->FindRunningTools();
}

// The window can be shown more than once before the event loop runs the timer, so several calls
// may be queued; StartupAtFirstIdle tests started_up_ again and acts on the first alone. The tag
// sets, by contrast, are read again on each show.
void TFormMainDec2019::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    ReadCustomTagSetsOnShow();
    if (!started_up_)
        QTimer::singleShot(0, this, [this] { StartupAtFirstIdle(); });
}

// Places what depends on the window's size, from the top down: the pager gets the height left
// between the top panel and the status bar, and 0 at the least. It runs at setup, at first idle
// and on resizes, so it must also work before the status bar or the sayings label exists.
void TFormMainDec2019::FormResize() {
    // The client area is laid out only once shown; it is as wide as the
    // window, but on a screen too small for the window, where it keeps
    // the least size its controls need and scrolls.
    const bool scrolled = centralWidget() != ClientWidget();
    const int width = scrolled ? ClientWidget()->width() : this->width();
    TopPanel->SetWidth(width);
    TopBox->SetWidth(width);
    UtilityToolbar->SetWidth(width);
    const int status_height = StatusBar != nullptr ? StatusBar->Height() : 0;
    Pager->SetBounds(
        0, TopPanel->Height(), width,
        std::max(0, (scrolled ? ClientWidget()->height() : height()) - TopPanel->Height() - status_height));

    LayUtilityBarOut(*this);

    // Three equal buttons, with a gap that follows the screen's resolution. At a width of 1200 and
    // 96 pixels per inch each is 400 - 16 = 384 wide; they start at 0, 408 and 816, which leaves
    // 24 between neighbours and puts the outer two flush with the edges.
    const int button_width = TopBox->Width() / 3 - PixelsPerInch() / 6;
    const int height = TopBox->Height();
    ToolButtons[tt_tindral]->SetBounds(0, 0, button_width, height);
    ToolButtons[tt_zuruvizo]->SetBounds((TopBox->Width() - button_width) / 2, 0, button_width, height);
    ToolButtons[tt_devodore]->SetBounds(TopBox->Width() - button_width, 0, button_width, height);
    for (TAdvSmoothButtonWithStatus* button : ToolButtons)
        button->RefreshStatus();
    ShowNextSaying();
    if (isMaximized())
        Kvane_error_dlgs_1::NoNeedToMaximize();
}

// The number on a button is the count of windows listed for its tool; at zero the status is hidden
// instead of showing 0. The method runs after a tool is started and when the hub calls its hook,
// and it ends with RefillAlteredToolPage, so that page keeps step with the counts.
void TFormMainDec2019::RefreshToolCounts() {
    for (TAdvSmoothButtonWithStatus* button : UtilityPanelButtons) {
        const tool_type tool =
            UtilityToolOfIndex(UtilityIndexOfTag(static_cast<std::int32_t>(button->Tag())));
        const std::int32_t count =
            tool < kToolWindowListCount && ToolWindowLists[tool] ? ToolWindowLists[tool]->Count() : 0;
        button->Status().Caption = count > 0 ? IntToStr(count) : UnicodeString();
        button->Status().Visible = count > 0;
        button->RefreshStatus();
    }
    for (std::size_t tool = 0; tool < ToolButtons.size(); ++tool) {
        TAdvSmoothButtonWithStatus& button = *ToolButtons[tool];
        const std::int32_t count = ToolWindowLists[tool] ? ToolWindowLists[tool]->Count() : 0;
        SetASmoothButtonStatusFontAndFill(button);
        button.Status().Caption = count > 0 ? IntToStr(count) : UnicodeString();
        button.Status().Visible = count > 0;
        button.RefreshStatus();
    }
    RefillAlteredToolPage();
}

void TFormMainDec2019::ShowPage(std::int32_t page) {
    if (page >= 0 && page < kMainPageCount)
        Pager->SetActivePageIndex(page);
}

std::int32_t TFormMainDec2019::ActivePage() const {
    return Pager->ActivePageIndex();
}

void TFormMainDec2019::ToolButtonClick(TObject* Sender) {
    auto* button = dynamic_cast<TComponent*>(Sender);
    if (button != nullptr)
        hub_->PressToolButton(static_cast<tool_type>(button->Tag()));
}

void TFormMainDec2019::UtilityToolbarButtonClick(TObject* Sender) {
    auto* button = dynamic_cast<TComponent*>(Sender);
    if (button == nullptr)
        return;
    const tool_type tool = UtilityToolOfIndex(UtilityIndexOfTag(static_cast<std::int32_t>(button->Tag())));
    // The version checker's button checks for a newer version instead.
    if (tool == tt_version_checker) {
        CheckForNewVersion(true);
        return;
    }
    Log(u"starting " + GetShortToolFilename(tool));
    StartToolFromController(tool, {});
    RefreshToolCounts();
}

void TFormMainDec2019::UtilityPanelButtonClick(TObject* Sender) {
    auto* button = dynamic_cast<TComponent*>(Sender);
    if (button == nullptr)
        return;
    const tool_type tool = UtilityToolOfIndex(UtilityIndexOfTag(static_cast<std::int32_t>(button->Tag())));
    if (tool == tt_no_tool_at_all)
        return;
    Log(u"starting " + GetShortToolFilename(tool));
    StartToolFromController(tool, {});
    RefreshToolCounts();
}

void TFormMainDec2019::BringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// CloseDown comes first, while the window still has its handle and can tell the tools. Where
// terminate_ is set, it takes the place of quitting the application.
void TFormMainDec2019::Terminate() {
    CloseDown();
    if (terminate_)
        terminate_();
    else
        QApplication::quit();
}

// Does its work once, from the event loop after the window is first shown. If
// ToolForwardAndNetworkSettingsAtFirstIdle answers false the rest is skipped, so the shell is not
// marked as initialised and no file is opened.
void TFormMainDec2019::StartupAtFirstIdle() {
    if (started_up_)
        return;
    started_up_ = true;
    FormResize();
    RefreshToolCounts();
    if (!ToolForwardAndNetworkSettingsAtFirstIdle())
        return;
    SetKNShellInitialised(true);
    WarnOfSlowNetworkAtFirstIdle();
    ScheduledUpdateCheck();
    SetActiveMainToolWindow(tt_shell, Handle());
    const TControllerStart& start = ControllerStart();
    if (start.logging_from_command_line)
        ShowMessageBox(u"Information", u"Logging switched on and can be seen at\r" + GetLogFilename(),
                       mbOKOnly, TMsgDlgIcon::Information);
    TKNStartupOptions options{};
    GetStartupOptions(options);
    // A file kept from the command line wins over the last file of the history, which is used just
    // when RetrieveLastFile is set. A start with other parameters and that option off comes in
    // here, but finds no file and opens nothing.
    if (start.parameter_count > 0 || options.RetrieveLastFile != 0) {
        UnicodeString file = KeptCommandLineFile;
        if (file.empty() && options.RetrieveLastFile != 0)
            file = hub_->LastHistoryFile();
        if (!file.empty()) {
            const tool_type tool =
                SameText(ExtractFileExt(file), u".txt") ? tt_viewer_aligner : ToolTypeFromFileExt(file);
            if (tool < tt_shell) {
                Log(u"Korvane Startup request for " + Tool_Name(tool) + u":= " + file);
                StartToolFromController(tool, {file});
                RefreshToolCounts();
            }
        }
    }
    KeptCommandLineFile.clear();
    AttachPopupAndIdleHandler();
}

void TFormMainDec2019::ScheduledUpdateCheck() {
    if (UpdateCheckDue(GetUpdateCheckFrequency(), Registry_Current_User(), Now(), running_remotely_,
                       Developer_Copy()))
        CheckForNewVersion();
}

// The sign of the answer decides: below 0 the check failed, above 0 there is a newer version, and
// 0 needs no action beyond the label. In the positive case the label is set before
// StartVersionChecker, since that call may end the controller.
void TFormMainDec2019::CheckForNewVersion(bool say_why_it_failed) {
    TWebUpdate updater;
    ConfigureUpdater(updater, ProgramFileName(), SharedRecordUpdaterProxy());
    SetUpdaterAccount(updater);
    const std::int32_t answer = updater.NewVersionAvailable();
    // A check the user asked for must not end in silence: the version
    // checker is started only when there is a version to fetch, so the
    // controller tells what the checker would have told.
    if (answer < 0 && say_why_it_failed)
        ShowMessageBox(Tool_Name(tt_version_checker),
                       UpdateCheckFailureText(updater, answer) + u"\n\nYou may need to install from " +
                           KNCurrentDownloadFolder(),
                       mbOKOnly, TMsgDlgIcon::Warning);
    const UnicodeString text = LatestVersionText(updater.NewVersionDate() != 0.0,
                                                 updater.NewVersionDateText(), updater.NewOverallBuild());
    if (answer > 0) {
        new_version_available_ = true;
        LatestVersionLabel->SetCaption(text);
        StartVersionChecker();
    }
    LatestVersionLabel->SetCaption(text);
}

void TFormMainDec2019::StartVersionChecker() {
    const auto start = [](const UnicodeString& program, const std::vector<UnicodeString>& arguments) {
        return StartProgram(program, arguments);
    };
    if (HandOverToVersionChecker(ProgramFolder(), running_remotely_, start))
        Terminate();
}

// Answers whether the window may close, and saves settings and history on both paths that answer
// yes. With no tool open nothing is asked. Otherwise any answer but Yes, Help included, keeps the
// window open and saves nothing.
bool TFormMainDec2019::FormCloseQuery() {
    const UnicodeString summary = OpenToolsSummary();
    if (summary.empty()) {
        SaveSettingsAtClose(*this, advanced_settings_);
        SaveHistoryAtClose();
        return true;
    }
    Log(Format(u"%s still open", {summary}));
    const int answer =
        ShowMessageBox(u"Confirmation", Format(u"%s still open", {summary}) + u"\r" + u"Close Korvane down?",
                       Buttons(mbYes, mbNo, mbHelp), TMsgDlgIcon::Question);
    if (answer != mrYes)
        return false;
    TControllerHub::BroadcastToolCommand(kCloseCommand);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolCloseWaitMilliseconds);
    // Tools report their end by message, so messages must be pumped here, or the lists would not
    // shrink and the wait would run its full 3000 milliseconds. After that time the close goes
    // ahead even with tools still listed.
    while (AnyToolWindowListed() && std::chrono::steady_clock::now() < end) {
        // Sleeps for up to 10 milliseconds, less if a message arrives. Without a valid socket the
        // count is 0 and poll is a plain sleep of 10 milliseconds, which keeps the loop from
        // spinning.
        pollfd watch{MessageSocketFd(), POLLIN, 0};
        poll(&watch, watch.fd < 0 ? 0 : 1, 10);
        PumpMessages();
        QApplication::processEvents();
    }
    SaveSettingsAtClose(*this, advanced_settings_);
    SaveHistoryAtClose();
    return true;
}

// Reached from closeEvent, Terminate and the destructor, so the flag lets the first call alone do
// the work. The close command is sent just by the window registered as the shell; another
// controller must not shut that one's tools. The log lines are written before logging is switched
// off, and the registration is given up last.
void TFormMainDec2019::CloseDown() {
    if (closed_down_)
        return;
    closed_down_ = true;
    const char16_t* help = GetHelpfilename();
    Log(u"unloading " + UnicodeString(help != nullptr ? help : u""));
    Log(u"********** unloading " + KorvaneControllerCaption());
    if (GetShellWnd() == Handle()) {
        Global_ShellCloseDown = true;
        TControllerHub::BroadcastToolCommand(kCloseCommand);
        SetLogging(false);
        SetShellWnd(0);
    }
}

// The suite's messages go to the hub and not to the base class. A new message number needs a case
// here, or the hub will not see it.
void TFormMainDec2019::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case kMsgSpeakingWindow:
    case kMsgCommand:
    case kMsgCommandWithValue:
    case kMsgSettingsNotice:
    case kMsgToolRegistered:
    case kMsgToolUnregistered:
    case kMsgExternalRequest:
        hub_->HandleMessage(Message);
        break;
    default:
        TTMSStyleableRepositoryForm::WndProc(Message);
        break;
    }
}

void TFormMainDec2019::closeEvent(QCloseEvent* event) {
    // After Terminate the window is already closed down, so no question is asked. A refusal has to
    // ignore the event and return before CloseDown, which would tell the tools to close.
    if (!closed_down_ && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    CloseDown();
    TTMSStyleableRepositoryForm::closeEvent(event);
    if (terminate_)
        terminate_();
}

void TFormMainDec2019::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    // A resize can arrive before BuildPages has run. BuildTop runs before it, so a pager that
    // exists means that the top panel and its buttons exist too.
    if (Pager != nullptr)
        FormResize();
}

void TFormMainDec2019::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TFormMainDec2019::dropEvent(QDropEvent* event) {
    std::vector<UnicodeString> files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(FromQString(url.toLocalFile()));
    hub_->FilesDropped(files);
    event->acceptProposedAction();
}

// Languages, sayings, media list, tag sets

void TFormMainDec2019::BuildLanguagesAndSayings() {
    TAdvOfficePage* languages = Pager->AdvPages(mp_language_settings);
    PlaceControl<TLabel>(languages, this, u"LabelLanguages", 8, 12, 70, 20)->SetCaption(u"language");
    LanguageBox = PlaceControl<TComboBox>(languages, this, u"ComboBoxLanguages", 82, 8, 300, 24);
    LanguageBox->SetOnChange(TNotifyEvent(this, &TFormMainDec2019::LanguageBoxChange));
    EditLanguagesButton = PlaceControl<TButton>(languages, this, u"ButtonEditLanguages", 390, 8, 140, 24);
    EditLanguagesButton->SetCaption(u"Edit Languages");
    EditLanguagesButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::EditLanguagesClick));
    SayingsLabel =
        PlaceControl<TLabel>(Pager->AdvPages(mp_main_settings), this, u"LabelSayings", 8, 8, 600, 40);
    ClearDownloadsButton = PlaceControl<TButton>(Pager->AdvPages(mp_folder_settings), this,
                                                 u"ButtonClearDownloads", 8, 8, 140, 24);
    ClearDownloadsButton->SetCaption(u"Clear Downloads");
    ClearDownloadsButton->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ClearDownloadsClick));
}

void TFormMainDec2019::SetUpLanguagesAndSayings(TControllerHubHooks& hooks) {
    hooks.language_count = [this] { return LanguageBox->Items().Count(); };
    hooks.select_language = [this](std::int32_t index) {
        LanguageBox->SetItemIndex(index);
        LanguageBoxChange(LanguageBox);
    };
    hooks.later_command = [this](std::uint16_t code, tool_type sender) { return LaterCommand(code, sender); };
    // A file handed in goes to the aligner when the desktop opens it as
    // plain text.
    SetPlainTextAssociation(&OpensInPlainTextEditor);
}

void TFormMainDec2019::StartLanguagesMediaAndSayings() {
    const UnicodeString folder = Global_user_ReadWrite_folder;
    this_version_age_ = static_cast<std::int32_t>(Round(Now() - Compilation_DateTime()));
    // The fonts of each character set, for the languages' fonts.
    EnumerateFontsByCharset();
    FillLanguageList();
    LoadDownLoadsList(folder);
    if (!sayings_.LoadFromFolder(folder))
        Kvane_error_dlgs_1::FailedToRead(IncludeTrailingPathDelimiter(folder) + kSayingsFileName);
}

void TFormMainDec2019::FillLanguageList() {
    // The kn:: is needed: without it the name would find this method itself, which takes no
    // folder.
    const TLanguageBox box = kn::FillLanguageList(Global_user_ReadWrite_folder);
    TStringList& items = LanguageBox->Items();
    items.Clear();
    // The object slot holds the language number cast to a pointer, not an address;
    // LanguageBoxChange casts it back to look the language up. The list is cleared first because
    // command 560 fills it again.
    for (const TLanguageBoxItem& item : box.items)
        items.AddObject(item.name, reinterpret_cast<void*>(static_cast<intptr_t>(item.lcid)));
    SafeSetItemIndex(*LanguageBox, box.selected);
    if (PageShown(mp_language_settings))
        ShowLanguageDetails();
    // The choices read make their main language the suite's: at the start,
    // and when the language chooser closes.
    ShowSuiteLanguageInStatusBar();
}

void TFormMainDec2019::LanguageBoxChange(TObject* /*Sender*/) {
    const int index = LanguageBox->ItemIndex();
    if (index < 0 || index >= LanguageBox->Items().Count())
        return;
    if (ChooseLanguageByLcid(
            static_cast<std::uint32_t>(reinterpret_cast<intptr_t>(LanguageBox->Items().Objects(index)))))
        LanguageChosenOnPage();
}

void TFormMainDec2019::EditLanguagesClick(TObject* /*Sender*/) {
    Log(u"starting " + GetShortToolFilename(tt_language_chooser));
    StartToolFromController(tt_language_chooser, {});
    RefreshToolCounts();
}

void TFormMainDec2019::ShowNextSaying() {
    if (SayingsLabel != nullptr)
        SayingsLabel->SetCaption(NextSayingText(sayings_, this_version_age_, Compilation_DateTime()));
}

void TFormMainDec2019::ClearDownloadsClick(TObject* /*Sender*/) {
    ClearDownloads(Global_user_ReadWrite_folder,
                   [this](const UnicodeString& file) { return Kvane_error_dlgs_1::OKtoDelete(this, file); });
}

void TFormMainDec2019::ReadCustomTagSetsOnShow() {
    TCustomTagList& sets = CustomTagList();
    sets.default_set = sets.GetCustomTagSetsFromFile(Global_user_ReadWrite_folder);
    if (sets.default_set < 0)
        return;
    ShowTextMarkers(ApplyCustomTagSetMarkers(sets.GetSet(sets.default_set)));
    // As the tags and markup command from the controller itself.
    TMessage message{kMsgCommand, 1790u | static_cast<std::uint32_t>(tt_shell) << 16, 0, 0};
    // The low 16 bits of the message's first value hold the command, the bits above them the
    // sender: with a sender of 3 it would be 3 * 65536 + 1790 = 198398. HandleMessage is called
    // directly instead of posting the message, so the hub gets it before this method returns.
    hub_->HandleMessage(message);
}

// The language commands are tried first, then the added handlers in list order, and the first to
// answer true ends the search. A handler that answers true for a code it does not act on would
// hide that code from those behind it.
bool TFormMainDec2019::LaterCommand(std::uint16_t code, tool_type sender) {
    if (LanguagesCommand(code, sender))
        return true;
    for (const TLaterCommand& handler : later_commands_)
        if (handler(code, sender))
            return true;
    return false;
}

bool TFormMainDec2019::LanguagesCommand(std::uint16_t code, tool_type /*sender*/) {
    switch (code) {
    case 560:
        FillLanguageList();
        ShowPage(mp_language_settings);
        return true;
    case 562: {
        // The set chosen in the tag files dialog, else the default one.
        const TCustomTagList& sets = CustomTagList();
        // A chosen_set below 0 means that nothing was chosen: with chosen_set -1 and default_set
        // 2, set 2 is used. If both are negative the range test skips the markers, but the command
        // still counts as handled.
        const int chosen = sets.chosen_set >= 0 ? sets.chosen_set : sets.default_set;
        if (chosen >= 0 && chosen < sets.Count())
            ShowTextMarkers(ApplyCustomTagSetMarkers(sets.GetSet(chosen)));
        return true;
    }
    default:
        return false;
    }
}

// The text chooser

void TFormMainDec2019::CreateTextChooser() {
    text_chooser_ = std::make_unique<TFormChooseTexts>(nullptr);
    text_chooser_->LinkLastActiveTool([this] { return hub_->LastActiveTool(); },
                                      [this](tool_type tool) { hub_->SetLastActiveTool(tool); });
    SetAPanelAsAPLainButton(StatusBar->Bar(), tusp_typein_button, u"Choose Texts");
    // The plain button's width is made for a letter or a picture: this one
    // shows its caption whole.
    TAdvOfficeStatusPanel& chooser_panel = StatusBar->Bar().Panel(tusp_typein_button);
    chooser_panel.Width = std::max(
        chooser_panel.Width, StatusBar->fontMetrics().horizontalAdvance(QStringLiteral("Choose Texts")) + 12);
    ToggleTextChooser = [this] {
        if (text_chooser_->isVisible())
            text_chooser_->Close();
        else
            text_chooser_->Show();
    };
    AddLaterCommand(
        [this](std::uint16_t code, tool_type sender) { return TextChooserCommand(code, sender); });
}

bool TFormMainDec2019::TextChooserCommand(std::uint16_t code, tool_type sender) {
    switch (code) {
    case 561:
        SetAPanelAsAnImageButton(StatusBar->Bar(), tusp_typein_button, 38);
        text_chooser_->ReloadChosenFiles(sender);
        return true;
    case 1240:
    case 1241:
        PostCommandToWindow(text_chooser_->Handle(), 1240);
        return true;
    default:
        return false;
    }
}

// Progress window

void TFormMainDec2019::SetUpProgressWindow() {
    // The handler added below takes just the codes from kProgressFirstCommand to
    // kProgressLastCommand and answers false for others, so that the search in LaterCommand goes
    // on. The sender is checked against the number of lists before it is used as an index; with no
    // list the window passed on is 0.
    progress_ = std::make_unique<TFormProgress>(nullptr, [this] { return hub_->LastActiveTool(); });
    AddLaterCommand([this](std::uint16_t code, tool_type sender) {
        if (code < kProgressFirstCommand || code > kProgressLastCommand)
            return false;
        // The tool announced the window it posts from just before: it leads
        // the tool's list.
        const TToolWindowList* list =
            sender < ToolWindowLists.size() ? ToolWindowLists[sender].get() : nullptr;
        progress_->HandleOne(code, sender, list != nullptr ? list->ActiveWindow() : 0);
        return true;
    });
}

// The utility bar

UnicodeString CaptionInTwoLines(const UnicodeString& name) {
    // Breaks at the space that leaves the shorter longest line. In "save all settings" the space
    // at 4 gives lines of 4 and 12, the one at 8 gives lines of 8 and 8, so the second wins: "save
    // all" over "settings". On a tie the earlier space stays, because the test is a strict
    // less-than. A name without a space comes back unchanged.
    std::size_t best = UnicodeString::npos;
    std::size_t best_longer = name.size();
    for (std::size_t at = name.find(u' '); at != UnicodeString::npos; at = name.find(u' ', at + 1)) {
        const std::size_t longer = std::max(at, name.size() - at - 1);
        if (longer < best_longer) {
            best_longer = longer;
            best = at;
        }
    }
    if (best == UnicodeString::npos)
        return name;
    UnicodeString caption = name;
    caption[best] = u'\n';
    return caption;
}

UnicodeString LatestVersionText(bool dated, const UnicodeString& date, const UnicodeString& build) {
    if (!dated)
        return u"latest version = never";
    return Format(u"latest version = %s (%s)", {date, build});
}

void ShowCaptionBelowPicture(TAdvToolButton& button) {
    if (auto* inner = button.findChild<QToolButton*>())
        inner->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

QSize CaptionAndPictureSize(const TAdvToolButton& button) {
    const auto* inner = button.findChild<QToolButton*>();
    // The size comes from the Qt button inside, for its present caption, picture and style. An
    // empty QSize is -1 by -1, so expandedTo in UtilitySlotNeeds passes over it.
    return inner != nullptr ? inner->sizeHint() : QSize();
}

namespace {

QSize UtilitySlotNeeds(const TFormMainDec2019& form) {
    QSize needs = CaptionAndPictureSize(*form.SaveAllButton);
    for (const TAdvToolButton* button : form.UtilityButtons)
        needs = needs.expandedTo(CaptionAndPictureSize(*button));
    return needs;
}

int UtilitySlotCount(const TFormMainDec2019& form) {
    return static_cast<int>(form.UtilityButtons.size()) + 1;
}

} // namespace

void SizeUtilityBar(TFormMainDec2019& form, int box_height) {
    const QSize needs = UtilitySlotNeeds(form);
    const int bar_height = needs.height() + 4;
    form.UtilityToolbar->SetBounds(0, Rounded(1.1 * box_height), form.UtilityToolbar->Width(), bar_height);
    form.TopPanel->SetHeight(Rounded(1.1 * bar_height) + box_height);
    // Keeps the window from shrinking until captions are cut: for 12 slots and a need of 70 this
    // is 12 * 74 = 888. The larger of the old and the new minimum counts, so one set elsewhere is
    // not lowered.
    form.setMinimumWidth(std::max(form.minimumWidth(), UtilitySlotCount(form) * (needs.width() + 4)));
}

void LayUtilityBarOut(TFormMainDec2019& form) {
    TToolBar& bar = *form.UtilityToolbar;
    // Equal slots by whole division. A bar of 1000 with 12 slots gives 83; the utility buttons
    // fill up from the left and the save button is placed from the right edge, at 1000 - 83 + 2 =
    // 919, so the 4 pixels left over fall just before its slot.
    const int slot = std::max(1, bar.Width() / UtilitySlotCount(form));
    const int top = 2;
    const int button_height = std::max(1, bar.Height() - 2 * top);
    int x = 0;
    for (TAdvToolButton* button : form.UtilityButtons) {
        button->SetBounds(x + 2, top, slot - 4, button_height);
        x += slot;
    }
    form.SaveAllButton->SetBounds(bar.Width() - slot + 2, top, slot - 4, button_height);
}

} // namespace kn
