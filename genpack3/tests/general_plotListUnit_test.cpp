/*
 * Checks a list of plot points, each a position in a text with an optional context string, through
 * filling, sorting, measuring its spread, streaming and printing as text. The stream tests compare
 * exact bytes built with Le32 and feed hand-made bytes back through Load, so a change of layout
 * shows up even when writer and reader still agree with each other. One test swaps the global
 * yield hook for a counter and must put it back.
 */
#include "genpack1/my_ruZadav.h"
#include "genpack3/general_plotListUnit.h"
#include "platform/rtl/exceptions.h"
#include "suite/Maths_routines.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

std::string StreamBytes(TMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// Writing leaves the position at the end, so it is set back to 0; without that a following read
// would find nothing.
void Load(TMemoryStream& s, const std::string& bytes) {
    s.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    s.SetPosition(0);
}

// Copies the number's bytes as they lie in memory, so the result is little-endian only on a
// little-endian machine.
std::string Le32(std::int32_t v) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &v, 4);
    return b;
}

TEST(GeneralPlotList, DivisionsAreAtLeastTwo) {
    EXPECT_EQ(TGeneralPlotDataList(1000, 0).plot_divisions, 2);
    EXPECT_EQ(TGeneralPlotDataList(500, -3).plot_divisions, 2);
    EXPECT_EQ(TGeneralPlotDataList(500, 7).plot_divisions, 7);
    EXPECT_EQ(TGeneralPlotDataList(500, 7).range_of_words, 500);
}

// A hit at position p belongs to division p * divisions / words, rounded down. With 100 words in 5
// divisions, 19 gives 0.95 and falls in the first, 20 gives 1 and opens the second, 99 falls in
// the last, and 100 lies past the last word and is dropped.
TEST(GeneralPlotList, DispersionCountsHitsPerDivisionAndIgnoresPositionsBeyondTheText) {
    struct Case {
        std::int32_t words, divisions;
        std::vector<std::uint32_t> positions;
        std::vector<double> counts;
    };
    // The 10 by 3 case rules out whole-number widths: a width of 3 would count 0, 2, 2 instead of
    // 1, 2, 1.
    const std::vector<Case> cases = {
        {100, 5, {0, 19, 20, 99, 100}, {2, 1, 0, 0, 1}},
        {1000, 4, {0, 249, 250, 999, 1000}, {2, 1, 0, 1}},
        {10, 3, {3, 4, 6, 7}, {1, 2, 1}}, // boundaries 3.33 and 6.67 are real numbers
    };
    for (const Case& c : cases) {
        TGeneralPlotDataList list(c.words, c.divisions);
        for (std::uint32_t p : c.positions)
            list.Add({p, u""});
        // The expected value comes from the shared formula applied to the hand-counted hits, so
        // this tests the counting and not the formula.
        EXPECT_FLOAT_EQ(list.ComputedDispersion(),
                        static_cast<float>(Maths_routines::DispersionValue(c.counts)))
            << c.words << "/" << c.divisions;
    }
    // Divisions are 25 words wide and each gets one hit, which is the perfectly even spread of 1.
    TGeneralPlotDataList even(100, 4);
    for (std::uint32_t p : {10u, 30u, 60u, 80u})
        even.Add({p, u""});
    EXPECT_FLOAT_EQ(even.ComputedDispersion(), 1.0f);

    TGeneralPlotDataList broken(100, 2);
    // The constructor raises small values to 2, so a zero can only be tried by writing the field
    // afterwards.
    broken.plot_divisions = 0;
    EXPECT_THROW(broken.ComputedDispersion(), Exception);
}

TEST(GeneralPlotList, SortsByPositionAndReportsFirstAndLast) {
    TGeneralPlotDataList list(100, 2);
    // An empty list answers 0, which is also a valid position; Count tells the two apart.
    EXPECT_EQ(list.FirstPlot(), 0u);
    EXPECT_EQ(list.LastPlot(), 0u);
    // The repeated 7 must survive: sorted, the list is 7, 7, 50, 90, so index 3 holds the point
    // with the context. Indexes 4 and -1 lie outside and give a blank point instead of an error.
    for (std::uint32_t p : {50u, 7u, 90u, 7u})
        list.Add({p, p == 90 ? u"ctx" : u""});
    list.SortByPosition();
    EXPECT_EQ(list.FirstPlot(), 7u);
    EXPECT_EQ(list.LastPlot(), 90u);
    EXPECT_EQ(list.GetAPlot(3).context_string, u"ctx");
    EXPECT_EQ(list.GetAPlot(4).position, 0u);
    EXPECT_EQ(list.GetAPlot(-1).context_string, u"");
}

TEST(GeneralPlotList, ContextsStayWithTheirPositionsThroughTheSort) {
    TGeneralPlotDataList list(100, 2);
    for (const TV2GeneralPlotDataRec& point :
         {TV2GeneralPlotDataRec{50, u""}, {7, u"first"}, {90, u""}, {7, u"second"}})
        list.Add(point);
    list.SortByPosition();
    // The two points at 7 keep the order in which they were added, so the sort has to be stable as
    // well as carry the contexts along.
    const std::vector<std::pair<std::uint32_t, UnicodeString>> expected = {
        {7, u"first"}, {7, u"second"}, {50, u""}, {90, u""}};
    ASSERT_EQ(list.Count(), 4);
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(list.GetAPlot(k).position, expected[static_cast<std::size_t>(k)].first) << k;
        EXPECT_EQ(list.GetAPlot(k).context_string, expected[static_cast<std::size_t>(k)].second) << k;
    }
}

// A frequent word's plot holds millions of points: its sort and dispersion
// keep the window alive by yielding now and then, not on every comparison
// or division test, and still sort and count alike.
TEST(GeneralPlotList, ManyPointsYieldNowAndThenNotOnEveryStep) {
    constexpr std::uint32_t kPoints = 100000;
    TGeneralPlotDataList list(kPoints, 8);
    // 7919 shares no factor with 100000, so the products modulo kPoints hit each position from 0
    // to 99999 exactly once, in scrambled order. After sorting, index k must hold position k, and
    // each of the 8 divisions has 12500 hits. The largest product, 791892081, still fits 32 bits.
    for (std::uint32_t k = 0; k < kPoints; ++k)
        list.Add({(k * 7919u) % kPoints, u""});
    int yields = 0;
    auto count = [&] { ++yields; };
    const TYieldProcessProc saved = Global_YieldProcessProc;
    Global_YieldProcessProc = TYieldProcessProc::Of(count);
    list.SortByPosition();
    const int sort_yields = yields;
    const float dispersion = list.ComputedDispersion();
    // The hook is restored before the first check, because a failing ASSERT leaves the test at
    // once and the counter refers to local variables.
    Global_YieldProcessProc = saved;
    EXPECT_GE(sort_yields, 1);
    EXPECT_LE(sort_yields, static_cast<int>(kPoints / 100));
    // The sort's yields are subtracted, leaving those of the dispersion; each phase may yield 1 to
    // 1000 times for the 100000 points.
    EXPECT_GE(yields - sort_yields, 1);
    EXPECT_LE(yields - sort_yields, static_cast<int>(kPoints / 100));
    for (std::int32_t k = 0; k < list.Count(); ++k)
        ASSERT_EQ(list.GetAPlot(k).position, static_cast<std::uint32_t>(k));
    EXPECT_FLOAT_EQ(dispersion, 1.0f);
}

TEST(GeneralPlotList, StreamRoundTripKeepsPositionsAndContexts) {
    TGeneralPlotDataList list(100, 2);
    list.Add({5, u"ab"});
    list.Add({9, u""});
    TMemoryStream s;
    ASSERT_TRUE(list.SaveToStream(s));
    // A negative count marks a stream with a version: -2 means two points, then comes version 2.
    // Each point is its position, the context length in characters and the characters at two bytes
    // each, so "ab" has length 2 but takes 4 bytes.
    EXPECT_EQ(StreamBytes(s),
              Le32(-2) + Le32(2) + Le32(5) + Le32(2) + std::string("a\0b\0", 4) + Le32(9) + Le32(0));
    s.SetPosition(0);
    TGeneralPlotDataList back(0, 0);
    ASSERT_TRUE(back.ReadFromStream(s));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetAPlot(0).context_string, u"ab");
    EXPECT_EQ(back.GetAPlot(1).position, 9u);
}

TEST(GeneralPlotList, EmptyAndOlderStreamsRead) {
    TGeneralPlotDataList empty(100, 2);
    TMemoryStream s;
    ASSERT_TRUE(empty.SaveToStream(s));
    EXPECT_EQ(StreamBytes(s), Le32(0));
    s.SetPosition(0);
    TGeneralPlotDataList back(0, 0);
    ASSERT_TRUE(back.ReadFromStream(s));
    EXPECT_EQ(back.Count(), 0);
    // Reading version 0 back and saving again still writes nothing but the count.
    TMemoryStream again;
    ASSERT_TRUE(back.SaveToStream(again));
    EXPECT_EQ(StreamBytes(again), Le32(0));

    TMemoryStream old;
    // A count that is not negative means the oldest form, bare positions with neither version nor
    // contexts.
    Load(old, Le32(2) + Le32(11) + Le32(22));
    TGeneralPlotDataList from_old(0, 0);
    ASSERT_TRUE(from_old.ReadFromStream(old));
    ASSERT_EQ(from_old.Count(), 2);
    EXPECT_EQ(from_old.GetAPlot(1).position, 22u);
    EXPECT_EQ(from_old.GetAPlot(1).context_string, u"");
}

TEST(GeneralPlotList, LaterFormsReadTheFieldsThisBuildKnows) {
    const std::string holders = Le32(5) + Le32(2) + std::string("a\0b\0", 4) + Le32(9) + Le32(0);
    // Versions above 2 are read with the layout of version 2, up to the largest number the field
    // can hold.
    for (const std::int32_t version : {3, 7, INT32_MAX}) {
        TMemoryStream s;
        Load(s, Le32(-2) + Le32(version) + holders);
        TGeneralPlotDataList list(0, 0);
        ASSERT_TRUE(list.ReadFromStream(s)) << version;
        ASSERT_EQ(list.Count(), 2) << version;
        EXPECT_EQ(list.GetAPlot(0).position, 5u) << version;
        EXPECT_EQ(list.GetAPlot(0).context_string, u"ab") << version;
        EXPECT_EQ(list.GetAPlot(1).position, 9u) << version;
        // Saved again, it claims only the form it is written in.
        TMemoryStream again;
        ASSERT_TRUE(list.SaveToStream(again));
        EXPECT_EQ(StreamBytes(again), Le32(-2) + Le32(2) + holders) << version;
    }
}

TEST(GeneralPlotList, DamagedStreamsAnswerFalse) {
    const std::vector<std::string> damaged = {
        Le32(-1),                                  // no version
        Le32(-1) + Le32(2) + Le32(5),              // no context
        Le32(-1) + Le32(2) + Le32(5) + Le32(1000), // context longer than the stream
        Le32(3) + Le32(1),                         // fewer positions than counted
        Le32(-2000000000) + Le32(2),               // a count the stream cannot hold
        Le32(-1) + Le32(3) + Le32(5),              // a later form without its context
    };
    for (const std::string& bytes : damaged) {
        TMemoryStream s;
        Load(s, bytes);
        TGeneralPlotDataList list(0, 0);
        EXPECT_FALSE(list.ReadFromStream(s)) << bytes.size();
        // Points read before the damage may stay in the list, so a caller has to go by the result;
        // the bound of 3 shows that a huge stored count does not fill it.
        EXPECT_LE(list.Count(), 3);
    }
}

// Positions are 10, 20 and so on up to n * 10, which makes the printed lists easy to predict.
TGeneralPlotArray ArrayOf(std::uint32_t n) {
    TGeneralPlotArray a;
    a.words_in_file = 1234;
    for (std::uint32_t i = 1; i <= n; ++i)
        a.positions.push_back({i * 10, u""});
    return a;
}

TEST(GeneralPlotList, PlotTextsListPositionsAndLimitHints) {
    // With the last argument true the text starts with the hint, separates by commas and stops
    // after seven positions, adding "(etc.)" only if more exist: ten are cut, exactly seven are
    // not. With it false, tabs separate the positions.
    EXPECT_EQ(PlotArrayToString(ArrayOf(10), false, true),
              u"Double-click entry for details. 10,20,30,40,50,60,70 (etc.)");
    EXPECT_EQ(PlotArrayToString(ArrayOf(7), false, true),
              u"Double-click entry for details. 10,20,30,40,50,60,70");
    EXPECT_EQ(PlotArrayToString(ArrayOf(3), false, false), u"10\t20\t30");
    EXPECT_EQ(PlotArrayToString(ArrayOf(0), false, false), u"");
    EXPECT_EQ(PlotArrayToString(ArrayOf(2), true, false),
              u"1,234 words in this text. plot positions: 10\t20");
}

} // namespace
} // namespace kn
