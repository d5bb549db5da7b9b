// The file utilities' one window: twelve pages, each a small tool that works
// on files or a folder tree, on the utility base window. This unit holds the
// window's frame (creation, showing, the status bar's stop and help,
// commands from the controller, the page remembered between runs) and the
// simple pages: "Compare 2 Files", "Count and/or Delete", "File Chunker",
// "Highlighter" and "Find Holes"; the "Joiner" comes with its own source
// (file_utilitiesU_joiner.cpp), and so do "Splitter", "Lemma file" and
// "Tags" (file_utilitiesU_splitter.cpp, _lemma_page.cpp, _tags_page.cpp).
#pragma once

#include "components/styledlist/FileFolderOpenDlgU.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tms_controls.h"
#include "suite/file_and_dir_iterator.h"
#include "suite/file_chunker.h"
#include "suite/file_comparer.h"
#include "suite/qt/myAdvFilterCombo.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tools/common/OneTextFileShowerF.h"
#include "tools/filekit/file_joining.h"
#include "tools/filekit/file_utilitiesU_dates.h"
#include "tools/filekit/file_utilitiesU_lemmas.h"
#include "tools/filekit/file_utilitiesU_logic.h"
#include "tools/filekit/file_utilitiesU_rename.h"
#include "tools/filekit/file_utilitiesU_split.h"
#include "tools/filekit/file_utilitiesU_subfolders.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace kn {

namespace file_utilities {
// The pages in the order they stand, with their help contexts.
inline constexpr std::array<const char16_t*, 12> kPageCaptions = {
    u"Compare 2 Files",     u"Dates",  u"Highlighter", u"Lemma file", u"Tags",         u"Move files",
    u"Count and/or Delete", u"Rename", u"Splitter",    u"Joiner",     u"File Chunker", u"Find Holes"};
inline constexpr std::array<std::int32_t, 12> kPageHelpContexts = {4160, 5600, 6050, 5980, 5990, 5500,
                                                                   5890, 4190, 2450, 4670, 4180, 5630};
// The page shown the first time: "Dates".
inline constexpr std::int32_t kFirstPage = 1;
// The file types of the pages' filter boxes.
inline constexpr const char16_t* kFileTypeFilters =
    u"All files (*.*)|*.*|Text files (*.txt)|*.txt|Web files "
    u"(*.xml;*.htm;*.html)|*.xml;*.htm;*.html|Excel files "
    u"(*.xls;*.xlsx)|*.xls;*.xlsx|Word files (*.doc;*.docx)|*.doc;*.docx|";
} // namespace file_utilities

class TFormFileUtilities : public TUtilitiesBaseRepositoryForm {
public:
    explicit TFormFileUtilities(TComponent* owner);
    // Keeps the page showing for the next run, before the base window saves
    // the controls.
    ~TFormFileUtilities() override;

    TAdvOfficePager* PageControl1 = nullptr;
    std::vector<TAdvOfficePage*> Pages;
    // The page last shown (hidden; saved with the controls).
    TElSpinEdit* ActivePageSpin = nullptr;

    // "Compare 2 Files".
    TElFileNameEdit* File1Edit = nullptr;
    TElFileNameEdit* File2Edit = nullptr;
    TAdvGlowButton* CompareButton = nullptr;
    TLabel* MatchLabel = nullptr;
    TElCheckGroup* ResultsGroup = nullptr;
    TAdvGlowButton* DeleteFile1Button = nullptr;
    TAdvGlowButton* DeleteFile2Button = nullptr;

    // "Count and/or Delete".
    TElEdit* CountMaskEdit = nullptr;
    TElFolderNameEdit* CountRootEdit = nullptr;
    TAdvOfficeCheckBox* CountSubFoldersCheck = nullptr;
    TAdvOfficeCheckBox* RemoveEmptyCheck = nullptr;
    TAdvGlowButton* CountButton = nullptr;
    TAdvGlowButton* DeleteNowButton = nullptr;

    // "File Chunker".
    TElFileNameEdit* ChunkFileEdit = nullptr;
    TElFolderNameEdit* ChunkFolderEdit = nullptr;
    TAdvSpinEdit* ChunkSizeSpin = nullptr;
    TAdvOfficeCheckBox* CompressCheck = nullptr;
    TAdvGlowButton* ChunkCopyButton = nullptr;
    TElFileNameEdit* FirstChunkEdit = nullptr;
    TElFolderNameEdit* RestoreToEdit = nullptr;
    TAdvOfficeCheckBox* DeleteChunksCheck = nullptr;
    TAdvGlowButton* RestoreButton = nullptr;

    // "Highlighter".
    TElFileNameEdit* SourceTextEdit = nullptr;
    TElFileNameEdit* HighlightWordsEdit = nullptr;
    TAdvGlowButton* LoadTextButton = nullptr;
    TAdvGlowButton* EditWordsButton = nullptr;

    // "Find Holes".
    TElFolderNameEdit* HolesFolderEdit = nullptr;
    TmyAdvFilterCombo* HolesFilterCombo = nullptr;
    TAdvOfficeCheckBox* HolesSubFoldersCheck = nullptr;
    TAdvOfficeCheckBox* HolesDeleteCheck = nullptr;
    TAdvOfficeCheckBox* HolesConfirmCheck = nullptr;
    TAdvGlowButton* FindHolesButton = nullptr;
    TAdvProgressBar* HolesProgress = nullptr;
    TListBox* HolesList = nullptr;

    // "Joiner".
    TElEdit* EotEdit = nullptr;
    TElFolderNameEdit* JoinSourceEdit = nullptr;
    TAdvOfficeCheckBox* JoinSubFoldersCheck = nullptr;
    TElEdit* JoinMaskEdit = nullptr;
    TElFolderNameEdit* JoinDestEdit = nullptr;
    TAdvOfficeCheckBox* SameStructureCheck = nullptr;
    TAdvOfficeCheckBox* OnePerFolderCheck = nullptr;
    TAdvSpinEdit* MaxSizeSpin = nullptr;
    TAdvGlowButton* JoinButton = nullptr;
    TAdvProgressBar* JoinProgress = nullptr;

    // "Rename" (file_utilitiesU_rename_page.cpp).
    TElFolderNameEdit* RenameFolderEdit = nullptr;
    TAdvOfficeCheckBox* RenameSubFoldersCheck = nullptr;
    TElEdit* RenameFilesEdit = nullptr;
    TAdvGlowButton* FindRenamesButton = nullptr;
    TAdvGlowButton* RenameButton = nullptr;
    TElEdit* NewNameMaskEdit = nullptr;
    TAdvSpinEdit* StartNumberSpin = nullptr;
    TElEdit* NewNameTemplateEdit = nullptr;
    TElEdit* OldDateFormatEdit = nullptr;
    TElEdit* NewDateFormatEdit = nullptr;
    TAdvOfficeCheckBox* MoveByDateCheck = nullptr;
    TMemo* RenameMemo = nullptr;

    // "Move files" (file_utilitiesU_subfolders_page.cpp).
    TElFolderNameEdit* MoveSourceEdit = nullptr;
    TElFolderNameEdit* MoveDestinationEdit = nullptr;
    TElEdit* MoveTemplateEdit = nullptr;
    TAdvOfficeRadioGroup* MoveActionGroup = nullptr;
    TAdvOfficeRadioGroup* TemplateUseGroup = nullptr;
    TAdvGlowButton* MoveNowButton = nullptr;

    // "Dates" (file_utilitiesU_dates_page.cpp).
    TElFolderNameEdit* DatesFolderEdit = nullptr;
    TAdvOfficeCheckBox* DatesSubFoldersCheck = nullptr;
    TElFileNameEdit* DatesResultsEdit = nullptr;
    TElEdit* DatesMaskEdit = nullptr;
    TAdvOfficeRadioGroup* CenturyGroup = nullptr;
    TAdvGlowButton* MakeDatesListButton = nullptr;
    TAdvGlowButton* ShowDatesTimesButton = nullptr;

    // "Splitter".
    TElFolderNameEdit* SplitDestEdit = nullptr;
    TMyOpenFolderDialog* SplitSourceEdit = nullptr;
    TmyAdvFilterCombo* SplitFilterCombo = nullptr;
    TAdvOfficeCheckBox* SplitSubFoldersCheck = nullptr;
    TElEdit* SplitSeparatorEdit = nullptr;
    TAdvOfficeCheckBox* SplitAfterCheck = nullptr;
    TAdvSpinEdit* SplitMinSpin = nullptr;
    TAdvSpinEdit* SplitMaxSpin = nullptr;
    TAdvSpinEdit* SplitTitleLinesSpin = nullptr;
    TAdvOfficeCheckBox* BracketFirstLineCheck = nullptr;
    TAdvGlowButton* SplitButton = nullptr;
    TLabel* SplitFolderLabel = nullptr;
    TListBox* SplitResultsList = nullptr;
    // The result lines of the file being split.
    TStringList SplitResults;
    TFileAndDirIterator FileAndDirIteratorSplitter;

    // "Lemma file".
    TMyOpenFolderDialog* LemmaFolderEdit = nullptr;
    TmyAdvFilterCombo* LemmaFilterCombo = nullptr;
    TElEdit* LemmaMarkupContextEdit = nullptr;
    TElEdit* LemmaAttributeContextEdit = nullptr;
    TElEdit* LemmaWordContextEdit = nullptr;
    TElEdit* LemmaExtraAttributeContextEdit = nullptr;
    TAdvSpinEdit* MinHeadwordFreqSpin = nullptr;
    TAdvSpinEdit* MinMemberFreqSpin = nullptr;
    TElFileNameEdit* LemmaFilenameEdit = nullptr;
    TAdvGlowButton* BuildLemmaFileButton = nullptr;
    TLabel* LemmaProgressLabel = nullptr;
    file_utilities::THeadWordStringlistWithSubStringlist lemma_pairs;
    TFileAndDirIterator FileAndDirIteratorLemmaFile;

    // "Tags".
    TMyOpenFolderDialog* TagsFolderEdit = nullptr;
    TmyAdvFilterCombo* TagsFilterCombo = nullptr;
    TElEdit* TagStartEdit = nullptr;
    TElEdit* TagEndEdit = nullptr;
    TElEdit* TagCommentEdit = nullptr;
    TAdvSpinEdit* TagAllowedSpanSpin = nullptr;
    TAdvOfficeCheckBox* CheckUppercaseTagsCheck = nullptr;
    TElFileNameEdit* TagResultsFileEdit = nullptr;
    TAdvGlowButton* FindMismatchesButton = nullptr;
    TStringList tag_mismatches;
    UnicodeString current_Filename;
    UnicodeString comment_tag;
    UnicodeString tag_mismatch_on;
    UnicodeString tag_mismatch_off;
    bool check_uppercase_tags = false;
    std::int32_t tag_allowed_span = 2;
    TFileAndDirIterator FileAndDirIteratorTags;

    // The text viewer of the "Highlighter" page, made on first use.
    std::unique_ptr<TFormOneTextFileShower> FormOneTextFileShower;
    // The joiner of the join under way.
    std::unique_ptr<TFileJoiner> FileJoiner;
    TFileComparer FileComparer1;
    TFileChunker FileChunker1;
    TFileAndDirIterator FileAndDirIteratorHoles;
    TFileAndDirIterator FileAndDirIteratorJoiner;
    TFileAndDirIterator FileAndDirIteratorRename;
    TFileAndDirIterator FileAndDirIteratorMoveSubFolders;
    TFileAndDirIterator FileAndDirIteratorTimeDate;
    // The mode of the "Dates" page and its results.
    bool TimeDateJustListing = false;
    file_utilities::TDatesAndTimesList DatesAndTimesStringlist;
    UnicodeString DatesAndTimeMask;
    UnicodeString DatesAndTimesFilename;
    std::int32_t holes_skipped = 0;
    std::int32_t holes_deleted = 0;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    void WndProc(TMessage& Message) override;
    // The help context of the page showing.
    std::int32_t ActivePageHelpContext() const;
    void PageControl1Change(TObject* Sender);

    void CompareClick(TObject* Sender);
    void File1Change(TObject* Sender);
    void DeleteFile1Click(TObject* Sender);
    void DeleteFile2Click(TObject* Sender);
    void CountClick(TObject* Sender);
    void DeleteNowClick(TObject* Sender);
    void ChunkCopyClick(TObject* Sender);
    void RestoreClick(TObject* Sender);
    void LoadTextClick(TObject* Sender);
    void EditWordsClick(TObject* Sender);
    void FindHolesClick(TObject* Sender);

    // The "Joiner" page (file_utilitiesU_joiner.cpp).
    void ButtonJoinClick(TObject* Sender);
    void OnePerFolderClick(TObject* Sender);

    // The "Rename", "Move files" and "Dates" pages.
    void ButtonFindRenamesClick(TObject* Sender);
    void ButtonRenameClick(TObject* Sender);
    void AdvGlowButtonMoveToSubFoldersClick(TObject* Sender);
    void AdvOfficeRadioGroupMoveFilesActionClick(TObject* Sender);
    void AdvGlowButtonShowDatesTimesClick(TObject* Sender);
    void AdvGlowButtonMakeDatesTimesListClick(TObject* Sender);

    // The "Splitter" page (file_utilitiesU_splitter.cpp).
    void ButtonSplitterOKClick(TObject* Sender);
    void SplitSourceChosen(TObject* Sender);
    // The "Lemma file" page (file_utilitiesU_lemma_page.cpp).
    void AdvGlowButtonBuildLemmaFileClick(TObject* Sender);
    // The "Tags" page (file_utilitiesU_tags_page.cpp).
    void AdvGlowButtonTagMismatchesClick(TObject* Sender);
    bool ReportTagProblem(const T2StringsAnd2IntegersRec& rec);

protected:
    void AlignControls() override;

private:
    TAdvOfficePage* AddPage(const char16_t* caption);
    TLabel* AddLabel(TWinControl* parent, const char16_t* caption, std::int32_t left, std::int32_t top);
    TAdvGlowButton* AddButton(TWinControl* parent, const char16_t* name, const char16_t* caption,
                              std::int32_t left, std::int32_t top, TNotifyEvent click);
    TAdvOfficeCheckBox* AddCheck(TWinControl* parent, const char16_t* name, const char16_t* caption,
                                 std::int32_t left, std::int32_t top, bool checked);
    template <class T> T* AddEdit(TWinControl* parent, const char16_t* name, std::int32_t top);
    // A radio group of the items with none chosen, at (left, top).
    TAdvOfficeRadioGroup* AddRadioGroup(TWinControl* parent, const char16_t* name, const char16_t* caption,
                                        std::initializer_list<const char16_t*> items, std::int32_t left,
                                        std::int32_t top);
    TAdvOfficePage* Page(const char16_t* caption) const;
    void MakeComparePage();
    void MakeCountPage();
    void MakeChunkerPage();
    void MakeHighlighterPage();
    void MakeHolesPage();
    void MakeJoinerPage();
    void MakeRenamePage();
    void MakeMoveFilesPage();
    void MakeDatesPage();
    // The rename questions (OK, Cancel and Help); true for OK.
    bool AgreedToRename(const UnicodeString& use);
    // "Copy/Move now" once the form is filled in and the user agreed.
    void MoveToSubFolders(const file_utilities::TSubFolderSettings& settings);
    // The common start of both "Dates" commands; false when nothing is to
    // be done.
    bool StartDatesRun();
    // The per-file event of the "Dates" iterator.
    void FileAndDirIteratorTimeDateProcessingAFile(const UnicodeString& name,
                                                   const TMySimpleSearchRec& record);
    bool TimeDateFilesProgress(std::int32_t percent);
    // Saves the result lines and opens them in the text editor.
    void SaveAndEditDatesResults(const TStringList& lines);
    void MakeSplitterPage();
    void MakeLemmaPage();
    void MakeTagsPage();
    // The results lists of the pages with their own sources follow the
    // window's size.
    void AlignSplitterPage(std::int32_t width, std::int32_t height);
    TmyAdvFilterCombo* AddFilterCombo(TWinControl* parent, const char16_t* name, const char16_t* filter,
                                      std::int32_t left, std::int32_t top);
    TAdvSpinEdit* AddSpin(TWinControl* parent, const char16_t* name, std::int32_t min, std::int32_t max,
                          std::int32_t value, std::int32_t left, std::int32_t top);
    // Empties the iterator and sets it up for a run of a page.
    static void PrepareIterator(TFileAndDirIterator& iterator, const UnicodeString& folder,
                                const UnicodeString& mask, bool sub_folders, bool read_zips);
    // Lets the user choose an existing folder when the box names none; false
    // when there is still none.
    bool ExistingFolderIn(TMyOpenFolderDialog* box);
    void SplitterError(const UnicodeString& text);
    void SplitterFolderExamined(const UnicodeString& folder);
    void SplitAllFiles(file_utilities::TTextSplitter& splitter, std::int32_t& total);
    bool LemmaFormFilledIn(file_utilities::TLemmaContext (&contexts)[4], bool& has_extra);
    void LemmaFile(const UnicodeString& name, const TMySimpleSearchRec& record);
    bool LemmaFilesProgress(std::int32_t percent);
    void TagsFile(const UnicodeString& name, const TMySimpleSearchRec& record);
    void DeleteComparedFile(TElFileNameEdit* edit);
    bool HolesFilesProgress(std::int32_t percent);
    void HoleFile(const UnicodeString& name, const TMySimpleSearchRec& record);
    // The joiner iterator's events.
    void JoinerFile(const UnicodeString& name, const TMySimpleSearchRec& record);
    bool JoinerFilesProgress(std::int32_t percent);
    void JoinerFolderProgress(std::int32_t folder);
    void JoinerFolderFound(const UnicodeString& folder);
    void JoinerFolderBeingProcessed(const UnicodeString& folder, std::int32_t files);
    // The error box of the joiner (OK and Help).
    void JoinerError(const UnicodeString& text);
    // Whether the destination folder exists, or was missing and the user let
    // it be made (the question names it).
    bool DestinationThereOrMade(const UnicodeString& folder);

    file_utilities::THoleRun hole_run_;
    // The head folder of the last "Find Files".
    UnicodeString rename_head_folder_;
    // Why the file times of a "Dates" run could not be read; empty when
    // they could.
    UnicodeString dates_failure_;

    // The finder of the lemma build under way.
    std::unique_ptr<file_utilities::TLemmaPairFinder> lemma_finder_;
};

} // namespace kn
