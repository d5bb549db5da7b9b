// The text chooser's left-hand list: a folder's items or one level of a zip
// archive, walking in and out, sorting by column, and how rows are shown.
#include "core/shell/kvane_minimal.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_clock.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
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

// Compared with a strict greater-than: exactly 2097152 bytes still shows as 2048 kilobytes, one
// byte more as 2Mb.
constexpr std::int64_t kMegabyteShownFrom = 2097152;
// Inclusive: 2048 is shown in bytes, 2049 as 2Kb.
constexpr std::int64_t kBytesShownUpTo = 2048;

} // namespace

// The divisions drop the remainder, so 5000 bytes read 4Kb and 3000000 bytes read 2Mb. Folders get
// an empty text.
UnicodeString ShellSizeText(const TKNFileItemRec& item) {
    if (IsFolderItem(item))
        return {};
    if (item.Size > kMegabyteShownFrom)
        return Counted(item.Size / 1048576) + u"Mb";
    // A count of bytes carries its unit, as the kilobytes and megabytes
    // beside it do.
    if (item.Size <= kBytesShownUpTo)
        return item.Size == 1 ? UnicodeString(u"1 byte") : Counted(item.Size) + u" bytes";
    return Counted(item.Size / 1024) + u"Kb";
}

// The zip mark comes first, then R, H, S and A in that order: a read-only zip file with its
// archive bit set reads "ZRA".
UnicodeString ShellAttributesText(const TKNFileItemRec& item) {
    UnicodeString text;
    // Has to be tested before IsZipRelated, which is true for a folder in a zip as well and would
    // shorten its mark to Z.
    if (item.ItemType == tf_folder_in_zip)
        text = u"ZF";
    else if (IsZipRelated(item))
        text = u"Z";
    if (item.Attributes & faReadOnly)
        text += u'R';
    if (item.Attributes & faHidden)
        text += u'H';
    if (item.Attributes & faSysFile)
        text += u'S';
    if (item.Attributes & faArchive)
        text += u'A';
    return text;
}

UnicodeString FolderCountText(std::int32_t folders) {
    return folders == 1 ? UnicodeString(u"1 folder")
                        : Format(u"%.0n %s", {static_cast<double>(folders), u"folders"});
}

UnicodeString FileCountText(std::int32_t files) {
    return files == 1 ? UnicodeString(u"1 text") : Format(u"%.0n %s", {static_cast<double>(files), u"files"});
}

// ---------------------------------------------------------------------------
// The left list

bool TChooseTextsLogic::InZipMode() const {
    // The mode is not stored on its own. It follows from the type of the item in
    // SelectedShellItem, so resetting that item in ClearZipState is what ends it.
    return SelectedShellItem.item.ItemType == tf_zip_file ||
           SelectedShellItem.item.ItemType == tf_folder_in_zip;
}

// The archive's tree and the position in it are dropped together, so that neither outlives the
// other.
void TChooseTextsLogic::ClearZipState() {
    Unzipper.Clear();
    SelectedShellItem = TFileItemPlusLevel{};
}

void TChooseTextsLogic::GoToFolder(const UnicodeString& folder) {
    // Going to a folder leaves any archive that was open.
    ClearZipState();
    // Must be set before ListShellFolder, which reads it to fill the list.
    shell_folder_ = folder;
    view_.ShowShellFolder(folder);
    ListShellFolder();
}

// Refills the left list from state the callers set beforehand: the position in the archive in zip
// mode, otherwise shell_folder_. An empty shell_folder_ outside a zip leaves the list empty.
void TChooseTextsLogic::ListShellFolder() {
    THourglass hourglass(view_);
    FListOfAFolder.Clear();
    if (InZipMode()) {
        ListZipLevel(SelectedShellItem.zippath_items, SelectedShellItem.ziplevel, Unzipper, &FListOfAFolder);
    } else if (!shell_folder_.empty()) {
        ListFolderItems(shell_folder_, view_.FileSpecText(), kListFiles | kListFolders | kListHidden,
                        &FListOfAFolder, false, ShellSortColumn, true, shell_);
    }
    // The old row numbers belong to the previous listing and could lie past the end of a shorter
    // one, so the selection goes before the new row count is set.
    view_.SelectShellRows({});
    // Nothing is highlighted in a new listing: the next "highlight" selects.
    fbtnHighlightAllPressed = false;
    view_.SetShellRowCount(FListOfAFolder.Count());
    if (FListOfAFolder.Count() > 0)
        view_.MakeShellRowVisible(0);
    ShowListingCounts();
}

void TChooseTextsLogic::ShowListingCounts() {
    std::int32_t files = 0;
    std::int32_t folders = 0;
    for (int i = 0; i < FListOfAFolder.Count(); ++i) {
        // The cast is unchecked: an entry in this list must carry a TFileItemHolder. Folders
        // inside a zip count as folders here.
        if (IsFolderItem(static_cast<const TFileItemHolder*>(FListOfAFolder.Objects(i))->Rec))
            ++folders;
        else
            ++files;
    }
    view_.SetPanelText(tusp_entries, FileCountText(files));
    view_.SetPanelText(tusp_info, FolderCountText(folders));
}

void TChooseTextsLogic::SetSelectedShellItemForZip(const TKNFileItemRec& item) {
    if (AvoidDodgyRoutine(u"SetSelectedShellItemForZip"))
        return;
    if (global_keeping_log)
        AddToLogFile(Format(u"path: %s, name : %s for zip", {shell_folder_, item.Shortname}));
    // Clearing resets SelectedShellItem, so it has to come before the assignments, and the
    // parameter must not refer to that same item. OpenShellRow passes its own local record.
    ClearZipState();
    SelectedShellItem.item = item;
    SelectedShellItem.item.ZipRec.ParentFile = item.Shortname;
    // shell_folder_ stays the folder that holds the archive; Back relies on this when it leaves
    // the zip.
    Unzipper.BuildZipTree(IncludeTrailingPathDelimiter(shell_folder_) + item.Shortname);
}

void TChooseTextsLogic::OpenShellRow(std::int32_t row) {
    if (row < 0 || row >= FListOfAFolder.Count())
        return;
    const TKNFileItemRec item = FListOfAFolder.GetDetails(row);
    switch (item.ItemType) {
    case tf_folder:
        GoToFolder(FListOfAFolder[row]);
        break;
    case tf_zip_file:
        SetSelectedShellItemForZip(item);
        ListShellFolder();
        break;
    case tf_folder_in_zip:
        // Name and level move together, and Back undoes both: two folders deep, there are two
        // names and ziplevel is 2. The stored item stays the archive itself, so InZipMode remains
        // true.
        SelectedShellItem.zippath_items.push_back(item.Shortname);
        ++SelectedShellItem.ziplevel;
        ListShellFolder();
        break;
    default:
        break;
    }
}

// Goes up one step: out of a folder inside the archive, from the archive's top level to the folder
// holding it, or from a folder to its parent.
void TChooseTextsLogic::Back() {
    if (InZipMode()) {
        if (SelectedShellItem.ziplevel > 0) {
            --SelectedShellItem.ziplevel;
            if (!SelectedShellItem.zippath_items.empty())
                SelectedShellItem.zippath_items.pop_back();
        } else {
            ClearZipState();
        }
    } else {
        // Without stripping the delimiter, "C:\texts\old\" would give "C:\texts\old" instead of
        // "C:\texts". If no parent is found, the present folder is just listed afresh.
        const UnicodeString parent = ExtractFileDir(ExcludeTrailingPathDelimiter(shell_folder_));
        if (!parent.empty()) {
            shell_folder_ = parent;
            view_.ShowShellFolder(parent);
        }
    }
    ListShellFolder();
    view_.FocusOn(TChooserControl::ShellList);
}

void TChooseTextsLogic::ShellColumnClick(std::int32_t column) {
    // The column numbers are used directly as win_filesort_type values, so this range test is what
    // makes the cast below valid.
    if (column < win_sort_nome || column > win_sort_atributos)
        return;
    const std::vector<std::int32_t> selected = view_.SelectedShellRows();
    // Sorting changes row numbers, so the first selected item is remembered by name and looked up
    // again afterwards. Other selected rows lose their highlight.
    const UnicodeString remembered = selected.empty() ? UnicodeString() : FListOfAFolder[selected.front()];
    view_.SelectShellRows({});
    // A second click on the same column reverses the order; a different column keeps the direction
    // in force.
    if (column == ShellSortColumn)
        fDownSort_shell = !fDownSort_shell;
    ShellSortColumn = static_cast<win_filesort_type>(column);
    FListOfAFolder.ReSort(ShellSortColumn, fDownSort_shell);
    if (!remembered.empty()) {
        const int row = FListOfAFolder.IndexOf(remembered);
        if (row >= 0) {
            view_.SelectShellRows({row});
            view_.MakeShellRowVisible(row);
        }
    }
    view_.RepaintLists();
}

UnicodeString TChooseTextsLogic::ShellCellText(std::int32_t row, std::int32_t column) const {
    if (row < 0 || row >= FListOfAFolder.Count())
        return {};
    const TKNFileItemRec& item = static_cast<const TFileItemHolder*>(FListOfAFolder.Objects(row))->Rec;
    switch (column) {
    case 0:
        return item.Shortname;
    case 1:
        return ShellSizeText(item);
    case 2:
        return item.TypeName;
    case 3:
        // A zero date leaves the cell blank instead of showing 30 December 1899, the day a
        // TDateTime of 0 stands for.
        return item.ModDate == 0 ? UnicodeString()
                                 : FormatDateTime(u"ddddd t", item.ModDate, UserDefaultFormatSettings);
    case 4:
        return ShellAttributesText(item);
    default:
        return {};
    }
}

TShellRowLook TChooseTextsLogic::ShellRowLook(std::int32_t row) const {
    TShellRowLook look;
    if (row < 0 || row >= FListOfAFolder.Count())
        return look;
    const TKNFileItemRec& item = static_cast<const TFileItemHolder*>(FListOfAFolder.Objects(row))->Rec;
    look.ImageIndex = item.ImageIndex;
    look.Overlay = item.PDFDoc || item.WordDoc;
    // The zip colour wins over grey, so a hidden zip file is coloured as a zip.
    if (IsZipRelated(item))
        look.Colour = TShellRowColour::Zip;
    else if (item.Attributes & (faReadOnly | faHidden | faSysFile))
        look.Colour = TShellRowColour::Grey;
    return look;
}

void TChooseTextsLogic::ShellSelectionChanged() {
    // Commands that serve both lists, such as ViewClick, take their rows from the left one until
    // ChosenRowClicked clears this.
    CurrentListviewIsShell = true;
    ShowChoiceStatus();
}

} // namespace kn
