// The key-words comparison of one text: its thresholds, both passes worked
// by hand, the cut to the maximum wanted in each kind of tool, languages that
// differ, and word lists made from small real texts compared end to end.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tool_files.h"
#include "core/zuruvizo_stuff/ZurUvizoComputeOne.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace zuruvizocomputeone_test {

struct Word {
    std::string w;
    std::int32_t f;
    std::int32_t n_files;
};

// What a key-word row says, in the order compared.
struct KW {
    std::string word;
    std::int32_t f0, f1;
    bool negative;
    std::int32_t n_texts, ref_n_texts;
    bool operator==(const KW&) const = default;
};

std::ostream& operator<<(std::ostream& os, const KW& k) {
    return os << k.word << " " << k.f0 << "/" << k.f1 << (k.negative ? " neg" : "") << " texts " << k.n_texts
              << "/" << k.ref_n_texts;
}

std::vector<KW> RowsOf(TKeyDevoDore& list) {
    std::vector<KW> rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TKeyword_entry_rec& d = list.Entry(i)->data;
        rows.push_back({Utf16ToUtf8(list.Entry(i)->MainWordOnly()), d.f[0], d.f[1], d.negative_score != 0,
                        d.n_texts, d.ref_corpus_n_texts});
    }
    return rows;
}

std::vector<std::string> WordsOf(TKeyDevoDore& list) {
    std::vector<std::string> words;
    for (const KW& k : RowsOf(list))
        words.push_back(k.word);
    return words;
}

class ZurUvizoComputeOneTest : public TempFileFixture {
protected:
    ZurUvizoComputeOneTest() : TempFileFixture(u"zuruvizo_compute_one") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        Global_run_without_error_messages = false;
        Global_FailureMessage.clear();
        StartKvaneMinimalProgress();
        test_support::UseEnglishWordListSettings();
        SetSharedThresholds(0.05f, 1, 100, false);
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        BatchProcedures = TBatchProceduresRec{};
    }
    void TearDown() override {
        Global_run_without_error_messages = false;
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        tags_.reset();
        TempFileFixture::TearDown();
    }

    static void SetSharedThresholds(float p, std::int16_t min_freq, std::int32_t max_wanted,
                                    bool exclude_negatives, float min_texts_percent = 0) {
        TKN_zuruvizo_settings_type32 s{};
        GetZuruvizoSettings(true, s);
        s.min_LL_P_value = p;
        s.min_token_or_texts_freq = min_freq;
        s.max_wanted = max_wanted;
        s.exclude_negatives = exclude_negatives;
        s.min_texts_percent = min_texts_percent;
        s.log_ratio_threshold = 0;
        s.BIC_score_threshold = 0;
        SetZuruvizoSettings(s);
    }

    std::unique_ptr<T_WholeDevodoreHolder> NewHolder() {
        return std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                       tags_.get(), nullptr);
    }
    // A holder whose word list has the rows given, sorted alphabetically.
    std::unique_ptr<T_WholeDevodoreHolder> HolderOf(const std::vector<Word>& words) {
        auto holder = NewHolder();
        TKNDevoDore& list = holder->WLWords();
        list.SetUnicode(true);
        for (const Word& w : words)
            list.AddEntryStr(Utf8ToUtf16(w.w), u"", u"", w.f, w.n_files, 0);
        list.DoAlphabeticalAscendingSort();
        return holder;
    }
    // The texts written and counted into one word list.
    std::unique_ptr<T_WholeDevodoreHolder>
    CountedList(const std::vector<std::pair<std::u16string, std::string>>& texts) {
        auto chosen = std::make_unique<TKNFileDetails>(false, tt_devodore);
        for (const auto& [name, bytes] : texts) {
            Write(name, bytes);
            EXPECT_TRUE(chosen->ToolAddAFile(Path(name)));
        }
        const tool_type tool = current_tool_var;
        current_tool_var = tt_devodore;
        auto holder = NewHolder();
        std::int32_t converted = -1;
        EXPECT_TRUE(holder->MakeDevodore(*chosen, simple_list, lt_word_list, converted));
        current_tool_var = tool;
        return holder;
    }

    // The hand-worked lists: a text of 1,000 running words against a
    // reference of 100,000.
    void MakeHandLists() {
        text_ = HolderOf({{"ALPHA", 30, 1}, {"BETA", 1, 1}});
        reference_ = HolderOf({{"ALPHA", 10, 3}, {"BETA", 500, 5}, {"GAMMA", 400, 7}});
        kw_ = CreateKeyDevoDore(reference_.get());
        kw_->SetUnicode(true);
        kw_->KWSettings.Source_tokens = {1000, 100000};
        kw_->KWSettings.log_ratio_threshold = 0;
        kw_->KWSettings.BIC_score_threshold = 0;
    }
    std::int32_t CompareHandLists(const TKWThresholds& t, TKWHandlingAmount amount = KW_each_word_in_both) {
        return compute_.CompareDevodoresForKWs(reference_->WLWords(), text_->WLWords(), *kw_, nullptr, 1, t,
                                               amount, false);
    }
    static TKWThresholds Thresholds(std::int32_t max_wanted = 100, bool exclude_negatives = false) {
        TKWThresholds t;
        t.min_LL_P_value = 0.05f;
        t.min_token_or_texts_freq = 1;
        t.max_wanted = max_wanted;
        t.exclude_negatives = exclude_negatives;
        return t;
    }

    std::unique_ptr<TTextTagHandler> tags_;
    std::unique_ptr<T_WholeDevodoreHolder> text_;
    std::unique_ptr<T_WholeDevodoreHolder> reference_;
    std::unique_ptr<TKeyDevoDore> kw_;
    TZurUvizoComputeOne compute_;

private:
    tool_type saved_tool_ = tt_zuruvizo;
};

TEST_F(ZurUvizoComputeOneTest, SmallTextsLowerTheMinimumFrequencyAndFewTextsNeedNone) {
    struct Freq {
        std::int32_t wanted, running_words;
        bool dispersion;
        std::int32_t used;
    };
    const Freq freqs[] = {
        {3, 580, false, 2}, {3, 600, false, 3}, {2, 580, false, 2},
        {5, 599, false, 2}, {5, 599, true, 5},  {1, 10, false, 1},
    };
    for (const Freq& c : freqs)
        EXPECT_EQ(TZurUvizoComputeOne::MinimumFrequency(c.wanted, c.running_words, c.dispersion), c.used)
            << c.wanted << " at " << c.running_words << (c.dispersion ? " on texts" : "");
    struct Texts {
        std::int32_t n;
        float percent;
        std::int32_t needed;
    };
    for (const Texts& c : {Texts{30, 10, 3}, Texts{19, 5, 0}, Texts{9, 10, 0}, Texts{20, 5, 1}})
        EXPECT_EQ(TZurUvizoComputeOne::MinimumTexts(c.n, c.percent), c.needed) << c.n << " at " << c.percent;
}

TEST_F(ZurUvizoComputeOneTest, RefreshedThresholdsComeFromTheSharedSettingsAndReachTheComparison) {
    // DELTA occurs twice: a text of 580 running words keeps it with a
    // minimum of 3, one of 600 does not.
    for (const auto& [running_words, kept] : {std::pair{580, true}, std::pair{600, false}}) {
        SCOPED_TRACE(running_words);
        SetSharedThresholds(0.05f, 3, 100, false);
        text_ = HolderOf({{"DELTA", 2, 1}});
        reference_ = HolderOf({{"ALPHA", 100, 1}});
        kw_ = CreateKeyDevoDore(reference_.get());
        kw_->SetUnicode(true);
        kw_->KWSettings.Source_tokens = {running_words, 100000};
        const TKWThresholds t = TZurUvizoComputeOne::RefreshedThresholds(*kw_);
        EXPECT_EQ(t.min_token_or_texts_freq, kept ? 2 : 3);
        EXPECT_EQ(kw_->KWSettings.min_token_or_texts_freq, t.min_token_or_texts_freq);
        EXPECT_FLOAT_EQ(t.min_LL_P_value, 0.05f);
        compute_.CompareDevodoresForKWs(reference_->WLWords(), text_->WLWords(), *kw_, nullptr, 1, t,
                                        KW_each_word_in_little, false);
        EXPECT_EQ(WordsOf(*kw_), kept ? std::vector<std::string>{"DELTA"} : std::vector<std::string>{});
    }
}

TEST_F(ZurUvizoComputeOneTest, BothPassesGiveTheKeyWordsWorkedByHand) {
    MakeHandLists();
    ASSERT_EQ(CompareHandLists(Thresholds()), 3);
    // Sorted by keyness: ALPHA (232.12), BETA (-4.749), GAMMA (-7.960).
    const std::vector<KW> expected = {
        {"ALPHA", 30, 10, false, 1, 3},
        {"BETA", 1, 500, true, 1, 5},
        // Found only in the second pass: no text has it, 7 reference texts do.
        {"GAMMA", 0, 400, true, 0, 7},
    };
    EXPECT_EQ(RowsOf(*kw_), expected);
    const float keyness[] = {232.12f, -4.749f, -7.960f};
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(kw_->Entry(i)->data.LL, keyness[i], 0.01) << i;
    // The second pass scores GAMMA from the text's side, as the first pass
    // would have.
    TKeyword_entry_rec gamma{};
    Maths_routines::KWStatsCalculated({0, 400}, {1000, 100000}, gamma);
    EXPECT_FLOAT_EQ(kw_->Entry(2)->data.LL, gamma.LL);
    EXPECT_FLOAT_EQ(kw_->Entry(2)->data.BIC_Score, gamma.BIC_Score);
    EXPECT_FLOAT_EQ(kw_->Entry(2)->data.LogRatio, -3.0f);
    // The totals are not left exchanged after the run.
    EXPECT_EQ(kw_->KWSettings.Source_tokens, (Ttwo_KWlongints{1000, 100000}));
    EXPECT_EQ(kw_->n_actually_obtained, 3);
    // Dice: the text's 2 types and the reference's 3, ALPHA and BETA in
    // both: 2 x 2 / (2 + 3).
    EXPECT_EQ(kw_->wds_considered_for_Dice, (Ttwo_KWlongints{2, 3}));
    EXPECT_FLOAT_EQ(kw_->DiceCoefficient, 0.8f);
    EXPECT_EQ(kw_->KWSettings.percent_little_wds_found_in_rc, 100);
    ASSERT_NE(Global_ProgressClass(), nullptr);
    EXPECT_EQ(FixedWideText(Global_ProgressClass()->Params().mensagem_longa), u"second pass...");
}

TEST_F(ZurUvizoComputeOneTest, NegativesOneWayAndPValuesDecideWhatIsKept) {
    struct Case {
        const char* what;
        TKWThresholds t;
        TKWHandlingAmount amount;
        std::vector<std::string> words;
    };
    TKWThresholds strict = Thresholds();
    // BETA's and GAMMA's p values lie between 0.001 and 0.05.
    strict.min_LL_P_value = 0.001f;
    TKWThresholds rare = Thresholds();
    rare.min_token_or_texts_freq = 2;
    const Case cases[] = {
        {"negatives excluded", Thresholds(100, true), KW_each_word_in_both, {"ALPHA"}},
        {"the text's words only", Thresholds(), KW_each_word_in_little, {"ALPHA", "BETA"}},
        {"p value 0.001", strict, KW_each_word_in_both, {"ALPHA"}},
        // BETA is below the text's minimum frequency, but the reference's
        // pass still finds it.
        {"minimum frequency 2", rare, KW_each_word_in_both, {"ALPHA", "BETA", "GAMMA"}},
        {"minimum frequency 2, one way", rare, KW_each_word_in_little, {"ALPHA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeHandLists();
        CompareHandLists(c.t, c.amount);
        EXPECT_EQ(WordsOf(*kw_), c.words);
        // At a minimum of 2 the text weighs ALPHA alone and the reference
        // all 3 types, ALPHA in both: 2 x 1 / (1 + 3); otherwise 2 x 2 /
        // (2 + 3), one way as both.
        const bool rarer = c.t.min_token_or_texts_freq == 2;
        EXPECT_EQ(kw_->wds_considered_for_Dice, (Ttwo_KWlongints{rarer ? 1 : 2, 3}));
        EXPECT_FLOAT_EQ(kw_->DiceCoefficient, rarer ? 0.5f : 0.8f);
    }
}

TEST_F(ZurUvizoComputeOneTest, TheCutKeepsTheStrongestKeyWordsOfEitherSign) {
    struct Case {
        tool_type tool;
        std::vector<std::string> kept;
    };
    // Keyness: ALPHA 232.12, BETA -4.749, GAMMA -7.960: GAMMA is the
    // stronger negative, so the two strongest are ALPHA and GAMMA. BIC
    // (G2 - ln 101,000 = G2 - 11.523): ALPHA 220.60, GAMMA -3.563, BETA
    // -6.774, the same two.
    const Case cases[] = {
        {tt_zuruvizo, {"ALPHA", "GAMMA"}},
        {tt_devodore, {"ALPHA", "GAMMA"}},
        {tt_Chargrams, {"ALPHA", "GAMMA"}},
        {tt_KNconcgram, {"ALPHA", "GAMMA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        current_tool_var = c.tool;
        MakeHandLists();
        CompareHandLists(Thresholds(2));
        // Shown by keyness either way.
        EXPECT_EQ(WordsOf(*kw_), c.kept);
        EXPECT_EQ(kw_->n_actually_obtained, 3);
    }
}

TEST_F(ZurUvizoComputeOneTest, KeyWordsTiedAtTheCutAreKeptInTheirWordsOrder) {
    // ZETA, ETA and THETA each occur 5 times in the text of 1,000 words and
    // never in the reference of 100,000: keyness 2 x 5 ln(5 / (5 x 1,000 /
    // 101,000)) = 46.151 each; ALPHA (30 against 10) 232.12. Three wanted:
    // ALPHA, then two of the three tied, by their words: ETA and THETA.
    // The text list is left in the order ZETA, ETA, THETA, so the rows come
    // to the cut in an order other than their words'.
    for (const tool_type tool : {tt_zuruvizo, tt_Chargrams}) {
        SCOPED_TRACE(static_cast<int>(tool));
        current_tool_var = tool;
        text_ = NewHolder();
        TKNDevoDore& text = text_->WLWords();
        text.SetUnicode(true);
        for (const char16_t* w : {u"ZETA", u"ETA", u"THETA", u"ALPHA"})
            text.AddEntryStr(w, u"", u"", w == std::u16string_view(u"ALPHA") ? 30 : 5, 1, 0);
        reference_ = HolderOf({{"ALPHA", 10, 3}, {"BETA", 500, 5}});
        kw_ = CreateKeyDevoDore(reference_.get());
        kw_->SetUnicode(true);
        kw_->KWSettings.Source_tokens = {1000, 100000};
        ASSERT_EQ(CompareHandLists(Thresholds(3), KW_each_word_in_little), 3);
        std::vector<std::string> kept = WordsOf(*kw_);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, (std::vector<std::string>{"ALPHA", "ETA", "THETA"}));
        EXPECT_NEAR(kw_->Entry(1)->data.LL, 46.151f, 0.01);
    }
}

TEST_F(ZurUvizoComputeOneTest, KeyWordsOfEqualKeynessComeInTheirWordsOrder) {
    // ZETA, ETA, THETA and IOTA occur 5 times each in the text of 1,000
    // words and never in the reference (keyness 46.151 each); CHI, OMEGA
    // and PSI 400 times each in the reference and never in the text
    // (-7.960 each). ALPHA (30 against 10) leads with 232.12. Within each
    // tie the words come in their order, whatever order the rows came in.
    text_ = NewHolder();
    TKNDevoDore& text = text_->WLWords();
    text.SetUnicode(true);
    for (const char16_t* w : {u"ZETA", u"ETA", u"THETA", u"ALPHA", u"IOTA"})
        text.AddEntryStr(w, u"", u"", w == std::u16string_view(u"ALPHA") ? 30 : 5, 1, 0);
    reference_ = HolderOf({{"ALPHA", 10, 3}, {"PSI", 400, 5}, {"OMEGA", 400, 5}, {"CHI", 400, 5}});
    kw_ = CreateKeyDevoDore(reference_.get());
    kw_->SetUnicode(true);
    kw_->KWSettings.Source_tokens = {1000, 100000};
    ASSERT_EQ(CompareHandLists(Thresholds()), 8);
    EXPECT_EQ(WordsOf(*kw_),
              (std::vector<std::string>{"ALPHA", "ETA", "IOTA", "THETA", "ZETA", "CHI", "OMEGA", "PSI"}));
}

TEST_F(ZurUvizoComputeOneTest, EachPassMeetsTheMinimumNumberOfTextsInTheListItWalks) {
    // A text list of 4 texts with a minimum of 50 percent: a word must be
    // in 2 texts of the list walked. ALPHA is in 2 of the text's (keyness
    // 232.12 against 10 of 100,000). DELTA, 20 times in 1 text, would score
    // 146.61 against its 10 in the reference: in too few of the text's
    // texts, it is out of the first pass, and the second, in which its
    // reference row is in 5, adds no word more frequent in the text. GAMMA
    // is in none of the text's texts and in 7 of the reference's: a
    // negative key word (-7.960 against 400). EPSILON, 300 in 1 reference
    // text (-5.970), is in too few of the reference's.
    text_ = HolderOf({{"ALPHA", 30, 2}, {"DELTA", 20, 1}});
    reference_ = HolderOf({{"ALPHA", 10, 3}, {"DELTA", 10, 5}, {"EPSILON", 300, 1}, {"GAMMA", 400, 7}});
    kw_ = CreateKeyDevoDore(reference_.get());
    kw_->SetUnicode(true);
    kw_->KWSettings.Source_tokens = {1000, 100000};
    TKWThresholds t = Thresholds();
    t.min_texts_percent = 50;
    ASSERT_EQ(compute_.CompareDevodoresForKWs(reference_->WLWords(), text_->WLWords(), *kw_, nullptr, 4, t,
                                              KW_each_word_in_both, false),
              2);
    EXPECT_EQ(RowsOf(*kw_), (std::vector<KW>{{"ALPHA", 30, 10, false, 2, 3}, {"GAMMA", 0, 400, true, 0, 7}}));
    // The second pass's row below the minimum: EPSILON.
    EXPECT_EQ(compute_.below_min_texts, 1);
    // The Dice coefficient counts the types of the minimum frequency
    // whatever their texts: ALPHA and DELTA of the text, the reference's
    // 4, 2 in both: 2 x 2 / (2 + 4).
    EXPECT_EQ(kw_->wds_considered_for_Dice, (Ttwo_KWlongints{2, 4}));
    EXPECT_NEAR(kw_->DiceCoefficient, 0.6667f, 0.0001);
    // With no minimum all four are key words.
    text_ = HolderOf({{"ALPHA", 30, 2}, {"DELTA", 20, 1}});
    t.min_texts_percent = 0;
    kw_->ClearButNotGridHeadings();
    compute_.CompareDevodoresForKWs(reference_->WLWords(), text_->WLWords(), *kw_, nullptr, 4, t,
                                    KW_each_word_in_both, false);
    EXPECT_EQ(WordsOf(*kw_), (std::vector<std::string>{"ALPHA", "DELTA", "EPSILON", "GAMMA"}));
}

TEST_F(ZurUvizoComputeOneTest, TextListsInAnotherLanguageShowOneBoxPerRunAndMakeNothing) {
    auto reference = CountedList({{u"ref.txt", "Der Hund und die Katze und der Hund."}});
    compute_.StartARun();
    compute_.RefCorpusLCID = 1031;
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrOk});
    auto kwholder = NewHolder();
    std::int32_t mismatches = 0;
    std::int32_t texts = 0;
    bool stop = false;
    for (const std::u16string name : {u"a.txt", u"b.txt"}) {
        auto text = CountedList({{name, "The dog and the cat."}});
        auto kw = CreateKeyDevoDore(kwholder.get());
        kw->KWSettings.settings_language.lcid = 1033;
        EXPECT_EQ(compute_.ComputeOneKWList(Path(name), 1, *kw, *kwholder, reference->WLWords(), *text,
                                            simple_list, 0, KW_each_word_in_both, false, nullptr, mismatches,
                                            texts, stop),
                  fc_Unknown);
        EXPECT_EQ(kw->Count(), 0);
        EXPECT_EQ(kw->fKWStats->Count(), 0);
    }
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(texts, 2);
    EXPECT_FALSE(stop);
    // Silent running shows nothing and leaves the reason.
    Global_run_without_error_messages = true;
    compute_.StartARun();
    auto text = CountedList({{u"c.txt", "The dog."}});
    auto kw = CreateKeyDevoDore(kwholder.get());
    kw->KWSettings.settings_language.lcid = 1033;
    EXPECT_EQ(compute_.ComputeOneKWList(Path(u"c.txt"), 1, *kw, *kwholder, reference->WLWords(), *text,
                                        simple_list, 0, KW_each_word_in_both, false, nullptr, mismatches,
                                        texts, stop),
              fc_Unknown);
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(Global_FailureMessage, u"Can't compute key words if languages differ");
}

TEST_F(ZurUvizoComputeOneTest, AWordListOfARealTextAgainstAReferenceOfAnother) {
    auto reference = CountedList({{u"ref.txt", "The cat sat on the mat. The dog sat on the log. The end."}});
    auto text = CountedList({{u"fish.txt", "Fish fish fish fish fish fish fish fish. The fish."}});
    compute_.StartARun();
    compute_.RefCorpusLCID = 1033;
    auto kwholder = NewHolder();
    auto kw = CreateKeyDevoDore(kwholder.get());
    kw->KWSettings.settings_language.lcid = 1033;
    kw->GetRunningWordsIntoSettings(*reference, reference_corpus);
    SetSharedThresholds(0.05f, 1, 100, false);
    std::int32_t mismatches = 0;
    std::int32_t texts = 0;
    bool stop = false;
    int plots = 0;
    const TKNFileFormat outcome = compute_.ComputeOneKWList(
        Path(u"fish.txt"), 1, *kw, *kwholder, reference->WLWords(), *text, simple_list, 0,
        KW_each_word_in_both, false, [&plots](TBatchMode) { ++plots; }, mismatches, texts, stop);
    EXPECT_EQ(outcome, reference->WLWords().TextFormat());
    EXPECT_NE(outcome, fc_Unknown);
    ASSERT_GE(kw->Count(), 1);
    EXPECT_EQ(kw->Entry(0)->MainWordOnly(), u"FISH");
    EXPECT_EQ(kw->Entry(0)->data.f, (Ttwo_KWlongints{9, 0}));
    EXPECT_EQ(kw->KWSettings.Source_tokens, (Ttwo_KWlongints{10, 14}));
    EXPECT_EQ(FixedWideText(kw->KWSettings.source_text_filename), Path(u"fish.txt"));
    EXPECT_EQ(kw->fKWStats->Count(), 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ZurUvizoComputeOneTest, ATextNoneOfWhoseWordsTheReferenceHasAsksWhetherToStop) {
    std::string long_text;
    for (int i = 0; i < 120; ++i)
        long_text += "zebra ";
    auto reference = CountedList({{u"ref.txt", "The cat sat on the mat."}});
    auto text = CountedList({{u"z.txt", long_text}});
    compute_.StartARun();
    compute_.RefCorpusLCID = 1033;
    auto kwholder = NewHolder();
    auto kw = CreateKeyDevoDore(kwholder.get());
    kw->KWSettings.settings_language.lcid = 1033;
    kw->GetRunningWordsIntoSettings(*reference, reference_corpus);
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    std::int32_t mismatches = 0;
    std::int32_t texts = 0;
    bool stop = false;
    EXPECT_EQ(compute_.ComputeOneKWList(Path(u"z.txt"), 1, *kw, *kwholder, reference->WLWords(), *text,
                                        simple_list, 0, KW_each_word_in_little, false, nullptr, mismatches,
                                        texts, stop),
              fc_Unknown);
    EXPECT_EQ(mismatches, 1);
    EXPECT_TRUE(stop);
    EXPECT_EQ(kw->Count(), 0);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"0 of the 1 words of " + Path(u"z.txt")), UnicodeString::npos);
}

TEST_F(ZurUvizoComputeOneTest, FilesBelongToTheToolThatSavedThemAndBatchZipsOfItsLists) {
    auto list = CountedList({{u"a.txt", "One fish."}});
    const tool_type tool = current_tool_var;
    current_tool_var = tt_devodore;
    ASSERT_TRUE(list->SaveToFile(Path(u"a.lst"), 0, 0, 0));
    current_tool_var = tool;
    {
        TZipArchive zip;
        zip.Create(Path(u"batch.zip"));
        zip.AddMember(u"a.lst", Read(u"a.lst"));
        zip.SetComment(u"Kvane Batch file .lst");
        zip.Close();
        TZipArchive other;
        other.Create(Path(u"other.zip"));
        other.AddMember(u"a.pmn", "x");
        other.SetComment(u"Kvane Batch file .pmn");
        other.Close();
    }
    Write(u"plain.txt", "One fish.");
    struct Case {
        std::u16string name;
        int tool;
        bool is_for;
    };
    const Case cases[] = {
        {u"a.lst", tt_devodore, true},      {u"a.lst", tt_zuruvizo, false},
        {u"batch.zip", tt_devodore, true},  {u"batch.zip", tt_zuruvizo, false},
        {u"other.zip", tt_devodore, false}, {u"other.zip", tt_zuruvizo, true},
        {u"plain.txt", tt_devodore, false}, {u"missing.lst", tt_devodore, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileIsForTool(Path(c.name), c.tool), c.is_for) << Utf16ToUtf8(c.name) << " for " << c.tool;
}

TEST_F(ZurUvizoComputeOneTest, AReferenceThatCannotBeReadIsReportedByWhatTheFileIs) {
    auto list = CountedList({{u"a.txt", "One fish, two fish."}});
    current_tool_var = tt_devodore;
    ASSERT_TRUE(list->SaveToFile(Path(u"whole.lst"), 0, 0, 0));
    current_tool_var = tt_zuruvizo;
    Write(u"cut.lst", Read(u"whole.lst").substr(0, 80));
    Write(u"plain.txt", "One fish, two fish.");
    struct Case {
        std::u16string name;
        UnicodeString shown;
    };
    const Case cases[] = {
        {u"missing.lst", u"Couldn't find file called " + Path(u"missing.lst")},
        {u"cut.lst", u"Failed to read " + Path(u"cut.lst")},
        {u"plain.txt",
         Format(u"%s doesn't seem to be a valid file for %s", {Path(u"plain.txt"), Tool_Name(tt_devodore)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        auto holder = NewHolder();
        bool read = false;
        try {
            read = holder->ReadWholeFromFile(Path(c.name), tt_devodore).b1;
        } catch (const std::exception&) {
        }
        EXPECT_FALSE(read);
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        TZurUvizoComputeOne::ReportReferenceNotRead(Path(c.name));
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Text, c.shown);
    }
    Global_run_without_error_messages = true;
    MessageBoxTestMode boxes;
    TZurUvizoComputeOne::ReportReferenceNotRead(Path(u"cut.lst"));
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Global_FailureMessage, u"Failed to read " + Path(u"cut.lst"));
}

TEST_F(ZurUvizoComputeOneTest, InABatchEachTextsKeyWordsAreSavedUnderItsNameAndTheListIsEmptied) {
    auto reference = CountedList({{u"ref.txt", "The cat sat on the mat. The dog sat on the log. The end."}});
    struct Case {
        const char* what;
        UnicodeString root;
        bool saved;
    };
    const Case cases[] = {
        {"no batch folder", u"", false},
        {"batch folder given", Path(u"batch"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BatchProcedures = TBatchProceduresRec{};
        BatchProcedures.BatchRootFolder = c.root;
        auto text = CountedList({{u"fish.txt", "Fish fish fish fish fish fish fish fish. The fish."}});
        compute_.StartARun();
        compute_.RefCorpusLCID = 1033;
        auto kwholder = NewHolder();
        auto kw = CreateKeyDevoDore(kwholder.get());
        kw->KWSettings.settings_language.lcid = 1033;
        kw->GetRunningWordsIntoSettings(*reference, reference_corpus);
        std::int32_t mismatches = 0;
        std::int32_t texts = 0;
        bool stop = false;
        int plots = 0;
        const TKNFileFormat outcome = compute_.ComputeOneKWList(
            Path(u"fish.txt"), 1, *kw, *kwholder, reference->WLWords(), *text,
            one_batchfile_holding_individual_data, 0, KW_each_word_in_both, false,
            [&plots](TBatchMode) { ++plots; }, mismatches, texts, stop);
        EXPECT_EQ(outcome != fc_Unknown, c.saved);
        EXPECT_EQ(plots, 1);
        EXPECT_EQ(FileExists(Path(u"batch/fish.lst")), c.saved);
        EXPECT_EQ(kw->Count(), 0);
        EXPECT_EQ(kw->fKWStats->Count(), 0);
    }
    BatchProcedures = TBatchProceduresRec{};
}

TEST_F(ZurUvizoComputeOneTest, AListOfSeveralTextsNamesTheFirstAndWarnsOfWordsInTooFewTexts) {
    auto reference = CountedList({{u"ref.txt", "The cat sat on the mat. The dog sat on the log. The end."}});
    struct Case {
        float percent;
        std::vector<std::string> words;
    };
    // SHARK is in one of the two texts: enough for half of them, not for all.
    // THE, absent from both, is in the reference's one text: a negative key
    // word when one text is enough, left out when two are needed.
    for (const Case& c : {Case{50, {"FISH", "SHARK", "THE"}}, Case{100, {"FISH"}}}) {
        SCOPED_TRACE(c.percent);
        auto text = CountedList({{u"a.txt", "Fish fish fish fish. Shark shark shark shark shark."},
                                 {u"b.txt", "Fish fish fish fish fish."}});
        SetSharedThresholds(0.05f, 1, 100, false, c.percent);
        compute_.StartARun();
        compute_.RefCorpusLCID = 1033;
        auto kwholder = NewHolder();
        auto kw = CreateKeyDevoDore(kwholder.get());
        kw->KWSettings.settings_language.lcid = 1033;
        kw->KWSettings.min_texts_percent = c.percent;
        kw->GetRunningWordsIntoSettings(*reference, reference_corpus);
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        std::int32_t mismatches = 0;
        std::int32_t texts = 0;
        bool stop = false;
        EXPECT_NE(compute_.ComputeOneKWList(Path(u"ab.lst"), 1, *kw, *kwholder, reference->WLWords(), *text,
                                            simple_list, 0, KW_each_word_in_both, true, nullptr, mismatches,
                                            texts, stop),
                  fc_Unknown);
        EXPECT_EQ(texts, 2);
        EXPECT_EQ(kw->fKWStats->Count(), 2);
        EXPECT_EQ(kw->KWSettings.multiple_source_texts, 1);
        EXPECT_EQ(FixedWideText(kw->KWSettings.source_text_filename), Path(u"a etc."));
        // Words in fewer than trunc(2 x percent / 100) texts are ignored, and
        // the user is told so.
        EXPECT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(WordsOf(*kw), c.words);
    }
}

TEST_F(ZurUvizoComputeOneTest, AWordWithTagsMeetsTheVariantThatStandsForIt) {
    struct Case {
        const char* what;
        UnicodeString text_tag;
        bool affixes_matter;
        std::int32_t reference_freq;
    };
    const Case cases[] = {
        // A text list without tags takes the most frequent tagged form.
        {"untagged text", u"", false, 300},
        // With tags compared, the form with the same tag.
        {"tags compared", u"<A>", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text_ = NewHolder();
        text_->WLWords().SetUnicode(true);
        text_->WLWords().AddEntryStr(u"RUN", c.text_tag, u"", 30, 1, 0);
        text_->WLWords().StoredListInfo().SetHasAffixes(!c.text_tag.empty());
        reference_ = NewHolder();
        TKNDevoDore& ref = reference_->WLWords();
        ref.SetUnicode(true);
        ref.AddEntryStr(u"ARM", u"<N>", u"", 40, 1, 0);
        ref.AddEntryStr(u"RUN", u"<V>", u"", 300, 1, 0);
        ref.AddEntryStr(u"RUN", u"<N>", u"", 5, 1, 0);
        ref.AddEntryStr(u"RUN", u"<A>", u"", 2, 1, 0);
        ref.AddEntryStr(u"SEA", u"<N>", u"", 40, 1, 0);
        ref.StoredListInfo().SetHasAffixes(true);
        ref.DoAlphabeticalAscendingSort();
        kw_ = CreateKeyDevoDore(reference_.get());
        kw_->SetUnicode(true);
        kw_->KWSettings.Source_tokens = {1000, 100000};
        compute_.CompareDevodoresForKWs(ref, text_->WLWords(), *kw_, nullptr, 1, Thresholds(),
                                        KW_each_word_in_little, c.affixes_matter);
        ASSERT_EQ(kw_->Count(), 1);
        EXPECT_EQ(kw_->Entry(0)->data.f, (Ttwo_KWlongints{30, c.reference_freq}));
        EXPECT_EQ(kw_->Entry(0)->MainWordPrefix(), c.text_tag);
    }
}

} // namespace zuruvizocomputeone_test
} // namespace kn
