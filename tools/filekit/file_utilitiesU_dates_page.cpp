// The "Dates" page of the file utilities window.
#include "genpack1/my_ruZadav.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/message_box.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/filekit/file_utilitiesU.h"

namespace kn {

void TFormFileUtilities::MakeDatesPage() {
    TAdvOfficePage* page = Page(u"Dates");
    AddLabel(page, u"Folder to process", 8, 8);
    DatesFolderEdit = AddEdit<TElFolderNameEdit>(page, u"DatesFolderEdit", 26);
    DatesSubFoldersCheck = AddCheck(page, u"DatesSubFoldersCheck", u"and sub-folders too", 440, 26, true);
    AddLabel(page, u"Results file", 8, 56);
    DatesResultsEdit = AddEdit<TElFileNameEdit>(page, u"DatesResultsEdit", 74);
    AddLabel(page, u"Mask", 8, 104);
    DatesMaskEdit = AddEdit<TElEdit>(page, u"DatesMaskEdit", 122);
    DatesMaskEdit->SetBounds(8, 122, 200, 24);
    DatesMaskEdit->SetText(u"YYYY");
    // The order of the captions counts: the group's index is cast straight to TTwoDigitCentury,
    // where 19th is 0, 20th 1 and 21st 2.
    CenturyGroup = AddRadioGroup(page, u"CenturyGroup", u"Century if two characters",
                                 {u"19th", u"20th", u"21st"}, 220, 104);
    MakeDatesListButton =
        AddButton(page, u"MakeDatesListButton", u"Make list using Mask", 8, 156,
                  TNotifyEvent(this, &TFormFileUtilities::AdvGlowButtonMakeDatesTimesListClick));
    ShowDatesTimesButton =
        AddButton(page, u"ShowDatesTimesButton", u"Show file Dates && Times", 8, 214,
                  TNotifyEvent(this, &TFormFileUtilities::AdvGlowButtonShowDatesTimesClick));
    ShowDatesTimesButton->SetBounds(8, 214, 200, 26);
}

bool TFormFileUtilities::TimeDateFilesProgress(std::int32_t percent) {
    SetMainProgressPercent(percent);
    MyYieldProcess();
    return true;
}

// Serves both buttons of the page. TimeDateJustListing, set by the click before the run starts,
// decides whether a file is counted by its hour or dated by the mask.
void TFormFileUtilities::FileAndDirIteratorTimeDateProcessingAFile(const UnicodeString& name,
                                                                   const TMySimpleSearchRec&) {
    if (!TimeDateJustListing) {
        file_utilities::ListAndDateFileByMask(
            DatesAndTimesStringlist, name, DatesAndTimeMask,
            static_cast<file_utilities::TTwoDigitCentury>(CenturyGroup->ItemIndex()));
        return;
    }
    // A time that cannot be read ends the listing; nothing is saved.
    if (!file_utilities::CountFileHour(DatesAndTimesStringlist, name, dates_failure_))
        FileAndDirIteratorTimeDate.Stop();
}

// Checks the page, sets up the iterator and collects the files, but handles none of them: the
// caller goes on with ProcessAllFilesFound. On false the user has already been told why, and the
// caller just returns.
bool TFormFileUtilities::StartDatesRun() {
    const UnicodeString folder = DatesFolderEdit->Text();
    const UnicodeString results = DatesResultsEdit->Text();
    // The results file itself may be missing, as it is written at the end of the run; only its
    // folder has to be there.
    if (folder.empty() || results.empty() || !DirectoryExists(folder) ||
        !DirectoryExists(ExtractFileDir(results))) {
        Kvane_error_dlgs_2::FormNotFilled(this, u"Select Folder");
        return false;
    }
    FileAndDirIteratorTimeDate.Clear(true);
    FileAndDirIteratorTimeDate.SetIncludeSubFolders(DatesSubFoldersCheck->Checked());
    FileAndDirIteratorTimeDate.SetHeadDir(folder);
    FileAndDirIteratorTimeDate.SetFileMask(u"*.*");
    FileAndDirIteratorTimeDate.SetReadZipfiles(false);
    FileAndDirIteratorTimeDate.OnFile =
        TIteratorFileEvent::Of<&TFormFileUtilities::FileAndDirIteratorTimeDateProcessingAFile>(this);
    FileAndDirIteratorTimeDate.OnFilesProgress =
        TIteratorPercentEvent::Of<&TFormFileUtilities::TimeDateFilesProgress>(this);
    const std::int32_t found = FileAndDirIteratorTimeDate.IterateFindingFiles();
    DatesAndTimesFilename = results;
    // List and failure text are members and outlive a run, so the lines and the error of the last
    // one have to go before new files are handled.
    DatesAndTimesStringlist.Clear();
    dates_failure_.clear();
    if (found == 0) {
        Kvane_error_dlgs_1::NoXSelected(this, u"files");
        return false;
    }
    return true;
}

// Uses the file name that StartDatesRun stored, so it has to follow a successful start. Only a
// failure to create the file is caught here; any other exception goes on to the caller.
void TFormFileUtilities::SaveAndEditDatesResults(const TStringList& lines) {
    try {
        lines.SaveToFile(DatesAndTimesFilename, teUnicode);
    } catch (const EFCreateError&) {
        // The old results file is left as it was.
        Kvane_error_dlgs_1::CouldntSaveFileInFolder(DatesAndTimesFilename);
        return;
    }
    TryToEdit(0, DatesAndTimesFilename, ExtractFilePath(DatesAndTimesFilename));
}

void TFormFileUtilities::AdvGlowButtonShowDatesTimesClick(TObject*) {
    TimeDateJustListing = true;
    if (!StartDatesRun())
        return;
    // Sorting has to be on before the gaps are worked out: files arrive in the order the iterator
    // finds them, and GapLines compares each hour only with the one before it.
    DatesAndTimesStringlist.MakeSorted();
    FileAndDirIteratorTimeDate.ProcessAllFilesFound();
    FileAndDirIteratorTimeDate.Clear(true);
    // StartDatesRun emptied this text, so whatever it holds comes from a file of this run. The
    // hours counted up to that file are not shown.
    if (!dates_failure_.empty()) {
        ShowMessageBox(u"Error", dates_failure_, mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    TStringList lines;
    DatesAndTimesStringlist.ResultLines(true, lines);
    SaveAndEditDatesResults(lines);
}

void TFormFileUtilities::AdvGlowButtonMakeDatesTimesListClick(TObject*) {
    TimeDateJustListing = false;
    if (!StartDatesRun())
        return;
    // Copied once before the files are handled, so that one mask holds for the whole run even if
    // the edit box changes meanwhile.
    DatesAndTimeMask = DatesMaskEdit->Text();
    FileAndDirIteratorTimeDate.ProcessAllFilesFound();
    FileAndDirIteratorTimeDate.Clear(true);
    TStringList lines;
    // The entries here are file names with dates and not hour texts, so GapLines could not read
    // days out of them; hence no gaps are asked for.
    DatesAndTimesStringlist.ResultLines(false, lines);
    SaveAndEditDatesResults(lines);
}

} // namespace kn
