#include "platform/ui/window_placement.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// A 1280x1000 screen whose top 24 pixels a panel takes.
constexpr TRect kArea{0, 24, 1280, 1000};
constexpr TFrameMargins kNoFrame{};
// A title bar of 30 pixels and borders of 4.
constexpr TFrameMargins kFrame{4, 30, 4, 4};

TEST(window_placement, TheFrameIsMovedIntoTheAvailableAreaByTheLeastDistance) {
    struct Case {
        const char* what;
        TWindowPlace wanted;
        TFrameMargins margins;
        TPoint expected;
    };
    const Case cases[] = {
        {"inside already stays", {{100, 100}, 640, 480}, kFrame, {100, 100}},
        {"at 0,0 goes below the panel", {{0, 0}, 640, 480}, kFrame, {0, 24}},
        {"at 0,0 without a frame too", {{0, 0}, 640, 480}, kNoFrame, {0, 24}},
        // 15 pixels of frame below the bottom edge: the frame, not the
        // client area, must fit.
        {"the frame's bottom below the edge", {{200, 520}, 600, 451}, kFrame, {200, 515}},
        {"a client area that fits only without its frame", {{0, 60}, 640, 940}, kFrame, {0, 26}},
        {"a saved place off the right and bottom", {{3000, 2000}, 640, 480}, kFrame, {632, 486}},
        {"a saved place off the left and top", {{-900, -400}, 640, 480}, kFrame, {0, 24}},
        {"exactly the area", {{0, 24}, 1272, 942}, kFrame, {0, 24}},
    };
    for (const Case& c : cases) {
        const TWindowPlace place = PlaceWindowInArea(c.wanted, c.margins, kArea);
        EXPECT_EQ(place.FrameTopLeft, c.expected)
            << c.what << ": " << place.FrameTopLeft.X << "," << place.FrameTopLeft.Y;
        EXPECT_EQ(place.ClientWidth, c.wanted.ClientWidth) << c.what;
        EXPECT_EQ(place.ClientHeight, c.wanted.ClientHeight) << c.what;
        const int32_t right = place.FrameTopLeft.X + c.margins.Left + place.ClientWidth + c.margins.Right;
        const int32_t bottom = place.FrameTopLeft.Y + c.margins.Top + place.ClientHeight + c.margins.Bottom;
        EXPECT_GE(place.FrameTopLeft.X, kArea.Left) << c.what;
        EXPECT_GE(place.FrameTopLeft.Y, kArea.Top) << c.what;
        EXPECT_LE(right, kArea.Right) << c.what;
        EXPECT_LE(bottom, kArea.Bottom) << c.what;
    }
}

// A size saved on a larger screen, or a form laid out larger than a small
// screen: the window is made to fit, so that its frame and everything in it
// can be reached.
TEST(window_placement, AWindowLargerThanTheAreaIsMadeToFitIt) {
    struct Case {
        const char* what;
        TWindowPlace wanted;
        TFrameMargins margins;
        TWindowPlace expected;
    };
    const Case cases[] = {
        {"taller than the screen", {{50, 300}, 640, 1400}, kFrame, {{50, 24}, 640, 976 - 34}},
        {"taller, placed above the screen", {{50, -300}, 640, 1400}, kFrame, {{50, 24}, 640, 976 - 34}},
        {"wider than the screen", {{50, 50}, 1600, 400}, kFrame, {{0, 50}, 1280 - 8, 400}},
        {"wider and taller, no frame", {{300, 200}, 2000, 2000}, kNoFrame, {{0, 24}, 1280, 976}},
    };
    for (const Case& c : cases) {
        const TWindowPlace place = PlaceWindowInArea(c.wanted, c.margins, kArea);
        EXPECT_EQ(place.FrameTopLeft, c.expected.FrameTopLeft)
            << c.what << ": " << place.FrameTopLeft.X << "," << place.FrameTopLeft.Y;
        EXPECT_EQ(place.ClientWidth, c.expected.ClientWidth) << c.what;
        EXPECT_EQ(place.ClientHeight, c.expected.ClientHeight) << c.what;
    }
    // A tiny area (20 pixels high, the frame 34): the corner still in it.
    const TWindowPlace tiny = PlaceWindowInArea({{500, 500}, 300, 200}, kFrame, TRect{10, 20, 30, 40});
    EXPECT_EQ(tiny.FrameTopLeft, (TPoint{10, 20}));
    EXPECT_EQ(tiny.ClientWidth, 12);
    EXPECT_EQ(tiny.ClientHeight, 1);
}

} // namespace
} // namespace kn
