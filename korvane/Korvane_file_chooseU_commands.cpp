// The text chooser's commands on the chosen texts: favourites and saved
// lists, random order and selection, dates, the format test, the existence
// check, viewing and printing.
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

// ViewClick stops gathering names at this number, so a selection of 500 ordinary files starts ten
// viewers, not 500.
constexpr std::int32_t kMostViewed = 10;

// Labels and patterns alternate, and a filter index counts the pairs from 1: 1 is the .dat list, 2
// the plain text. ButtonSaveFavouritesClick relies on that order.
const char16_t* const kFavouritesFilter =
    u"Favourite text files (*.dat)|*.dat|self-edited Text file (*.txt)|*.txt";
// Loading and saving share this name, so the file proposed when saving is the one offered when
// loading.
const char16_t* const kFavouritesName = u"favourite_text_files";

// A whole number and nothing else.
bool ReadWholeNumber(const UnicodeString& text, std::int32_t& n) {
    // The empty test is needed because all_of is true for no characters. The digits test comes
    // before the conversion because TryStrToInt also takes signs, leading blanks and hexadecimal
    // forms. So "12" passes, while "-3", "1.5" and " 7" do not.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return false;
    // Digits alone can still be too large: "9999999999" does not fit 32 bits and gives false.
    return TryStrToInt(text, n);
}

} // namespace

// ---------------------------------------------------------------------------
// Commands on the chosen list

void TChooseTextsLogic::ButtonFavouritesGetClick() {
    if (!NoToolWindowQuestionAgreed())
        return;
    // The tool is read once, so that the proposed file name and the list filled after the dialog
    // belong to the same tool.
    const tool_type tool = CurrentTool();
    TChooserFileRequest request;
    request.Filter = kFavouritesFilter;
    request.InitialDir = ReadWriteFolder();
    request.FileName =
        IncludeTrailingPathDelimiter(request.InitialDir) + Tool_Name(tool) + u"_" + kFavouritesName + u".dat";
    if (!view_.RunOpenDialog(request))
        return;
    TKNFileDetails& list = *ChosenTexts[tool];
    // Starts as failed, and an exception from the read is turned into the same value, so one test
    // below covers both ways of failing.
    TVLFileReadMode mode = tvl_failed;
    {
        // The inner block ends before the messages are shown, so the hourglass is gone while a
        // dialog waits. Its destructor also restores the pointer if the read throws.
        THourglass hourglass(view_);
        try {
            mode = list.ReadChosenFromFile(request.FileName);
        } catch (const std::exception&) {
            mode = tvl_failed;
        }
    }
    if (mode == tvl_failed) {
        Kvane_error_dlgs_1::IsntACurrentKvaneFile(view_.DialogOwner(), request.FileName);
        // Needed after a failure too: the read works on the live list, and the row count shown
        // must match whatever it left there.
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

// Stores the current tool's list as a .dat file or as plain text. The as_text flag sets just the
// first proposal; the filter index read back after the dialog decides the form.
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
    // "wave" becomes "wave.dat" under filter 1 and "wave.txt" under filter 2, while "wave.2"
    // counts as having an extension and stays as typed.
    UnicodeString file = request.FileName;
    // A name typed without an extension takes the one of the chosen filter.
    if (ExtractFileExt(file).empty())
        file += plain ? u".txt" : u".dat";
    // Unwanted texts leave the live list, not just the saved file, once the dialog has been
    // accepted. Counting down keeps the indexes still to be visited valid: with 1 and 3 unwanted
    // out of five, 3 goes first and 1 is still in its place.
    for (std::int32_t i = list.FileCount() - 1; i >= 0; --i) {
        if (list.Files().Get(i).data.Wanted == cf_unwanted)
            list.Delete(i);
    }
    // Without the clearing, a second save would append the notes box to the notes kept from the
    // first.
    list.Notes().Clear();
    list.Notes().Add(view_.NotesText());
    const bool saved = plain ? list.WriteAllChosenToFileAsPlainText(file) : list.SaveAllChosenToFile(file);
    if (saved)
        Kvane_error_dlgs_1::NFilesSaved(view_.DialogOwner(), list.FileCount());
    else
        Kvane_error_dlgs_1::FailedToSave(file);
    RefreshChosenView();
}

// Unlike ButtonSaveFavouritesClick, this writes the list as it stands: unwanted entries stay in it
// and its notes are not touched.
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
    // Under "All files" a name without an extension is kept as typed.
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

// Random order is a one-off sort. The sort kind is switched for a single DoASort and then put back
// without sorting again, so the rows stay shuffled while the list keeps its former kind for later
// sorts.
void TChooseTextsLogic::ShuffleChosen(TKNFileDetails& list) {
    const TChosenFileSort_type previous = list.MainSort();
    list.SetMainSort(chosen_randomico);
    list.DoASort(true);
    list.SetMainSort(previous);
}

// Reorders both sides: the chosen list through ShuffleChosen, and the left listing by swapping
// rows in place below its leading folders.
void TChooseTextsLogic::RandomClick() {
    ShuffleChosen(CurrentList());
    const std::int32_t rows = FListOfAFolder.Count();
    const std::int32_t folders = std::clamp(FListOfAFolder.folders, 0, rows);
    if (rows > folders) {
        // The distribution needs a lower bound no greater than its upper one, hence the test that
        // rows exceed folders. With 10 rows and 3 folders it draws 0 to 6, which becomes rows 3 to
        // 9.
        std::uniform_int_distribution<std::int32_t> draw(0, rows - folders - 1);
        for (std::int32_t i = folders; i < rows; ++i) {
            // Folders met beyond the leading block stay put, both as the row to move and as the
            // partner drawn for it.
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
    // The full count is the answer offered first. Accepting it unchanged ends the call without a
    // shuffle, since n has to be smaller than the count.
    UnicodeString answer = IntToStr(list.FileCount());
    if (!view_.AskText(u"Random selection", u"How many?", answer))
        return;
    std::int32_t n = 0;
    if (!ReadWholeNumber(answer, n) || n <= 0 || n >= list.FileCount())
        return;
    ShuffleChosen(list);
    // After the shuffle the first n rows are a random pick, and deleting at index n trims the
    // tail. With 50 texts and n = 5, index 5 is deleted 45 times and rows 0 to 4 remain.
    while (list.FileCount() > n)
        list.Delete(n);
    RefreshChosenView();
    SetMessage(Format(u"%.0n randomly sorted files", {static_cast<double>(list.FileCount())}));
}

void TChooseTextsLogic::AdvGlowButtonDateAndTimeClick() {
    view_.OpenDateDialog();
}

// The date is passed on unconverted, so it must already be in the Julian form the list keeps.
void TChooseTextsLogic::SetSelectedChosenDates(double julian_date) {
    TKNFileDetails& list = CurrentList();
    for (std::int32_t row : view_.SelectedChosenRows())
        list.SetFileDate(row, julian_date);
    RefreshChosenView();
}

// One of the three callbacks SetChosenDatesFromList hands to the updater. They look up the current
// tool's list at the moment of the call, so the tool must stay the same while a list file is
// handled.
std::int32_t TChooseTextsLogic::NumberOfChosen() {
    return CurrentList().FileCount();
}

UnicodeString TChooseTextsLogic::ChosenFullName(std::int32_t n) {
    return CurrentList().FullFilename(n);
}

// Bridges two date forms: the updater hands over a TDateTime, the list keeps a Julian value.
void TChooseTextsLogic::TellChosenDate(std::int32_t n, TDateTime date) {
    CurrentList().SetFileDate(n, JulianDateRoutines::DateTimeToJulianAddingConst(date));
}

void TChooseTextsLogic::SetChosenDatesFromList(const UnicodeString& list_file) {
    // A missing list file ends the call without a message and leaves the dates as they were.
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
        // With a negative age the text keeps the date it had.
        if (age >= 0)
            list.SetFileDate(i, JulianDateRoutines::DateAndTimeToJulianAddingConst(age));
    }
    RefreshChosenView();
}

// Tests first and converts second. CheckForUnicode fills three flags; mixed or utf8 leads to the
// question whether to convert, while ansi merely goes into that question.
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
        // The code page is that of the language in the text settings. Sixteen bits are enough for
        // Windows code page numbers such as 1252 or 65001.
        list.ConvertUTF8sToUnicode(static_cast<std::uint16_t>(LCIDToCodePage(settings.language_info.lcid)));
    }
    RefreshChosenView();
}

void TChooseTextsLogic::ButtonCheckFilesClick() {
    TKNFileDetails& list = CurrentList();
    if (list.FileCount() == 0)
        return;
    // Taken before the check, so that the message can set the remaining number against the earlier
    // one.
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

// Opens the first selected row of the list used last, as CurrentListviewIsShell tells. For a
// folder or a zip inside a zip the file name stays empty, and the last test then skips the editor.
void TChooseTextsLogic::ButtonViewinNotepadClick() {
    UnicodeString file;
    if (CurrentListviewIsShell) {
        const std::vector<std::int32_t> rows = view_.SelectedShellRows();
        if (rows.empty() || rows.front() >= FListOfAFolder.Count())
            return;
        const TKNFileItemRec item = FListOfAFolder.GetDetails(rows.front());
        if (item.ItemType == tf_file_in_zip) {
            try {
                // A text inside an archive has no path an editor could open, so it is unpacked to
                // a temporary folder first. An EZipError ends the command without a message.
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
    // Names are gathered before the first viewer starts. On the left side folders and zip entries
    // are passed over and do not use up a place among the ten.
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
        // Works as a toggle: the first press on a new listing selects, the next one clears. An
        // empty listing has returned above, so it does not flip the state.
        fbtnHighlightAllPressed = !fbtnHighlightAllPressed;
        // While this is set ShowChoiceStatus returns at once, which spares a recount for selection
        // changes reported during the call. It must be off again before the ShowChoiceStatus
        // below, or the panels keep their old counts.
        BulkSelecting = true;
        std::vector<std::int32_t> rows;
        if (fbtnHighlightAllPressed) {
            for (std::int32_t i = 0; i < FListOfAFolder.Count(); ++i) {
                if (FListOfAFolder.GetDetails(i).ItemType != tf_folder)
                    rows.push_back(i);
            }
        }
        // With the button released rows is empty, which clears the selection.
        view_.SelectShellRows(rows);
        BulkSelecting = false;
    }
    view_.RepaintLists();
    ShowChoiceStatus();
    view_.FocusOn(TChooserControl::ShellList);
}

} // namespace kn
