// Storing texts from the left-hand list into a tool's chosen texts (plain
// files, folders, whole archives) and removing them again.
#include "core/shell/kvane_minimal.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_clock.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types.h"
#include "genpack1/zip_utils.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "korvane/Korvane_file_chooseU_helpers.h"
#include "korvane/Korvane_file_chooseU_logic.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace kn {

using namespace chooser_detail;

namespace {

constexpr std::int32_t kChooserHelp = 1240;

} // namespace

// ---------------------------------------------------------------------------
// Storing and removing

bool TChooseTextsLogic::NoToolWindowQuestionAgreed() {
    // CurrentTool also writes the tool back as the last active one, so even a call that asks
    // nothing settles which list is in use. The dialog receives NoToolsOpenWarning itself and may
    // set it, which silences later calls. A refusal puts the focus on the tool box.
    const tool_type tool = CurrentTool();
    if (NoToolsOpenWarning || view_.ToolWindowsOpen())
        return true;
    if (Kvane_error_dlgs_1::ChoosingTextFilesForOK(view_.DialogOwner(), tool, NoToolsOpenWarning) ==
        Kvane_error_dlgs_1::kAnswerOK)
        return true;
    view_.FocusOn(TChooserControl::ToolBox);
    return false;
}

// Looks through the selected rows for kinds not yet confirmed and puts them into a single
// question. Returns true without asking when there is nothing new to confirm, and false when the
// user cancels or the tool-window question is refused. base_folder serves only the log text.
bool TChooseTextsLogic::ConfirmStore(const UnicodeString& base_folder) {
    if (!NoToolWindowQuestionAgreed())
        return false;
    if (WarnedAboutFolders && WarnedAboutZips)
        return true;
    const bool zips_ticked = view_.ZipFilesTicked();
    bool folders = false;
    bool zips = false;
    UnicodeString checking;
    for (std::int32_t row : view_.SelectedShellRows()) {
        if (row < 0 || row >= FListOfAFolder.Count())
            continue;
        const TKNFileItemRec& item = static_cast<const TFileItemHolder*>(FListOfAFolder.Objects(row))->Rec;
        // Each confirmation is asked once in the window's life: a kind of
        // row already confirmed needs no question.
        if (item.ItemType == tf_folder && !WarnedAboutFolders) {
            folders = true;
            // Only the first folder carries the path: a and b under C:\texts give "C:\texts\a,b".
            // The text goes to the log, not into the question.
            checking += checking.empty() ? IncludeTrailingPathDelimiter(base_folder) + item.Shortname
                                         : u"," + item.Shortname;
        } else if (IsZipRelated(item) && zips_ticked && !WarnedAboutZips) {
            zips = true;
            if (global_keeping_log)
                AddToLogFile(Format(u"zip: %s", {item.Shortname}));
        }
    }
    if (!folders && !zips)
        return true;
    if (global_keeping_log && !checking.empty())
        AddToLogFile(Format(u"checking: %s", {checking}));
    view_.SetStopPanelVisible(true);
    const UnicodeString spec = view_.FileSpecText();
    // With "*.txt" and sub-folders ticked the user reads "Store *.txt files", then on a new line
    // "and with ones from any sub-folders?".
    UnicodeString question = spec != u"*.*" ? Format(u"%s %s %s", {u"Store", spec, u"files"})
                                            : Format(u"%s %s %s", {u"Store", u"All", u"files"});
    if (view_.SubFoldersTicked())
        question += u"\rand with ones from any sub-folders";
    WarnedAboutFolders = true;
    if (zips && !WarnedAboutZips) {
        WarnedAboutZips = true;
        question += u"\rand with contents of .zip files";
    }
    return ShowMessageBox(GeneralRuntime1Const::KNConfirmation(), question + u"?", mbOKCancel,
                          TMsgDlgIcon::Question) == mrOk;
}

void TChooseTextsLogic::EnableOrDisableButtons(bool enabled) {
    view_.EnableClearAndOK(enabled, enabled);
}

// Makes a record from the listing alone, without opening the file. The word count of -1 and
// fc_Unknown mark what is not determined here, and the textual date starts out as the modification
// date. The record is moved into the list, so it must not be used after the last call.
void TChooseTextsLogic::AddPlainFile(const TKNFileItemRec& item, const UnicodeString& base_folder) {
    TChosenFileRec rec;
    rec.data.FolderIndex = CurrentList().GetFolderIndex(base_folder);
    rec.data.FileDate = item.ModDate;
    rec.data.Size = item.Size;
    rec.data.Words = -1;
    rec.data.KindOfFile = fc_Unknown;
    rec.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(item.ModDate);
    rec.ShortFileName = item.Shortname;
    rec.jump_to = std::make_unique<T1LongintList>();
    CurrentList().AddIfNotInAlready(std::move(rec), base_folder);
}

// Adds whatever the selected left rows stand for to the current tool's list, then refreshes the
// right list, the status and the buttons. Nothing is added before ConfirmStore agrees. The list
// reference is held throughout, so the tool's list object must not be replaced during the loop.
void TChooseTextsLogic::StoreSelectedItems() {
    const UnicodeString base = ExcludeTrailingPathDelimiter(shell_folder_);
    if (!ConfirmStore(base))
        return;
    TKNFileDetails& list = CurrentList();
    EnableOrDisableButtons(false);
    const TDateTime started = ClockNow();
    SetDefaultTextFolder(base.c_str());
    const std::int32_t before = list.FileCount();
    fPathContentsAdded = 0;
    {
        // The block ends the hourglass before the views are refreshed and any closing message is
        // shown.
        THourglass hourglass(view_);
        const UnicodeString spec = view_.FileSpecText();
        for (std::int32_t row : view_.SelectedShellRows()) {
            MyYieldProcess();
            if (row < 0 || row >= FListOfAFolder.Count())
                continue;
            // The row is copied, so the item stays valid even if the listing changes during a
            // question or a yield.
            const TKNFileItemRec item = FListOfAFolder.GetDetails(row);
            switch (item.ItemType) {
            case tf_folder:
                fPathContentsAdded +=
                    list.AddedFolderContents(IncludeTrailingPathDelimiter(base) + item.Shortname, spec,
                                             view_.SubFoldersTicked(), view_.ZipFilesTicked());
                break;
            case tf_zip_file:
                // Refusing leaves only the switch, so the next row is still handled. Once one
                // archive is accepted, later ones are stored without this question.
                if (!WarnedAboutZips && !Kvane_error_dlgs_1::AreYouSureYouWantTo(
                                            view_.DialogOwner(), Format(u"include %s", {item.Shortname})))
                    break;
                WarnedAboutZips = true;
                // AddContentsOfZipFileToSelected takes its starting point from SelectedShellItem,
                // so this has to come first.
                SetSelectedShellItemForZip(item);
                AddContentsOfZipFileToSelected(base);
                break;
            case tf_folder_in_zip:
                // Steps one level down just for this call: at level 1 with path a, storing b works
                // at level 2 with path a, b. Both changes are undone afterwards, or the next row
                // would start from the wrong level.
                SelectedShellItem.zippath_items.push_back(item.Shortname);
                ++SelectedShellItem.ziplevel;
                AddContentsOfZipFileToSelected(base);
                --SelectedShellItem.ziplevel;
                SelectedShellItem.zippath_items.pop_back();
                break;
            // These rows add nothing by themselves; members come in through their whole archive or
            // a folder inside it.
            case tf_file_in_zip:
            case tf_zip_in_zip:
                break;
            default:
                // Asked for each such document; a refusal skips that one row.
                if ((item.PDFDoc || item.WordDoc) &&
                    !Kvane_error_dlgs_1::AreYouSureYouWantTo(view_.DialogOwner(),
                                                             u"include PDFs, Word and RTF documents"))
                    break;
                AddPlainFile(item, base);
                break;
            }
        }
        // One pass after the loop covers all the rows, and it is left out while the list holds
        // nothing from archives.
        if (list.ZipsAdded() > 0)
            list.CheckDuplicates();
    }
    RefreshChosenView();
    ShowChoiceStatus();
    // Ends the disabling from the start of the method: the buttons come back only if the list has
    // something to clear or hand over.
    const bool any = list.FileCount() > 0;
    view_.EnableClearAndOK(any, any);
    const std::int64_t seconds = SecondsBetween(ClockNow(), started);
    // Whole seconds are compared, so 5 adds nothing and 6 adds " (took 6 seconds)" to the message.
    if (seconds > 5)
        SetMessage(message_text_ + u" (" + Format(u"took %d seconds", {static_cast<std::int32_t>(seconds)}) +
                   u")");
    const UnicodeString spec = view_.FileSpecText();
    if (list.FileCount() == before && spec != u"*.*")
        Kvane_error_dlgs_2::ReportedAFact(view_.DialogOwner(),
                                          Format(u"\"%s\" not found in \"%s\"", {spec, base}), kChooserHelp);
    MyYieldProcess();
    view_.FocusOn(TChooserControl::ShellList);
}

// Adds the text members at or below SelectedShellItem, taking their numbers and names from the
// details the unzipper already holds. The archive is opened only to get sizes and dates. Does
// nothing without an archive name.
void TChooseTextsLogic::AddContentsOfZipFileToSelected(const UnicodeString& base_folder) {
    if (global_keeping_log)
        AddToLogFile(Format(u"unzip %s", {Unzipper.ArchiveName()}));
    if (AvoidDodgyRoutine(u"AddContentsOfZipFileToSelected") || Unzipper.ArchiveName().empty())
        return;
    bool open = false;
    try {
        Unzipper.Open(Unzipper.ArchiveName());
        open = true;
    } catch (const EZipError&) {
        // The members are still added, without sizes or dates.
    }
    TKNFileDetails& list = CurrentList();
    for (std::int32_t j : Unzipper.TextFileNumbersStemmingFrom(SelectedShellItem)) {
        const zipinfo_rec rec = Unzipper.ZipDetailsList.GetDetails(j);
        const TZipMemberNames names = ZipMemberNames(base_folder, rec);
        TChosenFileRec file;
        // Unlike AddPlainFile, no folder index is looked up; the member's folder is passed by name
        // to AddIfNotInAlready.
        file.data.FolderIndex = -1;
        file.data.Words = -1;
        file.data.Zip_Num = rec.indexnum;
        file.data.KindOfFile = fc_Unknown;
        TZipEntryDetails details;
        // EntryDetails takes one less than indexnum: number 5 asks for entry 4, while Zip_Num
        // keeps 5. If this fails, size and date keep the record's initial values, and the textual
        // date is worked out from that.
        if (open && Unzipper.EntryDetails(rec.indexnum - 1, details)) {
            file.data.Size = details.Size;
            file.data.FileDate = details.DateTime;
        }
        file.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(file.data.FileDate);
        file.ShortFileName = names.Shortname;
        file.jump_to = std::make_unique<T1LongintList>();
        list.AddIfNotInAlready(std::move(file), names.Folder);
    }
    if (open)
        Unzipper.Close();
}

// Deletes the selected texts one by one when they are only part of the list. With no usable
// selection, or with everything selected, the tool gets a new list instead.
void TChooseTextsLogic::RemoveSelected() {
    TKNFileDetails& list = CurrentList();
    if (list.FileCount() == 0)
        return;
    std::vector<std::int32_t> rows = view_.SelectedChosenRows();
    // Rows outside the list go first, because the choice below depends on how many usable rows
    // remain.
    std::erase_if(rows, [&](std::int32_t row) { return row < 0 || row >= list.FileCount(); });
    if (!rows.empty() && static_cast<std::int32_t>(rows.size()) < list.FileCount()) {
        // unique drops only neighbouring equals, so the rows must be sorted. A row left in twice
        // would also delete the text that moved into its place.
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const std::int32_t first = rows.front();
        // The selection is dropped while its rows still exist.
        view_.SelectChosenRows({});
        // Goes from the highest row down so that the remaining numbers stay right: with rows 2 and
        // 5, deleting 2 first would move the text at 5 to 4.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            list.Delete(*it);
        RefreshChosenView();
        // After a single deletion the text that moved up is selected, so Delete can be pressed
        // repeatedly. If the last row was deleted, nothing is selected.
        if (rows.size() == 1 && first < list.FileCount())
            view_.SelectChosenRows({first});
    } else {
        NewChosenList(CurrentTool());
        RefreshChosenView();
    }
    ShowChoiceStatus();
}

void TChooseTextsLogic::ClearAllClick() {
    NewChosenList(CurrentTool());
    RefreshChosenView();
    // Before the window has been shown, the list is cleared without touching the status.
    if (form_shown_yet)
        ShowChoiceStatus();
}

} // namespace kn
