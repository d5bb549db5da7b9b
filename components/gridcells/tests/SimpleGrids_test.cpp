// The simple virtual grid of the dialogs: shares of the width, sorting by a
// click on a heading, the text of all cells and the painting of a cell; and
// the styled string grid.
#include "components/gridcells/GridHandlerU.h"
#include "genpack1/TMS_utils.h"
#include "platform/testing/qt_application.h"

#include <QImage>
#include <gtest/gtest.h>
#include <numeric>
#include <utility>
#include <vector>

namespace kn {
namespace {

// TColor keeps red in the low byte and blue in the high one, the reverse of Qt's QRgb.
constexpr TColor kRed = 0x0000FF;

// Shows a grid of 600 by 300 pixels with three headings that each ask for 30 percent. The sort
// handler is prepared but not attached, so a test can also click while the grid has none.
class SimpleVirtualGrid : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(600, 300);
        grid.show();
        grid.DefineHeaders({{u"Word", 30}, {u"Freq.", 30}, {u"Texts", 30}});
        // Notes each request as (column, ascending) in the order of the calls and agrees to it by
        // returning true.
        sorting = [this](void*, std::int32_t column, bool ascending) {
            sorts.emplace_back(column, ascending);
            return true;
        };
    }

    // The centre of a cell in client coordinates.
    std::pair<int, int> Centre(int col, int row) const {
        const TRect r = grid.CellRect(col, row);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    // Presses and releases at one point, so it is a click and not a drag. The centre keeps clear
    // of the column borders, where a press starts a resize.
    void ClickHeading(int col) {
        const auto [x, y] = Centre(col, 0);
        grid.MouseDownAt(mbLeft, 0, x, y);
        grid.MouseUpAt(mbLeft, 0, x, y);
    }
    int SumOfPercentages() const {
        return std::accumulate(grid.ColumnPercentages.begin(), grid.ColumnPercentages.end(), 0);
    }

    // Declared before the grid because members are built in this order and Qt needs its
    // application object before the first widget.
    QApplication& app = TestWidgetApplication("gridcells_tests");
    TKNSimpleVirtualGrid grid{nullptr};
    std::vector<std::pair<int, bool>> sorts;
    std::function<bool(void*, std::int32_t, bool)> sorting;
};

TEST_F(SimpleVirtualGrid, TheLastColumnTakesWhatTheOthersLeaveAndWidthsFollowTheShares) {
    EXPECT_EQ(grid.ColCount(), 3);
    // The last column asked for 30 but gets 100 - 30 - 30 = 40.
    EXPECT_EQ(grid.ColumnPercentages, (std::vector<std::int32_t>{30, 30, 40}));
    EXPECT_EQ(grid.GetHeaderHeading(1), u"Freq.");
    EXPECT_EQ(grid.GetHeaderHeading(3), u"");
    EXPECT_EQ(grid.GetHeaderHeading(-1), u"");
    const int client = grid.ClientWidth();
    ASSERT_GT(client, 500);
    int total = 0;
    for (int c = 0; c < 3; ++c)
        total += grid.ColWidths(c) + grid.GridLineWidth();
    // Each width is a whole number of pixels, so the sum may miss the client width by a little.
    EXPECT_NEAR(total, client, 2);
    EXPECT_NEAR(grid.ColWidths(2), client * 40 / 100 - 1, 1);
    // A wider grid keeps the shares.
    grid.resize(900, 300);
    grid.RecalculateWidths();
    EXPECT_NEAR(grid.ColWidths(0), grid.ClientWidth() * 30 / 100 - 1, 1);
    // Headings defined again keep the sort states of the columns kept.
    grid.ColumnSortAscends = {1, -1, 1};
    // Going from three columns to two drops the third sort state and keeps 1 and -1. The last
    // column asks for 10 and gets the 50 that the first one leaves.
    grid.DefineHeaders({{u"A", 50}, {u"B", 10}});
    EXPECT_EQ(grid.ColumnSortAscends, (std::vector<std::int32_t>{1, -1}));
    EXPECT_EQ(grid.ColumnPercentages, (std::vector<std::int32_t>{50, 50}));
}

TEST_F(SimpleVirtualGrid, ResizingAColumnWithTheMouseKeepsTheSharesAtAHundred) {
    int sized = 0;
    grid.On_ColSizing = [&](TObject*, int, int) { ++sized; };
    const TRect first = grid.CellRect(0, 0);
    const int y = (first.Top + first.Bottom) / 2;
    // The border right of column 0, dragged 97 pixels to the right.
    grid.MouseDownAt(mbLeft, 0, first.Right, y);
    grid.MouseMoveAt(ssLeft, first.Right + 97, y);
    grid.MouseUpAt(mbLeft, 0, first.Right + 97, y);
    EXPECT_EQ(sized, 1);
    EXPECT_EQ(SumOfPercentages(), 100);
    // 97 pixels are about 16 percent of a width near 600, so column 0 goes from 30 to about 46.
    // The last column pays for it, falling from 40 to about 24, and column 1 keeps its 30.
    EXPECT_GT(grid.ColumnPercentages[0], 40);
    EXPECT_EQ(grid.ColumnPercentages[1], 30);
    EXPECT_LT(grid.ColumnPercentages[2], 30);
    EXPECT_TRUE(sorts.empty());
}

TEST_F(SimpleVirtualGrid, TwoClicksOnAHeadingAskForDescendingThenAscending) {
    ClickHeading(1); // no handler: nothing changes
    EXPECT_TRUE(grid.UnSortedOnColumn(1));
    grid.On_CanSortTheColumn = TCanSortStringsOnColumn::Of(sorting);
    ClickHeading(1);
    ClickHeading(1);
    ClickHeading(2);
    // The click without a handler left no trace, so the first recorded request is still the
    // descending one. Column 2 also starts with descending, although column 1 was left ascending.
    EXPECT_EQ(sorts, (std::vector<std::pair<int, bool>>{{1, false}, {1, true}, {2, false}}));
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_FALSE(grid.UnSortedOnColumn(1));
    EXPECT_TRUE(grid.UnSortedOnColumn(0));
    // There is no column 3, and such an index answers false rather than counting as unsorted.
    EXPECT_FALSE(grid.UnSortedOnColumn(3));
    // A click in a data row does not sort.
    grid.On_GetVirtualRows = [](TCustomDrawGrid*) { return 4; };
    // The handler's four rows must be taken over before the click, as the centre of row 2 is
    // looked up next.
    grid.SetRowCountAndLineHeight();
    const auto [x, y] = Centre(1, 2);
    grid.MouseDownAt(mbLeft, 0, x, y);
    grid.MouseUpAt(mbLeft, 0, x, y);
    EXPECT_EQ(sorts.size(), 3u);
}

TEST_F(SimpleVirtualGrid, AllTextIsTheHeadingsThenOneLinePerRowEvenWithoutAHandler) {
    grid.On_GetVirtualRows = [](TCustomDrawGrid*) { return 2; };
    grid.SetRowCountAndLineHeight();
    EXPECT_EQ(grid.RowCount(), 3);
    // Without a data handler each row is three empty cells, which leaves its two tabs. Lines are
    // parted by CR LF, with none after the last.
    EXPECT_EQ(grid.AllText(), u"Word\tFreq.\tTexts\r\n\t\t\r\n\t\t");
    // The handler counts data rows from 0, so the first row under the heading is asked for as row
    // 0.
    grid.On_GetData = [](std::int32_t col, std::int32_t row) {
        return TStringColourAndAlignment{u"c" + IntToStr(col) + u"r" + IntToStr(row), 0, al_left};
    };
    EXPECT_EQ(grid.AllText(), u"Word\tFreq.\tTexts\r\nc0r0\tc1r0\tc2r0\r\nc0r1\tc1r1\tc2r1");
}

TEST_F(SimpleVirtualGrid, RowHeightFollowsTheLinesPerEntryAndTheGridNeverScrollsSideways) {
    grid.SetUsefulItemHeight();
    const int one = grid.DefaultRowHeight();
    EXPECT_GT(one, 0);
    grid.SetLinesPerEntry(2);
    grid.SetUsefulItemHeight();
    // The height of one line was measured above, so the check does not depend on the font in use.
    EXPECT_EQ(grid.DefaultRowHeight(), 2 * one);
    // Four columns of 50 ask for twice the width, yet the request below to start at column 2
    // leaves the first column at 0.
    grid.DefineHeaders({{u"a", 50}, {u"b", 50}, {u"c", 50}, {u"d", 50}});
    grid.SetLeftCol(2);
    EXPECT_EQ(grid.LeftCol(), 0);
}

TEST_F(SimpleVirtualGrid, ADataCellShowsItsTextInItsColourAtItsAlignment) {
    grid.On_GetVirtualRows = [](TCustomDrawGrid*) { return 1; };
    grid.SetRowCountAndLineHeight();
    TStringColourAndAlignment cell{u"WWWW", kRed, al_right};
    // Captures the cell by reference, so the change of alignment further down reaches the next
    // paint without a new handler.
    grid.On_GetData = [&](std::int32_t col, std::int32_t) {
        return col == 1 ? cell : TStringColourAndAlignment{};
    };
    // Scans pixel columns from left to right and gives the x of the first one holding a mostly red
    // pixel, or -1 when there is none. The loose limits also accept the blended edges of smoothed
    // letters.
    const auto reddish = [](const QImage& image, const TRect& r) {
        int left = -1;
        for (int x = r.Left; x < r.Right; ++x)
            for (int y = r.Top; y < r.Bottom; ++y) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 150 && qGreen(p) < 100 && qBlue(p) < 100)
                    return left = x;
            }
        return left;
    };
    const TRect r = grid.CellRect(1, 1);
    QImage image(grid.width(), grid.height(), QImage::Format_RGB32);
    grid.PaintCells(image);
    const int right_start = reddish(image, r);
    ASSERT_GE(right_start, 0);
    // Column 1 is about 180 pixels wide, so four letters fit in half of it and their left edge
    // shows which side they are aligned to.
    EXPECT_GT(right_start, (r.Left + r.Right) / 2);
    EXPECT_EQ(reddish(image, grid.CellRect(0, 1)), -1);
    cell.alignment = al_left;
    grid.PaintCells(image);
    const int left_start = reddish(image, r);
    ASSERT_GE(left_start, 0);
    EXPECT_LT(left_start, (r.Left + r.Right) / 2);
}

TEST(KNStringGrid, StyleSetsTheColoursAndTellsTheOwner) {
    TestWidgetApplication("gridcells_tests");
    TKNStringGrid grid(nullptr);
    int told = 0;
    grid.On_StyleChanged = [&](TObject* sender) {
        // The sender must be this very grid, so that one handler could serve several.
        EXPECT_EQ(sender, &grid);
        ++told;
    };
    grid.SetCells(1, 1, u"x");
    EXPECT_EQ(grid.Cells(1, 1), u"x");
    EXPECT_EQ(grid.Cells(2, 1), u"");
    for (TTMSStyleNumber style : {0, 5}) {
        grid.SetComponentStyle(style);
        EXPECT_EQ(grid.Color(), GetABaseTMSBackgroundColour(style));
        EXPECT_EQ(grid.GradientStartColor, GetABaseTMSGradientBackgroundLightColour(style));
        EXPECT_EQ(grid.GradientEndColor, GetABaseTMSGradientBackgroundDarkColour(style));
    }
    // One notice for each of the two style calls; setting the cell text above sent none.
    EXPECT_EQ(told, 2);
}

} // namespace
} // namespace kn
