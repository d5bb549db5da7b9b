/*
 * Checks the text builders for plot and timeline details, and the rule for hiding column totals,
 * against values worked out by hand. The plot tests compare whole vectors of tab-separated lines,
 * so order and rounding matter as much as content. The timeline tests build a record with Timeline
 * and count repeated pieces with Occurrences, which leaves the rest of each segment's text open.
 */
#include "tindral/frame/multi_tool_base_analyses_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(PlotDetailsTest, PositionsFallIntoTheirSectionsAndShowTheirShare) {
    // Five sections of 200 are 40 wide, so 39 is still in section 1 and 40 begins section 2. 250
    // lies past the end and is cut back to 200, which counts in section 5 and shows as 100.00%.
    EXPECT_EQ(
        PlotDetailsLines(200, {0, 39, 40, 199, 250}, 5),
        (std::vector<UnicodeString>{u"Total\t5", u"section 1\t2", u"section 2\t1", u"section 3\t0",
                                    u"section 4\t0", u"section 5\t2", u"Word 0\t0.00%", u"Word 39\t19.50%",
                                    u"Word 40\t20.00%", u"Word 199\t99.50%", u"Word 200\t100.00%"}));
    // A position equal to the total, here 100, belongs to the last section and does not start a
    // fifth one.
    EXPECT_EQ(PlotDetailsLines(100, {0, 25, 50, 100}, 4),
              (std::vector<UnicodeString>{u"Total\t4", u"section 1\t1", u"section 2\t1", u"section 3\t1",
                                          u"section 4\t1", u"Word 0\t0.00%", u"Word 25\t25.00%",
                                          u"Word 50\t50.00%", u"Word 100\t100.00%"}));
}

TEST(PlotDetailsTest, NoDivisionsOrNoWordsDivideByNothing) {
    // With 0 divisions all positions still go into a single section.
    EXPECT_EQ(
        PlotDetailsLines(100, {10, 90}, 0),
        (std::vector<UnicodeString>{u"Total\t2", u"section 1\t2", u"Word 10\t10.00%", u"Word 90\t90.00%"}));
    // A total of 0 pulls position 3 back to 0, and its share is given as 0.00%.
    EXPECT_EQ(PlotDetailsLines(0, {3}, 2),
              (std::vector<UnicodeString>{u"Total\t1", u"section 1\t1", u"section 2\t0", u"Word 0\t0.00%"}));
    EXPECT_EQ(PlotDetailsLines(-5, {}, 1), (std::vector<UnicodeString>{u"Total\t0", u"section 1\t0"}));
}

TTimeLineDataRec Timeline(int segments) {
    TTimeLineDataRec entry;
    entry.start_date = 4500.0 * 365.25 + 2451545.0;
    entry.finish_date = entry.start_date + 365.0 * segments;
    entry.periods = static_cast<std::uint32_t>(segments);
    entry.wordcount_total = 12345;
    // Segment i gets i + 1 hits but a fixed word count of 100, so the tests can count that figure
    // in the text. The total of 12345 is set apart from the segments and is not their sum.
    for (int i = 0; i < segments; ++i)
        entry.hitsandWCounts.push_back({static_cast<std::uint32_t>(i + 1), 100});
    return entry;
}

std::size_t Occurrences(const UnicodeString& text, std::u16string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != UnicodeString::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(TimelineTextTest, TheShortFormStopsAfterTenSegments) {
    const TTimeLineDataRec twelve = Timeline(12);
    const UnicodeString hits = TimelineHitsText(twelve, 0, true);
    EXPECT_EQ(hits.substr(0, 6), u"Hits: ");
    EXPECT_EQ(Occurrences(hits, u",("), 10u);
    EXPECT_TRUE(hits.ends_with(u" (etc.)")) << Utf16ToUtf8(hits);

    const UnicodeString ten = TimelineHitsText(Timeline(10), 0, true);
    EXPECT_EQ(Occurrences(ten, u",("), 10u);
    EXPECT_FALSE(ten.ends_with(u" (etc.)"));

    const UnicodeString counts = TimelineWordCountsText(twelve, 0, true);
    EXPECT_EQ(
        counts.find(u"12,345 words in text file(s); 12 plot positions; Double-click entry for details. "), 0u)
        << Utf16ToUtf8(counts);
    EXPECT_EQ(Occurrences(counts, u" hits; word count=100"), 10u);
    EXPECT_EQ(Occurrences(counts, u" (etc.)"), 2u);
}

TEST(TimelineTextTest, TheLongFormUsesTabsAndTheGivenLimit) {
    const TTimeLineDataRec twelve = Timeline(12);
    // A limit of 0 shows all twelve segments in the long form, while the short form stops at ten
    // with the same 0.
    const UnicodeString all = TimelineHitsText(twelve, 0, false);
    EXPECT_EQ(Occurrences(all, u"\t"), 12u);
    EXPECT_EQ(Occurrences(all, u"etc."), 0u);
    const UnicodeString three = TimelineWordCountsText(twelve, 3, false);
    EXPECT_EQ(Occurrences(three, u"100 words"), 3u);
    EXPECT_EQ(Occurrences(three, u" (etc.)"), 2u);
}

TEST(ColumnTotalsTest, OnlyTotalsComputedAndShownAreHiddenUnasked) {
    EXPECT_TRUE(ColumnTotalsRequestHides(true, 3));
    EXPECT_FALSE(ColumnTotalsRequestHides(true, 0));
    EXPECT_FALSE(ColumnTotalsRequestHides(false, 3));
}

} // namespace
} // namespace kn
