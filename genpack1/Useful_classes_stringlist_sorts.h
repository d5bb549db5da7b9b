// Comparison callbacks for the custom sort of the string lists with attached
// records (Useful_classes.h). Each reads the records attached to entries i and
// j and the entries' strings, compares them key by key, and may be reversed
// by the suite-wide descending flag. Strings compare ordinally (case
// matters), floats with CompareSingles, integers with CompareLongints.
#pragma once

#include "genpack1/Useful_classes_base.h"
#include "platform/rtl/classes.h"

namespace kn {

// The descending flag (also read by TCardinalAndFreqList.SortOnFrequencies);
// every sort that uses it sets it just before sorting.
extern bool global_descending_sort;
// Which integer of a T2LongintAndSingleRec the two-integer callbacks compare.
extern T2LongintSort temp_Sort_which2;

// One integer attached: the integer descending.
int StringListWithALongintSortOn_Freq(TStringList* list, int i, int j);
// One float attached: the float descending.
int StringListWithSingleSortOn_Freq(TStringList* list, int i, int j);
// An integer in the object slot itself: the integer, then the string,
// ascending; the whole order reversed by the flag.
int StringListCompare_Freq(TStringList* list, int i, int j);
// A date attached: the date, then the string; reversed by the flag.
int SListSortOn_Date(TStringList* list, int i, int j);
// The string; reversed by the flag.
int SListSortOn_Strings(TStringList* list, int i, int j);
// T2_longint_rec: long0 descending, long1 ascending, then the string.
int StringListWithDoubleLongintListSortOn_Long0(TStringList* list, int i, int j);
// T2_longint_rec: long1 descending, long0 ascending, then the string.
int StringListWithDoubleLongintListSortOn_Long1(TStringList* list, int i, int j);
// Mean descending, then SD ascending.
int StringListWithStringAndMeanAndSD_recDescending(TStringList* list, int i, int j);
// The record's integer (reversed by the flag), then its string.
int StringListWithStringAndInteger_Sort_Int(TStringList* list, int i, int j);
// The record's string, then its integer.
int StringListWithStringAndInteger_Sort_Substring(TStringList* list, int i, int j);
// TIntegerAndSingleRec: int ascending, s descending; reversed by the flag.
int SListWIntAndSingleSortOn_Int(TStringList* list, int i, int j);
// s, then int; reversed by the flag.
int SListWIntAndSingleSortOn_Single_Sort2_Int(TStringList* list, int i, int j);
// s, then the string; reversed by the flag.
int SListWIntAndSingleSortOn_Single_Sort2_String(TStringList* list, int i, int j);
// The string ascending, then s (the flag reverses s only).
int SListWIntAndSingleSortOn_Strings(TStringList* list, int i, int j);
// T2LongintAndSingleRec: the chosen integer ascending, s descending; reversed by the flag.
int SListWIntsAndSingleSortOn_Int(TStringList* list, int i, int j);
// s, then the chosen integer; reversed by the flag.
int SListWIntsAndSingleSortOn_Single_Sort2Int(TStringList* list, int i, int j);
// s, then the string; reversed by the flag.
int SListWIntsAndSingleSortOn_Single_Sort2_String(TStringList* list, int i, int j);
// The string ascending, s descending; reversed by the flag.
int SListWIntsAndSingleSortOn_Strings(TStringList* list, int i, int j);
// The entry's own list: its number of items descending.
int StringListWithLongintListSortOn_ListCounts(TStringList* list, int i, int j);

} // namespace kn
