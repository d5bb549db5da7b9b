// The advanced settings window: the settings the main window does not show,
// page by page over the shared settings record. Each page loads the first
// time it is shown and stores on every change of one of its controls; a
// store that changed something tells the open tool windows (233). The
// window also hosts the script runner's page. One window for the life of
// the program, made on demand by the main window.
#pragma once

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/My_TMSAdvOfficePagerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "core/shell/ui/customise_menuU_ui.h"
#include "genpack1/my_types_mini.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/spin_button.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

class TadpInstanceControl;
class TFormMovingWindowPlot;
class TFormMainDec2019;
class TFormRelationShipChoices;
class TSelectBetweenDlg;
class TSelectWithinDlg;
class TGeneralInputDlg;
class TFormSelect_IN_EX_Entity_Tags;
class TFormSelectMediaTags;

class TFormKorvaneAdvancedSettings : public TTMSStyleableRepositoryForm {
public:
    explicit TFormKorvaneAdvancedSettings(TComponent* owner);
    ~TFormKorvaneAdvancedSettings() override;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void DoActivateStuff(TObject* Sender) override;
    bool ShowOnTaskbar() override { return true; }

    // The page routines, (load, sender): load fills the page's controls
    // from the shared record, store writes them back. Those of the pages
    // that later work fills do nothing yet.
    void TagsPageSettings(bool load, TObject* Sender);
    void ListsPageSettings(bool load, TObject* Sender);
    void IndexPageSettings(bool load, TObject* Sender);
    void AdvancedPageSetup(bool load, TObject* Sender);
    void HelpPageSettings(bool load, TObject* Sender);
    void MediaPageSettings(bool load, TObject* Sender);
    void TextDatesPageSettings(bool load, TObject* Sender);
    void ScriptPageSettings(bool load, TObject* Sender);
    void CharactersPageSettings(bool load, TObject* Sender);
    void ColoursPageSettings(bool load, TObject* Sender);
    void RestorePageSettings(bool load, TObject* Sender);
    void MenusPageSettings(bool load, TObject* Sender);
    void TextConversionPageSettings(bool load, TObject* Sender);
    void KeyboardPageSettings(bool load, TObject* Sender);
    void VariousPageSettings(bool load, TObject* Sender);
    void ProxyPageSettings(bool load, TObject* Sender);
    void ClipboardPageSettings(bool load, TObject* Sender);

    // Stores every shown page: main pages in order, then shown sub-pages.
    void SaveAllSettings();
    // The script's progress pair from the shared record onto the bar.
    void ScriptProgressReportSignalled();
    // Makes the main page active (loading it when first shown).
    void ShowMainPage(std::int32_t page);

    const TAdvancedPagesShown& PagesShown() const { return pages_shown_; }

    // The controller's single-instance control; none in a window that must
    // not restart the program.
    TadpInstanceControl* anInstanceControl = nullptr;
    bool hidden_after_CustomTagLoad = false;

    TKNAdvOfficePager* MainPager = nullptr;
    TKNAdvOfficePager* AdvancedPager = nullptr;
    std::array<TAdvOfficePage*, kAdvancedMainPages> MainPages{};
    std::array<TAdvOfficePage*, kAdvancedSubPages> SubPages{};
    TComboBox* ComboBoxUnicodeBlocks = nullptr;
    TAdvGlowButton* ButtonClose = nullptr;
    // "Context help": the topic of the control the menu was opened over, or
    // of its nearest parent that has one.
    TPopupMenu* PopupMenuContextHelp = nullptr;
    void ContextHelpClick(TObject* Sender);

    // "Lists": the tool tabs, and per list kind (0 lemma, 1 match, 2 stop)
    // its file field, "Load" and "Edit" buttons and "case sensitive" box.
    TAdvOfficeTabSet* AdvOfficeTabSetListTools = nullptr;
    std::array<TEdit*, 3> ListFileEdits{};
    std::array<TAdvGlowButton*, 3> ListLoadButtons{};
    std::array<TAdvGlowButton*, 3> ListEditButtons{};
    std::array<TCheckBox*, 3> ListCaseBoxes{};
    TLabel* LabelStopFile = nullptr;
    TLabel* LabelLemmaFile = nullptr;
    TGroupBox* GroupBoxMatch = nullptr;
    TEdit* EditMatchTemplate = nullptr;
    TRadioGroup* RadioGroupMatchBasis = nullptr;
    TCheckBox* CheckBoxSearchWord = nullptr;
    TCheckBox* CheckBoxContinuous = nullptr;
    TCheckBox* CheckBoxSubtractWordLengths = nullptr;
    TGroupBox* GroupBoxAffixes = nullptr;
    TEdit* EditPrefixFile = nullptr;
    TEdit* EditSuffixFile = nullptr;
    TAdvGlowButton* ButtonLoadPrefix = nullptr;
    TAdvGlowButton* ButtonLoadSuffix = nullptr;
    TAdvGlowButton* ButtonEditPrefix = nullptr;
    TAdvGlowButton* ButtonEditSuffix = nullptr;
    // The line count the lemmatiser last reported while loading.
    std::int32_t fLemmasMatchStopNInFile = 0;
    // The tool of the tab shown.
    std::int32_t ListsTool() const;
    void AdvOfficeTabSetListToolsChange(TObject* Sender);
    void ButtonLoadListClick(TObject* Sender);
    void ButtonEditClick(TObject* Sender);
    // The hub's tool commands choose the tab of the tool that sent them.
    void ShowListsOfTool(std::int32_t sender);

    // "Index"
    TComboBox* ComboBoxCollocateBlocker = nullptr;
    TAdvSpinEdit* SpinEditMaxWorkingPercent = nullptr;
    TAdvSpinEdit* SpinEditMaxSecondsPerWord = nullptr;
    TAdvSpinEdit* SpinEditClusterMinTexts = nullptr;
    TAdvSpinEdit* SpinEditClusterMinFreq = nullptr;
    TCheckBox* CheckBoxOmitPhraseFrames = nullptr;
    TCheckBox* CheckBoxOmitDispersion = nullptr;
    TCheckBox* CheckBoxSaveOnlyPhraseFrames = nullptr;
    TCheckBox* CheckBoxSaveNoPhraseFrames = nullptr;
    TAdvSpinEdit* SpinEditClusterSizeMin = nullptr;
    TAdvSpinEdit* SpinEditClusterSizeMax = nullptr;
    TCheckBox* CheckBoxThoroughZudedevancing = nullptr;
    TAdvSpinEdit* SpinEditMinIndexShowFreq = nullptr;
    TEdit* AdvFilenameEditIndexFilename = nullptr;
    TAdvGlowButton* ButtonChooseIndexFile = nullptr;
    TAdvGlowButton* ElPopupButtonRelationsSettings = nullptr;
    void AdvFilenameEditIndexFilenameDialogExit(TObject* Sender);
    void ElPopupButtonRelationsSettingsClick(TObject* Sender);
    // Made by "Relationships"; none until then.
    TFormRelationShipChoices* RelationshipChoices() const { return relationship_choices_.get(); }

    // "Tags && Markup"
    TGroupBox* GroupBoxMarkupToIgnore = nullptr;
    TEdit* EditIgnoreTags = nullptr;
    TAdvSpinEdit* SpinEditIgnoreSpan = nullptr;
    TAdvGlowButton* ButtonTagsInclude = nullptr;
    TAdvGlowButton* ButtonTagsExclude = nullptr;
    TAdvGlowButton* ButtonEntitiesTranslate = nullptr;
    TAdvGlowButton* ButtonCustomSettings = nullptr;
    TAdvGlowButton* ButtonDocHeading = nullptr;
    TAdvGlowButton* ButtonSelectBetween = nullptr;
    TAdvGlowButton* ButtonSelectWithin = nullptr;
    TAdvGlowButton* ButtonMediaTags = nullptr;
    TLabel* LabelTagSummary = nullptr;
    void AdvSmoothButtonDocHeadingClick(TObject* Sender);
    void ButtonSelectBetweenClick(TObject* Sender);
    void ButtonSelectWithinClick(TObject* Sender);
    void ButtonTagsIncludeClick(TObject* Sender);
    void ButtonTagsExcludeClick(TObject* Sender);
    void ButtonEntitiesTranslateClick(TObject* Sender);
    void ButtonCustomSettingsClick(TObject* Sender);
    void ButtonMediaTagsClick(TObject* Sender);
    // The highlighted buttons and the summary line from the settings in force.
    void TagButtonsAndSummary();
    // The dialogs the page opens, made on first use.
    TSelectBetweenDlg& SelectBetweenDialog();
    TSelectWithinDlg& SelectWithinDialog();
    TGeneralInputDlg& DocHeaderDialog();
    TFormSelect_IN_EX_Entity_Tags& TagFilesDialog();
    TFormSelectMediaTags& MediaTagsDialog();

    // "Restore"
    TAdvGlowButton* ButtonRestoreDefaults = nullptr;
    TAdvGlowButton* ButtonRemoveLayouts = nullptr;
    TAdvGlowButton* ButtonResetWarnings = nullptr;
    TAdvGlowButton* ButtonRestoreColours = nullptr;

    // "Help"
    TEdit* EditLogFilename = nullptr;
    TCheckBox* CheckBoxLogging = nullptr;
    TRadioGroup* RadioGroupHelpAccess = nullptr;
    TAdvGlowButton* ButtonRefreshLog = nullptr;
    TMemo* MemoLog = nullptr;

    // "Sound and Video"
    TCheckBox* CheckBoxPreparsed = nullptr;

    // "Text Dates"
    TCheckBox* CheckBoxComputeTimelines = nullptr;
    TComboBox* ComboBoxDelicacy = nullptr;
    TCheckBox* CheckBoxRoundDates = nullptr;
    TAdvGlowButton* ButtonShowFileChooser = nullptr;
    // Shows the text chooser unless it is showing; set by the main window.
    std::function<void()> ShowTextChooser;

    // "Script"
    TEdit* AdvFileNameEditScript = nullptr;
    UnicodeString ScriptFileFilter;
    TAdvGlowButton* ButtonRunScript = nullptr;
    TAdvGlowButton* ButtonEditScript = nullptr;
    TAdvGlowButton* ButtonStopScript = nullptr;
    TAdvGlowButton* ButtonMovingWindow = nullptr;
    TAdvProgressBar* ProgressBarScript = nullptr;
    TKNAdvOfficePager* ScriptPager = nullptr;
    TMemo* MemoScriptResults = nullptr;
    TRichEdit* RichEdit1 = nullptr;
    // In the order of the collocate script settings' fields: max and min
    // word length, word frequency, files, collocate-list total, total column.
    std::array<TAdvSpinEdit*, 10> CollocScriptSpins{};
    // Made by the (hidden) "Moving Window" button; none until then.
    TFormMovingWindowPlot* MovingWindowPlot() const { return moving_window_plot_.get(); }

    // Base-form overrides of the frame: the character grid's columns follow
    // the window's width; a style change recolours the grid and rebuilds
    // "Colours in detail".
    void FormResize();
    void MudancaDeEstilo(TObject* Sender) override;

    // "Menus" (the drag in progress: a menu item onto the popup grid, or a
    // shortcut onto the grid or the menu item list)
    bool adding_menuitem_to_popups = false;
    bool editing_shortcut = false;
    // The items on the popup menus, in the grid's order.
    TCustomisableMenuItemsList custom_menu_list;
    TOwnerDrawListBox* ListBoxAllCustomisableMenuItems = nullptr;
    TListBox* ListBoxAvailableShortcuts = nullptr;
    TDrawGrid* DrawGridPopups = nullptr;
    TElSpinButton* ElSpinButton1 = nullptr;
    TAdvGlowButton* AdvGlowButtonRestoreDefaultShortcuts = nullptr;
    void ListBoxAllCustomisableMenuItemsDrawItem(TWinControl* Control, int Index, TRect Rect,
                                                 TOwnerDrawState State);
    // The shortcut of each row of the popup grid.
    std::vector<UnicodeString> PopupKeys() const;
    void DrawGridPopupsDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void CustomisedMenuDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void CustomisedMenuDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void DrawGridPopupsKeyDown(TObject* Sender, uint16_t* Key, TShiftState Shift);
    void ElSpinButton1UpClick(TObject* Sender);
    void ElSpinButton1DownClick(TObject* Sender);
    void AdvGlowButtonRestoreDefaultShortcutsClick(TObject* Sender);
    // The popup list again from the tags in use, and both views refreshed.
    void RebuildPopupList();
    // What a cell of the popup grid shows: the heading row "Action" and
    // "Shortcut", then each item's caption and shortcut text.
    UnicodeString PopupCellText(int ACol, int ARow) const;

    // "Keyboard input"
    TCheckListBox* CheckListBoxKeyboards = nullptr;
    TListBox* ListBoxDeadkeys = nullptr;
    TEdit* EditDeadkeyAuxiliary = nullptr;
    TEdit* EditDeadkeyBase = nullptr;
    TEdit* EditDeadkeyDead = nullptr;
    TAdvGlowButton* AdvGlowButtonDeadkeyChange = nullptr;
    TAdvGlowButton* ElPopupButtonDeadkeysSave = nullptr;
    void AdvGlowButtonDeadkeyChangeClick(TObject* Sender);
    void ElPopupButtonDeadkeysSaveClick(TObject* Sender);

    // "Various"
    TCheckBox* CheckBoxRememberSortRow = nullptr;
    TCheckBox* CheckBoxUNCNetwork = nullptr;
    TGroupBox* GroupBoxPlotting = nullptr;
    TAdvSpinEdit* SpinEditPlotEntries = nullptr;
    TAdvSpinEdit* SpinEditPlotContext = nullptr;
    TCheckBox* CheckBoxComputeContext = nullptr;
    TCheckBox* CheckBoxHoverContext = nullptr;
    TCheckBox* CheckBoxUniformPlot = nullptr;
    TCheckBox* CheckBoxNoPromptIfResorted = nullptr;
    TCheckBox* CheckBoxWLCompareBothWays = nullptr;
    TCheckBox* CheckBoxSeparateConcXLSX = nullptr;
    TCheckBox* CheckBoxSaveTextFileData = nullptr;
    TCheckBox* CheckBoxAutoSave = nullptr;
    TAdvSpinEdit* SpinEditAutoSaveMinutes = nullptr;
    TGroupBox* GroupBoxMovingWindow = nullptr;
    TAdvSpinEdit* SpinEditMWWindowSize = nullptr;
    TAdvSpinEdit* SpinEditMWGrammarWords = nullptr;
    TAdvSpinEdit* SpinEditMWLowFrequency = nullptr;
    TAdvSpinEdit* SpinEditMWRuns = nullptr;
    TCheckBox* CheckBoxPromptSaveRunConc = nullptr;
    TCheckBox* CheckBoxPromptSaveGeneral = nullptr;
    TCheckBox* CheckBoxRequirePrecomposed = nullptr;

    // "Cache": the working copy of the proxy and its fields.
    TProxySettings ppts{};
    TCheckBox* CheckBoxUseProxy = nullptr;
    TEdit* EditProxyServer = nullptr;
    TAdvSpinEdit* SpinEditProxyPort = nullptr;
    TEdit* EditProxyUsername = nullptr;
    TElEdit* EditProxyPassword = nullptr;

    // "Clipboard etc."
    TEdit* EditUserDLL = nullptr;
    std::array<TCheckBox*, 3> CheckBoxUserFilter{};
    TEdit* EditTempZipFolder = nullptr;
    TAdvGlowButton* ButtonChooseTempZipFolder = nullptr;
    void ButtonChooseTempZipFolderClick(TObject* Sender);
    TAdvSpinEdit* SpinEditClipboardCharacters = nullptr;
    TRadioGroup* RadioGroupPercentColumns = nullptr;
    TElCheckGroup* CheckGroupClipboard = nullptr;
    void AUserDLLChange(TObject* Sender);
    void AClipboardEtcChange(TObject* Sender);
    void AAdvancedSettingChange(TObject* Sender);

    // "Text conversion"
    TCheckBox* CheckBoxConvertAutomatically = nullptr;
    TElCheckGroup* CheckGroupConvert = nullptr;
    TOwnerDrawListBox* ListBoxColoursInDetail = nullptr;
    // The nine rows again from the current style.
    void BuildColoursInDetail();

    // "Characters"
    std::uint32_t current_Unicode_start = 32;
    TDrawGrid* DrawGridCharacters = nullptr;
    TLabel* LabelCharacterName = nullptr;
    TLabel* LabelOneCharacter = nullptr;
    TRadioGroup* RadioGroupUnicodeRange = nullptr;
    // The grid's font name (the language's name, as the label shows it).
    UnicodeString CharacterFontName;
    // The tool the characters go to: the controller's last active one; set
    // by the main window.
    std::function<tool_type()> LastActiveTool;

    // "Colours"
    TOwnerDrawListBox* ListBoxPercentBands = nullptr;
    TColourSharingCombo* ComboBandColour = nullptr;
    TAdvSpinEdit* SpinEditRulerDivisions = nullptr;
    // For the record's colours 0 and 2 to 9 (colour 1 is not shown).
    std::array<TColourSharingCombo*, 9> ColourCombos{};
    TComboBox* ComboBoxWordCloudShape = nullptr;
    TCheckBox* CheckBoxCloudFrequencyRelated = nullptr;
    TCheckBox* CheckBoxCloudFilledBackground = nullptr;
    TOwnerDrawListBox* ListBoxRulerPreview = nullptr;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPages();
    void BuildHelpPage(TWinControl* page);
    void BuildTextDatesPage(TWinControl* page);
    void BuildScriptPage(TWinControl* page);
    void BuildRestorePage(TWinControl* page);
    void BuildMenusPage(TWinControl* page);
    void BuildKeyboardPage(TWinControl* page);
    void BuildVariousPage(TWinControl* page);
    void BuildCachePage(TWinControl* page);
    void BuildClipboardPage(TWinControl* page);
    void BuildTextConversionPage(TWinControl* page);
    void BuildCharactersPage(TWinControl* page);
    void BuildColoursPage(TWinControl* page);
    void BuildListsPage(TWinControl* page);
    void BuildIndexPage(TWinControl* page);
    void BuildTagsPage(TWinControl* page);
    void ShowToolLists();
    void ListsChange(TObject* Sender);
    void IndexChange(TObject* Sender);
    void TagsChange(TObject* Sender);
    void ButtonLoadAffixClick(TObject* Sender);
    void ButtonChooseIndexFileClick(TObject* Sender);
    // The default custom tag set's lists again, at creation.
    void ReloadListsForDefaultTagSet();
    // The default custom tag set's tag files, at creation.
    void LoadDefaultTagSetFiles(int default_set);
    // Opens the tag files dialog on its page of that index.
    void ShowTagFilesDialogAt(int page);
    void VariousChange(TObject* Sender);
    void ProxyChange(TObject* Sender);
    void TextConversionChange(TObject* Sender);
    void ColoursChange(TObject* Sender);
    void ComboBoxUnicodeBlocksChange(TObject* Sender);
    void RadioGroupUnicodeRangeClick(TObject* Sender);
    void DrawGridCharactersDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void DrawGridCharactersSelectCell(TObject* Sender, int ACol, int ARow, bool* CanSelect);
    void ListBoxPercentBandsClick(TObject* Sender);
    void ListBoxPercentBandsDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ListBoxRulerPreviewDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    void ListBoxColoursInDetailDrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    // The grid's row of a client point, heading row excluded; -1 for none.
    int PopupItemAt(int X, int Y) const;
    void MovePopupItem(bool up);
    void RunMainPageRoutine(std::int32_t page, bool load);
    void RunSubPageRoutine(std::int32_t page, bool load);
    void PagerChanging(TObject* Sender, int NewPage, bool& AllowChange);
    void MainPagerChange(TObject* Sender);
    void AdvancedPagerChange(TObject* Sender);
    // Stores with a report: 233 to the tools when `changed`.
    static void TellToolsIfChanged(bool changed);

    void HelpPageChange(TObject* Sender);
    void CheckBoxLoggingClick(TObject* Sender);
    void ButtonRefreshLogClick(TObject* Sender);
    void TextDatesChange(TObject* Sender);
    void ButtonShowFileChooserClick(TObject* Sender);
    void AdvSpinEditCollocScriptChange(TObject* Sender);
    void AdvGlowButtonRunScriptClick(TObject* Sender);
    void AdvGlowButtonScriptStopClick(TObject* Sender);
    void ButtonEditScriptClick(TObject* Sender);
    void ButtonMovingWindowClick(TObject* Sender);
    void ButtonRestoreDefaultsClick(TObject* Sender);
    void ButtonRemoveLayoutsClick(TObject* Sender);
    void ButtonResetWarningsClick(TObject* Sender);
    void ButtonRestoreColoursClick(TObject* Sender);
    void ButtonCloseClick(TObject* Sender);

    TAdvancedPagesShown pages_shown_;
    TControl* help_control_ = nullptr;
    std::unique_ptr<TFormMovingWindowPlot> moving_window_plot_;
    std::unique_ptr<TFormRelationShipChoices> relationship_choices_;
    std::unique_ptr<TSelectBetweenDlg> select_between_;
    std::unique_ptr<TSelectWithinDlg> select_within_;
    std::unique_ptr<TGeneralInputDlg> doc_header_input_;
    std::unique_ptr<TFormSelect_IN_EX_Entity_Tags> tag_files_;
    std::unique_ptr<TFormSelectMediaTags> media_tags_;
    // Fits the Menus grid's columns to its viewport. Held by the form, not
    // by the viewport, so that it is gone before the form's pages are
    // destroyed: their resize events then reach no half-destroyed form.
    std::unique_ptr<QObject> popups_resize_filter_;
    bool script_running_ = false;
};

// Seams of "Restore Factory Defaults" with an instance control: starting
// the controller's own program again and ending the application. Tests
// replace them to record what would happen.
using TRestartProgram = std::function<void(const UnicodeString& program)>;
using TEndApplication = std::function<void()>;
void SetAdvancedSettingsRestartSeams(TRestartProgram restart, TEndApplication end_application);

// The main window's one advanced settings window, made on first use with
// the main window's instance control; the hub's commands for it are added
// to the main window, and its AdvancedSettingsWindow gives the window.
TFormKorvaneAdvancedSettings* EnsureAdvancedSettings(TFormMainDec2019& main_window);
// Hooks the window's commands (72, 2880, 1245, 1265, 1330, 1460, 2795, 1790,
// 4440 and 5640) and AdvancedSettingsWindow into the main window; the
// window itself is made by the first command.
void AttachAdvancedSettings(TFormMainDec2019& main_window);

} // namespace kn
