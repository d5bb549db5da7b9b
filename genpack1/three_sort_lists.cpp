/*
 * Sorts a list of pointers in place by up to three keys, using a quicksort that leaves comparing
 * to the caller's callback. The public sorts all lead to DoSorts, which refuses nested calls,
 * clamps the range and sorts it by the first key; DoNextSort then sorts the runs of equal items by
 * the following key. current_sort_rec is shared with the callback: its variable says which key to
 * read and its level picks the direction flag, so both must be right before a pass starts. Each
 * pass goes through DoAPrivateSort, where the non-yielding list empties the yield handler.
 */
#include "genpack1/three_sort_lists.h"

#include "genpack1/my_ruZadav.h"

#include <utility>

namespace kn {

namespace {

// Runs a clean-up when the scope ends, also when a callback raises, so a
// list is never left busy and the yield handler never stays empty.
template <typename F> class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    // A copy would run the clean-up a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    // Destructors are noexcept by default, so the clean-up itself must not throw.
    ~ScopeExit() { f_(); }

private:
    F f_;
};

} // namespace

// True puts the largest key first at that level, false the smallest.
void T3SortYieldingList::SetAscending(bool first_sort, bool second_sort, bool third_sort) {
    fAscending = {first_sort, second_sort, third_sort};
}

void T3SortYieldingList::SetSortToAscend(Tsort_num srt, bool Value) {
    // The array has one flag for each of the three levels, so a higher level is ignored.
    if (srt <= sort_third_sort)
        fAscending[srt] = Value;
}

bool T3SortYieldingList::ToggledMainSortAscending() {
    fAscending[sort_first_sort] = !fAscending[sort_first_sort];
    return fAscending[sort_first_sort];
}

// TempQuickSort reads the same flag by itself, so a callback that also passed its result through
// here would cancel the reversal.
std::int32_t T3SortYieldingList::AscendingSwapped(std::int32_t comparison) const {
    const Tsort_num level = current_sort_rec.current_sort_doing;
    if (level <= sort_third_sort && fAscending[level])
        return -comparison;
    return comparison;
}

// Clamps both ends in place and returns false for fewer than two items. In a list of ten, -3 and
// 100 become 0 and 9; an empty list gives 0 and -1.
bool T3SortYieldingList::CheckStartAndFinish(std::int32_t& start, std::int32_t& finish) const {
    if (start < 0)
        start = 0;
    if (finish > Count() - 1)
        finish = Count() - 1;
    return start < finish;
}

// Does nothing by default; a list whose callback compares with a stored key overrides it.
void T3SortYieldingList::SetBase(void*, std::int32_t) {}

// The base key is taken once per pass from the middle item and stays fixed
// even when that item moves. The scans are also bounded by the range, so a
// callback that contradicts itself cannot lead them outside it.
void T3SortYieldingList::TempQuickSort(std::int32_t sortvar, std::int32_t L, std::int32_t R,
                                       T3SortCompareProc Compare) {
    const Tsort_num level = current_sort_rec.current_sort_doing;
    const bool reversed = level <= sort_third_sort && fAscending[level];
    // Taken once per call, so neither the callback nor the yield handler may add or remove items
    // during a sort.
    void* const* items = List();
    while (L < R) {
        MyYieldProcess();
        std::int32_t I = L;
        std::int32_t J = R;
        base_itemnum = (L + R) / 2;
        SetBase(items[base_itemnum], sortvar);
        do {
            if (!reversed) {
                // The item number is set before the call so that the callback can read it. The
                // scan also stops at keys equal to the base, which keeps the parts balanced when
                // many keys are the same.
                while (I < R && (comparison_itemnum = I, Compare(items[I]) > 0))
                    ++I;
                while (J > L && (comparison_itemnum = J, Compare(items[J]) < 0))
                    --J;
            } else {
                while (I < R && (comparison_itemnum = I, Compare(items[I]) < 0))
                    ++I;
                while (J > L && (comparison_itemnum = J, Compare(items[J]) > 0))
                    --J;
            }
            // Equality has to be let in: the item is then exchanged with itself, but both indexes
            // move on and the loop can end.
            if (I <= J) {
                Exchange(I, J);
                ++I;
                --J;
            }
        } while (I <= J);
        // The smaller part by recursion, the larger by the loop, so the stack
        // stays shallow on any input.
        if (J - L < R - I) {
            if (L < J)
                TempQuickSort(sortvar, L, J, Compare);
            L = I;
        } else {
            if (I < R)
                TempQuickSort(sortvar, I, R, Compare);
            R = J;
        }
    }
}

void T3SortYieldingList::DoAPrivateSort(T3SortCompareProc Compare, std::int32_t sortvar, std::int32_t start,
                                        std::int32_t finish) {
    sorted = true;
    current_sort_rec.current_sort_var = sortvar;
    TempQuickSort(sortvar, start, finish, Compare);
}

void T3SortYieldingList::DoSorts(T3SortCompareProc Compare, const std::int32_t* vars, int levels,
                                 std::int32_t start, std::int32_t finish) {
    // Returns before the guard below exists, so a call made from the yield handler or callback
    // does not clear the flag of the running sort.
    if (BusySorting)
        return;
    BusySorting = true;
    // Set up before the range check, so that its early return clears the flag too.
    ScopeExit done([this] { BusySorting = false; });
    if (!CheckStartAndFinish(start, finish))
        return;
    // Needed on each sort, as a treble sort leaves the level at the second.
    current_sort_rec.current_sort_doing = sort_first_sort;
    DoAPrivateSort(Compare, vars[0], start, finish);
    if (levels >= 2)
        DoNextSort(Compare, vars[0], vars[1], start, finish);
    if (levels >= 3) {
        // DoNextSort raises the level by one inside a run, so starting from the second makes the
        // third key use the third flag.
        current_sort_rec.current_sort_doing = sort_second_sort;
        DoNextSort(Compare, vars[1], vars[2], start, finish);
    }
}

void T3SortYieldingList::DoASingleSort(T3SortCompareProc Compare, std::int32_t sortvar, std::int32_t start,
                                       std::int32_t finish) {
    const std::int32_t vars[1] = {sortvar};
    DoSorts(Compare, vars, 1, start, finish);
}

void T3SortYieldingList::DoASingleSort(T3SortCompareProc Compare, std::int32_t sortvar) {
    // For an empty list this passes -1 as finish, which the range check turns away.
    DoASingleSort(Compare, sortvar, 0, Count() - 1);
}

void T3SortYieldingList::DoADoubleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                                       std::int32_t SortVarSecond, std::int32_t start, std::int32_t finish) {
    const std::int32_t vars[2] = {SortVarFirst, SortVarSecond};
    DoSorts(Compare, vars, 2, start, finish);
}

void T3SortYieldingList::DoADoubleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                                       std::int32_t SortVarSecond) {
    DoADoubleSort(Compare, SortVarFirst, SortVarSecond, 0, Count() - 1);
}

void T3SortYieldingList::DoATrebleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                                       std::int32_t SortVarSecond, std::int32_t SortVarThird,
                                       std::int32_t start, std::int32_t finish) {
    const std::int32_t vars[3] = {SortVarFirst, SortVarSecond, SortVarThird};
    DoSorts(Compare, vars, 3, start, finish);
}

void T3SortYieldingList::DoATrebleSort(T3SortCompareProc Compare, std::int32_t SortVarFirst,
                                       std::int32_t SortVarSecond, std::int32_t SortVarThird) {
    DoATrebleSort(Compare, SortVarFirst, SortVarSecond, SortVarThird, 0, Count() - 1);
}

// Runs are found by equality on the previous variable alone, so in a
// three-key sort neighbours equal on the second key form one run even when
// their first keys differ.
void T3SortYieldingList::DoNextSort(T3SortCompareProc Compare, std::int32_t previous, std::int32_t next,
                                    std::int32_t start, std::int32_t finish) {
    // Items in a run are already equal on this variable, so sorting by it again could order
    // nothing.
    if (previous == next)
        return;
    // Clamped here as well, because this method can be called directly without DoSorts.
    if (finish > Count() - 1)
        finish = Count() - 1;
    if (start < 0)
        start = 0;
    // While runs are being looked for, the callback must read the previous key.
    current_sort_rec.current_sort_var = previous;
    std::int32_t i = start;
    while (i < finish) {
        base_itemnum = i;
        SetBase(Items(i), current_sort_rec.current_sort_var);
        std::int32_t j = i;
        // Each neighbour is compared with the first item of the run, whose key stays the base. For
        // 0, 1, 1 there is no run at 0, and the one at 1 reaches to 2.
        while (j + 1 <= finish) {
            comparison_itemnum = j + 1;
            if (Compare(Items(j + 1)) != 0)
                break;
            ++j;
        }
        if (j > i) {
            auto& level = current_sort_rec.current_sort_doing;
            level = static_cast<Tsort_num>(level + 1);
            current_sort_rec.current_sort_var = next;
            {
                // Puts level and variable back before the search goes on, as the next run is again
                // found by the previous key.
                ScopeExit back([&] {
                    level = static_cast<Tsort_num>(level - 1);
                    current_sort_rec.current_sort_var = previous;
                });
                DoAPrivateSort(Compare, next, i, j);
            }
            // Goes on from the last item of the run, which still has the run's key; it differs
            // from its neighbour, so the next round steps past it.
            i = j;
        } else {
            ++i;
        }
    }
}

void T3SortNonYieldingList::DoAPrivateSort(T3SortCompareProc Compare, std::int32_t sortvar,
                                           std::int32_t start, std::int32_t finish) {
    // Saved and put back around each pass, so between passes the installed handler is in place
    // again.
    const TYieldProcessProc saved = Global_YieldProcessProc;
    Global_YieldProcessProc = nullptr;
    ScopeExit restore([saved] { Global_YieldProcessProc = saved; });
    T3SortYieldingList::DoAPrivateSort(Compare, sortvar, start, finish);
}

} // namespace kn
