// Sorting a zudedevance: the key a clicked column gives, per-level case
// sensitivity, levels without a key, three levels against an order worked
// out here, the highlighted collocate's count, and word rarity against a
// reference word list saved by the word-list holder.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/reference_word_list.h"
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/collation.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// A row whose line is the words joined by blanks, with the hit at word
// `hit` and the positions L5 to R5 pointing at the words around it.
// barriers[i], when given, is the boundary in the gap between word i and
// its neighbour nearer the hit.
TZudedevanceEntry* AddWordsRow(TZudedevanceList& list, const std::vector<UnicodeString>& words, int hit,
                               const std::vector<std::uint8_t>& barriers = {}) {
    // Starts are counted in characters as the line grows: {"a", "cat", "Dog"} gives "a cat Dog"
    // and starts {0, 2, 6}. The blank is added before the start is taken, so a start points at the
    // word itself and not at the blank before it.
    UnicodeString line;
    std::vector<int> starts;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            line += u' ';
        starts.push_back(static_cast<int>(line.size()));
        line += words[i];
    }
    // `hit` must be a valid index into the words. The midpoint and the offsets taken from it are
    // narrowed to 16 bits, so the line has to stay short enough for its positions to fit a signed
    // 16-bit number.
    const int midpoint = starts[static_cast<std::size_t>(hit)];
    TTindralEntryRec rec = LineRecord(line, static_cast<std::int16_t>(midpoint),
                                      static_cast<std::int16_t>(words[static_cast<std::size_t>(hit)].size()),
                                      list.IsTextFormatUnicode());
    // All the positions from L5 to R5 are written, including those that fall outside the line, so
    // the record's content there does not depend on what LineRecord left in it.
    for (int span = span_L05; span <= span_R05; ++span) {
        // The centre position maps to the hit itself. With three words and hit 1, R1 is word 2 and
        // L1 is word 0, while L2 gives -1 and R2 gives 3, both outside the line.
        const int w = hit + span - span_Centre;
        // Zeroed first, so a position without a word keeps length 0, which the sorts take as an
        // empty word.
        TSortInfoRec pos{};
        if (w >= 0 && w < static_cast<int>(words.size())) {
            const auto k = static_cast<std::size_t>(w);
            // Offsets count from the hit and not from the line's start, so words to the left are
            // negative. In "a cat Dog" with "cat" as the hit, L1 is at -2 and R1 at 4.
            pos.start_position = static_cast<std::int16_t>(starts[k] - midpoint);
            pos.coll_length = static_cast<std::int16_t>(words[k].size());
            // A barrier is read at the word's own index, so a non-empty `barriers` needs one
            // element for each word, the hit included.
            pos.barrier = barriers.empty() ? 0 : barriers[k];
        }
        // The record's positions are indexed from 0 at L5, hence the subtraction.
        rec.fixed_sort_positions.Set(static_cast<std::size_t>(span - span_L05), pos);
    }
    // The entry is built for the list it is added to. Callers go on using the returned pointer to
    // set the fields a test sorts on, such as word_num.
    auto* e = new TZudedevanceEntry(&list, rec);
    list.Add(e);
    return e;
}

// Tests give each row a word_num of its own before sorting, so reading the numbers back from the
// first row to the last shows the order the sort left.
std::vector<std::int32_t> WordNumbersInRowOrder(const TZudedevanceList& list) {
    std::vector<std::int32_t> numbers;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        numbers.push_back(list.Entry(i)->fData.word_num);
    return numbers;
}

// Each test body runs twice, once with 8-bit and once with UTF-16 lines, so an expected order has
// to hold for both.
class ZudedevanceSortingTest : public ::testing::TestWithParam<bool> {
protected:
    bool Wide() const { return GetParam(); }

    // Declared before the holder, so it is set up first and destroyed last, and the settings
    // outlast the holder and its rows.
    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
};

// The generator puts the width into the test's name, so a failure shows which kind of text broke.
INSTANTIATE_TEST_SUITE_P(Widths, ZudedevanceSortingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Utf16" : "Ansi"; });

// ---------------------------------------------------------------------------
// Keys

TEST_P(ZudedevanceSortingTest, AClickedColumnGivesTheKeyOfItsLevel) {
    auto list = NewTindralList(holder, Wide());
    // Once registered, column 18 answers like column 2 in the cases below: cs_set at levels 0 to
    // 2.
    list->ColumnSetnums().AddOne(18); // a second Set column
    struct Case {
        std::int32_t column;
        int level;
        std::int32_t key;
    };
    // A column's key may depend on the level: column 3 gives cs_by_tag at level 0 but
    // cs_file_percent at level 1, and column 14 gives cs_textdate and then cs_left5. A column with
    // no key gives -1, and so does level 3, which lies past the three sort levels, even for a Set
    // column.
    const Case cases[] = {
        {3, 0, cs_by_tag},
        {3, 1, cs_file_percent},
        {14, 1, cs_left5},
        {9, 0, cs_heading_number},
        {12, 2, cs_section_number},
        {13, 0, cs_filename},
        {13, 1, cs_word_number},
        {14, 0, cs_textdate},
        {5, 0, cs_sentence_number},
        {5, 1, cs_sentence_position},
        {6, 2, cs_sentence_number},
        {1, 0, cs_left5},
        {15, 2, cs_file_percent},
        {4, 1, cs_word_number},
        {2, 0, cs_set},
        {2, 2, cs_set},
        {18, 0, cs_set},
        {18, 1, cs_set},
        {16, 0, -1},
        {0, 1, -1},
        {3, 3, -1},
        {2, 3, -1},
        {18, 3, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list->HeaderColumnToSortNeeded(static_cast<TSortLevel>(c.level), c.column), c.key)
            << "column " << c.column << " level " << c.level;
}

TEST_P(ZudedevanceSortingTest, WordsDifferingOnlyInCaseAreEqualUnlessTheLevelIsCaseSensitive) {
    // Only the middle of the three levels is case sensitive. The setting is in place before the
    // list is made and the keys are installed, so the result does not hang on which of those steps
    // reads it.
    holder.settings.sort_features.case_sensitive = {0, 1, 0};
    auto list = NewTindralList(holder, Wide());
    TZudedevanceEntry* upper = AddWordsRow(*list, {u"a", u"cat", u"Dog"}, 1);
    TZudedevanceEntry* lower = AddWordsRow(*list, {u"the", u"cat", u"dog"}, 1);
    TZudedevanceEntry* other = AddWordsRow(*list, {u"the", u"cat", u"eel"}, 1);
    // The same key on all three levels leaves the case setting as the only difference between
    // them.
    list->SetThreeSorts(cs_right1, cs_right1, cs_right1);
    for (int level = main_sort; level <= third_sort; ++level) {
        const auto l = static_cast<TSortLevel>(level);
        const bool sensitive = level == second_sort;
        SCOPED_TRACE(testing::Message() << "level " << level);
        // Sensitivity reaches the comparison as a flag: NORM_IGNORECASE is absent on the sensitive
        // level and present on the other two.
        EXPECT_EQ((list->fSpecialCmpFlags[l] & NORM_IGNORECASE) == 0, sensitive);
        // A comparison takes one row and measures it against the base row, so the base must be set
        // for a level before that level's comparison is called.
        list->SetBase(upper, l);
        const TKNBaseListSortCompare& compare = list->KNSortComparisons.mainsorts[l];
        // On the sensitive level only a difference is required. Which of "Dog" and "dog" comes
        // first is left to the collation.
        if (sensitive)
            EXPECT_NE(compare(lower), 0);
        else
            EXPECT_EQ(compare(lower), 0);
        EXPECT_EQ(compare(other), 1); // "eel" after "Dog" either way
    }
}

TEST_P(ZudedevanceSortingTest, ALowerLevelSortsWithinRunsOfTheLevelAboveFoundWithThatLevelsCase) {
    // The main level ignores case and the second does not: the runs the
    // second level sorts are those of the main level, whatever the case.
    holder.settings.sort_features.case_sensitive = {0, 1, 0};
    // The second key only orders rows that the main key finds equal, so what counts as equal must
    // be judged with the main level's own case setting.
    auto list = NewTindralList(holder, Wide());
    const std::vector<std::pair<UnicodeString, UnicodeString>> left1_right1 = {
        {u"d", u"Dog"}, {u"c", u"dog"}, {u"b", u"DOG"}, {u"a", u"dog"}, {u"e", u"Ant"}, {u"f", u"ant"}};
    for (std::size_t i = 0; i < left1_right1.size(); ++i)
        AddWordsRow(*list, {left1_right1[i].first, u"node", left1_right1[i].second}, 1)->fData.word_num =
            static_cast<std::int32_t>(i);
    // Ignoring case, R1 gives two runs, "ant" (rows 4, 5) and "dog" (rows 0 to 3). Sorting each by
    // L1 gives e, f and then a, b, c, d, so 4, 5, 3, 2, 1, 0. If the runs were found with the
    // second level's case sensitivity, "Dog", "dog" and "DOG" would fall into separate runs and L1
    // could not order them together. The 255 leaves the third level without a comparison.
    list->SetThreeSorts(cs_right1, cs_left1, 255);
    // The last two arguments are the first and last row of the range to sort, both included.
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{4, 5, 3, 2, 1, 0}));
}

TEST_P(ZudedevanceSortingTest, ANewListSortsOnFileThenWordNumberAndTheAlphabeticalSortOnTheHitThenL1) {
    auto list = NewTindralList(holder, Wide());
    // The record is packed: its fields are read by value.
    const std::int32_t main_key = list->KNSortSettings.sort_ints[main_sort];
    const std::int32_t second_key = list->KNSortSettings.sort_ints[second_sort];
    EXPECT_EQ(main_key, cs_filename);
    EXPECT_EQ(second_key, cs_word_number);
    // The answer is the deepest level that has a key, not a count of levels. With the third level
    // unset it is second_sort.
    EXPECT_EQ(list->GetSortLevelsAvailable(), second_sort);
    EXPECT_TRUE(list->GetSortAscending(main_sort) && list->GetSortAscending(second_sort));
    // The defaults are visible in the holder's settings as well as in the list's own, so the two
    // have to agree after a list is made.
    EXPECT_EQ(holder.settings.TrebleSort[main_sort], cs_filename);
    EXPECT_EQ(holder.settings.TrebleSort[second_sort], cs_word_number);

    // Ignoring case, "a" and "A" are rows 1 and 3, which L1 puts as w, y, so 3 then 1. The two "b"
    // rows have z and x at L1, so row 2 precedes row 0. Together that is 3, 1, 2, 0.
    const std::vector<std::pair<UnicodeString, UnicodeString>> left1_hit = {
        {u"z", u"b"}, {u"y", u"a"}, {u"x", u"b"}, {u"w", u"A"}};
    for (std::size_t i = 0; i < left1_hit.size(); ++i)
        AddWordsRow(*list, {left1_hit[i].first, left1_hit[i].second}, 1)->fData.word_num =
            static_cast<std::int32_t>(i);
    // The main level is turned to descending beforehand, so the checks below show that the
    // alphabetical sort sets the direction itself and does not keep the one it finds.
    list->SetSortAscending(main_sort, false);
    list->SortAlphabeticallyAscending();
    EXPECT_EQ(list->KNSortSettings.main_sort_is_alphabetical, 1);
    EXPECT_TRUE(list->GetSortAscending(main_sort));
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{3, 1, 2, 0}));
}

// A line kept in its list's store does not hold the blanks it ends with: a
// word that takes them in, and the whole line, still sort with them.
TEST_P(ZudedevanceSortingTest, LinesKeptInTheStoreSortWithTheBlanksTheyEndWith) {
    // The R1 words are "b  ", "b" and "a  ". If the trailing blanks were lost, rows 0 and 1 would
    // compare equal and their order would no longer be fixed by the key.
    auto list = NewTindralList(holder, Wide());
    struct Row {
        const char16_t* line;
        std::int16_t right1_length; // from character 5, after "node "
    };
    const Row rows[] = {{u"node b  ", 3}, {u"node b", 1}, {u"node a  ", 3}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        TTindralEntryRec rec = LineRecord(rows[i].line, 0, 4, Wide());
        // R1 is filled in by hand because its length has to reach into the blanks at the line's
        // end, which AddWordsRow, working from separate words, would have to be given as part of a
        // word.
        rec.fixed_sort_positions.Set(span_R01 - span_L05, TSortInfoRec{5, rows[i].right1_length, 0, 0});
        rec.word_num = static_cast<std::int32_t>(i);
        // This changes the record, so it must run before the entry is built from it.
        list->KeepLineInStore(rec, Wide());
        // Stops the test if the line did not go into the store, since the sorts below would then
        // pass without touching the stored form.
        ASSERT_NE(rec.line_shared_chars, 0);
        list->Add(new TZudedevanceEntry(list.get(), rec));
    }
    // Row 0 ends in two blanks, and the record keeps their number in place of the characters.
    EXPECT_EQ(list->Entry(0)->fData.line_blanks, 2);
    struct Case {
        std::int32_t key;
        std::vector<std::int32_t> order;
    };
    // Both keys give "a" before "b", and the shorter "b" before "b  ". The whole line begins with
    // the same "node " in each row, so the difference again comes from the end.
    const Case cases[] = {{cs_right1, {2, 1, 0}}, {cs_whole_line, {2, 1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        list->SetThreeSorts(c.key, 255, 255);
        list->DoASort(1, 0, list->Count() - 1);
        EXPECT_EQ(WordNumbersInRowOrder(*list), c.order);
    }
}

TEST_P(ZudedevanceSortingTest, AKeyOutsideTheKeysInstallsNoComparison) {
    auto list = NewTindralList(holder, Wide());
    // The key setting is kept as one unsigned byte, so -1 reads back as 255, while 31 reads back
    // unchanged although it installs nothing.
    for (const std::int32_t value : {255, -1, 31})
        for (int level = main_sort; level <= third_sort; ++level) {
            const auto l = static_cast<TSortLevel>(level);
            SCOPED_TRACE(testing::Message() << "value " << value << " level " << level);
            // A valid key goes in first, so that the empty comparison afterwards is proved to come
            // from the invalid key and not from a level that had none to begin with.
            list->Set1Sort(l, cs_centre);
            ASSERT_TRUE(list->KNSortComparisons.mainsorts[l]);
            list->Set1Sort(l, value);
            EXPECT_FALSE(list->KNSortComparisons.mainsorts[l]);
            EXPECT_EQ(holder.settings.TrebleSort[l], static_cast<std::uint8_t>(value));
        }
    // The main level stays the one in use: the rows keep their order.
    AddWordsRow(*list, {u"b"}, 0)->fData.word_num = 2;
    AddWordsRow(*list, {u"a"}, 0)->fData.word_num = 1;
    // A sort on the hit would put "a" (1) before "b" (2), so the unchanged 2, 1 shows that the
    // rows were not moved.
    list->Set1Sort(main_sort, 255);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{2, 1}));
}

TEST_P(ZudedevanceSortingTest, ARowWithoutContextWordsSortsWithAnEmptyContextWord) {
    auto list = NewTindralList(holder, Wide());
    // In "fish swim zebra" the hit "swim" is the midpoint and the context word starts 5 characters
    // after it, which is the 5 written below. Without a context word the line gets a plain "x"
    // there that no list of context words points at.
    const auto with_context_word = [&](std::int32_t number, const UnicodeString& context) {
        TZudedevanceEntry* e = AddWordsRow(*list, {u"fish", u"swim", context.empty() ? u"x" : context}, 1);
        e->fData.word_num = number;
        if (!context.empty()) {
            // The list has to be attached before OtherWords() is used to add to it.
            e->fData.lists.SetOtherWords(new TSortInfoRecList);
            e->fData.lists.OtherWords()->Add(
                TSortInfoRec{5, static_cast<std::int16_t>(context.size()), 0, 0});
        }
        return e;
    };
    with_context_word(1, u"zebra");
    with_context_word(2, u"");
    with_context_word(3, u"apple");
    // A list of context words that is there but empty.
    with_context_word(4, u"")->fData.lists.SetOtherWords(new TSortInfoRecList);
    // Rows 2 and 4, one with no list and one with an empty list, compare equal on an empty context
    // word, so the word number decides between them. Empty sorts before "apple" (3) and "zebra"
    // (1), giving 2, 4, 3, 1.
    list->SetThreeSorts(cs_context_word_position, cs_word_number, 255);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{2, 4, 3, 1}));
}

// Runs the keys listed below one at a time over the same three rows. Only the key under test gets
// differing values, so a sort that read another field would find the rows equal or in a different
// order.
TEST_P(ZudedevanceSortingTest, EveryKeyOrdersTheRowsByItsOwnValue) {
    // File numbers 1, 2, 3 name c, a, b.
    for (const char16_t* f : {u"/corpus/c.txt", u"/corpus/a.txt", u"/corpus/b.txt"})
        holder.AddSourceFile(f, 1000);
    const bool wide = Wide();
    auto list = NewTindralList(holder, wide);
    // The id is held in the merge number and not in word_num, because word_num is itself one of
    // the keys under test and gets overwritten for each case.
    const int values[] = {2, 0, 1}; // by row id, kept as the merge number
    const auto letter = [](int v) { return UnicodeString(1, static_cast<char16_t>(u'a' + v)); };
    for (int id = 0; id < 3; ++id) {
        // The word k places from the line's start sorts by (value + k) mod 3,
        // so that each word key sorts the rows in an order of its own.
        std::vector<UnicodeString> words;
        // Eleven words with the hit at word 5 fill the positions L5 to R5 exactly. For id 0, whose
        // value is 2, they run "cc", "aa", "bb", "cc" and so on.
        for (int k = 0; k <= 10; ++k)
            words.push_back(letter((values[id] + k) % 3) + letter((values[id] + k) % 3));
        AddWordsRow(*list, words, 5)->fData.extras.SetMergeNum(id);
    }
    using Setter = std::function<void(TZudedevanceEntry&, int)>;
    // Builds a setter for one unit's number or position. It reads the stats, changes a single unit
    // and writes them back, since several of these setters run on the same row and each must keep
    // what the earlier ones wrote. Values are stored as v + 1 out of 10, so none is zero.
    const auto stat = [](int unit, bool position) -> Setter {
        return [=](TZudedevanceEntry& e, int v) {
            e.fData.ExtraTindralEntryDatNum = 2;
            TSearchStatsRec stats = e.fData.extras.Get();
            (position ? stats.position : stats.number)[static_cast<std::size_t>(unit)] = v + 1;
            stats.out_of[static_cast<std::size_t>(unit)] = 10;
            e.fData.extras.Set(stats);
        };
    };
    struct Case {
        std::int32_t key;
        Setter set; // none for the word keys and the whole line
        // The list base compares categories the other way round, so that
        // rows with a category come before rows without.
        bool reversed = false;
    };
    // Several setters separate the value from a look-alike. For cs_filename, v = 0, 1, 2 gives
    // file numbers 2, 3, 1, whose names are a, b, c, so sorting by number would fail. For
    // cs_byte_position the values are 800, 900 and 1000, which would come out differently if
    // compared as text.
    const Case cases[] = {
        {cs_set,
         [](TZudedevanceEntry& e, int v) { e.SetCategoryString(u"set " + UnicodeString(1, u'a' + v), 2); },
         true},
        {cs_filename,
         [](TZudedevanceEntry& e, int v) { e.fData.filenum_1_based_original = (v + 1) % 3 + 1; }},
        {cs_textdate, [](TZudedevanceEntry& e, int v) { e.fData.textfile_date = 2450000.5 + v; }},
        // The context before the sort position sorts the other way.
        {cs_by_tag,
         [&](TZudedevanceEntry& e, int v) {
             // The setter runs on each row again for every case, so a context left by an earlier
             // run is released first, with the delete function for the list's text width.
             TTagPositionsList& tags = EditableTagList(e.fData);
             if (tags.tagfile_tag_context)
                 Global_DeleteFuncts[wide ? 1 : 0](tags.tagfile_tag_context);
             // For v = 0, 1, 2 the texts are "c<a>", "b<b>" and "a<c>". Compared from character 1
             // they rise with v, compared from the start they fall.
             tags.tagfile_tag_context =
                 test_support::NewLineText(letter(2 - v) + u"<" + letter(v) + u">", wide);
             tags.tag_context_sort_Ptrpos = 1;
         }},
        {cs_by_tag_distance,
         [](TZudedevanceEntry& e, int v) { EditableTagList(e.fData).tag_context_distance_from_SW = v; }},
        {cs_file_percent, [](TZudedevanceEntry& e, int v) { e.fData.percent_of_file = 10.0f * v; }},
        {cs_word_number, [](TZudedevanceEntry& e, int v) { e.fData.word_num = v; }},
        {cs_sentence_number, stat(sentence_stats, false)},
        {cs_sentence_position, stat(sentence_stats, true)},
        {cs_paragraph_number, stat(paragraph_stats, false)},
        {cs_paragraph_position, stat(paragraph_stats, true)},
        {cs_heading_number, stat(heading_stats, false)},
        {cs_heading_position, stat(heading_stats, true)},
        {cs_section_number, stat(section_stats, false)},
        {cs_section_position, stat(section_stats, true)},
        {cs_whole_line, nullptr},
        {cs_byte_position, [](TZudedevanceEntry& e, int v) { e.fData.byte_position = 1000 - 100 * (2 - v); }},
        {cs_left5, nullptr},
        {cs_left1, nullptr},
        {cs_centre, nullptr},
        {cs_right1, nullptr},
        {cs_right5, nullptr},
    };
    // The list is not rebuilt between cases, so each sort starts from the order the previous key
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        // Every other key's value is the same in all rows.
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            TZudedevanceEntry& e = *list->Entry(i);
            // Clears the stats but has to leave the merge number alone, because the setters' loop
            // below reads the row's id from it.
            e.fData.extras.Set(TSearchStatsRec{});
            for (const Case& other : cases)
                if (other.set)
                    other.set(e, other.key == c.key ? values[e.fData.extras.MergeNum()] : 1);
        }
        // A word key sorts on the word key places from the start; the whole
        // line on its first word.
        const int shift = c.key <= cs_right5 ? c.key : 0;
        std::vector<std::int32_t> expected = {0, 1, 2};
        // The three shifted values are always distinct, so the expected order has no ties to
        // settle.
        std::sort(expected.begin(), expected.end(),
                  [&](int a, int b) { return (values[a] + shift) % 3 < (values[b] + shift) % 3; });
        if (c.reversed)
            std::reverse(expected.begin(), expected.end());
        list->SetThreeSorts(c.key, 255, 255);
        list->DoASort(2, 0, list->Count() - 1);
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < list->Count(); ++i)
            ids.push_back(list->Entry(i)->fData.extras.MergeNum());
        EXPECT_EQ(ids, expected);
    }
}

TEST_P(ZudedevanceSortingTest, PositionKeysSortOnPercentagesOnlyWhenNumbersAreNormalised) {
    auto list = NewTindralList(holder, Wide());
    // The fifth word of ten, then the third of four.
    const std::int32_t position[] = {5, 3};
    const std::int32_t out_of[] = {10, 4};
    for (std::int32_t i = 0; i < 2; ++i) {
        TZudedevanceEntry* e = AddWordsRow(*list, {u"x"}, 0);
        e->fData.word_num = i;
        e->fData.ExtraTindralEntryDatNum = 2;
        TSearchStatsRec stats{};
        stats.position[paragraph_stats] = position[i];
        stats.out_of[paragraph_stats] = out_of[i];
        e->fData.extras.Set(stats);
    }
    list->SetThreeSorts(cs_paragraph_position, 255, 255);
    list->ShowNormalisedNumbers = false;
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{1, 0}));
    // The key is not installed again after the switch, so the comparison must take the setting as
    // it stands when the sort runs.
    list->ShowNormalisedNumbers = true;
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{0, 1}));
}

// Letters only, so that the locale's order ignoring case is the order of
// the lower-cased texts.
std::string Lowered(const UnicodeString& word) {
    std::string s;
    for (const char16_t c : word)
        s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares the list's three-level sort with a separate sort of plain copies of the same keys. The
// case settings are left at their defaults, and the expected order relies on those ignoring case.
TEST_P(ZudedevanceSortingTest, ThreeLevelsGiveTheOrderOfTheirKeysInTurn) {
    const std::vector<UnicodeString> files = {u"/corpus/b.txt", u"/corpus/a.txt", u"/corpus/c.txt"};
    for (const UnicodeString& f : files)
        holder.AddSourceFile(f, 1000);
    // Holds words that begin other words ("an", "ant", "Ants", "Antler") and a pair differing only
    // in case ("Cat", "cat"). With 400 rows over so few words and three files, the first two
    // levels tie often and the third gets real work.
    const std::vector<UnicodeString> vocabulary = {u"ant", u"Antler", u"bee", u"Cat",  u"cat", u"dog",
                                                   u"EEL", u"fig",    u"an",  u"Ants", u"b"};
    auto list = NewTindralList(holder, Wide());
    struct Expected {
        std::string right1;
        UnicodeString file;
        std::int32_t word_num;
    };
    std::vector<Expected> rows;
    // The fixed seed makes the generator yield the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937 random(20261214);
    const int n = 400;
    std::vector<std::int32_t> word_numbers(n);
    // The numbers 3, 10, 17 up to 2796 are all different. As the last key they settle every tie,
    // which leaves exactly one right order.
    for (int i = 0; i < n; ++i)
        word_numbers[static_cast<std::size_t>(i)] = i * 7 + 3;
    std::shuffle(word_numbers.begin(), word_numbers.end(), random);
    for (int i = 0; i < n; ++i) {
        const UnicodeString& left = vocabulary[random() % vocabulary.size()];
        const UnicodeString& right = vocabulary[random() % vocabulary.size()];
        // Every ninth hit ends its line: no word at R1.
        const bool line_ends = i % 9 == 0;
        // Both forms have the left word at L1. The longer one repeats it at R2, after the R1 word
        // that is sorted on.
        TZudedevanceEntry* e = line_ends ? AddWordsRow(*list, {left, u"node"}, 1)
                                         : AddWordsRow(*list, {left, u"node", right, left}, 1);
        const auto file = static_cast<std::int32_t>(random() % files.size());
        e->fData.filenum_1_based_original = file + 1;
        e->fData.word_num = word_numbers[static_cast<std::size_t>(i)];
        // The expected row holds the file's name and not its number, since files 1, 2, 3 are named
        // b, a, c and the key sorts by name. A line without R1 gets an empty string, which sorts
        // first, as an empty word does in the list.
        rows.push_back({line_ends ? std::string() : Lowered(right), files[static_cast<std::size_t>(file)],
                        e->fData.word_num});
    }
    // std::tie compares the three parts from left to right and looks at the next only when the
    // earlier ones are equal, which is what the three sort levels should do.
    std::stable_sort(rows.begin(), rows.end(), [](const Expected& a, const Expected& b) {
        return std::tie(a.right1, a.file, a.word_num) < std::tie(b.right1, b.file, b.word_num);
    });
    std::vector<std::int32_t> expected;
    for (const Expected& r : rows)
        expected.push_back(r.word_num);

    list->SetThreeSorts(cs_right1, cs_filename, cs_word_number);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), expected);
    // Sorted again from that order, and from its reverse, the same.
    std::reverse(expected.begin(), expected.end());
    // All three directions are turned round. As no two rows tie on all keys, the result must be
    // the exact reverse; turning only some levels would give another order.
    list->SetSortAscending(main_sort, false);
    list->SetSortAscending(second_sort, false);
    list->SetSortAscending(third_sort, false);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), expected);
}

// ---------------------------------------------------------------------------
// The highlighted collocate

TEST_P(ZudedevanceSortingTest, AHighlightedCollocateIsCountedInTheWordsWithinTheHorizons) {
    // Two words each side take in the whole five-word line when "saw" is the hit: "the" at L2,
    // "cat" at L1, "the" at R1 and "dog" at R2.
    holder.settings.colloc_horizons = {2, 2};
    auto list = NewTindralList(holder, Wide());
    const std::vector<UnicodeString> words = {u"the", u"cat", u"saw", u"the", u"dog"};
    TZudedevanceEntry* plain = AddWordsRow(*list, words, 2);
    // A sentence ends between "saw" and the second "the".
    TZudedevanceEntry* broken = AddWordsRow(*list, words, 2, {0, 0, 0, coll_stop_sentence, 0});
    // `spans` lists the positions where the collocate is found, with 50 for the hit, 48 for L2 and
    // 51 for R1. `cached` is what the row keeps afterwards. It differs from `count` when the one
    // position asked for cannot be reached: the count is then 0 but the row keeps -1.
    struct Case {
        const char* what;
        TZudedevanceEntry* row;
        UnicodeString collocate;
        std::uint8_t span;
        bool only_left, only_right;
        std::uint8_t stop_at;
        std::int32_t count;
        std::vector<int> spans;
        std::int32_t cached;
    };
    // span_R51 asks for all positions within the horizons, and another span for that position
    // alone. A position that is reached but holds another word is cached as 0, while one past the
    // horizons or behind a sentence end is cached as -1. In the broken row the sentence end cuts
    // off R1 only when stopping at sentences is on, so the count falls from 2 to 1.
    const Case cases[] = {
        {"every position", plain, u"the", span_R51, false, false, coll_stop_none, 2, {48, 51}, 2},
        {"left only", plain, u"the", span_R51, true, false, coll_stop_none, 1, {48}, 1},
        {"right only", plain, u"the", span_R51, false, true, coll_stop_none, 1, {51}, 1},
        {"without case", plain, u"THE", span_R51, false, false, coll_stop_none, 2, {48, 51}, 2},
        {"the hit itself", plain, u"saw", span_R51, false, false, coll_stop_none, 1, {50}, 1},
        {"one position", plain, u"the", span_L02, false, false, coll_stop_none, 1, {48}, 1},
        {"one position, other word", plain, u"the", span_L01, false, false, coll_stop_none, 0, {}, 0},
        {"one position beyond the horizons",
         plain,
         u"the",
         span_R03,
         false,
         false,
         coll_stop_none,
         0,
         {},
         -1},
        {"stopped at the sentence", broken, u"the", span_R51, false, false, coll_stop_sentence, 1, {48}, 1},
        {"the sentence ignored", broken, u"the", span_R51, false, false, coll_stop_none, 2, {48, 51}, 2},
        {"beyond the sentence", broken, u"the", span_R01, false, false, coll_stop_sentence, 0, {}, -1},
    };
    list->Set1Sort(main_sort, cs_highlighted_collocate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holder.settings.collocates_stop_at = c.stop_at;
        // The rows are shared between cases and keep their last count and positions, so these are
        // cleared before the highlight changes.
        list->ClearHighlightCollocFreqs();
        list->HighlightRec.colloc_w = c.collocate;
        list->HighlightRec.span_pos = static_cast<TZudedevance_span>(c.span);
        list->HighlightRec.only_left = c.only_left;
        list->HighlightRec.only_right = c.only_right;
        EXPECT_EQ(list->HighlightedCollocateCount(*c.row, main_sort), c.count);
        // The count is also left in the row, with the positions where it was found, and this reads
        // it back.
        const THighlightNumAndPos cached = c.row->Highlight();
        EXPECT_EQ(cached.Highlight_number, c.cached);
        // Goes through the whole range of positions and not just the wanted ones, so a position
        // included by mistake fails too.
        for (int s = span_L50; s <= span_R51; ++s) {
            const bool wanted = std::find(c.spans.begin(), c.spans.end(), s) != c.spans.end();
            EXPECT_EQ(cached.Highlight_span_pos_set.Contains(static_cast<TZudedevance_span>(s)), wanted)
                << "span " << s;
        }
    }
}

// Sorts twice: first on a key that has nothing to do with the collocate, which must drop old
// counts, then on the collocate itself, which must work out new ones.
TEST_P(ZudedevanceSortingTest, ASortRecountsTheHighlightedCollocateInEveryRow) {
    holder.settings.colloc_horizons = {5, 5};
    auto list = NewTindralList(holder, Wide());
    // With "hat" as the hit, "red" stands at L1 and R3 in row 0, nowhere in row 1 and at L1 in row
    // 2, so the counts are 2, 0 and 1.
    const std::vector<std::vector<UnicodeString>> lines = {
        {u"a", u"red", u"hat", u"and", u"a", u"red", u"coat"},
        {u"a", u"blue", u"hat"},
        {u"the", u"red", u"hat"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        AddWordsRow(*list, lines[i], 2)->fData.word_num = static_cast<std::int32_t>(i);
    // Counts left from an earlier highlight.
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        // Neither the count 9 nor R5 can come from these lines, so finding either later would mean
        // that an old value had survived.
        THighlightNumAndPos earlier{9, {}};
        earlier.Highlight_span_pos_set.Include(span_R05);
        list->Entry(i)->SetHighlight(earlier);
    }
    list->HighlightRec.colloc_w = u"red";
    list->HighlightRec.span_pos = span_R51;

    list->SetThreeSorts(cs_word_number, 255, 255);
    list->DoASort(1, 0, list->Count() - 1);
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        // -1 marks a row that has not been counted, as distinct from a counted 0.
        EXPECT_EQ(list->ZudedevanceEntryHighlightNumber(i), -1);
        EXPECT_FALSE(list->Entry(i)->Highlight().Highlight_span_pos_set.Contains(span_R05));
    }

    list->SetThreeSorts(cs_highlighted_collocate, cs_word_number, 255);
    // Descending on the count puts the rows at 2, 1, 0, which is rows 0, 2, 1.
    list->SetSortAscending(main_sort, false);
    list->DoASort(1, 0, list->Count() - 1);
    EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{0, 2, 1}));
    const std::int32_t counts[] = {2, 1, 0};
    for (std::int32_t i = 0; i < list->Count(); ++i)
        EXPECT_EQ(list->ZudedevanceEntryHighlightNumber(i), counts[i]) << "row " << i;
    // An index outside the list answers 0 and not the -1 of an uncounted row.
    EXPECT_EQ(list->ZudedevanceEntryHighlightNumber(list->Count()), 0);
    EXPECT_EQ(list->ZudedevanceEntryHighlightNumber(-1), 0);
}

// ---------------------------------------------------------------------------
// Word rarity

// A zudedevance holder whose reference answers come from a reference word
// list, counting the look-ups.
class TReferenceHolder : public TTestTindralHolder {
public:
    // These overrides send the questions a list asks its holder to the word list below, so a sort
    // can be tested without loading a reference through the holder itself.
    bool ReferenceListLoaded() override { return reference_list.Loaded(); }
    std::int32_t RankOfReferenceWord(const UnicodeString& word) override {
        // Counts calls and not distinct words, so looking up the same word twice adds two.
        ++lookups;
        return reference_list.RankOfWord(word);
    }
    std::int32_t ReferenceListEntryCount() override { return reference_list.EntryCount(); }

    TReferenceWordList reference_list;
    std::int32_t lookups = 0;
};

class WordRarityTest : public TempFileFixture {
protected:
    WordRarityTest() : TempFileFixture(u"zudedevance_sorting") {}

    void SetUp() override {
        // The base fixture is set up first and torn down last, as its files are used by the steps
        // between.
        TempFileFixture::SetUp();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        // The text and word-list settings are each read, changed and written back, so fields not
        // named here keep the values they had.
        TTextsett_rec32 text{};
        GetTextSettings(text);
        text.language_info.lcid = 1033;
        text.language_info.win_codepage = 1252;
        text.Language_Requires_Unicode = 0;
        text.numbers_included = 1;
        text.Devodore_tag_treatment = wltt_exclude_tags;
        SetTextSettings(text);
        TDevodore_settings_rec words{};
        GetDevodoreSettings(words);
        words.case_sensitivity = cs_anyhow;
        words.minimumWordLength = 1;
        words.maximumWordLength = 50;
        // The limits are wide enough to keep each word of the reference text. A minimum frequency
        // above 1 would drop "fish", which occurs once, and change the entry count of 4.
        words.minimumWordFrequency = 1;
        words.maximumWordFrequency = 1000000;
        words.min_texts = 1;
        words.tokenlimit = 1000;
        SetDevodoreSettings(words);
        // Made with the same locale and code page as the settings above, so the handler and the
        // word list agree on how text is read.
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
    }
    void TearDown() override {
        tags_.reset();
        TempFileFixture::TearDown();
    }

    // The text counted by the word-list holder and saved as a ".lst".
    UnicodeString SavedWordList(const std::string& text) {
        Write(u"ref.txt", text);
        TKNFileDetails chosen(false, tt_devodore);
        // Failures here use EXPECT and not ASSERT, because GoogleTest's ASSERT macros return
        // without a value and cannot be used in a function that returns one.
        EXPECT_TRUE(chosen.ToolAddAFile(Path(u"ref.txt")));
        // The current tool is global state. It is switched to the word-list tool while the list is
        // built and saved, and set to tt_tindral afterwards, which the rest of a test then runs
        // under.
        current_tool_var = tt_devodore;
        // The holder goes away when the function returns, so only the saved file carries the words
        // on to the caller.
        T_WholeDevodoreHolder words(nullptr, nullptr, lt_word_list, false, false, tags_.get(), nullptr);
        std::int32_t converted = -1;
        EXPECT_TRUE(words.MakeDevodore(chosen, simple_list, lt_word_list, converted));
        EXPECT_TRUE(words.SaveToFile(Path(u"ref.lst"), 0, 0, 0));
        current_tool_var = tt_tindral;
        return Path(u"ref.lst");
    }

    test_support::TZudedevancerSettings shared;
    std::unique_ptr<TTextTagHandler> tags_;
};

// Frequencies 4, 3, 2, 1: ranks 1 to 4, in an order other than the
// alphabetical one.
const std::string kReferenceText = "the cat the dog the cat fish the dog cat";

TEST_F(WordRarityTest, ASavedWordListLoadsSortedAlphabeticallyAndRankedByFrequency) {
    const UnicodeString lst = SavedWordList(kReferenceText);
    TReferenceWordList reference;
    ASSERT_TRUE(reference.LoadedAReferenceCorpusDevodore(lst, tags_.get(), nullptr));
    EXPECT_TRUE(reference.Loaded());
    EXPECT_EQ(reference.FileName(), lst);
    ASSERT_EQ(reference.EntryCount(), 4);
    // The stored order is alphabetical and the words are in capitals, so a rank cannot be the
    // entry's index: THE is last in the list but has rank 1.
    TKNDevoDore& list = reference.Holder()->WLWords();
    std::vector<UnicodeString> stored;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        stored.push_back(list.GetMainWordAsString(i));
    EXPECT_EQ(stored, (std::vector<UnicodeString>{u"CAT", u"DOG", u"FISH", u"THE"}));

    struct Case {
        UnicodeString word;
        std::int32_t rank;
    };
    // Ranks start at 1, which leaves 0 free to mean not in the list. Case does not matter, and the
    // start of a word, such as "fis", does not count as a match, nor does the empty word.
    const Case cases[] = {{u"the", 1}, {u"CAT", 2}, {u"Dog", 3}, {u"fish", 4},
                          {u"eel", 0}, {u"fis", 0}, {u"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(reference.RankOfWord(c.word), c.rank) << Utf16ToUtf8(c.word);
}

TEST_F(WordRarityTest, AFileThatIsNoWordListLoadsNothingAndDropsTheListBefore) {
    const UnicodeString lst = SavedWordList(kReferenceText);
    // This file exists but holds only x characters, while the other name has no file at all, so
    // both a bad content and a failed opening are tried.
    Write(u"not_a_list.lst", std::string(300, 'x'));
    for (const UnicodeString& bad : {Path(u"missing.lst"), Path(u"not_a_list.lst")}) {
        SCOPED_TRACE(Utf16ToUtf8(bad));
        TReferenceWordList reference;
        // A good list is loaded first, so the checks after the failed load show that its name,
        // entries and ranks were dropped and not merely that nothing was ever loaded.
        ASSERT_TRUE(reference.LoadedAReferenceCorpusDevodore(lst, tags_.get(), nullptr));
        EXPECT_FALSE(reference.LoadedAReferenceCorpusDevodore(bad, tags_.get(), nullptr));
        EXPECT_FALSE(reference.Loaded());
        EXPECT_EQ(reference.FileName(), u"");
        EXPECT_EQ(reference.EntryCount(), 0);
        EXPECT_EQ(reference.RankOfWord(u"the"), 0);
    }
}

TEST_F(WordRarityTest, TheZudedevanceHolderAnswersItsListsFromTheReferenceItLoads) {
    const UnicodeString lst = SavedWordList(kReferenceText);
    // Declared before the holder that is given its address, so it is still alive when the holder
    // is destroyed.
    TTindralTextTagHandler tindral_tags(1033, 1252);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tindral_tags, false, false);
    ASSERT_TRUE(holder.LoadedAReferenceCorpusDevodore(lst));
    EXPECT_TRUE(holder.ReferenceListLoaded());
    EXPECT_EQ(holder.ReferenceCorpusDevodoreFilename, lst);
    EXPECT_EQ(holder.ReferenceListEntryCount(), 4);
    EXPECT_EQ(holder.RankOfReferenceWord(u"dog"), 3);
    EXPECT_EQ(holder.RankOfReferenceWord(u"eel"), 0);

    // A failed load takes the earlier reference away: the holder reports no list, no entries and
    // an empty file name.
    EXPECT_FALSE(holder.LoadedAReferenceCorpusDevodore(Path(u"missing.lst")));
    EXPECT_FALSE(holder.ReferenceListLoaded());
    EXPECT_EQ(holder.ReferenceListEntryCount(), 0);
    EXPECT_TRUE(holder.ReferenceCorpusDevodoreFilename.empty());
}

TEST_F(WordRarityTest, ASortOnWordRarityOrdersTheLinesByTheirMeanWordRank) {
    // Declared outside the loop, so it outlives the lists made for each width and one loaded
    // reference serves both.
    TReferenceHolder holder;
    ASSERT_TRUE(holder.reference_list.LoadedAReferenceCorpusDevodore(SavedWordList(kReferenceText),
                                                                     tags_.get(), nullptr));
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "UTF-16" : "8-bit");
        auto list = NewTindralList(holder, wide);
        // Each line's mean rank: absent words count 4 + 1000, words with a
        // capital not at all, halves go to the even neighbour.
        struct Line {
            UnicodeString text;
            std::uint32_t mean_rank;
        };
        // An absent word counts as the 4 entries plus 1000, so one unknown word outweighs any
        // known ones: "dog zebra" comes to 504 where "fish fish" is only 4. The texts are placed
        // out of order by mean, so a sort that did nothing would fail.
        const Line lines[] = {
            {u"dog zebra", 504}, // (3 + 1004) / 2 = 503.5
            {u"the cat", 2},     // 1.5
            {u"fish fish", 4},   //
            {u"The Zebra", 0},   // nothing counted
            {u"the the", 1},     //
            {u"cat, fish!", 3},  // marks around words are not part of them
        };
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            // The hit's length of 3 plays no part in the expected mean, which is taken over the
            // whole line.
            auto* e = new TZudedevanceEntry(list.get(), LineRecord(lines[i].text, 0, 3, wide));
            e->fData.word_num = static_cast<std::int32_t>(i);
            list->Add(e);
            EXPECT_EQ(MeanWordRankOfLine(*e), lines[i].mean_rank) << Utf16ToUtf8(lines[i].text);
        }
        list->SetThreeSorts(cs_word_rarity, 255, 255);
        // Working out the means above has already looked words up, so the counter is reset to
        // count the sort alone.
        holder.lookups = 0;
        list->DoASort(1, 0, list->Count() - 1);
        // The means in row order are 504, 2, 4, 0, 1, 3. Ascending, that is rows 3, 4, 1, 5, 2, 0,
        // with the line that has nothing counted in front.
        EXPECT_EQ(WordNumbersInRowOrder(*list), (std::vector<std::int32_t>{3, 4, 1, 5, 2, 0}));
        // Each line's words were looked up once in the sort.
        EXPECT_EQ(holder.lookups, 10);
    }
}

} // namespace
} // namespace kn
