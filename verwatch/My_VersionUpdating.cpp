/*
 * Runs the version checker's window: it looks for a newer build, downloads archives, installs them
 * and ends the program. FormCreate wires the updater's callbacks to the controls. ButtonStartClick
 * then drives one whole run in the window's own thread, while LetEventsThrough keeps the window
 * alive. During DoUpdate the callbacks fill ListBox1 with the downloaded names, and
 * UnpackDownloads reads them back from there. Two flags, downloads_succeeded_ and
 * unzip_succeeded_, carry the outcome to FormDestroy, which starts the controller or tells the
 * user where to install from.
 */
#include "verwatch/My_VersionUpdating.h"

#include "components/styledlist/user_and_system_utils.h"
#include "genpack1/my_types_tools.h"
#include "genpack3/StartAnAppU.h"
#include "korvane/WebUpdating_utilities.h"
#include "korvane/update_schedule.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/win/open_document.h"
#include "platform/win/programs.h"
#include "verwatch/My_VersionUpdating_logic.h"

#include <QApplication>
#include <QTimer>

namespace kn {

namespace {

constexpr int kEndDelayMilliseconds = 1000;

// Called from inside long steps so that the window repaints and a click on Stop gets through.
// Other handlers can therefore run in the middle of a step.
void LetEventsThrough() {
    QApplication::processEvents();
}

// The proxy of the system's internet settings; the version checker reads no
// shared settings.
TUpdaterProxy SystemUpdaterProxy() {
    TUpdaterProxy proxy;
    ProxyFromInternetSettings(proxy.server, proxy.port);
    return proxy;
}

// An empty result means that the documents folder could not be found out; the exception must not
// stop the window from opening.
UnicodeString DocumentsKvaneFolder() {
    try {
        return GetMyDocumentsKvaneFolder();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// The qualified kn::ProgramFolder is needed because the member of the same name hides it, and that
// one would read program_folder_ before it is built. DoCreate comes last, since FormCreate writes
// to the controls and the updater.
TForm1::TForm1(TComponent* owner, const UnicodeString& program_folder)
    : TForm(owner), updater_(std::make_unique<TWebUpdate>()),
      program_folder_(
          IncludeTrailingPathDelimiter(program_folder.empty() ? kn::ProgramFolder() : program_folder)) {
    SetName(u"Form1");
    SetCaption(u"Korvane Update");
    BuildControls();
    SetOnCreate(TNotifyEvent(this, &TForm1::FormCreate));
    SetOnShow(TNotifyEvent(this, &TForm1::FormShow));
    DoCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::BuildControls() {
    SetBounds(0, 0, 560, 330);
    LinkLabel = PlaceControl<TButton>(this, u"LinkLabel", 12, 8, 200, 26);
    LinkLabel->SetCaption(u"Korvane user group");
    LinkLabel->SetOnClick(TNotifyEvent(this, &TForm1::LinkLabelClick));
    ButtonStart = PlaceControl<TButton>(this, u"ButtonStart", 12, 40, 100, 28);
    ButtonStart->SetCaption(u"Check");
    ButtonStart->SetOnClick(TNotifyEvent(this, &TForm1::ButtonStartClick));
    ButtonStop = PlaceControl<TButton>(this, u"ButtonStop", 120, 40, 100, 28);
    ButtonStop->SetCaption(u"Stop");
    ButtonStop->SetOnClick(TNotifyEvent(this, &TForm1::ButtonStopClick));
    GroupBoxFolders = PlaceControl<TGroupBox>(this, u"GroupBoxFolders", 12, 80, 320, 150);
    GroupBoxFolders->SetCaption(u"Download Folders && Settings");
    auto* program_label = PlaceControl<TLabel>(GroupBoxFolders, this, u"LabelProgs", 8, 20, 200, 18);
    program_label->SetCaption(u"program");
    EditProgs = PlaceControl<TEdit>(GroupBoxFolders, this, u"EditProgs", 8, 40, 260, 24);
    SpeedButtonProgs = PlaceControl<TButton>(GroupBoxFolders, this, u"SpeedButtonProgs", 272, 40, 32, 24);
    SpeedButtonProgs->SetCaption(u"...");
    SpeedButtonProgs->SetOnClick(TNotifyEvent(this, &TForm1::SpeedButtonProgsClick));
    auto* data_label = PlaceControl<TLabel>(GroupBoxFolders, this, u"LabelData", 8, 76, 200, 18);
    data_label->SetCaption(u"settings and data");
    EditData = PlaceControl<TEdit>(GroupBoxFolders, this, u"EditData", 8, 96, 260, 24);
    SpeedButtonData = PlaceControl<TButton>(GroupBoxFolders, this, u"SpeedButtonData", 272, 96, 32, 24);
    SpeedButtonData->SetCaption(u"...");
    // Both folder buttons share this handler, which tells them apart by Sender.
    SpeedButtonData->SetOnClick(TNotifyEvent(this, &TForm1::SpeedButtonProgsClick));
    ListBox1 = PlaceControl<TListBox>(this, u"ListBox1", 344, 12, 200, 218);
    ProgressBar1 = PlaceControl<TAdvProgressBar>(this, u"ProgressBar1", 12, 240, 532, 18);
    StatusBar1 = PlaceControl<TAdvOfficeStatusBarControl>(this, u"StatusBar1", 0, 270, 560, 24);
    // The status line is the bar's only panel.
    StatusBar1->Bar().AddPanel().Width = 560;
}

void TForm1::FormCreate(TObject*) {
    ConfigureUpdater(*updater_, SuiteFilePath(program_folder_ + GetShortToolFilename(tt_shell)),
                     SystemUpdaterProxy());
    updater_->ShowDownloadProgress = false;
    updater_->TempDirectory = VersionCheckerDownloadFolder();
    updater_->OnFileProgress = [this](const UnicodeString& name, std::int64_t position, std::int64_t size) {
        WebUpdate4FileProgress(name, position, size);
    };
    updater_->OnStatus = [this](const UnicodeString& text, std::int32_t status, std::int32_t error) {
        WebUpdate4Status(text, status, error);
    };
    updater_->OnBeforeFileDownload = [this](std::int32_t index, const UnicodeString& description) {
        WebUpdate4BeforeFileDownload(index, description);
    };
    updater_->OnFileDownloaded = [this](const UnicodeString& name) { WebUpdate4FileDownloaded(name); };
    // This is the only place that sets the flag, so a run counts as downloaded only if the updater
    // reports success.
    updater_->OnSuccess = [this] { downloads_succeeded_ = true; };
    data_folder_ = ChooseDataFolder(Get_Ini_Folder(program_folder_), DocumentsKvaneFolder());
    downloads_succeeded_ = false;
    unzip_succeeded_ = false;
    EditProgs->SetText(program_folder_);
    EditData->SetText(data_folder_);
    ProgressBar1->SetPosition(0);
    // An update cut off at an earlier run is finished or undone before this
    // one looks at the installed build.
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(program_folder_);
    if (!recovery.message.empty())
        SetStatus(recovery.message);
}

bool TForm1::FinishInterruptedUpdateBeforeCheck() {
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(program_folder_);
    // No message means there was nothing to recover. With a message, whole decides: a completed
    // recovery is reported and the check goes on, otherwise the check stops here.
    if (recovery.message.empty())
        return true;
    // The run goes on over the status line: the box keeps what was done.
    SetStatus(recovery.message);
    ShowMessageBox(Caption(), recovery.message, mbOKOnly,
                   recovery.whole ? TMsgDlgIcon::Information : TMsgDlgIcon::Error);
    return recovery.whole;
}

void TForm1::FormShow(TObject*) {
    SetUpdaterAccount(*updater_);
}

UnicodeString TForm1::StatusText() const {
    return StatusBar1->Panels()[0].Text;
}

void TForm1::SetStatus(const UnicodeString& text) {
    StatusBar1->Panels()[0].Text = text;
    StatusBar1->update();
}

// Goes through lock, recovery, version check, download, second check, installation and clean-up in
// that order. The early returns come before the button is disabled, so the user can press Check
// again after them; once a download has begun the button stays disabled, so a window makes at most
// one full run. The lock is released when the method returns.
void TForm1::ButtonStartClick(TObject*) {
    // Held to the end of the run: a second checker would empty the folder
    // under this one's downloads.
    const TDownloadFolderLock download_lock(updater_->TempDirectory);
    if (!download_lock.Held()) {
        SetStatus(download_lock.Busy()
                      ? u"another version checker is running: wait until it has finished, then check again"
                      : u"the download folder is not a private folder: " + updater_->TempDirectory);
        return;
    }
    // The "program" button may have chosen a folder that holds an update cut
    // off at an earlier run: it is finished or undone first, and a record
    // that must stay (old files that could not be put back, or a record that
    // cannot be read) is never written over by a new installation.
    if (!FinishInterruptedUpdateBeforeCheck())
        return;
    // The build of the folder the update goes into, which the "program"
    // button may have changed since the window opened.
    updater_->LocalOverallBuild = InstalledOverallBuild(program_folder_);
    // Four answers end the run here: unknown local build, no connection (-1), unreadable control
    // file and no newer build (0). Any other value goes on to the download.
    const std::int32_t answer = updater_->NewVersionAvailable();
    if (answer == kLocalBuildUnknown) {
        SetStatus(ReasonNotToInstall(program_folder_, updater_->NewOverallBuild()));
        return;
    }
    if (answer == -1) {
        ReportFailedConnection();
        return;
    }
    if (answer == kControlFileUnreadable) {
        SetStatus(UpdateCheckFailureText(*updater_, answer));
        return;
    }
    if (answer == 0) {
        SetStatus(u"Connected OK. no update needed");
        return;
    }
    // No return follows from here on, so that the cursor is set back below.
    Screen.SetCursor(crHourGlass);
    ButtonStart->SetEnabled(false);
    SetCaption(
        Format(u"%s updating %s to %s of %s", {u"Korvane Tools", updater_->LocalOverallBuild,
                                               updater_->NewOverallBuild(), updater_->NewVersionDateText()}));
    SetStatus(Format(
        u"new version: %s (now: %s)",
        {updater_->NewVersionDateText(), FormatDateTime(updater_->DateFormat, updater_->CurVersionDate)}));
    updater_->ForceUpdate = true;
    std::int32_t file_count = 0;
    downloads_succeeded_ = false;
    CleanDownloadFolder(updater_->TempDirectory);
    updater_->DoUpdate(&LetEventsThrough);
    // Starts as true and is then only cleared, by a refusal or by a failed archive or commit.
    // After a failed download it stays true, so it means nothing without downloads_succeeded_.
    unzip_succeeded_ = true;
    SetStatus(u"unzipping");
    // Checked again right before installing, in the folder installed into.
    const UnicodeString refusal = downloads_succeeded_
                                      ? ReasonNotToInstall(program_folder_, updater_->NewOverallBuild())
                                      : UnicodeString();
    if (!refusal.empty())
        unzip_succeeded_ = false;
    else if (downloads_succeeded_)
        UnpackDownloads(file_count);
    // The archives are installed or useless: none stays on the disk.
    CleanDownloadFolder(updater_->TempDirectory);
    Screen.SetCursor(crDefault);
    ButtonStart->SetCaption(u"Done");
    ProgressBar1->SetPosition(0);
    // A refusal outranks the general result, as it names the reason.
    SetStatus(refusal.empty() ? FinalRunStatus(downloads_succeeded_, unzip_succeeded_, file_count) : refusal);
    if (RunEndsTheProgram(downloads_succeeded_, unzip_succeeded_, file_count)) {
        end_requested_ = true;
        // The delay leaves the last status readable and lets this handler return before the window
        // closes. The timer is tied to the form, so it does not fire once the form is gone.
        QTimer::singleShot(kEndDelayMilliseconds, this, [this] { Close(); });
    }
}

void TForm1::UnpackDownloads(std::int32_t& file_count) {
    // Every archive is staged before any file is replaced, so that a failure
    // anywhere leaves the installed suite as it was.
    TUpdateInstallation installation(program_folder_, data_folder_);
    // With an empty list the loop is skipped, so the division by n below never meets zero.
    const std::int32_t n = ListBox1->Items().Count();
    for (std::int32_t i = 0; i < n && !installation.Failed(); ++i) {
        // Takes off the eight spaces that WebUpdate4FileDownloaded put in front, which would spoil
        // the path.
        const UnicodeString name = Trim(ListBox1->Items()[i]);
        // The bar runs backwards here: four archives give 100, 75, 50 and 25.
        ProgressBar1->SetPosition((n - i) * 100 / n);
        LetEventsThrough();
        // A listed archive missing from the folder fails the whole
        // installation, as a damaged one does.
        const std::int32_t given =
            installation.StageArchive(updater_->TempDirectory + name, &LetEventsThrough);
        if (given == 0)
            unzip_succeeded_ = false;
        file_count += given;
    }
    if (!installation.Commit()) {
        unzip_succeeded_ = false;
        // Nothing was installed, so the files counted while staging must not reach the final
        // status.
        file_count = 0;
        if (!installation.Problem().empty())
            ShowMessageBox(Caption(), installation.Problem(), mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    // Links left alone, and an earlier update recovered on the way.
    UnicodeString notes;
    for (const UnicodeString& note : installation.Notes())
        notes += (notes.empty() ? u"" : u"\n") + note;
    if (!notes.empty())
        ShowMessageBox(Caption(), notes, mbOKOnly, TMsgDlgIcon::Information);
}

void TForm1::ReportFailedConnection() {
    SetStatus(u"failed to connect: " + updater_->LastError());
    ShowMessageBox(Caption(), UpdateCheckFailureText(*updater_, -1), mbOKOnly);
}

void TForm1::ButtonStopClick(TObject*) {
    // The click arrives during a download only because events are let through there.
    updater_->Cancel();
}

void TForm1::SpeedButtonProgsClick(TObject* Sender) {
    const bool program = Sender == SpeedButtonProgs;
    TEdit* field = program ? EditProgs : EditData;
    TFileDialogRequest request;
    request.Mode = TFileDialogMode::PickFolder;
    request.InitialDir = field->Text();
    const UnicodeString chosen = ShowFileDialog(request);
    // Empty when the dialog was cancelled: field and folder stay as they are.
    if (chosen.empty())
        return;
    field->SetText(IncludeTrailingPathDelimiter(chosen));
    (program ? program_folder_ : data_folder_) = IncludeTrailingPathDelimiter(chosen);
    ShowMessageBox(Caption(), chosen, mbOKOnly);
}

void TForm1::LinkLabelClick(TObject*) {
    OpenDocument(kUserGroupAddress);
}

void TForm1::WebUpdate4BeforeFileDownload(std::int32_t, const UnicodeString& description) {
    SetStatus(description);
}

void TForm1::WebUpdate4FileProgress(const UnicodeString&, std::int64_t position, std::int64_t size) {
    LetEventsThrough();
    // Multiplied before dividing, in 64 bits, so that the whole-number division keeps its
    // precision: 300 of 1200 gives 25. A size of zero shows 0 and avoids a division by zero.
    ProgressBar1->SetPosition(size > 0 ? static_cast<int>(position * 100 / size) : 0);
}

void TForm1::WebUpdate4FileDownloaded(const UnicodeString& name) {
    // Files ending in .inf stay off the list, since UnpackDownloads would otherwise try to unpack
    // them as archives.
    if (!SameText(ExtractFileExt(name), u".inf"))
        ListBox1->Items().Add(u"        " + ExtractFileName(name));
}

void TForm1::WebUpdate4Status(const UnicodeString& text, std::int32_t status, std::int32_t error) {
    // Reports without an error are dropped, so they do not overwrite the status line.
    if (error != 0)
        SetStatus(Format(u"%s (code %d) (error %d)", {text, status, error}));
}

void TForm1::FormDestroy() {
    // The method is public and the destructor calls it too; the guard keeps a second call from
    // starting the controller or showing the box again.
    if (destroyed_)
        return;
    destroyed_ = true;
    // Both flags are needed, since unzip_succeeded_ stays true after a failed download. Closing
    // the window without a run ends in the box.
    if (downloads_succeeded_ && unzip_succeeded_)
        TryToStartAProgram(program_folder_ + GetShortToolFilename(tt_shell), program_folder_, u"", false);
    else
        ShowMessageBox(Caption(), u"You may need to install from " + KNCurrentDownloadFolder(), mbOKOnly);
}

} // namespace kn
