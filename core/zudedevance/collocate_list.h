// Collocates of a zudedevance: for every word met near the node in the
// zudedevance lines, its count at each position from the leftmost to the
// rightmost counted, its texts and totals. TCollocateTree counts, one
// TCollocateEntry is a row, TCollocateList holds the rows, shows, sorts,
// lemmatises them and feeds the word cloud.
//
// Stored form of a row (little-endian), list version 13 and later:
//   28   spare_association_value, most_frequent, total, total_left,
//        total_right, n_texts, searchw_number
//   20   lemma_total, lemma_total_left, lemma_total_right, lemma_n_texts,
//        lemma_most_frequent
//   200  TCollocateFurtherData as it is
//   the word, the prefix or tag and the suffix: int32 count and the
//        characters in the list's width, no terminator (at most 50,000)
//   the node search word: int32 count of UTF-16 units and the units (from
//        version 12; before, the text of search word searchw_number)
//   int32 count of freqs and the counts; int32 count of lemma_freqs and the
//        counts (at most 102 each)
// Versions up to 10 hold 20 bytes (spare_association_value to total_right),
// the word, the positional counts, then searchw_number and n_texts as the
// holder's saved record version says.
#pragma once

#include "core/shell/work_derived.h"
#include "core/zudedevance/open_hash_index.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

class TCollocateList;
class TZudedevanceList;
class TZudedevanceHolderAccess;

// The first positional column: the 19 standard columns come before.
inline constexpr std::int32_t kCollocFirstPositionalColumn = 19;
// Counts of one row at most: one per span position.
inline constexpr std::int32_t kCollocMaxFreqs = 102;
// The list version written; the holder raises it to at least 13 first.
inline constexpr std::int32_t kCollocateListVersion = 23;
// A count or value that does not apply to its cell.
inline constexpr float kCollocNotApplicable = -999998.0f;
inline constexpr float kCollocNoCell = -999999.0f;

// The sort codes of the collocate list.
enum TCollocSortCode : std::int32_t {
    csc_word = 0,
    csc_caps = 1,
    csc_node = 2,
    csc_first_statistic = 3,
    csc_last_statistic = 13,
    csc_set = 14,
    csc_texts = 15,
    csc_total = 16,
    csc_total_left = 17,
    csc_total_right = 18,
    csc_position = 19,
    csc_reversed = 20,
    csc_length = 21
};

// What the list's display and sorts keep between calls.
struct TCollocateSettings {
    // The positional column last sorted on, as an index into freqs.
    std::int32_t Current_CollocFreqnum = 0;
    bool current_has_set_column = false;
    // Set by NumericalData when the cell's count is the row's highest.
    bool current_most_frequent = false;
};

// ===========================================================================
// A row

class TCollocateEntry : public TKNBaseListObject {
public:
    explicit TCollocateEntry(TCollocateList* AParent);
    ~TCollocateEntry() override;

    bool IsCurrentGridRow() override { return data.further_data.is_current_grid_row != 0; }
    void SetCurrentGridRow(bool value) override { data.further_data.is_current_grid_row = value ? 1 : 0; }
    void ZeroTheDataRec() override;
    void ConvertEntryToUnicode(std::uint32_t cp) override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t true_column) override;
    UnicodeString MainWordOnly() override;
    UnicodeString MainWordPrefix() override;
    UnicodeString MainWordSuffix() override;
    // Column 1: the word; others as the base gives.
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t column) override;
    // Column 1 only: the old text gives way to a copy in the list's width.
    void SetAWordAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    UnicodeString GetAPrefixAsString(std::int32_t column) override;
    void SetAPrefixAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    UnicodeString GetASuffixAsString(std::int32_t column) override;
    void SetASuffixAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    // False for a short or damaged row; every count is checked against the
    // bytes left before anything is allocated.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.main.w; }
    std::int32_t MainNTexts() override { return data.main.n_texts; }
    std::int32_t MainWordFrequency() override { return data.main.total; }
    std::int32_t MainWordLength() override;

    void ClearLemmaData();
    // Takes over three texts made in the given width.
    void AdoptTexts(void* w, void* prefix_or_tag, void* suffix, bool wide);
    TCollocateList* List() const;
    bool TextsWide() const { return texts_wide_; }

    TCollocateEntryRec32 data{};

private:
    UnicodeString TextAsString(const void* text) const;
    void* NewText(const UnicodeString& text) const;
    void FreeTexts();
    bool ReadOldRow(TStream& stream, std::int32_t version);

    bool texts_wide_ = false;
};

// ===========================================================================
// The counting tree

// The texts a collocate was met in, each once. Most collocates of a run
// are met in one text only, which is kept in place: only a second text
// makes a vector. The last text is kept in place too, so that a word met
// again in the text it was last met in reads nothing beyond its record.
//
// Lines that come text by text (as a search leaves them) bring each
// collocate's texts in ascending order: `in_text_order` then counts a text
// after the last one without listing it, so that a frequent word met in
// thousands of texts keeps no list at all. Every Add and Merge of one set
// is in text order, or none is.
class TTextsMet {
public:
    std::size_t size() const { return has_first_ ? 1 + others_.size() + counted_ : 0; }
    void Add(std::int32_t text, bool in_text_order);
    // Adds the texts met over later lines.
    void Merge(const TTextsMet& later, bool in_text_order);

private:
    std::vector<std::int32_t> All() const;

    std::vector<std::int32_t> others_; // the others, ascending
    std::int32_t first_ = 0;           // the lowest text
    std::int32_t last_ = 0;            // the highest text
    bool has_first_ = false;
    // The texts after the first met in text order: counted, not listed.
    std::uint32_t counted_ = 0;
};

// One collocate as counted, as its row is made from it. The texts are
// UTF-16 here; they take the list's width when the record becomes a row.
struct TCollocTreeRow {
    std::u16string_view wd;
    std::u16string_view prefix_or_tag;
    std::u16string_view search_w;
    std::int32_t tag_number_1Based = 0;
    std::int32_t s_w_number = 0;
    std::size_t n_texts = 0;
    // By position.
    std::span<const std::int32_t> freqs;
    bool ignore_freq = false;
    bool is_lemmatised = false;
    bool is_seed = false;
};

// The key of a collocate being looked up, so that a word already counted
// costs no allocation. The tag or prefix and the search word are given by
// their numbers in the tree (TCollocateTree::TextNumber), which stand for
// their texts: a line's search word is then hashed and compared once a
// line, not once a word.
struct TCollocTreeKey {
    std::u16string_view wd;
    std::uint32_t prefix_or_tag = 0;
    std::int32_t s_w_number = 0;
    std::uint32_t search_w = 0;
    // Placeholders sort after a word spelt the same, which stays a word.
    bool seed = false;
};

// A word of a line to count: at freqs index `index`, a new key making a
// record with the rest.
struct TCollocTreeWord {
    TCollocTreeKey key;
    std::int32_t tag_number_1Based = 0;
    std::int32_t index = 0;
    bool is_lemmatised = false;
    bool ignore_freq = false;
};

// Keys in order: word, then tag or prefix, each ordinally; without merging,
// then the search word number and the search word. The 19 seed keys of every
// counting tree are kept as keys, never as rows. Records are kept in the
// order first met, found by their key's hash, and put in key order once,
// when they are visited: a zudedevance sorted on a word (which feeds keys in
// order) counts like any other, and a short run pays for no ordered
// insertion of every word it meets.
class TCollocateTree {
public:
    // `texts_in_text_order`: every line counted comes in ascending order of
    // its text (see TTextsMet).
    TCollocateTree(bool merge_sws_for_collocs, std::int32_t positions, bool texts_in_text_order);
    TCollocateTree(const TCollocateTree&) = delete;
    TCollocateTree& operator=(const TCollocateTree&) = delete;

    void Seed_Tree();
    // The tree's number of a tag, prefix or search word text: the same for
    // the same text, 0 for the empty one.
    std::uint32_t TextNumber(std::u16string_view text);
    // The words of a line of text `textnum`, in turn: a new key makes a
    // record, a key met before counts 1 more at the word's index. Their
    // places in the index, then their records, are asked of memory for all
    // the words before the first is counted, so that their waits overlap.
    void CountLineWords(std::span<const TCollocTreeWord> words, std::int32_t textnum);
    // Adds the counts of a tree counted over later lines with the same
    // settings; a key met here keeps what it was first met with. Leaves
    // `later` empty.
    void MergeFrom(TCollocateTree& later);
    // Each record that `wanted` keeps (seeds included), in key order; only
    // those are ordered.
    void Do_In_Order(const std::function<bool(const TCollocTreeRow&)>& wanted,
                     const std::function<void(const TCollocTreeRow&)>& visit) const;
    std::int32_t counter() const { return static_cast<std::int32_t>(count_); }
    bool merge_sws_for_collocs() const { return merge_; }
    std::int32_t positions() const { return positions_; }
    bool texts_in_text_order() const { return in_text_order_; }

private:
    // The counts of a record sit in the record itself when the span is as
    // narrow as usual, so that counting a word met before reads and writes
    // one pair of cache lines; a wider span keeps them in blocks beside.
    static constexpr std::size_t kNearCounts = 12;
    struct alignas(64) TRecord {
        const char16_t* wd = nullptr; // in the tree's blocks of words
        std::uint32_t wd_length = 0;
        std::uint32_t prefix_or_tag = 0;
        std::uint32_t search_w = 0;
        std::int32_t s_w_number = 0;
        std::int32_t tag_number_1Based = 0;
        bool ignore_freq = false;
        bool is_lemmatised = false;
        bool is_seed = false;
        TTextsMet textnumbers;
        std::int32_t* far_counts = nullptr;
        std::int32_t near_counts[kNearCounts] = {};
    };
    static_assert(sizeof(TRecord) == 128, "a record is one pair of cache lines");

    void CountWord(const TCollocTreeWord& word, std::uint32_t hash, std::int32_t textnum);
    TCollocTreeKey KeyOf(const TRecord& r) const;
    TCollocTreeRow RowOf(const TRecord& r) const;
    // The counts of a record, in it or beside it.
    template <class Record> static auto CountsOf(Record& r, std::int32_t positions) {
        const auto n = static_cast<std::size_t>(positions);
        return std::span(n <= kNearCounts ? r.near_counts : r.far_counts, n);
    }
    std::span<std::int32_t> Counts(TRecord& r) const { return CountsOf(r, positions_); }
    std::span<const std::int32_t> Counts(const TRecord& r) const { return CountsOf(r, positions_); }
    // The hash of what the key order compares.
    std::uint32_t KeyHash(const TCollocTreeKey& key) const;
    bool SameKey(const TRecord& r, const TCollocTreeKey& key) const;
    // The record of the key, nullptr when there is none.
    TRecord* Lookup(const TCollocTreeKey& key, std::uint32_t hash) const;
    // The record of number n.
    TRecord& Record(std::uint32_t n) const { return blocks_[n / kBlockRecords][n % kBlockRecords]; }
    // A new record after the others with the key's word, numbers and room
    // for its counts, all 0; found from then on by the hash.
    TRecord& NewRecord(const TCollocTreeKey& key, std::uint32_t hash);
    void Clear();

    // Room taken a block at a time, which stays where it is while the
    // blocks live: a run meets a new collocate on nearly every line, and
    // each would cost an allocation of its own.
    template <class T, std::size_t kBlock> class TBlocksOf {
    public:
        // Room for n units, all 0.
        T* Take(std::size_t n) {
            if (n > left_) {
                const std::size_t block = std::max(n, kBlock);
                blocks_.push_back(std::make_unique<T[]>(block));
                next_ = blocks_.back().get();
                left_ = block;
            }
            T* room = next_;
            next_ += n;
            left_ -= n;
            return room;
        }

    private:
        std::vector<std::unique_ptr<T[]>> blocks_;
        T* next_ = nullptr;
        std::size_t left_ = 0;
    };

    // Records are made a block at a time too.
    static constexpr std::uint32_t kBlockRecords = 256;

    bool merge_;
    std::int32_t positions_;
    bool in_text_order_;
    // The records by number, in the order first met.
    std::vector<std::unique_ptr<TRecord[]>> blocks_;
    std::uint32_t count_ = 0;
    TBlocksOf<char16_t, 16384> words_;
    TBlocksOf<std::int32_t, 4096> wide_counts_;
    TOpenHashIndex index_;
    // The texts of the numbers, and their index.
    std::vector<std::u16string> texts_;
    TOpenHashIndex text_index_;
};

// ===========================================================================
// The list

class TCollocateList : public TKNYoungerSister {
public:
    // Made through CreateCollocateList.
    TCollocateList(TKNBaseHolder* APatrao, TKNEldestSister* AElderSister, std::int32_t ASignature = 0);
    ~TCollocateList() override;

    using TKNSister::Find_Word;

    // --- overridden operations
    bool CloudDataNeedsSorting() override { return cloudData.frequency_column != 16; }
    std::int32_t Cumulative_distinguisher() override { return -1; }
    void DoPostJoinOrUnjoiningOperation() override;
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives AGridKind) override;
    void EnsureAlphabeticalAscendingSort() override;
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    std::unique_ptr<TStringList> LemmaListFromThisList() override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t TrueCol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 14; }
    bool ReadFromStream(TStream& stream) override;
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    void SetSecondSortAsWordSort() override;
    // Base defaults, then the word, ascending.
    void SetSortSettingsToDefault(bool clearing) override;
    std::int32_t CompareWordsReverse(const void* word) override;

    // --- operations of the list
    TCollocateEntry* Entry(std::int32_t n) const { return static_cast<TCollocateEntry*>(Get(n)); }
    TCollocateEntryRec32 CollocateData(std::int32_t ARow) const;
    // The span positions counted, from the holder's horizons; also the
    // shared context span of the search. True.
    bool ComputeLeftAndRightSpan();
    // The position byte of a positional column of the row, else 102.
    std::int32_t ColToSpan(std::int32_t TrueCol, std::int32_t ARow, bool use_main) const;
    TNumberDisplayAndSinglesRec LemmaFrequencies(std::int32_t TrueCol, std::int32_t ARow);
    // Joins by the tool's lemma list: each headword's row takes the rows of
    // its variants; then the lemma counts are made.
    void CheckLemmas(bool adjusting_frequencies_and_zapping) override;
    // One lemma-list pair: every row whose word is the headword joins every
    // other row whose word is the variant (A to Z matched without case).
    void JoinLemmaPair(const UnicodeString& headword, const UnicodeString& variant);
    void CompleteResort(std::uint32_t newLCID, std::int32_t TrueCol);
    // The word comparison of sort code 0, by the holder's language.
    std::int32_t CompareWords(void* Item);

    TZudedevanceHolderAccess* Holder() const;
    TConcSettingsRec32& Settings() const;

    // --- fields
    Tdouble_colloc_span setting_of_spans{};
    TCollocateSettings CollocSettings;
    bool saved_relationships_computed = false;
    bool saved_relations_computed_before21_04_16 = false;
    // The saved zudedevance record version of the file being read, for the
    // oldest row layout.
    std::int32_t saved_record_version = 2;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The row's count for a sort code, through its lemma counts while joins
    // are in force.
    std::int32_t SortCount(const TCollocateEntry& row, std::int32_t code) const;
    std::int32_t CompareCaps(void* Item);
    std::int32_t CompareNode(void* Item);
    std::int32_t CompareStatistic(void* Item);
    std::int32_t CompareCount(void* Item);
    std::int32_t ComparePosition(void* Item);
    std::int32_t CompareReversed(void* Item);
    std::int32_t CompareLength(void* Item);
    UnicodeString NodeText(const TCollocateEntry& row) const;

    // The sort code of each level, for SetBase and the comparisons.
    std::int32_t fStageCode[3] = {0, 0, 0};
    std::int32_t fComparedCode = 0;
    mutable TConcSettingsRec32 fOwnSettings{};
};

std::unique_ptr<TCollocateList> CreateCollocateList(TKNBaseHolder* APatrao, TKNEldestSister* AElderSister,
                                                    std::int32_t ASignature = 0);

// Registers the collocates with every zudedevance holder made afterwards:
// its list, ComputeCollocates and the ".tdr" section 12. The holder does it
// on first use; calling it again changes nothing.
void RegisterCollocateAnalysis();

// Counts the collocates of the lines into the list, replacing its rows;
// false (and the list untouched) without lines, else whether rows were made.
// A long list is counted on up to `threads` threads, in parts of its lines
// whose counts are then joined in line order.
bool ComputeCollocatesOfLines(TZudedevanceList& lines, TCollocateList& collocates, std::int32_t threads = 1);

} // namespace kn
