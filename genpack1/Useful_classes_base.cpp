/*
 * Shared helpers for storing strings in streams, ordering and swapping values, and keeping lists
 * that own the objects they hold. A string is stored as a count of 16-bit units followed by the
 * units, and a list as a count followed by its items, each item reading and writing itself.
 * Damaged strings raise an exception, while list loading reports short or implausible data by
 * returning false. Removal in a list goes in two steps: objects are deleted and their slots set to
 * null, then Pack closes the gaps. The sorting variant adds a flag that is set by sorting, reset
 * by clearing and stored between the count and the items.
 */
#include "genpack1/Useful_classes_base.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kn {

// Counted in 16-bit units, not bytes, and applied when ReadAString is called without a limit.
// WriteAString does not check it, so a reader of longer strings must pass its own limit.
int32_t global_string_safety_limit = 5000;
std::atomic<Tpanic_mode> global_panic_state{panic_no_panic};
int32_t global_temp_Longint = 0;

namespace {

[[noreturn]] void RaiseReadError(int32_t count) {
    throw Exception(Format(GeneralRuntime1Const::KNFileReadError(), {count, u"ReadAString"}));
}

// Compares instead of subtracting, so distant values such as -2147483648 and 1 cannot overflow.
// With floating-point arguments a NaN gives 0 against anything, since both tests are false.
template <typename T> int32_t Sign(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Folds only a to z; any other letter must match exactly. A false result therefore does not prove
// that the texts differ under full case conversion.
bool EqualButForLatinCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

// The text up to its first zero unit, as the pointer-string routines see it.
std::u16string_view UpToZero(std::u16string_view s) {
    // find gives npos when there is no zero, and min then turns that into the full length.
    return s.substr(0, std::min(s.find(u'\0'), s.size()));
}

} // namespace

// ---------------------------------------------------------------------------
// Stream strings

UnicodeString ReadAString(TStream& stream) {
    return ReadAString(stream, global_string_safety_limit);
}

UnicodeString ReadAString(TStream& stream, int32_t limit) {
    int32_t count = 0;
    // Short reads end the string as a bad count does: a damaged file is never
    // half-read into a string.
    if (stream.Read(&count, sizeof count) != sizeof count)
        RaiseReadError(count);
    if (count == 0)
        return {};
    // Must come before the allocation below, because a damaged count could otherwise ask for
    // gigabytes of memory.
    if (count < 0 || count > limit)
        RaiseReadError(count);
    UnicodeString result(static_cast<size_t>(count), u'\0');
    if (stream.Read(result.data(), int64_t{count} * 2) != int64_t{count} * 2)
        RaiseReadError(count);
    return result;
}

// Lowers the limit to what the stream can still hold, so an oversized count is refused before
// memory is allocated. With 24 bytes left, 4 go to the count and the other 20 hold at most 10
// units. The limit must not be negative, as clamp needs its lower bound to be no greater than its
// upper one.
UnicodeString ReadAStringFittingStream(TStream& stream, int32_t limit) {
    const int64_t units_left = (stream.BytesLeft() - int64_t{sizeof(int32_t)}) / 2;
    // With fewer than 4 bytes left units_left can be negative; it becomes 0 here, and ReadAString
    // then raises on the short count.
    return ReadAString(stream, static_cast<int32_t>(std::clamp<int64_t>(units_left, 0, limit)));
}

bool WriteAString(TStream& stream, std::u16string_view s) {
    const auto count = static_cast<int32_t>(s.size());
    stream.WriteBuffer(&count, sizeof count);
    if (count > 0)
        stream.WriteBuffer(s.data(), int64_t{count} * 2);
    return true;
}

// ---------------------------------------------------------------------------
// Comparison functions

int32_t CompareLongints(int32_t a, int32_t b) {
    return Sign(a, b);
}
int32_t CompareCardinals(uint32_t a, uint32_t b) {
    return Sign(a, b);
}
int32_t CompareInt64s(int64_t a, int64_t b) {
    return Sign(a, b);
}
int32_t Compare16BitWords(uint16_t a, uint16_t b) {
    return Sign(a, b);
}
int32_t Compare16Bit(uint16_t a, uint16_t b) {
    return Sign(a, b);
}
int32_t CompareChars(char16_t a, char16_t b) {
    return Sign(a, b);
}
int32_t CompareBytes(uint8_t a, uint8_t b) {
    return Sign(a, b);
}
int32_t CompareSingles(float a, float b) {
    return Sign(a, b);
}
int32_t CompareDoubles(double a, double b) {
    return Sign(a, b);
}
int32_t CompareDates(TDateTime a, TDateTime b) {
    return Sign(a, b);
}
int32_t CompareJulianDates(double a, double b) {
    return Sign(a, b);
}

int32_t Compare2Strings(std::u16string_view a, std::u16string_view b) {
    // Unit by unit, as the views compare; texts sorted together often share
    // a long start (paths of one folder), which is passed four units at a
    // time.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // The blocks are only tested for equality: on a little-endian machine the order of the 64-bit
    // values is not the order of the units. memcpy is used because the text need not be aligned
    // for a 64-bit read.
    for (; i + 4 <= n; i += 4) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y)
            break;
    }
    // Finds the deciding unit inside the block that differed, or checks the last units that do not
    // fill a block. For "abcdX" and "abcdY" the first block matches, i is 4, and X against Y gives
    // -1.
    for (; i < n; ++i)
        if (a.data()[i] != b.data()[i])
            return a.data()[i] < b.data()[i] ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int32_t Compare2StringsCaseInsensitively(std::u16string_view a, std::u16string_view b) {
    // Settles pairs such as "Abc" and "aBC" without building two converted strings.
    if (EqualButForLatinCase(a, b))
        return 0;
    return Compare2Strings(AnsiUpperCase(a), AnsiUpperCase(b));
}

// Returns the difference of the first unequal units, not just -1, 0 or 1, so callers should test
// only the sign. "ab" against "abc" gives 0 - 99 = -99. Text after a zero unit is ignored.
int32_t CrudeStringComparison(std::u16string_view a, std::u16string_view b) {
    a = UpToZero(a);
    b = UpToZero(b);
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return int32_t{a[i]} - int32_t{b[i]};
    // The shorter text ends in its zero, which differs from the other's unit.
    const int32_t next_a = n < a.size() ? a[n] : 0;
    const int32_t next_b = n < b.size() ? b[n] : 0;
    return next_a - next_b;
}

int32_t LCIDStringComparison(std::u16string_view a, std::u16string_view b, uint32_t lcid) {
    // The copies supply the closing zero that c_str promises; a view alone need not have one.
    const UnicodeString za(UpToZero(a)), zb(UpToZero(b));
    return CompareLCIDPchar(lcid, za.c_str(), zb.c_str());
}

int32_t ReversedComparisonInteger(int32_t c) {
    return -c;
}

int32_t Compare2LongintRecs(const T2_longint_rec& a, const T2_longint_rec& b, T2LongintSort which) {
    // Any selector other than t2_long1 orders by long0.
    return which == t2_long1 ? CompareLongints(a.long1, b.long1) : CompareLongints(a.long0, b.long0);
}

int32_t Compare2CardinalsCard1(const Tdouble_cardinal_rec& a, const Tdouble_cardinal_rec& b) {
    return CompareCardinals(a.card1, b.card1);
}
int32_t Compare2CardinalsCard2(const Tdouble_cardinal_rec& a, const Tdouble_cardinal_rec& b) {
    return CompareCardinals(a.card2, b.card2);
}
int32_t CompareIntAnd3CardinalsCard1(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b) {
    return CompareCardinals(a.value.card1, b.value.card1);
}
int32_t CompareIntAnd3CardinalsCard2(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b) {
    return CompareCardinals(a.value.card2, b.value.card2);
}
int32_t CompareIntAnd3CardinalsCard3(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b) {
    return CompareCardinals(a.value.card3, b.value.card3);
}
int32_t CompareIntAnd3CardinalsFreq(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b) {
    // Ordered as unsigned, so a negative freq ranks above every positive one. The record with two
    // cardinals compares its freq as signed.
    return CompareCardinals(static_cast<uint32_t>(a.freq), static_cast<uint32_t>(b.freq));
}
int32_t CompareIntAnd2CardinalsCard1(const TIntegerAnd2CardinalsRec& a, const TIntegerAnd2CardinalsRec& b) {
    return CompareCardinals(a.value.card1, b.value.card1);
}
int32_t CompareIntAnd2CardinalsCard2(const TIntegerAnd2CardinalsRec& a, const TIntegerAnd2CardinalsRec& b) {
    return CompareCardinals(a.value.card2, b.value.card2);
}
int32_t CompareIntAnd2CardinalsFreq(const TIntegerAnd2CardinalsRec& a, const TIntegerAnd2CardinalsRec& b) {
    return CompareLongints(a.freq, b.freq);
}

// ---------------------------------------------------------------------------
// Swap helpers

void ExchangeTwoIntegers(int32_t& a, int32_t& b) {
    std::swap(a, b);
}
void ExchangeTwoChars(char16_t& a, char16_t& b) {
    std::swap(a, b);
}
void ExchangeTwoStrings(UnicodeString& a, UnicodeString& b) {
    std::swap(a, b);
}
void ExchangeTwoPointers(void*& a, void*& b) {
    std::swap(a, b);
}
void ExchangeTwoDoubleCardinalRecs(Tdouble_cardinal_rec& a, Tdouble_cardinal_rec& b) {
    std::swap(a, b);
}
void ExchangeTwoDoubleLongintRecs(T2_longint_rec& a, T2_longint_rec& b) {
    std::swap(a, b);
}
void ExchangeTwoSmallAndLongRecs(TSmall_and_long_rec& a, TSmall_and_long_rec& b) {
    std::swap(a, b);
}
void ExchangeTwoPointerAnd2CardinalsRecs(TPointerAnd2CardinalsRec& a, TPointerAnd2CardinalsRec& b) {
    std::swap(a, b);
}
void ExchangeTwoIndexAndPointerRecs(TIndexAndPointerRec& a, TIndexAndPointerRec& b) {
    std::swap(a, b);
}

// ---------------------------------------------------------------------------
// TUsefulBaseListObject

bool TUsefulBaseListObject::ReadFromStream(TStream&) {
    // Consumes no bytes and reports success, which suits a class without stored data; SaveToStream
    // below matches it by writing nothing.
    return true;
}
bool TUsefulBaseListObject::SaveToStream(TStream&) {
    return true;
}

// ---------------------------------------------------------------------------
// TUsefulBaseList

TUsefulBaseList::TUsefulBaseList(const TUsefulBaseListObjectClass& entries_class)
    : entries_class_(entries_class) {}

// The objects belong to the list, so they are deleted along with it.
TUsefulBaseList::~TUsefulBaseList() {
    TUsefulBaseList::Clear();
}

// A valid index is not enough, since FreeAndNilOne leaves null slots behind until the next Pack.
bool TUsefulBaseList::IndexAssignedOK(int32_t index) const {
    return index >= 0 && index < Count() && List()[index] != nullptr;
}

int32_t TUsefulBaseList::ComparedValues(int32_t, int32_t) {
    // No pair ever counts as equal here, so RemoveDuplicates removes nothing when it uses this
    // version.
    return -1;
}

// Leaves Count and the other indexes unchanged, which lets callers free items while looping. They
// must call Pack afterwards to close the gaps.
void TUsefulBaseList::FreeAndNilOne(int32_t index) {
    if (!IndexAssignedOK(index))
        return;
    delete Item(index);
    SetItems(index, nullptr);
}

// Frees the items from index n upwards; with 5 items and n = 3, those at 4 and 3 go. A negative n
// counts as 0. Pack also drops null slots below n, so fewer than n may remain.
void TUsefulBaseList::ReduceTo(int32_t n) {
    for (int32_t i = Count() - 1; i >= std::max(n, 0); --i)
        FreeAndNilOne(i);
    Pack();
}

void TUsefulBaseList::Clear() {
    // Deletes the objects first, because TList::Clear drops only the pointers.
    ReduceTo(0);
    TList::Clear();
}

bool TUsefulBaseList::IsOfEntriesClass(const TUsefulBaseListObject* item) const {
    return item != nullptr && entries_class_.IsInstance(item);
}

int32_t TUsefulBaseList::ItemStreamSize() const {
    return entries_class_.StreamSize;
}

// Checks a stored count before any object is created. Items of 12 bytes with a count of 10 need
// 120 bytes left in the stream. Items of size 0 take no bytes, so a fixed maximum bounds them
// instead; a negative size gives no bound, and any count from 0 up passes.
bool TUsefulBaseList::CountFits(TStream& stream, int32_t count) const {
    const int32_t size = ItemStreamSize();
    if (count < 0)
        return false;
    if (size == 0)
        return count <= MaxCountWithoutBytes();
    if (size < 0)
        return true;
    return int64_t{count} * size <= stream.Size() - stream.Position();
}

// Appends to whatever the list already holds. After a failed item the earlier ones stay, so false
// can mean a partly filled list.
bool TUsefulBaseList::LoadTheInstances(TStream& stream, int32_t n) {
    if (!CountFits(stream, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        MyYieldProcess();
        AnInstance = entries_class_.Create();
        // Added before it is read, so that the list already owns the object if reading fails or
        // throws.
        Add(AnInstance);
        if (!AnInstance->ReadFromStream(stream))
            return false;
    }
    return true;
}

bool TUsefulBaseList::SaveTheInstances(TStream& stream, int32_t n) {
    n = std::min(n, Count());
    for (int32_t i = 0; i < n; ++i) {
        MyYieldProcess();
        AnInstance = Item(i);
        // A null slot fails this test too, so a list with freed items must be packed before it is
        // saved.
        if (!IsOfEntriesClass(AnInstance))
            throw EInvalidCast(u"Invalid class typecast");
        if (!AnInstance->SaveToStream(stream))
            return false;
    }
    return true;
}

bool TUsefulBaseList::ReadFromStream(TStream& stream) {
    int32_t count = 0;
    if (stream.Read(&count, sizeof count) != sizeof count)
        return false;
    return LoadTheInstances(stream, count);
}

bool TUsefulBaseList::SaveToStream(TStream& stream) {
    const int32_t count = Count();
    stream.WriteBuffer(&count, sizeof count);
    return SaveTheInstances(stream, count);
}

bool TUsefulBaseList::LoadFromFile(const UnicodeString& name) {
    TFileStream file(name, fmOpenRead | fmShareDenyNone);
    return ReadFromStream(file);
}

bool TUsefulBaseList::SaveToFile(const UnicodeString& name) {
    TSafeFileStream file(name);
    // Commit runs only after every item was written; a false from SaveToStream skips it.
    return SaveToStream(file) && file.Commit();
}

// ---------------------------------------------------------------------------
// TUsefulBaseListSorts

void TUsefulBaseListSorts::Sort(TListSortCompare compare) {
    TList::Sort(compare);
    sorted = true;
}

void TUsefulBaseListSorts::ReverseTheSort() {
    // The two indexes meet in the middle, so an odd count leaves its centre item in place: 5 items
    // swap 0 with 4 and 1 with 3.
    for (int32_t i = 0, j = Count() - 1; i < j; ++i, --j)
        Exchange(i, j);
}

// Compares neighbours only, so equal items must already stand together, as after a sort by the
// same rule. The first of each run is kept: for 3, 3, 3, 5 the items at 1 and 2 are freed, a moves
// to 3, and Pack leaves 3, 5.
void TUsefulBaseListSorts::RemoveDuplicates() {
    for (int32_t a = 0; a < Count();) {
        int32_t next = a + 1;
        while (next < Count() && ComparedValues(a, next) == 0) {
            if (!IsOfEntriesClass(Item(next)))
                throw EInvalidCast(u"Invalid class typecast");
            // Packing here would shift the following items under next, so the gaps stay until the
            // loop is done.
            FreeAndNilOne(next);
            ++next;
        }
        a = next;
    }
    Pack();
}

void TUsefulBaseListSorts::Clear() {
    TUsefulBaseList::Clear();
    sorted = false;
}

bool TUsefulBaseListSorts::ReadFromStream(TStream& stream) {
    int32_t count = 0;
    if (stream.Read(&count, sizeof count) != sizeof count)
        return false;
    uint8_t sorted_byte = 0;
    if (stream.Read(&sorted_byte, 1) != 1)
        return false;
    // The stored flag is taken as it is; the items are not sorted or checked after loading.
    sorted = sorted_byte != 0;
    return LoadTheInstances(stream, count);
}

// The header is 5 bytes, against 4 in the base list, so the two formats cannot be read in place of
// each other. The order here must match ReadFromStream.
bool TUsefulBaseListSorts::SaveToStream(TStream& stream) {
    const int32_t count = Count();
    stream.WriteBuffer(&count, sizeof count);
    const uint8_t sorted_byte = sorted ? 1 : 0;
    stream.WriteBuffer(&sorted_byte, 1);
    return SaveTheInstances(stream, count);
}

} // namespace kn
