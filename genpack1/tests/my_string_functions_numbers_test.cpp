/*
 * Pins the exact text the number helpers produce and the values they read back from text, from
 * rounding, separators and units to letter case and hexadecimal forms. All tests share one fixture
 * that replaces two global format settings before a test and restores them after it, so a test may
 * change separators freely. Where cases sit in a table, a failing row prints its input and the
 * loop goes on.
 */
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// English separators for the user's and the process-wide settings.
class NumbersTest : public testing::Test {
protected:
    // The globals must be saved before they are overwritten; the other way round, TearDown would
    // put back the defaults instead of what the process had.
    void SetUp() override {
        saved_user_ = UserDefaultFormatSettings;
        saved_default_ = FormatSettings;
        UserDefaultFormatSettings = TFormatSettings{};
        FormatSettings = TFormatSettings{};
    }
    void TearDown() override {
        UserDefaultFormatSettings = saved_user_;
        FormatSettings = saved_default_;
    }
    TFormatSettings saved_user_, saved_default_;
};

TNumberDisplayAndSinglesRec Value(float v, TNumberDisplay display) {
    TNumberDisplayAndSinglesRec rec;
    rec.computed_value = v;
    rec.number_display = display;
    return rec;
}

TEST_F(NumbersTest, FormattedWithDecimalsRoundsAndAddsItsUnit) {
    struct Case {
        float value;
        int decimals;
        bool thousands;
        TNumberDisplay display;
        const char16_t* expected;
    };
    // 0.125 and 1234.5 are exact in binary, so they are true ties: the expected 0.13 and 1,235
    // show halves going up, where rounding to even would give 0.12 and 1,234.
    const Case cases[] = {
        {1234.5f, 2, true, gdd_per_cent, u"1,234.50%"},       {0.125f, 2, false, gdd_only_as_float, u"0.13"},
        {1234.5f, 0, true, gdd_as_integer, u"1,235"},         {2.5f, 1, false, gdd_per_thousand, u"2.5 ptw"},
        {7.0f, 1, false, gdd_per_million, u"7.0 pmw"},        {0.4f, 0, false, gdd_as_integer, u"0"},
        {-1234567.f, 0, true, gdd_as_integer, u"-1,234,567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormattedWithDecimals(Value(c.value, c.display), c.decimals, c.thousands), c.expected)
            << c.value;
    }
}

TEST_F(NumbersTest, FormattedWithDecimalsUsesTheUsersSeparators) {
    UserDefaultFormatSettings.DecimalSeparator = u',';
    UserDefaultFormatSettings.ThousandSeparator = u'.';
    // Only the user's settings were changed and FormatSettings still has its defaults, so this
    // text can come out only if the formatter reads UserDefaultFormatSettings.
    EXPECT_EQ(FormattedWithDecimals(Value(1234.5f, gdd_per_cent), 2, true), u"1.234,50%");
}

TEST_F(NumbersTest, SizesTakeTheirUnitAtTheThresholds) {
    // A limit itself still belongs to the smaller unit: 1048576 stays in bytes, and one more gives
    // 1048577 / 1024 = 1024Kb with the fraction dropped. The next two limits lie at 8192 of the
    // smaller unit.
    EXPECT_EQ(ValueToByteStr(1048576), u"1048576bytes");
    EXPECT_EQ(ValueToByteStr(1048577), u"1024Kb");
    EXPECT_EQ(ValueToByteStr(8388608), u"8192Kb");
    EXPECT_EQ(ValueToByteStr(8388609), u"8Mb");
    EXPECT_EQ(ValueToByteStr(8589934592LL), u"8192Mb");
    EXPECT_EQ(ValueToByteStr(8589934593LL), u"8Gb");
    EXPECT_EQ(ValueToByteStr(0), u"0bytes");
}

TEST_F(NumbersTest, LargeNumbersGetAShortForm) {
    EXPECT_EQ(EasiestNRepresentationOfLargeNumber(1000), u"1,000");
    EXPECT_EQ(EasiestNRepresentationOfLargeNumber(1001), u"1.0K");
    EXPECT_EQ(EasiestNRepresentationOfLargeNumber(2500000), u"2.5M");
    EXPECT_EQ(EasiestNRepresentationOfLargeNumber(3e9f), u"3.0G");
    EXPECT_EQ(EasiestNRepresentationOfLargeNumber(5e12f), u"5.0Yikes");
    EXPECT_EQ(EasiestNRepresentationOfLargeNumber(12), u"12");
}

TEST_F(NumbersTest, ProbabilitiesSnapToTheUsualLevels) {
    // Values close to a usual level snap from either side, 0.0500001 down to 0.05 and 0.00999999
    // up to 0.01, while 0.0123 keeps its digits.
    EXPECT_EQ(PValueStr(0.0500001L), u"0.05");
    EXPECT_EQ(PValueStr(0.001L), u"0.001");
    EXPECT_EQ(PValueStr(0.0123L), u"0.0123");
    EXPECT_EQ(PValueStr(0.00999999L), u"0.01");
    EXPECT_EQ(PValueStr(0), u"0.");
}

TEST_F(NumbersTest, OrdinalsGoByTheLastDigit) {
    struct Case {
        int n;
        const char16_t* expected;
    };
    const Case cases[] = {{1, u"%dst"},  {2, u"%dnd"},  {3, u"%drd"}, {4, u"%dth"},  {11, u"%dst"},
                          {12, u"%dnd"}, {22, u"%dnd"}, {0, u"%dth"}, {-1, u"%dth"}, {103, u"%drd"}};
    for (const auto& c : cases) {
        EXPECT_EQ(OrdinalFormatOf(c.n), c.expected) << c.n;
    }
}

TEST_F(NumbersTest, LeftZerosPadToTheWidth) {
    EXPECT_EQ(WithLeftZeros(4, 7), u"0007");
    EXPECT_EQ(WithLeftZeros(2, 12345), u"12345");
    EXPECT_EQ(WithLeftZeros(4, -5), u"00-5");
}

TEST_F(NumbersTest, CellTextsAreClassified) {
    struct Case {
        const char16_t* text;
        TAlternativeTypes expected;
    };
    const Case cases[] = {{u"12", at_integer}, {u"1.5", at_float},  {u"1,234", at_other},
                          {u"50%", at_other},  {u"-5", at_string},  {u"abc", at_string},
                          {u"", at_other},     {u"1e5", at_string}, {u"1 2", at_string}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsANumber(c.text), c.expected) << Utf16ToUtf8(c.text);
    }
}

TEST_F(NumbersTest, DigitsAndBracketedNumbersAreFound) {
    EXPECT_EQ(DigitsOnlyOf(u"-42"), u"-42");
    EXPECT_EQ(DigitsOnlyOf(u"a1b2-3"), u"123");
    EXPECT_EQ(IntegerInsideSquareBrackets(u"x[12]"), 12);
    EXPECT_EQ(IntegerInsideSquareBrackets(u"x[12"), 1);
    EXPECT_EQ(IntegerInsideSquareBrackets(u"[a]"), 0);
    EXPECT_EQ(IntegerInsideSquareBrackets(u"x"), 0);
    EXPECT_EQ(IntegerInsideSquareBrackets(u"[3] and [4]"), 3);
    // Positions count from 1, so the 3 in ab3d5 is at 3; a search from 4 is past it and finds the
    // 5 at 5.
    EXPECT_EQ(PositionOfNumberInString(u"ab3d5", 0), 3);
    EXPECT_EQ(PositionOfNumberInString(u"ab3d5", 4), 5);
    EXPECT_EQ(PositionOfNumberInString(u"abc", 1), -1);
}

TEST_F(NumbersTest, SymbolsAndMarks) {
    EXPECT_EQ(YesorNo(true), u"Yes");
    EXPECT_EQ(YesorNo(false), u"No");
    EXPECT_EQ(AscendingSymbol(true), u"\u2191");
    EXPECT_EQ(AscendingSymbol(false), u"\u2193");
    EXPECT_EQ(BadgeString(8), u"\u2713");
    EXPECT_EQ(BadgeString(7), u"\u25E6");
    EXPECT_EQ(StringWithACheckMarkAtEnd(u"done"), u"done \u2713");
    EXPECT_EQ(StringWithACheckMarkAtEnd(u"done \u2713"), u"done \u2713");
    EXPECT_EQ(StringWithACheckMarkAtEnd(u"\u2713 first"), u"\u2713 first");
}

TEST_F(NumbersTest, SortOrderNamesEnabledLevelsOnNewKeys) {
    const std::uint8_t kCentre = 5, kL1 = 4;
    // The later texts spell these names out, so a change in the numbering of the keys stops the
    // test here instead of showing up as wrong sort texts below.
    ASSERT_EQ(sort_str_arr(kCentre), u"Centre");
    ASSERT_EQ(sort_str_arr(kL1), u"L1");
    T3SortFeatures f{};
    f.ascending = {1, 0, 1};
    f.enabled = {1, 1, 1};
    EXPECT_EQ(ConcSortToStr({kCentre, kL1, kL1}, f), u"Centre (\u2191),L1 (\u2193)");
    f.enabled = {1, 0, 0};
    EXPECT_EQ(ConcSortToStr({kCentre, kL1, kL1}, f), u"Centre (\u2191)");
    // The third key is compared with the second even though the second level is off: L1 after L1
    // is left out, while Centre after L1 is listed again although it equals the first key.
    f.enabled = {1, 0, 1};
    EXPECT_EQ(ConcSortToStr({kCentre, kL1, kL1}, f), u"Centre (\u2191)");
    EXPECT_EQ(ConcSortToStr({kCentre, kL1, kCentre}, f), u"Centre (\u2191),Centre (\u2191)");
}

TEST_F(NumbersTest, RelationshipRequirementsListTheSwitchedOnThresholds) {
    TConcgramMutualChecks checks{};
    EXPECT_EQ(RelationshipRequirements(checks), u"");
    checks.proc_settings[RelatStat_MI] = {1, {}, 3.0f};
    checks.proc_settings[RelatStat_Dice] = {1, {}, 1234.5f};
    EXPECT_EQ(RelationshipRequirements(checks), RelationshipAsString(RelatStat_Dice) + u" 1,234.500," +
                                                    RelationshipAsString(RelatStat_MI) + u" 3.000");
}

TEST_F(NumbersTest, TitleCaseStartsWordsAfterBlanksOnly) {
    EXPECT_EQ(TitleCasedString(u"hELLO wORLD"), u"Hello world");
    EXPECT_EQ(TitleCasedString(u"hELLO wORLD", false), u"Hello World");
    // The character after the start of the text is the bracket, so the h behind it stays small.
    EXPECT_EQ(TitleCasedString(u"(hi) there", false), u"(hi) There");
    EXPECT_EQ(TitleCasedString(u"", false), u"");
    EXPECT_EQ(TitleCasedString(u"  \u00E9t\u00C9", false), u"  \u00C9t\u00E9");
    // Case is changed one character for one: the sharp s stays, where a full Unicode mapping would
    // make it SS and lengthen the text.
    EXPECT_EQ(OutputConvertedStr(upper_case_output, u"stra\u00DFe"), u"STRA\u00DFE");
    EXPECT_EQ(OutputConvertedStr(title_case_output, u"NEW york"), u"New York");
    EXPECT_EQ(OutputConvertedStr(lower_case_output, u"ABC"), u"abc");
    EXPECT_EQ(OutputConvertedStr(as_it_comes_output, u"AbC"), u"AbC");
}

TEST_F(NumbersTest, HexadecimalFormsComeBack) {
    const std::u16string text = u"A\u00E9\u4E2D";
    EXPECT_EQ(ToNumStr(text), u"004100E94E2D");
    EXPECT_EQ(FromNumStr(ToNumStr(text)), text);
    EXPECT_EQ(FromNumStr(u"004"), u"");
    // Four digits make one UTF-16 unit: the text splits into 0041, zz42 and 0042, and the
    // unreadable middle group is skipped without shifting the next.
    EXPECT_EQ(FromNumStr(u"0041zz420042"), u"AB");
    EXPECT_EQ(ToHexNumStr(u"A\u00E9"), u"41,E9,");
    // A value counts only once its comma is reached, so the trailing 4 is dropped.
    EXPECT_EQ(FromHexNumStr(u"41,E9,4"), u"A\u00E9");
}

} // namespace
} // namespace kn
