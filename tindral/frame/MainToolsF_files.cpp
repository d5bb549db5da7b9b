// The tool window's result files: choosing and opening one, showing it
// once read, the last-file items, saving with the notes, merging a second
// file, dropped files, batch members and the start from the command line.
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/tool_files.h"
#include "core/shell/ui/customise_menuU_ui.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/filedialogs.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/MainToolsF_logic.h"
#include "tindral/frame/multi_tool_base_files.h"

#include <QScreen>
#include <sys/stat.h>
#include <utime.h>

namespace kn {
namespace {

// A null pointer gives an empty string, so callers can test the result with empty() and hand it on
// without a check of their own.
UnicodeString SharedText(const char16_t* text) {
    return text != nullptr ? UnicodeString(text) : UnicodeString();
}

// The caller has already built the text when the flag is tested, so costly formatting is spent
// even while no log is kept.
void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

// The last access of a file shown becomes now; its modification time stays.
void TouchAccessTime(const UnicodeString& name) {
    // A file that cannot be examined is left as it is, without a message.
    struct stat info {};
    const std::string path = Utf16ToUtf8(name);
    if (::stat(path.c_str(), &info) != 0)
        return;
    // utime writes both times in one call, so the modification time just read has to be handed
    // back along with the new access time.
    struct utimbuf times {};
    times.actime = ::time(nullptr);
    times.modtime = info.st_mtime;
    ::utime(path.c_str(), &times);
}

} // namespace

// Runs the open dialog and leaves the choice in CurrentMainFile; nothing is opened here. After a
// Cancel, OK is false and CurrentMainFile is untouched. After a refusal by AcceptFileForTool, OK
// is false too, but CurrentMainFile already describes the refused file.
void TMainToolsForm::ChooseFileToOpen(TForm* Form, bool& OK) {
    OK = false;
    TForceViewOpenFileDialog dialog;
    dialog.FolderOption = static_cast<TFolderViewOption>(GetOpenAndSaveDialogOption());
    const UnicodeString last = SharedText(GetLastMainToolFileName(current_tool_var));
    dialog.FileName = last;
    // The folder of the last file wins over the last opened folder, which serves when there is no
    // last file.
    dialog.InitialDir =
        last.empty() ? SharedText(GetLastOpenedFolder(current_tool_var)) : ExtractFileDir(last);
    if (!dialog.Execute())
        return;
    // The folder is remembered before the file is judged, so a refused file still decides where a
    // later dialog may start.
    SetLastOpenedFolder(current_tool_var, ExtractFileDir(dialog.FileName).c_str());
    // A fresh record keeps fields of the file named before from being mixed with the new name.
    CurrentMainFile = TKN_MainFile_rec{};
    CurrentMainFile.filename = dialog.FileName;
    // ListType is read after AcceptFileForTool has had the record. A plain-text aligner list
    // passes even when that call says no.
    OK = AcceptFileForTool(CurrentMainFile, current_tool_var) ||
         CurrentMainFile.ListType == lt_aligner_plaintext_list;
    // While data are on show the caption goes on naming their file; the refused name appears just
    // in an empty window.
    if (OK)
        SetupForListType(CurrentMainFile.ListType);
    else if (Form != nullptr && !HasData())
        SetFileCaption(*Form, nullptr, CurrentMainFile.filename);
}

// First half of an opening: it makes an empty holder of the right list type but reads nothing into
// it. FinishOpeningFile is the second half and needs the outcome of the reading. False means that
// the user kept the old data, that the file was not found, or that no holder came back for the
// list type.
bool TMainToolsForm::StartOpeningFile(TForm* Form) {
    Log(Format(u"trying to open %s", {CurrentMainFile.filename}));
    // The flag is read and cleared at once, so an answer given beforehand covers this one opening
    // and the next one asks again.
    const bool asked = DataCloseAsked;
    DataCloseAsked = false;
    // Data shown are never dropped unasked: the save question comes first,
    // once, and Cancel keeps them.
    if (HasData() && !asked) {
        // The wanted record is held across the question and put back after it, so the opening goes
        // on with the right file whatever closing does to CurrentMainFile. On Cancel,
        // CurrentMainFile returns to the record of the data still shown.
        const TKN_MainFile_rec wanted = CurrentMainFile;
        if (!PrepareToCloseData()) {
            CurrentMainFile = fData->MainFile;
            return false;
        }
        CurrentMainFile = wanted;
    }
    // The test stands before DiscardData, so a missing file does not reach the step that empties
    // the window.
    if (!DriveAndFileExist(CurrentMainFile.filename)) {
        Kvane_error_dlgs_1::FailedToFind(CurrentMainFile.filename);
        return false;
    }
    // This must be read before FinishOpeningFile stores the new name as the last file, or the name
    // of the earlier file would be lost to the menu.
    LastFileBeforeOpening = SharedText(GetLastMainToolFileName(current_tool_var));
    DiscardData(false);
    SetupGrids();
    Log(Format(GeneralRuntime1Const::KNLoadingX(), {CurrentMainFile.filename}));
    // The holder is chosen by ListType, so CurrentMainFile must have been identified before this
    // method is called. A null holder makes the method return false with the old data already
    // gone.
    fData.reset(CreateDataHolder(CurrentMainFile.ListType));
    if (fData != nullptr)
        fData->MainFile = CurrentMainFile;
    (void)Form;
    return fData != nullptr;
}

// Second half of an opening, to be called after a failed reading as well, since it also clears the
// busy flag and empties the window. Loaded alone is not enough: without data in the holder the
// opening counts as failed.
void TMainToolsForm::FinishOpeningFile(bool Loaded) {
    // The first item takes the file that was last before this opening. If a was the last file and
    // b is now opened, the item leads back to a, while b becomes the stored last file further
    // down.
    if (Loaded && PopupMenuLastFile->Items()->Count() > 0 && !LastFileBeforeOpening.empty())
        SetLastFileItemPath(*PopupMenuLastFile->Items()->Items(0), LastFileBeforeOpening);
    // The name is copied before DiscardData can remove the holder, because the failure message
    // still needs it.
    const UnicodeString name = HasData() ? fData->MainFile.filename : CurrentMainFile.filename;
    Log(Format(GeneralRuntime1Const::KNOpeningX(), {name}));
    Global_Busy_Dont_Show_Data = false;
    if (Loaded && HasData()) {
        // The notes flag is cleared after the memo is filled, so text that came from the file does
        // not count as an edit by the user.
        if (TMemo* notes = NotesMemo()) {
            notes->Lines().Assign(fData->MainNotes());
            NotesModified = false;
        }
        // A result whose name is no file on disk is shown all the same, but leaves the stored
        // last-file name alone.
        if (FileExists(name)) {
            TouchAccessTime(name);
            SetMyTempFilename(name.c_str());
            SetLastMainToolFileName(name.c_str());
            // The command is posted after the new last-file name is stored, in the same order as
            // in ReportSaveResult.
            PostControllerCommand(615);
        }
        SetToolWindowHasData(true);
        SetFileCaption(*this, fData.get(), name);
        return;
    }
    // From panic_stop_asap upwards the reading was stopped on request, so a stop is reported and
    // not a file that could not be read.
    if (global_panic_state < panic_stop_asap)
        Kvane_error_dlgs_1::FailedToRead(name);
    else
        Kvane_error_dlgs_2::ReportedAFact(this, GeneralRuntime2Const::KNSuspendStop(), 0);
    // Nothing half-read stays on show: the window is empty again.
    DiscardData(true);
    SetToolWindowHasData(false);
    SetFileCaption(*this, nullptr, u"");
}

void TMainToolsForm::AddLastFileItems() {
    AddLastFileMenuItems(*PopupMenuLastFile, TNotifyEvent(this, &TMainToolsForm::Lastfile1Click));
    // The items are made with the file name as caption: from here on the
    // name travels with the item, whatever the caption shows.
    for (int i = 0; i < PopupMenuLastFile->Items()->Count(); ++i) {
        TMenuItem* item = PopupMenuLastFile->Items()->Items(i);
        SetLastFileItemPath(*item, item->Caption());
    }
}

// Checks the file in a local record first, so a missing or refused one changes nothing in the
// window and gives no message here. StartFromParameters calls this too, with the first menu item
// as Sender.
void TMainToolsForm::Lastfile1Click(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr)
        return;
    const UnicodeString name = LastFileItemPath(*item);
    if (!FileExists(name))
        return;
    TKN_MainFile_rec wanted;
    wanted.filename = name;
    if (!AcceptFileForTool(wanted, current_tool_var))
        return;
    const TKN_MainFile_rec previous = CurrentMainFile;
    CurrentMainFile = wanted;
    // The earlier record returns when the opening fails and the window is empty. After a Cancel
    // with data on show, StartOpeningFile has already set CurrentMainFile to the record of those
    // data.
    if (!StartOpeningFile(GetChildForm()) && !HasData())
        CurrentMainFile = previous;
}

// Saves under the name the result has, or asks for one if it has none. Leaving the name dialog
// ends quietly with Saved false; the outcome is reported once a write has been tried.
void TMainToolsForm::SaveData(TObject* Grid, bool& Saved) {
    Saved = false;
    if (!HasData())
        return;
    if (fData->MainFile.filename.empty()) {
        bool ok = false;
        ChooseSaveFileName(Grid, ok);
        if (!ok)
            return;
    }
    // The name is read from the holder, so ChooseSaveFileName has to leave the chosen one there.
    Saved = SaveDataToFile(Grid, fData->MainFile.filename);
    ReportSaveResult(Saved);
}

// Settles the name and writes no file. Data must be present, because the holder is used without a
// test.
void TMainToolsForm::ChooseSaveFileName(TObject*, bool& OK) {
    TForceViewSaveFileDialog dialog;
    OK = RunSaveDialog(dialog, current_tool_var, fData->SuggestedFilename, fData->MainFile.filename);
    SetFileCaption(*this, fData.get(), fData->MainFile.filename);
}

// Saves without asking or telling: an empty name or an empty window gives false, and the caller
// has to report a failure.
bool TMainToolsForm::SaveDataToFile(TObject*, const UnicodeString& FileName) {
    if (FileName.empty() || !HasData())
        return false;
    return SaveDataWithNotes(FileName);
}

bool TMainToolsForm::SaveDataWithNotes(const UnicodeString& FileName) {
    // FileName can be a reference to this very field, as it is when SaveData calls, so the field
    // must not be cleared before FileName has been used for the last time. The name stays set even
    // if the write fails; ReportSaveResult then clears it.
    fData->MainFile.filename = FileName;
    // The memo's text has to reach the holder before SaveToFile, or edits made since the opening
    // would be missing from what is saved.
    if (TMemo* notes = NotesMemo())
        fData->MainNotes().Assign(notes->Lines());
    // The size handed over is that of the client area, without the frame; ApplySavedWindowSize
    // adds the frame again.
    const QWidget* client = ClientWidget();
    const bool saved = fData->SaveToFile(FileName, client->height(), client->width(), logicalDpiY());
    // These change on success alone, so after a failed write edited notes still count as unsaved.
    if (saved) {
        NotesModified = false;
        fData->OpenedFilename = FileName;
        fData->ResultsFileHandled(true);
        SetFileCaption(*this, fData.get(), FileName);
    }
    return saved;
}

// Follows an attempted write. Saved may be true only while the holder exists, since the name and
// caption of the success branch come from it.
void TMainToolsForm::ReportSaveResult(bool Saved) {
    const UnicodeString name = HasData() ? fData->MainFile.filename : UnicodeString();
    Log(GeneralRuntime1Const::KNSaving() + u":" + name);
    if (Saved) {
        Kvane_error_dlgs_1::SavedOK(this, name);
        SetFileCaption(*this, fData.get(), name);
        SetMyTempFilename(name.c_str());
        SetLastMainToolFileName(name.c_str());
        PostControllerCommand(615);
        return;
    }
    Kvane_error_dlgs_1::FailedToSave(name);
    // With the name cleared, the next SaveData asks for another one and does not repeat the write
    // that has just failed.
    if (HasData())
        fData->MainFile.filename.clear();
    SetFileCaption(*this, nullptr, u"");
}

// The answer is empty both without data and for a result that has not been given a file yet.
void TMainToolsForm::GridGetFilename(TObject*, UnicodeString& FileName) {
    FileName = HasData() ? fData->MainFile.filename : UnicodeString();
}

// Borrows the open dialog, which overwrites CurrentMainFile with the second file. The record of
// the data shown is therefore put back once the merge has been tried, whether it succeeded or not.
void TMainToolsForm::MergeWithFile(TObject*) {
    if (!HasData())
        return;
    bool chosen = false;
    ChooseFileToOpen(this, chosen);
    if (chosen) {
        const UnicodeString other = CurrentMainFile.filename;
        if (MergeTakesOwnFile(other, fData->MainFile.filename)) {
            Kvane_error_dlgs_1::CantMergeWithSameFile(this, other);
        } else {
            // The second holder lives just for the merge; the merged entries belong to the holder
            // already on show.
            std::unique_ptr<TKorvaneholder> second(CreateDataHolder(CurrentMainFile.ListType));
            UnicodeString caption;
            if (MergeWithSavedList(*fData, second.get(), other, current_tool_var, caption))
                SetToolCaption(*this, caption);
            else
                Kvane_error_dlgs_1::FailedToRead(other);
        }
        CurrentMainFile = fData->MainFile;
    }
    Global_Busy_Dont_Show_Data = false;
    RefreshDisplay();
}

// Lends StartOpeningFile to the shared drop code, so a file opened through it passes the same save
// question and existence test as a chosen one.
bool TMainToolsForm::DroppedFiles(const std::vector<UnicodeString>& Names) {
    return HandleDroppedFiles(Names, this, current_tool_var,
                              [this](TForm* form) { return StartOpeningFile(form); });
}

// The two limits are handed to the holder with the request for the saved sizes. Height and width
// are treated apart, so a result may bring one without the other.
void TMainToolsForm::ApplySavedWindowSize(std::int32_t MaxHeight, std::int32_t MaxWidth) {
    if (!HasData())
        return;
    SetFileCaption(*this, fData.get(), fData->MainFile.filename);
    const TIntegerAndBooleanRec height = fData->TryToGetClientHeightOrWidth(MaxHeight, true);
    const TIntegerAndBooleanRec width = fData->TryToGetClientHeightOrWidth(MaxWidth, false);
    const QWidget* client = ClientWidget();
    // Saved sizes are for the client area but resize sets the whole widget. With a height of 640
    // around a client area of 600 the extra is 40, so a saved height of 500 becomes 540.
    const int extra_height = this->height() - client->height();
    const int extra_width = this->width() - client->width();
    if (height.b != 0)
        resize(this->width(), height.value + extra_height);
    if (width.b != 0)
        resize(width.value + extra_width, this->height());
    // A size saved on a larger screen is no reason to leave this one.
    KeepFrameOnScreen();
}

void TMainToolsForm::ApplySavedWindowSizeWithinScreen() {
    const QScreen* shown_on = screen();
    // Without a screen to ask, 4000 by 4000 serves as the limit.
    const QRect area = shown_on != nullptr ? shown_on->availableGeometry() : QRect(0, 0, 4000, 4000);
    ApplySavedWindowSize(area.height(), area.width());
}

// Called twice for a member: with Loaded false before the reading, to make room, and with Loaded
// true after it, to show the outcome. The return value says whether to go on; whether the reading
// worked travels in Result.
bool TMainToolsForm::FinishBatchMemberOpen(bool Loaded, TKorvaneList ListType, const UnicodeString& ZipName,
                                           std::int32_t Member, bool& Result) {
    if (!Loaded) {
        // Result is set before the question, so a Cancel leaves it false.
        Result = false;
        terminating_app = false;
        // A Cancel of the save question ends the opening here.
        if (!PrepareToCloseData())
            return false;
        DiscardData(false);
        CurrentMainFile.ListType = ListType;
        return true;
    }
    if (Result && HasData()) {
        SetupForListType(ListType);
        FinishOpeningFile(true);
        // The names are emptied after FinishOpeningFile, which still logs and shows them. With no
        // name, SaveData asks for one and ExportNameProposed uses the suggested name. The batch
        // caption must also follow, or the file caption would replace it.
        fData->MainFile.filename.clear();
        CurrentMainFile.filename.clear();
        // The text's "%n" takes a floating-point number, never an integer.
        SetToolCaption(*this, Format(GeneralRuntime2Const::KNBatchN(), {ZipName, static_cast<double>(Member)},
                                     UserDefaultFormatSettings));
        SetupForListType(ListType);
        fData->CheckMenuItemsAfterLoadFromFile();
        ListTypeOpened(ListType);
    }
    RefreshDisplay();
    return true;
}

// Asks just when the list and the current settings make the offer worthwhile. A refusal changes
// nothing; consent sets the display in the holder, if there is one, and in the window.
void TMainToolsForm::OfferTagsAsPrefix(bool ListCarriesTags, TKorvaneList ListType) {
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    if (!TagsAsPrefixWorthOffering(ListCarriesTags, shared.Devodore_tag_treatment, shared.tag_visibility))
        return;
    if (!Kvane_error_dlgs_2::TreatTagsAsPrefixInQ(this, ListTypeAsString(ListType)))
        return;
    if (HasData())
        fData->SetTextSettings_TagDisplay(wltd_tags_as_prefix);
    SetTagVisibility(wltd_tags_as_prefix);
}

// Without parameters, or with an empty first one, the last file is reopened if the startup options
// say so. Otherwise the switches are parsed and CurrentMainFile is filled, but this branch does
// not itself call StartOpeningFile.
void TMainToolsForm::StartFromParameters() {
    const std::vector<UnicodeString> params = ProgramParameters();
    if (params.empty() || params.front().empty()) {
        TKNStartupOptions options{};
        GetStartupOptions(options);
        if (options.RetrieveLastFile != 0) {
            // The menu may still be empty this early, so it is filled before its first item is
            // used.
            if (PopupMenuLastFile->Items()->Count() == 0)
                AddLastFileItems();
            if (PopupMenuLastFile->Items()->Count() > 0)
                Lastfile1Click(PopupMenuLastFile->Items()->Items(0));
        }
    } else {
        ParseCommandLineSwitches(parms);
        Log(Format(GeneralRuntime1Const::KNLoadingX(), {parms.formatted_params}));
        // The record is emptied again if the named file cannot be read or its list is not shown by
        // this tool. The second question is put just for a readable file, so one bad name does not
        // bring both messages.
        IdentifyParameterFile(parms.formatted_params, CurrentMainFile);
        // A file to open that is not there is named, not passed over: a
        // tool's hand-over and a follow-up search name no file.
        if (parms.tool_wanted == tt_no_tool_at_all && !parms.Has(pf_follow) &&
            !parms.formatted_params.empty() &&
            (!CommandLineFileReadable(parms.formatted_params) ||
             SayWhenSavedListIsNotShownHere(parms.formatted_params, current_tool_var)))
            CurrentMainFile = TKN_MainFile_rec{};
    }
    SettingsChanged(-1);
}

} // namespace kn

// --- "Save As" export of a grid

#include "genpack3/kvane_error_dlgs_3.h"
#include "suite/rtf_writer.h"
#include "tindral/frame/SaveAsDlgFeb2012.h"

#include <QApplication>
#include <unistd.h>

namespace kn {

int TMainToolsForm::ShowSaveAsDlg(TSaveAsTxtDlgFeb2012& Dlg) {
    return Dlg.ShowModal();
}

// Needs data. ChangeFileExt puts the list name where the extension was: a file run.abc and a list
// called words propose run_words, with no extension.
UnicodeString TMainToolsForm::ExportNameProposed(TKorvaneList ListType) const {
    // The result's own file names its exports; a result not saved since it
    // was computed or merged has no file yet, and takes the name its save
    // would propose (made from its texts and search words).
    const UnicodeString list_name = u"_" + ListTypeAsString(ListType);
    if (!fData->MainFile.filename.empty())
        return ChangeFileExt(fData->MainFile.filename, list_name);
    // The suggested name is used whole, so a dot within it is not taken for the start of an
    // extension.
    return fData->SuggestedFilename + list_name;
}

// Exports the list of one grid through the dialog. True means that a writer succeeded; a Cancel, a
// refused folder and a format without a writer all give false.
bool TMainToolsForm::SaveAsDialog(TObject* Grid, TSave_as_format Format) {
    auto* grid = dynamic_cast<TKN_Grid*>(Grid);
    // While one export is being written, a second request is turned away.
    if (BusySavingAs || grid == nullptr || !HasData())
        return false;
    auto* list = dynamic_cast<TKNBaseLemmaMatchCapableList*>(grid->CurrentKNList());
    if (list == nullptr)
        return false;
    UnicodeString start_folder;
    // The dialog is made once and kept, so settings chosen for one export carry over to the next.
    // The separate-columns setting and the default folder are fetched just at this first use;
    // later calls pass an empty start folder.
    if (SaveAsDlg == nullptr) {
        SaveAsDlg = new TSaveAsTxtDlgFeb2012(GetChildForm());
        SaveAsDlg->ExportSettings.export_conc_columns_separated = GetConcSaveAsSeparateColumns();
        if (grid->Filename.empty())
            start_folder = SharedText(GetDefaultFolder(current_tool_var));
    }
    SaveAsDlg->ExportSettings.FilterFormat = Format;
    SaveAsDlg->ExportSettings.full_filename = ExportNameProposed(grid->CurrentListType());
    SaveAsDlg->SetupSaveAs(static_cast<std::uint16_t>(GetConcCharactersForTextOnly()), start_folder,
                           grid->Selection(), grid->ColCount(), grid->RowCount(), grid->KindOfDisplay(),
                           grid->CurrentListType(), 0);
    if (ShowSaveAsDlg(*SaveAsDlg) != mrOk)
        return false;
    // The choices are stored after OK alone, so a Cancel leaves the earlier export settings in
    // force.
    SetConcCharactersForTextOnly(SaveAsDlg->SaveAsConcCharacters);
    fData->ExportSettings = SaveAsDlg->ExportSettings;
    const UnicodeString file = fData->ExportSettings.full_filename;
    const UnicodeString folder = ExcludeTrailingPathDelimiter(ExtractFilePath(file));
    // Tested before any writer starts, so a missing or write-protected folder gets a message of
    // its own.
    if (!DirectoryExists(folder) || ::access(Utf16ToUtf8(folder).c_str(), W_OK) != 0) {
        Kvane_error_dlgs_2::CannotWriteToXFolder(this, folder);
        return false;
    }
    // A stop left over from an earlier run must not count against this export.
    global_panic_state = panic_no_panic;
    QApplication::processEvents();
    BusySavingAs = true;
    bool saved = false;
    bool written = true;
    // The format comes from the dialog's settings and not from the Format argument, which was just
    // the proposal the user could change.
    switch (fData->ExportSettings.FilterFormat) {
    case as_txt:
        saved = fData->SaveListAsTXT(*list, file);
        break;
    case as_xml:
        saved = fData->SaveListAsXML(*list, file);
        break;
    case as_Excel_spreadsheet:
        saved = fData->SaveListAsExcel(*list, file);
        break;
    case as_RTF: {
        TRtfWriter rtf;
        saved = fData->SaveListAsRTF(*list, file, rtf);
        break;
    }
    default:
        // "All files" and the list's own format write no export.
        written = false;
        break;
    }
    BusySavingAs = false;
    if (!written)
        return false;
    // Only a writer's success counts: an older file of the same name says
    // nothing about this export. The spreadsheet writer reports its own
    // failure.
    if (saved)
        Kvane_error_dlgs_3::SavedOKOpenNow(this, file, u"");
    else if (fData->ExportSettings.FilterFormat != as_Excel_spreadsheet)
        Kvane_error_dlgs_1::FailedToSave(file);
    return saved;
}

} // namespace kn
