// The draw grid that holds no cells: rows of other heights kept sparsely,
// the cell under a point and the rectangle of a cell, scrolling, selection,
// drawing states and painting through OnDrawCell.
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

class DrawGridTest : public ::testing::Test {
protected:
    DrawGridTest() {
        App();
        grid = std::make_unique<TDrawGrid>(nullptr);
        grid->resize(400, 300);
        grid->show();
        grid->SetGridLineWidth(1);
        grid->SetDefaultRowHeight(20);
        grid->SetColCount(3);
        for (int c = 0; c < 3; ++c)
            grid->SetColWidths(c, 50);
    }
    std::unique_ptr<TDrawGrid> grid;
};

TEST_F(DrawGridTest, AMillionRowsWithSomeOfOtherHeightsMapToPixelsBothWays) {
    grid->SetRowCount(1000000);
    grid->SetRowHeights(10, 45);
    grid->SetRowHeights(500000, 5);
    grid->SetRowHeights(999998, 100);
    EXPECT_EQ(grid->RowHeightOverrides(), 3);
    EXPECT_EQ(grid->RowHeights(10), 45);
    EXPECT_EQ(grid->RowHeights(11), 20);
    // Setting the row's height back to the data height forgets it.
    grid->SetRowHeights(10, 20);
    EXPECT_EQ(grid->RowHeightOverrides(), 2);
    grid->SetRowHeights(10, 45);

    // Every row's rectangle holds the row, and a point in it finds it again.
    for (int top : {1, 5, 11, 499990, 999990}) {
        grid->SetTopRow(top);
        SCOPED_TRACE(grid->TopRow());
        for (int r = grid->TopRow(); r < grid->TopRow() + grid->VisibleRowCount() && r < grid->RowCount();
             ++r) {
            const TRect rect = grid->CellRect(1, r);
            ASSERT_EQ(rect.Height(), grid->RowHeights(r)) << r;
            if (rect.Height() == 0)
                continue;
            const TGridCoord first = grid->MouseCoord(rect.Left, rect.Top);
            const TGridCoord last = grid->MouseCoord(rect.Right - 1, rect.Bottom - 1);
            EXPECT_EQ(first.Y, r);
            EXPECT_EQ(last.Y, r);
            EXPECT_EQ(first.X, 1);
            // The grid line below the row still counts as the row.
            EXPECT_EQ(grid->MouseCoord(rect.Left, rect.Bottom).Y, r);
        }
    }
    // The fixed row stays at the top whatever is scrolled.
    EXPECT_EQ(grid->CellRect(1, 0).Top, 0);
    EXPECT_EQ(grid->CellRect(1, 1).Height(), 0); // scrolled away
}

TEST_F(DrawGridTest, TheTopRowStopsWhereTheLastRowsFillThePage) {
    grid->SetRowCount(100);
    grid->SetTopRow(1000);
    const int top = grid->TopRow();
    EXPECT_LT(top, 100);
    // The last row is shown whole, and one row further up would not fit.
    const TRect last = grid->CellRect(1, 99);
    ASSERT_GT(last.Height(), 0);
    EXPECT_EQ(grid->MouseCoord(0, 0).Y, 0);
    grid->SetTopRow(-5);
    EXPECT_EQ(grid->TopRow(), 1);
}

// A grid made without fixed rows or columns, larger than it shows, starts
// with its first row and column in sight (not scrolled by the one fixed row
// and column a new grid has).
TEST_F(DrawGridTest, WithoutFixedRowsAndColumnsTheFirstRowAndColumnShowUntilScrolled) {
    grid->SetColCount(20);
    grid->SetRowCount(100);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_EQ(grid->TopRow(), 0);
    grid->SetLeftCol(3);
    grid->SetTopRow(7);
    // Scrolled by the user, the grid stays where it was.
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    EXPECT_EQ(grid->LeftCol(), 3);
    EXPECT_EQ(grid->TopRow(), 7);
}

TEST_F(DrawGridTest, CellsAreDrawnWithTheirStates) {
    grid->SetRowCount(50);
    struct Drawn {
        int col, row;
        TGridDrawState state;
    };
    std::vector<Drawn> drawn;
    struct Receiver : TObject {
        std::vector<Drawn>* out;
        void Draw(TObject*, int c, int r, TRect, TGridDrawState s) { out->push_back(Drawn{c, r, s}); }
    } receiver;
    receiver.out = &drawn;
    grid->OnDrawCell = TDrawCellEvent(&receiver, &Receiver::Draw);
    grid->SetRow(3);
    grid->SetCol(2);
    QImage image(grid->width(), grid->height(), QImage::Format_RGB32);
    grid->PaintCells(image);
    ASSERT_FALSE(drawn.empty());
    int visible_rows = 0;
    for (const Drawn& d : drawn) {
        if (d.col == 0)
            ++visible_rows;
        const bool fixed = d.col == 0 || d.row == 0;
        EXPECT_EQ((d.state & gdFixed) != 0, fixed) << d.col << "," << d.row;
        const bool current = d.col == 2 && d.row == 3;
        EXPECT_EQ((d.state & gdFocused) != 0, current) << d.col << "," << d.row;
        EXPECT_EQ((d.state & gdSelected) != 0, current) << d.col << "," << d.row;
    }
    // Only the rows on the page are drawn, not the fifty.
    EXPECT_LE(visible_rows, 300 / 21 + 2);
}

TEST_F(DrawGridTest, ClicksSelectCellsAndSizeColumnsByTheirEdges) {
    grid->SetRowCount(100);
    TGridOptions options = grid->Options();
    options.Include(goColSizing);
    grid->SetOptions(options);
    const TRect cell = grid->CellRect(2, 5);
    grid->MouseDownAt(mbLeft, ssLeft, cell.Left + 5, cell.Top + 5);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->GridState(), gsSelecting);
    grid->MouseUpAt(mbLeft, 0, cell.Left + 5, cell.Top + 5);
    EXPECT_EQ(grid->GridState(), gsNormal);

    const TRect heading = grid->CellRect(1, 0);
    grid->MouseDownAt(mbLeft, ssLeft, heading.Right, heading.Top + 3);
    EXPECT_EQ(grid->GridState(), gsColSizing);
    grid->MouseMoveAt(ssLeft, heading.Right + 30, heading.Top + 3);
    grid->MouseUpAt(mbLeft, 0, heading.Right + 30, heading.Top + 3);
    EXPECT_EQ(grid->ColWidths(1), 80);

    // Keys move the current cell; the wheel scrolls.
    grid->KeyDownWith(0x28, 0); // down
    EXPECT_EQ(grid->Row(), 6);
    grid->WheelAt(2, 0);
    EXPECT_EQ(grid->TopRow(), 7);
}

TEST_F(DrawGridTest, ADragBeginsOnlyAfterTheSystemDistance) {
    grid->SetRowCount(20);
    const TRect cell = grid->CellRect(1, 3);
    grid->MouseDownAt(mbLeft, ssLeft, cell.Left + 2, cell.Top + 2);
    grid->BeginDrag(false);
    grid->MouseMoveAt(ssLeft, cell.Left + 3, cell.Top + 2);
    EXPECT_FALSE(grid->Dragging());
    grid->MouseMoveAt(ssLeft, cell.Left + 2 + QApplication::startDragDistance(), cell.Top + 2);
    EXPECT_TRUE(grid->Dragging());
    grid->MouseUpAt(mbLeft, 0, cell.Left + 40, cell.Top + 2);
    EXPECT_FALSE(grid->Dragging());
}

} // namespace
} // namespace kn
