// The controller's main window: the utility toolbar and the three large tool
// buttons at the top, the thirteen settings pages below, each button showing
// how many windows of its tool are open. Messages posted to the window go to
// the hub; closing asks about open tools and tells them to close.
#pragma once

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/My_StyledTMSComponents.h"
#include "components/styledlist/My_TMSAdvOfficePagerU.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/my_types.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/FormMainDec2019_toolpages.h"
#include "korvane/SearchSettings.h"
#include "korvane/history_list.h"
#include "korvane/sayings.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"
#include "platform/ui/qt/tms_controls_extra.h"
#include "tindral/frame/Clustdlg.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

class TFormChooseTexts;
class TFormFileAssociations;
class TFormProgress;

class TFormMainDec2019 : public TTMSStyleableRepositoryForm {
public:
    explicit TFormMainDec2019(TComponent* owner);
    ~TFormMainDec2019() override;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;

    // Lays the toolbar and the large buttons out for the window's width.
    void FormResize();
    // The badges and status texts from the tool-window lists.
    void RefreshToolCounts();
    // The closing question: true when the window may close. Yes tells every
    // tool window to close and waits up to 3 seconds for them.
    bool FormCloseQuery();
    // Asks the update server about a newer version and, when there is one,
    // hands over to the version checker. Tells the user why the check failed when `say_why_it_failed` (a
    // check the user asked for; a scheduled one fails quietly).
    void CheckForNewVersion(bool say_why_it_failed = false);
    // The check when its day has come (never in a developer's copy).
    void ScheduledUpdateCheck();
    // Runs once, at the first idle moment.
    void StartupAtFirstIdle();
    // The last steps of closing: tells the tools, switches logging off and
    // gives up the controller's place in the shared record. Once.
    void CloseDown();
    // The process ends with the window (the program's quit).
    void SetOnTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    // True when another controller of this program file runs: the window
    // was not set up and the program ends.
    bool TurnedAway() const { return Instance.TurnedAway(); }

    void ShowPage(std::int32_t page);
    std::int32_t ActivePage() const;
    TControllerHub& Hub() { return *hub_; }

    TPanel* TopPanel = nullptr;
    TPanel* TopBox = nullptr;
    TToolBar* UtilityToolbar = nullptr;
    std::array<TAdvToolButton*, 11> UtilityButtons{};
    TAdvToolButton* SaveAllButton = nullptr;
    // Voxtal, Tindral, Prominor, by tool number.
    std::array<TAdvSmoothButtonWithStatus*, 3> ToolButtons{};
    TKNAdvOfficePager* Pager = nullptr;
    std::array<TAdvSmoothButtonWithStatus*, 11> UtilityPanelButtons{};
    TLabel* LatestVersionLabel = nullptr;
    TadpInstanceControl Instance;

protected:
    void WndProc(TMessage& Message) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildTop();
    void BuildPages();
    void ToolButtonClick(TObject* Sender);
    void UtilityToolbarButtonClick(TObject* Sender);
    void UtilityPanelButtonClick(TObject* Sender);
    void BringToFront();
    void Terminate();
    void SetUpMainWindow();
    void StartVersionChecker();

    std::unique_ptr<TControllerHub> hub_;
    std::function<void()> terminate_;
    bool new_version_available_ = false;
    bool closed_down_ = false;
    bool started_up_ = false;

    // Status bar, help, scaling, idle
public:
    // The base's correction, then the utilities panel, the large buttons and
    // the heights of the top for the screen.
    void CorrigeFormScreenRes() override;
    // Panel functions: 4 shows or hides the text chooser, 9 opens help at
    // the active page's context.
    void StatusBarPanelClick(TObject* Sender, std::int32_t PanelIndex);
    // "Context help": help at the control under the mouse.
    void ContextHelpClick(TObject* Sender);
    // The context of a control, or of its nearest parent that has one; 0
    // for none.
    static std::int32_t ContextHelpFor(TControl* control);
    // The application's idle handler from the first idle moment on.
    void IdleAfterStartup();
    // The program runs from a network folder or in a remote session.
    bool RunsRemotely() const { return running_remotely_; }
    THistoryLists& History() { return history_; }
    TPrinterOrganiser& PrinterOrganiser() { return *fPrinterOrganiser; }

    TAdvOfficeStatusBarControl* StatusBar = nullptr;
    TPopupMenu* PopupMenuContextHelp = nullptr;
    TMenuItem* ContextHelpItem = nullptr;
    // The popup menu the window offers; attached at the first idle moment.
    TPopupMenu* PopupMenu = nullptr;
    // Windows that later parts of the controller add: showing or hiding the
    // text chooser, and the advanced settings window (none while null).
    std::function<void()> ToggleTextChooser;
    std::function<TForm*()> AdvancedSettingsWindow;
    // A window of the controller takes the hub's commands it handles: the
    // handler returns true for a code it took. Handlers are asked in the
    // order they were added, after the language commands.
    using TLaterCommand = std::function<bool(std::uint16_t code, tool_type sender)>;
    void AddLaterCommand(TLaterCommand handler) { later_commands_.push_back(std::move(handler)); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Status bar, help routine and page contexts, the printer records, the
    // remote-running test and the teachers' page.
    void SetUpStatusBarHelpAndRemote();
    // The status bar's language panel: the language of the shared text
    // settings.
    void ShowSuiteLanguageInStatusBar();
    // The previous results and, when it is to be remembered, the window's
    // place.
    void LoadHistoryAtStart();
    void SaveHistoryAtClose();
    // The first idle moment: a tool's window comes forward again; a remote
    // copy keeping its settings in the program folder is told to adjust
    // them. False when the user chose to close.
    bool ToolForwardAndNetworkSettingsAtFirstIdle();
    void WarnOfSlowNetworkAtFirstIdle();
    void AttachPopupAndIdleHandler();

    std::unique_ptr<TPrinterOrganiser> fPrinterOrganiser;
    THistoryLists history_;
    bool running_remotely_ = false;
    bool advanced_settings_hidden_ = false;
    bool idle_handler_attached_ = false;
    // Languages, sayings, media list, tag sets
public:
    // The language page: the box of the user's languages (each item's
    // object its locale identifier) and "Edit Languages".
    TComboBox* LanguageBox = nullptr;
    TButton* EditLanguagesButton = nullptr;
    // The saying on the main settings page; "Clear Downloads" on the folder
    // page.
    TLabel* SayingsLabel = nullptr;
    TButton* ClearDownloadsButton = nullptr;
    // Loads the language choices and lists them, the preferred one chosen.
    void FillLanguageList();
    void ShowNextSaying();
    const TSayings& Sayings() const { return sayings_; }
    std::int32_t VersionAge() const { return this_version_age_; }

private:
    void BuildLanguagesAndSayings();
    void SetUpLanguagesAndSayings(TControllerHubHooks& hooks);
    void StartLanguagesMediaAndSayings();
    void ReadCustomTagSetsOnShow();
    // The language page's Text Format boxes show a custom set's markers.
    void ShowTextMarkers(const std::array<UnicodeString, 8>& markers);
    bool LanguagesCommand(std::uint16_t code, tool_type sender);
    bool LaterCommand(std::uint16_t code, tool_type sender);
    std::vector<TLaterCommand> later_commands_;
    void LanguageBoxChange(TObject* Sender);
    void EditLanguagesClick(TObject* Sender);
    void ClearDownloadsClick(TObject* Sender);
    TSayings sayings_;
    std::int32_t this_version_age_ = 0;
    // The text chooser
public:
    // Made hidden when the window is set up; status panel 4 shows or hides it.
    TFormChooseTexts* TextChooser() const { return text_chooser_.get(); }

private:
    void CreateTextChooser();
    // 561 reloads a tool's chosen texts; 1240 and 1241 show the chooser.
    bool TextChooserCommand(std::uint16_t code, tool_type sender);
    std::unique_ptr<TFormChooseTexts> text_chooser_;
    // Progress window
public:
    // The window that shows a tool's progress; null when the controller was
    // turned away.
    TFormProgress* ProgressWindow() { return progress_.get(); }

private:
    // Made hidden with the main window; it takes the progress commands.
    void SetUpProgressWindow();
    std::unique_ptr<TFormProgress> progress_;
    // Settings pages
public:
    // Main settings: the start-up options, the update check (its group is
    // hidden for a network copy), the system folder view, this version, and
    // the buttons of the advanced settings and the file associations.
    TElCheckGroup* StartupGroup = nullptr;
    TPanel* UpdateCheckGroup = nullptr;
    TComboBox* UpdateCheckBox = nullptr;
    TComboBox* FolderViewBox = nullptr;
    TLabel* VersionLabel = nullptr;
    TButton* AdvancedSettingsButton = nullptr;
    TButton* FileAssociationsButton = nullptr;
    // Folder settings: "settings" (the user read-write folder), the default
    // folders of tools 1, 2, 0, 5 and 3, the default text folder and the
    // download media folder; "which files".
    std::array<TEdit*, 8> FolderBoxes{};
    TEdit* WhichFilesBox = nullptr;
    // Language settings (beside the language box): the word rules, the
    // font list with its sample and size, the number switches and the
    // eight Text Format boxes.
    TEdit* WordCharactersBox = nullptr;
    TCheckBox* AllowAtStartCheck = nullptr;
    TCheckBox* AllowAtEndCheck = nullptr;
    TCheckBox* HyphensCheck = nullptr;
    TListBox* FontList = nullptr;
    TLabel* FontSampleLabel = nullptr;
    TElSpinEdit* FontSizeBox = nullptr;
    TCheckBox* SINumbersCheck = nullptr;
    TCheckBox* NumbersCheck = nullptr;
    std::array<TEdit*, 8> TextMarkerBoxes{};
    // Print settings: colour, units, orientation, header and footer, and in
    // the page group the preview of the paper with the margins panel.
    TElRadioGroup* PrintColourGroup = nullptr;
    TElRadioGroup* PrintUnitsGroup = nullptr;
    TElRadioGroup* PrintOrientationGroup = nullptr;
    TCheckBox* HeaderShowCheck = nullptr;
    TCheckBox* FooterShowCheck = nullptr;
    TEdit* HeaderBox = nullptr;
    TEdit* FooterBox = nullptr;
    TPanel* PrintPageGroup = nullptr;
    TPanel* PrintPreview = nullptr;
    TNotepadGrabPanel* PrintMargins = nullptr;
    TLabel* MarginsLabel = nullptr;
    // About: the user, the version and the memory.
    TLabel* UserLabel = nullptr;
    TLabel* AboutVersionLabel = nullptr;
    TLabel* RamLabel = nullptr;
    TLabel* FreeLabel = nullptr;
    TLabel* UsedLabel = nullptr;
    // Set while the target of a page change is "Print settings".
    bool AllowRedrawPrintView = false;
    // Whether a page has been filled.
    bool PageShown(std::int32_t page) const;
    // Stores every page that has been filled, in page order.
    void StoreShownPages();
    // "save all settings".
    void SaveAllSettingsClick(TObject* Sender);
    // The file associations dialog; null until its button made it.
    TFormFileAssociations* FileAssociations() const { return file_associations_.get(); }
    const TVersionAndDateRec& ThisVersion() const { return this_version_; }

private:
    void BuildSettingsPages();
    void SetUpSettingsPages();
    void PagerChange(TObject* Sender);
    void PagerChanging(TObject* Sender, int new_page, bool& allow);
    // A page's transfer routine: fill (settings to controls) or store.
    void TransferPage(std::int32_t page, bool fill, TObject* Sender);
    // A page already shown is filled again from the settings, under the
    // busy guard (so nothing is stored); nothing while another fills.
    void RefillPage(std::int32_t page);
    void MainSettingsPage(bool fill, TObject* Sender);
    void MainSettingsChange(TObject* Sender);
    void ShowThisVersion();
    void FolderSettingsPage(bool fill, TObject* Sender);
    void FolderSettingsChange(TObject* Sender);
    // Leaving a folder box: a missing absolute folder may be made; a new
    // "settings" folder gets the settings files.
    void FolderBoxExit(std::size_t box);
    void BuildLanguagePage();
    void LanguageSettingsPage(bool fill, TObject* Sender);
    void LanguageSettingsChange(TObject* Sender);
    // The current language's details on the page.
    void ShowLanguageDetails();
    void FontListClick(TObject* Sender);
    void FontSizeChange(TObject* Sender);
    // After a language was chosen in the box: its details shown, the page
    // stored.
    void LanguageChosenOnPage();
    void AboutPage(bool fill, TObject* Sender);
    void BuildPrintPage();
    void PrintSettingsPage(bool fill, TObject* Sender);
    void PrintSettingsChange(TObject* Sender);
    void DrawPrintPreview();
    void PrintMarginsMoved(TObject* Sender, TRect printable);
    void AdvancedSettingsClick(TObject* Sender);
    void FileAssociationsClick(TObject* Sender);
    std::array<bool, kMainPageCount> pages_shown_{};
    std::unique_ptr<TFormFileAssociations> file_associations_;
    // The advanced settings window once its button made it.
    TForm* advanced_settings_ = nullptr;
    TVersionAndDateRec this_version_{};
    // Tool settings pages and the colour page
public:
    TTindralPageControls TindralControls;
    TProminorPageControls ProminorControls;
    TVoxtalPageControls VoxtalControls;
    TConcgramPageControls ConcgramControls;
    TChargramsPageControls ChargramsControls;
    TColourPageControls ColourControls;
    // The dialogs of the Tindral page's buttons; null until a button made
    // them.
    TSearchSettingsDlg* SearchSettingsDialog() const { return search_settings_.get(); }
    TClusterDlg* ClusterDialog() const { return cluster_dialog_.get(); }
    // The colour page's "text"/"background": "background" is valid only for
    // a four-colour row; when not valid, "text" is chosen again and the
    // choice disabled. Whether the choice was valid.
    bool UpdateForeOrBackChoice();

private:
    void BuildToolPages();
    void BuildTindralPage();
    void BuildProminorPage();
    void BuildVoxtalPage();
    void BuildConcgramPage();
    void BuildChargramsPage();
    // Every change of a tool page's control stores that page.
    void ToolPageChange(TObject* Sender);
    void TindralPage(bool fill, TObject* Sender);
    void ProminorPage(bool fill, TObject* Sender);
    void VoxtalPage(bool fill, TObject* Sender);
    void ConcgramPage(bool fill, TObject* Sender);
    void ChargramsPage(bool fill, TObject* Sender);
    void SearchSettingsClick(TObject* Sender);
    void ClusterSettingsClick(TObject* Sender);
    void MinLinkSpanChange(TObject* Sender);
    void MaxLinkSpanChange(TObject* Sender);
    // Activation: the active tool page again when its tool altered the
    // settings.
    void RefillAlteredToolPage();
    void BuildColourPage();
    void ColourPage(bool fill, TObject* Sender);
    void ColourPageChange(TObject* Sender);
    void ColourListClick(TObject* Sender);
    void PaletteClick(TObject* Sender);
    void SchemeChange(TObject* Sender);
    void ResetColoursClick(TObject* Sender);
    void AdvancedColoursClick(TObject* Sender);
    void ForeOrBackClick(TObject* Sender);
    void DrawColourRow(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);
    // The list's background from the scheme's single colour 11, redrawn.
    void RedrawColourList();
    std::unique_ptr<TSearchSettingsDlg> search_settings_;
    std::unique_ptr<TClusterDlg> cluster_dialog_;
    // Whether a page had its first fill (its handlers hooked, its first
    // sub-page shown).
    std::array<bool, kMainPageCount> first_fill_done_{};
    // True at a page's first fill: marks it done.
    bool FirstFill(std::int32_t page);
    // Previous results
public:
    // Above the grid, one tab per history list; the grid shows the list of
    // the active tab (its data set).
    TAdvOfficeTabSet* HistoryTabs = nullptr;
    TKNSimpleVirtualGrid* HistoryGrid = nullptr;
    // Adds a saved file to its tab's list; unless quiet, that tab is shown,
    // sorted by date. The tab, or -1 for a missing file.
    std::int32_t AddToHistory(const UnicodeString& file, bool quiet);
    // Shows a tab's list, sorted by date the first time it has more than one
    // entry.
    void ShowHistoryTab(std::int32_t tab);

private:
    void BuildHistory();
    bool HistoryCommand(std::uint16_t code, tool_type sender);
    void SelectHistoryTab(std::int32_t tab);
    void HistoryTabChange(TObject* Sender);
    bool HistoryCanSortTheColumn(void* Sender, std::int32_t column, bool ascending);
    void HistoryDoubleClickedCell(TObject* Sender, std::int32_t col, std::int32_t grid_row);
    TStringListWithDate& ShownHistory();
    bool selecting_history_tab_ = false;
};

} // namespace kn
