// The text chooser's window life, its tool switch, the right-hand list of
// chosen texts with its sorting, and the hand-over of the choice to a tool.
// The listing, storing and the commands on the chosen list have files of
// their own beside this one.
#include "korvane/Korvane_file_chooseU_logic.h"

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

// ChosenColumnClick finds the remembered text again by comparing full names row by row. From 2000
// texts on it leaves out that search, and the selection stays cleared after the sort.
constexpr std::int32_t kReselectBelow = 2000;
// Posted by FormClose to the tool's window. The number is an agreement with the receiver, so it
// cannot be changed on this side alone.
constexpr std::uint16_t kReloadChosenTexts = 1241;

// Whether a folder's listing shows anything but folders.
bool ListsAnythingButFolders(const TKNFileStringlist& listing) {
    // An empty listing gives false just as one made up of folders does, so ButtonCloseClick treats
    // both alike.
    for (std::int32_t i = 0; i < listing.Count(); ++i)
        if (listing.GetDetails(i).ItemType != tf_folder)
            return true;
    return false;
}

// The chosen-list sort kinds by right-list column.
constexpr TChosenFileSort_type kChosenColumnSorts[] = {
    chosen_caminho,         chosen_nome_arquivo, chosen_tamanho,         chosen_palavras,
    chosen_tipo_de_arquivo, chosen_data_textual, chosen_whether_unwanted};

// Whether the system's locale is German.
bool SystemLocaleIsGerman() {
    // The first variable that is set and not empty decides, in this order: LC_ALL=en_GB gives
    // false even if LANG is de_DE. "de", "de_AT" and "de.UTF-8" count as German, "den" does not.
    // With none of them set the answer is false.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value[0] == 'd' && value[1] == 'e' &&
                   (value[2] == '\0' || value[2] == '_' || value[2] == '.');
    }
    return false;
}

} // namespace

tool_type ChooserTool(std::int32_t tool) {
    // The tools are numbered 0 to 9, and a number outside that range becomes 0, so the result can
    // index ChosenTexts without a further test.
    return tool >= 0 && tool < 10 ? static_cast<tool_type>(tool) : static_cast<tool_type>(0);
}

// ---------------------------------------------------------------------------
// Life

TChooseTextsLogic::TChooseTextsLogic(TChooseTextsView& view, TShellInformation& shell)
    : view_(view), shell_(shell), random_(std::random_device{}()) {
    AddToLogFile(u"creating text choose form 1");
    // The lists are built before the rest, because CurrentList dereferences the tool's entry
    // without testing it.
    for (std::int32_t tool = 0; tool < 10; ++tool)
        NewChosenList(tool);
    texts_chosen_for = 16;
    SetTextsChosenFor(16);
    GermanLocale = SystemLocaleIsGerman();
    // ViewClick starts its viewers through this callable and not through StartToolProgram
    // directly, so replacing it changes how they are started.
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
        // Freed while this object is still whole, since the lists hold callbacks bound to it by
        // NewChosenList.
        ChosenTexts[tool].reset();
    }
}

// The listener, if one is set, is told even when the tool has not changed.
void TChooseTextsLogic::WriteLastActiveTool(tool_type tool) {
    last_active_tool_ = tool;
    if (OnLastActiveToolWritten)
        OnLastActiveToolWritten(tool);
}

// Reading has a side effect: a number out of range is brought to 0 and written back, and the
// listener is called on each read.
tool_type TChooseTextsLogic::CurrentTool() {
    const tool_type tool = ChooserTool(last_active_tool_);
    WriteLastActiveTool(tool);
    return tool;
}

// The reference lasts until NewChosenList replaces that tool's entry, so it must not be kept
// across a call to SelectTool.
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
    // The user's own masks come last. They are left out when unset, empty or "*.*", which the
    // fixed items already contain.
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
    // Requests for a tool beyond the ten, or for one without a list, are ignored.
    if (tool > 9 || !ChosenTexts[tool])
        return;
    ChosenTexts[tool]->LoadedChosenFromTempFile();
    // This shows the current tool's list, whichever tool was reloaded.
    RefreshChosenView();
    if (ChosenTexts[tool]->FileCount() > 0)
        view_.EnableClearAndOK(true, true);
}

// Passes the choice on through a temporary file: the shared fields carry its name and the number
// of texts, not the texts themselves. True means that file and fields are in place; false means
// that the user was told of the failure and the fields stay empty.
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

// The order matters: the hand-over comes before FormClose, so that the temporary file and the
// shared fields are ready when the tool's window gets its reload command.
void TChooseTextsLogic::ButtonCloseClick() {
    // Nothing chosen over a folder that lists no texts: without a word the
    // tool would get none and the user would not know why.
    if (ChosenTexts[CurrentTool()]->FileCount() == 0 && !ListsAnythingButFolders(FListOfAFolder))
        Kvane_error_dlgs_1::InformationMessage(
            view_.DialogOwner(),
            Format(u"There are no texts in the folder %s, so none were chosen.", {shell_folder_}));
    HandOver();
    view_.HideChooser();
    FormClose();
}

void TChooseTextsLogic::FormClose() {
    ShowChoiceStatus();
    const tool_type tool = CurrentTool();
    // The shared record of active windows is asked first; the view's own tool list is the fallback
    // when that has none.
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
    // Read before WriteLastActiveTool overwrites it, since the test below asks whether the tool
    // being left holds texts. If it does, no starter text is loaded.
    const tool_type previous = ChooserTool(last_active_tool_);
    NewChosenList(kind);
    // Has to come before the refresh, which shows the list of whichever tool was written last.
    WriteLastActiveTool(kind);
    RefreshChosenView();
    if ((previous != kind && ChosenTexts[previous]->FileCount() > 0) || ChosenTexts[kind]->FileCount() > 0)
        return;
    LoadStarterText();
}

void TChooseTextsLogic::ChosenListError(void*) {
    // Turns the list's error event into an exception that unwinds out of the list operation under
    // way. If that is the read in ButtonFavouritesGetClick, the handler there catches it and the
    // file is reported as unusable.
    throw std::runtime_error("Text filename handling error");
}

void TChooseTextsLogic::ZipCountRead(std::int32_t count) {
    SetMessage(Counted(count));
}

void TChooseTextsLogic::FolderReached(const UnicodeString& folder) {
    SetMessage(folder);
}

// Bound to OnFilesPercent in NewChosenList; the answer is true at whatever percentage is reported.
bool TChooseTextsLogic::FilesPercent(std::int32_t percent) {
    view_.SetProgress(percent);
    MyYieldProcess();
    return true;
}

bool TChooseTextsLogic::NewChosenList(std::int32_t tool) {
    if (tool < 0 || tool > 9)
        return false;
    // Frees the old list together with the texts chosen for this tool. References obtained earlier
    // from CurrentList are invalid from here on.
    ChosenTexts[tool].reset();
    auto list = std::make_unique<TKNFileDetails>(
        GetRestrictTo3LetterExtensions(), static_cast<tool_type>(tool),
        TChosenFilesErrorEvent::Of<&TChooseTextsLogic::ChosenListError>(this));
    list->ClearThem();
    // The events are bound before the list is put in place, so code that reaches it through
    // CurrentList finds its handlers set.
    list->OnZipRead = TDoneZipReadingEvent::Of<&TChooseTextsLogic::ZipCountRead>(this);
    list->OnFolder = TFileNameEvent::Of<&TChooseTextsLogic::FolderReached>(this);
    list->OnFilesPercent = TProgressChangedFunct::Of<&TChooseTextsLogic::FilesPercent>(this);
    ChosenTexts[tool] = std::move(list);
    return true;
}

void TChooseTextsLogic::LoadStarterText() {
    // The sample is for users who have not used the suite yet. ShowChoiceStatus sets this flag
    // once a text is stored, so adding the sample below also ends the offer.
    if (GetUserHasUsedKvane())
        return;
    const UnicodeString name = GermanLocale ? u"Kinderrechtskonvention_Auszug.txt" : u"english_sample.txt";
    const UnicodeString file = IncludeTrailingPathDelimiter(DefaultTextFolder()) + name;
    if (!FileExists(file))
        return;
    TKNFileDetails& list = CurrentList();
    TChosenFileRec rec;
    // Here and for the words, -1 lies outside the real values, which start at 0. The folder is
    // given separately to AddIfNotInAlready, and the words have not been counted.
    rec.data.FolderIndex = -1;
    rec.data.Words = -1;
    rec.data.Size = FileSize(file);
    rec.data.FileDate = GetFileAge(file);
    rec.data.KindOfFile = fc_Unknown;
    // The text's own date starts out as the date of its file, converted to the Julian form the
    // list keeps.
    rec.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(rec.data.FileDate);
    rec.ShortFileName = name;
    rec.jump_to = std::make_unique<T1LongintList>();
    // The record owns jump_to through a unique pointer and therefore has to be moved. It must not
    // be read afterwards, which is why the notes below use name.
    list.AddIfNotInAlready(std::move(rec), ExcludeTrailingPathDelimiter(DefaultTextFolder()));
    UnicodeString notes = Format(u"%s automatically loaded for you to get started", {name});
    if (!GermanLocale)
        notes += u"\r\nTo choose the right language:\r\nSettings | Adjust Settings | Text and Languages";
    view_.SetNotesText(notes);
    RefreshChosenView();
    ShowChoiceStatus();
}

// ---------------------------------------------------------------------------
// The right list

void TChooseTextsLogic::RefreshChosenView() {
    const TKNFileDetails& list = CurrentList();
    view_.SetChosenRowCount(list.FileCount());
    // Summed in 64 bits, since a few large files already exceed 32. A negative size counts as 0 so
    // that it cannot pull the total down.
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < list.FileCount(); ++i)
        total += std::max<std::int64_t>(list.Files().Get(i).data.Size, 0);
    // The shared field holds 32 bits: a larger total shows as the most it can.
    const auto kept = static_cast<std::uint32_t>(std::min<std::int64_t>(total, 0xFFFFFFFF));
    // The cast keeps the bits: a total of 3000000000 is stored as -1294967296, and a reader gets
    // it back by treating the field as unsigned.
    SetTotalBytes(static_cast<std::int32_t>(kept));
    view_.RepaintLists();
}

void TChooseTextsLogic::ShowChoiceStatus() {
    // Set by HighlightAllClick while it selects many rows; that method calls here once more when
    // it has finished.
    if (BulkSelecting)
        return;
    std::int32_t files = 0;
    // Folders, inside a zip or not, are left out, so a selection of two folders and three texts
    // shows 3.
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
    // The column indexes kChosenColumnSorts, so the bound follows the table's length: seven
    // entries allow columns 0 to 6.
    if (column < 0 || column >= static_cast<std::int32_t>(std::size(kChosenColumnSorts)))
        return;
    TKNFileDetails& list = CurrentList();
    const std::vector<std::int32_t> selected = view_.SelectedChosenRows();
    // Remembered by full name because the sort changes the row numbers. Just the first selected
    // text can come back.
    const UnicodeString remembered = selected.empty() ? UnicodeString() : list.FullFilename(selected.front());
    view_.SelectChosenRows({});
    const TChosenFileSort_type kind = kChosenColumnSorts[column];
    // The direction flips when the same kind is asked for again. Clicking column 2 twice sorts by
    // size one way and then the other; moving on to column 3 keeps the direction in force.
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
    // Looked up directly, because CurrentList is not const and would notify the tool listener for
    // each cell drawn.
    const TKNFileDetails& list = *ChosenTexts[ChooserTool(last_active_tool_)];
    // During a sort the rows are still changing places, so the cells read as empty instead of
    // showing a half-sorted order.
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
        // The size is tested first, as an empty file has no content from which a format could be
        // told.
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
    // Set before the range test, so a click outside the rows still makes the right list the one
    // that the shared commands work on.
    CurrentListviewIsShell = false;
    const TKNFileDetails& list = CurrentList();
    if (row < 0 || row >= list.FileCount())
        return;
    // Rows count from 0 but are shown from 1: row 4 of 20 reads "5/20:" followed by the full name.
    SetMessage(Format(u"%d/%d: %s", {row + 1, list.FileCount(), list.FullFilename(row)}));
}

} // namespace kn
