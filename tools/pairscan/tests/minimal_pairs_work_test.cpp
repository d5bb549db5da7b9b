/*
 * Tests the work behind the pair-finding window without opening it. Word lines are read into lists
 * by word length, the lists are sorted, a search classifies a word against its candidates and
 * gathers the partners in one line, and a run goes through the lengths and collects the numbered
 * lines. The fixture holds the settings, display and lists these steps share. Heading, footer and
 * the estimate of the remaining time are checked by themselves.
 */
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/allocation_tracking.h"
#include "tools/pairscan/minimal_pairs_work.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Deliberately out of alphabetical order, as with heat before hats, so the expected results also
// depend on the sort.
const char16_t* const kW[] = {u"hat\t15", u"hit\t3",  u"hut\t6",  u"heat\t4", u"hats\t2",
                              u"silt\t7", u"slit\t9", u"bolt\t2", u"belt\t3"};

// Restores the stop state and the yield handler a test changes.
class MinimalPairsWork : public ::testing::Test {
protected:
    void SetUp() override {
        // The stop state is global, and a stop left over from elsewhere could end a run early.
        global_panic_state = panic_no_panic;
        saved_yield_ = Global_YieldProcessProc;
        settings_.min_word_length = 1;
        settings_.max_freq = 100;
    }
    void TearDown() override {
        // Done here and not in the test, because a failed ASSERT leaves a test early and its
        // handler refers to local variables.
        Global_YieldProcessProc = saved_yield_;
        global_panic_state = panic_no_panic;
    }
    static void Lines(TStringList& lines, std::initializer_list<const char16_t*> texts) {
        for (const char16_t* text : texts)
            lines.Add(text);
    }
    // Returns the number of lines read, which can exceed the number of words kept. Clearing first
    // lets a test read twice, and the sort gives the alphabetical order within a length that the
    // expected lines rely on.
    std::int32_t Read(const TStringList& lines, std::int32_t column = 1, std::int32_t row = 1) {
        lists_.Clear();
        const std::int32_t n = ReadWordLines(lines, column, row, settings_, lists_, display_);
        lists_.Sort();
        return n;
    }
    void ReadW() {
        TStringList lines;
        for (const char16_t* text : kW)
            lines.Add(text);
        Read(lines);
    }
    // Builds a new run for each call on the lists already read, so a test can change a setting and
    // ask again without reading the words anew.
    std::vector<UnicodeString> ResultLines() {
        TStringList results;
        TMinimalPairsRun run(settings_, lists_, display_);
        run.Run(results);
        std::vector<UnicodeString> out;
        for (int i = 0; i < results.Count(); ++i)
            out.push_back(results[i]);
        return out;
    }
    // The words of one length in list order; a length without words gives an empty vector.
    std::vector<UnicodeString> Words(std::int32_t length) const {
        std::vector<UnicodeString> words;
        for (std::int32_t i = 0; i < lists_.Count(length); ++i)
            words.emplace_back(lists_.Item(length, i).w);
        return words;
    }

    TMinimalPairsSettings settings_;
    TMinimalPairsDisplay display_;
    TLengthLists lists_;
    TYieldProcessProc saved_yield_;
};

TEST_F(MinimalPairsWork, PairsAreClassifiedAndAddedByTheirRule) {
    // Verdict and added line are kept apart because they can differ: hats against hat is
    // classified as an insertion, yet adds nothing, since the pair belongs on the shorter word's
    // line.
    struct Case {
        const char16_t* word;
        const char16_t* candidate;
        std::function<void(TMinimalPairsSettings&)> switches;
        TMinimalPairRule code;
        const char16_t* added; // the line's partner details, or nullptr for none
    };
    const auto defaults = [](TMinimalPairsSettings&) {};
    // In the sat and mat case the start position is 2, so the differing first letters are passed
    // over. What is left, "at" and "at", shows no difference, and the pair comes out as a swap.
    const Case cases[] = {
        {u"hat", u"hit", defaults, mpr_one_letter, u"hat\t(1)\thit(1)[1-letter]"},
        {u"hat", u"heat", defaults, mpr_insert, u"hat\t(1)\theat(1)[Insert]"},
        // A letter added at the end, listed on the shorter word's line, and
        // left out when it is an end letter to ignore.
        {u"hat", u"hats", defaults, mpr_insert, u"hat\t(1)\thats(1)[Insert]"},
        {u"km", u"kml", defaults, mpr_insert, u"km\t(1)\tkml(1)[Insert]"},
        {u"hats", u"hat", defaults, mpr_insert, nullptr},
        {u"hat", u"hats", [](TMinimalPairsSettings& s) { s.end_letters_to_ignore = u"s"; }, mpr_insert,
         nullptr},
        {u"heat", u"hat", defaults, mpr_unrelated, nullptr},
        {u"silt", u"slit", defaults, mpr_swap, u"silt\t(1)\tslit(1)[Swap]"},
        {u"belt", u"bolt", [](TMinimalPairsSettings& s) { s.one_letter_difference = false; }, mpr_one_letter,
         nullptr},
        {u"stop", u"pots", [](TMinimalPairsSettings& s) { s.anagrams = true; }, mpr_anagram,
         u"stop\t(1)\tpots(1)[Anag.]"},
        {u"stop", u"pots", defaults, mpr_unrelated, nullptr},
        {u"sat", u"mat", [](TMinimalPairsSettings& s) { s.start_position = 2; }, mpr_swap,
         u"sat\t(1)\tmat(1)[Swap]"},
        // An end letter to ignore leaves an insertion inside the word alone.
        {u"cat", u"cast", [](TMinimalPairsSettings& s) { s.end_letters_to_ignore = u"t"; }, mpr_insert,
         u"cat\t(1)\tcast(1)[Insert]"},
        {u"care", u"core", defaults, mpr_one_letter, u"care\t(1)\tcore(1)[1-letter]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(UnicodeString(c.word) + u" " + c.candidate));
        // Starts from the default settings, not the fixture's, so a case's switches are its only
        // changes and don't reach the next case.
        TMinimalPairsSettings settings;
        c.switches(settings);
        TMinimalPairsSearch search(settings);
        const word_and_freq word{c.word, 1};
        const word_and_freq candidate{c.candidate, 1};
        const TMinimalPairRule code =
            search.ClassifyPair(word.w.size() == candidate.w.size(), word, candidate);
        // Checked before a rule is applied, as the verdict must not depend on whether the partner
        // is then listed.
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(search.LetterTablesClear()) << "a pair leaves no count behind";
        // Classifying adds nothing to the line. The method for the rule decides that, looking at
        // its switch and at the end letters to ignore, so the test picks the method from the
        // verdict as a caller would.
        switch (code) {
        case mpr_insert:
            search.InsertionRule(word, candidate);
            break;
        case mpr_swap:
            search.SwapRule(word, candidate);
            break;
        case mpr_one_letter:
            search.OneLetterRule(word, candidate);
            break;
        case mpr_anagram:
            search.AnagramRule(word, candidate);
            break;
        default:
            break;
        }
        // With no partner added the line is wholly empty; it doesn't even hold the word and its
        // frequency.
        EXPECT_EQ(search.Line(), c.added != nullptr ? UnicodeString(c.added) : UnicodeString());
    }
}

TEST_F(MinimalPairsWork, AnEndLetterAddedFindsNoDifferenceWithinTheShorterWord) {
    TMinimalPairsSearch search(settings_);
    // hats agrees with hat in the three letters they share, so there is no position to report.
    // This is what tells an added end letter, which can be ignored by setting, from a letter
    // inserted further in.
    ASSERT_EQ(search.ClassifyPair(false, {u"hat", 15}, {u"hats", 2}), mpr_insert);
    EXPECT_EQ(search.D(), kNoDifference);
    ASSERT_EQ(search.ClassifyPair(false, {u"hat", 15}, {u"heat", 4}), mpr_insert);
    // Positions count from 1: h equals h, then a meets e at 2.
    EXPECT_EQ(search.D(), 2);
}

TEST_F(MinimalPairsWork, TheReportLinesOfTheNineWordsComeInListOrder) {
    ReadW();
    // Shorter words come first, then alphabetical order. The numbers count lines written, not
    // words, so belt has number 4 although hats and heat also belong to the lists.
    EXPECT_EQ(ResultLines(),
              (std::vector<UnicodeString>{
                  u"1\that\t(15)\thit(3)[1-letter],hut(6)[1-letter],hats(2)[Insert],heat(4)[Insert]",
                  u"2\thit\t(3)\that(15)[1-letter],hut(6)[1-letter]",
                  u"3\thut\t(6)\that(15)[1-letter],hit(3)[1-letter]",
                  u"4\tbelt\t(3)\tbolt(2)[1-letter]",
                  u"5\tbolt\t(2)\tbelt(3)[1-letter]",
                  u"6\tsilt\t(7)\tslit(9)[Swap]",
                  u"7\tslit\t(9)\tsilt(7)[Swap]",
              }));
}

TEST_F(MinimalPairsWork, OutputSwitchesShapeTheLines) {
    ReadW();
    // Leaves the insertion and swap rules. The lines fall from seven to three and are numbered
    // afresh, so silt moves from 6 to 2.
    settings_.one_letter_difference = false;
    EXPECT_EQ(ResultLines(),
              (std::vector<UnicodeString>{u"1\that\t(15)\thats(2)[Insert],heat(4)[Insert]",
                                          u"2\tsilt\t(7)\tslit(9)[Swap]", u"3\tslit\t(9)\tsilt(7)[Swap]"}));
    settings_.one_letter_difference = true;
    // Without frequencies the word's own "(15)" goes together with its tab, as do the figures
    // behind the partners.
    settings_.show_frequencies = false;
    settings_.show_rule = false;
    settings_.separator = u'\t';
    EXPECT_EQ(ResultLines().at(0), u"1\that\thit\thut\thats\theat");
    // Takes away both the number and the tab after it, so the line begins with the word.
    settings_.number_lines = false;
    EXPECT_EQ(ResultLines().at(0), u"hat\thit\thut\thats\theat");
    // Partners stand apart by the separator alone, a blank among them.
    settings_.separator = u' ';
    EXPECT_EQ(ResultLines().at(0), u"hat\thit hut hats heat");
}

TEST_F(MinimalPairsWork, ComparingWordsAllocatesNothing) {
    ReadW();
    TMinimalPairsSearch search(settings_);
    const word_and_freq hat = lists_.Item(3, 0);
    // One search before counting starts lets the buffers grow. In this list hat has the most
    // partners, four, so later lines need no more room.
    search.FindPartnersOfWord(1, hat, lists_);
    test_support::AllocationScope allocations;
    // 50 rounds over the three words of length 3 and six of length 4 make 450 searches, in which a
    // single allocation would fail the test.
    for (int round = 0; round < 50; ++round)
        for (std::int32_t length = 3; length <= 4; ++length)
            for (std::int32_t i = 0; i < lists_.Count(length); ++i)
                search.FindPartnersOfWord(1, lists_.Item(length, i), lists_);
    EXPECT_EQ(allocations.Count(), 0u);
    EXPECT_TRUE(search.LetterTablesClear());
}

TEST_F(MinimalPairsWork, AStopFromTheYieldEndsTheRunBeforeTheNextLength) {
    ReadW();
    TStringList results;
    TMinimalPairsRun run(settings_, lists_, display_);
    auto stop_at_four = [&run] {
        // The run sets the length before it yields, so the stop arrives when length 4 has begun
        // but none of its words has been written.
        if (run.current_length == 4)
            global_panic_state = panic_stop;
    };
    Global_YieldProcessProc = TYieldProcessProc::Of(stop_at_four);
    // False tells the caller that the run was stopped; the lines written until then stay in the
    // results.
    EXPECT_FALSE(run.Run(results));
    ASSERT_EQ(results.Count(), 3);
    EXPECT_EQ(results[2], u"3\thut\t(6)\that(15)[1-letter],hit(3)[1-letter]");
    EXPECT_EQ(run.current_length, 4) << "no further length is begun";
    TStringList footer;
    // The flag for a stopped run puts the stop line before the closing asterisks.
    WriteMinimalPairsFooter(footer, true);
    EXPECT_EQ(footer.Text(), u"***** stopped\r\n**************************\r\n");
}

TEST_F(MinimalPairsWork, LinesAreReadFromTheChosenColumnAndRowWithinTheLimits) {
    TStringList lines;
    Lines(lines, {u"header\tline", u"", u"1\tcats\t1,234", u"2\tdogs\t12.0", u"3\tmice\tabc", u"4\tx\t5",
                  u"5\tgiraffes\t0", u"6\tcows", u"  ", u"7\tbirds\t7"});
    std::vector<UnicodeString> invalid;
    display_.invalid_number = [&](const UnicodeString& text) { invalid.push_back(text); };
    settings_.min_word_length = 2;
    settings_.max_freq = 2000;
    // Rows count from 1, so reading begins at cats. Of the eight rows from there on, the one with
    // two blanks counts as empty, which leaves seven; the count includes words that are then
    // rejected.
    EXPECT_EQ(Read(lines, 2, 3), 7) << "every non-empty line from row 3 on";
    EXPECT_EQ(Words(4), (std::vector<UnicodeString>{u"cats", u"dogs"}));
    // The comma in "1,234" is dropped before the number is read.
    EXPECT_EQ(lists_.Item(4, 0).f, 1234);
    // The point is dropped in the same way, so "12.0" is read as 120 and not as 12.
    EXPECT_EQ(lists_.Item(4, 1).f, 120);
    EXPECT_EQ(Words(5), (std::vector<UnicodeString>{u"birds"}));
    EXPECT_EQ(lists_.Count(1), 0) << "shorter than the minimum";
    EXPECT_EQ(lists_.Count(8), 0) << "frequency under the minimum";
    // One report, for the "abc" beside mice. The line with cows has no frequency field at all; it
    // is neither reported nor kept.
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_NE(invalid[0].find(u"mice"), UnicodeString::npos);
    EXPECT_NE(invalid[0].find(u"abc"), UnicodeString::npos);
    EXPECT_EQ(lists_.Count(4), 2) << "mice added nothing";

    TStringList long_word;
    // One letter over the limit beside one exactly at it: the lists hold words of up to 100
    // letters, and the longer one is left out.
    long_word.Add(UnicodeString(101, u'a') + u"\t5");
    long_word.Add(UnicodeString(100, u'b') + u"\t5");
    Read(long_word);
    EXPECT_EQ(lists_.Count(100), 1);
}

TEST_F(MinimalPairsWork, OnlyWordsStartingWithTheLettersAreReadCaseSensitively) {
    TStringList lines;
    for (const char16_t* text : kW)
        lines.Add(text);
    // Far above the maximum of 100 set in SetUp, to show that this limit doesn't apply when start
    // letters are chosen.
    lines.Add(u"Hut\t500");
    settings_.only_words_starting_with = true;
    // Letters are separated by a comma and compared with their case: H admits Hut but not hat, hit
    // or hut, and s admits silt and slit.
    settings_.start_letters = u"H,s";
    Read(lines);
    EXPECT_EQ(Words(3), (std::vector<UnicodeString>{u"Hut"})) << "the maximum frequency is off";
    EXPECT_EQ(Words(4), (std::vector<UnicodeString>{u"silt", u"slit"}));
}

TEST_F(MinimalPairsWork, TheHeaderListsRulesAndSettingsOneItemALine) {
    TStringList out;
    WriteMinimalPairsHeader(out, settings_, 9, u"/d/w.txt", u"12/15/2026");
    const std::vector<UnicodeString> expected = {
        u"Minimal pairs analysis  12/15/2026",
        u"9 words in file /d/w.txt",
        u"Rules:",
        u"\tInsertion deletion rule: Yes",
        u"\tSwapped letter rule: Yes",
        u"\t1 letter difference rule: Yes",
        u"\tAnagrams rule: No",
        u"Settings:",
        u"\tMinimum match letters: 1",
        u"\tminimum length = 1 letters",
        u"\tDisregarding first 0 letters",
        u"\tChecking all words",
        u"\tMax freq for 1 letter difference: 100",
        u"**************************",
    };
    // Stops the test on a wrong count, so the loop can't index past the end of the output.
    ASSERT_EQ(out.Count(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out[static_cast<int>(i)], expected[i]) << i;

    // Adds a line of its own at index 8, which moves the settings after it down by one.
    settings_.end_letters_to_ignore = u"s";
    settings_.min_freq = 3;
    // The number of letters passed over is the start position less one, so 2 gives "first 1
    // letters".
    settings_.start_position = 2;
    // The heading is appended to what the list holds, so it must be emptied before the next one.
    out.Clear();
    WriteMinimalPairsHeader(out, settings_, 9, u"w", u"d");
    EXPECT_EQ(out[8], u"\tEnd letters to ignore: s");
    EXPECT_EQ(out[9], u"\tMinimum match letters: 2");
    EXPECT_EQ(out[11], u"\tDisregarding first 1 letters");
    EXPECT_EQ(out[12], u"\tChecking all words (min. frequency 3)");

    // The line about start letters replaces the one about checking all words, and the maximum
    // frequency line goes. With the extra line for end letters still there, the asterisks are back
    // at index 13.
    settings_.only_words_starting_with = true;
    settings_.start_letters = u"A,B";
    out.Clear();
    WriteMinimalPairsHeader(out, settings_, 9, u"w", u"d");
    EXPECT_EQ(out[12], u"\tChecking all words beginning with A,B");
    EXPECT_EQ(out[13], u"**************************") << "no maximum frequency line";
}

TEST(MinimalPairsTime, TheRemainingTimeIsEstimatedFromTheRateSoFar) {
    std::int32_t remaining = -1;
    // No time passed, or no words handled, gives no rate to reckon with, so there is no estimate.
    EXPECT_FALSE(RemainingSeconds(0, 10, 1000, remaining));
    EXPECT_FALSE(RemainingSeconds(60, 0, 1000, remaining));
    // 100 words in 60 s is 0.6 s a word; the 900 words left take 540 s.
    ASSERT_TRUE(RemainingSeconds(60, 100, 1000, remaining));
    EXPECT_EQ(remaining, 540);
    double time = 0;
    ASSERT_TRUE(RemainingTimeOfDay(remaining, time));
    // A time of day is a fraction of a day: 540 / 86400 is 0.00625, or nine minutes.
    EXPECT_DOUBLE_EQ(time, EncodeTime(0, 9, 0, 0));
    ASSERT_TRUE(RemainingTimeOfDay(3 * 3600 + 59, time));
    EXPECT_DOUBLE_EQ(time, EncodeTime(3, 0, 59, 0));
    // A full day, 86,400 s, is the first value that no longer fits a time of day and is refused.
    EXPECT_FALSE(RemainingTimeOfDay(24 * 3600, time));
}

} // namespace
} // namespace kn
