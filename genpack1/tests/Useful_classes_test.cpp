/*
 * Checks the larger set of containers: integer columns, typed number lists, string lists with
 * attached data, file lists that share folder names, and lists of search words. Three concerns
 * recur: the exact bytes a list writes, what a bad index or damaged stream gives back, and how
 * sorting changes later calls. Once a number list is sorted, adding inserts at the sorted place
 * and Find can be used. Answers to a bad index vary between lists: a marker value, zero, -1, a
 * blank record or an exception, so callers have to know which list they hold.
 */
#include "genpack1/Useful_classes.h"
#include "genpack1/tests/stream_bytes.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/win/instance.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using test_support::Bytes;
using test_support::PutInt;

std::vector<int32_t> Values(const T1LongintList& list) {
    return list.ToArrayOfInteger(tml_0);
}

// ---------------------------------------------------------------------------
// Multi-integer lists

TEST(MultiLongintList, StreamFormHoldsCountSortedByteAndColumns) {
    T2LongintList list;
    list.AddOne(T2_longint_rec{1, 2});
    list.AddOne(T2_longint_rec{3, 4});
    TMemoryStream m;
    ASSERT_TRUE(list.SaveToStream(m));
    // Count 2, one sorted byte, then the rows one after another: 1, 2 and 3, 4. That makes 4 + 1 +
    // 16 = 21 bytes.
    EXPECT_EQ(Bytes(m),
              (std::vector<uint8_t>{2, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}));
    T2LongintList back;
    m.SetPosition(0);
    ASSERT_TRUE(back.ReadFromStream(m));
    EXPECT_EQ(back.GetAValue(1).long1, 4);
}

TEST(MultiLongintList, BadIndexesColumnsAndArrayLengths) {
    T1LongintList one;
    one.AddOne(7);
    // Row 0 exists, but a one-column list has no tml_1, and a missing column answers like a
    // missing row.
    EXPECT_EQ(one.GetAValue(0, tml_1), kBadIndexValue);
    EXPECT_EQ(one.GetAValue(-1, tml_0), kBadIndexValue);
    EXPECT_EQ(one.GetAValue(5), kBadIndexValue);
    T3LongintList three;
    // Arrays are fitted to the three columns: the fourth value is dropped, and {9} is filled up to
    // 9, 0, 0.
    const int32_t longer[] = {1, 2, 3, 4};
    const int32_t shorter[] = {9};
    three.AddOne(std::span<const int32_t>(longer));
    three.AddOne(std::span<const int32_t>(shorter));
    EXPECT_EQ(three.GetAValue(0).long2, 3);
    EXPECT_EQ(three.GetAValue(1).long1, 0);
    const T3_longint_rec bad = three.GetAValue(-1);
    EXPECT_EQ(bad.long0, kBadIndexValue);
    EXPECT_EQ(bad.long1, kBadIndexValue);
    EXPECT_EQ(bad.long2, kBadIndexValue);
    three.SetAValue(-1, T3_longint_rec{5, 5, 5}); // nothing
    three.IncOne(0, tml_2);
    // Row 0 went from 3 to 4 and row 1 holds 0. A total of 4 also shows that the write to index -1
    // reached no row.
    EXPECT_EQ(three.TotalOf(tml_2), 4);
    EXPECT_EQ(three.LongIndexOf(9, tml_0), 1);
}

TEST(MultiLongintList, HugeCountFailsAtOnceWithoutAllocating) {
    T1LongintList list;
    TMemoryStream m;
    PutInt(m, 2147483647);
    const uint8_t sorted = 0;
    m.WriteBuffer(&sorted, 1);
    PutInt(m, 1);
    PutInt(m, 2);
    m.SetPosition(0);
    // The scope opens after the stream has been built, so it counts what reading allocates and not
    // the set-up.
    kn::test_support::AllocationScope scope;
    const bool ok = list.ReadFromStream(m);
    const uint64_t allocations = scope.Count();
    EXPECT_FALSE(ok);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(list.Count(), 0);
}

TEST(MultiLongintList, SortsOnColumnsWithTies) {
    T2LongintList list;
    for (auto r : {T2_longint_rec{2, 1}, T2_longint_rec{1, 9}, T2_longint_rec{2, 0}})
        list.AddOne(r);
    // Rows become (1,9), (2,0), (2,1): the tie on 2 is settled by the second column.
    list.DoubleSort(tml_0, tml_1);
    EXPECT_TRUE(list.sorted);
    EXPECT_EQ(list.ToArrayOfInteger(tml_1), (std::vector<int32_t>{9, 0, 1}));
    list.SingleSort(tml_1);
    EXPECT_EQ(list.ToArrayOfInteger(tml_0), (std::vector<int32_t>{2, 2, 1}));
}

// ---------------------------------------------------------------------------
// Typed number lists

TEST(T1LongintListTest, SortedAddInsertsAtTheSortedPlace) {
    // The index is the place where the new value lands: 25 goes between 20 and 30, so 2. For a
    // second 20 the answer is 1, the first place among the equals.
    struct Case {
        int32_t value, index;
        std::vector<int32_t> after;
    } cases[] = {{25, 2, {10, 20, 25, 30}},
                 {20, 1, {10, 20, 20, 30}},
                 {5, 0, {5, 10, 20, 30}},
                 {40, 3, {10, 20, 30, 40}}};
    for (const auto& c : cases) {
        T1LongintList list;
        for (int32_t v : {10, 20, 30})
            list.AddOne(v);
        // The sort sets the flag that turns AddOne from appending into inserting. Without it the
        // new value would go to the end, as the unsorted list below shows.
        list.SingleSort(tml_0);
        EXPECT_EQ(list.AddOne(c.value), c.index) << c.value;
        EXPECT_EQ(Values(list), c.after);
        EXPECT_TRUE(list.sorted);
    }
    T1LongintList empty;
    // An empty list counts as sorted after this too, so the first value goes through the inserting
    // path and must get index 0.
    empty.SingleSort(tml_0);
    EXPECT_EQ(empty.AddOne(3), 0);
    T1LongintList unsorted;
    unsorted.AddOne(9);
    EXPECT_EQ(unsorted.AddOne(1), 1);
}

TEST(T1LongintListTest, FindFreeAndCopy) {
    T1LongintList list;
    for (int32_t v : {10, 20, 30})
        list.AddOne(v);
    list.SingleSort(tml_0);
    EXPECT_EQ(list.Find(30), 2);
    EXPECT_EQ(list.Find(31), -1);
    // A miss returns -1 but leaves in nearest the index where the search ended, here 2, next to
    // the 30.
    EXPECT_EQ(list.nearest, 2);
    // The item is freed but its slot stays: Count is still 3, and index 1 now reads as
    // kBadIndexValue. Indexes of later items therefore don't shift.
    EXPECT_EQ(list.FindAndFree(20), 1);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetAValue(1), kBadIndexValue);
    auto copy = list.GetACopyOfSelf();
    // The copy doesn't take over the sorted flag, and the hole at index 1 reads as kBadIndexValue
    // there too. Sort the copy before relying on sorted adds.
    EXPECT_FALSE(copy->sorted);
    EXPECT_EQ(Values(*copy), (std::vector<int32_t>{10, kBadIndexValue, 30}));
}

TEST(T1LongintListTest, ActiveListMovesItsCurrentItemWhenItIsFreed) {
    TKNActiveLongintList list;
    // A new list reports 0 even though it is empty, whereas a cleared one reports -1, so neither
    // number alone says whether there is an item.
    EXPECT_EQ(list.CurrentItem(), 0);
    for (int32_t v : {10, 20, 30})
        list.AddOne(v);
    list.SingleSort(tml_0);
    EXPECT_EQ(list.FindAndFree(10), 0);
    // With slot 0 emptied, the current item moves to index 2 with value 30, not to its neighbour
    // 20.
    EXPECT_EQ(list.CurrentItem(), 2);
    EXPECT_EQ(list.CurrentItemValue(), 30);
    // The emptied slot still counts, so 40 lands at index 3 and becomes current.
    list.AddOneAndSetCountCurrent(40);
    EXPECT_EQ(list.CurrentItem(), 3);
    list.Clear();
    EXPECT_EQ(list.CurrentItem(), -1);
    EXPECT_EQ(list.CurrentItemValue(), -1);
}

TEST(NumberLists, CardinalAndInt64Lists) {
    TCardinalList cards;
    // 0xFFFFFFFF must end up last after sorting; taken as signed it would be -1 and come first.
    for (uint32_t v : {0xFFFFFFFFu, 1u, 7u, 7u})
        cards.AddOne(v);
    EXPECT_EQ(cards.IndexOf(7u), 2);
    cards.SortAscendingDefault();
    EXPECT_EQ(cards.GetAValue(3), 0xFFFFFFFFu);
    EXPECT_EQ(cards.GetAValue(0), 1u);
    // A bad index gives 0, which a caller can't tell from a stored 0. The Int64 list below answers
    // -1, with the same limit.
    EXPECT_EQ(cards.GetAValue(9), 0u);
    cards.RemoveDuplicates();
    EXPECT_EQ(cards.Count(), 3);
    EXPECT_EQ(cards.Find(0xFFFFFFFFu), 2);

    TKNInt64List big;
    big.AddOne(5);
    TMemoryStream m;
    big.SaveToStream(m);
    // Count, sorted byte and one value of eight bytes: 4 + 1 + 8 = 13.
    EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{1, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    big.AddOne(int64_t{1} << 40);
    big.AddOne(-3);
    big.SortAscendingDefault();
    // The sorted list is -3, 5 and 2 to the power 40, so 6 takes index 2 and pushes the large
    // value to 3.
    EXPECT_EQ(big.AddOne(6), 2);
    EXPECT_EQ(big.IndexOf(int64_t{1} << 40), 3);
    EXPECT_EQ(big.GetAValue(7), -1);
}

TEST(NumberLists, RecordsWithAFloat) {
    TIntegerAndSingleList list;
    list.AddOne({1, 0.5f});
    list.AddOne({2, 0.25f});
    list.AddOne({3, 0.75f});
    // The default order is by the single: 0.25, 0.5, 0.75. Integer 1 belongs to 0.5 and so moves
    // to index 1. The three fractions are exact in binary, so looking them up by value works.
    list.SortAscendingDefault();
    EXPECT_EQ(list.Find(0.75f), 2);
    EXPECT_EQ(list.IndexOfInteger(1), 1);
    EXPECT_EQ(list.IndexOfSingle(0.25f), 0);
    EXPECT_EQ(list.GetOne(9).int_, 0);
    T3LongintAndSingleList three;
    three.AddOne({{1, 2, 3}, 1.0f});
    EXPECT_EQ(three.IndexOfInteger2(3), 0);
    EXPECT_EQ(three.IndexOfInteger1(3), -1);
    TMemoryStream m;
    three.SaveToStream(m);
    // Three integers and a float take 16 bytes, after the count and the sorted byte.
    EXPECT_EQ(m.Size(), 4 + 1 + 16);
}

TEST(NumberLists, CardinalAndFreqCounters) {
    TCardinalAndFreqList counts;
    counts.AddOneOrIncFreq({7, 50});
    // A card that is already present goes up by one, whatever frequency is passed: 50 becomes 51,
    // not 100.
    counts.AddOneOrIncFreq({7, 50});
    ASSERT_EQ(counts.Count(), 1);
    EXPECT_EQ(counts.GetACardAndFreq(0).c, 7u);
    EXPECT_EQ(counts.GetACardAndFreq(0).f, 51);
    counts.AddOneOrIncFreq({3, 1});
    counts.AddOneOrIncFreq({9, 5});
    // Sorting on cardinals makes 3, 7, 9, so the 8 added next goes to index 2 instead of the end.
    counts.SortOnCardinals();
    counts.AddOneOrIncFreq({8, 2}); // sorted: goes between 7 and 9
    EXPECT_EQ(counts.GetACardAndFreq(2).c, 8u);
    // Here true means largest first, the reverse of SortOnDates and DoASort, where true means
    // ascending.
    counts.SortOnFrequencies(true);
    EXPECT_EQ(counts.GetACardAndFreq(0).f, 51);
    EXPECT_EQ(counts.GetACardAndFreq(3).f, 1);
}

TEST(NumberLists, IntegerAnd3CardinalsSortsFrequencyUnsignedWithoutSortedByte) {
    TIntegerAnd3CardinalsList list;
    list.AddOne({-1, {0, 0, 0}});
    list.AddOne({5, {0, 0, 0}});
    // Frequencies are compared as unsigned, so -1 counts as the largest and ends last.
    list.SortAscendingDefault();
    EXPECT_EQ(list.GetAValue(1).freq, -1);
    TMemoryStream m;
    list.SaveToStream(m);
    // This list writes no sorted byte: just the count and two records of 16 bytes.
    EXPECT_EQ(m.Size(), 4 + 2 * 16);
}

TEST(NumberLists, WordFreqListCursorAndHighestFrequency) {
    TWordFreqAndSourceNumList list;
    EXPECT_EQ(list.HighestFrequency(), 0);
    list.AddOne({u"a", -4, 1});
    list.AddOne({u"b", -2, 1});
    // The maximum starts from 0, so a list with only negative frequencies answers 0 and not -2.
    EXPECT_EQ(list.HighestFrequency(), 0);
    list.AddOne({u"c", 9, 2});
    list.SortOnFreqs();
    // GetNext walks the sorted order 9, -2, -4 and returns a blank record once past the end. The
    // cursor lives in the list, and Clear sets it back to 0.
    EXPECT_EQ(list.GetNext().w, u"c");
    EXPECT_EQ(list.GetNext().w, u"b");
    list.GetNext();
    EXPECT_EQ(list.GetNext().w, u"");
    list.Clear();
    EXPECT_EQ(list.this_, 0);
}

TEST(NumberLists, SmallintListStopsAtAShortValue) {
    TMemoryStream m;
    const int16_t values[] = {1, -2};
    m.WriteBuffer(values, 4);
    const uint8_t half = 3;
    // Half of a third value: the read below asks for three and gets two whole ones.
    m.WriteBuffer(&half, 1);
    m.SetPosition(0);
    TSmallintList list;
    // The count comes from the caller, as this list keeps none in the stream. On failure the two
    // complete values stay in the list, and saving them writes 4 bytes with no count.
    EXPECT_FALSE(list.ReadFromStream(3, m));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(static_cast<TSmallIntHolder*>(list.Items(1))->data, -2);
    TMemoryStream out;
    EXPECT_TRUE(list.SaveToStream(out));
    EXPECT_EQ(out.Size(), 4);
}

TEST(NumberLists, ComputedByteDivisionsEndAtTheTotal) {
    // A division is the total times its number over the parts, rounded: 333.3 gives 333 and 666.7
    // gives 667. The last one equals the total, so no bytes are lost to rounding.
    EXPECT_EQ(ComputedByteDivisions(1000, 3), (std::vector<int64_t>{333, 667, 1000}));
    // This total doesn't fit in 32 bits, so a cut in the arithmetic would show. A third of it is
    // exactly 2863311531.
    const std::vector<int64_t> big = ComputedByteDivisions(8589934593, 3);
    ASSERT_EQ(big.size(), 3u);
    EXPECT_EQ(big.back(), 8589934593);
    EXPECT_EQ(big[0], 2863311531);
    EXPECT_EQ(ComputedByteDivisions(10, 4), (std::vector<int64_t>{2, 5, 8, 10})); // 2.5 and 7.5 to even
    EXPECT_TRUE(ComputedByteDivisions(10, 0).empty());
}

TEST(NumberLists, DoublePointerListReadsBlankEntries) {
    TDoublePointerList list;
    int x = 0;
    list.AddOne({&x, nullptr});
    EXPECT_EQ(list.GetADoublePointer(0).p1, &x);
    EXPECT_EQ(list.GetADoublePointer(3).p1, nullptr);
    TMemoryStream m;
    list.SaveToStream(m);
    // Pointers mean nothing outside the running program, so the stream holds the count and no
    // items.
    EXPECT_EQ(m.Size(), 4);
}

// Lists whose items store no bytes hold only a count in a stream: a count
// past the limit is refused before any item is made, whatever the stream.
TEST(NumberLists, ListsWithoutItemBytesRefuseCountsPastTheirLimit) {
    struct Case {
        int32_t count;
        bool read;
    };
    // The counts sit at the limit, one past it and at both extremes. A refused count must leave
    // the list empty, not partly filled.
    for (const Case c :
         {Case{3, true}, Case{kMaxItemsWithoutStreamForm, true}, Case{kMaxItemsWithoutStreamForm + 1, false},
          Case{INT32_MAX, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.count);
        TMemoryStream pointers;
        pointers.WriteBuffer(&c.count, 4);
        pointers.SetPosition(0);
        TDoublePointerList pointer_list;
        EXPECT_EQ(pointer_list.ReadFromStream(pointers), c.read);
        EXPECT_EQ(pointer_list.Count(), c.read ? c.count : 0);

        TMemoryStream words;
        words.WriteBuffer(&c.count, 4);
        // The word list expects a sorted byte after its count, while the pointer list above reads
        // the count alone.
        const uint8_t sorted = 1;
        words.WriteBuffer(&sorted, 1);
        words.SetPosition(0);
        TWordFreqAndSourceNumList word_list;
        EXPECT_EQ(word_list.ReadFromStream(words), c.read);
        EXPECT_EQ(word_list.Count(), c.read ? c.count : 0);
    }
}

// ---------------------------------------------------------------------------
// String lists with attached data

TEST(StringListsWithData, TabbedTextBecomesStringsWithValues) {
    TStringListWithALongint list;
    // A line is split at the tab only when a string stands before it and a number after it. In a,
    // tab, x the tail is no number, and in tab, 5 the string is empty, so both lines stay whole
    // with the value -1.
    list.SetText(u"the\t12\r\na\tx\r\n\t5");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), u"the");
    EXPECT_EQ(list.GetOne(0), 12);
    EXPECT_EQ(list.Strings(1), u"a\tx");
    EXPECT_EQ(list.GetOne(1), -1);
    EXPECT_EQ(list.Strings(2), u"\t5");
    EXPECT_EQ(list.GetOne(2), -1);

    TStringListWithALongint barred;
    // The line break has to be set before the text, since SetText does the splitting.
    barred.SetLineBreak(u"|");
    barred.SetText(u"a\t1|b\t2");
    ASSERT_EQ(barred.Count(), 2);
    EXPECT_EQ(barred.GetOne(1), 2);
}

TEST(StringListsWithData, AddOrIncreaseCounters) {
    TStringListWithALongint by_one, by_freq;
    // The two ways of counting differ on a repeat: AddOrIncByOne goes from 5 to 6 and ignores the
    // number passed, AddOrIncFreq adds it and reaches 10. The second also returns the index of the
    // entry.
    by_one.AddOrIncByOne(u"s", 5);
    by_one.AddOrIncByOne(u"s", 5);
    EXPECT_EQ(by_one.GetOne(0), 6);
    by_freq.AddOrIncFreq(u"s", 5);
    EXPECT_EQ(by_freq.AddOrIncFreq(u"s", 5), 0);
    EXPECT_EQ(by_freq.GetOne(0), 10);
    EXPECT_EQ(by_freq.GetOne(4), 0);
    by_freq.AddOne(u"t", 30);
    EXPECT_EQ(by_freq.HighestFrequency(), 30);
    by_freq.SortOnFreq();
    EXPECT_EQ(by_freq.Strings(0), u"t");

    TStringListWith2LongintRec pairs;
    pairs.AddOne(u"a", {1, 2});
    pairs.AddOne(u"b", {3, 1});
    pairs.IncOne(1, t2_long1);
    // After IncOne the records are {1, 2} and {3, 2}. The results 2 and 1 match the number of
    // values above 1 in the chosen field.
    EXPECT_EQ(pairs.Repeateds(t2_long1), 2);
    EXPECT_EQ(pairs.Repeateds(t2_long0), 1);
    pairs.Delete(7); // nothing for a bad index
    pairs.Delete(0);
    EXPECT_EQ(pairs.Count(), 1);
}

TEST(StringListsWithData, EntriesOwningIntegerLists) {
    TStringListWithLongintList list;
    // The result is the size of the list attached to the string, not an index. Adding the same
    // number again leaves it at 1.
    EXPECT_EQ(list.AddOneOrAddToList(u"s", 3), 1);
    EXPECT_EQ(list.AddOneOrAddToList(u"s", 3), 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(Values(*list.GetOne(0)), (std::vector<int32_t>{3}));
    // On this class a repeat takes the stored 3 to 6, not to 4, unlike the method of the same name
    // on TStringListWithALongint.
    EXPECT_EQ(list.AddOrIncByOne(u"s", 3), 1);
    EXPECT_EQ(list.GetOne(0)->GetAValue(0), 6);
    // A bad index raises here, where the plain number lists answer with a value.
    EXPECT_THROW(list.GetOne(4), EListError);

    TStringListWith2LongintList pairs;
    pairs.AddOrAddPair(u"p", {2, 1});
    EXPECT_EQ(pairs.AddOrAddPair(u"p", {1, 5}), 2);
    // This sorts the pairs inside the entries and not the strings: (1,5) moves ahead of (2,1), so
    // the first long1 is 5.
    pairs.SortListOn(t2_long0);
    EXPECT_EQ(pairs.GetOne(0)->GetAValue(0).long1, 5);
    pairs.Delete(0);
    EXPECT_EQ(pairs.Count(), 0);
}

TEST(StringListsWithData, SaveStringListWritesTheLow32BitsOfTheSlot) {
    TMySaveStringList list(true);
    list.AddObject(u"x", reinterpret_cast<void*>(intptr_t{7}));
    TMemoryStream m;
    list.SaveToStream(m);
    // Count, slot value, string length, then the unit for x. The slot gets four bytes, so numbers
    // that fit in 32 bits survive a round trip and a real pointer on a 64-bit system would not.
    EXPECT_EQ(Bytes(m), (std::vector<uint8_t>{1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0x78, 0}));
    TMySaveStringList back(true);
    back.Add(u"kept");
    m.SetPosition(0);
    // Loading adds to what is already there, so the loaded entry has index 1.
    back.LoadFromStream(m);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(back.Objects(1)), 7);

    // With false the slot value is left out of the stream. Reader and writer must be made with the
    // same setting, since the stream does not say which form it has.
    TMySaveStringList strings_only(false);
    strings_only.Add(u"ab");
    TMemoryStream s;
    strings_only.SaveToStream(s);
    EXPECT_EQ(Bytes(s), (std::vector<uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 0x61, 0, 0x62, 0}));
}

TEST(StringListsWithData, ColumnAndColourItems) {
    TStringColumnAndColourList list;
    list.AddOne({3, 0xFF, u"ab"});
    TMemoryStream m;
    ASSERT_TRUE(list.SaveToStream(m));
    EXPECT_EQ(Bytes(m),
              (std::vector<uint8_t>{1, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0, 0, 0, 2, 0, 0, 0, 0x61, 0, 0x62, 0}));
    // Bad indexes give -1 for both column and colour, without raising.
    EXPECT_EQ(list.GetATrueColumn(-1), -1);
    EXPECT_EQ(list.GetABackgroundColour(3), -1);
    EXPECT_EQ(list.IndexOfTrueColumn(3), 0);
    TStringColumnAndColourList back;
    m.SetPosition(0);
    ASSERT_TRUE(back.ReadFromStream(m));
    EXPECT_EQ(back.GetAString(0), u"ab");

    TMemoryStream damaged; // a count of 9 with a text of 2 units: answered false, not raised
    PutInt(damaged, 1);
    PutInt(damaged, 3);
    PutInt(damaged, 0);
    PutInt(damaged, 9);
    damaged.SetPosition(0);
    TStringColumnAndColourList failed;
    // ReadAString raises an exception for a count the stream can't satisfy; here the caller sees
    // false.
    EXPECT_FALSE(failed.ReadFromStream(damaged));
}

TEST(StringListsWithData, AcceptableCheckListKeepsAcceptedLines) {
    class TNoComments : public TBaseAcceptableCheckStringlist {
    public:
        // The line comes in by reference, so an accepting check may also rewrite it: a is stored
        // as [a]. Returning false drops the line, which is why c ends up at index 1.
        bool AcceptableString(UnicodeString& s) override {
            if (s.starts_with(u"#"))
                return false;
            s = u"[" + s + u"]";
            return true;
        }
    };
    TNoComments list;
    list.SetText(u"a\n#b\nc");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(1), u"[c]");
}

TEST(StringListsWithData, DatesAndOtherRecords) {
    TStringListWithDate dates;
    dates.AddOne(u"late", 45000.0);
    dates.AddOne(u"early", 1000.0);
    dates.SortOnDates(true);
    EXPECT_EQ(dates.Strings(0), u"early");
    EXPECT_TRUE(dates.IsSorted);
    EXPECT_EQ(dates.GetOne(5), 0.0);
    // Within this one class reading a bad index gives 0.0 but deleting it raises.
    // TStringListWith2LongintRec ignores such a delete.
    EXPECT_THROW(dates.Delete(5), EListError);
    dates.Clear();
    EXPECT_FALSE(dates.IsSorted);

    T2StringsAnd2IntegersList two;
    two.AddOne({1, 2, u"x", u"y"});
    TMemoryStream m;
    two.SaveToStream(m);
    m.SetPosition(0);
    T2StringsAnd2IntegersList back;
    ASSERT_TRUE(back.ReadFromStream(m));
    EXPECT_EQ(back.GetTwoStringsAndInt(0).s2, u"y");
    // One past the end gives a record with blank strings, so an empty s1 doesn't prove that an
    // entry exists.
    EXPECT_EQ(back.GetTwoStringsAndInt(1).s1, u"");
}

// ---------------------------------------------------------------------------
// Folder-efficient file lists

std::vector<UnicodeString> Names(const TFolderEfficientFileStringlist& list) {
    std::vector<UnicodeString> names;
    for (int32_t i = 0; i < list.Count(); ++i)
        names.push_back(list.GetFullFilename(i));
    return names;
}

TEST(FolderEfficientFileList, KeepsEachFolderOnce) {
    TFolderEfficientFileStringlist list;
    for (auto name : {u"/a/x.txt", u"/b/x.txt", u"/a/y.txt"})
        list.AddOne(name);
    // The first and third names share folder number 0, so three files need two folder entries. A
    // full name is put together again from the folder and the short name.
    EXPECT_EQ(list.folders().Count(), 2);
    EXPECT_EQ(list.files.GetAFolderNumber(0), 0);
    EXPECT_EQ(list.files.GetAFolderNumber(1), 1);
    EXPECT_EQ(list.files.GetAFolderNumber(2), 0);
    EXPECT_EQ(list.GetFullFilename(1), u"/b/x.txt");
    EXPECT_EQ(list.GetFullFilename(3), u"");
    EXPECT_EQ(list.IndexOfFullName(u"/b/x.txt"), 1);
    EXPECT_EQ(list.IndexOfFullName(u"/c/x.txt"), -1);
    EXPECT_EQ(list.IndexOfShortName(u"y.txt"), 2);
    EXPECT_EQ(list.IndexOfShortName(u"Y.txt"), -1); // names compare exactly
    // Folder names compare exactly as well, so /A/ is a third folder beside /a/.
    list.AddOne(u"/A/z.txt");
    EXPECT_EQ(list.folders().Count(), 3);
    EXPECT_EQ(list.AsStrings()->Count(), 4);
}

TEST(FolderEfficientFileList, ANameWithoutAFolderStaysWithoutOne) {
    TFolderEfficientFileStringlist list;
    list.AddOne(u"x.txt");
    list.AddOne(u"/x.txt");
    TMySimpleSearchRec record;
    record.ShortName = u"y.txt";
    list.AddOne(u"", record);
    EXPECT_EQ(Names(list), (std::vector<UnicodeString>{u"x.txt", u"/x.txt", u"y.txt"}));
    EXPECT_EQ(list.IndexOfFullName(u"x.txt"), 0);
    EXPECT_EQ(list.IndexOfFullName(u"/x.txt"), 1);
    EXPECT_EQ(list.IndexOfFullName(u"y.txt"), 2);
    EXPECT_EQ(list.AsStrings()->Strings(0), u"x.txt");
}

TEST(FolderEfficientFileList, SortsOnTwoKeysInEitherDirection) {
    TFolderEfficientFileStringlist list;
    for (auto name : {u"/a/x.txt", u"/b/x.txt", u"/a/y.txt"})
        list.AddOne(name);
    // With ss_none as the first key nothing moves, even though a second key is given.
    list.DoASort(ss_none, ss_date, false);
    EXPECT_EQ(Names(list), (std::vector<UnicodeString>{u"/a/x.txt", u"/b/x.txt", u"/a/y.txt"}));
    // False reverses both keys: /b/ comes before /a/, and within /a/ y comes before x.
    list.DoASort(ss_folder, ss_shortname, false);
    EXPECT_EQ(Names(list), (std::vector<UnicodeString>{u"/b/x.txt", u"/a/y.txt", u"/a/x.txt"}));
    EXPECT_EQ(list.sort_1, ss_folder);

    TFolderEfficientFileStringlist names;
    for (auto name : {u"/d/c.txt", u"/d/B.txt", u"/d/a.txt"})
        names.AddOne(name);
    // Ignoring case gives a, B, c. With the flag off B goes first, because its code 0x42 is below
    // that of a, 0x61. Set the flag before sorting, as it is read then.
    names.case_insensitive = true;
    names.DoASort(ss_shortname, ss_none, true);
    EXPECT_EQ(Names(names), (std::vector<UnicodeString>{u"/d/a.txt", u"/d/B.txt", u"/d/c.txt"}));
    names.case_insensitive = false;
    names.DoASort(ss_shortname, ss_none, true);
    EXPECT_EQ(Names(names).front(), u"/d/B.txt");

    TFolderEfficientFileStringlist sized;
    TMySimpleSearchRec big{0, 900, 0, u"big"}, small{0, 5, 0, u"small"};
    // This form registers the folder by name, and the next line refers to it by its number, 0.
    sized.AddOne(u"/s/", big);
    sized.AddOne(0, small);
    sized.DoASort(ss_size, ss_none, true);
    EXPECT_EQ(sized.GetASimpleSearchRec(0).ShortName, u"small");
    // Removes the file entry. The folder entry stays, and the remaining file still needs it.
    sized.Delete(0);
    EXPECT_EQ(sized.Count(), 1);
    EXPECT_EQ(sized.folders().Count(), 1);
}

// ---------------------------------------------------------------------------
// Simple search lists

TSearchContextRec Only(const UnicodeString& line) {
    TSimpleSearchlist list(DefaultSimpleSearchSettings());
    // The line goes through the normal loading path, so these cases cover both splitting and
    // marker handling.
    list.LoadFromAString(line, false);
    EXPECT_EQ(list.Count(), 1) << std::string(line.begin(), line.end());
    return list.GetASearchRec(0);
}

TEST(SimpleSearchList, ItemFormsAndMarkers) {
    const TSearchContextRec cat = Only(u"cat=3");
    // Words are stored in upper case unless marked as case-sensitive, so look-ups have to use the
    // stored form.
    EXPECT_EQ(cat.mainwd.wd, u"CAT");
    // Without an asterisk the word is bounded on both sides. An asterisk removes the bound on its
    // own side: *ing keeps the right one, ing* the left one.
    EXPECT_EQ(cat.mainwd.flags, (TMySearchFlags{myLeftBounded, myRightBounded}));
    EXPECT_EQ(cat.n_wanted, 3);
    EXPECT_EQ(Only(u"*ing").mainwd.flags, TMySearchFlags{myRightBounded});
    EXPECT_EQ(Only(u"*ing").mainwd.wd, u"ING");
    EXPECT_EQ(Only(u"ing*").mainwd.flags, TMySearchFlags{myLeftBounded});
    const TSearchContextRec avoid = Only(u"~the");
    EXPECT_EQ(avoid.mainwd.wd, u"THE");
    EXPECT_TRUE(avoid.mainwd.flags.Contains(mySW_To_Avoid));

    TSimpleSearchlist none(DefaultSimpleSearchSettings());
    // Loaded as a line this text gives no item at all, while FlagsFromSW reads the same text as a
    // case-sensitive Cat.
    none.LoadFromAString(u"==Cat==", false);
    EXPECT_EQ(none.Count(), 0);
}

TEST(SimpleSearchList, TabbedFieldsWithContextAndRoundedNumbers) {
    // The fields are the word, two context words and the span; empty fields keep their place. 10.6
    // rounds to 11, while 10.5 below gives 10, as halves go to the even number. The wanted count
    // is absent and defaults to 1.
    const TSearchContextRec dog = Only(u"dog\tbark\t\t10.6");
    EXPECT_EQ(dog.mainwd.wd, u"DOG");
    EXPECT_EQ(dog.context_words[0].wd, u"BARK");
    EXPECT_EQ(dog.context_words[1].wd, u"");
    EXPECT_EQ(dog.context_seek_span, 11);
    EXPECT_EQ(dog.n_wanted, 1);
    EXPECT_EQ(Only(u"dog\tbark\t\t10.5").context_seek_span, 10);
    // Fields five and six are otherSWs_required and n_wanted; a seventh is not used.
    const TSearchContextRec all = Only(u"w\t\t\t3\t2\t4\tignored");
    EXPECT_EQ(all.otherSWs_required, 2);
    EXPECT_EQ(all.n_wanted, 4);
}

TEST(SimpleSearchList, LinesWithLemmaArrowsCommasAndComments) {
    TStringList lines;
    // The arrow and the commas separate words, so the first line gives four items. Lines starting
    // with a semicolon or two slashes and the blank line give none, and the spaces around walk are
    // trimmed.
    lines.SetText(u"run -> runs, ran, running\r\n; x\r\n// y\r\n\r\n  walk  ");
    TSimpleSearchlist list(DefaultSimpleSearchSettings());
    list.LoadFromAStringlist(lines, false);
    EXPECT_EQ(list.AsText(u","), u"RUN,RUNS,RAN,RUNNING,WALK");
    EXPECT_EQ(list.IndexOfSimpleSearchRecSeek(u"RAN"), 2);
    EXPECT_EQ(list.IndexOfSimpleSearchRecSeek(u"ran"), -1);
    list.LoadFromAString(u"*ing", false);
    // Loading appended this item at index 5. The word is stored without its asterisk, and the
    // typed form is rebuilt from the flags.
    EXPECT_EQ(list.GetATypedInSW(5), u"*ING");
    EXPECT_EQ(list.GetATypedInSW(9), u"");
    TSimpleSearchlist copy(TSimpleSearchSettings{1, 2});
    // AddAll brings the settings of the source along with its items: the copy was made with 1 and
    // 2 and ends with a span of 60.
    copy.AddAll(list);
    EXPECT_EQ(copy.Count(), 6);
    EXPECT_EQ(copy.Settings.default_contextword_span, 60);
}

TEST(SimpleSearchList, LoadFromFile) {
    TSimpleSearchlist list(DefaultSimpleSearchSettings());
    list.LoadFromAString(u"old", false);
    const UnicodeString missing = Utf8ToUtf16(TempFolder()) + u"/no_such_list.txt";
    // A failed load still empties the list, so the old words are gone even though the result is
    // false.
    EXPECT_FALSE(list.LoadFromFile(missing, false));
    EXPECT_EQ(list.Count(), 0);

    const UnicodeString name = Utf8ToUtf16(TempFolder()) + u"/simple_search.txt";
    TStringList lines;
    lines.SetText(u"alpha\r\nbeta=2");
    lines.SaveToFile(name);
    EXPECT_TRUE(list.LoadFromFile(name, false));
    EXPECT_EQ(list.AsText(u" "), u"ALPHA BETA");
    EXPECT_EQ(list.GetASearchRec(1).n_wanted, 2);
    DeleteFile(name);
}

TEST(SimpleSearchList, MarkerHelpers) {
    // The inverse of reading the markers: an asterisk goes on the side that has no bound. With
    // neither bound it stands on both sides, and the avoid flag adds no tilde.
    EXPECT_EQ(SWStringPlusFlags(u"ING", TMySearchFlags{myLeftBounded}), u"ING*");
    EXPECT_EQ(SWStringPlusFlags(u"Cat", TMySearchFlags{myCaseIsSensitive, myLeftBounded, myRightBounded}),
              u"==Cat==");
    EXPECT_EQ(SWStringPlusFlags(u"x", TMySearchFlags{mySW_To_Avoid}), u"*x*");
    UnicodeString sw = u"==Cat==";
    // The markers are cut from the argument itself, so a caller that needs the typed text must
    // keep its own copy.
    EXPECT_EQ(FlagsFromSW(sw), (TMySearchFlags{myCaseIsSensitive, myLeftBounded, myRightBounded}));
    EXPECT_EQ(sw, u"Cat");
    UnicodeString empty;
    EXPECT_EQ(FlagsFromSW(empty), (TMySearchFlags{myLeftBounded, myRightBounded}));
    EXPECT_EQ(KeyOfKeyPlusValue(u" key = 12 "), u"key");
    EXPECT_EQ(ValueOfKeyPlusValue(u" key = 12 "), 12);
    // A value that is not a number gives 0, the same as a real 0, so the result can't be used to
    // check the input.
    EXPECT_EQ(ValueOfKeyPlusValue(u"key = x"), 0);
    EXPECT_EQ(KeyOfKeyPlusValue(u"no equals"), u"");
}

} // namespace
} // namespace kn
