#include "lemmatiser/General_Trees.h"

#include "genpack1/my_ruZadav.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace kn {

namespace {

// A walk or a clearing yields once per this many nodes: often enough for the
// window, rarely enough to cost nothing beside the nodes' own work.
constexpr int32_t kNodesPerYield = 256;

int32_t HeightOf(anything_ptr node) {
    return node ? node->height : 0;
}

void UpdateHeight(anything_ptr node) {
    node->height = static_cast<std::int8_t>(1 + std::max(HeightOf(node->left), HeightOf(node->right)));
}

// The links of a node by side: a rotation to one side is the other's mirror.
using TSide = anything_ptr anything::*;
constexpr TSide kLeft = &anything::left;
constexpr TSide kRight = &anything::right;

// The subtree's new head after turning it one step away from the side
// `rising` (that child takes the node's place); the items keep their order.
anything_ptr Rotated(anything_ptr node, TSide rising, TSide other) {
    anything_ptr risen = node->*rising;
    node->*rising = risen->*other;
    risen->*other = node;
    UpdateHeight(node);
    UpdateHeight(risen);
    return risen;
}

// The subtree headed by node balanced when its `tall` side has grown two
// taller than the other: one rotation, or two when that side's inner
// grandchild is the taller.
anything_ptr BalancedOn(anything_ptr node, TSide tall, TSide other) {
    anything_ptr child = node->*tall;
    if (HeightOf(child->*tall) < HeightOf(child->*other))
        node->*tall = Rotated(child, other, tall);
    return Rotated(node, tall, other);
}

// The subtree headed by node with its height brought up to date and, when
// one side has grown two taller than the other, balanced by one or two
// rotations.
anything_ptr Balanced(anything_ptr node) {
    UpdateHeight(node);
    const int32_t lean = HeightOf(node->left) - HeightOf(node->right);
    if (lean > 1)
        return BalancedOn(node, kLeft, kRight);
    if (lean < -1)
        return BalancedOn(node, kRight, kLeft);
    return node;
}

// Hoare partitioning around the middle element; recursion goes into the
// smaller part so that the depth stays logarithmic whatever the data.
void QuickSortPointers(void** a, int64_t lo, int64_t hi, const TCompare2FunctOfObject& compare) {
    while (lo < hi) {
        int64_t i = lo;
        int64_t j = hi;
        void* const pivot = a[lo + (hi - lo) / 2];
        do {
            while (compare(a[i], pivot) < 0)
                ++i;
            while (compare(pivot, a[j]) < 0)
                --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            QuickSortPointers(a, lo, j, compare);
            lo = i;
        } else {
            QuickSortPointers(a, i, hi, compare);
            hi = j;
        }
    }
}

} // namespace

TGeneral_Tree::TGeneral_Tree(TCompare2FunctOfObject compare) {
    SetTreeCompareFunction(compare);
    fDoFoundMatchFunct = TDo_Something::Of<&TGeneral_Tree::Do_Found_Match>(this);
    fDoAddedOneFunct = TDo_Something::Of<&TGeneral_Tree::Do_Added_One>(this);
    fDoInOrderFunct = TDo_Something::Of<&TGeneral_Tree::Do_In_Order>(this);
    fDoDeletingFunct = TDo_Something::Of<&TGeneral_Tree::Do_Deleting>(this);
}

TGeneral_Tree::~TGeneral_Tree() {
    FreeAllNodes();
}

void TGeneral_Tree::FreeAllNodes() noexcept {
    // Every node is freed whatever the callbacks do; a destructor must not
    // raise, and must not run message handlers while the program tears down.
    try {
        DeleteAllNodes(false);
    } catch (...) {
    }
}

void TGeneral_Tree::SetTreeCompareFunction(const TCompare2FunctOfObject& value) {
    fCompareFunctOfObject = value ? value : TCompare2FunctOfObject::Of<&TGeneral_Tree::EveryPairEqual>(this);
}

int32_t TGeneral_Tree::EveryPairEqual(void*, void*) {
    return 0;
}

void TGeneral_Tree::Clear() {
    fTreeModified = true;
    fBuiltPtrArray.clear();
    built_len = 0;
    DeleteAllNodes(true);
}

void TGeneral_Tree::DeleteAllNodes(bool yielding) {
    std::exception_ptr first_failure;
    std::vector<anything_ptr> stack;
    going = counter;
    anything_ptr node = froot;
    froot = nullptr;
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            node = node->left;
        }
        anything_ptr popped = stack.back();
        stack.pop_back();
        node = popped->right;
        --going;
        if (yielding && going % kNodesPerYield == 0)
            MyYieldProcess();
        if (fDoDeletingFunct) {
            anything_ptr item = popped;
            try {
                fDoDeletingFunct(item);
            } catch (...) {
                if (!first_failure)
                    first_failure = std::current_exception();
            }
        }
        delete popped;
    }
    counter = 0;
    fReorderPtrArray.clear();
    fPath.clear();
    fPathUsable = false;
    if (first_failure)
        std::rethrow_exception(first_failure);
}

anything_ptr TGeneral_Tree::Insert(anything& new_one, bool from_nearest) {
    MyYieldProcess();
    // After a WhereIs that found nothing, its descent ended at nearest_find:
    // the new node goes below it, and the path above it is kept.
    const bool resumed = from_nearest && fPathUsable && nearest_find != nullptr && !fPath.empty() &&
                         fPath.back() == nearest_find;
    fPathUsable = false;
    anything_ptr node = froot;
    if (resumed) {
        node = nearest_find;
        fPath.pop_back();
    } else {
        fPath.clear();
    }
    int32_t last_compare = 0;
    while (node != nullptr) {
        last_compare = fCompareFunctOfObject(new_one.this_, node->this_);
        if (last_compare == 0) {
            anything_ptr found = node;
            if (fDoFoundMatchFunct)
                fDoFoundMatchFunct(found);
            return nullptr;
        }
        fPath.push_back(node);
        node = last_compare < 0 ? node->left : node->right;
    }
    auto fresh = std::make_unique<anything>(new_one);
    if (fDoAddedOneFunct) {
        anything_ptr item = fresh.get();
        fDoAddedOneFunct(item);
    }
    fresh->left = nullptr;
    fresh->right = nullptr;
    fresh->height = 1;
    anything_ptr added = fresh.release();
    if (fPath.empty())
        froot = added;
    else if (last_compare < 0)
        fPath.back()->left = added;
    else
        fPath.back()->right = added;
    ++counter;
    fTreeModified = true;
    RebalanceUpFrom(static_cast<int32_t>(fPath.size()));
    return added;
}

void TGeneral_Tree::RebalanceUpFrom(int32_t depth) {
    for (int32_t i = depth - 1; i >= 0; --i) {
        anything_ptr node = fPath[static_cast<size_t>(i)];
        const std::int8_t before = node->height;
        anything_ptr head = Balanced(node);
        if (head != node) {
            if (i == 0)
                froot = head;
            else if (anything_ptr parent = fPath[static_cast<size_t>(i - 1)]; parent->left == node)
                parent->left = head;
            else
                parent->right = head;
        }
        // A subtree as tall as before leaves every node above it as it was
        // (after an insertion, a rotation always makes it so).
        if (head->height == before)
            return;
    }
}

bool TGeneral_Tree::Add_One(anything& new_one) {
    return Insert(new_one, false) != nullptr;
}

bool TGeneral_Tree::Add_One_To_Nearest(anything& new_one) {
    // Without a node to start from, the descent starts at the root, which for
    // an empty tree makes the new node the root.
    return Insert(new_one, true) != nullptr;
}

anything_ptr TGeneral_Tree::Add_OnePtr(anything& new_one) {
    return Insert(new_one, false);
}

anything_ptr TGeneral_Tree::WhereIs(anything& new_one) {
    MyYieldProcess();
    fPath.clear();
    fPathUsable = false;
    anything_ptr node = froot;
    while (node) {
        nearest_find = node;
        const int32_t c = fCompareFunctOfObject(new_one.this_, node->this_);
        if (c == 0)
            return node;
        fPath.push_back(node);
        node = c < 0 ? node->left : node->right;
    }
    fPathUsable = true;
    return nullptr;
}

anything_ptr TGeneral_Tree::WhereIsApproxMatch(anything& new_one) {
    MyYieldProcess();
    anything_ptr node = froot;
    while (node) {
        const int32_t c = ApproxCompare(new_one.this_, node->this_);
        if (c == 0)
            return node;
        node = c < 0 ? node->left : node->right;
    }
    return nullptr;
}

void TGeneral_Tree::Traverse(const TDo_Something& DoInOrder) {
    fTreeModified = false;
    if (froot == nullptr)
        return;
    going = 0;
    // The pending left links of a balanced tree are never more than its height.
    const auto stack = std::make_unique<anything_ptr[]>(static_cast<size_t>(Height()));
    int top = 0;
    anything_ptr node = froot;
    do {
        while (node) {
            stack[top++] = node;
            node = node->left;
        }
        anything_ptr popped = stack[--top];
        node = popped->right;
        ++going;
        if (going % kNodesPerYield == 0)
            MyYieldProcess();
        if (DoInOrder)
            DoInOrder(popped);
    } while (node || top > 0);
}

void TGeneral_Tree::Traverse() {
    // A copy: the callback may point the property elsewhere during the walk.
    const TDo_Something callback = fDoInOrderFunct;
    Traverse(callback);
}

int32_t TGeneral_Tree::BuildPtrArray(const TFilterItOut& FilterOutCriterion,
                                     const TDo_Something& DoInOrderAfterwards) {
    built_len = 0;
    fBuiltPtrArray.assign(static_cast<size_t>(counter), nullptr);
    fFilterItOut = FilterOutCriterion;
    Traverse(TDo_Something::Of<&TGeneral_Tree::CollectUnfiltered>(this));
    fBuiltPtrArray.resize(static_cast<size_t>(built_len));
    if (DoInOrderAfterwards) {
        fDoInOrderFunct = DoInOrderAfterwards;
        TraverseArray(fBuiltPtrArray);
    }
    return built_len;
}

void TGeneral_Tree::CollectUnfiltered(anything_ptr& item) {
    if (fFilterItOut && fFilterItOut(item))
        return;
    if (IsASeed(item->this_))
        return;
    if (built_len < static_cast<int32_t>(fBuiltPtrArray.size()))
        fBuiltPtrArray[static_cast<size_t>(built_len++)] = item->this_;
}

void TGeneral_Tree::SortPointers(TTreeArrayOfPointer& arr) {
    if (arr.size() > 1)
        QuickSortPointers(arr.data(), 0, static_cast<int64_t>(arr.size()) - 1, fCompareFunctOfObject);
}

void TGeneral_Tree::SortBuiltArray() {
    SortPointers(fBuiltPtrArray);
}

void TGeneral_Tree::SortBuiltArray(const TCompare2FunctOfObject& NewCompare) {
    SetTreeCompareFunction(NewCompare);
    SortBuiltArray();
}

void TGeneral_Tree::TraverseArray(const TTreeArrayOfPointer& arr) {
    going = 0;
    const TDo_Something callback = fDoInOrderFunct;
    for (void* element : arr) {
        ++going;
        if (element == nullptr || !callback)
            continue;
        anything temporary{element, nullptr, nullptr};
        anything_ptr item = &temporary;
        callback(item);
    }
}

void TGeneral_Tree::TraverseArray(Tarray_of_anything_ptr& arr) {
    going = 0;
    const TDo_Something callback = fDoInOrderFunct;
    for (anything_ptr& element : arr) {
        ++going;
        if (element == nullptr || !callback)
            continue;
        callback(element);
    }
}

void TGeneral_Tree::CollectForReordering(anything_ptr& item) {
    if (item->this_ == nullptr)
        return;
    const auto index = static_cast<size_t>(going - 1);
    if (index < fReorderPtrArray.size())
        fReorderPtrArray[index] = item->this_;
    current.this_ = item->this_;
}

void TGeneral_Tree::TraverseReordering(const TCompare2FunctOfObject& NewCompare,
                                       const TDo_Something& NewDoInOrder) {
    fReorderPtrArray.assign(static_cast<size_t>(counter), nullptr);
    SetTreeCompareFunction(NewCompare);
    Traverse(TDo_Something::Of<&TGeneral_Tree::CollectForReordering>(this));
    // Items a callback has set to nil leave gaps; the compare never sees them.
    std::erase(fReorderPtrArray, nullptr);
    SortPointers(fReorderPtrArray);
    fDoInOrderFunct = NewDoInOrder;
    TraverseArray(fReorderPtrArray);
}

void TGeneral_Tree::CopyFrom(TGeneral_Tree& Another, const TDo_Something& AnothersDoInOrder, bool ClearSelf,
                             bool ClearAnother) {
    if (ClearSelf)
        Clear();
    Another.SetDoInOrderFunction(AnothersDoInOrder);
    Another.Traverse();
    if (ClearAnother)
        Another.Clear();
}

void TGeneral_Tree::Do_Nowt(anything_ptr&) {}

void TGeneral_Tree::ConvertToUnicode() {
    if (already_converted_to_Unicode)
        return;
    already_converted_to_Unicode = true;
    const TDo_Something previous = fDoInOrderFunct;
    fDoInOrderFunct = TDo_Something::Of<&TGeneral_Tree::ReplaceWithUnicode>(this);
    try {
        Traverse();
    } catch (...) {
        fDoInOrderFunct = previous;
        throw;
    }
    fDoInOrderFunct = previous;
    SetTreeInUnicode(true);
}

void TGeneral_Tree::SetTreeInUnicode(bool value) {
    // Only a switch to Unicode converts: items are never turned back.
    if (value && !fTreeInUnicode && counter > 0)
        ConvertToUnicode();
    fTreeInUnicode = value;
}

int32_t TGeneral_Tree::ApproxCompare(void*, void*) {
    return 0;
}

bool TGeneral_Tree::IsASeed(void*) {
    return false;
}

void TGeneral_Tree::ReplaceWithUnicode(anything_ptr&) {}
void TGeneral_Tree::Do_Found_Match(anything_ptr&) {}
void TGeneral_Tree::Do_Added_One(anything_ptr&) {}
void TGeneral_Tree::Do_In_Order(anything_ptr&) {}
void TGeneral_Tree::Do_Deleting(anything_ptr&) {}
void TGeneral_Tree::Seed_Tree() {}

} // namespace kn
