// Sorts result lists of 1,000,000 generated rows with the program's standard
// yield handler installed: random keys on three levels (integer ascending,
// float descending, word ascending), then integer keys that rise and then
// fall, then keys all equal. Checks each order outside the timing and prints
// the seconds. Run by bench/list_sort.sh.
#include "bench/bench_sister_list.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace kn {
namespace {

constexpr int kRows = kBenchListRows;

bool InOrder(const TBenchList& list) {
    for (std::int32_t n = 1; n < list.Count(); ++n) {
        const TBenchRow* a = list.Row(n - 1);
        const TBenchRow* b = list.Row(n);
        const bool ok = a->i < b->i || (a->i == b->i && (a->f > b->f || (a->f == b->f && a->w <= b->w)));
        if (!ok) {
            std::fprintf(stderr, "rows %d and %d out of order\n", n - 1, n);
            return false;
        }
    }
    return true;
}

} // namespace
} // namespace kn

namespace kn {
namespace {

double SecondsToSort(TBenchList& list) {
    const auto start = std::chrono::steady_clock::now();
    list.DoASort(1, 0, list.Count() - 1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One level on the integer key, ascending.
bool SortOneLevel(const char* name, std::int32_t (*key)(int)) {
    auto list = CreateKNList<TBenchList>();
    list->SetCapacity(kRows);
    for (int n = 0; n < kRows; ++n)
        list->Add(new TBenchRow(list.get(), key(n), 0.0f, UnicodeString()));
    list->Set1Sort(main_sort, 1);
    list->SetSortAscending(main_sort, true);
    list->SetSortLevelsAvailable(main_sort);
    const double seconds = SecondsToSort(*list);
    for (std::int32_t n = 1; n < list->Count(); ++n)
        if (list->Row(n - 1)->i > list->Row(n)->i) {
            std::fprintf(stderr, "%s: rows %d and %d out of order\n", name, n - 1, n);
            return false;
        }
    std::printf("%d rows with %s keys sorted in %.3f s\n", list->Count(), name, seconds);
    return true;
}

} // namespace
} // namespace kn

int main() {
    using namespace kn;
    Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessPendingMessages>();
    {
        auto list = CreateKNList<TBenchList>();
        Fill(*list, kRows);
        list->Set1Sort(main_sort, 1);
        list->Set1Sort(second_sort, 2);
        list->Set1Sort(third_sort, 3);
        list->SetSortAscending(main_sort, true);
        list->SetSortAscending(second_sort, false);
        list->SetSortAscending(third_sort, true);
        const double seconds = SecondsToSort(*list);
        if (!InOrder(*list))
            return 1;
        std::printf("%d rows sorted on three levels in %.3f s\n", list->Count(), seconds);
    }
    if (!SortOneLevel("rising-then-falling", [](int n) { return n < kRows / 2 ? n : kRows - n; }))
        return 1;
    if (!SortOneLevel("all-equal", [](int) { return 7; }))
        return 1;
    return 0;
}
