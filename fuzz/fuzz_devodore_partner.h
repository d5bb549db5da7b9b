// The word-list holder in small, for the harnesses and seeds that open
// indexes and word lists: a tool holder with an index word list and a
// statistics list, on the shared record's defaults.
#pragma once

#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace kn::fuzz {

// What a window asks of each row it shows of a list it has read, in both
// windows, then a sort.
inline void UseList(TKNSister& list) {
    const std::int32_t rows = std::min(list.Count(), 32);
    for (TGrid_alternatives window : {grid_alph_order, grid_freq_order})
        for (std::int32_t row = 0; row < rows; ++row) {
            std::int32_t r = row;
            for (std::int32_t column = 0; column < 12; ++column)
                list.DrawgridDataRec(column, r, window);
        }
    list.DoASort(1, 0, list.Count() - 1);
}

inline TTextsett_rec32 EnglishTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

class TBareIndexList : public TKNEldestSister {
public:
    explicit TBareIndexList(TKNBaseHolder* holder)
        : TKNEldestSister(holder, grid_alph_order, lt_devodore_index_list, 0) {}
    ~TBareIndexList() override { Clear(); }
};

// Both the tool holder and the word-list partner, as the word-list holder
// is, so that lists that look for their partner through their holder find
// it.
class TDevodorePartner : public TKorvaneholder, public TDevodoreHolderPartner {
public:
    TDevodorePartner()
        : TKorvaneholder(nullptr, nullptr, EnglishTextSettings(), false, false, nullptr, nullptr),
          main(CreateKNList<TBareIndexList>(this)), stats(CreateKNList<TKNStatsList>(this)) {
        SetLCID(1033);
        devodore_settings.minimumWordLength = 1;
        devodore_settings.maximumWordLength = 50;
    }

    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString&) override {}
    TKorvaneholder& Holder() override { return *this; }
    TKNStatsList* StatsList() override { return stats.get(); }
    TIndexHandler* IndexHandler() override { return nullptr; }
    TDevodore_settings_rec& DevodoreSettings() override { return devodore_settings; }
    TDevodore_counts_rec& DevodoreCounts() override { return counts; }
    std::int64_t& OverallFileBytesDone() override { return bytes_done; }

    std::unique_ptr<TBareIndexList> main;
    std::unique_ptr<TKNStatsList> stats;
    T1ChosenFileAlteredFields changes{};
    TDevodore_settings_rec devodore_settings{};
    TDevodore_counts_rec counts{};
    std::int64_t bytes_done = 0;
};

} // namespace kn::fuzz
