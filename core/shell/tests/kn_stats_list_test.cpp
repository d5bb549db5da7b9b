// The per-text statistics list: values shown per column, the overall row,
// finishing deviations, merging runs, the list stream and ".stats" files,
// and which texts are still on disk.
#include "core/input/shared_chosen_files.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/tests/full_stream.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

// What NumericalData gives for a cell that has no number. A float holds -999999 exactly, so
// comparing against it loses nothing to rounding.
constexpr float kNoValue = -999999.0f;

// A text's record with the few fields a test sets.
TOne_text_stats_rec Text(const UnicodeString& full_name, std::int32_t tokens = 0, std::int32_t entries = 0) {
    // The token count goes into both fields that hold one, so the record agrees with itself. The
    // token limit is set to 1000 here; a test that wants the zero-limit case must clear it
    // afterwards.
    TOne_text_stats_rec r;
    r.filename = full_name;
    r.base.overall_token_count = tokens;
    r.base.text_info[word_stats].n = tokens;
    r.base.entries = entries;
    r.base.tokenlimit = 1000;
    return r;
}

// Each entry is given a pointer to the list it joins, so the list is created first. Returning the
// unique_ptr moves only the ownership; the list stays at its address and the entries' pointers
// remain valid.
std::unique_ptr<TKNStatsList> ListOf(const std::vector<TOne_text_stats_rec>& texts) {
    auto list = CreateKNList<TKNStatsList>(nullptr);
    for (const TOne_text_stats_rec& t : texts)
        list->Add(new TKNBaseStatsEntry(t, list.get(), false));
    return list;
}

// The names are in row order with their folders joined on, so one comparison checks the order of
// the rows and their folder numbers together.
std::vector<UnicodeString> FullNames(const TKNStatsList& list) {
    std::vector<UnicodeString> names;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        names.push_back(list.FullFilenameOf(i).fullname);
    return names;
}

// The shared settings of this test process, at their defaults, with the
// word-list tool running.
class SharedSettings {
public:
    // The tool that was running is noted before it is replaced, so that the destructor can put it
    // back.
    SharedSettings() {
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        SetupSharedbufSharing();
        SetAllDefaults();
    }
    // Only the running tool is restored. Settings that a test changed stay as they are until the
    // next object of this class sets the defaults again.
    ~SharedSettings() { current_tool_var = saved_tool_; }

private:
    tool_type saved_tool_ = tt_devodore;
};

// ---------------------------------------------------------------------------
// Values

TEST(StatsList, OverallRowShowsOnlyInTheStatisticsViewOfSeveralTexts) {
    const auto one = ListOf({Text(u"/d/a.txt")});
    const auto two = ListOf({Text(u"/d/a.txt"), Text(u"/d/b.txt")});
    EXPECT_EQ(one->OverallCount(grid_statistics), 0);
    EXPECT_EQ(two->OverallCount(grid_statistics), 1);
    EXPECT_EQ(two->OverallCount(grid_filenames), 0);
    // The test sets no caption, so this is the one a list has without being told.
    EXPECT_EQ(two->Overall_stats.filename, u"Overall");
}

// Columns 16 to 18 are the count, mean and deviation of paragraphs. From column 28 on there is one
// column per word length, at length + 27: column 30 is length 3, and column 77 is length 50, the
// last. Column 78 is therefore past the end and has no value.
TEST(StatsList, NumericalDataGivesEachColumnsValueOrNoValue) {
    TOne_text_stats_rec a = Text(u"/d/a.txt", 200, 50);
    a.base.word_lengths[3] = 17;
    a.base.file_size = 1234;
    a.base.type_token100 = {4, 40.0f, 5.0f};
    a.base.text_info[paragraph_stats] = {7, 12.5f, 2.5f};
    // With no tokens and a token limit of zero, the ratios in columns 7, 8 and 9 have nothing to
    // divide by and must come out as no value.
    TOne_text_stats_rec no_limit = Text(u"/d/b.txt", 0, 0);
    no_limit.base.tokenlimit = 0;
    const auto list = ListOf({a, no_limit});
    // Set by hand, and different from the 50 that the texts add up to, so that row 0 can be seen
    // to read the overall record and not a sum of the rows.
    list->Overall_stats.base.entries = 99;

    // Column 0 counts from the overall row, so row 1 gives 2. Column 7 is types per hundred
    // tokens, 50 * 100 / 200 = 25. Columns 8 and 9 agree with a mean and a deviation taken per
    // hundred of the token limit: 40 * 100 / 1000 = 4 and 5 * 100 / 1000 = 0.5. Column 1 holds a
    // name, and row 3 is past the last text.
    struct Case {
        std::int32_t column, row;
        float value;
    };
    // Row 0 is the overall row; rows 1 and 2 are the two texts.
    const std::vector<Case> cases = {
        {0, 1, 2},     {1, 1, kNoValue}, {2, 1, 1234},     {3, 1, 200},       {6, 1, 50},
        {6, 0, 99},    {7, 1, 25},       {7, 2, kNoValue}, {8, 1, 4},         {8, 2, kNoValue},
        {9, 1, 0.5f},  {9, 2, kNoValue}, {10, 1, 1000},    {16, 1, 7},        {17, 1, 12.5f},
        {18, 1, 2.5f}, {30, 1, 17},      {77, 1, 0},       {78, 1, kNoValue}, {6, 3, kNoValue},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(list->NumericalData(c.column, c.row).computed_value, c.value)
            << "column " << c.column << " row " << c.row;
    EXPECT_EQ(list->NumericalData(7, 1).basis_str, u"tokens");
    EXPECT_EQ(list->NumericalData(9, 1).number_display, gdd_only_as_float);
}

// Before the call the third member of each triple holds a sum of squared deviations; the call
// turns it into sqrt(sum / (n - 1)). For n = 5 and a sum of 36 that is sqrt(36 / 4) = 3, and for n
// = 2 and a sum of 8 it is sqrt(8). With n of 0 or 1 the divisor would be -1 or 0, so the result
// is 0. Word tokens keep their 36.
TEST(StatsList, FinalisingDeviationsUsesNMinusOneAndLeavesWordTokensAlone) {
    TOne_text_stats_rec r;
    r.base.text_info[word_stats] = {5, 4.0f, 36.0f};
    r.base.text_info[sentence_stats] = {5, 10.0f, 36.0f};
    r.base.text_info[paragraph_stats] = {0, 0.0f, 36.0f};
    r.base.text_info[heading_stats] = {1, 3.0f, 36.0f};
    r.base.text_info[section_stats] = {2, 3.0f, 8.0f};
    r.base.type_token100 = {5, 40.0f, 36.0f};
    FinaliseStandardDeviations(r);
    EXPECT_FLOAT_EQ(r.base.text_info[sentence_stats].std_dev, 3.0f);
    EXPECT_FLOAT_EQ(r.base.text_info[paragraph_stats].std_dev, 0.0f);
    EXPECT_FLOAT_EQ(r.base.text_info[heading_stats].std_dev, 0.0f);
    EXPECT_FLOAT_EQ(r.base.text_info[section_stats].std_dev, std::sqrt(8.0f));
    EXPECT_FLOAT_EQ(r.base.type_token100.std_dev, 3.0f);
    EXPECT_FLOAT_EQ(r.base.text_info[word_stats].std_dev, 36.0f);
}

TEST(StatsList, WordLengthMeanAndDeviationWeighByCounts) {
    struct Case {
        std::vector<std::pair<int, int>> counts;
        float mean, sd;
    };
    // Lengths 2, 4 and 6 once each have mean 4 and squared deviations 4 + 0 + 4 = 8, so the
    // deviation is sqrt(8 / 2) = 2. In the last case the mean is (2 * 1 + 2 * 50) / 4 = 25.5 and
    // all four words lie 24.5 away from it. A single word, equal lengths or no words at all give a
    // deviation of 0.
    const std::vector<Case> cases = {
        {{{2, 1}, {4, 1}, {6, 1}}, 4.0f, 2.0f},
        {{{5, 3}}, 5.0f, 0.0f},
        {{{7, 1}}, 7.0f, 0.0f},
        {{}, 0.0f, 0.0f},
        {{{1, 2}, {50, 2}}, 25.5f, std::sqrt(4.0f * 24.5f * 24.5f / 3.0f)},
    };
    for (const Case& c : cases) {
        // The empty braces set every count to zero; the loop then fills just the lengths that the
        // case names. A length is used directly as the index.
        TStatsWordLengths lengths{};
        for (const auto& [length, count] : c.counts)
            lengths[static_cast<std::size_t>(length)] = count;
        const TMeanAndSD_Rec r = WordLengthMeanAndSD(lengths);
        EXPECT_FLOAT_EQ(r.mean, c.mean);
        EXPECT_FLOAT_EQ(r.sd, c.sd);
    }
}

TEST(StatsList, StopListInfoSubtractsOnlyWhenTheSettingSaysSo) {
    SharedSettings settings;
    TStatsWordLengths removed{};
    removed[3] = 2;
    for (const bool subtract : {false, true}) {
        // The settings are fetched as a record, changed and stored again. They must be stored
        // before SetStopListInfo is called, since that call acts on them.
        TStoplistSettingsRec stop = GetStopListSettings(tt_devodore);
        stop.SubtractWordLengths = subtract;
        SetStopListSettings(tt_devodore, stop);
        const auto list = ListOf({});
        list->Overall_stats.base.entries = 10;
        list->Overall_stats.base.text_info[word_stats].n = 100;
        list->Overall_stats.base.word_lengths[3] = 5;
        // The arguments are the types removed, the tokens removed and the removed tokens by
        // length. With subtraction on, 10 - 4 = 6 entries, 100 - 30 = 70 tokens and 5 - 2 = 3
        // words of length 3 remain.
        list->SetStopListInfo(4, 30, removed);
        const Tone_text_stats_rec_old_base& o = list->Overall_stats.base;
        EXPECT_EQ(o.entries, subtract ? 6 : 10);
        EXPECT_EQ(o.text_info[word_stats].n, subtract ? 70 : 100);
        EXPECT_EQ(o.word_lengths[3], subtract ? 3 : 5);
        // What was removed is recorded whether or not it was subtracted.
        EXPECT_EQ(o.stoplist_tokens_removed, 30);
        EXPECT_EQ(o.stoplist_types_removed, 4);
    }
}

// ---------------------------------------------------------------------------
// Rows, folders and merging

TEST(StatsList, TextsOfOneFolderShareItsEntryAndShowTheirFullNames) {
    const auto list = ListOf({Text(u"/d/a.txt"), Text(u"/e/b.txt"), Text(u"/d/c.txt"), Text(u"loose.txt")});
    // Four texts give three entries: "/d" is shared by two of them, "/e" has one, and the text
    // without a folder has an entry of its own.
    EXPECT_EQ(list->folderlist.Count(), 3);
    // The row itself keeps the bare name; the folder is reached through its number in the folder
    // list, which is why the two must be joined again for display.
    EXPECT_EQ(list->Entry(0)->BaseData().filename, u"a.txt");
    EXPECT_EQ(list->Entry(0)->BaseData().base.foldernum, list->Entry(2)->BaseData().base.foldernum);
    EXPECT_EQ(FullNames(*list),
              (std::vector<UnicodeString>{u"/d/a.txt", u"/e/b.txt", u"/d/c.txt", u"loose.txt"}));
    // A row whose folder number is no index shows its bare name.
    list->Entry(1)->BaseData().base.foldernum = 17;
    EXPECT_EQ(list->FullFilenameOf(1).fullname, u"b.txt");
    // An index past the last row gives an empty name instead of reading outside the list.
    EXPECT_EQ(list->FullFilenameOf(4).fullname, u"");
    // A text without a date is dated today.
    EXPECT_GT(list->Entry(0)->TextualDate(), 0.0);
}

TEST(StatsList, FoldersWhoseNamesDifferOnlyInHowALetterIsComposedAreTwoFolders) {
    // Equal in the locale's collation, but two folders on the disk.
    const auto list =
        ListOf({Text(u"/caf\u00e9/a.txt"), Text(u"/cafe\u0301/b.txt"), Text(u"/caf\u00e9/c.txt")});
    // The first and third texts spell the letter as one character and share a folder; the second
    // uses a plain e followed by a combining accent. Treating them as equal would send one text to
    // a folder where it does not exist.
    EXPECT_EQ(list->folderlist.Count(), 2);
    EXPECT_EQ(FullNames(*list),
              (std::vector<UnicodeString>{u"/caf\u00e9/a.txt", u"/cafe\u0301/b.txt", u"/caf\u00e9/c.txt"}));
}

TEST(StatsList, FolderNumbersFollowTheFolderListAsItChanges) {
    const auto list = ListOf({});
    // Asking for a folder that is not yet in the list appends it, and the answer is its index.
    // Asking again gives the same index.
    EXPECT_EQ(list->FolderNumber(u"/d"), 0);
    EXPECT_EQ(list->FolderNumber(u"/e"), 1);
    EXPECT_EQ(list->FolderNumber(u"/d"), 0);
    // The same folder is asked for twice running, so an answer carried over from the previous call
    // would do here. The steps below change the list and show that such an answer has to be
    // checked against it.
    EXPECT_EQ(list->FolderNumber(u"/d"), 0);
    // A folder renamed or a list cleared since is no longer what was asked.
    list->folderlist.SetStrings(0, u"/x");
    // The list is now "/x", "/e", so "/d" is missing and is appended at index 2.
    EXPECT_EQ(list->FolderNumber(u"/d"), 2);
    list->ClearFolders();
    // After clearing, numbers are given afresh in the order of asking, so "/e" and "/d" have
    // changed places compared with the start.
    EXPECT_EQ(list->FolderNumber(u"/e"), 0);
    EXPECT_EQ(list->FolderNumber(u"/d"), 1);
    EXPECT_EQ(list->folderlist.Count(), 2);
}

TEST(StatsList, MergingAddsNewTextsByExactNameAndCombinesTheOverallRows) {
    for (const bool equal_limits : {true, false}) {
        const auto mine = ListOf({Text(u"/d/A.txt", 10, 5)});
        // One text differs from the existing one only in the case of a letter and must be added;
        // the other has exactly the same name and must not be added twice.
        const auto other = ListOf({Text(u"/d/a.txt", 20, 6), Text(u"/d/A.txt", 10, 5)});
        mine->Overall_stats.base.type_token100 = {2, 40.0f, 2.0f};
        other->Overall_stats.base.type_token100 = {2, 60.0f, 2.0f};
        mine->Overall_stats.base.overall_token_count = 10;
        other->Overall_stats.base.overall_token_count = 30;
        mine->Overall_stats.base.word_lengths[4] = 1;
        other->Overall_stats.base.word_lengths[4] = 2;
        mine->Overall_stats.base.text_info[sentence_stats] = {1, 10.0f, 0.0f};
        other->Overall_stats.base.text_info[sentence_stats] = {1, 20.0f, 0.0f};

        // The third-party figure 77 becomes the overall number of entries as it stands: two lists
        // can share types, so their counts cannot simply be added. The last two arguments are the
        // token limits behind the type/token figures of the two lists.
        EXPECT_TRUE(mine->MergeWith(*other, 77, 100, equal_limits ? 100 : 200));
        EXPECT_EQ(FullNames(*mine), (std::vector<UnicodeString>{u"/d/A.txt", u"/d/a.txt"}));
        const Tone_text_stats_rec_old_base& o = mine->Overall_stats.base;
        EXPECT_EQ(o.entries, 77);
        // This is the sum of the two overall rows, 10 + 30. The text rows left after merging would
        // add up to 30 only.
        EXPECT_EQ(o.overall_token_count, 40);
        EXPECT_EQ(o.word_lengths[4], 3);
        EXPECT_EQ(o.text_info[sentence_stats].n, 2);
        // Means are weighted by their counts: (1 * 10 + 1 * 20) / 2 = 15.
        EXPECT_FLOAT_EQ(o.text_info[sentence_stats].mean, 15.0f);
        if (equal_limits) {
            EXPECT_EQ(o.type_token100.n, 4);
            // (2 * 40 + 2 * 60) / 4 = 50. This makes sense only when both means were taken over
            // stretches of the same length.
            EXPECT_FLOAT_EQ(o.type_token100.mean, 50.0f);
        } else {
            // With different limits the two means cannot be combined, so the mean is reset to 0
            // and the count keeps the value it had before the merge.
            EXPECT_EQ(o.type_token100.n, 2);
            EXPECT_FLOAT_EQ(o.type_token100.mean, 0.0f);
        }
    }
}

// The counts merged come from ".stats" files: sums past a field's limit
// stay at that limit instead of wrapping round.
TEST(StatsList, MergedAndTotalledCountsStopAtTheirFieldsLimits) {
    const auto mine = ListOf({Text(u"/d/a.txt", INT32_MAX - 5), Text(u"/d/b.txt", 100)});
    const auto other = ListOf({Text(u"/d/c.txt", INT32_MAX)});
    // The overall values are set just inside a limit so that a small addition crosses it: 10 more
    // at the top of the signed range, 10 less at its bottom, and 7 more for the unsigned file
    // size. The stop-list tokens, 3 + 4, show that ordinary sums are unaffected.
    mine->Overall_stats.base.overall_token_count = INT32_MAX - 1;
    other->Overall_stats.base.overall_token_count = 10;
    mine->Overall_stats.base.numbers_removed = INT32_MIN + 1;
    other->Overall_stats.base.numbers_removed = -10;
    mine->Overall_stats.base.stoplist_tokens_removed = 3;
    other->Overall_stats.base.stoplist_tokens_removed = 4;
    mine->Overall_stats.base.word_lengths[2] = INT32_MAX;
    other->Overall_stats.base.word_lengths[2] = INT32_MAX;
    mine->Overall_stats.base.file_size = UINT32_MAX - 1;
    other->Overall_stats.base.file_size = 7;

    EXPECT_TRUE(mine->MergeWith(*other, 3, 100, 100));
    const Tone_text_stats_rec_old_base& o = mine->Overall_stats.base;
    EXPECT_EQ(o.overall_token_count, INT32_MAX);
    EXPECT_EQ(o.numbers_removed, INT32_MIN);
    EXPECT_EQ(o.stoplist_tokens_removed, 7);
    EXPECT_EQ(o.word_lengths[2], INT32_MAX);
    EXPECT_EQ(o.file_size, UINT32_MAX);

    // The total is now taken over the rows, including the one merged in. The first two already
    // pass the limit, INT32_MAX - 5 + 100, and the third must not make the sum wrap round from
    // there.
    mine->ComputeTotalWordStats();
    EXPECT_EQ(mine->Overall_stats.base.text_info[word_stats].n, INT32_MAX);
    const auto small = ListOf({Text(u"/d/a.txt", 5), Text(u"/d/b.txt", 6)});
    small->ComputeTotalWordStats();
    EXPECT_EQ(small->Overall_stats.base.text_info[word_stats].n, 11);
}

TEST(StatsList, FullNamesAreFoundExactlyOrByTheirBeginningOrEnd) {
    const auto list = ListOf({Text(u"/d/A.txt"), Text(u"/d/a.txt")});
    // Finding a whole name tells upper from lower case even with cs_anyhow, because two files may
    // differ in nothing else. The two rows here are such a pair.
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"/d/a.txt"), cs_anyhow), 1);
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"/d/A.txt"), cs_anyhow), 0);
    EXPECT_EQ(list->Find_WordStr(UnicodeString(u"/D/A.TXT"), cs_anyhow), -1);
    // Searching by position looks at the full name, in either text format.
    for (const bool unicode : {false, true}) {
        list->SetUnicode(unicode);
        // The two flags after the case setting ask for a match at the beginning or at the end of
        // the name, and the last argument is the row to start from. Unlike the whole-name search
        // this one ignores case: "a.txt" finds "/d/A.txt" in row 0.
        EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"a.txt"), cs_anyhow, false, true, false, 0), 0);
        // "/d/" occurs only in the folder part, so the search must join folder and name. Row 0
        // matches too, but the search starts at row 1.
        EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"/d/"), cs_anyhow, true, false, false, 1), 1);
        EXPECT_EQ(list->Find_PosWordStr(UnicodeString(u"b.txt"), cs_anyhow, false, true, false, 0), -1);
    }
}

TEST(StatsList, SortsByTheChosenColumnWithNamesIgnoringCase) {
    TOne_text_stats_rec b = Text(u"/d/b.txt", 30);
    TOne_text_stats_rec a = Text(u"/d/A.txt", 10);
    TOne_text_stats_rec c = Text(u"/d/c.txt", 20);
    b.base.word_lengths[3] = 1;
    a.base.word_lengths[3] = 3;
    c.base.word_lengths[3] = 2;
    // Column 7 orders by tokens per type: c has 20 / 20 = 1, A has 10 / 5 = 2 and b has 30 / 10 =
    // 3.
    b.base.entries = 10; // 3 tokens per type
    a.base.entries = 5;  // 2
    c.base.entries = 20; // 1
    b.base.text_info[paragraph_stats] = {2, 1.0f, 3.0f};
    a.base.text_info[paragraph_stats] = {3, 3.0f, 2.0f};
    c.base.text_info[paragraph_stats] = {1, 2.0f, 1.0f};
    // Count and mean are the same in all three texts, so only the deviation in column 24 can put
    // them in order.
    b.base.text_info[section_stats] = {1, 1.0f, 1.0f};
    a.base.text_info[section_stats] = {1, 1.0f, 2.0f};
    c.base.text_info[section_stats] = {1, 1.0f, 3.0f};
    struct Case {
        std::int32_t column;
        std::vector<UnicodeString> order;
    };
    const std::vector<Case> cases = {
        {1, {u"/d/A.txt", u"/d/b.txt", u"/d/c.txt"}},  {3, {u"/d/A.txt", u"/d/c.txt", u"/d/b.txt"}},
        {30, {u"/d/b.txt", u"/d/c.txt", u"/d/A.txt"}}, {7, {u"/d/c.txt", u"/d/A.txt", u"/d/b.txt"}},
        {16, {u"/d/c.txt", u"/d/b.txt", u"/d/A.txt"}}, {17, {u"/d/b.txt", u"/d/c.txt", u"/d/A.txt"}},
        {18, {u"/d/c.txt", u"/d/A.txt", u"/d/b.txt"}}, {24, {u"/d/b.txt", u"/d/A.txt", u"/d/c.txt"}},
    };
    for (const Case& s : cases) {
        // Each case starts from a new list, so no order is left over from the column sorted
        // before.
        const auto list = ListOf({b, a, c});
        // The column and then the direction are chosen before sorting. DoASort takes the first and
        // the last row, both included.
        EXPECT_EQ(list->Set1Sort(main_sort, s.column), t3b_unknown);
        list->SetSortAscending(main_sort, true);
        list->DoASort(s.column, 0, list->Count() - 1);
        EXPECT_EQ(FullNames(*list), s.order) << "column " << s.column;
    }
}

TEST(StatsList, FilenameSearchAndReplaceChangesFoldersOrNamesIgnoringCase) {
    const auto list = ListOf({Text(u"/old/a.txt"), Text(u"/Old/b.txt"), Text(u"/x/old.txt")});
    // The last argument picks what is changed: true for folders, false for file names. The text
    // named "old.txt" therefore keeps its name in this call, and "/Old" is changed along with
    // "/old".
    EXPECT_EQ(list->DoAFilenameSearchAndReplace(u"old", u"new", true), 2);
    EXPECT_EQ(FullNames(*list), (std::vector<UnicodeString>{u"/new/a.txt", u"/new/b.txt", u"/x/old.txt"}));
    EXPECT_EQ(list->DoAFilenameSearchAndReplace(u"OLD", u"kept", false), 1);
    EXPECT_EQ(list->FullFilenameOf(2).fullname, u"/x/kept.txt");
}

// ---------------------------------------------------------------------------
// Streams and files

class StatsFiles : public TempFileFixture {
protected:
    StatsFiles() : TempFileFixture(u"kn_stats_list") {}
    // The test framework builds a new fixture for each test, so every test starts from default
    // settings and the tool is put back when it ends.
    SharedSettings settings_;
};

TEST_F(StatsFiles, SavedStatsFileReadsBackRowsFoldersAndOverallRow) {
    // The name is simply appended, which relies on folder_ ending in a path delimiter.
    TOne_text_stats_rec a = Text(folder_ + u"a.txt", 100, 40);
    a.centrality_score = {1.5f, 0.25f};
    const auto list = ListOf({a, Text(u"loose.txt", 7, 3)});
    list->Overall_stats.base.overall_token_count = 107;
    list->Overall_stats.filename = u"All texts";
    ASSERT_TRUE(list->SaveToFile(Path(u"r.stats")));

    const auto back = ListOf({});
    ASSERT_TRUE(back->ReadFromFile(Path(u"r.stats")));
    EXPECT_EQ(FullNames(*back), FullNames(*list));
    EXPECT_EQ(back->Entry(0)->BaseData().base.entries, 40);
    EXPECT_FLOAT_EQ(back->GetCentralityScore(0).mean, 1.5f);
    EXPECT_EQ(back->Overall_stats.base.overall_token_count, 107);
    EXPECT_EQ(back->Overall_stats.filename, u"All texts");
    // One entry for the temporary folder and one for the text without a folder; both must come
    // back, or the rows' folder numbers would point elsewhere.
    EXPECT_EQ(back->folderlist.Count(), 2);

    // Saving again keeps the previous file as its ".bak" copy.
    const std::string first = Read(u"r.stats");
    list->Overall_stats.filename = u"Changed";
    ASSERT_TRUE(list->SaveToFile(Path(u"r.stats")));
    // The ending is replaced, not added to: the copy of "r.stats" is "r.bak".
    EXPECT_EQ(Read(u"r.bak"), first);
}

TEST_F(StatsFiles, StatsFileOfAnotherListTypeIsRefused) {
    const auto list = ListOf({Text(u"/d/a.txt", 5, 5)});
    TMemoryStream stream;
    TCheckSignature check{};
    // A word list's signature is written in front of a body that is a proper statistics list, so
    // the refusal below can be put down to the signature alone.
    ASSERT_TRUE(DiskSignatureISOKForToolAndList(check, tt_devodore, lt_word_list, stream, writing));
    ASSERT_TRUE(list->SaveToStream(stream));
    stream.SaveToFile(Path(u"w.stats"));

    const auto back = ListOf({});
    EXPECT_FALSE(back->ReadFromFile(Path(u"w.stats")));
    EXPECT_EQ(back->Count(), 0);
    // A file that does not exist is reported by the result in the same way.
    EXPECT_FALSE(back->ReadFromFile(Path(u"missing.stats")));
}

// Writes the tail of a list stream by hand: what follows the rows.
void WriteTail(TStream& s, const Tone_text_stats_rec_old_base& overall, std::int32_t folders,
               const std::vector<UnicodeString>& names) {
    // The order is the overall record, a 4-byte folder count, the folder names and last the
    // caption. The count is passed apart from the names so that a test can write one that does not
    // match them.
    s.WriteBuffer(&overall, sizeof overall);
    s.WriteBuffer(&folders, 4);
    for (const UnicodeString& n : names)
        WriteAString(s, n);
}

// A version-21 stream: rows and overall row in the 328-byte layout.
void WriteVersion21Stream(TStream& s, std::int32_t folder_count) {
    // The list holds one text because the part written from it states the number of rows, and
    // exactly one row is written by hand below.
    const auto maker = ListOf({Text(u"/d/a.txt")});
    maker->SetVersionNumber(21);
    // The qualified call writes just the base class's part, under version 21; the list's own
    // SaveToStream would add rows in the current layout. A failed ASSERT here leaves this helper
    // and not the test that called it.
    ASSERT_TRUE(maker->TKNBaseDataClass::SaveToStream(s));
    TSortSettings sort{};
    sort.Version_Num = 1;
    sort.knows_whether_alph_ascending = 1;
    s.WriteBuffer(&sort, sizeof sort);
    const std::uint8_t unicode_and_spare[2] = {1, 0};
    s.WriteBuffer(unicode_and_spare, 2);
    // The token limit stays at zero, which the reading test depends on. This layout has no
    // centrality score; the name follows the record directly.
    Tone_text_stats_rec_old_base row{};
    row.overall_token_count = 12;
    row.foldernum = 0;
    s.WriteBuffer(&row, sizeof row);
    WriteAString(s, u"a.txt");
    const std::uint8_t no_private_no_joins[2] = {0, 0};
    s.WriteBuffer(no_private_no_joins, 2);
    Tone_text_stats_rec_old_base overall{};
    overall.overall_token_count = 12;
    WriteTail(s, overall, folder_count, {u"/d", u"Overall"});
}

TEST_F(StatsFiles, OldLayoutReadsWithTheCurrentTokenLimitForZero) {
    TMemoryStream s;
    WriteVersion21Stream(s, 1);
    // Writing leaves the position at the end, so the stream is wound back before it is read.
    s.SetPosition(0);
    const auto back = ListOf({});
    ASSERT_TRUE(back->ReadFromStream(s));
    ASSERT_EQ(back->Count(), 1);
    EXPECT_EQ(back->FullFilenameOf(0).fullname, u"/d/a.txt");
    EXPECT_EQ(back->Entry(0)->BaseData().base.overall_token_count, 12);
    // Both records were written with a limit of 0, which is replaced by the current setting on
    // reading, for the row and for the overall record alike.
    EXPECT_EQ(back->Entry(0)->BaseData().base.tokenlimit, 1000);
    EXPECT_EQ(back->Overall_stats.base.tokenlimit, 1000);
    EXPECT_EQ(back->Overall_stats.filename, u"Overall");
}

TEST_F(StatsFiles, DamagedCountsAreRefusedBeforeAnythingIsAllocated) {
    // A count below zero is meaningless, and 1 << 30 names would need at least 4 bytes each for
    // their lengths, far more than the stream holds.
    for (const std::int32_t folders : {-1, 1 << 30}) {
        TMemoryStream s;
        WriteVersion21Stream(s, folders);
        s.SetPosition(0);
        const auto back = ListOf({});
        EXPECT_FALSE(back->ReadFromStream(s)) << folders;
    }
    // A name whose length runs past the end of the stream.
    const auto list = ListOf({Text(u"/d/a.txt")});
    TMemoryStream s;
    ASSERT_TRUE(list->SaveToStream(s));
    // As a count of 2-byte characters this asks for 512 MiB. It overwrites the caption's real
    // count in place, so the size of the stream does not change and everything before it still
    // reads well.
    const std::int32_t huge = 1 << 28;
    s.Seek(-4 - 2 * 7, soEnd); // the caption "Overall" and its count
    s.WriteBuffer(&huge, 4);
    s.SetPosition(0);
    const auto back = ListOf({});
    EXPECT_FALSE(back->ReadFromStream(s));
}

template <class T> T At(const TMemoryStream& s, std::int64_t offset) {
    // The bytes are copied because a field in the stream need not lie at an address that suits its
    // type. The caller must keep the offset and the size of T within the stream.
    T value{};
    std::memcpy(&value, static_cast<const char*>(s.Memory()) + offset, sizeof value);
    return value;
}

TEST_F(StatsFiles, SavedRecordsTake360BytesWithScoreAndSentinelBeforeTheName) {
    TOne_text_stats_rec a = Text(u"/d/a.txt", 12, 5);
    a.centrality_score = {1.5f, 0.25f};
    const auto list = ListOf({a});
    list->Overall_stats.base.overall_token_count = 34;
    list->Overall_stats.centrality_score = {2.5f, 0.5f};
    // An older version number does not make the save use an older layout: saving writes the
    // current one and sets the number to 22.
    list->SetVersionNumber(5);
    TMemoryStream s;
    ASSERT_TRUE(list->SaveToStream(s));
    EXPECT_EQ(list->GetVersionNumber(), 22);

    // From the end: caption "Overall", folder "/d" in its stored form,
    // folder count, overall record; before them the row's two flag bytes,
    // its name "a.txt" and its record.
    const auto folder = static_cast<std::int64_t>(ConvertedAppFolderInFilename(u"/d", true).size());
    // A string takes 4 bytes for its count and 2 for each character, so the caption takes 4 + 14 =
    // 18 bytes and the row's name 4 + 10 = 14. The folder's length is computed because its stored
    // form may differ from "/d".
    const std::int64_t overall = s.Size() - (4 + 2 * 7) - (4 + 2 * folder) - 4 - 360;
    const std::int64_t row = overall - 2 - (4 + 2 * 5) - 360;
    EXPECT_EQ(At<std::int32_t>(s, overall + 60), 34);
    // The base record ends at byte 328, and the score's mean and deviation follow at 328 and 332,
    // then the sentinel at 336. Files already saved depend on these offsets, so moving a field
    // means a new layout version.
    EXPECT_FLOAT_EQ(At<float>(s, overall + 328), 2.5f);
    EXPECT_EQ(At<std::int32_t>(s, overall + 336), 6789);
    // The first byte after the 360 belongs to the next item: here the folder count of 1, and for
    // the row the 5 characters of its name. This is what proves the record's size.
    EXPECT_EQ(At<std::int32_t>(s, overall + 360), 1);
    EXPECT_EQ(At<std::int32_t>(s, row + 60), 12);
    EXPECT_EQ(At<std::int32_t>(s, row + 76), 5);
    EXPECT_EQ(At<std::int32_t>(s, row + 80), 1000);
    EXPECT_FLOAT_EQ(At<float>(s, row + 328), 1.5f);
    EXPECT_FLOAT_EQ(At<float>(s, row + 332), 0.25f);
    EXPECT_EQ(At<std::int32_t>(s, row + 336), 6789);
    EXPECT_EQ(At<std::int32_t>(s, row + 360), 5);
    EXPECT_EQ(At<char16_t>(s, row + 364), u'a');
}

TEST_F(StatsFiles, ASaveFailingAfterTheRowsLeavesTheListModified) {
    const auto list = ListOf({Text(u"/d/a.txt", 12, 5), Text(u"/e/b.txt", 3, 2)});
    TMemoryStream whole;
    ASSERT_TRUE(list->SaveToStream(whole));
    // Cut inside the overall record, the folders and the caption.
    for (const std::int64_t short_by : {std::int64_t{2}, std::int64_t{30}, std::int64_t{390}}) {
        // The mark is set again for each attempt, so that finding it afterwards shows that this
        // failed save did not clear it.
        list->ListModified.Include(mod_edited);
        // With folders stored in two characters, the caption takes the last 18 bytes, the two
        // folders 16 before it, the count 4 and the overall record 360. Leaving out 2, 30 or 390
        // bytes thus cuts the caption, a folder or the overall record. The stream takes what fits
        // and returns a smaller count, which the save has to notice.
        test_support::TStreamFullAfter s(whole.Size() - short_by);
        EXPECT_FALSE(list->SaveToStream(s)) << short_by;
        EXPECT_TRUE(list->ListModified.Contains(mod_edited)) << short_by;
    }
    TMemoryStream again;
    EXPECT_TRUE(list->SaveToStream(again));
    // The mark goes only once the whole list, caption included, has been written.
    EXPECT_FALSE(list->ListModified.Contains(mod_edited));
}

TEST_F(StatsFiles, FilesStillExistingKeepsTheRestOfAFolderWhoseFileWasDeleted) {
    Write(u"a.txt", "a");
    Write(u"b.txt", "b");
    const auto list = ListOf({Text(Path(u"a.txt")), Text(Path(u"b.txt")), Text(u"/no/such/folder/c.txt"),
                              Text(u"/no/such/folder/d.txt")});
    // Deleted after the list was built, so the status has to come from looking at the disk again.
    std::filesystem::remove(Utf16ToUtf8(Path(u"a.txt")));
    EXPECT_EQ(list->FilesStillExisting(), 1);
    std::vector<bool> available;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        available.push_back(list->Entry(i)->BaseData().base.file_still_available != 0);
    // The first text of the folder is gone but the second is still there, so one missing file must
    // not settle the matter for its folder. Where the folder itself is missing, both texts are
    // unavailable.
    EXPECT_EQ(available, (std::vector<bool>{false, true, false, false}));
}

TEST_F(StatsFiles, ChosenFilesGetEveryRowWithItsFolder) {
    Write(u"a.txt", "abc");
    TOne_text_stats_rec a = Text(Path(u"a.txt"));
    a.base.file_size = 3;
    const auto list = ListOf({a});
    const TChosenFileDetailsFullRec rec = list->Entry(0)->DataAsChosenFileRec();
    EXPECT_EQ(rec.ShortFileName, u"a.txt");
    // The path is handed over without its trailing delimiter, unlike folder_.
    EXPECT_EQ(rec.Path, ExcludeTrailingPathDelimiter(folder_));
    EXPECT_EQ(rec.basics.Size, 3);
    EXPECT_EQ(rec.basics.Wanted, cf_wanted);
    // Without a list to fill, the call reports failure.
    EXPECT_FALSE(list->BuildKNFileDetails(nullptr));
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// ---------------------------------------------------------------------------
// Grid cells

void GiveStandardHeadings(TKNStatsList& list) {
    // The headings depend on the list's type, so they are built for the type it has at this
    // moment. The list takes over ownership of them.
    auto headings = std::make_unique<TGridHeaderList>(list.ListType());
    TGrid_header_array standard;
    StandardGridHeaderArray(list.ListType(), standard);
    for (const TGrid_head32& h : standard)
        headings->AddOne(h);
    list.SetGridHeadings(std::move(headings));
}

TGrid_data_rec Cell(TKNStatsList& list, std::int32_t column, std::int32_t grid_row) {
    // The list's own grid kind is passed on, so the same helper reads the statistics view and,
    // after ConvertToFilenamesList, the file-name view. Grid row 0 is the heading; data start at
    // row 1.
    return list.DrawgridDataRec(column, grid_row, list.GridKind());
}

TEST(StatsGrid, StatisticsViewShowsTheOverallRowFirstThenEachText) {
    const auto list = ListOf({Text(u"/d/a.txt", 100, 40), Text(u"/d/b.txt", 50, 20)});
    list->Overall_stats.base.entries = 55;
    GiveStandardHeadings(*list);

    EXPECT_EQ(Cell(*list, 1, 1).word_details[dgso_main], u"Overall");
    EXPECT_EQ(Cell(*list, 1, 2).word_details[dgso_main], u"a.txt");
    // The overall cell shows the stored 55 and not 40 + 20 = 60, because types shared by texts
    // count once.
    EXPECT_FLOAT_EQ(Cell(*list, 6, 1).n_and_disp.computed_value, 55);
    EXPECT_FLOAT_EQ(Cell(*list, 6, 3).n_and_disp.computed_value, 20);
    // Texts are numbered from 1 even though the overall row pushes the first one down to grid row
    // 2. The overall row itself has no number.
    EXPECT_FLOAT_EQ(Cell(*list, 0, 2).n_and_disp.computed_value, 1);
    EXPECT_TRUE(Cell(*list, 0, 1).NonApplicable);
    EXPECT_FALSE(Cell(*list, 1, 4).DataOK);
    // A row's text for a column is the text of its cell.
    EXPECT_EQ(list->Entry(1)->GetAWordAsString(1, 1), u"b.txt");
    EXPECT_EQ(list->Entry(0)->GetAWordAsString(0, 3), u"100");
}

TEST(StatsGrid, EmptyColumnsAreThoseWithoutAPositiveValue) {
    TOne_text_stats_rec a = Text(u"/d/a.txt", 100, 40);
    a.base.word_lengths[2] = 4;
    const auto list = ListOf({a, Text(u"/d/b.txt", 50, 20)});
    // Column 29 is length 2, where one text has 4 words and the other none: a single positive
    // value is enough. Column 1 holds names and does not count as empty either.
    EXPECT_FALSE(list->IsEmptyDataColumn(29));
    EXPECT_TRUE(list->IsEmptyDataColumn(30));
    EXPECT_TRUE(list->IsEmptyDataColumn(25));
    EXPECT_FALSE(list->IsEmptyDataColumn(1));
    // Rows are counted as in NumericalData, with the overall row as 0, so row 1 is the first text
    // and row 3 is past the last.
    EXPECT_EQ(list->OverallTokenCount(1), 100);
    EXPECT_EQ(list->OverallTokenCount(3), 0);
}

TEST_F(StatsFiles, FilenameViewShowsNumberNameTokensAndDate) {
    Write(u"a.txt", "a");
    TOne_text_stats_rec a = Text(Path(u"a.txt"), 321, 1);
    const auto list = ListOf({a, Text(Path(u"gone.txt"), 5, 1)});
    list->Entry(0)->SetTextualDate(JulianDateRoutines::DateTimeToJulianAddingConst(EncodeDate(2021, 3, 4)));
    list->ConvertToFilenamesList();
    EXPECT_EQ(list->ListType(), lt_filename_list);
    EXPECT_EQ(list->GridKind(), grid_filenames);
    EXPECT_EQ(list->GridHeadings()->ListType(), lt_filename_list);
    EXPECT_EQ(list->GridHeadings()->Count(), 4);

    // This view has no overall row, even with two texts, so grid row 1 is already the first text.
    EXPECT_EQ(Cell(*list, 0, 1).word_details[dgso_main], u"1");
    const TGrid_data_rec name = Cell(*list, 1, 1);
    // Here the cell shows the full name, where the statistics view shows the bare one.
    EXPECT_EQ(name.word_details[dgso_main], Path(u"a.txt"));
    EXPECT_EQ(name.FileStatus, fs_exists);
    EXPECT_EQ(Cell(*list, 1, 2).FileStatus, fs_moved);
    EXPECT_FLOAT_EQ(Cell(*list, 2, 1).n_and_disp.computed_value, 321);
    EXPECT_EQ(Cell(*list, 3, 1).word_details[dgso_main], u"2021.03.04");
}

TEST(StatsGrid, ConvertingToAFileNameListReplacesTheHeadingsEvenTwice) {
    const auto list = ListOf({Text(u"/d/a.txt", 100, 40)});
    GiveStandardHeadings(*list);
    ASSERT_GT(list->GridHeadings()->Count(), 4);
    for (int time = 0; time < 2; ++time) {
        // Headings that were added and not replaced would make more than four on the first pass,
        // and eight after two conversions.
        list->ConvertToFilenamesList();
        EXPECT_EQ(list->GridHeadings()->Count(), 4) << time;
    }
}

TEST_F(StatsFiles, HolderCellDescribesTheRowWithItsLiveFileStatus) {
    Write(u"a.txt", "a");
    const auto list = ListOf({Text(Path(u"a.txt")), Text(Path(u"gone.txt"))});
    GiveStandardHeadings(*list);
    // Rows count from the first text here: grid row 1 is "a.txt", although the statistics view of
    // the same two texts has its overall row there. Row 0 gives the column's heading.
    const TGrid_data_rec present = AStatsFilenameDataRec(list.get(), 1, 1);
    EXPECT_EQ(present.word_details[dgso_main], Path(u"a.txt"));
    EXPECT_EQ(present.FileStatus, fs_exists);
    EXPECT_TRUE(present.IsMainWordColumn);
    EXPECT_EQ(AStatsFilenameDataRec(list.get(), 1, 2).FileStatus, fs_moved);
    EXPECT_EQ(AStatsFilenameDataRec(list.get(), 1, 0).word_details[dgso_main], u"Text file");

    // Another kind of list, or data that must not be shown, gives an empty cell.
    EXPECT_TRUE(AStatsFilenameDataRec(nullptr, 1, 1).word_details[dgso_main].empty());
    Global_Busy_Dont_Show_Data = true;
    const TGrid_data_rec busy = AStatsFilenameDataRec(list.get(), 1, 1);
    // The flag is shared by the whole process, so it is cleared before the results are checked and
    // cannot hide the cells of later tests.
    Global_Busy_Dont_Show_Data = false;
    EXPECT_TRUE(busy.word_details[dgso_main].empty());
    EXPECT_EQ(busy.FileStatus, 0);
}

TEST_F(StatsFiles, DatesComeFromTheFilesAndMarkTheListEdited) {
    Write(u"a.txt", "a");
    const auto list = ListOf({Text(Path(u"a.txt")), Text(Path(u"gone.txt"))});
    // Two made-up dates: the first must be replaced by that of the file on disk, and the second
    // must survive because there is no file to read it from.
    list->Entry(0)->SetTextualDate(1.0);
    list->Entry(1)->SetTextualDate(2.0);
    list->ReReadFileDates(nullptr);
    // The file's date and its time of day, as a text's date is taken when
    // it is chosen.
    EXPECT_DOUBLE_EQ(list->Entry(0)->TextualDate(),
                     JulianDateRoutines::DateAndTimeToJulianAddingConst(GetFileAge(Path(u"a.txt"))));
    EXPECT_DOUBLE_EQ(list->Entry(1)->TextualDate(), 2.0);
    EXPECT_TRUE(list->ListModified.Contains(mod_edited));
}

TEST_F(StatsFiles, ChosenFileListGetsEveryText) {
    Write(u"a.txt", "abc");
    Write(u"b.txt", "de");
    TOne_text_stats_rec a = Text(Path(u"a.txt"));
    a.base.file_size = 3;
    TOne_text_stats_rec b = Text(Path(u"b.txt"));
    b.base.file_size = 2;
    const auto list = ListOf({a, b});
    TKNFileDetails chosen(false, tt_devodore);
    ASSERT_TRUE(list->BuildKNFileDetails(&chosen));
    // The test stops here unless both files arrived, because index 1 is read next.
    ASSERT_EQ(chosen.FileCount(), 2);
    const TChosenFileDetailsFullRec second = chosen.GetFullFileDetails(1);
    EXPECT_EQ(second.ShortFileName, u"b.txt");
    // The delimiter is put back before comparing, since the record keeps its path without one.
    EXPECT_EQ(IncludeTrailingPathDelimiter(second.Path), folder_);
    EXPECT_EQ(second.basics.Size, 2);
}

} // namespace
} // namespace kn
