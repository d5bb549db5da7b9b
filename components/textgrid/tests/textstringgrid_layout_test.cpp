// The text string grid's rows: how slots interleave, which rows are
// measured and how high, headings, line numbers, the progress of a measuring
// pass, and the conversions between text positions and rows.
#include "components/textgrid/tests/textgrid_test_support.h"
#include "genpack1/Kdef_timing.h"

#include <algorithm>
#include <vector>

namespace kn {
namespace {

using test_support::GridLanguage;
using test_support::TextGridFixture;

// Text height 12 in the ten-pixel measuring: "one" on one line.
constexpr int kDefaultHeight = 12;
// One laid-out line: the text height and the drawer's interline spacing.
constexpr int kOneLine = 14;

class TextGridLayout : public TextGridFixture {};

TEST_F(TextGridLayout, TwoSlotsInterleaveWithBlankRowsOfTheDefaultHeightWhereASlotHasNoLine) {
    Fill(0, {u"a0", u"a1", u"a2"});
    Fill(1, {u"b0", u"", u"b2", u"b3", u"b4"});
    grid->SetupTheStrings(2, true, true);

    EXPECT_EQ(grid->RowCount(), 15);
    EXPECT_EQ(grid->DefaultRowHeight(), kDefaultHeight);
    struct Case {
        int row;
        int slot;
        int line;
        const char16_t* text; // nullptr: the slot has no such line
        int height;
    };
    const Case cases[] = {
        {0, 0, 0, u"a0", kOneLine},
        {1, 1, 0, u"b0", kOneLine},
        {3, 1, 1, u"", 9},
        {4, 0, 2, u"a2", kOneLine},
        {6, 0, 3, nullptr, kDefaultHeight},
        {7, 1, 3, u"b3", kOneLine},
        {8, 0, 4, nullptr, kDefaultHeight},
        {9, 1, 4, u"b4", kOneLine},
        {10, 0, 5, nullptr, kDefaultHeight},
        {14, 0, 7, nullptr, kDefaultHeight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const TTwoIntegers d = grid->RowNumberToStringlistNum(c.row);
        EXPECT_EQ(d.arraynum, c.slot);
        EXPECT_EQ(d.rownum, c.line);
        EXPECT_EQ(grid->StringlistNumToRowNum(c.slot, c.line), c.row);
        const TLineAndOK own = grid->GetTextOfRowForLanguage(c.row, c.slot);
        EXPECT_EQ(own.OK, c.text != nullptr);
        EXPECT_EQ(own.line, c.text != nullptr ? c.text : u"");
        EXPECT_FALSE(grid->GetTextOfRowForLanguage(c.row, 1 - c.slot).OK);
        EXPECT_EQ(grid->RowHeights(c.row), c.height);
    }
    EXPECT_EQ(grid->CharacterCountInRow(7), 2);
    EXPECT_EQ(grid->CharacterCountInRow(8), 0);
}

TEST_F(TextGridLayout, WithoutSlotsInUseNothingIsMeasuredOrDrawnAndTheConversionsGiveZeros) {
    Fill(0, {u"a0", u"a1"});
    grid->StringArray[0].lang_and_fname_RTL.filename = u"a.txt";
    grid->ComputeHeightsAndWidths(true);
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_EQ(grid->RowNumberToStringlistNum(5).rownum, 0);
    EXPECT_EQ(grid->RowNumberToStringlistNum(5).arraynum, 0);
    EXPECT_EQ(grid->CharacterCountInRow(0), 0);
    EXPECT_EQ(grid->FilenameFromRow(0), u"");
    EXPECT_EQ(grid->LanguageFromRow(0).lcid, 0u);
    EXPECT_EQ(grid->HighlightedRowMidCharacter(0), 0);
    EXPECT_FALSE(grid->GetTextOfRowForLanguage(0, 0).OK);

    grid->SetRowCount(3);
    grid->SetColWidths(1, 300);
    QImage image(grid->width(), grid->height(), QImage::Format_RGB32);
    grid->PaintCells(image);
    EXPECT_EQ(PaintedPixelsInCells(image), 0);
}

TEST_F(TextGridLayout, ALongLineWrapsOverSeveralLinesOfTheColumnWidth) {
    // 20 words of 4 letters: 1,000 pixels at 10 a character.
    UnicodeString long_line;
    for (int i = 0; i < 20; ++i)
        long_line += u"word ";
    Fill(0, {u"word", long_line.c_str()});
    grid->SetupTheStrings(1, false, true);
    EXPECT_EQ(grid->ColWidths(0), 0);
    EXPECT_EQ(grid->RowHeights(0), kOneLine);
    EXPECT_GE(grid->RowHeights(1), 3 * kOneLine);
}

// A line of n characters in words of two letters.
UnicodeString Words(size_t n) {
    UnicodeString s;
    while (s.size() < n)
        s += u"ab ";
    s.resize(n);
    if (s.back() == u' ')
        s.back() = u'a';
    return s;
}

TEST_F(TextGridLayout, AHeadingIsMeasuredAndDrawnBoldWithoutItsMarksAndTheNextRowIsRegularAgain) {
    Fill(0, {u"x"});
    grid->SetupTheStrings(1, false, true);
    // Room for the text: the measuring width (10 less than the column)
    // less the drawer's margin of one "M" on either side. A line of as many
    // characters as fit in regular type does not fit in bold.
    const int room = grid->ColWidths(1) - 10 - 2 * 10;
    const UnicodeString words = Words(static_cast<size_t>(room / 10));
    Fill(0, {(u"<b>" + words + u"</b>").c_str(), words.c_str(), (u"<b>" + words).c_str(), u"<b>Results</b>",
             u"Results", u"<b>Results"});
    grid->ComputeHeightsAndWidths(true);
    EXPECT_EQ(grid->RowHeights(0), 2 * kOneLine);
    EXPECT_EQ(grid->RowHeights(1), kOneLine);
    // The opening mark alone: not a heading, measured as it is, three
    // characters too wide for one line.
    EXPECT_EQ(grid->RowHeights(2), 2 * kOneLine);

    const QImage image = Paint();
    const int heading = DarkPixels(image, grid->CellRect(1, 3));
    const int plain = DarkPixels(image, grid->CellRect(1, 4));
    const int opening_only = DarkPixels(image, grid->CellRect(1, 5));
    EXPECT_GT(heading, plain + plain / 10);
    // The marks are not drawn: nothing right of the word in bold, from the
    // margin on (11 pixels a character, 7 characters).
    const TRect r = grid->CellRect(1, 3);
    EXPECT_EQ(DarkPixels(image, TRect{r.Left + 10 + 7 * 11 + 10, r.Top, r.Right, r.Bottom}), 0);
    // The opening mark alone is drawn as it is.
    EXPECT_GT(opening_only, plain + plain / 5);
    // The rows after a heading are regular: the drawer's typefaces are put
    // back after each row.
    EXPECT_EQ(grid->Displayer(0).GetBaseTypefaces(false), Ttypeface_Set{});
}

TEST_F(TextGridLayout, ASlotOfFontSizeZeroCountsForTheRowsButShowsNeitherNumbersNorText) {
    Fill(0, {u"shown", u"shown too", u"shown three"});
    Fill(1, {u"hidden", u"hidden too", u"hidden three"}, GridLanguage(u"French", 0));
    grid->SetupTheStrings(2, true, true);
    EXPECT_EQ(grid->RowCount(), 11);
    const QImage image = Paint();

    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const TRect number = grid->CellRect(0, row);
        const TRect text = grid->CellRect(1, row);
        if (row % 2 == 0) {
            EXPECT_GT(PaintedPixels(image, number), 0);
            EXPECT_GT(DarkPixels(image, text), 0);
        } else {
            EXPECT_EQ(PaintedPixels(image, number) + PaintedPixels(image, text), 0);
        }
    }
}

TEST_F(TextGridLayout, LinesAreNumberedFromOneWithThousandsSeparators) {
    TStringList& lines = Lines(0);
    for (int i = 0; i < 1235; ++i)
        lines.Add(u"x");
    grid->StringArray[0].lang_and_fname_RTL.language = GridLanguage(u"English");
    grid->SetupTheStrings(1, true, false);
    EXPECT_EQ(grid->ColWidths(0), 7 * 10);
    EXPECT_EQ(grid->ColWidths(0) + grid->ColWidths(1) + 2 * grid->GridLineWidth(), grid->width());
    EXPECT_EQ(grid->OneLineOfText(1234, true).num, u"<1,235><English>\t");

    // A number handler gives the texts and sizes the column by its answer
    // for the largest line count.
    std::vector<std::pair<int, int>> asked;
    grid->OnDrawNumberCell = [&asked](TObject*, TTwoIntegers d) {
        asked.emplace_back(d.rownum, d.arraynum);
        return UnicodeString(u"#") + UnicodeString(d.rownum == 1235 ? u"last" : u"");
    };
    grid->ComputeHeightsAndWidths(false);
    EXPECT_EQ(grid->ColWidths(0), 7 * 10);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(1235, 0));
    asked.clear();
    Paint();
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(0, 0)), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(1, 0)), asked.end());
}

class TextGridProgress : public TextGridFixture {
protected:
    // 400 pixels: a screenful of 50 rows at the minimum height of 8.
    TextGridProgress() : TextGridFixture(500, 400) {}
};

TEST_F(TextGridProgress, AMeasuringPassReportsAtEverySixteenthRowOfItsScreenfulOnly) {
    TStringList& lines = Lines(0);
    for (int i = 0; i < 100; ++i)
        lines.Add(u"line");
    grid->StringArray[0].lang_and_fname_RTL.language = GridLanguage(u"English");
    std::vector<int> percents;
    auto record = [&percents](int32_t percent) {
        percents.push_back(percent);
        return true;
    };
    grid->OnLoadProgress = TProgressChangedFunct::Of(record);
    grid->SetupTheStrings(1, true, true);
    ASSERT_EQ(grid->RowCount(), 105);
    EXPECT_EQ(percents, (std::vector<int>{15 * 100 / 105, 31 * 100 / 105, 47 * 100 / 105}));
    // Rows below the screenful keep the default height until shown.
    EXPECT_EQ(grid->RowHeights(50), kOneLine);
    EXPECT_EQ(grid->RowHeights(51), kDefaultHeight);

    // Scrolling beyond the measured window measures the next screenful,
    // where only rows with lines report.
    percents.clear();
    grid->SetTopRow(60);
    ASSERT_EQ(grid->TopRow(), 60);
    EXPECT_EQ(percents, (std::vector<int>{63 * 100 / 105, 79 * 100 / 105, 95 * 100 / 105}));
    EXPECT_EQ(grid->RowHeights(70), kOneLine);

    // Widths alone measure nothing.
    percents.clear();
    grid->ComputeHeightsAndWidths(false);
    EXPECT_TRUE(percents.empty());
}

TEST_F(TextGridLayout, ADataHiddenStateDrawsNoCell) {
    Fill(0, {u"text"});
    grid->SetupTheStrings(1, true, true);
    Global_Busy_Dont_Show_Data = true;
    const QImage hidden = Paint();
    Global_Busy_Dont_Show_Data = false;
    EXPECT_EQ(PaintedPixelsInCells(hidden), 0);
    const QImage shown = Paint();
    EXPECT_GT(DarkPixels(shown, grid->CellRect(1, 0)), 0);
}

// ---------------------------------------------------------------------------
// Positions and rows

TEST_F(TextGridLayout, TextPositionsAndRowsConvertBothWays) {
    // Two slots of 60 lines of 3 characters: each line of a slot is 5
    // characters with its line end, 10 bytes in two-byte text.
    for (int slot = 0; slot < 2; ++slot) {
        TStringList& lines = Lines(slot);
        for (int i = 0; i < 60; ++i)
            lines.Add(u"abc");
        grid->StringArray[static_cast<size_t>(slot)].lang_and_fname_RTL.language = GridLanguage(u"English");
    }
    grid->resize(500, 700);
    grid->SetupTheStrings(2, true, true);
    struct Case {
        int charnum;
        int slot;
        int row;
        int top;
        int mid_character;
    };
    const Case cases[] = {
        {0, 1, 1, 0, 3},       // the slot's first row, top row 0
        {0, 0, 0, 0, 3},       //
        {9, 0, 0, 0, 3},       // still inside line 0
        {10, 0, 2, 0, 8},      // line 1
        {125, 1, 25, 15, 63},  // line 12 of slot 1: row 25, 10 rows above shown
        {399, 0, 78, 68, 198}, // line 39
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charnum);
        grid->SetRow(grid->RowCount() - 1);
        grid->SetHighlightedRowTo(c.charnum, c.slot);
        EXPECT_EQ(grid->Row(), c.row);
        EXPECT_EQ(grid->TopRow(), c.top);
        EXPECT_EQ(grid->HighlightedRowMidCharacter(c.slot), c.mid_character);
    }
    // Beyond the slot's text nothing moves.
    grid->SetRow(3);
    grid->SetHighlightedRowTo(600, 0);
    EXPECT_EQ(grid->Row(), 3);
    // The other slot's rows count nothing for this one.
    EXPECT_EQ(grid->HighlightedRowMidCharacter(0), 10);
}

TEST_F(TextGridLayout, UpAndDownStayInTheCurrentRowsSlotAndStopAtItsEnds) {
    Fill(0, {u"a0", u"a1", u"a2"});
    Fill(1, {u"b0", u"b1"});
    grid->SetupTheStrings(2, true, true);
    grid->SetRowTo(1, 0);
    EXPECT_EQ(grid->Row(), 1);
    grid->UpOneRow();
    EXPECT_EQ(grid->Row(), 1);
    grid->DownOneRow();
    EXPECT_EQ(grid->Row(), 3);
    grid->DownOneRow();
    EXPECT_EQ(grid->Row(), 3);
    grid->SetRowTo(0, 2);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->ArrayRowFromRow(), 2);
    grid->DownOneRow();
    EXPECT_EQ(grid->Row(), 4);
    grid->UpOneRow();
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->GetCurrentRowText().line, u"a1");

    grid->SelectLine(1, 1);
    grid->SelectLine(0, 0);
    grid->SelectLine(1, 1);
    const T1LongintList& marked = grid->SelectedRows();
    ASSERT_EQ(marked.Count(), 2);
    EXPECT_EQ(marked.GetAValue(0), 0);
    EXPECT_EQ(marked.GetAValue(1), 3);
}

} // namespace
} // namespace kn
