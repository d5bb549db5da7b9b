// The "Boilerplate text" page of the corpus checker: sentences that recur
// in the texts of a folder, with their total and per-file frequencies.
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "tools/corpuslint/Corpus_CheckU.h"
#include "tools/corpuslint/FolderOrListF.h"

#include <algorithm>
#include <vector>

namespace kn {
namespace {

// Searches a folder, or one chosen file, for sentences that recur and shows them in a two-level
// tree. BoilerStartClick points the shared iterator at the files, hands each text to
// frepetition_seeker, sorts, and lets FillBoilerTree rebuild the nodes. Nodes hold no text:
// boiler_rows_ maps each to a row and child number, and BoilerNodeText asks for the cell when it
// is drawn. Selecting a row records its file and sentence, which BoilerOpenShowClick later needs.
// Sorting changes what the row numbers mean, so a refill has to follow it.
constexpr std::int32_t kBoilerPage = 3;
// This index belongs to BoilerplatePager, while kBoilerPage belongs to PageControl; the two are
// not interchangeable.
constexpr std::int32_t kListPage = 1;

} // namespace

// Each control is constructed with the form and then parented to the page. The pointers kept in
// members are what BoilerStartClick reads its settings from, so the page has to be made before a
// search can start.
void TFormCorpusChecker::MakeBoilerSettingsPage(TAdvOfficePage* page) {
    auto label = [&](const char16_t* caption, std::int32_t left, std::int32_t top) {
        auto* l = new TLabel(this);
        l->SetParent(page);
        l->SetCaption(caption);
        l->SetBounds(left, top, 150, 18);
        return l;
    };
    // The limits are set ahead of the value, so the starting value meets the range it will live
    // in. The upper limit is 100000 for each box made here.
    auto spin = [&](const char16_t* name, std::int32_t top, std::int32_t value, std::int32_t min,
                    std::int32_t step) {
        auto* s = new TAdvSpinEdit(this);
        s->SetName(name);
        s->SetParent(page);
        s->SetMaxValue(100000);
        s->SetMinValue(min);
        s->SetIncrementFloat(step);
        s->SetValue(value);
        s->SetBounds(160, top, 80, 24);
        return s;
    };
    label(u"Folder to search", 8, 8);
    BoilerFolderEdit = new TElFolderNameEdit(this);
    BoilerFolderEdit->SetName(u"BoilerFolderEdit");
    BoilerFolderEdit->SetParent(page);
    BoilerFolderEdit->SetBounds(8, 26, 420, 24);
    BoilerFileTypeCombo = new TmyAdvFilterCombo(this);
    BoilerFileTypeCombo->SetName(u"BoilerFileTypeCombo");
    BoilerFileTypeCombo->SetParent(page);
    BoilerFileTypeCombo->SetBounds(8, 56, 220, 24);
    SetCorpusFileTypes(*BoilerFileTypeCombo);
    BoilerSubfoldersCheck = new TAdvOfficeCheckBox(this);
    BoilerSubfoldersCheck->SetName(u"BoilerSubfoldersCheck");
    BoilerSubfoldersCheck->SetParent(page);
    BoilerSubfoldersCheck->SetCaption(u"and sub-folders too");
    BoilerSubfoldersCheck->SetBounds(240, 56, 180, 24);
    // Ticked to begin with, but BoilerStartClick disregards it when the name is that of a single
    // file.
    BoilerSubfoldersCheck->SetChecked(true);
    label(u"Tag span", 8, 90);
    BoilerTagSpanSpin = spin(u"BoilerTagSpanSpin", 88, 200, 0, 10);
    label(u"Min. hits", 8, 118);
    // The floor is 2 because a sentence met once has not been repeated.
    BoilerMinHitsSpin = spin(u"BoilerMinHitsSpin", 116, 2, 2, 1);
    label(u"Min. length", 8, 146);
    BoilerMinLengthSpin = spin(u"BoilerMinLengthSpin", 144, 20, 1, 1);
    BoilerUnterminatedCheck = new TAdvOfficeCheckBox(this);
    BoilerUnterminatedCheck->SetName(u"BoilerUnterminatedCheck");
    BoilerUnterminatedCheck->SetParent(page);
    BoilerUnterminatedCheck->SetCaption(u"include unterminated sentences");
    BoilerUnterminatedCheck->SetBounds(8, 176, 260, 24);
    BoilerStartButton = AddButton(page, u"start", 170, 440, 26);
    BoilerStartButton->SetName(u"BoilerStartButton");
    BoilerStartButton->SetOnClick(TNotifyEvent(this, &TFormCorpusChecker::BoilerStartClick));
    AddButton(page, u"Check", 202, 440, 60);
    AddButton(page, u"Edit", 23, 440, 94);
    // Starts empty and is filled by BoilerFolderExamined during a search. The helper's width of
    // 150 is too short for a path, hence the second SetBounds.
    BoilerFolderLabel = label(u"", 8, 210);
    BoilerFolderLabel->SetName(u"BoilerFolderLabel");
    BoilerFolderLabel->SetBounds(8, 210, 420, 18);
}

// The tree is tested for null first, so this can be asked before the tree has been made.
bool TFormCorpusChecker::BoilerPageShowing() const {
    return BoilerTree != nullptr && PageControl->ActivePageIndex() == kBoilerPage;
}

// Returns false, with iterator and combo untouched, when the name is neither an existing folder
// nor an existing file. For a folder just the head directory is set and the mask is left to the
// caller; for a file the head directory is the folder that holds it and the mask comes from its
// name.
bool TFormCorpusChecker::SetIteratorFromFolderOrFile(const UnicodeString& name, TmyAdvFilterCombo& box,
                                                     TFileAndDirIterator& iterator) {
    if (DirectoryExists(name)) {
        iterator.SetHeadDir(ExcludeTrailingPathDelimiter(name));
        return true;
    }
    if (!FileExists(name))
        return false;
    iterator.SetHeadDir(ExcludeTrailingPathDelimiter(ExtractFilePath(name)));
    // The name has to go into the combo as well as the iterator, because BoilerStartClick reads
    // the mask from the combo again after it has cleared the iterator.
    box.InsertLastText(ExtractFileName(name));
    iterator.SetFileMask(box.GetCurrentFileMask());
    return true;
}

// Binds the shared function to this form's seeker. Pass nullptr for the list when just the count
// is wanted, as BoilerTreeSelectionChange does; BoilerOpenShowClick passes a list to receive the
// sentences.
std::int32_t TFormCorpusChecker::ChunksInFile(const UnicodeString& name, TStringList* list) {
    return corpus_check::ChunksInFile(*frepetition_seeker, name, list);
}

// Called back by the seeker while it works. The count is cast because %n formats a floating-point
// value: 12345 comes out as 12,345 where the comma separates thousands.
void TFormCorpusChecker::BoilerRunningTotal(std::int32_t count) {
    ShowStatusMessage(
        Format(u"%.0n %s", {static_cast<double>(count), GeneralRuntime2Const::KNRepeatedChunks()}));
}

void TFormCorpusChecker::BoilerFolderExamined(const UnicodeString& folder) {
    MyYieldProcess();
    BoilerFolderLabel->SetCaption(ExcludeTrailingPathDelimiter(folder));
    ShowStatusMessage(folder);
}

// An empty name, or one that does not exist, ends the click before the button, the cursor or the
// old results are touched. After that the order matters: settings before loading, loading before
// sorting, sorting before the tree is filled.
void TFormCorpusChecker::BoilerStartClick(TObject*) {
    const UnicodeString name = BoilerFolderEdit->Text();
    if (name.empty())
        return;
    BoilerFolderLabel->SetCaption(u"");
    if (!SetIteratorFromFolderOrFile(name, *BoilerFileTypeCombo, corpus_iterator))
        return;
    // The call above has succeeded, so a name that is not a folder must be an existing file.
    boiler_single_file_ = !DirectoryExists(name);
    BoilerStartButton->SetEnabled(false);
    ResetProgressPanels(false);
    // Kept for later: the selection handler puts it in place of the "total" caption, and
    // BoilerOpenShowClick declines to open it. For a single file it is the folder around that
    // file.
    boiler_head_folder = corpus_iterator.HeadDir();
    const TCursor saved_cursor = Screen.Cursor();
    Screen.SetCursor(crHourGlass);
    // Without this reset, a stop left over from an earlier run would end the loop below before its
    // first file.
    global_panic_state = panic_no_panic;
    frepetition_seeker->Clear();
    // The seeker is given its limits and its three callbacks before any text is loaded: progress
    // within an item, progress overall, and the running count.
    frepetition_seeker->SetSettings(
        BoilerUnterminatedCheck->Checked(), BoilerTagSpanSpin->Value(), BoilerMinHitsSpin->Value(),
        BoilerMinLengthSpin->Value(),
        TProgressChangedFunct::Of<&TUtilitiesBaseRepositoryForm::SetItemProgressPercent>(this),
        TProgressChangedFunct::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this),
        TTellCountFunct::Of<&TFormCorpusChecker::BoilerRunningTotal>(this));
    corpus_iterator.Clear(true);
    corpus_iterator.SetExcludedDirs(GeneralRuntime2Const::KNFiltered());
    corpus_iterator.SetFileMask(BoilerFileTypeCombo->GetCurrentFileMask());
    // A chosen file is read alone, whatever the sub-folders hold.
    corpus_iterator.SetIncludeSubFolders(BoilerSubfoldersCheck->Checked() && !boiler_single_file_);
    corpus_iterator.SetReadZipfiles(false);
    corpus_iterator.OnFilesProgress =
        TIteratorPercentEvent::Of<&TUtilitiesBaseRepositoryForm::SetMainProgressPercent>(this);
    corpus_iterator.OnFolderExamined =
        TIteratorFolderEvent::Of<&TFormCorpusChecker::BoilerFolderExamined>(this);
    corpus_iterator.IterateFindingFiles();
    // The names are gathered into one flat list first, so the total is known when the first file
    // is processed. Folders with 4, 0 and 2 files give a total of 6.
    std::vector<UnicodeString> files;
    for (std::int32_t i = 0; i < corpus_iterator.FolderCount(); ++i)
        for (const UnicodeString& file : corpus_iterator.fGetOneFolderful(i))
            files.push_back(file);
    const auto total = static_cast<std::int32_t>(files.size());
    for (const UnicodeString& file : files) {
        MyYieldProcess();
        // A stop leaves the loop but not the method: what was gathered so far is still sorted and
        // shown, and the button and cursor are put back.
        if (global_panic_state != panic_no_panic)
            break;
        const std::int32_t number = frepetition_seeker->LoadATextFile(file);
        // A negative number is passed over. Such a file adds no sentences, though it still counts
        // in the total.
        if (number >= 0)
            frepetition_seeker->AddToRepeatedSentencesInTxt(number, total);
    }
    // FillBoilerTree walks the chunks in their present order, so the sort has to come first.
    frepetition_seeker->SortDescendingFreq();
    FillBoilerTree();
    BoilerStartButton->SetEnabled(true);
    ResetProgressPanels(true);
    Screen.SetCursor(saved_cursor);
}

// Drops the nodes and their map together, since the map is keyed by node pointers that ClearNodes
// makes stale. Each chunk gets a top node, recorded with child -1, and its children are numbered
// from 0: a first chunk with two children is stored as {0, -1}, {0, 0} and {0, 1}.
void TFormCorpusChecker::FillBoilerTree() {
    BoilerTree->ClearNodes();
    boiler_rows_.clear();
    frepetition_seeker->display_index->Clear();
    for (std::int32_t chunk = 0; chunk < frepetition_seeker->chunks_list->Count(); ++chunk) {
        // The row has to be in display_index before BoilerChildCount is asked about it on the
        // lines below.
        const std::int32_t row = frepetition_seeker->display_index->AddOne(chunk);
        TAdvTreeViewNode* node = BoilerTree->AddNode(nullptr);
        boiler_rows_[node] = {row, -1};
        const std::int32_t children = corpus_check::BoilerChildCount(*frepetition_seeker, row);
        for (std::int32_t c = 0; c < children; ++c)
            boiler_rows_[BoilerTree->AddNode(node)] = {row, c};
    }
    BoilerTree->RefreshCollapsed();
    FitBoilerLastColumn();
    BoilerFolderLabel->SetCaption(u"");
    // With nothing found, the pager stays on the page it was showing.
    if (frepetition_seeker->chunks_list->Count() > 0)
        BoilerplatePager->SetActivePageIndex(kListPage);
}

// Gives the file-name column what the other two leave over, but at least 40. With a tree 800 wide
// and others of 600 it gets 200; with a tree 580 wide the difference is -20, so it gets 40.
void TFormCorpusChecker::FitBoilerLastColumn() {
    const int others = BoilerTree->ColumnWidth(corpus_check::bc_chunk) +
                       BoilerTree->ColumnWidth(corpus_check::bc_overall_freq);
    BoilerTree->SetColumnWidth(corpus_check::bc_filenames, std::max(BoilerTree->Width() - others, 40));
    // Cleared after the width is set, so a resize notice raised by that very call does not leave
    // the flag standing.
    resizing_column = false;
}

// Looks up with find, so an unknown or null node yields {-1, -1} and adds nothing to the map.
// Callers can take a negative row to mean no row.
std::pair<std::int32_t, std::int32_t> TFormCorpusChecker::BoilerRowOf(const TAdvTreeViewNode* node) const {
    const auto found = boiler_rows_.find(node);
    return found != boiler_rows_.end() ? found->second : std::pair<std::int32_t, std::int32_t>{-1, -1};
}

void TFormCorpusChecker::BoilerNodeText(TObject*, TAdvTreeViewNode* node, int column,
                                        TAdvTreeViewNodeTextMode, UnicodeString& text) {
    const auto [row, child] = BoilerRowOf(node);
    text = corpus_check::BoilerCellText(*frepetition_seeker, row, child, column);
}

// Leaves a note for BoilerTreeHeaderClick, which uses it to tell a drag of a column edge from a
// click meant to sort.
void TFormCorpusChecker::BoilerTreeColumnResized(TObject*) {
    resizing_column = true;
}

// The first header click after a resize just refits the last column and clears the flag; the next
// one sorts. Columns other than frequency and file names do nothing.
void TFormCorpusChecker::BoilerTreeHeaderClick(TObject*, int column) {
    if (resizing_column) {
        FitBoilerLastColumn();
        return;
    }
    if (column == corpus_check::bc_overall_freq)
        frepetition_seeker->SortDescendingFreq();
    else if (column == corpus_check::bc_filenames)
        frepetition_seeker->SortAScendingFilenumbers();
    else
        return;
    FillBoilerTree();
}

// Records the file and sentence for BoilerOpenShowClick and describes them in the status bar. When
// the selection maps to no row, the earlier record is left as it was.
void TFormCorpusChecker::BoilerTreeSelectionChange(TObject*) {
    const auto [row, child] = BoilerRowOf(BoilerTree->SelectedNode());
    if (row < 0)
        return;
    boiler_fname_to_open = TFileDetails3_string{};
    boiler_fname_to_open.filename =
        corpus_check::BoilerCellText(*frepetition_seeker, row, child, corpus_check::bc_filenames);
    boiler_chunk_to_show =
        corpus_check::BoilerCellText(*frepetition_seeker, row, child, corpus_check::bc_chunk);
    // A row whose file cell reads as the total stands for the whole search, so the head folder
    // takes its place.
    if (boiler_fname_to_open.filename == GeneralRuntime1Const::KNTotal())
        boiler_fname_to_open.filename = boiler_head_folder;
    const std::int32_t count = ChunksInFile(boiler_fname_to_open.filename, nullptr);
    // A lone chunk can be quoted with its frequency. Any other count, zero included, is reported
    // as a number of chunks.
    if (count == 1) {
        const UnicodeString freq =
            corpus_check::BoilerCellText(*frepetition_seeker, row, child, corpus_check::bc_overall_freq);
        ShowStatusMessage(
            Format(u"%s found %s times in %s", {boiler_chunk_to_show, freq, boiler_fname_to_open.filename}));
    } else {
        const UnicodeString chunks =
            Format(u"%.0n %s", {static_cast<double>(count), GeneralRuntime2Const::KNRepeatedChunks()});
        ShowStatusMessage(
            Format(GeneralRuntime2Const::KNXFoundInY(), {chunks, boiler_fname_to_open.filename}));
    }
    boiler_fname_to_open.hits_str = Format(u"%0.n", {static_cast<double>(count)});
}

// Creates the shared viewer on first use and keeps it for later calls. With highlight false its
// search words and left list are not touched, so a caller may fill the list beforehand.
void TFormCorpusChecker::ShowFileInViewer(const TFileDetails3_string& details, bool highlight) {
    if (!AFormOneTextFileShower)
        AFormOneTextFileShower = std::make_unique<TFormOneTextFileShower>(nullptr);
    // The words highlighted are the relevance filter's positive terms.
    if (highlight) {
        TSimpleSearchlist terms(relevance_filters.Settings);
        TStringList words;
        RelevancePositiveTerms(terms, words);
        AFormOneTextFileShower->SetSearchWords(terms);
        AFormOneTextFileShower->AddStringsToLeftListbox(words);
    }
    AFormOneTextFileShower->OpenAndShowAText(details, &AdvOfficeStatusBar1->Bar());
}

// Does nothing when no row has been chosen, when the choice is the total row, or when the file has
// gone since the search.
void TFormCorpusChecker::BoilerOpenShowClick(TObject*) {
    const UnicodeString& name = boiler_fname_to_open.filename;
    if (name.empty() || name == boiler_head_folder || !FileExists(name))
        return;
    // Made here as well as in ShowFileInViewer, because the sentences go into its left list before
    // the text is opened.
    if (!AFormOneTextFileShower)
        AFormOneTextFileShower = std::make_unique<TFormOneTextFileShower>(nullptr);
    TStringList sentences;
    ChunksInFile(name, &sentences);
    AFormOneTextFileShower->AddStringsToLeftListbox(sentences);
    ShowFileInViewer(boiler_fname_to_open, false);
}

} // namespace kn
