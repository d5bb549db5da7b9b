/*
 * Calls each helper directly with literal input and compares the returned caption, character,
 * threshold or item number. No state passes between the tests, so their order does not matter.
 */
#include "korvane/mutual_info_choicesF_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(RelationshipChoicesRules, TheSelectedWordsCaptionNamesTheCallersWord) {
    EXPECT_EQ(RelationSelectedCaption(u"house"), u"Selected (house)");
    EXPECT_EQ(RelationSelectedCaption(u""), u"selected Words");
}

TEST(RelationshipChoicesRules, TheRangeTakesTheUpperCasedFirstCharacterOrItsFallback) {
    EXPECT_EQ(RangeCharacter(u"", u'A'), u'A');
    EXPECT_EQ(RangeCharacter(u"xy", u'A'), u'X');
    EXPECT_EQ(RangeCharacter(u"q", u'B'), u'Q');
    EXPECT_EQ(RangeCharacter(u"\u00e9t\u00e9", u'A'), u'\u00c9');
}

TEST(RelationshipChoicesRules, ThresholdsAreReadWithinTheirLimitsAndTextIsRefused) {
    struct Case {
        const char16_t* text;
        std::size_t index;
        bool read;
        float value;
    };
    // A number outside the statistic's limits is pulled to the nearest limit and still counts as
    // read: for Dice "2" becomes 1.0 and "-5" becomes -0.1, and for Z "-5000" becomes -999.999.
    const Case cases[] = {
        {u"3.5", RelatStat_MI, true, 3.5f},
        {u"abc", RelatStat_MI, false, 7.0f},
        {u"", RelatStat_T_Score, false, 7.0f},
        {u"2", RelatStat_Dice, true, 1.0f},
        {u"-5", RelatStat_Dice, true, -0.1f},
        {u"-5000", RelatStat_Z, true, -999.999f},
        {u" 12 ", RelatStat_log_likelihood, true, 12.0f},
    };
    for (const Case& c : cases) {
        // 7 marks an untouched variable. The refused rows expect 7 again, so a failed read must
        // leave the caller's value as it was.
        float value = 7.0f;
        EXPECT_EQ(ReadThreshold(c.text, c.index, value), c.read) << Utf16ToUtf8(c.text);
        EXPECT_FLOAT_EQ(value, c.value) << Utf16ToUtf8(c.text);
    }
    EXPECT_FLOAT_EQ(ThresholdMaximum(RelatStat_MI), 3.4e38f);
    EXPECT_EQ(MutualInfoThresholdText(-999.999f), u"-999.999");
}

TEST(RelationshipChoicesRules, AStoredStopListOptionAboveThreeShowsTheFirstItem) {
    EXPECT_EQ(StopListOptionItem(6), 0);
    EXPECT_EQ(StopListOptionItem(3), 3);
    EXPECT_EQ(StopListOptionItem(1), 1);
}

} // namespace
} // namespace kn
