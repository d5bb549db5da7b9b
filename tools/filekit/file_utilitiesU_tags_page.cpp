// The "Tags" page of the file utilities window.
#include "genpack1/my_ruZadav.h"
#include "genpack3/file_editing.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "tools/common/text_lines.h"
#include "tools/filekit/file_utilitiesU.h"
#include "tools/filekit/file_utilitiesU_tags.h"

namespace kn {

// Creates the controls and keeps them in fields of the form, where the click handler reads them;
// no file is touched until the button is pressed.
void TFormFileUtilities::MakeTagsPage() {
    TAdvOfficePage* page = Page(u"Tags");
    AddLabel(page, u"Folder", 8, 4);
    TagsFolderEdit = AddEdit<TMyOpenFolderDialog>(page, u"TagsFolderEdit", 22);
    TagsFolderEdit->SetOnlyFolderAllowed(true);
    AddLabel(page, u"Type of files", 8, 50);
    TagsFilterCombo = AddFilterCombo(page, u"TagsFilterCombo", file_utilities::kFileTypeFilters, 8, 68);
    // Each label is paired with the address of the field that receives its edit box, and names
    // follows the same order. Rows are 30 apart, so the third box spans 158 to 182 and ends above
    // the span row at 188.
    const std::pair<const char16_t*, TElEdit**> boxes[] = {
        {u"start", &TagStartEdit}, {u"end", &TagEndEdit}, {u"comment", &TagCommentEdit}};
    const char16_t* names[] = {u"TagStartEdit", u"TagEndEdit", u"TagCommentEdit"};
    for (int i = 0; i < 3; ++i) {
        AddLabel(page, boxes[i].first, 8, 100 + i * 30);
        *boxes[i].second = new TElEdit(this);
        (*boxes[i].second)->SetName(names[i]);
        (*boxes[i].second)->SetParent(page);
        (*boxes[i].second)->SetBounds(120, 98 + i * 30, 200, 24);
    }
    AddLabel(page, u"allowed span", 8, 190);
    TagAllowedSpanSpin = AddSpin(page, u"TagAllowedSpanSpin", 1, 5000, 2, 120, 188);
    CheckUppercaseTagsCheck =
        AddCheck(page, u"CheckUppercaseTagsCheck", u"check all uppercase tags", 240, 188, false);
    AddLabel(page, u"Save results to", 8, 220);
    TagResultsFileEdit = AddEdit<TElFileNameEdit>(page, u"TagResultsFileEdit", 238);
    FindMismatchesButton =
        AddButton(page, u"FindMismatchesButton", u"Find mismatches", 440, 238,
                  TNotifyEvent(this, &TFormFileUtilities::AdvGlowButtonTagMismatchesClick));
}

// Receives the checker's problems during TagsFile. Returning false lets the check go on, so one
// file can add many problems to the list.
bool TFormFileUtilities::ReportTagProblem(const T2StringsAnd2IntegersRec& rec) {
    for (const UnicodeString& line : file_utilities::TagProblemLines(current_Filename, rec))
        tag_mismatches.Add(line);
    return false;
}

void TFormFileUtilities::TagsFile(const UnicodeString& name, const TMySimpleSearchRec&) {
    // Set before the check starts, because ReportTagProblem takes the file name from here.
    current_Filename = name;
    // A new checker for each file keeps tag lists and stage from carrying over to the next one.
    file_utilities::TTagChecker checker(
        comment_tag, tag_allowed_span,
        T2StringsAnd2IntegersBoolFunct::Of<&TFormFileUtilities::ReportTagProblem>(this));
    TStringList lines;
    if (!LoadTextLines(name, lines))
        throw EInOutError(Format(u"%s could not be read", {name}));
    // The lines are joined into one text again, so a stretch between the marks may run across line
    // ends.
    checker.CheckText(lines.Text(), tag_mismatch_on, tag_mismatch_off, check_uppercase_tags);
}

// Start mark, end mark and results file are required, and a blank one ends the click without a
// message; the comment mark may stay empty.
void TFormFileUtilities::AdvGlowButtonTagMismatchesClick(TObject*) {
    SetMainProgressPercent(0);
    const UnicodeString results_file = Trim(TagResultsFileEdit->Text());
    if (Trim(TagStartEdit->Text()).empty() || Trim(TagEndEdit->Text()).empty() || results_file.empty())
        return;
    if (!ExistingFolderIn(TagsFolderEdit))
        return;
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Without this, the problems of the previous run would be saved again.
    tag_mismatches.Clear();
    comment_tag = Trim(TagCommentEdit->Text());
    check_uppercase_tags = CheckUppercaseTagsCheck->Checked();
    tag_allowed_span = static_cast<std::int32_t>(TagAllowedSpanSpin->Value());
    tag_mismatch_on = Trim(TagStartEdit->Text());
    tag_mismatch_off = Trim(TagEndEdit->Text());
    PrepareIterator(FileAndDirIteratorTags, Trim(TagsFolderEdit->Text()),
                    TagsFilterCombo->GetCurrentFileMask(), true, true);
    FileAndDirIteratorTags.OnFile = TIteratorFileEvent::Of<&TFormFileUtilities::TagsFile>(this);
    FileAndDirIteratorTags.OnFilesProgress =
        TIteratorPercentEvent::Of<&TFormFileUtilities::SetMainProgressPercent>(this);
    UnicodeString failure;
    try {
        const std::int32_t found = FileAndDirIteratorTags.IterateFindingFiles();
        if (found > 0)
            FileAndDirIteratorTags.ProcessAllFilesFound();
        // The n format takes a floating-point value, hence the cast.
        ShowStatusMessage(Format(u"done %.0n", {static_cast<double>(found)}));
        Screen.SetCursor(saved_cursor);
        SetMainProgressPercent(0);
        // With no problems found, the results file is neither written nor opened.
        if (tag_mismatches.Count() > 0) {
            tag_mismatches.SaveToFile(results_file, teUnicode);
            TryToEdit(0, results_file, ExtractFilePath(results_file));
        }
    } catch (const Exception& error) {
        // Only kept here, so that the clean-up below runs first, after success and failure alike.
        failure = error.Message;
    }
    FileAndDirIteratorTags.Clear(true);
    // Repeated because an exception can skip the earlier restore.
    Screen.SetCursor(saved_cursor);
    if (!failure.empty())
        ShowStatusMessage(failure);
}

} // namespace kn
