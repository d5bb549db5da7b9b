// The progress window's decisions with a recording view, the stopwatch on a
// test clock and a window of this process standing in for the tool.
#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_types_mini.h"
#include "korvane/FormProgress_logic.h"
#include "korvane/history_list.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// The test clock in days, as TDateTime counts. It is not set back between tests, which is harmless
// because they depend on the time passed between two calls and not on the date.
TDateTime g_now = 46000.0;
// SetTimingClock is given the address of a plain function, which can hold no state, so the time
// lives in a global.
TDateTime FakeNow() {
    return g_now;
}
// There are 86400 seconds in a day: 90 seconds move the clock on by about 0.00104.
void AdvanceSeconds(double seconds) {
    g_now += seconds / 86400.0;
}

// Keeps the last value of each call so a test can read it afterwards. The numbers start at -1,
// which no test sends, so -1 means the logic has not touched that part.
class RecordingView : public TProgressView {
public:
    void ShowAndBringToFront() override { shown = true; }
    void HideWhenShowing() override { shown = false; }
    void SetThisFilePercent(std::int32_t percent) override {
        this_file = percent;
        // Runs while the logic is still inside HandleOne, which lets a test send a second command
        // before the first has finished.
        if (during_this_file)
            during_this_file();
    }
    void SetOverallPercent(std::int32_t percent) override { overall = percent; }
    void SetShortMessage(const UnicodeString& text) override { short_message = text; }
    void SetLongMessage(const UnicodeString& text) override { long_message = text; }
    void SetFinishTime(const UnicodeString& text) override { finish_time = text; }
    void SetMemoryPercent(std::int32_t percent) override { memory = percent; }
    void ResetSpeed(std::int32_t maximum) override {
        speed_maximum = maximum;
        // A new run wipes the last speed, so a figure left from an earlier run cannot pass for a
        // new one.
        speed = -1;
    }
    void ShowSpeed(float value) override { speed = value; }
    void CentreOn(TProgressPoint point) override { centre = point; }
    void ShowStopChoices() override { choices_shown = true; }
    std::int32_t StopChoice() const override { return choice; }
    void SetStopChoice(std::int32_t item) override { choice = item; }

    bool shown = false;
    std::int32_t this_file = -1;
    std::int32_t overall = -1;
    UnicodeString short_message, long_message, finish_time;
    std::int32_t memory = -1;
    std::int32_t speed_maximum = -1;
    float speed = -1;
    TProgressPoint centre{-1, -1};
    bool choices_shown = false;
    std::int32_t choice = 0;
    std::function<void()> during_this_file;
};

class ProgressLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetupSharedbufSharing();
        SetAllDefaults();
        SetTimingClock(&FakeNow);
        // The best speed, the close-down flag and the panic state are globals that outlive a test.
        // They are reset both here and in TearDown, so a test neither inherits nor leaves behind a
        // stopped or closing state.
        BestSpeed = 0.0F;
        Global_ShellCloseDown = false;
        global_panic_state = panic_no_panic;
        current_tool_var = tt_shell;
    }
    void TearDown() override {
        // Takes the test clock out again, so that later tests in the same program do not read a
        // time that stands still.
        SetTimingClock(nullptr);
        BestSpeed = 0.0F;
        Global_ShellCloseDown = false;
        global_panic_state = panic_no_panic;
    }
    // Puts the figures where HandleOne finds them. As the tests show, 6104 displays percents[0]
    // and 6105 percents[1], so this has to come before the command.
    static void SetParams(std::int32_t this_file, std::int32_t overall, std::int32_t running_words) {
        tProgressParams params{};
        params.percents[0] = this_file;
        params.percents[1] = overall;
        params.running_words = running_words;
        params.Centre = {400, 300};
        SetProgressParams(params);
    }

    RecordingView view_;
    // Declared after view_ because members are built in order of declaration and the logic is
    // handed a reference to the view.
    TFormProgressLogic logic_{view_, [] { return tt_tindral; }};
};

TEST(ProgressFigures, TheSpeedBarLeavesHeadroomAboveTheBestSpeed) {
    struct Case {
        float best;
        std::int32_t maximum;
    };
    // The expected figures fit the best speed plus 15 percent, rounded to the nearest whole: 20
    // gives 23 and 7.2 gives 8.28, so 8. With no best speed yet the bar still runs to 6.
    for (const Case& c :
         {Case{0.0F, 6}, Case{5.0F, 6}, Case{6.0F, 7}, Case{7.2F, 8}, Case{10.0F, 12}, Case{20.0F, 23}})
        EXPECT_EQ(SpeedBarMaximum(c.best), c.maximum) << c.best;
}

TEST(ProgressFigures, SpeedIsMillionsOfWordsAMinuteAfterFiveSeconds) {
    // Exactly five seconds is still too short, and a negative time gives no figure either. A
    // million words in 6 seconds is 10 million a minute.
    EXPECT_FALSE(WordsPerMinuteInMillions(1'000'000, 5).has_value());
    EXPECT_FALSE(WordsPerMinuteInMillions(1'000'000, -3).has_value());
    EXPECT_FLOAT_EQ(*WordsPerMinuteInMillions(1'000'000, 6), 10.0F);
    EXPECT_FLOAT_EQ(*WordsPerMinuteInMillions(14'400'000, 120), 7.2F);
}

TEST(ProgressFigures, TheWindowIsCentredButNotPushedOffTheTopOrLeft) {
    struct Case {
        TProgressPoint centre;
        TProgressPoint corner;
    };
    // The corner is the centre less half of 400 by 150: 500 - 200 = 300 and 400 - 75 = 325. A
    // centre of 150 would give -50 and is held at 0, while 76 gives 1.
    for (const Case& c : {Case{{10, 10}, {0, 0}}, Case{{500, 400}, {300, 325}}, Case{{150, 76}, {0, 1}}}) {
        const TProgressPoint corner = CentredTopLeft(c.centre, 400, 150);
        EXPECT_EQ(corner.X, c.corner.X) << c.centre.X;
        EXPECT_EQ(corner.Y, c.corner.Y) << c.centre.Y;
    }
}

TEST_F(ProgressLogicTest, ACommandArrivingWhileAnotherIsShownIsDropped) {
    SetParams(40, 20, 0);
    bool nested = true;
    // Sent from inside the display of 6104. It has to return false and leave the overall percent
    // at -1, which shows it was dropped and not kept for later.
    view_.during_this_file = [&] { nested = logic_.HandleOne(6105, tt_tindral, 0); };
    EXPECT_TRUE(logic_.HandleOne(6104, tt_tindral, 0));
    EXPECT_FALSE(nested);
    EXPECT_EQ(view_.this_file, 40);
    EXPECT_EQ(view_.overall, -1);
    // Once the first is done the next one is taken.
    view_.during_this_file = nullptr;
    EXPECT_TRUE(logic_.HandleOne(6105, tt_tindral, 0));
    EXPECT_EQ(view_.overall, 20);
}

TEST_F(ProgressLogicTest, NothingIsShownWhileTheWindowGoesOrTheControllerClosesDown) {
    SetParams(40, 20, 0);
    // The two conditions are tried one at a time, so each has to be enough alone to refuse a
    // command.
    logic_.Destroying = true;
    EXPECT_FALSE(logic_.HandleOne(6104, tt_tindral, 0));
    logic_.Destroying = false;
    Global_ShellCloseDown = true;
    EXPECT_FALSE(logic_.HandleOne(6100, tt_tindral, 0));
    EXPECT_EQ(view_.this_file, -1);
    EXPECT_FALSE(view_.shown);
}

TEST_F(ProgressLogicTest, TheEstimateFollowsTheOverallShareOnceNinetySecondsHavePassed) {
    SetParams(0, 50, 0);
    logic_.HandleOne(6112, tt_tindral, 0);
    // Exactly 90 seconds gives no estimate yet. At 120 seconds with 50 percent done, the half
    // still to do needs another 120 seconds.
    AdvanceSeconds(90);
    logic_.HandleOne(6102, tt_tindral, 0);
    EXPECT_EQ(view_.finish_time, u"");
    AdvanceSeconds(30);
    logic_.HandleOne(6102, tt_tindral, 0);
    // Half done in two minutes: two more to go.
    EXPECT_EQ(view_.finish_time, u"~ 2m to go");
}

TEST_F(ProgressLogicTest, ASlowerRunKeepsTheBestSpeed) {
    BestSpeed = 9.0F;
    // Six million words in 60 seconds is 6.0, below the best of 9.0, so the bar shows 6.0 and the
    // best stays. The maximum of 10 was fixed from the best speed when the run started.
    SetParams(0, 0, 6'000'000);
    logic_.HandleOne(6112, tt_tindral, 0);
    EXPECT_EQ(view_.speed_maximum, 10);
    AdvanceSeconds(60);
    logic_.HandleOne(6108, tt_tindral, 0);
    EXPECT_FLOAT_EQ(view_.speed, 6.0F);
    EXPECT_FLOAT_EQ(BestSpeed, 9.0F);
}

TEST_F(ProgressLogicTest, EachStopChoiceSendsItsCommandToTheWindowThatStartedTheRun) {
    std::vector<std::uint32_t> received;
    // A window of this process takes the tool's place. The commands reach it through the message
    // queue, which is why the test pumps messages until one arrives.
    const HWND tool_window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == kMsgCommand)
            received.push_back(m.WParam);
    });
    struct Case {
        std::int32_t choice;
        Tpanic_mode state;
        std::uint16_t command;
    };
    for (const Case& c :
         {Case{1, panic_stop_at_EOF, 6120}, Case{2, panic_stop_asap, 6121}, Case{3, panic_stop, 6122}}) {
        received.clear();
        SetParams(0, 0, 0);
        // 6112 starts the run and hands over the window to be told. Suspend sends nothing without
        // it, as the next test shows.
        logic_.HandleOne(6112, tt_tindral, tool_window);
        view_.choice = c.choice;
        EXPECT_EQ(logic_.Suspend(), c.state);
        EXPECT_EQ(global_panic_state.load(), c.state);
        ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
        // The low 16 bits carry the command and the high 16 bits the sender, tt_shell. The shift
        // binds tighter than the "or", so no brackets are needed.
        EXPECT_EQ(received.front(), c.command | static_cast<std::uint32_t>(tt_shell) << 16) << c.choice;
        EXPECT_EQ(view_.short_message, u"stopping Tindral");
    }
    DeallocateHWnd(tool_window);
}

TEST_F(ProgressLogicTest, SuspendBeforeAnyRunOnlyShowsTheChoicesBackAtContinue) {
    // Left at another choice on purpose: with no run to stop, Suspend has to put it back to 0 and
    // leave the panic state alone.
    view_.choice = 3;
    EXPECT_EQ(logic_.Suspend(), panic_no_panic);
    EXPECT_TRUE(view_.choices_shown);
    EXPECT_EQ(view_.choice, 0);
    EXPECT_EQ(view_.short_message, u"");
    EXPECT_EQ(global_panic_state.load(), panic_no_panic);
}

TEST_F(ProgressLogicTest, TheMemoryBarIsLeftAloneWhenTheStatusCannotBeRead) {
    // 2000 of 8000 kB available gives 25, so the bar shows the share still available and not the
    // share in use.
    logic_.MemoryStatus = [] { return ParseMemInfo("MemTotal: 8000 kB\nMemAvailable: 2000 kB\n"); };
    logic_.HandleOne(6101, tt_tindral, 0);
    EXPECT_EQ(view_.memory, 25);
    // Without the MemAvailable line there is no status to show, and the bar has to keep its 25
    // instead of dropping to 0.
    logic_.MemoryStatus = [] { return ParseMemInfo("MemTotal: 8000 kB\n"); };
    logic_.HandleOne(6101, tt_tindral, 0);
    EXPECT_EQ(view_.memory, 25);
}

} // namespace
} // namespace kn
