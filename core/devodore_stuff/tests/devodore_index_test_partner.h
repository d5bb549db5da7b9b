// The word-list holder in small for the index tests: a tool holder with an
// index word list and a statistics list, behind the counting partner.
#pragma once

#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack3/work_KN_base.h"

#include <cstdint>
#include <memory>

namespace kn::test_support {

// 1033 is the Windows locale number for US English; fields not set here keep what the
// value-initialisation gives them.
inline TTextsett_rec32 EnglishTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

// Clears its entries in its own destructor, while the list is still whole, before the base part
// goes.
class TBareList : public TKNEldestSister {
public:
    explicit TBareList(TKNBaseHolder* holder)
        : TKNEldestSister(holder, grid_alph_order, lt_devodore_index_list, 0) {}
    ~TBareList() override { Clear(); }
};

class TTestPartner : public TDevodoreHolderPartner {
public:
    // Both lists take the holder's address, so the holder has to be built before them.
    TTestPartner()
        : holder(nullptr, nullptr, EnglishTextSettings(), false, false, nullptr, nullptr),
          main(CreateKNList<TBareList>(&holder)), stats(CreateKNList<TKNStatsList>(&holder)) {}

    TKNBaseHolder& BaseHolder() override { return holder; }
    const TTextsett_rec32& HolderTextSettings() const override { return holder.TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString&) override {}
    TKorvaneholder& Holder() override { return holder; }
    TKNStatsList* StatsList() override { return stats.get(); }
    // No handler is offered here: the tests make their own and hold them by pointer.
    TIndexHandler* IndexHandler() override { return nullptr; }
    TDevodore_settings_rec& DevodoreSettings() override { return devodore_settings; }
    TDevodore_counts_rec& DevodoreCounts() override { return counts; }
    std::int64_t& OverallFileBytesDone() override { return bytes_done; }

    // Declared ahead of the lists on purpose: members are built in this order and destroyed in
    // reverse, so the holder outlives the lists that point to it.
    TKorvaneholder holder;
    std::unique_ptr<TBareList> main;
    std::unique_ptr<TKNStatsList> stats;
    // Handed out by reference, so what a handler writes here is still there for the next handler
    // on this partner.
    T1ChosenFileAlteredFields changes{};
    TDevodore_settings_rec devodore_settings{};
    TDevodore_counts_rec counts{};
    std::int64_t bytes_done = 0;
};

} // namespace kn::test_support
