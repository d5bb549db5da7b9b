// The text chooser window: a folder, or one level of an opened zip archive,
// on the left; the texts chosen so far for one tool on the right, with a
// notes box below them. OK hands the choice over to the tool. The window is
// made once when the controller starts and hidden, never destroyed, when
// the user closes it. Everything but drawing and asking is done by
// TChooseTextsLogic; the window answers its questions (TChooseTextsView)
// and forwards the user's actions to it.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "korvane/Korvane_file_chooseU_logic.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/ui/qt/tms_controls_extra.h"
#include "platform/ui/qt/virtual_list_view.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace kn {

class TFormTextFileDateAndTime;

// The shell information of the desktop, as the folder listing asks for it.
class TDesktopShellInformation : public TShellInformation {
public:
    void Describe(const UnicodeString& full_name, bool is_folder, UnicodeString& type_name,
                  int32_t& icon_index) override;
};

class TFormChooseTexts : public TTMSStyleableRepositoryForm, public TChooseTextsView {
public:
    explicit TFormChooseTexts(TComponent* owner);
    ~TFormChooseTexts() override;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    // The chooser has a task-bar button of its own.
    bool ShowOnTaskbar() override { return true; }

    // Command 561: the tool's list again from its hand-over file.
    void ReloadChosenFiles(tool_type aTool);
    // The language's font for the status bar, the notes and both lists.
    void UpdateFonts();
    // The controller's last active tool, which the tools' announcements set:
    // `read` gives it, `write` hears each value the chooser writes back
    // (either may be empty). The value read now counts as seen, so the
    // chooser's own start value holds until a tool speaks.
    void LinkLastActiveTool(std::function<tool_type()> read, std::function<void(tool_type)> write);

    TChooseTextsLogic& Logic() { return *logic_; }

    // "advanced": the advanced panel shows or hides; the top bar follows.
    void ButtonAdvancedClick();
    // "browse": a folder asked for goes to the left list.
    void ButtonBrowseClick();
    void ToolBoxChange(TObject* Sender);
    void SetDisplayStyle(TViewStyle style);
    // Enter in the path box: the folder typed goes to the left list.
    void PathBoxEnter();
    // Keys of the form and both lists; true when taken.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers, TVirtualListView* list);

    TPanel* PanelTop = nullptr;
    TAdvGlowButton* ButtonClose = nullptr;
    TAdvGlowButton* ButtonBack = nullptr;
    TAdvGlowButton* ButtonBrowse = nullptr;
    TAdvGlowButton* ButtonHighlightAll = nullptr;
    TAdvGlowButton* ButtonAdvanced = nullptr;
    TAdvGlowButton* ButtonClear = nullptr;
    TElComboBox* LMDShellComboBox1 = nullptr;
    TAdvOfficeComboBox* AdvOfficeComboBoxFileSpecs = nullptr;
    TAdvOfficeComboBox* AdvOfficeComboBoxTool = nullptr;
    TAdvGlowButton* ButtonFavouritesGet = nullptr;
    TAdvGlowButton* ButtonSaveFavourites = nullptr;
    TAdvGlowButton* ButtonUnicodeTest = nullptr;
    TAdvGlowButton* AdvGlowButtonDateAndTime = nullptr;
    TAdvPanel* AdvPanelAdvanced = nullptr;
    TAdvGlowButton* ButtonCheckFiles = nullptr;
    TAdvGlowButton* ButtonViewinNotepad = nullptr;
    TAdvGlowButton* ButtonRandom = nullptr;
    TAdvGlowButton* ButtonDisplay = nullptr;
    TPopupMenu* PopupMenuDisplay = nullptr;
    TAdvOfficeCheckBox* CheckBoxSubFolders = nullptr;
    TAdvOfficeCheckBox* CheckBoxZips = nullptr;
    TAdvGlowButton* ButtonSaveTextList = nullptr;
    TAdvGlowButton* ButtonStore = nullptr;
    TVirtualListView* ListView_Shell = nullptr;
    TVirtualListView* ListViewStored = nullptr;
    TMemo* MemoNotes = nullptr;
    TAdvOfficeStatusBarControl* StatusBar = nullptr;
    TPopupMenu* PopupMenuShell = nullptr;
    TPopupMenu* PopupMenuStored = nullptr;
    TPopupMenu* PopupMenuContextHelp = nullptr;
    TMenuItem* RandomSelection1 = nullptr;

    // --- TChooseTextsView
    std::vector<std::int32_t> SelectedShellRows() override;
    void SelectShellRows(const std::vector<std::int32_t>& rows) override;
    void SetShellRowCount(std::int32_t count) override;
    void MakeShellRowVisible(std::int32_t row) override;
    std::vector<std::int32_t> SelectedChosenRows() override;
    void SelectChosenRows(const std::vector<std::int32_t>& rows) override;
    void SetChosenRowCount(std::int32_t count) override;
    void MakeChosenRowVisible(std::int32_t row) override;
    void RepaintLists() override;
    tool_type ToolBoxTool() override;
    void SetToolBoxTool(tool_type tool) override;
    void ShowShellFolder(const UnicodeString& folder) override;
    bool SubFoldersTicked() override;
    bool ZipFilesTicked() override;
    UnicodeString FileSpecText() override;
    UnicodeString NotesText() override;
    void SetNotesText(const UnicodeString& text) override;
    void SetPanelText(TUtilitiesStatusPanels panel, const UnicodeString& text) override;
    void SetProgress(std::int32_t percent) override;
    void SetStopPanelVisible(bool visible) override;
    void EnableClearAndOK(bool clear_enabled, bool ok_enabled) override;
    void FocusOn(TChooserControl control) override;
    void SetHourglass(bool on) override;
    bool RunOpenDialog(TChooserFileRequest& request) override;
    bool RunSaveDialog(TChooserFileRequest& request) override;
    bool AskText(const UnicodeString& caption, const UnicodeString& prompt, UnicodeString& answer) override;
    void OpenDateDialog() override;
    void PrintChosenList(tool_type tool) override;
    bool ToolWindowsOpen() override;
    HWND ToolListActiveWindow(tool_type tool) override;
    void BringToForeground(HWND window) override;
    void HideChooser() override;
    void* DialogOwner() override;

protected:
    void WndProc(TMessage& Message) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Outside the lists: "Context help".
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildTopBar();
    void BuildAdvancedPanel();
    void BuildLists();
    void BuildMenus();
    void LayOut();
    void ShowDisplayImage();
    void TakeLastActiveTool();
    void StatusBarPanelClick(TObject* Sender, std::int32_t PanelIndex);
    void ShellRowData(std::int32_t row, TListRowData& data);
    void ChosenRowData(std::int32_t row, TListRowData& data);
    // Stores the left list's selected rows; Escape meanwhile stops it.
    void StoreSelected();
    // Whether one of the window's buttons has the keyboard's focus.
    bool ButtonHasTheKeyboard() const;
    void ShellDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void ShellDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    // Buttons and menu items run their command through CommandClick.
    TAdvGlowButton* Button(TWinControl* parent, const char16_t* name, const char16_t* caption,
                           std::int32_t image, std::function<void()> action);
    TMenuItem* MenuItem(TPopupMenu* menu, const char16_t* name, const char16_t* caption, std::int32_t tag,
                        std::function<void()> action);
    void CommandClick(TObject* Sender);
    void ShellDblClick(TObject* Sender);
    void ShellSelectItem(TObject* Sender);
    void StoredSelectItem(TObject* Sender);

    TDesktopShellInformation shell_;
    std::unique_ptr<TChooseTextsLogic> logic_;
    TFormTextFileDateAndTime* date_dialog_ = nullptr;
    std::unordered_map<TObject*, std::function<void()>> actions_;
    std::function<tool_type()> read_last_active_tool_;
    std::function<void(tool_type)> write_last_active_tool_;
    // The hub's value the chooser last took; a change means a tool spoke.
    tool_type hub_tool_seen_ = tt_no_tool_at_all;
    bool closing_by_ok_ = false;
    bool storing_ = false;
    int hourglass_depth_ = 0;
};

} // namespace kn
