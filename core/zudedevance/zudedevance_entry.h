// One zudedevance line as a row of the zudedevance list: the line text around
// a hit, where the hit stands in it, where it came from, the words around it,
// the tags in it and the text-element statistics at the hit; with the small
// lists the record owns and the helpers other units use on a line record.
//
// Stored form of an entry (little-endian):
//   224  TTindralEntryRecBase (sentinel 500; the reference slot at 120 is 0)
//   240  TTindralEntryRecExtraBase (from list version 25)
//   line text, then tag-file tag context: int32 count and the characters in
//        the list's width (8-bit or UTF-16), no terminator
//   int32 count of other context words, then 6 bytes each
//   int32 tag count written as minus the number of records (0 for none);
//        when not 0 the 64-byte TTagPositionsExtraRec and 16 bytes each
//   int32 count of left positions beyond L05, 6 bytes each; the same for the
//        right positions beyond R05
// Lists older than version 24 whose entries lack the sentinel hold the
// oldest layout: a 104-byte head and 60 bytes of context words instead.
#pragma once

#include "core/zudedevance/zudedevance_compact_sort_positions.h"
#include "core/zudedevance/zudedevance_line_assembly.h"
#include "core/zudedevance/zudedevance_text_date.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

class TZudedevanceLineStore;
class TZudedevanceList;
struct TStoredTagRec;

// ===========================================================================
// Records

#pragma pack(push, 1)
// The stored block of a line record.
struct TTindralEntryRecBase {
    std::int32_t sentinel; // 500 in the current layout
    std::int32_t byte_position;
    std::uint32_t hit_characters;
    std::int32_t word_num;
    std::int32_t filenum_1_based_original;
    std::int32_t sw_number;
    std::uint32_t zudedevance_line_mean_word_rank;
    std::uint8_t spare_percent_of_file;
    std::uint8_t has_percent; // Boolean
    std::uint8_t ExtraTindralEntryDatNum;
    std::uint8_t tag_context_sort_Ptrpos;
    std::int16_t midpoint;                    // index in the line of the hit's first character
    TFixedSortPositions fixed_sort_positions; // positions 45 to 55
    std::int32_t tag_context_distance_from_SW;
    std::int16_t sw_starts;
    std::int16_t sw_finishes;
    std::uint8_t is_current_grid_row;           // Boolean
    std::uint8_t spare_showing_empty_tag_by_SW; // Boolean
    std::uint8_t sw_contains_a_tag;             // Boolean
    std::uint8_t converted_to_Unicode;          // Boolean
    std::int32_t merge_num;
    std::int32_t conc_line_chars; // characters allocated for the line
    // A 32-bit reference slot: written 0, never read.
    std::uint32_t pExtraBase;
    float percent_of_file;
    std::uint8_t context_word_span; // TZudedevance_span, 0 for none
    std::uint8_t spare_bytes[7];
    std::int32_t tag_number_1_based;
    std::uint8_t spare[12];
    double textfile_date;
    TSearchStatsRec extras;
    std::uint8_t padding[4];
};

struct TTindralEntryRecExtraBase {
    std::int32_t sentinel;
    std::uint16_t tag_sort_numbers_1Based[102]; // one per span position
    std::uint8_t spare[24];
    std::uint8_t spareBools[8];
};
#pragma pack(pop)

static_assert(sizeof(TTindralEntryRecBase) == 224);
static_assert(offsetof(TTindralEntryRecBase, zudedevance_line_mean_word_rank) == 24 &&
              offsetof(TTindralEntryRecBase, spare_percent_of_file) == 28 &&
              offsetof(TTindralEntryRecBase, midpoint) == 32 &&
              offsetof(TTindralEntryRecBase, fixed_sort_positions) == 34 &&
              sizeof(TFixedSortPositions) == 66 &&
              offsetof(TTindralEntryRecBase, tag_context_distance_from_SW) == 100 &&
              offsetof(TTindralEntryRecBase, sw_starts) == 104 &&
              offsetof(TTindralEntryRecBase, is_current_grid_row) == 108 &&
              offsetof(TTindralEntryRecBase, converted_to_Unicode) == 111 &&
              offsetof(TTindralEntryRecBase, merge_num) == 112 &&
              offsetof(TTindralEntryRecBase, conc_line_chars) == 116 &&
              offsetof(TTindralEntryRecBase, pExtraBase) == 120 &&
              offsetof(TTindralEntryRecBase, percent_of_file) == 124 &&
              offsetof(TTindralEntryRecBase, context_word_span) == 128 &&
              offsetof(TTindralEntryRecBase, tag_number_1_based) == 136 &&
              offsetof(TTindralEntryRecBase, textfile_date) == 152 &&
              offsetof(TTindralEntryRecBase, extras) == 160 &&
              offsetof(TTindralEntryRecBase, padding) == 220);
static_assert(sizeof(TTindralEntryRecExtraBase) == 240 &&
              offsetof(TTindralEntryRecExtraBase, tag_sort_numbers_1Based) == 4 &&
              offsetof(TTindralEntryRecExtraBase, spare) == 208 &&
              offsetof(TTindralEntryRecExtraBase, spareBools) == 232);

inline constexpr std::int32_t kTindralEntrySentinel = 500;
// The list version from which the extra block is stored.
inline constexpr std::int32_t kTindralEntryExtraBlockVersion = 25;

// ===========================================================================
// The lists a line record owns

// Word positions beyond L05 or R05, or the other context words.
class TSortInfoRecList {
public:
    void Clear() { items_.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Add(const TSortInfoRec& rec) { items_.push_back(rec); }
    // All zero when n is out of range.
    TSortInfoRec Item(std::int32_t n) const;
    TSortInfoRec& Items(std::int32_t n) { return items_[static_cast<std::size_t>(n)]; }
    const TSortInfoRec* Records() const { return items_.data(); }
    // n records of 6 bytes; false on a short read or a count the stream
    // cannot hold (checked before anything is allocated).
    bool ReadFromStream(std::int32_t n, std::int32_t parent_version, TStream& stream);
    bool SaveToStream(TStream& stream) const;

private:
    std::vector<TSortInfoRec> items_;
};

// The word positions beyond L05 and beyond R05 of a line in one block: the
// count of each side, then the left records (L06 outwards), then the right
// ones (R06 outwards). A long list keeps a block for nearly every line; one
// allocation of the exact size, which the list's line store can hold beside
// the line, costs about what the positions take stored, where a list per
// side with a heap block of its own cost three times as much.
class TOuterSortPositions {
public:
    TOuterSortPositions() = delete;
    TOuterSortPositions(const TOuterSortPositions&) = delete;
    TOuterSortPositions& operator=(const TOuterSortPositions&) = delete;

    // A block on the heap holding both sides; null when both are empty.
    // Throws std::bad_alloc when there is no memory for it.
    static TOuterSortPositions* Make(const TSortInfoRec* left, std::int32_t left_count,
                                     const TSortInfoRec* right, std::int32_t right_count);
    // Frees a block from the heap or a line store; nothing for null.
    static void Free(TOuterSortPositions* block);

    std::int32_t LeftCount() const { return Count(false); }
    std::int32_t RightCount() const { return Count(true); }
    // Record n of a side, counted from the hit outwards; all zero out of
    // range.
    TSortInfoRec Left(std::int32_t n) const;
    TSortInfoRec Right(std::int32_t n) const;
    // The bytes of the whole block.
    std::size_t Bytes() const;
    // Each side as stored: the int32 count, then 6 bytes a record.
    bool SaveToStream(TStream& stream) const;

private:
    // The head is a byte a side while both counts are below kWideHead (the
    // span reaches 45 words beyond L05 and R05); a file may bring any count,
    // and then the head is kWideHead and both counts as int32, read by
    // copying, so that a block needs no alignment: the line store places it
    // right after a line.
    static constexpr unsigned char kWideHead = 0xFF;
    static constexpr std::size_t kWideHeadBytes = 1 + 2 * sizeof(std::int32_t);
    bool WideHead() const { return head_[0] == kWideHead; }
    std::size_t HeadBytes() const { return WideHead() ? kWideHeadBytes : sizeof head_; }
    std::int32_t Count(bool right) const;
    const TSortInfoRec* Records() const;

    unsigned char head_[2];
};
static_assert(alignof(TOuterSortPositions) == 1 && alignof(TSortInfoRec) == 1);

// The runs of tags in a line, with the extra record of the hit's tags and
// the hit's tag-file tag context: a line without tags holds no list, and so
// no room for a context it cannot have. (A line read from a file may bring a
// context without runs: its list then holds no runs, and saves as none.)
class TTagPositionsList {
public:
    TTagPositionsList() : extrainfo{} {}
    void Clear();
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Add(const TTagPositionRec& rec) { items_.push_back(rec); }
    // Records whose tag number n lies in 1 .. tags.size() take the colours of
    // tags[n - 1].
    void ChangeColoursTo(const std::vector<TStoredTagRec>& tags);
    // used_length of record n becomes 0; nothing beyond the end.
    void SetToZeroLength(std::int32_t n);
    // A copy; beyond the end all zero with tagnumber_1Based -1.
    TTagPositionRec Item(std::int32_t n) const;
    // 0 beyond the end.
    std::int32_t TagNumber(std::int32_t n) const;
    // count < 0: the 64-byte extra record first; then |count| records. False
    // on a short read or a count the stream cannot hold.
    bool ReadFromStream(std::int32_t count, TStream& stream);
    // The extra record (version raised to at least 2) and the records.
    bool SaveToStream(TStream& stream);

    TTagPositionsExtraRec extrainfo;
    // The list was read from a file with tag-file data.
    bool HasTagFileData = false;
    // Zero-terminated, in the list's width; made and freed with the line's
    // texts (FreeLineTexts), not with the list.
    void* tagfile_tag_context = nullptr;
    std::int32_t tag_context_distance_from_SW = 0;
    std::int32_t tag_number_1_based = 0;
    std::uint8_t tag_context_sort_Ptrpos = 0;

private:
    std::vector<TTagPositionRec> items_;
};

// The collocate matches of a line: at most one a span position.
struct THighlightNumAndPos {
    std::int16_t Highlight_number = -1; // negative while not computed
    TZudedevance_span_Set Highlight_span_pos_set{};
};

// The text-element statistics at a hit (TSearchStatsRec, 60 bytes stored)
// and the line's merge number in 24 bytes: the statistics' 15 numbers
// (number, then position, then out_of) and the merge number after them,
// each as a code of the number plus one in 7 bits a byte, so that -1 (no
// unit of the kind) and small numbers take one byte; a number equal to an
// earlier one of the sixteen, as a text's place and size are in each unit
// that spans the text, as one byte naming that one when its own code is
// longer; trailing zeros left out, so that the merge number of a line never
// merged, 0, takes none. The hits of texts of some thousands of words need
// 16 to 19 bytes, and a merge number up to about two million 3 more. When
// the codes do not fit (long texts with large counts and positions in many
// kinds of unit, or a number below -1), all sixteen numbers go to a block
// on the heap, which the record's row owns as it owns its lists
// (FreeLineLists frees it).
class TCompactTextStats {
public:
    TSearchStatsRec Get() const;
    std::int32_t Number(Ttext_stats kind) const { return Value(kind); }
    std::int32_t Position(Ttext_stats kind) const { return Value(kKinds + kind); }
    std::int32_t OutOf(Ttext_stats kind) const { return Value(2 * kKinds + kind); }
    // Replaces the statistics (the merge number stays), freeing the heap
    // block the old ones had; throws std::bad_alloc when the new ones need
    // one and there is no memory.
    void Set(const TSearchStatsRec& stats);
    // Replaces one unit's size alone, as Set with that number changed would,
    // without coding the numbers before it again: the search writes each
    // unit's size into every row of the unit when the unit ends. A block on
    // the heap is written over in place.
    void SetOutOf(Ttext_stats kind, std::int32_t size);
    // The number of the line in the list it was merged from; 0 for a line
    // of a list never merged. Setting it codes it as SetOutOf codes a size
    // (std::bad_alloc as above).
    std::int32_t MergeNum() const { return Value(kMergeNumAt); }
    void SetMergeNum(std::int32_t merge_num) { SetValue(kMergeNumAt, merge_num); }
    // Frees the heap block and leaves all zero, the merge number too.
    void Free();
    bool OnHeap() const { return used_ == kOnHeap; }

private:
    struct THeapNumbers;
    static constexpr std::size_t kKinds = 5;
    static constexpr std::size_t kMergeNumAt = 3 * kKinds;
    static constexpr std::uint8_t kOnHeap = 0xFF;
    static constexpr std::size_t kCodeBytes = 23;
    // Number i of the 16 in the order above.
    std::int32_t Value(std::size_t i) const;
    void SetValue(std::size_t i, std::int32_t n);
    // All 16 into the codes, or into the heap block when they do not fit.
    void Store(const std::int32_t (&numbers)[kMergeNumAt + 1]);
    // The block the row owns: not part of the numbers' constness.
    THeapNumbers* Heap() const;

    std::uint8_t used_ = 0; // bytes of code_ in use, or kOnHeap
    std::uint8_t code_[kCodeBytes] = {};
};
static_assert(sizeof(TCompactTextStats) == 24 && alignof(TCompactTextStats) == 1);

// What a stored record holds that a row made by a search leaves zero: the
// extra block, the spare bytes of the stored block, the mean word rank (a
// sort looks it up afresh) and a Boolean byte's value above 1. A row keeps
// them only when a file gave it some that are not all zero, so that such a
// file saves again byte for byte while a long list holds none of them.
struct TTindralEntryRecStoredRest {
    TTindralEntryRecExtraBase extra{};
    std::uint32_t zudedevance_line_mean_word_rank = 0;
    // has_percent, is_current_grid_row, sw_contains_a_tag and
    // converted_to_Unicode as stored, saved again while the record's flag
    // still says the same; 0 for all when none was above 1.
    std::uint8_t stored_flags[4] = {};
    std::uint8_t spare_percent_of_file = 0;
    std::uint8_t spare_showing_empty_tag_by_SW = 0;
    std::uint8_t spare_bytes[7] = {};
    std::uint8_t spare[12] = {};
    std::uint8_t padding[4] = {};
};

// The references to the lists a record owns, in one word: the positions
// beyond L05 and R05, which nearly every line of a long list has, are
// referred to straight; the rarer lists (the other context words, the tag
// runs, the stored rest) bring a small block on the heap that holds all
// four references. A row of a long list so keeps 8 bytes of references
// where it kept 32. Copying the references shares what they refer to (and
// the block, while there is one); FreeLineLists frees all of it.
class TLineListRefs {
public:
    TOuterSortPositions* Outer() const;
    TSortInfoRecList* OtherWords() const;
    TTagPositionsList* Tags() const;
    TTindralEntryRecStoredRest* StoredRest() const;
    // Each replaces one reference, not freeing what it referred to; the
    // first rare list set makes the block of references (throws
    // std::bad_alloc when there is no memory for it).
    void SetOuter(TOuterSortPositions* outer);
    void SetOtherWords(TSortInfoRecList* words);
    void SetTags(TTagPositionsList* tags);
    void SetStoredRest(TTindralEntryRecStoredRest* rest);
    // Frees the block of references (not the lists) and clears them all.
    void Clear();

private:
    struct TBlock;
    // The low bit marks a block: the positions are always at an even
    // address (the heap's and the line store's alike), and one at an odd
    // one would go into a block.
    static constexpr std::uintptr_t kBlockBit = 1;
    TBlock* Block() const;
    TBlock& EditableBlock();

    std::uintptr_t ref_ = 0;
};
static_assert(sizeof(TLineListRefs) == sizeof(void*));

// A whole line record as a row holds it: the fields of the stored block
// under their stored names, less what the stored form keeps constant (the
// sentinel, the reference slot) or nearly always zero (in the stored rest),
// ordered so that little is padded; the text date is named in the table of
// dates (TTextDate), the merge number is coded with the text statistics
// (TCompactTextStats::MergeNum). The references exist only in memory; a
// record copied from a row shares them, and the row owns them. A list left
// null is empty.
struct TTindralEntryRec {
    void* conc_line = nullptr; // in the list's width, zero-terminated unless shared (below)
    // The other context words; the tag runs and the tag-file tag context
    // (none for a line without tags); the positions beyond L05 and R05
    // (none when there are none); the extra block and the stored spare
    // bytes (none while they are all zero, as they nearly always are).
    TLineListRefs lists;
    TTextDate textfile_date;
    std::int32_t byte_position = 0;
    std::uint32_t hit_characters = 0;
    std::int32_t word_num = 0;
    std::int32_t filenum_1_based_original = 0;
    std::int32_t sw_number = 0;
    float percent_of_file = 0;
    std::int32_t conc_line_chars = 0; // characters allocated for the line
    // When not 0, conc_line is no text of its own: it points at this many
    // characters of the run its list keeps for the lines of one source text
    // (successive lines there share the characters they have in common),
    // and the line goes on with line_blanks blanks; no 0 follows. Read such
    // a line through LineCharsOf or LineAsTerminated. A line longer than
    // kMostSharedLineChars keeps a text of its own.
    std::uint16_t line_shared_chars = 0;
    std::uint16_t line_blanks = 0;
    // The text statistics at the hit and the line's merge number.
    TCompactTextStats extras;
    std::int16_t midpoint = 0; // index in the line of the hit's first character
    std::int16_t sw_starts = 0;
    std::int16_t sw_finishes = 0;
    // Positions 45 to 55, as 16-bit codes (the whole records on the heap for
    // a line whose words do not fit them).
    TCompactSortPositions fixed_sort_positions;
    std::uint8_t ExtraTindralEntryDatNum = 0;
    std::uint8_t context_word_span = 0; // TZudedevance_span, 0 for none
    // The stored block's Boolean bytes (a value above 1 that a file brought
    // is kept in the stored rest).
    bool has_percent : 1 = false;
    bool is_current_grid_row : 1 = false;
    bool sw_contains_a_tag : 1 = false;
    bool converted_to_Unicode : 1 = false;
    // Whether the record has a list of other context words, allocated or not
    // (an empty list may stay unallocated). Rows made by the search or read
    // from a file have one; a record made without one makes the average word
    // rarity of the list unknown.
    bool has_context_word_list : 1 = false;
    // The state of the row that holds the record (see TZudedevanceEntry),
    // kept in the record, where it costs no padding: a long list has a row
    // per line. A row sets them itself; a copied record brings none.
    bool found_both_ends_of_sentence : 1 = false;
    bool texts_wide : 1 = false;
    // Whether the highlighted collocate's matches were counted since the
    // list last forgot them, and whether there were any (see
    // TZudedevanceEntry::Highlight): a sort by them reads every row at each
    // comparison, and most rows of a long list have none to look up.
    bool highlight_counted : 1 = false;
    bool highlight_matched : 1 = false;
};
static_assert(sizeof(TTindralEntryRec) == 112);

// The tag-file tag context of a record and where it stands; null and 0 for a
// record without tags.
const void* TagContextOf(const TTindralEntryRec& rec);
std::int32_t TagNumberOf(const TTindralEntryRec& rec);
std::int32_t TagContextDistanceOf(const TTindralEntryRec& rec);
std::uint8_t TagContextSortPtrposOf(const TTindralEntryRec& rec);
// The record's tag list, made empty when it has none.
TTagPositionsList& EditableTagList(TTindralEntryRec& rec);
// The record's other context words, made empty when it has none.
TSortInfoRecList& EditableOtherWords(TTindralEntryRec& rec);
// The longest line whose characters a record counts as shared (16 bits).
inline constexpr std::int32_t kMostSharedLineChars = 0xFFFF;

// The stored block's Boolean bytes a record holds as flags, in the order of
// TTindralEntryRecStoredRest::stored_flags.
enum TStoredFlag : std::uint8_t {
    sf_has_percent,
    sf_is_current_grid_row,
    sf_sw_contains_a_tag,
    sf_converted_to_Unicode
};
// Sets a flag to a Boolean byte as a file or the program gives it: saved
// again as given (a value above 1 is kept in the stored rest).
void SetStoredFlag(TTindralEntryRec& rec, TStoredFlag flag, std::uint8_t value);

// The stored block of a record: the sentinel and the extra block's number
// as the current layout writes them, the reference slot 0.
TTindralEntryRecBase StoredBlockOf(const TTindralEntryRec& rec);
// The fields of a stored block into a record, the spare bytes into its
// stored rest when any is not zero; the sentinel and the reference slot are
// not kept.
void TakeStoredBlock(const TTindralEntryRecBase& block, TTindralEntryRec& rec);

// ===========================================================================
// The row

class TZudedevanceEntry : public TKNBaseListObject {
public:
    // Takes over everything the record points to; an absent extra block
    // stands for a zero-filled one.
    TZudedevanceEntry(TZudedevanceList* AParent, const TTindralEntryRec& rec);
    // A blank row for reading.
    explicit TZudedevanceEntry(TZudedevanceList* AParent);
    ~TZudedevanceEntry() override;

    // A row is made on the heap, or with `new (store)` in a line store: the
    // rows of a long list, a million or more, then take no heap block each
    // and share the store's large pages. Deleting a row gives its room back
    // wherever it was made.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, TZudedevanceLineStore& store);
    static void operator delete(void* row);
    static void operator delete(void* row, TZudedevanceLineStore& store);

    bool IsCurrentGridRow() override { return fData.is_current_grid_row != 0; }
    void SetCurrentGridRow(bool value) override {
        SetStoredFlag(fData, sf_is_current_grid_row, value ? 1 : 0);
    }
    void ZeroTheDataRec() override;
    // The line and the tag context, 8-bit in code page cp, become UTF-16.
    void ConvertEntryToUnicode(std::uint32_t cp) override;
    // Same midpoint and the same text around it: from max(0, midpoint - 250)
    // on, 500 characters, or the whole lines when either is shorter there.
    bool IsDuplicateOf(TKNBaseListObject* another) override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t true_column) override;
    // 1 the line, 2 the category, 3 the tag context, 13 the source file name.
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t column) override;
    // Only column 2 (the category) can be set.
    void SetAWordAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    // False for a short or damaged entry; nothing is allocated for a count
    // the stream cannot hold.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    std::int32_t ThisListsZudedevanceMidpoint() override { return fData.midpoint; }
    // Where the line starts: a shared line has no 0 of its own (see
    // TTindralEntryRec::line_shared_chars).
    const void* MainWordAsPointer() override { return fData.conc_line; }
    std::int32_t MainWordLength() override;

    // The highlighted collocate's matches in the line as last counted;
    // Highlight_number -1 while they are not. The list keeps the matches of
    // the lines that have any: a sort by them counts every line, and in a
    // long list most have none.
    THighlightNumAndPos Highlight() const;
    // Keeps what was counted (with the list, when there are matches).
    void SetHighlight(const THighlightNumAndPos& counted);
    // The matches are not counted any more; the list's copy is left to go
    // with the list's next forgetting of them all.
    void ClearHighlight();
    // The extra block, the shared zero block while the row has none.
    const TTindralEntryRecExtraBase& ExtraBlock() const;
    // The extra block to change, made zero-filled on the first change.
    TTindralEntryRecExtraBase& EditableExtraBlock();
    // n characters of the line from 1-based position midpoint - n div 2.
    UnicodeString ZudedevanceCharactersAroundMidpoint(std::int32_t n) const;
    // The line as UTF-16 (converted from the list's code page when 8-bit).
    UnicodeString LineAsString() const;
    UnicodeString TagContextAsString() const;
    TZudedevanceList* OwnerList() const;
    // Whether the texts are UTF-16, as they were made.
    bool TextsWide() const { return fData.texts_wide; }

    // The record, with the row's highlight mark, sentence-ends flag and text
    // width in its tail (fData.highlight_counted and so on).
    TTindralEntryRec fData;

private:
    void FreeAll();
    bool ReadBody(TStream& stream);
    // The counts and records of both sides beyond L05 and R05.
    bool ReadOuterPositions(TStream& stream, std::int32_t version);
    // Keeps the stored extra block only when it is not all zero.
    bool ReadExtraBlock(TStream& stream);
    // Takes over a tag context read from a file, which holds one for every
    // line: an empty one is freed, and true returned, and
    // KeepReadEmptyTagContext gives one back to a line with tag data, so
    // that a line without tags holds no tag list.
    bool KeepReadTagContext(void* context);
    void KeepReadEmptyTagContext(bool read_empty);
    // Takes the list's text width and clears the row's own state.
    void StartRowState();
};

// ===========================================================================
// Helpers on a line record

// The record of a position beyond L05 or R05; all zero when there is none.
TSortInfoRec OuterSortPosition(const TTindralEntryRec& rec, std::int32_t position);
// The record of a span position; all zero when there is none. The spans
// nearest the hit are read where the record holds them, in line: the loops
// that read the words of every line ask for them, and a packed record
// returned from a call is taken apart byte by byte and read back whole,
// which stalls every call.
inline TSortInfoRec GetSortPosition(const TTindralEntryRec& rec, std::int32_t position) {
    if (position >= span_L05 && position <= span_R05)
        return rec.fixed_sort_positions[static_cast<std::size_t>(position - span_L05)];
    return OuterSortPosition(rec, position);
}
// The leftmost or rightmost position stored.
std::int32_t OuterSpanPosition(const TTindralEntryRec& rec, bool left);
// From 50 outwards up to the limit, stopping before an empty word or, with a
// stop level, a barrier at least that strong; the position reached.
std::int32_t WalkSpanUntilBarrier(bool rightwards, std::int32_t limit, std::uint8_t stop_level,
                                  const TTindralEntryRec& rec);
// The characters of a record's line, whether it is a text of its own or
// shares them (see TTindralEntryRec::line_shared_chars).
struct TLineChars {
    const void* text = nullptr; // null for no line
    std::int32_t held = 0;      // characters at text
    std::int32_t blanks = 0;    // blanks after them
    bool wide = false;
    std::int32_t Length() const { return held + blanks; }
    // Character i (0 <= i < Length()).
    char16_t At(std::int32_t i) const;
};
TLineChars LineCharsOf(const TTindralEntryRec& rec, bool wide);
// The record's line as a zero-terminated text: the line itself when it is
// one, else a copy made in `scratch`; null for no line.
const void* LineAsTerminated(const TTindralEntryRec& rec, bool wide, std::vector<char>& scratch);
// A zero-terminated copy of the record's line on the heap (by
// Global_NewFuncts of the width); null for no line.
void* NewLineCopy(const TTindralEntryRec& rec, bool wide);
// Frees a line text of the given width, from the heap or a line store.
void FreeLineText(void* text, bool wide);
// Frees and clears the line and the tag context (made in the given width).
void FreeLineTexts(TTindralEntryRec& rec, bool wide);
// Frees the lists, the outer positions, the stored rest and the heap blocks
// of the statistics and of positions 45 to 55, and clears their references.
void FreeLineLists(TTindralEntryRec& rec);
// The record's stored rest, made zero-filled when it has none.
TTindralEntryRecStoredRest& EditableStoredRest(TTindralEntryRec& rec);
// The tag numbers of positions 45 to 55 from the tag runs that end where
// each word starts, into the tag list's extra record.
void ComputeTagSortNumbers(TTindralEntryRec& rec);
// The characters of position 50.
UnicodeString HitTextOfLine(const UnicodeString& line, const TTindralEntryRec& rec);
// Blanks the hit, widened to `width` characters; the extra characters, by
// which R01 to R05 move right in the line (the record is left as it is: a
// record copied from a row may share its positions with the row).
std::int32_t BlankHitInLine(UnicodeString& line, std::int32_t width, const TTindralEntryRec& rec);
// position[kind] as a per cent of out_of[kind], labelled.
UnicodeString TextStatPercentString(const TSearchStatsRec& stats, std::int32_t decimals, Ttext_stats kind);
bool TagNumberHidden(std::int32_t tag_number, const THideOptionsSet& options, bool default_hidden);
// The address of character index; the empty text for a missing line.
const void* PointerAtCharIndex(const void* line, bool wide, std::int32_t index);
// 4, 5 or 6 for sort levels 0, 1 and 2; 4 for any other.
std::int32_t SortLevelColourCategory(std::int32_t sort_level);
// The rounded mean rank of the line's lower-case words in the holder's
// reference list (absent words: entry count + 1000); 1 without a list.
std::uint32_t MeanWordRankOfLine(TZudedevanceEntry& entry);

} // namespace kn
