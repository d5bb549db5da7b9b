// The key-words holder's plots (a zudedevance of a source text the test
// writes, with key-word lists built in the test), its links and link
// clusters over plot rows made in the test, and the workbook of a batch.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/kw_excel.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/workbook_reader.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/sheetbridge.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace kn {
namespace {

// Drives a key-words holder through plotting, linking, saving and workbook output and compares the
// rows it ends up with. Data goes from key words and a source text to plot rows, and from those
// rows to links and clusters, so plots must be marked as computed before links can be made. The
// base fixture puts process-wide settings into a known state for each test. One derived fixture
// builds plot rows by hand, which gives exact control over distances; the other counts small texts
// into word lists on disk and computes key words from them. Link limits and key-word thresholds
// travel through a shared settings record, which the fixtures read, change and store back.
class KWHolderPlotsTest : public TempFileFixture {
protected:
    KWHolderPlotsTest() : TempFileFixture(u"kw_holder_plots") {}

    // The settings changed here belong to the whole process, so each one is put into a fixed
    // state: a test that ran earlier could have left silent running, a panic state or a failure
    // message behind. The current tool is saved before it is switched, so that TearDown can give
    // back the value found here.
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        SetUseUserFilter(false, tt_tindral);
        SetRandomising(false);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        Global_run_without_error_messages = false;
        Global_FailureMessage.clear();
        StartKvaneMinimalProgress();
        test_support::UseEnglishWordListSettings();
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        BatchProcedures = TBatchProceduresRec{};
    }
    // Closing the workbook comes first, so a test that stopped halfway with one open does not pass
    // it on to the next. The holders are locals of the test bodies and are gone by now, which is
    // why the tag handler they point to can be released here.
    void TearDown() override {
        sheetbridge::CloseAnExcelFile();
        Global_run_without_error_messages = false;
        global_panic_state = panic_no_panic;
        Global_batch_mode = false;
        BatchProcedures = TBatchProceduresRec{};
        current_tool_var = saved_tool_;
        tags_.reset();
        TempFileFixture::TearDown();
    }

    // The holder receives the bare address of the fixture's tag handler, and ownership stays with
    // tags_. A holder must therefore not outlive the test body that made it.
    std::unique_ptr<T_WholeZuruvizoHolder> NewHolder() {
        return std::make_unique<T_WholeZuruvizoHolder>(nullptr, nullptr, lt_keyword_list, false, false,
                                                       tags_.get(), nullptr);
    }

    std::unique_ptr<TTextTagHandler> tags_;

private:
    // The tool found at SetUp. The initial value would only matter if TearDown ran without SetUp
    // having got that far.
    tool_type saved_tool_ = tt_zuruvizo;
};

// ---------------------------------------------------------------------------
// Plots

struct KeyWord {
    std::u16string word;
    // LL and BIC are given different values for the same word, so the keyness on a plot row tells
    // which of the two scores it was taken from.
    float LL;
    float BIC;
    // Kept apart from the sign of the scores: AddKeyWords copies this flag as it is, so a row with
    // a score below zero counts as negative only when this is set as well.
    bool negative;
};

// Appends rows in the order given, without sorting or looking for duplicates. Each entry is
// allocated here and handed to the list, and nothing in this function frees it or its word.
void AddKeyWords(TKeyDevoDore& list, const std::vector<KeyWord>& words) {
    for (const KeyWord& k : words) {
        TKeyword_entry_rec d{};
        // A fixed frequency of 1 will do, because the hits of a plot are counted in the source
        // text: KITE is given 1 here and is still expected with 3 hits.
        d.f[0] = 1;
        d.LL = k.LL;
        d.BIC_Score = k.BIC;
        d.negative_score = k.negative ? 1 : 0;
        // The word is stored through an untyped pointer, so nothing but the list's own text format
        // tells how wide its characters are. Storing the wrong kind would make the list misread
        // the word, hence the choice between UTF-16 and UTF-8 here.
        d.w = list.IsTextFormatUnicode() ? static_cast<void*>(MyNewPChar(k.word.c_str()))
                                         : MyNewPAnsichar(Utf16ToUtf8(k.word).c_str());
        list.Add(new TKeyWordEntry(&list, d));
    }
}

// Returns the positions in stored order without sorting them, so comparing with a written-out
// vector checks their order as well as their values. An empty list gives an empty vector, but the
// pointer itself must not be null.
std::vector<std::uint32_t> PositionsOf(const TKWPlot_entry_rec& d) {
    std::vector<std::uint32_t> positions;
    for (std::int32_t i = 0; i < d.plot_positions->Count(); ++i)
        positions.push_back(d.plot_positions->GetAPlot(i).position);
    return positions;
}

// A text of 40 words "xaa xab ..." with some replaced.
std::string Words40(const std::vector<std::pair<int, std::string>>& replaced) {
    std::string text;
    // Counting starts at 1 so that the numbers in `replaced` are the same as the positions
    // expected on the plot rows.
    for (int n = 1; n <= 40; ++n) {
        // The two letters count in base 26: word 1 is "xab", word 26 is "xba" and word 40 is
        // "xbo". No filler word occurs twice and none equals a key word used in the tests.
        std::string word = {'x', static_cast<char>('a' + n / 26), static_cast<char>('a' + n % 26)};
        // The loop does not stop at a match, so if one position were given twice the later word
        // would win.
        for (const auto& [at, w] : replaced)
            if (at == n)
                word = w;
        text += (n > 1 ? " " : "") + word;
    }
    return text + ".\n";
}

TEST_F(KWHolderPlotsTest, KeyWordsOfSeveralTextsGetNoPlotsAtOnce) {
    auto holder = NewHolder();
    AddKeyWords(*holder->KWList(), {{u"KITE", 20, 10, false}});
    holder->KWList()->KWSettings.multiple_source_texts = 1;
    // Set to 1 beforehand, so that the 0 expected at the end has to come from ComputePlots itself
    // and not from a fresh holder's starting value.
    holder->KWList()->KWSettings.plot_computed = 1;
    // Its source is missing too, yet nothing is told.
    SetFixedWideText(holder->KWList()->KWSettings.source_text_filename, Path(u"gone.txt"));
    MessageBoxTestMode boxes;
    EXPECT_FALSE(holder->ComputePlots());
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(holder->KWList()->KWSettings.plot_computed, 0);
    EXPECT_EQ(holder->Plots().Count(), 0);
}

// Runs the same text twice with a fresh holder each time, once per score. The text is in lower
// case and the key words in capitals, so finding them also shows that case is ignored.
TEST_F(KWHolderPlotsTest, EachPositiveKeyWordFoundGetsAPlotRowAndTheOverallRowSumsThem) {
    Write(u"source.txt", Words40({{3, "kite"}, {9, "sea"}, {12, "wind"}, {20, "kite"}, {33, "kite"}}));
    for (const bool bic : {false, true}) {
        SCOPED_TRACE(bic);
        auto holder = NewHolder();
        TKN_zuruvizo_settings_type32& s = holder->KWList()->KWSettings;
        SetFixedWideText(s.source_text_filename, Path(u"source.txt"));
        s.plot_keyness_uses_BIC_score = bic ? 1 : 0;
        // MOON is not in the text, SEA is a negative key word.
        AddKeyWords(*holder->KWList(), {{u"MOON", 50, 40, false},
                                        {u"KITE", 30, 25, false},
                                        {u"SEA", -12, -3, true},
                                        {u"WIND", 8, 6, false}});
        ASSERT_TRUE(holder->ComputePlots());
        EXPECT_EQ(holder->KWList()->KWSettings.plot_computed, 1);
        TKWPlotList& plots = holder->Plots();
        ASSERT_EQ(plots.Count(), 2);
        const TKWPlot_entry_rec kite = plots.Entry(0)->data;
        const TKWPlot_entry_rec wind = plots.Entry(1)->data;
        EXPECT_EQ(plots.Entry(0)->MainWordOnly(), u"KITE");
        EXPECT_EQ(plots.Entry(1)->MainWordOnly(), u"WIND");
        // Numbered by the zudedevance's plot rows, not by the key-word rows.
        EXPECT_EQ(kite.wd_entry_number, 1);
        // WIND is fourth in the key-word list but second among the plots, since MOON and SEA
        // produce no row.
        EXPECT_EQ(wind.wd_entry_number, 2);
        EXPECT_EQ(kite.hits, 3);
        EXPECT_EQ(wind.hits, 1);
        // The scores are whole numbers that a float holds exactly, so plain equality is enough
        // here.
        EXPECT_EQ(kite.plot_keyness, bic ? 25.0f : 30.0f);
        EXPECT_EQ(wind.plot_keyness, bic ? 6.0f : 8.0f);
        // The running words the zudedevance counted scale every row: all 40
        // words of the text, its first one too.
        EXPECT_EQ(kite.words_in_file, 40);
        EXPECT_EQ(wind.words_in_file, kite.words_in_file);
        EXPECT_EQ(PositionsOf(kite), (std::vector<std::uint32_t>{3, 20, 33}));
        EXPECT_EQ(PositionsOf(wind), std::vector<std::uint32_t>{12});
        // PlotData counts the overall row as 0, while Entry(0) is the first plotted word. The two
        // indexes are therefore one apart for the same word.
        const TKWPlot_entry_rec overall = plots.PlotData(0);
        EXPECT_TRUE(overall.IsOverallEntry);
        EXPECT_EQ(plots.OverallPlotEntry->MainWordOnly(), u"Overall");
        EXPECT_EQ(overall.hits, kite.hits + wind.hits);
        EXPECT_EQ(overall.words_in_file, kite.words_in_file);
        // The overall row is expected to hold both words' positions merged in text order: 3, 20,
        // 33 and 12 become 3, 12, 20, 33. Appending one word's positions after the other's would
        // fail this check.
        std::vector<std::uint32_t> all = PositionsOf(kite);
        all.push_back(PositionsOf(wind)[0]);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(PositionsOf(overall), all);
        EXPECT_EQ(plots.words_in_file, kite.words_in_file);
        EXPECT_TRUE(plots.reliable_Kwlink_numbers);
    }
}

// The source text exists and can be read, which sets this apart from the missing-file case: the
// false result comes from having nothing to plot. The flag must stay 0, or later steps would treat
// the empty list as computed.
TEST_F(KWHolderPlotsTest, NoKeyWordFoundMakesNoPlots) {
    Write(u"source.txt", Words40({}));
    auto holder = NewHolder();
    SetFixedWideText(holder->KWList()->KWSettings.source_text_filename, Path(u"source.txt"));
    AddKeyWords(*holder->KWList(), {{u"MOON", 50, 40, false}, {u"SEA", -12, -3, true}});
    EXPECT_FALSE(holder->ComputePlots());
    EXPECT_EQ(holder->Plots().Count(), 0);
    EXPECT_EQ(holder->KWList()->KWSettings.plot_computed, 0);
}

TEST_F(KWHolderPlotsTest, AMissingSourceTextIsToldOnceAndUnderSilentRunningOnlyKept) {
    auto holder = NewHolder();
    AddKeyWords(*holder->KWList(), {{u"KITE", 20, 10, false}});
    SetFixedWideText(holder->KWList()->KWSettings.source_text_filename, Path(u"gone.txt"));
    MessageBoxTestMode boxes;
    // One answer is queued for two calls, as the second call on the same holder is expected to
    // show no box.
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(holder->ComputePlots());
    EXPECT_FALSE(holder->ComputePlots());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"gone.txt"), UnicodeString::npos);

    Global_run_without_error_messages = true;
    // A second holder is needed, because the first has already told of its file and would stay
    // quiet for that reason alone. This one has no key words, so the missing text is noticed even
    // with an empty list.
    auto silent = NewHolder();
    SetFixedWideText(silent->KWList()->KWSettings.source_text_filename, Path(u"gone.txt"));
    EXPECT_FALSE(silent->ComputePlots());
    // The count is still the 1 from the first holder, which shows that silent running added no
    // box. The message goes to the global failure text instead.
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(Global_FailureMessage, u"Couldn't find file called " + Path(u"gone.txt"));
}

// ---------------------------------------------------------------------------
// Links and link clusters, over plot rows made here

struct PlotRow {
    std::u16string word;
    // Word numbers in an imagined text; no text is read. Their count becomes the hits of the row,
    // and the values used in these tests stay below the 1000 words that Plotted gives each row.
    std::vector<std::uint32_t> positions;
};

// Thresholds are set low so that in most tests the span alone decides whether two words are
// linked. A span is the difference of two positions, so neighbours are at span 1. The least number
// of linked words is 1, which drops link rows that end up empty; tests that want to see those rows
// set it to 0.
TLinksMaxMinRec Limits(std::int32_t min_span, std::int32_t max_span) {
    TLinksMaxMinRec limits{};
    limits.min_cluster_freq = 1;
    limits.min_linked_KW_types = 1;
    limits.max_links = 100;
    limits.min_strength = 1;
    limits.min_span = min_span;
    limits.max_span = max_span;
    return limits;
}

class KWLinksTest : public KWHolderPlotsTest {
protected:
    // A holder whose plots are the rows given, numbered 1, 2... as made, with
    // the link settings in the shared record and the holder's span.
    std::unique_ptr<T_WholeZuruvizoHolder> Plotted(const std::vector<PlotRow>& rows,
                                                   const TLinksMaxMinRec& limits) {
        TKN_zuruvizo_settings_type32 shared{};
        // The record is read before it is changed, so settings other than the link limits keep the
        // values they had.
        GetZuruvizoSettings(true, shared);
        shared.links_max_min = limits;
        SetZuruvizoSettings(shared);
        auto holder = NewHolder();
        holder->fmin_link_span = limits.min_span;
        holder->fmax_link_span = limits.max_span;
        TKWPlotList& plots = holder->Plots();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            TKWPlot_entry_rec d{};
            d.words_in_file = 1000;
            d.divisions = 8;
            d.hits = static_cast<std::int32_t>(rows[i].positions.size());
            // This number, counted from 1, is what link rows use to refer to a word:
            // link_wordtype_nums_1based equals the place in `rows` plus one.
            d.wd_entry_number = static_cast<std::int32_t>(i) + 1;
            // The size and the number of divisions repeat the two fields set above, and should be
            // changed together with them. The list is allocated here and passed on inside the
            // record, so it is not freed in this function.
            d.plot_positions = new TGeneralPlotDataList(1000, 8);
            for (std::uint32_t p : rows[i].positions)
                d.plot_positions->Add(TV2GeneralPlotDataRec{p, u""});
            auto* entry = new TKWPlotEntry(&plots, d, false);
            entry->SetAWordAsString(0, 1, rows[i].word);
            plots.Add(entry);
        }
        // Claims the plots are done although ComputePlots never ran. Without this flag
        // ComputeAllLinks would empty the link and cluster lists and leave nothing to check.
        holder->KWList()->KWSettings.plot_computed = 1;
        return holder;
    }
    // Pairs each cluster's text with its frequency in list order, so that one comparison covers
    // the content, the order and the absence of further rows.
    static std::vector<std::pair<UnicodeString, std::int32_t>> Clusters(T_WholeZuruvizoHolder& holder) {
        std::vector<std::pair<UnicodeString, std::int32_t>> clusters;
        for (std::int32_t i = 0; i < holder.ClusterList().Count(); ++i)
            clusters.emplace_back(holder.ClusterList().ClusterData(i).cluster,
                                  holder.ClusterList().ClusterData(i).freq);
        return clusters;
    }
    static std::vector<UnicodeString> LinkWords(T_WholeZuruvizoHolder& holder) {
        std::vector<UnicodeString> words;
        for (std::int32_t i = 0; i < holder.KWLinks().Count(); ++i)
            words.push_back(holder.KWLinks().Entry(i)->MainWordOnly());
        return words;
    }
};

// A distance of d leaves d - 1 words between the two, and the cluster shows one dot for each. With
// X at 10 and Y at 14 there are three words between, so the text is "X [...] Y" and the search
// word has three asterisks. Neighbours have no bracket at all.
TEST_F(KWLinksTest, TheDistanceBetweenTwoKeyWordsShowsInTheirClusterAndItsSearchWord) {
    struct Case {
        std::uint32_t y_at;
        const char16_t* cluster;
        const char16_t* search_word;
    };
    const Case cases[] = {
        {11, u"X Y", u"X Y"},
        {12, u"X [.] Y", u"X * Y"},
        {14, u"X [...] Y", u"X * * * Y"},
        // The word met first in the text comes first.
        {7, u"Y [..] X", u"Y * * X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y_at);
        // The rows are given as X, then Y in each case, so the case with Y at 7 shows that the
        // cluster follows the order in the text and not the order of the rows.
        auto holder = Plotted({{u"X", {10}}, {u"Y", {c.y_at}}}, Limits(1, 5));
        EXPECT_TRUE(holder->ComputeAllLinks());
        const std::vector<std::pair<UnicodeString, std::int32_t>> expected{{c.cluster, 1}};
        EXPECT_EQ(Clusters(*holder), expected);
        EXPECT_EQ(TKWClusterList::ClusterAsZudedevanceSW(c.cluster), c.search_word);
    }
    // A text without a gap is a search word as it stands.
    EXPECT_EQ(TKWClusterList::ClusterAsZudedevanceSW(u"KITE WIND"), u"KITE WIND");
}

// Positions 10 and 11 are at distance 1, which a least span of 1 lets in and one of 2 shuts out.
// The cluster list, the link list and the token count on the plot row must agree on this.
TEST_F(KWLinksTest, NeighboursAreNotLinkedWhenTheLeastSpanIsTwo) {
    for (const std::int32_t min_span : {1, 2}) {
        SCOPED_TRACE(min_span);
        auto holder = Plotted({{u"X", {10}}, {u"Y", {11}}}, Limits(min_span, 5));
        holder->ComputeAllLinks();
        EXPECT_EQ(holder->ClusterList().Count(), min_span == 1 ? 1 : 0);
        EXPECT_EQ(holder->KWLinks().Count(), min_span == 1 ? 1 : 0);
        EXPECT_EQ(holder->Plots().Entry(0)->data.link_tokens, min_span == 1 ? 1 : 0);
    }
}

TEST_F(KWLinksTest, LinksCountPairsWithinTheSpanStrongestFirstAndOnlyToLaterRows) {
    TLinksMaxMinRec limits = Limits(1, 5);
    // The pairs within 5 words are 10-12, 20-22 and 30-31. Others are too far apart: 20 and 12
    // differ by 8, as do 30 and 22, and the nearest Y and Z, 22 and 31, differ by 9.
    auto holder = Plotted({{u"X", {10, 20, 30}}, {u"Y", {12, 22}}, {u"Z", {31}}}, limits);
    holder->ComputeAllLinks();
    // X meets Y twice and Z once; Y and Z never meet, and Z, the last row,
    // has no later row to link to: both end empty and are left out.
    ASSERT_EQ(LinkWords(*holder), std::vector<UnicodeString>{u"X"});
    const TKWLink_entry_rec x = holder->KWLinks().LinkData(0);
    EXPECT_EQ(x.hits, 3);
    ASSERT_EQ(x.linked_words_info.size(), 2u);
    // The linked word is named by its plot row number: 2 is Y. It comes before Z because it has
    // two links against one.
    EXPECT_EQ(x.linked_words_info[0].link_wordtype_nums_1based, 2);
    EXPECT_EQ(x.linked_words_info[0].freq, 2);
    EXPECT_EQ(x.linked_words_info[1].link_wordtype_nums_1based, 3);
    EXPECT_EQ(x.linked_words_info[1].freq, 1);
    EXPECT_EQ(holder->KWLinks().LinkedWordsText(0), u"Y,Z");
    // Unlike the link rows, the token counts run both ways: Y and Z get no link row of their own,
    // yet they carry the 2 and 1 links that X has with them.
    EXPECT_EQ(holder->Plots().Entry(0)->data.link_tokens, 3);
    EXPECT_EQ(holder->Plots().Entry(1)->data.link_tokens, 2);
    EXPECT_EQ(holder->Plots().Entry(2)->data.link_tokens, 1);
    const std::vector<std::pair<UnicodeString, std::int32_t>> clusters{{u"X [.] Y", 2}, {u"X Z", 1}};
    EXPECT_EQ(Clusters(*holder), clusters);

    // The least strength and cluster frequency cut what is weaker.
    limits.min_strength = 2;
    limits.min_cluster_freq = 2;
    // With both limits at 2, the single meeting of X and Z falls below the strength limit and its
    // cluster below the frequency limit. X and Y meet exactly twice and stay, so the limits
    // include their own value.
    auto strong = Plotted({{u"X", {10, 20, 30}}, {u"Y", {12, 22}}, {u"Z", {31}}}, limits);
    strong->ComputeAllLinks();
    ASSERT_EQ(strong->KWLinks().Count(), 1);
    ASSERT_EQ(strong->KWLinks().LinkData(0).linked_words_info.size(), 1u);
    EXPECT_EQ(strong->KWLinks().LinkData(0).linked_words_info[0].link_wordtype_nums_1based, 2);
    const std::vector<std::pair<UnicodeString, std::int32_t>> frequent{{u"X [.] Y", 2}};
    EXPECT_EQ(Clusters(*strong), frequent);

    // Without the least number of linked words every row stays, sorted by
    // word.
    limits = Limits(1, 5);
    limits.min_linked_KW_types = 0;
    // The rows go in as Z, X, Y so that the alphabetical result cannot be the order they were made
    // in.
    auto all = Plotted({{u"Z", {31}}, {u"X", {10, 20, 30}}, {u"Y", {12, 22}}}, limits);
    all->ComputeAllLinks();
    EXPECT_EQ(LinkWords(*all), (std::vector<UnicodeString>{u"X", u"Y", u"Z"}));
}

// The limit is on a word's own positions, not on the links found. X with 4 positions is over a
// limit of 3 and disappears even though empty link rows are allowed here, while Y with exactly 3
// stays. Y's neighbours were all X, so it is left with no links and no cluster forms.
TEST_F(KWLinksTest, AKeyWordWithMoreThanMaxLinksPositionsTakesNoPart) {
    TLinksMaxMinRec limits = Limits(1, 5);
    limits.max_links = 3;
    limits.min_linked_KW_types = 0;
    auto holder = Plotted({{u"X", {10, 20, 30, 40}}, {u"Y", {11, 21, 31}}}, limits);
    holder->ComputeAllLinks();
    EXPECT_TRUE(holder->KWLinks().links_limit_reached);
    EXPECT_EQ(LinkWords(*holder), std::vector<UnicodeString>{u"Y"});
    EXPECT_TRUE(holder->KWLinks().LinkData(0).linked_words_info.empty());
    EXPECT_EQ(holder->ClusterList().Count(), 0);

    // Raising the limit to exactly X's 4 positions brings X back, so the limit itself is still
    // allowed.
    limits.max_links = 4;
    auto within = Plotted({{u"X", {10, 20, 30, 40}}, {u"Y", {11, 21, 31}}}, limits);
    within->ComputeAllLinks();
    EXPECT_FALSE(within->KWLinks().links_limit_reached);
    EXPECT_EQ(LinkWords(*within), (std::vector<UnicodeString>{u"X", u"Y"}));
}

TEST_F(KWLinksTest, WithoutPlotsTheListsAreEmptied) {
    auto holder = Plotted({{u"X", {10}}, {u"Y", {12}}}, Limits(1, 5));
    holder->ComputeAllLinks();
    ASSERT_EQ(holder->ClusterList().Count(), 1);
    // Only the flag is cleared; the plot rows remain in the holder. The flag, not the number of
    // rows, decides whether there is anything to link, and emptying the lists still counts as
    // success.
    holder->KWList()->KWSettings.plot_computed = 0;
    EXPECT_TRUE(holder->ComputeAllLinks());
    EXPECT_EQ(holder->ClusterList().Count(), 0);
    EXPECT_EQ(holder->KWLinks().Count(), 0);
}

TEST_F(KWLinksTest, ALinkRowStreamsItsHitsNegativeAndReadsThemBack) {
    // Y at 12 is within reach of X at 10 alone, so X has one link but five positions. That keeps
    // the hits and the link frequency apart in the checks below.
    auto holder = Plotted({{u"X", {10, 20, 30, 40, 50}}, {u"Y", {12}}}, Limits(1, 5));
    holder->ComputeAllLinks();
    ASSERT_EQ(holder->KWLinks().Count(), 1);
    TKWLinkEntry& row = *holder->KWLinks().Entry(0);
    ASSERT_EQ(row.data.hits, 5);
    TMemoryStream stream;
    ASSERT_TRUE(row.SaveToStream(stream));
    const auto* bytes = static_cast<const unsigned char*>(stream.Memory());
    // The first four bytes are -5 as a little-endian 32-bit integer in two's complement. Code that
    // reads such a row must turn the sign back, as the expected 5 after reading shows.
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 4),
              (std::vector<unsigned char>{0xFB, 0xFF, 0xFF, 0xFF}));
    // Saving leaves the stream at its end, so it has to be rewound before the row can be read.
    stream.SetPosition(0);
    TKWLinkEntry read(&holder->KWLinks());
    ASSERT_TRUE(read.ReadFromStream(stream));
    EXPECT_EQ(read.data.hits, 5);
    EXPECT_EQ(read.MainWordOnly(), u"X");
    ASSERT_EQ(read.data.linked_words_info.size(), 1u);
    EXPECT_EQ(read.data.linked_words_info[0].freq, 1);
}

// ---------------------------------------------------------------------------
// The workbook of a batch

using test_support::Workbook;

// 600 running words without the texts' key words.
std::string ReferenceText() {
    std::string all;
    // One round has 6 + 6 + 6 + 2 = 20 words, and 30 rounds make the 600.
    for (int i = 0; i < 30; ++i)
        all += "The cat sat on the mat. The dog sat on the log. A cat and a dog sat. The end. ";
    return all;
}

class KWBatchWorkbookTest : public KWHolderPlotsTest {
protected:
    // Key-word thresholds are set wide enough for a word with two occurrences, such as WIND, to
    // become key. Negative key words are left out, so words typical of the reference text cannot
    // add rows to the sheets.
    void SetUp() override {
        KWHolderPlotsTest::SetUp();
        TKN_zuruvizo_settings_type32 s{};
        GetZuruvizoSettings(true, s);
        s.min_LL_P_value = 0.05f;
        s.min_token_or_texts_freq = 1;
        s.max_wanted = 100;
        s.exclude_negatives = 1;
        s.min_texts_percent = 0;
        s.log_ratio_threshold = 0;
        s.BIC_score_threshold = 0;
        SetZuruvizoSettings(s);
        // The run that needs plots switches this off again before it computes.
        SetFastMinimalProcessing(true, tt_zuruvizo);
        BatchProcedures.BatchRootFolder = Path(u"batch/");
        StartBatchFileLists();
    }

    // The text counted by the word-list holder into a word list saved as
    // `lst`; its full name.
    UnicodeString SavedList(const std::u16string& lst, const std::u16string& text, const std::string& bytes) {
        Write(text, bytes);
        TKNFileDetails chosen(false, tt_devodore);
        // EXPECT is used instead of ASSERT because gtest's ASSERT macros cannot return from a
        // function with a result. A failure is reported and the function goes on, which also lets
        // it restore the tool at the end.
        EXPECT_TRUE(chosen.ToolAddAFile(Path(text)));
        const tool_type tool = current_tool_var;
        // Counting a word list belongs to the other tool, so the current tool is switched for the
        // length of this function and put back before returning. Leaving it switched would make
        // the key-words computing that follows run under the wrong tool.
        current_tool_var = tt_devodore;
        T_WholeDevodoreHolder holder(nullptr, nullptr, lt_word_list, false, false, tags_.get(), nullptr);
        std::int32_t converted = -1;
        EXPECT_TRUE(holder.MakeDevodore(chosen, simple_list, lt_word_list, converted));
        EXPECT_TRUE(holder.SaveToFile(Path(lst), 0, 0, 0));
        current_tool_var = tool;
        return Path(lst);
    }

    // A batch of the two texts with a workbook open that is written to
    // `workbook`.
    std::unique_ptr<T_WholeZuruvizoHolder> RunBatch(const UnicodeString& workbook) {
        const UnicodeString reference = SavedList(u"ref.lst", u"ref.txt", ReferenceText());
        // KITE occurs 4 times in the first text and 9 times in the second, and WIND twice in the
        // first. The summary sheets are expected to add these up to 13 and 2.
        const UnicodeString a = SavedList(u"a.lst", u"a.txt", "kite kite kite kite wind wind.");
        const UnicodeString b =
            SavedList(u"b.lst", u"b.txt", "kite kite kite kite kite kite kite kite kite.");
        auto holder = NewHolder();
        // The file name is set before the workbook is started, and the summary sheets exist before
        // the first text is handled. That is why they come ahead of the texts' own sheets.
        holder->ResultsToExcelFilename = workbook;
        holder->DoStartAnExcelFile(exc_in_kw_batch, *holder->KWList());
        TStringList names;
        names.Add(a);
        names.Add(b);
        const TKNComputeResultRec result =
            holder->ComputeKWs(names, reference, u"", one_batchfile_holding_individual_data,
                               KW_each_word_in_both, lt_keyword_list, false);
        EXPECT_EQ(result.OK, 1);
        EXPECT_EQ(holder->KWSheetCount, 2);
        return holder;
    }
};

TEST_F(KWBatchWorkbookTest, EachTextGetsASheetAndTheSummariesCountEveryKeyWordOfTheBatch) {
    auto holder = RunBatch(Path(u"kw.xlsx"));
    // The batch must have closed the workbook by itself, as the reader below opens the finished
    // file from disk.
    EXPECT_FALSE(sheetbridge::ExcelFileAssigned());
    Workbook book(Path(u"kw.xlsx"));
    EXPECT_EQ(book.SheetNames(),
              (std::vector<std::string>{"Frequency", "Alphabetical", "Details", "A.TXT", "B.TXT"}));
    // Sheet 4: the first text's name over its key words' grid.
    EXPECT_EQ(book.Cell(4, "A1"), "A.TXT");
    // The expected headings are asked from the list instead of being written out, so the test
    // checks that the sheet agrees with the grid. Grid columns 0, 1 and 2 are sheet columns A, B
    // and C.
    TKeyDevoDore& list = *holder->KWList();
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(book.Cell(4, std::string(1, static_cast<char>('A' + i)) + "2"),
                  Utf16ToUtf8(list.OneGridHeading(i, list.BaseGridKindOf()).heading))
            << i;
    EXPECT_EQ(book.Cell(4, "B3"), "KITE");
    EXPECT_EQ(book.Cell(4, "C3"), "4");
    EXPECT_EQ(book.Cell(4, "B4"), "WIND");
    EXPECT_EQ(book.Cell(4, "C4"), "2");
    // Sheet 3: one column per text, its name over its words in order.
    EXPECT_EQ(book.Cell(3, "B2"), "A.TXT");
    EXPECT_EQ(book.Cell(3, "B3"), "KITE");
    EXPECT_EQ(book.Cell(3, "B4"), "WIND");
    EXPECT_EQ(book.Cell(3, "C2"), "B.TXT");
    EXPECT_EQ(book.Cell(3, "C3"), "KITE");
    // The second text has a single key word, so its column ends where the first text's column
    // still shows WIND.
    EXPECT_EQ(book.Cell(3, "C4"), "");
    EXPECT_EQ(book.Cell(3, "A1"), "DETAILS");
    // Sheet 1 by frequency, sheet 2 alphabetically: word, frequency, texts.
    EXPECT_EQ(book.Cell(1, "A1"), "SORT: FREQUENCY");
    EXPECT_EQ(book.Cell(2, "A1"), "SORT: ALPHABETICAL");
    for (const int sheet : {1, 2}) {
        SCOPED_TRACE(sheet);
        EXPECT_EQ(book.Cell(sheet, "B2"), "Words");
        EXPECT_EQ(book.Cell(sheet, "C2"), "Frequency");
        EXPECT_EQ(book.Cell(sheet, "D2"), "Texts");
        // Three cells are joined for one comparison: "KITE", "13" and "2", that is 4 + 9
        // occurrences in 2 texts. Below it, "WIND21" is 2 occurrences in 1 text.
        EXPECT_EQ(book.Cell(sheet, "B3") + book.Cell(sheet, "C3") + book.Cell(sheet, "D3"), "KITE132");
        EXPECT_EQ(book.Cell(sheet, "B4") + book.Cell(sheet, "C4") + book.Cell(sheet, "D4"), "WIND21");
        // An empty third row shows that KITE, key in both texts, was merged into one row.
        EXPECT_EQ(book.Cell(sheet, "B5"), "");
    }
}

TEST_F(KWBatchWorkbookTest, AWorkbookThatCannotBeWrittenIsToldAsNotSaved) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    const UnicodeString workbook = Path(u"no/such/folder/kw.xlsx");
    // The returned holder is dropped at once. RunBatch still expects the computing to succeed and
    // two sheets to be counted, so a workbook that cannot be saved does not turn the batch itself
    // into a failure.
    RunBatch(workbook);
    EXPECT_FALSE(sheetbridge::ExcelFileAssigned());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(workbook), UnicodeString::npos)
        << Utf16ToUtf8(boxes.Transcript()[0].Text);
    EXPECT_FALSE(FileExists(workbook));
}

TEST_F(KWBatchWorkbookTest, ABatchWithoutKeyWordsWritesNoWorkbook) {
    auto holder = NewHolder();
    holder->ResultsToExcelFilename = Path(u"none.xlsx");
    holder->DoStartAnExcelFile(exc_in_kw_batch, *holder->KWList());
    // The three summary sheets are there from the start, so a workbook with sheets but no key
    // words is what gets finished below.
    EXPECT_EQ(sheetbridge::ExcelSheetCount(), 3);
    EXPECT_EQ(sheetbridge::ExcelSheetName(3), u"Details");
    // The tree stays empty and has no result list, which stands for a batch that found nothing.
    // Finishing must then leave no file and show no box.
    TKWExcelTree tree(nullptr);
    MessageBoxTestMode boxes;
    FinishKWSpreadsheet(*holder, *holder->KWList(), tree);
    EXPECT_FALSE(FileExists(Path(u"none.xlsx")));
    EXPECT_TRUE(boxes.Transcript().empty());
}

// A run over a real text with plots wanted: the plots come from the text,
// the links from the plots, and the ".pmn" keeps all three lists.
TEST_F(KWBatchWorkbookTest, ARunPlotsItsKeyWordsAndTheResultReadsBackWithPlotsAndLinks) {
    // The fixture turned fast processing on; it is turned off here because this run has to make
    // plots as part of ComputeKWs.
    SetFastMinimalProcessing(false, tt_zuruvizo);
    TKN_zuruvizo_settings_type32 s{};
    GetZuruvizoSettings(true, s);
    s.links_max_min = Limits(1, 3);
    SetZuruvizoSettings(s);
    const UnicodeString reference = SavedList(u"ref.lst", u"ref.txt", ReferenceText());
    // Words are numbered across sentence ends, which puts "kite" at 1, 5, 10 and 13. "wind" at 3,
    // 6 and 12 lies within three words of them, so links are bound to exist.
    const UnicodeString a =
        SavedList(u"a.lst", u"a.txt", "kite and wind. the kite wind. a cat sat. kite sky wind kite.");
    auto holder = NewHolder();
    TStringList names;
    names.Add(a);
    ASSERT_EQ(
        holder->ComputeKWs(names, reference, u"", simple_list, KW_each_word_in_both, lt_keyword_list, false)
            .OK,
        1);
    ASSERT_EQ(holder->KWList()->KWSettings.plot_computed, 1);
    TKWPlotList& plots = holder->Plots();
    // The search gives a number below 0 when the word is not found. Asserting this first keeps the
    // next line from using such a number as an index.
    ASSERT_GE(plots.Find_WordStr(u"KITE", cs_anyhow), 0);
    const TKWPlot_entry_rec kite = plots.Entry(plots.Find_WordStr(u"KITE", cs_anyhow))->data;
    EXPECT_EQ(PositionsOf(kite), (std::vector<std::uint32_t>{1, 5, 10, 13}));
    ASSERT_TRUE(holder->ComputeAllLinks());
    ASSERT_GT(holder->KWLinks().Count(), 0);
    ASSERT_GT(holder->ClusterList().Count(), 0);

    // Saving comes after the links are computed, since the file is to hold them too. The holder
    // stays alive as the yardstick for the one that reads the file.
    ASSERT_TRUE(holder->SaveToFile(Path(u"a.pmn"), 0, 0, 0));
    auto read = NewHolder();
    ASSERT_EQ(read->ReadWholeFromFile(Path(u"a.pmn"), tt_zuruvizo).b1, 1);
    EXPECT_EQ(read->KWList()->KWSettings.plot_computed, 1);
    // The counts are asserted, not just expected, because the loops below use one index for both
    // holders.
    ASSERT_EQ(read->Plots().Count(), plots.Count());
    for (std::int32_t i = 0; i < plots.Count(); ++i) {
        EXPECT_EQ(read->Plots().Entry(i)->MainWordOnly(), plots.Entry(i)->MainWordOnly());
        EXPECT_EQ(PositionsOf(read->Plots().Entry(i)->data), PositionsOf(plots.Entry(i)->data));
        EXPECT_EQ(read->Plots().Entry(i)->data.link_tokens, plots.Entry(i)->data.link_tokens);
    }
    // The overall row lies outside the loop above, which goes through the plotted words, so its
    // positions are compared separately.
    EXPECT_EQ(PositionsOf(read->Plots().PlotData(0)), PositionsOf(plots.PlotData(0)));
    ASSERT_EQ(read->KWLinks().Count(), holder->KWLinks().Count());
    for (std::int32_t i = 0; i < holder->KWLinks().Count(); ++i)
        EXPECT_EQ(read->KWLinks().LinkedWordsText(i), holder->KWLinks().LinkedWordsText(i));
    ASSERT_EQ(read->ClusterList().Count(), holder->ClusterList().Count());
    for (std::int32_t i = 0; i < holder->ClusterList().Count(); ++i)
        EXPECT_EQ(read->ClusterList().ClusterData(i).cluster, holder->ClusterList().ClusterData(i).cluster);
}

TEST_F(KWBatchWorkbookTest, TheWordsOfTheBatchAddUpInTheTreeByText) {
    // Declared before the tree, which keeps its address, so that it is destroyed after it.
    TStringListWith2LongintRec results;
    TKWExcelTree tree(&results);
    tree.AddWord({u"KITE", 4, 1, 1});
    tree.AddWord({u"WIND", 2, 1, 1});
    tree.AddWord({u"KITE", 9, 2, 1});
    // A second count from the same text adds to the frequency only.
    tree.AddWord({u"KITE", 1, 2, 1});
    // Moves the totals into the list given to the constructor. KITE comes to 4 + 9 + 1 = 14 in
    // long0, while long1 counts its texts and stays at 2.
    tree.FillResults();
    ASSERT_EQ(results.Count(), 2);
    EXPECT_EQ(results[0], u"KITE");
    EXPECT_EQ(results.GetOne(0).long0, 14);
    EXPECT_EQ(results.GetOne(0).long1, 2);
    EXPECT_EQ(results[1], u"WIND");
    EXPECT_EQ(results.GetOne(1).long1, 1);
}

// ---------------------------------------------------------------------------
// Grid cells and sorts of the plot, link and cluster lists

std::vector<UnicodeString> PlotWords(TKWPlotList& plots) {
    std::vector<UnicodeString> words;
    for (std::int32_t i = 0; i < plots.Count(); ++i)
        words.push_back(plots.Entry(i)->MainWordOnly());
    return words;
}

TEST_F(KWLinksTest, PlotRowsSortByEachKindAndAClickAsksForItsKind) {
    auto holder = Plotted({{u"bee", {50, 60}}, {u"Ant", {30}}, {u"cow", {5, 6, 7}}}, Limits(1, 5));
    TKWPlotList& plots = holder->Plots();
    // The values are listed in the order the rows were made: bee, Ant, cow. Within each kind they
    // all differ, so each sort has a single right answer.
    const float dispersion[] = {0.5f, 0.25f, 0.75f};
    const float keyness[] = {20, 40, 10};
    const std::int32_t tokens[] = {1, 7, 3};
    for (std::int32_t i = 0; i < 3; ++i) {
        plots.Entry(i)->data.dispersion = dispersion[i];
        plots.Entry(i)->data.plot_keyness = keyness[i];
        plots.Entry(i)->data.link_tokens = tokens[i];
    }
    struct Case {
        std::int32_t column;
        std::int32_t kind;
        bool ascending;
        std::vector<UnicodeString> order;
    };
    const Case cases[] = {
        {1, kwplot_word, true, {u"Ant", u"bee", u"cow"}},
        {2, kwplot_dispersion, true, {u"Ant", u"bee", u"cow"}},
        {3, kwplot_keyness, false, {u"Ant", u"bee", u"cow"}},
        {4, kwplot_link_tokens, false, {u"Ant", u"cow", u"bee"}},
        {5, kwplot_hits, false, {u"cow", u"bee", u"Ant"}},
        {6, kwplot_first_position, true, {u"cow", u"Ant", u"bee"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(plots.HeaderColumnToSortNeeded(main_sort, c.column), c.kind);
        // Goes back to the defaults before one sort is replaced, so that a case does not inherit
        // settings from the case before it.
        plots.SetSortSettingsToDefault(true);
        plots.Set1Sort(main_sort, c.kind);
        plots.SetSortAscending(main_sort, c.ascending);
        // The last argument is the index of the last row to sort, not the number of rows.
        plots.DoASort(-1, 0, plots.Count() - 1);
        EXPECT_EQ(PlotWords(plots), c.order);
    }
    // A new order sorts by keyness, greatest first.
    plots.SetSortSettingsToDefault(true);
    plots.DoASort(-1, 0, plots.Count() - 1);
    EXPECT_EQ(PlotWords(plots), (std::vector<UnicodeString>{u"Ant", u"bee", u"cow"}));
    EXPECT_FALSE(plots.GetSortAscending(main_sort));
}

TEST_F(KWLinksTest, PlotCellsGiveTheRowsFiguresWithTheOverallRowFirst) {
    auto holder = Plotted({{u"bee", {50, 60}}, {u"cow", {5}}}, Limits(1, 5));
    TKWPlotList& plots = holder->Plots();
    plots.words_in_file = 1000;
    plots.Entry(0)->data.dispersion = 0.5f;
    plots.Entry(0)->data.plot_keyness = 12.5f;
    plots.Entry(0)->data.link_tokens = 4;
    // Plotted fills in the word rows and leaves the overall row alone, so its hits are set here to
    // the sum, 2 + 1.
    plots.OverallPlotEntry->data.hits = 3;
    struct Case {
        std::int32_t column;
        std::int32_t row; // data row: 0 the overall row
        float value;
    };
    const Case cases[] = {{0, 1, 2}, {2, 1, 0.5f}, {3, 1, 12.5f}, {4, 1, 4}, {5, 1, 2}, {5, 2, 1}, {5, 0, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(plots.NumericalData(c.column, c.row).computed_value, c.value) << c.column << " " << c.row;
    EXPECT_EQ(plots.PlotDataListOfRow(0), plots.OverallPlotEntry->data.plot_positions);
    EXPECT_EQ(plots.PlotDataListOfRow(2), plots.Entry(1)->data.plot_positions);
    // Data rows run from 0 to 2 here, and one past the end gives a null pointer instead of
    // failing.
    EXPECT_EQ(plots.PlotDataListOfRow(3), nullptr);

    ASSERT_NE(plots.GridHeadings(), nullptr);
    // A grid column can stand elsewhere than its original number says, so the two columns are
    // looked up by that number. The -1 remains if one is missing, and the assertions stop the test
    // before it is used as an index.
    std::int32_t word_column = -1;
    std::int32_t plot_column = -1;
    for (std::int32_t i = 0; i < plots.GridHeadings()->Count(); ++i) {
        const std::int32_t original = plots.OneGridHeading(i, plots.BaseGridKindOf()).original_column;
        if (original == 1)
            word_column = i;
        if (original == 6)
            plot_column = i;
    }
    ASSERT_GE(word_column, 0);
    ASSERT_GE(plot_column, 0);
    std::int32_t grid_row = 2; // the first plot row, below the overall row
    const TGrid_data_rec word = plots.DrawgridDataRec(word_column, grid_row, plots.BaseGridKindOf());
    EXPECT_EQ(word.word_details[dgso_main], u"bee");
    // Set afresh so that the second call starts at row 2 whatever the first one did with the
    // variable.
    grid_row = 2;
    const TGrid_data_rec plot = plots.DrawgridDataRec(plot_column, grid_row, plots.BaseGridKindOf());
    EXPECT_EQ(plot.data_type, ddt_plot);
    EXPECT_EQ(plot.plot_mainword, u"bee");
    EXPECT_EQ(plot.plot_data.words_in_file, 1000);
    ASSERT_EQ(plot.plot_data.positions.size(), 2u);
    EXPECT_EQ(plot.plot_data.positions[1].position, 60u);
}

// Each call gives the next row and moves the counter on; source_num counts from 1, and 0 marks the
// end. Dispersion is multiplied by 100 and rounded, so 0.756 becomes 76 and not 75.
TEST_F(KWLinksTest, CloudDataOfPlotsTakeTheCloudColumnAndDispersionTimesAHundred) {
    auto holder = Plotted({{u"bee", {50, 60}}, {u"cow", {5}}}, Limits(1, 5));
    TKWPlotList& plots = holder->Plots();
    plots.Entry(0)->data.dispersion = 0.756f;
    plots.Entry(1)->data.dispersion = 0.1f;
    plots.cloudData.frequency_column = 2;
    plots.cloudData.nextWordCloudNum = 0;
    TWordFreqAndSourceNum first = plots.GetNextCloudDatum();
    EXPECT_EQ(first.source_num, 1);
    EXPECT_EQ(first.w, u"bee");
    EXPECT_EQ(first.f, 76);
    EXPECT_EQ(plots.GetNextCloudDatum().f, 10);
    EXPECT_EQ(plots.GetNextCloudDatum().source_num, 0);
    plots.cloudData.frequency_column = 5;
    // The counter has to go back to 0 whenever the column changes, or the walk would go on from
    // where the last one stopped.
    plots.cloudData.nextWordCloudNum = 0;
    EXPECT_EQ(plots.GetNextCloudDatum().f, 2);
    // A dispersion read from a damaged file may be no number at all.
    plots.Entry(0)->data.dispersion = std::numeric_limits<float>::quiet_NaN();
    // Converting such a value to an integer is undefined in C++, so it has to be caught before the
    // conversion; the datum then counts as 0.
    plots.cloudData.frequency_column = 2;
    plots.cloudData.nextWordCloudNum = 0;
    EXPECT_EQ(plots.GetNextCloudDatum().f, 0);
}

// A has four positions, all far from the other words, so it leads by hits but has no links. X has
// 3 hits and links to two words. Y and Z have no later word within reach, which leaves A, Y and Z
// tied at zero linked words.
TEST_F(KWLinksTest, LinkAndClusterRowsSortByEachKind) {
    TLinksMaxMinRec limits = Limits(1, 5);
    limits.min_linked_KW_types = 0;
    auto holder =
        Plotted({{u"X", {10, 20, 30}}, {u"Y", {12, 22}}, {u"Z", {31}}, {u"A", {100, 200, 300, 400}}}, limits);
    holder->ComputeAllLinks();
    TKWLinkList& links = holder->KWLinks();
    // Sorted by word once computed.
    ASSERT_EQ(LinkWords(*holder), (std::vector<UnicodeString>{u"A", u"X", u"Y", u"Z"}));
    struct Case {
        std::int32_t column;
        std::int32_t kind;
        bool ascending;
        std::vector<UnicodeString> order;
    };
    const Case cases[] = {
        {1, kwlink_word, false, {u"Z", u"Y", u"X", u"A"}},
        {2, kwlink_linked_count, false, {u"X", u"A", u"Y", u"Z"}},
        {3, kwlink_hits, false, {u"A", u"X", u"Y", u"Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(links.HeaderColumnToSortNeeded(main_sort, c.column), c.kind);
        links.SetSortSettingsToDefault(true);
        links.Set1Sort(main_sort, c.kind);
        links.SetSortAscending(main_sort, c.ascending);
        links.DoASort(-1, 0, links.Count() - 1);
        // Rows tied on the kind keep no order of their own: only the first
        // is compared where ties follow.
        EXPECT_EQ(LinkWords(*holder)[0], c.order[0]);
        if (c.kind != kwlink_linked_count) {
            EXPECT_EQ(LinkWords(*holder), c.order);
        }
    }
    EXPECT_EQ(links.HeaderColumnToSortNeeded(main_sort, 4), kwlink_first_linked);
    // Back to the default order by word, which puts A first and X at index 1. The link list has no
    // overall row, so here the data row equals the entry index.
    links.SetSortSettingsToDefault(true);
    links.DoASort(-1, 0, links.Count() - 1);
    ASSERT_EQ(links.Entry(1)->MainWordOnly(), u"X");
    EXPECT_EQ(links.NumericalData(2, 1).computed_value, 2.0f); // X links Y and Z
    EXPECT_EQ(links.NumericalData(3, 1).computed_value, 3.0f);

    TKWClusterList& clusters = holder->ClusterList();
    ASSERT_EQ(clusters.Count(), 2);
    EXPECT_EQ(clusters.HeaderColumnToSortNeeded(main_sort, 2), kwcluster_freq);
    clusters.SetSortSettingsToDefault(true);
    clusters.Set1Sort(main_sort, kwcluster_freq);
    // Ascending order puts the single "X Z" before "X [.] Y", which occurs twice and is therefore
    // row 1.
    clusters.SetSortAscending(main_sort, true);
    clusters.DoASort(-1, 0, clusters.Count() - 1);
    EXPECT_EQ(clusters.ClusterData(0).cluster, u"X Z");
    EXPECT_EQ(clusters.NumericalData(2, 1).computed_value, 2.0f);
    // Comparing raw character codes would keep "X Z" in front, because Z comes just before the
    // opening bracket there. The alphabetical sort is expected to put the bracket first.
    clusters.EnsureAlphabeticalAscendingSort();
    clusters.DoASort(-1, 0, clusters.Count() - 1);
    EXPECT_EQ(clusters.ClusterData(0).cluster, u"X [.] Y");
}

} // namespace
} // namespace kn
