/*
 * Checks the wording that search conditions get in two forms. ConditionDropdownOption gives a
 * pattern with placeholders such as !C and !X for a kind of column, and SearchRequirementToText
 * gives the finished sentence for a concrete column, sought text and distance. Both are compared
 * as whole strings, so a changed space or word in the tested wording shows up here.
 */
#include "genpack1/Kdef_requirements.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ConditionDropdownOption, OffersEachConditionOnlyForTheColumnsItSuits) {
    // The fields line and num go in as the second and third arguments. An empty text means the
    // condition has no wording for such a column: ccp_StartsWith has one for (false, false) but
    // none once num is true. For ccp_GreaterThan, num chooses between "above" and
    // "alphabetically", and setting line beside it changes nothing.
    struct Case {
        TSearchRequirementSeeks how;
        bool line, num;
        const char16_t* text;
    } cases[] = {
        {ccp_Ignore, true, true, u"ignore"},
        {ccp_Equals, false, false, u"!C = !X"},
        {ccp_Equals, true, false, u""},
        {ccp_StartsWith, false, true, u""},
        {ccp_StartsWith, false, false, u"!C starts with !X"},
        {ccp_Between, false, true, u"!C is between !X and !Y"},
        {ccp_GreaterThan, false, true, u"!C is above !X"},
        {ccp_GreaterThan, true, true, u"!C is above !X"},
        {ccp_GreaterThan, false, false, u"!C follows !X alphabetically"},
        {ccp_LessThan, true, false, u""},
        {ccp_LessThan, false, false, u"!C before !X alphabetically"},
        {ccp_FoundAnywhereIn, true, false, u"!X found anywhere in !C"},
        {ccp_FoundWithinNWordsOfSearchword, true, false, u"!X found in !C within 99999 words of search-word"},
        {ccp_FoundWithinNWordsOfSearchword, false, false, u""},
        {ccp_FoundWithinNWordsToLeftOf, false, false, u"!X found in !C within 99999 words left of !W"},
        {ccp_FoundWithinNWordsToRightOf, false, true, u""},
        {ccp_WordLengthGreaterThan, false, false, u"length of !C is above !X"},
        {ccp_is_Joined_member, true, true, u"item is a member of a joined group"},
        {ccp_spare4, false, false, u""},
        {TSearchRequirementSeeks(200), false, false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConditionDropdownOption(c.how, c.line, c.num), c.text) << int(c.how);
}

TEST(SearchRequirementToText, NamesBothSidesAndNegates) {
    EXPECT_EQ(
        SearchRequirementToText(ccp_StartsWith, u"abc", u"", u"", u"", u"Word", 1, 0, 0, false, false, false),
        u"Word column text starts with abc");
    EXPECT_EQ(
        SearchRequirementToText(ccp_StartsWith, u"abc", u"", u"", u"", u"Word", 1, 0, 0, false, false, true),
        u"NOT Word column text starts with abc");
    // Both columns are headed Freq., so the names could not tell them apart and the text adds the
    // numbers 3 and 5. The next case has two different headings and leaves the numbers out.
    EXPECT_EQ(
        SearchRequirementToText(ccp_Equals, u"", u"Freq.", u"", u"", u"Freq.", 3, 5, 0, true, true, false),
        u"col 3 (Freq.) value = col 5 (Freq.) value");
    EXPECT_EQ(
        SearchRequirementToText(ccp_LessThan, u"", u"Texts", u"", u"", u"Freq.", 3, 5, 0, true, true, false),
        u"value of column Freq. is below value of column Texts");
    EXPECT_EQ(SearchRequirementToText(ccp_FoundWithinNWordsToRightOf, u"dog", u"", u"", u"cat", u"Line", 2, 0,
                                      4, false, false, false),
              u"dog found in Line column text within 4 words right of cat");
    // An empty text stays empty when negated.
    EXPECT_EQ(SearchRequirementToText(TSearchRequirementSeeks(40), u"a", u"", u"", u"", u"W", 1, 0, 0, false,
                                      false, true),
              u"");
}

TEST(SearchRequirementToText, WordLengthReadsOnlyANumberSought) {
    EXPECT_EQ(SearchRequirementToText(ccp_WordLengthEquals, u"x", u"", u"", u"", u"Word", 1, 0, 0, false,
                                      false, false),
              u"length of Word column text = ??");
    EXPECT_EQ(SearchRequirementToText(ccp_WordLengthGreaterThan, u"'7'", u"", u"", u"", u"Word", 1, 0, 0,
                                      false, false, false),
              u"length of Word column text is above 7");
    EXPECT_EQ(SearchRequirementToText(ccp_WordLengthLessThan, u"2.5", u"", u"", u"", u"Word", 1, 0, 0, false,
                                      false, false),
              u"length of Word column text is below 2.5");
}

} // namespace
} // namespace kn
