/*
 * Checks the rules behind the search dialog without opening a window: which conditions a column
 * offers, how typed text becomes a sought value, how linked conditions read, and how a find walks
 * through a list. The first tests call free functions on plain records. The find tests share a
 * list and a set of categories, which Rows has to fill before a search is run. A single find
 * carries on from where the one before it stopped, so the order of searches within a test matters.
 */
#include "tindral/frame/SearchBaseForm_logic.h"
#include "tindral/frame/tests/cells_list.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace test_support;

// The result points into the caller's vector, so that vector must outlive it. Null means the
// condition is not offered.
const TConditionOption* OptionOf(const std::vector<TConditionOption>& options, TSearchRequirementSeeks how) {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [how](const TConditionOption& o) { return o.how == how; });
    return it == options.end() ? nullptr : &*it;
}

TEST(SearchLogicTest, ConditionsOfferedForTextAndNumericColumns) {
    const std::vector<TConditionOption> text = ConditionOptions(false, false, 1);
    // An assertion, not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(OptionOf(text, ccp_Between), nullptr);
    EXPECT_EQ(OptionOf(text, ccp_Between)->text, u"is between X and Y");
    ASSERT_NE(OptionOf(text, ccp_GreaterThan), nullptr);
    EXPECT_EQ(OptionOf(text, ccp_GreaterThan)->text, u"follows X alphabetically");
    EXPECT_NE(OptionOf(text, ccp_FoundWithinNWordsOf), nullptr);
    EXPECT_EQ(OptionOf(text, ccp_spare4), nullptr);
    EXPECT_EQ(text.front().how, ccp_Ignore);

    const std::vector<TConditionOption> numeric = ConditionOptions(true, false, 1);
    EXPECT_EQ(OptionOf(numeric, ccp_GreaterThan)->text, u"is above X");
    EXPECT_EQ(OptionOf(numeric, ccp_LessThan)->text, u"is below X");
    // Conditions about words and parts of words are not offered for a numeric column. The message
    // prints the enum value, since a bare null would not tell which of the four failed.
    for (const TSearchRequirementSeeks word :
         {ccp_StartsWith, ccp_FoundAnywhereIn, ccp_FoundWithinNWordsOf, ccp_WordLengthEquals})
        EXPECT_EQ(OptionOf(numeric, word), nullptr) << int(word);

    // The zudedevance line offers the search-word conditions with the
    // number of words filled in.
    const std::vector<TConditionOption> line = ConditionOptions(false, true, 3);
    ASSERT_NE(OptionOf(line, ccp_FoundWithinNWordsOfSearchword), nullptr);
    EXPECT_NE(OptionOf(line, ccp_FoundWithinNWordsOfSearchword)->text.find(u"within 3 words of"),
              UnicodeString::npos);
    EXPECT_EQ(OptionOf(line, ccp_Equals), nullptr);
}

TEST(SearchLogicTest, SoughtValuesAreReadAsTheRowTestNeedsThem) {
    // Text between a pair of == marks loses the marks, keeps its case and sets the case flag.
    // Other text is put in capitals, and a closing * is dropped, so ab* is sought as AB. The
    // number is -1 where the text is not a number.
    const struct {
        const char16_t* typed;
        const char16_t* sought;
        bool case_sensitive;
        float number;
    } cases[] = {
        {u"==Abc==", u"Abc", true, -1}, {u"Abc", u"ABC", false, -1}, {u"12.5", u"12.5", false, 12.5f},
        {u"7", u"7", false, 7},         {u"ab*", u"AB", false, -1},
    };
    for (const auto& c : cases) {
        UnicodeString text = c.typed;
        TMySearchFlags flags{};
        float number = -1;
        PrepareSoughtValue(text, flags, number);
        EXPECT_EQ(text, c.sought) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(flags.Contains(myCaseIsSensitive), c.case_sensitive) << Utf16ToUtf8(c.typed);
        EXPECT_FLOAT_EQ(number, c.number) << Utf16ToUtf8(c.typed);
    }
}

TEST(SearchLogicTest, ARequirementIsPreparedWithItsSecondValueAndWord) {
    // For a between condition both ends are prepared: 1.5 becomes the low number, and ==b==
    // becomes a case-sensitive b.
    TSearchRequirementRec between;
    between.how = ccp_Between;
    between.s_seek_base = u"1.5";
    between.s_seek_high = u"==b==";
    between.neighbour_word = u"w";
    PrepareRequirement(between);
    EXPECT_EQ(between.found, -1);
    EXPECT_FLOAT_EQ(between.n_seek_low, 1.5f);
    EXPECT_EQ(between.s_seek_high, u"b");
    EXPECT_TRUE(between.seek_high_flags.Contains(myCaseIsSensitive));
    // Between has no use for the neighbouring word, so it keeps its small letter.
    EXPECT_EQ(between.neighbour_word, u"w");

    TSearchRequirementRec near;
    near.how = ccp_FoundWithinNWordsToLeftOf;
    near.neighbour_word = u"dog";
    near.s_seek_high = u"x";
    PrepareRequirement(near);
    // Here the roles are reversed: the word condition puts its neighbour in capitals and leaves
    // the high value alone.
    EXPECT_EQ(near.neighbour_word, u"DOG");
    EXPECT_EQ(near.s_seek_high, u"x");
}

TEST(SearchLogicTest, ConditionTextsNameTheLink) {
    TDoubleSearchCategoryRec category;
    category.text_version = {u"a", u"b"};
    EXPECT_EQ(ConditionsText(category, cct_FIRST), u"condition: a");
    EXPECT_EQ(ConditionsText(category, cct_SECOND), u"condition: b");
    // Until the second requirement is active, its text stands alone. From here on the same call
    // joins both texts with the link word.
    category.requirement[cct_SECOND].activated = 1;
    const struct {
        int choice;
        const char16_t* text;
    } cases[] = {{0, u"conditions: (a) and (b)"},
                 {1, u"conditions: (a) or (b)"},
                 {2, u"conditions: (a) but not (b)"},
                 {-1, u"conditions: (a) and (b)"}};
    // A choice of -1 gives the same link as 0, so both read as "and".
    for (const auto& c : cases) {
        category.link_type = LinkTypeOfChoice(c.choice);
        EXPECT_EQ(ConditionsText(category, cct_SECOND), c.text) << c.choice;
    }
}

// Ten rows, the deleted ones (the condition) given.
class FindTest : public ::testing::Test {
protected:
    // Since the condition is "deleted", the rows given here are exactly the hits. Rows count from
    // 0 but the hit text counts from 1, so row 6 is reported as Row 7.
    void Rows(std::initializer_list<std::int32_t> deleted) {
        for (int i = 0; i < 10; ++i)
            list_.AddRow(u"w", u"f.txt");
        for (const std::int32_t row : deleted)
            list_.Delete(row);
        TDoubleSearchCategoryRec deleted_rows;
        deleted_rows.requirement[cct_FIRST].how = ccp_is_deleted;
        deleted_rows.requirement[cct_FIRST].activated = 1;
        categories_ = {deleted_rows};
    }
    // Runs the single find several times over the same list and collects what each run reports, so
    // that the end of a pass and the new start can be seen.
    std::vector<UnicodeString> Finds(int times, bool up) {
        std::vector<UnicodeString> shown;
        for (int i = 0; i < times; ++i)
            shown.push_back(RunConditionSearch(list_, categories_, true, up, kFindCommand, true).hit_text);
        return shown;
    }

    TCellsList list_;
    TSearchCategoryRecArrayArray categories_;
};

TEST_F(FindTest, FindGoingUpEndsItsPassAtRowZeroThenStartsFromTheEnd) {
    Rows({0, 6});
    // The first find meets row 0, and the second has nothing above it and reports 0 hits. The
    // third begins at the end and meets row 6, the fourth row 0 again, and the fifth ends that
    // pass.
    EXPECT_EQ(Finds(5, true),
              (std::vector<UnicodeString>{u"Row 1", u"0 hits", u"Row 7", u"Row 1", u"0 hits"}));
}

TEST_F(FindTest, FindGoingDownEndsItsPassAtTheLastRowThenStartsFromTheTop) {
    Rows({4, 5, 9});
    // Rows 4, 5 and 9 are met in turn, the fourth find ends the pass, and the fifth is back at row
    // 4.
    EXPECT_EQ(Finds(5, false),
              (std::vector<UnicodeString>{u"Row 5", u"Row 6", u"Row 10", u"0 hits", u"Row 5"}));
}

TEST_F(FindTest, FindAllCountsEveryRowAndLeavesTheLastRowTested) {
    Rows({4, 5, 9});
    // With the third argument false the search counts all hits in one call instead of stopping at
    // the next one.
    const TFindOutcome all = RunConditionSearch(list_, categories_, false, false, kFindCommand, true);
    EXPECT_EQ(all.hit_text, u"3 hits");
    EXPECT_EQ(all.total, 3);
    EXPECT_EQ(list_.FindFromRow, 9);
    // With no categories at all there is nothing to match, so the count is 0 even though rows are
    // deleted.
    TSearchCategoryRecArrayArray none;
    EXPECT_EQ(RunConditionSearch(list_, none, false, false, kFindCommand, true).hit_text, u"0 hits");
}

} // namespace
} // namespace kn
