// The key-words database: the key-word lists of many texts gathered into one
// list with a row per word that is key in enough texts. A row keeps the
// texts it is key in (1-based rows of the database's statistics list), its
// key-word frequency in each, its associates (database words key in some of
// the same texts, with a strength) and its related clusters (later rows that
// hold it as a whole word). From the rows come the follow-up words of a
// word, the coverage of the texts by them, a centrality score per text, a
// timeline over the texts' dates and a plain-text export.
//
// The database is always UTF-16: key-word lists of 8-bit text are converted
// as they are taken in, so that every word of the building tree compares in
// one width.
//
// Stream of the database (inside a ".pmn" of list type 2, little-endian):
//   1 byte     spare, ignored on reading
//   68 bytes   TKeyWord_Database_settings (temp_total_text_files holds the
//              text count)
//   the list frame of the result-list base (version raised to at least 22),
//   whose rows are written by TKWDBEntry:
//     12 bytes   base-word number (uint32), n_files, overall_tokenfreq
//     n_files x int32   the text numbers (when n_files > 0)
//     the related clusters (string list; from version 11)
//     n_files x int32   the frequencies (from version 12, n_files > 0)
//     the associates list in the list frame, each associate as
//       12 bytes   base-word number (uint32), common texts, strength
//       int32      count of common text numbers, then that many int32
//   the statistics list of the texts
//   the timeline list (from version 22)
//   the words, UTF-16 text to the end of the stream
// Every count read is checked against the bytes left before anything is
// allocated: a damaged stream reads false, never more.
#pragma once

#include "core/shell/work_derived.h"
#include "core/zudedevance/timeline_list.h"
#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack3/work_KN_base.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TKNStatsList;
class TKeyDevoDore;
class TKWDBList;
class TKWDBAssociateList;

// The list version from which a database carries its timeline.
inline constexpr std::int32_t kKWDBListVersion = 22;
// Rows carry their related clusters after this version, their frequencies
// after the next.
inline constexpr std::int32_t kKWDBClustersAfterVersion = 10;
inline constexpr std::int32_t kKWDBFreqsAfterVersion = 11;
// A follow-up word or database cell without a database row.
inline constexpr std::int32_t kKWDBNoValue = -999999;
// Associates a row's list has room for before the pass fills it.
inline constexpr std::int32_t kKWDBAssociateCapacity = 128;

// The sort kinds of the database.
enum TKWDBSort : std::int32_t {
    kwdb_alphabetical = 0,
    kwdb_n_files = 1,
    kwdb_overall_freq = 3,
    kwdb_associates = 4,
    kwdb_clusters_or_associates = 5,
    kwdb_category = 6,
    kwdb_reverse = 7
};

// The sort kinds of an associates list.
enum TKWDBAssociateSort : std::int32_t {
    kwdba_alphabetical = 0,
    kwdba_strength = 1,
    kwdba_texts = 2,
    kwdba_texts_share = 3,
    kwdba_category = 4,
    kwdba_reverse = 5
};

// One database row's data. The two lists belong to the row; a copy of the
// record (KWDBData) only points at them.
struct TKWDB_entry_rec {
    std::uint32_t base_word_entry_number = 0;
    std::int32_t n_files = 0;
    std::int32_t overall_tokenfreq = 0;
    TMySaveStringList* related_clusters = nullptr;
    TKWDBAssociateList* associates = nullptr;
    std::vector<std::int32_t> KWDB_file_numbers_1Based; // ascending
    std::vector<std::int32_t> KW_freqs_0Based;          // parallel to the text numbers
};

struct TKWDBFileAndFreqRec {
    std::uint32_t file_number_1Based = 0;
    std::uint32_t kw_types = 0;
    std::uint32_t token_freq = 0;
};

// One associate: the other word, the texts both are key in and the strength.
struct TKWDBAssociate_rec {
    std::uint32_t parent_base_word_entry_number = 0;
    std::int32_t n_text_files = 0;
    float association_strength = 0;
    std::vector<std::int32_t> linked_file_numbers; // ascending
};

// A text's centrality: the mean and deviation of the database frequencies of
// its key words that are key in many texts.
struct TTextFileCentralityRec {
    float mean = 0;
    float sd = 0;
    std::int32_t text_index = 0; // 0-based row of the statistics list
    std::vector<std::int32_t> KW_Numbers;
    std::vector<float> KW_freqs;
};

// ---------------------------------------------------------------------------
// Associates

class TKWDBAssociateEntry : public TKNBaseListObject {
public:
    explicit TKWDBAssociateEntry(TKWDBAssociateList* AParent, TKWDBAssociate_rec d = {});

    void ZeroTheDataRec() override { data = TKWDBAssociate_rec{}; }
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    // Column 1 the associate word in upper case, 5 the category.
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    UnicodeString MainWordOnly() override;
    // False (never raises) for a short read or a count the bytes left
    // cannot hold.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override;
    std::int32_t MainWordLength() override { return static_cast<std::int32_t>(MainWordOnly().size()); }
    // At least associate_min_texts common texts and a strength above the
    // minimum strength of the database's settings.
    bool WorthyOfDisplay() const;

    TKWDBAssociate_rec data;

private:
    TKWDBAssociateList* List() const;
    // The word, kept while a pointer to it is handed out.
    UnicodeString word_;
};

class TKWDBAssociateList : public TKNYoungerSister {
public:
    TKWDBAssociateList(TKNBaseHolder* APatrao, TKWDBList* patraoList);
    ~TKWDBAssociateList() override;

    TKWDBAssociateEntry* Entry(std::int32_t n) const { return static_cast<TKWDBAssociateEntry*>(Get(n)); }
    // A copy; an empty record outside the list.
    TKWDBAssociate_rec AssociateData(std::int32_t ARow) const;
    // Empty for a row outside the list.
    std::vector<std::int32_t> RelevantFilenumbers(std::int32_t ARow) const;
    // The word whose associates are shown.
    UnicodeString GetParentPromptWD() const;
    // The word of a base-word number of the database; empty when none.
    UnicodeString WordOf(std::uint32_t base_word) const;
    // The strength of the associate with the base-word number; -1 when the
    // word is no associate here.
    float StrengthOf(std::uint32_t base_word) const;
    std::int32_t RowOf(std::uint32_t base_word) const;
    // Appends a copy of the record.
    void AddAssociate(const TKWDBAssociate_rec& d);
    // Keeps the first n rows.
    void CutTo(std::int32_t n);
    // Sorts the rows strongest first (equal strengths keeping their order)
    // and keeps the first n.
    void KeepStrongest(std::int32_t n);

    // Column 4 in the unit of the words-per-million display.
    UnicodeString CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) override;
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 5; }
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Strength, descending.
    void SetSortSettingsToDefault(bool clearing) override;
    // After the base lines, "p (text number) file name" for each common text
    // of the row (of every row for a row below 0) not named yet; the flag
    // tells whether any was added.
    std::pair<std::unique_ptr<TStringList>, bool> SelectedStatsFilenames(std::int32_t row) override;
    void Remove(std::int32_t index) override;

    TKWDBList* fpatraoList;
    std::int32_t order_in_ParentList = -1;
    TKWDB_entry_rec Base_KWDB_entry_rec;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    std::int32_t CompareWords(void* Item);
    std::int32_t CompareStrengths(void* Item);
    std::int32_t CompareTexts(void* Item);
    std::int32_t CompareReversed(void* Item);
};

// Clumps of associates; the database keeps one, empty.
class TKWDBClumpEntry : public TKNBaseListObject {
public:
    explicit TKWDBClumpEntry(TKNBaseDataClass* AParent) : TKNBaseListObject(AParent, nullptr) {}
};

class TKWDBClumpsList : public TKNYoungerSister {
public:
    TKWDBClumpsList(TKNBaseHolder* APatrao, TKWDBList* patraoList);
    ~TKWDBClumpsList() override;
    void Remove(std::int32_t index) override;

    TKWDBList* fpatraoList;

protected:
    TKNBaseListObject* CreateEntry() override;
};

// ---------------------------------------------------------------------------
// The timeline of the database's words over its texts' dates

class TKWDBTimelineEntry : public TTimeLineEntry {
public:
    TKWDBTimelineEntry(TKNBaseDataClass* AParent, const TTimeLineDataRec& d) : TTimeLineEntry(AParent, d) {}
};

class TKWDBTimelineList : public TTimelineList {
public:
    TKWDBTimelineList(TKNBaseHolder* APatrao, TKNEldestSister* AMainList);
};

// ---------------------------------------------------------------------------
// Follow-up words: (strength x 1000, base-word number, overall_tokenfreq or
// -999999, n_files, database row or -1) per entry.

class TWord_string_numsList : public T5LongintList {
public:
    // Two heading lines, then two lines per entry whose base-word number is
    // a line of BaseWords; the line count of aList. 0 without a list.
    std::int32_t CopiedToStringlist(const UnicodeString& PromptWd, TStringList* aList,
                                    const TStringList* BaseWords) const;
};

// ---------------------------------------------------------------------------
// The building tree

struct TKWDB_tree_rec {
    std::int32_t n_text_files = 0;
    std::uint32_t overall_freq = 0;
    std::vector<std::int32_t> KW_freqs_0Based;
    std::vector<std::int32_t> zipfile_nums_1Based; // spare room grows 64 at a time
    UnicodeString w;
};

class TKWDBTree : public TGeneral_Tree {
public:
    explicit TKWDBTree(TKWDBList* owner);
    ~TKWDBTree() override;

    // The 19 seed words, each with no text.
    void Seed_Tree() override;
    // Takes the text and frequency being added into the node found.
    void Do_Found_Match(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;
    bool IsASeed(void* item) override;
    // Adds the word of the text being added; false when it was there.
    bool AddWord(const UnicodeString& w, std::int32_t freq);

    std::int32_t current_KWDB_filenum = 0;
    std::int32_t current_KW_freq = 0;
    TKWDBList* KWDBlist;

private:
    std::int32_t CompareWords(void* a, void* b);
};

// ---------------------------------------------------------------------------
// The database

class TKWDBEntry : public TKNBaseListObject {
public:
    // A row about to read itself (lists made when reading).
    explicit TKWDBEntry(TKWDBList* AParent);
    ~TKWDBEntry() override;

    void ZeroTheDataRec() override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    // Column 1 the word, 7 the category.
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    UnicodeString MainWordOnly() override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override;
    std::int32_t MainWordLength() override { return static_cast<std::int32_t>(MainWordOnly().size()); }
    std::int32_t MainNTexts() override { return data.n_files; }
    std::int32_t MainWordFrequency() override { return data.overall_tokenfreq; }
    // Finds the texts this row shares with Another and, when there are any,
    // gives both rows an associate of the same strength.
    void ComputeAssociateMatchesIn(TKWDBEntry& Another);
    // Frees the related clusters and associates and makes new empty ones.
    void NewLists();

    TKWDB_entry_rec data;

private:
    TKWDBList* List() const;
    void FreeLists();
    UnicodeString word_;
};

class TKWDBList : public TKNEldestSister {
public:
    // stats is the holder's statistics list of the texts (not owned).
    TKWDBList(TKNBaseHolder* APatrao, TKNStatsList* stats);
    ~TKWDBList() override;

    using TKNSister::Find_Word;
    using TKNSister::MergeWith;

    TKWDBEntry* Entry(std::int32_t n) const { return static_cast<TKWDBEntry*>(Get(n)); }

    // --- building
    bool BeganTheDatabase();
    void CheckSeed(bool in_unicode);
    // One text's key words; false when the list has no statistics row.
    bool AddToDatabase(TKeyDevoDore& aList, const UnicodeString& aFullFilename);
    bool FinishedTheDatabase(std::int32_t total_texts);

    // --- computations
    void ComputeAllAssociates(std::int32_t total_texts);
    void ComputeRelatedClusters();
    // Takes Another's rows in; Another ends empty. Another's statistics
    // must have been merged into this database's first: each of its texts is
    // renumbered as the row of its name there. False, with nothing changed,
    // when a text of Another is not there.
    bool MergeDatabase(TKWDBList& Another);
    bool MergeWith(TKNSister& another) override;
    // Whether every row names only texts of this database's statistics;
    // when not, the failure message says which text does not.
    bool TextNumbersAreItsOwn() const;

    // --- access
    TKWDB_entry_rec KWDBData(std::int32_t ARow) const;
    std::vector<TKWDBFileAndFreqRec> FileNumbersAndFreqOfARow(std::int32_t aDataRow) const;
    // -1 for a row outside the database (the list untouched).
    std::int32_t FillAListOfAssociatesOf_KKWDnumber(TKWDBAssociateList& aList, std::int32_t n);
    std::int32_t FillAListOfAssociatesOf_KKWDnumber(std::int32_t n);
    std::unique_ptr<TStringList> FillAListOfTextsOf_KKWDnumber(std::int32_t n) const;
    std::unique_ptr<TStringList> WordNumbersToStringList(const std::vector<std::int32_t>& numbers) const;
    // The first row with the base-word number; -1 when none.
    std::int32_t RowOfBaseWord(std::uint32_t base_word) const;
    // The shared settings, keeping the related-cluster count and flag,
    // which are the list's own state.
    void GetSettingsFromTEXTBUF();
    void GenerateAssocFollowupWords(TWord_string_numsList& wd_string_nums, UnicodeString& prompt);
    void ComputeFilenumbersOfAssocClump(const TWord_string_numsList& wd_string_nums,
                                        T3LongintAndSingleList& file_info_1Based);

    // --- centrality, timeline, export
    void GenerateTextCentralityScores(std::vector<TTextFileCentralityRec>& centrality);
    std::unique_ptr<TStringListWithStringAndMeanAndSD_rec>
    TextCentralityScoresAsStringlist(const std::vector<TTextFileCentralityRec>& centrality) const;
    bool ComputedTimeLine();
    // Raises the platform's file error when the file cannot be written.
    bool ExportAsText(const UnicodeString& fname);

    // --- overrides
    // Column 3 in the unit of the words-per-million display.
    UnicodeString CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) override;
    // Column 6: the related clusters when there are any, else the first
    // associates worthy of display, the last first, joined by "·".
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    void EnsureAlphabeticalAscendingSort() override;
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 7; }
    bool ReadFromStream(TStream& stream) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Number of texts, descending.
    void SetSortSettingsToDefault(bool clearing) override;
    std::unique_ptr<TStringList> DetailsOfCurrentSettings() override;
    // After the base lines, the full name of each text of the row (of every
    // row for a row below 0) not named yet; the flag tells whether any was.
    std::pair<std::unique_ptr<TStringList>, bool> SelectedStatsFilenames(std::int32_t row) override;
    std::int32_t Find_Word(const void* w) override;
    void Remove(std::int32_t index) override;

    TKNStatsList& StatsFileList() const { return *fStatsFileList; }
    TKWDBTree* Tree() const { return TreeList.get(); }

    // --- fields
    std::unique_ptr<TKWDBTree> TreeList;
    TKeyWord_Database_settings fSettings{};
    TKNStatsList* fStatsFileList;
    std::unique_ptr<TKWDBTimelineList> fKWDBTimelineList;
    std::unique_ptr<TKWDBClumpsList> fClumpsList;
    std::unique_ptr<TKWDBAssociateList> fShowingAssociatesList;
    // Key-word files offered but not taken, each with the object -1.
    std::unique_ptr<TStringList> fComputeKWDBFiles;
    std::int32_t database_total_text_files = 0;
    std::unique_ptr<TLanguageStringlist> BaseWords;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    friend class TKWDBTree;
    void TakeNode(anything_ptr& item);
    std::int32_t CompareWords(void* Item);
    std::int32_t CompareNFiles(void* Item);
    std::int32_t CompareFreqs(void* Item);
    std::int32_t CompareAssociates(void* Item);
    std::int32_t CompareClustersOrAssociates(void* Item);
    std::int32_t CompareReversed(void* Item);
    UnicodeString WordOfRow(const TKWDBEntry& row) const;
    // Sorts the rows by the kind, ascending or not.
    void SortOn(std::int32_t kind, bool ascending);

    std::int32_t min_texts_taken_ = 0;
};

// The word of a base-word number; empty when BaseWords has no such line.
UnicodeString KWDBWordOf(const TStringList& BaseWords, std::uint32_t n);

} // namespace kn
