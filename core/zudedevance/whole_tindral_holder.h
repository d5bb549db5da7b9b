// The zudedevance holder: the zudedevancer's result document. It owns the
// zudedevance list, the lists derived from it, the settings the zudedevance
// was made with, its search words, its source texts (with and without lines)
// and its saved tags; it makes a zudedevance over chosen texts one text at a
// time, and saves and reads it as a ".tdr" file.
//
// ".tdr" after the common head of result files (check record with byte 56 =
// 9, extra-data block, parent file name), little-endian, texts as stream
// strings:
//    3  zudedevance settings, 2,580 bytes: saved_concrec_version_number 3,
//       known_whether_SWs_contain_tags 1, and the six spare_*_computed flags
//       announce which of sections 11 to 15 follow
//    4  source texts with lines        5  notes        6  text settings
//    7  saved tags: int32 $7FFFFFFF, int32 count, int32 version (>= 1), then
//       per tag the 84-byte fixed part, tag, description, one byte sem_colorir
//       (a file without the marker holds the count first and 12-byte parts)
//    8  search words                   9  the zudedevance list
//   10  texts without lines (TUnusedFileList)
//   11  clusters  12  collocates  13  dispersion plot  14  patterns
//   15  timeline (each only when its computed flag is set)
//
// The analyses (collocates, clusters, patterns, plot, timeline) are built in
// units of their own. Each registers one TZudedevanceAnalysisStep with
// RegisterZudedevanceAnalysis: how to make its list for a new holder, how to
// compute it, and how to write and read its ".tdr" section. The holder then
// makes, registers and frees the list, runs the step in ComputeAllAnalyses
// and writes and reads the section when its work-done flag says so. An
// analysis that is not registered is never computed, its flag stays false,
// and a ".tdr" that announces its section reads false with a message.
#pragma once

#include "core/input/FileBufHandler.h"
#include "core/input/my_TagSwapLists.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/collocate_relationships.h"
#include "core/zudedevance/reference_word_list.h"
#include "core/zudedevance/tindral_base2.h"
#include "core/zudedevance/tindral_buffer_processor.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace kn {

class TKNFileDetails;
class TSharedChosenFilesClass;
class TTindralTextTagHandler;
class TTagsToTranslateList;
class T_WholeTindralHolder;
// The derived lists, built in the analyses' units.
class TCollocateList;
class TZudedevanceClusterList;
class TPatternsList;
class TConcPlotList;
class TTimelineList;

// Which derived lists exist.
struct TZudedevanceWorkDoneRec {
    bool Association_computed = false;
    bool Clusters_computed = false;
    bool Collocates_computed = false;
    bool Patterns_computed = false;
    bool Plot_computed = false;
    bool Timeline_computed = false;
};

// A tag-file tag saved with a zudedevance.
struct TVisibleTagRec {
    TStoredTagRec stored;
    bool sem_colorir = false;
};

// The bytes of a saved tag's fixed part, now and in the oldest layout.
inline constexpr std::int64_t kSavedTagFixedBytes = 84;
inline constexpr std::int64_t kOldSavedTagFixedBytes = 12;
// The first 32-bit value of the saved-tags section of the current layout.
inline constexpr std::int32_t kSavedTagsMarker = 0x7FFFFFFF;
// The settings layout written, and the least versions of the lists written.
inline constexpr std::uint8_t kConcSettingsSavedVersion = 3;
inline constexpr std::int32_t kLeastSavedCollocateListVersion = 13;
inline constexpr std::int32_t kLeastSavedPatternListVersion = 11;

// The analyses, in the order of the work-done flags.
enum TZudedevanceAnalysis : std::uint8_t {
    za_association,
    za_clusters,
    za_collocates,
    za_patterns,
    za_plot,
    za_timeline
};
inline constexpr std::size_t kZudedevanceAnalyses = 6;

// What an analysis unit gives the holder (see the head of this file). Every
// member may be empty: a step without create_list has no list, one without
// compute is never computed, and one without the section routines has no
// ".tdr" section.
struct TZudedevanceAnalysisStep {
    TZudedevanceAnalysis analysis = za_collocates;
    // Its process-time slot for the timing notes (5 collocates, 13 clusters,
    // 14 patterns, 12 plot, 20 timeline; 0 none).
    std::int32_t timing_slot = 0;
    // Makes the list for a new holder; the holder owns it, registers it with
    // its lists and frees it.
    std::function<std::unique_ptr<TKNBaseLemmaMatchCapableList>(T_WholeTindralHolder&)> create_list;
    // Computes the analysis from the zudedevance list; its result becomes the
    // work-done flag.
    std::function<bool(T_WholeTindralHolder&)> compute;
    // The ".tdr" section; true when written or read whole.
    std::function<bool(T_WholeTindralHolder&, TStream&)> save_section;
    std::function<bool(T_WholeTindralHolder&, TStream&)> read_section;
    // A counting over the lines, made ahead of compute, which takes its
    // result through the holder's TakeCountedAhead: on a thread of its own
    // while the holder's thread computes the collocates, or on one thread
    // after them, so that one reading of the lines serves all it counts.
    // `yielding` is true on the holder's thread only.
    using TCounting = std::function<std::shared_ptr<void>(bool yielding)>;
    // Called on the holder's thread with the settings compute will use;
    // gives the counting (empty for none), which must read only the lines
    // and what it holds, and yield only when told to.
    std::function<TCounting(T_WholeTindralHolder&)> count_ahead;
};

// Registers (or replaces) the step of its analysis for every holder made
// afterwards; an analysis unit calls it once, before the first holder.
void RegisterZudedevanceAnalysis(const TZudedevanceAnalysisStep& step);
// Forgets a step (tests).
void UnregisterZudedevanceAnalysis(TZudedevanceAnalysis analysis);
// The registered step, or nullptr.
const TZudedevanceAnalysisStep* RegisteredZudedevanceAnalysis(TZudedevanceAnalysis analysis);

class T_WholeTindralHolder : public TKorvaneholder,
                             public TZudedevanceHolderAccess,
                             public TTindralProcessorPartner {
public:
    // A holder of the list type with the shared text and zudedevance
    // settings, its lists made and registered, the tag handler's tags
    // copied into its saved tags.
    T_WholeTindralHolder(TKorvaneList aListType, TTagsToTranslateList* aTagsToTranslateList,
                         TTindralTextTagHandler* ATextTagHandler, bool AUsingLemmaList, bool AUsingStoplist,
                         TOnMainListEntriesKnown AOnMainEntriesKnown = nullptr,
                         TGetCentreOfMainFormEvent AOnCentreOfMainForm = nullptr);
    ~T_WholeTindralHolder() override;

    // --- virtual operations of the result holder, in slot order
    Tdouble_colloc_span CurrentContextSpans() override;
    void RebuildBaseListList() override;
    // Adds the holder's lists in their order: the zudedevance, collocate,
    // plot, pattern, cluster and timeline lists, then the source texts.
    void RegisterHolderLists();
    void CheckMenuItemsAfterLoadFromFile() override;
    TKNEldestSister* EldestSister() override;
    bool MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) override;
    bool ReadWholeFromStream(TStream& Stream) override;
    bool SaveToStream(TStream& Stream) override;
    using TKorvaneholder::UpdateSettingsFromTextbuf;
    void UpdateSettingsFromTextbuf(std::int32_t aTag, TKNBaseLemmaMatchCapableList* aList,
                                   TKorvaneList aListType) override;
    void WriteSettingsToLog(bool AResult, const UnicodeString& aProcedure) override;

    // --- making a zudedevance
    // Searches the chosen texts for the search items; true when every text
    // tried could be read. No chosen text gives false and changes nothing.
    bool MakeZudedevance(TKNFileDetails& DataToProcess, TSearchWordItems& searchworditems,
                         bool jumping_to_SW_place, bool aSWBatchMode, TBatchMode ABatchMode,
                         TKorvaneList type_of_list, bool& convertedtoUnicode,
                         std::int32_t save_automatically_number, TTagContextWordItems* TagContextWordItems,
                         TExclusionWordItems* ExclusionWordItems, TContextWordItems* ContextWordItems,
                         TTindralShowIndividualProgress aTindralShowIndividualProgress = nullptr);
    // Text n of N; true when it was read.
    bool MadeOneFileZudedevance(std::int32_t n, std::int32_t N, TKorvaneList type_of_list,
                                std::int32_t save_automatically_number,
                                TTagContextWordItems* TagContextWordItems,
                                TExclusionWordItems* ExclusionWordItems, TContextWordItems* ContextWordItems,
                                TSearchWordItems& searchworditems, TSearchAndDoEngine& ASearchAndDoEngine,
                                const TTindralShowIndividualProgress& progress, TChosenFileDetailsFullRec& d,
                                bool ARequiringPrecomposedCharacters, std::int32_t single_sw_number);
    // The threads MakeZudedevance searches its texts on: 0 (the default) as
    // many as the machine has cores, 1 one thread; more than the cores are
    // never used. Whatever the number, the lines, their order and every
    // count are those of a run on one thread. A run whose texts must be seen
    // one after another (a batch of one result per text, jumps to places, a
    // user plug-in, a log, tag-file tags or selections within texts, texts
    // converted as they are read) uses one. Sampling draws from each
    // thread's generator, which the search seeds for every text, so a fixed
    // seed samples as on one thread.
    std::int32_t SearchThreads() const { return fSearchThreads; }
    void SetSearchThreads(std::int32_t n) { fSearchThreads = std::max<std::int32_t>(n, 0); }
    // How the last zudedevance went: the threads it searched on, and of its
    // texts those searched on another thread and taken as they came (the
    // others were searched again in turn, as a text searched ahead is when
    // the texts before it changed what it depends on).
    std::int32_t LastRunThreads() const { return fLastRunThreads; }
    std::int32_t LastRunTextsTakenFromThreads() const { return fLastRunTextsTaken; }
    // Runs the registered analyses (none under fast minimal processing).
    void ComputeAllAnalyses(bool jumping_to_SW_place = false);
    // The threads an analysis may count the lines on: one when the run
    // keeps to one thread or a lemma list is looked up as words are read.
    std::int32_t AnalysisThreads();
    // What the analysis counted ahead for its compute, taken once; nullptr
    // for none.
    std::shared_ptr<void> TakeCountedAhead(TZudedevanceAnalysis analysis) {
        return std::move(fCountedAhead[static_cast<std::size_t>(analysis)]);
    }
    // Keeps what one analysis counted ahead for another, whose compute
    // then takes it.
    void KeepCountedAhead(TZudedevanceAnalysis analysis, std::shared_ptr<void> counted) {
        fCountedAhead[static_cast<std::size_t>(analysis)] = std::move(counted);
    }
    // Each runs its registered step; false when none is registered. The
    // analysis units define the typed work behind them.
    bool ComputeCollocates();
    bool ComputeClusters();
    bool ComputePatterns();
    bool ComputePlot();
    bool ComputeTimeline();

    // --- the reference word list (for word rarity)
    // Loads the saved word list as the reference the lines' words are ranked
    // against; false, with none loaded, when it cannot be read.
    bool LoadedAReferenceCorpusDevodore(const UnicodeString& fname);

    // --- collocate relationships (defined with the relationships)
    // Scores the collocates against the saved word list aReferenceCorpusWLName
    // (see ComputeCollocateRelationships); nothing happens, the result staying
    // zero, without collocate rows or without the file. The association work
    // flag is set whenever the file was tried.
    void REComputeCollocateAssociation(const UnicodeString& aReferenceCorpusWLName,
                                       UnicodeString& aExportDetailsFilename, TRelationshipResult& result,
                                       const TGetUserSpecifiedFrequencyEvent& user_frequency,
                                       bool full_lemma_processing, TCaseSensitivity case_sensitivity,
                                       std::int32_t column);
    // For each word of the word list within the collocate script settings'
    // limits: a zudedevance of the word over the statistics list's texts, its
    // collocates scored against the word list, saved as a tab-separated
    // UTF-16 file in SaveFolder. The number of files saved. A text that
    // cannot be read is reported once, through the progress procedure.
    std::int32_t ComputeAndSaveCollocatesForWholeDevoDore(const UnicodeString& SaveFolder,
                                                          TKNDevoDore& aVoxtal, TKNStatsList& aStatsList);

    // --- toggles (menu commands); each returns the option's state before
    bool ToggleConcColouringSetting(std::int32_t tag);
    bool ToggleHidetags(std::int32_t tag);
    bool ToggleConcDisplay(std::int32_t tag);
    bool TryToUpdateTags();

    // --- notes and hand-overs
    void AddSettingsNotes() override;
    void AddNotesOnSWResults();
    // The holder's search words become the items' words, the list is told
    // how many searches are planned.
    void CopySearchWordItemsToFSWSEtc(TBaseSearchItems& items);
    // True when the saved tags were made anew from the tag handler's.
    bool CopyTagFileTagsToArrayOfSavedTagsDifferent();
    // Loads the stop list when the tool wants it; called before collocates
    // and patterns.
    void EnsureStopListReady();
    // The texts with hits count the lines that still point at them; a text
    // no line points at stays among them and is listed once among the texts
    // without hits. The texts with hits end sorted by name.
    void CheckBothTextFileListsUptoDate();
    // The chosen texts become the texts with hits that still exist on disk;
    // true when some were chosen and every existing one was added.
    bool CopyFilenamesToChosenTexts(TSharedChosenFilesClass& ChosenTexts);
    // Writes the texts with and without hits, with their words and hits, to
    // the file-info file, opens it in the text editor and notes its name.
    // From the menu the two text lists are first brought in line.
    void CopyFilenameDetailsToNotepad(const UnicodeString& AGoodConcFilename, bool as_menu_choice);
    // Gives each line that still points at the placeholder text the name
    // its text has in an older saved zudedevance of the same search; the
    // placeholder leaves the texts with hits. False when the file is missing
    // or unreadable.
    bool RepairLostFilenames(const UnicodeString& AGoodConcFilename);

    // --- the ".tdr" sections of this holder
    bool SaveSavedTags(TStream& Stream);
    bool ReadSavedTags(TStream& Stream);
    TZudedevanceWorkDoneRec WorkDoneFromSettings() const;

    // --- helpers for other units
    UnicodeString SearchWordAsFound(const TTindralEntryRec& line, const TSearch_word_format_rec& sw);
    // Whether SearchWordAsFound reads the word of `sw` from a line that
    // knows where its hit lies rather than taking the search text: at
    // other lines, and for other words, it gives every line the same word.
    bool SearchWordReadFromLines(const TSearch_word_format_rec& sw) const;
    // Replaces the row's line by a fresh copy, upper-cased unless collocates
    // are case-sensitive; its length, 0 for an empty line.
    std::int32_t PreparedLineCopy(std::int32_t row, TTindralEntryRec& rec);
    const std::vector<TStoredTagRec>& SavedTagsAsStoredArray() const { return fSavedTagsStored; }

    // --- properties
    const std::vector<TVisibleTagRec>& ArrayOfSavedTags() const { return fArrayOfSavedTags; }
    void SetArrayOfSavedTags(const std::vector<TVisibleTagRec>& tags);
    TZudedevanceWorkDoneRec& WorkDone() { return work_done; }
    bool CollocateAssociationsComputed() const { return work_done.Association_computed; }
    bool ClustersComputed() const { return work_done.Clusters_computed; }
    bool CollocatesComputed() const { return work_done.Collocates_computed; }
    bool PatternsComputed() const { return work_done.Patterns_computed; }
    bool PlotComputed() const { return work_done.Plot_computed; }
    bool TimeLineComputed() const { return work_done.Timeline_computed; }
    TConcSettingsRec32& Settings() { return fSettings; }
    TSearchWordItems& SWs() { return *fSWs; }
    TZudedevanceList& ZudedevanceList() { return *fZudedevanceList; }
    TTindralFilenamelist& TextFilesWithSearchWord() { return *fTextFilesWithSearchWord; }
    TUnusedFileList& TextFilesWithoutSearchWord() { return *fTextFilesWithoutSearchWord; }
    TStringList& NotFoundFilesForNotes() { return *NotFoundFilesForNotesList; }
    // The list an analysis made, or nullptr.
    TKNBaseLemmaMatchCapableList* AnalysisList(TZudedevanceAnalysis analysis) const;
    // The typed lists; defined by the analysis units.
    TCollocateList* CollocateList() const;
    TZudedevanceClusterList* ClusterList() const;
    TPatternsList* PatternsList() const;
    TConcPlotList* ConcPlotList() const;
    TTimelineList* TimeLineList() const;
    // A copy of the list's lines-found count per search word.
    std::vector<std::int32_t> SWsFoundCounter() const;
    // The exclusion window the context filter uses (span positions).
    void SetExclusionSpans(const Tdouble_colloc_span& spans) { fExclusionSpans = spans; }
    std::uint8_t SavedConcrecVersionNumber() const { return fSavedConcrecVersion; }

    // --- the zudedevance list's view of its holder
    TConcSettingsRec32& ConcSettings() override { return fSettings; }
    TTindralFilenamelist* SourceFiles() override { return fTextFilesWithSearchWord.get(); }
    TSearchWordItems* SearchWords() override { return fSWs.get(); }
    TTindralTextTagHandler* TagHandler() override { return fTindralTagHandler; }
    const std::vector<TStoredTagRec>& SavedTags() override { return fSavedTagsStored; }
    bool UsesLemmaList() override { return Using_Lemmalist; }
    // The reference word list loaded for sorting on word rarity.
    bool ReferenceListLoaded() override { return fReferenceCorpusDevodore.Loaded(); }
    std::int32_t RankOfReferenceWord(const UnicodeString& word) override {
        return fReferenceCorpusDevodore.RankOfWord(word);
    }
    std::int32_t ReferenceListEntryCount() override { return fReferenceCorpusDevodore.EntryCount(); }
    bool ReadingOldEntries() override { return fKN4data; }
    void SetReadingOldEntries(bool value) override { fKN4data = value; }
    bool SearchWordTagsStored() override { return fSWTagsKnown; }
    bool SearchWordContainsTag(std::int32_t sw_number) override;

    // --- the search's and the reader's partner
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return TKorvaneholder::filechanges; }
    using TKorvaneholder::OnDudFile;
    void OnDudFile(const UnicodeString& name) override;
    TZudedevanceList& ProcessorList() override { return *fZudedevanceList; }
    TZudedevanceHolderAccess& ProcessorAccess() override { return *this; }
    TTindralTagHandlingRec& TindralTagHandling() override { return ftextsettings.Tindral_tag_Handling; }
    Tdouble_colloc_span ExclusionSpans() override { return fExclusionSpans; }
    bool ReplacingTagsWithDescriptions() override { return ReplaceTagsWithDescriptions; }
    bool ConvertedToUnicode() override { return fConvertedToUnicode; }

    // --- public fields
    bool HasMediaTags = false;
    bool DataHasColourTags = false;
    std::int32_t preferred_column_for_joint = 0;
    std::int32_t max_clusters_found = -1;
    UnicodeString ReferenceCorpusDevodoreFilename;
    // The run's words so far and the lines first found (grow on merging).
    std::int64_t run_words = 0;
    std::int32_t entries_first_found = 0;

private:
    // The texts a word's run could not read that this run had not met yet:
    // kept and reported with the files saved so far.
    void ReportNewDudTexts(const T_WholeTindralHolder& word_run, std::int32_t saved, std::int32_t row_count);
    // The item lists of a run.
    struct TTextRunItems {
        TSearchWordItems* search = nullptr;
        TContextWordItems* context = nullptr;
        TExclusionWordItems* exclusion = nullptr;
        TTagContextWordItems* tag_context = nullptr;
    };
    struct TSearchWorker;
    struct TTextOutcome;
    struct TRunState;
    // Step 7 of MakeZudedevance: the chosen texts one after another, or
    // searched on several threads and taken in their order. Both count the
    // texts that could not be read into unreadable; false once one failed.
    bool SearchedTextsInTurn(TKNFileDetails& DataToProcess, const TTextRunItems& items,
                             TKorvaneList type_of_list, std::int32_t save_automatically_number,
                             TSearchAndDoEngine& engine, const TTindralShowIndividualProgress& progress,
                             bool precomposed, std::int32_t& unreadable);
    bool SearchedTextsOnThreads(TKNFileDetails& DataToProcess, const TTextRunItems& items,
                                TKorvaneList type_of_list, TSearchAndDoEngine& engine,
                                const TTindralShowIndividualProgress& progress, bool precomposed,
                                std::int32_t threads, std::int32_t& unreadable);
    // The threads this run may use; 1 when its texts must be seen in turn.
    std::int32_t ThreadsForRun(TKNFileDetails& DataToProcess, const TTextRunItems& items,
                               bool jumping_to_SW_place, TBatchMode ABatchMode,
                               TKorvaneList type_of_list) const;
    // Whether the run takes no more texts: a stop, or the list is full.
    bool TextsRunOut() const;
    // The log and progress at the start of text n of N.
    void StartOneText(std::int32_t n, std::int32_t N, const UnicodeString& full_name);
    // Reads and searches text n with the given tag handler, items and engine
    // into this holder's list; the reader's result (1 read).
    std::int32_t ReadOneText(std::int32_t n, TTextTagHandler* tags, TSearchWordItems& searchworditems,
                             TContextWordItems* ContextWordItems, TExclusionWordItems* ExclusionWordItems,
                             TTagContextWordItems* TagContextWordItems, TSearchAndDoEngine& engine,
                             const TTindralShowIndividualProgress& progress, TChosenFileDetailsFullRec& d,
                             bool ARequiringPrecomposedCharacters, std::int32_t single_sw_number,
                             bool on_worker_thread, std::int32_t* most_rows_at_limit_check);
    // A text not looked at before takes the size and date its file had when
    // the reader opened it.
    void TakeDetailsOfOpenedFile(const TTindralBufferProcessor& processor,
                                 TChosenFileDetailsFullRec& d) const;
    // After text n was read with the result given: its source-text entry,
    // words and hits, or its place among the texts without lines.
    bool TookTextRead(std::int32_t n, std::int32_t N, TKorvaneList type_of_list,
                      const TChosenFileDetailsFullRec& d, std::int32_t result, std::int32_t words,
                      std::int32_t lines_before);
    // The run state a text read on another thread started from.
    TRunState CurrentRunState() const;
    // Takes a text searched on another thread into this holder as if it had
    // been searched here; false (nothing taken) when the run state or the
    // list's limits could have made it come out otherwise.
    bool TookOutcome(TTextOutcome& outcome, const TTextRunItems& items,
                     const TTindralShowIndividualProgress& progress);

    // The step of an analysis registered when the holder was made.
    const TZudedevanceAnalysisStep* Step(TZudedevanceAnalysis analysis) const;
    bool& WorkDoneFlag(TZudedevanceAnalysis analysis);
    bool RunAnalysis(TZudedevanceAnalysis analysis);
    // Starts the countings made ahead on threads of their own when lines may
    // be read on several threads, or keeps them to be made on this one;
    // their results land in fCountedAhead once WaitForCountsAhead has waited
    // for them or made them.
    struct TCountAhead {
        TZudedevanceAnalysis analysis = za_collocates;
        // Made here when no thread runs it.
        TZudedevanceAnalysisStep::TCounting counting;
        std::future<std::shared_ptr<void>> running;
    };
    using TCountsAhead = std::vector<TCountAhead>;
    TCountsAhead StartCountsAhead();
    void WaitForCountsAhead(TCountsAhead& counts);
    bool SaveConcSettings(TStream& Stream);
    bool ReadConcSettings(TStream& Stream);
    bool ReadAfterSettings(TStream& Stream);
    // Sets the exclusion window from the settings' context horizons.
    void ComputeExclusionSpans();
    // Tag-string-only tags and media tags from the saved tags.
    void RefreshTagStringOnlyTags();
    void RefreshSavedTagsStored();
    // The text's file name for the notes and the texts without lines.
    void RecordTextWithoutLines(const TChosenFileDetailsFullRec& d, std::int32_t words);

    bool fKN4data = false;
    std::int32_t fTagFileTagsVersion = 0;
    TZudedevanceWorkDoneRec work_done;
    TConcSettingsRec32 fSettings{};
    std::unique_ptr<TTindralFilenamelist> fTextFilesWithSearchWord;
    std::unique_ptr<TUnusedFileList> fTextFilesWithoutSearchWord;
    std::unique_ptr<TZudedevanceList> fZudedevanceList;
    // The analyses' lists, by TZudedevanceAnalysis.
    std::array<std::unique_ptr<TKNBaseLemmaMatchCapableList>, kZudedevanceAnalyses> fAnalysisLists;
    std::array<std::shared_ptr<void>, kZudedevanceAnalyses> fCountedAhead;
    std::array<const TZudedevanceAnalysisStep*, kZudedevanceAnalyses> fSteps{};
    TReferenceWordList fReferenceCorpusDevodore;
    std::unique_ptr<TSearchWordItems> fSWs;
    std::vector<TVisibleTagRec> fArrayOfSavedTags;
    std::vector<TStoredTagRec> fSavedTagsStored;
    std::unique_ptr<TStringList> NotFoundFilesForNotesList;
    TTindralTextTagHandler* fTindralTagHandler = nullptr;
    Tdouble_colloc_span fExclusionSpans{span_Centre, span_Centre};
    bool fConvertedToUnicode = false;
    bool fSWTagsKnown = true;
    std::vector<bool> fSWContainsTag;
    std::uint8_t fSavedConcrecVersion = kConcSettingsSavedVersion;
    std::int32_t fSearchThreads = 0;
    std::int32_t fLastRunThreads = 1;
    std::int32_t fLastRunTextsTaken = 0;
};

} // namespace kn
