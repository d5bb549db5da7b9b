/*
 * Checks the rectangle helpers against fixed numbers: moving the sides, exchanging width and
 * height, turning a rect to portrait or landscape, and building one around a point. The tests
 * share no state and compare whole rects.
 */
#include "genpack1/Rectangle_utilities.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(Rectangle_utilities, ShrinkRectMovesEverySideIn) {
    EXPECT_EQ(ShrinkRect(Rect(0, 0, 100, 50), 10), Rect(10, 10, 90, 40));
    // A negative amount moves the sides outwards instead.
    EXPECT_EQ(ShrinkRect(Rect(10, 10, 20, 20), -5), Rect(5, 5, 25, 25));
}

TEST(Rectangle_utilities, InvertedRectKeepsTheCornerAndExchangesWidthAndHeight) {
    EXPECT_EQ(InvertedRect(Rect(5, 5, 25, 15)), Rect(5, 5, 15, 25));
    EXPECT_EQ(InvertedRect(InvertedRect(Rect(3, 7, 40, 9))), Rect(3, 7, 40, 9));
}

TEST(Rectangle_utilities, OrientedRectTurnsOnlyWhenTheShapeDisagrees) {
    struct Case {
        TRect rect;
        bool portrait;
        TRect expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 300, 200), true, Rect(0, 0, 200, 300)},
        {Rect(0, 0, 200, 300), true, Rect(0, 0, 200, 300)},
        {Rect(0, 0, 200, 300), false, Rect(0, 0, 300, 200)},
        {Rect(0, 0, 300, 200), false, Rect(0, 0, 300, 200)},
        {Rect(0, 0, 100, 100), true, Rect(0, 0, 100, 100)},
        // The edges are compared, not the sizes: right 600 lies before
        // bottom 6000, though this is the same shape as a 5400 x 3600 page.
        {Rect(600, 600, 4200, 6000), false, Rect(600, 600, 6000, 4200)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrientedRect(c.rect, c.portrait), c.expected)
            << c.rect.Left << "," << c.rect.Top << "," << c.rect.Right << "," << c.rect.Bottom;
    }
}

TEST(Rectangle_utilities, RectCentredOnPointAddsFivePercentRoundedHalfToEven) {
    // The sizes given are half sizes: 1.05 x 20 = 21 goes to either side of 100, giving 79 and
    // 121, while 1.05 x 10 = 10.5 rounds to the even 10.
    EXPECT_EQ(RectCentredOnPoint(Point(100, 100), 20, 10), Rect(79, 90, 121, 110));
    // 1.05 x 30 = 31.5 rounds to the even 32.
    EXPECT_EQ(RectCentredOnPoint(Point(0, 0), 30, 0), Rect(-32, 0, 32, 0));
}

} // namespace
} // namespace kn
