// Detailed consistency: several word lists compared word by word. The list
// has one row per word type with its frequency in each word list, the number
// of word lists holding it, its total, its lemma count and the word list in
// which it is relatively most frequent. Its relations list has one row per
// pair of word lists with the word types they share. The tree of this unit
// gathers the words of the word lists and is walked into both lists; the
// word-list holder drives it and fills the relations rows' names, totals and
// values.
//
// Stream of the list (inside a result file):
//   int32      BasedOnNFiles (N); sets global_DetailedConsistency_files
//   the list frame of the result-list base (version raised to at least 23),
//   whose rows are written by TDetailedConsistencyEntry:
//     16 bytes   most_frequent_column int16, the grid-row mark byte (up to
//                version 22 padding, ignored), a spare byte, lemma_count,
//                n_wlist_files and row_total as uint32
//     4N bytes   the frequency in each word list, int32
//     the word as a length-prefixed text (UTF-16 when the list is)
//   56 bytes   the head of TDetConsistSettings (from version 11)
//   4N bytes   the running-word count of each word list (from version 22)
//   the relations list's frame (from version 10), whose rows are the first 16
//   bytes of TInterFileRelation and the two names as stream strings
//
// N and every count read are checked against the bytes left before anything
// is allocated: a damaged stream reads false, never more.
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Pointer_utils.h"
#include "genpack3/work_KN_base.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kn {

class TDetailedConsistencyList;
class TDetailedConsistencyRelationsList;

// Sort kinds of the detailed consistency list.
enum detailed_consistency_sort_system : std::int32_t {
    dc_alphabetical,
    dc_case_sensitive,
    dc_reverse_alphabetical,
    dc_word_length,
    dc_n_files,
    dc_total,
    dc_freq,
    dc_category,
    dc_lemmas
};

// Sort kinds of the relations list.
enum detailed_consistency_relations_sort : std::int32_t {
    dcr_relation,
    dcr_word_type_matches,
    dcr_file1_total,
    dcr_file2_total,
    dcr_file1_name,
    dcr_file2_name,
    dcr_category
};

// From this version rows carry their grid-row mark and the list its
// running-word counts.
inline constexpr std::int32_t kDetailedConsistencyVersion = 23;
inline constexpr std::int32_t kDCFirstVersionWithSettings = 11;
inline constexpr std::int32_t kDCFirstVersionWithTokenCounts = 22;
inline constexpr std::int32_t kDCFirstVersionWithRelations = 10;
inline constexpr std::int32_t kDCRelationsVersion = 10;
// The stored head of a row, of the settings and of a relations row.
inline constexpr std::int32_t kDCRowStoredBytes = 16;
inline constexpr std::int32_t kDCSettingsStoredBytes = 56;
inline constexpr std::int32_t kDCRelationStoredBytes = 16;
// The first grid column of the word lists: the standard headings of the list.
inline constexpr std::int32_t kDCFirstFileColumn = 6;

// One row. Its first six fields are its stored form; `freqs` has one element
// per word list and `w` is zero-terminated UTF-16 in a UTF-16 list, else
// 8-bit. The entry owns both.
struct TDetailedConsistency_rec_Jan2020 {
    std::int16_t most_frequent_column = 0; // 0-based word list
    std::uint8_t is_current_grid_row = 0;
    std::uint8_t spares = 0;
    std::uint32_t lemma_count = 0;
    std::uint32_t n_wlist_files = 0; // word lists holding the word
    std::uint32_t row_total = 0;
    std::vector<std::int32_t> freqs;
    void* w = nullptr;
};

class TDetailedConsistencyEntry : public TKNBaseListObject {
public:
    explicit TDetailedConsistencyEntry(TDetailedConsistencyList* AParent);
    ~TDetailedConsistencyEntry() override;

    bool IsCurrentGridRow() override { return data.is_current_grid_row != 0; }
    void SetCurrentGridRow(bool value) override { data.is_current_grid_row = value ? 1 : 0; }
    // Frees the word; the frequencies become zeros.
    void ZeroTheDataRec() override;
    // Replaces an 8-bit word by a UTF-16 copy converted from the code page.
    void ConvertEntryToUnicode(std::uint32_t codepage) override;
    // The list's NumericalData.
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    UnicodeString MainWordOnly() override;
    // Column 1 the word, 5 the category; others as the base gives.
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t column) override;
    // Column 1 replaces the word (in the list's width: an 8-bit copy by the
    // system code page), column 5 the category.
    void SetAWordAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    // Reads N = global_DetailedConsistency_files frequencies; false (never
    // raises) when the row was not read whole.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.w; }
    std::int32_t MainWordFrequency() override { return static_cast<std::int32_t>(data.row_total); }
    std::int32_t MainWordLength() override { return static_cast<std::int32_t>(MainWordOnly().size()); }

    bool WordIsWide() const { return word_wide_; }
    // Takes over a word made with new[] of the width given.
    void AdoptWord(void* w, bool wide);

    TDetailedConsistency_rec_Jan2020 data;

private:
    TDetailedConsistencyList* List() const;
    void FreeWord();

    bool word_wide_ = false;
};

class TDetailedConsistencyList : public TKNEldestSister {
public:
    // List type lt_detailed_consistency_list, grid kind grid_detailed_consist,
    // sorted alphabetically; its relations list is made with it. Make it with
    // CreateDetailedConsistencyList.
    explicit TDetailedConsistencyList(TKNBaseHolder* APatrao, std::int32_t ASignature = 0);
    ~TDetailedConsistencyList() override;

    using TKNSister::Find_Word;

    // --- overridden operations, in slot order
    // A word-list column in the per-thousand or per-million display is
    // headed by its heading with " %" in that display's form; every other
    // heading is title-cased.
    UnicodeString CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) override;
    // The base statistics, then the column totals of the word lists, then
    // FinalUpdate.
    void ComputeColumnTotals(std::int32_t divisions) override;
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    void EnsureAlphabeticalAscendingSort() override;
    // The next row's word, total and number; an empty datum past the end.
    // The counter always advances.
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override {
        return IntegerToDCSort(ATrueCol, index);
    }
    // Sets has_col_totals and most_frequent for the cell it computes.
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 5; }
    bool ReadFromStream(TStream& stream) override;
    // Frees the row, then takes it out.
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Alphabetical, ascending.
    void SetSortSettingsToDefault(bool clearing) override;
    std::int32_t CompareWordsReverse(const void* word) override;
    std::int32_t Find_Word(const void* w) override;

    // --- operations of the list
    TDetailedConsistencyEntry* Entry(std::int32_t n) const {
        return static_cast<TDetailedConsistencyEntry*>(Get(n));
    }
    // A copy of the row's record whose word still belongs to the row; an
    // empty record outside the list.
    TDetailedConsistency_rec_Jan2020 DetailedConsistencyData(std::int32_t ARow) const;
    // Over each row's first `files` frequencies: the total, and the first
    // word list with the greatest frequency relative to its column total
    // (the frequency itself while that total is not positive).
    void FinalUpdate(std::int32_t files);
    // The sort kind a click on a column asks for; a word-list column also
    // becomes the stage's compared word list.
    std::int32_t IntegerToDCSort(std::int32_t ATrueColumn, TSortLevel stage);
    // The three stages at once; an alphabetical stage compares as the
    // alphabetical sub-sort says.
    void SetThreeSorts(Talphabetical_sort alph_type, std::int32_t main, std::int32_t second,
                       std::int32_t third);
    // Sorts every row on the column under a new language of the holder.
    void CompleteResort(std::uint32_t newLCID, std::int32_t TrueCol);
    // The word-list count the rows are read and written with.
    std::int32_t NFiles() const { return DetConsistSettings.BasedOnNFiles; }
    TDetailedConsistencyRelationsList& RelationsList() { return *fDetailedConsistencyRelationsList; }

    // The alphabetical comparison (sort kind 0, and Find_Word's).
    std::int32_t CompareWords(void* Item);

    // --- fields
    bool has_col_totals = false;
    std::unique_ptr<TDetailedConsistencyRelationsList> fDetailedConsistencyRelationsList;
    std::array<std::int32_t, 3> current_dc_freqnum{};
    TDetConsistSettings DetConsistSettings;
    std::vector<std::int32_t> Column_totals;
    bool most_frequent = false;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    std::int32_t CompareCaps(void* Item);
    std::int32_t CompareReversed(void* Item);
    std::int32_t CompareNFiles(void* Item);
    std::int32_t CompareTotal(void* Item);
    std::int32_t CompareFreq(void* Item);
    TKNBaseListSortCompare AlphabeticalCompare(Talphabetical_sort alph_type);
    TNumberDisplayAndSinglesRec FileCell(const TDetailedConsistency_rec_Jan2020& d, std::int32_t file);
    bool ReadSettingsAndCounts(TStream& stream, std::int32_t n, std::int32_t version);
    bool SaveSettingsAndCounts(TStream& stream);

    // The alphabetical sub-sort each stage compares by (SetThreeSorts).
    std::array<Talphabetical_sort, 3> fAlphSubSort{};
};

// A new detailed consistency list, sorted alphabetically.
std::unique_ptr<TDetailedConsistencyList> CreateDetailedConsistencyList(TKNBaseHolder* APatrao,
                                                                        std::int32_t ASignature = 0);

// ===========================================================================
// Relations

// Its first four fields are stored as they are.
struct TInterFileRelation {
    float relation = 0;
    std::int32_t word_type_matches = 0;
    std::int32_t file1_Total = 0;
    std::int32_t file2_total = 0;
    UnicodeString file1_name;
    UnicodeString file2_name;
};

class TDetailedConsistencyRelationsEntry : public TKNBaseListObject {
public:
    explicit TDetailedConsistencyRelationsEntry(TDetailedConsistencyRelationsList* AParent);

    void ZeroTheDataRec() override { dcr_data = TInterFileRelation{}; }
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    // Column 1 the first name, 3 the second; no text for others.
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t column) override;
    // False (never raises) when the row was not read whole.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;

    TInterFileRelation dcr_data;
};

class TDetailedConsistencyRelationsList : public TKNYoungerSister {
public:
    // List type lt_detailed_consistency_relations_list, grid kind
    // grid_detailed_consist_relations. Make it with CreateKNList.
    TDetailedConsistencyRelationsList(TKNBaseHolder* APatrao, std::uint32_t a_square_n,
                                      std::int32_t ASignature, TKNEldestSister* AMainList);
    ~TDetailedConsistencyRelationsList() override;

    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 7; }
    bool ReadFromStream(TStream& stream) override;
    void Remove(std::int32_t index) override;
    bool SaveToStream(TStream& stream) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Relation value, descending.
    void SetSortSettingsToDefault(bool clearing) override;

    TDetailedConsistencyRelationsEntry* Entry(std::int32_t n) const {
        return static_cast<TDetailedConsistencyRelationsEntry*>(Get(n));
    }
    // Empties the list and gives it one empty row per pair of n_files word
    // lists, in the order of the pair positions.
    void MakeEmptyRelations(std::uint32_t n_files);
    // The row of the pair of word lists i and j; nullptr when the list has
    // no such row.
    TDetailedConsistencyRelationsEntry* PairEntry(std::int32_t i, std::int32_t j) const;

    std::uint32_t square_n;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    std::int32_t CompareRelation(void* Item);
    std::int32_t CompareMatches(void* Item);
    std::int32_t CompareTotal1(void* Item);
    std::int32_t CompareTotal2(void* Item);
    std::int32_t CompareName1(void* Item);
    std::int32_t CompareName2(void* Item);
};

// ===========================================================================
// The tree

// A word of a word list as the tree takes it.
struct TDetailedConsistencyWord {
    UnicodeString w;
    std::uint32_t freq = 0;
    std::int32_t lemma_count = 0;
};
// The word of row `row` of a word list.
using TDetailedConsistencyRowSource = std::function<TDetailedConsistencyWord(std::int32_t row)>;

// A node: the word in the tree's width, its lemma count and one frequency
// per word list.
struct TDetailedCRec {
    void* w = nullptr;
    std::uint32_t lemma_count = 0;
    std::vector<std::int32_t> freqs;
};

class TDetailedConsistencyTree : public TGeneral_Tree {
public:
    // Takes its width from the list's text format and seeds itself.
    TDetailedConsistencyTree(TDetailedConsistencyList* AList, TDetailedConsistencyRelationsList* ADices,
                             std::uint32_t aTotal_WL_Files);
    ~TDetailedConsistencyTree() override;

    void SetTreeUnicode(bool is_Unicode);
    void Seed_TreeA();
    void Seed_TreeW();
    void Seed_Tree() override;

    // One word of word list temp_wlist_num with temp_one_wd_freq and
    // temp_lemma_count; w is zero-terminated in the tree's width and copied
    // only when the tree does not hold it yet. A word met again in the same
    // word list adds its frequency.
    void AddAWord(const void* w);
    // Every row of word list wlist_num (0-based), in a random order from the
    // run-time generator: word lists are saved sorted, and sorted insertion
    // would make the tree one long chain. When capitalising, each word is
    // upper-cased in the language first.
    void AddAWordList(std::int32_t wlist_num, std::int32_t row_count,
                      const TDetailedConsistencyRowSource& row_at, bool capitalising, std::uint32_t lcid);
    // Walks the tree in order into the list and the relations, then empties
    // it.
    void WalkIntoList();

    void Do_Found_Match(anything_ptr& item) override;
    void Do_In_Order(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;
    bool IsASeed(void* item) override;

    TDetailedConsistencyRelationsList* dices;
    bool using_Unicode = false;
    TDetailedConsistencyList* fList;
    TCompareFunct comparefunct = nullptr;
    std::int32_t temp_wlist_num = 0;
    std::uint32_t total_wlist_files;
    std::int32_t temp_lemma_count = 0;
    std::uint32_t temp_one_wd_freq = 0;

private:
    std::int32_t CompareNodes(void* a, void* b);
    void AddSeeds(bool wide);
    void CountRelations(const std::vector<std::int32_t>& freqs);

    // The word lists holding the word being walked, kept between nodes so
    // that the walk allocates nothing per word.
    std::vector<std::int32_t> fHolding;
};

} // namespace kn
