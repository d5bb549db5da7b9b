/*
 * Tests how the rows found by each search are counted, split by the values of a breakdown column
 * and turned into report lines. BreakdownSummaryStats fills a TSummaryArrays from the CatsAndDogs
 * list, and BreakdownReportLines formats those arrays as a TBreakdownReport asks, so both must get
 * the searches in the same order. The list has four cat rows, three in x.txt and one in y.txt, and
 * two dog rows in y.txt. The stop test tallies rows directly, and the last two tests check text
 * and column lookups that need no list.
 */
#include "tindral/frame/BreakdownF_logic.h"
#include "tindral/frame/tests/cells_list.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace test_support;

TBreakdownReport FilesReport(std::vector<UnicodeString> searches) {
    TBreakdownReport report;
    report.searches = std::move(searches);
    report.breakdown_on = true;
    report.breakdown_heading = u"File";
    report.files_line = true;
    return report;
}

TEST(BreakdownTest, EachSearchIsBrokenDownByFilesLargestFirst) {
    TCellsList list;
    CatsAndDogs(list);
    TSummaryArrays arrays;
    BreakdownSummaryStats(list, false, arrays, {u"cat", u"dog"}, kFileColumn, -1, kWordColumn, true);
    // The files line counts only the files where the search was found, so dog has 1 although x.txt
    // is still listed with 0. Values are sorted by that search's own count, which puts y.txt first
    // for dog.
    const std::vector<UnicodeString> expected{
        u"cat: 4",
        u"breakdown of results: File column data",
        u"2 files",
        u"*******",
        u"x.txt: 3 out of 4",
        u"y.txt: 1 out of 4",
        u"*******",
        u"dog: 2",
        u"breakdown of results: File column data",
        u"1 files",
        u"*******",
        u"y.txt: 2 out of 2",
        u"x.txt: 0 out of 2",
        u"*******",
    };
    EXPECT_EQ(BreakdownReportLines(FilesReport({u"cat", u"dog"}), arrays), expected);
    // All rows having each value.
    ASSERT_EQ(arrays.breakdown_values[0].size(), 2u);
    // In the arrays, out_of is the number of rows with that value whatever the search: y.txt has 1
    // cat and 2 dogs, so 3. The report's "out of 4" is the total of the search instead.
    EXPECT_EQ(arrays.breakdown_values[0][0].sw, u"x.txt");
    EXPECT_EQ(arrays.breakdown_values[0][0].out_of, 3);
    EXPECT_EQ(arrays.breakdown_values[0][1].out_of, 3);
}

TEST(BreakdownTest, ADeletedRowCountsNowhere) {
    TCellsList list;
    CatsAndDogs(list);
    // The added row comes after the six of the list, at index 6. If it still counted, cat would
    // have 5 rows and y.txt an out_of of 4.
    list.AddRow(u"cat", u"y.txt");
    list.Delete(6);
    TSummaryArrays arrays;
    BreakdownSummaryStats(list, false, arrays, {u"cat", u"dog"}, kFileColumn, -1, kWordColumn, true);
    EXPECT_EQ(arrays.main_count, (std::vector<std::int32_t>{4, 2}));
    for (const auto& search : arrays.breakdown_values)
        for (const TBreakdownRec& entry : search)
            EXPECT_EQ(entry.out_of, 3) << Utf16ToUtf8(entry.sw);
    EXPECT_EQ(arrays.breakdown_values[0][1].sw, u"y.txt");
    EXPECT_EQ(arrays.breakdown_values[0][1].found, 1);
}

TEST(BreakdownTest, WithoutBreakdownTheCountTakesTheCumulativeSum) {
    TCellsList list;
    CatsAndDogs(list);
    TSummaryArrays arrays;
    BreakdownSummaryStats(list, true, arrays, {u"cat"}, -1, kCumulativeColumn, kWordColumn, false);
    // The sum is kept as a fraction and rounded only in the report, where 7.6 becomes the 8 in
    // brackets after the 4 rows.
    EXPECT_FLOAT_EQ(arrays.cumulative_count[0], 7.6f);
    TBreakdownReport report;
    report.searches = {u"cat"};
    report.cumulative_on = true;
    EXPECT_EQ(BreakdownReportLines(report, arrays), std::vector<UnicodeString>{u"4 (8)"});
}

TEST(BreakdownTest, OneSearchWritesValuesWithoutOutOf) {
    TCellsList list;
    CatsAndDogs(list);
    TSummaryArrays arrays;
    BreakdownSummaryStats(list, false, arrays, {u"dog"}, kFileColumn, -1, kWordColumn, true);
    TBreakdownReport report = FilesReport({u"dog"});
    // Without the files line, the "1 files" entry drops out of the block and the rest stays.
    report.files_line = false;
    EXPECT_EQ(BreakdownReportLines(report, arrays),
              (std::vector<UnicodeString>{u"dog: 2", u"breakdown of results: File column data", u"*******",
                                          u"y.txt: 2", u"x.txt: 0", u"*******"}));
}

TEST(BreakdownTest, StopLeavesTheLaterSearchesOut) {
    TSummaryArrays arrays;
    // Search 0 found row 0 and search 1 found row 1, so each has a count of 1.
    TallyBreakdown({{0}, {1}}, TBreakdownRows{2, {}, {}, {}}, false, false, arrays);
    int asked = 0;
    TBreakdownReport report;
    report.searches = {u"a", u"b"};
    // The callback answers false the first time and true the second, so the first search's line is
    // kept and the second is never written.
    const auto lines = BreakdownReportLines(report, arrays, [&] { return ++asked > 1; });
    EXPECT_EQ(lines, std::vector<UnicodeString>{u"1"});
}

TEST(BreakdownTest, SearchesHeadingsAndSettings) {
    // Searches are trimmed and blank lines dropped, and both line endings, with and without the
    // carriage return, separate them.
    EXPECT_EQ(BreakdownSearchesOf(u"\r\n cat \r\n\r\ndog\n  \n"),
              (std::vector<UnicodeString>{u"cat", u"dog"}));
    EXPECT_TRUE(BreakdownSearchesOf(u" \r\n \r\n").empty());
    EXPECT_EQ(DecimalPlacesString(3), u"000");
    EXPECT_EQ(DecimalPlacesString(0), u"");
    EXPECT_EQ(BreakdownCaption(u"Word"), u"Breakdown: Search within Word column data");
    EXPECT_EQ(BreakdownHelpContext(tt_devodore), 5470);
    EXPECT_EQ(BreakdownHelpContext(tt_tindral), 5460);
    EXPECT_EQ(BreakdownHelpContext(tt_Chargrams), 4730);
}

TEST(BreakdownTest, TheBreakdownByFilesTakesTheEntryOfColumnThirteen) {
    std::vector<std::int32_t> columns;
    for (std::int32_t c = 1; c <= 16; ++c)
        if (c != 4)
            columns.push_back(c);
    // With column 4 hidden, column 13 is the twelfth entry.
    EXPECT_EQ(BreakdownToFilesEntry(columns), 11);
    // The first 13 entries, columns 1 to 14 without 4, still hold column 13 at index 11, but a
    // list this short gives -1.
    columns.resize(13);
    EXPECT_EQ(BreakdownToFilesEntry(columns), -1);
    // This list has 14 entries, but column 13 itself is hidden, so there is no entry to choose.
    std::vector<std::int32_t> without{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16};
    EXPECT_EQ(BreakdownToFilesEntry(without), -1);
}

} // namespace
} // namespace kn
