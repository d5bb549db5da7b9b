/*
 * Checks the number work behind a print preview: zoom choices, page sizes in pixels and the limits
 * of dragging. Zoom tests pass a list of entries in, and typed values may add one to it in order.
 * Page tests convert millimetres at a given resolution and round to the nearest pixel. The 100%
 * switch is tested with two calls on one state, since the second depends on the first.
 */
#include "platform/rtl/sysutils.h"
#include "tindral/frame/GridPrintPreviewU_logic.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(PrintPreviewZoomTest, TheZoomBoxStartsAtTheEntryNearestBelowTheZoom) {
    const std::vector<UnicodeString> items = StartingZoomItems();
    ASSERT_EQ(items.size(), 15u);
    EXPECT_EQ(items.front(), u"fit to page");
    EXPECT_EQ(items[1], u"20%");
    EXPECT_EQ(items.back(), u"150%");
    EXPECT_EQ(items[StartingZoomIndex(items, 50)], u"50%");
    EXPECT_EQ(items[StartingZoomIndex(items, 56)], u"60%");
    // A zoom between two entries, such as 56, takes the 60% entry; 10, below the lowest
    // percentage, takes 100%.
    EXPECT_EQ(items[StartingZoomIndex(items, 10)], u"100%");
}

TEST(PrintPreviewZoomTest, TypedZoomsAreKeptInRangeAndListedInOrder) {
    const struct {
        const char16_t* typed;
        std::int32_t zoom;
        const char16_t* inserted_before; // nullptr: nothing inserted
    } cases[] = {
        {u"85", 85, u"90%"},
        {u"zoom 75 %", 75, u"80%"},
        {u"155", 155, nullptr},
        {u"80%", 80, nullptr},
        {u"abc", 64, nullptr},
        {u"100000", 1000, nullptr},
        {u"99999999999999999999", 1000, nullptr},
        {u"5", 10, u"20%"},
        {u"0", 10, u"20%"},
    };
    // Typed numbers are held between 10 and 1000, and text without digits keeps the current zoom,
    // 64. So 5 becomes 10 and is listed before 20%, while 155 is used but not listed.
    for (const auto& c : cases) {
        std::vector<UnicodeString> items = StartingZoomItems();
        EXPECT_EQ(ZoomFromText(c.typed, 64, items), c.zoom) << Utf16ToUtf8(c.typed);
        if (c.inserted_before == nullptr) {
            EXPECT_EQ(items, StartingZoomItems()) << Utf16ToUtf8(c.typed);
            continue;
        }
        const auto at = std::find(items.begin(), items.end(), IntToStr(c.zoom) + u"%");
        ASSERT_NE(at, items.end()) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(*(at + 1), c.inserted_before) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(items.size(), StartingZoomItems().size() + 1);
    }
}

TEST(PrintPreviewZoomTest, HundredPercentTwiceReturnsToTheZoomBefore) {
    TZoom100 state;
    // The first call stores 70 in the state; the second returns it, although the zoom is 100 by
    // then.
    EXPECT_EQ(ToggleZoom100(state, 70), u"100%");
    EXPECT_TRUE(state.on);
    EXPECT_EQ(ToggleZoom100(state, 100), u"70%");
    EXPECT_FALSE(state.on);
}

TEST(PrintPreviewPageTest, MillimetresBecomeTheNearestPixels) {
    EXPECT_EQ(MillimetresToPixels(148, 96), 559);
    EXPECT_EQ(MillimetresToPixels(210, 96), 794);
    // Page widths here are in hundredths of a millimetre: 21000 is 210 mm, or 793.7 pixels at 96
    // per inch, rounded to 794.
    EXPECT_EQ(ZoomedPixels(100, 21000, 96), 794);
    EXPECT_EQ(ZoomedPixels(50, 21000, 96), 397);
    EXPECT_EQ(FitToPagePercent(397, 21000, 96), 50);
    EXPECT_FALSE(FitToPagePercent(397, 0, 96));
    EXPECT_FALSE(FitToPagePercent(397, 21000, 0));
}

TEST(PrintPreviewPageTest, APictureMovesOnlyBetweenItsLimitAndZero) {
    // Both ends are excluded: a picture at 0 or at its limit does not move.
    EXPECT_TRUE(DragAllowed(-10, -100));
    EXPECT_FALSE(DragAllowed(0, -100));
    EXPECT_FALSE(DragAllowed(-100, -100));
    // A picture smaller than the box has a positive limit: no drag at all.
    EXPECT_FALSE(DragAllowed(-1, 20));
    EXPECT_FALSE(DragAllowed(5, 20));
}

} // namespace
} // namespace kn
