// Patterns: the words of positions L5 to R5 ranked per position, the
// minimum length and frequency, the cells of short columns and the saved
// rows.
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/tests/zudedevance_analysis_lines.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::AddAnalysisLine;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// Positions count from 0 at L5: L5 to L1 are 0 to 4, the node is 5, and R1 to R5 are 6 to 10.
constexpr std::int32_t kL5 = 0;
constexpr std::int32_t kNode = 5;
constexpr std::int32_t kR3 = 8;
constexpr std::int32_t kR4 = 9;

// A test calls MakeLists, adds lines, calls Compute and then reads the ranked columns through
// Column or WordsOfColumn. Settings may be changed up to the call of Compute.
class ZudedevancePatternsTest : public ::testing::Test {
protected:
    ZudedevancePatternsTest() {
        // The lowest limits, so that a word found once and a word of one letter both count unless
        // a test raises them.
        holder.settings.min_coll_freq = 1;
        holder.settings.min_coll_len = 0;
    }

    void MakeLists(bool wide) {
        // The patterns list was given a pointer to the old lines, so it must go before `lines` is
        // replaced.
        patterns.reset();
        lines = NewTindralList(holder, wide);
        patterns = CreateKNList<TPatternsList>(&holder, lines.get(), 0);
    }

    bool Compute() { return ComputeZudedevancePatterns(*lines, *patterns, holder.settings); }

    // The column of a position (0 for L5) from the top: (word, frequency).
    std::vector<std::pair<UnicodeString, std::int32_t>> Column(std::int32_t position) {
        // A cell is skipped only when it has neither word nor frequency. A frequency left over
        // without a word would therefore appear as an empty word and fail the comparison.
        std::vector<std::pair<UnicodeString, std::int32_t>> column;
        for (std::int32_t i = 0; i < patterns->Count(); ++i) {
            const UnicodeString w = patterns->Entry(i)->GetAWordAsString(i, position);
            const std::int32_t f = patterns->PatternData(i).freqs[static_cast<std::size_t>(position)];
            if (!w.empty() || f != 0)
                column.emplace_back(w, f);
        }
        return column;
    }

    // For words of equal frequency, whose order the tests do not fix: the set drops both the order
    // and the frequencies.
    std::set<UnicodeString> WordsOfColumn(std::int32_t position) {
        std::set<UnicodeString> words;
        for (const auto& [w, f] : Column(position))
            words.insert(w);
        return words;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // patterns go before the lines they point to, and both go before the holder they were made
    // with.
    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
    std::unique_ptr<TZudedevanceList> lines;
    std::unique_ptr<TPatternsList> patterns;
};

TEST_F(ZudedevancePatternsTest, EachPositionRanksItsOwnWordsMostFrequentFirst) {
    // The same words must come out whether the list keeps its text in 16-bit or 8-bit characters.
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 list" : "8-bit list");
        MakeLists(wide);
        for (const char16_t* line :
             {u"a1 b1 c1 d1 e1 [cat] f1 g1 h1 i1 j1 k1", u"a2 b2 c2 d1 e1 [cats] f1 g2 h2 i2 j2",
              u"a3 b3 c3 d3 e1 [Cat] f3 g3 h3 i3 j3"})
            AddAnalysisLine(*lines, line);
        EXPECT_TRUE(Compute());
        // Counted in capitals; the node column holds the forms of the hit.
        EXPECT_EQ(Column(kNode),
                  (std::vector<std::pair<UnicodeString, std::int32_t>>{{u"CAT", 2}, {u"CATS", 1}}));
        EXPECT_EQ(Column(4), (std::vector<std::pair<UnicodeString, std::int32_t>>{{u"E1", 3}}));
        // D1 stands at L2 in two lines and D3 in one, so D1 takes row 0 and D3 row 1.
        ASSERT_EQ(Column(3).size(), 2u);
        EXPECT_EQ(Column(3)[0], (std::pair<UnicodeString, std::int32_t>{u"D1", 2}));
        EXPECT_EQ(Column(3)[1], (std::pair<UnicodeString, std::int32_t>{u"D3", 1}));
        EXPECT_EQ(WordsOfColumn(kL5), (std::set<UnicodeString>{u"A1", u"A2", u"A3"}));
        // R5 is the last position: K1 (R6) is nowhere.
        EXPECT_EQ(WordsOfColumn(10), (std::set<UnicodeString>{u"J1", u"J2", u"J3"}));
        // There are as many rows as the longest column has different words, here three. The words
        // side by side in a row share a rank, not a line.
        EXPECT_EQ(patterns->Count(), 3);
        for (std::int32_t i = 0; i < patterns->Count(); ++i) {
            EXPECT_EQ(patterns->PatternData(i).sw_number, 0);
            for (std::int32_t c = 0; c < kPatternPositions; ++c)
                EXPECT_NE(patterns->Entry(i)->GetAWordAsString(i, c), u"K1");
        }
    }
}

// Only the stretch of a line that holds the words counted is read: words far
// into a long line, among other text on both sides, are counted in capitals
// as in a short line, and the text around them counts nowhere.
TEST_F(ZudedevancePatternsTest, WordsFarIntoALongLineCountAsInAShortOne) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 list" : "8-bit list");
        MakeLists(wide);
        UnicodeString before, after;
        // Sixty fillers of three characters put 180 characters on either side of the words that
        // count.
        for (int i = 0; i < 60; ++i) {
            before += u"zz ";
            after += u" yy";
        }
        AddAnalysisLine(*lines, before + u"a1 b1 c1 d1 e1 [cat] f1 g1 h1 i1 j1" + after);
        AddAnalysisLine(*lines, u"a1 b2 c2 d2 e2 [cat] f2 g2 h2 i2 j1");
        EXPECT_TRUE(Compute());
        // One A1 comes from the long line and one from the short line. Exactly five words stand
        // between the fillers and the node, so a reading that was off by one word would bring in
        // ZZ.
        EXPECT_EQ(Column(kL5), (std::vector<std::pair<UnicodeString, std::int32_t>>{{u"A1", 2}}));
        EXPECT_EQ(Column(kNode), (std::vector<std::pair<UnicodeString, std::int32_t>>{{u"CAT", 2}}));
        EXPECT_EQ(Column(10), (std::vector<std::pair<UnicodeString, std::int32_t>>{{u"J1", 2}}));
        EXPECT_EQ(WordsOfColumn(4), (std::set<UnicodeString>{u"E1", u"E2"}));
    }
}

TEST_F(ZudedevancePatternsTest, WordsOfTheMinimumLengthOrBelowTheMinimumFrequencyAreLeftOut) {
    struct Case {
        // The two limits work differently: a word must be longer than min_len, but a frequency
        // equal to min_freq is enough. With length 1 "a" goes and "on" stays; with frequency 2 a
        // word found twice stays.
        std::uint8_t min_len;
        std::uint16_t min_freq;
        std::int32_t position;
        std::set<UnicodeString> words;
    };
    // R3: "on" twice, "a" twice, "up" once; R4: "up" twice, "b" twice, "a"
    // once.
    const Case cases[] = {
        {0, 1, kR3, {u"ON", u"A", u"UP"}}, {1, 1, kR3, {u"ON", u"UP"}}, {2, 1, kR3, {}},
        {0, 2, kR3, {u"ON", u"A"}},        {0, 2, kR4, {u"UP", u"B"}},  {1, 2, kR4, {u"UP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << int(c.min_len) << " frequency " << c.min_freq
                                        << " position " << c.position);
        // Set before Compute, which reads the limits from the holder's settings.
        holder.settings.min_coll_len = c.min_len;
        holder.settings.min_coll_freq = c.min_freq;
        MakeLists(true);
        // r1 and r2 only fill R1 and R2, so that the words under test land on R3 and R4. For the
        // last case R4 holds "up" twice, "b" twice and "a" once: "b" is too short and "a" too rare
        // as well, which leaves UP.
        AddAnalysisLine(*lines, u"x [node] r1 r2 on up");
        AddAnalysisLine(*lines, u"x [node] r1 r2 on up");
        AddAnalysisLine(*lines, u"x [node] r1 r2 a a");
        AddAnalysisLine(*lines, u"x [node] r1 r2 a b");
        AddAnalysisLine(*lines, u"x [node] r1 r2 up b");
        Compute();
        EXPECT_EQ(WordsOfColumn(c.position), c.words);
    }
}

TEST_F(ZudedevancePatternsTest, AShortColumnHasEmptyCellsWithValueZero) {
    MakeLists(true);
    // The three lines have five, four and three words left of the node, so L5 gets one word, while
    // R1 gets three different ones and sets the number of rows.
    AddAnalysisLine(*lines, u"l5 l4 l3 l2 l1 [node] r1");
    AddAnalysisLine(*lines, u"l4 l3 l2 l1 [node] s1");
    AddAnalysisLine(*lines, u"k3 k2 k1 [node] t1");
    ASSERT_TRUE(Compute());
    ASSERT_EQ(patterns->Count(), 3); // R1 has three words
    EXPECT_EQ(Column(kL5).size(), 1u);
    // Rows 1 and 2 exist because of R1, so their L5 cells have no word behind them and must read
    // as empty text, value 0 and a null pointer.
    for (std::int32_t row = 1; row < 3; ++row) {
        EXPECT_TRUE(patterns->Entry(row)->GetAWordAsString(row, kL5).empty());
        EXPECT_EQ(patterns->NumericalData(1, row).computed_value, 0.0f);
        EXPECT_EQ(patterns->PatternData(row).words[kL5], nullptr);
    }
    // NumericalData takes the grid column first and the row second. Column 0 is the row number
    // counted from 1, so row 2 gives 3, and the positions start at column 1.
    EXPECT_EQ(patterns->NumericalData(1, 0).computed_value, 1.0f);
    EXPECT_EQ(patterns->NumericalData(0, 2).computed_value, 3.0f);
    // Words beyond R5 are no slot.
    EXPECT_TRUE(patterns->Entry(0)->GetAWordAsString(0, kPatternPositions).empty());

    // The grid's cells of the L5 column (grid column 1).
    patterns->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_pattern_list));
    // Grid row 0 is the heading, so grid row 1 shows pattern row 0 and grid row 2 shows pattern
    // row 1.
    std::int32_t grid_row = 1;
    const TGrid_data_rec top = patterns->DrawgridDataRec(1, grid_row, grid_patterns);
    EXPECT_EQ(top.word_details[dgso_main], u"L5");
    EXPECT_EQ(top.n_and_disp.computed_value, 1.0f);
    grid_row = 2;
    const TGrid_data_rec below = patterns->DrawgridDataRec(1, grid_row, grid_patterns);
    EXPECT_TRUE(below.word_details[dgso_main].empty());
    EXPECT_EQ(below.n_and_disp.computed_value, 0.0f);
}

TEST_F(ZudedevancePatternsTest, NoLinesGiveFalseAndNoRows) {
    MakeLists(true);
    // With nothing to count, Compute returns false and the list stays empty.
    EXPECT_FALSE(Compute());
    EXPECT_EQ(patterns->Count(), 0);
}

TEST_F(ZudedevancePatternsTest, DeletedLinesAndAStopRequestCountNothing) {
    MakeLists(true);
    AddAnalysisLine(*lines, u"one [node] two");
    TZudedevanceEntry* deleted = AddAnalysisLine(*lines, u"three [node] four");
    // The deleted mark is kept in the private object, so that object has to exist before the mark
    // can be set.
    deleted->EnsurePrivateObjExists();
    deleted->PrivateObj()->SetDeleted(true);
    ASSERT_TRUE(Compute());
    // THREE and FOUR would stand in these two columns if the deleted line were counted.
    EXPECT_EQ(WordsOfColumn(4), (std::set<UnicodeString>{u"ONE"}));
    EXPECT_EQ(WordsOfColumn(6), (std::set<UnicodeString>{u"TWO"}));

    // The stop request is global. It is put back straight after the call and before the checks, so
    // that it cannot reach any other work.
    const Tpanic_mode saved = global_panic_state;
    global_panic_state = panic_stop_asap;
    const bool stopped = Compute();
    global_panic_state = saved;
    EXPECT_FALSE(stopped);
    // The rows of the earlier successful run must be gone too; a stopped run leaves no old results
    // behind.
    EXPECT_EQ(patterns->Count(), 0);
}

TEST_F(ZudedevancePatternsTest, ARowIsSavedAsFrequenciesWordsAndSearchWordNumber) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "UTF-16 list" : "8-bit list");
        MakeLists(wide);
        AddAnalysisLine(*lines, u"ab [node] cde");
        // The same line twice gives one row in which each of its three words has frequency 2.
        AddAnalysisLine(*lines, u"ab [node] cde");
        ASSERT_TRUE(Compute());
        ASSERT_EQ(patterns->Count(), 1);
        TPatternEntry* row = patterns->Entry(0);
        // Set by hand to a value other than 0, so that a number read back can be told from the
        // default.
        row->data.sw_number = 3;
        // The nine characters of the three words take 18 bytes in a 16-bit list and 9 in an 8-bit
        // one, which makes the whole row 110 or 101 bytes.
        const std::int32_t unit = wide ? 2 : 1;
        TMemoryStream stream;
        ASSERT_TRUE(row->SaveToStream(stream));
        // 44 bytes of frequencies, eleven counts, the characters of AB, NODE
        // and CDE, and sw_number.
        ASSERT_EQ(stream.Size(), 44 + 11 * 4 + (2 + 4 + 3) * unit + 4);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
        std::memcpy(bytes.data(), stream.Memory(), bytes.size());
        std::int32_t freqs[11] = {};
        std::memcpy(freqs, bytes.data(), 44);
        // AB is at L1 (4), NODE at 5 and CDE at R1 (6); the other eight positions are empty.
        const std::int32_t expected_freqs[11] = {0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0};
        EXPECT_TRUE(std::equal(std::begin(freqs), std::end(freqs), std::begin(expected_freqs)));
        // Starts at -1 so that the 0 expected below must really have come from the stream.
        std::int32_t first_count = -1;
        std::memcpy(&first_count, bytes.data() + 44, 4);
        EXPECT_EQ(first_count, 0); // no word at L5
        std::int32_t sw_number = 0;
        std::memcpy(&sw_number, bytes.data() + bytes.size() - 4, 4);
        EXPECT_EQ(sw_number, 3);

        for (const std::int32_t version : {10, 11}) {
            SCOPED_TRACE(testing::Message() << "version " << version);
            // A row learns its layout from the version of the list it belongs to, so the version
            // is set before the reading. The same bytes are read under both versions.
            patterns->SetVersionNumber(version);
            stream.SetPosition(0);
            TPatternEntry read(patterns.get());
            ASSERT_TRUE(read.ReadFromStream(stream));
            // Version 10 rows end before sw_number.
            EXPECT_EQ(stream.Position(), stream.Size() - (version == 10 ? 4 : 0));
            // Under version 10 the number is not read and keeps its default 0, although the stream
            // still holds the 3.
            EXPECT_EQ(read.data.sw_number, version == 10 ? 0 : 3);
            EXPECT_EQ(read.data.freqs, row->data.freqs);
            for (std::int32_t c = 0; c < kPatternPositions; ++c)
                EXPECT_EQ(read.GetAWordAsString(0, c), row->GetAWordAsString(0, c));
        }
    }
}

TEST_F(ZudedevancePatternsTest, TheListSectionReadsBackTheSameRows) {
    MakeLists(true);
    AddAnalysisLine(*lines, u"one two [node] three four");
    AddAnalysisLine(*lines, u"one five [node] three six");
    ASSERT_TRUE(Compute());
    // Set before saving, so that the section is written under a version whose rows carry
    // sw_number.
    patterns->SetVersionNumber(kPatternsListSWNumberVersion);
    TMemoryStream stream;
    ASSERT_TRUE(patterns->SaveToStream(stream));
    stream.SetPosition(0);
    // The test sets no version on this second list, so reading the section must work without such
    // help.
    auto read = CreateKNList<TPatternsList>(&holder, lines.get(), 0);
    ASSERT_TRUE(read->ReadFromStream(stream));
    // Nothing may be left over: a row read one field too short or too long would end somewhere
    // else.
    EXPECT_EQ(stream.Position(), stream.Size());
    ASSERT_EQ(read->Count(), patterns->Count());
    for (std::int32_t i = 0; i < read->Count(); ++i) {
        EXPECT_EQ(read->PatternData(i).freqs, patterns->PatternData(i).freqs);
        for (std::int32_t c = 0; c < kPatternPositions; ++c)
            EXPECT_EQ(read->Entry(i)->GetAWordAsString(i, c), patterns->Entry(i)->GetAWordAsString(i, c));
    }
    // ONE, NODE and THREE each occur twice, the others once. The value must be right after
    // reading, without a new Compute.
    EXPECT_EQ(read->cloudData.highest_frequency, 2);
}

TEST_F(ZudedevancePatternsTest, AWordLongerThanTheStreamHoldsReadsFalse) {
    MakeLists(true);
    patterns->SetVersionNumber(kPatternsListSWNumberVersion);
    // Character counts for the L5 word that the stream cannot satisfy. Eight bytes follow, four
    // characters in a 16-bit list, while 60,000 characters would need 120,000 bytes; a negative
    // count must be refused as well.
    for (const std::int32_t count : {1'000'000, -5, 60'000}) {
        SCOPED_TRACE(count);
        TMemoryStream stream;
        // The first frequency is 1 and the other ten are 0, which makes a full block of 44 bytes
        // before the count.
        const std::int32_t freqs[11] = {1};
        stream.WriteWhole(freqs, 44);
        stream.WriteWhole(count);
        stream.WriteWhole(u"abcd", 8);
        stream.SetPosition(0);
        TPatternEntry row(patterns.get());
        EXPECT_FALSE(row.ReadFromStream(stream));
    }
}

TEST_F(ZudedevancePatternsTest, CloudDataComeFromTheCloudsWordColumn) {
    MakeLists(true);
    AddAnalysisLine(*lines, u"x [node] cat");
    AddAnalysisLine(*lines, u"x [node] cat");
    AddAnalysisLine(*lines, u"x [node] dog");
    ASSERT_TRUE(Compute());
    EXPECT_TRUE(patterns->CloudDataNeedsSorting());
    EXPECT_TRUE(patterns->cloudData.is_patterns_data);
    // Cloud columns are numbered like grid columns, one above the position: R1 is position 6 and
    // therefore column 7.
    patterns->cloudData.word_column = 7; // R1
    const TWordFreqAndSourceNum first = patterns->GetOneCloudDatum(0);
    EXPECT_EQ(first.w, u"CAT");
    EXPECT_EQ(first.f, 2);
    // R1 has two words, CAT and DOG, and no column is longer, so row 2 lies past the end and gives
    // an empty word instead of failing.
    EXPECT_TRUE(patterns->GetOneCloudDatum(2).w.empty());
    // The next call starts at row 1, which is DOG. Its source_num is the row counted from 1, hence
    // 2.
    patterns->cloudData.nextWordCloudNum = 1;
    const TWordFreqAndSourceNum next = patterns->GetNextCloudDatum();
    EXPECT_EQ(next.w, u"DOG");
    EXPECT_EQ(next.f, 1);
    EXPECT_EQ(next.source_num, 2);
    const TWordFreqAndSourceNum past = patterns->GetNextCloudDatum();
    EXPECT_TRUE(past.w.empty());
    // The counter moves on even when the call is past the last row: 1 to 2 for DOG, then 2 to 3
    // for the empty answer.
    EXPECT_EQ(patterns->cloudData.nextWordCloudNum, 3);
}

// Lines sorted on their R1 word feed the counting structure sorted keys.
TEST_F(ZudedevancePatternsTest, ManyDistinctWordsInKeyOrderRankTheSameEitherWay) {
    std::vector<UnicodeString> r1;
    // All numbers have six digits, so their order as text is also their order as numbers, and the
    // lines arrive with fully sorted keys.
    for (std::int32_t i = 0; i < 5000; ++i)
        r1.push_back(Utf8ToUtf16(std::to_string(100000 + i)));
    std::set<UnicodeString> columns[2];
    // Rising and falling order are the two extremes for a structure that sorts by key. The flag
    // also serves as the index into `columns`.
    for (const bool descending : {false, true}) {
        MakeLists(true);
        std::vector<UnicodeString> order = r1;
        if (descending)
            std::reverse(order.begin(), order.end());
        for (const UnicodeString& w : order)
            AddAnalysisLine(*lines, u"one [node] " + w);
        ASSERT_TRUE(Compute());
        // Each word occurs once and the minimum frequency is 1, so none is dropped and R1 gives
        // 5000 rows.
        EXPECT_EQ(patterns->Count(), 5000);
        columns[descending] = WordsOfColumn(6);
    }
    EXPECT_EQ(columns[0].size(), 5000u);
    // Compared as sets, because all the words tie at frequency 1 and their order among themselves
    // is not tested.
    EXPECT_EQ(columns[0], columns[1]);
}

TEST(ZudedevancePatternsHolder, TheHolderComputesSavesAndReadsItsPatterns) {
    // Declared before the holders, so it is destroyed after them.
    test_support::TZudedevancerSettings shared;
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_NE(holder.PatternsList(), nullptr);
    holder.Settings().min_coll_freq = 1;
    holder.Settings().min_coll_len = 0;
    holder.Settings().collocates_use_stoplist = 0;
    // Without lines the call must fail and must not mark the patterns as computed.
    EXPECT_FALSE(holder.ComputePatterns()); // no lines
    EXPECT_FALSE(holder.PatternsComputed());
    AddAnalysisLine(holder.ZudedevanceList(), u"one two [node] three four");
    AddAnalysisLine(holder.ZudedevanceList(), u"one five [node] three six");
    ASSERT_TRUE(holder.ComputePatterns());
    EXPECT_TRUE(holder.PatternsComputed());
    TPatternsList& list = *holder.PatternsList();
    // L1 has TWO and FIVE, and R2 has FOUR and SIX, so there are two rows; NODE stands in row 0
    // with both lines counted.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Entry(0)->GetAWordAsString(0, 5), u"NODE");
    EXPECT_EQ(list.PatternData(0).freqs[5], 2);

    // Saving and reading go through the functions registered for this analysis, so the test covers
    // the registration as well as the list.
    const TZudedevanceAnalysisStep* step = RegisteredZudedevanceAnalysis(za_patterns);
    ASSERT_NE(step, nullptr);
    TMemoryStream stream;
    ASSERT_TRUE(step->save_section(holder, stream));
    // After saving, the list must have a version that includes sw_number, otherwise a reader would
    // expect shorter rows.
    EXPECT_GE(list.GetVersionNumber(), kPatternsListSWNumberVersion);
    stream.SetPosition(0);
    // A new holder with no lines of its own, so the rows it shows can only have come from the
    // stream.
    T_WholeTindralHolder other(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_TRUE(step->read_section(other, stream));
    EXPECT_EQ(stream.Position(), stream.Size());
    TPatternsList& read = *other.PatternsList();
    ASSERT_EQ(read.Count(), list.Count());
    for (std::int32_t i = 0; i < read.Count(); ++i) {
        EXPECT_EQ(read.PatternData(i).freqs, list.PatternData(i).freqs);
        for (std::int32_t c = 0; c < kPatternPositions; ++c)
            EXPECT_EQ(read.Entry(i)->GetAWordAsString(i, c), list.Entry(i)->GetAWordAsString(i, c));
    }
}

TEST(ZudedevancePatternsHolder, OneLetterWordsLeaveThePatternsButStayCollocates) {
    test_support::TZudedevancerSettings shared;
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_NE(holder.CollocateList(), nullptr);
    // Two words on either side count as collocates, which covers all the words of both lines.
    holder.Settings().colloc_horizons = Tdouble_smallint{2, 2};
    holder.Settings().min_coll_freq = 1;
    holder.Settings().min_colloc_texts = 1;
    // The one setting under test: both analyses run with it, but only the patterns drop words of
    // one letter.
    holder.Settings().min_coll_len = 1;
    holder.Settings().collocates_use_stoplist = 0;
    holder.SWs().AddedSearchWords(u"cat");
    // "a" stands at L1 here and "the" in the next line, so L1 has one word of each kind, while "x"
    // and "y" are the one-letter words at L2.
    AddAnalysisLine(holder.ZudedevanceList(), u"x a [cat] sat");
    AddAnalysisLine(holder.ZudedevanceList(), u"y the [cat] is");
    ASSERT_TRUE(holder.ComputeCollocates());
    ASSERT_TRUE(holder.ComputePatterns());
    std::set<UnicodeString> collocates;
    for (std::int32_t i = 0; i < holder.CollocateList()->Count(); ++i)
        collocates.insert(holder.CollocateList()->Entry(i)->MainWordOnly());
    // "a" is still a collocate although its length equals the limit.
    EXPECT_EQ(collocates.count(u"A"), 1u);
    TPatternsList& patterns = *holder.PatternsList();
    std::set<UnicodeString> l1;
    for (std::int32_t i = 0; i < patterns.Count(); ++i)
        for (std::int32_t c = 0; c < kPatternPositions; ++c) {
            const UnicodeString w = patterns.Entry(i)->GetAWordAsString(i, c);
            // Empty cells have length 0 and pass, so the check fails only on a word of exactly one
            // letter.
            EXPECT_NE(w.size(), 1u) << Utf16ToUtf8(w);
            if (c == 4 && !w.empty())
                l1.insert(w);
        }
    // Position 4 is L1. A is gone from it and THE remains, so the column was filtered and not
    // emptied.
    EXPECT_EQ(l1, (std::set<UnicodeString>{u"THE"}));
}

} // namespace
} // namespace kn
