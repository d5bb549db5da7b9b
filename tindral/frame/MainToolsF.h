// The generic main window of a tool program that shows result lists: the
// pager of result pages, the notes editor and the source-text viewer of a
// descendant, the shared menus, the empty face, help requests, the
// controller's commands and the save question before modified data are
// closed. Everything specific to one tool lives in a descendant that
// overrides the virtual operations.
#pragma once

#include "core/shell/SearchAndReplaceUMar2012.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/timer.h"
#include "suite/soundpack.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/multi_tool_base_grid.h"
#include "tindral/frame/parameter_handling.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TKNFileDetails;
class TKorvaneholder;
class TSaveAsTxtDlgFeb2012;
class TFormBreakdown;
class TFormLemmaShower;
class TGeneralInputDlg;
class TFormSetColActiveColChooser;
class TFormTestWhether;
class TSearchReplaceDlg;
class TFormSetColumnEdit;

// The source-text viewer as the frame uses it; the zudedevancer adapts its
// rich-text viewer to it, so that programs without one can use the frame.
class TSourceTextViewer {
public:
    virtual ~TSourceTextViewer() = default;
    virtual void Clear() = 0;
    // The screen's font scale changed.
    virtual void CorrectForFontScale(double scale) = 0;
};

// What the frame asks of a result grid: its rows, counted as the grid
// counts them, the first data row being 1.
class TFrameGrid {
public:
    virtual ~TFrameGrid() = default;
    virtual std::int32_t TopRow() const = 0;
    virtual void SetTopRow(std::int32_t row) = 0;
    virtual std::int32_t Row() const = 0;
    virtual void SetRow(std::int32_t row) = 0;
    virtual std::int32_t RowCount() const = 0;
    virtual void Repaint() = 0;
};

// The auto-save timer: its Tag keeps the auto-save minutes until a page of
// data starts it. It starts with no interval, so it waits for that page.
class TAutoSaveTimer : public TTimer {
public:
    TAutoSaveTimer() { SetInterval(0); }
};

// Every menu command under the item (a command has a Tag and no sub-items)
// calls the handler when clicked.
void BindMenuCommands(TMenuItem* item, const TNotifyEvent& handler);

class TMainToolsForm : public TUtilitiesBaseRepositoryForm {
public:
    explicit TMainToolsForm(TComponent* owner);
    ~TMainToolsForm() override;

    // --- Fields
    TAdvComboBox* TypeModeCombo = nullptr;
    TAdvOfficePager* MyOfficePager = nullptr;
    std::vector<TToolbarButton> ToolbarButtons;
    std::unique_ptr<TKorvaneholder> fData;
    UnicodeString LastSourceTextFile;
    TSourceTextViewer* SourceTextRichEdit = nullptr;
    std::unique_ptr<TKNFileDetails> ChosenTexts;
    bool InMouseMove = false;
    std::int32_t TextFiles_convertedtoUnicode = 0;
    std::int32_t panel_joined_positions = 0;
    TStringList BatchSavednames;
    bool terminating_app = false;
    bool BusySavingAs = false;
    // Whether the notes editor was changed since the notes were last taken
    // or saved; the descendant's editor sets it.
    bool NotesModified = false;

    // --- Components
    TPopupMenu* AdvPopupMenuNotes = nullptr;
    TPopupMenu* PopupMenuStatusBar = nullptr;
    TPopupMenu* PopupMenuLastFile = nullptr;
    TPopupMenu* PopupMenuForGrids = nullptr;
    TPopupMenu* PopupMenuSourceText = nullptr;
    TPopupMenu* PopupMenuEmpty = nullptr;
    TAutoSaveTimer TimerAutoSaving;
    // The empty face: the start panel with the tool's name and version.
    TPanel* StartPanel = nullptr;
    TLabel* ToolNameLabel = nullptr;
    TLabel* VersionLabel = nullptr;
    // The descendant's toolbar (nullptr: none), above the pager.
    TWinControl* Toolbar = nullptr;

    // --- Overrides of inherited slots
    void CorrigeFormScreenRes() override;
    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void MudancaDeEstilo(TObject* Sender) override;
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    void SettingsChanged(std::int32_t Code) override;

    // --- Operations it introduces
    virtual void AdvOfficeStatusBar1PanelClick(TObject* Sender, std::int32_t PanelIndex);
    // The save question when the shared setting asks for it: 1 nothing
    // asked, 2 cancel, 6 saved, 7 no.
    int AskToSaveChanges();
    int AskToSaveChangesAlways();
    virtual void HandleCommandTag(TObject* Sender);
    virtual bool PrepareToCloseData();
    virtual void RefreshDisplay();
    virtual void ListTypeOpened(TKorvaneList ListType);
    virtual void RefreshMenuChecks();
    void OpenChosenFile(TForm* Form);
    virtual void CreatePlainDataHolder(TKorvaneList ListType);
    virtual TKorvaneholder* CreateDataHolder(TKorvaneList ListType);
    TKorvaneList_set ModifiedListKinds();
    virtual void CloseData();
    virtual void PageShown(TObject* Grid);
    virtual void GridListCleared(TObject* Grid);
    UnicodeString HeaderHintTweaked(const UnicodeString& Hint);
    virtual void ChooseFileToOpen(TForm* Form, bool& OK);
    virtual bool StartOpeningFile(TForm* Form);
    virtual void SaveData(TObject* Grid, bool& Saved);
    virtual bool SaveDataToFile(TObject* Grid, const UnicodeString& FileName);
    virtual bool HandleTypedKey();
    virtual void DiscardData(bool ResetCaption);
    virtual UnicodeString SaveOptionsDescription();
    virtual void StartFromParameters();
    virtual void PageToolbarChanged();
    // The notes editor of the window; none here.
    virtual TMemo* NotesMemo();
    bool HasDataAndGrid();
    virtual void SetupGrids();
    void SetupForListType(TKorvaneList ListType);
    virtual void ShowStartWizard(TKNFileDetails& Chosen);
    // Whether "New..." in a window that holds data shows the start wizard
    // in this window, whose run then asks first whether to save the data
    // shown, rather than asking the controller for another window.
    virtual bool NewAnalysisStartsHere() const { return false; }
    virtual void AttachListsToWindows();
    void ShowActivePage(TAdvOfficePager* Pager);
    virtual void ShowPlotPositionInfo();
    // The grid of the active page; none until the descendant has grids.
    virtual TFrameGrid* CurrentGrid();
    // Forgets every window's list but window 0's and empties the grids.
    virtual void ForgetWindowLists();

    // --- Interfaces
    void SetSourceText(TSourceTextViewer* Viewer) { SourceTextRichEdit = Viewer; }
    void SetTypeModeCombo(TAdvComboBox* Combo) { TypeModeCombo = Combo; }
    void WMHelpRequest(TMessage& Message);
    void WMControllerCommand(TMessage& Message);
    // The window may close when the data may be closed.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void RestartWithChosenTexts();
    void StartNewAnalysis();
    void SwitchTypingMode(TObject* Grid, TKeyPressMode Mode);
    void ForgetSourceTextFile(TKorvaneList ListType);
    void GoToRow(TFrameGrid* Grid, std::int32_t Row);
    // Switches between the data face and the empty face.
    void SetToolWindowHasData(bool HasData);
    bool HasData() const { return fData != nullptr; }

    // --- Opening and saving result files (MainToolsF_files.cpp)
    // The command line as StartFromParameters parsed it.
    TKNParamsFound parms;
    // Set by a caller that has just asked the save question for the same
    // opening, so that StartOpeningFile does not ask it again.
    bool DataCloseAsked = false;
    // The tool's last main file as it was when the opening began: the
    // last-file item shows it, whatever reading the file recorded.
    UnicodeString LastFileBeforeOpening;
    // The holder's file is read; shows it or reports it unread.
    virtual void FinishOpeningFile(bool Loaded);
    // The last-file items of PopupMenuLastFile, made anew.
    void AddLastFileItems();
    void Lastfile1Click(TObject* Sender);
    void ChooseSaveFileName(TObject* Grid, bool& OK);
    bool SaveDataWithNotes(const UnicodeString& FileName);
    void ReportSaveResult(bool Saved);
    void GridGetFilename(TObject* Grid, UnicodeString& FileName);
    void MergeWithFile(TObject* Grid);
    // Files dropped on the window; only the first counts.
    bool DroppedFiles(const std::vector<UnicodeString>& Names);
    // The window takes the client size saved with the holder's file, at most
    // the maxima.
    void ApplySavedWindowSize(std::int32_t MaxHeight, std::int32_t MaxWidth);
    // The same within the available area of the screen the window is on.
    void ApplySavedWindowSizeWithinScreen();
    // Opening a member of a batch zip, before (Loaded false) and after it is
    // read; false when the user cancelled closing the data shown.
    bool FinishBatchMemberOpen(bool Loaded, TKorvaneList ListType, const UnicodeString& ZipName,
                               std::int32_t Member, bool& Result);
    // After a list of the type was made with tags in it: the user may have
    // the tags shown as prefixes, in the holder's and the shared settings.
    void OfferTagsAsPrefix(bool ListCarriesTags, TKorvaneList ListType);

    // --- "Save As" export of a grid (MainToolsF_files.cpp)
    // Created on the first export and kept for the process.
    TSaveAsTxtDlgFeb2012* SaveAsDlg = nullptr;
    // Exports what the grid shows in the format chosen in the dialog;
    // true when a writer reported the file written.
    bool SaveAsDialog(TObject* Grid, TSave_as_format Format);
    // Shows the dialog modally and answers its modal result.
    virtual int ShowSaveAsDlg(TSaveAsTxtDlgFeb2012& Dlg);
    // The name the "Save As" export of a list of that type proposes: the
    // stem of the result's file, or of its suggested name, and the list's
    // name.
    UnicodeString ExportNameProposed(TKorvaneList ListType) const;

    // --- Analyses of the grids' lists (MainToolsF_analyses.cpp)
    // Created on first use and kept for the process.
    TFormBreakdown* BreakdownForm = nullptr;
    TFormLemmaShower* LinesWindow = nullptr;
    TGeneralInputDlg* InputDlg = nullptr;
    // Computes the list's column totals, or hides those shown; whether
    // totals rows are shown.
    bool ComputeColumnTotals(TObject* Grid);
    // A collocate list's relative entropy as a message and a note; for
    // any other list a new relative-entropy column.
    void ComputeRelativeEntropy(TObject* Grid);
    // The "Breakdown" dialog for the grid's list, searching in its column.
    void BreakdownRequested(TObject* Grid);
    void ShowPlotDetails(std::int32_t Total, const UnicodeString& Caption,
                         const std::vector<std::int32_t>& PlotPositions);
    // The lines in the lines window, in columns of the given headings.
    void ShowLinesWindow(const UnicodeString& Caption, std::vector<TStringAndIntegerRec> Headings,
                         TStringParseTreatment Treatment, const TStringList& Lines);
    // Asks for the relative-entropy basis; false unless answered with OK.
    virtual bool AskRelativeEntropyBasis(std::int32_t& Basis);

    // --- Grid commands (MainToolsF_grid.cpp)
    TFormSetColActiveColChooser* SetColumnChooser = nullptr;
    void GridGrowOrShrink(TObject* Grid, bool Grow);
    // Marks every row of the view from FromRow on deleted or not.
    void GridDeleteOrRestoreToEnd(TObject* Grid, std::int32_t FromRow, bool Deleted);
    void GridZap(TObject* Grid);
    void GridUndo(TObject* Grid);
    void GridRedo(TObject* Grid);
    // Keeps a random choice of as many entries as the user asks for.
    void GridRandomReduce(TObject* Grid);
    // The number of entries wanted, a whole number from 1 to Count - 1,
    // confirmed by the user.
    bool AskReduceTo(std::int32_t Count, std::int32_t& N);
    // Asks for the number of entries with a default; false when refused.
    virtual bool AskForText(const UnicodeString& Caption, const UnicodeString& Prompt, UnicodeString& Text);
    // Adds a Set or relative-entropy column, or deletes a Set column; the
    // title of a new column, or empty.
    UnicodeString CreateOrDeleteColumn(TObject* Grid, TKNColumnType Kind, bool Creating,
                                       std::int32_t TrueColumn);
    void GridNewColumnCreateOrDelete(TObject* Grid, TKNColumnType Kind, TDeleteOrKeep Keeping,
                                     std::int32_t TrueColumn);
    bool GridNewColumnToTry(TObject* Grid, TKNColumnType Kind, const UnicodeString& Text);
    // A key typed in a Set column: its category, or "0" to clear it.
    void GridCategoryChanged(TObject* Grid, std::int32_t DataRow, std::int32_t Col, std::uint16_t& Key);
    // Active Set column (207), clear all marking (208) and matches (209).
    void HandleGridCommandTag(std::int32_t Tag, TObject* Grid);
    // The search dialog for "Colour Categories" (194), "Delete If" (85)
    // or "Find" (170) over the grid's list.
    TFormTestWhether* SearchDialog = nullptr;
    void OpenSearchDialog(TObject* Grid, std::int32_t Tag, std::int32_t HelpContext);

    // --- More grid commands (MainToolsF_commands.cpp)
    // Created on first use and kept for the process.
    TSearchReplaceDlg* SearchReplaceDlg = nullptr;
    // The voice cells are spoken with; a voice of the window's own when none
    // is given.
    TSpVoice* SpeechVoice = nullptr;
    std::unique_ptr<TSpVoice> OwnVoice;
    // Opens a window of the caller's own for a statistics grid's file dates;
    // without one, the frame's "Text file Date and Time" window opens.
    std::function<void(TObject* Grid)> ShowFileDatesWindow;
    void GridDeleteOrRestoreRows(TObject* Grid, bool Deleting);
    // Flips every row's deleted mark once the user agrees.
    void GridReverseDelete(TObject* Grid);
    // Only lists of a lemmatisable type, and in the zudedevancer only its
    // collocates, join; Row is the view position of the row joined onto.
    void GridJoinOrUnjoin(TObject* Grid, std::int32_t Row, bool Joining, bool UnjoinAll);
    void JoinOrUnjoinRows(TObject* Grid, std::int32_t Row, bool Joining, bool UnjoinAll);
    // A row dragged within its own grid onto the join column joins the row
    // it is dropped on; a drag from another grid is refused.
    void GridDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void GridDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void GridMarkOrUnmark(TObject* Grid, std::int32_t Row, bool Marking);
    void GridLemmas(TObject* Grid);
    void GridMatch(TObject* Grid, std::int32_t Tag);
    // Applies the match list with the action of the command; the number of
    // matches.
    std::int32_t ApplyMatchList(TObject* Grid, std::int32_t Tag);
    void GridClearSetColumn(TObject* Grid);
    // The "Enter Set data" box gives the selected rows a category text, or
    // the colour dropped on it, in the active Set column.
    TFormSetColumnEdit* SetColumnEditDlg = nullptr;
    void GridEditSetColumn(TObject* Grid, const UnicodeString& Text);
    void EditSetColumnText(TObject* Grid, const UnicodeString& Text);
    // The list's lemmas saved as a UTF-16 lemma-list file the user names.
    void GridSaveLemmasAsLemmaFile(TObject* Grid);
    bool GridTryStartingNewEdit(TObject* Grid, std::int32_t Col, std::int32_t Row);
    void GridSetBookmark(TObject* Grid, std::int32_t N);
    void GridGotoBookmark(TObject* Grid, std::int32_t N);
    // Commands 105 to 108: per cent, per thousand, per million or as stored.
    void GridNumberDisplay(std::int32_t Tag, TObject* Grid);
    // A heading was clicked; the tool sorts its list.
    virtual void SortGridColumn(TObject* Grid, std::int32_t Column);
    void GridSort(TObject* Grid, std::int32_t Col, std::int32_t TrueCol);
    void GridHeadersChanged(TObject* Grid, const TGrid_header_array& Headings);
    bool GridSaveCustomisedHeadings(TObject* Grid);
    TGrid_header_array GridGetDefaultHeaders(TKorvaneList ListType);
    void ShowRowInfoInStatusBar(TObject* Grid, std::int32_t Row, std::int32_t Kind, const UnicodeString& Text,
                                std::int32_t Count);
    void GridStatusbarPercent(std::int32_t Percent);
    void GridSearchAndReplace(TObject* Grid);
    void ShowSearchReplaceDialog(TObject* Grid, const TSearchFoundRunEvent& OnHit,
                                 const TSearchStartedEvent& OnStarted,
                                 const TReplacementWantedEvent& OnReplace);
    void SearchHitFound(TKN_Grid* Grid, std::int32_t Hit, std::int32_t Row, std::int32_t Col);
    void ReplaceInGrid(TKN_Grid* Grid, const UnicodeString& Text);
    void GridShowFilenames(TObject* Grid);
    // The lines as UTF-16 in a new file of the private temporary folder;
    // empty when it cannot be written.
    UnicodeString WriteTemporaryText(const TStringList& Lines);
    void GridSpeakACell(TObject* Grid);
    void GridChangeFileDatesNow(TObject* Grid);
    void GridChangeLanguageNow(TObject* Grid);

    // --- Typing mode of the grids
    TKeyPressMode GridGetTypingMode(std::int32_t Col, std::int32_t Row);
    // Only for a grid that shows this window's list; nullptr stands for the
    // window's current grid, which the status bar and the typing-mode combo
    // switch.
    void GridSetTypingMode(TObject* Grid, TKeyPressMode Mode);
    // The sender is a result grid of this window, the window holds data and
    // the grid shows a list that lemma and match lists apply to.
    bool GridShowsOwnList(TObject* Grid);

    // --- Handlers of the grids' events
    // The frame's handlers bound to this window, for the wiring routines
    // that the descendant calls once its grids exist; events whose handler
    // the frame lacks stay empty.
    TGridEventHandlers FrameGridEventHandlers();
    TGridTypingHandlers FrameGridTypingHandlers();

    // --- Auto-saving
    // Starts the auto-save timer with the minutes its Tag keeps, unless it
    // runs already or no minutes are set.
    void ArmAutoSaving();
    // The auto-save timer's tick: with data and a grid, saves them with the
    // notes under the data's file name, asking for one when there is none.
    void TimerAutoSavingTimer();

    // --- Word cloud, file-name replacement, timeline texts and the
    // breakdown opener (MainToolsF_extras.cpp)
    class TFormWordCloud* WordCloudForm = nullptr;
    class TFormSearchAndReplaceFilename* FilenameReplaceDlg = nullptr;
    // The grid's list as a word cloud, captioned with the file name the
    // window's caption shows; collocate and pattern lists ask for options.
    void GridComputeWordCloud(TObject* Grid);
    void ShowWordCloud(TObject* Grid, bool AskOptions, const UnicodeString& Caption);
    // The "Word Cloud Options" dialog for the list; false draws nothing.
    // The dialog comes with the zudedevancer's settings dialogs; until then
    // nothing is drawn for lists that need it.
    virtual bool AskWordCloudOptions(class TKNBaseLemmaMatchCapableList& List);
    // Replaces a text in the paths or the names of the holder's file-name
    // list as the user asks; Search and Replacement become the two texts, or
    // stay empty when nothing was replaced.
    void ReplaceInFilenames(TObject* Grid, TKorvaneholder* Holder, UnicodeString& Search,
                            UnicodeString& Replacement);
    void SearchReplaceFilenames(TObject* Grid);
    // The status-bar text of a timeline entry: its word counts when it has
    // plot positions, else its hits; never cut short.
    UnicodeString TimelineDetailsText(const TTimeLineDataRec& Entry);
    // The "Breakdown" dialog for a grid whose list type is one of ListTypes.
    void ShowBreakdown(TObject* Grid, const TKorvaneList_set& ListTypes);
    // The dialog's counting routine: the breakdown, then a note.
    void BreakdownRequested(class TKNBaseLemmaMatchCapableList& List, bool CumulativeOn,
                            TSummaryArrays& Arrays, const std::vector<UnicodeString>& Searches,
                            std::int32_t BreakdownColumn, std::int32_t CumulativeColumn,
                            std::int32_t SearchColumn, bool BreakdownOn);
    // The handlers above in the frame's table, and the breakdown command
    // for a window's own table.
    void BindExtraGridHandlers(TGridEventHandlers& Handlers);
    void BindBreakdown(TMoreGridEventHandlers& Handlers, const TKorvaneList_set& ListTypes);
    // --- Column layout and printing of the grids (MainToolsF_columns.cpp, MainToolsF_print.cpp)
    // Created on first use and kept for the process.
    class TFormColumns* ColumnsForm = nullptr;
    class TKNFormPrintPreview* PreviewForm = nullptr;
    class TTextPrintPreviewForm* TextPreviewForm = nullptr;
    std::shared_ptr<class TPrintPreviewHandler> PreviewHandler;
    // The "Columns: Layout & Format" dialog for the grid.
    void GridColumnLayout(TObject* Grid);
    void ColumnsHeadersChanged(TKN_Grid* Grid, const TGrid_header_array& Headings);
    bool SaveCustomisedHeadings(TKN_Grid* Grid);
    void ColumnsNewColumnCreateOrDelete(TKN_Grid* Grid, TKNColumnType Kind, std::int32_t Column, bool Create);
    bool PrepareGridPreview(TKN_Grid* Grid);
    void PreviewGrid(TObject* Grid);
    void PrintGrid(TObject* Grid);
    // Choice 4 prints, 5 previews first; OK when the print dialog was confirmed.
    void AskPrintOptions(std::int32_t& Choice, bool& OK);
    void PrintDialog1Show(TObject* Sender);
    // Runs the print dialog; true when confirmed.
    virtual bool ExecutePrintDialog(class TKNPrintDialog& Dialog);
    void PrintSettingsChanged(void* Sender, const TKNPrintIniPreferences& Prefs, const TKNPrinter_rec& Rec);
    void PreviewAndPrintText(const UnicodeString& Title, const UnicodeString& Text, bool Plain, bool IsRTF);
    void PrintSourceText(const UnicodeString& Title, class TPrintableSourceText& Viewer);
    void SaveSourceText(const UnicodeString& Title, class TPrintableSourceText& Viewer);
    void ShowPercentInStatusBar(std::int32_t Done, std::int32_t Total);
    void PopupSourceTextSaveClick(TObject* Sender);
    void PopupSourceTextPrintClick(TObject* Sender);
    void PopupSourceTextCopyClick(TObject* Sender);
    void PopupSourceTextHighlightwordsClick(TObject* Sender);
    void PopupSourceTextNextClick(TObject* Sender);
    void PopupSourceTextPreviousClick(TObject* Sender);
    void StepToKeyWord(bool Previous);
    void PopupSourceTextGreyTagsClick(TObject* Sender);
    void PopupSourceTextClearMarkupClick(TObject* Sender);
    void PopupMenuSourceTextRefreshClick(TObject* Sender);
    void PopupMenuCopyClick(TObject* Sender);
    void PopupMenuCutClick(TObject* Sender);
    void PopupMenuPasteClick(TObject* Sender);
    // The items of the source-text and notes popups call the handlers above.
    void BindSourceTextAndNotesPopups();

protected:
    void WndProc(TMessage& Message) override;
    void closeEvent(QCloseEvent* event) override;
    // Toolbar at the top, status bar at the bottom, pager (or the start
    // panel) in the client area between them.
    void AlignControls() override;

private:
    bool destroying_ = false;
};

} // namespace kn
