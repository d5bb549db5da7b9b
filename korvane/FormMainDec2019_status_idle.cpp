// The main window's status bar and help, its scaling for the screen, the
// printer records, remote running, the previous-results file and what it
// does when idle.
#include "core/shell/ui/tool_data_module.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "genpack3/ui/components_and_ControlsU_TMS.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_bar_and_closing.h"
#include "korvane/controller_startup.h"
#include "korvane/language_helpers.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/win/programs.h"
#include "platform/win/window_titles.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"
#include "tindral/frame/multi_tool_base.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <array>

namespace kn {

namespace {

// The utilities panel's buttons: three images high, in two columns.
constexpr int kUtilityButtonImageHeights = 3;
constexpr int kUtilityColumns = 2;
constexpr double kUtilityCaptionScale = 1.3;
// The large buttons' pictures (Voxtal, Tindral, Prominor) and their scale.
constexpr std::array<int, 3> kLargeButtonImages = {51, 50, 49};
constexpr float kLargeButtonImageScale = 1.75F;

void LogLine(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

int Rounded(double value) {
    return static_cast<int>(Round(value));
}

UnicodeString UserReadWriteFolder() {
    const char16_t* folder = GetUserReadWriteFolder();
    return folder != nullptr ? UnicodeString(folder) : UnicodeString();
}

} // namespace

void TFormMainDec2019::ShowSuiteLanguageInStatusBar() {
    if (StatusBar == nullptr)
        return;
    Tfixed_lang_details32 language{};
    GetCurrentLanguageDetails(language);
    PutAStatusbarInfo(StatusBar->Bar(), FixedWideText(language.nome), tusp_entries);
}

void TFormMainDec2019::SetUpStatusBarHelpAndRemote() {
    // Help goes through the data module the program made, when there is one.
    Global_HelpProc = [](std::int32_t context) {
        if (TDataModuleKorvane* dm = ToolDataModule())
            dm->HandleAHelpFileChoice(context);
    };
    StatusBar = MadeUtilitiesStatusBar(*this, TPanelClickEvent(this, &TFormMainDec2019::StatusBarPanelClick));
    // The tools' result buttons ("Set", "<", ">", the stop picture) have no
    // work in the controller: a button that does nothing is left out.
    for (const TUtilitiesStatusPanels unused : {tusp_set_button, tusp_previous, tusp_next, tusp_stop}) {
        TAdvOfficeStatusPanel& panel = StatusBar->Bar().Panel(unused);
        panel = TAdvOfficeStatusPanel{};
        panel.Width = 0;
    }
    ShowSuiteLanguageInStatusBar();

    PopupMenuContextHelp = new TPopupMenu(this);
    PopupMenuContextHelp->SetName(u"PopupMenuContextHelp");
    ContextHelpItem = new TMenuItem(PopupMenuContextHelp);
    ContextHelpItem->SetName(u"ContextHelp1");
    ContextHelpItem->SetCaption(u"Context help");
    ContextHelpItem->SetOnClick(TNotifyEvent(this, &TFormMainDec2019::ContextHelpClick));
    PopupMenuContextHelp->Items()->Add(ContextHelpItem);
    for (std::int32_t page = 0; page < kMainPageCount; ++page)
        SetHelpContext(*Pager->AdvPages(page), HelpContextOfPage(page));

    // The current printer and the saved print preferences.
    fPrinterOrganiser = std::make_unique<TPrinterOrganiser>();
    fPrinterOrganiser->GetCurrentPrinterInfo();
    GetPrinterPrefs(fPrinterOrganiser->IniPreferences);
    // The printer gives its page in its own shape; the saved orientation
    // turns it, so that the page shown agrees with the orientation named.
    fPrinterOrganiser->SetOrientation(
        static_cast<TPrinterOrientation>(fPrinterOrganiser->IniPreferences.orientation));
    SetPrinterRec(fPrinterOrganiser->prec);

    running_remotely_ = RunningRemotely();
    LogLine(Format(u"running from %s", {ProgramFileName()}) +
            (running_remotely_ ? u": network" : u": local"));
    const char16_t* instructions = GetInstructionsFolder();
    StartTeachersPageIfWanted(running_remotely_, ProgramFolder(),
                              instructions != nullptr ? UnicodeString(instructions) : UnicodeString());
}

void TFormMainDec2019::CorrigeFormScreenRes() {
    TTMSStyleableRepositoryForm::CorrigeFormScreenRes();
    HistoryGrid->SetUsefulItemHeight();
    const int image_height = Tool_image_basics::GlobalImageHeight;
    const int button_height = kUtilityButtonImageHeights * image_height;
    TFont caption_font;
    caption_font.Size = Rounded(QApplication::font().pointSizeF() * kUtilityCaptionScale);
    TAdvOfficePage* utilities = Pager->AdvPages(mp_utilities);
    const int column_width = std::max(1, (utilities->Width() - 24) / kUtilityColumns);
    for (std::size_t i = 0; i < UtilityPanelButtons.size(); ++i) {
        // Each utility's own picture, a third larger than the toolbar's.
        ConfigureASmoothButton(*UtilityPanelButtons[i], static_cast<int>(UtilityPanelButtons[i]->Tag()),
                               static_cast<float>(kUtilityCaptionScale));
        const int column = static_cast<int>(i) % kUtilityColumns;
        const int row = static_cast<int>(i) / kUtilityColumns;
        UtilityPanelButtons[i]->SetBounds(8 + column * (column_width + 8), 8 + row * (button_height + 6),
                                          column_width, button_height);
        UtilityPanelButtons[i]->SetFont(caption_font);
    }
    for (TAdvToolButton* button : UtilityButtons)
        button->SetImageIndex(
            Tool_imagelists::ImageListMainNum(static_cast<std::int32_t>(button->Tag()), image_height));
    // The top follows the large buttons: the box a fifth taller, the toolbar
    // below it as high as its buttons with their names.
    for (std::size_t tool = 0; tool < ToolButtons.size(); ++tool)
        ConfigureASmoothButton(*ToolButtons[tool], kLargeButtonImages[tool], kLargeButtonImageScale);
    const int box_height = Rounded(1.2 * ToolButtons[0]->Height());
    TopBox->SetHeight(box_height);
    SizeUtilityBar(*this, box_height);
    FormResize();
}

void TFormMainDec2019::StatusBarPanelClick(TObject*, std::int32_t PanelIndex) {
    switch (PanelIndexToPanelFunction(PanelIndex)) {
    case tusp_typein_button:
        if (ToggleTextChooser)
            ToggleTextChooser();
        break;
    case tusp_help:
        if (Global_HelpProc)
            Global_HelpProc(HelpContextOfPage(ActivePage()));
        break;
    default:
        break;
    }
}

std::int32_t TFormMainDec2019::ContextHelpFor(TControl* control) {
    for (; control != nullptr; control = control->Parent()) {
        const std::int32_t context = HelpContextOf(*control);
        if (context >= 1)
            return context;
    }
    return 0;
}

void TFormMainDec2019::ContextHelpClick(TObject*) {
    const std::int32_t context = ContextHelpFor(ControlUnderMouse());
    if (context >= 1 && Global_HelpProc)
        Global_HelpProc(context);
}

void TFormMainDec2019::contextMenuEvent(QContextMenuEvent* event) {
    if (PopupMenu == nullptr) {
        TTMSStyleableRepositoryForm::contextMenuEvent(event);
        return;
    }
    PopupMenu->Popup(this, event->globalPos());
}

void TFormMainDec2019::LoadHistoryAtStart() {
    TKNStartupOptions options{};
    GetStartupOptions(options);
    const bool remember = options.RememberKNPosition != 0;
    const THistoryPosition position = history_.LoadHistoryFile(UserReadWriteFolder(), remember);
    ShowHistoryTab(0);
    if (!remember) {
        // Top left of the work area.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().topLeft());
        return;
    }
    // Only the place is kept: the size stays the window's own.
    QPoint place = pos();
    if (position.left)
        place.setX(*position.left);
    if (position.top)
        place.setY(*position.top);
    move(place);
}

void TFormMainDec2019::SaveHistoryAtClose() {
    const UnicodeString folder = UserReadWriteFolder();
    // Before the settings folder is known there is nowhere to keep it.
    if (folder.empty() || !DirectoryExists(folder))
        return;
    TKNStartupOptions options{};
    GetStartupOptions(options);
    std::optional<THistoryWindowPlace> place;
    if (options.RememberKNPosition != 0)
        place = THistoryWindowPlace{x(), y(), width(), height()};
    std::optional<std::int32_t> view_style;
    if (history_.ChooserExists)
        view_style = THistoryLists::ChooserViewStyle();
    // Runs inside the window's close event, which no exception may leave:
    // a failure is shown and the closing goes on.
    try {
        history_.SaveHistoryFile(folder, place, view_style);
    } catch (const std::exception& e) {
        const UnicodeString text =
            u"The previous results could not be saved in " + folder + u":\r" + Utf8ToUtf16(e.what());
        LogLine(text);
        ShowMessageBox(u"Error", text, mbOKOnly, TMsgDlgIcon::Error);
    }
}

bool TFormMainDec2019::ToolForwardAndNetworkSettingsAtFirstIdle() {
    const tool_type tool = Hub().LastActiveTool();
    HWND forward = GetActiveChildToolWindow(tool);
    if (forward == 0 && tool < kToolWindowListCount && ToolWindowLists[tool])
        forward = ToolWindowLists[tool]->ActiveWindow();
    if (forward != 0 && forward != Handle())
        RequestWindowToFront(forward);

    running_remotely_ = RunningRemotely();
    if (NetworkSettingsNeedAdjusting(running_remotely_, UserReadWriteFolder(), ProgramFolder()) &&
        ShowMessageBox(u"Error", NetworkSettingsMessage(), mbOKCancel, TMsgDlgIcon::Error) == mrCancel) {
        QTimer::singleShot(0, this, [this] { Close(); });
        return false;
    }
    return true;
}

void TFormMainDec2019::WarnOfSlowNetworkAtFirstIdle() {
    if (running_remotely_ && !global_never_warn_about_slow_network_read)
        Kvane_error_dlgs_3::BeAwareNetworkIsSlow(this);
}

void TFormMainDec2019::AttachPopupAndIdleHandler() {
    PopupMenu = PopupMenuContextHelp;
    if (idle_handler_attached_)
        return;
    idle_handler_attached_ = true;
    // The moment the event loop is about to wait is the application's idle
    // moment.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { IdleAfterStartup(); });
}

void TFormMainDec2019::IdleAfterStartup() {
    if (advanced_settings_hidden_ || !AdvancedSettingsWindow)
        return;
    const char16_t* tags = GetCustomLanguageTagsLoaded();
    if (tags == nullptr || tags[0] == u'\0')
        return;
    TForm* advanced = AdvancedSettingsWindow();
    if (advanced == nullptr || !advanced->isVisible())
        return;
    advanced_settings_hidden_ = true;
    advanced->hide();
}

} // namespace kn
