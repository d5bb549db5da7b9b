// Stream strings, the comparison functions every sort of the suite calls
// back, swap helpers, and the base lists whose items save and read
// themselves.
//
// The stream string is a file format of the whole suite: a 32-bit signed
// count N of UTF-16 code units, then the 2 × N bytes of the units, nothing
// else (little-endian, no mark, no terminator).
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace kn {

// ---------------------------------------------------------------------------
// Suite-wide variables (one copy per process, used on the interface thread)

// The largest count the one-argument ReadAString accepts.
extern int32_t global_string_safety_limit;
// The stop request of the running computation, tested by long loops. The
// interface thread raises it while a search runs on other threads too.
extern std::atomic<Tpanic_mode> global_panic_state;
// The number of integer columns the reader of a multi-integer item expects;
// set by the list before it reads its items.
extern int32_t global_temp_Longint;

// ---------------------------------------------------------------------------
// Stream strings

// Reads a stream string whose count is at most global_string_safety_limit.
UnicodeString ReadAString(TStream& stream);
// Raises Exception "file read error (N) : ReadAString" for a count below 0 or
// above `limit`, and for a stream that ends before the count or the text.
UnicodeString ReadAString(TStream& stream, int32_t limit);
// The same with the limit lowered to what the stream still holds, so a
// damaged count in a file never allocates more than the file could give.
UnicodeString ReadAStringFittingStream(TStream& stream, int32_t limit = INT32_MAX);
// Writes the count and the code units; always true (stream errors pass on).
bool WriteAString(TStream& stream, std::u16string_view s);

// ---------------------------------------------------------------------------
// Comparison functions: -1 when the first is smaller, 0 equal, 1 greater.

// Which integer of a T2_longint_rec a comparison or sort uses.
enum T2LongintSort : uint8_t { t2_long0, t2_long1 };

int32_t CompareLongints(int32_t a, int32_t b);
int32_t CompareCardinals(uint32_t a, uint32_t b);
int32_t CompareInt64s(int64_t a, int64_t b);
int32_t Compare16BitWords(uint16_t a, uint16_t b);
int32_t Compare16Bit(uint16_t a, uint16_t b);
int32_t CompareChars(char16_t a, char16_t b);
int32_t CompareBytes(uint8_t a, uint8_t b);
// Values neither greater nor smaller (equal, or either not a number) give 0.
int32_t CompareSingles(float a, float b);
int32_t CompareDoubles(double a, double b);
int32_t CompareDates(TDateTime a, TDateTime b);
int32_t CompareJulianDates(double a, double b);
// Ordinal: code unit by code unit, a proper prefix first; case matters.
int32_t Compare2Strings(std::u16string_view a, std::u16string_view b);
// 0 when equal but for the case of a-z; otherwise the ordinal comparison of
// the two texts upper-cased.
int32_t Compare2StringsCaseInsensitively(std::u16string_view a, std::u16string_view b);
// Code units up to the first zero unit; the difference of the first two that
// differ (any value).
int32_t CrudeStringComparison(std::u16string_view a, std::u16string_view b);
// The locale comparison of Pointer_utils (CompareLCIDPchar), passed on as is.
int32_t LCIDStringComparison(std::u16string_view a, std::u16string_view b, uint32_t lcid);
// -c: turns an ascending comparison into a descending one.
int32_t ReversedComparisonInteger(int32_t c);
int32_t Compare2LongintRecs(const T2_longint_rec& a, const T2_longint_rec& b, T2LongintSort which);
int32_t Compare2CardinalsCard1(const Tdouble_cardinal_rec& a, const Tdouble_cardinal_rec& b);
int32_t Compare2CardinalsCard2(const Tdouble_cardinal_rec& a, const Tdouble_cardinal_rec& b);
int32_t CompareIntAnd3CardinalsCard1(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b);
int32_t CompareIntAnd3CardinalsCard2(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b);
int32_t CompareIntAnd3CardinalsCard3(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b);
// The signed frequency compared as unsigned: a negative one sorts above all.
int32_t CompareIntAnd3CardinalsFreq(const TIntegerAnd3CardinalsRec& a, const TIntegerAnd3CardinalsRec& b);
int32_t CompareIntAnd2CardinalsCard1(const TIntegerAnd2CardinalsRec& a, const TIntegerAnd2CardinalsRec& b);
int32_t CompareIntAnd2CardinalsCard2(const TIntegerAnd2CardinalsRec& a, const TIntegerAnd2CardinalsRec& b);
// The frequency compared signed.
int32_t CompareIntAnd2CardinalsFreq(const TIntegerAnd2CardinalsRec& a, const TIntegerAnd2CardinalsRec& b);

// ---------------------------------------------------------------------------
// Swap helpers

void ExchangeTwoIntegers(int32_t& a, int32_t& b);
void ExchangeTwoChars(char16_t& a, char16_t& b);
void ExchangeTwoStrings(UnicodeString& a, UnicodeString& b);
void ExchangeTwoPointers(void*& a, void*& b);
void ExchangeTwoDoubleCardinalRecs(Tdouble_cardinal_rec& a, Tdouble_cardinal_rec& b);
void ExchangeTwoDoubleLongintRecs(T2_longint_rec& a, T2_longint_rec& b);
void ExchangeTwoSmallAndLongRecs(TSmall_and_long_rec& a, TSmall_and_long_rec& b);
void ExchangeTwoPointerAnd2CardinalsRecs(TPointerAnd2CardinalsRec& a, TPointerAnd2CardinalsRec& b);
void ExchangeTwoIndexAndPointerRecs(TIndexAndPointerRec& a, TIndexAndPointerRec& b);

// ---------------------------------------------------------------------------
// Base lists

// The root of the objects that string-list entries and list items carry.
class TRootObject {
public:
    virtual ~TRootObject() = default;
};

// The base of list items that save and read themselves. Both operations
// move nothing and answer true here.
class TUsefulBaseListObject : public TRootObject {
public:
    virtual bool ReadFromStream(TStream& stream);
    virtual bool SaveToStream(TStream& stream);
};

// An item class as a list's reader needs it: how to make a blank item, how
// to tell whether an item is of the class, and the bytes one item takes in a
// stream (-1 when that varies).
struct TUsefulBaseListObjectClass {
    TUsefulBaseListObject* (*Create)();
    bool (*IsInstance)(const TUsefulBaseListObject* item);
    int32_t StreamSize;
};

// The class record of item type T, whose default constructor makes a blank item.
template <typename T> constexpr TUsefulBaseListObjectClass ListObjectClassOf(int32_t stream_size) {
    return {[]() -> TUsefulBaseListObject* { return new T(); },
            [](const TUsefulBaseListObject* item) { return dynamic_cast<const T*>(item) != nullptr; },
            stream_size};
}

// A list of items it owns, created by its reader as EntriesClass.
// Stream form: a 4-byte signed count, then each item's own form.
class TUsefulBaseList : public TList {
public:
    explicit TUsefulBaseList(const TUsefulBaseListObjectClass& entries_class);
    ~TUsefulBaseList() override;

    // The item being read or written at the moment.
    TUsefulBaseListObject* AnInstance = nullptr;

    bool IndexAssignedOK(int32_t index) const;
    // The comparison of items i and j that RemoveDuplicates uses; -1 here.
    virtual int32_t ComparedValues(int32_t i, int32_t j);
    // Frees the item at the index when there is one and leaves a nil entry.
    virtual void FreeAndNilOne(int32_t index);
    // Frees every item from the last down to index n, then drops nil entries.
    void ReduceTo(int32_t n);
    void Clear() override;
    // Reads n items and appends them; stops at the first item that fails.
    bool LoadTheInstances(TStream& stream, int32_t n);
    // Writes the first n items; stops at the first that fails.
    bool SaveTheInstances(TStream& stream, int32_t n);
    // Reads the count and appends that many items (nothing is cleared).
    virtual bool ReadFromStream(TStream& stream);
    virtual bool SaveToStream(TStream& stream);
    bool LoadFromFile(const UnicodeString& name);
    bool SaveToFile(const UnicodeString& name);

    // The item at the index as the base item type (nil entries give null).
    TUsefulBaseListObject* Item(int32_t index) const {
        return static_cast<TUsefulBaseListObject*>(Items(index));
    }

protected:
    // Bytes one item takes in a stream, -1 when that varies: a count larger
    // than the bytes left is refused before anything is allocated.
    virtual int32_t ItemStreamSize() const;
    // True when the item is of EntriesClass (or derives from it).
    bool IsOfEntriesClass(const TUsefulBaseListObject* item) const;
    // True when `count` items of ItemStreamSize() bytes fit in what is left
    // (and, for items that take no bytes, when it is no more than
    // MaxCountWithoutBytes()).
    bool CountFits(TStream& stream, int32_t count) const;
    // The most items a stream may ask for when its items take no bytes, so
    // that a short stream cannot make billions of them.
    virtual int32_t MaxCountWithoutBytes() const { return INT32_MAX; }

private:
    TUsefulBaseListObjectClass entries_class_;
};

// A list that can be sorted. Stream form: the count, a `sorted` byte (0 or
// 1), then the items.
class TUsefulBaseListSorts : public TUsefulBaseList {
public:
    using TUsefulBaseList::TUsefulBaseList;

    // The index last probed by a binary search (-1 when the list was empty).
    int32_t nearest = -1;
    // True after any sort or after reading a saved list; false after Clear.
    bool sorted = false;

    // Sorts with a callback comparing two item pointers (unstable).
    void Sort(TListSortCompare compare);
    // Reverses the order; `sorted` stays as it was.
    void ReverseTheSort();
    // Frees items that compare equal (ComparedValues) to the one before them.
    void RemoveDuplicates();
    void Clear() override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
};

} // namespace kn
