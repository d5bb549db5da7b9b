// The word-list index: every running word of a set of texts, in text order,
// with its text and byte position, so that later analyses and look-ups need
// not read the texts again.
//
// While a run builds an index the counting tree hands every accepted word to
// TIndexHandler::HandleAWord: the word's type is found (or made) in the token
// tree, a 16-byte token record is appended to ".tokens" and the type's
// previous token is linked to it, so that all tokens of a type can be visited
// without scanning the file. Only the types are kept in memory. Save writes
// ".types" (whole, replacing the old file in one step), the token count and
// settings block of ".tokens", ".stats" and ".markup".
//
// An index reopens read-only (the types go into the type tree, keyed by type
// number) or for adding further texts (the types go back into the token
// tree, keyed by word, and new tokens continue at the old count). A handler
// opened for adding that is freed without a successful Save puts ".tokens"
// back as it was, so an abandoned run never loses the index.
#pragma once

#include "core/devodore_stuff/devodore_indexer_streams.h"
#include "core/devodore_stuff/multi_word_unit_processing.h"
#include "core/devodore_stuff/mutual_info_processing.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/three_sort_lists.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/mapped_file.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kn {

class TDevodoreHolderPartner;

class TIndexHandler;
class TKNEldestSister;
class TRelationshipsList;
class TKNStatsList;
class TTextTagHandler;
class TTindralJumpToList;

// A token and its place in ".tokens".
struct TTokenAndPlaceRec {
    std::int32_t index_place; // token number
    TTokensFileRec data;
};
class TTokenAndPlaceRecHolder {
public:
    explicit TTokenAndPlaceRecHolder(const TTokenAndPlaceRec& d) : data(d) {}
    TTokenAndPlaceRec data;
};
// Owns its holders.
class TTokenRecAndPlaceList : public TList {
public:
    ~TTokenRecAndPlaceList() override;
    TTokenAndPlaceRecHolder* Holder(int index) const {
        return static_cast<TTokenAndPlaceRecHolder*>(Items(index));
    }

protected:
    void Notify(void* item, TListNotification action) override;
};

// The callbacks of the later analyses; the handler's own do nothing.
using TOnTypeWordDetails = Delegate<void(PIndexTypeRec type_rec)>;
// One accepted cluster of the type `base`: number is the type's place in the
// walk of out_of types, file_number the cluster's tree (the 0-based text in
// batch mode, else 0) of n_files trees.
using TOnClusterAddToDevodore =
    Delegate<void(TIndexHandler* Sender, PIndexTypeRec base, float percent, const TNeighbourRec& WordInfo,
                  std::int32_t number, std::int32_t out_of, std::int32_t file_number, std::int32_t n_files)>;
// Called once the clusters are all handed over (the holder's phrase frames).
using TOnClustersDoneFindPhrases = Delegate<void(TIndexHandler* Sender)>;

// The trees of an index hold TIndexTypeRec items; a seed has freq 0 or less.
class TBaseIndexTree : public TGeneral_Tree {
public:
    TBaseIndexTree(TIndexHandler* AIndexPai, bool AUsing_stoplist, std::uint32_t ALCID);
    // Frees the records still held.
    ~TBaseIndexTree() override;

    bool IsASeed(void* item) override;
    // Frees the record and its word.
    void Do_Deleting(anything_ptr& item) override;

    // Whether the records' words are UTF-16.
    bool WordsInUnicode() const;

    std::uint32_t fLCID;
    bool fUsing_stoplist;
    std::int32_t fTotal_tokens = 0;
    TIndexHandler* IndexPai;
};

// Word to type while building: keyed by the word under the locale compare.
class TTokenIndexTree : public TBaseIndexTree {
public:
    TTokenIndexTree(TIndexHandler* AIndexPai, bool AUsing_stoplist, std::uint32_t ALCID);
    ~TTokenIndexTree() override;

    // Inserts the 19 seed keys (records of 0xFF bytes with freq -10).
    void Seed_Tree() override;
    // A record read from ".types" that meets a seed takes the seed's place.
    void Do_Found_Match(anything_ptr& item) override;
    // 8-bit word to UTF-16 in the code page of temp_codepage, precomposed.
    void ReplaceWithUnicode(anything_ptr& item) override;

    std::int32_t Compare(void* a, void* b);

    std::int32_t temp_codepage = 0;
    std::int32_t last_this_percent = 0;
    std::int32_t last_overall_percent = 0;
    // A record being loaded from ".types".
    PIndexTypeRec fFileReadData = nullptr;
    bool MI_store_all_positions = false;
};

class TIndexTypeList;

// The stored types, keyed by type number (markers removed).
class TTypeIndexTree : public TBaseIndexTree {
public:
    TTypeIndexTree(TIndexHandler* AIndexPai, bool AUsing_stoplist, std::uint32_t ALCID);
    ~TTypeIndexTree() override;

    std::int32_t Compare(void* a, void* b);
    // Entry n becomes the word of type n (empty beyond the types).
    void FillWordsInNumberOrder();

    TCardinalList grammar_word_numbers;
    TStringList WordsInNumberOrder;
    std::unique_ptr<TIndexTypeList> SortedWords;
    TTypeFileStream* TypeStream = nullptr; // the handler's stream
    TStringList GrammarVoxtal;

private:
    void AddWordInNumberOrder(anything_ptr& item);
};

// A copy of one type record whose word still points at the type tree's word.
class TIndexTypeHolder {
public:
    explicit TIndexTypeHolder(const TIndexTypeRec& d) : data(d) {}
    TIndexTypeRec data;
};

// The types in alphabetical order under the locale compare; owns its holders
// (not their words).
class TIndexTypeList : public T3SortYieldingList {
public:
    TIndexTypeList(TIndexHandler* ApertenceA, std::uint32_t ALCID);
    ~TIndexTypeList() override;

    TIndexTypeHolder* Holder(int index) const { return static_cast<TIndexTypeHolder*>(Items(index)); }
    void SetBase(void* P, std::int32_t sortvar) override;
    // Sorts by word, ascending.
    void SortByWord();
    // The index of the word (converted to the index's code page when the
    // index is 8-bit), or -1.
    std::int32_t Find(const UnicodeString& word);
    // The same for a word already in the index's text form.
    std::int32_t FindRaw(const void* word);

    std::uint32_t TheLCID;
    TIndexTypeRec base_IndexTypeRec{};
    TIndexHandler* pertenceA;

protected:
    void Notify(void* item, TListNotification action) override;

private:
    std::int32_t CompareWithBase(void* item);
};

class TIndexHandler {
public:
    // Copies the index settings from the shared record, resets the stop
    // state, sets the file names and makes the trees; opens nothing.
    // AStats may be null: a statistics list is then made when one is read.
    TIndexHandler(TDevodoreHolderPartner* aPai, TKNEldestSister* AMaelist, TKNStatsList* AStats,
                  const UnicodeString& aFilename, TIndexFileOpeningMode AnIndexMode);
    TIndexHandler(const TIndexHandler&) = delete;
    TIndexHandler& operator=(const TIndexHandler&) = delete;
    // A handler opened for adding and freed without a successful Save puts
    // ".tokens" back as it was opened.
    ~TIndexHandler();

    // Opens, creates or reopens the files. One of ".types" and ".tokens"
    // valid without the other, or the two of different saves, shows
    // KNXORYNotFoundOrFaulty and gives false;
    // a damaged index raises Exception with KNFailedToReadX and the name of
    // the file at fault.
    bool LoadedTheFiles();
    bool ReadyToStartComputing();
    // At the start of each text: n overall running words so far.
    void SetRunningWordsAtFileStart(std::int32_t n);
    // Records one token. w points at the word in the index's text form
    // (char or char16_t); w_len is its length in characters, or -1 when it
    // runs to its terminator. overall_running_word_count counts this word
    // (the first word of a run is 1), as SetRunningWordsAtFileStart's n
    // counts the words before the text. tag, tagnumber_1Based, defined_tag_chars and
    // text_running_word_count are not used. Textfeature holds the four
    // marker bits of the word. False when nothing was recorded.
    bool HandleAWord(std::int32_t& valid_type_token_ratio_types, const void* w, const void* tag,
                     std::int32_t tagnumber_1Based, std::int32_t w_len, std::int32_t defined_tag_chars,
                     std::int32_t file_number, std::int32_t byte_position,
                     std::int32_t overall_running_word_count, std::int32_t text_running_word_count,
                     std::uint8_t Textfeature);
    // The last token so far becomes the end of its text.
    bool MakeLastEntryEOT();
    // The marker bits of Textfeature (as HandleAWord takes them) are added
    // to the current text's last token: a marker or punctuation met after
    // that word, before the next, ends it as one touching it would. False
    // when the text has no token yet or the write fails.
    bool MarkLastTokenOfText(std::uint8_t Textfeature);
    // Moves every section start of the list into the handler's; true.
    bool UpdatedMarkupSections(TSectionStartsList& list);
    bool ProcessAfterWordHandling(std::int32_t n_files, const TStringList* NotesToAdd);
    // Raises KNFailedToSaveX with KNIndex when the index could not be
    // written whole. After saving an index that was being built its types
    // are gone from memory: reopen it (LoadedTheFiles) to use it again.
    bool Save(const TMyStreamableStringlist* ANotes, TGridHeaderList* AHeadings);

    void SetIndexHandlerUnicode(bool Value);
    void ConvertTokenTreeToUnicode();
    std::int32_t CurrentTokenIndexSize() const;
    // The types so far (seeds not counted).
    std::int32_t NumberOfTypes() const;

    // Moving window.
    // The windows of aWindowSize tokens over the whole index in aPlannedRuns
    // staggered runs, with every type loaded (min_index_show_freq becomes 1),
    // without the types below the moving-window settings' low_frequency_filter
    // in a window and without the type tree's GrammarVoxtal words (filled by
    // the owner). The index must not be recording: a handler still taking
    // words, or whose types cannot be read, gives a window without windows.
    std::unique_ptr<TMovingWindow> ComputeMovingWindow(std::int32_t aWindowSize, std::int32_t aPlannedRuns);
    // The word of type n as the type tree's number-order list has it; empty
    // beyond it.
    UnicodeString WordInNumberOrder(std::int32_t n) const;

private:
    // Every type read again into the type tree; false while recording.
    bool LoadedAllTypesForMovingWindow();

public:
    void ResetTheSettingsFromTextbuf();
    void SetTotalTokensInIndex(std::int32_t n) { TotalTokensInIndex = n; }
    bool SetGetAllTypes();
    void SetupSortedWords();
    void SetFileNameOfIndex(const UnicodeString& aFilename);

    // Look-ups.
    std::int32_t WordNumberFromWord(const UnicodeString& w);
    PIndexTypeRec PointerFromWordType(std::int32_t n);
    const void* WordFromWordType(std::int32_t n);
    void WidestringFromPointer(const void* p, UnicodeString& s) const;
    bool IndexTokenRecFromN(std::int32_t n, TTokensFileRec& rec);
    std::unique_ptr<TTokenRecAndPlaceList> ListOfAllContextsToAWord(const UnicodeString& w);
    std::unique_ptr<TTindralJumpToList> AllContextsOf(const UnicodeString& w);
    void AddListOfAllContextsTo(const UnicodeString& w, TTindralJumpToList& AList);
    void AddToItemsToProcess(const void* t, TCaseSensitivity case_sensitivity, bool in_unicode,
                             bool consider_affixes, std::int32_t this_one, std::int32_t count);
    std::int32_t AddVariantToExtras(bool variant_in_Unicode, const void* lemma_variant,
                                    std::int32_t head_word_number, std::int32_t afreq);
    std::int32_t AddHeadWordToExtras(bool hw_in_Unicode, const void* head_word, std::int32_t a_total);

    // Clusters and phrase frames.
    // Refuses cluster sizes out of range (see ClusterSizesRefusal) with a
    // run-log line and false. Otherwise computes the clusters of the index's types (read-only, or saved and
    // no longer recording), handing each that passes the thresholds to
    // fOnClusterAddToDevodore, then calls fOnClustersDoneFindPhrases. False
    // when the types cannot be loaded; a stop request ends early with true.
    bool ComputeClusters();
    // The words of nr separated by blanks, "*" for the gap number; OK false
    // at the first unknown number, with the text built so far.
    void TypeRecArrayToString(const TTypeRecArray& nr, TStringAndBooleanRec& result);
    // The settings lines of the clusters (Clustering) or of the relationships.
    std::unique_ptr<TStringList> DetailsOfCurrentSettings(bool Clustering);
    TOnClustersDoneFindPhrases fOnClustersDoneFindPhrases;

private:
    struct TClusterRun;
    void DoNothingWithClustersDone(TIndexHandler* Sender);
    bool ReloadTypesForClusters();
    // The least frequency of the types clusters need loaded: the cluster
    // minimum, or the index's display minimum when that is lower.
    std::int32_t ClusterTypesMinimum() const;
    void KeepTypeForClusters(anything_ptr& item);
    void DoInOrderClustering(anything_ptr& item);
    bool ClusterOneOccurrence(std::int32_t t, std::vector<std::unique_ptr<TNeighbourTree>>& trees,
                              std::int32_t& next);
    bool ReadTokenRun(std::int32_t first, std::int32_t count, TTokensFileRec* into);
    bool IsClusterBreak(std::uint32_t word_type_number) const;
    void ShowClusterProgress(PIndexTypeRec r, float percent);

    TClusterRun* fClusterRun = nullptr;
    TReadOnlyMapping fTokenMapping;

public:
    // The summary text file (UTF-16 with its mark): the tokens of each text,
    // with stats 1 those of each sentence, and where aWord (any case) is a
    // type its byte positions text by text.
    bool ExportData(const UnicodeString& aFilename, std::int32_t stats, const UnicodeString& aWord);

    // Properties.
    bool Ok() const { return fOk; }
    TIndexFileOpeningMode IndexMode() const { return fIndexMode; }
    bool InUnicode() const { return IndexSettings.index_in_unicode != 0; }
    const UnicodeString& Filename() const { return fFilename; }
    bool FilenameChanged() const { return fFilename_changed; }
    TKNStatsList* Stats() const { return fStats; }
    TSectionStartsList& MarkupSectionStarts() { return *fMarkupSectionStarts; }
    TTypeFileStream* TypeFileStream() const { return fTypeFileStream.get(); }
    TTokenFileStream* TokenFileStream() const { return fTokenFileStream.get(); }
    std::uint32_t Hapaxes() const { return fHapaxes; }
    std::uint32_t LCID() const { return fLCID; }

    // Fields.
    std::int32_t DudSeeds = 0;
    std::int32_t run_ws_atFileStart = 0;
    // The number of tokens when the current text began.
    std::int32_t fFirstTokenOfText = 0;
    std::uint32_t stats_total_running_words;
    std::int32_t fMost_frequent_cluster = 0;
    std::uint32_t stoplist_MI_words_found = 0;
    TOnTypeWordDetails fOnTypeWordDetails;
    TOnClusterAddToDevodore fOnClusterAddToDevodore;
    bool process_selection = false;
    std::unique_ptr<TTypeIndexTree> TypeIndexTree;
    std::unique_ptr<TTokenIndexTree> TokenIndexTree;
    std::int32_t least_frequent_entry_showing = 0;
    std::int32_t HashNumber = 0;
    std::int32_t TotalTokensInIndex = 0;
    std::int32_t overall_index_types = 0; // the next type number
    std::int32_t this_files_index_entries = 0;
    bool ClustersComputed = false;
    bool RelationshipsComputed = false;
    UnicodeString StatsFilename;
    UnicodeString MarkupSectionsFilename;
    UnicodeString TypeOrderFilename;
    UnicodeString TokenOrderFilename;
    TStringList ItemsToProcess;
    TDevodore_index_settings_rec IndexSettings{};

    // --- Relationships (mutual information)
    // Finds for every node word the words within MI_span of it and turns
    // each pair frequent enough into rows of the relationships list, sorted
    // by word 1, MI score and texts. Each collocate set goes to the given
    // handler, normally MIIndexCollocateInfoAddToMIList. Needs the index
    // open (its types in the type tree, or in the token tree while it is
    // built). False when the types cannot be had.
    bool ComputeMIAssociation(TOnSetOfIndexCollocateTokensHandler AOnIndexCollocsIdentified);
    // One collocate record of node base_word_number becomes zero, one or
    // (with show_pairs_twice) two rows of the relationships list.
    void MIIndexCollocateInfoAddToMIList(void* Sender, std::uint32_t base_word_number, std::int32_t base_freq,
                                         TIndexCollocatesPairedRec& WordInfo);
    // The handler's relationships list; null for a handler without a main
    // list, whose text form the list would take.
    TRelationshipsList* RelationshipsList() const { return fRelationshipsList.get(); }

private:
    // The node words of a relationships run, in alphabetical order.
    std::vector<PIndexTypeRec> MINodeWords();
    // Counts the collocates of one occurrence of the node at token t; false
    // when the token cannot be read, which ends the node's occurrences.
    bool MIOccurrenceCollocates(TIndexCollocatesPairedTree& tree, std::int32_t t, std::int32_t span,
                                std::int32_t& next);
    void MIAddCollocate(TIndexCollocatesPairedTree& tree, const TTokensFileRec& rec, std::int32_t d,
                        std::int32_t span);
    bool MIIsBreak(std::uint32_t markers) const;
    bool IsMIStopWord(const UnicodeString& word) const;

    std::unique_ptr<TRelationshipsList> fRelationshipsList;
    TTokensFileRecArray fMIRun{};

private:
    void DoNothingWithTypeWord(PIndexTypeRec type_rec);
    void DoNothingWithCluster(TIndexHandler* Sender, PIndexTypeRec base, float percent,
                              const TNeighbourRec& WordInfo, std::int32_t number, std::int32_t out_of,
                              std::int32_t file_number, std::int32_t n_files);
    bool OpenExistingFiles();
    bool CreateNewFiles();
    // Where ".tokens" and ".types" were not written by one save (one cut
    // off between its renames): offers back the ".tokens" such a save kept
    // beside, of the stamp of ".types", and then opens the index again.
    bool PutBackKeptTokens(const UnicodeString& faulty, const UnicodeString& kept,
                           TIndexPairStamp types_stamp);
    // The pair on disk is the one the index was opened from (none, for a
    // new index): no other program saved it since.
    bool PairAsOpened() const;
    // Whether ".types" carries the stamp of the ".tokens" just renamed into
    // place, that is, the types of this save are in place.
    bool TypesOfThisSaveInPlace() const;
    void ReadSettingsBlock(std::int32_t N);
    void ReadStatistics();
    bool SaveStatistics();
    bool SaveBuildingIndex();
    bool SaveReadOnlyIndex();
    bool WriteSettingsBlock();
    void ReopenTypeStream();
    void MoveTokenTreeToTypeTree(anything_ptr& item);
    // Closes the streams of a build or an addition that was never saved and
    // removes its work files; the index on disk stays as it was.
    void DiscardUnsavedWork() noexcept;
    // Makes the work file a build or an addition writes its tokens to.
    bool StartTokenWork(bool copy_stored_tokens);
    // Puts the saved work in place of the index's ".tokens" and ".types".
    bool ReplaceIndexFiles(const std::string& types_bytes);
    // The file the token stream reads and writes.
    const UnicodeString& TokenStreamFilename() const;
    bool SameWord(const void* a, const void* b) const;
    std::string ToIndexCodePage(const UnicodeString& w) const;
    UnicodeString FromIndexForm(const void* p, bool in_unicode) const;
    PIndexTypeRec TypeOfWordIgnoringCase(const UnicodeString& aWord);
    void ResetForOpening();
    void EnsureLookups();
    std::int32_t IndexCodePage() const;

    TDevodoreHolderPartner* fPai;
    TKNEldestSister* fMaeList;
    TKNStatsList* fStats;
    std::unique_ptr<TKNStatsList> fOwnStats;
    TTextTagHandler* fTextTagHandler = nullptr;
    UnicodeString fFilename;
    TIndexFileOpeningMode fIndexMode;
    bool fFilename_changed = false;
    bool fCancel_pressed = false;
    bool fOk = false;
    bool fshow_iterated = false;
    std::uint32_t fHapaxes = 0;
    std::uint32_t fLCID = 0;
    std::unique_ptr<TTypeFileStream> fTypeFileStream;
    std::unique_ptr<TTokenFileStream> fTokenFileStream;
    std::unique_ptr<TSectionStartsList> fMarkupSectionStarts;
    TIndexTypeRec fTypesFileRec{}; // a search key
    // The word of the current HandleAWord in the index's form, zero-ended,
    // kept from word to word so that a known word allocates nothing.
    std::string fScratchAnsi;
    std::u16string fScratchWide;

    // A build or an addition writes its tokens to a work file beside
    // ".tokens" (a copy of it when adding), and a new index's type stream
    // stands on another; a successful Save renames the new files over the
    // old ones, and without one they are removed, so the index on disk is
    // either the old one or the new one whole, never a half-updated mix.
    UnicodeString fTokenWorkFilename;
    UnicodeString fTypeWorkFilename;
    // The stamp of the pair the index was opened from; none for a new one.
    std::optional<TIndexPairStamp> fOpenedPairStamp;
    // The last save failed because another program had saved the index.
    bool fPairChangedElsewhere = false;
    bool fSaved = false;
    // Words are recorded only between a successful opening for building or
    // adding and the Save that writes the types out.
    bool fRecording = false;
    // Type number to its record in the tree that holds the types, built with
    // SortedWords; both go stale when a type is added or the trees change.
    std::vector<PIndexTypeRec> fByNumber;
    bool fLookupsStale = true;
};

// --- Relationships (mutual information)

// Sort kinds of the relationships list, each comparing one field of a row.
enum TRelationshipSort_system : std::uint8_t {
    RelatSort_by_word1,
    RelatSort_by_freq1,
    RelatSort_by_word2,
    RelatSort_by_freq2,
    RelatSort_by_n_files,
    RelatSort_by_gap,
    RelatSort_by_joint,
    RelatSort_by_MI_score,
    RelatSort_by_Z_score,
    RelatSort_by_MI3_score,
    RelatSort_by_LogL_score,
    RelatSort_by_T_score,
    RelatSort_by_Dice,
    RelatSort_by_LogRatio,
    RelatSort_by_category,
    RelatSort_by_CondProbA,
    RelatSort_by_CondProbB,
    RelatSort_by_DeltaPA,
    RelatSort_by_DEltaPB
};

// One word pair. Stored as the first 84 bytes of the record, the two words
// (WriteUnknownLengthPointer in the list's text form), then w1 and w2.
class TRelationshipEntry : public TKNBaseListObject {
public:
    // A copy of d whose words are copied too (p1 and p2 in the list's text
    // form, or null).
    TRelationshipEntry(TRelationshipsList* AParent, const TMutualInfo_recFeb2016& d);
    ~TRelationshipEntry() override;

    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t rownum, std::int32_t ColNum) override;
    // Column 1 word 1, column 3 word 2, column 19 the category.
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t true_column) override;
    void SetAWordAsString(std::int32_t row, std::int32_t true_column, const UnicodeString& Value) override;
    UnicodeString MainWordOnly() override;
    const void* MainWordAsPointer() override { return data.p1; }
    std::int32_t MainWordFrequency() override { return data.f1; }
    std::int32_t MainNTexts() override { return data.n_files; }
    void ZeroTheDataRec() override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;

    // Word 1 or 2 as text.
    UnicodeString Word(int which) const;
    bool TextsWide() const { return fWide; }

    TMutualInfo_recFeb2016 data{};

private:
    TRelationshipsList* OwnerList() const;
    void FreeWords();
    void* CopyOfWord(const UnicodeString& w) const;
    bool fWide = false;
};

class TRelationshipsList : public TKNYoungerSister {
public:
    // Made through CreateKNList<TRelationshipsList>(...): a younger sister
    // of the main list, base grid kind grid_relations.
    TRelationshipsList(TKNBaseHolder* APatrao, TKNEldestSister* AMainList, TIndexHandler* anIndexHandler,
                       const UnicodeString& aSourceIndexFilename, const TRelation_settings32& aSettings,
                       std::int32_t signature, TKorvaneList ListType);
    ~TRelationshipsList() override;

    // Empties the rows, keeps the grid headings.
    void ClearRows();
    void SetSortSettingsToDefault(bool clearing) override;
    T3Boolean Set1Sort(TSortLevel level, std::int32_t Value) override;
    void SetThreeSorts(Talphabetical_sort alph_type, std::int32_t main, std::int32_t second,
                       std::int32_t third);
    void SetCompareFunct(std::int32_t aSort);
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel level, std::int32_t ATrueCol) override;
    std::int32_t TrueColumnToMISort(std::int32_t aTrueColumn);
    // Sorts every row under the language given; long lists say so.
    void CompleteResort(std::uint32_t newLCID, std::int32_t ATrueCol);
    void Remove(std::int32_t index) override;
    using TKNYoungerSister::Find_Word;
    std::int32_t Find_Word(const void* w) override;
    bool MIData(std::int32_t index, TMutualInfo_recFeb2016& result) const;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives aGridKind) override;
    // The text goes to statusbar_extra_str.
    bool GetStatusbarDataAsString(std::int32_t ATrueCol, std::int32_t ATrueRow) override;
    std::unique_ptr<TStringList> DetailsOfCurrentSettings() override;
    std::int32_t PredefinedSetColumnNumber() override { return 19; }
    bool SaveToStream(TStream& stream) override;
    // Raises Exception "MutualInfoList.readfromstream" on a wrong marker.
    bool ReadFromStream(TStream& stream) override;

    TRelationshipEntry* Entry(std::int32_t n) const { return static_cast<TRelationshipEntry*>(Get(n)); }
    // Appends a row copied from d; its index.
    std::int32_t AddRow(const TMutualInfo_recFeb2016& d);

    TIndexHandler* TheIndexHandler;
    UnicodeString fSourceIndexFilename;
    TRelation_settings32 fSettings{};
    bool incompatible_with_reference_index = false;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    std::uint32_t HolderLCID() const;
    std::int32_t CompareWord(const void* word);
    std::int32_t CompareWord1(void* row);
    std::int32_t CompareWord2(void* row);
    std::int32_t CompareFreq2(void* row);
    // The numeric sorts, one instance per kind, as each sort level keeps
    // its own comparison.
    template <std::int32_t Kind> std::int32_t CompareNumber(void* row);
    TKNBaseListSortCompare NumberCompareOf(std::int32_t kind);
    // The integer or score a sort kind compares.
    static std::int32_t IntFieldOf(const TMutualInfo_recFeb2016& d, std::int32_t kind);
    static float ScoreFieldOf(const TMutualInfo_recFeb2016& d, std::int32_t kind);
};

// The marker bits of a token's type number as the word-list engine sets
// them.
inline constexpr std::uint32_t kTokenMarkersMask = 0xF0000000u;
inline constexpr std::uint32_t kTokenTypeMask = 0x0FFFFFFFu;

} // namespace kn
