/*
 * Lets the user set up a batch and then follows it. Showing the window proposes a folder, and OK
 * copies the choices into the shared BatchProcedures record, makes the folders and checks the disk
 * space. Ready and BatchBusy then tell the caller whether to run the batch. While it runs, the
 * hooks placed in BatchProcedures come back here to move the bar, change the message and let
 * pending events through, which is how a press of Stop gets in. Stopping is only a request: it
 * raises global_panic_state, which the window itself does not act on.
 */
#include "core/shell/ui/BatchProcessSetupF.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/batch_procs.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/text_canvas.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <algorithm>
#include <cstdint>

namespace kn {

namespace {

constexpr int32_t kHelpContext = 2730;
constexpr int32_t kOKPicture = 140;
constexpr int32_t kStopPicture = 168;

// The window's own wording.
constexpr char16_t kCaption[] = u"Batch Processing";
constexpr char16_t kWholeFolder[] = u"whole folder";
constexpr char16_t kZipThem[] = u"zip them";
constexpr char16_t kZipThemHint[] = u"saves, then zips; needs temporary disk space";
constexpr char16_t kFaster[] = u"faster (minimal) processing";
constexpr char16_t kFasterHint[] = u"avoids computing plots etc.";
// "&&" shows one "&" in a button's caption.
constexpr char16_t kKeepZipAndResults[] = u"keep .zip && results";
constexpr char16_t kKeepZipAndResultsHint[] = u"requires double disk space";
constexpr char16_t kKeepDates[] = u"keep dates";
constexpr char16_t kKeepDatesHint[] = u"preserves file dates";
constexpr char16_t kOK[] = u"OK";
constexpr char16_t kStop[] = u"Stop";
constexpr char16_t kOneFileAllIndividual[] = u"one file with all individual results in it";
constexpr char16_t kOneFilePerFolderIndividual[] = u"one file per folder, individual results";
constexpr char16_t kOneFilePerFolderAmalgamated[] = u"one file per folder with one amalgamated result in it";
constexpr char16_t kTempZipFolderPrompt[] = u"Folder for temporary use while zipping";
constexpr char16_t kWaitingForZip[] = u"waiting for zip process to finish...";
// The n format writes a floating-point number with thousands separators and .0 drops the decimals,
// so ShowBatchProgress must pass a double: 12345 reads as "12,345 in batch" where the comma is the
// user's separator.
constexpr char16_t kNInBatch[] = u"%.0n in batch";
constexpr char16_t kSectionOfSections[] = u" (%d / %d)";
constexpr char16_t kUptoOfEnd[] = u" (%d - %d)";
// The quotes keep _at_ from being read as format letters, and nn stands for minutes, so a moment
// at 14:07 ends the name in "_at_14_07".
constexpr char16_t kProposedFolderName[] = u"yyyy_mmm_dd'_at_'hh_nn";
// The folder a section's results are copied into while it is zipped.
constexpr char16_t kCopyToFolder[] = u"temp8632";

// What the zip is said to hold, in the tools that run batches.
constexpr char16_t kWordList[] = u"Word list";
constexpr char16_t kZudedevance[] = u"zudedevance";
constexpr char16_t kKeyWords[] = u"key words";

// Each box is 220 wide, so the two columns the constructor uses, at 8 and 240, stay apart: the
// left one ends at 228.
TCheckBox* PlaceCheckBox(TForm* form, const char16_t* name, int left, int top, const char16_t* caption,
                         const char16_t* hint) {
    auto* box = PlaceControl<TCheckBox>(form, name, left, top, 220, 22);
    box->SetCaption(caption);
    box->SetHint(hint);
    box->SetShowHint(true);
    return box;
}

// The Stop button and closing the window ask a running batch to stop a step
// harder each time, up to the hardest.
void RaiseStopState() {
    // The test keeps the increment inside the enumeration: once panic_stop is reached, further
    // requests change nothing.
    if (global_panic_state < panic_stop)
        global_panic_state = static_cast<Tpanic_mode>(global_panic_state + 1);
}

// Four times the texts' bytes: room for the results, their copies and the
// zip. More than the disk can hold when that would not fit in a number.
int64_t SpaceWanted(int64_t text_bytes) {
    // The limit is tested before multiplying, as a signed overflow would be undefined. 1,000,000
    // bytes ask for 4,000,000, and a negative total counts as 0.
    return text_bytes > INT64_MAX / 4 ? INT64_MAX : 4 * std::max<int64_t>(text_bytes, 0);
}

// The window whose handlers the batch hooks call; nullptr while they call
// the do-nothing ones.
TFormBatchProcessSetup* hooked_form = nullptr;

// The hooks call this in the midst of the batch's work, so a click on Stop or a close is handled
// inside the hook. Without it those events would wait until control got back to the main event
// loop. Any handler of this window may therefore run while a hook is still active.
void LetEventsThrough() {
    QCoreApplication::processEvents();
}

} // namespace

TFormBatchProcessSetup::TFormBatchProcessSetup(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormBatchProcessSetup");
    SetCaption(kCaption);
    resize(470, 340);
    SetHelpContext(*this, kHelpContext);

    LabelFolder = PlaceControl<TLabel>(this, u"LabelFolder", 8, 8, 200, 18);
    LabelFolder->SetCaption(kWholeFolder);
    ElFolderNameEditBatch = PlaceControl<TMyOpenFolderDialog>(this, u"ElFolderNameEditBatch", 8, 28, 454, 24);
    ElFolderNameEditBatch->SetOnlyFolderAllowed(true);
    ElFolderNameEditBatch->SetOnButtonPressing(
        TNotifyEvent(this, &TFormBatchProcessSetup::ElFolderNameEditBatchButtonPressing));

    RadioGroupTool = PlaceControl<TRadioGroup>(this, u"RadioGroupTool", 8, 60, 454, 100);
    // The order of these three lines is fixed by their index: RadioButtonClick and DoShowStuff
    // translate 0, 1 and 2 to and from the batch modes, and RBCaption has room for exactly three.
    RadioGroupTool->Items().SetText(UnicodeString(kOneFileAllIndividual) + u"\r\n" +
                                    kOneFilePerFolderIndividual + u"\r\n" + kOneFilePerFolderAmalgamated);
    RadioGroupTool->SetOnClick(TNotifyEvent(this, &TFormBatchProcessSetup::RadioButtonClick));

    CheckBoxZip = PlaceCheckBox(this, u"CheckBoxZip", 8, 168, kZipThem, kZipThemHint);
    CheckBoxZip->SetChecked(true);
    CheckBoxFastMinimal = PlaceCheckBox(this, u"CheckBoxFastMinimal", 240, 168, kFaster, kFasterHint);
    CheckBoxKeepZipAndResults =
        PlaceCheckBox(this, u"CheckBoxKeepZipAndResults", 8, 194, kKeepZipAndResults, kKeepZipAndResultsHint);
    CheckBoxKeepDates = PlaceCheckBox(this, u"CheckBoxKeepDates", 240, 194, kKeepDates, kKeepDatesHint);

    LabelMessage = PlaceControl<TLabel>(this, u"LabelMessage", 8, 226, 270, 64);
    ButtonOK = PlaceControl<TAdvGlowButton>(this, u"ButtonOK", 290, 240, 80, 32);
    ButtonOK->SetCaption(kOK);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormBatchProcessSetup::ButtonOKClick));
    ButtonStop = PlaceControl<TAdvGlowButton>(this, u"ButtonStop", 380, 240, 80, 32);
    ButtonStop->SetCaption(kStop);
    ButtonStop->SetOnClick(TNotifyEvent(this, &TFormBatchProcessSetup::ButtonStopClick));

    PCProgressBarBatch = PlaceControl<TAdvProgressBar>(this, u"PCProgressBarBatch", 0, 312, 470, 20);
    DoCreate();
}

TFormBatchProcessSetup::~TFormBatchProcessSetup() {
    // If another window has hooked itself in since, the handlers in the record are that window's
    // and must stay.
    if (hooked_form != this)
        return;
    hooked_form = nullptr;
    // A freshly made record carries the do-nothing handlers. Only the five hooks are copied from
    // it, so the batch's settings, counts and file lists in BatchProcedures survive the window.
    const TBatchProceduresRec dummies;
    BatchProcedures.OnAddingToZip = dummies.OnAddingToZip;
    BatchProcedures.OnZipProgress = dummies.OnZipProgress;
    BatchProcedures.OnBatchFileNameAndMaxN = dummies.OnBatchFileNameAndMaxN;
    BatchProcedures.OnZippingASection = dummies.OnZippingASection;
    BatchProcedures.OnProgressing = dummies.OnProgressing;
}

void TFormBatchProcessSetup::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    // Reads one item for each element of RBCaption, so the radio group must already hold its three
    // lines.
    for (int i = 0; i < static_cast<int>(RBCaption.size()); ++i)
        RBCaption[static_cast<size_t>(i)] = RadioGroupTool->Items()[i];
    RadioGroupTool->SetCaption(u"");
    SetImagesAndNumberForButton(ButtonOK, kOKPicture);
    SetImagesAndNumberForButton(ButtonStop, kStopPicture);
    BatchProcedures.mode = simple_list;
    HookBatchProcedures();
    BatchProcedures.ZipShortFilename =
        Format(GeneralRuntime2Const::KNBatchXZipname(), {Tool_Name(current_tool_var)});
    PCProgressBarBatch->SetPosition(0);
}

// Each handler captures this window by plain pointer. hooked_form records whose pointer that is,
// and the destructor relies on it to decide whether the handlers must be taken out. A hook added
// here needs its counterpart there.
void TFormBatchProcessSetup::HookBatchProcedures() {
    hooked_form = this;
    BatchProcedures.OnAddingToZip = [this](const UnicodeString& file_name, UnicodeString& stored_name) {
        CountZippedFile(file_name, stored_name);
    };
    BatchProcedures.OnZippingASection = [this](int32_t upto, int32_t end_of_section, bool multiple_zips,
                                               bool is_last_of_all) {
        ShowSectionZipping(upto, end_of_section, multiple_zips, is_last_of_all);
    };
    BatchProcedures.OnBatchFileNameAndMaxN = [this](const UnicodeString& aBatchFName,
                                                    const UnicodeString& aProcess, int32_t MaxToDo) {
        ShowBatchFile(aBatchFName, aProcess, MaxToDo);
    };
    BatchProcedures.OnProgressing = [this](int32_t n) { ShowBatchProgress(n); };
    BatchProcedures.OnZipProgress = [this](const UnicodeString& file_name, double percent) {
        ZipProgress(file_name, percent);
    };
}

void TFormBatchProcessSetup::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    const UnicodeString zipfile = GeneralRuntime2Const::KNZipfileX();
    // Besides the caption, the tool decides the fast processing box: hidden for tt_devodore, set
    // from the stored choice for tt_tindral, and ticked at every showing for tt_zuruvizo.
    // ButtonOKClick stores the box's state only when it is both visible and enabled.
    switch (current_tool_var) {
    case tt_devodore:
        RadioGroupTool->SetCaption(Format(zipfile, {kWordList}));
        CheckBoxFastMinimal->SetVisible(false);
        break;
    case tt_tindral:
        RadioGroupTool->SetCaption(Format(zipfile, {kZudedevance}));
        CheckBoxFastMinimal->SetEnabled(true);
        CheckBoxFastMinimal->SetChecked(GetFastMinimalProcessing(tt_tindral));
        break;
    case tt_zuruvizo:
        RadioGroupTool->SetCaption(Format(zipfile, {kKeyWords}));
        CheckBoxFastMinimal->SetEnabled(true);
        CheckBoxFastMinimal->SetChecked(true);
        break;
    default:
        break;
    }
    // The reverse of RadioButtonClick: the mode left in BatchProcedures picks the entry. Any mode
    // other than the two per-folder ones, such as the simple_list set at creation, shows the first
    // entry.
    switch (BatchProcedures.mode) {
    case folder_batchfiles_holding_individual_data:
        RadioGroupTool->SetItemIndex(1);
        break;
    case folder_batchfiles_holding_folderfuls_of_data:
        RadioGroupTool->SetItemIndex(2);
        break;
    default:
        RadioGroupTool->SetItemIndex(0);
        break;
    }
    const char16_t* default_folder = GetDefaultFolder(current_tool_var);
    // A tool without a default folder gives a null pointer, which is turned into an empty text
    // before the delimiter is added. The time comes from Clock, so each showing proposes a new
    // name.
    suggested_dir = IncludeTrailingPathDelimiter(default_folder != nullptr ? default_folder : u"") +
                    FormatDateTime(kProposedFolderName, Clock(), UserDefaultFormatSettings);
    ElFolderNameEditBatch->SetText(suggested_dir);
    ShowMessage(u"");
    // A new showing starts from rest and undoes what the last batch left behind: ShowBatchFile and
    // WaitToClose disable controls and do not enable them again.
    BatchBusy = false;
    Ready = false;
    RadioGroupTool->SetEnabled(true);
    ButtonOK->SetEnabled(true);
    ButtonOK->SetCaption(kOK);
}

void TFormBatchProcessSetup::RadioButtonClick(TObject*) {
    switch (RadioGroupTool->ItemIndex()) {
    case 0:
        BatchProcedures.mode = one_batchfile_holding_individual_data;
        break;
    case 1:
        BatchProcedures.mode = folder_batchfiles_holding_individual_data;
        break;
    case 2:
        BatchProcedures.mode = folder_batchfiles_holding_folderfuls_of_data;
        break;
    // With no entry chosen the index is -1 and the mode stays as it was.
    default:
        break;
    }
}

void TFormBatchProcessSetup::ElFolderNameEditBatchButtonPressing(TObject*) {
    const UnicodeString folder = ElFolderNameEditBatch->GetText();
    // The proposed folder usually does not exist until OK creates it, so the edit falls back to
    // the part before the last delimiter: "/data/new" becomes "/data/". A folder that exists is
    // left as typed.
    if (!DirectoryExists(folder))
        ElFolderNameEditBatch->SetText(ExtractFilePath(folder));
}

void TFormBatchProcessSetup::ButtonOKClick(TObject*) {
    // BatchBusy is still set from an earlier OK, so this press means stop, and none of the batch's
    // settings below may be reset under it.
    if (BatchBusy) {
        WaitToClose();
        return;
    }
    // The counters and the copy folder in BatchProcedures outlive a batch, so they are cleared
    // here or the next batch would go on from the old totals.
    files_added = 0;
    BatchProcedures.BatchRootCopyTo.clear();
    BatchProcedures.files_saved = 0;
    BatchProcedures.ExtraFoldersUsed = 0;
    BatchProcedures.ZipToStream = true;
    BatchProcedures.Zip_Too = CheckBoxZip->Checked();
    BatchProcedures.Preserve_FileDates = CheckBoxKeepDates->Checked();
    BatchProcedures.Delete_Results_After_Zipping = !CheckBoxKeepZipAndResults->Checked();
    const UnicodeString root = IncludeTrailingPathDelimiter(ElFolderNameEditBatch->GetText());
    Ready = true;
    // Set before the questions below are asked, so that an OK arriving while one of them is open
    // goes to WaitToClose instead of starting a second setup.
    BatchBusy = true;
    BatchProcedures.BatchRootFolder = root;

    // A refusal here leaves Ready false, which stops the folders from being created further down.
    // Without zipping no temporary folder is needed and Ready stays true.
    if (BatchProcedures.Zip_Too)
        Ready = TempZipFolderReady();
    // root already ends in a delimiter, so the name can simply be appended.
    BatchProcedures.BatchRootCopyTo = root + kCopyToFolder;
    StartBatchFileLists();

    // An emptied edit names no folder: it must not become the disk's root.
    if (Ready && !ElFolderNameEditBatch->GetText().empty() && ForceDirectories(root)) {
        // Asked only once the folder exists. The copy folder is made last and only for zipping,
        // and the && skips it when the user declines to go on with little space.
        Ready = ProceedIfLittleDiskSpace(root, SpaceWanted(TotalTextBytes));
        if (BatchProcedures.Zip_Too)
            Ready = Ready && ForceDirectories(BatchProcedures.BatchRootCopyTo);
    } else {
        Ready = false;
    }

    // The two flags agree from here on: both set hands the batch to the caller, both clear lets
    // the user change something and press OK again.
    BatchBusy = Ready;
    if (Ready) {
        if (CheckBoxFastMinimal->Enabled() && CheckBoxFastMinimal->Visible())
            SetFastMinimalProcessing(CheckBoxFastMinimal->Checked(), current_tool_var);
        ShowMessage(GeneralRuntime2Const::KNProcessing());
    } else {
        // StartBatchFileLists ran before the outcome was known, so a failed start drops both lists
        // again.
        BatchProcedures.BatchTempFileNames.reset();
        BatchProcedures.BatchSavedFileNames.reset();
        CloseOrTryAgain();
    }
}

// Whether zipping has a folder to work in: the shared temporary zip folder,
// the system's temporary folder when the user agrees, or one the user picks.
bool TFormBatchProcessSetup::TempZipFolderReady() {
    const char16_t* temp_zip = GetTempZipFolder();
    const UnicodeString temp_zip_folder = temp_zip != nullptr ? temp_zip : u"";
    // Either a usable shared folder or computing in place settles the matter without a question.
    // The user is asked only when neither holds, first about the system's folder and then for one
    // of their own.
    if ((!temp_zip_folder.empty() && DirectoryExists(temp_zip_folder)) ||
        BatchProcedures.Computations_In_Place_Not_temp_dir)
        return true;
    if (Kvane_error_dlgs_2::OKToUseTempDirAsTempDrive(this, GeneralRuntime1Const::my_temp_path()))
        return true;
    const UnicodeString chosen =
        ChosenFolderOrFile(kTempZipFolderPrompt, GeneralRuntime1Const::KNSelect(), temp_zip_folder, true);
    // An empty answer means nothing was picked, and the batch is not started. Only a folder picked
    // here is stored as the shared one; agreeing to the system's folder stores nothing.
    if (chosen.empty())
        return false;
    SetTempZipFolder(chosen.c_str());
    return true;
}

void TFormBatchProcessSetup::CloseOrTryAgain() {
    ShowMessage(GeneralRuntime2Const::KNCloseOrTryAgain());
    Ready = false;
    BatchBusy = false;
}

// BatchBusy is left set, as the batch goes on until it notices the raised stop state. OK is
// disabled so that repeated presses do not raise it further; Stop still can.
void TFormBatchProcessSetup::WaitToClose() {
    ButtonOK->SetEnabled(false);
    Ready = false;
    if (BatchBusy)
        RaiseStopState();
    ShowMessage(kWaitingForZip);
}

void TFormBatchProcessSetup::ButtonStopClick(TObject*) {
    RaiseStopState();
}

void TFormBatchProcessSetup::hideEvent(QHideEvent* event) {
    // The window system hides a minimised window too; only closing or
    // hiding the window itself leaves the batch without its window.
    if (!event->spontaneous()) {
        Ready = false;
        if (BatchBusy)
            RaiseStopState();
    }
    TTMSStyleableRepositoryForm::hideEvent(event);
}

void TFormBatchProcessSetup::ShowBatchFile(const UnicodeString& aBatchFName, const UnicodeString& aProcess,
                                           int32_t MaxToDo) {
    // While files are being processed, OK and the mode choice are locked and Stop is the way to
    // interrupt. DoShowStuff unlocks them at the next showing.
    SetBatchZipName(aBatchFName);
    ButtonOK->SetEnabled(false);
    ButtonStop->SetEnabled(true);
    RadioGroupTool->SetEnabled(false);
    // A positive MaxToDo starts a new count and sets the bar back to 0. With 0 or less only the
    // name and message change, and the bar keeps its range and position.
    if (MaxToDo > 0) {
        BatchProcedures.Files_to_Process = MaxToDo;
        if (BatchProcedures.Zip_Too)
            SetBatchFileStartNumberTo(0);
        PCProgressBarBatch->SetMax(MaxToDo);
        PCProgressBarBatch->SetPosition(0);
    }
    if (aProcess == GeneralRuntime2Const::KNZipping())
        ShowMessage(GeneralRuntime2Const::KNInZipFile());
    if (BatchProcedures.Zip_Too) {
        // The name is measured in the label's own font so that the shortening fits what is drawn.
        // The room is nine tenths of the way to the OK button: with the button at 290 that is 261
        // pixels.
        TCanvas canvas(LabelMessage);
        canvas.Font = LabelMessage->Font();
        const int32_t room = ButtonOK->Left() * 9 / 10;
        ShowMessage(aProcess + u"\n" + MinimizeName(aBatchFName, &canvas, room));
    }
    LetEventsThrough();
}

void TFormBatchProcessSetup::ShowSectionZipping(int32_t upto, int32_t end_of_section, bool multiple_zips,
                                                bool) {
    const UnicodeString processing = GeneralRuntime2Const::KNProcessing();
    // The same two numbers read differently: 2 and 5 give " (2 / 5)" inside the zip wording when
    // there are several zips, and " (2 - 5)" as a range of files otherwise.
    if (multiple_zips)
        ShowMessage(processing + Format(GeneralRuntime2Const::KNZipfileX(),
                                        {Format(kSectionOfSections, {upto, end_of_section})}));
    else
        ShowMessage(processing + Format(kUptoOfEnd, {upto, end_of_section}));
    PCProgressBarBatch->SetPosition(upto);
    LetEventsThrough();
}

void TFormBatchProcessSetup::ShowBatchProgress(int32_t n) {
    PCProgressBarBatch->SetPosition(n);
    ShowMessage(Format(kNInBatch, {static_cast<double>(n)}, UserDefaultFormatSettings));
    LetEventsThrough();
}

void TFormBatchProcessSetup::CountZippedFile(const UnicodeString& file_name, UnicodeString& stored_name) {
    ++files_added;
    // stored_name is handed back to the zip writer through the reference: "/data/a/list.txt" goes
    // in as "list.txt".
    stored_name = ExtractFileName(file_name);
    LetEventsThrough();
}

void TFormBatchProcessSetup::ZipProgress(const UnicodeString&, double) {
    LetEventsThrough();
}

void TFormBatchProcessSetup::ShowMessage(const UnicodeString& text) {
    LabelMessage->SetCaption(text);
}

} // namespace kn
