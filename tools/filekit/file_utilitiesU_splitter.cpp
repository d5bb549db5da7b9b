// The "Splitter" page of the file utilities window.
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/message_dialog.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "suite/Dont_remind_me_dlg.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/filekit/file_utilitiesU.h"

namespace kn {
namespace {

constexpr std::int32_t kSplitterHelp = 2450;
// Shown twice after a failed run: as the top row of the result list and as the last line of the
// error dialog's text.
constexpr char16_t kNoPiecesKept[] = u"The split failed: no piece of this run was kept.";

// The list control shows its rows anew at every row added, which made a
// file of thousands of pieces cost seconds of drawing: a file's result
// lines join the list in one change. A line holding a line break (a file
// name may) would become two rows that way, so such lines go one by one.
void AppendResults(TStringList& rows, const TStringList& added) {
    // The joined list is built apart from the rows on screen, so the visible list is not touched
    // until the way of adding is settled.
    TStringList all;
    all.AddStrings(rows);
    all.AddStrings(added);
    TStringList split;
    // Reading the joined text back cuts it at its line breaks, so the two counts differ as soon as
    // one row holds a break. With 2 old rows and 1 new row "a", break, "b", 3 rows come back as 4,
    // and the added rows then go in singly.
    split.SetText(all.Text());
    if (split.Count() == all.Count())
        rows.SetText(all.Text());
    else
        rows.AddStrings(added);
}

} // namespace

TmyAdvFilterCombo* TFormFileUtilities::AddFilterCombo(TWinControl* parent, const char16_t* name,
                                                      const char16_t* filter, std::int32_t left,
                                                      std::int32_t top) {
    // The form is passed to the constructor and the page becomes the parent; nothing here deletes
    // the combo. The filter text is in place before BuildList runs.
    auto* combo = new TmyAdvFilterCombo(this);
    combo->SetName(name);
    combo->SetParent(parent);
    combo->SetFilter(filter);
    combo->BuildList();
    combo->SetBounds(left, top, 260, 24);
    return combo;
}

TAdvSpinEdit* TFormFileUtilities::AddSpin(TWinControl* parent, const char16_t* name, std::int32_t min,
                                          std::int32_t max, std::int32_t value, std::int32_t left,
                                          std::int32_t top) {
    // The limits are set before the value, so that the value meets its final range. The three
    // spins of this page start inside theirs: 5 in 5 to 100000, 30000 in 1 to 10000000, and 0 in 0
    // to 10000000.
    auto* spin = new TAdvSpinEdit(this);
    spin->SetName(name);
    spin->SetParent(parent);
    spin->SetMinValue(min);
    spin->SetMaxValue(max);
    spin->SetValue(value);
    spin->SetBounds(left, top, 100, 24);
    return spin;
}

void TFormFileUtilities::PrepareIterator(TFileAndDirIterator& iterator, const UnicodeString& folder,
                                         const UnicodeString& mask, bool sub_folders, bool read_zips) {
    // Clearing first keeps the files of an earlier run out of this one. Nothing is searched yet:
    // the caller starts that with IterateFindingFiles, after binding its own events.
    iterator.Clear(true);
    iterator.SetHeadDir(folder);
    iterator.SetFileMask(mask);
    iterator.SetIncludeSubFolders(sub_folders);
    iterator.SetReadZipfiles(read_zips);
}

// On true, the box names an existing folder and the caller reads it from there. A folder typed
// with blanks around it is accepted but left untrimmed in the box, so the caller has to trim it.
// Otherwise the box's own choice counts only if it is a folder, and it then replaces the text.
bool TFormFileUtilities::ExistingFolderIn(TMyOpenFolderDialog* box) {
    if (DirectoryExists(Trim(box->Text())))
        return true;
    if (!box->ChosenExistingFileOrFolder(box->Text()) || !DirectoryExists(box->ChosenFolderOrFileName()))
        return false;
    box->SetText(box->ChosenFolderOrFileName());
    return true;
}

// Creates the controls that the page's other methods read through members, so it has to run before
// them. The result list gets no bounds here; AlignSplitterPage gives them.
void TFormFileUtilities::MakeSplitterPage() {
    TAdvOfficePage* page = Page(u"Splitter");
    AddLabel(page, u"destination folder", 8, 4);
    SplitDestEdit = AddEdit<TElFolderNameEdit>(page, u"SplitDestEdit", 22);
    AddLabel(page, u"files to split", 8, 50);
    SplitSourceEdit = AddEdit<TMyOpenFolderDialog>(page, u"SplitSourceEdit", 68);
    SplitSourceEdit->SetOnFolderChosen(TNotifyEvent(this, &TFormFileUtilities::SplitSourceChosen));
    SplitFilterCombo = AddFilterCombo(page, u"SplitFilterCombo", file_utilities::kFileTypeFilters, 8, 96);
    SplitSubFoldersCheck = AddCheck(page, u"SplitSubFoldersCheck", u"sub-folders too", 280, 96, false);
    AddLabel(page, u"start/end of text separator", 8, 126);
    SplitSeparatorEdit = AddEdit<TElEdit>(page, u"SplitSeparatorEdit", 144);
    // The joiner writes its marker before each text: split before it by
    // default, so that each piece is one text with its own marker, not the
    // next one's.
    SplitAfterCheck = AddCheck(page, u"SplitAfterCheck", u"split AFTER separator", 440, 144, false);
    AddLabel(page, u"required sizes (min.)", 8, 174);
    SplitMinSpin = AddSpin(page, u"SplitMinSpin", 5, 100000, 5, 160, 172);
    AddLabel(page, u"to (max.)", 270, 174);
    SplitMaxSpin = AddSpin(page, u"SplitMaxSpin", 1, 10000000, 30000, 340, 172);
    AddLabel(page, u"title lines", 8, 204);
    SplitTitleLinesSpin = AddSpin(page, u"SplitTitleLinesSpin", 0, 10000000, 0, 160, 202);
    // A joined text's lines come back as they were unless asked otherwise.
    BracketFirstLineCheck =
        AddCheck(page, u"BracketFirstLineCheck", u"<bracket first line>", 280, 202, false);
    SplitButton = AddButton(page, u"SplitButton", u"Split now", 440, 202,
                            TNotifyEvent(this, &TFormFileUtilities::ButtonSplitterOKClick));
    SplitFolderLabel = AddLabel(page, u"", 8, 234);
    SplitFolderLabel->SetName(u"SplitFolderLabel");
    SplitResultsList = new TListBox(this);
    SplitResultsList->SetName(u"SplitResultsList");
    SplitResultsList->SetParent(page);
}

void TFormFileUtilities::AlignSplitterPage(std::int32_t width, std::int32_t height) {
    SplitFolderLabel->SetBounds(8, 234, width, 18);
    // The list starts at 256 and takes the height less 320, which leaves 64 free below it: a
    // height of 600 gives 280 and an end at 536. For a height of 300 the difference would be -20,
    // so the floor of 40 applies.
    SplitResultsList->SetBounds(8, 256, width, std::max(height - 320, 40));
}

// A single file chosen instead of a folder is the one file split.
void TFormFileUtilities::SplitSourceChosen(TObject*) {
    // The run takes its mask from the file name itself when the box holds a file; entering the
    // name here makes the filter combo agree with that choice.
    const UnicodeString chosen = SplitSourceEdit->Text();
    if (FileExists(chosen))
        SplitFilterCombo->InsertLastText(ExtractFileName(chosen));
}

void TFormFileUtilities::SplitterError(const UnicodeString& text) {
    bool timed_out = false;
    Dont_remind_me_dlg::FormCentredMessageDlg(this, timed_out, text, mtError, Buttons(mbOK, mbHelp),
                                              kSplitterHelp, Global_HelpProc, 0, false);
}

// Bound to the iterator's OnFolderExamined, so it runs while files are still being looked for,
// before any is split.
void TFormFileUtilities::SplitterFolderExamined(const UnicodeString& folder) {
    SplitFolderLabel->SetCaption(Format(u"%s (%d)", {folder, FileAndDirIteratorSplitter.FilesFound()}));
}

// Checks the input, finds the files, splits them, then either finishes or discards the pieces.
// Faults of folders and separator are gathered first and shown in one dialog, so the user can mend
// them together; nothing is split while one remains.
void TFormFileUtilities::ButtonSplitterOKClick(TObject*) {
    // An empty filter becomes "*.*" in the combo itself, so that the mask read from it below is
    // not empty and the user sees what was used.
    if (SplitFilterCombo->GetCurrentFileMask().empty())
        SplitFilterCombo->InsertLastText(u"*.*");
    UnicodeString errors;
    auto add_error = [&errors](const UnicodeString& line) {
        errors += (errors.empty() ? u"" : u"\n") + line;
    };
    const UnicodeString files = Trim(SplitSourceEdit->Text());
    file_utilities::TSplitSettings settings;
    UnicodeString mask;
    if (!files.empty() && DirectoryExists(files)) {
        settings.source_folder = ExcludeTrailingPathDelimiter(files);
        mask = SplitFilterCombo->GetCurrentFileMask();
    } else if (!files.empty() && FileExists(files)) {
        // A single file is handled as a folder plus a mask: "C:\texts\a.txt" gives the folder
        // "C:\texts" and the mask "a.txt", so the iterator serves both cases.
        settings.source_folder = ExcludeTrailingPathDelimiter(ExtractFilePath(files));
        mask = ExtractFileName(files);
    } else {
        add_error(u"Choose a source texts folder");
    }
    settings.destination = Trim(SplitDestEdit->Text());
    if (!DestinationThereOrMade(settings.destination))
        add_error(u"Choose a destination folder");
    // Unlike the two folders, the separator is not trimmed: blanks typed around it belong to it.
    // The raw text is checked here and translated only once no error is left.
    const UnicodeString typed = SplitSeparatorEdit->Text();
    if (const UnicodeString problem = file_utilities::SeparatorProblem(typed); !problem.empty())
        add_error(problem);
    if (!errors.empty()) {
        SplitterError(errors);
        return;
    }
    SplitFolderLabel->SetCaption(u"");
    SplitResultsList->Items().Clear();
    settings.separator = file_utilities::TranslatedSeparator(typed);
    // With both parts empty there is nothing to look for in a line, so the run ends before the
    // iterator and the cursor are touched.
    if (settings.separator.prefix.empty() && settings.separator.rest.empty()) {
        SplitterError(u"Choose an end of text separator");
        return;
    }
    settings.split_after = SplitAfterCheck->Checked();
    settings.bracket_first_line = BracketFirstLineCheck->Checked();
    settings.title_lines = static_cast<std::int32_t>(SplitTitleLinesSpin->Value());
    settings.min_lines = static_cast<std::int32_t>(SplitMinSpin->Value());
    settings.max_lines = static_cast<std::int32_t>(SplitMaxSpin->Value());

    PrepareIterator(FileAndDirIteratorSplitter, settings.source_folder, mask, SplitSubFoldersCheck->Checked(),
                    false);
    // Has to be bound before IterateFindingFiles, or the label would not follow the search.
    FileAndDirIteratorSplitter.OnFolderExamined =
        TIteratorFolderEvent::Of<&TFormFileUtilities::SplitterFolderExamined>(this);
    if (TProgressClass* progress = Global_ProgressClass()) {
        const QPoint centre = mapToGlobal(rect().center());
        progress->ClearAllAndShow(TPoint{centre.x(), centre.y()}, t_Tool);
    }
    // Restored at the end on the good and the failed path alike, since the handlers below turn
    // exceptions into text instead of leaving the method.
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // A stop asked for in an earlier run does not stop this one.
    global_panic_state = panic_no_panic;
    std::int32_t total = 0;
    UnicodeString failure;
    // Declared outside the try block, so that Discard can still reach the pieces after an
    // exception.
    file_utilities::TTextSplitter splitter(settings);
    splitter.LineProgress = [this](std::int32_t line, std::int32_t lines) {
        ShowStatusMessage(Format(u"%.0n/%.0n", {static_cast<double>(line), static_cast<double>(lines)}));
    };
    try {
        // Fills the list of folders that SplitAllFiles walks, so it has to come first. A stop is
        // no failure: SplitAllFiles merely returns, and Finish still runs for what was cut by
        // then.
        FileAndDirIteratorSplitter.IterateFindingFiles();
        SplitAllFiles(splitter, total);
        // The pieces are durable once, for the whole run, before it says so.
        failure = splitter.Finish();
    } catch (const Exception& error) {
        failure = error.Message;
    } catch (const std::exception& error) {
        failure = Utf8ToUtf16(error.what());
    }
    FileAndDirIteratorSplitter.Clear(true);
    if (!failure.empty()) {
        // Half a run is no result: its pieces go, the source files stay.
        splitter.Discard();
        failure += u"\n" + UnicodeString(kNoPiecesKept);
    }
    // The outcome goes above the rows of the last folder. A failure wins even when total is above
    // zero, because the pieces counted there have been discarded.
    SplitResultsList->Items().Insert(
        0, !failure.empty() ? UnicodeString(kNoPiecesKept)
           : total > 0      ? UnicodeString(u"finished")
                       : typed + u" ****" + Format(u"not found in %s", {settings.source_folder}) + u" ****");
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hide();
    // The cursor is put back and the progress window hidden before the error dialog opens, so that
    // the dialog does not wait under an hourglass.
    Screen.SetCursor(saved_cursor);
    if (!failure.empty())
        SplitterError(failure);
}

// Adds to the caller's total what SplitOneFile returns for each file. The stop state is tested
// before every file, and a stop leaves both loops at once.
void TFormFileUtilities::SplitAllFiles(file_utilities::TTextSplitter& splitter, std::int32_t& total) {
    const std::int32_t folders = FileAndDirIteratorSplitter.FolderCount();
    for (std::int32_t f = 0; f < folders; ++f) {
        // The list shows one folder's results at a time, so after the run it holds those of the
        // last folder reached.
        SplitResultsList->Items().Clear();
        SplitFolderLabel->SetCaption(
            Format(u"(%d/%d) %s", {f + 1, folders, FileAndDirIteratorSplitter.FolderName(f)}));
        for (const UnicodeString& file : FileAndDirIteratorSplitter.fGetOneFolderful(f)) {
            if (global_panic_state != panic_no_panic)
                return;
            // A stop raised during this call is seen by this loop only before the next file.
            MyYieldProcess();
            // Holds one file's lines at a time: AppendResults adds the whole list, so lines left
            // from the file before would show twice.
            SplitResults.Clear();
            total += splitter.SplitOneFile(file, SplitResults);
            AppendResults(SplitResultsList->Items(), SplitResults);
        }
    }
}

} // namespace kn
