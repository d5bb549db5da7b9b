// The zudedevancer's main window: one zudedevance document on nine pages
// (the zudedevance, its analyses, the texts, the source text of a line and
// the notes), the start from the command line, the commands of its menus
// and the runs the start wizard asks for.
#pragma once

#include "components/gridcells/GridHandlerU.h"
#include "components/richtext/RicheditSourceTextU.h"
#include "genpack1/Kdef.h"
#include "genpack3/modify_source_texts_basics.h"
#include "tindral/TindralF_celltweaks_logic.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_print.h"

#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

class T_WholeTindralHolder;
class TFormStartWizardC;
class TTindralTextTagHandler;
class TGeneralInputDlg;
class TFormTagColourChooser;

// The selected text of a rich edit, its line breaks as "\r\n": the
// selection counts a line break as one character, the text as two.
UnicodeString SelectedRichEditText(const TRichEditBase& edit);

// The source-text viewer of the source-text page as the frame uses it, for
// its commands and for printing and saving the text.
class TTindralSourceText : public TSourceTextViewer, public TPrintableSourceText {
public:
    explicit TTindralSourceText(TSourceTextRichEdit& viewer) : viewer_(viewer) {}
    void Clear() override { viewer_.SetText(u""); }
    void CorrectForFontScale(double scale) override;

    void SetRichText(bool Rich) override { rich_ = Rich; }
    UnicodeString LinesText() const override;
    bool SaveLines(const UnicodeString& FileName) override;
    UnicodeString SelectedText() const override { return SelectedRichEditText(viewer_); }
    std::int32_t TextLength() const override { return viewer_.GetTextLen(); }
    void HighlightKWs() override { viewer_.HighlightStoredKWs(); }
    bool GotoNextKW(bool Previous, UnicodeString& Text, std::int32_t& Number) override;
    std::int32_t HighlightsFoundCount() const override { return viewer_.HighlightsFoundCount(); }
    void
    GreyOutAnyMarkup(const std::function<void(std::int32_t Done, std::int32_t Total)>& Progress) override;
    bool WithoutMarkup() const override { return viewer_.without_markup; }
    void SetWithOrWithoutMarkup(bool Without) override { viewer_.SetWithOrWithoutMarkup(Without); }
    void RedrawWithSameKWSHighlighted() override { viewer_.RedrawWithSameKWSHighlighted(); }

private:
    TSourceTextRichEdit& viewer_;
    bool rich_ = true;
};

// One page of the pager as the table of pages gives it.
struct TTindralPage {
    const char16_t* name;
    const char16_t* caption;
    std::int32_t tag;
    std::int32_t help_context;
};
inline constexpr std::array<TTindralPage, 9> kTindralPages = {{
    {u"AdvOfficePageZudedevance", u"zudedevance", lt_zudedevance_list, 6230},
    {u"AdvOfficePageCollocates", u"collocates", lt_collocate_list, 1980},
    {u"AdvOfficePagePlot", u"plot", lt_zudedevance_plot_list, 2010},
    {u"AdvOfficePagePatterns", u"patterns", lt_zudedevance_pattern_list, 2130},
    {u"AdvOfficePageClusters", u"clusters", lt_zudedevance_cluster_list, 2000},
    {u"AdvOfficePageTimeline", u"timeline", lt_conc_timeline_list, 5560},
    {u"AdvOfficePageFilenames", u"filenames", lt_filename_list, 1420},
    {u"AdvOfficePageSourceText", u"source text", 27, 6000},
    {u"AdvOfficePageNotes", u"notes", 26, 1120},
}};

// One result grid of the pager: the page it stands on (from 0), its name,
// its kind of display and the list type it shows.
struct TTindralGridPage {
    int page;
    const char16_t* name;
    TGrid_alternatives kind;
    TKorvaneList list_type;
};
inline constexpr std::array<TTindralGridPage, 7> kTindralGrids = {{
    {0, u"KNGridZudedevance", grid_zudedevance, lt_zudedevance_list},
    {1, u"KNGridCollocates", grid_collocates, lt_collocate_list},
    {2, u"KNGridPLot", grid_conc_plot, lt_zudedevance_plot_list},
    {3, u"KNGridPatterns", grid_patterns, lt_zudedevance_pattern_list},
    {4, u"KNGridClusters", grid_clusters, lt_zudedevance_cluster_list},
    {5, u"KNGridTimeline", grid_conc_timeline, lt_conc_timeline_list},
    {6, u"KNGridFilenames", grid_filenames, lt_filename_list},
}};

// A result grid as the frame sees it.
class TKNFrameGrid : public TFrameGrid {
public:
    TKN_Grid* grid = nullptr;
    std::int32_t TopRow() const override { return grid->TopRow(); }
    void SetTopRow(std::int32_t row) override { grid->SetTopRow(row); }
    std::int32_t Row() const override { return grid->Row(); }
    void SetRow(std::int32_t row) override { grid->SetRow(row); }
    std::int32_t RowCount() const override { return grid->RowCount(); }
    void Repaint() override { grid->update(); }
};

class TFormTindral : public TMainToolsForm {
public:
    explicit TFormTindral(TComponent* owner);
    ~TFormTindral() override;

    TAdvOfficePager* AdvOfficePager1 = nullptr;
    std::array<TAdvOfficePage*, 9> Pages{};
    // The result grids in the order of kTindralGrids.
    std::array<TKN_Grid*, 7> Grids{};
    TKN_Grid* KNGridZudedevance = nullptr;
    TKN_Grid* KNGridPlot = nullptr;
    TMemo* ConcMemoNotes = nullptr;
    // The source text of one line, filling its page.
    TPanel* SourceTextPanel = nullptr;
    std::unique_ptr<TSourceTextRichEdit> SourceTextRichEdit1;
    TFormStartWizardC* Wizard = nullptr;
    // Asks the search for its current line every 3 seconds while a
    // zudedevance is made.
    QTimer TimerZudedevancing;
    bool tool_wants_tindral = false;

    T_WholeTindralHolder* Holder() const;
    // The tags of the tag file a run finds in the texts.
    TTindralTextTagHandler* TagHandler() const { return tag_handler_.get(); }

    // --- Overrides of the tool window
    void DoCreateStuff(TObject* Sender) override;
    TKorvaneholder* CreateDataHolder(TKorvaneList ListType) override;
    TMemo* NotesMemo() override { return ConcMemoNotes; }
    bool PrepareToCloseData() override;
    void RefreshDisplay() override;
    void DiscardData(bool ResetCaption) override;
    void ShowStartWizard(TKNFileDetails& Chosen) override;
    // "New..." (Ctrl+N) opens the start wizard here, a result shown or not.
    bool NewAnalysisStartsHere() const override { return true; }
    bool StartOpeningFile(TForm* Form) override;
    void PageShown(TObject* Grid) override;
    void StartFromParameters() override;
    void HandleCommandTag(TObject* Sender) override;
    void SetupGrids() override;
    void AttachListsToWindows() override;
    TFrameGrid* CurrentGrid() override;
    void ForgetWindowLists() override;

    // --- Grids
    // The result grid of the active page, or nullptr.
    TKN_Grid* ActiveGrid() const;
    // The list a grid of the window shows with data: the holder's list of
    // its list type; nullptr without data or for another list type.
    TKNSister* HoldersListFor(TKorvaneList ListType) const;
    // The pager's page changed.
    void ActivePageChanged();
    // The middle of the window on the screen, where progress shows.
    TPoint CentreOfWindow() const;

    // $140D from the tag colour chooser: wParam a saved tag's index, or
    // every tag (2147483647), or a new check of the menu items
    // (2147483646); a tag is coloured when lParam is 0.
    void WMTagVisibility(std::uint32_t WParam, std::int32_t LParam);

    // --- Progress of a run
    // TimerZudedevancing's tick: the search is asked for its current line.
    void TimerZudedevancingTimer();
    // The search's current line: the N lines so far and the line's text in
    // the status bar.
    void ShowCurrentHit(std::int32_t N, const UnicodeString& Text);

    // --- Commands (TindralF_commands.cpp)
    // The window's own commands; false for a code it leaves to others.
    bool HandleOwnCommand(std::int32_t Tag);
    // A command as if its menu item was clicked.
    void DoCommand(std::int32_t Tag);
    void OpenClicked(TObject* Sender);
    void CloseClicked(TObject* Sender);

    // Runs and batches
    // The batch dialog, made when a batch first asks for it.
    struct TBatchSetupDeleter {
        // The parameter also declares the dialog's class.
        void operator()(class TFormBatchProcessSetup* dialog) const;
    };
    std::unique_ptr<TFormBatchProcessSetup, TBatchSetupDeleter> BatchSetup;
    // The files a batch by search word saved, in the order of its words.
    TStringList BatchSavednames;
    // Set while a batch waits for its dialog or runs: another start is then
    // refused.
    bool BatchRunning = false;
    // One saved result per chosen text, zipped when the dialog asks for it;
    // the window is empty afterwards.
    void ComputeBatchZudedevance();
    // One saved result per search word of the wizard, in the batch folder.
    void ZudedevancePerSearchWord(TKNFileDetails& Texts);
    // The batch dialog shown until its OK or its closing; whether it is
    // ready. False when it cannot be made.
    bool BatchSetupReady(bool per_search_word);
    // What every run does first: the data shown go, the timer starts.
    void PrepareRun();
    // The warning about a minimum number of texts per entry, asked before a
    // single run; the run goes on whatever the answer.
    void WarnAboutMinimumTexts();

    // --- Runs (TindralF_runs.cpp)
    // $056F from the start wizard: wParam 0 one zudedevance, lParam the list
    // type; only the zudedevance list type starts a run.
    void WMStartZudedevance(std::uint32_t WParam, std::int32_t LParam);
    void ComputeZudedevance(bool SWBatchMode);
    // Status panel 0 shows the zudedevance's entries.
    void ShowEntries();
    // "No entries found" in the status bar and the run log.
    void ReportNothingFound();
    // The chosen texts that hold no text (a program, a picture) are named in
    // the status bar and the run log: they were searched for nothing.
    void ReportTextsThatAreNotText();

    // Commands, analyses, rows, cell tweaks, follow-ups
    // --- the main toolbar: the tag buttons, the typing box and its close
    TPanel* ContainBoxMainTop = nullptr;
    TAdvGlowButton* AdvGlowButtonTagFileTags = nullptr;
    TAdvGlowButton* AdvGlowButtonUndefinedTags = nullptr;
    TEdit* EditTyping = nullptr;
    TCheckBox* CheckBoxCaseSensitive = nullptr;
    TAdvToolButton* ToolButtonClose = nullptr;
    // The line whose source text is shown; filenum_1_based_original -1 for
    // none.
    TTindralEntryRecBase CurrentSourceEntry{};
    // Builds the toolbar and gives the grids the window's own handlers.
    void SetUpOwnControls();
    // --- commands (TindralF_commands.cpp)
    void RepaintCurrentGrid();
    void ToggleHiddenTags(std::int32_t Tag);
    void AdvGlowButtonMainToolbarTagsClick(TObject* Sender);
    void ToolButtonCloseClick(TObject* Sender);
    void CopySearchWordToSetColumn(TKN_Grid* Grid);
    void ListFileNames();
    void ExportZudedevanceColumns();
    void ShowTagColourChooser();
    void CopySourceTextSelection();
    void ReloadCurrentSourceText();
    // --- cell tweaks (TindralF_celltweaks.cpp)
    // The grid when it is one of this window's grids showing a list.
    TKN_Grid* OwnGridWithList(TObject* Sender) const;
    void GridDataTweak(TObject* Sender, int TrueColumn, int CurrentColumn, int DataRow,
                       TGrid_alternatives Kind, TGrid_data_rec& Data);
    void GridTweak_Zudedevance(TKN_Grid& Grid, int Column, TGrid_data_rec& Data, int DataRow,
                               bool ForStatusBar);
    void TagCellColour(TZudedevanceList& List, TGrid_data_rec& Data, int DataRow, bool ForStatusBar);
    void GridTweak_Collocates(TKN_Grid& Grid, int Column, TGrid_data_rec& Data, bool ForStatusBar);
    // --- analyses (TindralF_analyses.cpp)
    void CCollocates(TObject* Grid);
    void CClusters(TObject* Grid);
    void PPatterns(TObject* Grid);
    void PPlot(TObject* Grid);
    void CComputeTimeline(TObject* Grid);
    void FFindDuplicates(TObject* Grid);
    void SortGridColumn(TObject* Grid, int Column);
    // The sort dialog of the zudedevance lines: true when the user confirmed
    // it, with the holder's and the list's sort settings changed. Until the
    // dialog is given here a click on the line column sorts nothing.
    std::function<bool(T_WholeTindralHolder&, TZudedevanceList&)> ZudedevanceSortDialog;
    // After the sort dialog: the levels it chose are installed; false when
    // the dialog was cancelled.
    bool SortLinesAsTheDialogSays(TZudedevanceList& Lines);
    // Whether the list was last sorted on the column; notes it as sorted.
    bool SameColumnAsLastSort(const TKNSister& List, int Column);
    const TKNSister* last_sort_list_ = nullptr;
    int last_sort_column_ = -1;
    // Shows the progress of duplicate removal on one of two channels.
    void ShowProgressPair(std::int32_t Value, std::int32_t Channel);
    std::array<std::int32_t, 2> fduplicates_prog{-1, -1};
    // --- rows (TindralF_rows.cpp)
    void DDblClickCell(TObject* Grid, int Column, int Row);
    void ShowLineSourceText(TKN_Grid& Grid, std::int32_t DataRow);
    // The full name of a line's source text by its 1-based file number.
    UnicodeString SourceFileOfLine(std::int32_t FileNumber1Based) const;
    void HighlightHitInSourceText(const TTindralEntryRec& Record);
    bool LoadSourceText(TObject* Grid, const UnicodeString& FileName);
    void EditTypingChange(TObject* Sender);
    // Space in the zudedevance grid toggles the hidden search word.
    using TMainToolsForm::HandleTypedKey;
    bool HandleTypedKey(TObject* Grid, std::uint16_t Key);
    bool CZudedevanceSourceFileNeededAndAvailable(TObject* Grid, int Column, int DataRow);
    // The lines of the current line's source text and of the subtitle files
    // beside it around its media marker, shown in the extra text grid.
    void GridZudedevance_ShowSameFilenameTextFiles(TObject* Grid, int Column, int DataRow);
    class TFormTextStringGridExtra* ExtraTextGrid = nullptr;
    TGrid_data_rec CZudedevanceSourceFileReread(TObject* Grid, int Column, int DataRow);
    // --- follow-ups (TindralF_followup.cpp)
    void FollowUpSearch(bool WithContext);
    void HHighlightCollocate(TObject* Grid);
    void AskShowOrCompute(std::int32_t SearchWordNumber, const UnicodeString& PositionText);
    // "Show": the lines with the highlight's collocate come first.
    void ShowCollocateInLines(const TZudedevanceHighlightRec& Highlight);
    // "Compute": a request file for another zudedevancer; false when some
    // of the zudedevance's texts are gone.
    bool RequestFollowUpZudedevance(const TZudedevanceHighlightRec& Highlight,
                                    const UnicodeString& SearchWord);
    TZudedevanceHighlightRec pending_highlight_;
    TGeneralInputDlg* follow_up_dialog_ = nullptr;
    TFormTagColourChooser* TagColourChooser = nullptr;
    TLineRunBuilder line_runs_;
    TWordHandling4ColourRecsArray line_colours_{};

    // Follow-ups for other tools, typing box, wizard events
    // The requests another tool handed over, read at start.
    std::unique_ptr<class TTellTindralList> fForTindralList;
    // fForTindralList made afresh for the creating tool, its context
    // horizons those of the collocates in the shared settings.
    void PrepareRequestList(tool_type CreatingTool);
    // The zudedevance fForTindralList asks for.
    void ZudedevanceForOtherTool();
    // Each request's lines in the holder; false once a text could not be
    // read, the texts after it left alone.
    bool MadeRequestedLines(T_WholeTindralHolder& Holder, TTellTindralList& Requests);
    // "Follow collocate": another zudedevancer is asked for the collocate.
    void GridCollocates_FollowCollocates(TObject* Grid);
    // The type-mode choice of the toolbar, Enter in its typing box, the
    // wait after a single click on a line and the plot position under the
    // mouse.
    TAdvComboBox* AdvOfficeComboBoxTypeMode = nullptr;
    QTimer SingleClickWait;
    TMouseEvent grid_mouse_up_;
    void SetUpTypingControls();
    void EditTypingKeyDown(TObject* Sender, std::uint16_t& Key);
    void AdvOfficeComboBoxTypeModeChange(TObject* Sender);
    void GridZudedevanceMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void GridZudedevanceClickCell(TObject* Grid, int Column, int Row);
    using TMainToolsForm::ShowPlotPositionInfo;
    void ShowPlotPositionInfo(std::int32_t Row, std::int32_t PixelPosition, const TRect& CellRect);
    // Settings dialogs, plot sets and media (TindralF_periphery.cpp)
    // The analyses after their settings dialogs: cancelling computes
    // nothing.
    void ClustersAfterSettings(TObject* Grid);
    void TimelineAfterSettings(TObject* Grid);
    void PlotAfterSettings(TObject* Grid);
    // The current line's media played from its start for its duration.
    void PPlayMedia(TObject* Grid);
    class TConcPlottingDlg* ConcPlottingDlg = nullptr;
    // Periphery: column exports, changes to source texts, batch chooser
    // (TindralF_periphery.cpp)
    // Writes the zudedevance's words in columns to the file; false when
    // nothing was written.
    bool ExportColumnsTo(const UnicodeString& FileName);
    // Commands 141, 142 and 143: the dialog on its Set, Search-phrase or
    // Undo page; after OK the changes are made and their number reported.
    void ModifySourceTextsCommand(TObject* Grid, int Tag);
    // The texts the change would touch that lie among (or beside or below)
    // the texts chosen on this machine.
    std::vector<UnicodeString> SourceTextsToAlter(TModifySourceTexts how, const UnicodeString& SW_char);
    // Names the files and asks whether they may be changed.
    bool FilesToAlterConfirmed(TModifySourceTexts how, const std::vector<UnicodeString>& files);
    class TFormModifySourceTexts* ModifySourceTextsForm = nullptr;
    // The batch chooser over a batch zip; a member chosen there becomes the
    // window's data. False when the zip has no member or cannot be read.
    bool ChooseFromBatchZip(const UnicodeString& ZipName);
    // The member the chooser read into the stream (from its first byte)
    // becomes the window's data; Number is its index in the zip.
    bool OpenBatchMember(TStream& Stream, int Number);
    class TFormBatchChoose* BatchChooser = nullptr;

protected:
    void WndProc(TMessage& Message) override;

private:
    // The grid of the active page shows its list, as the pending display
    // marks ask.
    void ShowActiveGrid();
    // Each analysis the holder lacks, in their order.
    void ComputeMissingAnalyses();
    void BindGridEvents();
    void NotesChanged(TObject*) { NotesModified = true; }
    TKNFrameGrid frame_grid_;
    // The analyses missing from the holder were computed once.
    bool analyses_tried_ = false;
    std::unique_ptr<TTindralSourceText> source_text_;
    std::unique_ptr<TTindralTextTagHandler> tag_handler_;
    QMetaObject::Connection page_change_;
};

} // namespace kn
