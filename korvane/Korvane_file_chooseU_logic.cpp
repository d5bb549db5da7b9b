#include "korvane/Korvane_file_chooseU_logic.h"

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

namespace {

constexpr std::int32_t kChooserHelp = 1240;
constexpr std::int64_t kMegabyteShownFrom = 2097152;
constexpr std::int64_t kBytesShownUpTo = 2048;
constexpr std::int32_t kMostViewed = 10;
constexpr std::int32_t kReselectBelow = 2000;
constexpr std::uint16_t kReloadChosenTexts = 1241;

const char16_t* const kFavouritesFilter =
    u"Favourite text files (*.dat)|*.dat|self-edited Text file (*.txt)|*.txt";
const char16_t* const kFavouritesName = u"favourite_text_files";

bool IsFolderItem(const TKNFileItemRec& item) {
    return item.ItemType == tf_folder || item.ItemType == tf_folder_in_zip;
}

bool IsZipRelated(const TKNFileItemRec& item) {
    return item.ItemType == tf_zip_file || item.ItemType == tf_folder_in_zip ||
           item.ItemType == tf_file_in_zip || item.ItemType == tf_zip_in_zip;
}

UnicodeString Counted(std::int64_t n) {
    return Format(u"%.0n", {static_cast<double>(n)});
}

// The chosen-list sort kinds by right-list column.
constexpr TChosenFileSort_type kChosenColumnSorts[] = {
    chosen_caminho,         chosen_nome_arquivo, chosen_tamanho,         chosen_palavras,
    chosen_tipo_de_arquivo, chosen_data_textual, chosen_whether_unwanted};

// A whole number and nothing else.
bool ReadWholeNumber(const UnicodeString& text, std::int32_t& n) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return false;
    return TryStrToInt(text, n);
}

UnicodeString ReadWriteFolder() {
    const char16_t* folder = GetUserReadWriteFolder();
    return folder != nullptr ? UnicodeString(folder) : UnicodeString();
}

UnicodeString DefaultTextFolder() {
    const char16_t* folder = GetDefaultTextFolder();
    return folder != nullptr ? UnicodeString(folder) : UnicodeString();
}

// Whether the system's locale is German.
bool SystemLocaleIsGerman() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value[0] == 'd' && value[1] == 'e' &&
                   (value[2] == '\0' || value[2] == '_' || value[2] == '.');
    }
    return false;
}

class THourglass {
public:
    explicit THourglass(TChooseTextsView& view) : view_(view) { view_.SetHourglass(true); }
    ~THourglass() { view_.SetHourglass(false); }
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;

private:
    TChooseTextsView& view_;
};

} // namespace

tool_type ChooserTool(std::int32_t tool) {
    return tool >= 0 && tool < 10 ? static_cast<tool_type>(tool) : static_cast<tool_type>(0);
}

UnicodeString ShellSizeText(const TKNFileItemRec& item) {
    if (IsFolderItem(item))
        return {};
    if (item.Size > kMegabyteShownFrom)
        return Counted(item.Size / 1048576) + u"Mb";
    if (item.Size <= kBytesShownUpTo)
        return Counted(item.Size);
    return Counted(item.Size / 1024) + u"Kb";
}

UnicodeString ShellAttributesText(const TKNFileItemRec& item) {
    UnicodeString text;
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
// Life

TChooseTextsLogic::TChooseTextsLogic(TChooseTextsView& view, TShellInformation& shell)
    : view_(view), shell_(shell), random_(std::random_device{}()) {
    AddToLogFile(u"creating text choose form 1");
    for (std::int32_t tool = 0; tool < 10; ++tool)
        NewChosenList(tool);
    texts_chosen_for = 16;
    SetTextsChosenFor(16);
    GermanLocale = SystemLocaleIsGerman();
    StartTool = [](tool_type tool, const UnicodeString& file) {
        return StartToolProgram(tool, {file}, false, false);
    };
    view_.EnableClearAndOK(false, true);
    WriteLastActiveTool(tt_tindral);
    fReady = true;
    GoToFolder(DefaultTextFolder());
    ClearAllClick();
    AddToLogFile(u"creating text choose form done");
}

TChooseTextsLogic::~TChooseTextsLogic() {
    for (std::int32_t tool = 0; tool < 10; ++tool) {
        if (ChosenTexts[tool] && global_keeping_log)
            AddToLogFile(u"freeing " + Tool_Name(tool) + u" chosen texts");
        ChosenTexts[tool].reset();
    }
}

void TChooseTextsLogic::WriteLastActiveTool(tool_type tool) {
    last_active_tool_ = tool;
    if (OnLastActiveToolWritten)
        OnLastActiveToolWritten(tool);
}

tool_type TChooseTextsLogic::CurrentTool() {
    const tool_type tool = ChooserTool(last_active_tool_);
    WriteLastActiveTool(tool);
    return tool;
}

TKNFileDetails& TChooseTextsLogic::CurrentList() {
    return *ChosenTexts[CurrentTool()];
}

void TChooseTextsLogic::SetMessage(const UnicodeString& text) {
    message_text_ = text;
    view_.SetPanelText(tusp_message, text);
}

std::vector<UnicodeString> TChooseTextsLogic::FileMaskItems() const {
    std::vector<UnicodeString> items = {u"*.txt", u"*.htm;*.html", u"*.xml", u"*.*"};
    const char16_t* specs = GetDefaultTextSpecs();
    if (specs != nullptr && *specs != 0 && UnicodeString(specs) != u"*.*")
        items.emplace_back(specs);
    return items;
}

void TChooseTextsLogic::Shown() {
    WriteLastActiveTool(ChooserTool(last_active_tool_));
    SelectTool(last_active_tool_, false);
    form_shown_yet = true;
}

void TChooseTextsLogic::ReloadChosenFiles(tool_type tool) {
    if (tool > 9 || !ChosenTexts[tool])
        return;
    ChosenTexts[tool]->LoadedChosenFromTempFile();
    RefreshChosenView();
    if (ChosenTexts[tool]->FileCount() > 0)
        view_.EnableClearAndOK(true, true);
}

bool TChooseTextsLogic::HandOver() {
    const tool_type tool = CurrentTool();
    TKNFileDetails& list = *ChosenTexts[tool];
    // Emptied first, so that a failed save leaves no stale choice behind.
    SetChosenTextFiles(tool, u"", 0);
    bool saved = false;
    {
        THourglass hourglass(view_);
        saved = list.SavedToTempFile();
    }
    const UnicodeString file = list.TempFilename();
    if (!saved) {
        Kvane_error_dlgs_1::FailedToSave(file);
        return false;
    }
    SetNewChoiceOfTextFiles(tool, true);
    SetChosenTextFiles(tool, file.c_str(), list.FileCount());
    return true;
}

void TChooseTextsLogic::ButtonCloseClick() {
    HandOver();
    view_.HideChooser();
    FormClose();
}

void TChooseTextsLogic::FormClose() {
    ShowChoiceStatus();
    const tool_type tool = CurrentTool();
    auto window = static_cast<HWND>(GetActiveChildToolWindow(tool));
    if (window == 0)
        window = view_.ToolListActiveWindow(tool);
    if (window != 0)
        view_.BringToForeground(window);
    PostCommandToWindow(window, kReloadChosenTexts);
}

// ---------------------------------------------------------------------------
// Tools and lists

void TChooseTextsLogic::SelectTool(tool_type kind, bool from_tool_box) {
    kind = ChooserTool(kind);
    if (!from_tool_box) {
        if (view_.ToolBoxTool() == last_active_tool_)
            return;
        view_.SetToolBoxTool(kind);
    }
    const tool_type previous = ChooserTool(last_active_tool_);
    NewChosenList(kind);
    WriteLastActiveTool(kind);
    RefreshChosenView();
    if ((previous != kind && ChosenTexts[previous]->FileCount() > 0) || ChosenTexts[kind]->FileCount() > 0)
        return;
    LoadStarterText();
}

void TChooseTextsLogic::ChosenListError(void*) {
    throw std::runtime_error("Text filename handling error");
}

void TChooseTextsLogic::ZipCountRead(std::int32_t count) {
    SetMessage(Counted(count));
}

void TChooseTextsLogic::FolderReached(const UnicodeString& folder) {
    SetMessage(folder);
}

bool TChooseTextsLogic::FilesPercent(std::int32_t percent) {
    view_.SetProgress(percent);
    MyYieldProcess();
    return true;
}

bool TChooseTextsLogic::NewChosenList(std::int32_t tool) {
    if (tool < 0 || tool > 9)
        return false;
    ChosenTexts[tool].reset();
    auto list = std::make_unique<TKNFileDetails>(
        GetRestrictTo3LetterExtensions(), static_cast<tool_type>(tool),
        TChosenFilesErrorEvent::Of<&TChooseTextsLogic::ChosenListError>(this));
    list->ClearThem();
    list->OnZipRead = TDoneZipReadingEvent::Of<&TChooseTextsLogic::ZipCountRead>(this);
    list->OnFolder = TFileNameEvent::Of<&TChooseTextsLogic::FolderReached>(this);
    list->OnFilesPercent = TProgressChangedFunct::Of<&TChooseTextsLogic::FilesPercent>(this);
    ChosenTexts[tool] = std::move(list);
    return true;
}

void TChooseTextsLogic::LoadStarterText() {
    if (GetUserHasUsedKvane())
        return;
    const UnicodeString name = GermanLocale ? u"Kinderrechtskonvention_Auszug.txt" : u"english_sample.txt";
    const UnicodeString file = IncludeTrailingPathDelimiter(DefaultTextFolder()) + name;
    if (!FileExists(file))
        return;
    TKNFileDetails& list = CurrentList();
    TChosenFileRec rec;
    rec.data.FolderIndex = -1;
    rec.data.Words = -1;
    rec.data.Size = FileSize(file);
    rec.data.FileDate = GetFileAge(file);
    rec.data.KindOfFile = fc_Unknown;
    rec.data.TextualDateAndTime = JulianDateRoutines::DateTimeToJulianAddingConst(rec.data.FileDate);
    rec.ShortFileName = name;
    rec.jump_to = std::make_unique<T1LongintList>();
    list.AddIfNotInAlready(std::move(rec), ExcludeTrailingPathDelimiter(DefaultTextFolder()));
    UnicodeString notes = Format(u"%s automatically loaded for you to get started", {name});
    if (!GermanLocale)
        notes += u"\r\nTo choose the right language:\r\nSettings | Adjust Settings | Text and Languages";
    view_.SetNotesText(notes);
    RefreshChosenView();
    ShowChoiceStatus();
}

// ---------------------------------------------------------------------------
// The left list

bool TChooseTextsLogic::InZipMode() const {
    return SelectedShellItem.item.ItemType == tf_zip_file ||
           SelectedShellItem.item.ItemType == tf_folder_in_zip;
}

void TChooseTextsLogic::ClearZipState() {
    Unzipper.Clear();
    SelectedShellItem = TFileItemPlusLevel{};
}

void TChooseTextsLogic::GoToFolder(const UnicodeString& folder) {
    // Going to a folder leaves any archive that was open.
    ClearZipState();
    shell_folder_ = folder;
    view_.ShowShellFolder(folder);
    ListShellFolder();
}

void TChooseTextsLogic::ListShellFolder() {
    THourglass hourglass(view_);
    FListOfAFolder.Clear();
    if (InZipMode()) {
        ListZipLevel(SelectedShellItem.zippath_items, SelectedShellItem.ziplevel, Unzipper, &FListOfAFolder);
    } else if (!shell_folder_.empty()) {
        ListFolderItems(shell_folder_, view_.FileSpecText(), kListFiles | kListFolders | kListHidden,
                        &FListOfAFolder, false, ShellSortColumn, true, shell_);
    }
    view_.SelectShellRows({});
    view_.SetShellRowCount(FListOfAFolder.Count());
    if (FListOfAFolder.Count() > 0)
        view_.MakeShellRowVisible(0);
    ShowListingCounts();
}

void TChooseTextsLogic::ShowListingCounts() {
    std::int32_t files = 0;
    std::int32_t folders = 0;
    for (int i = 0; i < FListOfAFolder.Count(); ++i) {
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
    ClearZipState();
    SelectedShellItem.item = item;
    SelectedShellItem.item.ZipRec.ParentFile = item.Shortname;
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
        SelectedShellItem.zippath_items.push_back(item.Shortname);
        ++SelectedShellItem.ziplevel;
        ListShellFolder();
        break;
    default:
        break;
    }
}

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
    if (column < win_sort_nome || column > win_sort_atributos)
        return;
    const std::vector<std::int32_t> selected = view_.SelectedShellRows();
    const UnicodeString remembered = selected.empty() ? UnicodeString() : FListOfAFolder[selected.front()];
    view_.SelectShellRows({});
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
        return item.ModDate == 0 ? UnicodeString() : FormatDateTime(u"ddddd t", item.ModDate);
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
    if (IsZipRelated(item))
        look.Colour = TShellRowColour::Zip;
    else if (item.Attributes & (faReadOnly | faHidden | faSysFile))
        look.Colour = TShellRowColour::Grey;
    return look;
}

void TChooseTextsLogic::ShellSelectionChanged() {
    CurrentListviewIsShell = true;
    ShowChoiceStatus();
}

// ---------------------------------------------------------------------------
// The right list

void TChooseTextsLogic::RefreshChosenView() {
    const TKNFileDetails& list = CurrentList();
    view_.SetChosenRowCount(list.FileCount());
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < list.FileCount(); ++i)
        total += std::max<std::int64_t>(list.Files().Get(i).data.Size, 0);
    // The shared field holds 32 bits: a larger total shows as the most it can.
    const auto kept = static_cast<std::uint32_t>(std::min<std::int64_t>(total, 0xFFFFFFFF));
    SetTotalBytes(static_cast<std::int32_t>(kept));
    view_.RepaintLists();
}

void TChooseTextsLogic::ShowChoiceStatus() {
    if (BulkSelecting)
        return;
    std::int32_t files = 0;
    for (std::int32_t row : view_.SelectedShellRows()) {
        if (row >= 0 && row < FListOfAFolder.Count() &&
            !IsFolderItem(static_cast<const TFileItemHolder*>(FListOfAFolder.Objects(row))->Rec))
            ++files;
    }
    view_.SetPanelText(tusp_this, Counted(files));
    const TKNFileDetails& list = CurrentList();
    SetMessage(ValueToByteStr(list.TotalBytes()));
    SetMessage(Format(u"%.0n stored", {static_cast<double>(list.FileCount())}));
    if (list.FileCount() > 0)
        SetUserHasUsedKvane(true);
}

void TChooseTextsLogic::ChosenColumnClick(std::int32_t column) {
    if (column < 0 || column >= static_cast<std::int32_t>(std::size(kChosenColumnSorts)))
        return;
    TKNFileDetails& list = CurrentList();
    const std::vector<std::int32_t> selected = view_.SelectedChosenRows();
    const UnicodeString remembered = selected.empty() ? UnicodeString() : list.FullFilename(selected.front());
    view_.SelectChosenRows({});
    const TChosenFileSort_type kind = kChosenColumnSorts[column];
    if (kind == last_chosen_sort_)
        fDownSort_chosen = !fDownSort_chosen;
    last_chosen_sort_ = kind;
    list.SetMainSort(kind);
    {
        THourglass hourglass(view_);
        list.DoASort(fDownSort_chosen);
    }
    if (!remembered.empty() && list.FileCount() < kReselectBelow) {
        for (std::int32_t i = 0; i < list.FileCount(); ++i) {
            if (list.FullFilename(i) == remembered) {
                view_.SelectChosenRows({i});
                view_.MakeChosenRowVisible(i);
                break;
            }
        }
    }
    RefreshChosenView();
}

UnicodeString TChooseTextsLogic::ChosenCellText(std::int32_t row, std::int32_t column) const {
    const TKNFileDetails& list = *ChosenTexts[ChooserTool(last_active_tool_)];
    if (list.Sorting || row < 0 || row >= list.FileCount())
        return {};
    const TChosenFileHolder& file = list.Files().Get(row);
    switch (column) {
    case 0:
        return list.FolderName(row);
    case 1:
        return file.ShortFileName;
    case 2:
        return TKNFileDetails::SizeAsString(file.data.Size);
    case 3:
        return TKNFileDetails::WordsAsString(file.data.Words);
    case 4:
        return file.data.Size == 0 ? UnicodeString(u"zero size")
                                   : TextFormatAsString(static_cast<TKNFileFormat>(file.data.KindOfFile));
    case 5:
        return TKNFileDetails::FormatJulianDateAsString(
            file.data.TextualDateAndTime, static_cast<TTimeLinePlotbase>(GetTimeLinePlotBase()));
    case 6:
        return TKNFileDetails::WantedAsString(static_cast<TFileWantedType>(file.data.Wanted));
    default:
        return {};
    }
}

void TChooseTextsLogic::ChosenRowClicked(std::int32_t row) {
    CurrentListviewIsShell = false;
    const TKNFileDetails& list = CurrentList();
    if (row < 0 || row >= list.FileCount())
        return;
    SetMessage(Format(u"%d/%d: %s", {row + 1, list.FileCount(), list.FullFilename(row)}));
}

// ---------------------------------------------------------------------------
// Storing and removing

bool TChooseTextsLogic::NoToolWindowQuestionAgreed() {
    const tool_type tool = CurrentTool();
    if (NoToolsOpenWarning || view_.ToolWindowsOpen())
        return true;
    if (Kvane_error_dlgs_1::ChoosingTextFilesForOK(view_.DialogOwner(), tool, NoToolsOpenWarning) ==
        Kvane_error_dlgs_1::kAnswerOK)
        return true;
    view_.FocusOn(TChooserControl::ToolBox);
    return false;
}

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

void TChooseTextsLogic::AddPlainFile(const TKNFileItemRec& item, const UnicodeString& base_folder) {
    TChosenFileRec rec;
    rec.data.FolderIndex = CurrentList().GetFolderIndex(base_folder);
    rec.data.FileDate = item.ModDate;
    rec.data.Size = item.Size;
    rec.data.Words = -1;
    rec.data.KindOfFile = fc_Unknown;
    rec.data.TextualDateAndTime = JulianDateRoutines::DateTimeToJulianAddingConst(item.ModDate);
    rec.ShortFileName = item.Shortname;
    rec.jump_to = std::make_unique<T1LongintList>();
    CurrentList().AddIfNotInAlready(std::move(rec), base_folder);
}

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
        THourglass hourglass(view_);
        const UnicodeString spec = view_.FileSpecText();
        for (std::int32_t row : view_.SelectedShellRows()) {
            MyYieldProcess();
            if (row < 0 || row >= FListOfAFolder.Count())
                continue;
            const TKNFileItemRec item = FListOfAFolder.GetDetails(row);
            switch (item.ItemType) {
            case tf_folder:
                fPathContentsAdded +=
                    list.AddedFolderContents(IncludeTrailingPathDelimiter(base) + item.Shortname, spec,
                                             view_.SubFoldersTicked(), view_.ZipFilesTicked());
                break;
            case tf_zip_file:
                if (!WarnedAboutZips && !Kvane_error_dlgs_1::AreYouSureYouWantTo(
                                            view_.DialogOwner(), Format(u"include %s", {item.Shortname})))
                    break;
                WarnedAboutZips = true;
                SetSelectedShellItemForZip(item);
                AddContentsOfZipFileToSelected(base);
                break;
            case tf_folder_in_zip:
                SelectedShellItem.zippath_items.push_back(item.Shortname);
                ++SelectedShellItem.ziplevel;
                AddContentsOfZipFileToSelected(base);
                --SelectedShellItem.ziplevel;
                SelectedShellItem.zippath_items.pop_back();
                break;
            case tf_file_in_zip:
            case tf_zip_in_zip:
                break;
            default:
                if ((item.PDFDoc || item.WordDoc) &&
                    !Kvane_error_dlgs_1::AreYouSureYouWantTo(view_.DialogOwner(),
                                                             u"include PDFs, Word and RTF documents"))
                    break;
                AddPlainFile(item, base);
                break;
            }
        }
        if (list.ZipsAdded() > 0)
            list.CheckDuplicates();
    }
    RefreshChosenView();
    ShowChoiceStatus();
    const bool any = list.FileCount() > 0;
    view_.EnableClearAndOK(any, any);
    const std::int64_t seconds = SecondsBetween(ClockNow(), started);
    if (seconds > 5)
        SetMessage(message_text_ + u"(" + Format(u"took %d seconds", {static_cast<std::int32_t>(seconds)}) +
                   u")");
    const UnicodeString spec = view_.FileSpecText();
    if (list.FileCount() == before && spec != u"*.*")
        Kvane_error_dlgs_2::ReportedAFact(view_.DialogOwner(),
                                          Format(u"\"%s\" not found in \"%s\"", {spec, base}), kChooserHelp);
    MyYieldProcess();
    view_.FocusOn(TChooserControl::ShellList);
}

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
        file.data.FolderIndex = -1;
        file.data.Words = -1;
        file.data.Zip_Num = rec.indexnum;
        file.data.KindOfFile = fc_Unknown;
        TZipEntryDetails details;
        if (open && Unzipper.EntryDetails(rec.indexnum - 1, details)) {
            file.data.Size = details.Size;
            file.data.FileDate = details.DateTime;
        }
        file.data.TextualDateAndTime = JulianDateRoutines::DateTimeToJulianAddingConst(file.data.FileDate);
        file.ShortFileName = names.Shortname;
        file.jump_to = std::make_unique<T1LongintList>();
        list.AddIfNotInAlready(std::move(file), names.Folder);
    }
    if (open)
        Unzipper.Close();
}

void TChooseTextsLogic::RemoveSelected() {
    TKNFileDetails& list = CurrentList();
    if (list.FileCount() == 0)
        return;
    std::vector<std::int32_t> rows = view_.SelectedChosenRows();
    std::erase_if(rows, [&](std::int32_t row) { return row < 0 || row >= list.FileCount(); });
    if (!rows.empty() && static_cast<std::int32_t>(rows.size()) < list.FileCount()) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        const std::int32_t first = rows.front();
        view_.SelectChosenRows({});
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            list.Delete(*it);
        RefreshChosenView();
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
    if (form_shown_yet)
        ShowChoiceStatus();
}

// ---------------------------------------------------------------------------
// Commands on the chosen list

void TChooseTextsLogic::ButtonFavouritesGetClick() {
    if (!NoToolWindowQuestionAgreed())
        return;
    const tool_type tool = CurrentTool();
    TChooserFileRequest request;
    request.Filter = kFavouritesFilter;
    request.InitialDir = ReadWriteFolder();
    request.FileName =
        IncludeTrailingPathDelimiter(request.InitialDir) + Tool_Name(tool) + u"_" + kFavouritesName + u".dat";
    if (!view_.RunOpenDialog(request))
        return;
    TKNFileDetails& list = *ChosenTexts[tool];
    TVLFileReadMode mode = tvl_failed;
    {
        THourglass hourglass(view_);
        try {
            mode = list.ReadChosenFromFile(request.FileName);
        } catch (const std::exception&) {
            mode = tvl_failed;
        }
    }
    if (mode == tvl_failed) {
        Kvane_error_dlgs_1::IsntACurrentKvaneFile(view_.DialogOwner(), request.FileName);
        RefreshChosenView();
        return;
    }
    SetUserHasUsedKvane(true);
    view_.SetNotesText(list.Notes().Text());
    RefreshChosenView();
    ShowChoiceStatus();
    Kvane_error_dlgs_1::NFilesLoaded(view_.DialogOwner(), list.FileCount());
    if (list.FileCount() > 0)
        view_.EnableClearAndOK(true, true);
}

void TChooseTextsLogic::ButtonSaveFavouritesClick(bool as_text) {
    const tool_type tool = CurrentTool();
    TKNFileDetails& list = *ChosenTexts[tool];
    if (list.FileCount() == 0) {
        Kvane_error_dlgs_1::NoXSelected(view_.DialogOwner(), u"files");
        return;
    }
    TChooserFileRequest request;
    request.Filter = kFavouritesFilter;
    request.FilterIndex = as_text ? 2 : 1;
    request.DefaultExt = as_text ? u"txt" : u"dat";
    request.InitialDir = ReadWriteFolder();
    request.FileName =
        IncludeTrailingPathDelimiter(request.InitialDir) + Tool_Name(tool) + u"_" + kFavouritesName;
    if (!view_.RunSaveDialog(request))
        return;
    const bool plain = request.FilterIndex == 2;
    UnicodeString file = request.FileName;
    // A name typed without an extension takes the one of the chosen filter.
    if (ExtractFileExt(file).empty())
        file += plain ? u".txt" : u".dat";
    for (std::int32_t i = list.FileCount() - 1; i >= 0; --i) {
        if (list.Files().Get(i).data.Wanted == cf_unwanted)
            list.Delete(i);
    }
    list.Notes().Clear();
    list.Notes().Add(view_.NotesText());
    const bool saved = plain ? list.WriteAllChosenToFileAsPlainText(file) : list.SaveAllChosenToFile(file);
    if (saved)
        Kvane_error_dlgs_1::NFilesSaved(view_.DialogOwner(), list.FileCount());
    else
        Kvane_error_dlgs_1::FailedToSave(file);
    RefreshChosenView();
}

void TChooseTextsLogic::ButtonSaveTextListClick() {
    TKNFileDetails& list = CurrentList();
    if (list.FileCount() == 0) {
        Kvane_error_dlgs_1::FirstChooseTexts(view_.DialogOwner());
        return;
    }
    TChooserFileRequest request;
    request.Filter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*";
    request.DefaultExt = u"txt";
    request.FilterIndex = 1;
    request.InitialDir = ReadWriteFolder();
    if (!view_.RunSaveDialog(request))
        return;
    UnicodeString file = request.FileName;
    if (request.FilterIndex == 1 && ExtractFileExt(file).empty())
        file += u".txt";
    bool saved = false;
    {
        THourglass hourglass(view_);
        saved = list.WriteAllChosenToFileAsPlainText(file);
        view_.SetProgress(100);
    }
    if (!saved)
        Kvane_error_dlgs_1::FailedToSave(file);
}

void TChooseTextsLogic::ShuffleChosen(TKNFileDetails& list) {
    const TChosenFileSort_type previous = list.MainSort();
    list.SetMainSort(chosen_randomico);
    list.DoASort(true);
    list.SetMainSort(previous);
}

void TChooseTextsLogic::RandomClick() {
    ShuffleChosen(CurrentList());
    const std::int32_t rows = FListOfAFolder.Count();
    const std::int32_t folders = std::clamp(FListOfAFolder.folders, 0, rows);
    if (rows > folders) {
        std::uniform_int_distribution<std::int32_t> draw(0, rows - folders - 1);
        for (std::int32_t i = folders; i < rows; ++i) {
            if (FListOfAFolder.GetDetails(i).ItemType == tf_folder)
                continue;
            const std::int32_t j = folders + draw(random_);
            if (j != i && j < rows && FListOfAFolder.GetDetails(j).ItemType != tf_folder)
                FListOfAFolder.Exchange(i, j);
        }
    }
    RefreshChosenView();
    view_.FocusOn(TChooserControl::ShellList);
}

void TChooseTextsLogic::RandomSelectionClick() {
    TKNFileDetails& list = CurrentList();
    UnicodeString answer = IntToStr(list.FileCount());
    if (!view_.AskText(u"Random selection", u"How many?", answer))
        return;
    std::int32_t n = 0;
    if (!ReadWholeNumber(answer, n) || n <= 0 || n >= list.FileCount())
        return;
    ShuffleChosen(list);
    while (list.FileCount() > n)
        list.Delete(n);
    RefreshChosenView();
    SetMessage(Format(u"%.0n randomly sorted files", {static_cast<double>(list.FileCount())}));
}

void TChooseTextsLogic::AdvGlowButtonDateAndTimeClick() {
    view_.OpenDateDialog();
}

void TChooseTextsLogic::SetSelectedChosenDates(double julian_date) {
    TKNFileDetails& list = CurrentList();
    for (std::int32_t row : view_.SelectedChosenRows())
        list.SetFileDate(row, julian_date);
    RefreshChosenView();
}

std::int32_t TChooseTextsLogic::NumberOfChosen() {
    return CurrentList().FileCount();
}

UnicodeString TChooseTextsLogic::ChosenFullName(std::int32_t n) {
    return CurrentList().FullFilename(n);
}

void TChooseTextsLogic::TellChosenDate(std::int32_t n, TDateTime date) {
    CurrentList().SetFileDate(n, JulianDateRoutines::DateTimeToJulianAddingConst(date));
}

void TChooseTextsLogic::SetChosenDatesFromList(const UnicodeString& list_file) {
    if (!FileExists(list_file))
        return;
    THourglass hourglass(view_);
    TFileDateUpdater updater(
        TFileDateUpdater::TGetNumberOfFiles::Of<&TChooseTextsLogic::NumberOfChosen>(this),
        TFileDateUpdater::TGetAFilename::Of<&TChooseTextsLogic::ChosenFullName>(this),
        TFileDateUpdater::TTellAFileDate::Of<&TChooseTextsLogic::TellChosenDate>(this));
    updater.HandleAFileList(list_file);
}

void TChooseTextsLogic::RereadChosenDates() {
    TKNFileDetails& list = CurrentList();
    for (std::int32_t i = 0; i < list.FileCount(); ++i) {
        // A zip member takes its archive's date.
        const UnicodeString name =
            list.Files().Get(i).data.Zip_Num > 0
                ? ZipFileFullFileName(list.FullFilename(i), global_current_zip_ext_slash)
                : list.FullFilename(i);
        const TDateTime age = GetFileAge(name);
        if (age >= 0)
            list.SetFileDate(i, JulianDateRoutines::DateTimeToJulianAddingConst(age));
    }
    RefreshChosenView();
}

void TChooseTextsLogic::ButtonUnicodeTestClick() {
    TKNFileDetails& list = CurrentList();
    bool mixed = false;
    bool utf8 = false;
    bool ansi = false;
    {
        THourglass hourglass(view_);
        view_.SetProgress(0);
        view_.SetStopPanelVisible(true);
        list.CheckForUnicode(mixed, utf8, ansi);
        view_.SetProgress(-1);
        view_.SetStopPanelVisible(false);
    }
    RefreshChosenView();
    if (!mixed && !utf8)
        return;
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    const UnicodeString language = FixedWideText(settings.language_info.nome);
    if (!Kvane_error_dlgs_1::ConvertMixedFormatsToUNicode(view_.DialogOwner(), ansi, language))
        return;
    {
        THourglass hourglass(view_);
        list.ConvertUTF8sToUnicode(static_cast<std::uint16_t>(LCIDToCodePage(settings.language_info.lcid)));
    }
    RefreshChosenView();
}

void TChooseTextsLogic::ButtonCheckFilesClick() {
    TKNFileDetails& list = CurrentList();
    if (list.FileCount() == 0)
        return;
    const std::int32_t previous = list.FileCount();
    std::int32_t remaining = 0;
    {
        THourglass hourglass(view_);
        remaining = list.CheckFilesExist();
    }
    Kvane_error_dlgs_1::NFilesPresentOnDisk(view_.DialogOwner(), remaining, previous);
    RefreshChosenView();
}

UnicodeString TChooseTextsLogic::ItemFullName(std::int32_t row) const {
    return row >= 0 && row < FListOfAFolder.Count() ? FListOfAFolder[row] : UnicodeString();
}

void TChooseTextsLogic::ButtonViewinNotepadClick() {
    UnicodeString file;
    if (CurrentListviewIsShell) {
        const std::vector<std::int32_t> rows = view_.SelectedShellRows();
        if (rows.empty() || rows.front() >= FListOfAFolder.Count())
            return;
        const TKNFileItemRec item = FListOfAFolder.GetDetails(rows.front());
        if (item.ItemType == tf_file_in_zip) {
            try {
                file = OpenedAZipFileToTempDir(Unzipper.ArchiveName(), item.ZipRec.indexnum);
            } catch (const EZipError&) {
                return;
            }
        } else if (!IsFolderItem(item) && item.ItemType != tf_zip_in_zip) {
            file = IncludeTrailingPathDelimiter(shell_folder_) + item.Shortname;
        }
    } else {
        const std::vector<std::int32_t> rows = view_.SelectedChosenRows();
        const TKNFileDetails& list = CurrentList();
        if (rows.empty() || rows.front() >= list.FileCount())
            return;
        try {
            file = list.Files().Get(rows.front()).data.Zip_Num > 0 ? list.TempFilewithZipOpened(rows.front())
                                                                   : list.FullFilename(rows.front());
        } catch (const EZipError&) {
            return;
        }
    }
    if (!file.empty())
        TryToEdit(0, file, ExtractFileDir(file));
}

void TChooseTextsLogic::ViewClick(tool_type viewer) {
    std::vector<UnicodeString> names;
    if (CurrentListviewIsShell) {
        for (std::int32_t row : view_.SelectedShellRows()) {
            if (row >= 0 && row < FListOfAFolder.Count() &&
                FListOfAFolder.GetDetails(row).ItemType == tf_ordinary_file)
                names.push_back(ItemFullName(row));
            if (static_cast<std::int32_t>(names.size()) == kMostViewed)
                break;
        }
    } else {
        const TKNFileDetails& list = CurrentList();
        for (std::int32_t row : view_.SelectedChosenRows()) {
            if (row >= 0 && row < list.FileCount())
                names.push_back(list.FullFilename(row));
            if (static_cast<std::int32_t>(names.size()) == kMostViewed)
                break;
        }
    }
    for (const UnicodeString& name : names)
        StartTool(viewer, name);
}

void TChooseTextsLogic::PrintStoredClick() {
    view_.PrintChosenList(CurrentTool());
}

void TChooseTextsLogic::HighlightAllClick() {
    if (FListOfAFolder.Count() == 0)
        return;
    {
        THourglass hourglass(view_);
        fbtnHighlightAllPressed = !fbtnHighlightAllPressed;
        BulkSelecting = true;
        std::vector<std::int32_t> rows;
        if (fbtnHighlightAllPressed) {
            for (std::int32_t i = 0; i < FListOfAFolder.Count(); ++i) {
                if (FListOfAFolder.GetDetails(i).ItemType != tf_folder)
                    rows.push_back(i);
            }
        }
        view_.SelectShellRows(rows);
        BulkSelecting = false;
    }
    view_.RepaintLists();
    ShowChoiceStatus();
    view_.FocusOn(TChooserControl::ShellList);
}

} // namespace kn
