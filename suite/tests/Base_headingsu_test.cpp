/*
 * Checks the heading tables of the list types against figures written out by hand. kCounts gives
 * the list types with their number of headings, and kColumns gives the columns whose kind is
 * fixed. The tests fetch a table with StandardHeadingTable, index it by column from 0, and turn a
 * heading's localization_number into its text with HStringFromN. They share only constant data, so
 * they don't depend on the order they run in. Adding, removing or moving a column in a table calls
 * for the matching change in kCounts, kColumns or the expected texts here.
 */
#include "suite/Base_heading_consts.h"
#include "suite/Base_headingsu.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kn {
namespace {

using Base_headingsu::OfficialStandardNOfHeaders;
using Base_headingsu::StandardHeadingTable;

// One row of kCounts. The count includes column 0, so a count of 9 stands for columns 0 to 8.
struct StandardCount {
    TKorvaneList list_type;
    int count;
};

// The number of standard headings each list type takes.
const StandardCount kCounts[] = {
    {lt_word_list, 9},
    {lt_keyword_list, 13},
    {lt_KW_database_list, 8},
    {lt_detailed_consistency_relations_list, 8},
    {lt_detailed_consistency_list, 6},
    {lt_collocate_list, 19},
    {lt_KWDB_timeline_list, 6},
    {lt_zudedevance_list, 16},
    {lt_KW_plot_list, 7},
    {lt_zudedevance_plot_list, 7},
    {lt_zudedevance_cluster_list, 6},
    {lt_zudedevance_pattern_list, 12},
    {lt_associate_list, 6},
    {lt_filename_list, 4},
    {lt_link_list, 5},
    {lt_statistics_list, 78},
    {lt_conc_timeline_list, 7},
    {lt_aligner_list, 3},
    {lt_aligner_plaintext_list, 2},
    {lt_devodore_index_list, 9},
    {lt_kw_cluster_list, 3},
    {lt_index_relationship_list, 20},
    {lt_chargram_list, 9},
    {lT_chargram_pattern_list, 9},
};

// The count is checked twice, once as the function reports it and once as the size of the table,
// so the two can't drift apart. The trace carries the list type's number, because a failure in the
// loop would otherwise not tell which row it came from.
TEST(BaseHeadingsu, EachListTypeHasItsStandardNumberOfHeadings) {
    for (const auto& c : kCounts) {
        SCOPED_TRACE(static_cast<int>(c.list_type));
        EXPECT_EQ(OfficialStandardNOfHeaders(c.list_type), c.count);
        EXPECT_EQ(static_cast<int>(StandardHeadingTable(c.list_type).size()), c.count);
    }
}

// A list type without headings must still give a usable, empty table, so that code looping over
// the headings does nothing for it.
TEST(BaseHeadingsu, ListTypesWithoutATableHaveNoHeadings) {
    for (TKorvaneList t : {lt_clump_list, lt_none_in_use, lt_notes, lt_viewer_list, lt_sorting}) {
        EXPECT_EQ(OfficialStandardNOfHeaders(t), 0);
        EXPECT_TRUE(StandardHeadingTable(t).empty());
    }
    // Plain numbers that are not list types, below and above the range, must count as having no
    // headings.
    EXPECT_EQ(OfficialStandardNOfHeaders(-1), 0);
    EXPECT_EQ(OfficialStandardNOfHeaders(999), 0);
}

// Sizes are asserted first because the loop indexes both tables by the same i. Only the heading
// numbers are compared, since they decide the texts shown.
TEST(BaseHeadingsu, TheIndexListTakesTheWordListTable) {
    const auto& index = StandardHeadingTable(lt_devodore_index_list);
    const auto& words = Base_headingsu::KNBH_WORD_LIST();
    ASSERT_EQ(index.size(), words.size());
    for (size_t i = 0; i < index.size(); ++i) {
        EXPECT_EQ(index[i].localization_number, words[i].localization_number);
    }
}

// Each entry's original_column must equal its own position, so inserting a column means
// renumbering those after it. Heading numbers stay above 0 and below kHintOffset, which keeps them
// apart from the hint numbers, reached by adding 32768.
TEST(BaseHeadingsu, EveryEntryNamesItsColumnAndHasATextAndAHint) {
    std::set<int> numbers;
    for (const auto& c : kCounts) {
        const auto& table = StandardHeadingTable(c.list_type);
        for (size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "list type " << int(c.list_type) << " column " << i);
            EXPECT_EQ(table[i].original_column, static_cast<int>(i));
            EXPECT_TRUE(table[i].heading_visible);
            const int n = table[i].localization_number;
            EXPECT_GT(n, 0);
            EXPECT_LT(n, Base_heading_consts::kHintOffset);
            EXPECT_FALSE(HStringFromN(n).empty());
            EXPECT_FALSE(HStringFromN(n + 32768).empty());
            // The index list repeats the word list's nine numbers, so it is left out of the
            // uniqueness check; with it, each of them would be reported as used twice.
            if (c.list_type != lt_devodore_index_list) {
                EXPECT_TRUE(numbers.insert(n).second) << "number " << n << " used twice";
            }
        }
    }
}

// The columns other parts of the suite rely on, by list type.
struct NamedColumns {
    // Column numbers are positions in the table, from 0. A column named in none of the fields goes
    // unchecked: column 11 of the keyword list, for example, lies between Range(2, 10) and the set
    // column 12.
    TKorvaneList list_type;
    std::vector<int> numerical;
    std::vector<int> text;
    int set_column; // -1: none
};

// Both ends are included: Range(2, 10) gives the nine numbers 2 to 10. It is empty when from is
// greater than to.
std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int i = from; i <= to; ++i) {
        r.push_back(i);
    }
    return r;
}

// For the word list, columns 2 to 6 must be numerical, 1 and 7 text, and 8 the set column; with
// column 0, checked for every row, that covers all nine of its headings.
const NamedColumns kColumns[] = {
    {lt_word_list, {2, 3, 4, 5, 6}, {1, 7}, 8},
    {lt_keyword_list, Range(2, 10), {1}, 12},
    {lt_KW_database_list, {2, 3, 4, 5}, {1, 6}, 7},
    {lt_detailed_consistency_relations_list, {2, 4, 5, 6}, {1, 3}, 7},
    {lt_detailed_consistency_list, {2, 3, 4}, {1}, 5},
    {lt_collocate_list, Range(3, 13), {1, 2}, 14},
    {lt_KWDB_timeline_list, {2, 3, 4}, {1, 5}, -1},
    {lt_zudedevance_list, {4, 5, 6, 7, 8, 9, 10, 11, 12, 15}, {1, 3, 13}, 2},
    {lt_KW_plot_list, {2, 3, 4, 5}, {1, 6}, -1},
    {lt_zudedevance_plot_list, {2, 3, 4, 5}, {1, 6}, -1},
    {lt_zudedevance_cluster_list, {2, 4}, {1, 5}, 3},
    {lt_zudedevance_pattern_list, {}, Range(1, 11), -1},
    {lt_associate_list, {2, 3, 4}, {1}, 5},
    {lt_filename_list, {2}, {1}, -1},
    {lt_link_list, {2, 3}, {1, 4}, -1},
    {lt_statistics_list, Range(2, 77), {1}, -1},
    {lt_conc_timeline_list, {2, 3, 4, 5}, {1, 6}, -1},
    {lt_index_relationship_list, {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {1, 3}, 19},
};

TEST(BaseHeadingsu, TheColumnsTheListsRelyOnHaveTheirKind) {
    for (const auto& c : kColumns) {
        const auto& table = StandardHeadingTable(c.list_type);
        for (int col : c.numerical) {
            SCOPED_TRACE(testing::Message() << "list type " << int(c.list_type) << " column " << col);
            EXPECT_TRUE(table.at(col).numerical);
        }
        for (int col : c.text) {
            SCOPED_TRACE(testing::Message() << "list type " << int(c.list_type) << " column " << col);
            EXPECT_FALSE(table.at(col).numerical);
        }
        // The set column is recognised by its heading text as well as its position, and it must
        // not be numerical.
        if (c.set_column >= 0) {
            EXPECT_EQ(HStringFromN(table.at(c.set_column).localization_number), u"Set");
            EXPECT_FALSE(table.at(c.set_column).numerical);
        }
        EXPECT_FALSE(table.at(0).numerical) << "row numbers are not summed";
    }
}

// Scores that can fall below 0 have no minimum, so a negative key word's
// or collocate's figure is shown; every other column keeps 0, below which
// a number (a heading number of -1 for none) is left empty.
TEST(BaseHeadingsu, OnlySignedFiguresShowNumbersBelowZero) {
    const std::set<std::u16string> signed_figures = {u"BIC",       u"Keyness",  u"Log_R",   u"MI",
                                                     u"MI3",       u"Z",        u"T Score", u"Log Ratio",
                                                     u"Delta P A", u"Delta P B"};
    // Only these six tables are searched, so a signed figure added to another list type is not
    // covered until that type is listed here.
    const TKorvaneList lists[] = {lt_keyword_list,     lt_KW_plot_list,
                                  lt_collocate_list,   lt_index_relationship_list,
                                  lt_zudedevance_list, lt_word_list};
    // Collects the signed headings actually met. The comparison at the end fails if one of the ten
    // has vanished from all six tables, which the loop alone would pass over.
    std::set<std::u16string> seen;
    for (const TKorvaneList list_type : lists)
        for (const auto& head : StandardHeadingTable(list_type)) {
            const std::u16string text = HStringFromN(head.localization_number);
            SCOPED_TRACE(testing::Message() << "list type " << int(list_type) << " " << Utf16ToUtf8(text));
            if (signed_figures.contains(text)) {
                seen.insert(text);
                EXPECT_LE(head.minimum, kNoHeadingMinimum);
            } else {
                // Exact comparison of floats is fine here, as 0 is represented exactly.
                EXPECT_EQ(head.minimum, 0.0f);
            }
        }
    EXPECT_EQ(seen, signed_figures);
}

TEST(BaseHeadingsu, TextsThatCodeLooksForAreExact) {
    // Goes from list type and column to the heading's text, so a moved column fails here just as a
    // reworded one does.
    auto text = [](TKorvaneList t, int col) {
        return HStringFromN(StandardHeadingTable(t).at(col).localization_number);
    };
    EXPECT_EQ(text(lt_collocate_list, 2), u"With");
    EXPECT_EQ(text(lt_collocate_list, 3), u"Dice");
    EXPECT_EQ(text(lt_index_relationship_list, 13), u"Dice");
    EXPECT_EQ(text(lt_word_list, 3), u"%");
    // The percent column must stay numerical although its heading is a bare sign.
    EXPECT_TRUE(StandardHeadingTable(lt_word_list).at(3).numerical);
    for (const auto& c : kCounts) {
        for (const auto& head : StandardHeadingTable(c.list_type)) {
            // No table in kCounts may use this word as a heading.
            EXPECT_NE(HStringFromN(head.localization_number), u"Relation");
        }
    }
}

TEST(BaseHeadingsu, PatternColumnsRunFromL5ToR5) {
    const char16_t* expected[] = {u"L5", u"L4", u"L3", u"L2", u"L1", u"Centre",
                                  u"R1", u"R2", u"R3", u"R4", u"R5"};
    const auto& table = Base_headingsu::KNBH_PATTERN_LIST();
    for (int i = 0; i < 11; ++i) {
        // Column 0 comes before the pattern columns, hence i + 1: L5 is column 1, Centre (i = 5)
        // column 6 and R5 column 11, the last of the twelve.
        EXPECT_EQ(HStringFromN(table[i + 1].localization_number), expected[i]);
    }
}

TEST(BaseHeadingConsts, NumbersOutsideTheTablesGiveNoText) {
    // Includes 0 and 32768, which is 0 with the hint offset added: neither the heading nor the
    // hint side has an entry for number 0.
    for (int n : {-1, 0, 999, 505, 606, 32767, 32768, 40000, 99999}) {
        EXPECT_TRUE(HStringFromN(n).empty()) << n;
    }
    // The number is read from the table, not written out, so renumbering the headings leaves this
    // check valid.
    const int word = Base_headingsu::KNBH_WORD_LIST()[1].localization_number;
    EXPECT_EQ(HStringFromN(word), u"Word");
    EXPECT_EQ(HStringFromN(word + 32768), u"the word");
}

} // namespace
} // namespace kn
