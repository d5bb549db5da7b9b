/*
 * Gives the main windows of the tool programs their shared behaviour: a status bar with progress
 * and messages, the start-up with the controller, file drops, context help and the naming of the
 * ini file. The constructor only builds the controls; DoCreateStuff starts the tool and sets up
 * the bar's panels, DoShowStuff connects the clicks, and the destructor reports the closing.
 * Clicks on the bar, settings changes and dropped files end in virtual methods that do nothing
 * here, so a descendant overrides just those it needs. The progress methods let waiting window
 * events run before they touch the bar, so other handlers may run in the middle of a long loop.
 */
#include "tindral/frame/UtilitiesBaseRepositoryF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/application_utilities.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/window_yield.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/multi_tool_base.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <algorithm>

namespace kn {

namespace {

// A pair of codes for the controller: DoCreateStuff posts 4601 after the start, and the destructor
// posts 4600.
constexpr std::uint16_t kWindowEmpty = 4600;
constexpr std::uint16_t kWindowHasData = 4601;
constexpr int kStatusBarHeight = 24;
// A window of lists: a dozen rows of its results and more beside them.
constexpr int kListWindowWidth = 860;
constexpr int kListWindowHeight = 600;
// The window manager's title bar and borders around a window.
constexpr int kFrameRoom = 40;

// A null folder is turned into an empty string first, so no string is ever built from a null
// pointer.
UnicodeString ReadWriteFolder() {
    const char16_t* folder = GetUserReadWriteFolder();
    return IncludeTrailingPathDelimiter(folder != nullptr ? UnicodeString(folder) : UnicodeString());
}

} // namespace

// The file follows Name(), so the form must have its name before its settings are read or saved,
// and two forms with the same name share one file.
UnicodeString TTMSIniStyleableRepositoryForm::TheIniName() {
    return ReadWriteFolder() + Name() + u".ini";
}

// DoCreate() is not called here: during a base constructor virtual calls do not reach a
// descendant's overrides, so the descendant has to call it when its own controls exist.
TUtilitiesBaseRepositoryForm::TUtilitiesBaseRepositoryForm(TComponent* owner)
    : TTMSStyleableRepositoryForm(owner) {
    // The form is passed as owner of the bar, which is why the destructor does not delete it.
    AdvOfficeStatusBar1 = new TAdvOfficeStatusBarControl(this);
    AdvOfficeStatusBar1->SetName(u"AdvOfficeStatusBar1");
    AdvOfficeStatusBar1->SetParent(this);
    // The two panels the form declares; creation rebuilds the bar to eleven.
    for (const std::int32_t width : {80, 100}) {
        TAdvOfficeStatusPanel& panel = AdvOfficeStatusBar1->Bar().AddPanel();
        panel.Width = width;
        panel.Style = psProgress;
    }
    AdvOfficeStatusBar1->SetOnPanelClick(
        TPanelClickEvent(this, &TUtilitiesBaseRepositoryForm::AdvOfficeStatusBar1PanelClick));
    AdvOfficeStatusBar1->SetOnPanelDblClick(
        TPanelClickEvent(this, &TUtilitiesBaseRepositoryForm::AdvOfficeStatusBar1PanelDblClick));
    AdvOfficeStatusBar1->SetOnPanelRightClick(
        TPanelClickEvent(this, &TUtilitiesBaseRepositoryForm::AdvOfficeStatusBar1PanelRightClick));
    PopupMenuContextHelp = new TPopupMenu(this);
    PopupMenuContextHelp->SetName(u"PopupMenuContextHelp");
    Whatsthis1 = new TMenuItem(PopupMenuContextHelp);
    Whatsthis1->SetName(u"Whatsthis1");
    Whatsthis1->SetCaption(u"Context help");
    Whatsthis1->SetOnClick(TNotifyEvent(this, &TUtilitiesBaseRepositoryForm::Whatsthis1Click));
    PopupMenuContextHelp->Items()->Add(Whatsthis1);
}

TUtilitiesBaseRepositoryForm::~TUtilitiesBaseRepositoryForm() {
    RegisterWithAppStyler(false);
    PostControllerCommand(kWindowEmpty);
    SetToolClosing();
}

void TUtilitiesBaseRepositoryForm::CorrigeFormScreenRes() {
    TTMSStyleableRepositoryForm::CorrigeFormScreenRes();
    SetAppFontNameAndSize();
}

void TUtilitiesBaseRepositoryForm::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
    // The callback holds a plain pointer to this form, so it must not be called once the form is
    // gone. Through it a settings change reaches the descendant's SettingsChanged.
    ActivateToolMainForm(GetChildForm(), Menu(), [this](std::int32_t code) { SettingsChanged(code); });
}

void TUtilitiesBaseRepositoryForm::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    // Every long loop of the program keeps the windows alive.
    Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessWindowEvents>();
    // Set before the start below, so that anything the start calls already finds this window's
    // handle.
    global_own_HWnd = Handle();
    // A controller that is missing or cannot be started is reported by the
    // start itself; the window is made all the same.
    StartToolProgramOrSay(tt_shell, {});
    PostControllerCommand(kWindowHasData);
    // The function captures nothing and looks the data module up at each call. It therefore does
    // not depend on this form staying alive, and a request made while there is no module is
    // dropped.
    Global_HelpProc = [](std::int32_t context) {
        if (TDataModuleKorvane* dm = ToolDataModule())
            dm->HandleAHelpFileChoice(context);
    };
    LoadupAllTheImageLists();
    CorrigeFormScreenRes();
    // The panels' widths depend on the bar's, which is the window's once laid
    // out: taken now, so that a count's panel is not made for a narrow bar.
    AdvOfficeStatusBar1->SetWidth(Width());
    // Has to come before ResetProgressPanels: the constructor made only panels 0 and 1, while the
    // reset writes to panels 2, 3 and 8. The reset passes true because no run is under way, which
    // keeps the stop button hidden.
    InitStatusBar(AdvOfficeStatusBar1->Bar());
    ResetProgressPanels(true);
    Global_TMSStyle = static_cast<TTMSStyleNumber>(GetCurrentTMSStyle());
    UpdateToolGlobalsFromTextbuf();
    SetReportFolderAndHelpFile();
    AlignControls();
}

void TUtilitiesBaseRepositoryForm::OpenAtListSize() {
    // The width only grows to 860, never shrinks to it, before the screen limit applies. With an
    // available area of 800 by 600, a window 700 wide first asks for 860 by 600 and ends at 760 by
    // 560, since 40 is taken off each side length.
    int wanted_width = std::max(width(), kListWindowWidth);
    int wanted_height = kListWindowHeight;
    // Without a primary screen the wanted size is used unlimited.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        wanted_width = std::min(wanted_width, area.width() - kFrameRoom);
        wanted_height = std::min(wanted_height, area.height() - kFrameRoom);
    }
    resize(wanted_width, wanted_height);
}

bool TUtilitiesBaseRepositoryForm::DroppedFiles(const std::vector<UnicodeString>&) {
    return false;
}

void TUtilitiesBaseRepositoryForm::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is enough to let the drag in; whether it names a local file is looked at only in
    // dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TUtilitiesBaseRepositoryForm::dropEvent(QDropEvent* event) {
    // URLs that are not local files are left out, so two files dropped together with a web link
    // give two names. If no name remains, DroppedFiles is not called, and the drop is accepted
    // only when DroppedFiles says it took the files.
    std::vector<UnicodeString> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdU16String());
    if (!names.empty() && DroppedFiles(names))
        event->acceptProposedAction();
}

void TUtilitiesBaseRepositoryForm::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    ConnectStatusBarClick();
    // Set again at each showing, so a descendant that offers another menu has to assign it after
    // calling this method.
    PopupMenu = PopupMenuContextHelp;
    RegisterWithAppStyler(true);
    AlignControls();
}

TForm* TUtilitiesBaseRepositoryForm::GetChildForm() {
    return this;
}

void TUtilitiesBaseRepositoryForm::MudancaDeEstilo(TObject* Sender) {
    // The global is refreshed first, so the data module and the base class already find the new
    // style in it.
    Global_TMSStyle = static_cast<TTMSStyleNumber>(GetCurrentTMSStyle());
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->SetMenuAndAppStylerToGLobalStyle();
    TTMSStyleableRepositoryForm::MudancaDeEstilo(Sender);
}

bool TUtilitiesBaseRepositoryForm::ShowOnTaskbar() {
    return true;
}

UnicodeString TUtilitiesBaseRepositoryForm::TheIniName() {
    // A program file called tool.exe gives tool.ini; the program's own folder is dropped in favour
    // of the read-write folder.
    return ReadWriteFolder() + ChangeFileExt(ExtractFileName(ProgramFileName()), u".ini");
}

void TUtilitiesBaseRepositoryForm::StatusPanelClicked(TObject*, std::int32_t) {}

void TUtilitiesBaseRepositoryForm::StatusPanelDoubleClicked(TObject*, std::int32_t) {}

void TUtilitiesBaseRepositoryForm::StatusPanelRightClicked(TObject*, std::int32_t) {}

void TUtilitiesBaseRepositoryForm::RegisterWithAppStyler(bool) {}

// Replaces the constructor's click handler with the virtual method it forwards to. A member
// pointer to a virtual method still calls the descendant's override. Double and right clicks keep
// the handlers set in the constructor.
void TUtilitiesBaseRepositoryForm::ConnectStatusBarClick() {
    AdvOfficeStatusBar1->SetOnPanelClick(
        TPanelClickEvent(this, &TUtilitiesBaseRepositoryForm::StatusPanelClicked));
}

void TUtilitiesBaseRepositoryForm::SettingsChanged(std::int32_t) {}

void TUtilitiesBaseRepositoryForm::AdvOfficeStatusBar1PanelClick(TObject* Sender, std::int32_t PanelIndex) {
    StatusPanelClicked(Sender, PanelIndex);
}

void TUtilitiesBaseRepositoryForm::AdvOfficeStatusBar1PanelDblClick(TObject* Sender,
                                                                    std::int32_t PanelIndex) {
    StatusPanelDoubleClicked(Sender, PanelIndex);
}

void TUtilitiesBaseRepositoryForm::AdvOfficeStatusBar1PanelRightClick(TObject* Sender,
                                                                      std::int32_t PanelIndex) {
    StatusPanelRightClicked(Sender, PanelIndex);
}

void TUtilitiesBaseRepositoryForm::Whatsthis1Click(TObject*) {
    TDataModuleKorvane* dm = ToolDataModule();
    if (dm == nullptr)
        return;
    // The item itself carries no help context; the control under the mouse
    // gives the best one.
    dm->HandleAHelpFileChoice(dm->GetTheBestHelpContext(0));
}

bool TUtilitiesBaseRepositoryForm::SetProgressPercent(std::int32_t Percent, std::int32_t panel) {
    // Runs on each call, even when the percentage is unchanged, so the window keeps reacting
    // during a loop. A handler run from here may itself change the bar, so callers must allow for
    // that.
    MyYieldProcess();
    const bool changed = PutAStatusbarProgressPercent(AdvOfficeStatusBar1->Bar(), Percent,
                                                      static_cast<TUtilitiesStatusPanels>(panel));
    // A loop over 10,000 records that reports whole percentages changes the panel about a hundred
    // times; the other calls cost no repaint.
    if (changed)
        AdvOfficeStatusBar1->update();
    return changed;
}

bool TUtilitiesBaseRepositoryForm::SetMainProgressPercent(std::int32_t Percent) {
    return SetProgressPercent(Percent, tusp_overall);
}

bool TUtilitiesBaseRepositoryForm::SetItemProgressPercent(std::int32_t Percent) {
    return SetProgressPercent(Percent, tusp_this);
}

// Called with false when a run begins and with true when it ends. The repaint is unconditional,
// since the stop button may change even if both panels already stand at 0.
void TUtilitiesBaseRepositoryForm::ResetProgressPanels(bool Finished) {
    TAdvOfficeStatusBar& bar = AdvOfficeStatusBar1->Bar();
    PutAStatusbarProgressPercent(bar, 0, tusp_this);
    PutAStatusbarProgressPercent(bar, 0, tusp_overall);
    SetProcessStopButtonVisible(bar, !Finished);
    AdvOfficeStatusBar1->update();
}

// Does not yield, unlike ShowNOfNProgress, so a loop that calls only this does not let window
// events through.
void TUtilitiesBaseRepositoryForm::ShowStatusMessage(const UnicodeString& text) {
    PutAStatusbarInfo(AdvOfficeStatusBar1->Bar(), text, tusp_message);
    AdvOfficeStatusBar1->update();
}

void TUtilitiesBaseRepositoryForm::ShowNOfNProgress(std::int32_t n, std::int32_t total) {
    MyYieldProcess();
    // The counts are passed as doubles, which hold each 32-bit integer exactly; the text's
    // placeholders must be of a floating-point kind to match.
    ShowStatusMessage(
        Format(GeneralRuntime2Const::KNNManyOutOfN(), {static_cast<double>(n), static_cast<double>(total)}));
}

// The first row below a descendant's own controls. With a client height of 600 it is 576 while the
// bar is visible and 600 when it is hidden. It has to use the same bar height as AlignControls, or
// controls would overlap the bar or leave a gap.
std::int32_t TUtilitiesBaseRepositoryForm::StatusBarTop() const {
    const QWidget* client = const_cast<TUtilitiesBaseRepositoryForm*>(this)->ClientWidget();
    if (!AdvOfficeStatusBar1->Visible())
        return client->height();
    return client->height() - kStatusBarHeight;
}

void TUtilitiesBaseRepositoryForm::AlignControls() {
    const QWidget* client = ClientWidget();
    AdvOfficeStatusBar1->SetBounds(0, client->height() - kStatusBarHeight, client->width(), kStatusBarHeight);
}

void TUtilitiesBaseRepositoryForm::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    // The call is virtual, so a descendant's layout is redone on each resize without its own
    // resizeEvent.
    AlignControls();
}

} // namespace kn
