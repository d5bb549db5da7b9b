// The word-list holder: the result document of word-list work. It makes a
// word list (or an index) from chosen texts in one call, alone or as a batch
// of lists saved one per text or one per folder, opens indexes, merges
// holders, and saves and reads the ".lst" file.
//
// ".lst" of a word list (little-endian), after the common head of result
// files (check record, extra-data block, parent file name):
//   24 bytes  DevodoreSettings (bytes 6 and 7 are padding: written as 0,
//             ignored on reading)
//   the main notes; the text settings (3,028 bytes)
//   the main word list, then the statistics list
//   from word-list version 1 on: the key-word list, the key-words settings
//             (2,664 bytes) and the colour block (192 bytes)
// A holder of an index (list type 23) saves the index files instead.
//
// ".lst" of the relationships of an index (list type 28): the head names the
// index as its parent file; then DevodoreSettings, the main notes, the text
// settings and the relationships list. It reads back only into a holder
// that has the index open.
#pragma once

#include "core/devodore_stuff/devodore_indexer_streams.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/devodore_stuff/multi_word_unit_processing.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace kn {

class TDetailedConsistencyList;
class TIndexHandler;
class TKNFileDetails;
class TPhraseFramesList;
class TTextTagHandler;
class TTagsToTranslateList;

// The bytes DevodoreSettings takes in a ".lst" file.
inline constexpr std::int64_t kDevodoreSettingsStoredBytes = 24;

class T_WholeDevodoreHolder : public TKorvaneholder, public TDevodoreHolderPartner {
public:
    // An empty holder of the main list type given, with the shared text and
    // word-list settings.
    T_WholeDevodoreHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                          TOnMainListEntriesKnown AOnMainEntriesKnown, TKorvaneList aListType,
                          bool AUsingStoplist, bool AUsingLemmaList, TTextTagHandler* ATextTagHandler,
                          TTagsToTranslateList* TagsToTranslateList);
    ~T_WholeDevodoreHolder() override;

    // --- virtual operations of the result holder, in slot order
    void AddSettingsNotes() override;
    // For an index, the index list takes the headings of its type file.
    void ResetAllGridHeadings() override;
    void RebuildBaseListList() override;
    // The index word list while an index is open, else the main word list.
    TKNEldestSister* EldestSister() override;
    // Merges the word, key-word and statistics lists, sums the counts and,
    // when all merged, the notes. False for a holder of another kind.
    bool MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) override;
    bool ReadWholeFromStream(TStream& Stream) override;
    bool SaveToStream(TStream& Stream) override;
    // A word list as a ".lst" file; an index as its four index files.
    bool SaveToFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                    std::int32_t pixels) override;
    using TKorvaneholder::UpdateSettingsFromTextbuf;
    // Tag 233 (settings changed) reloads DevodoreSettings from the shared
    // record.
    void UpdateSettingsFromTextbuf(std::int32_t Atag, TKNBaseLemmaMatchCapableList* aList,
                                   TKorvaneList aListType) override;
    void WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) override;

    // --- the partner of the counting tree, the word list and the index
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return TKorvaneholder::filechanges; }
    using TKorvaneholder::OnDudFile;
    // A text that could not be read goes to the holder's dud-file handler.
    void OnDudFile(const UnicodeString& name) override;
    TKorvaneholder& Holder() override { return *this; }
    TKNStatsList* StatsList() override { return fStats.get(); }
    TIndexHandler* IndexHandler() override { return fIndexHandler.get(); }
    TDevodore_settings_rec& DevodoreSettings() override { return fDevodoreSettings; }
    TDevodore_counts_rec& DevodoreCounts() override { return fDevodoreCounts; }
    std::int64_t& OverallFileBytesDone() override { return overall_file_bytes_done; }
    bool BatchHoldsIndividualData() override;

    // --- making lists
    // Counts the chosen texts into a word list (type_of_list 0) or into the
    // index opened with StartAnIndexHandler (23). In a batch mode each list
    // (one per text, or one per folder) is saved into the batch folder of
    // BatchProcedures and zipped as asked. False, with "problem making %s in
    // %s" shown, when there was no text, the index was not ready or no text
    // could be read. convertedtoUnicode is set to 0.
    bool MakeDevodore(TKNFileDetails& DataToProcess, TBatchMode ABatchMode, TKorvaneList type_of_list,
                      std::int32_t& convertedtoUnicode);
    // The threads MakeDevodore counts a word list's texts on: 0 (the
    // default) as many as the machine has cores, 1 one thread; more than the
    // cores are not used. The rows, the statistics and the saved file are
    // those of a run on one thread: a run whose texts must be counted in
    // turn stays on one thread, and a run whose threads could not give the
    // one-thread result (a text that could not be read, texts of another
    // form than the first) is counted again in turn.
    std::int32_t CountThreads() const { return fCountThreads; }
    void SetCountThreads(std::int32_t n) { fCountThreads = std::max<std::int32_t>(n, 0); }
    // The threads the last run's counts were kept from: 1 when it counted in
    // turn.
    std::int32_t LastRunThreads() const { return fLastRunThreads; }
    // Text c (0-based) of out_of into the tree; true when it was read whole
    // (and, for an index, its markup stored).
    bool MadeOneFileDevodore(std::int32_t c, std::int32_t out_of, TChosenFileDetailsFullRec& d,
                             const UnicodeString& full_filename, TKorvaneList type_of_list,
                             TDevodoreTree& TheTree, bool ARequiringPrecomposedCharacters);

    // --- indexes
    // A new index handler for the file and mode over the statistics list and
    // the index word list; true.
    bool StartAnIndexHandler(const UnicodeString& AFilename, TIndexFileOpeningMode AnIndexMode);
    // Opens the index read-only and loads its types; only the first Boolean
    // is set.
    T2_BooleanRec OpenAnIndexAndLoadWords(const UnicodeString& AFilename);

    // --- analyses of an index
    // The clusters of the open index (with phrase frames unless the cluster
    // settings omit them) into new cluster lists: one, or with the index
    // settings' in_batch one per text. With in_batch, more than one text and
    // aOnTryToSaveBatchWdList given, that callback runs (it saves the lists,
    // with SaveTempClusterDevodores say); otherwise the first cluster list
    // becomes the main word list (list type 0) with a note of the run. True
    // when the clusters were computed and the statistics list and the
    // resulting list (the main list, or in a batch any cluster list) have
    // rows. Raises Exception "clusters went wrong" when no cluster list was
    // made.
    bool ComputeClusters(TProcedureOfObject aOnTryToSaveBatchWdList = {});
    // Saves each cluster list with rows as a word list of its own into the
    // batch folder (aFolder, or BatchProcedures' when empty), named after its
    // text without extension followed by "clusters", then zips them when the
    // batch zips; the number of lists saved.
    std::int32_t SaveTempClusterDevodores(const UnicodeString& aFolder);
    // comecando: the index's callbacks lead here and the lists are marked
    // busy; terminando: the busy marks are cleared.
    void SetupIndexClusterProcess(TStartOrFinish stage);
    // Empties the phrase-frames list and makes the new cluster lists (old
    // ones freed, save the main list).
    void SetupTempDevodores();
    // The index's callbacks: one accepted cluster, the end of the clusters
    // (the phrase frames are found), one phrase frame.
    void ClusterAddToDevodore(TIndexHandler* Sender, PIndexTypeRec base, float percent,
                              const TNeighbourRec& NeighboursInfo, std::int32_t number, std::int32_t out_of,
                              std::int32_t file_number, std::int32_t n_files);
    // With a cluster list per text, each text's frames are found among its
    // own clusters and go to its own list.
    void ClustersDoneFindPhrases(TIndexHandler* Sender);
    void PhraseFramesAddToVoxtal(const TPhraseFrame_Rec& frame);
    // The moving window of the open index, windows of AWindowSize tokens in
    // APlannedRuns runs, without the most frequent words of the index (the
    // moving-window settings' max_grammar_words). Only when it gives more
    // than one window are "<name>_moving_window.plotdata" and
    // "<name>_moving_window.txt" written, named after the opened file (or
    // the index); the names of the files written, else empty names.
    TMovingWindowFNamesRec MakeAndSaveMovingWindow(std::int32_t AWindowSize, std::int32_t APlannedRuns);
    // Adds the relationships list's type while an index is open and its
    // modifications matter.
    TKorvaneList_set ModifiedLists() override;
    // The cluster lists of the last cluster computation (one may be the main
    // list).
    std::int32_t TempClusterDevodoreCount() const {
        return static_cast<std::int32_t>(temp_cluster_devodores.size());
    }
    TKNDevoDore* TempClusterDevodore(std::int32_t i) const;

    // The holder writes the notes of saved cluster lists.
    bool adding_cluster_devodore_notes = false;

private:
    // The ".lst" of the relationships of an index (list type 28): the head,
    // naming the index as the parent file, then the sections.
    bool SaveRelationshipsFile(const UnicodeString& fname, std::int32_t cheight, std::int32_t cwidth,
                               std::int32_t pixels);
    // The relationships list after the text settings; nothing without an
    // index.
    bool SaveRelationshipsSection(TStream& Stream);
    // Settings, notes, text settings and the relationships list; false at
    // once without an index.
    bool ReadRelationshipsSections(TStream& Stream);
    std::int32_t RelationshipsRowCount() const;
    // The "computed" note of saved cluster lists.
    void AddClusterListNotes();
    // The cluster list a cluster of text file_number goes to.
    TKNDevoDore* ClusterListFor(std::int32_t file_number, std::int32_t n_files) const;

    // The cluster lists; the main list when one became it is held by
    // fWLWords, its place here null.
    std::vector<std::unique_ptr<TKNDevoDore>> temp_cluster_devodores;
    // Index whose cluster settings the notes of saved cluster lists name
    // (the holder's own, or the one that computed them).
    TIndexHandler* fClusterNotesIndex = nullptr;
    // The cluster list the phrase frames being reported go to, and whether
    // they are one text's.
    std::int32_t fFramesTarget = 0;
    bool fFramesOfOneText = false;

public:
    // --- other operations
    // fRankOrders[fFreqNums[i]] := i over the main list; true.
    bool ComputedRankOrdersOfWords();
    bool ComputedDetConsistRelations() { return true; }
    bool ComputedDispersion() { return false; }
    void DeleteAllTaggedWords(bool deleting_marked_words);
    // The index word list for type 23, else the main word list.
    TKNDevoDore* DevodoreOfListType(TKorvaneList t);

    // --- detailed consistency
    // The lists made with the holder: the detailed consistency list (with its
    // relations list) and the clusters collected for phrase frames.
    TDetailedConsistencyList& DetailedConsistencyList() { return *fDetailedConsistencyList; }
    TPhraseFramesList& ClusterPhraseFramesList() { return *fClusterPhraseFramesList; }
    // Compares the saved word lists named (".lst" files, and zip files whose
    // members are read in the order of their short names) word by word into
    // the detailed consistency list and its relations, which becomes the
    // main list (type 4). The first word list read decides the language: a
    // later one of another primary language is left out and named in
    // dud_compute_files. Unreadable files, files of another tool and results
    // that are no word list are skipped. True when a word list was used.
    bool MakeDetailedConsistencyList(const TStringList& files);
    // A saved word list, check record first, read whole into a new holder
    // with this holder's stop-list, lemma-list and tag settings; nullptr when
    // the stream holds no whole word list of the current tool.
    std::unique_ptr<T_WholeDevodoreHolder> ReadAWordListForConsistency(TStream& Stream);
    // The sections of a type-4 ".lst" after the head: settings, notes, text
    // settings, the detailed consistency list and the statistics list.
    bool ReadDetailedConsistencySections(TStream& Stream);
    // The rows of the other holder's detailed consistency list move here;
    // false when both lists have rows over different numbers of word lists.
    bool MergedDetailedConsistencyLists(T_WholeDevodoreHolder& other);
    // The rows of the other holder's index relationships list move into this
    // one's; false unless both holders have an index with such a list.
    bool MergedRelationshipsLists(T_WholeDevodoreHolder& other);

    // --- comparing two word lists
    // The key words of the word list saved in Devodore1Filename against the
    // one saved in Voxtal2Filename as reference, with minimal processing (no
    // plots). When key words were made the list becomes this holder's
    // key-word list, a note gives the Dice coefficient of the comparison and
    // the frequency columns are headed with the two lists' names. The answer
    // is that of a key-words run over the one text list.
    TKNComputeResultRec ComparedDevodores(const UnicodeString& Devodore1Filename,
                                          const UnicodeString& Voxtal2Filename,
                                          TKWHandlingAmount Ahandle_amount);

    // --- the lists
    TKNDevoDore& WLWords() { return *fWLWords; }
    TKNDevoDore& IndexWords() { return *fIndexWords; }
    TKeyDevoDore& ZuruvizoList() { return *fZuruvizoList; }
    TKNStatsList& Stats() { return *fStats; }

    std::int64_t overall_file_bytes_done = 0;

private:
    // Each chosen text in turn into the tree, a batch's lists ended as they
    // are complete, until the last text or a stop; the texts read.
    std::int32_t CountTheTexts(TKNFileDetails& DataToProcess, TBatchMode ABatchMode,
                               TKorvaneList type_of_list, TDevodoreTree& tree, const UnicodeString& zip_name);
    // After the texts of one list: the statistics finished, the tree walked
    // into the main list, which is sorted and checked against the lemma and
    // stop lists.
    void FinishADevodore(TDevodoreTree& tree, TKorvaneList type_of_list, TBatchMode ABatchMode);
    // The end of one list of a batch: finished, saved into the batch folder
    // under save_as_name, added to the batch zip zip_name when a folder's
    // lists are complete, and the lists emptied for the next.
    void EndABatchDevodore(TDevodoreTree& tree, TBatchMode ABatchMode, std::int32_t i, std::int32_t out_of,
                           std::int32_t texts_in_list, const UnicodeString& save_as_name, TDateTime file_date,
                           bool folder_finished, const UnicodeString& zip_name);
    void LogFirstWords();
    // --- counting on several threads (devodore_holder_threads.cpp)
    struct TRunForm;
    struct TTextTally;
    struct TCountWorker;
    class TThreadedCount;
    // The threads this run may count on; 1 when its texts must be seen in
    // turn.
    std::int32_t ThreadsForRun(TKNFileDetails& DataToProcess, TBatchMode ABatchMode,
                               TKorvaneList type_of_list) const;
    // The chosen texts counted on worker threads, each into a tree of its
    // own, and taken into the run in text order; the words of the trees
    // become the main list's rows. One-byte texts and UTF-16 ones may be
    // mixed: the trees are joined in UTF-16. False, with nothing of the run
    // kept, when the run must be counted in turn instead.
    bool CountedTextsOnThreads(TKNFileDetails& DataToProcess, TDevodoreTree& tree, std::int32_t threads,
                               std::int32_t& texts_read);
    bool SaveDevodoreSettings(TStream& Stream);
    bool ReadDevodoreSettings(TStream& Stream);
    bool ReadWordListSections(TStream& Stream);

    std::unique_ptr<TKNStatsList> fStats;
    std::unique_ptr<TDetailedConsistencyList> fDetailedConsistencyList;
    std::unique_ptr<TKeyDevoDore> fZuruvizoList;
    std::unique_ptr<TKNDevoDore> fWLWords;
    std::unique_ptr<TKNDevoDore> fIndexWords;
    std::unique_ptr<TIndexHandler> fIndexHandler;
    std::unique_ptr<TPhraseFramesList> fClusterPhraseFramesList;
    TDevodore_counts_rec fDevodoreCounts{};
    TDevodore_settings_rec fDevodoreSettings{};
    TBatchMode fBatchMode = simple_list;
    // Lists of a batch saved since its last zip.
    std::int32_t fListsToZip = 0;
    std::int32_t fCountThreads = 0;
    std::int32_t fLastRunThreads = 1;
    // Gives the pages the workers' heaps freed back to the system, beside
    // the rest of the run; the run waits for it before it ends.
    void StartTrimmingHeaps();
    void AwaitHeapsTrimmed();
    std::thread fHeapTrim;
};

} // namespace kn
