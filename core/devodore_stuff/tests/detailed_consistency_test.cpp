// Detailed consistency: word lists gathered by the tree into the list and its
// relations, the most frequent column before and after column totals, the
// grid values, the sorts, and the stream of the list in its older versions
// and when damaged.
#include "core/devodore_stuff/detailed_consistency.h"
#include "genpack1/Kdef.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_sisters.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace detailed_consistency_test {

constexpr float kMissing = -999999.0f;
constexpr std::uint32_t kEnglish = 0x0409;

// The shared settings of this test process, at their defaults, with the
// word-list tool running.
class DetailedConsistency : public testing::Test {
protected:
    // The running tool is a process-wide variable, so it is saved before it is changed and
    // TearDown puts it back for the tests that follow. The shared settings are set up before
    // SetAllDefaults fills them.
    void SetUp() override {
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        SetupSharedbufSharing();
        SetAllDefaults();
    }
    void TearDown() override { current_tool_var = saved_tool_; }

private:
    tool_type saved_tool_ = tt_devodore;
};

struct Word {
    std::u16string w;
    std::uint32_t freq;
    std::int32_t lemmas = 0;
};
using WordList = std::vector<Word>;

// The defaults keep a word found in two or more word lists with a total of 1 or more. The seed
// goes to RandSeed, which makes the shuffled insertion into the tree repeatable from run to run.
struct Wanted {
    std::int32_t min_devodores = 2;
    std::int32_t min_freq = 1;
    bool capitalising = false;
    bool unicode = true;
    std::uint32_t seed = 2024;
};

// The list the holder builds from the word lists: relations made empty, the
// rows of each word list through the tree, the walk, FinalUpdate.
std::unique_ptr<TDetailedConsistencyList> Consistency(const std::vector<WordList>& lists,
                                                      const Wanted& wanted = {}) {
    auto list = CreateDetailedConsistencyList(nullptr);
    list->SetUnicode(wanted.unicode);
    const auto n = static_cast<std::int32_t>(lists.size());
    list->DetConsistSettings.BasedOnNFiles = n;
    list->DetConsistSettings.User_settings.min_devodores = wanted.min_devodores;
    list->DetConsistSettings.User_settings.min_freq = wanted.min_freq;
    // n word lists make n(n-1)/2 pairs, 3 for three lists and 1 for two. The pairs must exist
    // before the tree is made, since the tree counts shared words into them.
    list->RelationsList().MakeEmptyRelations(static_cast<std::uint32_t>(n));
    RandSeed(wanted.seed);
    {
        TDetailedConsistencyTree tree(list.get(), &list->RelationsList(), static_cast<std::uint32_t>(n));
        for (std::int32_t k = 0; k < n; ++k) {
            const WordList& words = lists[static_cast<std::size_t>(k)];
            tree.AddAWordList(
                k, static_cast<std::int32_t>(words.size()),
                [&words](std::int32_t r) {
                    // The tree asks for rows by index through this callback, so it may take them
                    // in an order other than the stored one. The words are captured by reference,
                    // which holds because lists outlives the call.
                    const Word& word = words[static_cast<std::size_t>(r)];
                    return TDetailedConsistencyWord{word.w, word.freq, word.lemmas};
                },
                wanted.capitalising, kEnglish);
        }
        // The rows reach the list here, after the last word list has been added, because a word's
        // number of lists and its total aren't known sooner.
        tree.WalkIntoList();
    }
    // Zero totals make FinalUpdate compare raw frequencies when it looks for the most frequent
    // column; ComputeColumnTotals replaces them later in the tests that want shares.
    list->Column_totals.assign(static_cast<std::size_t>(n), 0);
    list->FinalUpdate(n);
    return list;
}

struct RowSeen {
    std::u16string word;
    std::vector<std::int32_t> freqs;
    std::uint32_t n_files;
    std::uint32_t total;
    bool operator==(const RowSeen&) const = default;
};

// Lets a failed EXPECT_EQ print rows readably. Each UTF-16 unit is narrowed to one char, which
// keeps ASCII words intact.
std::ostream& operator<<(std::ostream& os, const RowSeen& r) {
    os << std::string(r.word.begin(), r.word.end()) << " [";
    for (std::int32_t f : r.freqs)
        os << f << " ";
    return os << "] files " << r.n_files << " total " << r.total;
}

std::vector<RowSeen> Rows(TDetailedConsistencyList& list) {
    std::vector<RowSeen> rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TDetailedConsistency_rec_Jan2020 d = list.DetailedConsistencyData(i);
        rows.push_back({list.Entry(i)->MainWordOnly(), d.freqs, d.n_wlist_files, d.row_total});
    }
    return rows;
}

std::vector<std::int32_t> Matches(TDetailedConsistencyList& list) {
    std::vector<std::int32_t> matches;
    TDetailedConsistencyRelationsList& relations = list.RelationsList();
    for (std::int32_t i = 0; i < relations.Count(); ++i)
        matches.push_back(relations.Entry(i)->dcr_data.word_type_matches);
    return matches;
}

// BEE is in all three lists, ANT in the first and third, COW in the second alone. The row totals
// are therefore BEE 8, ANT 6 and COW 3, and the pairs (1, 2), (1, 3) and (2, 3) share 1, 2 and 1
// types.
const std::vector<WordList> kThreeLists = {
    {{u"ANT", 2}, {u"BEE", 5}},
    {{u"BEE", 1}, {u"COW", 3}},
    {{u"ANT", 4}, {u"BEE", 2}},
};

std::string Bytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// Writing leaves the position at the end, so it is set back to 0; without that a read would find
// no bytes left.
std::unique_ptr<TMemoryStream> StreamOf(const std::string& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

std::string Saved(TDetailedConsistencyList& list) {
    TMemoryStream stream;
    EXPECT_TRUE(list.SaveToStream(stream));
    return Bytes(stream);
}

// ---------------------------------------------------------------------------
// Building the list

TEST_F(DetailedConsistency, ThreeWordListsGiveTheWordsInTwoOrMoreAndEveryPairsSharedTypes) {
    const auto list = Consistency(kThreeLists);
    const std::vector<RowSeen> expected = {
        {u"ANT", {2, 0, 4}, 2, 6},
        {u"BEE", {5, 1, 2}, 3, 8},
    };
    EXPECT_EQ(Rows(*list), expected);
    // Pairs (L1, L2), (L1, L3), (L2, L3).
    EXPECT_EQ(Matches(*list), (std::vector<std::int32_t>{1, 2, 1}));
    // The pair is found whichever way round its two lists are given: (2, 0) is the entry made for
    // (0, 2).
    ASSERT_EQ(list->RelationsList().PairEntry(2, 0), list->RelationsList().Entry(1));
    // The cloud range runs from the smallest frequency (a zero of ANT) to the
    // largest.
    EXPECT_EQ(list->cloudData.lowest_frequency, 0);
    EXPECT_EQ(list->cloudData.highest_frequency, 5);

    const std::int32_t bee = 1;
    EXPECT_EQ(list->DetailedConsistencyData(bee).most_frequent_column, 0);
    list->ComputeColumnTotals(1);
    // The totals cover the rows kept in the list. COW was dropped for being in one word list, so
    // its 3 is absent and the second total is 1, not 4.
    EXPECT_EQ(list->Column_totals, (std::vector<std::int32_t>{7, 1, 6}));
    // 5 of 7, 1 of 1 and 2 of 6: the second word list is where BEE is
    // relatively most frequent.
    EXPECT_EQ(list->DetailedConsistencyData(bee).most_frequent_column, 1);
    EXPECT_EQ(list->DetailedConsistencyData(bee).row_total, 8u);
    EXPECT_EQ(list->DetailedConsistencyData(0).most_frequent_column, 2); // ANT: 2 of 7, 4 of 6
}

TEST_F(DetailedConsistency, MinimaDecideTheRowsButEverySharedWordCountsTowardItsPairs) {
    struct Case {
        const char* what;
        std::int32_t min_devodores;
        std::int32_t min_freq;
        std::vector<std::u16string> rows;
    };
    // A minimum total of 7 passes BEE's 8 and stops ANT's 6, and 9 stops them all. The first case
    // also shows COW coming back once one word list suffices.
    const Case cases[] = {
        {"one word list is enough", 1, 1, {u"ANT", u"BEE", u"COW"}},
        {"two word lists", 2, 1, {u"ANT", u"BEE"}},
        {"all three", 3, 1, {u"BEE"}},
        {"a total of 7 or more", 2, 7, {u"BEE"}},
        {"a total above any", 1, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wanted wanted;
        wanted.min_devodores = c.min_devodores;
        wanted.min_freq = c.min_freq;
        const auto list = Consistency(kThreeLists, wanted);
        std::vector<std::u16string> words;
        for (const RowSeen& r : Rows(*list))
            words.push_back(r.word);
        EXPECT_EQ(words, c.rows);
        // COW is in one word list and never shared; ANT and BEE always count.
        EXPECT_EQ(Matches(*list), (std::vector<std::int32_t>{1, 2, 1}));
    }
}

TEST_F(DetailedConsistency, RowsOfOneWordListThatMeetAsOneWordAddTheirFrequencies) {
    const std::vector<WordList> lists = {
        {{u"The", 2, 1}, {u"the", 3, 2}, {u"dog", 1}},
        {{u"THE", 4}, {u"dog", 2}},
    };
    Wanted wanted;
    // Capitalised, The with 2 and the with 3 become one THE of 5 in the first list, still counted
    // as one word list; their lemmas 1 and 2 add up to 3.
    wanted.capitalising = true;
    const auto list = Consistency(lists, wanted);
    const std::vector<RowSeen> expected = {
        {u"DOG", {1, 2}, 2, 3},
        {u"THE", {5, 4}, 2, 9},
    };
    EXPECT_EQ(Rows(*list), expected);
    EXPECT_EQ(list->DetailedConsistencyData(1).lemma_count, 3u);

    // Without capitalising the words stay apart, and "the" is in one list.
    wanted.capitalising = false;
    // The three spellings of the word are now separate, each held by one list, so the minimum must
    // drop to 1 for them to appear.
    wanted.min_devodores = 1;
    std::vector<std::u16string> words;
    for (const RowSeen& r : Rows(*Consistency(lists, wanted)))
        words.push_back(r.word);
    EXPECT_EQ(words, (std::vector<std::u16string>{u"THE", u"The", u"dog", u"the"}));
}

TEST_F(DetailedConsistency, ALongWordListInDescendingOrderIsGatheredWithoutALopsidedTree) {
    // Saved word lists are sorted; inserted as stored, 50,000 types would
    // leave a chain of left links far deeper than a walk takes.
    constexpr std::int32_t kTypes = 50000;
    WordList descending;
    WordList every_other;
    for (std::int32_t i = kTypes - 1; i >= 0; --i) {
        char16_t word[8];
        // Writes i in base 26 as six letters, last digit first, padded with a: 27 gives aaaabb.
        // The fixed width makes word order the same as number order, so counting down gives a
        // descending list.
        for (std::int32_t k = 0, v = i; k < 6; ++k, v /= 26)
            word[5 - k] = static_cast<char16_t>(u'a' + v % 26);
        word[6] = 0;
        descending.push_back({word, static_cast<std::uint32_t>(i % 7 + 1)});
        // The even numbers alone go into the second list, so 25,000 of the 50,000 types are shared
        // and pass the minimum of two lists.
        if (i % 2 == 0)
            every_other.push_back({word, 1});
    }
    Wanted wanted;
    std::unique_ptr<TDetailedConsistencyList> list;
    ASSERT_NO_THROW(list = Consistency({descending, every_other}, wanted));
    ASSERT_EQ(list->Count(), kTypes / 2);
    EXPECT_EQ(Matches(*list), (std::vector<std::int32_t>{kTypes / 2}));
    // The walk is in word order, and another shuffle gives the same list.
    for (std::int32_t i = 1; i < list->Count(); ++i)
        ASSERT_LT(list->Entry(i - 1)->MainWordOnly(), list->Entry(i)->MainWordOnly());
    // A different seed changes the order of insertion. Rows that stay equal show that the result
    // depends on the words and not on the shape of the tree.
    wanted.seed = 99;
    EXPECT_EQ(Rows(*Consistency({descending, every_other}, wanted)), Rows(*list));
}

TEST_F(DetailedConsistency, EightBitWordListsGiveTheSameRows) {
    Wanted wanted;
    wanted.unicode = false;
    const auto list = Consistency(kThreeLists, wanted);
    EXPECT_FALSE(list->Entry(0)->WordIsWide());
    EXPECT_EQ(Rows(*list), Rows(*Consistency(kThreeLists)));
    // A seed word is taken as any other word once a word list holds it.
    const auto seeded = Consistency({{{u"M_8z", 2}}, {{u"M_8z", 1}}}, wanted);
    ASSERT_EQ(seeded->Count(), 1);
    EXPECT_EQ(seeded->Entry(0)->MainWordOnly(), u"M_8z");
}

TEST_F(DetailedConsistency, TheMostFrequentColumnIsTheFirstOfTheGreatestRelativeValues) {
    struct Case {
        std::vector<std::int32_t> freqs;
        std::vector<std::int32_t> column_totals;
        std::int16_t most_frequent;
        std::uint32_t total;
    };
    // A column with a total is judged by its percentage, one without by its raw number: with
    // totals 6 and 3, two 3s are 50 and 100 percent, so the second column wins. On equal values
    // the earlier column stays. In the last case a total of 1 shows that the -2 adds nothing to
    // the row.
    const Case cases[] = {
        {{3, 3}, {0, 0}, 0, 6},  {{2, 3}, {0, 0}, 1, 5}, {{3, 3}, {6, 3}, 1, 6},
        {{3, 3}, {6, 6}, 0, 6},  {{0, 0}, {0, 0}, 0, 0}, {{2, 4}, {4, 0}, 0, 6}, // 50 % against the raw 4
        {{-2, 1}, {0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        auto list = CreateDetailedConsistencyList(nullptr);
        list->SetUnicode(true);
        list->DetConsistSettings.BasedOnNFiles = 2;
        auto* row = new TDetailedConsistencyEntry(list.get());
        row->data.freqs = c.freqs;
        list->Add(row);
        list->Column_totals = c.column_totals;
        list->FinalUpdate(2);
        EXPECT_EQ(row->data.most_frequent_column, c.most_frequent) << c.freqs[0] << "," << c.freqs[1];
        EXPECT_EQ(row->data.row_total, c.total) << c.freqs[0] << "," << c.freqs[1];
    }
}

// ---------------------------------------------------------------------------
// Grid values

TEST_F(DetailedConsistency, CellsGiveFrequenciesAndAfterColumnTotalsTheirShareOfTheColumn) {
    const auto list = Consistency(kThreeLists);
    const std::int32_t bee = 1;
    struct Case {
        std::int32_t column;
        float value;
    };
    // Column 2 is the row total, 3 the number of word lists, 4 the lemmas, and from 6 on comes one
    // column for each word list. Column 1 holds the word and so has no number.
    for (const Case& c : {Case{0, 2}, Case{2, 8}, Case{3, 3}, Case{4, 0}, Case{1, kMissing}, Case{6, 5},
                          Case{7, 1}, Case{8, 2}}) {
        // Besides returning the value, NumericalData leaves has_col_totals and most_frequent on
        // the list for the cell just asked for, so they have to be read before the next call.
        const TNumberDisplayAndSinglesRec v = list->NumericalData(c.column, bee);
        EXPECT_FLOAT_EQ(v.computed_value, c.value) << "column " << c.column;
        EXPECT_FALSE(list->has_col_totals) << "column " << c.column;
    }
    list->NumericalData(6, bee);
    EXPECT_TRUE(list->most_frequent);
    list->NumericalData(7, bee);
    EXPECT_FALSE(list->most_frequent);

    // A lemmatised list whose texts were not checked cannot tell in how many
    // word lists a word is.
    list->StoredListInfo().SetLemmatised(true);
    EXPECT_FLOAT_EQ(list->NumericalData(3, bee).computed_value, kMissing);
    list->StoredListInfo().SetNTextsChecked(true);
    EXPECT_FLOAT_EQ(list->NumericalData(3, bee).computed_value, 3);

    list->ComputeColumnTotals(1);
    // The same cells now give 5 of 7, 1 of 1 and 2 of 6, about 71.4, 100 and 33.3 percent, so the
    // mark moves from the first word list to the second.
    const float shares[] = {5 * 100.0f / 7, 100.0f, 2 * 100.0f / 6};
    for (std::int32_t j = 0; j < 3; ++j) {
        const TNumberDisplayAndSinglesRec v = list->NumericalData(6 + j, bee);
        EXPECT_NEAR(v.computed_value, shares[j], 0.001) << j;
        EXPECT_EQ(v.number_display, gdd_per_cent) << j;
        EXPECT_TRUE(list->has_col_totals) << j;
        EXPECT_EQ(list->most_frequent, j == 1) << j;
    }
    // Computing the totals again keeps them the frequencies' totals.
    list->ComputeColumnTotals(2);
    EXPECT_EQ(list->Column_totals, (std::vector<std::int32_t>{7, 1, 6}));
}

// The standard headings and one numerical heading per word list, named
// after it, as the holder heads the list.
void HeadAsTheHolderDoes(TDetailedConsistencyList& list, const std::vector<UnicodeString>& names) {
    list.SetGridHeadings(CopyOfBaseHeadings(lt_detailed_consistency_list));
    for (std::size_t j = 0; j < names.size(); ++j) {
        TGrid_head32 heading;
        heading.numerical = 1;
        // Word list columns follow the fixed ones, so names[0] belongs to kDCFirstFileColumn and
        // names[j] to the column j places after it. The copied base headings must be in place
        // already, as these are added to them.
        heading.original_column = static_cast<std::int16_t>(kDCFirstFileColumn + j);
        heading.heading = names[j];
        list.GridHeadings()->AddOne(heading);
    }
}

TEST_F(DetailedConsistency, GridCellsShowTheWordAndMarkTheMostFrequentShareOfEachColumn) {
    const auto list = Consistency(kThreeLists);
    HeadAsTheHolderDoes(*list, {u"L1", u"L2", u"L3"});
    SetShouldColourPercentages(true);
    // The row is passed as a variable and set again before each call, so that a change made to it
    // by the call can't carry over. Grid rows start at 1 here: grid row 2 shows list row 1, BEE.
    std::int32_t grid_row = 2;
    const TGrid_data_rec word = list->DrawgridDataRec(1, grid_row, grid_detailed_consist);
    EXPECT_EQ(word.word_details[dgso_main], u"BEE");
    grid_row = 2;
    TGrid_data_rec cell = list->DrawgridDataRec(6, grid_row, grid_detailed_consist);
    EXPECT_EQ(cell.n_and_disp.computed_value, 5.0f);
    EXPECT_TRUE(cell.BiggestInTheRow);
    EXPECT_EQ(cell.GridHeading.show_as_percent_colour, 0);

    list->ComputeColumnTotals(1);
    for (std::int32_t column = 6; column <= 8; ++column) {
        grid_row = 2;
        cell = list->DrawgridDataRec(column, grid_row, grid_detailed_consist);
        EXPECT_EQ(cell.data_type, ddt_number) << column;
        EXPECT_EQ(cell.n_and_disp.number_display, gdd_per_cent) << column;
        EXPECT_TRUE(cell.GridHeading.percent_data) << column;
        EXPECT_EQ(cell.BiggestInTheRow, column == 7) << column;
        // The expected colour is worked out from the rounded share, so 71.4 is looked up as 71 and
        // 33.3 as 33.
        EXPECT_EQ(cell.GridHeading.show_as_percent_colour, GetAPercentageColour(static_cast<std::int32_t>(
                                                               std::lround(cell.n_and_disp.computed_value))))
            << column;
    }
    grid_row = 2;
    EXPECT_EQ(list->DrawgridDataRec(7, grid_row, grid_detailed_consist).n_and_disp.computed_value, 100.0f);
}

TEST_F(DetailedConsistency, WordListHeadingsFollowTheShareDisplayAndTheOthersAreTitleCased) {
    const auto list = Consistency(kThreeLists);
    TGrid_data_rec cell;
    cell.GridHeading.heading = u"L1";
    SetDisplayWordsPerMillion(gdd_per_cent);
    EXPECT_EQ(list->CheckedPPMFormatHeading(6, cell), u"L1");
    // Columns 6 to 8 belong to the three word lists and take the suffix, while the total in column
    // 2 stays plain under the same setting.
    SetDisplayWordsPerMillion(gdd_per_million);
    EXPECT_EQ(list->CheckedPPMFormatHeading(8, cell), u"L1 per million");
    cell.GridHeading.heading = u"total";
    EXPECT_EQ(list->CheckedPPMFormatHeading(2, cell), u"Total");
    // Past the word lists a column is the user's, and only title-cased.
    EXPECT_EQ(list->CheckedPPMFormatHeading(9, cell), u"Total");
    SetDisplayWordsPerMillion(gdd_per_cent);
}

TEST_F(DetailedConsistency, NormalisedCellsAreSharesOfTheRunningWordsOrElseOfTheRow) {
    const auto list = Consistency(kThreeLists);
    // The setter may answer false when the display was per cent already, so either a true answer
    // or the right value afterwards is accepted.
    ASSERT_TRUE(SetDisplayWordsPerMillion(gdd_per_cent) || GetDisplayWordsPerMillion() == gdd_per_cent);
    list->ShowNormalisedNumbers = true;
    // One running-word count for each word list. The 0 in the middle forces the fall back to the
    // row total: 1 of 8 is 12.5 percent, against 5 of 1,000, or 0.5 percent, for the first list.
    list->DetConsistSettings.file_token_counts = {1000, 0, 50};
    const std::int32_t bee = 1;
    TNumberDisplayAndSinglesRec v = list->NumericalData(6, bee);
    EXPECT_FLOAT_EQ(v.computed_value, 0.5f); // 5 of 1,000 running words
    EXPECT_EQ(v.basis, 1000);
    EXPECT_EQ(v.basis_str, u"tokens");
    v = list->NumericalData(7, bee);
    EXPECT_FLOAT_EQ(v.computed_value, 12.5f); // no running words: 1 of the row's 8
    EXPECT_EQ(v.basis, 8);
}

TEST_F(DetailedConsistency, ARowWithoutATotalShowsNoValues) {
    auto list = CreateDetailedConsistencyList(nullptr);
    list->SetUnicode(true);
    list->DetConsistSettings.BasedOnNFiles = 1;
    auto* row = new TDetailedConsistencyEntry(list.get());
    // FinalUpdate isn't run, so the row has a word list count but no computed total. The missing
    // total blanks the count too, in column 3.
    row->data.freqs = {0};
    row->data.n_wlist_files = 1;
    list->Add(row);
    for (std::int32_t column : {2, 3, 4, 6})
        EXPECT_FLOAT_EQ(list->NumericalData(column, 0).computed_value, kBlankCellValue) << column;
    EXPECT_FLOAT_EQ(list->NumericalData(0, 0).computed_value, 1);
}

TEST_F(DetailedConsistency, TheCloudGetsEachRowsWordAndTotalThenNothing) {
    const auto list = Consistency(kThreeLists);
    // Starts the cloud at the first row. The counter also goes up by one on a call that finds no
    // row, so three calls over two rows leave it at 3.
    list->cloudData.nextWordCloudNum = 0;
    const TWordFreqAndSourceNum first = list->GetNextCloudDatum();
    const TWordFreqAndSourceNum second = list->GetNextCloudDatum();
    const TWordFreqAndSourceNum past = list->GetNextCloudDatum();
    EXPECT_EQ(first.w, u"ANT");
    EXPECT_EQ(first.f, 6);
    EXPECT_EQ(first.source_num, 1);
    EXPECT_EQ(second.w, u"BEE");
    EXPECT_EQ(second.source_num, 2);
    EXPECT_EQ(past.w, u"");
    EXPECT_EQ(past.source_num, 0);
    EXPECT_EQ(list->cloudData.nextWordCloudNum, 3);
}

// ---------------------------------------------------------------------------
// Sorting

std::vector<std::u16string> Words(TDetailedConsistencyList& list) {
    std::vector<std::u16string> words;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        words.push_back(list.Entry(i)->MainWordOnly());
    return words;
}

// Apple and dog tie on total, and bat, cart and dog on their number of word lists; a word absent
// from a list has frequency 0 there. The ties give the second sort something to decide.
const std::vector<WordList> kFourWords = {
    {{u"bat", 1}, {u"cart", 9}, {u"apple", 4}, {u"dog", 2}},
    {{u"bat", 7}, {u"cart", 1}, {u"apple", 2}},
    {{u"dog", 5}, {u"apple", 1}},
};

TEST_F(DetailedConsistency, AClickedColumnSortsByWhatItShows) {
    struct Case {
        std::int32_t column;
        std::int32_t kind;
        bool ascending;
        std::vector<std::u16string> order;
    };
    // Totals: apple 7, bat 8, cart 10, dog 7; word lists: apple 3, others 2.
    const Case cases[] = {
        {1, dc_alphabetical, false, {u"dog", u"cart", u"bat", u"apple"}},
        {2, dc_total, false, {u"cart", u"bat", u"apple", u"dog"}},
        {3, dc_n_files, false, {u"apple", u"bat", u"cart", u"dog"}},
        {6, dc_freq, false, {u"cart", u"apple", u"dog", u"bat"}},
        {7, dc_freq, false, {u"bat", u"apple", u"cart", u"dog"}},
        {8, dc_freq, true, {u"bat", u"cart", u"apple", u"dog"}},
    };
    for (const Case& c : cases) {
        Wanted wanted;
        wanted.min_devodores = 1;
        const auto list = Consistency(kFourWords, wanted);
        list->DoASort(-1, 0, list->Count() - 1);
        ASSERT_EQ(Words(*list), (std::vector<std::u16string>{u"apple", u"bat", u"cart", u"dog"}));
        const std::int32_t kind = list->HeaderColumnToSortNeeded(main_sort, c.column);
        EXPECT_EQ(kind, c.kind) << c.column;
        list->Set1Sort(main_sort, kind);
        // Ties are settled by this ascending alphabetical sort, whatever the direction of the main
        // one. In column 8, bat and cart both have 0 and so stand in word order, then come apple
        // with 1 and dog with 5.
        list->Set1Sort(second_sort, dc_alphabetical);
        list->SetSortAscending(main_sort, c.ascending);
        list->SetSortAscending(second_sort, true);
        // The kind dc_freq is shared by columns 6 to 8, so the column is given again here to go
        // with it.
        list->DoASort(c.column, 0, list->Count() - 1);
        EXPECT_EQ(Words(*list), c.order) << "column " << c.column;
    }
}

TEST_F(DetailedConsistency, ComputedColumnsSortByTheFrequencyTheStageComparedLast) {
    const auto list = Consistency(kFourWords, {1, 1});
    EXPECT_EQ(list->IntegerToDCSort(7, main_sort), dc_freq);
    // The frequency number is the column less 6, the place of the first word list: 7 gives 1.
    // Column 9 lies past the three lists and leaves the number as it was.
    EXPECT_EQ(list->current_dc_freqnum[main_sort], 1);
    EXPECT_EQ(list->IntegerToDCSort(9, main_sort), dc_freq); // the first computed column
    EXPECT_EQ(list->current_dc_freqnum[main_sort], 1);
    EXPECT_EQ(list->IntegerToDCSort(8, second_sort), dc_freq);
    // The number is kept for each sort stage, so choosing 2 for the second stage leaves the main
    // stage at 1.
    EXPECT_EQ(list->current_dc_freqnum[second_sort], 2);
    EXPECT_EQ(list->current_dc_freqnum[main_sort], 1);
    struct Case {
        std::int32_t column;
        std::int32_t kind;
    };
    for (const Case& c : {Case{0, dc_alphabetical}, Case{4, dc_lemmas}, Case{5, dc_category}})
        EXPECT_EQ(list->IntegerToDCSort(c.column, main_sort), c.kind) << c.column;
}

TEST_F(DetailedConsistency, ThreeSortsWithAnAlphabeticalSubSortCompareAsTheSubSortSays) {
    struct Case {
        Talphabetical_sort alph;
        std::vector<std::u16string> order;
    };
    const std::vector<WordList> words = {{{u"ab", 1}, {u"ca", 1}, {u"bbb", 1}, {u"Dz", 1}}};
    // Reversed, the words read ac, ba, bbb and zD, which gives the order of the second case. By
    // length bbb is alone with three letters, and by case Dz is alone with a capital, so those two
    // have a sure last place.
    const Case cases[] = {
        {sort_alphabetically, {u"ab", u"bbb", u"ca", u"Dz"}},
        {sort_reverse_word, {u"ca", u"ab", u"bbb", u"Dz"}},
        {sort_word_length, {u"ab", u"ca", u"Dz", u"bbb"}},
        {sort_case_sensitively, {u"ab", u"ca", u"bbb", u"Dz"}},
    };
    for (const Case& c : cases) {
        const auto list = Consistency(words, {1, 1});
        list->SetThreeSorts(c.alph, dc_alphabetical, dc_total, dc_total);
        // The settings record is packed: its fields are read by value.
        const std::int32_t main_kind = list->KNSortSettings.sort_ints[0];
        // EXPECT_EQ takes its arguments by reference, which a packed field can't be bound to,
        // hence the local copies.
        const std::int32_t second_kind = list->KNSortSettings.sort_ints[1];
        EXPECT_EQ(main_kind, dc_alphabetical);
        EXPECT_EQ(second_kind, dc_total);
        EXPECT_EQ(list->GetSortLevelsAvailable(), third_sort);
        list->SetSortAscending(main_sort, true);
        list->DoASort(-1, 0, list->Count() - 1);
        // Words of equal length or case may come in any order among
        // themselves: there only the one word with a key of its own is
        // checked.
        const std::vector<std::u16string> sorted = Words(*list);
        if (c.alph == sort_word_length || c.alph == sort_case_sensitively) {
            EXPECT_EQ(sorted.back(), c.order.back()) << c.alph;
        } else {
            EXPECT_EQ(sorted, c.order) << c.alph;
        }
    }
}

// A list that keeps the short progress messages it shows.
class TRecordingConsistencyList : public TDetailedConsistencyList {
public:
    using TDetailedConsistencyList::TDetailedConsistencyList;
    void ReportProgressShortMessage(const UnicodeString& text) override { messages.push_back(text); }
    std::vector<UnicodeString> messages;
};

TEST_F(DetailedConsistency, AResortUnderANewLanguageNamesItOnlyForMoreThan2048Rows) {
    // The two counts stand on either side of the limit: 2048 rows must not name the language and
    // 2049 must.
    for (const std::int32_t rows : {2048, 2049}) {
        // Declared before the list, so it is destroyed after it. A real holder is needed because
        // the new language is read back from it.
        TKNDummyBaseHolder holder;
        auto list = CreateKNList<TRecordingConsistencyList>(&holder);
        list->SetUnicode(true);
        list->DetConsistSettings.BasedOnNFiles = 1;
        for (std::int32_t i = 0; i < rows; ++i) {
            auto* row = new TDetailedConsistencyEntry(list.get());
            // Frequencies repeat from 1 to 10, so sorting totals downwards must bring a 10 to the
            // top and a 1 to the bottom at either size. The totals are filled by hand because
            // FinalUpdate isn't run.
            row->data.freqs = {i % 10 + 1};
            row->data.row_total = static_cast<std::uint32_t>(i % 10 + 1);
            row->SetAWordAsString(i, 1, u"w" + IntToStr(i));
            list->Add(row);
        }
        list->Set1Sort(main_sort, list->HeaderColumnToSortNeeded(main_sort, 2));
        list->SetSortAscending(main_sort, false);
        list->CompleteResort(0x0407, 2);
        EXPECT_EQ(holder.LCID(), 0x0407u);
        EXPECT_EQ(list->DetailedConsistencyData(0).row_total, 10u);
        EXPECT_EQ(list->DetailedConsistencyData(rows - 1).row_total, 1u);
        const bool named = std::any_of(list->messages.begin(), list->messages.end(),
                                       [](const UnicodeString& m) { return m.starts_with(u"Sort ("); });
        EXPECT_EQ(named, rows > 2048) << rows;
    }
}

TEST_F(DetailedConsistency, RelationsSortByTheClickedColumnAndByDefaultOnTheirValueDownwards) {
    auto list = CreateDetailedConsistencyList(nullptr);
    list->SetUnicode(true);
    TDetailedConsistencyRelationsList& relations = list->RelationsList();
    relations.MakeEmptyRelations(3);
    ASSERT_EQ(relations.Count(), 3);
    // The fields are the relation, the shared types, the two totals and the two names. The values
    // are arranged so that columns 1 to 6, sorted upwards, give the six possible orders of three
    // rows; a sort on the wrong column therefore can't pass.
    const TInterFileRelation data[] = {
        {0.25f, 4, 10, 30, u"b.lst", u"c.lst"},
        {0.75f, 9, 20, 10, u"a.lst", u"b.lst"},
        {0.5f, 1, 30, 20, u"c.lst", u"a.lst"},
    };
    for (std::int32_t i = 0; i < 3; ++i)
        relations.Entry(i)->dcr_data = data[i];
    const std::int32_t default_kind = relations.KNSortSettings.sort_ints[0];
    EXPECT_EQ(default_kind, dcr_relation);
    EXPECT_FALSE(relations.GetSortAscending(main_sort));
    relations.DoASort(-1, 0, 2);
    // Names the rows by their first file, which differs in the three of them, so a list of names
    // tells the order fully.
    const auto firsts = [&relations] {
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < relations.Count(); ++i)
            names.push_back(relations.Entry(i)->GetAWordAsString(i, 1));
        return names;
    };
    EXPECT_EQ(firsts(), (std::vector<UnicodeString>{u"a.lst", u"c.lst", u"b.lst"}));
    struct Case {
        std::int32_t column;
        std::int32_t kind;
        std::vector<UnicodeString> order;
    };
    const Case cases[] = {
        {1, dcr_file1_name, {u"a.lst", u"b.lst", u"c.lst"}},
        {2, dcr_file1_total, {u"b.lst", u"a.lst", u"c.lst"}},
        {3, dcr_file2_name, {u"c.lst", u"a.lst", u"b.lst"}},
        {4, dcr_file2_total, {u"a.lst", u"c.lst", u"b.lst"}},
        {5, dcr_word_type_matches, {u"c.lst", u"b.lst", u"a.lst"}},
        {6, dcr_relation, {u"b.lst", u"c.lst", u"a.lst"}},
        {7, dcr_category, {}},
    };
    for (const Case& c : cases) {
        const std::int32_t kind = relations.HeaderColumnToSortNeeded(main_sort, c.column);
        EXPECT_EQ(kind, c.kind) << c.column;
        if (c.order.empty())
            continue;
        relations.Set1Sort(main_sort, kind);
        relations.SetSortAscending(main_sort, true);
        relations.DoASort(c.column, 0, 2);
        EXPECT_EQ(firsts(), c.order) << c.column;
    }
    EXPECT_EQ(relations.Entry(0)->GetAWordAsString(0, 2), u"");
    // These values depend on the last sort done, by relation upwards, which put the row with 0.25
    // and 4 shared types first.
    EXPECT_FLOAT_EQ(relations.NumericalData(6, 0).computed_value, 0.25f);
    EXPECT_FLOAT_EQ(relations.NumericalData(5, 0).computed_value, 4);
}

// ---------------------------------------------------------------------------
// The stream

// A list as the holder leaves it: relations named and valued, settings and
// running-word counts filled.
std::unique_ptr<TDetailedConsistencyList> FilledList(bool unicode) {
    Wanted wanted;
    wanted.unicode = unicode;
    auto list = Consistency(kThreeLists, wanted);
    list->DetConsistSettings.file_token_counts = {120, 45, 300};
    list->DetConsistSettings.spare_ShowAsNormalised = true;
    TDetailedConsistencyRelationsList& relations = list->RelationsList();
    const UnicodeString names[] = {u"L1", u"L2", u"L3"};
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = i + 1; j < 3; ++j) {
            // The shared types were already counted by the tree; the names, totals and relation
            // are added here. The totals are 2, 3 and 4 for the three lists, so a mix-up of the
            // two sides would show.
            TInterFileRelation& r = relations.PairEntry(i, j)->dcr_data;
            r.file1_name = names[i];
            r.file2_name = names[j];
            r.file1_Total = 2 + i;
            r.file2_total = 2 + j;
            r.relation = Maths_routines::Dice_Coefficient(r.word_type_matches, r.file1_Total, r.file2_total);
        }
    // BEE is marked and ANT isn't, so a reader that marked every row or none would be noticed.
    list->Entry(1)->SetCurrentGridRow(true);
    return list;
}

void ExpectSameRelations(TDetailedConsistencyList& a, TDetailedConsistencyList& b) {
    // A different count ends this function before an index runs past the shorter list; the calling
    // test goes on.
    ASSERT_EQ(a.RelationsList().Count(), b.RelationsList().Count());
    for (std::int32_t i = 0; i < a.RelationsList().Count(); ++i) {
        const TInterFileRelation& x = a.RelationsList().Entry(i)->dcr_data;
        const TInterFileRelation& y = b.RelationsList().Entry(i)->dcr_data;
        EXPECT_EQ(x.relation, y.relation) << i;
        EXPECT_EQ(x.word_type_matches, y.word_type_matches) << i;
        EXPECT_EQ(x.file1_Total, y.file1_Total) << i;
        EXPECT_EQ(x.file2_total, y.file2_total) << i;
        EXPECT_EQ(x.file1_name, y.file1_name) << i;
        EXPECT_EQ(x.file2_name, y.file2_name) << i;
    }
}

TEST_F(DetailedConsistency, AListReadsBackWithItsRowsSettingsCountsAndRelationsInEitherTextForm) {
    for (const bool unicode : {true, false}) {
        SCOPED_TRACE(unicode ? "UTF-16" : "8-bit");
        const auto list = FilledList(unicode);
        // Away from the default of 1, so that a setting left unread would be seen.
        list->DetConsistSettings.User_settings.min_freq = 3;
        const std::string bytes = Saved(*list);
        EXPECT_EQ(list->GetVersionNumber(), kDetailedConsistencyVersion);
        std::int32_t n = 0;
        std::memcpy(&n, bytes.data(), 4);
        EXPECT_EQ(n, 3);

        // Reading a row takes its number of frequencies from this global, so the reader has to set
        // it from the stream before the rows. Clearing it first shows that the 3 comes from the
        // read.
        global_DetailedConsistency_files = 0;
        const auto back = CreateDetailedConsistencyList(nullptr);
        const auto stream = StreamOf(bytes);
        ASSERT_TRUE(back->ReadFromStream(*stream));
        EXPECT_EQ(stream->BytesLeft(), 0);
        EXPECT_EQ(global_DetailedConsistency_files, 3);
        EXPECT_EQ(back->IsTextFormatUnicode(), unicode);
        EXPECT_EQ(Rows(*back), Rows(*list));
        EXPECT_EQ(back->NFiles(), 3);
        EXPECT_EQ(back->DetConsistSettings.file_token_counts, (std::vector<std::int32_t>{120, 45, 300}));
        EXPECT_EQ(back->DetConsistSettings.User_settings.min_freq, 3);
        EXPECT_EQ(back->DetConsistSettings.User_settings.min_devodores, 2);
        EXPECT_TRUE(back->DetConsistSettings.spare_ShowAsNormalised);
        EXPECT_EQ(back->Column_totals, (std::vector<std::int32_t>{0, 0, 0}));
        EXPECT_TRUE(back->Entry(1)->IsCurrentGridRow());
        EXPECT_FALSE(back->Entry(0)->IsCurrentGridRow());
        EXPECT_EQ(back->cloudData.lowest_frequency, 0);
        EXPECT_EQ(back->cloudData.highest_frequency, 5);
        EXPECT_EQ(back->RelationsList().square_n, 3u);
        ExpectSameRelations(*list, *back);
        EXPECT_EQ(Saved(*back), bytes);
    }
}

// Byte offsets in a saved list: where its base block's stored version is,
// where the end marker of the base block is, where the rows' frame ends
// (the settings follow) and where the relations begin.
struct Layout {
    std::size_t version;
    std::size_t marker;
    std::size_t settings;
    std::size_t relations;
};

// Finds the offsets by saving the parts separately and measuring them. From the front come 4 bytes
// of count, the formulas and headings, then the info block, which begins with the version and is
// followed by the marker. From the back come the relations, before them 4 bytes of running words
// for each list, 12 for three, and before those the settings. The list must be unchanged since
// total was taken.
Layout LayoutOf(TDetailedConsistencyList& list, std::size_t total) {
    TMemoryStream formulas_and_headings;
    list.ParseFormulaHandler().SaveToStream(formulas_and_headings);
    list.GridHeadings()->SaveToStream(formulas_and_headings);
    TMemoryStream info;
    list.StoredListInfo().SaveToStream(info);
    TMemoryStream relations;
    list.RelationsList().SaveToStream(relations);
    const auto n = static_cast<std::size_t>(list.NFiles());
    Layout layout{};
    layout.version = 4 + static_cast<std::size_t>(formulas_and_headings.Size());
    layout.marker = layout.version + static_cast<std::size_t>(info.Size());
    layout.relations = total - static_cast<std::size_t>(relations.Size());
    layout.settings = layout.relations - 4 * n - kDCSettingsStoredBytes;
    return layout;
}

// Overwrites in place, so the length and the later offsets stay as they were.
void PutVersion(std::string& bytes, std::size_t at, std::int32_t version) {
    std::memcpy(bytes.data() + at, &version, 4);
}

TEST_F(DetailedConsistency, OlderVersionsReadWithoutRunningWordCountsOrRelationsOrGridRowMarks) {
    const auto list = FilledList(true);
    const std::string v23 = Saved(*list);
    const Layout at = LayoutOf(*list, v23.size());
    std::int32_t marker = 0;
    std::memcpy(&marker, v23.data() + at.marker, 4);
    // ASSERT, since the cuts below would land in the wrong places if the computed offsets were
    // off, and their failures would be misleading.
    ASSERT_EQ(marker, kBaseBlockEndMarker) << "the layout of the saved list has moved";

    // Version 21: the settings, no running-word counts, the relations.
    std::string v21 = v23.substr(0, at.settings + kDCSettingsStoredBytes) + v23.substr(at.relations);
    PutVersion(v21, at.version, 21);
    auto back = CreateDetailedConsistencyList(nullptr);
    auto stream = StreamOf(v21);
    ASSERT_TRUE(back->ReadFromStream(*stream));
    EXPECT_EQ(stream->BytesLeft(), 0);
    EXPECT_EQ(Rows(*back), Rows(*list));
    EXPECT_EQ(back->DetConsistSettings.file_token_counts, (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_EQ(back->DetConsistSettings.User_settings.min_devodores, 2);
    EXPECT_FALSE(back->Entry(1)->IsCurrentGridRow()) << "bytes 2 and 3 of a row were padding";
    ExpectSameRelations(*list, *back);

    // Version 9: the rows alone, and no end marker after the base block.
    std::string v9 = v23.substr(0, at.marker) + v23.substr(at.marker + 4, at.settings - at.marker - 4);
    PutVersion(v9, at.version, 9);
    back = CreateDetailedConsistencyList(nullptr);
    stream = StreamOf(v9);
    ASSERT_TRUE(back->ReadFromStream(*stream));
    EXPECT_EQ(stream->BytesLeft(), 0);
    EXPECT_EQ(Rows(*back), Rows(*list));
    EXPECT_EQ(back->RelationsList().Count(), 0);
    EXPECT_EQ(back->DetConsistSettings.file_token_counts, (std::vector<std::int32_t>{0, 0, 0}));
    // Version 9 has no settings, so the minimum stays at a new list's 0 and not the 2 the saved
    // list was built with.
    EXPECT_EQ(back->DetConsistSettings.User_settings.min_devodores, 0);
}

TEST_F(DetailedConsistency, AListCutShortAnywhereReadsFalse) {
    const auto list = FilledList(true);
    const std::string bytes = Saved(*list);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        const auto back = CreateDetailedConsistencyList(nullptr);
        // Lengths from 0 to one byte short are tried, on a new list each time. The temporary
        // stream lives to the end of the full expression, so it outlasts the read.
        EXPECT_FALSE(back->ReadFromStream(*StreamOf(bytes.substr(0, cut)))) << "cut at " << cut;
    }
}

TEST_F(DetailedConsistency, AWordListCountTheStreamCannotHoldIsRefusedBeforeAnythingIsMade) {
    const auto list = FilledList(true);
    const std::string bytes = Saved(*list);
    // Negative counts, the largest count, and one equal to the byte length: at 4 bytes for each
    // list's running-word count, none of them could fit in the stream.
    const std::int32_t hostile[] = {-1, INT32_MIN, INT32_MAX, static_cast<std::int32_t>(bytes.size())};
    for (std::int32_t n : hostile) {
        std::string damaged = bytes;
        std::memcpy(damaged.data(), &n, 4);
        const auto back = CreateDetailedConsistencyList(nullptr);
        EXPECT_FALSE(back->ReadFromStream(*StreamOf(damaged))) << n;
        EXPECT_EQ(back->Count(), 0) << n;
    }
    // A count the stream can hold but the rows do not match reads false too.
    std::string damaged = bytes;
    // 40 lists need 160 bytes for one row's frequencies, while the rows were written with 12, so
    // the reader goes out of step.
    const std::int32_t more = 40;
    std::memcpy(damaged.data(), &more, 4);
    EXPECT_FALSE(CreateDetailedConsistencyList(nullptr)->ReadFromStream(*StreamOf(damaged)));
}

TEST_F(DetailedConsistency, ARowReadsItsFrequenciesOnlyWhenTheStreamHoldsThem) {
    auto list = CreateDetailedConsistencyList(nullptr);
    list->SetUnicode(true);
    // One stored row: its fixed part as zeros, then two frequencies of four bytes and a length of
    // 0.
    std::string bytes(kDCRowStoredBytes, '\0');
    bytes += std::string(8, '\x01'); // two frequencies
    const std::int32_t length = 0;
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    struct Case {
        std::int32_t n;
        bool read;
    };
    // Twelve bytes follow the fixed part. Two frequencies leave the length in place; three would
    // use it up. 1 << 29 times 4 is 2147483648, one more than a signed 32-bit size can hold, and
    // -2 isn't a count.
    for (const Case& c : {Case{2, true}, Case{3, false}, Case{1 << 29, false}, Case{-2, false}}) {
        global_DetailedConsistency_files = c.n;
        TDetailedConsistencyEntry row(list.get());
        EXPECT_EQ(row.ReadFromStream(*StreamOf(bytes)), c.read) << c.n;
        if (c.read) {
            EXPECT_EQ(row.data.freqs, (std::vector<std::int32_t>{0x01010101, 0x01010101}));
        }
    }
}

TEST_F(DetailedConsistency, RowsEditTheirWordAndCategoryAndConvertTo16Bits) {
    auto list = CreateDetailedConsistencyList(nullptr);
    list->SetUnicode(false);
    auto* row = new TDetailedConsistencyEntry(list.get());
    list->Add(row);
    row->SetAWordAsString(0, 1, u"caf\u00E9");
    EXPECT_FALSE(row->WordIsWide());
    EXPECT_EQ(row->GetAWordAsString(0, 1), u"caf\u00E9");
    row->SetAWordAsString(0, 5, u"food");
    EXPECT_EQ(row->GetAWordAsString(0, 5), u"food");
    // 1252 is the Windows code page the 8-bit text is read in; read in another, the accented
    // letter could turn into something else.
    row->ConvertEntryToUnicode(1252);
    EXPECT_TRUE(row->WordIsWide());
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(row->MainWordAsPointer())), u"caf\u00E9");
    row->data.freqs = {3, 4};
    // The frequencies are set to 0 without being removed, so the row keeps one for each word list,
    // while the word is let go.
    row->ZeroTheDataRec();
    EXPECT_EQ(row->data.freqs, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(row->MainWordAsPointer(), nullptr);
}

} // namespace detailed_consistency_test
} // namespace kn
