/*
 * Orders two entries of a string list for its custom sort, given their indexes, by what is
 * attached to them and by their strings. A callback compares its keys from the main one down and
 * returns the first result that is not 0; a 0 at the end is a tie. Descending order comes from a
 * fixed minus on one key, from FlagOnKey on one key, or from ApplyWholeFlag, which turns the whole
 * order round. The last two read global_descending_sort, and ChosenInt reads temp_Sort_which2, so
 * both must keep their values until the sort ends.
 */
#include "genpack1/Useful_classes_stringlist_sorts.h"

#include "genpack1/Useful_classes.h"

#include <cstdint>
#include <utility>

namespace kn {

bool global_descending_sort = false;
T2LongintSort temp_Sort_which2 = t2_long0;

namespace {

// The record of type H attached to an entry (a record of zeros for none).
template <typename H> auto Data(TStringList* list, int i) -> decltype(H::data) {
    // The cast is unchecked, so the entry must carry an H or nothing. An entry with nothing sorts
    // as if its numbers were 0.
    const auto* holder = static_cast<const H*>(list->Objects(i));
    return holder ? holder->data : decltype(H::data){};
}

int32_t Str(TStringList* list, int i, int j) {
    return Compare2Strings(list->Strings(i), list->Strings(j));
}

// "whole": the flag exchanges i and j before anything is read.
void ApplyWholeFlag(int& i, int& j) {
    // Exchanging the indexes turns the tie-breaks round too: with equal integers and the strings
    // "a" and "b", the answer changes from -1 to 1.
    if (global_descending_sort)
        std::swap(i, j);
}

// Turns only this one key round; the other keys keep their direction. The comparison functions
// give -1, 0 or 1, so the minus cannot overflow.
int32_t FlagOnKey(int32_t c) {
    return global_descending_sort ? -c : c;
}

int32_t ChosenInt(const T2LongintAndSingleRec& r) {
    return temp_Sort_which2 == t2_long1 ? r.t2.long1 : r.t2.long0;
}

// The slot holds the number itself in place of a pointer, so nothing is dereferenced; an empty
// slot reads as 0.
int32_t SlotInt(TStringList* list, int i) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(list->Objects(i)));
}

} // namespace

int StringListWithALongintSortOn_Freq(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    // For 7 and 3 CompareLongints gives 1 and the minus makes it -1, so 7 comes first. Equal
    // integers tie, whatever the strings.
    return -CompareLongints(Data<TLongIntHolder>(list, i), Data<TLongIntHolder>(list, j));
}

int StringListWithSingleSortOn_Freq(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    return -CompareSingles(Data<TSingleHolder>(list, i), Data<TSingleHolder>(list, j));
}

int StringListCompare_Freq(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    if (int32_t c = CompareLongints(SlotInt(list, i), SlotInt(list, j)))
        return c;
    return Str(list, i, j);
}

int SListSortOn_Date(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    if (int32_t c = CompareDates(Data<TDateTimeHolder>(list, i), Data<TDateTimeHolder>(list, j)))
        return c;
    return Str(list, i, j);
}

int SListSortOn_Strings(TStringList* list, int i, int j) {
    // No test for i == j is needed: a string compared with itself gives 0.
    ApplyWholeFlag(i, j);
    return Str(list, i, j);
}

int StringListWithDoubleLongintListSortOn_Long0(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    const auto a = Data<TTwoLongIntHolder>(list, i), b = Data<TTwoLongIntHolder>(list, j);
    // The flag has no part here. The records (5, 1), (5, 2) and (4, 0) come in that order: larger
    // long0 first, then smaller long1.
    if (int32_t c = -CompareLongints(a.long0, b.long0))
        return c;
    if (int32_t c = CompareLongints(a.long1, b.long1))
        return c;
    return Str(list, i, j);
}

int StringListWithDoubleLongintListSortOn_Long1(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    const auto a = Data<TTwoLongIntHolder>(list, i), b = Data<TTwoLongIntHolder>(list, j);
    if (int32_t c = -CompareLongints(a.long1, b.long1))
        return c;
    if (int32_t c = CompareLongints(a.long0, b.long0))
        return c;
    return Str(list, i, j);
}

int StringListWithStringAndMeanAndSD_recDescending(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    const auto a = Data<TStringAndMeanAndSD_recHolder>(list, i),
               b = Data<TStringAndMeanAndSD_recHolder>(list, j);
    if (int32_t c = -CompareSingles(a.score.mean, b.score.mean))
        return c;
    // No string comparison follows, so entries with equal mean and SD tie.
    return CompareSingles(a.score.sd, b.score.sd);
}

int StringListWithStringAndInteger_Sort_Int(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    const auto a = Data<TStringAndIntegerHolder>(list, i), b = Data<TStringAndIntegerHolder>(list, j);
    // With the flag set the order is (7, "a"), (7, "b"), (3, "a"): the integers fall, while equal
    // ones still have their strings rising.
    if (int32_t c = FlagOnKey(CompareLongints(a.i, b.i)))
        return c;
    return Compare2Strings(a.s, b.s);
}

int StringListWithStringAndInteger_Sort_Substring(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    const auto a = Data<TStringAndIntegerHolder>(list, i), b = Data<TStringAndIntegerHolder>(list, j);
    if (int32_t c = Compare2Strings(a.s, b.s))
        return c;
    return CompareLongints(a.i, b.i);
}

int SListWIntAndSingleSortOn_Int(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    const auto a = Data<TIntegerAndSingleHolder>(list, i), b = Data<TIntegerAndSingleHolder>(list, j);
    if (int32_t c = CompareLongints(a.int_, b.int_))
        return c;
    // This minus works on top of the exchange: with the flag set the integers fall, and s rises
    // among equal integers.
    return -CompareSingles(a.s, b.s);
}

int SListWIntAndSingleSortOn_Single_Sort2_Int(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    const auto a = Data<TIntegerAndSingleHolder>(list, i), b = Data<TIntegerAndSingleHolder>(list, j);
    if (int32_t c = CompareSingles(a.s, b.s))
        return c;
    return CompareLongints(a.int_, b.int_);
}

int SListWIntAndSingleSortOn_Single_Sort2_String(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    if (int32_t c = CompareSingles(Data<TIntegerAndSingleHolder>(list, i).s,
                                   Data<TIntegerAndSingleHolder>(list, j).s))
        return c;
    return Str(list, i, j);
}

int SListWIntAndSingleSortOn_Strings(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    if (int32_t c = Str(list, i, j))
        return c;
    // The flag is read only here, after the strings, so the strings ascend either way.
    return FlagOnKey(
        CompareSingles(Data<TIntegerAndSingleHolder>(list, i).s, Data<TIntegerAndSingleHolder>(list, j).s));
}

int SListWIntsAndSingleSortOn_Int(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    const auto a = Data<T2IntsAndSingleHolder>(list, i), b = Data<T2IntsAndSingleHolder>(list, j);
    if (int32_t c = CompareLongints(ChosenInt(a), ChosenInt(b)))
        return c;
    return -CompareSingles(a.s, b.s);
}

int SListWIntsAndSingleSortOn_Single_Sort2Int(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    const auto a = Data<T2IntsAndSingleHolder>(list, i), b = Data<T2IntsAndSingleHolder>(list, j);
    if (int32_t c = CompareSingles(a.s, b.s))
        return c;
    return CompareLongints(ChosenInt(a), ChosenInt(b));
}

int SListWIntsAndSingleSortOn_Single_Sort2_String(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    ApplyWholeFlag(i, j);
    if (int32_t c =
            CompareSingles(Data<T2IntsAndSingleHolder>(list, i).s, Data<T2IntsAndSingleHolder>(list, j).s))
        return c;
    return Str(list, i, j);
}

int SListWIntsAndSingleSortOn_Strings(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    // Unlike in SListWIntAndSingleSortOn_Strings, the exchange reverses the strings as well as s.
    ApplyWholeFlag(i, j);
    if (int32_t c = Str(list, i, j))
        return c;
    return -CompareSingles(Data<T2IntsAndSingleHolder>(list, i).s, Data<T2IntsAndSingleHolder>(list, j).s);
}

int StringListWithLongintListSortOn_ListCounts(TStringList* list, int i, int j) {
    if (i == j)
        return 0;
    const auto* a = static_cast<const T1LongintList*>(list->Objects(i));
    const auto* b = static_cast<const T1LongintList*>(list->Objects(j));
    // The slot holds the list object itself, not a holder. An entry without a list counts as 0
    // items and ties with an empty one.
    return -CompareLongints(a ? a->Count() : 0, b ? b->Count() : 0);
}

} // namespace kn
