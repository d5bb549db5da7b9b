// The word-counting tree and the buffer processor of word lists: the words of
// each chunk of text are cut in place, counted in one tree per run together
// with per-text statistics, and walked in order into the rows of a word list.
#pragma once

#include "core/input/FileBufHandler.h"
#include "genpack1/DLL_utils.h"
#include "genpack1/Kdef.h"
#include "genpack1/Pointer_utils.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/mapped_allocator.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kn {

class TIndexHandler;
class TKNStatsList;
class TKorvaneholder;
class TKNEldestSister;
class TTextTagHandler;

// What the counting tree, the word list and the index handler need of the
// word-list holder beyond the reader's partner. The word-list holder
// implements it; tests and benchmarks implement it over a TKorvaneholder.
class TDevodoreHolderPartner : public TBufferHolderPartner {
public:
    // The holder itself: its text settings, tag handler, stop-list use,
    // Unicode flag and notes.
    virtual TKorvaneholder& Holder() = 0;
    // The per-text statistics list; null while the holder has none.
    virtual TKNStatsList* StatsList() = 0;
    // The index being built, opened or added to; null when none is open.
    virtual TIndexHandler* IndexHandler() = 0;
    virtual TDevodore_settings_rec& DevodoreSettings() = 0;
    virtual TDevodore_counts_rec& DevodoreCounts() = 0;
    // Bytes of the texts read so far in this run.
    virtual std::int64_t& OverallFileBytesDone() = 0;
    // Whether the run's statistics rows keep their folders apart (the batch
    // modes that hold individual data).
    virtual bool BatchHoldsIndividualData() { return false; }
};

// The seeds every counting tree starts with, which every walk into rows
// leaves out (IsASeed). The tree balances itself, so they do not shape it:
// words of any script, in any order, cost a descent of the same depth.
inline constexpr std::int32_t kDevodoreSeedCount = 19;

// The occurrences of a word per dispersion division. A run without
// divisions has one, and a few are held in place: counting a word found
// again then reads no memory beyond its record. Up to eight counts are
// held in place as bytes while none passes 255, as most words' counts in a
// thread's share of the texts never do; a count that would pass it makes
// the word's counts full-sized, in storage given or on the heap.
class TDivisionFreqs {
public:
    TDivisionFreqs() = default;
    TDivisionFreqs(const TDivisionFreqs& other) { *this = other; }
    TDivisionFreqs& operator=(const TDivisionFreqs& other) {
        if (this != &other) {
            assign(other.size(), 0);
            for (std::size_t i = 0; i < other.size(); ++i)
                Set(i, other[i]);
        }
        return *this;
    }
    ~TDivisionFreqs() { Release(); }

    // n counts, each value: held in place when few, else in storage when
    // given (room for n counts, which outlives these) or on the heap.
    void assign(std::size_t n, std::int32_t value, std::int32_t* storage = nullptr) {
        Release();
        if (n > kHeld) {
            fBorrowed = storage != nullptr;
            fHeap = fBorrowed ? storage : new std::int32_t[n];
        }
        fSize = static_cast<std::uint32_t>(n);
        std::fill(Full(), Full() + n, value);
    }
    // n counts of zero, held in place as bytes when n allows (see
    // PackedInPlace), else as assign makes them.
    void AssignZeros(std::size_t n, std::int32_t* storage = nullptr) {
        if (!PackedInPlace(n)) {
            assign(n, 0, storage);
            return;
        }
        Release();
        fPacked = true;
        fSize = static_cast<std::uint32_t>(n);
        std::fill(std::begin(fBytes), std::end(fBytes), std::uint8_t{0});
    }
    // Whether n counts are held in place, needing no storage.
    static bool HeldInPlace(std::size_t n) { return n <= kHeld; }
    // Whether n counts start held in place as bytes (AssignZeros).
    static bool PackedInPlace(std::size_t n) { return n > kHeld && n <= kBytes; }
    std::size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    std::int32_t operator[](std::size_t i) const { return fPacked ? fBytes[i] : Full()[i]; }
    // Adds x (not negative) to count i; false, changing nothing, when the
    // counts are held as bytes and the sum would not fit one: Widen first.
    bool Added(std::size_t i, std::int32_t x) {
        if (!fPacked) {
            Full()[i] += x;
            return true;
        }
        if (x > kByteMax - fBytes[i])
            return false;
        fBytes[i] = static_cast<std::uint8_t>(fBytes[i] + x);
        return true;
    }
    // Adds x (not negative) to count i, first making the counts full-sized
    // when a byte cannot hold the sum, in the storage room() gives (nullptr:
    // the heap); room is asked only then.
    // Kept inline, as a word found again calls it; widening, rare, is not.
    template <class Room> __attribute__((always_inline)) void Add(std::size_t i, std::int32_t x, Room room) {
        if (!Added(i, x)) [[unlikely]]
            WidenThenAdd(i, x, room());
    }
    void Add(std::size_t i, std::int32_t x) {
        Add(i, x, [] { return static_cast<std::int32_t*>(nullptr); });
    }
    // The counts made full-sized, in storage as assign takes it.
    void Widen(std::int32_t* storage = nullptr) {
        if (!fPacked)
            return;
        const std::array<std::uint8_t, kBytes> bytes = std::to_array(fBytes);
        const std::size_t n = fSize;
        fPacked = false;
        fSize = 0;
        assign(n, 0, storage);
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), Full());
    }

private:
    __attribute__((noinline)) void WidenThenAdd(std::size_t i, std::int32_t x, std::int32_t* storage) {
        Widen(storage);
        Added(i, x);
    }
    static constexpr std::size_t kHeld = 2;
    static constexpr std::size_t kBytes = 8;
    static constexpr std::int32_t kByteMax = 255;
    void Set(std::size_t i, std::int32_t value) {
        if (fPacked && value > kByteMax)
            Widen();
        if (fPacked)
            fBytes[i] = static_cast<std::uint8_t>(value);
        else
            Full()[i] = value;
    }
    std::int32_t* Full() { return fSize > kHeld ? fHeap : fHeld; }
    const std::int32_t* Full() const { return fSize > kHeld ? fHeap : fHeld; }
    void Release() {
        if (fSize > kHeld && !fBorrowed && !fPacked)
            delete[] fHeap;
        fSize = 0;
        fBorrowed = false;
        fPacked = false;
    }
    union {
        std::int32_t fHeld[kHeld] = {0, 0};
        std::int32_t* fHeap;
        std::uint8_t fBytes[kBytes];
    };
    std::uint32_t fSize = 0;
    bool fBorrowed = false; // fHeap lies in storage the owner frees
    bool fPacked = false;   // the counts are fBytes
};

// Texts and counts laid end to end in large blocks: a part kept until all
// go together costs no allocation of its own and no allocator's header.
// Each block is twice the one before, up to kGrowth times the first: a
// tree of tens of thousands of words takes a few blocks, not dozens, and
// a thread's heap is not grown again for each of them.
class TBlockArena {
public:
    explicit TBlockArena(std::size_t block_bytes) : fFirstBlockBytes(block_bytes), fBlockBytes(block_bytes) {}
    // n bytes, not cleared, starting on a multiple of align (a power of two
    // no larger than 8).
    void* Take(std::size_t n, std::size_t align);
    // A copy of the n bytes at text, placed as Take places it.
    void* Copy(const void* text, std::size_t n, std::size_t align);
    // Every part goes; the blocks are given back.
    void Clear();

private:
    static constexpr std::size_t kGrowth = 16;
    std::size_t fFirstBlockBytes;
    std::size_t fBlockBytes; // of the next block
    std::vector<std::unique_ptr<std::uint64_t[]>> fBlocks;
    std::size_t fUsed = 0; // bytes of the last block in use
    std::size_t fSize = 0; // bytes of the last block
};

// One word type in the counting tree. The texts are zero-terminated, 8-bit or
// UTF-16 as the tree's text form is, and are never null. A record fills one
// cache line, so that a word found again costs one line of memory.
struct alignas(64) Devodore_tree_rec {
    void* w = nullptr;
    void* prefixo_or_tag = nullptr;
    void* suffixo = nullptr;
    std::uint16_t tag_number_1Based = 0; // 0xFFFF while tags are excluded
    // Whether w lies in the tree's arena, which frees it with the tree,
    // rather than in an allocation of its own.
    bool w_in_arena = false;
    // Whether the record is a word its tree keeps out of the tree itself
    // (TDevodoreTree::OrderWordsOnlyWhenGathered).
    bool out_of_tree = false;
    std::int32_t file_number = 0; // the last text the word was seen in
    std::int32_t run_w = 0;       // running words when last seen
    std::int32_t n_files = 0;
    std::int32_t f = 0;
    // The record's place in its tree's slabs, 1-based (0 for one made
    // elsewhere): only a record of the slabs goes into the tree's table of
    // words. It fills what would be padding.
    std::uint32_t number = 0;
    TDivisionFreqs division_freqs; // one per dispersion division
};
static_assert(sizeof(Devodore_tree_rec) == 64);

// A word's first 16 bytes (16 one-byte or 8 UTF-16 units) as two numbers
// that order as the texts do: the units most significant first, zeros past
// the word's end. Words unlike in their first 16 bytes are ordered by their
// keys alone.
struct TLeadingKey {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    auto operator<=>(const TLeadingKey&) const = default;
    // Whether the word ends within its key (wide: of UTF-16 units): the
    // units past its end are zeros, and a word holds no zero unit. Words
    // alike in such a key are the same word.
    bool HoldsWholeWord(bool wide) const { return (low & (wide ? 0xFFFFu : 0xFFu)) == 0; }
};

// Per-text counters, zeroed at the start of each text.
struct TWLTree_rec {
    std::uint8_t division_num = 255; // division of the current word; 255 outside all
    std::int32_t this_files_entries = 0;
    std::int32_t valid_type_token_ratio_types = 0;
    std::int32_t file_number = 0; // the current text, 1-based
    std::int32_t run_ws_atTokenStart = 0;
    std::int32_t token_counter = 0;
    std::int32_t numbers_removed_count = 0;
    // [0] running words of the text; [1..4] the value of [0] at the last
    // sentence, paragraph, heading and section marker.
    std::array<std::int32_t, 5> wd_contagems{};
};

// Marker codes carried by character kinds with bit 15 set.
enum TDevodoreMarker : std::uint16_t {
    dm_sentence_start = 14,
    dm_sentence_end = 15,
    dm_paragraph_start = 16,
    dm_paragraph_end = 17,
    dm_heading_start = 18,
    dm_heading_end = 19,
    dm_section_start = 20,
    dm_section_end = 21
};

// One step of a running statistic of the run's overall record: the segment
// statistic (text_info, 0 to 4) or, with kTypeTokenStep, the type/token
// ratio, and the value added.
struct TRunningStatStep {
    std::uint8_t stat = 0;
    std::int32_t x = 0;
};
inline constexpr std::uint8_t kTypeTokenStep = 5;

// The running mean and sum of squared deviations of one statistic, taken a
// value at a time; a run on several trees takes its overall steps through
// the same sums, so that the floats come out as on one tree.
inline void AddToRunningStats(TText_stats_rec& s, double x) {
    const double m = s.n;
    const double mean = s.mean;
    s.std_dev = static_cast<float>(s.std_dev + (x - mean) * (x - mean) * m / (m + 1));
    s.mean = static_cast<float>((m * mean + x) / (m + 1));
    s.n = static_cast<std::int32_t>(m + 1);
}

// The message a word-list run posts to its own window after each text: the
// text's number and the types counted so far.
inline constexpr std::uint32_t kDevodoreTextCountedMessage = 1638;

class TDevodoreParentTree : public TGeneral_Tree {
public:
    TDevodoreParentTree(TDevodoreHolderPartner& AWLH, TKNEldestSister* AEldestSister,
                        TCompare2FunctOfObject aCompare, const TOne_text_stats_rec& AnOverall_Stats);
    // Releases the user's plug-in when it was bound.
    ~TDevodoreParentTree() override;

    void SetTreeInUnicode(bool value) override;

    TOne_text_stats_rec fOverall_Stats;
    TOne_text_stats_rec ftemp_stats;
    TKNEldestSister* EldestSister;
    TDevodoreHolderPartner& WLH;
    bool fcontinuous_stoplist_processing = false;
    bool canUserFilter = false;
    std::int32_t temp_codepage = 0;
    std::uint32_t fLCID = 0;
    TCaseSensitivity devodore_case_sensitivity = cs_anyhow;
    TWLTree_rec Clearables;
    TTagsFoundArray Arr_OfTextMarkersFound{};
    bool has_affixes = false;
};

class TDevodoreTree : public TDevodoreParentTree {
public:
    // AByte_divisions are the upper byte boundaries of the dispersion
    // divisions of the corpus; none gives one division holding everything.
    TDevodoreTree(TDevodoreHolderPartner& AWLH, TKNEldestSister* AEldestSister,
                  const TOne_text_stats_rec& AnOverall_Stats, std::vector<std::int64_t> AByte_divisions = {});
    ~TDevodoreTree() override;

    // Counts the words of one chunk; the buffer is changed in place (word
    // ends become terminators). buf holds len_in_characters characters, one
    // or two bytes each as is_Unicode says, and a writable terminator after
    // them; start_of_buffer is the chunk's byte position in its text. Always
    // true, also when a stop request ends it early.
    // A UTF-16 chunk widened from a one-byte text (`from_one_byte`) has its
    // words at one byte of the file a character.
    bool Processed_Buffer(void* buf, const std::uint16_t* wchar_types, std::int32_t len_in_characters,
                          std::int64_t start_of_buffer, bool is_Unicode, bool from_one_byte = false);
    void SetArrayOfTagsFound(const TTagsFoundArray& found) { Arr_OfTextMarkersFound = found; }
    std::int32_t CompareDevodoreTreeItems(void* a, void* b);

    // The word types counted: the node count less the seeds, and the words
    // kept out of the tree.
    std::int32_t TypesCounted() const {
        return (counter > kDevodoreSeedCount ? counter - kDevodoreSeedCount : 0) +
               static_cast<std::int32_t>(fOutOfTreeCount);
    }
    void ConvertToUnicode() override;
    void SetTreeInUnicode(bool value) override;
    void ReplaceWithUnicode(anything_ptr& item) override;
    void Do_Found_Match(anything_ptr& item) override;
    // Makes the row of the word list from the record (after the frequency,
    // text-count and plug-in filters); a record that makes no row is freed.
    void Do_In_Order(anything_ptr& item) override;
    // The row of the word list for the record, as Do_In_Order makes it;
    // false when the record makes none (the caller frees it, or lets its
    // own tree do so).
    bool MadeARowOf(Devodore_tree_rec* rec);
    // The records of the words counted, seeds left out, in the tree's order.
    // With leading_keys, each word's leading key too (LeadingKeysOf), or
    // none when the keys do not order the words.
    std::vector<Devodore_tree_rec*> WordsInOrder(std::vector<TLeadingKey>* leading_keys = nullptr);
    // The leading key of each of the words, which orders the words of this
    // tree's form through CompareWordsByLeadingKeys as the tree orders them.
    // False, with no keys, when a word has an affix or the tree met tags,
    // which the tree orders otherwise.
    bool LeadingKeysOf(const std::vector<Devodore_tree_rec*>& words, std::vector<TLeadingKey>& keys) const;
    // Frees the table of words already counted (a tree that counts no more
    // needs it no longer); counting after it only builds the table again.
    void ReleaseWordCache();
    // WordsInOrder, the table of words let go as ReleaseWordCache lets it
    // go. When the table holds every word counted (a worker's tree, whose
    // words all stay out of the tree), the words are sorted in the table's
    // own memory, their keys taken from the texts the table holds: the sort
    // takes no fresh memory, which a thread would fault in page by page,
    // and reads no record or text for a key.
    std::vector<Devodore_tree_rec*> WordsInOrderLettingTableGo(std::vector<TLeadingKey>* leading_keys);
    // Makes the tree keep the words it finds through its table of words out
    // of the tree itself: they are put in order once, by WordsInOrder. A
    // tree whose words are only gathered in order (a worker's) saves the
    // descent and a node per word type; one walked into rows must not.
    void OrderWordsOnlyWhenGathered() { fOutOfTreeAllowed = true; }
    // The table of words starts at the size of one huge page, on it, rather
    // than growing to it: for a tree that will count tens of thousands of
    // types, of which the table then faults no smaller size in and gives
    // none back (each given back stops every thread of the process to
    // flush its address cache).
    void StartWordTableOnHugePage() { fFirstTableEntries = kHugePageBytes / sizeof(TCachedWord); }
    // The run's text form from a text of the format given on: the list, the
    // tree and the holder turn to UTF-16 for good at the first UTF-16 text.
    void TurnToFormOf(TKNFileFormat NewFormat);
    void Do_Deleting(anything_ptr& item) override;
    void Clear() override;
    bool IsASeed(void* item) override;
    void Seed_Tree() override;

    // The type/token window and segment statistics (exposed for the per-text
    // end step).
    void CloseTypeTokenWindow();
    // Closes the window once it holds tokenlimit tokens, the last of them
    // counted in it.
    void CloseTypeTokenWindowWhenFull(std::int32_t tokenlimit);
    // Punctuation among kinds from to to (a gap between words) follows the
    // index's last word of the text.
    void NoteGapBefore(const std::uint16_t* kinds, std::int32_t from, std::int32_t to);
    void RecordSegmentLength(std::int32_t count, std::int32_t kind);
    // A new text opens with no heading open.
    void CloseHeading() { fHeadingOpen = false; }

    bool ATextHasTags = false;
    std::int64_t file_bytes_done = 0;
    // Set when the tree is made and kept for its life: DivisionOf keeps the
    // bounds of the division it found last.
    std::vector<std::int64_t> byte_divisions;
    TCheckedNewLenFunct CheckedNewLenFunct = nullptr;
    TVoxtalTagTreatment tag_treatment = wltt_exclude_tags;
    // When set, each step of the overall running statistics is noted here
    // rather than taken: a text counted on a tree of its own gives its steps
    // to the run's record in text order, so that the float sums come out as
    // on one tree, and its own tree's overall sums are never read.
    std::vector<TRunningStatStep>* OverallSteps = nullptr;
    // Whether the end of each text reaches the progress display and posts
    // its message to the own window; off for a tree counting on a thread
    // other than the interface's.
    bool ReportsProgress = true;
    // Whether a one-byte text gave the tree a word beyond ASCII. Only ASCII words
    // come out alike whenever a run turns to UTF-16: their order and their
    // UTF-16 form do not depend on the moment, the code page or the way a
    // text is widened. A run of trees side by side may then join texts of
    // both forms as one tree would.
    bool OneByteWordsBeyondAscii() const { return fOneByteBeyondAscii; }

private:
    bool fOneByteBeyondAscii = false;
    struct TWordKey;
    template <class C>
    void ScanBuffer(C* buf, const std::uint16_t* kinds, std::int32_t len, std::int64_t start);
    // Whether the words of the chunk may be counted as CountedPlainWord
    // counts them: no stop list read as the texts go, no index, no tags.
    bool CountsPlainWords() const {
        return !fcontinuous_stoplist_processing && fChunk.index == nullptr && CacheUsable();
    }
    // A word found again that AcceptWord would take as it was cut (no
    // character removed, no tag, not too short or too long, no number to
    // drop) counted as AcceptWord counts it, with fewer questions asked;
    // false, changing nothing, for any other word, which AcceptWord takes.
    template <class C>
    bool CountedPlainWord(const C* buf, std::int32_t start, std::int32_t length, std::int64_t start_of_buffer,
                          Devodore_tree_rec& known);
    template <class C>
    bool AcceptWord(C* buf, std::int32_t start, std::int32_t length, std::int32_t removed,
                    std::int32_t first_removed, std::int32_t tag_chars, std::uint16_t tag_number,
                    bool has_digit, std::uint8_t features, std::int64_t start_of_buffer, const TWordKey* key);
    template <class C>
    void AddWordToTree(const C* word, const C* tag, std::int32_t tag_len, std::int64_t byte_position,
                       std::uint16_t tag_number, const TWordKey* key);
    // The feature bits a structure marker gives the word it ends.
    static std::uint8_t MarkerFeatures(std::uint16_t code);
    // Ends the segment a structure marker closes (code 0: no marker).
    void HandleMarker(std::uint16_t code);
    void SeedWith(bool unicode);
    void SeedAnsi();
    void SeedUnicode();
    // A record of the tree's own slabs, as new. Records are handed out in the
    // order the words are first met, so the words met most often lie close
    // together, and making one costs no aligned allocation of its own.
    Devodore_tree_rec* NewRecord();
    // Frees the record's texts and takes the record back for the next word.
    void FreeRecord(Devodore_tree_rec* rec);
    // The count of a word found again.
    void FoundAgain(Devodore_tree_rec& rec);
    // Room for a word's full-sized division counts, kept with the records.
    std::int32_t* DivisionStorage();
    // The dispersion division of a byte position, as CorrectDivision finds
    // it in byte_divisions (-1 past the last). The positions of a text's
    // words rise, so the bounds of the division found last answer most
    // words without a search.
    std::int32_t DivisionOf(std::int64_t byte_position);
    std::int64_t fDivisionFrom = 0;   // the last division's positions: from,
    std::int64_t fDivisionUpTo = 0;   // up to (not included); empty at first
    std::int32_t fDivisionFound = -1; // and its number
    // A new word's record: its texts and the counts of its first token.
    void StartRecord(Devodore_tree_rec& rec, const void* word, const void* prefix,
                     std::uint16_t tag_number_1Based, bool wide);
    // The words already counted by their text, in front of the tree: a word
    // of the plain kind (no prefix, no tag) found here skips the tree's
    // descent. Records are entered when inserted or first found in the tree,
    // and the table is emptied whenever records may move or go.
    struct TWordKey {
        std::uint64_t hash = 0;
        std::uint64_t text[2] = {0, 0}; // a word of up to 15 bytes, zero-padded
        std::size_t bytes = 0;          // without the terminator
        bool held = false;              // whether text holds the word
    };
    // A word of 16 bytes or more is not held in its entry: text[0] points
    // to a copy of it in the table's own arena and text[1] is
    // kLongWordMark, which no held word has (its last byte is always zero).
    // Copied in the order words are first met, the long words met most often
    // lie close together.
    // An entry points to its record and keeps the low half of the hash,
    // which is all a table of up to 2^32 entries places by. An entry is 32
    // bytes on a multiple of 32, so that a look at an entry reads one cache
    // line and finds the record with no further step; each counting thread
    // has a table of its own.
    struct alignas(32) TCachedWord {
        std::uint32_t hash = 0;
        Devodore_tree_rec* record = nullptr; // null for an empty entry
        std::uint64_t text[2] = {0, 0};
    };
    static_assert(sizeof(TCachedWord) == 32);
    static constexpr std::uint64_t kLongWordMark = ~std::uint64_t{0};
    static constexpr std::size_t kTextBlock = 64 * 1024;
    TBlockArena fLongWords{kTextBlock};
    // The texts of the records' words and their division counts, kept until
    // the tree is emptied: a counting tree takes a word type for good, and a
    // worker's tree holds tens of thousands of them.
    TBlockArena fRecordParts{kTextBlock};
    // The full-sized division counts, apart from the texts: the words whose
    // counts pass a byte are the frequent ones, and their counts lie close
    // together.
    TBlockArena fDivisionParts{kTextBlock};
    // The record's own copy of a new word, in the arena.
    void KeepWordText(Devodore_tree_rec& rec, const void* word, bool wide);
    Devodore_tree_rec* CachedWord(const void* word, const TWordKey& key) const;
    void CacheWord(Devodore_tree_rec* rec, const TWordKey& key);
    void CollectWord(anything_ptr& item);
    // The words of the table, as WordsInOrder gives them, sorted in the
    // table itself, which then finds no word; false, changing nothing, when
    // the table may not hold every word counted.
    bool SortedInTable(std::vector<Devodore_tree_rec*>& words, std::vector<TLeadingKey>* keys);
    // The table's first `entries` entries, which hold words, put in their
    // words' order, each entry's text turned to its word's leading key.
    template <class U> void SortEntriesByLeadingKeys(std::size_t entries);
    // The words sorted on their leading keys, the keys to keys when given;
    // false, changing nothing, when the keys do not order them.
    bool SortedByLeadingUnits(std::vector<Devodore_tree_rec*>::iterator first,
                              std::vector<Devodore_tree_rec*>::iterator last,
                              std::vector<TLeadingKey>* keys) const;
    // Whether the words have no affix and the tree met no tags: the words'
    // texts alone order them.
    bool WordsArePlain(std::vector<Devodore_tree_rec*>::const_iterator first,
                       std::vector<Devodore_tree_rec*>::const_iterator last) const;
    // The words kept out of the tree (OrderWordsOnlyWhenGathered) are
    // marked in their records and counted here; they are found by walking
    // the slabs, which hold them in the order first met, with no list of
    // their own. While there are any, each of them is in the table of words,
    // which finds them.
    std::size_t fOutOfTreeCount = 0;
    // The records kept out of the tree, in their slabs' order, added to the
    // end of records.
    void AppendRecordsOutOfTree(std::vector<Devodore_tree_rec*>& records) const;
    bool fOutOfTreeAllowed = false;
    // Whether a new word may stay out of the tree: the table is in use and
    // knows every word counted.
    bool KeepsNewWordOutOfTree() const { return fOutOfTreeAllowed && !fCountingOver; }
    // The words kept out of the tree go into it, in the order first met (as
    // they would have gone), for good: from here on the table may forget
    // words or be out of use.
    void PutWordsIntoTree();
    // The words kept out of the tree turned to UTF-16 where they lie.
    void TurnWordsOutOfTreeToUnicode();
    // The record's texts in UTF-16, as the tree's code page reads its 8-bit
    // ones.
    void TurnRecordToUnicode(Devodore_tree_rec& rec);
    // The words kept out of the tree are freed (the tree is being emptied).
    void FreeWordsOutOfTree();
    // Set when the table is let go: counting again first puts the words
    // into the tree.
    bool fCountingOver = false;
    std::vector<Devodore_tree_rec*>* fCollected = nullptr;
    void ForgetCachedWords();
    bool CacheUsable() const { return tag_treatment == wltt_exclude_tags && !ATextHasTags; }
    // The user's plug-in on one word: the new word (a copy made here), the
    // word itself when unchanged, or null to drop it.
    void* FilteredByPlugin(void* word, bool& changed);

    // The scratch key every search uses, so that a word already counted
    // costs no allocation.
    Devodore_tree_rec fScratch;
    std::u16string fScratchTag16;
    std::string fScratchTag8;
    std::u16string fWidened; // an 8-bit chunk met after the switch to UTF-16
    // A word or marker of the chunk being counted: small, as most are words
    // of letters alone.
    struct TScanEvent {
        std::int32_t start = 0;
        std::int32_t length = 0;
        std::uint16_t pending = 0; // a marker code
        std::uint8_t features = 0;
        std::uint8_t form = 0; // kScanWord, kScanDigit and kScanCut bits; 0 for a marker alone
    };
    static constexpr std::uint8_t kScanWord = 1;
    static constexpr std::uint8_t kScanDigit = 2; // a word with a digit
    static constexpr std::uint8_t kScanCut = 4;   // a word with removed or tag characters
    // The removed and tag characters of a word with kScanCut.
    struct TScanCuts {
        std::int32_t removed = 0;
        std::int32_t first_removed = -1;
        std::int32_t tag_chars = 0;
        std::uint16_t tag_number = 0;
    };
    // Each slab holds twice the records of the one before, up to
    // kMostRecordsPerSlab: a worker's tens of thousands of word types take a
    // few slabs, and its heap grows a few times rather than a hundred, each
    // growth holding up the page faults of every other thread.
    static constexpr std::size_t kFirstRecordsPerSlab = 512;
    static constexpr std::size_t kMostRecordsPerSlab = 16384;
    static std::size_t RecordsInSlab(std::size_t slab) {
        return slab >= 5 ? kMostRecordsPerSlab : kFirstRecordsPerSlab << slab;
    }
    static_assert(kFirstRecordsPerSlab << 5 == kMostRecordsPerSlab);
    // A slab of records, each made only as it is handed out: a slab's pages
    // are written, and so faulted in, only as far as its records are used,
    // and a worker's last slab, mostly unused, costs little of its memory.
    class TRecordSlab {
    public:
        explicit TRecordSlab(std::size_t capacity)
            : fRecords(static_cast<Devodore_tree_rec*>(
                  ::operator new(capacity * sizeof(Devodore_tree_rec), kRecordAlignment))) {}
        TRecordSlab(TRecordSlab&& other) noexcept
            : fRecords(std::exchange(other.fRecords, nullptr)), fMade(std::exchange(other.fMade, 0)) {}
        TRecordSlab(const TRecordSlab&) = delete;
        TRecordSlab& operator=(const TRecordSlab&) = delete;
        TRecordSlab& operator=(TRecordSlab&&) = delete;
        ~TRecordSlab() {
            if (fRecords == nullptr)
                return;
            std::destroy_n(fRecords, fMade);
            ::operator delete(fRecords, kRecordAlignment);
        }
        // Record k of those made.
        Devodore_tree_rec& operator[](std::size_t k) const { return fRecords[k]; }
        // The slab's next record, made new.
        Devodore_tree_rec* Made() { return new (fRecords + fMade++) Devodore_tree_rec{}; }
        // The records handed out of the slab.
        std::size_t MadeCount() const { return fMade; }

    private:
        static constexpr std::align_val_t kRecordAlignment{alignof(Devodore_tree_rec)};
        Devodore_tree_rec* fRecords;
        std::size_t fMade = 0;
    };
    std::vector<TRecordSlab> fSlabs;
    std::uint32_t fRecordsMade = 0;            // records handed out of all slabs
    Devodore_tree_rec* fFreeRecords = nullptr; // taken back, linked through w
    // Open addressing, a power of two in size; a table of a huge page or
    // more lies on huge pages, each word's look a random place in it.
    using TWordTable = std::vector<TCachedWord, TMappedAllocator<TCachedWord, kHugePageBytes>>;
    TWordTable fCache;
    std::size_t fFirstTableEntries = 1024;
    std::size_t fCacheUsed = 0;
    // The table's entries and its size less one, kept beside it: every word
    // asks for them three times, and the vector would divide its byte size
    // by an entry's each time. Null and 0 while the table is empty.
    TCachedWord* fCacheSlots = nullptr;
    std::size_t fCacheMask = 0;
    void TableChanged() {
        fCacheSlots = fCache.empty() ? nullptr : fCache.data();
        fCacheMask = fCache.empty() ? 0 : fCache.size() - 1;
    }
    // CachedWord for a word not held in its key (the table in use).
    __attribute__((noinline)) Devodore_tree_rec* CachedLongWord(const void* word, const TWordKey& key) const;
    bool fHeadingOpen = false;
    // The holder's answers for the chunk being counted; empty outside one.
    struct TChunkFacts {
        TDevodore_counts_rec* counts = nullptr;
        const TDevodore_settings_rec* settings = nullptr;
        TIndexHandler* index = nullptr;
        TTextTagHandler* tags = nullptr;
        bool numbers_included = true;
        // The file's bytes a character of the chunk stands for: one for a
        // one-byte chunk, also when it is widened to count beside UTF-16
        // texts, two for a UTF-16 chunk.
        std::int32_t unit_bytes = 1;
    };
    TChunkFacts fChunk;
    static constexpr std::uint32_t kWordsPerYield = 64;
    std::uint32_t fWordsSinceYield = 0;
};

// The order of two words of a tree's form (wide: UTF-16) alike in their
// leading keys, from the units past the keys.
std::int32_t CompareWordsPastLeadingKeys(bool wide, const void* a, const void* b);

// The order of two words of a tree's form (wide: UTF-16) with no affixes,
// a and b, from their leading keys (TDevodoreTree::LeadingKeysOf): as their
// texts order them, reading the records' texts only when the keys are alike
// and the words go on past them.
inline std::int32_t CompareWordsByLeadingKeys(bool wide, const TLeadingKey& key_a, const Devodore_tree_rec& a,
                                              const TLeadingKey& key_b, const Devodore_tree_rec& b) {
    if (key_a != key_b)
        return key_a < key_b ? -1 : 1;
    if (key_a.HoldsWholeWord(wide))
        return 0;
    return CompareWordsPastLeadingKeys(wide, a.w, b.w);
}

// The word-list buffer processor: one per text, feeding one tree.
class TDevodoreBufferProcessor : public TBufferProcessor {
public:
    TDevodoreBufferProcessor(TDevodoreHolderPartner& AWHL, bool aIsFirstFile,
                             bool ARequiringPrecomposedCharacters, bool aEncrypted, TKorvaneList aListType,
                             T1LongintList* aJumpList, const UnicodeString& aFullFilename,
                             std::int32_t aZipnum, double ATextualDateAndTime, TDateTime AFileDate,
                             TDevodoreTree& ATree, TTextTagHandler* ATextTagHandler,
                             std::int64_t afile_bytes_done);

    void FullFilenameChanged() override;
    bool ExtraPreProcessing() override { return TBufferProcessor::ExtraPreProcessing(); }
    std::int32_t SetupTheBuffer() override;
    bool ProcessAChunkOfFile(std::int32_t filenum, std::int32_t chunknum, std::int32_t chunksToDo) override;
    void HandleTextStatsAtEndOfBuffer(std::int32_t chunk, std::int32_t TotalChunksOfFile) override {
        TBufferProcessor::HandleTextStatsAtEndOfBuffer(chunk, TotalChunksOfFile);
    }
    // Called by the reader once a text's encoding is known: the run switches
    // once, for good, to UTF-16 at its first Unicode text.
    void UnicodeDeterminedMatchTo(TKNFileFormat NewFormat);

    TDevodoreTree& TheTree;

private:
    TDevodoreHolderPartner& fWLH;
};

// What the per-text start step remembers for the end step.
struct TDevodoreTextStart {
    std::array<std::int32_t, 5> overall_segments{};
};

// The per-text steps of a word-list run around the reading of text fnum
// (1-based).
TDevodoreTextStart StartDevodoreText(TDevodoreTree& tree, TDevodoreHolderPartner& holder, std::int32_t fnum);
// After a text was read whole: its statistics finished and added to the
// holder's statistics list, the overall record updated, the progress message
// posted. In an index run the text's last token is marked as its end and
// the text's section starts (when kept) go to the index.
void EndDevodoreText(TDevodoreTree& tree, TDevodoreHolderPartner& holder, std::int32_t fnum,
                     double textual_date, const TDevodoreTextStart& start,
                     TSectionStartsList* sections = nullptr);

// One text through a processor into the tree with both per-text steps; the
// result of ProcessOneText (1 when the text was counted).
std::int32_t CountOneDevodoreText(TDevodoreTree& tree, TDevodoreHolderPartner& holder, std::int32_t fnum,
                                  const UnicodeString& filename, std::int32_t zipnum,
                                  TTextTagHandler* tag_handler);

} // namespace kn
