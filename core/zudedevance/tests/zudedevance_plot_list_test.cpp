// Dispersion plot lists: finding and stepping through hits, the saved rows
// and list, the grid's numbers and sort codes, and the plot computed from
// small zudedevances made here.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// One hit: the text (from 1), the search word (from 0) and its word number.
struct Hit {
    // These numbers are copied into the entry unchecked. Tests use that to make lines for a text
    // or search word that does not exist.
    std::int32_t text;
    std::int32_t sw;
    std::int32_t word;
};

// Gives each point a context that names its own position, "at 1000" for 1000, so that a test can
// tell from the context alone which point a search returned.
std::unique_ptr<TGeneralPlotDataList> Points(std::int32_t words,
                                             const std::vector<std::uint32_t>& positions) {
    auto list = std::make_unique<TGeneralPlotDataList>(words, 8);
    for (std::uint32_t p : positions)
        list->Add({p, u"at " + Utf8ToUtf16(std::to_string(p))});
    return list;
}

// Copies the positions in list order and does not sort them, so a comparison with its result
// checks the order of the points as well as their values. The copy also outlives the list.
std::vector<std::uint32_t> PositionsOf(const TGeneralPlotDataList& list) {
    std::vector<std::uint32_t> out;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.GetAPlot(i).position);
    return out;
}

class PlotListTest : public ::testing::Test {
protected:
    // A zudedevance of the texts (name, words) and search words with one
    // line per hit, and an empty plot list over it.
    void Make(const std::vector<std::pair<UnicodeString, std::int32_t>>& texts,
              const std::vector<UnicodeString>& words, const std::vector<Hit>& hits) {
        // Nothing is cleared first: texts and search words are added to what the holder already
        // has. A test that calls Make again with new texts and words therefore empties
        // holder.files and holder.sws beforehand, or the old ones would still be counted.
        for (const auto& [name, count] : texts)
            holder.AddSourceFile(name, count);
        for (const UnicodeString& w : words)
            holder.sws->AddedSearchWords(w);
        lines = NewTindralList(holder, true);
        for (const Hit& h : hits) {
            // The lines share one text and differ in the three numbers set below, so the rows and
            // points a test expects follow from its hits alone.
            TTindralEntryRec rec = LineRecord(u"the quick cat sat on it", 10, 3, true);
            rec.filenum_1_based_original = h.text;
            rec.sw_number = h.sw;
            rec.word_num = h.word;
            lines->Add(new TZudedevanceEntry(lines.get(), rec));
        }
        // Made last because it is given the address of the lines just built. It is a new list with
        // fresh plot_options, so tests set FilesFirst and the number sets after Make, not before.
        plot = CreateKNList<TConcPlotList>(&holder, lt_zudedevance_plot_list, 0, lines.get());
        plot->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_plot_list));
    }

    // with_options decides whether the sets of texts and search words in plot_options are used.
    // FilesFirst works without it, as the test of row order shows by computing with the default.
    bool Compute(bool with_options = false) {
        return ComputeConcPlot(*plot, *lines, holder, settings, 8, with_options);
    }

    // Each row as "file|sw|hits|positions".
    std::vector<std::string> Rows() {
        // The overall entry is not among these rows, since the list holds it apart in
        // OverallPlotEntry. Each position is followed by a comma, the last one too, so two hits at
        // 7 and 9 read "b|dog|2|7,9,".
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < plot->Count(); ++i) {
            const auto& d = static_cast<TZudedevancePlotEntry*>(plot->Get(i))->data;
            std::string row = Utf16ToUtf8(d.plot_filename) + "|" + Utf16ToUtf8(d.plot_sw_string) + "|" +
                              std::to_string(d.hits) + "|";
            for (std::uint32_t p : PositionsOf(*d.general_PlotEntryList))
                row += std::to_string(p) + ",";
            out.push_back(row);
        }
        return out;
    }

    test_support::TZudedevancerSettings shared;
    // Members are destroyed in reverse order of declaration: plot first, then lines, then the
    // holder. That order matters because plot was given the addresses of both others, so keep the
    // holder above them.
    TTestTindralHolder holder;
    TGeneralPlotSettings settings{};
    std::unique_ptr<TZudedevanceList> lines;
    std::unique_ptr<TConcPlotList> plot;
};

// ---------------------------------------------------------------------------
// The plotting base

TEST_F(PlotListTest, APixelOfTheBarMapsToAWordRoundingHalvesToEven) {
    // The list needs no points here. Its range of 4,000 words counts for the overall row alone:
    // pixel 250 of 500 gives 2,000 there, although the call also passes 10,000 words.
    const auto list = Points(4000, {});
    struct Case {
        bool overall;
        std::int32_t width, pixel, words, expected;
    };
    // The two halves together pin down the rounding: dropping the fraction would turn 1.5 into 1,
    // and rounding halves up would turn 2.5 into 3. Pixel 3 on a bar 2 wide also shows that a
    // pixel past the end is not held to the text's last word, as a text of 1 word gives 2.
    const Case cases[] = {
        {false, 500, 500, 10000, 10000}, // the right end of the bar is the last word
        {false, -500, 250, 10000, 5000}, // a width is taken without its sign
        {true, 500, 250, 10000, 2000},   // the overall row measures against its range
        {false, 2, 1, 5, 2},             // 2.5 goes to 2
        {false, 2, 3, 1, 2},             // 1.5 goes to 2
        {false, 0, 3, 100, 0},           // no bar, no word
    };
    for (const Case& c : cases)
        EXPECT_EQ(TKNPlottingList::WordNumFromPlotPixelPosition(*list, c.overall, c.width, c.pixel, c.words),
                  c.expected)
            << c.width << " " << c.pixel;
}

TEST_F(PlotListTest, TheNearestPointWithinOnePerCentOfTheTextIsFound) {
    Make({{u"/c/a.txt", 5000}}, {u"cat"}, {});
    const auto list = Points(5000, {1000, 1030, 1200});
    TContextHitnumAndWordnum_rec given;
    // The search takes over the total from this record when it finds a point, while the hit, word,
    // row and context come from the point found and the other arguments.
    given.total_hits = 3;
    struct Case {
        std::int32_t word, hitnum, wrdnum;
    };
    // Tolerance 50 words: 1,020 is nearer to 1,030; 1,015 is as near to
    // both, and the first wins; 1,100 is beyond both ends of the tolerance.
    const Case cases[] = {{1020, 1, 1030}, {1015, 0, 1000}, {1250, 2, 1200}};
    // 1,250 lies exactly 50 words from 1,200 and is still found, so the tolerance includes its
    // limit. hitnum is the index of the point in the list, from 0.
    for (const Case& c : cases) {
        const TContextHitnumAndWordnum_rec r = plot->NearestContextWord(*list, 5000, given, 4, 300, c.word);
        EXPECT_EQ(r.hitnum, c.hitnum) << c.word;
        EXPECT_EQ(r.wrdnum, c.wrdnum) << c.word;
        EXPECT_EQ(r.grid_row_number, 4);
        EXPECT_EQ(r.total_hits, 3);
        EXPECT_EQ(r.ctx, list->GetAPlot(c.hitnum).context_string);
        // A point that is found is also remembered in the plot list. NextGeneralPlotList starts
        // from this same record when it steps to the next or previous hit.
        EXPECT_EQ(plot->LastGoodContextHitnumAndWordNumRec.wrdnum, c.wrdnum);
    }
    // 1,100 is 70 words from 1,030 and 100 from 1,200. The miss returns an empty record, even
    // without the total that was passed in. A hitnum of 0 does not show a miss by itself, because
    // the first point has that number too; grid_row_number 0 and the empty context tell them
    // apart.
    const TContextHitnumAndWordnum_rec none = plot->NearestContextWord(*list, 5000, given, 4, 300, 1100);
    EXPECT_EQ(none.hitnum, 0);
    EXPECT_EQ(none.wrdnum, 0);
    EXPECT_EQ(none.grid_row_number, 0);
    EXPECT_EQ(none.total_hits, 0);
    EXPECT_TRUE(none.ctx.empty());
    // The last point reached stays what it was.
    EXPECT_EQ(plot->LastGoodContextHitnumAndWordNumRec.wrdnum, 1200);
}

TEST_F(PlotListTest, SteppingThroughTheHitsCrossesRowsAndStopsAtTheEnds) {
    // Two texts, one search word: the overall row, then a.txt (2 hits) and
    // b.txt (3 hits).
    Make({{u"/c/a.txt", 100}, {u"/c/b.txt", 100}}, {u"cat"},
         {{1, 0, 10}, {1, 0, 20}, {2, 0, 5}, {2, 0, 6}, {2, 0, 7}});
    ASSERT_TRUE(Compute());
    ASSERT_TRUE(plot->overall_row_wanted);
    // Neither step below leads to row -5, so a call that forgot to set the row would be noticed.
    std::int32_t datarow = -5;
    // A reference, because stepping reads its starting place from this record and writes the hit
    // it reached back into it. grid_row_number counts from 1 with the overall row as 1, so a.txt
    // is 2 and b.txt is 3, while datarow is one less.
    auto& last = plot->LastGoodContextHitnumAndWordNumRec;

    // Back from hit 0 of b.txt's row (grid data row 2) reaches a.txt's last.
    last = {};
    last.grid_row_number = 3;
    last.hitnum = 0;
    TGeneralPlotDataList* list = plot->NextGeneralPlotList(-1, datarow);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(datarow, 1);
    EXPECT_EQ(last.hitnum, 1);
    EXPECT_EQ(last.wrdnum, 20);
    // The total changes with the row: it is now the 2 hits of a.txt, not the 3 of b.txt where the
    // step began.
    EXPECT_EQ(last.total_hits, 2);
    EXPECT_EQ(last.grid_row_number, 2);

    // Forward from there goes on to b.txt's first.
    list = plot->NextGeneralPlotList(1, datarow);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(datarow, 2);
    EXPECT_EQ(last.hitnum, 0);
    EXPECT_EQ(last.wrdnum, 5);

    // Forward from the last hit of the last row: nothing.
    last.grid_row_number = 3;
    // b.txt has 3 hits numbered from 0, so 2 is its last and there is no row after it to go on to.
    last.hitnum = 2;
    EXPECT_EQ(plot->NextGeneralPlotList(1, datarow), nullptr);
    // Back from hit 0 of the overall row: nothing.
    last.grid_row_number = 1;
    last.hitnum = 0;
    EXPECT_EQ(plot->NextGeneralPlotList(-1, datarow), nullptr);
}

// ---------------------------------------------------------------------------
// Saved rows and lists

// A row in the layout of lists below version 15.
std::string OldRowBytes(std::int32_t version, std::int32_t words, std::int32_t file, std::int32_t sw,
                        const std::string& name, const std::vector<std::uint32_t>& positions) {
    // The order of writing is the layout itself: dispersion, hits, word count, perhaps the two
    // numbers, the name, then the points. Moving any of these lines would make bytes that the
    // reader takes for other fields.
    TMemoryStream s;
    const float dispersion = 0.25f;
    const std::int32_t hits = static_cast<std::int32_t>(positions.size());
    s.WriteWhole(dispersion);
    s.WriteWhole(hits);
    s.WriteWhole(words);
    // The sign of the word count serves as a flag. Below zero it says that the text and
    // search-word numbers follow; otherwise they are left out and the name comes next. With -300
    // the reader must therefore take two more numbers and turn the count back into 300.
    if (words < 0) {
        s.WriteWhole(file);
        s.WriteWhole(sw);
    }
    // Names are short strings below version 12 and a different kind of string from 12 on, so the
    // version has to be known before the name can be read.
    if (version < 12)
        WriteShortString(s, name);
    else
        WriteAString(s, Utf8ToUtf16(name));
    // The points are given the count without its sign, since the minus is a mark of the row and
    // not part of the range.
    Points(words < 0 ? -words : words, positions)->SaveToStream(s);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

TEST_F(PlotListTest, RowsOfOldListsReadTheirNumbersOnlyAfterANegativeWordCount) {
    struct Case {
        std::int32_t version, words;
        std::string name;
        std::int32_t file, sw, words_read;
        bool overall;
    };
    // The second row has no numbers in its bytes and reads -1 for both, yet it is not an overall
    // entry. So the pair of -1 values does not make a row overall by itself; the third row has the
    // same pair and is overall.
    const Case cases[] = {
        {14, -300, "a", 2, 1, 300, false},
        {14, 300, "a", -1, -1, 300, false},
        {14, -900, "Overall", -1, -1, 900, true},
        {11, -300, "old", 3, 0, 300, false},
    };
    for (const Case& c : cases) {
        const std::string bytes = OldRowBytes(c.version, c.words, c.file, c.sw, c.name, {200, 10});
        TMemoryStream s;
        s.WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        s.SetPosition(0);
        TZudedevancePlotEntry row(nullptr, nullptr);
        // Must be set before reading, because the row picks its layout by this number: version 11
        // and version 14 rows differ in how the name is stored.
        row.read_version = c.version;
        ASSERT_TRUE(row.ReadFromStream(s)) << c.version << c.name;
        // The whole row must be consumed. In a saved list the next row follows directly, so a byte
        // too few or too many would spoil the rest.
        EXPECT_EQ(s.Position(), s.Size());
        EXPECT_EQ(row.data.plot_file_number, c.file);
        EXPECT_EQ(row.data.plot_search_word_number, c.sw);
        EXPECT_EQ(row.data.words_in_file, c.words_read);
        EXPECT_EQ(row.data.divisions, kDefaultPlotDivisions);
        EXPECT_EQ(row.data.IsOverallEntry != 0, c.overall);
        EXPECT_EQ(Utf16ToUtf8(row.data.plot_filename), c.name);
        // The points were added as 200, 10 and come back in ascending order.
        EXPECT_EQ(PositionsOf(*row.data.general_PlotEntryList), (std::vector<std::uint32_t>{10, 200}));

        // Cut anywhere, the row reads false.
        for (std::size_t cut : {std::size_t{6}, std::size_t{14}, bytes.size() - 1}) {
            TMemoryStream short_stream;
            short_stream.WriteWhole(bytes.data(), static_cast<std::int64_t>(cut));
            short_stream.SetPosition(0);
            TZudedevancePlotEntry damaged(nullptr, nullptr);
            damaged.read_version = c.version;
            EXPECT_FALSE(damaged.ReadFromStream(short_stream)) << cut;
        }
    }
}

TEST_F(PlotListTest, AListSavedAndReadBackHasEqualRowsOverallEntryAndSettings) {
    Make({{u"/c/a.txt", 1000}, {u"/c/b.txt", 4000}}, {u"cat", u"dog"},
         {{1, 0, 500}, {2, 1, 7}, {2, 1, 3000}});
    ASSERT_TRUE(Compute());
    // Set before saving because the list writes the holder's plot settings into its section. They
    // are wiped before the read, so finding 33 and 777 again proves that they came from the
    // stream.
    holder.plot_settings.context_len = 33;
    holder.plot_settings.max_source_entries = 777;
    TMemoryStream s;
    ASSERT_TRUE(plot->SaveToStream(s));
    EXPECT_GE(plot->GetVersionNumber(), kPlotListLeastSavedVersion);

    const std::vector<std::string> before = Rows();
    // A copy is needed, since the computed list is destroyed when the one read back takes its
    // place. The positions are 7, 2000 and 3000: the hit at 500 of 1,000 words moves to 2,000 of
    // 4,000, and those of the largest text stay put.
    const auto overall_before = PositionsOf(*plot->OverallPlotEntry->data.general_PlotEntryList);
    const std::string bytes(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
    s.SetPosition(0);
    holder.plot_settings = {};
    auto read = CreateKNList<TConcPlotList>(&holder, lt_zudedevance_plot_list, 0, lines.get());
    ASSERT_TRUE(read->ReadFromStream(s));
    EXPECT_EQ(s.Position(), s.Size());
    // Rows() looks at the member plot, so the list that was read must be moved there before the
    // two can be compared.
    plot = std::move(read);
    EXPECT_EQ(Rows(), before);
    // The plot settings go back to the holder.
    EXPECT_EQ(holder.plot_settings.context_len, 33);
    EXPECT_EQ(holder.plot_settings.max_source_entries, 777);
    const auto& overall = plot->OverallPlotEntry->data;
    EXPECT_TRUE(overall.IsOverallEntry);
    EXPECT_EQ(PositionsOf(*overall.general_PlotEntryList), overall_before);

    // Rebuilt from the rows, the overall entry is the computed one.
    plot->MakeOverallPlotEntry();
    EXPECT_EQ(PositionsOf(*overall.general_PlotEntryList), overall_before);
    EXPECT_EQ(overall.hits, 3);
    // The overall entry counts the words of both texts together, while its points are measured
    // against the largest text alone. The two figures, 5,000 and 4,000, must not be mixed up.
    EXPECT_EQ(overall.words_in_file, 1000 + 4000);
    EXPECT_EQ(plot->words_in_largest_file, 4000);
    EXPECT_TRUE(plot->overall_row_wanted);

    // A section cut short reads false.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 61, bytes.size() / 2}) {
        TMemoryStream short_stream;
        short_stream.WriteWhole(bytes.data(), static_cast<std::int64_t>(cut));
        short_stream.SetPosition(0);
        auto damaged = CreateKNList<TConcPlotList>(&holder, lt_zudedevance_plot_list, 0, lines.get());
        EXPECT_FALSE(damaged->ReadFromStream(short_stream)) << cut;
    }
}

TEST_F(PlotListTest, DamagedWordCountsNeverTurnAnOverallPointAround) {
    // No hits are given and nothing is computed, so the list is empty and takes just the two rows
    // made by hand below.
    Make({{u"/c/a.txt", 100}}, {u"cat"}, {});
    struct RowSpec {
        std::int32_t words;
        std::vector<std::uint32_t> points;
    };
    // The tiny text's point scaled to the huge one lies beyond every word.
    for (const RowSpec& r : {RowSpec{1, {4000000000u, 3}}, RowSpec{INT32_MAX, {}}}) {
        auto* row = new TZudedevancePlotEntry(plot.get(), &holder);
        row->data.words_in_file = r.words;
        row->data.divisions = 8;
        // Count() is read before the row is added, so the two rows get text numbers 1 and 2.
        row->data.plot_file_number = plot->Count() + 1;
        row->data.general_PlotEntryList = Points(r.words, r.points);
        plot->Add(row);
    }
    plot->MakeOverallPlotEntry();
    EXPECT_EQ(PositionsOf(*plot->OverallPlotEntry->data.general_PlotEntryList),
              (std::vector<std::uint32_t>{UINT32_MAX, UINT32_MAX}));
}

// ---------------------------------------------------------------------------
// Cells and sorting

TEST_F(PlotListTest, HitsPerThousandOrPerMillionAndNoneWithoutWords) {
    Make({{u"/c/a.txt", 2000}, {u"/c/b.txt", 0}}, {u"cat"}, {{1, 0, 1}, {1, 0, 2}, {1, 0, 3}});
    ASSERT_TRUE(Compute());
    ASSERT_EQ(plot->Count(), 1);
    // A text without words has no row; give the list one to ask about.
    auto* empty = new TZudedevancePlotEntry(plot.get(), &holder);
    // It has hits but is given no words, so a rate would mean dividing by zero.
    empty->data.hits = 3;
    plot->Add(empty);
    // With the overall row off, rows 0 and 1 below are the list's own entries; with it on they
    // would be moved down by one.
    plot->overall_row_wanted = false;
    struct Case {
        std::uint8_t shared;
        std::int32_t row;
        float expected;
    };
    // 3 hits in 2,000 words are 1.5 per thousand or 1,500 per million. Setting 2 gives the rate
    // per thousand like 3, and it is tried straight after 4 so that the result cannot be left over
    // from the first case. The row without words gives kNotApplicableValue.
    const Case cases[] = {{3, 0, 1.5f}, {4, 0, 1500.0f}, {2, 0, 1.5f}, {3, 1, kNotApplicableValue}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SetDisplayWordsPerMillion(c.shared));
        EXPECT_FLOAT_EQ(plot->NumericalData(4, c.row).computed_value, c.expected) << int(c.shared);
    }
    EXPECT_FLOAT_EQ(plot->NumericalData(2, 0).computed_value, 2000);
    EXPECT_FLOAT_EQ(plot->NumericalData(3, 0).computed_value, 3);
    // Column 0 numbers the rows from 1, so row 1 shows 2.
    EXPECT_FLOAT_EQ(plot->NumericalData(0, 1).computed_value, 2);
}

TEST_F(PlotListTest, TheOverallRowComesFirstOnlyWithMoreThanOneTextOrSearchWord) {
    struct Case {
        std::vector<UnicodeString> words;
        std::vector<Hit> hits;
        std::int32_t overall_count;
    };
    const Case cases[] = {
        {{u"cat"}, {{1, 0, 5}}, 0},
        {{u"cat", u"dog"}, {{1, 0, 5}, {1, 1, 9}}, 1},
    };
    for (const Case& c : cases) {
        holder.files->Clear();
        holder.sws->Clear();
        Make({{u"/c/a.txt", 100}}, c.words, c.hits);
        ASSERT_TRUE(Compute());
        EXPECT_EQ(plot->OverallCount(grid_conc_plot), c.overall_count);
        // Turns a grid row into an index of the list by taking off the overall row. Row 1 is entry
        // 1 without an overall row and entry 0 with one.
        EXPECT_EQ(plot->ConvertedForFrequency(1, grid_conc_plot), 1 - c.overall_count);
        EXPECT_EQ(plot->CPlotDatum(0) == plot->OverallPlotEntry.get(), c.overall_count == 1);
        EXPECT_EQ(plot->CPlotDatum(c.overall_count), plot->Get(0));
        // The first row past the end gives null and so, below, does row -1, so callers have to
        // test the result before using it.
        EXPECT_EQ(plot->CPlotDatum(plot->Count() + c.overall_count), nullptr);
        EXPECT_EQ(plot->PlotDataListOfRow(-1), nullptr);
    }
}

TEST_F(PlotListTest, ColumnsGiveTheirSortCodesAndThePlotColumnFollowsTheDirection) {
    Make({{u"/c/a.txt", 100}}, {u"cat"}, {});
    // The codes do not follow the column numbers: columns 4 and 5 give 4 and 3, and column 0 gives
    // 7. Sorting goes by the code, so a heading's column number cannot be passed to it directly.
    const std::pair<std::int32_t, std::int32_t> columns[] = {{1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 3}, {0, 7}};
    for (const auto& [column, code] : columns)
        EXPECT_EQ(plot->HeaderColumnToSortNeeded(main_sort, column), code) << column;
    // The direction has to be set before the code is asked for, because column 6 has two codes: 5
    // when ascending and 6 when descending.
    plot->SetSortAscending(main_sort, true);
    EXPECT_EQ(plot->HeaderColumnToSortNeeded(main_sort, 6), 5);
    plot->SetSortAscending(main_sort, false);
    EXPECT_EQ(plot->HeaderColumnToSortNeeded(main_sort, 6), 6);
}

TEST_F(PlotListTest, RowsSortByTheCodeOfTheirColumn) {
    // Hits 1, 3, 2; rates per thousand words 10, 3, 20; first points at
    // 90 %, 1 %, 50 % of their texts.
    Make({{u"/c/a.txt", 100}, {u"/c/b.txt", 1000}, {u"/c/c.txt", 100}}, {u"cat"},
         {{1, 0, 90}, {2, 0, 10}, {2, 0, 20}, {2, 0, 30}, {3, 0, 50}, {3, 0, 60}});
    ASSERT_TRUE(Compute());
    struct Case {
        std::int32_t code;
        std::vector<std::string> order;
    };
    // The orders differ from one case to the next, and the rows are sorted on from where the last
    // case left them. The final case thus has to bring B, C, A back to A, B, C and cannot pass by
    // leaving the list alone.
    const Case cases[] = {
        {2, {"A", "C", "B"}},
        {4, {"B", "A", "C"}},
        {5, {"B", "C", "A"}},
        {0, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        plot->Set1Sort(main_sort, c.code);
        plot->SetSortAscending(main_sort, true);
        // The second argument is the index of the last row, not the number of rows.
        plot->SortThem(0, plot->Count() - 1);
        std::vector<std::string> order;
        for (std::int32_t i = 0; i < plot->Count(); ++i)
            order.push_back(Utf16ToUtf8(static_cast<TZudedevancePlotEntry*>(plot->Get(i))->data.plot_filename)
                                .substr(0, 1));
        // Comparing one capital letter keeps the test independent of the case in which names are
        // stored.
        for (auto& o : order)
            o[0] = static_cast<char>(std::toupper(o[0]));
        EXPECT_EQ(order, c.order) << c.code;
    }
}

TEST_F(PlotListTest, TheNameAndPlotCellsShowTheRowsTextSearchWordAndPoints) {
    Make({{u"/c/a.txt", 100}, {u"/c/b.txt", 400}}, {u"cat"}, {{1, 0, 30}, {1, 0, 10}, {2, 0, 200}});
    ASSERT_TRUE(Compute());
    struct Case {
        bool files_first;
        std::int32_t grid_row;
        UnicodeString name;
        std::vector<std::uint32_t> points;
        std::int32_t words;
    };
    // Grid row 1 is the overall row, measured against the largest text; it
    // has no search word of its own.
    const Case cases[] = {
        {false, 1, u" CAT (OVERALL)", {40, 120, 200}, 400},
        {false, 2, u"cat A", {10, 30}, 100},
        {true, 3, u"B cat", {200}, 400},
    };
    for (const Case& c : cases) {
        plot->plot_options.FilesFirst = c.files_first;
        std::int32_t row = c.grid_row;
        const TGrid_data_rec name = plot->DrawgridDataRec(1, row, grid_conc_plot);
        EXPECT_EQ(name.word_details[dgso_main], c.name);
        // The row is set afresh for the second call, so a change the first call made to the
        // variable cannot carry over.
        row = c.grid_row;
        const TGrid_data_rec cell = plot->DrawgridDataRec(6, row, grid_conc_plot);
        EXPECT_EQ(cell.data_type, ddt_plot);
        std::vector<std::uint32_t> points;
        for (const auto& p : cell.plot_data.positions)
            points.push_back(p.position);
        EXPECT_EQ(points, c.points) << c.grid_row;
        EXPECT_EQ(cell.plot_data.words_in_file, c.words);
        EXPECT_EQ(cell.plot_data.words_in_biggest_file, 400);
        // The cell of a single text also carries the total of both texts, 100 + 400, next to its
        // own word count.
        EXPECT_EQ(cell.total_words_in_all_files, 500);
    }
}

TEST_F(PlotListTest, ARowWhosePointCountExceedsTheBytesLeftReadsFalse) {
    TMemoryStream s;
    TVersion21PlotEntryRecFixed fixed{};
    fixed.words_in_file = 100;
    fixed.divisions = 8;
    s.WriteWhole(fixed);
    WriteAString(s, u"a");
    WriteAString(s, u"cat");
    // The record and both names before this are complete, and no points follow the count and
    // version. The read has to fail on a count far beyond what the stream still holds, not try to
    // take in that many points.
    const std::int32_t count = -200000000;
    const std::int32_t version = 2;
    s.WriteWhole(count);
    s.WriteWhole(version);
    s.SetPosition(0);
    TZudedevancePlotEntry row(nullptr, nullptr);
    EXPECT_FALSE(row.ReadFromStream(s));
}

// ---------------------------------------------------------------------------
// Computing the plot

TEST_F(PlotListTest, RowsFollowSearchWordsOrTextsFirstAndPairsWithoutHitsHaveNone) {
    struct Case {
        bool files_first;
        std::vector<Hit> hits;
        std::vector<std::string> rows;
    };
    // One hit for each pair of text and search word, in mixed order and with a different word
    // number each, so a hit placed in the wrong row shows in the result.
    const std::vector<Hit> all = {{2, 2, 4}, {1, 0, 1}, {2, 0, 2}, {1, 1, 3}, {2, 1, 5}, {1, 2, 6}};
    // The first two cases use the same hits and differ only in which key leads. In the third,
    // a.txt has no "dog", b.txt has no "cat" and "owl" has no hits, which leaves two rows; the
    // hits at 9 and 7 come out in ascending order.
    const Case cases[] = {
        {false, all, {"a|cat|1|1,", "b|cat|1|2,", "a|dog|1|3,", "b|dog|1|5,", "a|owl|1|6,", "b|owl|1|4,"}},
        {true, all, {"a|cat|1|1,", "a|dog|1|3,", "a|owl|1|6,", "b|cat|1|2,", "b|dog|1|5,", "b|owl|1|4,"}},
        {false, {{2, 1, 9}, {1, 0, 8}, {2, 1, 7}}, {"a|cat|1|8,", "b|dog|2|7,9,"}},
    };
    for (const Case& c : cases) {
        holder.files->Clear();
        holder.sws->Clear();
        Make({{u"/c/a.txt", 100}, {u"/c/b.txt", 100}}, {u"cat", u"dog", u"owl"}, c.hits);
        // Set between Make and Compute: Make creates a new plot list, and Compute reads the option
        // when it arranges the rows.
        plot->plot_options.FilesFirst = c.files_first;
        ASSERT_TRUE(Compute());
        EXPECT_EQ(Rows(), c.rows);
        for (std::int32_t i = 0; i < plot->Count(); ++i) {
            const auto& d = static_cast<TZudedevancePlotEntry*>(plot->Get(i))->data;
            EXPECT_EQ(d.words_in_file, 100);
            EXPECT_FALSE(d.IsOverallEntry);
            EXPECT_EQ(d.plot_file_number, d.plot_filename == u"a" ? 1 : 2);
        }
    }
}

TEST_F(PlotListTest, TheOverallRowScalesEveryHitToTheLargestText) {
    // Half of the six hits must drop out: text 3 has no words, there is no text 4, and there is no
    // search word 5. The others are scaled by 4,000 over the words of their text: 500 becomes
    // 2,000, 1 becomes 4, and 100 stays.
    Make({{u"/c/a.txt", 1000}, {u"/c/b.txt", 4000}, {u"/c/none.txt", 0}}, {u"cat"},
         {{1, 0, 500}, {2, 0, 100}, {1, 0, 1}, {3, 0, 9}, {4, 0, 9}, {1, 5, 9}});
    ASSERT_TRUE(Compute());
    const auto& overall = plot->OverallPlotEntry->data;
    // Lines of a text without words, or outside the texts or search words,
    // are in no row.
    EXPECT_EQ(PositionsOf(*overall.general_PlotEntryList), (std::vector<std::uint32_t>{4, 100, 2000}));
    EXPECT_EQ(overall.hits, 3);
    EXPECT_EQ(overall.words_in_file, 5000);
    EXPECT_EQ(overall.general_PlotEntryList->range_of_words, 4000);
    EXPECT_EQ(overall.plot_filename, u"cat (Overall)");
    // -1 marks the overall entry as belonging to no single text. Rows made from a set of texts
    // have -2 instead.
    EXPECT_EQ(overall.plot_file_number, -1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a|cat|2|1,500,", "b|cat|1|100,"}));
    EXPECT_TRUE(plot->overall_row_wanted);
}

TEST_F(PlotListTest, OneTextAndOneSearchWordNameTheOverallEntryByTheWord) {
    Make({{u"/c/a.txt", 100}}, {u"cat"}, {{1, 0, 3}});
    ASSERT_TRUE(Compute());
    EXPECT_EQ(plot->OverallPlotEntry->data.plot_filename, u"cat (Overall)");
    // The overall entry is built and named even when the grid is not to show it, so its presence
    // does not tell whether the row is wanted.
    EXPECT_FALSE(plot->overall_row_wanted);
    EXPECT_EQ(plot->Count(), 1);

    holder.files->Clear();
    holder.sws->Clear();
    // "dog" has no hits and so no row, but being a second search word is enough to have the
    // overall row shown and named without a word.
    Make({{u"/c/a.txt", 100}}, {u"cat", u"dog"}, {{1, 0, 3}});
    ASSERT_TRUE(Compute());
    EXPECT_EQ(plot->OverallPlotEntry->data.plot_filename, u"Overall");
    EXPECT_TRUE(plot->overall_row_wanted);
}

TEST_F(PlotListTest, SetsOfTextsAreLabelledByNamesUntilTheLabelIsFull) {
    Make({{u"/c/alphabetic1.txt", 100},
          {u"/c/alphabetic2.txt", 200},
          {u"/c/alphabetic3.txt", 400},
          {u"/c/alphabetic4.txt", 100},
          {u"/c/single.txt", 50}},
         {u"cat"}, {{1, 0, 10}, {2, 0, 100}, {3, 0, 7}, {4, 0, 50}, {5, 0, 25}, {1, 0, 10}});
    // The sets count texts from 0, while the hits count them from 1, so {0, 1, 2, 3} holds the
    // texts of hits 1 to 4 and {4} the fifth. The hit given twice is kept twice, which is why 40
    // appears two times in the row.
    plot->plot_options.FileNumberSets = {{0, 1, 2, 3}, {4}};
    plot->plot_options.SearchWordNumberSets = {{0}};
    ASSERT_TRUE(Compute(true));
    // Hits are scaled to the largest text of the set: 10 of 100 words at 40
    // of 400, 100 of 200 at 200, 50 of 100 at 200.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"texts 1-4||5|7,40,40,200,200,", "single||1|25,"}));
    const auto& first = static_cast<TZudedevancePlotEntry*>(plot->Get(0))->data;
    // -2 says that the row stands for a set, not one text or search word, so neither number can be
    // used to look one up.
    EXPECT_EQ(first.plot_file_number, -2);
    EXPECT_EQ(first.plot_search_word_number, -2);
    // A set's word count is that of its largest text, not the 800 words of the four together. The
    // overall entry differs here, as it holds the sum.
    EXPECT_EQ(first.words_in_file, 400);

    // Without the options every text is its own row.
    ASSERT_TRUE(Compute(false));
    EXPECT_EQ(plot->Count(), 5);
}

TEST_F(PlotListTest, ShortSetLabelsJoinTheNames) {
    Make({{u"/c/a.txt", 100}, {u"/c/b.txt", 100}, {u"/c/c.txt", 100}}, {u"cat", u"dog"},
         {{1, 0, 1}, {2, 1, 2}, {3, 0, 3}, {2, 0, 4}});
    plot->plot_options.FileNumberSets = {{0, 1}, {2}};
    plot->plot_options.SearchWordNumberSets = {{0, 1}};
    // The texts are equally long, so the positions stay as given. The first row gathers the hits
    // of both search words in a.txt and b.txt: 1, 2 and 4.
    ASSERT_TRUE(Compute(true));
    // One search-word set: its label stays empty.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a ,b||3|1,2,4,", "c||1|3,"}));
}

TEST_F(PlotListTest, ContextStringsAreKeptOnlyUpToTheLineLimit) {
    struct Case {
        std::int32_t max_entries;
        std::uint8_t include;
        bool kept;
    };
    // The limit is compared with the number of lines, here 2. A limit of 2 keeps the contexts,
    // while a limit of 1 drops them for both lines and not just for the second. With include at 0
    // there are none, however high the limit.
    const Case cases[] = {{2, 1, true}, {1, 1, false}, {5, 0, false}};
    for (const Case& c : cases) {
        holder.files->Clear();
        holder.sws->Clear();
        Make({{u"/c/a.txt", 100}}, {u"cat"}, {{1, 0, 3}, {1, 0, 4}});
        settings.include_context_strings_in_compute = c.include;
        settings.max_source_entries = c.max_entries;
        settings.context_len = 7;
        ASSERT_TRUE(Compute());
        const auto& points = *static_cast<TZudedevancePlotEntry*>(plot->Get(0))->data.general_PlotEntryList;
        const auto& overall = *plot->OverallPlotEntry->data.general_PlotEntryList;
        // Point i can be compared with line i because the hits were given in ascending order of
        // word. With one text, the overall row has the same points in the same order.
        for (std::int32_t i = 0; i < 2; ++i) {
            const UnicodeString expected =
                c.kept ? lines->Entry(i)->ZudedevanceCharactersAroundMidpoint(7) : u"";
            EXPECT_EQ(points.GetAPlot(i).context_string, expected) << c.max_entries;
            EXPECT_EQ(overall.GetAPlot(i).context_string, expected);
        }
        if (c.kept) {
            // Guards the comparison above, which would also pass if both strings were empty.
            EXPECT_EQ(points.GetAPlot(0).context_string.size(), 7u);
        }
    }
}

TEST_F(PlotListTest, NoSearchWordsRaisesAndNoLinesOrTextsGiveFalse) {
    Make({{u"/c/a.txt", 100}}, {}, {{1, 0, 3}});
    try {
        Compute();
        // Reached if Compute returns normally; without this line the test would pass when nothing
        // is raised.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"ComputePlot error: no search-words");
    }

    // The search words were left empty above, so clearing the texts is enough. This time the line
    // has a search word but no text, and the result is false instead of an exception.
    holder.files->Clear();
    Make({}, {u"cat"}, {{1, 0, 3}});
    EXPECT_FALSE(Compute());
    EXPECT_EQ(plot->Count(), 0);
}

// ---------------------------------------------------------------------------
// Through the zudedevance holder

class HolderPlotTest : public TempFileFixture {
protected:
    HolderPlotTest() : TempFileFixture(u"zudedevance_plot") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        // Another test may have left the plot out.
        RegisterZudedevancePlot();
        // The current tool is a global, so it is saved here and put back in TearDown for the tests
        // that follow.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, tt_tindral);
        SetRandomising(false);
        // The analyses are computed after the zudedevance.
        SetFastMinimalProcessing(false, tt_tindral);
        TTextsett_rec32 text{};
        // The settings are read, changed and written back, so the fields not named here keep the
        // defaults set above. The concordance settings below are handled the same way.
        GetTextSettings(text);
        text.language_info.lcid = 1033;
        text.language_info.win_codepage = 1252;
        text.Language_Requires_Unicode = 0;
        text.standard_markers[1].auto_process = 1;
        SetTextSettings(text);
        TConcSettingsRec32 conc{};
        GetConcSaveRec(conc);
        conc.avoid_hits_within_X_words = -1;
        conc.characters_to_save_on_disk = 80;
        conc.with_context = 0;
        conc.with_exclusion = 0;
        // Far more than the three hits of the test, so the limit leaves none out.
        conc.entries_wanted_per_sw = 1000;
        SetConcSaveRec(conc);
        // Made with the same language and code page as the text settings above; the two have to
        // agree.
        tags = std::make_unique<TTindralTextTagHandler>(1033, 1252);
    }
    void TearDown() override {
        // Cleared so that a stop raised in one test does not carry over into the next.
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // The holder borrows the tag handler and does not own it, so it must be gone before the
    // fixture. The tests see to that by keeping their holders in local variables.
    std::unique_ptr<T_WholeTindralHolder> NewHolder() {
        return std::make_unique<T_WholeTindralHolder>(lt_zudedevance_list, nullptr, tags.get(), false, false);
    }

    // A zudedevance of the words over texts of the given words, each word
    // "w<n>" but for the places listed.
    bool Make(T_WholeTindralHolder& holder,
              const std::vector<std::pair<std::u16string, std::vector<std::pair<int, std::string>>>>& texts,
              std::int32_t words_per_text, const std::vector<UnicodeString>& words) {
        // Places count from 1. With 12 words and {2, "cat"}, {9, "dog"} the text reads w1 cat w3
        // and so on to w8 dog w10 w11 w12. A place beyond words_per_text is ignored, and if a
        // place is listed twice the later word wins.
        TKNFileDetails chosen(false, tt_tindral);
        for (const auto& [name, replaced] : texts) {
            std::string out;
            for (std::int32_t n = 1; n <= words_per_text; ++n) {
                std::string w = "w" + std::to_string(n);
                for (const auto& [at, r] : replaced)
                    if (at == n)
                        w = r;
                out += (n > 1 ? " " : "") + w;
            }
            Write(name, out);
            // An EXPECT and not an ASSERT, because the fatal checks of GoogleTest need a function
            // that returns void.
            EXPECT_TRUE(chosen.ToolAddAFile(Path(name)));
        }
        TSearchWordItems items(TIgnore_tag{}, 1033, false);
        for (const UnicodeString& w : words)
            items.AddedSearchWords(w);
        bool converted = false;
        return holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                      converted, 0, nullptr, nullptr, nullptr);
    }

    // Unlike Rows(), this also gives the word count, the text number and the dispersion, so two
    // lists compare equal only if these agree too. std::to_string writes six decimals, which
    // limits how fine a difference in dispersion it can show.
    static std::vector<std::string> RowsOf(TConcPlotList& plot) {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < plot.Count(); ++i) {
            const auto& d = static_cast<TZudedevancePlotEntry*>(plot.Get(i))->data;
            std::string row = Utf16ToUtf8(d.plot_filename) + "|" + Utf16ToUtf8(d.plot_sw_string) + "|" +
                              std::to_string(d.words_in_file) + "|" + std::to_string(d.plot_file_number) +
                              "|" + std::to_string(d.dispersion_value) + "|";
            for (std::uint32_t p : PositionsOf(*d.general_PlotEntryList))
                row += std::to_string(p) + ",";
            out.push_back(row);
        }
        return out;
    }

    tool_type saved_tool_ = tt_tindral;
    std::unique_ptr<TTindralTextTagHandler> tags;
};

TEST_F(HolderPlotTest, TheHolderComputesThePlotAndItsSectionReadsBackWithTheOverallRowRebuilt) {
    auto holder = NewHolder();
    ASSERT_TRUE(Make(*holder, {{u"a.txt", {{2, "cat"}, {9, "dog"}}}, {u"b.txt", {{5, "cat"}}}}, 12,
                     {u"cat", u"dog"}));
    TConcPlotList* plot = holder->ConcPlotList();
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(holder->PlotComputed());
    // "cat" and "dog" in a.txt and "cat" in b.txt make three rows; b.txt has no "dog" and so no
    // fourth.
    EXPECT_EQ(RowsOf(*plot).size(), 3u);
    EXPECT_TRUE(plot->overall_row_wanted);
    const auto overall = PositionsOf(*plot->OverallPlotEntry->data.general_PlotEntryList);
    EXPECT_EQ(overall.size(), 3u);

    ASSERT_TRUE(holder->SaveToFile(Path(u"plot.tdr"), 600, 800, 96));
    // A second holder that has computed nothing, so whatever it shows must come from the file.
    auto reader = NewHolder();
    ASSERT_TRUE(reader->ReadWholeFromFile(Path(u"plot.tdr"), tt_tindral).b1 != 0);
    EXPECT_TRUE(reader->PlotComputed());
    TConcPlotList* read = reader->ConcPlotList();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(RowsOf(*read), RowsOf(*plot));
    const auto& rebuilt = read->OverallPlotEntry->data;
    // The points are compared with those of the computed list, and so are the word count and
    // dispersion below, so an overall entry rebuilt in a different way would be noticed.
    EXPECT_EQ(PositionsOf(*rebuilt.general_PlotEntryList), overall);
    EXPECT_EQ(rebuilt.words_in_file, plot->OverallPlotEntry->data.words_in_file);
    EXPECT_FLOAT_EQ(rebuilt.dispersion_value, plot->OverallPlotEntry->data.dispersion_value);
    EXPECT_TRUE(read->overall_row_wanted);
}

} // namespace
} // namespace kn
