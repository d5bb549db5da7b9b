// The word-counting tree: real texts through the buffer processor into one
// tree, then the walk into a word list; per-text statistics, encodings, the
// progress message and the user's plug-in.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/messages.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

// The word-list holder of the tests: a result holder with a statistics list
// and the word-list settings.
class TestPartner : public TDevodoreHolderPartner {
public:
    explicit TestPartner(const TTextsett_rec32& settings)
        : holder(nullptr, nullptr, settings, false, false, nullptr, nullptr) {
        stats = CreateKNList<TKNStatsList>(&holder);
    }
    TKNBaseHolder& BaseHolder() override { return holder; }
    const TTextsett_rec32& HolderTextSettings() const override { return holder.TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return holder.filechanges; }
    void OnDudFile(const UnicodeString& name) override { duds.push_back(name); }
    TKorvaneholder& Holder() override { return holder; }
    TKNStatsList* StatsList() override { return stats.get(); }
    TIndexHandler* IndexHandler() override { return index; }
    TDevodore_settings_rec& DevodoreSettings() override { return devodore; }
    TDevodore_counts_rec& DevodoreCounts() override { return counts; }
    std::int64_t& OverallFileBytesDone() override { return bytes_done; }

    TKorvaneholder holder;
    std::unique_ptr<TKNStatsList> stats;
    TDevodore_settings_rec devodore{};
    TDevodore_counts_rec counts{};
    std::int64_t bytes_done = 0;
    std::vector<UnicodeString> duds;
    TIndexHandler* index = nullptr;
};

struct Row {
    std::int32_t f = 0;
    std::int32_t n_files = 0;
    friend bool operator==(const Row&, const Row&) = default;
};

class DevodoreTreeTest : public TempFileFixture {
protected:
    DevodoreTreeTest() : TempFileFixture(u"devodore_tree") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        GetTextSettings(settings);
        settings.language_info.lcid = 1033;
        settings.language_info.win_codepage = 1252;
        settings.Language_Requires_Unicode = 0;
        settings.numbers_included = 1;
        settings.Devodore_tag_treatment = wltt_exclude_tags;
        GetDevodoreSettings(devodore);
        devodore.case_sensitivity = cs_anyhow;
        devodore.minimumWordLength = 1;
        devodore.maximumWordLength = 50;
        devodore.minimumWordFrequency = 1;
        devodore.min_texts = 1;
        devodore.tokenlimit = 1000;
        global_own_HWnd = 0;
    }
    void TearDown() override {
        tree.reset();
        list.reset();
        partner.reset();
        tags.reset();
        SetUseUserFilter(false, 0);
        SetUserDLLFileName(u"");
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // The holder, list and tree of one run, made with the settings as they
    // stand.
    void StartRun() {
        partner = std::make_unique<TestPartner>(settings);
        partner->holder.SetLCID(settings.language_info.lcid);
        partner->devodore = devodore;
        partner->stats->Overall_stats.base.tokenlimit = devodore.tokenlimit;
        list = CreateKNList<TKNDevoDore>(&partner->holder, 1, lt_word_list);
        tags = std::make_unique<TTextTagHandler>(settings.language_info.lcid,
                                                 settings.language_info.win_codepage);
        partner->holder.TextTagHandler = tags.get();
        tree =
            std::make_unique<TDevodoreTree>(*partner, list.get(), partner->stats->Overall_stats, divisions);
        fnum_ = 0;
    }
    // Writes the bytes as the next text and counts it; true when counted.
    bool CountText(const std::string& bytes) {
        const std::u16string name = u"text" + Utf8ToUtf16(std::to_string(fnum_ + 1)) + u".txt";
        Write(name, bytes);
        return CountFile(Path(name));
    }
    // Counts a text that is there already as the next text.
    bool CountFile(const UnicodeString& path, std::int32_t zipnum = 0) {
        return CountOneDevodoreText(*tree, *partner, ++fnum_, path, zipnum, tags.get()) == 1;
    }
    // The counted types as the tree holds them, by word.
    std::map<std::string, Row> Types() {
        std::map<std::string, Row> rows;
        tree->BuildPtrArray(nullptr, nullptr);
        const bool wide = tree->TreeInUnicode();
        for (void* item : tree->BuiltArray()) {
            const auto* rec = static_cast<const Devodore_tree_rec*>(item);
            const std::string word = wide ? Utf16ToUtf8(static_cast<const char16_t*>(rec->w))
                                          : std::string(static_cast<const char*>(rec->w));
            rows[word] = Row{rec->f, rec->n_files};
        }
        return rows;
    }
    // Walks the tree into the list and returns its rows by word.
    std::map<std::string, Row> Walk() {
        tree->Traverse();
        std::map<std::string, Row> rows;
        const bool wide = list->TextFormat() == fc_UTF16;
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            const TDevodore_entry_rec& d = list->Entry(i)->data;
            const std::string word = wide ? Utf16ToUtf8(static_cast<const char16_t*>(d.w))
                                          : std::string(static_cast<const char*>(d.w));
            rows[word] = Row{d.f, d.n_files};
        }
        return rows;
    }
    const Tone_text_stats_rec_old_base& TextStats(std::int32_t row) {
        return partner->stats->Entry(row)->BaseData().base;
    }

    // The byte positions that end the dispersion divisions (none: one).
    std::vector<std::int64_t> divisions;
    TTextsett_rec32 settings{};
    TDevodore_settings_rec devodore{};
    std::unique_ptr<TestPartner> partner;
    std::unique_ptr<TKNDevoDore> list;
    std::unique_ptr<TTextTagHandler> tags;
    std::unique_ptr<TDevodoreTree> tree;

private:
    std::int32_t fnum_ = 0;
    tool_type saved_tool_ = tt_devodore;
};

TEST_F(DevodoreTreeTest, CaseHandlingDecidesTheTypesOfOneText) {
    StartRun();
    ASSERT_TRUE(CountText("Dogs bark; dogs BARK loudly."));
    const Tone_text_stats_rec_old_base& text = TextStats(0);
    EXPECT_EQ(text.overall_token_count, 5);
    EXPECT_EQ(text.word_lengths[4], 4);
    EXPECT_EQ(text.word_lengths[6], 1);
    EXPECT_EQ(text.entries, 3);
    // The seeds are not counted as types.
    EXPECT_EQ(partner->stats->Overall_stats.base.entries, 3);
    const auto rows = Types();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& [word, f] : {std::pair{"BARK", 2}, {"DOGS", 2}, {"LOUDLY", 1}}) {
        ASSERT_TRUE(rows.count(word)) << word;
        EXPECT_EQ(rows.at(word).f, f) << word;
        EXPECT_EQ(rows.at(word).n_files, 1) << word;
    }

    devodore.case_sensitivity = cs_sensitive;
    StartRun();
    ASSERT_TRUE(CountText("Dogs bark; dogs BARK loudly."));
    const auto sensitive = Types();
    ASSERT_EQ(sensitive.size(), 5u);
    for (const char* word : {"Dogs", "bark", "dogs", "BARK", "loudly"})
        EXPECT_EQ(sensitive.at(word).f, 1) << word;
}

TEST_F(DevodoreTreeTest, WordsFallInTheDivisionOfTheirPositionWhicheverWayThePositionsGo) {
    // Divisions end at bytes 8, 16 and 24, and no division holds what lies
    // past them. The second text starts below the first one's end, as a
    // run counted again from the start does, so its positions go back down
    // through divisions already passed.
    divisions = {8, 16, 24};
    StartRun();
    const std::string text = "AB CD EF GH IJ KL MN OP QR ST UV";
    const std::int64_t starts[] = {0, 5};
    std::map<std::string, std::vector<std::int32_t>> expected;
    for (const std::int64_t start : starts) {
        partner->bytes_done = start;
        ASSERT_TRUE(CountText(text));
        for (std::size_t at = 0; at < text.size(); at += 3) {
            std::vector<std::int32_t>& counts = expected[text.substr(at, 2)];
            counts.resize(divisions.size());
            if (const std::int32_t d = CorrectDivision(start + static_cast<std::int64_t>(at), divisions);
                d >= 0)
                ++counts[static_cast<std::size_t>(d)];
        }
    }
    tree->BuildPtrArray(nullptr, nullptr);
    std::map<std::string, std::vector<std::int32_t>> counted;
    for (void* item : tree->BuiltArray()) {
        const auto* rec = static_cast<const Devodore_tree_rec*>(item);
        std::vector<std::int32_t>& counts = counted[static_cast<const char*>(rec->w)];
        for (std::size_t k = 0; k < rec->division_freqs.size(); ++k)
            counts.push_back(rec->division_freqs[k]);
    }
    EXPECT_EQ(counted, expected);
}

TEST_F(DevodoreTreeTest, NumbersExcludedBecomeOneTypeAndLeaveTheRunningWords) {
    settings.numbers_included = 0;
    StartRun();
    ASSERT_TRUE(CountText("Born 1984, aged 40 in 2024"));
    const Tone_text_stats_rec_old_base& text = TextStats(0);
    EXPECT_EQ(text.numbers_removed, 3);
    EXPECT_EQ(text.text_info[word_stats].n, 3);
    EXPECT_EQ(text.overall_token_count, 6);
    EXPECT_EQ(partner->stats->Overall_stats.base.numbers_removed, 3);
    // No sentence markers: one sentence as long as the running words.
    EXPECT_EQ(text.text_info[sentence_stats].n, 1);
    EXPECT_FLOAT_EQ(text.text_info[sentence_stats].mean, 3.0f);
    const auto rows = Types();
    ASSERT_TRUE(rows.count("#"));
    EXPECT_EQ(rows.at("#").f, 3);
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(DevodoreTreeTest, WordLengthLimits) {
    devodore.maximumWordLength = 4;
    StartRun();
    ASSERT_TRUE(CountText("a wonderful day"));
    const auto rows = Types();
    EXPECT_TRUE(rows.count("WON+"));
    EXPECT_FALSE(rows.count("WONDERFUL"));
    // The length counted is the word's own.
    EXPECT_EQ(TextStats(0).word_lengths[9], 1);

    devodore.maximumWordLength = 50;
    devodore.minimumWordLength = 3;
    devodore.tokenlimit = 4;
    StartRun();
    ASSERT_TRUE(CountText("an ox ate hay"));
    const Tone_text_stats_rec_old_base& text = TextStats(0);
    EXPECT_EQ(text.text_info[word_stats].n, 2);
    EXPECT_EQ(text.overall_token_count, 2);
    // The short words still count in the type/token window, which closes
    // at HAY, the fourth word, with ATE and HAY counted: 2 types.
    EXPECT_EQ(text.type_token100.n, 1);
    EXPECT_FLOAT_EQ(text.type_token100.mean, 2.0f);
    const auto short_rows = Types();
    EXPECT_EQ(short_rows.size(), 2u);
    EXPECT_FALSE(short_rows.count("AN"));
}

TEST_F(DevodoreTreeTest, WordsChangedOnTheirWayAreCountedAsChangedFarIntoAText) {
    // Far into a text the words already counted are found by keys made
    // ahead; a word that becomes "#" or is shortened must not be found as
    // the word it was cut as.
    settings.numbers_included = 0;
    devodore.maximumWordLength = 4;
    StartRun();
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "x1 x1 wonderful wonderful cat dog 1984 wond ";
    ASSERT_TRUE(CountText(text));
    const auto rows = Types();
    const std::map<std::string, Row> expected{
        {"#", {600, 1}}, {"WON+", {400, 1}}, {"CAT", {200, 1}}, {"DOG", {200, 1}}, {"WOND", {200, 1}}};
    EXPECT_EQ(rows, expected);
}

TEST_F(DevodoreTreeTest, TextCountsAndTypeTokenWindowsAcrossTexts) {
    StartRun();
    ASSERT_TRUE(CountText("dog cat"));
    ASSERT_TRUE(CountText("fox cat"));
    ASSERT_TRUE(CountText("fox hen fox"));
    const auto rows = Types();
    EXPECT_EQ(rows.at("FOX").f, 3);
    EXPECT_EQ(rows.at("FOX").n_files, 2);
    EXPECT_EQ(rows.at("CAT").n_files, 2);
    EXPECT_EQ(rows.at("HEN").n_files, 1);
    // The types of each text, whether new to the run or not.
    EXPECT_EQ(TextStats(0).entries, 2);
    EXPECT_EQ(TextStats(1).entries, 2);
    EXPECT_EQ(TextStats(2).entries, 2);
    EXPECT_EQ(partner->stats->Overall_stats.base.entries, 4);

    // A window closes at each 1,000th token of a text; a part window is
    // not counted.
    StartRun();
    auto tokens = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text.append("w").append(std::to_string(i % 37)).append(" ");
        return text;
    };
    ASSERT_TRUE(CountText(tokens(3000)));
    ASSERT_TRUE(CountText(tokens(2999)));
    EXPECT_EQ(TextStats(0).type_token100.n, 3);
    EXPECT_EQ(TextStats(1).type_token100.n, 2);
    EXPECT_FLOAT_EQ(TextStats(0).type_token100.mean, 37.0f);
    EXPECT_EQ(partner->stats->Overall_stats.base.type_token100.n, 5);
    EXPECT_EQ(partner->stats->Overall_stats.base.overall_token_count, 5999);
}

TEST_F(DevodoreTreeTest, EveryTypeTokenWindowHoldsItsThousandWordsTheLastOneCounted) {
    // Two texts of 2,000 words, every word new (W0 to W1999, then X0 to
    // X1999): each text has two windows of 1,000 tokens and 1,000 types. A
    // window closed before the 1,000th word is counted would hold 999, the
    // word falling into the next window: a mean of 999.5.
    StartRun();
    const auto distinct = [](const char* letter, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text.append(letter).append(std::to_string(i)).append(" ");
        return text;
    };
    ASSERT_TRUE(CountText(distinct("w", 2000)));
    ASSERT_TRUE(CountText(distinct("x", 2000)));
    for (const std::int32_t row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(TextStats(row).type_token100.n, 2);
        EXPECT_FLOAT_EQ(TextStats(row).type_token100.mean, 1000.0f);
    }
    EXPECT_EQ(partner->stats->Overall_stats.base.type_token100.n, 4);
    EXPECT_FLOAT_EQ(partner->stats->Overall_stats.base.type_token100.mean, 1000.0f);
}

TEST_F(DevodoreTreeTest, EachTextPostsItsNumberAndTheTypesSoFar) {
    std::vector<std::pair<std::uint32_t, std::int32_t>> posted;
    const HWND own = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == kDevodoreTextCountedMessage)
            posted.emplace_back(m.WParam, m.LParam);
    });
    ASSERT_NE(own, 0u);
    global_own_HWnd = own;
    StartRun();
    ASSERT_TRUE(CountText("red blue red"));
    PumpMessages();
    ASSERT_TRUE(CountText("blue green"));
    PumpMessages();
    const std::vector<std::pair<std::uint32_t, std::int32_t>> expected{{1, 2}, {2, 3}};
    EXPECT_EQ(posted, expected);

    // A tree counting on a thread of its own leaves the window alone.
    posted.clear();
    StartRun();
    tree->ReportsProgress = false;
    ASSERT_TRUE(CountText("red blue red"));
    PumpMessages();
    EXPECT_TRUE(posted.empty());

    posted.clear();
    global_own_HWnd = 0;
    StartRun();
    ASSERT_TRUE(CountText("red blue red"));
    PumpMessages();
    EXPECT_TRUE(posted.empty());
    DeallocateHWnd(own);
}

TEST_F(DevodoreTreeTest, TreesCountingSideBySideOnThreadsCountAsAlone) {
    // UTF-8 texts of several chunks each, with accented words, so that every
    // buffer the reader keeps is in use on both threads at once.
    const auto text = [](const std::string& stem, int seed) {
        std::string s;
        for (int i = 0; s.size() < 600000; ++i)
            s += stem + std::to_string((i * 7919 + seed) % 997) + (i % 3 == 0 ? " caf\xC3\xA9 " : " ") +
                 (i % 11 == 0 ? ".\n" : "");
        return s;
    };
    std::vector<UnicodeString> files[2];
    for (int t = 0; t < 2; ++t)
        for (int f = 0; f < 3; ++f) {
            const std::u16string name =
                Utf8ToUtf16("t" + std::to_string(t) + "_" + std::to_string(f) + ".txt");
            Write(name, text(t == 0 ? "alpha" : "beta", f));
            files[t].push_back(Path(name));
        }
    // Each alone, on this thread.
    std::map<std::string, Row> alone[2];
    for (int t = 0; t < 2; ++t) {
        StartRun();
        for (const UnicodeString& f : files[t])
            ASSERT_TRUE(CountFile(f));
        alone[t] = Types();
        ASSERT_GT(alone[t].size(), 900u);
    }
    // Both at once, each tree made here and counting on a thread of its own.
    struct Run {
        std::unique_ptr<TestPartner> partner;
        std::unique_ptr<TKNDevoDore> list;
        std::unique_ptr<TTextTagHandler> tags;
        std::unique_ptr<TDevodoreTree> tree;
        bool counted = true;
    } runs[2];
    for (Run& r : runs) {
        StartRun();
        tree->ReportsProgress = false;
        r = Run{std::move(partner), std::move(list), std::move(tags), std::move(tree)};
    }
    const TYieldProcessProc yield = Global_YieldProcessProc;
    Global_YieldProcessProc = nullptr;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            Run& r = runs[t];
            for (std::size_t f = 0; f < files[t].size(); ++f)
                r.counted =
                    r.counted && CountOneDevodoreText(*r.tree, *r.partner, static_cast<std::int32_t>(f + 1),
                                                      files[t][f], 0, r.tags.get()) == 1;
        });
    for (std::thread& th : threads)
        th.join();
    Global_YieldProcessProc = yield;
    for (int t = 0; t < 2; ++t) {
        EXPECT_TRUE(runs[t].counted) << t;
        tree.reset();
        list.reset();
        tags.reset();
        partner.reset();
        partner = std::move(runs[t].partner);
        list = std::move(runs[t].list);
        tags = std::move(runs[t].tags);
        tree = std::move(runs[t].tree);
        EXPECT_EQ(Types(), alone[t]) << t;
    }
}

TEST_F(DevodoreTreeTest, TheFirstUnicodeTextTurnsTheRunToUtf16) {
    StartRun();
    ASSERT_TRUE(CountText("caf\xE9 cr\xE8me"));
    EXPECT_EQ(list->TextFormat(), fc_ANSI);
    EXPECT_FALSE(tree->TreeInUnicode());
    ASSERT_TRUE(CountText(Utf16LeWithMark(u"caf\u00E9 th\u00E9")));
    EXPECT_TRUE(tree->TreeInUnicode());
    EXPECT_TRUE(partner->holder.Must_Use_Unicode);
    const auto rows = Types();
    EXPECT_EQ(list->TextFormat(), fc_UTF16);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.at("CAF\u00C9").f, 2);
    EXPECT_EQ(rows.at("CAF\u00C9").n_files, 2);
    EXPECT_EQ(rows.at("CR\u00C8ME").f, 1);
    EXPECT_EQ(rows.at("TH\u00C9").f, 1);
}

TEST_F(DevodoreTreeTest, TheStopRequestEndsTheChunkAndKeepsTheCounts) {
    StartRun();
    ASSERT_TRUE(CountText("one two two"));
    global_panic_state = panic_stop;
    CountText("three four");
    global_panic_state = panic_no_panic;
    const auto rows = Types();
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at("TWO").f, 2);
}

// The character kinds as the reader gives them.
constexpr std::uint16_t kLetter = 0x0301;  // defined, alpha, upper
constexpr std::uint16_t kDigit = 0x0284;   // defined, digit, hex digit
constexpr std::uint16_t kDefined = 0x0200; // defined and nothing else
constexpr std::uint16_t kPunct = 0x0210;
constexpr std::uint16_t kSpace = 0x0248;
constexpr std::uint16_t kRemoved = 0x0800;
constexpr std::uint16_t kSentenceEnd = 0x8000 | 15;
constexpr std::uint16_t kFiller = 0x8800;

// One chunk of one-byte text with a kind for each character, as a pattern:
// 'a' letter, '9' digit, 'd' only defined, ',' punctuation, ' ' space, 'x'
// removed, '|' sentence end, '~' neutral filler.
std::vector<std::uint16_t> KindsOf(const std::string& pattern) {
    std::vector<std::uint16_t> kinds;
    for (char c : pattern)
        kinds.push_back(c == 'a'   ? kLetter
                        : c == '9' ? kDigit
                        : c == 'd' ? kDefined
                        : c == ',' ? kPunct
                        : c == 'x' ? kRemoved
                        : c == '|' ? kSentenceEnd
                        : c == '~' ? kFiller
                                   : kSpace);
    return kinds;
}

TEST_F(DevodoreTreeTest, TheKindsOfTheCharactersCutTheWords) {
    std::string far_cut_text = "ABXD ";
    std::string far_cut_kinds = "aaaa ";
    for (int n = 0; n < 40; ++n) {
        far_cut_text += "EF ";
        far_cut_kinds += "aa ";
    }
    far_cut_text += "ABXD ";
    far_cut_kinds += "aaxa ";
    struct Case {
        const char* text;
        const char* kinds;
        std::map<std::string, std::int32_t> types;
        std::int32_t running_words;
    };
    const Case cases[] = {
        // Only defined stays inside a word; punctuation ends it.
        {"AB'CD,EF GH ", "aadaa,aa aa ", {{"AB'CD", 1}, {"EF", 1}, {"GH", 1}}, 3},
        // A removed character cuts the word there.
        {"AB#CD EF ", "aaxaa aa ", {{"AB", 1}, {"EF", 1}}, 2},
        // The same text counted whole before, near or many words before, is
        // no help to a word it cuts.
        {"ABXD ABXD ", "aaaa aaxa ", {{"ABXD", 1}, {"AB", 1}}, 2},
        {far_cut_text.c_str(), far_cut_kinds.c_str(), {{"ABXD", 1}, {"EF", 40}, {"AB", 1}}, 42},
        // Digits start and join words; fillers and markers end them.
        {"3RD 1984~AB|AB ", "9aa 9999~aa|aa ", {{"3RD", 1}, {"1984", 1}, {"AB", 2}}, 4},
        // The same far into long words, where letters are passed eight at a
        // time.
        {"ABCDEFGHIJ#KL ABCDEFGHI'JKLMNOPQR,ST ",
         "aaaaaaaaaaxaa aaaaaaaaadaaaaaaaaa,aa ",
         {{"ABCDEFGHIJ", 1}, {"ABCDEFGHI'JKLMNOPQR", 1}, {"ST", 1}},
         3},
        {"ABCDEFGHIJKLMNOPQ1984~AB|ABCDEFGHIJKLMNOPQRSTUVWX",
         "aaaaaaaaaaaaaaaaa9999~aa|aaaaaaaaaaaaaaaaaaaaaaaa",
         {{"ABCDEFGHIJKLMNOPQ1984", 1}, {"AB", 1}, {"ABCDEFGHIJKLMNOPQRSTUVWX", 1}},
         3},
        // Words met again beside longer words with the same start, followed
        // by letters after punctuation, and at the chunk's very end.
        {"ABC,ABCD AB ABCDEFGHIJKLMNO,ABCDEFGHIJKLMNOP AB,ABC ABCD ABCDEFGHIJKLMNO ABCDEFGHIJKLMNOP AB",
         "aaa,aaaa aa aaaaaaaaaaaaaaa,aaaaaaaaaaaaaaaa aa,aaa aaaa aaaaaaaaaaaaaaa aaaaaaaaaaaaaaaa aa",
         {{"AB", 3}, {"ABC", 2}, {"ABCD", 2}, {"ABCDEFGHIJKLMNO", 2}, {"ABCDEFGHIJKLMNOP", 2}},
         11},
        // Nothing but separators.
        {" ,, ~ ", " ,, ~ ", {}, 0},
    };
    devodore.case_sensitivity = cs_sensitive;
    for (const Case& c : cases) {
        StartRun();
        StartDevodoreText(*tree, *partner, 1);
        std::string text = c.text;
        text.push_back('\0'); // the terminator the reader leaves after a chunk
        const std::vector<std::uint16_t> kinds = KindsOf(c.kinds);
        ASSERT_EQ(kinds.size() + 1, text.size()) << c.text;
        ASSERT_TRUE(tree->Processed_Buffer(text.data(), kinds.data(), static_cast<std::int32_t>(kinds.size()),
                                           0, false));
        std::map<std::string, std::int32_t> types;
        for (const auto& [word, row] : Types())
            types[word] = row.f;
        EXPECT_EQ(types, c.types) << c.text;
        EXPECT_EQ(tree->Clearables.wd_contagems[0], c.running_words) << c.text;
    }
}

TEST_F(DevodoreTreeTest, AOneByteTextAfterAUtf16OneHasItsWordsAtTheirBytes) {
    // Once a UTF-16 text has turned the run to UTF-16, a one-byte text is
    // widened character for character to be counted: its words still stand
    // at their bytes in the file, one a character, and fall in the
    // divisions of those bytes.
    divisions = {8, 16, 24, 32, 40};
    StartRun();
    std::string wide_text = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"\u0434\u0430 \u043D\u0435\u0442"))
        wide_text += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    ASSERT_TRUE(CountText(wide_text));
    ASSERT_TRUE(tree->TreeInUnicode());
    const std::string text = "AB CD EF GH IJ KL MN OP QR ST UV";
    partner->bytes_done = 0;
    ASSERT_TRUE(CountText(text));
    tree->BuildPtrArray(nullptr, nullptr);
    std::map<std::string, std::vector<std::int32_t>> counted;
    for (void* item : tree->BuiltArray()) {
        const auto* rec = static_cast<const Devodore_tree_rec*>(item);
        const std::string word = Utf16ToUtf8(static_cast<const char16_t*>(rec->w));
        if (word.size() == 2 && word[0] >= 'A' && word[0] <= 'Z')
            for (std::size_t k = 0; k < rec->division_freqs.size(); ++k)
                counted[word].push_back(rec->division_freqs[k]);
    }
    ASSERT_EQ(counted.size(), 11u);
    for (std::size_t at = 0; at < text.size(); at += 3) {
        std::vector<std::int32_t> expected(divisions.size());
        if (const std::int32_t d = CorrectDivision(static_cast<std::int64_t>(at), divisions); d >= 0)
            ++expected[static_cast<std::size_t>(d)];
        EXPECT_EQ(counted[text.substr(at, 2)], expected) << text.substr(at, 2);
    }
}

TEST_F(DevodoreTreeTest, WordsAreFoundAlikeWhereverTheyFallAmongTheKindsLookedAtTogether) {
    // Words of letters alone are found from the kinds of many characters at
    // once; every other word, a word longer than such a stretch and the
    // words near the chunk's end, character by character. The same words,
    // moved along by one space at a time, fall everywhere across those
    // stretches.
    const std::pair<std::string, std::string> pieces[] = {
        {"ABXD ", "aaxa "},
        {"EF,", "aa,"},
        {"3RD ", "9aa "},
        {"AB'CD ", "aadaa "},
        {std::string(45, 'Q') + " ", std::string(45, 'a') + " "},
        {std::string(70, 'R') + ",", std::string(70, 'a') + ","},
        {"AB|AB ", "aa|aa "},
        {"ZZ~ZZ ", "aa~aa "},
    };
    const std::map<std::string, std::int32_t> expected = {{"AB", 3},
                                                          {"EF", 31},
                                                          {"3RD", 1},
                                                          {"AB'CD", 1},
                                                          {std::string(45, 'Q'), 1},
                                                          {std::string(49, 'R') + "+", 1},
                                                          {"ZZ", 2}};
    devodore.case_sensitivity = cs_sensitive;
    for (std::size_t shift = 0; shift < 140; ++shift) {
        std::string text(shift, ' ');
        std::string kind_pattern(shift, ' ');
        for (const auto& [piece, kinds] : pieces) {
            text += piece;
            kind_pattern += kinds;
        }
        for (int n = 0; n < 30; ++n) {
            text += "EF ";
            kind_pattern += "aa ";
        }
        StartRun();
        StartDevodoreText(*tree, *partner, 1);
        text.push_back('\0'); // the terminator the reader leaves after a chunk
        const std::vector<std::uint16_t> kinds = KindsOf(kind_pattern);
        ASSERT_TRUE(tree->Processed_Buffer(text.data(), kinds.data(), static_cast<std::int32_t>(kinds.size()),
                                           0, false));
        std::map<std::string, std::int32_t> types;
        for (const auto& [word, row] : Types())
            types[word] = row.f;
        EXPECT_EQ(types, expected) << "shift " << shift;
        EXPECT_EQ(tree->Clearables.wd_contagems[0], 40) << "shift " << shift;
        EXPECT_EQ(tree->ftemp_stats.base.text_info[1].n, 1) << "shift " << shift;
    }
}

TEST_F(DevodoreTreeTest, TheTagTreatmentDecidesWordAndPrefix) {
    // "<N>dog cat <N>dog": the tag's characters carry tag number 1, so the
    // words with it start at the tag and keep it as their inline tag.
    constexpr std::uint16_t kTag1 = 0x0800 | 1;
    const std::string chunk = "<N>dog cat <N>dog ";
    std::vector<std::uint16_t> kinds;
    for (size_t i = 0; i < chunk.size(); ++i)
        kinds.push_back(chunk[i] == ' ' ? kSpace : (i < 3 || (i >= 11 && i < 14)) ? kTag1 : kLetter);
    struct Case {
        TVoxtalTagTreatment treatment;
        std::map<std::pair<std::string, std::string>, std::int32_t> rows; // (word, prefix) -> f
    };
    const Case cases[] = {
        {wltt_exclude_tags, {{{"dog", ""}, 2}, {{"cat", ""}, 1}}},
        {wltt_include_tags, {{{"dog", "<N>"}, 2}, {{"cat", ""}, 1}}},
        {wltt_exclude_words, {{{"<N>", ""}, 2}, {{"", ""}, 1}}},
        {wltt_only_tagged_words, {{{"dog", "<N>"}, 2}}},
    };
    devodore.case_sensitivity = cs_sensitive;
    for (const Case& c : cases) {
        settings.Devodore_tag_treatment = c.treatment;
        StartRun();
        StartDevodoreText(*tree, *partner, 1);
        std::string text = chunk + '\0';
        ASSERT_TRUE(tree->Processed_Buffer(text.data(), kinds.data(), static_cast<std::int32_t>(kinds.size()),
                                           0, false));
        EXPECT_TRUE(tree->ATextHasTags);
        std::map<std::pair<std::string, std::string>, std::int32_t> rows;
        tree->BuildPtrArray(nullptr, nullptr);
        for (void* item : tree->BuiltArray()) {
            const auto* rec = static_cast<const Devodore_tree_rec*>(item);
            rows[{static_cast<const char*>(rec->w), static_cast<const char*>(rec->prefixo_or_tag)}] = rec->f;
        }
        EXPECT_EQ(rows, c.rows) << int(c.treatment);
        // Three letters each, the tag's characters not counted.
        EXPECT_EQ(tree->ftemp_stats.base.word_lengths[3], 3) << int(c.treatment);
    }
}

TEST_F(DevodoreTreeTest, WordsKeptOutOfTheTreeAreGatheredInTheTreesOrder) {
    // A worker's tree keeps the words its table finds out of the tree and
    // puts them in order when gathered; whatever happens between its texts,
    // it gathers what a tree holding every word gathers. A chunk is its
    // words in order; "<N>" before a word is a tag (tag number 1).
    static constexpr std::uint16_t kTag1 = 0x0800 | 1;
    enum class TStep { text, release, wide, clear };
    struct TCase {
        const char* name;
        std::vector<std::pair<TStep, std::string>> steps;
    };
    const std::string first = "zebra apple mango apple kiwi banana ";
    const std::string second = "banana cherry apple longwordofmanyletters zebra date ";
    // More word types than the first two slabs of records hold (512 and
    // 1024) and than the first table of words takes, some too long to be
    // held in their entries; met again in the opposite order.
    std::vector<std::string> types;
    for (int i = 0; i < 2000; ++i) {
        std::string word;
        for (int n = i; word.empty() || n > 0; n /= 26)
            word += static_cast<char>('a' + n % 26);
        types.push_back(i % 7 == 0 ? word + "followedbyalongtail" : word);
    }
    std::string many;
    std::string many_again;
    for (std::size_t i = 0; i < types.size(); ++i) {
        many += types[i] + " ";
        many_again += types[types.size() - 1 - i] + " " + types[i / 3] + " ";
    }
    const TCase cases[] = {
        {"only words found through the table", {{TStep::text, first}, {TStep::text, second}}},
        {"a tag after words kept out",
         {{TStep::text, first}, {TStep::text, "<N>dog apple "}, {TStep::text, second}}},
        {"the run turning to UTF-16", {{TStep::text, first}, {TStep::wide, second}, {TStep::wide, first}}},
        {"counting on after the table was let go",
         {{TStep::text, first}, {TStep::release, ""}, {TStep::text, second}}},
        {"a tree emptied and seeded again",
         {{TStep::text, second}, {TStep::clear, ""}, {TStep::text, first}}},
        {"words filling several slabs and a grown table",
         {{TStep::text, many}, {TStep::text, many_again}, {TStep::text, first}}},
        {"several slabs of words put into the tree by a tag",
         {{TStep::text, many}, {TStep::text, "<N>dog apple "}, {TStep::text, many_again}}},
        {"several slabs of words counted on after the table was let go",
         {{TStep::text, many}, {TStep::release, ""}, {TStep::text, many_again}}},
        {"several slabs of words emptied and counted again",
         {{TStep::text, many}, {TStep::clear, ""}, {TStep::text, many_again}}},
    };
    using TRows = std::vector<std::tuple<std::string, std::int32_t, std::int32_t>>;
    // A worker's tree with a large share of a run's texts starts its table
    // of words on a huge page.
    enum class TTree { holding_every_word, keeping_words_out, keeping_words_out_from_a_huge_table };
    const auto gathered = [this](const std::vector<std::pair<TStep, std::string>>& steps, TTree kind) {
        StartRun();
        if (kind != TTree::holding_every_word)
            tree->OrderWordsOnlyWhenGathered();
        if (kind == TTree::keeping_words_out_from_a_huge_table)
            tree->StartWordTableOnHugePage();
        std::int32_t fnum = 0;
        for (const auto& [step, words] : steps) {
            if (step == TStep::release) {
                tree->ReleaseWordCache();
                continue;
            }
            if (step == TStep::clear) {
                tree->Clear();
                tree->Seed_Tree();
                continue;
            }
            std::vector<std::uint16_t> kinds;
            bool in_tag = false;
            for (const char c : words) {
                in_tag = in_tag || c == '<';
                kinds.push_back(c == ' ' ? kSpace : in_tag ? kTag1 : kLetter);
                in_tag = in_tag && c != '>';
            }
            StartDevodoreText(*tree, *partner, ++fnum);
            const auto size = static_cast<std::int32_t>(kinds.size());
            if (step == TStep::wide) {
                tree->TurnToFormOf(fc_UTF16);
                std::u16string text(words.begin(), words.end());
                text.push_back(0);
                EXPECT_TRUE(tree->Processed_Buffer(text.data(), kinds.data(), size, 0, true));
            } else {
                std::string text = words + '\0';
                EXPECT_TRUE(tree->Processed_Buffer(text.data(), kinds.data(), size, 0, false));
            }
        }
        TRows rows;
        const bool wide = tree->TreeInUnicode();
        for (const Devodore_tree_rec* rec : tree->WordsInOrder())
            rows.emplace_back(wide ? Utf16ToUtf8(static_cast<const char16_t*>(rec->w))
                                   : std::string(static_cast<const char*>(rec->w)),
                              rec->f, rec->n_files);
        EXPECT_EQ(static_cast<std::size_t>(tree->TypesCounted()), rows.size());
        return rows;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TRows in_tree = gathered(c.steps, TTree::holding_every_word);
        ASSERT_GE(in_tree.size(), 5u);
        EXPECT_EQ(gathered(c.steps, TTree::keeping_words_out), in_tree);
        EXPECT_EQ(gathered(c.steps, TTree::keeping_words_out_from_a_huge_table), in_tree);
    }
}

TEST_F(DevodoreTreeTest, SentenceEndsMakeSentenceLengths) {
    devodore.case_sensitivity = cs_sensitive;
    StartRun();
    const TDevodoreTextStart start = StartDevodoreText(*tree, *partner, 1);
    TTagsFoundArray found{};
    found[kSentenceEnd - 0x8000 - 14] = 1;
    tree->SetArrayOfTagsFound(found);
    std::string text = "AB CD|EF GH IJ|KL \0";
    const std::vector<std::uint16_t> kinds = KindsOf("aa aa|aa aa aa|aa ");
    ASSERT_TRUE(
        tree->Processed_Buffer(text.data(), kinds.data(), static_cast<std::int32_t>(kinds.size()), 0, false));
    EndDevodoreText(*tree, *partner, 1, 0, start);
    const Tone_text_stats_rec_old_base& stats = TextStats(0);
    // Sentences of 2 and 3 words, then the last one of 1 ends with the text.
    EXPECT_EQ(stats.text_info[sentence_stats].n, 3);
    EXPECT_FLOAT_EQ(stats.text_info[sentence_stats].mean, 2.0f);
    EXPECT_FLOAT_EQ(stats.text_info[sentence_stats].std_dev, 1.0f);
    EXPECT_EQ(stats.text_info[word_stats].n, 6);
}

TEST_F(DevodoreTreeTest, WordsOfEveryLengthAreFoundAgainInBothWidths) {
    // Lengths around the 15 bytes a word may have to be held in its table
    // entry, in one-byte and in UTF-16 text (where 7 letters fill 14 bytes).
    std::vector<std::string> words;
    for (int length : {1, 6, 7, 8, 14, 15, 16, 17, 40})
        words.push_back(std::string(static_cast<size_t>(length) - 1, 'q') +
                        static_cast<char>('a' + length % 26));
    std::string text;
    for (int round = 1; round <= 3; ++round)
        for (size_t i = 0; i < words.size(); ++i)
            if (round == 1 || i % round == 0)
                text += words[i] + " ";
    for (const bool wide : {false, true}) {
        StartRun();
        std::u16string wide_text(text.begin(), text.end());
        ASSERT_TRUE(CountText(wide ? Utf16LeWithMark(wide_text) : text));
        ASSERT_TRUE(CountText(wide ? Utf16LeWithMark(wide_text) : text));
        const auto rows = Types();
        ASSERT_EQ(rows.size(), words.size()) << wide;
        for (size_t i = 0; i < words.size(); ++i) {
            std::string upper = words[i];
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const int per_text = 1 + (i % 2 == 0) + (i % 3 == 0);
            ASSERT_TRUE(rows.count(upper)) << upper;
            EXPECT_EQ(rows.at(upper).f, 2 * per_text) << upper << " wide " << wide;
            EXPECT_EQ(rows.at(upper).n_files, 2) << upper;
        }
    }
    // A tree emptied and seeded again for the next list counts afresh.
    tree->Clear();
    tree->Seed_Tree();
    ASSERT_TRUE(CountText("qqqqqqqqqqqqqqqr again"));
    const auto again = Types();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again.at("QQQQQQQQQQQQQQQR").f, 1);
}

TEST_F(DevodoreTreeTest, AWordAlreadyCountedAllocatesNothing) {
    // Short words, held in their table entries, and words of 16 bytes and
    // more, whose texts the table keeps apart.
    for (const std::string stem : {"type", "longtypenumbered"}) {
        auto tokens = [&stem](int n) {
            std::string text;
            for (int i = 0; i < n; ++i)
                text.append(stem).append(std::to_string(i % 50)).append(i % 10 == 9 ? ".\n" : " ");
            return text;
        };
        StartRun();
        ASSERT_TRUE(CountText(tokens(50)));
        Write(u"small.txt", tokens(10000));
        Write(u"large.txt", tokens(100000));
        // Texts of both sizes first, so that the reader's memory and the
        // statistics list have grown to what the measured texts need.
        for (const char16_t* name : {u"large.txt", u"small.txt", u"large.txt", u"small.txt"})
            ASSERT_TRUE(CountFile(Path(name)));
        std::uint64_t counted[2] = {};
        for (int i = 0; i < 2; ++i) {
            const UnicodeString path = Path(i == 0 ? u"small.txt" : u"large.txt");
            const test_support::AllocationScope scope;
            ASSERT_TRUE(CountFile(path));
            counted[i] = scope.Count();
        }
        EXPECT_EQ(counted[0], counted[1]) << stem;
        EXPECT_EQ(tree->TypesCounted(), 50) << stem;
        std::string upper = stem + "7";
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(Types().at(upper).f, 1 + 3 * (200 + 2000)) << stem;
    }
}

TEST_F(DevodoreTreeTest, WordsMetInSortedOrderKeepTheTreeAsShallowAsShuffledOnes) {
    // 30,000 distinct Cyrillic words of three letters, as a dictionary
    // lists them, then the same words shuffled: the tree's depth follows
    // the number of words, not their script or order.
    constexpr int kWords = 30000;
    std::vector<std::u16string> words;
    for (int i = 0; i < kWords; ++i)
        words.push_back({static_cast<char16_t>(u'\u0430' + i / 1024),
                         static_cast<char16_t>(u'\u0430' + i / 32 % 32),
                         static_cast<char16_t>(u'\u0430' + i % 32)});
    std::vector<std::u16string> shuffled = words;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // The tallest a balanced tree of the words and the seeds may grow.
    const int bound = static_cast<int>(1.4405 * std::log2(kWords + kDevodoreSeedCount + 2.0) - 0.3277);
    for (const auto* order : {&words, &shuffled}) {
        std::u16string text;
        for (const std::u16string& w : *order)
            text += w + u"\n";
        StartRun();
        ASSERT_TRUE(CountText(Utf16LeWithMark(text)));
        EXPECT_EQ(tree->TypesCounted(), kWords);
        EXPECT_LE(tree->Height(), bound);
        const auto rows = Walk();
        ASSERT_EQ(list->Count(), kWords);
        // The rows come in the words' order whichever order they were met in.
        for (std::int32_t i = 0; i < list->Count(); i += 997) {
            std::u16string upper = words[static_cast<size_t>(i)];
            for (char16_t& c : upper)
                c = static_cast<char16_t>(c - 0x20);
            EXPECT_EQ(static_cast<const char16_t*>(list->Entry(i)->data.w), upper) << i;
        }
    }
}

// ---------------------------------------------------------------------------
// End to end: one sentence in four encodings, one of them inside a zip

class DevodoreEndToEndTest : public DevodoreTreeTest {
protected:
    // "Café crème, café noir." as UTF-8, code page 1252, UTF-16LE and a
    // UTF-8 zip member; the names in the order they are counted.
    std::vector<std::pair<UnicodeString, std::int32_t>> WriteCorpus() {
        const std::string utf8 = "Caf\xC3\xA9 cr\xC3\xA8me, caf\xC3\xA9 noir.";
        Write(u"utf8.txt", utf8);
        Write(u"ansi.txt", "Caf\xE9 cr\xE8me, caf\xE9 noir.");
        Write(u"utf16.txt", Utf16LeWithMark(u"Caf\u00E9 cr\u00E8me, caf\u00E9 noir."));
        TZipArchive zip;
        zip.Create(Path(u"texts.zip"));
        zip.AddMember(u"member.txt", utf8);
        zip.Close();
        return {{Path(u"utf8.txt"), 0},
                {Path(u"ansi.txt"), 0},
                {Path(u"utf16.txt"), 0},
                {Path(u"texts.zip") + u"\\member.txt", 1}};
    }
    void ExpectCorpusCounts(const std::map<std::string, Row>& rows, const char* where) {
        ASSERT_EQ(rows.size(), 3u) << where;
        for (const auto& [word, per_file] : {std::pair{"CAF\u00C9", 2}, {"CR\u00C8ME", 1}, {"NOIR", 1}}) {
            ASSERT_TRUE(rows.count(word)) << where << " " << word;
            EXPECT_EQ(rows.at(word).f, 4 * per_file) << where << " " << word;
            EXPECT_EQ(rows.at(word).n_files, 4) << where << " " << word;
        }
    }
    static std::map<std::string, Row> RowsOf(TKNDevoDore& l) {
        std::map<std::string, Row> rows;
        for (std::int32_t i = 0; i < l.Count(); ++i) {
            const TDevodore_entry_rec& d = l.Entry(i)->data;
            rows[Utf16ToUtf8(static_cast<const char16_t*>(d.w))] = Row{d.f, d.n_files};
        }
        return rows;
    }
};

TEST_F(DevodoreEndToEndTest, FourEncodingsMakeOneListAndOneIndex) {
    const auto corpus = WriteCorpus();
    StartRun();
    for (const auto& [name, zipnum] : corpus)
        ASSERT_TRUE(CountFile(name, zipnum)) << Utf16ToUtf8(name);
    EXPECT_TRUE(partner->duds.empty());
    Walk();
    ASSERT_EQ(list->TextFormat(), fc_UTF16);
    ExpectCorpusCounts(RowsOf(*list), "list");
    EXPECT_EQ(partner->stats->Count(), 4);
    EXPECT_EQ(partner->stats->Overall_stats.base.overall_token_count, 16);

    // The list streamed out and read back.
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    stream.SetPosition(0);
    auto back = CreateKNList<TKNDevoDore>(&partner->holder, 1, lt_word_list);
    ASSERT_TRUE(back->ReadFromStream(stream));
    ExpectCorpusCounts(RowsOf(*back), "list read back");

    // The same texts into an index, which is saved and reopened showing
    // every type.
    TDevodore_index_settings_rec index_settings{};
    GetDevodoreIndexSettings(index_settings);
    index_settings.min_index_show_freq = 1;
    SetDevodoreIndexSettings(index_settings);
    StartRun();
    const UnicodeString index_name = Path(u"corpus.lst");
    {
        TIndexHandler index(partner.get(), list.get(), partner->stats.get(), index_name, ifom_create);
        ASSERT_TRUE(index.LoadedTheFiles());
        ASSERT_TRUE(index.ReadyToStartComputing());
        partner->index = &index;
        for (const auto& [name, zipnum] : corpus)
            ASSERT_TRUE(CountFile(name, zipnum)) << Utf16ToUtf8(name);
        EXPECT_EQ(partner->stats->Overall_stats.base.entries, 3);
        EXPECT_EQ(tree->TypesCounted(), 0) << "an index run counts into the index, not the tree";
        ASSERT_TRUE(index.ProcessAfterWordHandling(4, nullptr));
        partner->index = nullptr;
    }
    TIndexHandler reopened(partner.get(), list.get(), nullptr, index_name, ifom_read_only);
    ASSERT_TRUE(reopened.LoadedTheFiles());
    EXPECT_EQ(reopened.NumberOfTypes(), 3);
    std::map<std::string, Row> indexed;
    for (const char16_t* word : {u"CAF\u00C9", u"CR\u00C8ME", u"NOIR"}) {
        const std::int32_t n = reopened.WordNumberFromWord(word);
        ASSERT_GE(n, 0) << Utf16ToUtf8(word);
        const PIndexTypeRec type = reopened.PointerFromWordType(n);
        ASSERT_NE(type, nullptr);
        indexed[Utf16ToUtf8(word)] = Row{type->freq, type->n_texts};
        EXPECT_EQ(reopened.ListOfAllContextsToAWord(word)->Count(), type->freq);
    }
    ExpectCorpusCounts(indexed, "reopened index");
}

// ---------------------------------------------------------------------------
// The user's plug-in

fs::path PluginFile() {
    return fs::read_symlink("/proc/self/exe").parent_path() / "libkn_devodore_test_plugin.so";
}

class DevodorePluginTest : public DevodoreTreeTest {
protected:
    UnicodeString CopyOfPlugin(const std::string& name, fs::perms mode) {
        const fs::path copy = fs::path(Utf16ToUtf8(folder_)) / name;
        fs::copy_file(PluginFile(), copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, mode);
        return Utf8ToUtf16(copy.string());
    }
    std::map<std::string, Row> CountWithPlugin(const UnicodeString& library) {
        SetUseUserFilter(true, 0);
        SetUserDLLFileName(library.c_str());
        StartRun();
        EXPECT_TRUE(CountText("the go went go went went"));
        return Walk();
    }
};

TEST_F(DevodorePluginTest, APluginDropsAndMergesWords) {
    ASSERT_TRUE(fs::exists(PluginFile()));
    const auto rows = CountWithPlugin(
        CopyOfPlugin("plugin.so", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec));
    EXPECT_TRUE(tree->canUserFilter);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at("GO").f, 5);
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(DevodorePluginTest, APluginThatOthersCanWriteIsNotLoaded) {
    const auto writable = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read;
    for (const auto& library : {CopyOfPlugin("shared.so", writable), UnicodeString(u"relative/plugin.so")}) {
        const auto rows = CountWithPlugin(library);
        EXPECT_FALSE(tree->canUserFilter) << Utf16ToUtf8(library);
        EXPECT_EQ(Global_LibraryRecs[0].FPointer, nullptr);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows.at("GO").f, 2);
        EXPECT_EQ(rows.at("THE").f, 1);
        EXPECT_EQ(rows.at("WENT").f, 3);
    }
}

TEST_F(DevodorePluginTest, TheSwitchOffLeavesThePluginUnloaded) {
    SetUserDLLFileName(CopyOfPlugin("plugin.so", fs::perms::owner_all).c_str());
    StartRun();
    ASSERT_TRUE(CountText("the go went"));
    EXPECT_FALSE(tree->canUserFilter);
    EXPECT_EQ(Walk().size(), 3u);
}

TEST(DevodoreDivisionCountsTest, CountsStayExactAcrossEveryWayTheyAreHeld) {
    // Held in place (1, 2), as bytes (3 to 8), in storage given (9): counts
    // stepping past what a byte holds, and sums as the merge of threads adds
    // them, come out as plain counts do; a copy keeps them.
    for (const std::size_t n : {1u, 2u, 3u, 8u, 9u}) {
        SCOPED_TRACE(n);
        std::vector<std::int32_t> storage(n);
        TDivisionFreqs counts;
        counts.AssignZeros(
            n, TDivisionFreqs::HeldInPlace(n) || TDivisionFreqs::PackedInPlace(n) ? nullptr : storage.data());
        std::vector<std::int32_t> expected(n);
        const auto add = [&](std::size_t k, std::int32_t x) {
            if (!counts.Added(k, x)) {
                EXPECT_TRUE(TDivisionFreqs::PackedInPlace(n)) << "only bytes run out of room";
                counts.Widen();
                ASSERT_TRUE(counts.Added(k, x));
            }
            expected[k] += x;
        };
        for (int step = 0; step < 300; ++step)
            add(0, 1);
        add(n - 1, 255);
        add(n - 1, 0);
        add(n / 2, 70000);
        const TDivisionFreqs copy = counts;
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_EQ(counts[k], expected[k]) << k;
            EXPECT_EQ(copy[k], expected[k]) << k;
        }
    }
}

} // namespace
} // namespace kn
