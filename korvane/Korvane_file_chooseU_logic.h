// The text chooser without its window: the left-hand listing of a folder or
// of one level of a zip archive, the chosen texts of each tool, storing and
// removing, the hand-over to the tool, and the commands on the chosen list.
// The window implements TChooseTextsView and forwards its events here. The
// class is one, its sources four: Korvane_file_chooseU_logic.cpp (window
// life, tools, the right list, the hand-over), _listing.cpp (the left list),
// _storing.cpp (storing and removing) and _commands.cpp (the commands).
#pragma once

#include "core/input/shared_chosen_files.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "korvane/allfiles_in_folderU.h"
#include "korvane/chosenfoldersbaseU.h"
#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace kn {

// Controls the logic may hand the focus to.
enum class TChooserControl : std::uint8_t { ToolBox, PathBox, ShellList, ChosenList };

// A file dialog's request and, after OK, its answer (FileName, FilterIndex).
struct TChooserFileRequest {
    UnicodeString Title;
    UnicodeString Filter; // "Name (*.dat)|*.dat|Name (*.txt)|*.txt"
    UnicodeString DefaultExt;
    UnicodeString InitialDir;
    UnicodeString FileName;
    std::int32_t FilterIndex = 1; // from 1
};

// How a left-hand row is drawn.
enum class TShellRowColour : std::uint8_t { Normal, Zip, Grey };
struct TShellRowLook {
    std::int32_t ImageIndex = 0;
    // PDF and word-processor documents: overlay image 3, struck out.
    bool Overlay = false;
    TShellRowColour Colour = TShellRowColour::Normal;
};

// What the logic needs from the chooser's window. Row numbers count from 0;
// lists of rows are in list order.
class TChooseTextsView {
public:
    virtual ~TChooseTextsView() = default;

    // The left list (the listing) and the right list (the chosen texts).
    virtual std::vector<std::int32_t> SelectedShellRows() = 0;
    virtual void SelectShellRows(const std::vector<std::int32_t>& rows) = 0; // the others unselected
    virtual void SetShellRowCount(std::int32_t count) = 0;
    virtual void MakeShellRowVisible(std::int32_t row) = 0;
    virtual std::vector<std::int32_t> SelectedChosenRows() = 0;
    virtual void SelectChosenRows(const std::vector<std::int32_t>& rows) = 0;
    virtual void SetChosenRowCount(std::int32_t count) = 0;
    virtual void MakeChosenRowVisible(std::int32_t row) = 0;
    // Both lists draw their rows again.
    virtual void RepaintLists() = 0;

    // The tool box: the tool of its selected item, and selecting the item of
    // a tool.
    virtual tool_type ToolBoxTool() = 0;
    virtual void SetToolBoxTool(tool_type tool) = 0;
    // The path box shows the folder listed.
    virtual void ShowShellFolder(const UnicodeString& folder) = 0;
    // "sub-folders" and ".zip files".
    virtual bool SubFoldersTicked() = 0;
    virtual bool ZipFilesTicked() = 0;
    // The box of file masks (e.g. "*.txt;*.htm").
    virtual UnicodeString FileSpecText() = 0;
    // The notes memo.
    virtual UnicodeString NotesText() = 0;
    virtual void SetNotesText(const UnicodeString& text) = 0;

    virtual void SetPanelText(TUtilitiesStatusPanels panel, const UnicodeString& text) = 0;
    // The "this" panel as a progress bar; -1 turns it back into text.
    virtual void SetProgress(std::int32_t percent) = 0;
    virtual void SetStopPanelVisible(bool visible) = 0;
    // "clear" and "OK".
    virtual void EnableClearAndOK(bool clear_enabled, bool ok_enabled) = 0;
    virtual void FocusOn(TChooserControl control) = 0;
    virtual void SetHourglass(bool on) = 0;

    // True with request.FileName (and FilterIndex) set when the user chose OK.
    virtual bool RunOpenDialog(TChooserFileRequest& request) = 0;
    virtual bool RunSaveDialog(TChooserFileRequest& request) = 0;
    // The input box ("Random selection", "How many?"): false for Cancel.
    virtual bool AskText(const UnicodeString& caption, const UnicodeString& prompt,
                         UnicodeString& answer) = 0;
    // Opens the date dialog without blocking; it calls back
    // SetSelectedChosenDates, SetChosenDatesFromList and RereadChosenDates.
    virtual void OpenDateDialog() = 0;
    // Prints the right list (its texts from ChosenCellText).
    virtual void PrintChosenList(tool_type tool) = 0;

    // Whether any tool window of the suite is open.
    virtual bool ToolWindowsOpen() = 0;
    // The active window of the tool's window list, 0 when none.
    virtual HWND ToolListActiveWindow(tool_type tool) = 0;
    virtual void BringToForeground(HWND window) = 0;
    // The chooser itself goes out of sight (it is never destroyed).
    virtual void HideChooser() = 0;
    // The window to centre questions on (opaque), or nullptr.
    virtual void* DialogOwner() = 0;
};

// n below 10, else 0: the tool whose list the chooser works on.
tool_type ChooserTool(std::int32_t tool);

// The size column of the left list: empty for folders; above 2 MB whole
// megabytes + "Mb", up to 2048 bytes the byte count + " bytes" ("1 byte"),
// else whole kilobytes + "Kb", with the user's thousands separator.
UnicodeString ShellSizeText(const TKNFileItemRec& item);
// "ZF" for a folder in a zip, "Z" for other zip items, then R, H, S, A.
UnicodeString ShellAttributesText(const TKNFileItemRec& item);
// The folder-count and file-count texts of the status panels ("1 folder",
// "0 folders"; "1 text", "2 files").
UnicodeString FolderCountText(std::int32_t folders);
UnicodeString FileCountText(std::int32_t files);

class TChooseTextsLogic {
public:
    // Makes the lists of tools 0 to 9 and lists the default text folder, so
    // the view must already answer. Both must outlive the object.
    TChooseTextsLogic(TChooseTextsView& view, TShellInformation& shell);
    ~TChooseTextsLogic();
    TChooseTextsLogic(const TChooseTextsLogic&) = delete;
    TChooseTextsLogic& operator=(const TChooseTextsLogic&) = delete;

    // --- The controller's last active tool
    // The window passes on the hub's value before showing the chooser; the
    // logic writes the chosen tool back through OnLastActiveToolWritten.
    void SetLastActiveTool(tool_type tool) { last_active_tool_ = tool; }
    tool_type LastActiveTool() const { return last_active_tool_; }
    std::function<void(tool_type)> OnLastActiveToolWritten;
    // ChooserTool(last active tool), written back.
    tool_type CurrentTool();
    TKNFileDetails& CurrentList();

    // --- Window life
    // The items of the file-mask box.
    std::vector<UnicodeString> FileMaskItems() const;
    // Showing (also for command 1240): selects the tool of the last active tool.
    void Shown();
    // Command 561: reloads the tool's list from its hand-over file.
    void ReloadChosenFiles(tool_type tool);
    // "OK": the hand-over, then the window hides and the tool is told (FormClose).
    void ButtonCloseClick();
    bool HandOver();
    void FormClose();

    // --- Tools and lists
    void SelectTool(tool_type kind, bool from_tool_box);
    bool NewChosenList(std::int32_t tool);
    void LoadStarterText();

    // --- The left list
    const UnicodeString& ShellFolder() const { return shell_folder_; }
    // Goes to the folder (path box, browse), leaving any zip, and lists it.
    void GoToFolder(const UnicodeString& folder);
    void ListShellFolder();
    // Double-click or Enter on a left row.
    void OpenShellRow(std::int32_t row);
    void Back();
    bool InZipMode() const;
    void SetSelectedShellItemForZip(const TKNFileItemRec& item);
    void ShellColumnClick(std::int32_t column);
    UnicodeString ShellCellText(std::int32_t row, std::int32_t column) const;
    TShellRowLook ShellRowLook(std::int32_t row) const;
    // A left row was selected or the selection changed.
    void ShellSelectionChanged();

    // --- The right list
    void RefreshChosenView();
    void ShowChoiceStatus();
    void ChosenColumnClick(std::int32_t column);
    UnicodeString ChosenCellText(std::int32_t row, std::int32_t column) const;
    // A click on a right row.
    void ChosenRowClicked(std::int32_t row);

    // --- Storing and removing
    void StoreSelectedItems();
    bool ConfirmStore(const UnicodeString& base_folder);
    void AddContentsOfZipFileToSelected(const UnicodeString& base_folder);
    // "clear", "clear selected from list", Delete.
    void RemoveSelected();
    void ClearAllClick();

    // --- Commands on the chosen list
    void ButtonFavouritesGetClick();
    void ButtonSaveFavouritesClick(bool as_text = false);
    void ButtonSaveTextListClick();
    void RandomClick();
    void RandomSelectionClick();
    void AdvGlowButtonDateAndTimeClick();
    void SetSelectedChosenDates(double julian_date);
    void SetChosenDatesFromList(const UnicodeString& list_file);
    void RereadChosenDates();
    void ButtonUnicodeTestClick();
    void ButtonCheckFilesClick();
    void ButtonViewinNotepadClick();
    // "view (File Viewer)" with tt_file_viewer, "view (Viewer)" with tt_viewer_aligner.
    void ViewClick(tool_type viewer);
    void PrintStoredClick();
    void HighlightAllClick();

    // --- State (read by the window and the tests)
    std::array<std::unique_ptr<TKNFileDetails>, 10> ChosenTexts;
    TKNUnzipper Unzipper;
    TKNFileStringlist FListOfAFolder;
    TFileItemPlusLevel SelectedShellItem;
    win_filesort_type ShellSortColumn = win_sort_nome;
    bool fDownSort_shell = false;
    bool fDownSort_chosen = false;
    bool CurrentListviewIsShell = false;
    bool form_shown_yet = false;
    bool NoToolsOpenWarning = false;
    bool WarnedAboutFolders = false;
    bool WarnedAboutZips = false;
    bool fbtnHighlightAllPressed = false;
    bool fReady = false;
    std::int32_t fPathContentsAdded = 0;
    std::uint8_t texts_chosen_for = 16;
    // The left list is in a bulk selection: no status per row.
    bool BulkSelecting = false;
    // The German starter text instead of the English one (the system's
    // locale is German).
    bool GermanLocale = false;

    // Starts a viewer tool with the file as its one argument;
    // StartToolProgram unless set.
    std::function<bool(tool_type tool, const UnicodeString& file)> StartTool;

private:
    void ClearZipState();
    void ListCurrentZipLevel();
    void ShowListingCounts();
    void AddPlainFile(const TKNFileItemRec& item, const UnicodeString& base_folder);
    void ShuffleChosen(TKNFileDetails& list);
    void EnableOrDisableButtons(bool enabled);
    UnicodeString ItemFullName(std::int32_t row) const;
    void WriteLastActiveTool(tool_type tool);
    // The no-tool-window question, asked while no tool window is open.
    bool NoToolWindowQuestionAgreed();
    void SetMessage(const UnicodeString& text);
    // The chosen lists' events.
    void ChosenListError(void* sender);
    void ZipCountRead(std::int32_t count);
    void FolderReached(const UnicodeString& folder);
    bool FilesPercent(std::int32_t percent);
    // The date updater's questions and answers.
    std::int32_t NumberOfChosen();
    UnicodeString ChosenFullName(std::int32_t n);
    void TellChosenDate(std::int32_t n, TDateTime date);

    TChooseTextsView& view_;
    TShellInformation& shell_;
    UnicodeString shell_folder_;
    tool_type last_active_tool_ = tt_shell;
    std::int32_t last_chosen_sort_ = -1;
    // What the message panel shows.
    UnicodeString message_text_;
    std::mt19937 random_;
};

} // namespace kn
