// The moving window: windows, their overlaps and report on their own, then
// computed by the index handler over small indexes built here, and saved.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "platform/rtl/random.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::EnglishTextSettings;
using test_support::TBareList;
using test_support::TIndexTestFixture;
using test_support::TTestPartner;

// ---------------------------------------------------------------------------
// The window on its own, with words from a table

class MovingWindowAlone : public ::testing::Test {
protected:
    // A number outside the table, negative or too high, gives an empty string. The sign is tested
    // before the cast, which would turn a negative number into a huge index.
    UnicodeString Word(std::int32_t n) {
        return n >= 0 && static_cast<std::size_t>(n) < words_.size() ? words_[static_cast<std::size_t>(n)]
                                                                     : UnicodeString();
    }

    // A window of the given types (numbers into words_) appended to the run
    // and ended as the index handler ends it.
    void Window(TMovingWindow& mw, std::int32_t run, std::int32_t start,
                const std::vector<std::uint32_t>& types, bool last = false, std::int32_t min_freq = 0) {
        mw.AddANewWindow(start, run);
        for (const std::uint32_t t : types)
            mw.AddANumber(t, run);
        // Both filters run before the overlap is computed, because the coefficient counts the
        // types still in the window. A minimum of 0 and an empty grammar list take nothing out.
        mw.FilterLowFreqItems(min_freq, run);
        TCardinalList no_grammar;
        mw.FilterGrammarItems(run, no_grammar);
        mw.ComputeOverlapCoefficientWithPrevious(run, last);
        // The end is the window's last token, not the one after it: three types from token 2 end
        // at 4. The three empty texts can be replaced by a second call, as the full report test
        // does.
        mw.DeclareWindowEndInfo(run, start + static_cast<std::int32_t>(types.size()) - 1, u"", u"", u"");
    }

    // The window gets its words by calling back into this fixture, so the fixture must outlive it.
    // A test that wants other words changes the table first.
    std::unique_ptr<TMovingWindow> Make(std::int32_t W, std::int32_t R) {
        return std::make_unique<TMovingWindow>(W, R,
                                               TGetAWordAsStringFunct::Of<&MovingWindowAlone::Word>(this));
    }

    std::vector<UnicodeString> words_ = {u"A", u"B", u"C", u"D", u"E"};
};

// These are positions in words_, so a stands for "A". The reports print the words in lower case.
constexpr std::uint32_t a = 0, b = 1, c = 2, d = 3, e = 4;

// Dice is twice the shared types over the sum of both type counts: b is the one shared type of 2
// and 3, so 2 * 1 / (2 + 3) = 0.4.
TEST_F(MovingWindowAlone, WindowsOfABAndBCDShareOneTypeForADiceOfPointFour) {
    auto mw = Make(3, 1);
    Window(*mw, 0, 0, {a, b});
    Window(*mw, 0, 2, {b, c, d});
    // One value per window: the one after the last window is dropped later.
    EXPECT_EQ(mw->PlotDataHolder->OverlapValues[0], (std::vector<float>{0.4f, 0}));
    EXPECT_TRUE(mw->IsOverlapWord(1, 0, b));
    EXPECT_FALSE(mw->IsOverlapWord(1, 0, c));
    EXPECT_FALSE(mw->IsOverlapWord(0, 0, b)) << "a first window overlaps nothing";
    // Window 2 does not exist; a number past the last window answers false.
    EXPECT_FALSE(mw->IsOverlapWord(2, 0, b));
    EXPECT_FLOAT_EQ(mw->PlotDataHolder->OverlapMax[0], 0.4f);
    // The minimum stays at 0.4 although the list also holds a 0, because the 0 after the last
    // window belongs to no pair.
    EXPECT_FLOAT_EQ(mw->PlotDataHolder->OverlapMin[0], 0.4f);

    // The arguments count from 0 and the text from 1: run 0, window 1, tokens 2 to 4 become run 1,
    // window 2, words 3-5. The twelve dots are the 3, 6 and 3 that stand around the two word
    // texts, both empty here.
    EXPECT_EQ(mw->WindowResultsAsText(0, 1, 3, 2), u"run 1, window 2, words 3-5\r\n"
                                                   u"\t(1 matches, this: 3, last: 2)\r\n"
                                                   u"\tDice coefficient of overlap: 0.400\r\n"
                                                   u"\t\t............");
    // A previous count of -1 marks a window with none before it, and it is printed as it stands.
    // The coefficient of such a window is shown as 0.
    EXPECT_EQ(mw->WindowResultsAsText(0, 0, 2, -1), u"run 1, window 1, words 1-2\r\n"
                                                    u"\t(0 matches, this: 2, last: -1)\r\n"
                                                    u"\tDice coefficient of overlap: 0.000\r\n"
                                                    u"\t\t............");
    // A window number past the end gives an empty text. The XL form gives an empty text even for
    // window 1, which exists.
    EXPECT_EQ(mw->WindowResultsAsText(0, 2, 0, 0), u"");
    EXPECT_EQ(mw->WindowResultsAsXLText(0, 1, 3, 2), u"");
}

TEST_F(MovingWindowAlone, FilteredWindowsAndTheShortLastWindow) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::uint32_t>> windows;
        std::int32_t min_freq;
        std::vector<float> values; // before the last is dropped
    };
    // In the second case one type of two is shared on each side, 2 * 1 / (2 + 2) = 0.5. In the
    // fourth the last window shares c, so it keeps its own 2 * 1 / (2 + 1) = 2 / 3. In the fifth
    // there is no earlier value to take over, so the 0 stays.
    const Case cases[] = {
        // The middle window's types all occur once: with a filter of 2 it has
        // none, and shares nothing with either neighbour.
        {"all below the filter", {{a, a, b, b}, {c, d}, {a, a, b, b}}, 2, {0, 0, 0}},
        {"without the filter", {{a, a, b, b}, {a, d}, {a, a, b, b}}, 0, {0.5f, 0.5f, 0}},
        // A short last window that shares nothing takes the value before.
        {"short last window", {{a, b}, {a, b}, {e}}, 0, {1, 1, 0}},
        {"last window sharing", {{a, b}, {a, c}, {c}}, 0, {0.5f, 2.0f / 3, 0}},
        {"only two windows", {{a, b}, {e}}, 0, {0, 0}},
    };
    for (const Case& k : cases) {
        auto mw = Make(4, 1);
        std::int32_t start = 0;
        for (std::size_t i = 0; i < k.windows.size(); ++i) {
            // The last flag goes to the final window alone, since the borrowing of the value
            // before depends on it.
            Window(*mw, 0, start, k.windows[i], i + 1 == k.windows.size(), k.min_freq);
            start += static_cast<std::int32_t>(k.windows[i].size());
        }
        const auto& got = mw->PlotDataHolder->OverlapValues[0];
        ASSERT_EQ(got.size(), k.values.size()) << k.what;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], k.values[i]) << k.what << " " << i;
    }
}

TEST_F(MovingWindowAlone, TheReportRowsStopAtTheShortestRunsValues) {
    auto mw = Make(10, 2);
    TMovingWindowPlotDataHolder& h = *mw->PlotDataHolder;
    // Two windows each: after the unpaired value is dropped, one value each.
    // Rows counted by windows would read a second value that is not there.
    for (std::int32_t r = 0; r < 2; ++r) {
        Window(*mw, r, 0, {a, b});
        Window(*mw, r, 2, {b, c, d}, true);
        // Each run holds 0.4 and the unpaired 0 here. The 0 has to go before the mean is computed,
        // or the mean would come out as 0.2 and not 0.4.
        h.OverlapValues[static_cast<std::size_t>(r)].pop_back();
        mw->ComputeMeanAndSD(r);
    }
    h.OverlapValues[1].push_back(0.9f); // a longer second run
    const UnicodeString report = mw->ReportText();
    // The 28 characters are the heading with its line end (11), one row of two values (15) and the
    // empty line (2). The empty line straight after row 1 shows that the 0.9 of the longer run got
    // no row.
    EXPECT_EQ(report.substr(0, 28), u"FOR EXCEL\r\n1\t0.400\t0.400\r\n\r\n");
}

TEST_F(MovingWindowAlone, TheReportInFull) {
    auto mw = Make(4, 1);
    mw->TryToAddSection(u"intro", 0);
    mw->TryToAddSection(u"body", 5);
    // The name is already there, so this call must change nothing: the report lists intro once, at
    // token 0.
    mw->TryToAddSection(u"intro", 3);
    Window(*mw, 0, 0, {a, a, b, b});
    // The helper has already ended this window with empty texts. This second call, with the same
    // last token, puts in the texts the report is to show.
    mw->DeclareWindowEndInfo(0, 3, u"intro", u"a a b b", u"a a b b");
    Window(*mw, 0, 4, {b, c, e, e}, true);
    mw->DeclareWindowEndInfo(0, 7, u"intro-body", u"b c e e", u"b b b c e e");
    auto& values = mw->PlotDataHolder->OverlapValues[0];
    values.pop_back();
    mw->ComputeMeanAndSD(0);
    // With windows of 4 a section is near only at a window's very edge: the
    // first window starts where "intro" does, so its pair's value is near.
    mw->ComputeTTest();
    // The section table gives tokens counted from 0 but windows from 1: token 5 lies in tokens 4
    // to 7, which is window 2. The far figures are 0 because the one pair is near, and a single
    // value has a deviation of 0. In the type lists the more frequent type comes first, so e(2)
    // stands before c(1).
    const UnicodeString expected = u"FOR EXCEL\r\n"
                                   u"1\t0.400\r\n"
                                   u"\r\n"
                                   u"SECTION\tWord #\tWindow #\r\n"
                                   u"intro\t0\t1\r\n"
                                   u"body\t5\t2\r\n"
                                   u"\r\n"
                                   u"Mean near overlaps 0.400 (sd 0.000)\r\n"
                                   u"Mean far overlaps 0.000 (sd 0.000)\r\n"
                                   u"\r\n"
                                   u"\r\n"
                                   u"DETAILS\r\n"
                                   u"********** Run 1 *****************\r\n"
                                   u"Min. overlap: 0.400\r\n"
                                   u"Max. overlap: 0.400\r\n"
                                   u"Mean overlap: 0.400\r\n"
                                   u"S.D. overlap: 0.000\r\n"
                                   u"run 1, window 1, words 1-4\r\n"
                                   u"\t(0 matches, this: 2, last: -1)\r\n"
                                   u"\tDice coefficient of overlap: 0.000\r\n"
                                   u"\tintro\t...a a b b......a a b b...\r\n"
                                   u"OVERLAPS: \t\r\n"
                                   u"OTHER: \ta(2),b(2)\r\n"
                                   u"run 1, window 2, words 5-8\r\n"
                                   u"\t(1 matches, this: 3, last: 2)\r\n"
                                   u"\tDice coefficient of overlap: 0.400\r\n"
                                   u"\tintro-body\t...b c e e......b b b c e e...\r\n"
                                   u"OVERLAPS: \tb(1)\r\n"
                                   u"OTHER: \te(2),c(1)\r\n"
                                   u"********** END OF Run 1 *****************\r\n";
    EXPECT_EQ(mw->ReportText(), expected);
}

TEST_F(MovingWindowAlone, AHolderWhosePerRunArraysAreShortIsReportedWithoutReadingPastThem) {
    // As a plot-data file may leave it: two runs, but figures for one.
    auto mw = Make(4, 2);
    TMovingWindowPlotDataHolder& h = *mw->PlotDataHolder;
    // The three arrays are left with one, no and one entry, so each figure of run 1 is missing in
    // its own way: no list of values, no minimum and no mean.
    h.OverlapValues.resize(1);
    h.OverlapMin.clear();
    h.OverlapMean.resize(1);
    Window(*mw, 1, 0, {a, b});
    Window(*mw, 1, 2, {a, c}, true);
    mw->ComputeMeanAndSD(1);
    mw->ComputeTTest();
    // The windows share a, which would make 2 * 1 / (2 + 2) = 0.5, but run 1 has no list to keep
    // the value in, so the text shows 0.000.
    EXPECT_NE(mw->WindowResultsAsText(1, 1, 2, 2).find(u"Dice coefficient of overlap: 0.000"),
              UnicodeString::npos);
    const UnicodeString report = mw->ReportText();
    // The missing minimum is printed as 0.000 too, and the run still gets its block in the
    // details.
    EXPECT_NE(report.find(u"********** Run 2 *****************\r\nMin. overlap: 0.000\r\n"),
              UnicodeString::npos);
}

TEST_F(MovingWindowAlone, LongTypeListsBreakAtACommaAfter120CharactersOnTabbedLines) {
    // The table is replaced before the window is made, with 40 words so that the list is far
    // longer than one line.
    words_.clear();
    std::vector<std::uint32_t> types;
    for (std::uint32_t i = 0; i < 40; ++i) {
        words_.push_back(u"Word" + IntToStr(static_cast<std::int32_t>(i)));
        types.push_back(i);
    }
    auto mw = Make(40, 1);
    Window(*mw, 0, 0, types, true);
    const UnicodeString report = mw->ReportText();
    const std::size_t other = report.find(u"OTHER: \tword0(1),word1(1),");
    ASSERT_NE(other, UnicodeString::npos);
    // Skips the 7 characters of "OTHER: ", so the tail starts at the tab. Ten entries such as
    // "word0(1)," take 9 characters each and the later ones 10, so 120 is reached after word12: 90
    // + 30.
    const UnicodeString tail = report.substr(other + 7);
    const std::size_t first_break = tail.find(u"\r\n");
    EXPECT_GE(first_break, 120u);
    EXPECT_EQ(tail[first_break - 1], u',');
    // The line end is two characters, so the next line starts at first_break + 2, and it has to
    // start with a tab as the first one does.
    EXPECT_EQ(tail[first_break + 2], u'\t');
}

TEST_F(MovingWindowAlone, WindowsNearASectionStartAreComparedWithTheOthers) {
    auto mw = Make(20, 1);
    // Windows of 20 tokens: 0-19, 20-39, 40-59, 60-79; a section starts at
    // token 42, within 2 (20 div 10) of window 2's first token only (3 from
    // window 1's last), and at 82, near only window 3, which ends no pair.
    mw->TryToAddSection(u"s", 42);
    mw->TryToAddSection(u"t", 82);
    TMovingWindowPlotDataHolder& h = *mw->PlotDataHolder;
    for (std::int32_t k = 0; k < 4; ++k) {
        // The windows are added straight to the holder, without words, since the near and far
        // comparison needs no more than their first and last tokens and the values.
        TMovingWindowRec* w = h.AddAWindow(20 * k, 0);
        w->window_ended = 20 * k + 19;
    }
    // Replaces the four zeros that adding the windows put there. Value k belongs to windows k and
    // k + 1, so four windows have three values.
    h.OverlapValues[0] = {0.2f, 0.4f, 0.6f};
    mw->ComputeTTest();
    // A pair counts as near through its first window: window 2 gives 0.6. The value 0.4 of windows
    // 1 and 2 is far, although its second window is the one near the section.
    EXPECT_FLOAT_EQ(h.mean_section_near_overlaps, 0.6f);
    EXPECT_FLOAT_EQ(h.sd_section_near_overlaps, 0);
    EXPECT_FLOAT_EQ(h.mean_section_far_overlaps, 0.3f);
    // The deviation divides by n - 1: 0.2 and 0.4 lie 0.1 from their mean of 0.3, so it is the
    // root of (0.01 + 0.01) / 1. Dividing by n would give 0.1.
    EXPECT_NEAR(h.sd_section_far_overlaps, std::sqrt(0.02), 1e-6);
}

// ---------------------------------------------------------------------------
// Computed over an index

std::vector<std::string> Cycle(const std::vector<std::string>& words, std::size_t n) {
    // Word i is words[i mod size], so ten words of a list of seven end with its first three. The
    // list must not be empty unless n is 0, since the remainder would divide by zero.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(words[i % words.size()]);
    return out;
}

// Each test builds an index on disk with BuildIndex, opens it again with Opened and has the index
// handler compute the windows. What the tests check therefore comes from saved files and not from
// the handler that took in the words.
class MovingWindowOfAnIndex : public TIndexTestFixture {
protected:
    MovingWindowOfAnIndex() : TIndexTestFixture(u"moving_window") {}

    void SetUp() override {
        TIndexTestFixture::SetUp();
        TDevodore_index_settings_rec settings{};
        // The current settings are read first and written back whole, so the fields not named here
        // keep their values.
        GetDevodoreIndexSettings(settings);
        settings.min_index_show_freq = 3; // the window loads every type anyway
        settings.cluster_settings.max_working_percent = 100;
        SetDevodoreIndexSettings(settings);
        // The filter is kept outside the fixture and one test raises it to 2, so each test starts
        // by setting it to 0; otherwise the outcome could depend on the order of the tests.
        SetLowFrequencyFilter(0);
    }

    static void SetLowFrequencyFilter(std::int32_t n) {
        TMovingWindowSettings mw{};
        GetMovingWindowSettings(mw);
        mw.low_frequency_filter = n;
        SetMovingWindowSettings(mw);
    }

    // A saved index of one text whose sections start at the given tokens.
    void BuildIndex(const std::vector<std::string>& words,
                    const std::vector<std::pair<UnicodeString, std::int32_t>>& sections = {}) {
        auto h = Handler(ifom_create);
        ASSERT_TRUE(h->LoadedTheFiles());
        ASSERT_TRUE(h->ReadyToStartComputing());
        // The words go in before the sections, because a section's token number is looked up in
        // positions_, which needs an entry for that token. A section token must therefore be lower
        // than the number of words.
        AddText(*h, words);
        TSectionStartsList list;
        for (const auto& [name, token] : sections)
            list.Add(
                new TSectionStartHolder(TSectionTagRec{positions_[static_cast<std::size_t>(token)], name}));
        ASSERT_TRUE(h->UpdatedMarkupSections(list));
        ASSERT_TRUE(h->ProcessAfterWordHandling(1, nullptr));
    }

    std::unique_ptr<TIndexHandler> Opened() {
        auto h = Handler(ifom_read_only);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed load is recorded
        // here and the test goes on with the handler.
        EXPECT_TRUE(h->LoadedTheFiles());
        return h;
    }

    // Adds up the frequencies of the types, which equals the tokens the window spans as long as no
    // filter has taken types out.
    static std::int32_t TokensIn(const TMovingWindowRec& w) {
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < w.wordnums->Count(); ++i)
            n += w.wordnums->GetACardAndFreq(i).f;
        return n;
    }
};

// The capital in "Sun" is there on purpose: the window texts are expected in lower case.
const std::vector<std::string> kSeven = {"Sun", "moon", "star", "sky", "rain", "wind", "cloud"};

TEST_F(MovingWindowOfAnIndex, RunsStartStaggeredAndTheirWindowsCoverEveryTokenOnce) {
    struct Case {
        std::int32_t W, R, T;
        std::vector<std::int32_t> starts;
        std::vector<std::size_t> windows;
    };
    // Run r starts at r * (W div R). With W 100, R 2 and T 250, run 0 has 0-99, 100-199 and
    // 200-249, while run 1 starts at 50 and has 50-149 and 150-249. In the last case run 1 would
    // start at 25, past the 20 tokens, and so has no window.
    const Case cases[] = {
        {60, 3, 180, {0, 20, 40}, {3, 3, 3}}, // a last window ending on the last token opens no other
        {100, 2, 250, {0, 50}, {3, 2}},
        {60, 3, 50, {0, 20, 40}, {1, 1, 1}},
        {4, 8, 10, {0, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 3, 3, 3, 3, 3, 3}}, // W div R is 0
        {50, 2, 20, {0}, {1, 0}},                                       // run 1 starts past the end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "W " << k.W << ", R " << k.R << ", T " << k.T);
        // All the cases share one fixture, so the counters, the statistics and the index files of
        // the case before are removed; each index then starts from nothing.
        running_ = 0;
        positions_.clear();
        partner_.stats->Clear();
        for (const char16_t* ext : {u"x.tokens", u"x.types", u"x.stats", u"x.markup"})
            std::remove(Utf16ToUtf8(Path(ext)).c_str());
        BuildIndex(Cycle(kSeven, static_cast<std::size_t>(k.T)));
        auto h = Opened();
        const auto mw = h->ComputeMovingWindow(k.W, k.R);
        const TMovingWindowPlotDataHolder& p = *mw->PlotDataHolder;
        EXPECT_EQ(mw->TotalTokens(), k.T);
        ASSERT_EQ(p.Windows.size(), static_cast<std::size_t>(k.R));
        for (std::size_t r = 0; r < p.Windows.size(); ++r) {
            const auto& windows = p.Windows[r];
            ASSERT_EQ(windows.size(), k.windows[r]) << "run " << r;
            // The handler has already dropped the value after the last window, which leaves one
            // per pair. A run without windows is handled apart, because 0 - 1 would wrap round to
            // a huge unsigned number.
            EXPECT_EQ(p.OverlapValues[r].size(), windows.empty() ? 0 : windows.size() - 1) << "run " << r;
            // Leaves before the first and last window are read, and before k.starts[r], since the
            // last case lists one start for its two runs.
            if (windows.empty())
                continue;
            EXPECT_EQ(windows[0].Window_started, k.starts[r]) << "run " << r;
            EXPECT_EQ(windows.back().window_ended, k.T - 1) << "run " << r;
            for (std::size_t n = 0; n < windows.size(); ++n) {
                EXPECT_EQ(TokensIn(windows[n]), windows[n].window_ended - windows[n].Window_started + 1)
                    << "run " << r << " window " << n;
                if (n > 0) {
                    // Together with the first start and the last end checked above, this shows
                    // that a run leaves no gap and counts no token twice.
                    EXPECT_EQ(windows[n].Window_started, windows[n - 1].window_ended + 1);
                }
            }
            // A full window of seven or more tokens holds all seven types:
            // each pair overlaps wholly, and so does a short last window (its
            // own or the previous value).
            for (const float v : p.OverlapValues[r])
                if (k.W >= 7) {
                    // Windows of 4 are left out because they cannot hold all seven types: tokens
                    // 0-3 and 4-7 have only "sun" in common, which makes 2 * 1 / (4 + 4) = 0.25.
                    EXPECT_FLOAT_EQ(v, 1.0f) << "run " << r;
                }
        }
        // The number is that of the first run, not a sum or an average: 3 for the case with runs
        // of 3 and 2 windows.
        EXPECT_EQ(mw->NumberOfWindows(), static_cast<std::int32_t>(k.windows[0]));
    }
}

TEST_F(MovingWindowOfAnIndex, GrammarWordsAndTypesRareInAWindowAreLeftOut) {
    // Three windows of 8: "the" three times, "cat" and "dog" twice, and a
    // word of its own once.
    std::vector<std::string> words;
    // Each block is exactly one window of 8, so the counts within a block are the counts within a
    // window.
    for (const char* rare : {"owl", "bat", "elk"})
        for (const char* w : {"the", "cat", "the", "dog", "the", "cat", rare, "dog"})
            words.push_back(w);
    SetLowFrequencyFilter(2);
    BuildIndex(words);
    auto h = Opened();
    // The word is added before the windows are computed, because that is when it is turned into
    // the word number checked below.
    h->TypeIndexTree->GrammarVoxtal.Add(u"the");
    const auto mw = h->ComputeMovingWindow(8, 1);
    const auto cat = static_cast<std::uint32_t>(h->WordNumberFromWord(u"cat"));
    const auto dog = static_cast<std::uint32_t>(h->WordNumberFromWord(u"dog"));
    ASSERT_EQ(h->TypeIndexTree->grammar_word_numbers.Count(), 1);
    EXPECT_EQ(h->TypeIndexTree->grammar_word_numbers.GetAValue(0),
              static_cast<std::uint32_t>(h->WordNumberFromWord(u"the")));
    const auto& windows = mw->PlotDataHolder->Windows[0];
    ASSERT_EQ(windows.size(), 3u);
    for (const TMovingWindowRec& w : windows) {
        ASSERT_EQ(w.wordnums->Count(), 2);
        EXPECT_EQ(w.wordnums->GetACardAndFreq(0).c, cat);
        EXPECT_EQ(w.wordnums->GetACardAndFreq(0).f, 2);
        EXPECT_EQ(w.wordnums->GetACardAndFreq(1).c, dog);
        EXPECT_EQ(w.wordnums->GetACardAndFreq(1).f, 2);
    }
    // Cat and dog are all that is left on both sides, 2 * 2 / (2 + 2) = 1. With "the" and the rare
    // word kept it would be 2 * 3 / (4 + 4) = 0.75.
    EXPECT_EQ(mw->PlotDataHolder->OverlapValues[0], (std::vector<float>{1, 1}));
    EXPECT_EQ(windows[1].first_few_words, u"the cat the dog the cat bat dog") << "the texts keep every word";
}

TEST_F(MovingWindowOfAnIndex, SectionsKeepTheTokenOfTheFirstRunAndWindowsNameTheirSectionsAndWords) {
    BuildIndex(Cycle(kSeven, 180), {{u"intro", 0}, {u"body", 90}});
    auto h = Opened();
    const auto mw = h->ComputeMovingWindow(60, 3);
    const TMovingWindowPlotDataHolder& p = *mw->PlotDataHolder;
    ASSERT_EQ(p.Sections_Info.Count(), 2);
    EXPECT_EQ(p.Sections_Info[0], u"intro");
    // The index was given sections by position in the text; here they come back as token numbers
    // counted from 0.
    EXPECT_EQ(p.SectionTokenIndex(0), 0);
    EXPECT_EQ(p.Sections_Info[1], u"body");
    EXPECT_EQ(p.SectionTokenIndex(1), 90) << "the later runs meet it again at other tokens";

    const auto& run0 = p.Windows[0];
    ASSERT_EQ(run0.size(), 3u);
    EXPECT_EQ(run0[0].sections, u"intro");
    // Tokens 60 to 119 begin inside intro and meet body at 90, so both names are given, joined by
    // a hyphen. A window names the section it starts in as well as those that start within it.
    EXPECT_EQ(run0[1].sections, u"intro-body");
    EXPECT_EQ(run0[2].sections, u"body");
    EXPECT_EQ(p.Windows[2][0].sections, u"intro-body") << "run 3's first window, tokens 40 to 99";
    // Tokens 0 to 10 and 49 to 59 of the cycle of seven, lower-cased.
    EXPECT_EQ(run0[0].first_few_words, u"sun moon star sky rain wind cloud sun moon star sky");
    // The text equals the first one because 49 is a multiple of seven, so token 49 is "sun" again.
    EXPECT_EQ(run0[0].last_few_words, u"sun moon star sky rain wind cloud sun moon star sky");
    // 20 mod 7 is 6, the last word of the cycle, and token 21 starts the cycle again.
    EXPECT_EQ(p.Windows[1][0].first_few_words.substr(0, 9), u"cloud sun") << "run 2 starts at token 20";
}

TEST_F(MovingWindowOfAnIndex, TheSavedPlotDataReadsBackEqualAndTheReportIsUtf16Text) {
    BuildIndex(Cycle({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}, 100),
               {{u"one", 0}, {u"two", 50}});
    auto h = Opened();
    const auto mw = h->ComputeMovingWindow(20, 2);
    const TMovingWindowPlotDataHolder& p = *mw->PlotDataHolder;
    // 100 tokens make five windows of 20 in the first run and so four pairs. The second run starts
    // at 10 and ends with a window of 10 tokens, which lacks one of the eleven types: 2 * 10 / (11
    // + 10), about 0.952, so not all the values compared below are 1.
    ASSERT_EQ(p.OverlapValues[0].size(), 4u);
    TMovingWindowFNamesRec names{Path(u"x_moving_window.txt"), Path(u"x_moving_window.plotdata")};
    ASSERT_TRUE(mw->SaveToFiles(names));

    TFileStream plot(names.PlotFName, fmOpenRead);
    TMovingWindowPlotDataHolder back(0, 0);
    ASSERT_TRUE(back.ReadPlotDataFromStream(plot));
    // The reader must stop exactly at the end of the file; bytes left over would mean that the
    // writer and the reader disagree on the layout.
    EXPECT_EQ(plot.Position(), plot.Size());
    EXPECT_EQ(back.PlannedRuns, 2);
    EXPECT_EQ(back.window_size, 20);
    EXPECT_EQ(back.Total_Tokens, 100);
    EXPECT_EQ(back.OverlapValues, p.OverlapValues);
    EXPECT_EQ(back.OverlapMean, p.OverlapMean);
    EXPECT_EQ(back.OverlapSD, p.OverlapSD);
    EXPECT_EQ(back.OverlapMax, p.OverlapMax);
    EXPECT_EQ(back.OverlapMin, p.OverlapMin);
    EXPECT_EQ(back.mean_section_far_overlaps, p.mean_section_far_overlaps);
    ASSERT_EQ(back.Sections_Info.Count(), 2);
    EXPECT_EQ(back.Sections_Info[1], u"two");
    EXPECT_EQ(back.SectionTokenIndex(1), 50);

    const std::string report = Read(u"x_moving_window.txt");
    ASSERT_GT(report.size(), 24u);
    // The text starts with the byte order mark of little-endian UTF-16, so each plain letter after
    // it is its own byte followed by a zero.
    EXPECT_EQ(report.substr(0, 2), std::string("\xFF\xFE"));
    // The length of 22 is given because the literal holds zeros; without it the string would end
    // after the F. It is the 11 characters of the first line at two bytes each.
    EXPECT_EQ(report.substr(2, 22), std::string("F\0O\0R\0 \0E\0X\0C\0E\0L\0\r\0\n\0", 22));

    // Without a folder to write into, nothing is written and the result says so.
    names.PlotFName = Path(u"no/such/folder/x.plotdata");
    // This name could be written to by itself. It must still yield no text, so that a failed save
    // does not leave a report without its plot data.
    names.TXTFName = Path(u"x_other.txt");
    EXPECT_FALSE(mw->SaveToFiles(names));
    EXPECT_TRUE(Read(u"x_other.txt").empty());
}

TEST_F(MovingWindowOfAnIndex, AnIndexStillTakingWordsGivesNoWindows) {
    auto h = Handler(ifom_create);
    ASSERT_TRUE(h->LoadedTheFiles());
    // The words are added but ProcessAfterWordHandling is not called, so the index is not yet
    // complete when the windows are asked for.
    AddText(*h, Cycle(kSeven, 50));
    const auto mw = h->ComputeMovingWindow(10, 2);
    EXPECT_EQ(mw->NumberOfWindows(), 0);
    // The result is still a usable object with an empty list for each of the two runs, so a caller
    // can go through the runs without a special case.
    EXPECT_EQ(mw->PlotDataHolder->Windows.size(), 2u);
}

} // namespace
} // namespace kn
