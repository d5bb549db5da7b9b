// The "Rename" page of the file utilities window.
#include "genpack1/my_ruZadav.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/ui/message_box.h"
#include "tools/filekit/file_utilitiesU.h"

#include <QFontDatabase>

namespace kn {
namespace {

constexpr std::int32_t kRenameHelp = 4190;
// Longer listings are not shown file by file.
constexpr std::int32_t kMostFilesShown = 1000;

} // namespace

void TFormFileUtilities::MakeRenamePage() {
    TAdvOfficePage* page = Page(u"Rename");
    AddLabel(page, u"Rename Settings", 8, 4);
    AddLabel(page, u"Folder", 8, 24);
    RenameFolderEdit = AddEdit<TElFolderNameEdit>(page, u"RenameFolderEdit", 42);
    RenameSubFoldersCheck = AddCheck(page, u"RenameSubFoldersCheck", u"and sub-folders too", 440, 42, false);
    AddLabel(page, u"Files to find (e.g. *.txt;*.xml;baby??.doll)", 8, 70);
    RenameFilesEdit = AddEdit<TElEdit>(page, u"RenameFilesEdit", 88);
    RenameFilesEdit->SetText(u"*.TXT");
    FindRenamesButton = AddButton(page, u"FindRenamesButton", u"Find Files", 440, 88,
                                  TNotifyEvent(this, &TFormFileUtilities::ButtonFindRenamesClick));
    RenameButton = AddButton(page, u"RenameButton", u"Rename", 600, 88,
                             TNotifyEvent(this, &TFormFileUtilities::ButtonRenameClick));
    RenameButton->SetEnabled(false);
    AddLabel(page, u"Mask for new name (e.g. SUN###)", 8, 118);
    NewNameMaskEdit = AddEdit<TElEdit>(page, u"NewNameMaskEdit", 136);
    NewNameMaskEdit->SetBounds(8, 136, 200, 24);
    AddLabel(page, u"Start number", 220, 118);
    StartNumberSpin = new TAdvSpinEdit(this);
    StartNumberSpin->SetName(u"StartNumberSpin");
    StartNumberSpin->SetParent(page);
    StartNumberSpin->SetMinValue(0);
    // Matches the limit at which TRenameRun stops looking for a free name. A start of 50000 still
    // leaves one further try: if that name is taken, the counter goes to 50001 and the search ends
    // there.
    StartNumberSpin->SetMaxValue(file_utilities::kLastRenameCounter);
    StartNumberSpin->SetValue(0);
    StartNumberSpin->SetBounds(220, 136, 100, 24);
    AddLabel(page, u"Template for new name", 8, 166);
    NewNameTemplateEdit = AddEdit<TElEdit>(page, u"NewNameTemplateEdit", 184);
    NewNameTemplateEdit->SetBounds(8, 184, 200, 24);
    AddLabel(page, u"dates", 220, 166);
    OldDateFormatEdit = AddEdit<TElEdit>(page, u"OldDateFormatEdit", 184);
    OldDateFormatEdit->SetBounds(220, 184, 100, 24);
    OldDateFormatEdit->SetText(u"yyyy_mm_dd");
    AddLabel(page, u"new format", 330, 166);
    NewDateFormatEdit = AddEdit<TElEdit>(page, u"NewDateFormatEdit", 184);
    NewDateFormatEdit->SetBounds(330, 184, 100, 24);
    NewDateFormatEdit->SetText(u"yyyy_mm_dd");
    MoveByDateCheck = AddCheck(page, u"MoveByDateCheck", u"move by date", 440, 184, false);
    RenameMemo = new TMemo(this);
    RenameMemo->SetName(u"RenameMemo");
    RenameMemo->SetParent(page);
    TFont fixed;
    fixed.Name = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdU16String();
    fixed.Size = 10;
    RenameMemo->SetFont(fixed);
    RenameMemo->SetBounds(8, 216, 600, 200);
}

// Fills FileAndDirIteratorRename, the listing that ButtonRenameClick later walks. An empty folder
// field returns before anything is cleared, so an earlier listing, its head folder and the state
// of the rename button stay as they were.
void TFormFileUtilities::ButtonFindRenamesClick(TObject*) {
    const UnicodeString folder = RenameFolderEdit->Text();
    if (folder.empty()) {
        ShowMessageBox(u"Error", u"Choose a drive & folder, please", mbOKOnly, TMsgDlgIcon::Error);
        return;
    }
    RenameMemo->Lines().Clear();
    FileAndDirIteratorRename.Clear(true);
    FileAndDirIteratorRename.SetFileMask(Trim(RenameFilesEdit->Text()));
    FileAndDirIteratorRename.SetHeadDir(folder);
    FileAndDirIteratorRename.SetIncludeSubFolders(RenameSubFoldersCheck->Checked());
    FileAndDirIteratorRename.SetReadZipfiles(false);
    const std::int32_t found = FileAndDirIteratorRename.IterateFindingFiles();
    // Kept from the search, because the folder field can be edited before the rename starts; the
    // year and month folders must go below the folder that was listed.
    rename_head_folder_ = folder;
    RenameButton->SetEnabled(found > 0);
    // With 999 files each name is shown, with 1000 only the total below. The limit affects the
    // memo alone: the listing itself still holds all files found.
    if (found < kMostFilesShown)
        for (std::int32_t i = 0; i < FileAndDirIteratorRename.FolderCount(); ++i)
            for (const UnicodeString& name : FileAndDirIteratorRename.fGetOneFolderful(i)) {
                RenameMemo->Lines().Add(name);
                MyYieldProcess();
            }
    // The "n" format groups the digits by thousands and takes a floating-point value, hence the
    // cast.
    RenameMemo->Lines().Add(Format(u"%.0n %s", {static_cast<double>(found), u"files"}));
}

// Only mrOk counts as consent; ChooseRenameParts takes any other answer as a refusal of the part
// asked about.
bool TFormFileUtilities::AgreedToRename(const UnicodeString& use) {
    return Kvane_error_dlgs_2::OKToDoXWord(this, use, Buttons(mbOK, mbCancel, mbHelp), kRenameHelp) == mrOk;
}

// Asks first, then copies the fields into one settings object and runs it over the last listing.
// Agreeing to the mask also takes a filled template along without a second question; the template
// is asked about by itself only when the mask is empty or declined.
void TFormFileUtilities::ButtonRenameClick(TObject*) {
    RenameMemo->Lines().Clear();
    const file_utilities::TRenameParts parts =
        file_utilities::ChooseRenameParts(NewNameMaskEdit->Text(), NewNameTemplateEdit->Text(),
                                          [this](const UnicodeString& use) { return AgreedToRename(use); });
    // The tests are short-circuited: the question about moving files comes only after a mask or
    // template was agreed to and only with the box checked. Refusing it cancels the whole rename,
    // not just the move.
    const bool go_on =
        (parts.mask || parts.name_template) &&
        (!MoveByDateCheck->Checked() ||
         Kvane_error_dlgs_2::ConfirmOK(this, u"", Format(u"Use %s to %s", {u"year and month", u"move files"}),
                                       Buttons(mbYes, mbCancel, mbHelp), kRenameHelp) == mrYes);
    if (go_on) {
        file_utilities::TRenameSettings settings;
        // A part that was not agreed to stays empty, which the run reads as not used. Without a
        // mask the counter is not part of the names, so the start number then has no effect.
        if (parts.mask)
            settings.mask = NewNameMaskEdit->Text();
        if (parts.name_template)
            settings.name_template = NewNameTemplateEdit->Text();
        settings.old_date_format = OldDateFormatEdit->Text();
        settings.new_date_format = NewDateFormatEdit->Text();
        settings.move_by_date = MoveByDateCheck->Checked();
        settings.head_folder = rename_head_folder_;
        // With the mask "SUN###" and a start of 7, "a.txt" becomes "SUN007.txt"; the next file
        // finds that name taken and moves on to 008.
        settings.start_number = StartNumberSpin->Value();
        file_utilities::TRenameRun run;
        run.Progress = [this](std::int32_t percent) { SetMainProgressPercent(percent); };
        // Gets only the files that kept their names, so after a run without failures the memo
        // holds just the closing line.
        run.Listed = [this](const UnicodeString& line) { RenameMemo->Lines().Add(line); };
        run.Run(settings, FileAndDirIteratorRename);
    }
    // Added after a refusal too, when no file was touched.
    RenameMemo->Lines().Add(u"finished");
}

} // namespace kn
