// The result list of the list benchmarks: rows with an integer, a float and
// a word key, filled from a fixed seed, sorted through Set1Sort and SetBase
// as a tool list is. Shared by bench/list_sort_bench.cpp and
// bench/grid_scroll_bench.cpp.
#pragma once

#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <random>
#include <vector>

namespace kn {

inline constexpr int kBenchListRows = 1000000;
inline constexpr int kIntegers = 1000;
inline constexpr int kFloatsPerInteger = 100;
inline constexpr int kWords = 50000;
inline constexpr std::uint32_t kSeed = 20241213;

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

// Rows of random keys from the fixed seed.
inline void Fill(TBenchList& list, int rows) {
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
    list.SetCapacity(rows);
    for (int n = 0; n < rows; ++n) {
        const auto i = static_cast<std::int32_t>(random() % kIntegers);
        // The floats of one integer are its own.
        const auto f =
            static_cast<float>(i * kFloatsPerInteger + static_cast<int>(random() % kFloatsPerInteger));
        list.Add(new TBenchRow(&list, i, f, words[random() % kWords]));
    }
}

} // namespace kn
