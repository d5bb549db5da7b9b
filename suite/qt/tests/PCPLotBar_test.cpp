/*
 * Paints the bar into a bitmap and reads back single pixel columns, so the check needs no visible
 * window. Column 10 lies clear of the ruler strip and shows only lines, while column 0 shows the
 * ruler when it is on.
 */
#include "platform/testing/qt_application.h"
#include "suite/qt/PCPLotBar.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGrey = 0x808080;

// The rows of column x whose pixel has the colour.
std::vector<int> RowsOf(const TBitmap& picture, int x, TColor colour) {
    std::vector<int> rows;
    for (int y = 0; y < picture.Height(); ++y)
        if (picture.Canvas().Pixel(x, y) == colour)
            rows.push_back(y);
    return rows;
}

TEST(PlotBar, DrawsALineAtEachPositionScaledToItsHeightAndNoneOutsideTheRange) {
    TestWidgetApplication("suite_ui_tests");
    TPCPLotBar bar(nullptr);
    bar.SetRange(1, 1001);
    bar.LineColour = kRed;
    bar.RulerColour = kGrey;
    // The last two positions, 0 and 2000, lie just below and well above the range and must leave
    // no row.
    for (int position : {1, 501, 1001, 0, 2000})
        bar.AddLine(position);
    TBitmap picture;
    picture.SetSize(20, 101);
    bar.SetShowRuler(false);
    bar.PaintOn(picture.Canvas(), 20, 101);
    EXPECT_EQ(RowsOf(picture, 10, kRed), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(RowsOf(picture, 0, kGrey), std::vector<int>{});

    // The ruler takes the left edge; the lines start beside it.
    bar.SetShowRuler(true);
    bar.PaintOn(picture.Canvas(), 20, 101);
    // The ruler's vertical stroke fills column 0, so all 101 rows are grey there.
    EXPECT_EQ(RowsOf(picture, 0, kGrey).size(), 101u);
    EXPECT_EQ(RowsOf(picture, 10, kRed), (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(bar.RowOfPosition(0, 101), -1);
}

} // namespace
} // namespace kn
