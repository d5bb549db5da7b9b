/*
 * Checks the sort orders of string lists that carry a record with each string. A test fills a list
 * in mixed order, sorts it by one key and compares the strings, with equal keys included to show
 * the second key. What the flag means and which way ties fall differ from list to list, so neither
 * can be carried over from one sort to another.
 */
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_stringlist_sorts.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

std::vector<UnicodeString> Order(const TStringList& list) {
    std::vector<UnicodeString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

void FillIntAndSingle(TStringListWithIntAndSingle& list) {
    // b and a are equal in both number and score, so the test below checks the place of c alone.
    list.AddOne(u"b", {1, 0.5f});
    list.AddOne(u"a", {1, 0.5f});
    list.AddOne(u"c", {2, 0.1f});
}

TEST(StringListSorts, IntAndSingleOnIntegerEitherWay) {
    TStringListWithIntAndSingle list;
    FillIntAndSingle(list);
    list.SortOnInt(true);
    EXPECT_EQ(list.Strings(2), u"c");
    EXPECT_TRUE(list.IsSorted);
    list.SortOnInt(false);
    EXPECT_EQ(list.Strings(0), u"c");
}

TEST(StringListSorts, OnStringsTheFlagReversesOnlyTheScore) {
    TStringListWithIntAndSingle list;
    list.AddOne(u"b", {0, 0.1f});
    list.AddOne(u"a", {0, 0.2f});
    list.AddOne(u"b", {0, 0.9f});
    // The strings ascend with either flag. Among the two b entries false puts 0.9 first and true
    // puts 0.1 first.
    list.SortOnStrings(false);
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"a", u"b", u"b"}));
    EXPECT_EQ(list.GetOne(1).s, 0.9f);
    list.SortOnStrings(true);
    EXPECT_EQ(list.GetOne(1).s, 0.1f);
    list.SortOnSingleSort2String(false);
    EXPECT_EQ(list.GetOne(0).s, 0.9f);
}

TEST(StringListSorts, TwoIntsAndSingleOnScoreThenStringDescending) {
    TStringListWith2IntsAndSingle list;
    list.AddOne(u"a", {{1, 5}, 0.5f});
    list.AddOne(u"c", {{2, 4}, 0.5f});
    list.AddOne(u"b", {{3, 3}, 0.9f});
    // 0.9 leads, and the tie at 0.5 falls by string from high to low, so c comes before a.
    list.SortOnSingle_Sort2String(false);
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"b", u"c", u"a"}));
    // Ascending long1 is 3, 4, 5, which happens to be the order already reached; the sort on long0
    // below is the one that moves entries.
    list.SortOn_Int(t2_long1, true);
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"b", u"c", u"a"}));
    list.SortOn_Int(t2_long0, true);
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"a", u"c", u"b"}));
}

TEST(StringListSorts, FrequencyInTheObjectSlotLargestFirstTiesDescending) {
    TStringListWithFreqPointers list;
    // The number itself is stored as the pointer value, so the slot must not be dereferenced or
    // freed.
    for (auto [s, n] : {std::pair{u"a", 2}, std::pair{u"b", 7}, std::pair{u"c", 2}})
        list.AddObject(s, reinterpret_cast<void*>(intptr_t{n}));
    list.SortOnFreq();
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"b", u"c", u"a"}));
    list.Clear(); // clears the slots, frees nothing
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringListSorts, DoubleLongintOnLong0) {
    TStringListWith2LongintRec list;
    list.AddOne(u"z", {5, 1});
    list.AddOne(u"a", {5, 1});
    list.AddOne(u"m", {7, 0});
    // Largest first, with ties by ascending string: 7 is m, then the two fives as a, z.
    list.SortOnFreq(t2_long0);
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"m", u"a", u"z"}));
    list.SortOnFreq(t2_long1);
    EXPECT_EQ(Order(list), (std::vector<UnicodeString>{u"a", u"z", u"m"}));
}

TEST(StringListSorts, OtherAttachedRecords) {
    TStringListWithALongint freq;
    freq.AddOne(u"x", 1);
    freq.AddOne(u"y", 3);
    freq.SortOnFreq();
    EXPECT_EQ(freq.Strings(0), u"y");

    TStringListWithStringAndMeanAndSD_rec means;
    means.AddOne(u"p", {{1.0f, 0.5f}, u""});
    means.AddOne(u"q", {{2.0f, 0.9f}, u""});
    means.AddOne(u"r", {{2.0f, 0.1f}, u""});
    // Means descend, but on equal means the smaller deviation leads: r with 0.1 before q with 0.9.
    means.SortOnMeans();
    EXPECT_EQ(Order(means), (std::vector<UnicodeString>{u"r", u"q", u"p"}));

    TStringListWithStringAndIntList ints;
    ints.AddOne(u"1", {u"b", 2});
    ints.AddOne(u"2", {u"a", 2});
    ints.AddOne(u"3", {u"c", 1});
    // This sort takes its direction from a global instead of an argument, so it must be set before
    // the call. It stays false for whatever runs later.
    global_descending_sort = false;
    ints.SortOnInts();
    EXPECT_EQ(Order(ints), (std::vector<UnicodeString>{u"3", u"2", u"1"}));
    ints.SortOnSubStrings();
    EXPECT_EQ(Order(ints), (std::vector<UnicodeString>{u"2", u"1", u"3"}));

    TStringListWithDate dates;
    dates.AddOne(u"b", 10.0);
    dates.AddOne(u"a", 10.0);
    dates.AddOne(u"c", 5.0);
    // False puts the latest date first; b and a share 10.0 and come out as b, a.
    dates.SortOnDates(false);
    EXPECT_EQ(Order(dates), (std::vector<UnicodeString>{u"b", u"a", u"c"}));

    TStringListWithLongintList lists;
    lists.AddOneOrAddToList(u"one", 1);
    lists.AddOneOrAddToList(u"two", 1);
    lists.AddOneOrAddToList(u"two", 2);
    // Longest attached list first: two holds 1 and 2, one holds a single number.
    lists.CustomSort(&StringListWithLongintListSortOn_ListCounts);
    EXPECT_EQ(lists.Strings(0), u"two");
}

} // namespace
} // namespace kn
