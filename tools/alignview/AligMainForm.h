// The aligner's main window: one aligned document on four pages
// (paragraphs, sentences, notes and the parallel zudedevance), a ribbon of
// two pages (Format and Settings) with the line commands, the unusual-line
// search, the search-word buttons, the language choice and the display
// settings, and the suite's menu for opening, saving, merging, searching and
// copying. The document is the tool frame's holder.
//
// Sources by topic: AligMainForm.cpp (making the window, opening, showing
// pages), AligMainForm_commands.cpp (menu commands, searching, merging,
// colours, language), AligMainForm_lines.cpp (line commands, unusual lines,
// rows).
#pragma once

#include "components/textgrid/textstringgridU.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/MainToolsF.h"
#include "tools/alignview/AligMainForm_logic.h"
#include "tools/alignview/WholeViewerHolder.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kn {

class TDataModuleKorvane;
class TFormAlignerColours;
class TFormAlignerEditor;
class TSearchReplaceDlg;
class TTextTagHandler;

// The grid of the active page and what it shows.
struct TTextStringGridAndActive_Rec {
    TTextStringGridVirtual* current_grid = nullptr;
    TSentOrPara shows = tsp_sentence;
    TAlignerTabs grid_tab = tat_sents;
};

class TFormAligMainForm : public TMainToolsForm {
public:
    explicit TFormAligMainForm(TComponent* owner);
    ~TFormAligMainForm() override;

    // --- Fields
    TViewerUnusualRec Unusual_rec;
    bool Opened_OK = false;
    bool checking_display = false;
    TSearch_word_format_rec last_search;
    std::int32_t current_language = 0;
    TAlignerTextStringGridArray TheGrids{};
    TAlignerTextStringGridArray DudGrids{};
    TTextStringGridAndActive_Rec ActiveGrid;
    TTextStringGridAndActive_Rec LastActiveGrid;
    // The dialogs the program makes at its start; the window makes its own
    // when none is given.
    TFormAlignerColours* ColoursForm = nullptr;
    TFormAlignerEditor* EditorForm = nullptr;

    // --- Pages
    TAdvOfficePager* PageControl = nullptr;
    TAdvOfficePage* PageParas = nullptr;
    TAdvOfficePage* PageSents = nullptr;
    TAdvOfficePage* PageNotes = nullptr;
    TAdvOfficePage* PageConc = nullptr;
    TTextStringGridVirtual* ParaGrid = nullptr;
    TTextStringGridVirtual* SentGrid = nullptr;
    TTextStringGridVirtual* ConcGrid = nullptr;
    TMemo* NotesEditorMemo = nullptr;

    // --- The ribbon: a Format page and a Settings page of tool bars
    TAdvOfficePager* Ribbon = nullptr;
    TAdvGlowButton* ButtonSkip = nullptr;
    TAdvGlowButton* ButtonStop = nullptr;
    TAdvGlowButton* ButtonUnusual = nullptr;
    TAdvGlowButton* ButtonWord = nullptr;
    TAdvGlowButton* ButtonSeekNext = nullptr;
    TAdvGlowButton* ButtonSeekPrevious = nullptr;
    TAdvGlowButton* ButtonClearSearches = nullptr;
    TAdvGlowButton* ButtonShowConc = nullptr;
    TLabel* UnusualLabel = nullptr;
    TAdvGlowButton* ButtonCutLine = nullptr;
    TAdvGlowButton* ButtonTrim = nullptr;
    TAdvGlowButton* ButtonHeading = nullptr;
    TAdvGlowButton* ButtonEdit = nullptr;
    TAdvGlowButton* ButtonInsertLine = nullptr;
    TAdvGlowButton* ButtonTrimAll = nullptr;
    TAdvGlowButton* ButtonDoSuggestion = nullptr;
    TCheckBox* CheckBoxSuggestion = nullptr;
    TComboBox* LanguageCombo = nullptr;
    TAdvGlowButton* ButtonJoinDown = nullptr;
    TAdvGlowButton* ButtonJoinUp = nullptr;
    TAdvGlowButton* ButtonSplit = nullptr;
    TCheckBox* CheckSeekLowerCase = nullptr;
    TAdvSpinEdit* SpinShortLine = nullptr;
    TAdvGlowButton* ButtonColours = nullptr;
    TAdvSpinEdit* SpinFontSize = nullptr;

    // --- Overrides of the tool frame
    void DoActivateStuff(TObject* Sender) override;
    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void ConnectStatusBarClick() override;
    void SettingsChanged(std::int32_t Code) override;
    void HandleCommandTag(TObject* Sender) override;
    void RefreshDisplay() override;
    TKorvaneholder* CreateDataHolder(TKorvaneList ListType) override;
    void CloseData() override;
    bool StartOpeningFile(TForm* Form) override;
    // Saving, from the Save command or the question when data closes: under
    // the document's name, else under one the user chooses, an aligned file
    // (".ali") unless an old viewer file is named.
    void SaveData(TObject* Grid, bool& Saved) override;
    bool SaveDataToFile(TObject* Grid, const UnicodeString& FileName) override;
    void StartFromParameters() override;
    // The program's start: the file named on the command line opens once
    // the message loop runs (StartFromParameters); commands and a close
    // given before that wait for it.
    void AwaitStartFromParameters() { opening_ = true; }
    // A file is being opened: commands and a close given now wait for it.
    bool OpeningUnderWay() const { return opening_; }
    TMemo* NotesMemo() override { return NotesEditorMemo; }
    void SetupGrids() override;
    TFrameGrid* CurrentGrid() override;

    // --- Own operations
    T_WholeViewerHolder* Doc() const { return dynamic_cast<T_WholeViewerHolder*>(fData.get()); }
    bool HasActiveGrid();
    void FindActiveGrid();
    void ShowActivePage();
    void ClearUnusualDisplay();
    std::int32_t ShowUnusualLine(bool ask, bool& advance_a_line, TViewerOddity Oddity,
                                 const UnicodeString& aline, const UnicodeString& previous,
                                 const UnicodeString& next, char16_t FirstCharInLine,
                                 std::int32_t aline_number, const TLangFilenameAndRTL& lang_filename_and_RTL);
    void DoLineAction(TViewerUnusualAction action);
    void TrimAll();
    void FindUnusualLines();
    void SkipUnusualLine();
    void StopUnusualLineSearch();
    void ChangeLanguageOfCurrentRow();
    // The menu's "Change language": the languages of the settings are those
    // of the ribbon's language box, which opens its list at the row's
    // language; the one chosen there is asked for as the box does.
    void OfferLanguagesOfSettings();
    // The same, the dialog offering the language named (the row's own when
    // none is named).
    void ChangeLanguageOfCurrentRowTo(const UnicodeString& offered);
    void MergeWithFile();
    void SaveCommand(bool plain, std::int32_t tag);
    void CopySelectedRows();
    void OpenCommand();
    // The suite's menu as the aligner offers it: its commands bound, those
    // it does nothing with hidden, Undo on Ctrl+Z, and the menu bar made
    // from what is left.
    void SetUpMenu(TDataModuleKorvane& dm);
    // Hides the menu's commands this window does nothing with, and a
    // submenu left with none.
    static void HideCommandsNotCarriedOut(TMenuItem* menu);
    void StyleTextGrids();
    void FillLanguageCombo();
    void ClearLanguageCombo();
    std::int32_t LanguageComboIndexOf(std::uint16_t primary);
    void ShowFirstLanguageInCombo();
    // The box names the language of the active grid's current row (the
    // first language's without one).
    void ShowRowLanguageInCombo();
    // The language the suite works in now; English when the settings name
    // none.
    static Tfixed_lang_details32 SuiteLanguage();
    void ShowEntriesCount(std::int32_t n);
    void ShowParallelPage(bool show, const UnicodeString& caption = {});
    void EnableSearchButtons(bool on);
    void RestyleAfterOpen();
    void ShowLoadProgress(std::int32_t percent);
    // The grids' measuring progress; its answer is not used.
    bool GridLoadProgress(int percent);
    bool OpenPlainTextFile();
    void SearchHit();
    void AddSearchWords(const std::vector<TSearch_word_format_rec>& items);
    void SearchLanguageChosen(std::int32_t language);
    void ReplaceCurrentRowText(const UnicodeString& text);
    void SeekSearchWord(bool downwards);
    void ClearSearches();
    void ParallelZudedevance();
    void ShowColours();
    void FontSizeChanged();
    void TerminateApplication();
    // A row of the grid became current.
    void RowSelected(TTextStringGridVirtual* grid);
    // Dragging a row within a grid onto another row: whether the drop is
    // taken, and the join it makes.
    bool RowDragAccepted(TTextStringGridVirtual* target, TObject* source, std::int32_t target_row);
    void RowDropped(TTextStringGridVirtual* target, TObject* source, std::int32_t target_row);
    // The grids' drag events: the row under the mouse is the target.
    void GridDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void GridDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    // The grid's visible area changed size (the window was resized, or its
    // page shown for the first time).
    void GridResized(TTextStringGridVirtual* grid);
    // The number column's text of a line.
    UnicodeString NumberCell(TTextStringGridVirtual* grid, TTwoIntegers details);
    // A double click on a line that begins with a media marker plays it.
    void PlayLineMedia(TTextStringGridVirtual* grid);
    // The shared text settings' language replaced language `langnum` (the
    // "Change language" dialog answered OK).
    void ApplyLanguageChange(std::int32_t langnum);

    // The handlers of the ribbon's controls.
    void RibbonClick(TObject* Sender);
    void LanguageComboChange(TObject* Sender);
    void SpinFontSizeChange(TObject* Sender);
    void CheckBoxSuggestionClick(TObject* Sender);
    void NotesChanged(TObject* Sender);
    void OpenClicked(TObject* Sender);
    void CloseClicked(TObject* Sender);
    // The search dialog over the active grid, with or without replacing.
    void ShowSearchDialog(bool replacing);
    void GridSelectCell(TObject* Sender, int ACol, int ARow, bool* CanSelect);
    void GridDoubleClick(TObject* Sender);

    // Pending work for ShowActivePage, collected by the events.
    bool pending_new_data = false;
    bool pending_page_change = false;
    bool pending_merged = false;
    // The parallel-zudedevance page's tab shows.
    bool conc_page_shown = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Hears the grids' visible areas being resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakePages();
    void MakeRibbon();
    // The ribbon as tall as its tabs and the rows of its pages, and the
    // window never smaller than shows them whole.
    void FitRibbonToItsRows();
    bool ChooseAlignedFileName();
    // The ribbon with a document, none without.
    void ShowRibbonWithData();
    TAdvGlowButton* RibbonButton(TWinControl* bar, const char16_t* name, const char16_t* caption, int& left,
                                 std::function<void()> action, int width = 90);
    void BindGridEvents(TTextStringGridVirtual* grid);
    void ActivePageChanged(TObject* Sender);
    void PageChanging(TObject* Sender, int NewPage, bool& Allow);
    bool GridIsBusy() const;
    // The active grid's current line of the current language, moved there
    // when the row belongs to another language.
    TRowStringRec CurrentLineOfLanguage();
    void AfterLineAction();
    // Undo: the lines of the language a line command last changed, as they
    // were before it, put back.
    void UndoLastLineAction();
    bool ConfirmCutLine(const UnicodeString& line);

    // Opening a file lets events through while it reads and measures the
    // lines: a command or a close given meanwhile waits until the opening
    // has ended, then they run in the order given.
    bool opening_ = false;
    bool close_waiting_ = false;
    std::vector<std::function<void()>> after_opening_;
    bool OpenFileNow(TForm* Form);
    void StartFromParametersNow();
    void RunWhatWaitedForOpening();

    std::map<TObject*, std::function<void()>> ribbon_actions_;
    // The lines a line command changed, as they were before it, for Undo.
    struct TLinesBefore {
        TTextStringGridVirtual* grid = nullptr;
        std::int32_t language = 0;
        std::int32_t line = 0;
        std::vector<UnicodeString> lines;
    };
    std::optional<TLinesBefore> undo_;
    // The language combo's items' LCIDs, in the combo's order.
    std::vector<std::uint32_t> combo_lcids_;
    std::unique_ptr<TTextTagHandler> tag_handler_;
    std::unique_ptr<TFormAlignerColours> own_colours_;
    std::unique_ptr<TFormAlignerEditor> own_editor_;
    bool destroying_ = false;
    bool resetting_pages_ = false;
};

} // namespace kn
