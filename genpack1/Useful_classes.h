// The item holders and typed lists the suite keeps its small collections in:
// holders of one record each, lists of one to six integers per entry and of
// other numbers, string lists with attached records, the folder-efficient
// file list and the simple search list.
//
// Lists own their items. Getters given a bad index return a fixed value and
// raise nothing; setters then do nothing. Stream forms are those of the base
// lists (Useful_classes_base.h) and are file formats.
#pragma once

#include "genpack1/Useful_classes_base.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "platform/rtl/classes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kn {

// The value getters of integer-column lists give for a bad index.
constexpr int32_t kBadIndexValue = -999999;

// ===========================================================================
// Holders

// A holder of one fixed-size record whose stream form is its bytes.
template <typename T> class TValueHolder : public TUsefulBaseListObject {
public:
    TValueHolder() = default;
    explicit TValueHolder(const T& value) : data(value) {}
    bool ReadFromStream(TStream& stream) override { return stream.Read(&data, sizeof(T)) == sizeof(T); }
    bool SaveToStream(TStream& stream) override { return stream.Write(&data, sizeof(T)) == sizeof(T); }
    T data{};
};

// A holder whose record has no stream form (nothing written or read).
template <typename T> class TDataHolder : public TUsefulBaseListObject {
public:
    TDataHolder() = default;
    explicit TDataHolder(const T& value) : data(value) {}
    T data{};
};

// A plain holder: the object of a string-list entry, without a stream form.
template <typename T> class TPlainHolder : public TRootObject {
public:
    TPlainHolder() = default;
    explicit TPlainHolder(const T& value) : data(value) {}
    T data{};
};

#define KN_HOLDER(Name, Base, Type)                                                                          \
    class Name : public Base<Type> {                                                                         \
    public:                                                                                                  \
        using Base<Type>::Base;                                                                              \
    }

KN_HOLDER(TLongIntHolder, TValueHolder, int32_t);
KN_HOLDER(TCardinalHolder, TValueHolder, uint32_t);
KN_HOLDER(TSingleHolder, TValueHolder, float);
KN_HOLDER(TInt64Holder, TValueHolder, int64_t);
KN_HOLDER(TIntegerAndSingleHolder, TValueHolder, TIntegerAndSingleRec);
KN_HOLDER(TCardinalAndFreqHolder, TValueHolder, TCardinalAndFreq);
KN_HOLDER(T2LongIntAndSingleHolder, TValueHolder, T2LongintAndSingleRec);
KN_HOLDER(T3LongIntAndSingleHolder, TValueHolder, T3LongintAndSingleRec);
KN_HOLDER(TIntegerAnd3CardinalsHolder, TValueHolder, TIntegerAnd3CardinalsRec);
KN_HOLDER(TTwoLongIntHolder, TDataHolder, T2_longint_rec);
KN_HOLDER(TDoublePointerHolder, TDataHolder, T2_Pointer);
KN_HOLDER(TWordFreqAndSourceNumHolder, TDataHolder, TWordFreqAndSourceNum);
KN_HOLDER(TDateTimeHolder, TDataHolder, TDateTime);
KN_HOLDER(TMySearchRecHolder, TPlainHolder, TMySearchRec);
KN_HOLDER(TMySimpleSearchRecHolder, TPlainHolder, TMySimpleSearchRec);
KN_HOLDER(TStringAndMeanAndSD_recHolder, TPlainHolder, TStringAndMeanAndSD_rec);
KN_HOLDER(TStringAndIntegerHolder, TPlainHolder, TStringAndIntegerRec);
KN_HOLDER(TSmallIntHolder, TPlainHolder, int16_t);
KN_HOLDER(TPublicIntegerHolder, TPlainHolder, int32_t);
#undef KN_HOLDER
using T2IntsAndSingleHolder = T2LongIntAndSingleHolder;

static_assert(sizeof(TIntegerAndSingleRec) == 8 && sizeof(TCardinalAndFreq) == 8 &&
              sizeof(T2LongintAndSingleRec) == 12 && sizeof(T3LongintAndSingleRec) == 16 &&
              sizeof(TIntegerAnd3CardinalsRec) == 16);

// 8 bytes (int1, int2), then s1 and s2 as stream strings.
class T2StringsAnd2IntegersHolder : public TUsefulBaseListObject {
public:
    T2StringsAnd2IntegersHolder() = default;
    explicit T2StringsAnd2IntegersHolder(const T2StringsAnd2IntegersRec& value) : data(value) {}
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    T2StringsAnd2IntegersRec data;
};

// The integer columns of one multi-integer item.
struct TMultiLongintRec {
    std::vector<int32_t> dados;
};

// Its stream form is its integers, 4 bytes each, with no count: the reader
// takes global_temp_Longint integers.
class TMultiLongintHolder : public TUsefulBaseListObject {
public:
    TMultiLongintHolder() = default;
    explicit TMultiLongintHolder(std::vector<int32_t> values) { data.dados = std::move(values); }
    // The array has at least `size` elements.
    bool LengthOK(int32_t size) const { return size >= 0 && data.dados.size() >= static_cast<size_t>(size); }
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    TMultiLongintRec data;
};

// ===========================================================================
// Multi-integer lists

// The number of integer columns of a multi-integer list, also used as a
// 0-based column number.
enum TMultiLongintSize : uint8_t { tml_0, tml_1, tml_2, tml_3, tml_4, tml_5, tml_6 };

class TMultiLongintList : public TUsefulBaseListSorts {
public:
    TMultiLongintList(const TUsefulBaseListObjectClass& entries_class, TMultiLongintSize size);

    // The number of integer columns of every item.
    const TMultiLongintSize tamanho;

    // Appends an item holding the first values of arr (missing ones 0).
    int32_t AddOne(std::span<const int32_t> arr);
    int32_t InsertOne(int32_t where, std::span<const int32_t> arr);
    // kBadIndexValue when the index is not assigned or has no such column.
    int32_t GetAValue(int32_t index, TMultiLongintSize column) const;
    void SetAValue(int32_t index, TMultiLongintSize column, int32_t value);
    void AddToOneFreq(int32_t index, int32_t freq, TMultiLongintSize column);
    void IncOne(int32_t index, TMultiLongintSize column);
    bool WithinRange(int32_t index, TMultiLongintSize column) const;
    // The lowest index whose value in the column equals n, or -1.
    int32_t LongIndexOf(int32_t n, TMultiLongintSize column) const;
    // The wrapping 32-bit sum of the column.
    int32_t TotalOf(TMultiLongintSize column) const;
    std::vector<int32_t> ToArrayOfInteger(TMultiLongintSize column) const;
    // Ascending on c1, ties on c2, then c3; `sorted` becomes true.
    void SingleSort(TMultiLongintSize c1);
    void DoubleSort(TMultiLongintSize c1, TMultiLongintSize c2);
    void TripleSort(TMultiLongintSize c1, TMultiLongintSize c2, TMultiLongintSize c3);

    bool ReadFromStream(TStream& stream) override;

protected:
    TMultiLongintHolder* Holder(int32_t index) const;
    int32_t ItemStreamSize() const override { return 4 * static_cast<int32_t>(tamanho); }
};

// The most used list of the suite: one 32-bit integer per entry.
class T1LongintList : public TMultiLongintList {
public:
    T1LongintList();
    using TMultiLongintList::AddOne;
    using TMultiLongintList::GetAValue;
    using TMultiLongintList::InsertOne;
    using TMultiLongintList::SetAValue;

    // Appends, or in a sorted list inserts at the sorted place (before an
    // equal entry); returns the index.
    int32_t AddOne(int32_t m);
    int32_t InsertOne(int32_t where, int32_t x);
    int32_t GetAValue(int32_t index) const;
    void SetAValue(int32_t index, int32_t value);
    void AddToValue(int32_t index, int32_t m);
    // Binary search of a list sorted ascending; -1 when absent.
    int32_t Find(int32_t s);
    // Find, then frees that entry leaving a nil entry; the index or -1.
    virtual int32_t FindAndFree(int32_t s);
    // A new unsorted list with the same values in the same order.
    std::unique_ptr<T1LongintList> GetACopyOfSelf() const;
    std::unique_ptr<T1LongintList> CopyOfList() const { return GetACopyOfSelf(); }
};

// Lists of 2 to 6 integers per entry, each entry read and written as a record.
template <typename Rec, TMultiLongintSize N> class TRecordLongintList : public TMultiLongintList {
public:
    TRecordLongintList();
    using TMultiLongintList::AddOne;
    using TMultiLongintList::GetAValue;
    using TMultiLongintList::SetAValue;
    int32_t AddOne(const Rec& record);
    // Every field kBadIndexValue for a bad index.
    Rec GetAValue(int32_t index) const;
    void SetAValue(int32_t index, const Rec& record);
};

class T2LongintList : public TRecordLongintList<T2_longint_rec, tml_2> {};
class T3LongintList : public TRecordLongintList<T3_longint_rec, tml_3> {};
class T4LongintList : public TRecordLongintList<T4_longint_rec, tml_4> {};
class T5LongintList : public TRecordLongintList<T5_longint_rec, tml_5> {};
class T6LongintList : public TRecordLongintList<T6_longint_rec, tml_6> {};

// A T1LongintList with a current entry (not saved).
class TKNActiveLongintList : public T1LongintList {
public:
    int32_t CurrentItem() const { return fcurrentItem; }
    void SetCurrentItem(int32_t item) { fcurrentItem = item; }
    void AddOneAndSetCountCurrent(int32_t x);
    // The value at CurrentItem; -1 when CurrentItem is outside the list.
    int32_t CurrentItemValue() const;
    void Clear() override;
    // When the freed index was the current one, the current one moves back
    // (from 0 or below to the last entry).
    int32_t FindAndFree(int32_t s) override;

private:
    int32_t fcurrentItem = 0;
};

// ===========================================================================
// Other number lists

class TCardinalList : public TUsefulBaseListSorts {
public:
    TCardinalList();
    int32_t AddOne(uint32_t x);
    int32_t InsertOne(int32_t where, uint32_t x);
    // 0 for a bad index.
    uint32_t GetAValue(int32_t index) const;
    int32_t Find(uint32_t s);
    // Find when sorted, else a linear search.
    int32_t IndexOf(uint32_t x);
    void SortAscendingDefault();
    int32_t ComparedValues(int32_t i, int32_t j) override;
};

class TKNInt64List : public TUsefulBaseListSorts {
public:
    TKNInt64List();
    // Appends, or in a sorted list inserts at the sorted place.
    int32_t AddOne(int64_t x);
    int32_t FindInSorted(int64_t s);
    int32_t IndexOf(int64_t x);
    // -1 for a bad index.
    int64_t GetAValue(int32_t index) const;
    void SortAscendingDefault();
    int32_t ComparedValues(int32_t i, int32_t j) override;
};

// Lists of records with one float, sorted and searched on the float.
template <typename Holder, typename Rec> class TRecordAndSingleList : public TUsefulBaseListSorts {
public:
    TRecordAndSingleList();
    int32_t AddOne(const Rec& record);
    // A record of zeros for a bad index.
    Rec GetOne(int32_t index) const;
    void SetOne(int32_t index, const Rec& record);
    // Binary search on the float of a list sorted ascending on it.
    int32_t Find(float s) const;
    int32_t IndexOfSingle(float s) const;
    // Ascending on the float.
    void SortAscendingDefault();

protected:
    // The first entry whose field (chosen by `field`) equals n, or -1.
    template <typename Field> int32_t IndexOfField(int32_t n, Field field) const;
};

class TIntegerAndSingleList : public TRecordAndSingleList<TIntegerAndSingleHolder, TIntegerAndSingleRec> {
public:
    int32_t IndexOfInteger(int32_t n) const;
};

class T2LongintAndSingleList : public TRecordAndSingleList<T2LongIntAndSingleHolder, T2LongintAndSingleRec> {
public:
    int32_t IndexOfInteger0(int32_t n) const;
    int32_t IndexOfInteger1(int32_t n) const;
};

class T3LongintAndSingleList : public TRecordAndSingleList<T3LongIntAndSingleHolder, T3LongintAndSingleRec> {
public:
    int32_t IndexOfInteger0(int32_t n) const;
    int32_t IndexOfInteger1(int32_t n) const;
    int32_t IndexOfInteger2(int32_t n) const;
};

// No `sorted` byte in its stream form.
class TIntegerAnd3CardinalsList : public TUsefulBaseList {
public:
    TIntegerAnd3CardinalsList();
    int32_t AddOne(const TIntegerAnd3CardinalsRec& record);
    TIntegerAnd3CardinalsRec GetAValue(int32_t index) const;
    void SetAFreq(int32_t index, int32_t value);
    // On the frequency compared unsigned.
    void SortAscendingDefault();
};

// (value, frequency) counters.
class TCardinalAndFreqList : public TUsefulBaseListSorts {
public:
    TCardinalAndFreqList();
    // Adds 1 to the frequency of cf.c when present (the frequency passed in
    // is not added); otherwise adds (cf.c, cf.f), at the sorted place when sorted.
    void AddOneOrIncFreq(const TCardinalAndFreq& cf);
    int32_t Find(uint32_t c);
    int32_t IndexOf(uint32_t c);
    TCardinalAndFreq GetACardAndFreq(int32_t index) const;
    void SetACardAndFreq(int32_t index, const TCardinalAndFreq& record);
    void SortOnCardinals();
    void SortOnFrequencies(bool descending);
};

// The most items read for a list whose items take no bytes in a stream: each
// is a blank record, so a larger count only costs time on a hostile file.
inline constexpr int32_t kMaxItemsWithoutStreamForm = 1 << 16;

class TWordFreqAndSourceNumList : public TUsefulBaseListSorts {
public:
    TWordFreqAndSourceNumList();
    int32_t AddOne(const TWordFreqAndSourceNum& record);
    TWordFreqAndSourceNum GetOne(int32_t index) const;
    // The record at the cursor (zeros when past the end); the cursor moves on.
    TWordFreqAndSourceNum GetNext();
    // The largest frequency; 0 for an empty list or when all are negative.
    int32_t HighestFrequency() const;
    // Descending frequency.
    void SortOnFreqs();
    void Clear() override;

    // The cursor of GetNext.
    int32_t this_ = 0;

protected:
    // Its items have no stream form: a saved list holds only its count.
    int32_t MaxCountWithoutBytes() const override { return kMaxItemsWithoutStreamForm; }
};

class TDoublePointerList : public TUsefulBaseList {
public:
    TDoublePointerList();
    int32_t AddOne(const T2_Pointer& record);
    T2_Pointer GetADoublePointer(int32_t index) const;
    void SetADoublePointer(int32_t index, const T2_Pointer& record);

protected:
    // Pointers have no stream form either.
    int32_t MaxCountWithoutBytes() const override { return kMaxItemsWithoutStreamForm; }
};

// 16-bit values; its stream form has no count (the caller keeps it).
class TSmallintList : public TList {
public:
    ~TSmallintList() override;
    // Appends n values of 2 bytes; false at the first short value.
    bool ReadFromStream(int32_t n, TStream& stream);
    bool SaveToStream(TStream& stream);
    void Clear() override;
};

// Callbacks of TUsefulBaseListSorts::Sort over the holders' values, ascending.
int SortLongints(void* a, void* b);
int SortCardinals(void* a, void* b);
int SortInt64s(void* a, void* b);
int SortSingles(void* a, void* b);
int SortIntegerAnd3CardinalsFreq(void* a, void* b);

TIntegerAndSingleRec
IntegerAndSingleForScoringRecToIntegerAndSingleRec(const TIntegerAndSingleForScoringRec& r);
TIntegerAndSingleForScoringRec
IntegerAndSingleRecToIntegerAndSingleForScoringRec(const TIntegerAndSingleRec& r);

// n shares of total: entry i is (i + 1) × total / n rounded to the nearest
// whole number (halves to even), so the last entry is total. Empty for n <= 0.
std::vector<int64_t> ComputedByteDivisions(int64_t total, int32_t n);

// ===========================================================================
// String lists with attached data

// A string list with index checks. Descendants that attach holders free
// them in FreeAndNilOne and own them from then on.
class TIndexCheckStringlist : public TStringList {
public:
    ~TIndexCheckStringlist() override;

    // True after CustomSort, false after Clear.
    bool IsSorted = false;

    bool IndexAssignedOK(int32_t index) const { return index >= 0 && index < Count(); }
    // Frees the object at the index (nothing in this class).
    virtual void FreeAndNilOne(int32_t index);
    // Frees the objects from the last entry down to index n; the strings stay.
    void ReduceTo(int32_t n);
    void ReverseTheSort();
    // Turns the list's own sorted mode off, sorts, and sets IsSorted.
    void CustomSort(TStringListSortCompare compare) override;
    void Clear() override;
};

// A list of pointers with an index check.
class TIndexCheckList : public TList {
public:
    bool IndexAssignedOK(int32_t index) const { return index >= 0 && index < Count(); }
};

// A string list whose entries own an object of type T.
template <typename T> class TOwningStringlist : public TIndexCheckStringlist {
public:
    ~TOwningStringlist() override { Clear(); }
    void FreeAndNilOne(int32_t index) override {
        if (!IndexAssignedOK(index) || Objects(index) == nullptr)
            return;
        delete Object(index);
        SetObjects(index, nullptr);
    }
    // The entry's object (null for a nil entry); the index must be valid.
    T* Object(int32_t index) const { return static_cast<T*>(Objects(index)); }

protected:
    // The object of a valid, assigned entry, else null.
    T* ObjectOrNull(int32_t index) const { return IndexAssignedOK(index) ? Object(index) : nullptr; }
    // A new entry whose holder keeps value.
    template <typename V> int32_t AddData(UnicodeString s, const V& value) {
        return AddObject(std::move(s), new T(value));
    }
    // The holder's data of a valid, assigned entry, else a zero value.
    auto DataOr(int32_t index) const {
        const T* holder = ObjectOrNull(index);
        return holder ? holder->data : decltype(T::data){};
    }
    // The holder's data of a valid, assigned entry becomes value; nothing otherwise.
    template <typename V> void SetData(int32_t index, const V& value) {
        if (T* holder = ObjectOrNull(index))
            holder->data = value;
    }
    // Frees the object and deletes the entry.
    void FreeAndDelete(int32_t index) {
        CheckIndex(index);
        FreeAndNilOne(index);
        TStringList::Delete(index);
    }
};

class TStringListWithALongint : public TOwningStringlist<TLongIntHolder> {
public:
    int32_t AddOne(UnicodeString s, int32_t m);
    // s absent: AddOne(s, freq); present: its value + freq. Returns the index.
    int32_t AddOrIncFreq(const UnicodeString& s, int32_t freq);
    // s absent: AddOne(s, m); present: its value + 1.
    int32_t AddOrIncByOne(const UnicodeString& s, int32_t m);
    int32_t GetOne(int32_t i) const;
    void SetOne(int32_t i, int32_t value);
    // The largest value, at least 0.
    int32_t HighestFrequency() const;
    void SortOnFreq();
    // Each line "text TAB number" becomes (text, number) when the TAB stands
    // after the first character and the rest is a whole number; any other
    // line is kept whole with -1.
    void SetText(std::u16string_view text) override;
};

class TStringListWithASingle : public TOwningStringlist<TSingleHolder> {
public:
    int32_t AddOne(UnicodeString s, float m);
    int32_t AddOrIncByOne(const UnicodeString& s, float m);
    float GetOne(int32_t i) const;
    void SetOne(int32_t i, float value);
    void SortOnFreq();
};

class TStringListWith2LongintRec : public TOwningStringlist<TTwoLongIntHolder> {
public:
    int32_t AddOne(UnicodeString s, const T2_longint_rec& record);
    T2_longint_rec GetOne(int32_t i) const;
    void SetOne(int32_t i, const T2_longint_rec& record);
    void AddToOneFreq(int32_t i, int32_t freq, T2LongintSort which);
    void IncOne(int32_t i, T2LongintSort which);
    // Entries whose chosen counter is above 1.
    int32_t Repeateds(T2LongintSort which) const;
    void SortOnFreq(T2LongintSort which);
    // Frees the holder and deletes the entry; nothing for a bad index.
    void Delete(int index) override;
};

class TStringListWithIntAndSingle : public TOwningStringlist<TIntegerAndSingleHolder> {
public:
    int32_t AddOne(UnicodeString s, const TIntegerAndSingleRec& record);
    TIntegerAndSingleRec GetOne(int32_t i) const;
    TStringIntegerAndSingleRec GetOneStrIntSingle(int32_t i) const;
    void SetOne(int32_t i, const TIntegerAndSingleRec& record);
    void SortOnStrings(bool ascending);
    void SortOnInt(bool ascending);
    void SortOnSingleSort2Int(bool ascending);
    void SortOnSingleSort2String(bool ascending);
};

class TStringListWith2IntsAndSingle : public TOwningStringlist<T2IntsAndSingleHolder> {
public:
    int32_t AddOne(UnicodeString s, const T2LongintAndSingleRec& record);
    T2LongintAndSingleRec GetOne(int32_t i) const;
    TString2IntsAndSingleRec GetOneStrIntsSingle(int32_t i) const;
    void SetOne(int32_t i, const T2LongintAndSingleRec& record);
    void SortOnStrings(bool ascending);
    void SortOn_Int(T2LongintSort which, bool ascending);
    void SortOnSingle_Sort2Int(T2LongintSort which, bool ascending);
    void SortOnSingle_Sort2String(bool ascending);
};

class TStringListWithStringAndMeanAndSD_rec : public TOwningStringlist<TStringAndMeanAndSD_recHolder> {
public:
    int32_t AddOne(UnicodeString s, const TStringAndMeanAndSD_rec& record);
    TStringAndMeanAndSD_rec GetOne(int32_t i) const;
    void SetOne(int32_t i, const TStringAndMeanAndSD_rec& record);
    // Descending mean, then ascending SD.
    void SortOnMeans();
};

class TStringListWithStringAndIntList : public TOwningStringlist<TStringAndIntegerHolder> {
public:
    int32_t AddOne(UnicodeString s, const TStringAndIntegerRec& record);
    TStringAndIntegerRec GetOne(int32_t i) const;
    void SetOne(int32_t i, const TStringAndIntegerRec& record);
    void SortOnInts();
    void SortOnSubStrings();
};

class TStringListWithDate : public TOwningStringlist<TDateTimeHolder> {
public:
    int32_t AddOne(UnicodeString s, TDateTime date);
    // 0.0 for a bad index.
    TDateTime GetOne(int32_t i) const;
    void SetOne(int32_t i, TDateTime date);
    void SortOnDates(bool ascending);
    // Frees the holder and deletes the entry; EListError for a bad index.
    void Delete(int index) override;
};

// Each entry owns a T1LongintList.
class TStringListWithLongintList : public TOwningStringlist<T1LongintList> {
public:
    // s absent: a new list holding m; present: m appended unless the list
    // holds it already. Returns that list's count.
    int32_t AddOneOrAddToList(const UnicodeString& s, int32_t m);
    // As above, but when the list holds m, m is added to that element.
    int32_t AddOrIncByOne(const UnicodeString& s, int32_t m);
    // The entry's list (owned by the entry); EListError for a bad index.
    T1LongintList* GetOne(int32_t i) const;
    void Delete(int index) override;
};

// Each entry owns a T2LongintList.
class TStringListWith2LongintList : public TOwningStringlist<T2LongintList> {
public:
    // s absent: a new list holding the record; present: the record appended.
    // Returns that list's count.
    int32_t AddOrAddPair(const UnicodeString& s, const T2_longint_rec& record);
    T2LongintList* GetOne(int32_t i) const;
    void Delete(int index) override;
    // Sorts every entry's own list on the chosen integer, then the other.
    void SortListOn(T2LongintSort which);
};

// The object slot itself holds a 32-bit integer.
class TStringListWithFreqPointers : public TIndexCheckStringlist {
public:
    // Descending integer, ties in descending string order.
    void SortOnFreq();
    void FreeAndNilOne(int32_t index) override;
};

// A string list in the suite's stream form: a 4-byte count, then per entry
// (when save_Objects_too) the object slot's low 32 bits and the stream
// string, or the stream string alone. Writer and reader must agree on the flag.
class TMySaveStringList : public TIndexCheckStringlist {
public:
    explicit TMySaveStringList(bool saving_objects_as_integer);
    bool save_Objects_too;
    void SaveToStream(TStream& stream, TTextEncoding encoding = teDefault) const override;
    // Appends; a stream-string error passes on with the entries read so far.
    void LoadFromStream(TStream& stream, TTextEncoding encoding = teDefault) override;
};

// A string list that takes only the lines AcceptableString accepts when its
// text is assigned.
class TBaseAcceptableCheckStringlist : public TIndexCheckStringlist {
public:
    // True here; a descendant may also change s.
    virtual bool AcceptableString(UnicodeString& s);
    void SetText(std::u16string_view text) override;
};

// Stream form: 4 bytes true_column_number, 4 bytes background_colour, then
// the text as a stream string. Errors on the way are answered false.
class TStringTrueColumnAndColourHolder : public TUsefulBaseListObject {
public:
    TStringTrueColumnAndColourHolder() = default; // CreateBlank
    explicit TStringTrueColumnAndColourHolder(const TStringTrueColumnAndColourRec& record) : data(record) {}
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    TStringTrueColumnAndColourRec data;
};

class TStringColumnAndColourList : public TUsefulBaseList {
public:
    TStringColumnAndColourList();
    int32_t AddOne(const TStringTrueColumnAndColourRec& record);
    // -1 for a bad index.
    int32_t GetATrueColumn(int32_t i) const;
    int32_t GetABackgroundColour(int32_t i) const;
    UnicodeString GetAString(int32_t i) const;
    TStringTrueColumnAndColourRec GetAStringColumnAndColour(int32_t i) const;
    void SetATrueColumn(int32_t i, int32_t value);
    void SetABackgroundColour(int32_t i, int32_t value);
    void SetAString(int32_t i, const UnicodeString& s);
    void SetAStringColumnAndColour(int32_t i, const TStringTrueColumnAndColourRec& record);
    int32_t IndexOfTrueColumn(int32_t column) const;

private:
    TStringTrueColumnAndColourHolder* Holder(int32_t i) const;
};

class T2StringsAnd2IntegersList : public TUsefulBaseList {
public:
    T2StringsAnd2IntegersList();
    int32_t AddOne(const T2StringsAnd2IntegersRec& record);
    T2StringsAnd2IntegersRec GetTwoStringsAndInt(int32_t i) const;
};

// ===========================================================================
// Folder-efficient file lists

// Entries: a file's short name with its record. Names compare exactly.
class TMySimpleSearchRecHolderStringlist : public TOwningStringlist<TMySimpleSearchRecHolder> {
public:
    // The short name held in entry i's record; empty for a bad index.
    UnicodeString Get(int32_t i) const;
    // 0 for a bad index.
    int32_t GetAFolderNumber(int32_t i) const;
    TMySimpleSearchRec GetASimpleSearchRec(int32_t i) const;
    // Frees the holder, then deletes the entry (EListError for a bad index).
    void Delete(int index) override;
    int CompareStrings(std::u16string_view s1, std::u16string_view s2) const override;
};

// Many files in few folders: each folder is kept once, each file as its short
// name, date, size and folder number. Paths use "/"; folders and names
// compare exactly, so "/A/" and "/a/" are two folders.
class TFolderEfficientFileStringlist {
public:
    TFolderEfficientFileStringlist();
    TFolderEfficientFileStringlist(const TFolderEfficientFileStringlist&) = delete;
    TFolderEfficientFileStringlist& operator=(const TFolderEfficientFileStringlist&) = delete;

    TMySimpleSearchRecHolderStringlist files;
    // Folder paths in order of first use; a file's folder_number indexes it.
    TStringList& folders() { return *folders_; }
    const TStringList& folders() const { return *folders_; }
    // Short names sort without regard to case.
    bool case_insensitive = false;
    TMySimpleSearchRecSort sort_1 = ss_none;
    TMySimpleSearchRecSort sort_2 = ss_none;

    void Clear();
    int32_t Count() const { return files.Count(); }
    int32_t Add(const UnicodeString& s) { return AddOne(s); }
    // Adds a file by its full name; returns its index.
    int32_t AddOne(const UnicodeString& full);
    // Adds a file whose folder is given apart (looked up or appended).
    int32_t AddOne(const UnicodeString& afolder, const TMySimpleSearchRec& file_info);
    // Appends the record unchanged, its own folder_number kept.
    int32_t AddOne(int32_t known_foldernum, const TMySimpleSearchRec& file_info);
    void Delete(int32_t index);
    int32_t IndexOfShortName(const UnicodeString& aShortname) const;
    int32_t IndexOfFullName(const UnicodeString& aFullname) const;
    TMySimpleSearchRec GetASimpleSearchRec(int32_t i) const;
    // Empty for a bad index.
    UnicodeString GetFullFilename(int32_t i) const;
    // A new list of every full name in list order.
    std::unique_ptr<TStringList> GetAsStringlist() const;
    std::unique_ptr<TStringList> AsStrings() const { return GetAsStringlist(); }
    // Sorts on how1, ties on how2, ascending or (reversed) descending;
    // nothing when how1 is ss_none.
    void DoASort(TMySimpleSearchRecSort how1, TMySimpleSearchRecSort how2, bool ascending);

private:
    int32_t FolderIndex(const UnicodeString& folder, bool add);
    std::unique_ptr<TStringList> folders_;
};

// ===========================================================================
// Simple search lists

struct TSimpleSearchSettings {
    int32_t default_contextword_span = 0;
    int32_t markup_search_span = 0;
};
// 60 and 200.
TSimpleSearchSettings DefaultSimpleSearchSettings();

struct TWordAndSearchFlags {
    UnicodeString wd;
    TMySearchFlags flags;
};

struct TSearchContextRec {
    TWordAndSearchFlags mainwd;
    int32_t n_wanted = 0;
    TWordAndSearchFlags context_words[2];
    int32_t context_seek_span = 0;
    int32_t otherSWs_required = 0;
};

class TSearchContextHolder : public TPlainHolder<TSearchContextRec> {
public:
    using TPlainHolder<TSearchContextRec>::TPlainHolder;
};

// Removes the markers from sw and returns its flags: a leading "*" leaves the
// word open to the left, a trailing "*" open to the right, "==w==" is case
// sensitive, a leading "~" marks a word to avoid.
TMySearchFlags FlagsFromSW(UnicodeString& sw);
// Puts the markers back (the avoid marker is not written back).
UnicodeString SWStringPlusFlags(const UnicodeString& sw, const TMySearchFlags& flags);
// The trimmed text before the first "=", or empty.
UnicodeString KeyOfKeyPlusValue(std::u16string_view s);
// The trimmed text after the first "=" as a whole number; 0 when absent or not a number.
int32_t ValueOfKeyPlusValue(std::u16string_view s);

// A short list of words to find, each with optional context words, read
// from lines of "word=hits" or TAB-separated fields (word, context word,
// context word, span, other words required, hits wanted) and from lemma
// lines "head -> variant, variant".
class TSimpleSearchlist : public TIndexCheckList {
public:
    explicit TSimpleSearchlist(const TSimpleSearchSettings& aSettings);
    ~TSimpleSearchlist() override;

    TSimpleSearchSettings Settings;

    // Called with a whole file's lines before they are parsed (nothing here).
    virtual void PreParseTheList(TStringList& list);
    // Called with each trimmed line; returns it unchanged here.
    virtual UnicodeString PreParseAString(const UnicodeString& s);
    void Clear() override;

    int32_t AddOne(const TSearchContextRec& r);
    void AddAll(const TSimpleSearchlist& other);
    // All zero and empty for a bad index.
    TSearchContextRec GetASearchRec(int32_t index) const;
    // The main word with its markers; empty for a bad index.
    UnicodeString GetATypedInSW(int32_t index) const;
    // The first entry whose main word equals value exactly, or -1.
    int32_t IndexOfSimpleSearchRecSeek(const UnicodeString& value) const;
    // The main words, each after the separator once the text is not empty.
    UnicodeString AsText(const UnicodeString& separator) const;
    // require_equals_sign is accepted and treated as false (no caller sets it).
    void LoadFromAString(const UnicodeString& aString, bool require_equals_sign);
    void LoadFromAStringlist(const TStringList& aStrings, bool require_equals_sign);
    // Clears the list; false when the file does not exist.
    bool LoadFromFile(const UnicodeString& f, bool require_equals_sign);

private:
    TSearchContextHolder* Holder(int32_t index) const;
};

} // namespace kn
