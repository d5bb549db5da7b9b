// The binary search tree every counting and lookup tree derives from.
//
// The tree holds untyped item pointers; how two items compare and what
// happens when an item is found again, added, visited or deleted is given by
// the owner through light delegates and by overriding the virtual
// operations. It does not balance itself: owners shape it by inserting fixed
// seed keys first or by feeding stored data in a shuffled order.
//
// Nodes belong to the tree; items belong to the owner and are freed only by
// the deleting callback. Every descent step and every visited node calls the
// shared yield routine, so the tree must not be changed from a message
// handler while a walk is in progress.
//
// A descendant whose Do_Deleting frees items must call FreeAllNodes (or
// Clear) in its own destructor: by the time this class's destructor runs,
// the descendant's overrides are gone.
#pragma once

#include "genpack1/basic_types.h"

#include <cstdint>
#include <vector>

namespace kn {

// One node: the item, the two links and the height of the subtree it heads
// (1 for a leaf), which keeps the tree balanced.
struct anything {
    void* this_ = nullptr;
    anything* left = nullptr;
    anything* right = nullptr;
    std::int8_t height = 1;
};
using anything_ptr = anything*;

// -1 when a sorts before b, 0 when equal, 1 after (only the sign is used).
using TCompare2FunctOfObject = Delegate<int32_t(void* a, void* b)>;
// The callee may replace the node's item, or set it to nil after freeing it.
using TDo_Something = Delegate<void(anything_ptr& item)>;
// True leaves the item out.
using TFilterItOut = Delegate<bool(anything_ptr& item)>;

using TTreeArrayOfPointer = std::vector<void*>;
using Tarray_of_anything_ptr = std::vector<anything_ptr>;

class TGeneral_Tree {
public:
    // An unassigned compare makes every pair equal, so the tree keeps one item.
    explicit TGeneral_Tree(TCompare2FunctOfObject compare = nullptr);
    TGeneral_Tree(const TGeneral_Tree&) = delete;
    TGeneral_Tree& operator=(const TGeneral_Tree&) = delete;
    // Frees every node (see the note on descendants above); never raises.
    virtual ~TGeneral_Tree();

    // Empties the tree: every node goes, the deleting callback running for
    // each; BuiltArray is emptied and TreeModified set. When a callback
    // raises, the remaining nodes are still freed and the first exception is
    // raised afterwards.
    virtual void Clear();

    // Inserts new_one.this_ from the root. False when an equal item was found
    // (the found-match callback has then run); true when a node was added.
    bool Add_One(anything& new_one);
    // As Add_One, descending from nearest_find (the descent of the last
    // WhereIs is not repeated). Valid only directly after a WhereIs on this
    // tree that returned nil.
    bool Add_One_To_Nearest(anything& new_one);
    // As Add_One; the new node, or nil when an equal item was found.
    anything_ptr Add_OnePtr(anything& new_one);
    // The node whose item equals new_one.this_, else nil; nearest_find keeps
    // the last node compared.
    anything_ptr WhereIs(anything& new_one);
    // The same descent with ApproxCompare; nearest_find is left alone.
    anything_ptr WhereIsApproxMatch(anything& new_one);

    // In-order walks; the callback may free the item but must not change the
    // tree's shape.
    void Traverse(const TDo_Something& DoInOrder);
    void Traverse();

    // Collects, in order, the items that are not seeds and not filtered out
    // into BuiltArray; when DoInOrderAfterwards is assigned it becomes the
    // in-order callback and runs over the array. Returns the count.
    int32_t BuildPtrArray(const TFilterItOut& FilterOutCriterion, const TDo_Something& DoInOrderAfterwards);
    // Sorts BuiltArray with the tree's compare; the second form first makes
    // NewCompare the tree's compare.
    void SortBuiltArray();
    void SortBuiltArray(const TCompare2FunctOfObject& NewCompare);
    // Calls the in-order callback for each non-nil element in index order.
    void TraverseArray(const TTreeArrayOfPointer& arr);
    void TraverseArray(Tarray_of_anything_ptr& arr);
    // Makes NewCompare the compare and NewDoInOrder the in-order callback
    // (both stay), and calls it for every item in NewCompare's order.
    void TraverseReordering(const TCompare2FunctOfObject& NewCompare, const TDo_Something& NewDoInOrder);
    // Walks Another in order with AnothersDoInOrder (which is expected to
    // insert into this tree), clearing this tree before and Another after
    // when asked.
    void CopyFrom(TGeneral_Tree& Another, const TDo_Something& AnothersDoInOrder, bool ClearSelf,
                  bool ClearAnother);

    // A callback that does nothing, for switching one off.
    void Do_Nowt(anything_ptr& item);

    // Properties.
    const TTreeArrayOfPointer& BuiltArray() const { return fBuiltPtrArray; }
    bool TreeInUnicode() const { return fTreeInUnicode; }
    bool TreeModified() const { return fTreeModified; }
    void SetTreeModified(bool value) { fTreeModified = value; }
    const TFilterItOut& FilteredOut() const { return fFilterItOut; }
    void SetFilteredOut(const TFilterItOut& value) { fFilterItOut = value; }
    const TDo_Something& DoFoundMatchFunction() const { return fDoFoundMatchFunct; }
    void SetDoFoundMatchFunction(const TDo_Something& value) { fDoFoundMatchFunct = value; }
    const TDo_Something& DoInOrderFunction() const { return fDoInOrderFunct; }
    void SetDoInOrderFunction(const TDo_Something& value) { fDoInOrderFunct = value; }
    const TDo_Something& DoAddedOneFunction() const { return fDoAddedOneFunct; }
    void SetDoAddedOneFunction(const TDo_Something& value) { fDoAddedOneFunct = value; }
    const TDo_Something& DoDeletingFunction() const { return fDoDeletingFunct; }
    void SetDoDeletingFunction(const TDo_Something& value) { fDoDeletingFunct = value; }
    const TCompare2FunctOfObject& TreeCompareFunction() const { return fCompareFunctOfObject; }
    void SetTreeCompareFunction(const TCompare2FunctOfObject& value);
    anything_ptr Root() const { return froot; }

    // Virtual operations.
    // Once per tree: walks every item through ReplaceWithUnicode, then marks
    // the tree Unicode.
    virtual void ConvertToUnicode();
    // Switching a tree that holds items to Unicode converts them first.
    virtual void SetTreeInUnicode(bool value);
    virtual int32_t ApproxCompare(void* a, void* b);
    virtual bool IsASeed(void* item);
    virtual void ReplaceWithUnicode(anything_ptr& item);
    virtual void Do_Found_Match(anything_ptr& item);
    virtual void Do_Added_One(anything_ptr& item);
    virtual void Do_In_Order(anything_ptr& item);
    virtual void Do_Deleting(anything_ptr& item);
    virtual void Seed_Tree();

    // The seeding routine a descendant picks (ANSI or Unicode) and calls from
    // its Seed_Tree.
    TProcedureOfObject general_seedfunct;
    // The last node compared by WhereIs.
    anything_ptr nearest_find = nullptr;
    // Number of nodes.
    int32_t counter = 0;
    // The longest path from the root to a leaf, in nodes (0 when empty).
    int32_t Height() const { return froot ? froot->height : 0; }
    // Position in the current walk: 1-based while walking in order; counts
    // down while deleting.
    int32_t going = 0;
    // A scratch node that owners fill and pass to Add_One or WhereIs.
    anything current;

protected:
    // Frees every node, calling the deleting callback for each, without
    // yielding and without raising: for destructors.
    void FreeAllNodes() noexcept;

    bool already_converted_to_Unicode = false;

private:
    // Inserts from the root or, with from_nearest, from the end of the last
    // WhereIs's descent, and rebalances the path back to the root.
    anything_ptr Insert(anything& new_one, bool from_nearest);
    // Restores the heights and the balance along the first depth nodes of
    // fPath, from the deepest up, after a node was added below them.
    void RebalanceUpFrom(int32_t depth);
    // Frees every node without a depth limit, calling the deleting callback
    // for each; the first exception of a callback is raised after all nodes
    // are gone. The destructor does not yield.
    void DeleteAllNodes(bool yielding);
    int32_t EveryPairEqual(void* a, void* b);
    void CollectUnfiltered(anything_ptr& item);
    void CollectForReordering(anything_ptr& item);
    void SortPointers(TTreeArrayOfPointer& arr);

    TTreeArrayOfPointer fBuiltPtrArray;
    TTreeArrayOfPointer fReorderPtrArray;
    bool fTreeInUnicode = false;
    int32_t built_len = 0;
    bool fTreeModified = false;
    TFilterItOut fFilterItOut;
    TDo_Something fDoFoundMatchFunct;
    TDo_Something fDoInOrderFunct;
    TDo_Something fDoAddedOneFunct;
    TDo_Something fDoDeletingFunct;
    TCompare2FunctOfObject fCompareFunctOfObject;
    anything_ptr froot = nullptr;
    // The nodes of the last descent from the root, which rebalancing walks
    // back up; after a WhereIs that returned nil, fPathUsable says they
    // still lead to nearest_find.
    std::vector<anything_ptr> fPath;
    bool fPathUsable = false;
};

} // namespace kn
