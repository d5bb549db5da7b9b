/*
 * Checks the text, arithmetic and heading helpers behind the grid's column dialog with plain
 * values, without building a window. Formula tests cover the brackets added to or counted in an
 * expression and what each calculator button inserts. Width and threshold tests compare numbers
 * with the texts shown for them. Heading tests build a small array with one shared helper, edit it
 * in place and check both the edited entries and those that must stay as they were.
 */
#include "tindral/frame/GridColumnsU_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// The new bracket opens right after the + or - and the typed blanks are kept, hence the uneven
// spacing. In "2 + 3 * 4 + 1 / 2" the second + closes the first group before another opens. "3 * 4
// + 2" stays as typed because its product comes first.
TEST(GridColumnsLogicTest, MultiplicationsAfterAnAdditionGetTheirOwnBrackets) {
    const struct {
        const char16_t* typed;
        const char16_t* offered;
    } cases[] = {
        {u"7 - 8 / 2", u"7 -( 8 / 2)"},
        {u"2 + 3 * 4", u"2 +( 3 * 4)"},
        {u"2 + 3 * 4 * 5", u"2 +( 3 * 4 * 5)"},
        {u"2 + 3 * 4 + 1 / 2", u"2 +( 3 * 4 )+( 1 / 2)"},
        {u"2 + 3 \u00D7 4", u"2 +( 3 \u00D7 4)"},
        // A bracket clears what was seen before it.
        {u"(7 - 8) / 2", u"(7 - 8) / 2"},
        {u"(2 + 3) * 4", u"(2 + 3) * 4"},
        {u"3 * 4 + 2", u"3 * 4 + 2"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithPrecedenceBrackets(c.typed), c.offered) << Utf16ToUtf8(c.typed);
}

TEST(GridColumnsLogicTest, BracketsMustBalanceOverTheWholeExpression) {
    EXPECT_EQ(BracketBalance(u"(1))"), -1);
    EXPECT_EQ(BracketBalance(u"[1 + (2)]"), 0);
    // Square and round brackets count alike: two opened and one closed leave 1. Order is not
    // looked at, so ")(" still gives 0.
    EXPECT_EQ(BracketBalance(u"((1]"), 1);
    EXPECT_EQ(BracketBalance(u")("), 0);
}

TEST(GridColumnsLogicTest, TheCalculatorInsertsFunctionsColumnsRowsAndKeys) {
    EXPECT_EQ(StandardFunctionInsert(0), u"(pi)");
    EXPECT_EQ(StandardFunctionInsert(1), u"RelC(");
    EXPECT_EQ(StandardFunctionInsert(7), u"Sqr(");
    // Functions have indexes 0 to 7; an index past them inserts nothing.
    EXPECT_EQ(StandardFunctionInsert(8), u"");
    EXPECT_EQ(ColumnInsert(u"Freq.", false), u"Rel(\"Freq.\")");
    EXPECT_EQ(ColumnInsert(u"Freq.", true), u"RelC(\"Freq.\")");
    EXPECT_EQ(AbsoluteRowInsert(u"Freq.", 3), u"Abs(\"Freq.\";3)");
    // Joining the keys fixes their order in one comparison: digits at 0 to 9, the point at 10,
    // operators from 11 and the brackets last.
    UnicodeString keys;
    for (int key = 0; key < kKeypadKeys; ++key)
        keys += KeypadInsert(key);
    EXPECT_EQ(keys, u"0123456789.+-*/()");

    std::size_t cursor = 2;
    // The two selected characters at 2 are replaced and the item gets a blank on each side, so the
    // cursor moves by seven, from 2 to 9.
    EXPECT_EQ(InsertCalculatorItem(u"1 xx 2", cursor, 2, u"Sqrt("), u"1  Sqrt(  2");
    EXPECT_EQ(cursor, 9u);
    cursor = 99;
    // A cursor beyond the text is pulled back to its end, and false leaves out the surrounding
    // blanks.
    EXPECT_EQ(InsertCalculatorItem(u"12", cursor, 0, u"3", false), u"123");
    EXPECT_EQ(cursor, 3u);
}

TEST(GridColumnsLogicTest, ScreenWidthsInInchesAndCentimetres) {
    const struct {
        std::int32_t pixels, ppi;
        const char16_t* inches;
        const char16_t* centimetres;
    } cases[] = {
        {48, 96, u"0.50", u"1.3"},
        {96, 96, u"1.00", u"2.5"},
        {-96, 96, u"1.00", u"2.5"},
        {120, 120, u"1.00", u"2.5"},
    };
    // 48 pixels at 96 per inch are 0.50 inches or 1.27 cm, shown as 1.3. A negative width shows
    // without its sign.
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenWidthText(c.pixels, c.ppi, sm_inches), c.inches) << c.pixels;
        EXPECT_EQ(ScreenWidthText(c.pixels, c.ppi, sm_centimetres), c.centimetres) << c.pixels;
    }
    EXPECT_EQ(PixelsOfScreenWidth(0.5, 96, sm_inches), 48);
    EXPECT_EQ(PixelsOfScreenWidth(2.54, 96, sm_centimetres), 96);
    // The unit passed is the one converted into, so the number given is in the other unit.
    EXPECT_DOUBLE_EQ(ConvertedScreenWidth(1.0, sm_centimetres), 2.54);
    EXPECT_DOUBLE_EQ(ConvertedScreenWidth(2.54, sm_inches), 1.0);
}

TEST(GridColumnsLogicTest, ThresholdsShowThreeSignificantDigitsOrNone) {
    EXPECT_EQ(NoThresholdText(), u"-999999.0");
    EXPECT_EQ(ThresholdText(-999999.0f), u"-999999.0");
    // Values far below the no-threshold number show the same text as the number itself.
    EXPECT_EQ(ThresholdText(-5e7f), u"-999999.0");
    EXPECT_EQ(ThresholdText(0.12345f), u"0.123");
    EXPECT_EQ(ThresholdText(12.0f), u"12");
    const std::vector<UnicodeString> items = ThresholdItems();
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items[0], u"-999999.0");
    EXPECT_EQ(items[1], u"0.0");
    EXPECT_EQ(items[2], u"0.1");
    EXPECT_EQ(items[14], u"0.0000000000001");
}

// Builds headings from texts alone. Each records its starting position in original_column; other
// fields keep their defaults.
TGrid_header_array Headings(std::initializer_list<const char16_t*> texts) {
    TGrid_header_array headings;
    std::int16_t original = 0;
    for (const char16_t* text : texts) {
        TGrid_head32 head;
        head.heading = text;
        head.original_column = original++;
        headings.push_back(head);
    }
    return headings;
}

TEST(GridColumnsLogicTest, TheNumberColumnNeverMovesAndNothingMovesIntoIt) {
    const struct {
        std::int32_t index;
        bool up;
        std::int32_t moved_to;
        std::vector<const char16_t*> order;
    } cases[] = {
        {0, false, -1, {u"N", u"Word", u"Freq.", u"%"}}, {1, true, -1, {u"N", u"Word", u"Freq.", u"%"}},
        {1, false, 2, {u"N", u"Freq.", u"Word", u"%"}},  {3, true, 2, {u"N", u"Word", u"%", u"Freq."}},
        {3, false, -1, {u"N", u"Word", u"Freq.", u"%"}},
    };
    for (const auto& c : cases) {
        TGrid_header_array headings = Headings({u"N", u"Word", u"Freq.", u"%"});
        // The result is the new index, or -1 when the move is refused, and then the order must be
        // unchanged. The array is rebuilt for each case because the move edits it in place.
        EXPECT_EQ(MoveHeading(headings, c.index, c.up), c.moved_to) << c.index << c.up;
        for (std::size_t i = 0; i < headings.size(); ++i)
            EXPECT_EQ(headings[i].heading, c.order[i]) << c.index << c.up;
    }
}

TEST(GridColumnsLogicTest, AlignmentChangesOnlyThePlainAlignments) {
    TGrid_header_array headings = Headings({u"N", u"Word", u"Freq."});
    headings[1].alignment = 2;
    headings[2].alignment = 4;
    // Headings 1 and 2 are both asked for, but the one holding alignment 4 keeps it; heading 0 is
    // not in the list and stays at 0.
    AlignHeadings(headings, {1, 2}, 1);
    EXPECT_EQ(headings[0].alignment, 0);
    EXPECT_EQ(headings[1].alignment, 1);
    EXPECT_EQ(headings[2].alignment, 4);
}

TEST(GridColumnsLogicTest, OnlyExtraSetColumnsMayBeDeleted) {
    TGrid_header_array headings = Headings({u"N", u"Word", u"Set", u"Set 2", u"f(x)"});
    headings[3].extra_computed = 1;
    headings[3].extra_column_type = tnc_extra_set;
    headings[4].extra_computed = 1;
    headings[4].extra_column_type = tnc_parsed_float;
    // The list's own Set column is not computed.
    headings[2].extra_column_type = tnc_extra_set;
    const std::vector<TDeletableSetColumn> columns = DeletableSetColumns(headings);
    ASSERT_EQ(columns.size(), 1u);
    // Both the computed flag and the extra set type are needed, which leaves only index 3, a
    // position in the full array.
    EXPECT_EQ(columns[0].heading_index, 3);
    EXPECT_EQ(columns[0].heading, u"Set 2");
}

TEST(GridColumnsLogicTest, AnyDifferenceInAHeadingCountsAsAChange) {
    const TGrid_header_array start = Headings({u"N", u"Word"});
    TGrid_header_array same = start;
    EXPECT_FALSE(HeadingsChanged(start, same));
    // Each copy differs from the start in one respect only, so a comparison that skipped texts,
    // hints, decimals or the count would fail here.
    TGrid_header_array changes[4] = {start, start, start, start};
    changes[0][1].heading = u"Words";
    changes[1][1].hint = u"a hint";
    changes[2][1].decimals = 2;
    changes[3].pop_back();
    for (const auto& changed : changes)
        EXPECT_TRUE(HeadingsChanged(start, changed));
}

} // namespace
} // namespace kn
