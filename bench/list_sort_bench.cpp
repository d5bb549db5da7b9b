// Sorts result lists of 1,000,000 generated rows with the program's standard
// yield handler installed: random keys on three levels (integer ascending,
// float descending, word ascending), then integer keys that rise and then
// fall, then keys all equal. Checks each order outside the timing and prints
// the seconds. Run by bench/list_sort.sh.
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

constexpr int kRows = 1000000;
constexpr int kIntegers = 1000;
constexpr int kFloatsPerInteger = 100;
constexpr int kWords = 50000;
constexpr std::uint32_t kSeed = 20241213;

class TBenchRow : public TKNBaseListObject {
public:
    TBenchRow(TKNBaseDataClass* list, std::int32_t i_, float f_, const UnicodeString& w_)
        : TKNBaseListObject(list, nullptr), i(i_), f(f_), w(w_) {}
    std::int32_t i;
    float f;
    UnicodeString w;
};

// Installs its comparisons through Set1Sort and SetBase as a tool list does.
class TBenchList : public TKNSister {
public:
    TBenchList() : TKNSister(nullptr, grid_zudedevance, lt_word_list, 0) { SetUnicode(true); }
    ~TBenchList() override { Clear(); }

    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }

    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void DoASort(std::int32_t, std::int32_t start, std::int32_t finish) override { SortThem(start, finish); }
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        TKNBaseListSortCompare& c = KNSortComparisons.mainsorts[level];
        if (column == 1)
            c = TKNBaseListSortCompare::Of<&TBenchList::CompareInt>(this);
        else if (column == 2)
            c = TKNBaseListSortCompare::Of<&TBenchList::CompareFloat>(this);
        else
            c = TKNBaseListSortCompare::Of<&TBenchList::CompareWord>(this);
        return r;
    }
    void SetBase(TKNBaseListObject* row, TSortLevel level) override {
        const auto* r = static_cast<TBenchRow*>(row);
        switch (KNSortSettings.sort_ints[level]) {
        case 1:
            base_compare_int = r->i;
            break;
        case 2:
            base_compare_float = r->f;
            break;
        default:
            base_compare_string = r->w;
        }
    }
    std::int32_t CompareInt(void* row) { return IntegerComparison(static_cast<TBenchRow*>(row)->i); }
    std::int32_t CompareFloat(void* row) { return FloatComparison(static_cast<TBenchRow*>(row)->f); }
    std::int32_t CompareWord(void* row) { return BaseStringComparison(static_cast<TBenchRow*>(row)->w); }
    const TBenchRow* Row(std::int32_t n) const { return static_cast<const TBenchRow*>(Get(n)); }
};

void Fill(TBenchList& list) {
    std::mt19937 random(kSeed);
    std::vector<UnicodeString> words;
    words.reserve(kWords);
    for (int k = 0; k < kWords; ++k) {
        // Distinct by construction: the number in base 26, then random letters.
        UnicodeString w;
        for (int n = k; n > 0 || w.empty(); n /= 26)
            w += static_cast<char16_t>(u'a' + n % 26);
        const int extra = static_cast<int>(random() % 5);
        for (int c = 0; c < extra; ++c)
            w += static_cast<char16_t>(u'a' + random() % 26);
        words.push_back(w);
    }
    list.SetCapacity(kRows);
    for (int n = 0; n < kRows; ++n) {
        const auto i = static_cast<std::int32_t>(random() % kIntegers);
        // The floats of one integer are its own.
        const auto f =
            static_cast<float>(i * kFloatsPerInteger + static_cast<int>(random() % kFloatsPerInteger));
        list.Add(new TBenchRow(&list, i, f, words[random() % kWords]));
    }
}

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
        Fill(*list);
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
