// The "Joiner" page of the file utilities window.
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "platform/ui/message_dialog.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/win/codepages.h"
#include "platform/win/file_services.h"
#include "platform/win/locale.h"
#include "suite/Dont_remind_me_dlg.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/filekit/file_utilitiesU.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace kn {
namespace {

constexpr std::int32_t kJoinerHelp = 4670;

void HideProgressDisplay() {
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
}

} // namespace

void TFormFileUtilities::MakeJoinerPage() {
    TAdvOfficePage* page = Page(u"Joiner");
    AddLabel(page, u"End of text marker", 8, 8);
    EotEdit = AddEdit<TElEdit>(page, u"EotEdit", 26);
    AddLabel(page, u"Folder with files to join", 8, 56);
    JoinSourceEdit = AddEdit<TElFolderNameEdit>(page, u"JoinSourceEdit", 74);
    JoinSubFoldersCheck = AddCheck(page, u"JoinSubFoldersCheck", u"and sub-folders too", 440, 74, true);
    AddLabel(page, u"file specifications:", 8, 104);
    JoinMaskEdit = AddEdit<TElEdit>(page, u"JoinMaskEdit", 122);
    JoinMaskEdit->SetText(u"*.*");
    AddLabel(page, u"Destination folder: ", 8, 152);
    JoinDestEdit = AddEdit<TElFolderNameEdit>(page, u"JoinDestEdit", 170);
    SameStructureCheck =
        AddCheck(page, u"SameStructureCheck", u"recreate same sub-folders as source", 8, 200, true);
    OnePerFolderCheck =
        AddCheck(page, u"OnePerFolderCheck", u"one text file for each folderful", 8, 226, false);
    OnePerFolderCheck->SetOnClick(TNotifyEvent(this, &TFormFileUtilities::OnePerFolderClick));
    AddLabel(page, u"Max. size (Kbytes) ", 8, 256);
    MaxSizeSpin = new TAdvSpinEdit(this);
    MaxSizeSpin->SetName(u"MaxSizeSpin");
    MaxSizeSpin->SetParent(page);
    MaxSizeSpin->SetMinValue(10);
    MaxSizeSpin->SetMaxValue(10000000);
    MaxSizeSpin->SetValue(1000);
    MaxSizeSpin->SetBounds(200, 254, 100, 24);
    JoinButton = AddButton(page, u"JoinButton", u"Join now", 440, 254,
                           TNotifyEvent(this, &TFormFileUtilities::ButtonJoinClick));
    JoinProgress = new TAdvProgressBar(this);
    JoinProgress->SetName(u"JoinProgress");
    JoinProgress->SetParent(page);
}

void TFormFileUtilities::OnePerFolderClick(TObject*) {
    // Only the input is switched off. The number stays in the box, and ButtonJoinClick still
    // passes it on with the other settings.
    MaxSizeSpin->SetEnabled(!OnePerFolderCheck->Checked());
}

// Used for what stops a join before any file is handled. Neither the answer nor timed_out is
// looked at, since there is nothing to choose.
void TFormFileUtilities::JoinerError(const UnicodeString& text) {
    bool timed_out = false;
    Dont_remind_me_dlg::FormCentredMessageDlg(this, timed_out, text, mtError, Buttons(mbOK, mbHelp),
                                              kJoinerHelp, Global_HelpProc, 0, false);
}

void TFormFileUtilities::JoinerFile(const UnicodeString& name, const TMySimpleSearchRec&) {
    // ButtonJoinClick makes the joiner before the search and drops it at the end of the run, so
    // outside a run there is none to add to.
    if (FileJoiner)
        FileJoiner->AddToJoinerFile(name);
}

bool TFormFileUtilities::JoinerFilesProgress(std::int32_t percent) {
    JoinProgress->SetPosition(percent);
    MyYieldProcess();
    return true;
}

void TFormFileUtilities::JoinerFolderProgress(std::int32_t folder) {
    // The iterator gives only the folder's number here, so its name is looked up. Pending events,
    // repaints among them, are handled by hand because the click handler does not return to the
    // event loop until the run is over.
    ShowStatusMessage(FileAndDirIteratorJoiner.FolderName(folder));
    QCoreApplication::processEvents();
}

void TFormFileUtilities::JoinerFolderFound(const UnicodeString& folder) {
    ShowStatusMessage(folder);
    QCoreApplication::processEvents();
}

void TFormFileUtilities::JoinerFolderBeingProcessed(const UnicodeString& folder, std::int32_t files) {
    // A folder without files is passed over, so this handler neither shows it nor has it recreated
    // in the destination. The same goes for every folder once the panic state is set.
    if (files <= 0 || global_panic_state != panic_no_panic)
        return;
    ShowStatusMessage(folder);
    QCoreApplication::processEvents();
    if (FileJoiner && FileJoiner->joiner_settings.create_same_structure)
        FileJoiner->CreateDirStructure(ExcludeTrailingPathDelimiter(folder));
}

bool TFormFileUtilities::DestinationThereOrMade(const UnicodeString& folder) {
    if (DirectoryExists(folder))
        return true;
    // The order of the tests matters: an empty name is refused without a question, and the folder
    // is made only after a yes. False therefore covers an empty name, a refusal and a failed
    // creation alike.
    return !folder.empty() && Kvane_error_dlgs_1::OKtoCreateDir(this, folder) && ForceDirectories(folder);
}

// Runs a whole join: checks the page, makes the joiner, lets the iterator find the files and then
// hand them to the handlers above, and ends with a report. Up to the check of `problem` a return
// needs no tidying up; after it, the cursor, the progress display and the joiner have to be put
// back on each way out.
void TFormFileUtilities::ButtonJoinClick(TObject*) {
    JoinProgress->SetPosition(0);
    const UnicodeString source = Trim(JoinSourceEdit->Text());
    const UnicodeString destination = Trim(JoinDestEdit->Text());
    UnicodeString problem;
    // The tests form a chain, so only the first problem is reported. The source comes first
    // because the comparison of the two folders makes sense only for one that exists.
    if (!DirectoryExists(source))
        problem = u"Choose a source texts folder";
    else if (EotEdit->Text().empty())
        problem = u"Choose an end of text separator";
    // Names are compared as the file system resolves them: "d" and "d/" are
    // one folder, "Src" and "src" two.
    else if (RealPath(source) == RealPath(destination))
        problem = u"source and destination must differ";
    // A missing destination is offered to be made once the rest is right.
    if (problem.empty() && !DestinationThereOrMade(destination))
        problem = u"Choose a destination folder";
    if (!problem.empty()) {
        JoinerError(problem);
        return;
    }
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    if (TProgressClass* progress = Global_ProgressClass()) {
        const QPoint centre = mapToGlobal(rect().center());
        progress->ClearAllAndShow(TPoint{centre.x(), centre.y()}, t_Tool);
    }
    // A state left over from an earlier run would make JoinerFolderBeingProcessed skip every
    // folder of this one.
    global_panic_state = panic_no_panic;
    FileJoiner = std::make_unique<TFileJoiner>(destination);
    // A reference into the joiner, so changes go straight to it. It must not be used after
    // FileJoiner.reset().
    TJoinerSettingsRec& settings = FileJoiner->joiner_settings;
    settings.eot = EotEdit->Text();
    settings.base_input_dir = source;
    settings.base_output_dir = destination;
    // The box counts in units of 1000: its starting value 1000 gives 1000000. Its largest,
    // 10000000, gives 10000000000, which does not fit in 32 bits, so the product is made in 64
    // bits and held at 2147483647.
    settings.max_size = static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{MaxSizeSpin->Value()} * 1000, std::numeric_limits<std::int32_t>::max()));
    settings.create_same_structure = SameStructureCheck->Checked();
    settings.one_file_per_folder = OnePerFolderCheck->Checked();
    settings.sub_folders_too = JoinSubFoldersCheck->Checked();
    settings.filemask = Trim(JoinMaskEdit->Text());

    FileAndDirIteratorJoiner.Clear(true);
    FileAndDirIteratorJoiner.SetHeadDir(source);
    FileAndDirIteratorJoiner.SetFileMask(settings.filemask);
    FileAndDirIteratorJoiner.SetIncludeSubFolders(settings.sub_folders_too);
    FileAndDirIteratorJoiner.SetReadZipfiles(true);
    FileAndDirIteratorJoiner.OnFile = TIteratorFileEvent::Of<&TFormFileUtilities::JoinerFile>(this);
    FileAndDirIteratorJoiner.OnFilesProgress =
        TIteratorPercentEvent::Of<&TFormFileUtilities::JoinerFilesProgress>(this);
    FileAndDirIteratorJoiner.OnFolderProgress =
        TIteratorFolderNumberEvent::Of<&TFormFileUtilities::JoinerFolderProgress>(this);
    FileAndDirIteratorJoiner.OnFolderFound =
        TIteratorFolderEvent::Of<&TFormFileUtilities::JoinerFolderFound>(this);
    FileAndDirIteratorJoiner.OnFolderBeingProcessed =
        TIteratorFolderCountEvent::Of<&TFormFileUtilities::JoinerFolderBeingProcessed>(this);
    // With nothing found, all that was set up above is undone before the message, so that the box
    // does not open under the hourglass cursor.
    if (FileAndDirIteratorJoiner.IterateFindingFiles() == 0) {
        FileJoiner.reset();
        HideProgressDisplay();
        Screen.SetCursor(saved_cursor);
        JoinerError(u"no files to process");
        return;
    }
    FileAndDirIteratorJoiner.ProcessAllFilesFound();
    FileAndDirIteratorJoiner.Clear(true);
    // The joiner is finished once the iterator has handed over its files, and before its counts
    // and failures are read for the report.
    FileJoiner->Finish();
    // The "n" format writes a floating-point number with the thousands separated, hence the cast;
    // 1234 texts read "1,234" where the separator is a comma.
    UnicodeString report = Format(u"%.0n joined", {static_cast<double>(FileJoiner->TextsJoined())});
    // Texts that failed or lost characters do not stop the run. Each gets a line of its own below
    // the count, so one message tells the whole outcome.
    for (const TJoinerFailure& failure : FileJoiner->NotWritten())
        report += u"\n" + Format(u"%s could not be written to %s", {failure.text, failure.joiner_file});
    for (const UnicodeString& text : FileJoiner->LostCharacters())
        report += u"\n" + Format(u"%s lost characters that code page %d lacks",
                                 {text, static_cast<int>(SystemAnsiCodePage())});
    // Dropped only now, because the report is built from the joiner's own lists. From here on
    // JoinerFile and JoinerFolderBeingProcessed find no joiner and leave files and folders alone.
    FileJoiner.reset();
    HideProgressDisplay();
    Screen.SetCursor(saved_cursor);
    bool timed_out = false;
    Dont_remind_me_dlg::FormCentredMessageDlg(this, timed_out, report, mtInformation, Buttons(mbOK, mbHelp),
                                              kJoinerHelp, Global_HelpProc, 0, false);
}

} // namespace kn
