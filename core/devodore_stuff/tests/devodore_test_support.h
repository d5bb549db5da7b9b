// What the word-list tests share: the shared settings small English texts
// are counted with, the word-list holder in small (a tool holder
// with an index word list and a statistics list, behind the counting
// partner) and a fixture that builds small indexes word by word, as the
// counting tree hands words over.
#pragma once

#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/random.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn::test_support {

// The shared settings small English texts are counted with: code page
// 1252, numbers counted, tags left out, words of 1 to 50 letters in upper
// case, every word kept.
inline void UseEnglishWordListSettings() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info.lcid = 1033;
    settings.language_info.win_codepage = 1252;
    settings.Language_Requires_Unicode = 0;
    settings.numbers_included = 1;
    settings.Devodore_tag_treatment = wltt_exclude_tags;
    SetTextSettings(settings);
    TDevodore_settings_rec devodore{};
    GetDevodoreSettings(devodore);
    devodore.case_sensitivity = cs_anyhow;
    devodore.minimumWordLength = 1;
    devodore.maximumWordLength = 50;
    devodore.minimumWordFrequency = 1;
    devodore.maximumWordFrequency = 1000000;
    devodore.min_texts = 1;
    devodore.tokenlimit = 1000;
    SetDevodoreSettings(devodore);
}

// The state a word-list holder test starts from: the shared record's
// defaults, no conversion asked about, no user filter, the word-list tool
// current with no window of its own and no stop, the minimal progress
// display and the English word-list settings above.
inline void StartWordListHolderTest() {
    SetupSharedbufSharing();
    SetAllDefaults();
    SetConvertTextFileOptions(0);
    SetUseUserFilter(false, 0);
    current_tool_var = tt_devodore;
    global_own_HWnd = 0;
    global_panic_state = panic_no_panic;
    StartKvaneMinimalProgress();
    UseEnglishWordListSettings();
}

inline TTextsett_rec32 EnglishTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

class TBareList : public TKNEldestSister {
public:
    explicit TBareList(TKNBaseHolder* holder)
        : TKNEldestSister(holder, grid_alph_order, lt_devodore_index_list, 0) {}
    ~TBareList() override { Clear(); }
};

class TTestPartner : public TDevodoreHolderPartner {
public:
    TTestPartner()
        : holder(nullptr, nullptr, EnglishTextSettings(), false, false, nullptr, nullptr),
          main(CreateKNList<TBareList>(&holder)), stats(CreateKNList<TKNStatsList>(&holder)) {}

    TKNBaseHolder& BaseHolder() override { return holder; }
    const TTextsett_rec32& HolderTextSettings() const override { return holder.TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString&) override {}
    TKorvaneholder& Holder() override { return holder; }
    TKNStatsList* StatsList() override { return stats.get(); }
    TIndexHandler* IndexHandler() override { return nullptr; }
    TDevodore_settings_rec& DevodoreSettings() override { return devodore_settings; }
    TDevodore_counts_rec& DevodoreCounts() override { return counts; }
    std::int64_t& OverallFileBytesDone() override { return bytes_done; }

    TKorvaneholder holder;
    std::unique_ptr<TBareList> main;
    std::unique_ptr<TKNStatsList> stats;
    T1ChosenFileAlteredFields changes{};
    TDevodore_settings_rec devodore_settings{};
    TDevodore_counts_rec counts{};
    std::int64_t bytes_done = 0;
};

// The word-list tool's shared settings with every type of a small index
// shown, and the shuffler's seed fixed.
class TIndexTestFixture : public TempFileFixture {
protected:
    explicit TIndexTestFixture(std::u16string_view folder_name) : TempFileFixture(folder_name) {}

    void SetUp() override {
        TempFileFixture::SetUp();
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        SetupSharedbufSharing();
        SetAllDefaults();
        TDevodore_index_settings_rec settings{};
        GetDevodoreIndexSettings(settings);
        settings.min_index_show_freq = 1;
        SetDevodoreIndexSettings(settings);
        SetFixedRandomizeSeed(11);
    }
    void TearDown() override {
        SetFixedRandomizeSeed(std::nullopt);
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    std::unique_ptr<TIndexHandler> Handler(TIndexFileOpeningMode mode) {
        return std::make_unique<TIndexHandler>(&partner_, partner_.main.get(), partner_.stats.get(),
                                               Path(u"x.lst"), mode);
    }

    // One text of 8-bit words separated by single blanks, as the counting
    // tree hands them over: running words counted from the run's start, a
    // final full stop ending a sentence. The byte position of each token
    // goes to positions_.
    void AddText(TIndexHandler& h, const std::vector<std::string>& words) {
        const std::int32_t file_number = partner_.stats->Count() + 1;
        TOne_text_stats_rec rec{};
        rec.filename = Path(u"text") + UnicodeString(1, static_cast<char16_t>(u'0' + file_number)) + u".txt";
        partner_.stats->Add(new TKNBaseStatsEntry(rec, partner_.stats.get(), false));
        h.SetRunningWordsAtFileStart(running_);
        std::int32_t position = 0;
        std::int32_t types = 0;
        for (const std::string& given : words) {
            const bool sentence_end = given.size() > 1 && given.back() == '.';
            const std::string w = sentence_end ? given.substr(0, given.size() - 1) : given;
            ++running_;
            positions_.push_back(position);
            ASSERT_TRUE(h.HandleAWord(types, w.c_str(), nullptr, 0, static_cast<std::int32_t>(w.size()), 0,
                                      file_number, position, running_, 0, sentence_end ? 0x2 : 0))
                << w;
            position += static_cast<std::int32_t>(given.size()) + 1;
        }
        ASSERT_TRUE(h.MakeLastEntryEOT());
    }

    TTestPartner partner_;
    std::int32_t running_ = 0;
    std::vector<std::int32_t> positions_;
    tool_type saved_tool_ = tt_devodore;
};

} // namespace kn::test_support
