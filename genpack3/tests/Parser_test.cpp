/*
 * Takes formulas from typed text to computed value through a single handler: Add translates a
 * string and returns its index in the handler's parallel lists, and Value evaluates that index for
 * a grid row. Column references are answered by a test value node that logs each request in a
 * global list, so tests that inspect the log clear it just before evaluating. Formulas that cannot
 * be built give -999999, while arithmetic faults raise an exception. The last tests pin the
 * stream's byte layout and the renumbering of formulas against a heading array.
 */
#include "genpack1/Kdef.h"
#include "genpack3/Parser.h"
#include "genpack3/headingsU.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace kn {
namespace {

// What the test list's value nodes were asked for.
struct TRequest {
    // The list pointer given to GetComputedValue, expected to arrive here unchanged.
    void* from;
    std::int32_t col;
    std::int32_t row;
    bool cumulative;
};
// Nodes are made through a plain function pointer, which cannot carry a reference to the fixture,
// so the log is global. The fixture's constructor empties it for each test.
std::vector<TRequest> g_requests;

// A list's value class: column 3 holds 0.25 in every row, other columns the
// row number.
class TTestValuNode : public TValuNode {
public:
    using TValuNode::TValuNode;
    long double GetValueElsewhere(void* from, bool cumulative) override {
        g_requests.push_back({from, col, row, cumulative});
        return col == 3 ? 0.25L : row;
    }
};
constexpr TValue_Ref kTestValues = &MakeValuNode<TTestValuNode>;

class ParserTest : public ::testing::Test {
protected:
    // Freq. is added first but has original column 3, so a lookup that returned a heading's
    // position instead of its original column would be noticed.
    ParserTest() : headings(lt_word_list) {
        TGrid_head32 freq{};
        freq.heading = u"Freq.";
        freq.original_column = 3;
        headings.AddOne(freq);
        TGrid_head32 word{};
        word.heading = u"Word";
        word.original_column = 1;
        headings.AddOne(word);
        g_requests.clear();
    }

    // Relies on the translation appending to the end of the lists, so the newest index is the
    // count less one. If the translation throws, no index is returned.
    int Add(const UnicodeString& typed) {
        handler.Translate_A_String(headings, typed);
        return handler.Translated_Strings.Count() - 1;
    }
    float Value(int which, std::int32_t row = 0) {
        TNumberDisplayAndSinglesRec rec;
        // An arbitrary marker: evaluation has to leave source_value alone, which is checked after
        // the call.
        rec.source_value = 42;
        handler.GetComputedValue(which, &list_object, kTestValues, row, 0, rec);
        EXPECT_EQ(rec.source_value, 42) << "only the computed value is set";
        return rec.computed_value;
    }

    TGridHeaderList headings;
    TParseFormulaHandler handler;
    int list_object = 0;
};

// There is no operator precedence: 1+2*3 is (1+2)*3 = 9. A minus sign without a left operand
// becomes 0-, so 2*-3 is worked out as (2*0)-3 = -3. Of two operators in a row the later one
// counts, making 2+*3 equal 6, and a trailing operator is dropped.
TEST_F(ParserTest, OperatorsCombineLeftToRightAndFunctionsTakeTheNextOperand) {
    struct Case {
        const char16_t* typed;
        float expected;
    } const cases[] = {
        {u"1+2*3", 9},         {u"2+(3*4)", 14},
        {u"10-4-3", 3},        {u"8/2/2", 2},
        {u"-(2+1)", -3},       {u"-3", -3},
        {u"2*-3", -3},         {u"4÷2", 2},
        {u"[1+1]×3", 6},       {u"1·5*2", 3},
        {u"Sqr(3)+1", 10},     {u"Sqrt(16)+(9)", 13},
        {u"2*Sqrt 16", 8},     {u"2+*3", 6},
        {u"Exp(0)", 1},        {u"Log(1)", 0},
        {u"Cos(0)+Sin(0)", 1}, {u"2 * (3 + 4)", 14},
        {u"((2))", 2},         {u"2+", 2},
        {u".5+5.", 5.5f},      {u"(pi)", float(std::numbers::pi)},
    };
    // All formulas are added before the first is evaluated, so index i of the handler matches
    // cases[i].
    for (const Case& c : cases)
        Add(c.typed);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_FLOAT_EQ(Value(i), cases[i].expected) << "formula " << i;
}

// The original form loses its spaces but keeps the typed names and brackets. The translated form
// holds one control character per function name, round brackets, and a 0 before a leading minus.
// The longer names RelC and Sqrt must be recognised before Rel and Sqr, or a stray C or t would be
// left over.
TEST_F(ParserTest, TranslatesTypedTextIntoTheInternalForm) {
    struct Case {
        const char16_t* typed;
        const char16_t* original;
        const char16_t* translated;
    } const cases[] = {
        {u"-(2+1)", u"-(2+1)", u"0-(2+1)"},
        {u"2 * -3", u"2*-3", u"2*0-3"},
        {u"[1+1]×3", u"[1+1]×3", u"(1+1)*3"},
        {u"RelC(2)+Rel(2)", u"RelC(2)+Rel(2)", u"\x14(2)+\x1B(2)"},
        {u"Sqrt(2)*Sqr(2)", u"Sqrt(2)*Sqr(2)", u"\x15(2)*\x1A(2)"},
        {u"[pi]", u"[pi]", u"\x13"},
        {u"Exp Sin Cos Log Abs", u"ExpSinCosLogAbs", u"\x16\x17\x18\x19\x1C"},
    };
    for (const Case& c : cases) {
        int i = Add(c.typed);
        EXPECT_EQ(handler.Original_Strings[i], c.original);
        EXPECT_EQ(handler.Translated_Strings[i], c.translated);
    }
    EXPECT_TRUE(handler.NewStringAdded);
}

// A quoted heading is replaced by its original column number in the stored text as well, so the
// formula no longer depends on the heading's wording. A quoted # and number gives that number
// without needing a heading, and an unknown name leaves nothing behind.
TEST_F(ParserTest, QuotedColumnNamesBecomeTheirOriginalColumns) {
    int rel = Add(u"Rel(\"Freq.\")*100");
    EXPECT_EQ(handler.Original_Strings[rel], u"Rel(3)*100");
    // Column 3 holds 0.25, so the product is 0.25*100 = 25.
    EXPECT_FLOAT_EQ(Value(rel), 25);
    int hash = Add(u"Rel(\"#7\")");
    EXPECT_EQ(handler.Original_Strings[hash], u"Rel(7)");
    int unknown = Add(u"2+\"Nope\"");
    EXPECT_EQ(handler.Original_Strings[unknown], u"2+");
    int twice = Add(u"\"Word\"+\"Freq.\"");
    EXPECT_EQ(handler.Original_Strings[twice], u"1+3");
}

TEST_F(ParserTest, AnUnclosedQuoteRaisesErrorSevenAndChangesNeitherList) {
    try {
        handler.Translate_A_String(headings, u"\"Freq");
        FAIL() << "no error raised";
    } catch (const EParseError& e) {
        EXPECT_EQ(e.Message, u"\"Freq won't work:\r - Freq - quotes (\") used for Column names only");
    }
    // Both lists must stay the same length, because one index addresses the typed and the
    // translated form of a formula.
    EXPECT_EQ(handler.Original_Strings.Count(), 0);
    EXPECT_EQ(handler.Translated_Strings.Count(), 0);
}

TEST_F(ParserTest, AFormulaThatCannotBeBuiltIsNotApplicableWhileTheOthersKeepTheirValues) {
    int good = Add(u"1+1");
    EXPECT_FLOAT_EQ(Value(good), 2);
    for (const char16_t* bad : {u"(1)(2)", u"*3", u"", u"()", u"(1", u"1)", u"abc", u"1.2.3", u"3;", u"3;1.5",
                                u"Sqrt", u"2+(Sqrt)", u"2+(;)"}) {
        int i = Add(bad);
        EXPECT_EQ(Value(i), -999999.0f) << i;
        EXPECT_EQ(Value(i), -999999.0f) << "still faulty on the next cell";
    }
    // The evaluation just before this was of a bad formula, so the flag is still set. The good
    // formula evaluated next shows that the flag does not block others.
    EXPECT_TRUE(handler.faulty);
    EXPECT_FLOAT_EQ(Value(good), 2);
    EXPECT_FLOAT_EQ(Value(Add(u"3*3")), 9);
}

// An operand right after a finished one (a function applied, or two operands
// combined) has no operator to join it: the formula cannot be built, and no
// node dropped on the way is touched when later rows are evaluated.
TEST_F(ParserTest, AnOperandAfterAFinishedOperandWithoutAnOperatorIsFaulty) {
    for (const char16_t* bad : {u"Sqrt*5(6)", u"5+6(7)", u"Sqr(2)(3)", u"Sqrt(4)8", u"(2)Sqrt(4)(1)"}) {
        // The count before Add equals the index the formula is about to get.
        SCOPED_TRACE(testing::Message() << static_cast<int>(handler.Translated_Strings.Count()));
        const int i = Add(bad);
        for (std::int32_t row : {0, 1, 2})
            EXPECT_EQ(Value(i, row), -999999.0f) << "row " << row;
    }
    EXPECT_FLOAT_EQ(Value(Add(u"Sqrt(4)*8")), 16);
}

// With one formula stored, -1 lies below the valid range and 1 just past its end.
TEST_F(ParserTest, FormulasThatDoNotExistAreNotApplicable) {
    Add(u"1");
    EXPECT_EQ(Value(-1), -999999.0f);
    EXPECT_EQ(Value(1), -999999.0f);
    EXPECT_FLOAT_EQ(Value(0), 1);
}

// Differs from the empty formula and from (), which are not applicable: here a semicolon closes a
// level that holds nothing, and that level counts as 1.
TEST_F(ParserTest, AFormulaLevelWithNothingInItGivesOne) {
    EXPECT_FLOAT_EQ(Value(Add(u";5")), 1);
}

TEST_F(ParserTest, AFormulaIsEvaluatedFromItsFirst255Bytes) {
    UnicodeString typed = u"1";
    // Builds 150 ones joined by 149 plus signs, 299 characters. The first 255 hold 128 ones and
    // 127 plus signs, so the sum is 128 and not 150.
    for (int i = 0; i < 149; ++i)
        typed += u"+1";
    EXPECT_FLOAT_EQ(Value(Add(typed)), 128);
}

TEST_F(ParserTest, FloatingPointFaultsRaiseMathsError) {
    // The last product is 1e39, which fits a double but exceeds the largest float, about 3.4e38,
    // so narrowing to the float result counts as a fault too.
    for (const char16_t* typed : {u"1/0", u"0/0", u"Sqrt(0-1)", u"Log(0)", u"Exp(100000)",
                                  u"1000000000000*1000000000000*1000000000000*1000"}) {
        int i = Add(typed);
        try {
            Value(i);
            ADD_FAILURE() << "no error for formula " << i;
        } catch (const EParseError& e) {
            EXPECT_EQ(e.Message, u"maths error");
        }
    }
}

TEST_F(ParserTest, ColumnReferencesReadTheCellsRowOrTheRowGiven) {
    int current = Add(u"Rel(4)");
    EXPECT_FLOAT_EQ(Value(current, 10), 10);
    EXPECT_FLOAT_EQ(Value(current, 11), 11) << "the row follows the cell on every evaluation";
    int fixed = Add(u"Rel(4;5)");
    EXPECT_FLOAT_EQ(Value(fixed, 10), 5);
    // A row that is not a plain number is ignored, and the reference falls back to the cell's own
    // row, 12.
    int dropped = Add(u"Rel(4;5C)");
    EXPECT_FLOAT_EQ(Value(dropped, 12), 12);
    int cumulative = Add(u"RelC(4)");
    g_requests.clear();
    Value(cumulative, 3);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].from, &list_object);
    EXPECT_EQ(g_requests[0].col, 4);
    EXPECT_TRUE(g_requests[0].cumulative);
    int absolute = Add(u"Abs(2.5)"); // the column rounds halves to even
    g_requests.clear();
    Value(absolute, 3);
    ASSERT_EQ(g_requests.size(), 1u);
    EXPECT_EQ(g_requests[0].col, 2);
    EXPECT_FALSE(g_requests[0].cumulative);
}

TEST_F(ParserTest, FormulaStreamRoundTripsWithExactBytes) {
    Add(u"1+1");
    TMemoryStream stream;
    EXPECT_TRUE(handler.SaveToStream(stream));
    // A four-byte count, low byte first, then the original and the translated string, each with a
    // length byte in front: 3 and the characters 1+1, twice.
    const std::vector<std::uint8_t> expected = {0x01, 0x00, 0x00, 0x00, 0x03, 0x31,
                                                0x2B, 0x31, 0x03, 0x31, 0x2B, 0x31};
    ASSERT_EQ(stream.Size(), std::int64_t(expected.size()));
    EXPECT_EQ(0, std::memcmp(stream.Memory(), expected.data(), expected.size()));

    TParseFormulaHandler read;
    // Gives the reader a formula beforehand, so the checks show that reading replaces the lists
    // and resets NewStringAdded.
    read.Translate_A_String(headings, u"7");
    // Writing left the position at the end of the stream.
    stream.SetPosition(0);
    EXPECT_TRUE(read.ReadFromStream(stream));
    EXPECT_FALSE(read.NewStringAdded);
    ASSERT_EQ(read.Original_Strings.Count(), 1);
    EXPECT_EQ(read.Original_Strings[0], u"1+1");
    TNumberDisplayAndSinglesRec rec;
    read.GetComputedValue(0, nullptr, TValuNodeClass, 0, 0, rec);
    EXPECT_FLOAT_EQ(rec.computed_value, 2);
}

TEST_F(ParserTest, AHandlerWithoutFormulasWritesFourZeroBytesAndReportsFalse) {
    TMemoryStream stream;
    EXPECT_FALSE(handler.SaveToStream(stream));
    ASSERT_EQ(stream.Size(), 4);
    EXPECT_EQ(*static_cast<const std::int32_t*>(stream.Memory()), 0);
}

TEST_F(ParserTest, ACountTheStreamCannotHoldReadsFalseWithEmptyLists) {
    for (std::int32_t n : {-1, 1000}) {
        TMemoryStream stream;
        stream.WriteBuffer(&n, sizeof n);
        // The literal is split because a hex escape takes every hex digit that follows: \x01
        // directly before 1 would be read as a single character. The four bytes make two
        // one-character strings, far fewer than 1000.
        stream.WriteBuffer("\x01"
                           "1\x01"
                           "1",
                           4);
        stream.SetPosition(0);
        // Refills the lists on each pass, so that finding them empty afterwards is due to the
        // failed read.
        Add(u"1");
        EXPECT_FALSE(handler.ReadFromStream(stream)) << n;
        EXPECT_EQ(handler.Original_Strings.Count(), 0);
        EXPECT_EQ(handler.Translated_Strings.Count(), 0);
    }
}

TEST_F(ParserTest, MatchToRemovesFormulasOfComputedHeadingsAndRenumbersTheRest) {
    Add(u"1+1");
    Add(u"5");
    // Evaluates index 0 before the removal, so a result kept from the old formula would show up in
    // the last check.
    EXPECT_FLOAT_EQ(Value(0), 2);
    TGrid_header_array array(2);
    // Both headings spell a stored formula, but extra_computed is set just for the first. The
    // formula 5 therefore survives and moves from index 1 to 0.
    array[0].heading = u"1+1";
    array[0].extra_computed = 1;
    array[1].heading = u"5";
    array[1].extra_computed = 0;
    Global_Update_Parser = true;
    handler.MatchTo(array);
    EXPECT_FALSE(Global_Update_Parser);
    ASSERT_EQ(handler.Original_Strings.Count(), 1);
    EXPECT_EQ(handler.Translated_Strings.Count(), 1);
    EXPECT_FLOAT_EQ(Value(0), 5);
}

} // namespace
} // namespace kn
