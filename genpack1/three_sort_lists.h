// Lists of pointers sorted on up to three keys by an in-place quicksort that
// lets the program yield once per partitioning pass.
//
// A descendant supplies the keys: SetBase remembers the key of one item (the
// base) for a sort variable, and the comparison callback compares any item
// with that base. The list never owns its items.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"

#include <array>
#include <cstdint>

namespace kn {

// The level being sorted.
enum Tsort_num : std::uint8_t { sort_first_sort, sort_second_sort, sort_third_sort };

struct TCurrentSortRec {
    Tsort_num current_sort_doing = sort_first_sort;
    std::int32_t current_sort_var = 0;
};

// The direction flag of each level, indexed by Tsort_num; true reverses it.
using TAscendingSort = std::array<bool, 3>;

// Compares one item with the base set last: with a false direction flag,
// items giving a positive value go to the front.
using T3SortCompareProc = Delegate<std::int32_t(void*)>;

class T3SortYieldingList : public TList {
public:
    T3SortYieldingList() = default;

    bool BusySorting = false;
    TAscendingSort fAscending{};
    TCurrentSortRec current_sort_rec;
    bool sorted = false;
    // For the callbacks: the item being compared and the item of the base.
    std::int32_t comparison_itemnum = 0;
    std::int32_t base_itemnum = 0;

    void SetAscending(bool first_sort, bool second_sort, bool third_sort);
    void SetSortToAscend(Tsort_num srt, bool Value);
    bool ToggledMainSortAscending();
    // -comparison when the flag of the level being sorted is set.
    std::int32_t AscendingSwapped(std::int32_t comparison) const;
    // Clamps start to 0 and finish to Count - 1; true when start < finish.
    bool CheckStartAndFinish(std::int32_t& start, std::int32_t& finish) const;

    // One range on one key.
    virtual void DoAPrivateSort(T3SortCompareProc Compare, std::int32_t sortvar, std::int32_t start,
                                std::int32_t finish);
    // Remembers the key of item P for the sort variable; nothing here.
    virtual void SetBase(void* P, std::int32_t sortvar);

    virtual void DoASingleSort(T3SortCompareProc Compare, std::int32_t sortvar, std::int32_t start,
                               std::int32_t finish);
    virtual void DoASingleSort(T3SortCompareProc Compare, std::int32_t sortvar);
    virtual void DoADoubleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                               std::int32_t SortVarSecond, std::int32_t start, std::int32_t finish);
    virtual void DoADoubleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                               std::int32_t SortVarSecond);
    virtual void DoATrebleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                               std::int32_t SortVarSecond, std::int32_t SortVarThird, std::int32_t start,
                               std::int32_t finish);
    virtual void DoATrebleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                               std::int32_t SortVarSecond, std::int32_t SortVarThird);

    // Re-sorts every run of items equal on the previous sort variable by the
    // next one.
    void DoNextSort(T3SortCompareProc Compare, std::int32_t previous, std::int32_t next, std::int32_t start,
                    std::int32_t finish);

private:
    void TempQuickSort(std::int32_t sortvar, std::int32_t L, std::int32_t R, T3SortCompareProc Compare);
    void DoSorts(T3SortCompareProc Compare, const std::int32_t* vars, int levels, std::int32_t start,
                 std::int32_t finish);
};

// The same list with the program's yield handler emptied while it sorts, so
// nothing yields anywhere until the sort ends.
class T3SortNonYieldingList : public T3SortYieldingList {
public:
    void DoAPrivateSort(T3SortCompareProc Compare, std::int32_t sortvar, std::int32_t start,
                        std::int32_t finish) override;
};

} // namespace kn
