// The corpus checker's one window: seven pages, each a tool of its own, on
// the utility base window. This unit holds the window's frame (creation,
// showing, the status bar's stop and help, commands from the controller,
// copying a list) and the "Corruption" page; the other pages come with
// sources of their own.
#pragma once

#include "genpack1/my_string_functions_sentences.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/splitter.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "suite/file_and_dir_iterator.h"
#include "suite/qt/myAdvFilterCombo.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tools/common/OneTextFileShowerF.h"
#include "tools/corpuslint/Corpus_CheckU_logic.h"
#include "tools/corpuslint/File_FilteringU.h"
#include "tools/corpuslint/FolderChooseF.h"
#include "tools/corpuslint/FolderOrListF.h"
#include "tools/corpuslint/SampleRTF_F.h"
#include "tools/corpuslint/file_crap_detector.h"
#include "tools/corpuslint/file_duplicate_contents_seeking.h"
#include "tools/corpuslint/file_duplicate_names_seeking.h"
#include "tools/corpuslint/moved_duplicates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kn {

namespace subcorpora {
class TSubCorpusBuilder;
}
class TAdvTreeViewNode;
class TKNSimpleVirtualGrid;
class TMyAdvListView;
class TMyAdvTreeView;
class TStyledListbox;

class TFormCorpusChecker : public TUtilitiesBaseRepositoryForm {
public:
    explicit TFormCorpusChecker(TComponent* owner);
    ~TFormCorpusChecker() override;

    // The pages, in the order of corpus_check::kPageCaptions.
    TAdvOfficePager* PageControl = nullptr;
    std::vector<TAdvOfficePage*> Pages;
    TAdvOfficePager* SamplerPager = nullptr;
    TAdvOfficePager* BoilerplatePager = nullptr;

    // "Corruption".
    TElFileNameEdit* GoodFilesEdit = nullptr;
    TElFolderNameEdit* DataFolderEdit = nullptr;
    TAdvOfficeCheckBox* SubfoldersCheck = nullptr;
    TAdvOfficeCheckBox* DigraphCheck = nullptr;
    TAdvSpinEdit* VariationSpin = nullptr;
    TAdvSpinEdit* FailAllowedSpin = nullptr;
    TAdvGlowButton* StartButton = nullptr;
    TStyledListbox* FlaggedList = nullptr;
    TSplitter* CorruptionSplitter = nullptr;
    TMemo* CorruptionMemo = nullptr;

    // The other pages' controls, whose actions come with their own sources.
    TKNSimpleVirtualGrid* SampleGrid = nullptr;
    TKNSimpleVirtualGrid* RelevanceGrid = nullptr;
    TAdvComboBox* DelicacyCombo = nullptr;
    std::vector<TAdvGlowButton*> PageButtons;
    TAdvGlowButton* FilterRelevantButton = nullptr;
    TAdvGlowButton* RTFSampleButton = nullptr;
    TMyAdvTreeView* DupNamesTree = nullptr;
    TMyAdvListView* DupContentsList = nullptr;
    TMyAdvTreeView* BoilerTree = nullptr;
    // The pop-up menus of the grids, the duplicate-contents list and the
    // boilerplate tree, each with its "Copy".
    TPopupMenu* GridPopupMenu = nullptr;
    TMenuItem* GridCopyItem = nullptr;
    TPopupMenu* DupContentsPopupMenu = nullptr;
    TPopupMenu* BoilerPopupMenu = nullptr;
    TMenuItem* BoilerCopyItem = nullptr;
    TMenuItem* BoilerOpenShowItem = nullptr;

    // "Boilerplate text", its "Settings" page.
    TElFolderNameEdit* BoilerFolderEdit = nullptr;
    TmyAdvFilterCombo* BoilerFileTypeCombo = nullptr;
    TAdvOfficeCheckBox* BoilerSubfoldersCheck = nullptr;
    TAdvSpinEdit* BoilerTagSpanSpin = nullptr;
    TAdvSpinEdit* BoilerMinHitsSpin = nullptr;
    TAdvSpinEdit* BoilerMinLengthSpin = nullptr;
    TAdvOfficeCheckBox* BoilerUnterminatedCheck = nullptr;
    TAdvGlowButton* BoilerStartButton = nullptr;
    TLabel* BoilerFolderLabel = nullptr;
    // "Corpus Sampler" (Corpus_CheckU_sampler_page.cpp).
    TAdvSpinEdit* SampleSizeSpin = nullptr;
    TmyAdvFilterCombo* SamplerFileTypeCombo = nullptr;
    TRadioGroup* SamplePreferenceGroup = nullptr;
    TElFolderNameEdit* SamplerFolderEdit = nullptr;
    TAdvGlowButton* SampleFromFolderButton = nullptr;
    TAdvGlowButton* SampleFromListButton = nullptr;
    TAdvGlowButton* SaveZippedSetButton = nullptr;
    TAdvGlowButton* RTFCopyButton = nullptr;
    void SampleFromFolderClick(TObject* Sender);
    void SampleFromListClick(TObject* Sender);
    void SaveZippedSetClick(TObject* Sender);
    // "Relevance" (Corpus_CheckU_relevance_page.cpp).
    TElFileNameEdit* FilterStringsEdit = nullptr;
    TAdvSpinEdit* SegmentsSpin = nullptr;
    TAdvSpinEdit* CoverageSpin = nullptr;
    TLabel* CoverageLabel = nullptr;
    TAdvSpinEdit* MinWordCountSpin = nullptr;
    TAdvSpinEdit* MinScoreSpin = nullptr;
    TAdvGlowButton* RelevanceEditButton = nullptr;
    TAdvGlowButton* RelevanceCheckButton = nullptr;
    TRelevanceFilterRec RelevanceFilterOverall;
    TStringListWith2IntsAndSingle RelevanceFilterScores;
    TRelevanceFilterList relevance_filters;
    // The chosen folder of the last "Check", empty when it read a list.
    UnicodeString relevance_base_folder;
    // The dialogs the relevance page asks with; made when first needed.
    std::unique_ptr<TFormFolderOrListChooser> InputChooser;
    std::unique_ptr<TFormFolderChooser> FolderChooser;
    std::unique_ptr<TFormSampleRTF> SampleRTFDialog;
    void RelevanceCheckClick(TObject* Sender);
    void FilterRelevantClick(TObject* Sender);
    void RTFSampleClick(TObject* Sender);
    void RelevanceEditClick(TObject* Sender);
    void SegmentsChange(TObject* Sender);
    // "Show this text" of the grids' pop-up menu: the selected row's file in
    // the viewer, the relevance filter's terms highlighted.
    void ShowThisTextClick(TObject* Sender);
    // The relevance filter's positive terms, as search words and as the
    // viewer's list shows them.
    void RelevancePositiveTerms(TSimpleSearchlist& terms, TStringList& words) const;
    // "Build Sub-corpora" (Corpus_CheckU_subcorpora_page.cpp).
    TElFolderNameEdit* SubSourceFolderEdit = nullptr;
    TElFolderNameEdit* SubResultsFolderEdit = nullptr;
    TmyAdvFilterCombo* SubFileTypeCombo = nullptr;
    TAdvGlowButton* BuildButton = nullptr;
    // The kind of period of the current build (a TTimeLinePlotbase).
    std::uint8_t BuildSubCorpora_Delicacy = 0;
    void BuildClick(TObject* Sender);
    // The viewer last opened from a list.
    std::unique_ptr<TFormOneTextFileShower> AFormOneTextFileShower;

    // The current sample (corpus sampler).
    TStringList SampleFileslist;
    std::int32_t last_dup_names_treeview_search = 0;
    bool resizing_column = false;
    bool dup_names_expanded = false;
    bool busy_with_duplicate = false;
    TStringList comparison_strings;
    std::unique_ptr<TFileCrapDetector> crap_detector;
    std::unique_ptr<TRepeatedChunks> frepetition_seeker;
    TFileAndDirIterator corruption_iterator;
    TFileAndDirIterator duplicate_contents_iterator;
    TFileAndDirIterator corpus_iterator;
    // The boilerplate page: the folder searched, and the sentence and file
    // of the selected line.
    UnicodeString boiler_chunk_to_show;
    UnicodeString boiler_head_folder;
    TFileDetails3_string boiler_fname_to_open;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    void SettingsChanged(std::int32_t Code) override;
    void WndProc(TMessage& Message) override;

    // The help context of the page showing (for the corpus sampler, of its
    // inner page).
    std::int32_t ActivePageHelpContext() const;
    // "Copy" of every list's pop-up menu: the list that has the focus.
    void CopyClick(TObject* Sender);
    // "Start" of the "Corruption" page.
    void StartButtonClick(TObject* Sender);
    // A click and a double click on a flagged file.
    void FlaggedListClick(TObject* Sender);
    // Each page has the status bar's message to itself: the Corruption
    // page's verdict shows on that page alone.
    void PageControlChange(TObject* Sender);
    void FlaggedListDblClick(std::int32_t index);
    // The verdict of flagged line i ("" outside the list).
    UnicodeString FlaggedVerdict(std::int32_t i) const;

    // The boilerplate page (Corpus_CheckU_boiler.cpp).
    // An existing folder becomes the iterator's head folder; an existing
    // file's folder does, with its name as the box's text and the
    // iterator's mask. False for anything else.
    bool SetIteratorFromFolderOrFile(const UnicodeString& name, TmyAdvFilterCombo& box,
                                     TFileAndDirIterator& iterator);
    std::int32_t ChunksInFile(const UnicodeString& name, TStringList* list);
    void FillBoilerTree();
    void FitBoilerLastColumn();
    void ShowFileInViewer(const TFileDetails3_string& details, bool highlight);
    void BoilerStartClick(TObject* Sender);
    void BoilerTreeHeaderClick(TObject* Sender, int column);
    void BoilerTreeColumnResized(TObject* Sender);
    void BoilerTreeSelectionChange(TObject* Sender);
    void BoilerOpenShowClick(TObject* Sender);
    // The display row and file line (-1: the top node) of a tree node;
    // {-1, -1} for a node not in the tree.
    std::pair<std::int32_t, std::int32_t> BoilerRowOf(const TAdvTreeViewNode* node) const;

    // "Duplicate Names" and "Duplicate Contents" (Corpus_CheckU_dupes.cpp).
    TElFolderNameEdit* DupNamesFolder1Edit = nullptr;
    TElFolderNameEdit* DupNamesFolder2Edit = nullptr;
    TAdvOfficeCheckBox* DupNamesSubfolders1Check = nullptr;
    TAdvOfficeCheckBox* DupNamesSubfolders2Check = nullptr;
    TAdvOfficeCheckBox* DupNamesSizeCheck = nullptr;
    TAdvOfficeCheckBox* DupNamesDateCheck = nullptr;
    // The sub-folders left out, ";"-separated.
    TEdit* DupNamesExcludedEdit = nullptr;
    TAdvGlowButton* SearchNamesButton = nullptr;
    TAdvGlowButton* DupNamesExpandButton = nullptr;
    TElFolderNameEdit* DupContentsFolderEdit = nullptr;
    TmyAdvFilterCombo* DupContentsFileTypeCombo = nullptr;
    TAdvOfficeCheckBox* DupContentsDatesCheck = nullptr;
    TAdvSpinEdit* DupContentsDaysSpin = nullptr;
    TAdvOfficeCheckBox* DupContentsSameFolderCheck = nullptr;
    TAdvSpinEdit* DupContentsLengthSpin = nullptr;
    TAdvSpinEdit* DupContentsWordsSpin = nullptr;
    TAdvGlowButton* SearchContentsButton = nullptr;
    TAdvGlowButton* RestoreMovedButton = nullptr;
    TAdvGlowButton* MoveDuplicatesButton = nullptr;
    TEdit* DupContentsTimeEdit = nullptr;
    TLabel* DupContentsFoundLabel = nullptr;
    TMenuItem* DupContentsCopyItem = nullptr;
    TMenuItem* DupContentsRemoveItem = nullptr;
    TMenuItem* DupContentsShowItem = nullptr;
    TMenuItem* DupContentsKeepItem = nullptr;
    // The viewers opened together by the last "Show".
    std::vector<std::unique_ptr<TFormOneTextFileShower>> show_forms;
    std::unique_ptr<TFileDuplicateNamesSeeker> duplicate_names_seeker;
    std::unique_ptr<TFileDuplicateContentsSeeker> duplicate_contents_seeker;

    void SearchNamesClick(TObject* Sender);
    void DupNamesExpandClick(TObject* Sender);
    bool ShowDuplicateName(std::int32_t show_order, std::int32_t n_duplicates, const TDupNamesRec& rec);
    void SearchContentsClick(TObject* Sender);
    void FillDupContentsList();
    void DupContentsKeepClick(TObject* Sender);
    void MoveDuplicatesClick(TObject* Sender);
    void RestoreMovedClick(TObject* Sender);
    // Runs a move or a restore with the page's buttons off, the hourglass,
    // the progress bar and "n out of total" shown every hundredth file, and
    // the status bar's stop button ending it before the next file.
    std::int32_t
    RunWithProgressAndStop(const std::function<std::int32_t(const moved_duplicates::TKeepGoing&)>& run);
    void DupContentsShowClick(TObject* Sender);

protected:
    void AlignControls() override;

private:
    TAdvOfficePage* AddPage(TAdvOfficePager* pager, const char16_t* caption);
    TAdvGlowButton* AddButton(TWinControl* parent, const char16_t* caption, std::int32_t image,
                              std::int32_t left, std::int32_t top);
    void MakeCorruptionPage();
    void MakeOtherPages();
    void MakeListsOfOtherPages();
    void MakeDupNamesPage();
    void MakeDupContentsPage();
    void WireDuplicateLists();
    void AlignDuplicatePages(std::int32_t width, std::int32_t height);
    void DuplicatesStatus(const UnicodeString& status);
    void DupContentsFound(const UnicodeString& text);
    void DupNamesFolder1Change(TObject* Sender);
    void DupContentsDatesClick(TObject* Sender);
    // A pop-up menu of the captions; returns its "Copy", wired to CopyClick.
    TMenuItem* MakePopupMenu(TPopupMenu*& menu, std::initializer_list<const char16_t*> captions);
    corpus_check::TCopySource FocusedList() const;
    bool CorruptionPercent(std::int32_t percent);
    bool ItemPercent(std::int32_t percent);
    void ShowNewVerdicts();
    void DrawFlaggedItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State);

    void CorruptionSplitterMoved(TObject* Sender);
    void MakeBoilerSettingsPage(TAdvOfficePage* page);
    void MakeSamplerPages(TAdvOfficePage* settings, TAdvOfficePage* actions);
    void MakeSubCorporaPage(TAdvOfficePage* page);
    void MakeRelevancePage(TAdvOfficePage* page);
    TStringColourAndAlignment RelevanceCell(std::int32_t col, std::int32_t row) const;
    // A click on a heading of the relevance grid sorts by that column.
    bool RelevanceSortOnColumn(void* sender, std::int32_t column, bool ascending);
    // The files "Check" reads, from the input chosen; false when none was.
    bool RelevanceInputFiles(TStringList& files);
    void BuildFromFolder(const UnicodeString& folder, subcorpora::TSubCorpusBuilder& builder);
    // The sample grid and its buttons are usable (or not) while a sample is
    // drawn.
    void EnableSampling(bool enabled);
    void SampleDrawn();
    void BoilerNodeText(TObject* Sender, TAdvTreeViewNode* node, int column, TAdvTreeViewNodeTextMode mode,
                        UnicodeString& text);
    void BoilerRunningTotal(std::int32_t count);
    void BoilerFolderExamined(const UnicodeString& folder);
    bool BoilerPageShowing() const;

    std::unordered_map<const TAdvTreeViewNode*, std::pair<std::int32_t, std::int32_t>> boiler_rows_;
    // The boilerplate search reads one file, not a folder.
    bool boiler_single_file_ = false;

    std::vector<UnicodeString> flagged_verdicts_;
    // The flagged list's height as the user left it with the splitter; 0
    // until then (half of the room).
    std::int32_t flagged_list_height_ = 0;
};

} // namespace kn
