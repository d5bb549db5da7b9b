/*
 * Implements index-addressed lists whose slots point to small heap-allocated record holders, and
 * string lists that attach such a record, or an entire list of integers, to a string. Adding wraps
 * the record in a new holder, and reading by index mostly goes through a checked lookup that
 * answers a bad index with a default. Sorted lists search by bisection and use the last position
 * tried to place a new value. Sorts hand their columns, keys and direction to plain callback
 * functions through globals, which have to be set just before the sort starts. Built on these are
 * a file list that refers to its folders by number and a search-word list that parses words, flags
 * and counts from text.
 */
#include "genpack1/Useful_classes.h"

#include "genpack1/Useful_classes_stringlist_sorts.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kn {

namespace {

// Column choices of the multi-integer sorts, read by their callback (one
// sort at a time, as every sort of the suite).
TMultiLongintSize g_sort_columns[3] = {tml_0, tml_0, tml_0};
int g_sort_column_count = 0;

// A holder with too few columns counts as kBadIndexValue in the missing one, so holders of
// different widths can be compared without reading past the shorter vector.
int32_t ColumnValue(const void* item, TMultiLongintSize column) {
    const auto& d = static_cast<const TMultiLongintHolder*>(item)->data.dados;
    return column < d.size() ? d[column] : kBadIndexValue;
}

// The first column that differs decides and later ones only break ties. With columns tml_1 then
// tml_0, {5,2} sorts before {3,4}, because 2 is less than 4 and column 0 is not reached.
int CompareOnSortColumns(void* a, void* b) {
    for (int k = 0; k < g_sort_column_count; ++k)
        if (int32_t c = CompareLongints(ColumnValue(a, g_sort_columns[k]), ColumnValue(b, g_sort_columns[k])))
            return c;
    return 0;
}

// Gives null both for an index outside the list and for an empty slot, so callers need a single
// test. The cast is unchecked: the list must hold nothing but H objects.
template <typename H> H* HolderAt(const TList& list, int32_t index) {
    return index >= 0 && index < list.Count() ? static_cast<H*>(list.List()[index]) : nullptr;
}

// Binary search over entries 0..Count-1. `compare_at(i)` compares entry i
// with the sought value; `probe(i)` sees each middle. Yields once per step.
template <typename Compare, typename Probe>
int32_t BinarySearch(int32_t count, Compare compare_at, Probe probe) {
    // The entries must already ascend under the same comparison, or a value that is present can be
    // missed. Among equal entries the first one probed is returned, not the lowest index: in 5,5,5
    // a search for 5 gives 1. An empty list skips the loop and gives -1.
    int32_t low = 0, high = count - 1;
    while (low <= high) {
        MyYieldProcess();
        // Adding half the distance to low cannot overflow, as low + high could with very large
        // indexes.
        const int32_t middle = low + (high - low) / 2;
        // The probe runs before the comparison, so after a failed search the caller still knows
        // the last middle, which lies right beside the place where the value belongs.
        probe(middle);
        const int32_t c = compare_at(middle);
        if (c < 0)
            low = middle + 1;
        else if (c > 0)
            high = middle - 1;
        else
            return middle;
    }
    return -1;
}

// The index at which a value not found should go, from the last probe.
template <typename T> int32_t InsertionPoint(int32_t nearest, T entry_at_nearest, T value) {
    // In 10,20,30 a search for 25 probes 1 and then 2; entry 30 is larger, so 25 goes in at 2. A
    // search for 35 also ends at 2, but 30 is smaller, so it goes in at 3.
    return entry_at_nearest <= value ? nearest + 1 : nearest;
}

} // namespace

// ===========================================================================
// Holders

bool T2StringsAnd2IntegersHolder::ReadFromStream(TStream& stream) {
    // The two integers come before the two strings, the same order SaveToStream writes. A short
    // integer returns false before either string is touched.
    if (stream.Read(&data.int1, 4) != 4 || stream.Read(&data.int2, 4) != 4)
        return false;
    data.s1 = ReadAString(stream);
    data.s2 = ReadAString(stream);
    return true;
}

bool T2StringsAnd2IntegersHolder::SaveToStream(TStream& stream) {
    if (stream.Write(&data.int1, 4) != 4 || stream.Write(&data.int2, 4) != 4)
        return false;
    return WriteAString(stream, data.s1) && WriteAString(stream, data.s2);
}

bool TMultiLongintHolder::ReadFromStream(TStream& stream) {
    // The stream holds no column count, so the width arrives through global_temp_Longint, which
    // TMultiLongintList::ReadFromStream sets first. Clamping keeps a stray value from asking for a
    // negative or oversized vector.
    data.dados.assign(static_cast<size_t>(std::clamp(global_temp_Longint, 0, static_cast<int32_t>(tml_6))),
                      0);
    for (int32_t& v : data.dados)
        if (stream.Read(&v, 4) != 4)
            return false;
    return true;
}

// Writes the bare columns without their count; whoever reads them back must already know the
// width.
bool TMultiLongintHolder::SaveToStream(TStream& stream) {
    for (const int32_t& v : data.dados)
        if (stream.Write(&v, 4) != 4)
            return false;
    return true;
}

// ===========================================================================
// TMultiLongintList

TMultiLongintList::TMultiLongintList(const TUsefulBaseListObjectClass& entries_class, TMultiLongintSize size)
    : TUsefulBaseListSorts(entries_class), tamanho(size) {}

TMultiLongintHolder* TMultiLongintList::Holder(int32_t index) const {
    return HolderAt<TMultiLongintHolder>(*this, index);
}

int32_t TMultiLongintList::AddOne(std::span<const int32_t> arr) {
    return InsertOne(Count(), arr);
}

// The holder gets exactly tamanho columns whatever the caller passes. With a size of 3, {7,8} is
// stored as {7,8,0}, and a fourth value would be dropped.
int32_t TMultiLongintList::InsertOne(int32_t where, std::span<const int32_t> arr) {
    std::vector<int32_t> values(tamanho, 0);
    std::copy_n(arr.begin(), std::min(arr.size(), values.size()), values.begin());
    auto* holder = new TMultiLongintHolder(std::move(values));
    // Until Insert succeeds the list does not own the holder, so a throw, for instance on a bad
    // position, has to delete it here.
    try {
        Insert(where, holder);
    } catch (...) {
        delete holder;
        throw;
    }
    return where;
}

// Checks the column against the width of this very holder rather than tamanho, so the direct
// vector accesses guarded by it stay in bounds even if a holder is narrower.
bool TMultiLongintList::WithinRange(int32_t index, TMultiLongintSize column) const {
    const TMultiLongintHolder* h = Holder(index);
    return h != nullptr && column < h->data.dados.size();
}

// A bad index or column gives kBadIndexValue, which a caller cannot tell from a stored value that
// happens to equal it.
int32_t TMultiLongintList::GetAValue(int32_t index, TMultiLongintSize column) const {
    return WithinRange(index, column) ? Holder(index)->data.dados[column] : kBadIndexValue;
}

void TMultiLongintList::SetAValue(int32_t index, TMultiLongintSize column, int32_t value) {
    if (WithinRange(index, column))
        Holder(index)->data.dados[column] = value;
}

void TMultiLongintList::AddToOneFreq(int32_t index, int32_t freq, TMultiLongintSize column) {
    if (WithinRange(index, column)) {
        int32_t& v = Holder(index)->data.dados[column];
        // The sum is made in unsigned arithmetic because signed overflow is undefined; it wraps
        // instead, so 2147483647 plus 1 becomes -2147483648.
        v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(freq));
    }
}

void TMultiLongintList::IncOne(int32_t index, TMultiLongintSize column) {
    AddToOneFreq(index, 1, column);
}

// Scans from the front and returns the first match, so unlike the bisecting searches it works on a
// list in any order.
int32_t TMultiLongintList::LongIndexOf(int32_t n, TMultiLongintSize column) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (WithinRange(i, column) && Holder(i)->data.dados[column] == n)
            return i;
    return -1;
}

int32_t TMultiLongintList::TotalOf(TMultiLongintSize column) const {
    // Summed as unsigned so that a large total wraps around rather than overflowing a signed
    // integer. Entries without the column add nothing.
    uint32_t total = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (WithinRange(i, column))
            total += static_cast<uint32_t>(Holder(i)->data.dados[column]);
    return static_cast<int32_t>(total);
}

std::vector<int32_t> TMultiLongintList::ToArrayOfInteger(TMultiLongintSize column) const {
    // One element per slot, so out[i] belongs to entry i; a slot lacking the column yields
    // kBadIndexValue instead of being left out.
    std::vector<int32_t> out(static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i)
        out[i] = GetAValue(i, column);
    return out;
}

void TMultiLongintList::SingleSort(TMultiLongintSize c1) {
    // Repeating the column is harmless: when the first comparison is a tie, the same comparison
    // ties again.
    TripleSort(c1, c1, c1);
}

void TMultiLongintList::DoubleSort(TMultiLongintSize c1, TMultiLongintSize c2) {
    TripleSort(c1, c2, c2);
}

// The callback receives just two item pointers, so the columns have to be in the globals before
// Sort starts. c1 is the leading key, and c2 and c3 are consulted only on ties.
void TMultiLongintList::TripleSort(TMultiLongintSize c1, TMultiLongintSize c2, TMultiLongintSize c3) {
    g_sort_columns[0] = c1;
    g_sort_columns[1] = c2;
    g_sort_columns[2] = c3;
    g_sort_column_count = 3;
    Sort(&CompareOnSortColumns);
}

bool TMultiLongintList::ReadFromStream(TStream& stream) {
    // Must be set before the base class reads, since the holders it fills take their column count
    // from this global.
    global_temp_Longint = tamanho;
    return TUsefulBaseListSorts::ReadFromStream(stream);
}

// ===========================================================================
// T1LongintList

namespace {
constexpr TUsefulBaseListObjectClass kMultiLongintClass = ListObjectClassOf<TMultiLongintHolder>(-1);
}

T1LongintList::T1LongintList() : TMultiLongintList(kMultiLongintClass, tml_1) {}

// An unsorted list appends. A sorted one keeps its order: a duplicate goes in directly before the
// equal entry that was found, and a new value goes beside the last probe.
int32_t T1LongintList::AddOne(int32_t m) {
    const int32_t value[1] = {m};
    if (!sorted)
        return AddOne(std::span<const int32_t>(value));
    const int32_t found = Find(m);
    if (found >= 0)
        return InsertOne(found, m);
    // Find leaves nearest at -1 only if it probed nothing, which means the list is empty and
    // appending is already in order.
    if (nearest < 0)
        return AddOne(std::span<const int32_t>(value));
    return InsertOne(InsertionPoint(nearest, GetAValue(nearest), m), m);
}

int32_t T1LongintList::InsertOne(int32_t where, int32_t x) {
    const int32_t value[1] = {x};
    return TMultiLongintList::InsertOne(where, value);
}

int32_t T1LongintList::GetAValue(int32_t index) const {
    return GetAValue(index, tml_0);
}

void T1LongintList::SetAValue(int32_t index, int32_t value) {
    SetAValue(index, tml_0, value);
}

void T1LongintList::AddToValue(int32_t index, int32_t m) {
    AddToOneFreq(index, m, tml_0);
}

int32_t T1LongintList::Find(int32_t s) {
    // Reset first, so that a search of an empty list does not leave the position of an earlier
    // search for AddOne to use.
    nearest = -1;
    return BinarySearch(
        Count(), [&](int32_t i) { return CompareLongints(GetAValue(i), s); },
        [&](int32_t i) { nearest = i; });
}

int32_t T1LongintList::FindAndFree(int32_t s) {
    const int32_t index = Find(s);
    if (index >= 0)
        FreeAndNilOne(index);
    return index;
}

std::unique_ptr<T1LongintList> T1LongintList::GetACopyOfSelf() const {
    // Only the values are copied, each into a new holder, so the two lists share no storage.
    // Settings such as sorted are not carried over.
    auto copy = std::make_unique<T1LongintList>();
    for (int32_t i = 0; i < Count(); ++i)
        copy->AddOne(GetAValue(i));
    return copy;
}

// ===========================================================================
// T2LongintList ... T6LongintList

template <typename Rec, TMultiLongintSize N>
TRecordLongintList<Rec, N>::TRecordLongintList() : TMultiLongintList(kMultiLongintClass, N) {}

template <typename Rec, TMultiLongintSize N> int32_t TRecordLongintList<Rec, N>::AddOne(const Rec& record) {
    // The copy treats the record as N consecutive 32-bit integers, so a record type used here must
    // have that many int32_t fields, in column order and without padding.
    int32_t values[N];
    std::memcpy(values, &record, sizeof values);
    // Passing a span picks the overload that takes raw columns; passing the record again would
    // call this method without end.
    return AddOne(std::span<const int32_t>(values));
}

// A bad index is not reported separately: each column then reads as kBadIndexValue, so the record
// comes back with that value in all its fields.
template <typename Rec, TMultiLongintSize N> Rec TRecordLongintList<Rec, N>::GetAValue(int32_t index) const {
    int32_t values[N];
    for (int k = 0; k < N; ++k)
        values[k] = GetAValue(index, static_cast<TMultiLongintSize>(k));
    Rec record;
    std::memcpy(&record, values, sizeof values);
    return record;
}

template <typename Rec, TMultiLongintSize N>
void TRecordLongintList<Rec, N>::SetAValue(int32_t index, const Rec& record) {
    int32_t values[N];
    std::memcpy(values, &record, sizeof values);
    // Goes column by column through the checked setter, so a bad index leaves the list unchanged.
    for (int k = 0; k < N; ++k)
        SetAValue(index, static_cast<TMultiLongintSize>(k), values[k]);
}

// The template bodies live in this source file, so other files can link only against the sizes
// instantiated here. A new record size needs its own line.
template class TRecordLongintList<T2_longint_rec, tml_2>;
template class TRecordLongintList<T3_longint_rec, tml_3>;
template class TRecordLongintList<T4_longint_rec, tml_4>;
template class TRecordLongintList<T5_longint_rec, tml_5>;
template class TRecordLongintList<T6_longint_rec, tml_6>;

// ===========================================================================
// TKNActiveLongintList

void TKNActiveLongintList::AddOneAndSetCountCurrent(int32_t x) {
    AddOne(x);
    fcurrentItem = Count() - 1;
}

int32_t TKNActiveLongintList::CurrentItemValue() const {
    // Gives -1 when there is no current item or its index has fallen outside the list; a stored -1
    // looks the same to the caller.
    return fcurrentItem >= 0 && fcurrentItem < Count() ? GetAValue(fcurrentItem) : -1;
}

void TKNActiveLongintList::Clear() {
    T1LongintList::Clear();
    // The index refers to an entry that no longer exists after clearing; left alone, it could pick
    // out an unrelated value once the list fills again.
    fcurrentItem = -1;
}

int32_t TKNActiveLongintList::FindAndFree(int32_t s) {
    const int32_t index = T1LongintList::FindAndFree(s);
    if (index == fcurrentItem)
        fcurrentItem = fcurrentItem <= 0 ? Count() - 1 : fcurrentItem - 1;
    return index;
}

// ===========================================================================
// TCardinalList

TCardinalList::TCardinalList() : TUsefulBaseListSorts(ListObjectClassOf<TCardinalHolder>(4)) {}

int32_t TCardinalList::AddOne(uint32_t x) {
    return Add(new TCardinalHolder(x));
}

int32_t TCardinalList::InsertOne(int32_t where, uint32_t x) {
    auto* holder = new TCardinalHolder(x);
    // Ownership passes to the list only when Insert returns, so a failed insertion must free the
    // holder.
    try {
        Insert(where, holder);
    } catch (...) {
        delete holder;
        throw;
    }
    return where;
}

// Reads as 0 for a bad index or an empty slot, which is also a legal stored value; check the index
// first where the difference matters.
uint32_t TCardinalList::GetAValue(int32_t index) const {
    const auto* h = HolderAt<TCardinalHolder>(*this, index);
    return h ? h->data : 0;
}

// Requires ascending order and does not look at the sorted flag itself; IndexOf is the entry point
// that picks the right search. The probe is ignored, so a miss gives no insertion point.
int32_t TCardinalList::Find(uint32_t s) {
    return BinarySearch(
        Count(), [&](int32_t i) { return CompareCardinals(GetAValue(i), s); }, [](int32_t) {});
}

int32_t TCardinalList::IndexOf(uint32_t x) {
    if (sorted)
        return Find(x);
    for (int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        // An empty slot would read as 0 through GetAValue, so the slot is tested first to keep a
        // search for 0 from stopping there.
        if (IndexAssignedOK(i) && GetAValue(i) == x)
            return i;
    }
    return -1;
}

void TCardinalList::SortAscendingDefault() {
    Sort(&SortCardinals);
}

int32_t TCardinalList::ComparedValues(int32_t i, int32_t j) {
    return CompareCardinals(GetAValue(i), GetAValue(j));
}

// ===========================================================================
// TKNInt64List

TKNInt64List::TKNInt64List() : TUsefulBaseListSorts(ListObjectClassOf<TInt64Holder>(8)) {}

int32_t TKNInt64List::AddOne(int64_t x) {
    // Shared by the four ways an insertion position is chosen below, so the holder is created and,
    // on a throw, freed in one place.
    auto insert_at = [&](int32_t where) {
        auto* holder = new TInt64Holder(x);
        try {
            Insert(where, holder);
        } catch (...) {
            delete holder;
            throw;
        }
        return where;
    };
    if (!sorted)
        return insert_at(Count());
    // This search also sets nearest, which the lines below rely on, so nothing that searches the
    // list may come between them.
    const int32_t found = FindInSorted(x);
    if (found >= 0)
        return insert_at(found);
    if (nearest < 0)
        return insert_at(Count());
    return insert_at(InsertionPoint(nearest, GetAValue(nearest), x));
}

int32_t TKNInt64List::FindInSorted(int64_t s) {
    // Cleared so that -1 afterwards means that nothing was probed, which AddOne takes as an empty
    // list.
    nearest = -1;
    return BinarySearch(
        Count(), [&](int32_t i) { return CompareInt64s(GetAValue(i), s); }, [&](int32_t i) { nearest = i; });
}

int32_t TKNInt64List::IndexOf(int64_t x) {
    if (sorted)
        return FindInSorted(x);
    for (int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        if (IndexAssignedOK(i) && GetAValue(i) == x)
            return i;
    }
    return -1;
}

int64_t TKNInt64List::GetAValue(int32_t index) const {
    const auto* h = HolderAt<TInt64Holder>(*this, index);
    // Here the default is -1, whereas TCardinalList gives 0. IndexOf tests the slot before
    // comparing, so a search for -1 does not match an empty one.
    return h ? h->data : -1;
}

void TKNInt64List::SortAscendingDefault() {
    Sort(&SortInt64s);
}

int32_t TKNInt64List::ComparedValues(int32_t i, int32_t j) {
    return CompareInt64s(GetAValue(i), GetAValue(j));
}

// ===========================================================================
// Lists of records with a float

template <typename Holder, typename Rec>
TRecordAndSingleList<Holder, Rec>::TRecordAndSingleList()
    : TUsefulBaseListSorts(ListObjectClassOf<Holder>(static_cast<int32_t>(sizeof(Rec)))) {}

template <typename Holder, typename Rec>
int32_t TRecordAndSingleList<Holder, Rec>::AddOne(const Rec& record) {
    return Add(new Holder(record));
}

// Gives a value-initialised record for a bad index or an empty slot, so its float is 0. The result
// is a copy; changes have to go back through SetOne.
template <typename Holder, typename Rec> Rec TRecordAndSingleList<Holder, Rec>::GetOne(int32_t index) const {
    const auto* h = HolderAt<Holder>(*this, index);
    return h ? h->data : Rec{};
}

template <typename Holder, typename Rec>
void TRecordAndSingleList<Holder, Rec>::SetOne(int32_t index, const Rec& record) {
    if (auto* h = HolderAt<Holder>(*this, index))
        h->data = record;
}

// Bisects on the float, so the list must be in the order SortAscendingDefault produces.
// IndexOfSingle does not need that order but visits the entries one by one.
template <typename Holder, typename Rec> int32_t TRecordAndSingleList<Holder, Rec>::Find(float s) const {
    return BinarySearch(
        Count(), [&](int32_t i) { return CompareSingles(GetOne(i).s, s); }, [](int32_t) {});
}

template <typename Holder, typename Rec>
int32_t TRecordAndSingleList<Holder, Rec>::IndexOfSingle(float s) const {
    // The comparison is exact: a value that was computed another way and differs in the last bit
    // is not found, and a NaN never matches, not even itself.
    for (int32_t i = 0; i < Count(); ++i)
        if (IndexAssignedOK(i) && GetOne(i).s == s)
            return i;
    return -1;
}

template <typename Holder, typename Rec> void TRecordAndSingleList<Holder, Rec>::SortAscendingDefault() {
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // that Sort takes.
    Sort([](void* a, void* b) -> int {
        return CompareSingles(static_cast<Holder*>(a)->data.s, static_cast<Holder*>(b)->data.s);
    });
}

// The caller supplies a function that picks one integer out of the record, so the IndexOfInteger
// methods share this scan and differ only in the field. The first match wins.
template <typename Holder, typename Rec>
template <typename Field>
int32_t TRecordAndSingleList<Holder, Rec>::IndexOfField(int32_t n, Field field) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (IndexAssignedOK(i) && field(GetOne(i)) == n)
            return i;
    return -1;
}

// These make the template bodies available to other source files; a further holder and record pair
// needs an instantiation here too.
template class TRecordAndSingleList<TIntegerAndSingleHolder, TIntegerAndSingleRec>;
template class TRecordAndSingleList<T2LongIntAndSingleHolder, T2LongintAndSingleRec>;
template class TRecordAndSingleList<T3LongIntAndSingleHolder, T3LongintAndSingleRec>;

int32_t TIntegerAndSingleList::IndexOfInteger(int32_t n) const {
    return IndexOfField(n, [](const TIntegerAndSingleRec& r) { return r.int_; });
}
int32_t T2LongintAndSingleList::IndexOfInteger0(int32_t n) const {
    return IndexOfField(n, [](const T2LongintAndSingleRec& r) { return r.t2.long0; });
}
int32_t T2LongintAndSingleList::IndexOfInteger1(int32_t n) const {
    return IndexOfField(n, [](const T2LongintAndSingleRec& r) { return r.t2.long1; });
}
int32_t T3LongintAndSingleList::IndexOfInteger0(int32_t n) const {
    return IndexOfField(n, [](const T3LongintAndSingleRec& r) { return r.t3.long0; });
}
int32_t T3LongintAndSingleList::IndexOfInteger1(int32_t n) const {
    return IndexOfField(n, [](const T3LongintAndSingleRec& r) { return r.t3.long1; });
}
int32_t T3LongintAndSingleList::IndexOfInteger2(int32_t n) const {
    return IndexOfField(n, [](const T3LongintAndSingleRec& r) { return r.t3.long2; });
}

// ===========================================================================
// TIntegerAnd3CardinalsList

TIntegerAnd3CardinalsList::TIntegerAnd3CardinalsList()
    : TUsefulBaseList(ListObjectClassOf<TIntegerAnd3CardinalsHolder>(16)) {}

int32_t TIntegerAnd3CardinalsList::AddOne(const TIntegerAnd3CardinalsRec& record) {
    return Add(new TIntegerAnd3CardinalsHolder(record));
}

TIntegerAnd3CardinalsRec TIntegerAnd3CardinalsList::GetAValue(int32_t index) const {
    const auto* h = HolderAt<TIntegerAnd3CardinalsHolder>(*this, index);
    return h ? h->data : TIntegerAnd3CardinalsRec{};
}

void TIntegerAnd3CardinalsList::SetAFreq(int32_t index, int32_t value) {
    if (auto* h = HolderAt<TIntegerAnd3CardinalsHolder>(*this, index))
        h->data.freq = value;
}

void TIntegerAnd3CardinalsList::SortAscendingDefault() {
    Sort(&SortIntegerAnd3CardinalsFreq);
}

// ===========================================================================
// TCardinalAndFreqList

TCardinalAndFreqList::TCardinalAndFreqList()
    : TUsefulBaseListSorts(ListObjectClassOf<TCardinalAndFreqHolder>(8)) {}

// A value already present has its count raised by exactly one, and the count passed in is ignored.
// With {7,3} stored, adding {7,5} gives 4, not 8. A new value is stored with the count it came
// with.
void TCardinalAndFreqList::AddOneOrIncFreq(const TCardinalAndFreq& cf) {
    const int32_t found = IndexOf(cf.c);
    if (found >= 0) {
        ++HolderAt<TCardinalAndFreqHolder>(*this, found)->data.f;
        return;
    }
    auto* holder = new TCardinalAndFreqHolder(cf);
    int32_t where = Count();
    // nearest is fresh only when the list is sorted, because IndexOf then went through Find; the
    // linear scan leaves an old value in it. Otherwise, and for an empty list, the entry goes at
    // the end.
    if (sorted && nearest >= 0)
        where = InsertionPoint(nearest, GetACardAndFreq(nearest).c, cf.c);
    try {
        Insert(where, holder);
    } catch (...) {
        delete holder;
        throw;
    }
}

int32_t TCardinalAndFreqList::Find(uint32_t c) {
    // Starts at the last entry rather than -1, but an empty list still gives -1, and
    // AddOneOrIncFreq tests for that before using it.
    nearest = Count() - 1;
    return BinarySearch(
        Count(), [&](int32_t i) { return CompareCardinals(GetACardAndFreq(i).c, c); },
        [&](int32_t i) { nearest = i; });
}

int32_t TCardinalAndFreqList::IndexOf(uint32_t c) {
    if (sorted)
        return Find(c);
    for (int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        if (IndexAssignedOK(i) && GetACardAndFreq(i).c == c)
            return i;
    }
    return -1;
}

TCardinalAndFreq TCardinalAndFreqList::GetACardAndFreq(int32_t index) const {
    const auto* h = HolderAt<TCardinalAndFreqHolder>(*this, index);
    return h ? h->data : TCardinalAndFreq{};
}

void TCardinalAndFreqList::SetACardAndFreq(int32_t index, const TCardinalAndFreq& record) {
    if (auto* h = HolderAt<TCardinalAndFreqHolder>(*this, index))
        h->data = record;
}

void TCardinalAndFreqList::SortOnCardinals() {
    Sort([](void* a, void* b) -> int {
        return CompareCardinals(static_cast<TCardinalAndFreqHolder*>(a)->data.c,
                                static_cast<TCardinalAndFreqHolder*>(b)->data.c);
    });
}

// The direction travels through global_descending_sort because the callback has no other way to
// receive it. Descending order negates the comparison, so ties stay ties.
void TCardinalAndFreqList::SortOnFrequencies(bool descending) {
    global_descending_sort = descending;
    Sort([](void* a, void* b) -> int {
        const int32_t c = CompareLongints(static_cast<TCardinalAndFreqHolder*>(a)->data.f,
                                          static_cast<TCardinalAndFreqHolder*>(b)->data.f);
        return global_descending_sort ? -c : c;
    });
}

// ===========================================================================
// TWordFreqAndSourceNumList

TWordFreqAndSourceNumList::TWordFreqAndSourceNumList()
    : TUsefulBaseListSorts(ListObjectClassOf<TWordFreqAndSourceNumHolder>(0)) {}

int32_t TWordFreqAndSourceNumList::AddOne(const TWordFreqAndSourceNum& record) {
    return Add(new TWordFreqAndSourceNumHolder(record));
}

TWordFreqAndSourceNum TWordFreqAndSourceNumList::GetOne(int32_t index) const {
    const auto* h = HolderAt<TWordFreqAndSourceNumHolder>(*this, index);
    return h ? h->data : TWordFreqAndSourceNum{};
}

// Steps a cursor through the list. Past the end it returns empty records and keeps counting, so
// the caller has to stop by Count rather than wait for an error. Clear sets the cursor back to the
// start.
TWordFreqAndSourceNum TWordFreqAndSourceNumList::GetNext() {
    const TWordFreqAndSourceNum record = this_ < Count() ? GetOne(this_) : TWordFreqAndSourceNum{};
    ++this_;
    return record;
}

int32_t TWordFreqAndSourceNumList::HighestFrequency() const {
    // Starting at 0 means that an empty list, or one with only negative counts, answers 0.
    int32_t highest = 0;
    for (int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, GetOne(i).f);
    return highest;
}

void TWordFreqAndSourceNumList::SortOnFreqs() {
    Sort([](void* a, void* b) -> int {
        // Negating the ascending comparison puts the highest frequency first.
        return -CompareLongints(static_cast<TWordFreqAndSourceNumHolder*>(a)->data.f,
                                static_cast<TWordFreqAndSourceNumHolder*>(b)->data.f);
    });
}

void TWordFreqAndSourceNumList::Clear() {
    TUsefulBaseListSorts::Clear();
    // Without this, GetNext would carry on from the old position and skip the first entries of the
    // refilled list.
    this_ = 0;
}

// ===========================================================================
// TDoublePointerList

TDoublePointerList::TDoublePointerList() : TUsefulBaseList(ListObjectClassOf<TDoublePointerHolder>(0)) {}

int32_t TDoublePointerList::AddOne(const T2_Pointer& record) {
    return Add(new TDoublePointerHolder(record));
}

T2_Pointer TDoublePointerList::GetADoublePointer(int32_t index) const {
    const auto* h = HolderAt<TDoublePointerHolder>(*this, index);
    return h ? h->data : T2_Pointer{nullptr, nullptr};
}

void TDoublePointerList::SetADoublePointer(int32_t index, const T2_Pointer& record) {
    if (auto* h = HolderAt<TDoublePointerHolder>(*this, index))
        h->data = record;
}

// ===========================================================================
// TSmallintList

TSmallintList::~TSmallintList() {
    // The holders are freed here because, once the base destructor runs, this class's Clear can no
    // longer be reached through virtual dispatch.
    TSmallintList::Clear();
}

// The count comes from the caller, as SaveToStream writes none. New values are added after those
// already in the list, and the ones read before a failure stay.
bool TSmallintList::ReadFromStream(int32_t n, TStream& stream) {
    for (int32_t i = 0; i < n; ++i) {
        MyYieldProcess();
        int16_t value = 0;
        // A short value ends the read: nothing half-read is stored.
        if (stream.Read(&value, 2) != 2)
            return false;
        Add(new TSmallIntHolder(value));
    }
    return true;
}

bool TSmallintList::SaveToStream(TStream& stream) {
    for (int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        const auto* h = static_cast<const TSmallIntHolder*>(Items(i));
        // An empty slot is written as 0, so the stream still holds two bytes per entry and later
        // values keep their positions.
        const int16_t value = h ? h->data : 0;
        if (stream.Write(&value, 2) != 2)
            return false;
    }
    return true;
}

void TSmallintList::Clear() {
    // The holders have to go first: once the base Clear has dropped the pointers, nothing refers
    // to them any more. Deleting a null slot does nothing.
    for (int32_t i = 0; i < Count(); ++i)
        delete static_cast<TSmallIntHolder*>(Items(i));
    TList::Clear();
}

// ===========================================================================
// Sort callbacks and small conversions

int SortLongints(void* a, void* b) {
    return CompareLongints(static_cast<TLongIntHolder*>(a)->data, static_cast<TLongIntHolder*>(b)->data);
}
int SortCardinals(void* a, void* b) {
    return CompareCardinals(static_cast<TCardinalHolder*>(a)->data, static_cast<TCardinalHolder*>(b)->data);
}
int SortInt64s(void* a, void* b) {
    return CompareInt64s(static_cast<TInt64Holder*>(a)->data, static_cast<TInt64Holder*>(b)->data);
}
int SortSingles(void* a, void* b) {
    return CompareSingles(static_cast<TIntegerAndSingleHolder*>(a)->data.s,
                          static_cast<TIntegerAndSingleHolder*>(b)->data.s);
}
int SortIntegerAnd3CardinalsFreq(void* a, void* b) {
    return CompareIntAnd3CardinalsFreq(static_cast<TIntegerAnd3CardinalsHolder*>(a)->data,
                                       static_cast<TIntegerAnd3CardinalsHolder*>(b)->data);
}

TIntegerAndSingleRec
IntegerAndSingleForScoringRecToIntegerAndSingleRec(const TIntegerAndSingleForScoringRec& r) {
    return TIntegerAndSingleRec{r.n, r.score};
}

TIntegerAndSingleForScoringRec
IntegerAndSingleRecToIntegerAndSingleForScoringRec(const TIntegerAndSingleRec& r) {
    return TIntegerAndSingleForScoringRec{r.int_, r.s};
}

// Returns running end positions, not the sizes of the shares: element i is (i+1) * total / n,
// rounded. For 10 in 4 parts the exact values 2.5, 5, 7.5 and 10 become 2, 5, 8 and 10. Rounding
// each position from the full total keeps errors from adding up.
std::vector<int64_t> ComputedByteDivisions(int64_t total, int32_t n) {
    if (n <= 0)
        return {};
    std::vector<int64_t> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        // Exact in 128 bits, rounded half to even, so the last share ends at total.
        const __int128 numerator = static_cast<__int128>(i + 1) * total;
        __int128 q = numerator / n, r = numerator % n;
        // Division truncates toward zero, so a negative total leaves a negative remainder.
        // Shifting it into 0..n-1 lets one rounding rule serve both signs: -10/4 gives -2 rest -2,
        // becomes -3 rest 2, and rounds to -2.
        if (r < 0) {
            q -= 1;
            r += n;
        }
        // Doubling the remainder compares it with one half without fractions. At exactly half,
        // only an odd quotient moves up: 2.5 stays 2, while 7.5 becomes 8.
        if (2 * r > n || (2 * r == n && (q & 1) != 0))
            q += 1;
        out[i] = static_cast<int64_t>(q);
    }
    return out;
}

// ===========================================================================
// TIndexCheckStringlist

TIndexCheckStringlist::~TIndexCheckStringlist() {
    // At this stage the FreeAndNilOne that runs is the empty one of this class. A derived class
    // whose slots own objects must therefore release them in its own destructor.
    TIndexCheckStringlist::Clear();
}

// By default a slot's object is not owned, so there is nothing to free. ReduceTo calls this for
// each slot it gives up.
void TIndexCheckStringlist::FreeAndNilOne(int32_t) {}

void TIndexCheckStringlist::ReduceTo(int32_t n) {
    // Runs from the end towards n, so the indexes still to be visited stay valid while slots are
    // given up. A negative n is treated as 0.
    for (int32_t i = Count() - 1; i >= std::max(n, 0); --i)
        FreeAndNilOne(i);
}

void TIndexCheckStringlist::ReverseTheSort() {
    // Swaps from both ends inwards and stops where the indexes meet, so the middle entry of an odd
    // count stays in place. Entries that tied in the sort come out in reverse order too.
    for (int32_t i = 0, j = Count() - 1; i < j; ++i, --j)
        Exchange(i, j);
}

void TIndexCheckStringlist::CustomSort(TStringListSortCompare compare) {
    // The platform's own sorted mode means order by string, which an arbitrary comparison would
    // contradict, so it is switched off first. IsSorted is a separate flag that records that some
    // custom order was applied.
    SetSorted(false);
    TStringList::CustomSort(compare);
    IsSorted = true;
}

void TIndexCheckStringlist::Clear() {
    IsSorted = false;
    // Objects are released while their slots can still be reached; the base Clear afterwards drops
    // the strings and the slots.
    ReduceTo(0);
    TStringList::Clear();
}

namespace {

// Splits text into lines exactly as the platform string list does.
std::unique_ptr<TStringList> LinesOf(const TStringList& like, std::u16string_view text) {
    auto lines = std::make_unique<TStringList>();
    // The line break has to be set before the text, because it determines where SetText splits.
    lines->SetLineBreak(like.LineBreak());
    lines->SetText(text);
    return lines;
}

} // namespace

// ===========================================================================
// TStringListWithALongint

int32_t TStringListWithALongint::AddOne(UnicodeString s, int32_t m) {
    return AddData(std::move(s), m);
}

// Returns the index of the string either way. A new string starts with freq as its value, an
// existing one has freq added, and one whose slot holds no object is left as it is.
int32_t TStringListWithALongint::AddOrIncFreq(const UnicodeString& s, int32_t freq) {
    const int32_t i = IndexOf(s);
    if (i < 0)
        return AddOne(s, freq);
    if (auto* h = Object(i))
        h->data += freq;
    return i;
}

// m is only the starting value of a new string; later calls add 1 whatever m is. Two calls with 5
// for the same string store 5 and then 6.
int32_t TStringListWithALongint::AddOrIncByOne(const UnicodeString& s, int32_t m) {
    const int32_t i = IndexOf(s);
    if (i < 0)
        return AddOne(s, m);
    if (auto* h = Object(i))
        h->data += 1;
    return i;
}

int32_t TStringListWithALongint::GetOne(int32_t i) const {
    return DataOr(i);
}

void TStringListWithALongint::SetOne(int32_t i, int32_t value) {
    SetData(i, value);
}

int32_t TStringListWithALongint::HighestFrequency() const {
    // The floor is 0, so entries made by SetText without a number, which carry -1, do not show up
    // in the result.
    int32_t highest = 0;
    for (int32_t i = 0; i < Count(); ++i)
        highest = std::max(highest, GetOne(i));
    return highest;
}

void TStringListWithALongint::SortOnFreq() {
    CustomSort(&StringListWithALongintSortOn_Freq);
}

// Replaces the contents with one entry per line. A word, a tab and 12 give the word with value 12,
// and a line without a usable number is kept whole with -1.
void TStringListWithALongint::SetText(std::u16string_view text) {
    const std::unique_ptr<TStringList> lines = LinesOf(*this, text);
    BeginUpdate();
    Clear();
    for (int32_t k = 0; k < lines->Count(); ++k) {
        const UnicodeString& line = lines->Strings(k);
        const size_t tab = line.find(u'\t');
        int32_t value = 0;
        // The tab must follow at least one character and everything after the first tab must be an
        // integer. A line that starts with a tab, or has letters after it, therefore keeps its tab
        // as part of the string.
        if (tab != UnicodeString::npos && tab > 0 &&
            TryStrToInt(std::u16string_view(line).substr(tab + 1), value))
            AddOne(line.substr(0, tab), value);
        else
            AddOne(line, -1);
    }
    EndUpdate();
}

// ===========================================================================
// TStringListWithASingle

int32_t TStringListWithASingle::AddOne(UnicodeString s, float m) {
    return AddData(std::move(s), m);
}

int32_t TStringListWithASingle::AddOrIncByOne(const UnicodeString& s, float m) {
    const int32_t i = IndexOf(s);
    if (i < 0)
        return AddOne(s, m);
    if (auto* h = Object(i))
        h->data += 1.0f;
    return i;
}

float TStringListWithASingle::GetOne(int32_t i) const {
    return DataOr(i);
}

void TStringListWithASingle::SetOne(int32_t i, float value) {
    SetData(i, value);
}

void TStringListWithASingle::SortOnFreq() {
    CustomSort(&StringListWithSingleSortOn_Freq);
}

// ===========================================================================
// TStringListWith2LongintRec

int32_t TStringListWith2LongintRec::AddOne(UnicodeString s, const T2_longint_rec& record) {
    return AddData(std::move(s), record);
}

T2_longint_rec TStringListWith2LongintRec::GetOne(int32_t i) const {
    return DataOr(i);
}

void TStringListWith2LongintRec::SetOne(int32_t i, const T2_longint_rec& record) {
    SetData(i, record);
}

// Any choice other than t2_long1 falls to long0. An index without an object is ignored.
void TStringListWith2LongintRec::AddToOneFreq(int32_t i, int32_t freq, T2LongintSort which) {
    if (auto* h = ObjectOrNull(i))
        (which == t2_long1 ? h->data.long1 : h->data.long0) += freq;
}

void TStringListWith2LongintRec::IncOne(int32_t i, T2LongintSort which) {
    AddToOneFreq(i, 1, which);
}

int32_t TStringListWith2LongintRec::Repeateds(T2LongintSort which) const {
    int32_t n = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        const T2_longint_rec r = GetOne(i);
        // Counts the entries whose chosen number is at least 2; values of 0 and 1 do not count.
        if ((which == t2_long1 ? r.long1 : r.long0) > 1)
            ++n;
    }
    return n;
}

void TStringListWith2LongintRec::SortOnFreq(T2LongintSort which) {
    CustomSort(which == t2_long1 ? &StringListWithDoubleLongintListSortOn_Long1
                                 : &StringListWithDoubleLongintListSortOn_Long0);
}

void TStringListWith2LongintRec::Delete(int index) {
    // An index that fails the check is ignored here, so the caller need not test it first.
    if (IndexAssignedOK(index))
        FreeAndDelete(index);
}

// ===========================================================================
// TStringListWithIntAndSingle

int32_t TStringListWithIntAndSingle::AddOne(UnicodeString s, const TIntegerAndSingleRec& record) {
    return AddData(std::move(s), record);
}

TIntegerAndSingleRec TStringListWithIntAndSingle::GetOne(int32_t i) const {
    return DataOr(i);
}

TStringIntegerAndSingleRec TStringListWithIntAndSingle::GetOneStrIntSingle(int32_t i) const {
    // The string is fetched only after the index check, while GetOne supplies the record, so the
    // two parts do not fail in different ways on a bad index.
    return TStringIntegerAndSingleRec{GetOne(i), IndexAssignedOK(i) ? Strings(i) : UnicodeString()};
}

void TStringListWithIntAndSingle::SetOne(int32_t i, const TIntegerAndSingleRec& record) {
    SetData(i, record);
}

void TStringListWithIntAndSingle::SortOnStrings(bool ascending) {
    // The comparison function is handed only the list and two indexes, so the direction goes into
    // the global before sorting. The flag is stored inverted, since it stands for descending. The
    // other sorts of this class do the same.
    global_descending_sort = !ascending;
    CustomSort(&SListWIntAndSingleSortOn_Strings);
}

void TStringListWithIntAndSingle::SortOnInt(bool ascending) {
    global_descending_sort = !ascending;
    CustomSort(&SListWIntAndSingleSortOn_Int);
}

void TStringListWithIntAndSingle::SortOnSingleSort2Int(bool ascending) {
    global_descending_sort = !ascending;
    CustomSort(&SListWIntAndSingleSortOn_Single_Sort2_Int);
}

void TStringListWithIntAndSingle::SortOnSingleSort2String(bool ascending) {
    global_descending_sort = !ascending;
    CustomSort(&SListWIntAndSingleSortOn_Single_Sort2_String);
}

// ===========================================================================
// TStringListWith2IntsAndSingle

int32_t TStringListWith2IntsAndSingle::AddOne(UnicodeString s, const T2LongintAndSingleRec& record) {
    return AddData(std::move(s), record);
}

T2LongintAndSingleRec TStringListWith2IntsAndSingle::GetOne(int32_t i) const {
    return DataOr(i);
}

TString2IntsAndSingleRec TStringListWith2IntsAndSingle::GetOneStrIntsSingle(int32_t i) const {
    return TString2IntsAndSingleRec{GetOne(i), IndexAssignedOK(i) ? Strings(i) : UnicodeString()};
}

void TStringListWith2IntsAndSingle::SetOne(int32_t i, const T2LongintAndSingleRec& record) {
    SetData(i, record);
}

void TStringListWith2IntsAndSingle::SortOnStrings(bool ascending) {
    global_descending_sort = !ascending;
    CustomSort(&SListWIntsAndSingleSortOn_Strings);
}

void TStringListWith2IntsAndSingle::SortOn_Int(T2LongintSort which, bool ascending) {
    // Both the chosen integer and the direction are passed through globals, and both must be set
    // before CustomSort makes its first comparison.
    temp_Sort_which2 = which;
    global_descending_sort = !ascending;
    CustomSort(&SListWIntsAndSingleSortOn_Int);
}

void TStringListWith2IntsAndSingle::SortOnSingle_Sort2Int(T2LongintSort which, bool ascending) {
    temp_Sort_which2 = which;
    global_descending_sort = !ascending;
    CustomSort(&SListWIntsAndSingleSortOn_Single_Sort2Int);
}

void TStringListWith2IntsAndSingle::SortOnSingle_Sort2String(bool ascending) {
    global_descending_sort = !ascending;
    CustomSort(&SListWIntsAndSingleSortOn_Single_Sort2_String);
}

// ===========================================================================
// TStringListWithStringAndMeanAndSD_rec, TStringListWithStringAndIntList, TStringListWithDate

int32_t TStringListWithStringAndMeanAndSD_rec::AddOne(UnicodeString s,
                                                      const TStringAndMeanAndSD_rec& record) {
    return AddData(std::move(s), record);
}

TStringAndMeanAndSD_rec TStringListWithStringAndMeanAndSD_rec::GetOne(int32_t i) const {
    return DataOr(i);
}

void TStringListWithStringAndMeanAndSD_rec::SetOne(int32_t i, const TStringAndMeanAndSD_rec& record) {
    SetData(i, record);
}

void TStringListWithStringAndMeanAndSD_rec::SortOnMeans() {
    CustomSort(&StringListWithStringAndMeanAndSD_recDescending);
}

int32_t TStringListWithStringAndIntList::AddOne(UnicodeString s, const TStringAndIntegerRec& record) {
    return AddData(std::move(s), record);
}

TStringAndIntegerRec TStringListWithStringAndIntList::GetOne(int32_t i) const {
    return DataOr(i);
}

void TStringListWithStringAndIntList::SetOne(int32_t i, const TStringAndIntegerRec& record) {
    SetData(i, record);
}

void TStringListWithStringAndIntList::SortOnInts() {
    CustomSort(&StringListWithStringAndInteger_Sort_Int);
}

void TStringListWithStringAndIntList::SortOnSubStrings() {
    CustomSort(&StringListWithStringAndInteger_Sort_Substring);
}

int32_t TStringListWithDate::AddOne(UnicodeString s, TDateTime date) {
    return AddData(std::move(s), date);
}

TDateTime TStringListWithDate::GetOne(int32_t i) const {
    return DataOr(i);
}

void TStringListWithDate::SetOne(int32_t i, TDateTime date) {
    SetData(i, date);
}

void TStringListWithDate::SortOnDates(bool ascending) {
    IsSorted = true;
    global_descending_sort = !ascending;
    CustomSort(&SListSortOn_Date);
}

void TStringListWithDate::Delete(int index) {
    FreeAndDelete(index);
}

// ===========================================================================
// TStringListWithLongintList, TStringListWith2LongintList

int32_t TStringListWithLongintList::AddOneOrAddToList(const UnicodeString& s, int32_t m) {
    const int32_t i = IndexOf(s);
    if (i < 0) {
        auto list = std::make_unique<T1LongintList>();
        list->AddOne(m);
        // The smart pointer keeps ownership until AddObject has returned, so the new list is freed
        // if that throws. Only then does release hand it to the string's slot.
        AddObject(s, list.get());
        return list.release()->Count();
    }
    T1LongintList* list = Object(i);
    // Object(i) is used without a null test: strings in this class must be added together with
    // their list, as the branch above does.
    if (list->LongIndexOf(m, tml_0) < 0)
        list->AddOne(m);
    return list->Count();
}

int32_t TStringListWithLongintList::AddOrIncByOne(const UnicodeString& s, int32_t m) {
    const int32_t i = IndexOf(s);
    if (i < 0)
        return AddOneOrAddToList(s, m);
    T1LongintList* list = Object(i);
    const int32_t at = list->LongIndexOf(m, tml_0);
    if (at < 0)
        list->AddOne(m);
    else
        list->AddToValue(at, m);
    return list->Count();
}

T1LongintList* TStringListWithLongintList::GetOne(int32_t i) const {
    // The index is checked before the slot is read. What comes back is the stored list itself, not
    // a copy, so changes made through it show up here and it is gone once the entry is deleted.
    CheckIndex(i);
    return Object(i);
}

void TStringListWithLongintList::Delete(int index) {
    FreeAndDelete(index);
}

// In contrast to AddOneOrAddToList, a pair that is already there is added again. The result is the
// number of pairs now held for s.
int32_t TStringListWith2LongintList::AddOrAddPair(const UnicodeString& s, const T2_longint_rec& record) {
    const int32_t i = IndexOf(s);
    if (i < 0) {
        auto list = std::make_unique<T2LongintList>();
        list->AddOne(record);
        AddObject(s, list.get());
        return list.release()->Count();
    }
    T2LongintList* list = Object(i);
    list->AddOne(record);
    return list->Count();
}

T2LongintList* TStringListWith2LongintList::GetOne(int32_t i) const {
    CheckIndex(i);
    return Object(i);
}

void TStringListWith2LongintList::Delete(int index) {
    FreeAndDelete(index);
}

// Sorts the pairs inside each string's list and leaves the order of the strings alone. The column
// that was not chosen breaks ties: for t2_long1, {9,1} comes before {2,3}, and {2,3} before {5,3}.
void TStringListWith2LongintList::SortListOn(T2LongintSort which) {
    for (int32_t i = 0; i < Count(); ++i)
        if (T2LongintList* list = Object(i))
            which == t2_long1 ? list->DoubleSort(tml_1, tml_0) : list->DoubleSort(tml_0, tml_1);
}

// ===========================================================================
// TStringListWithFreqPointers, TMySaveStringList, TBaseAcceptableCheckStringlist

void TStringListWithFreqPointers::SortOnFreq() {
    global_descending_sort = true;
    CustomSort(&StringListCompare_Freq);
}

// Only forgets the pointer and deletes nothing: the objects in this list belong to someone else.
void TStringListWithFreqPointers::FreeAndNilOne(int32_t index) {
    if (IndexAssignedOK(index))
        SetObjects(index, nullptr);
}

TMySaveStringList::TMySaveStringList(bool saving_objects_as_integer)
    : save_Objects_too(saving_objects_as_integer) {}

// Writes a 32-bit count and then, for each entry, the optional 32-bit object value followed by the
// string. The flag itself is not stored, so a reader must be constructed with the same setting or
// it will take object values for string data. The encoding argument has no effect.
void TMySaveStringList::SaveToStream(TStream& stream, TTextEncoding) const {
    const int32_t count = Count();
    stream.WriteBuffer(&count, 4);
    for (int32_t i = 0; i < count; ++i) {
        if (save_Objects_too) {
            // The slot is pointer-sized; the stream form keeps its low 32 bits.
            const auto value = static_cast<int32_t>(reinterpret_cast<intptr_t>(Objects(i)));
            stream.WriteBuffer(&value, 4);
        }
        WriteAString(stream, Strings(i));
    }
}

// Adds the entries after whatever the list already contains. A count of zero or less loads
// nothing, and without save_Objects_too the objects are null.
void TMySaveStringList::LoadFromStream(TStream& stream, TTextEncoding) {
    int32_t count = 0;
    stream.ReadBuffer(&count, 4);
    for (int32_t i = 0; i < count; ++i) {
        int32_t value = 0;
        if (save_Objects_too)
            stream.ReadBuffer(&value, 4);
        UnicodeString s = ReadAString(stream);
        // Widening through intptr_t preserves the sign, so a -1 saved from a slot comes back as -1
        // on a 64-bit platform as well. Numbers survive the round trip; real addresses do not.
        AddObject(std::move(s), reinterpret_cast<void*>(static_cast<intptr_t>(value)));
    }
}

// The string comes in by reference, so a replacement may alter the line as well as judge it;
// SetText stores it as it stands after the call.
bool TBaseAcceptableCheckStringlist::AcceptableString(UnicodeString&) {
    return true;
}

void TBaseAcceptableCheckStringlist::SetText(std::u16string_view text) {
    const std::unique_ptr<TStringList> lines = LinesOf(*this, text);
    BeginUpdate();
    Clear();
    for (int32_t k = 0; k < lines->Count(); ++k) {
        // A copy, because AcceptableString may change it and it is then moved into the list.
        UnicodeString line = lines->Strings(k);
        if (AcceptableString(line))
            Add(std::move(line));
    }
    EndUpdate();
}

// ===========================================================================
// TStringColumnAndColourList, T2StringsAnd2IntegersList

bool TStringTrueColumnAndColourHolder::ReadFromStream(TStream& stream) {
    // ReadBuffer and WriteBuffer throw on a short transfer; catching that here lets the holder
    // report failure as false, as the other holders do. Fields read before the failure keep their
    // new values.
    try {
        stream.ReadBuffer(&data.true_column_number, 4);
        stream.ReadBuffer(&data.background_colour, 4);
        data.s = ReadAString(stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TStringTrueColumnAndColourHolder::SaveToStream(TStream& stream) {
    // The order of number, colour and string has to match ReadFromStream, as nothing in the stream
    // marks the fields.
    try {
        stream.WriteBuffer(&data.true_column_number, 4);
        stream.WriteBuffer(&data.background_colour, 4);
        return WriteAString(stream, data.s);
    } catch (const std::exception&) {
        return false;
    }
}

TStringColumnAndColourList::TStringColumnAndColourList()
    : TUsefulBaseList(ListObjectClassOf<TStringTrueColumnAndColourHolder>(-1)) {}

TStringTrueColumnAndColourHolder* TStringColumnAndColourList::Holder(int32_t i) const {
    return HolderAt<TStringTrueColumnAndColourHolder>(*this, i);
}

int32_t TStringColumnAndColourList::AddOne(const TStringTrueColumnAndColourRec& record) {
    return Add(new TStringTrueColumnAndColourHolder(record));
}

int32_t TStringColumnAndColourList::GetATrueColumn(int32_t i) const {
    const auto* h = Holder(i);
    // A missing entry gives -1 here and for the background colour, while the string getter gives
    // an empty string.
    return h ? h->data.true_column_number : -1;
}

int32_t TStringColumnAndColourList::GetABackgroundColour(int32_t i) const {
    const auto* h = Holder(i);
    return h ? h->data.background_colour : -1;
}

UnicodeString TStringColumnAndColourList::GetAString(int32_t i) const {
    const auto* h = Holder(i);
    return h ? h->data.s : UnicodeString();
}

TStringTrueColumnAndColourRec TStringColumnAndColourList::GetAStringColumnAndColour(int32_t i) const {
    const auto* h = Holder(i);
    return h ? h->data : TStringTrueColumnAndColourRec{};
}

void TStringColumnAndColourList::SetATrueColumn(int32_t i, int32_t value) {
    if (auto* h = Holder(i))
        h->data.true_column_number = value;
}

void TStringColumnAndColourList::SetABackgroundColour(int32_t i, int32_t value) {
    if (auto* h = Holder(i))
        h->data.background_colour = value;
}

void TStringColumnAndColourList::SetAString(int32_t i, const UnicodeString& s) {
    if (auto* h = Holder(i))
        h->data.s = s;
}

void TStringColumnAndColourList::SetAStringColumnAndColour(int32_t i,
                                                           const TStringTrueColumnAndColourRec& record) {
    if (auto* h = Holder(i))
        h->data = record;
}

int32_t TStringColumnAndColourList::IndexOfTrueColumn(int32_t column) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (const auto* h = Holder(i); h && h->data.true_column_number == column)
            return i;
    return -1;
}

T2StringsAnd2IntegersList::T2StringsAnd2IntegersList()
    : TUsefulBaseList(ListObjectClassOf<T2StringsAnd2IntegersHolder>(-1)) {}

int32_t T2StringsAnd2IntegersList::AddOne(const T2StringsAnd2IntegersRec& record) {
    return Add(new T2StringsAnd2IntegersHolder(record));
}

T2StringsAnd2IntegersRec T2StringsAnd2IntegersList::GetTwoStringsAndInt(int32_t i) const {
    const auto* h = HolderAt<T2StringsAnd2IntegersHolder>(*this, i);
    return h ? h->data : T2StringsAnd2IntegersRec{};
}

// ===========================================================================
// Folder-efficient file lists

namespace {

// A string list whose lookups compare exactly, as file names deciding
// whether two files are one must.
class TExactStringList : public TStringList {
public:
    int CompareStrings(std::u16string_view s1, std::u16string_view s2) const override {
        return s1.compare(s2);
    }
};

// Splits a full name after its last "/" into folder (with the "/") and short name.
std::pair<UnicodeString, UnicodeString> SplitFullName(const UnicodeString& full) {
    const size_t slash = full.rfind(PathDelim);
    // A name without a delimiter gets the empty folder, which is registered like any other folder.
    // "/a/b.txt" gives "/a/" and "b.txt", and the two parts joined are again the full name.
    if (slash == UnicodeString::npos)
        return {UnicodeString(), full};
    return {full.substr(0, slash + 1), full.substr(slash + 1)};
}

// The keys of the running DoASort, read by its callback.
TMySimpleSearchRecSort g_sort_key1 = ss_none;
TMySimpleSearchRecSort g_sort_key2 = ss_none;
bool g_sort_names_without_case = false;

int32_t CompareOnKey(const TMySimpleSearchRec& a, const TMySimpleSearchRec& b, TMySimpleSearchRecSort key,
                     bool names_without_case) {
    switch (key) {
    case ss_date:
        return CompareDates(a.DateTime, b.DateTime);
    case ss_size:
        return CompareLongints(a.Size, b.Size);
    case ss_folder:
        // Orders by the number of the folder, not by its name, so files of one folder end up
        // together while the folders follow their numbering.
        return CompareLongints(a.folder_number, b.folder_number);
    case ss_shortname:
        return names_without_case ? Compare2StringsCaseInsensitively(a.ShortName, b.ShortName)
                                  : Compare2Strings(a.ShortName, b.ShortName);
    // ss_none and any other key count as a tie, which passes the decision to the second key or, if
    // that is the second key, leaves the two entries equal.
    default:
        return 0;
    }
}

int CompareFileEntries(TStringList* list, int i, int j) {
    const auto* files = static_cast<TMySimpleSearchRecHolderStringlist*>(list);
    // The list is cast without a check, so this callback fits only the file list that DoASort
    // sorts. A slot without a holder compares as a default record.
    const TMySimpleSearchRec a = files->GetASimpleSearchRec(i), b = files->GetASimpleSearchRec(j);
    // Names ignore case only when the sort is led by folder or name.
    const bool without_case =
        g_sort_names_without_case && (g_sort_key1 == ss_folder || g_sort_key1 == ss_shortname);
    if (int32_t c = CompareOnKey(a, b, g_sort_key1, without_case))
        return c;
    return CompareOnKey(a, b, g_sort_key2, without_case);
}

} // namespace

UnicodeString TMySimpleSearchRecHolderStringlist::Get(int32_t i) const {
    const auto* h = ObjectOrNull(i);
    return h ? h->data.ShortName : UnicodeString();
}

int32_t TMySimpleSearchRecHolderStringlist::GetAFolderNumber(int32_t i) const {
    const auto* h = ObjectOrNull(i);
    return h ? h->data.folder_number : 0;
}

TMySimpleSearchRec TMySimpleSearchRecHolderStringlist::GetASimpleSearchRec(int32_t i) const {
    const auto* h = ObjectOrNull(i);
    return h ? h->data : TMySimpleSearchRec{};
}

void TMySimpleSearchRecHolderStringlist::Delete(int index) {
    FreeAndDelete(index);
}

// Compares code unit by code unit, so names that differ only in case are different files to
// IndexOf.
int TMySimpleSearchRecHolderStringlist::CompareStrings(std::u16string_view s1, std::u16string_view s2) const {
    return s1.compare(s2);
}

TFolderEfficientFileStringlist::TFolderEfficientFileStringlist()
    : folders_(std::make_unique<TExactStringList>()) {}

void TFolderEfficientFileStringlist::Clear() {
    files.Clear();
    folders_->Clear();
}

// With add false an unknown folder gives -1; with add true it is appended and gets the next
// number. File records store this number, so existing folders must not be moved or removed while
// files refer to them.
int32_t TFolderEfficientFileStringlist::FolderIndex(const UnicodeString& folder, bool add) {
    const int32_t i = folders_->IndexOf(folder);
    if (i >= 0 || !add)
        return i;
    return folders_->Add(folder);
}

int32_t TFolderEfficientFileStringlist::AddOne(const UnicodeString& full) {
    auto [folder, short_name] = SplitFullName(full);
    TMySimpleSearchRec record;
    // The folder is registered first, so the record is complete before its holder is made. Files
    // of one folder share the single stored name.
    record.folder_number = FolderIndex(folder, true);
    record.ShortName = short_name;
    // The short name is kept twice, as the list string and in the record. It may be moved here
    // only because the record already has its copy.
    return files.AddObject(std::move(short_name), new TMySimpleSearchRecHolder(record));
}

int32_t TFolderEfficientFileStringlist::AddOne(const UnicodeString& afolder,
                                               const TMySimpleSearchRec& file_info) {
    TMySimpleSearchRec record = file_info;
    // Overwrites the folder number that came with file_info, since that number may belong to
    // another list.
    record.folder_number = FolderIndex(afolder, true);
    return files.AddObject(record.ShortName, new TMySimpleSearchRecHolder(record));
}

// The folder number inside file_info is kept as it stands, so it must already refer to a folder of
// this list.
int32_t TFolderEfficientFileStringlist::AddOne(int32_t, const TMySimpleSearchRec& file_info) {
    return files.AddObject(file_info.ShortName, new TMySimpleSearchRecHolder(file_info));
}

void TFolderEfficientFileStringlist::Delete(int32_t index) {
    // The folder stays registered even when its last file goes; taking it out would shift the
    // numbers stored in the remaining records.
    files.Delete(index);
}

int32_t TFolderEfficientFileStringlist::IndexOfShortName(const UnicodeString& aShortname) const {
    return files.IndexOf(aShortname);
}

int32_t TFolderEfficientFileStringlist::IndexOfFullName(const UnicodeString& aFullname) const {
    const auto [folder, short_name] = SplitFullName(aFullname);
    // The folder is looked up once without adding it. If it is unknown, no file can match, and
    // otherwise the scan compares a number first and touches the name only for files in the right
    // folder.
    const int32_t folder_number = folders_->IndexOf(folder);
    if (folder_number < 0)
        return -1;
    for (int32_t i = 0; i < files.Count(); ++i)
        if (files.GetAFolderNumber(i) == folder_number && files.Get(i) == short_name)
            return i;
    return -1;
}

TMySimpleSearchRec TFolderEfficientFileStringlist::GetASimpleSearchRec(int32_t i) const {
    return files.GetASimpleSearchRec(i);
}

UnicodeString TFolderEfficientFileStringlist::GetFullFilename(int32_t i) const {
    if (!files.IndexAssignedOK(i))
        return {};
    const TMySimpleSearchRec record = files.GetASimpleSearchRec(i);
    // A record whose folder number is not in the table still yields its short name, where indexing
    // the table would go out of range.
    if (record.folder_number < 0 || record.folder_number >= folders_->Count())
        return record.ShortName;
    // A name added without a folder stays as it came: a delimiter in front
    // would move it to the root.
    const UnicodeString& folder = folders_->Strings(record.folder_number);
    if (folder.empty())
        return record.ShortName;
    return IncludeTrailingPathDelimiter(folder) + record.ShortName;
}

std::unique_ptr<TStringList> TFolderEfficientFileStringlist::GetAsStringlist() const {
    auto names = std::make_unique<TStringList>();
    for (int32_t i = 0; i < Count(); ++i)
        names->Add(GetFullFilename(i));
    return names;
}

void TFolderEfficientFileStringlist::DoASort(TMySimpleSearchRecSort how1, TMySimpleSearchRecSort how2,
                                             bool ascending) {
    // The requested keys are remembered even when ss_none ends the call without changing the
    // order.
    sort_1 = how1;
    sort_2 = how2;
    if (how1 == ss_none)
        return;
    g_sort_key1 = how1;
    // A second key equal to the first could never break a tie, so it is turned into ss_none, which
    // spares the comparison.
    g_sort_key2 = how2 == how1 ? ss_none : how2;
    g_sort_names_without_case = case_insensitive;
    files.CustomSort(&CompareFileEntries);
    // Descending order is made by reversing the finished ascending list, so both keys run
    // backwards, not just the first.
    if (!ascending)
        files.ReverseTheSort();
}

// ===========================================================================
// Simple search lists

TSimpleSearchSettings DefaultSimpleSearchSettings() {
    return TSimpleSearchSettings{60, 200};
}

// Strips the marks from sw in place and returns what they meant. "walk*" leaves "walk" bounded on
// the left only, "*ing" leaves "ing" bounded on the right only, "~dog" leaves "dog" with
// mySW_To_Avoid, and "==Bob==" leaves "Bob" case-sensitive. Without marks both sides are bounded.
TMySearchFlags FlagsFromSW(UnicodeString& sw) {
    TMySearchFlags flags{myLeftBounded, myRightBounded};
    if (sw.empty())
        return flags;
    switch (sw.front()) {
    case u'*':
        sw.erase(0, 1);
        flags = TMySearchFlags{myRightBounded};
        break;
    case u'=':
        // A length of at least 4 ensures that the two pairs do not overlap: "===" both starts and
        // ends with "==", but taking 4 from its size would wrap around. Such a string stays as
        // typed.
        if (sw.size() >= 4 && sw.starts_with(u"==") && sw.ends_with(u"==")) {
            sw = sw.substr(2, sw.size() - 4);
            flags = TMySearchFlags{myCaseIsSensitive, myLeftBounded, myRightBounded};
        }
        break;
    case u'~':
        sw.erase(0, 1);
        flags = TMySearchFlags{mySW_To_Avoid, myLeftBounded, myRightBounded};
        break;
    default:
        break;
    }
    // Tested after the leading mark is gone, so the two combine: "*mid*" becomes "mid" with
    // neither bound, and "==The*==" becomes a case-sensitive "The" open on the right. The empty
    // test matters because "*" alone has been used up by now.
    if (!sw.empty() && sw.back() == u'*') {
        sw.pop_back();
        flags.Exclude(myRightBounded);
    }
    return flags;
}

UnicodeString SWStringPlusFlags(const UnicodeString& sw, const TMySearchFlags& flags) {
    UnicodeString out = sw;
    if (!flags.Contains(myLeftBounded))
        out.insert(0, u"*");
    if (!flags.Contains(myRightBounded))
        out += u'*';
    // The case marks go on last and so enclose the star, because FlagsFromSW removes them before
    // it looks for a trailing star: "==The*==".
    if (flags.Contains(myCaseIsSensitive))
        out = u"==" + out + u"==";
    return out;
}

UnicodeString KeyOfKeyPlusValue(std::u16string_view s) {
    const size_t eq = s.find(u'=');
    // Splits at the first equals sign, so "abc = 3" gives "abc". Text without one has no key and
    // gives an empty string, not the whole text.
    return eq == std::u16string_view::npos ? UnicodeString() : Trim(s.substr(0, eq));
}

int32_t ValueOfKeyPlusValue(std::u16string_view s) {
    const size_t eq = s.find(u'=');
    int32_t value = 0;
    // Everything after the first equals sign must be one integer: "a=b=3" tries "b=3" and gives 0.
    // A missing or malformed value thus looks the same as an explicit 0.
    if (eq == std::u16string_view::npos || !TryStrToInt(Trim(s.substr(eq + 1)), value))
        return 0;
    return value;
}

namespace {

void SetWordField(TWordAndSearchFlags& field, std::u16string_view text) {
    field.wd = UnicodeString(text);
    // Has to come before the upper-casing: it removes the marks from the word and determines
    // whether its case must be kept.
    field.flags = FlagsFromSW(field.wd);
    // Words that ignore case are stored in upper case, so whatever is compared with mainwd.wd
    // directly must be in that form as well.
    if (!field.flags.Contains(myCaseIsSensitive))
        field.wd = AnsiUpperCase(field.wd);
}

// A number field in the user's decimal notation, rounded halves to even; 0
// when empty or not a number.
int32_t NumberField(std::u16string_view text) {
    double value = 0;
    // The range test is written as a negation so that NaN, which fails every comparison, is turned
    // away too. It also keeps the rounded value within int32_t, where the cast is defined.
    if (text.empty() || !TryStrToFloat(text, value, FormatSettings) || !(std::fabs(value) < 2147483647.0))
        return 0;
    return static_cast<int32_t>(Round(value));
}

} // namespace

TSimpleSearchlist::TSimpleSearchlist(const TSimpleSearchSettings& aSettings) : Settings(aSettings) {}

TSimpleSearchlist::~TSimpleSearchlist() {
    TSimpleSearchlist::Clear();
}

// Hook that LoadFromFile calls once with all the lines before any is parsed; here it leaves them
// unchanged.
void TSimpleSearchlist::PreParseTheList(TStringList&) {}

UnicodeString TSimpleSearchlist::PreParseAString(const UnicodeString& s) {
    return s;
}

void TSimpleSearchlist::Clear() {
    // The list holds bare pointers, so the holders are deleted before the base class drops the
    // slots. The destructor depends on this as well.
    for (int32_t i = 0; i < Count(); ++i)
        delete Holder(i);
    TIndexCheckList::Clear();
}

TSearchContextHolder* TSimpleSearchlist::Holder(int32_t index) const {
    return HolderAt<TSearchContextHolder>(*this, index);
}

int32_t TSimpleSearchlist::AddOne(const TSearchContextRec& r) {
    return Add(new TSearchContextHolder(r));
}

void TSimpleSearchlist::AddAll(const TSimpleSearchlist& other) {
    // The settings of the other list replace those of this one, while its entries are added to the
    // existing ones.
    Settings = other.Settings;
    // The count is read anew on each pass, so other must be a different list; adding a list to
    // itself would keep extending the loop.
    for (int32_t i = 0; i < other.Count(); ++i)
        AddOne(other.GetASearchRec(i));
}

TSearchContextRec TSimpleSearchlist::GetASearchRec(int32_t index) const {
    const auto* h = Holder(index);
    return h ? h->data : TSearchContextRec{};
}

UnicodeString TSimpleSearchlist::GetATypedInSW(int32_t index) const {
    const auto* h = Holder(index);
    // Rebuilt from the stored word and flags, so the case is not that of the input: "walk*" comes
    // back as "WALK*".
    return h ? SWStringPlusFlags(h->data.mainwd.wd, h->data.mainwd.flags) : UnicodeString();
}

// Compares with the word as stored, without marks and, unless it is case-sensitive, in upper case.
// After loading "cat", a search for "CAT" finds it and one for "cat" gives -1.
int32_t TSimpleSearchlist::IndexOfSimpleSearchRecSeek(const UnicodeString& value) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (const auto* h = Holder(i); h && h->data.mainwd.wd == value)
            return i;
    return -1;
}

UnicodeString TSimpleSearchlist::AsText(const UnicodeString& separator) const {
    UnicodeString text;
    for (int32_t i = 0; i < Count(); ++i) {
        if (!text.empty())
            text += separator;
        text += GetASearchRec(i).mainwd.wd;
    }
    return text;
}

// Reads one entry in either of two forms. With an equals sign it is word and wanted count, so "cat
// = 5" stores CAT with 5. Otherwise it is up to six tab-separated fields: the word, two context
// words, the span, the required number of other words, and the wanted count.
void TSimpleSearchlist::LoadFromAString(const UnicodeString& aString, bool) {
    TSearchContextRec r;
    const size_t eq = aString.find(u'=');
    if (eq != UnicodeString::npos) {
        SetWordField(r.mainwd, Trim(std::u16string_view(aString).substr(0, eq)));
        int32_t wanted = 0;
        r.n_wanted = TryStrToInt(Trim(std::u16string_view(aString).substr(eq + 1)), wanted) ? wanted : 0;
    } else {
        std::u16string_view rest = aString;
        for (int field = 1; field <= 6; ++field) {
            const size_t tab = rest.find(u'\t');
            // With no tab left, find gives npos and substr then takes all that remains, so the
            // last field needs no case of its own.
            const std::u16string_view text = rest.substr(0, tab);
            switch (field) {
            case 1:
                SetWordField(r.mainwd, text);
                break;
            case 2:
                SetWordField(r.context_words[0], text);
                break;
            case 3:
                SetWordField(r.context_words[1], text);
                break;
            case 4:
                r.context_seek_span = NumberField(text);
                break;
            case 5:
                r.otherSWs_required = NumberField(text);
                break;
            default:
                r.n_wanted = NumberField(text);
                break;
            }
            // Fields that are not present keep the initial values of the record; an empty field
            // between two tabs is still processed and sets its word empty or its number to 0.
            if (tab == std::u16string_view::npos)
                break;
            rest.remove_prefix(tab + 1);
        }
    }
    // Zero stands for no usable count, whether it was missing, malformed or typed as 0, and
    // becomes one. Negative counts pass through unchanged.
    if (r.n_wanted == 0)
        r.n_wanted = 1;
    // Tested after the marks are stripped, so an entry such as "*" alone adds nothing. This also
    // lets the list loader pass on empty pieces without a check.
    if (!r.mainwd.wd.empty())
        AddOne(r);
}

// One line can give several entries: "a -> b, c" loads a, b and c separately. Blank lines and
// those starting with ";" or "//" are skipped.
void TSimpleSearchlist::LoadFromAStringlist(const TStringList& aStrings, bool require_equals_sign) {
    static constexpr std::u16string_view arrow = u" -> ";
    for (int32_t k = 0; k < aStrings.Count(); ++k) {
        MyYieldProcess();
        UnicodeString line = Trim(aStrings.Strings(k));
        if (line.empty() || line.starts_with(u";") || line.starts_with(u"//"))
            continue;
        // The hook sees the trimmed line only after comments have been filtered out, and can drop
        // a line by returning an empty string.
        line = PreParseAString(line);
        if (line.empty())
            continue;
        // A view into line that shrinks from the front as pieces are taken, so line must stay
        // unchanged until the last piece is loaded.
        std::u16string_view rest = line;
        // Only the first arrow splits the line. The part before it is loaded whole, without
        // splitting at commas, and the part after it goes on to the comma loop.
        if (const size_t at = rest.find(arrow); at != std::u16string_view::npos) {
            LoadFromAString(Trim(rest.substr(0, at)), require_equals_sign);
            rest.remove_prefix(at + arrow.size());
        }
        for (size_t comma = rest.find(u','); comma != std::u16string_view::npos; comma = rest.find(u',')) {
            LoadFromAString(Trim(rest.substr(0, comma)), require_equals_sign);
            rest.remove_prefix(comma + 1);
        }
        // The loop stops when no comma is left, so the last piece, or a line that had none, is
        // loaded here.
        LoadFromAString(Trim(rest), require_equals_sign);
    }
}

bool TSimpleSearchlist::LoadFromFile(const UnicodeString& f, bool require_equals_sign) {
    // Cleared before the file is looked for, so a false result leaves an empty list and not the
    // old entries.
    Clear();
    if (!FileExists(f))
        return false;
    TStringList lines;
    lines.LoadFromFile(f);
    // The whole-file hook has to run before the line parser, which then sees the lines as the hook
    // left them.
    PreParseTheList(lines);
    LoadFromAStringlist(lines, require_equals_sign);
    return true;
}

} // namespace kn
