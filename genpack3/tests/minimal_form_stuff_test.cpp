/*
 * Checks where a window is placed beside the main form, and when the remaining time is shown.
 * Placement is tested first as plain arithmetic on rectangles, then through fake windows that
 * record being moved. The time test replaces the clock with a variable, so it needs no waiting.
 */
#include "genpack1/Kdef_timing.h"
#include "genpack3/minimal_form_stuff.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr TWorkAreaRect kScreen{0, 0, 1920, 1040};

// A window that only knows its bounds.
class TFakeWindow : public TWindowView {
public:
    TFakeWindow(TRect bounds, bool showing) : bounds(bounds), showing(showing) {}
    TRect Bounds() const override { return bounds; }
    bool Showing() const override { return showing; }
    void MoveTo(int32_t left, int32_t top) override {
        // The size is kept, and the counter shows that a move was asked for even when the position
        // stays the same.
        bounds = Rect(left, top, left + bounds.Width(), top + bounds.Height());
        ++moves;
    }
    TRect bounds;
    bool showing;
    int moves = 0;
};

// The form goes to the side of the main form with more room, level with its top. In the first case
// that is 1220 - 400 = 820. If the width does not fit, left is clamped, as in 1920 - 500 = 1420,
// and the form goes below at 650 or above at 600 - 300 = 300. When the height does not fit either,
// top is clamped to 1040 - 500 = 540 or to 0.
TEST(PositionNearMainForm, GoesBesideTheMainFormOnTheSideWithRoomElseAboveOrBelow) {
    const struct {
        const char* what;
        TRect form;
        TRect main;
        TPoint place;
    } cases[] = {
        {"main at the right edge: to its left", Rect(0, 0, 400, 300), Rect(1220, 100, 1920, 700), {820, 100}},
        {"main at the left edge: to its right", Rect(0, 0, 400, 300), Rect(0, 50, 700, 650), {700, 50}},
        {"exactly fills the room on the right", Rect(0, 0, 420, 300), Rect(100, 50, 1500, 650), {1500, 50}},
        {"too wide on the right: clamped and below",
         Rect(0, 0, 500, 300),
         Rect(100, 50, 1500, 650),
         {1420, 650}},
        {"too wide on the left: at 0 and above", Rect(0, 0, 1300, 300), Rect(1000, 600, 1900, 900), {0, 300}},
        {"too little room below: clamped to the bottom",
         Rect(0, 0, 1300, 500),
         Rect(100, 100, 1000, 800),
         {620, 540}},
        {"no room above: at the top", Rect(0, 0, 1300, 700), Rect(1000, 500, 1900, 1000), {0, 0}},
    };
    for (const auto& c : cases) {
        const TPoint place = PlaceNearMainForm(c.form, c.main, kScreen);
        EXPECT_EQ(place, c.place) << c.what;
    }
}

TEST(PositionNearMainForm, MovesTheFormOnlyWhenTheMainFormShows) {
    // PositionNearMainForm takes no screen argument and works from this global, so it must be set
    // first.
    Work_Area = kScreen;
    TFakeWindow main(Rect(1220, 100, 1920, 700), false);
    TFakeWindow form(Rect(5, 5, 405, 305), true);
    PositionNearMainForm(form, main);
    EXPECT_EQ(form.moves, 0);
    main.showing = true;
    PositionNearMainForm(form, main);
    EXPECT_EQ(form.bounds, Rect(820, 100, 1220, 400));
}

class TFakeEdit : public TEditView {
public:
    void ShowText(const UnicodeString& t) override {
        text = t;
        ++shown;
    }
    UnicodeString text;
    int shown = 0;
};

// The time in days, as TDateTime counts it. FakeNow takes no arguments, so its value has to live
// outside it.
double g_now = 1000;
TDateTime FakeNow() {
    return g_now;
}

TEST(TryToDoElapsedTime, ShowsTheEstimateOnceMoreThan45SecondsHavePassed) {
    g_now = 1000;
    // The fake clock must be in place before StartTiming, or the start would be taken from the
    // real time.
    SetTimingClock(&FakeNow);
    StartTiming();
    TFakeEdit edit;
    // One day has 86400 seconds, so this is exactly 45 seconds after the start, which is not yet
    // enough.
    g_now = 1000 + 45.0 / 86400;
    TryToDoElapsedTime(&edit, 10, 100, 0);
    EXPECT_EQ(edit.shown, 0);
    g_now = 1000 + 60.0 / 86400;
    // Starting at 40 of 100 leaves 60 to do. Ten of them took 60 seconds, so the other 50 need 300
    // seconds, which is the 5m below.
    TryToDoElapsedTime(&edit, 10, 100, 40);
    EXPECT_EQ(edit.shown, 1);
    EXPECT_EQ(edit.text, MessageOfEstimatedTimeRemaining(10, 60));
    EXPECT_EQ(edit.text, u"~ 5m to go");
    // Without an edit to write to, the call must simply return.
    TryToDoElapsedTime(nullptr, 10, 100, 0);
    SetTimingClock(nullptr);
}

} // namespace
} // namespace kn
