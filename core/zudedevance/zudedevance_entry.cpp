/*
 * Keeps one row of a hit list in little memory, and reads and saves it in the list's stored
 * layouts. Data that many rows lack (outer positions, other context words, tag runs, odd stored
 * bytes) hangs off the record through one tagged word, and the statistics are packed into a few
 * bytes, so setters allocate late and getters answer with zeros or null. ReadFromStream empties
 * the row and lets ReadBody take the parts in the order in which SaveToStream writes them. The
 * record's texts_wide must be right before a text is read, measured or freed, and texts are freed
 * before the lists, since the tag context is reached through the tag list. A line may be shared
 * and then has no terminator of its own, so readers go through LineCharsOf or LineAsTerminated.
 */
#include "core/zudedevance/zudedevance_entry.h"

#include "core/input/my_TagSwapLists.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/zudedevance_line_store.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_FileStreamU.h"
#include "platform/rtl/character.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/codepages.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

namespace kn {

namespace {

// The head of an entry in the oldest layout, as far as it is used.
constexpr std::int64_t kOldestHeadBytes = 104;
// ReadBody steps over this many bytes, unread, where later layouts hold the counted list of other
// context words.
constexpr std::int64_t kOldestContextWordBytes = 60;
// The fixed positions 45 .. 55 in the oldest head.
constexpr std::size_t kOldestFixedPositionsAt = 36;

// Copies the bytes out, because a field of the old head may stand at an address not aligned for T.
// The offset is not checked: the caller must keep at + sizeof(T) inside the buffer.
template <class T> T ValueAt(const std::uint8_t* bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes + at, sizeof v);
    return v;
}

// Raised inside reading and saving, turned into a false result.
[[noreturn]] void RaiseEntryProblem(const char16_t* text) {
    throw EReadError(UnicodeString(text));
}

// For reads in the middle of an expression, where a bool result could not be passed up.
// ReadFromStream catches the exception and returns false.
void ReadOrRaise(TStream& stream, void* buffer, std::int64_t count) {
    if (!stream.ReadWhole(buffer, count))
        RaiseEntryProblem(u"zudedevance entry read problem!");
}

// A short stream raises here, so a count that was never read cannot be taken for zero records.
std::int32_t ReadCount(TStream& stream) {
    std::int32_t n = 0;
    ReadOrRaise(stream, &n, sizeof n);
    return n;
}

// The code page matters to 8-bit text alone; UTF-16 text is copied as it is. Null gives an empty
// string.
UnicodeString TextOf(const void* p, bool wide, std::uint32_t cp) {
    if (!p)
        return {};
    if (wide)
        return UnicodeString(static_cast<const char16_t*>(p));
    return CodePageToUnicode(cp, static_cast<const char*>(p));
}

// Length in characters, not bytes, found by the function for the width; null counts as 0.
std::int32_t LengthOf(const void* p, bool wide) {
    return p ? Global_LengthFuncts[wide ? 1 : 0](p) : 0;
}

// Both offsets and lengths are in characters and are scaled to bytes here. No terminator is looked
// for, so both texts must hold at least from + n characters.
bool SameChars(const void* a, const void* b, bool wide, std::int32_t from, std::int32_t n) {
    const std::size_t unit = wide ? 2 : 1;
    return std::memcmp(static_cast<const char*>(a) + from * unit, static_cast<const char*>(b) + from * unit,
                       static_cast<std::size_t>(n) * unit) == 0;
}

// Reads the record count's list, made only when it holds records.
// The other context words of a record.
bool ReadPositions(TTindralEntryRec& rec, std::int32_t n, std::int32_t version, TStream& stream) {
    // Returns before EditableOtherWords is called, so a row without other words is not given an
    // empty list. A count below zero is treated like zero.
    if (n <= 0)
        return true;
    return EditableOtherWords(rec).ReadFromStream(n, version, stream);
}

// A row without a list writes a count of 0, which ReadPositions takes back as no list. The count
// goes first because the list's own SaveToStream writes bare records.
bool SavePositions(const TSortInfoRecList* list, TStream& stream) {
    const std::int32_t n = list ? list->Count() : 0;
    return stream.WriteWhole(n) && (!list || list->SaveToStream(stream));
}

} // namespace

// ===========================================================================
// TLineListRefs

struct TLineListRefs::TBlock {
    // The block is made when a row needs more than its outer positions. Until then ref_ holds the
    // address of the outer positions itself, and kBlockBit in ref_ tells the two cases apart.
    TOuterSortPositions* outer = nullptr;
    TSortInfoRecList* other_words = nullptr;
    TTagPositionsList* tags = nullptr;
    TTindralEntryRecStoredRest* stored_rest = nullptr;
};

// Null means that ref_ is either 0 or a plain pointer to outer positions. The bit must be masked
// off before the address is used.
TLineListRefs::TBlock* TLineListRefs::Block() const {
    return (ref_ & kBlockBit) != 0 ? reinterpret_cast<TBlock*>(ref_ & ~kBlockBit) : nullptr;
}

// Turns the plain form into the block form. The outer positions already held in ref_ move into the
// new block, so callers that add another list do not lose them.
TLineListRefs::TBlock& TLineListRefs::EditableBlock() {
    if (TBlock* block = Block())
        return *block;
    // ref_ is replaced after the allocation has succeeded; if new throws, the row still refers to
    // its outer positions.
    auto* block = new TBlock;
    block->outer = reinterpret_cast<TOuterSortPositions*>(ref_);
    ref_ = reinterpret_cast<std::uintptr_t>(block) | kBlockBit;
    return *block;
}

TOuterSortPositions* TLineListRefs::Outer() const {
    // The block must be asked first: with the bit set, ref_ is not the address of outer positions.
    if (const TBlock* block = Block())
        return block->outer;
    return reinterpret_cast<TOuterSortPositions*>(ref_);
}

TSortInfoRecList* TLineListRefs::OtherWords() const {
    const TBlock* block = Block();
    return block ? block->other_words : nullptr;
}

TTagPositionsList* TLineListRefs::Tags() const {
    const TBlock* block = Block();
    return block ? block->tags : nullptr;
}

TTindralEntryRecStoredRest* TLineListRefs::StoredRest() const {
    const TBlock* block = Block();
    return block ? block->stored_rest : nullptr;
}

// Three cases: a block exists and takes the pointer; no block, and the address leaves kBlockBit
// clear, so it goes straight into ref_; or the address itself has that bit set and would be
// mistaken for a block, so a block is made to hold it. The former outer positions are not freed
// here.
void TLineListRefs::SetOuter(TOuterSortPositions* outer) {
    const auto address = reinterpret_cast<std::uintptr_t>(outer);
    if (TBlock* block = Block())
        block->outer = outer;
    else if ((address & kBlockBit) == 0)
        ref_ = address;
    else
        EditableBlock().outer = outer;
}

void TLineListRefs::SetOtherWords(TSortInfoRecList* words) {
    // Setting null on a row without a block does nothing, as the missing block already reads as
    // null and making one would waste memory. The same test guards the two setters below.
    if (words != nullptr || Block() != nullptr)
        EditableBlock().other_words = words;
}

void TLineListRefs::SetTags(TTagPositionsList* tags) {
    if (tags != nullptr || Block() != nullptr)
        EditableBlock().tags = tags;
}

void TLineListRefs::SetStoredRest(TTindralEntryRecStoredRest* rest) {
    if (rest != nullptr || Block() != nullptr)
        EditableBlock().stored_rest = rest;
}

// Deletes the block alone, not the lists it points to. FreeLineLists deletes those first; calling
// this earlier would lose their addresses.
void TLineListRefs::Clear() {
    delete Block();
    ref_ = 0;
}

// ===========================================================================
// TSortInfoRecList

TSortInfoRec TSortInfoRecList::Item(std::int32_t n) const {
    // An index out of range gives a zeroed record instead of failing, so callers can ask for
    // positions that the row does not have.
    return n >= 0 && n < Count() ? items_[static_cast<std::size_t>(n)] : TSortInfoRec{};
}

// Appends n records to those already held. The count is checked against the bytes left, in 64 bits
// so that the product cannot overflow, before the vector grows: a damaged count then fails instead
// of asking for a huge allocation.
bool TSortInfoRecList::ReadFromStream(std::int32_t n, std::int32_t, TStream& stream) {
    if (n < 0 ||
        static_cast<std::int64_t>(n) * static_cast<std::int64_t>(sizeof(TSortInfoRec)) > stream.BytesLeft())
        return false;
    const std::size_t first = items_.size();
    items_.resize(first + static_cast<std::size_t>(n));
    return stream.ReadWhole(items_.data() + first, static_cast<std::int64_t>(n) * sizeof(TSortInfoRec));
}

// Writes the records without their number; SavePositions has to write the count before them.
bool TSortInfoRecList::SaveToStream(TStream& stream) const {
    return items_.empty() ||
           stream.WriteWhole(items_.data(), static_cast<std::int64_t>(items_.size() * sizeof(TSortInfoRec)));
}

// ===========================================================================
// TOuterSortPositions

TOuterSortPositions* TOuterSortPositions::Make(const TSortInfoRec* left, std::int32_t left_count,
                                               const TSortInfoRec* right, std::int32_t right_count) {
    // Copies both sides into one block: a head with the two counts, the left records, then the
    // right records. Negative counts are taken as 0, and with no records at all the result is
    // null, so a row without outer positions costs no allocation.
    left_count = std::max(left_count, 0);
    right_count = std::max(right_count, 0);
    if (left_count == 0 && right_count == 0)
        return nullptr;
    // A narrow head gives each count one byte. When either reaches kWideHead both are stored as
    // 32-bit numbers, because the first byte must stay below kWideHead to be read as a count and
    // not as the mark of a wide head.
    const bool wide = left_count >= kWideHead || right_count >= kWideHead;
    const std::size_t head = wide ? kWideHeadBytes : sizeof head_;
    const std::size_t records = static_cast<std::size_t>(left_count) + static_cast<std::size_t>(right_count);
    const std::size_t bytes = head + records * sizeof(TSortInfoRec);
    // malloc makes the block's bytes an object of this type (it has no
    // constructor to run); the records follow the head.
    auto* block = static_cast<TOuterSortPositions*>(std::malloc(bytes));
    if (block == nullptr)
        throw std::bad_alloc();
    auto* to = reinterpret_cast<unsigned char*>(block);
    if (wide) {
        to[0] = kWideHead;
        // The counts start one byte into the block, after the mark, so they are copied as bytes;
        // Count reads them back in the same way.
        std::memcpy(to + 1, &left_count, sizeof left_count);
        std::memcpy(to + 1 + sizeof left_count, &right_count, sizeof right_count);
    } else {
        to[0] = static_cast<unsigned char>(left_count);
        to[1] = static_cast<unsigned char>(right_count);
    }
    to += head;
    if (left_count > 0)
        std::memcpy(to, left, static_cast<std::size_t>(left_count) * sizeof(TSortInfoRec));
    if (right_count > 0)
        std::memcpy(to + static_cast<std::size_t>(left_count) * sizeof(TSortInfoRec), right,
                    static_cast<std::size_t>(right_count) * sizeof(TSortInfoRec));
    return block;
}

// The store is asked first, as a block may lie in its room and must then not be given to free.
// Null is allowed.
void TOuterSortPositions::Free(TOuterSortPositions* block) {
    if (block != nullptr && !TZudedevanceLineStore::Release(block))
        std::free(block);
}

// Left and right counts lie side by side in both heads, so the right one is one byte further on in
// the narrow head and four bytes further on in the wide one.
std::int32_t TOuterSortPositions::Count(bool right) const {
    if (!WideHead())
        return head_[right ? 1 : 0];
    std::int32_t n;
    std::memcpy(&n, reinterpret_cast<const unsigned char*>(this) + 1 + (right ? sizeof n : 0), sizeof n);
    return n;
}

// The left records begin here and the right ones follow at index LeftCount().
const TSortInfoRec* TOuterSortPositions::Records() const {
    return reinterpret_cast<const TSortInfoRec*>(reinterpret_cast<const unsigned char*>(this) + HeadBytes());
}

TSortInfoRec TOuterSortPositions::Left(std::int32_t n) const {
    // Numbered outwards from the hit: n = 0 is the position next beyond the fixed ones.
    // OuterSortPosition turns span positions into this numbering.
    return n >= 0 && n < LeftCount() ? Records()[n] : TSortInfoRec{};
}

TSortInfoRec TOuterSortPositions::Right(std::int32_t n) const {
    return n >= 0 && n < RightCount() ? Records()[LeftCount() + n] : TSortInfoRec{};
}

// Must agree with the size that Make allocates, or a copy of the block by its size would be cut
// short or run over.
std::size_t TOuterSortPositions::Bytes() const {
    return HeadBytes() + (static_cast<std::size_t>(LeftCount()) + static_cast<std::size_t>(RightCount())) *
                             sizeof(TSortInfoRec);
}

// The stream gets each side's 32-bit count followed by its records, whichever head the block has
// in memory. ReadOuterPositions reads this order back.
bool TOuterSortPositions::SaveToStream(TStream& stream) const {
    const std::int32_t left = LeftCount(), right = RightCount();
    const auto left_bytes = static_cast<std::int64_t>(left) * static_cast<std::int64_t>(sizeof(TSortInfoRec));
    const auto right_bytes =
        static_cast<std::int64_t>(right) * static_cast<std::int64_t>(sizeof(TSortInfoRec));
    return stream.WriteWhole(left) && (left == 0 || stream.WriteWhole(Records(), left_bytes)) &&
           stream.WriteWhole(right) && (right == 0 || stream.WriteWhole(Records() + left, right_bytes));
}

// ===========================================================================
// TCompactTextStats

namespace {

// The fifteen numbers of the statistics, then the merge number.
constexpr std::size_t kTextStatsNumbers = 15;
// Sixteen numbers, so a reference needs 16 codes: 0x70 for number 0 up to 0x7F for number 15.
constexpr std::size_t kCodedNumbers = kTextStatsNumbers + 1;
// The one-byte codes from here up name an earlier coded number.
constexpr std::uint8_t kFirstReference = 0x70;
// A reference must stay below 0x80, as the top bit marks a code of several bytes. With 16 numbers
// the range is used up: 0x70 + 16 is exactly 0x80.
static_assert(kFirstReference + kCodedNumbers <= 0x80);

using TCodedNumbers = std::int32_t[kCodedNumbers];

// Maps a flat index onto the three arrays of five: 0 to 4 are number, 5 to 9 position, 10 to 14
// out_of. Index 12, for example, is out_of[2].
std::int32_t& TextStatsNumber(TSearchStatsRec& stats, std::size_t i) {
    auto& array = i < 5 ? stats.number : i < 10 ? stats.position : stats.out_of;
    return array[i % 5];
}

// The code of a number plus one, u, in 7-bit groups, low first, the top bit
// set on all but the last: one byte below kFirstReference, so that u from
// there to 0x7F takes two. The bytes written (1 to 5).
std::size_t PutCode(std::uint32_t u, std::uint8_t* to) {
    // For example u = 300 gives 0xAC 0x02: the low seven bits, 0x2C, with the top bit set, then
    // 300 >> 7 = 2. The loop runs once before its test, so u = 0x70 gives 0xF0 0x00 and cannot be
    // mistaken for a reference, as a lone 0x70 would be.
    if (u < kFirstReference) {
        to[0] = static_cast<std::uint8_t>(u);
        return 1;
    }
    std::size_t k = 0;
    do {
        to[k++] = static_cast<std::uint8_t>(u | 0x80);
        u >>= 7;
    } while (u >= 0x80);
    to[k++] = static_cast<std::uint8_t>(u);
    return k;
}

// The first of numbers[0] to numbers[i - 1] equal to numbers[i]; i for none.
std::size_t FirstEqual(const TCodedNumbers& numbers, std::size_t i) {
    // The first match is taken, so a reference names the earliest number with that value and
    // TakeCode finds it already decoded.
    std::size_t same = 0;
    while (same < i && numbers[same] != numbers[i])
        ++same;
    return same;
}

// The codes of numbers[first] on, after the `used` bytes of the numbers
// before them, of which the last not 0 ends at `last_end`: the bytes in use
// with trailing zeros left out, or nothing for a number below -1.
std::optional<std::size_t> PutCodes(const TCodedNumbers& numbers, std::size_t first, std::uint8_t* codes,
                                    std::size_t used, std::size_t last_end) {
    // Three things save bytes: small numbers take one byte, a larger number seen before takes a
    // one-byte reference, and zeros at the end are dropped. With 500 as numbers 5 and 10, the
    // first is coded as 501 in two bytes and the second as the single byte 0x75, if no earlier
    // number is 500.
    for (std::size_t i = first; i < kCodedNumbers; ++i) {
        const std::int32_t n = numbers[i];
        if (n < -1)
            return std::nullopt;
        // The cast comes before the addition, so the largest int32 does not overflow. Adding one
        // lets -1 be coded, as 0.
        const std::uint32_t u = static_cast<std::uint32_t>(n) + 1;
        // A number whose code is below kFirstReference fits one byte anyway, so a reference would
        // save nothing.
        const std::size_t same = u >= kFirstReference ? FirstEqual(numbers, i) : i;
        if (same < i)
            codes[used++] = static_cast<std::uint8_t>(kFirstReference + same);
        else
            used += PutCode(u, codes + used);
        // Zeros are written but do not move the end; they count if a number other than 0 follows
        // them. Since TakeCode gives 0 past the end, the dropped ones come back. -1 is not zero
        // and is kept.
        if (n != 0)
            last_end = used;
    }
    return last_end;
}

// Number i, whose code starts at `at`, stepping `at` past it; 0 past the
// end of the codes. `before` holds the numbers before it.
std::int32_t TakeCode(const std::uint8_t* codes, std::size_t used, std::size_t& at,
                      const std::int32_t* before, std::size_t i) {
    // Undoes PutCode and the references. Numbers must be taken in order from 0, both because `at`
    // moves from code to code and because a reference reads an entry of `before`. For 0xAC 0x02
    // the groups give 44 + (2 << 7) = 300, so the number is 299.
    if (at >= used)
        return 0;
    std::uint8_t b = codes[at++];
    if ((b & 0x80) == 0) {
        if (b < kFirstReference)
            return static_cast<std::int32_t>(b) - 1;
        const std::size_t same = b - kFirstReference;
        // A reference to a number that has not been decoded yet gives 0, so an entry of `before`
        // that was never filled is not read.
        return same < i ? before[same] : 0;
    }
    std::uint32_t u = b & 0x7F;
    // Stops after five bytes or at the end of the codes, so a code without its closing byte cannot
    // shift too far or read on.
    for (unsigned shift = 7; at < used && shift < 35; shift += 7) {
        b = codes[at++];
        u |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            break;
    }
    // The subtraction is unsigned: a code of 0 wraps round and comes out as -1.
    return static_cast<std::int32_t>(u - 1);
}

// The statistics as TSearchStatsRec orders them, and back.
void TakeStats(const TSearchStatsRec& stats, TCodedNumbers& numbers) {
    // Works on a copy because TextStatsNumber hands out a reference that can be written through.
    TSearchStatsRec copy = stats;
    for (std::size_t i = 0; i < kTextStatsNumbers; ++i)
        numbers[i] = TextStatsNumber(copy, i);
}
TSearchStatsRec StatsOf(const TCodedNumbers& numbers) {
    TSearchStatsRec stats{};
    for (std::size_t i = 0; i < kTextStatsNumbers; ++i)
        TextStatsNumber(stats, i) = numbers[i];
    return stats;
}

} // namespace

// The form used when the codes do not fit in code_: all sixteen numbers in full, with the merge
// number last. The assertion keeps the array type of Store the same as TCodedNumbers.
struct TCompactTextStats::THeapNumbers {
    static_assert(kMergeNumAt == kTextStatsNumbers);
    TCodedNumbers numbers;
};

// The block's address is kept in the bytes of code_, which need not be aligned for a pointer,
// hence the memcpy. Valid while OnHeap() holds; otherwise these bytes are codes.
TCompactTextStats::THeapNumbers* TCompactTextStats::Heap() const {
    THeapNumbers* heap;
    std::memcpy(&heap, code_, sizeof heap);
    return heap;
}

TSearchStatsRec TCompactTextStats::Get() const {
    if (OnHeap())
        return StatsOf(Heap()->numbers);
    // The array needs no initial values: each entry is filled in turn, and references look at
    // earlier entries alone.
    TCodedNumbers numbers;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kTextStatsNumbers; ++i)
        numbers[i] = TakeCode(code_, used_, at, numbers, i);
    return StatsOf(numbers);
}

// Decodes from the start up to number i and no further, since neither the place of a code nor its
// reference can be known without those before it. The merge number, the last, therefore costs a
// full pass.
std::int32_t TCompactTextStats::Value(std::size_t i) const {
    if (OnHeap())
        return Heap()->numbers[i];
    TCodedNumbers numbers;
    std::size_t at = 0;
    for (std::size_t k = 0; k <= i; ++k)
        numbers[k] = TakeCode(code_, used_, at, numbers, k);
    return numbers[i];
}

// The statistics passed in hold no merge number, so the present one is carried over; without this
// every Set would lose it.
void TCompactTextStats::Set(const TSearchStatsRec& stats) {
    TCodedNumbers numbers;
    TakeStats(stats, numbers);
    numbers[kMergeNumAt] = MergeNum();
    Store(numbers);
}

// Codes all numbers afresh into a buffer with room for the longest case, 16 codes of 5 bytes, and
// copies them into code_ when they fit. Otherwise, or when a number is below -1, the numbers go to
// a heap block in full.
void TCompactTextStats::Store(const std::int32_t (&numbers)[kMergeNumAt + 1]) {
    std::uint8_t codes[kCodedNumbers * 5];
    const std::optional<std::size_t> used = PutCodes(numbers, 0, codes, 0, 0);
    if (used && *used <= kCodeBytes) {
        Free();
        std::memcpy(code_, codes, *used);
        used_ = static_cast<std::uint8_t>(*used);
        return;
    }
    // A block already held is written over, so that a record copied from
    // the row (TindralData's) still reads the row's numbers.
    if (OnHeap()) {
        std::memcpy(Heap()->numbers, numbers, sizeof numbers);
        return;
    }
    // Made before the old codes are dropped, so a failed allocation leaves the record as it was.
    auto* heap = new THeapNumbers;
    std::memcpy(heap->numbers, numbers, sizeof numbers);
    Free();
    std::memcpy(code_, &heap, sizeof heap);
    used_ = kOnHeap;
}

// The out_of numbers come after the number and position groups, hence the offset of two groups.
void TCompactTextStats::SetOutOf(Ttext_stats kind, std::int32_t size) {
    assert(kind < kKinds);
    SetValue(2 * kKinds + kind, size);
}

// Changes one number without coding the earlier ones again. Take three numbers 4, 0, 7 coded in
// three bytes and set number 10 to 9: held is 3, the three bytes are copied, numbers 3 to 9 are
// written as zeros in one byte each, number 10 follows, and the codes end after 11 bytes.
void TCompactTextStats::SetValue(std::size_t i, std::int32_t n) {
    if (OnHeap()) {
        Heap()->numbers[i] = n;
        return;
    }
    // The codes of the numbers before number i stay as they are (those
    // left out at the end are written as zeros); number i and those after
    // it are coded again, as a later one may name number i.
    TCodedNumbers numbers;
    std::size_t starts[kCodedNumbers + 1];
    std::size_t at = 0, held = 0;
    for (std::size_t k = 0; k < kCodedNumbers; ++k) {
        starts[k] = at;
        // Counts the numbers that have a code of their own, as opposed to zeros dropped at the
        // end. Coding must restart no later than the first dropped one, for it has no bytes to
        // copy.
        held += at < used_ ? 1 : 0;
        numbers[k] = TakeCode(code_, used_, at, numbers, k);
    }
    starts[kCodedNumbers] = at;
    numbers[i] = n;
    const std::size_t first = std::min(i, held);
    // Looks back for the last number before `first` that is not 0, so that trailing zeros can
    // still be dropped when nothing after it counts. With 4, 0, 7 and number 2 set to 0, last_end
    // goes back to the end of number 0 and one byte remains.
    std::size_t last_end = 0;
    for (std::size_t k = first; k-- > 0;)
        if (numbers[k] != 0) {
            last_end = starts[k + 1];
            break;
        }
    // Built in a buffer of full size, as the codes may outgrow code_ before it is known whether
    // they fit.
    std::uint8_t codes[kCodedNumbers * 5];
    std::memcpy(codes, code_, starts[first]);
    const std::optional<std::size_t> used = PutCodes(numbers, first, codes, starts[first], last_end);
    if (used && *used <= kCodeBytes) {
        std::memcpy(code_, codes, *used);
        used_ = static_cast<std::uint8_t>(*used);
        return;
    }
    Store(numbers);
}

// Leaves no bytes in use, which Get and Value read as all zeros, the merge number included.
void TCompactTextStats::Free() {
    if (OnHeap())
        delete Heap();
    used_ = 0;
}

// ===========================================================================
// TTagPositionsList

void TTagPositionsList::Clear() {
    // Resets the runs and the extra record; the tag context text and the tag numbers kept beside
    // them are left as they are.
    items_.clear();
    extrainfo = TTagPositionsExtraRec{};
}

// Colours are looked up by the run's 1-based tag number, so number 1 takes tags[0]. Runs whose
// number is outside the given tags keep their colours.
void TTagPositionsList::ChangeColoursTo(const std::vector<TStoredTagRec>& tags) {
    for (TTagPositionRec& r : items_)
        if (r.tagnumber_1Based >= 1 && r.tagnumber_1Based <= static_cast<std::int32_t>(tags.size())) {
            const TStoredTagRec& t = tags[static_cast<std::size_t>(r.tagnumber_1Based - 1)];
            r.tag_colours = {t.foreground_colour, t.background_colour};
        }
}

// The run is emptied, not removed, so the indexes of the other runs stay the same.
void TTagPositionsList::SetToZeroLength(std::int32_t n) {
    if (n >= 0 && n < Count())
        items_[static_cast<std::size_t>(n)].used_length = 0;
}

// An index out of range gives tag number -1 here, whereas TagNumber gives 0 for it; callers must
// test for the one that belongs to the method they use.
TTagPositionRec TTagPositionsList::Item(std::int32_t n) const {
    if (n >= 0 && n < Count())
        return items_[static_cast<std::size_t>(n)];
    TTagPositionRec none{};
    none.tagnumber_1Based = -1;
    return none;
}

std::int32_t TTagPositionsList::TagNumber(std::int32_t n) const {
    return n >= 0 && n < Count() ? items_[static_cast<std::size_t>(n)].tagnumber_1Based : 0;
}

// The sign of the count tells the layout: a negative one says that an extra record comes before
// the runs. A count of -3 means the extra record and then three runs; 3 means three runs alone.
bool TTagPositionsList::ReadFromStream(std::int32_t count, TStream& stream) {
    if (count < 0 && !stream.ReadWhole(extrainfo))
        return false;
    // The magnitude of the most negative count does not fit an int32.
    const std::int64_t n = count < 0 ? -static_cast<std::int64_t>(count) : count;
    // Checked before the vector grows, so a damaged count is refused instead of causing a huge
    // allocation.
    if (n * static_cast<std::int64_t>(sizeof(TTagPositionRec)) > stream.BytesLeft())
        return false;
    const std::size_t first = items_.size();
    items_.resize(first + static_cast<std::size_t>(n));
    if (!stream.ReadWhole(items_.data() + first, n * static_cast<std::int64_t>(sizeof(TTagPositionRec))))
        return false;
    // A list stored without the extra record learns from its runs whether
    // the hit begins with a tag.
    if (extrainfo.version == 0)
        for (std::size_t k = first; k < items_.size(); ++k)
            if (items_[k].tag_position == extrainfo.centre_sw_position)
                extrainfo.search_word_started_with_Tag = 1;
    return true;
}

// Writes the extra record every time, so the caller must store the count as a negative number, as
// the entry's SaveToStream does.
bool TTagPositionsList::SaveToStream(TStream& stream) {
    // Version 0 makes ReadFromStream work out from the runs whether the hit begins with a tag;
    // raising the version keeps that step for lists stored without the extra record.
    extrainfo.version = std::max(extrainfo.version, 2);
    return stream.WriteWhole(extrainfo) &&
           (items_.empty() || stream.WriteWhole(items_.data(), static_cast<std::int64_t>(
                                                                   items_.size() * sizeof(TTagPositionRec))));
}

// ===========================================================================
// TZudedevanceEntry

// A long list has a row per line: every 8 bytes here are 8 bytes a line
// in the store (the heap rounds a block to 16 bytes beyond an 8-byte
// header: a row of 248 bytes takes 256 there).
static_assert(sizeof(TZudedevanceEntry) <= 152);

void* TZudedevanceEntry::operator new(std::size_t bytes) {
    return ::operator new(bytes);
}

// Places the row in the store's room or on the heap. A delete expression has no store argument, so
// both forms of new end in the same operator delete, which goes through FreeObject.
void* TZudedevanceEntry::operator new(std::size_t bytes, TZudedevanceLineStore& store) {
    return store.RoomOrHeap(bytes, alignof(TZudedevanceEntry));
}

void TZudedevanceEntry::operator delete(void* row) {
    TZudedevanceLineStore::FreeObject(row);
}

// Only when the row's making fails in the store's room.
void TZudedevanceEntry::operator delete(void* row, TZudedevanceLineStore&) {
    TZudedevanceEntry::operator delete(row);
}

// The row takes over the line text and lists that rec refers to: the destructor frees them, so the
// caller must not.
TZudedevanceEntry::TZudedevanceEntry(TZudedevanceList* AParent, const TTindralEntryRec& rec)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), fData(rec) {
    StartRowState();
}

TZudedevanceEntry::TZudedevanceEntry(TZudedevanceList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {
    StartRowState();
}

// The text width follows the owning list, overriding what a copied record says; without a list the
// texts count as 8-bit.
void TZudedevanceEntry::StartRowState() {
    fData.texts_wide = OwnerList() && OwnerList()->IsTextFormatUnicode();
    fData.found_both_ends_of_sentence = false;
    ClearHighlight();
}

TZudedevanceEntry::~TZudedevanceEntry() {
    FreeAll();
}

// The order matters: FreeLineTexts reaches the tag context through the tag list, which
// FreeLineLists deletes. In the other order that text would leak.
void TZudedevanceEntry::FreeAll() {
    FreeLineTexts(fData, fData.texts_wide);
    FreeLineLists(fData);
}

// The old data must be freed before the record is overwritten, or its pointers are lost. The width
// is carried over because it belongs to the list and not to the hit.
void TZudedevanceEntry::ZeroTheDataRec() {
    FreeAll();
    const bool wide = fData.texts_wide;
    fData = TTindralEntryRec{};
    fData.texts_wide = wide;
}

// Reading never allocates: a row without a stored rest shares one block of zeros. Writers must use
// EditableExtraBlock, which gives the row its own.
const TTindralEntryRecExtraBase& TZudedevanceEntry::ExtraBlock() const {
    static const TTindralEntryRecExtraBase zero{};
    const TTindralEntryRecStoredRest* rest = fData.lists.StoredRest();
    return rest ? rest->extra : zero;
}

TTindralEntryRecExtraBase& TZudedevanceEntry::EditableExtraBlock() {
    return EditableStoredRest(fData).extra;
}

// The cast is unchecked and relies on the constructors, which accept no other kind of parent. The
// result is null for a row without a list.
TZudedevanceList* TZudedevanceEntry::OwnerList() const {
    return static_cast<TZudedevanceList*>(Parent);
}

// Converts the line and the tag context from code page cp and then marks the row as wide. A row
// that is already wide is left alone, so a second call does nothing.
void TZudedevanceEntry::ConvertEntryToUnicode(std::uint32_t cp) {
    if (fData.texts_wide)
        return;
    const auto convert = [cp](void*& text) {
        if (!text)
            return;
        const UnicodeString wide = CodePageToUnicode(cp, static_cast<const char*>(text));
        // The new text exists before the old one is freed, and the old one is freed as 8-bit, the
        // width in which it was made.
        void* made = Global_NewFuncts[1](wide.c_str());
        FreeLineText(text, false);
        text = made;
    };
    // The conversion below reads up to a terminator, which a shared line lacks. The two counts
    // must be cleared as well, or the new text would still be treated as shared.
    if (fData.line_shared_chars != 0) {
        // A shared line becomes a text of its own first.
        void* own = NewLineCopy(fData, false);
        FreeLineText(fData.conc_line, false);
        fData.conc_line = own;
        fData.line_shared_chars = fData.line_blanks = 0;
    }
    convert(fData.conc_line);
    if (TTagPositionsList* tags = fData.lists.Tags())
        convert(tags->tagfile_tag_context);
    fData.texts_wide = true;
}

// Rows match when the hit stands at the same index and up to 500 characters around it are equal.
// With midpoint 400 characters 150 to 649 are compared; with midpoint 100 the stretch starts at 0.
// If either line ends before the stretch does, the whole lines must be equal. The source file
// plays no part.
bool TZudedevanceEntry::IsDuplicateOf(TKNBaseListObject* another) {
    auto* other = dynamic_cast<TZudedevanceEntry*>(another);
    if (!other || other->fData.midpoint != fData.midpoint || other->fData.texts_wide != fData.texts_wide)
        return false;
    // One buffer for each line, as both may be shared and both copies are needed at once.
    std::vector<char> scratch_a, scratch_b;
    const void* a = LineAsTerminated(fData, fData.texts_wide, scratch_a);
    const void* b = LineAsTerminated(other->fData, fData.texts_wide, scratch_b);
    const std::int32_t len_a = LengthOf(a, fData.texts_wide);
    const std::int32_t len_b = LengthOf(b, fData.texts_wide);
    const std::int32_t from = std::max(0, fData.midpoint - 250);
    constexpr std::int32_t compared = 500;
    if (len_a - from < compared || len_b - from < compared)
        return len_a == len_b && (len_a == 0 || SameChars(a, b, fData.texts_wide, 0, len_a));
    return SameChars(a, b, fData.texts_wide, from, compared);
}

TNumberDisplayAndSinglesRec TZudedevanceEntry::GetAValueAsSingle(std::int32_t row, std::int32_t true_column) {
    return Parent ? Parent->NumericalData(true_column, row) : TNumberDisplayAndSinglesRec{};
}

// The code page comes from the parent list and is 0 without one; it has no effect on a UTF-16
// line.
UnicodeString TZudedevanceEntry::LineAsString() const {
    std::vector<char> scratch;
    return TextOf(LineAsTerminated(fData, fData.texts_wide, scratch), fData.texts_wide,
                  Parent ? Parent->CodePage() : 0);
}

UnicodeString TZudedevanceEntry::TagContextAsString() const {
    return TextOf(TagContextOf(fData), fData.texts_wide, Parent ? Parent->CodePage() : 0);
}

UnicodeString TZudedevanceEntry::GetAWordAsString(std::int32_t row, std::int32_t column) {
    switch (column) {
    case 1:
        return LineAsString();
    case 2:
        return GetCategory(2).s;
    case 3:
        return TagContextAsString();
    case 13: {
        TZudedevanceList* list = OwnerList();
        TZudedevanceHolderAccess* holder = list ? list->Holder() : nullptr;
        TTindralFilenamelist* files = holder ? holder->SourceFiles() : nullptr;
        if (!files)
            return {};
        // The file number counts from 1 and the list of names from 0.
        const UnicodeString name = files->GetFullFilename(fData.filenum_1_based_original - 1, true);
        // The full path is given for the status bar or when the settings ask for it; otherwise the
        // folder is cut off.
        if (list->DataIsForStatusbar || list->Settings().show_full_filename_path)
            return name;
        return ExtractFileName(name);
    }
    default:
        return TKNBaseListObject::GetAWordAsString(row, column);
    }
}

// Column 2, the category, is the one column that can be set; text for other columns is ignored.
void TZudedevanceEntry::SetAWordAsString(std::int32_t, std::int32_t column, const UnicodeString& text) {
    if (column == 2)
        SetCategoryString(text, 2);
}

// The length of the line in characters, counting the blanks that a shared line stands for without
// holding them.
std::int32_t TZudedevanceEntry::MainWordLength() {
    return fData.conc_line ? LineCharsOf(fData, fData.texts_wide).Length() : 0;
}

// Three states must stay distinct: never counted gives a default record, counted without a match
// gives the number 0, and counted with matches gives what the list keeps for this row. If the list
// no longer has it, the answer is 0 matches.
THighlightNumAndPos TZudedevanceEntry::Highlight() const {
    if (!fData.highlight_counted)
        return THighlightNumAndPos{};
    if (!fData.highlight_matched)
        return THighlightNumAndPos{0, {}};
    const TZudedevanceList* list = OwnerList();
    const THighlightNumAndPos* kept = list ? list->HighlightMatchesOf(*this) : nullptr;
    return kept ? *kept : THighlightNumAndPos{0, {}};
}

// The row holds two flags and the list holds the matches, so without a list nothing can count as
// counted. A negative number sets the row back to not counted.
void TZudedevanceEntry::SetHighlight(const THighlightNumAndPos& counted) {
    TZudedevanceList* list = OwnerList();
    fData.highlight_counted = list != nullptr && counted.Highlight_number >= 0;
    fData.highlight_matched = fData.highlight_counted && counted.Highlight_number > 0;
    if (list != nullptr)
        list->KeepHighlightMatches(*this, counted);
}

void TZudedevanceEntry::ClearHighlight() {
    fData.highlight_counted = false;
    fData.highlight_matched = false;
}

// For n = 40 and midpoint 100 the text starts at 100 - 20 - 1 = 79 and ends at 118. Near the start
// of the line it begins at 0, and near the end it is shorter than n.
UnicodeString TZudedevanceEntry::ZudedevanceCharactersAroundMidpoint(std::int32_t n) const {
    const UnicodeString line = LineAsString();
    const std::int32_t from = std::max(0, fData.midpoint - n / 2 - 1);
    if (n <= 0 || from >= static_cast<std::int32_t>(line.size()))
        return {};
    return line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(n));
}

// Writes the parts in the order in which ReadBody expects them. The running result stands last in
// each step, so later parts are still written after one has failed; the false result is what tells
// the caller.
bool TZudedevanceEntry::SaveToStream(TStream& stream) {
    try {
        // Set before StoredBlockOf copies the record, so that the new number reaches the stream.
        fData.ExtraTindralEntryDatNum = 2;
        bool ok = stream.WriteWhole(StoredBlockOf(fData));
        ok = stream.WriteWhole(ExtraBlock()) && ok;
        // A list of a million rows is saved through one copy a thread.
        thread_local std::vector<char> line_scratch;
        ok = WriteUnknownLengthPointer(stream, LineAsTerminated(fData, fData.texts_wide, line_scratch),
                                       fData.texts_wide) &&
             ok;
        ok = WriteUnknownLengthPointer(stream, TagContextOf(fData), fData.texts_wide) && ok;
        ok = SavePositions(fData.lists.OtherWords(), stream) && ok;
        TTagPositionsList* tags = fData.lists.Tags();
        // Negative on purpose: it tells the reader that the extra record comes before the runs. A
        // tag list without runs gives 0 and is not written at all.
        const std::int32_t tag_count = tags ? -tags->Count() : 0;
        ok = stream.WriteWhole(tag_count) && ok;
        if (tag_count != 0)
            ok = tags->SaveToStream(stream) && ok;
        // Without outer positions two zero counts are written, one for each side, because the
        // reader asks for both in any case.
        if (const TOuterSortPositions* outer = fData.lists.Outer())
            ok = outer->SaveToStream(stream) && ok;
        else
            ok = stream.WriteWhole(std::int32_t{0}) && stream.WriteWhole(std::int32_t{0}) && ok;
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

// Empties the row before reading, so that nothing of the old hit is leaked or mixed in. After a
// false result the row may be partly filled; what it has taken is still its own and is freed with
// it.
bool TZudedevanceEntry::ReadFromStream(TStream& stream) {
    ClearHighlight();
    FreeAll();
    fData = TTindralEntryRec{};
    fData.texts_wide = OwnerList() && OwnerList()->IsTextFormatUnicode();
    try {
        return ReadBody(stream);
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// The oldest layout's head mapped onto the current fields.
void TakeOldestHead(const std::uint8_t* head, TTindralEntryRec& rec) {
    rec.hit_characters = ValueAt<std::uint32_t>(head, 0);
    rec.byte_position = ValueAt<std::int32_t>(head, 4);
    rec.word_num = ValueAt<std::int32_t>(head, 8);
    rec.filenum_1_based_original = ValueAt<std::int32_t>(head, 16);
    rec.sw_number = ValueAt<std::int32_t>(head, 20);
    rec.percent_of_file = head[24];
    SetStoredFlag(rec, sf_has_percent, head[25]);
    rec.ExtraTindralEntryDatNum = head[26];
    // A tag list is made just for a value other than 0, since a missing list reads as 0 anyway.
    if (head[27] != 0)
        EditableTagList(rec).tag_context_sort_Ptrpos = head[27];
    // The old layout has the midpoint in 16 bits; it is read with its sign and widened.
    rec.midpoint = ValueAt<std::int16_t>(head, 28);
    TFixedSortPositions positions;
    std::memcpy(positions.data(), head + kOldestFixedPositionsAt, sizeof positions);
    rec.fixed_sort_positions.Set(positions);
}

// The first row of a list in the oldest layout asks how its texts were
// written; the list's text format follows the answer.
void AskOldestLayoutTextFormat(TZudedevanceList& list) {
    using namespace GeneralRuntime2Const;
    ShowMessageBox(u"Korvane", KNANoLongerCurre(), mbOKOnly, TMsgDlgIcon::Information);
    TZudedevanceHolderAccess* holder = list.Holder();
    TTindralFilenamelist* sources = holder ? holder->SourceFiles() : nullptr;
    const UnicodeString first_text =
        sources != nullptr && sources->Count() > 0 ? sources->GetFullFilename(0, false) : UnicodeString();
    const bool unicode = Kvane_error_dlgs_1::AssumeTextFileXIsInUnicodeQ(nullptr, first_text) == fc_UTF16;
    ShowMessageBox(u"Korvane",
                   Format(KNTryingX(), {unicode ? UnicodeString(u"Unicode") : UnicodeString(u"ANSI")}),
                   mbOKOnly, TMsgDlgIcon::Information);
    // ReadBody asks the list for its format again after this call, so that the row being read
    // follows the answer too.
    list.SetUnicode(unicode);
}

} // namespace

// Keeps the text if it has characters and frees it otherwise, so a row is not given a tag list for
// an empty context. Returns true for a text that was there but empty, which ReadBody passes on to
// KeepReadEmptyTagContext.
bool TZudedevanceEntry::KeepReadTagContext(void* context) {
    const bool empty = context != nullptr && LengthOf(context, fData.texts_wide) == 0;
    if (context == nullptr || empty)
        FreeLineText(context, fData.texts_wide);
    else
        EditableTagList(fData).tagfile_tag_context = context;
    return empty;
}

// Called after the tag runs have been read: if they made a tag list, the empty text is put back
// there, so that empty and missing stay distinct. Without a list nothing is made.
void TZudedevanceEntry::KeepReadEmptyTagContext(bool read_empty) {
    TTagPositionsList* tags = fData.lists.Tags();
    if (read_empty && tags != nullptr && tags->tagfile_tag_context == nullptr) {
        // A wide zero serves both widths, as its first byte is also an 8-bit terminator.
        static const char16_t none[1] = {0};
        tags->tagfile_tag_context = Global_NewFuncts[fData.texts_wide ? 1 : 0](none);
    }
}

bool TZudedevanceEntry::ReadExtraBlock(TStream& stream) {
    TTindralEntryRecExtraBase block;
    if (!stream.ReadWhole(block))
        return false;
    // Compared with what the row would answer anyway, zeros when it has no stored rest, so an
    // ordinary block costs the row no memory.
    if (std::memcmp(&block, &ExtraBlock(), sizeof block) != 0)
        EditableExtraBlock() = block;
    return true;
}

bool TZudedevanceEntry::ReadOuterPositions(TStream& stream, std::int32_t version) {
    // A count below zero stands for no records, as it always has.
    const auto read_side = [&](TSortInfoRecList& side) {
        const std::int32_t n = ReadCount(stream);
        return n <= 0 || side.ReadFromStream(n, version, stream);
    };
    // Read into temporary lists because Make needs both counts before it can size its single
    // block; it copies the records, so the lists may go afterwards.
    TSortInfoRecList left, right;
    if (!read_side(left) || !read_side(right))
        return false;
    fData.lists.SetOuter(
        TOuterSortPositions::Make(left.Records(), left.Count(), right.Records(), right.Count()));
    return true;
}

// Reads one entry: head, extra block, line, tag context, other context words, tag runs, outer
// positions. The parts have no marks between them, so each must be read or skipped in full for the
// next to begin in the right place.
bool TZudedevanceEntry::ReadBody(TStream& stream) {
    TZudedevanceList* list = OwnerList();
    TZudedevanceHolderAccess* holder = list ? list->Holder() : nullptr;
    // Without a list there is no stored version to ask, so the layout with the extra block is
    // assumed.
    const std::int32_t version = list ? list->GetVersionNumber() : kTindralEntryExtraBlockVersion;

    std::int32_t first = 0;
    ReadOrRaise(stream, &first, sizeof first);
    // The first four bytes are looked at and then given back, as they belong to the head whichever
    // layout it has.
    stream.Seek(-4, soCurrent);
    // Zero and the negated sentinel are accepted as well as the sentinel itself.
    const bool sentinel_ok = first == 0 || first == kTindralEntrySentinel || first == -kTindralEntrySentinel;
    const bool oldest = version < 24 && !sentinel_ok;
    // From version 24 on every entry carries the sentinel: anything else is
    // a damaged file.
    if (version >= 24 && !sentinel_ok)
        return false;
    if (oldest) {
        // The question is asked once, while the list has no rows yet.
        if (list && list->Count() == 0)
            AskOldestLayoutTextFormat(*list);
        if (holder)
            holder->SetReadingOldEntries(true);
        if (list)
            list->fOldestLayoutRead = true;
        // Asked again because the answer may have changed the list's format since ReadFromStream
        // set this; the texts below are read in this width.
        fData.texts_wide = list && list->IsTextFormatUnicode();
    }

    if (oldest) {
        std::uint8_t head[kOldestHeadBytes];
        if (!stream.ReadWhole(head, kOldestHeadBytes))
            return false;
        TakeOldestHead(head, fData);
    } else {
        TTindralEntryRecBase block;
        if (!stream.ReadWhole(block))
            return false;
        TakeStoredBlock(block, fData);
        // Before version 23 the percentage stands in the byte that is now spare.
        if (version < 23)
            fData.percent_of_file = block.spare_percent_of_file;
    }
    if (version >= kTindralEntryExtraBlockVersion && !ReadExtraBlock(stream))
        return false;

    TTindralFilenamelist* files = holder ? holder->SourceFiles() : nullptr;
    const std::int32_t n_files = files ? files->Count() : 0;
    // A file number outside the source list does not stop the reading; the list is just marked.
    if (list && (fData.filenum_1_based_original < 1 || fData.filenum_1_based_original > n_files))
        list->Dud_TDR_Filenames_found = true;
    // When the flags are not stored, the holder works them out from the search word. This has to
    // come before the repair of the hit's length further down, which tests the flag.
    if (holder && !holder->SearchWordTagsStored())
        SetStoredFlag(fData, sf_sw_contains_a_tag, holder->SearchWordContainsTag(fData.sw_number) ? 1 : 0);

    fData.conc_line = ReadUnknownLengthPointer(stream, fData.texts_wide);
    // Before version 22 the length is taken from the read just made. It must stand between the two
    // text reads, so that it speaks of the line and not of the tag context.
    if (version < 22)
        fData.conc_line_chars = temp_pointer_chars_allocated;
    const bool empty_tag_context = KeepReadTagContext(ReadUnknownLengthPointer(stream, fData.texts_wide));

    fData.has_context_word_list = true;
    if (oldest) {
        // Checked first, so that a cut-off entry is refused here instead of being stepped past the
        // end of the stream.
        if (stream.BytesLeft() < kOldestContextWordBytes)
            return false;
        stream.Seek(kOldestContextWordBytes, soCurrent);
    } else if (!ReadPositions(fData, ReadCount(stream), version, stream)) {
        return false;
    }

    const std::int32_t tag_count = ReadCount(stream);
    if (tag_count != 0) {
        TTagPositionsList& tags = EditableTagList(fData);
        // Set before the runs are read, since a list stored without the extra record compares each
        // run with this position. An extra record in the stream replaces it. Element 5 is span
        // position 50, the hit, as the fixed positions start at 45.
        tags.extrainfo.centre_sw_position = fData.midpoint + fData.fixed_sort_positions[5].start_position;
        if (!tags.ReadFromStream(tag_count, stream))
            return false;
        // A zero for the hit's own position means that the sort numbers were not stored, so they
        // are worked out from the runs.
        if (tags.extrainfo.tag_sort_numbers_1Based[5] == 0)
            ComputeTagSortNumbers(fData);
        tags.HasTagFileData = true;
    }
    KeepReadEmptyTagContext(empty_tag_context);
    if (!ReadOuterPositions(stream, version))
        return false;

    TSortInfoRec hit = fData.fixed_sort_positions[5];
    // A negative length for a hit that contains a tag is replaced by the low 16 bits of
    // hit_characters: 0x00020005 gives 5.
    if (fData.sw_contains_a_tag && hit.coll_length < 0) {
        hit.coll_length = static_cast<std::int16_t>(fData.hit_characters & 0xFFFF);
        fData.fixed_sort_positions.Set(5, hit);
    }
    // Comes last, when each earlier failure has already returned, so the store is given the line
    // of a complete entry.
    if (list)
        list->KeepLineInStore(fData, fData.texts_wide);
    return true;
}

// ===========================================================================
// Helpers on a line record

TSortInfoRec OuterSortPosition(const TTindralEntryRec& rec, std::int32_t position) {
    // Serves positions outside 45 to 55: 44 is Left(0), 40 is Left(4) and 56 is Right(0). A
    // position inside the fixed range gives a negative index and so a zeroed record.
    const TOuterSortPositions* outer = rec.lists.Outer();
    if (outer == nullptr)
        return TSortInfoRec{};
    if (position < span_L05)
        return outer->Left(span_L05 - 1 - position);
    return outer->Right(position - span_R05 - 1);
}

// The outermost span position the row has on one side. Three left records give 45 - 3 = 42; with
// none the answer is the edge of the fixed range.
std::int32_t OuterSpanPosition(const TTindralEntryRec& rec, bool left) {
    const TOuterSortPositions* outer = rec.lists.Outer();
    if (left)
        return span_L05 - (outer ? outer->LeftCount() : 0);
    return span_R05 + (outer ? outer->RightCount() : 0);
}

// Steps outwards from the hit and returns the last position before an empty one, a barrier of at
// least stop_level, or the limit. With limit 53 and such a barrier at 52 the result is 51. A
// stop_level of 0 ignores barriers. The result is the hit itself when the first step is blocked.
std::int32_t WalkSpanUntilBarrier(bool rightwards, std::int32_t limit, std::uint8_t stop_level,
                                  const TTindralEntryRec& rec) {
    std::int32_t pos = span_Centre;
    if (rightwards) {
        while (pos < limit && pos < span_R51) {
            const TSortInfoRec next = GetSortPosition(rec, pos + 1);
            if (next.coll_length == 0 || (stop_level != 0 && next.barrier >= stop_level))
                break;
            ++pos;
        }
    } else {
        while (pos > limit && pos > span_L50) {
            const TSortInfoRec next = GetSortPosition(rec, pos - 1);
            if (next.coll_length == 0 || (stop_level != 0 && next.barrier >= stop_level))
                break;
            --pos;
        }
    }
    return pos;
}

// Text in the store goes back there; other text is freed by the function for its width, so `wide`
// must be the width in which it was made.
void FreeLineText(void* text, bool wide) {
    if (text != nullptr && !TZudedevanceLineStore::Release(text))
        Global_DeleteFuncts[wide ? 1 : 0](text);
}

char16_t TLineChars::At(std::int32_t i) const {
    // Indexes from `held` on stand for the blanks that a shared line leaves out. There is no check
    // for a negative index.
    if (i >= held)
        return u' ';
    // The 8-bit character goes through unsigned char, so that 0xE9 becomes 0x00E9 and not 0xFFE9.
    return wide ? static_cast<const char16_t*>(text)[i]
                : static_cast<char16_t>(static_cast<const unsigned char*>(text)[i]);
}

TLineChars LineCharsOf(const TTindralEntryRec& rec, bool wide) {
    TLineChars chars;
    chars.text = rec.conc_line;
    chars.wide = wide;
    if (rec.conc_line == nullptr)
        return chars;
    // A shared line must not be measured, as no terminator ends it; its two counts are used
    // instead. A count of 0 marks a line with a text of its own.
    if (rec.line_shared_chars != 0) {
        chars.held = rec.line_shared_chars;
        chars.blanks = rec.line_blanks;
    } else {
        chars.held = Global_LengthFuncts[wide ? 1 : 0](rec.conc_line);
    }
    return chars;
}

// Returns the line itself when it has its own terminator, so `scratch` is filled for shared lines
// alone. Then 5 held characters and 3 blanks become 8 characters and a terminator, 18 bytes when
// wide. The result lasts no longer than the record's line and `scratch` do.
const void* LineAsTerminated(const TTindralEntryRec& rec, bool wide, std::vector<char>& scratch) {
    if (rec.conc_line == nullptr || rec.line_shared_chars == 0)
        return rec.conc_line;
    const TLineChars chars = LineCharsOf(rec, wide);
    const std::size_t unit = wide ? 2 : 1;
    const auto held = static_cast<std::size_t>(chars.held);
    const auto length = static_cast<std::size_t>(chars.Length());
    scratch.resize((length + 1) * unit);
    std::memcpy(scratch.data(), chars.text, held * unit);
    if (wide) {
        auto* out = reinterpret_cast<char16_t*>(scratch.data());
        std::fill(out + held, out + length, u' ');
        out[length] = 0;
    } else {
        std::fill(scratch.data() + held, scratch.data() + length, ' ');
        scratch[length] = 0;
    }
    return scratch.data();
}

// A new text that the caller owns, with the left-out blanks written in; null when there is no
// line.
void* NewLineCopy(const TTindralEntryRec& rec, bool wide) {
    std::vector<char> scratch;
    const void* line = LineAsTerminated(rec, wide, scratch);
    return line ? Global_NewFuncts[wide ? 1 : 0](line) : nullptr;
}

void FreeLineTexts(TTindralEntryRec& rec, bool wide) {
    FreeLineText(rec.conc_line, wide);
    if (TTagPositionsList* tags = rec.lists.Tags()) {
        FreeLineText(tags->tagfile_tag_context, wide);
        // The list outlives its text here, so the pointer is cleared to keep a later free from
        // repeating this one.
        tags->tagfile_tag_context = nullptr;
    }
    rec.conc_line = nullptr;
    // Counts left over from a shared line would make the next text look shared.
    rec.line_shared_chars = rec.line_blanks = 0;
}

// The lists go first and the block that points to them last, in Clear. The tag context is not
// freed here: FreeLineTexts must have run before.
void FreeLineLists(TTindralEntryRec& rec) {
    delete rec.lists.OtherWords();
    delete rec.lists.Tags();
    TOuterSortPositions::Free(rec.lists.Outer());
    delete rec.lists.StoredRest();
    rec.extras.Free();
    rec.fixed_sort_positions.Free();
    rec.lists.Clear();
}

// A row without a tag list has no context. The three functions below follow the same rule with 0,
// so asking never makes a list.
const void* TagContextOf(const TTindralEntryRec& rec) {
    const TTagPositionsList* tags = rec.lists.Tags();
    return tags ? tags->tagfile_tag_context : nullptr;
}

std::int32_t TagNumberOf(const TTindralEntryRec& rec) {
    const TTagPositionsList* tags = rec.lists.Tags();
    return tags ? tags->tag_number_1_based : 0;
}

std::int32_t TagContextDistanceOf(const TTindralEntryRec& rec) {
    const TTagPositionsList* tags = rec.lists.Tags();
    return tags ? tags->tag_context_distance_from_SW : 0;
}

std::uint8_t TagContextSortPtrposOf(const TTindralEntryRec& rec) {
    const TTagPositionsList* tags = rec.lists.Tags();
    return tags ? tags->tag_context_sort_Ptrpos : 0;
}

namespace {

// The list a record refers to through `get`, made empty (and referred to
// through `set`) when it has none.
template <class List>
List& ListMadeIfNone(TTindralEntryRec& rec, List* (TLineListRefs::*get)() const,
                     void (TLineListRefs::*set)(List*)) {
    if (List* list = (rec.lists.*get)())
        return *list;
    // Held by the unique_ptr while `set` runs, because that may have to allocate a block and
    // throw; the list is released once the record refers to it.
    auto list = std::make_unique<List>();
    (rec.lists.*set)(list.get());
    return *list.release();
}

} // namespace

// Gives the row an empty tag list if it has none, so use it for writing; TagContextOf and the
// functions after it read without this cost.
TTagPositionsList& EditableTagList(TTindralEntryRec& rec) {
    return ListMadeIfNone(rec, &TLineListRefs::Tags, &TLineListRefs::SetTags);
}

TSortInfoRecList& EditableOtherWords(TTindralEntryRec& rec) {
    return ListMadeIfNone(rec, &TLineListRefs::OtherWords, &TLineListRefs::SetOtherWords);
}

TTindralEntryRecStoredRest& EditableStoredRest(TTindralEntryRec& rec) {
    return ListMadeIfNone(rec, &TLineListRefs::StoredRest, &TLineListRefs::SetStoredRest);
}

namespace {

bool AllZero(const std::uint8_t* bytes, std::size_t n) {
    return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0; });
}

// One field copied, a whole array included.
template <class T> void CopyField(T& to, const T& from) {
    // Arrays cannot be assigned, so they are copied as bytes. Fields whose types differ between
    // the two records do not match this template and need one of the overloads below.
    if constexpr (std::is_array_v<T>)
        std::memcpy(to, from, sizeof to);
    else
        to = from;
}
// Positions 45 to 55 between their stored records and a row's codes.
void CopyField(TFixedSortPositions& to, const TCompactSortPositions& from) {
    to = from.Get();
}
void CopyField(TCompactSortPositions& to, const TFixedSortPositions& from) {
    to.Set(from);
}
// The text date between its stored bits and a row's number for it.
void CopyField(double& to, const TTextDate& from) {
    to = from;
}
void CopyField(TTextDate& to, const double& from) {
    to = from;
}

// The fields the stored block and the record keep under the same names: one
// list for saving and reading alike, so that the two cannot drift apart.
template <class To, class From> void CopySharedFields(To& to, const From& from) {
    // The target comes first: StoredBlockOf passes the block there and TakeStoredBlock the record.
    // A field left out here is lost both ways.
    CopyField(to.byte_position, from.byte_position);
    CopyField(to.hit_characters, from.hit_characters);
    CopyField(to.word_num, from.word_num);
    CopyField(to.filenum_1_based_original, from.filenum_1_based_original);
    CopyField(to.sw_number, from.sw_number);
    CopyField(to.ExtraTindralEntryDatNum, from.ExtraTindralEntryDatNum);
    CopyField(to.midpoint, from.midpoint);
    CopyField(to.fixed_sort_positions, from.fixed_sort_positions);
    CopyField(to.sw_starts, from.sw_starts);
    CopyField(to.sw_finishes, from.sw_finishes);
    CopyField(to.conc_line_chars, from.conc_line_chars);
    CopyField(to.percent_of_file, from.percent_of_file);
    CopyField(to.context_word_span, from.context_word_span);
    CopyField(to.textfile_date, from.textfile_date);
}

// The spare bytes, between the stored block and a record's stored rest.
template <class To, class From> void CopySpareBytes(To& to, const From& from) {
    CopyField(to.spare_percent_of_file, from.spare_percent_of_file);
    CopyField(to.spare_showing_empty_tag_by_SW, from.spare_showing_empty_tag_by_SW);
    CopyField(to.spare_bytes, from.spare_bytes);
    CopyField(to.spare, from.spare);
    CopyField(to.padding, from.padding);
}

} // namespace

// Gathers the stored form from the record, its tag list, its statistics and its stored rest. The
// block starts as zeros, so a part that the row lacks is written as zero.
TTindralEntryRecBase StoredBlockOf(const TTindralEntryRec& rec) {
    TTindralEntryRecBase block{};
    block.sentinel = kTindralEntrySentinel;
    CopySharedFields(block, rec);
    block.tag_context_sort_Ptrpos = TagContextSortPtrposOf(rec);
    block.tag_context_distance_from_SW = TagContextDistanceOf(rec);
    block.tag_number_1_based = TagNumberOf(rec);
    // Written as zero, and TakeStoredBlock does not look at it.
    block.pExtraBase = 0;
    block.merge_num = rec.extras.MergeNum();
    block.extras = rec.extras.Get();
    const TTindralEntryRecStoredRest* rest = rec.lists.StoredRest();
    if (rest != nullptr) {
        CopySpareBytes(block, *rest);
        block.zudedevance_line_mean_word_rank = rest->zudedevance_line_mean_word_rank;
    }
    const bool flags[4] = {rec.has_percent, rec.is_current_grid_row, rec.sw_contains_a_tag,
                           rec.converted_to_Unicode};
    // The order of both arrays must be that of TStoredFlag, as the same index picks the entry in
    // stored_flags.
    std::uint8_t* bytes[4] = {&block.has_percent, &block.is_current_grid_row, &block.sw_contains_a_tag,
                              &block.converted_to_Unicode};
    for (std::size_t n = 0; n < 4; ++n) {
        // A stored value above 1 stands while the flag is still set.
        const std::uint8_t stored = rest != nullptr ? rest->stored_flags[n] : 0;
        *bytes[n] = flags[n] ? (stored > 1 ? stored : 1) : 0;
    }
    return block;
}

void TakeStoredBlock(const TTindralEntryRecBase& block, TTindralEntryRec& rec) {
    CopySharedFields(rec, block);
    // Three zeros make no tag list, but a list already there must still take them, or it would
    // keep old values.
    if (block.tag_context_sort_Ptrpos != 0 || block.tag_context_distance_from_SW != 0 ||
        block.tag_number_1_based != 0 || rec.lists.Tags() != nullptr) {
        TTagPositionsList& tags = EditableTagList(rec);
        tags.tag_context_sort_Ptrpos = block.tag_context_sort_Ptrpos;
        tags.tag_context_distance_from_SW = block.tag_context_distance_from_SW;
        tags.tag_number_1_based = block.tag_number_1_based;
    }
    // Set keeps the merge number the record already had, so the stored one is put in separately.
    rec.extras.Set(block.extras);
    rec.extras.SetMergeNum(block.merge_num);
    const std::uint8_t flags[4] = {block.has_percent, block.is_current_grid_row, block.sw_contains_a_tag,
                                   block.converted_to_Unicode};
    // Tells whether the block holds anything that the record itself has no place for: spare bytes,
    // the mean rank or a flag byte above 1. A stored rest is made just for such rows, so that
    // saving returns the same bytes.
    const bool spares_zero =
        block.spare_percent_of_file == 0 && block.spare_showing_empty_tag_by_SW == 0 &&
        AllZero(block.spare_bytes, sizeof block.spare_bytes) && AllZero(block.spare, sizeof block.spare) &&
        AllZero(block.padding, sizeof block.padding) && block.zudedevance_line_mean_word_rank == 0 &&
        std::all_of(std::begin(flags), std::end(flags), [](std::uint8_t f) { return f <= 1; });
    if (!spares_zero || rec.lists.StoredRest() != nullptr) {
        TTindralEntryRecStoredRest& rest = EditableStoredRest(rec);
        CopySpareBytes(rest, block);
        rest.zudedevance_line_mean_word_rank = block.zudedevance_line_mean_word_rank;
    }
    for (std::size_t n = 0; n < 4; ++n)
        SetStoredFlag(rec, static_cast<TStoredFlag>(n), flags[n]);
}

// The record keeps a flag as a bit; a byte above 1, or any byte once a stored rest exists, is kept
// there too. A stored 3 thus sets the bit and is written as 3 again by StoredBlockOf, while a flag
// cleared later is written as 0.
void SetStoredFlag(TTindralEntryRec& rec, TStoredFlag flag, std::uint8_t value) {
    const bool set = value != 0;
    switch (flag) {
    case sf_has_percent:
        rec.has_percent = set;
        break;
    case sf_is_current_grid_row:
        rec.is_current_grid_row = set;
        break;
    case sf_sw_contains_a_tag:
        rec.sw_contains_a_tag = set;
        break;
    case sf_converted_to_Unicode:
        rec.converted_to_Unicode = set;
        break;
    }
    if (value > 1 || rec.lists.StoredRest() != nullptr)
        EditableStoredRest(rec).stored_flags[flag] = value;
}

void ComputeTagSortNumbers(TTindralEntryRec& rec) {
    TTagPositionsList* tags = rec.lists.Tags();
    if (!tags)
        return;
    // The runs are copied into one array because the function called takes a plain pointer and a
    // count. It puts its results in the list's extra record.
    std::vector<TTagPositionRec> runs;
    runs.reserve(static_cast<std::size_t>(tags->Count()));
    for (std::int32_t k = 0; k < tags->Count(); ++k)
        runs.push_back(tags->Item(k));
    ComputeTagSortNumbers(rec.midpoint, rec.fixed_sort_positions.Get(), runs.data(), tags->Count(),
                          tags->extrainfo.tag_sort_numbers_1Based);
}

// The hit starts at midpoint plus its start position: 100 and 0 with length 5 give characters 100
// to 104. The text is cut at the end of the line, and a start outside the line or a length of 0 or
// less gives an empty string.
UnicodeString HitTextOfLine(const UnicodeString& line, const TTindralEntryRec& rec) {
    const TSortInfoRec& hit = rec.fixed_sort_positions[5];
    const std::int32_t from = rec.midpoint + hit.start_position;
    if (from < 0 || hit.coll_length <= 0 || from >= static_cast<std::int32_t>(line.size()))
        return {};
    return line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(hit.coll_length));
}

// Overwrites the hit with blanks and widens the gap to `width`; returns how many characters were
// inserted, by which what follows has moved. For width 10, midpoint 20, start 0 and length 4,
// characters 19 to 23 are blanked, six blanks are inserted at 19 and 6 is returned.
std::int32_t BlankHitInLine(UnicodeString& line, std::int32_t width, const TTindralEntryRec& rec) {
    const TSortInfoRec& hit = rec.fixed_sort_positions[span_Centre - span_L05];
    const std::int32_t extra = width - hit.coll_length;
    // The hit with the character in front of it; a hit at the line's start
    // has none.
    std::int32_t first = rec.midpoint + hit.start_position - 1;
    std::int32_t count = std::max(0, hit.coll_length + 1);
    // For a hit at index 0 `first` is -1: the count loses the missing character and blanking
    // starts at 0.
    if (first < 0) {
        count += first;
        first = 0;
    }
    if (first > static_cast<std::int32_t>(line.size()))
        return 0;
    // Keeps the replacement inside the line when the hit runs past its end.
    const std::size_t blanked =
        std::min(static_cast<std::size_t>(std::max(0, count)), line.size() - static_cast<std::size_t>(first));
    line.replace(static_cast<std::size_t>(first), blanked, blanked, u' ');
    if (extra <= 0)
        return 0;
    line.insert(static_cast<std::size_t>(first), static_cast<std::size_t>(extra), u' ');
    return extra;
}

// The names stand in the order of the kinds in the statistics, so `kind` picks the name and both
// numbers and must be below 5.
UnicodeString TextStatPercentString(const TSearchStatsRec& stats, std::int32_t decimals, Ttext_stats kind) {
    static const char16_t* const names[] = {u"word", u"sentence", u"paragraph", u"heading", u"section"};
    return Maths_routines::IntegerAsPercent(decimals, stats.position[kind], stats.out_of[kind], names[kind]);
}

bool TagNumberHidden(std::int32_t tag_number, const THideOptionsSet& options, bool default_hidden) {
    if (tag_number == 0 || tag_number == 0x0400)
        return options.Contains(hide_empty_tags);
    // From 14 on, two neighbouring numbers share one option: 0x0800 + 16 and 0x0800 + 17 both
    // follow the paragraph option. Numbers outside these pairs get the caller's default.
    switch (tag_number - 0x0800) {
    case 14:
    case 15:
        return options.Contains(hide_sentence_tags);
    case 16:
    case 17:
        return options.Contains(hide_paragraph_tags);
    case 18:
    case 19:
        return options.Contains(hide_heading_tags);
    case 20:
    case 21:
        return options.Contains(hide_section_tags);
    default:
        return default_hidden;
    }
}

// The index is in characters, so index 3 is 6 bytes into a wide line; it is not checked against
// the length. Null gives an empty text that ends at once in either width.
const void* PointerAtCharIndex(const void* line, bool wide, std::int32_t index) {
    static const char16_t empty[1] = {0};
    if (!line)
        return empty;
    return static_cast<const char*>(line) + static_cast<std::ptrdiff_t>(index) * (wide ? 2 : 1);
}

std::int32_t SortLevelColourCategory(std::int32_t sort_level) {
    return sort_level == 1 ? 5 : sort_level == 2 ? 6 : 4;
}

// Averages the reference-list ranks of the line's words. Words are split at blanks and trimmed of
// other than letters at both ends; those starting with a capital are left out. Without a reference
// list the answer is 1.
std::uint32_t MeanWordRankOfLine(TZudedevanceEntry& entry) {
    TZudedevanceList* list = entry.OwnerList();
    TZudedevanceHolderAccess* holder = list ? list->Holder() : nullptr;
    if (!holder || !holder->ReferenceListLoaded())
        return 1;
    const UnicodeString line = entry.LineAsString();
    std::int64_t sum = 0;
    std::int64_t counted = 0;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(u' ', start);
        if (end == UnicodeString::npos)
            end = line.size();
        std::size_t a = start;
        std::size_t b = end;
        while (a < b && !IsLetter(line[a]))
            ++a;
        while (b > a && !IsLetter(line[b - 1]))
            --b;
        if (a < b && !IsUpper(line[a])) {
            const std::int32_t rank = holder->RankOfReferenceWord(line.substr(a, b - a));
            // A word not in the list gets a rank beyond its end: with 5000 entries it counts as
            // 6000, so with one word of rank 10 the mean is 3005.
            sum += rank > 0 ? rank : holder->ReferenceListEntryCount() + 1000;
            ++counted;
        }
        start = end + 1;
    }
    // The divisor is at least 1, so a line with no counted word gives 0 and not a division by
    // zero.
    return static_cast<std::uint32_t>(
        Round(static_cast<double>(sum) / static_cast<double>(std::max<std::int64_t>(counted, 1))));
}

} // namespace kn
