/*
 * Runs the yielding and non-yielding sorting lists on small pairs of a number and a letter.
 * PairList supplies what the sort needs from a list: SetBase keeps the key of the base item, and
 * CompareItem, handed over through Compare, measures other items against it. Tests then read the
 * resulting order back through Numbers and Letters. The comparison counter shows whether a sort
 * did any work and can make the callback throw midway, while YieldCounter swaps the global yield
 * handler for the length of a test.
 */
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/three_sort_lists.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

struct Pair {
    int number;
    char letter;
};

// Holds pairs; sort variable 0 is the number, 1 the letter. The callback
// compares the base's key with the item's, as the suite's lists do.
template <typename Base> class PairList : public Base {
public:
    // The list holds addresses of elements in pairs_, so the vector is filled before the first Add
    // and must not grow afterwards, as a reallocation would leave the list with dangling pointers.
    explicit PairList(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {
        for (auto& p : pairs_)
            this->Add(&p);
    }
    // Keeps the key by value, so it stays the same when the sort moves the item it came from.
    void SetBase(void* P, std::int32_t sortvar) override { base_ = Key(P, sortvar); }
    // A positive result means that the item belongs before the base in smallest-first order; the
    // sort itself turns the meaning round for a reversed level.
    std::int32_t CompareItem(void* P) {
        ++comparisons;
        // The count has already gone up, so a limit of 2 lets two comparisons finish and the third
        // one throws. A negative limit switches this off.
        if (throw_after >= 0 && comparisons > throw_after)
            throw std::runtime_error("callback failed");
        return CompareLongints(base_, Key(P, this->current_sort_rec.current_sort_var));
    }
    T3SortCompareProc Compare() { return T3SortCompareProc::template Of<&PairList::CompareItem>(this); }
    std::string Letters() const {
        std::string s;
        for (int i = 0; i < this->Count(); ++i)
            s += static_cast<Pair*>(this->Items(i))->letter;
        return s;
    }
    std::vector<int> Numbers() const {
        std::vector<int> v;
        for (int i = 0; i < this->Count(); ++i)
            v.push_back(static_cast<Pair*>(this->Items(i))->number);
        return v;
    }
    // Runs on over all sorts of the list and is not reset between them.
    int comparisons = 0;
    int throw_after = -1;

private:
    static std::int32_t Key(void* P, std::int32_t sortvar) {
        auto* p = static_cast<Pair*>(P);
        return sortvar == 0 ? p->number : p->letter;
    }
    std::vector<Pair> pairs_;
    std::int32_t base_ = 0;
};

using YieldingPairs = PairList<T3SortYieldingList>;
using NonYieldingPairs = PairList<T3SortNonYieldingList>;

// Letters follow the input order: {3, 1, 2} becomes 3a, 1b, 2c.
std::vector<Pair> Numbers(std::vector<int> v) {
    std::vector<Pair> pairs;
    for (int n : v)
        pairs.push_back({n, static_cast<char>('a' + pairs.size())});
    return pairs;
}

int yields = 0;
void CountYield() {
    ++yields;
}

// Installs a counting yield handler for the test and puts the old one back.
class YieldCounter {
public:
    // The old handler is saved in the initialiser list, before the body replaces it.
    YieldCounter() : saved_(Global_YieldProcessProc) {
        yields = 0;
        Global_YieldProcessProc = TYieldProcessProc::Function<&CountYield>();
    }
    ~YieldCounter() { Global_YieldProcessProc = saved_; }

private:
    TYieldProcessProc saved_;
};

TEST(ThreeSortLists, NewListIsIdleUnsortedWithAllFlagsFalse) {
    T3SortYieldingList list;
    EXPECT_FALSE(list.BusySorting);
    EXPECT_FALSE(list.sorted);
    EXPECT_EQ(list.fAscending, (TAscendingSort{false, false, false}));
    EXPECT_EQ(list.current_sort_rec.current_sort_doing, sort_first_sort);
    EXPECT_EQ(list.current_sort_rec.current_sort_var, 0);
}

// A true flag means largest first, so the same three numbers come out as 3, 2, 1 in the second
// half.
TEST(ThreeSortLists, SingleSortFollowsTheDirectionFlag) {
    YieldingPairs list(Numbers({3, 1, 2}));
    list.DoASingleSort(list.Compare(), 0);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(list.sorted);

    list.SetSortToAscend(sort_first_sort, true);
    list.DoASingleSort(list.Compare(), 0);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{3, 2, 1}));
}

TEST(ThreeSortLists, LargeRandomListsSortInBothDirections) {
    std::vector<int> values;
    // A fixed seed gives the same values on each run. Reducing 5000 of them to 300 possible
    // numbers forces many equal keys, about 17 of each on average.
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        seed = seed * 1103515245u + 12345u;
        values.push_back(static_cast<int>((seed >> 8) % 300));
    }
    for (bool reversed : {false, true}) {
        YieldingPairs list(Numbers(values));
        list.SetAscending(reversed, false, false);
        list.DoASingleSort(list.Compare(), 0);
        auto got = list.Numbers();
        auto want = values;
        std::sort(want.begin(), want.end());
        if (reversed)
            std::reverse(want.begin(), want.end());
        EXPECT_EQ(got, want) << "reversed " << reversed;
    }
}

// The first pass leaves the numbers 0, 1, 1, and the second sorts only the run of ones by letter,
// giving z, a, b. With the second flag set that run alone is reversed, giving z, b, a.
TEST(ThreeSortLists, DoubleSortOrdersRunsOfEqualFirstKeysBySecondKey) {
    YieldingPairs list({{1, 'b'}, {0, 'z'}, {1, 'a'}});
    list.DoADoubleSort(list.Compare(), 0, 1);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(list.Letters(), "zab");
    EXPECT_EQ(list.current_sort_rec.current_sort_doing, sort_first_sort);

    list.SetAscending(false, true, false);
    list.DoADoubleSort(list.Compare(), 0, 1);
    EXPECT_EQ(list.Letters(), "zba");
}

// After two keys the order is 1a, 1c, 2a, 2b. No neighbours share a letter, so the third key finds
// no run to sort, and the level stays where DoSorts put it for that step.
TEST(ThreeSortLists, TrebleSortEndsAtTheSecondLevel) {
    YieldingPairs list({{2, 'b'}, {1, 'c'}, {2, 'a'}, {1, 'a'}});
    list.DoATrebleSort(list.Compare(), 0, 1, 0);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(list.Letters(), "acab");
    EXPECT_EQ(list.current_sort_rec.current_sort_doing, sort_second_sort);
}

// A finish of 100 is cut to 9, so only the tail 4, 3, 2, 1, 0 is sorted.
TEST(ThreeSortLists, RangeIsClampedAndOnlyItsItemsMove) {
    YieldingPairs list(Numbers({9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    list.DoASingleSort(list.Compare(), 0, 5, 100);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{9, 8, 7, 6, 5, 0, 1, 2, 3, 4}));

    std::int32_t start = -3, finish = 100;
    EXPECT_TRUE(list.CheckStartAndFinish(start, finish));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(finish, 9);
}

// With one item start and finish are both 0, and the sort returns before it touches the flag or
// calls the callback.
TEST(ThreeSortLists, ListOfOneItemIsNotSortedAndKeepsItsSortedFlag) {
    YieldingPairs list(Numbers({4}));
    list.DoASingleSort(list.Compare(), 0);
    EXPECT_FALSE(list.sorted);
    EXPECT_EQ(list.comparisons, 0);
}

TEST(ThreeSortLists, NextSortWithEqualVariablesChangesNothing) {
    YieldingPairs list({{1, 'b'}, {1, 'a'}});
    list.DoNextSort(list.Compare(), 0, 0, 0, 1);
    EXPECT_EQ(list.Letters(), "ba");
    EXPECT_EQ(list.comparisons, 0);
    list.DoNextSort(list.Compare(), 0, 1, 0, 1);
    EXPECT_EQ(list.Letters(), "ab");
}

// The refused call must also leave the flag set, since it belongs to the sort that is already
// running.
TEST(ThreeSortLists, SortWhileBusyIsIgnored) {
    YieldingPairs list(Numbers({3, 1, 2}));
    list.BusySorting = true;
    list.DoASingleSort(list.Compare(), 0);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(list.BusySorting);
}

TEST(ThreeSortLists, FlagHelpers) {
    T3SortYieldingList list;
    EXPECT_TRUE(list.ToggledMainSortAscending());
    EXPECT_EQ(list.AscendingSwapped(5), -5);
    EXPECT_FALSE(list.ToggledMainSortAscending());
    EXPECT_EQ(list.AscendingSwapped(5), 5);
}

// These six items take three passes: the whole range, then items 3 to 5, then items 0 to 2.
TEST(ThreeSortLists, YieldingListYieldsOncePerPass) {
    YieldCounter counter;
    YieldingPairs list(Numbers({5, 4, 3, 2, 1, 0}));
    list.DoASingleSort(list.Compare(), 0);
    EXPECT_GT(yields, 0);
    EXPECT_LT(yields, 6);
}

TEST(ThreeSortLists, NonYieldingListEmptiesTheHandlerWhileItSorts) {
    YieldCounter counter;
    const TYieldProcessProc installed = Global_YieldProcessProc;
    NonYieldingPairs list(Numbers({5, 4, 3, 2, 1, 0}));
    list.DoADoubleSort(list.Compare(), 0, 1);
    EXPECT_EQ(yields, 0);
    EXPECT_TRUE(Global_YieldProcessProc == installed);
}

TEST(ThreeSortLists, RaisingCallbackLeavesListIdleAndHandlerRestored) {
    YieldCounter counter;
    const TYieldProcessProc installed = Global_YieldProcessProc;
    NonYieldingPairs list(Numbers({5, 4, 3, 2, 1, 0}));
    list.throw_after = 2;
    EXPECT_THROW(list.DoASingleSort(list.Compare(), 0), std::runtime_error);
    EXPECT_FALSE(list.BusySorting);
    EXPECT_TRUE(Global_YieldProcessProc == installed);

    // The counter already stands at 3, so the limit has to be lifted before sorting again. Items
    // only ever change places, so the interrupted sort has lost none of them.
    list.throw_after = -1;
    list.DoASingleSort(list.Compare(), 0);
    EXPECT_EQ(list.Numbers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

} // namespace
} // namespace kn
