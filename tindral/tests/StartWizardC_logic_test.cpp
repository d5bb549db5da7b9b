/*
 * Checks the start wizard's rules for positions and listings as plain functions, with no window.
 * An index in the list of exact positions is turned into its text and code, the code into a gap,
 * and the gap into horizons and back into the index. The other tests cover the texts of horizons
 * and the lines that list the chosen words.
 */
#include "tindral/StartWizardC_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(StartWizardLogic, ExactListItemsCarryTheirCodesAndGiveGapsAndHorizons) {
    // Indexes 0 to 29 run from L30 to L1 and 30 to 59 from R1 to R30; there is no centre. The code
    // is 500 less the gap: L5 has gap -5 and code 505, R10 has gap 10 and code 490.
    struct Case {
        int index;
        const char16_t* text;
        std::int32_t code;
        std::int32_t gap;
        std::int16_t left;
        std::int16_t right;
    } const cases[] = {
        {0, u"L30", 530, -30, 30, 0}, {25, u"L5", 505, -5, 5, 0},   {29, u"L1", 501, -1, 1, 0},
        {30, u"R1", 499, 1, 0, 1},    {39, u"R10", 490, 10, 0, 10}, {59, u"R30", 470, 30, 0, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactListText(c.index), c.text) << c.index;
        EXPECT_EQ(ExactListCode(c.index), c.code) << c.index;
        const std::int32_t gap = ExactGapOfCode(ExactListCode(c.index));
        EXPECT_EQ(gap, c.gap) << c.index;
        EXPECT_EQ(ExactListIndexOfGap(gap), c.index) << c.index;
        const Tdouble_smallint horizons = HorizonsOfExactGap(gap);
        EXPECT_EQ(horizons.to_left, c.left) << c.index;
        EXPECT_EQ(horizons.to_right, c.right) << c.index;
    }
    // The centre and gaps beyond 30 have no item in the list.
    for (std::int32_t gap : {0, -31, 31})
        EXPECT_EQ(ExactListIndexOfGap(gap), -1) << gap;
}

TEST(StartWizardLogic, HorizonListsStartAtTheCentre) {
    EXPECT_EQ(LeftHorizonText(0), RightHorizonText(0));
    EXPECT_EQ(LeftHorizonText(5), u"L5");
    EXPECT_EQ(RightHorizonText(30), u"R30");
}

TEST(StartWizardLogic, AContextWordIsListedAtItsExactPositionOrOverItsSpan) {
    EXPECT_EQ(HorizonListing(true, -2, Tdouble_smallint{2, 0}), u" @ L2");
    EXPECT_EQ(HorizonListing(true, 3, Tdouble_smallint{0, 3}), u" @ R3");
    EXPECT_EQ(HorizonListing(false, 0, Tdouble_smallint{5, 5}), u" L5\u2026R5");
}

TEST(StartWizardLogic, TheChosenListNamesSearchWordsThenContextThenExclusion) {
    const std::vector<UnicodeString> lines =
        ChosenListLines({{u"night", u""}, {u"dark", u"sky"}}, u"moon", u" L5\u2026R5", u"star");
    EXPECT_EQ(lines, (std::vector<UnicodeString>{u"night", u"dark", u"sky", u"moon L5\u2026R5", u"excluding:",
                                                 u"(star)"}));
    EXPECT_EQ(ChosenListLines({}, u"moon", u" @ L2", u"star"), std::vector<UnicodeString>{})
        << "context and exclusion only with a search word";
    EXPECT_EQ(ChosenListLines({{u"night", u""}}, u"", u" @ L2", u""), std::vector<UnicodeString>{u"night"});
}

} // namespace
} // namespace kn
