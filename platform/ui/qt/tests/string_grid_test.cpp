// The string grid: cells that hold a text and an object, and the default
// drawing of a cell's text.
#include "platform/ui/qt/string_grid.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kn {
namespace {

class StringGridTest : public ::testing::Test {
protected:
    StringGridTest() : app(App()), grid(nullptr) {
        grid.resize(300, 200);
        grid.SetColCount(3);
        grid.SetRowCount(4);
        grid.SetDefaultRowHeight(24);
        for (int c = 0; c < 3; ++c)
            grid.SetColWidths(c, 80);
        grid.SetColor(0xFFFFFF);
        grid.show();
    }
    // Dark pixels inside a cell.
    int DarkPixels(const QImage& image, int col, int row) {
        const TRect r = grid.CellRect(col, row);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++n;
        return n;
    }
    QApplication& app;
    TStringGrid grid;
};

TEST_F(StringGridTest, CellsKeepTheirTextAndObjectAndCellsOutsideTheGridTakeNothing) {
    int marker = 0;
    grid.SetCells(2, 3, u"last");
    grid.SetObjects(1, 1, &marker);
    grid.SetCells(3, 0, u"beyond the columns");
    grid.SetCells(0, -1, u"above");
    EXPECT_EQ(grid.Cells(2, 3), u"last");
    EXPECT_EQ(grid.Objects(1, 1), &marker);
    EXPECT_EQ(grid.Cells(1, 1), u"");
    EXPECT_EQ(grid.Cells(3, 0), u"");
    EXPECT_EQ(grid.Cells(0, -1), u"");
    EXPECT_EQ(grid.Objects(9, 9), nullptr);
    // A cell that shrinks out of the grid reads as empty.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Cells(2, 3), u"");
}

TEST_F(StringGridTest, WithoutAHandlerEachCellShowsItsOwnText) {
    grid.SetCells(1, 2, u"WWWW");
    QImage image(grid.Widget()->size(), QImage::Format_RGB32);
    grid.PaintCells(image);
    EXPECT_GT(DarkPixels(image, 1, 2), 10);
    EXPECT_EQ(DarkPixels(image, 2, 2), 0);
    EXPECT_EQ(DarkPixels(image, 1, 1), 0);
}

} // namespace
} // namespace kn
