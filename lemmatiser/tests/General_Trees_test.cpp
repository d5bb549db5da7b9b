/*
 * Exercises TGeneral_Tree, a height-balanced binary tree of untyped items, mostly through a
 * subclass whose items are heap-allocated integers. Tests insert keys by way of the tree's own
 * `current` record, run a walk, search, sort, copy or clear, and then check the counts and key
 * lists that the overridden callbacks recorded. Ownership follows the insertion result: an
 * accepted item belongs to the tree and is freed by its deleting callback, while a refused item or
 * a search probe stays with the caller. Callbacks and compares are bound to one tree object.
 */
#include "lemmatiser/General_Trees.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kn {
namespace {

// A tree of heap-allocated integer keys: it owns its items and frees them
// when deleting, records what its callbacks see, and takes negative keys as
// seeds.
class TIntTree : public TGeneral_Tree {
public:
    // Passing false hands the base a null compare, which leaves the tree without any way to order
    // its items.
    explicit TIntTree(bool with_compare = true)
        : TGeneral_Tree(with_compare ? TCompare2FunctOfObject::Of<&TIntTree::Ascending>(this) : nullptr) {}
    // Clearing must happen here: once this destructor has finished, virtual calls no longer reach
    // this class's Do_Deleting, and the integers would leak.
    ~TIntTree() override { Clear(); }

    static int Key(const void* item) { return *static_cast<const int*>(item); }
    // The subtraction needs keys whose difference fits an int, as the small keys used here do.
    int32_t Ascending(void* a, void* b) { return Sign(Key(a) - Key(b)); }
    int32_t Descending(void* a, void* b) { return Sign(Key(b) - Key(a)); }

    // Inserts a new item; frees it when an equal one is already there.
    bool Add(int key) {
        current.this_ = new int(key);
        if (Add_One(current))
            return true;
        // A refused item never entered the tree, so no deleting callback will free it.
        delete static_cast<int*>(current.this_);
        return false;
    }

    void Do_Found_Match(anything_ptr&) override { ++found; }
    void Do_In_Order(anything_ptr& item) override { walked.push_back(Key(item->this_)); }
    void Do_Deleting(anything_ptr& item) override {
        ++deleted;
        // An item may be nil when another tree has taken it over, so the pointer is tested before
        // its key is read. The count rises before the throw and the integer is freed first, so a
        // refusal is still counted and leaks nothing.
        if (throw_on_key && item->this_ && Key(item->this_) == *throw_on_key) {
            delete static_cast<int*>(item->this_);
            throw std::runtime_error("refused");
        }
        delete static_cast<int*>(item->this_);
    }
    // Converts in place by adding 1000, so a repeated conversion would show: 1 becomes 1001, and a
    // second pass would make it 2001. The order of the keys is unchanged.
    void ReplaceWithUnicode(anything_ptr& item) override {
        ++replaced;
        *static_cast<int*>(item->this_) += 1000;
    }
    bool IsASeed(void* item) override { return Key(item) < 0; }

    // Collects into `seen`, for the callbacks passed as arguments.
    void See(anything_ptr& item) { seen.push_back(Key(item->this_)); }
    bool RejectAll(anything_ptr&) { return true; }
    // A filter answers true to leave an item out. Comparing with 0 instead of 1 also catches
    // negative odd keys, since -3 % 2 is -1 in C++.
    bool RejectOdd(anything_ptr& item) { return Key(item->this_) % 2 != 0; }

    int found = 0;
    int deleted = 0;
    int replaced = 0;
    // Nil means no key is refused. The integer pointed at must outlive every deletion made while
    // this is set.
    const int* throw_on_key = nullptr;
    std::vector<int> walked;
    std::vector<int> seen;

private:
    static int32_t Sign(int d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }
};

// Both ends are included: Range(1, 3) gives 1, 2, 3. `to` may be no lower than `from` - 1, which
// gives an empty list; anything lower would turn into a huge size.
std::vector<int> Range(int from, int to) {
    std::vector<int> keys(static_cast<size_t>(to - from + 1));
    std::iota(keys.begin(), keys.end(), from);
    return keys;
}

// Insertion results are ignored, so a repeated key is dropped without notice.
void Fill(TIntTree& tree, const std::vector<int>& keys) {
    for (int key : keys)
        tree.Add(key);
}

int32_t CompareAddresses(void* a, void* b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// True when both subtrees hold equal keys in the same shape.
bool SameShape(anything_ptr a, anything_ptr b) {
    // When either side is missing, the shapes agree only if both are; this also keeps the next
    // line from dereferencing nil.
    if (a == nullptr || b == nullptr)
        return a == b;
    return TIntTree::Key(a->this_) == TIntTree::Key(b->this_) && SameShape(a->left, b->left) &&
           SameShape(a->right, b->right);
}

TEST(TGeneral_Tree, WithoutACompareKeepsOneItemAndReportsEveryLaterInsertionAsFound) {
    TIntTree tree(false);
    EXPECT_TRUE(tree.Add(5));
    EXPECT_FALSE(tree.Add(7));
    EXPECT_FALSE(tree.Add(9));
    EXPECT_EQ(tree.counter, 1);
    EXPECT_EQ(tree.found, 2);
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(TIntTree::Key(tree.Root()->this_), 5);
}

TEST(TGeneral_Tree, AnEqualKeyRunsFoundMatchAndAddsNoNode) {
    TIntTree tree;
    Fill(tree, {4, 2, 6});
    EXPECT_FALSE(tree.Add(2));
    EXPECT_EQ(tree.counter, 3);
    EXPECT_EQ(tree.found, 1);
    anything probe{new int(6)};
    EXPECT_EQ(tree.Add_OnePtr(probe), nullptr);
    delete static_cast<int*>(probe.this_);
    // Unlike the refused 6, this item is not deleted by the test: the successful insertion hands
    // it to the tree.
    probe.this_ = new int(8);
    anything_ptr added = tree.Add_OnePtr(probe);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(TIntTree::Key(added->this_), 8);
}

// The tallest an AVL tree of n nodes may grow.
int32_t HeightBound(int32_t n) {
    // The cast rounds down, which suits a whole-number height. For 30000 nodes, log2(30002) is
    // about 14.87, the formula gives about 21.1, and the limit is 21.
    return static_cast<int32_t>(1.4405 * std::log2(n + 2.0) - 0.3277);
}

// The subtree's real height; counts in `faults` the nodes whose height is
// not right or whose sides differ by more than one.
int32_t CheckedHeight(anything_ptr node, int32_t& faults) {
    if (node == nullptr)
        return 0;
    const int32_t left = CheckedHeight(node->left, faults);
    const int32_t right = CheckedHeight(node->right, faults);
    const int32_t height = 1 + std::max(left, right);
    // The height is recomputed from the children instead of trusting the stored one. Sides of
    // height 3 and 1 make a fault even when the node's stored height, 4, is right.
    if (std::abs(left - right) > 1 || node->height != height)
        ++faults;
    return height;
}

TEST(TGeneral_Tree, KeysInAnyOrderKeepTheTreeBalancedAndWalkInOrder) {
    constexpr int kKeys = 30000;
    std::vector<int> ascending = Range(1, kKeys);
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    // Both ends inwards, and runs of a hundred in turn ascending and
    // descending: the orders of sorted lists joined end to end.
    std::vector<int> zigzag;
    // Yields 1, 30000, 2, 29999 and so on. kKeys must be even for every key to appear exactly
    // once.
    for (int i = 0; i < kKeys / 2; ++i) {
        zigzag.push_back(i + 1);
        zigzag.push_back(kKeys - i);
    }
    std::vector<int> runs = ascending;
    // Reverses the first hundred of each two hundred: 100 down to 1, 101 to 200, 300 down to 201,
    // and so on. The min keeps a short last block inside the vector.
    for (size_t i = 0; i < runs.size(); i += 200)
        std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                     runs.begin() + static_cast<std::ptrdiff_t>(std::min(i + 100, runs.size())));
    std::vector<int> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(99));
    // Only the first element names std::pair; the bare brace lists after it take the type deduced
    // from it. Pointers avoid copying the vectors.
    for (const auto& [name, keys] : {std::pair{"ascending", &ascending},
                                     {"descending", &descending},
                                     {"zigzag", &zigzag},
                                     {"runs", &runs},
                                     {"shuffled", &shuffled}}) {
        SCOPED_TRACE(name);
        TIntTree tree;
        Fill(tree, *keys);
        ASSERT_EQ(tree.counter, kKeys);
        EXPECT_LE(tree.Height(), HeightBound(kKeys));
        int32_t faults = 0;
        EXPECT_EQ(CheckedHeight(tree.Root(), faults), tree.Height());
        EXPECT_EQ(faults, 0);
        tree.Traverse();
        EXPECT_EQ(tree.walked, ascending);
        EXPECT_EQ(tree.going, kKeys);
        EXPECT_FALSE(tree.TreeModified());
    }
}

TEST(TGeneral_Tree, AnEmptyTreeHasNoHeightAndOneNodeHasOne) {
    TIntTree tree;
    EXPECT_EQ(tree.Height(), 0);
    tree.Add(1);
    EXPECT_EQ(tree.Height(), 1);
    Fill(tree, {2, 3});
    // Inserting 1, 2, 3 without rebalancing would leave a chain of height 3 under 1; a rotation
    // brings 2 to the root.
    EXPECT_EQ(tree.Height(), 2);
    EXPECT_EQ(TIntTree::Key(tree.Root()->this_), 2);
}

TEST(TGeneral_Tree, ALargeTreeIsClearedAndFreedWithEveryItemDeleted) {
    auto tree = std::make_unique<TIntTree>();
    std::vector<int> keys = Range(1, 3000);
    std::reverse(keys.begin(), keys.end());
    Fill(*tree, keys);
    EXPECT_NO_THROW(tree->Clear());
    EXPECT_EQ(tree->deleted, 3000);
    EXPECT_EQ(tree->counter, 0);
    EXPECT_EQ(tree->Root(), nullptr);
    EXPECT_EQ(tree->Height(), 0);
    EXPECT_TRUE(tree->TreeModified());
    // The destructor clears once more, so this also covers clearing a tree that is already empty.
    EXPECT_NO_THROW(tree.reset());
}

TEST(TGeneral_Tree, FreeingDeletesEveryNodeOfALargeTree) {
    // The base destructor frees the nodes even when the descendant did not
    // clear; items here are plain integers the test does not own.
    auto tree = std::make_unique<TGeneral_Tree>(TCompare2FunctOfObject::Function<&CompareAddresses>());
    // The keys are stored as pointer values and compared as such, never dereferenced. Stopping at
    // 1 keeps nil from being inserted as an item.
    for (intptr_t key = 5000; key > 0; --key) {
        tree->current.this_ = reinterpret_cast<void*>(key);
        tree->Add_One(tree->current);
    }
    EXPECT_EQ(tree->counter, 5000);
    EXPECT_NO_THROW(tree.reset());
}

TEST(TGeneral_Tree, ARaisingDeletingCallbackStillLetsEveryNodeGo) {
    TIntTree tree;
    Fill(tree, {50, 20, 80, 10, 30, 70, 90});
    const int bad = 30;
    tree.throw_on_key = &bad;
    EXPECT_THROW(tree.Clear(), std::runtime_error);
    // All seven include the refused 30, so the exception reaches the caller only after the
    // remaining items have been handled.
    EXPECT_EQ(tree.deleted, 7);
    EXPECT_EQ(tree.counter, 0);
    EXPECT_EQ(tree.Root(), nullptr);
    // Must be reset before the test ends: `bad` is destroyed before `tree`, whose destructor
    // clears again and would read through the dangling pointer.
    tree.throw_on_key = nullptr;
    EXPECT_TRUE(tree.Add(1));
}

TEST(TGeneral_Tree, TraverseOfAnEmptyTreeCallsNothingButClearsTreeModified) {
    TIntTree tree;
    // A marker value: finding 42 afterwards shows that an empty walk does not even reset the
    // count.
    tree.going = 42;
    tree.SetTreeModified(true);
    tree.Traverse();
    EXPECT_TRUE(tree.walked.empty());
    EXPECT_EQ(tree.going, 42);
    EXPECT_FALSE(tree.TreeModified());
}

TEST(TGeneral_Tree, InsertionSetsTreeModifiedAndAWalkClearsIt) {
    TIntTree tree;
    tree.Add(1);
    EXPECT_TRUE(tree.TreeModified());
    tree.Traverse();
    EXPECT_FALSE(tree.TreeModified());
}

TEST(TGeneral_Tree, BuildPtrArrayLeavesOutFilteredItemsAndSeeds) {
    TIntTree tree;
    Fill(tree, {5, -3, 2, 8, -1, 7, 4});
    EXPECT_EQ(tree.BuildPtrArray(TFilterItOut::Of<&TIntTree::RejectAll>(&tree), nullptr), 0);
    EXPECT_TRUE(tree.BuiltArray().empty());

    // Seven keys less the seeds -3 and -1 leave five, although no filter is given.
    EXPECT_EQ(tree.BuildPtrArray(nullptr, nullptr), 5);
    std::vector<int> built;
    for (void* item : tree.BuiltArray())
        built.push_back(TIntTree::Key(item));
    EXPECT_EQ(built, (std::vector<int>{2, 4, 5, 7, 8}));

    const TDo_Something see = TDo_Something::Of<&TIntTree::See>(&tree);
    EXPECT_EQ(tree.BuildPtrArray(TFilterItOut::Of<&TIntTree::RejectOdd>(&tree), see), 3);
    EXPECT_EQ(tree.seen, (std::vector<int>{2, 4, 8}));
    // `going` counts only the items that passed the filter, and the callback given for the build
    // stays installed afterwards.
    EXPECT_EQ(tree.going, 3);
    EXPECT_TRUE(tree.DoInOrderFunction() == see);
}

TEST(TGeneral_Tree, SortBuiltArraySortsByTheNewCompareAndKeeps0Or1Entries) {
    TIntTree tree;
    EXPECT_EQ(tree.BuildPtrArray(nullptr, nullptr), 0);
    tree.SortBuiltArray();
    EXPECT_TRUE(tree.BuiltArray().empty());

    tree.Add(9);
    tree.BuildPtrArray(nullptr, nullptr);
    void* const only = tree.BuiltArray()[0];
    tree.SortBuiltArray(TCompare2FunctOfObject::Of<&TIntTree::Descending>(&tree));
    ASSERT_EQ(tree.BuiltArray().size(), 1u);
    EXPECT_EQ(tree.BuiltArray()[0], only);

    Fill(tree, {3, 12, 1, 7, 7, 15, 4});
    tree.BuildPtrArray(nullptr, nullptr);
    // No compare is passed, yet the result is descending: the one given to the earlier one-entry
    // sort is still in force. The second 7 was refused, so 9 and six new keys make seven entries.
    tree.SortBuiltArray();
    std::vector<int> built;
    for (void* item : tree.BuiltArray())
        built.push_back(TIntTree::Key(item));
    EXPECT_EQ(built, (std::vector<int>{15, 12, 9, 7, 4, 3, 1}));
}

TEST(TGeneral_Tree, AddOneToNearestAfterAFailedWhereIsBuildsTheSameTreeAsAddOne) {
    std::mt19937 random(1234);
    std::vector<int> keys = Range(1, 400);
    std::shuffle(keys.begin(), keys.end(), random);
    TIntTree direct;
    TIntTree nearest;
    for (int key : keys) {
        direct.Add(key);
        nearest.current.this_ = new int(key);
        // The failed search must come directly before the insertion, because it records the node
        // under which the new item is to be attached.
        ASSERT_EQ(nearest.WhereIs(nearest.current), nullptr);
        ASSERT_TRUE(nearest.Add_One_To_Nearest(nearest.current));
    }
    EXPECT_EQ(nearest.counter, direct.counter);
    // Equal counts would not show a misplaced node; equal shapes show that both routes attach and
    // rebalance alike.
    EXPECT_TRUE(SameShape(direct.Root(), nearest.Root()));

    anything probe{new int(keys[7])};
    EXPECT_EQ(TIntTree::Key(nearest.WhereIs(probe)->this_), keys[7]);
    delete static_cast<int*>(probe.this_);
}

TEST(TGeneral_Tree, AddOneToNearestOnAnEmptyTreeMakesTheRoot) {
    TIntTree tree;
    tree.current.this_ = new int(3);
    EXPECT_EQ(tree.WhereIs(tree.current), nullptr);
    EXPECT_TRUE(tree.Add_One_To_Nearest(tree.current));
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(TIntTree::Key(tree.Root()->this_), 3);
}

TEST(TGeneral_Tree, TraverseReorderingKeepsTheNewCompareAndCallback) {
    TIntTree tree;
    Fill(tree, {50, 20, 80, 10, 30, 70, 90});
    const auto descending = TCompare2FunctOfObject::Of<&TIntTree::Descending>(&tree);
    const auto see = TDo_Something::Of<&TIntTree::See>(&tree);
    tree.TraverseReordering(descending, see);
    EXPECT_EQ(tree.seen, (std::vector<int>{90, 80, 70, 50, 30, 20, 10}));
    EXPECT_TRUE(tree.TreeCompareFunction() == descending);
    EXPECT_TRUE(tree.DoInOrderFunction() == see);
    EXPECT_EQ(tree.going, 7);
}

TEST(TGeneral_Tree, CopyFromMovesTheOtherTreesItemsHere) {
    TIntTree here;
    TIntTree other;
    // These two items must be gone after the copy, which the final walk of 1, 2, 3 confirms.
    Fill(here, {100, 200});
    Fill(other, {3, 1, 2});
    // The inserting callback takes each item over and leaves nil behind, so
    // that the other tree's clearing frees nothing of ours.
    struct Mover {
        TIntTree* target;
        void operator()(anything_ptr& item) {
            target->current.this_ = item->this_;
            target->Add_One(target->current);
            item->this_ = nullptr;
        }
    } mover{&here};
    here.CopyFrom(other, TDo_Something::Of(mover), true, true);
    EXPECT_EQ(other.counter, 0);
    EXPECT_EQ(other.Root(), nullptr);
    here.Traverse();
    EXPECT_EQ(here.walked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(here.counter, 3);
}

TEST(TGeneral_Tree, SwitchingToUnicodeConvertsEachItemOnceAndRestoresTheCallback) {
    TIntTree tree;
    Fill(tree, {2, 1, 3});
    const TDo_Something before = tree.DoInOrderFunction();
    tree.SetTreeInUnicode(true);
    EXPECT_TRUE(tree.TreeInUnicode());
    EXPECT_EQ(tree.replaced, 3);
    EXPECT_TRUE(tree.DoInOrderFunction() == before);
    tree.ConvertToUnicode();
    tree.SetTreeInUnicode(true);
    // The tree is already in Unicode, so neither repeated request may run the conversion again.
    EXPECT_EQ(tree.replaced, 3);
    tree.Traverse();
    EXPECT_EQ(tree.walked, (std::vector<int>{1001, 1002, 1003}));
}

TEST(TGeneral_Tree, WhereIsKeepsTheLastNodeComparedAndApproxMatchDoesNot) {
    TIntTree tree;
    Fill(tree, {50, 20, 80});
    anything probe{new int(25)};
    EXPECT_EQ(tree.WhereIs(probe), nullptr);
    ASSERT_NE(tree.nearest_find, nullptr);
    // The search for 25 goes left from 50 to 20 and finds nothing on its right, so 20 is the last
    // node compared.
    EXPECT_EQ(TIntTree::Key(tree.nearest_find->this_), 20);
    anything_ptr const kept = tree.nearest_find;
    // The base approximate compare calls every pair equal: the root answers.
    EXPECT_EQ(tree.WhereIsApproxMatch(probe), tree.Root());
    EXPECT_EQ(tree.nearest_find, kept);
    delete static_cast<int*>(probe.this_);
}

} // namespace
} // namespace kn
