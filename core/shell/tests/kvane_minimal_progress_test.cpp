/*
 * Checks where the progress display sends what it is told: to a controller window as posted
 * commands, or to a status bar and boxes in the tool itself. The controller tests compare the
 * messages a fake controller received with expected lines, while the tool tests read panels, boxes
 * and the log back. ClearAllAndShow or ShowWhere chooses the place, so one of them comes before
 * the percentages, texts and errors a test looks for. Several tests change process-wide state,
 * such as the panic state or the posting clock, and put it back for the tests that follow.
 */
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tests/log_capture.h"
#include "core/shell/tests/shell_fixture.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

namespace kn {
namespace {

using test_support::Line;
using test_support::ShellFixture;

// The tool's place as a window would give it: an eleven-panel bar, and the
// boxes it was asked to show.
class RecordingOutput : public TProgressOutput {
public:
    // The default member initializers have already built bar when this body runs, so InitStatusBar
    // gets a complete object.
    RecordingOutput() { InitStatusBar(bar); }
    TAdvOfficeStatusBar* StatusBar() override { return &bar; }
    void StatusBarChanged() override { ++changes; }
    // Each box is kept for comparison and also written to stderr, because the fatal error test
    // runs in a child process: its vector is lost and its stderr is what the test matches.
    void ShowBox(const UnicodeString& caption, const UnicodeString& text) override {
        boxes.push_back(caption + u": " + text);
        std::fprintf(stderr, "box %s\n", Utf16ToUtf8(boxes.back()).c_str());
    }

    TAdvOfficeStatusBar bar{1200};
    int changes = 0;
    std::vector<UnicodeString> boxes;
};

// The high half of the second number is the tool, 10, and the low half is the command code: 655360
// is 10 times 65536, so code 6104 becomes 661464.
std::string CommandLine(uint16_t code, HWND window) {
    return Line(1025, 655360 + code, window);
}

class ProgressAtControllerTest : public ShellFixture {};

TEST_F(ProgressAtControllerTest, EachCommandFollowsItsSpeakingWindowWithTheParamsInTheRecord) {
    StartFakeController();
    // The controller reads the record when a command arrives, so each step
    // waits for the controller to take in the one before.
    TProgressClass display;
    // Clearing posts 6100 and 6112 with a 0x4E4 line ahead of each, which is why four messages are
    // awaited here and two more after each percentage.
    display.ClearAllAndShow(TPoint{100, 200}, t_controller);
    ASSERT_TRUE(ControllerReceived(4));
    EXPECT_TRUE(display.OverallPercent(55));
    ASSERT_TRUE(ControllerReceived(6));
    EXPECT_TRUE(display.ThisPercent(10));
    ASSERT_TRUE(ControllerReceived(8));
    display.Hide();
    const std::string speaking = Line(0x4E4, 10, own_);
    // Hide adds three commands with their speaking lines, so the total goes from 8 to 14.
    ASSERT_TRUE(ControllerReceived(14)) << ::testing::PrintToString(ControllerMessages());
    std::vector<std::string> lines = ControllerMessages();
    // The first number after percents is this step's percentage and the second the overall one. At
    // 6105 only the overall 55 has been set, hence 0 55, and then 10 55.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
              (std::vector<std::string>{speaking, CommandLine(6100, own_), speaking, CommandLine(6112, own_),
                                        speaking, CommandLine(6105, own_) + " percents 0 55", speaking,
                                        CommandLine(6104, own_) + " percents 10 55"}));
    // Hide's commands come in one burst: the record may have moved on by the
    // time each arrives.
    for (std::string& line : lines)
        line = line.substr(0, line.find(" percents"));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()),
              (std::vector<std::string>{speaking, CommandLine(6104, own_), speaking, CommandLine(6105, own_),
                                        speaking, CommandLine(6107, own_)}));
    // The centre passed to ClearAllAndShow has to survive the later percentages and Hide in the
    // shared record.
    tProgressParams params{};
    GetProgressParams(params);
    EXPECT_EQ(params.Centre.X, 100);
    EXPECT_EQ(params.Centre.Y, 200);
}

// Namespace scope lets the captureless clock function read this time while the test moves it by
// hand, so no real waiting is needed.
int64_t g_fake_now = 0;

// A tool counting through a fast run must not post a command per percent: a
// busy controller would make each post fail or wait. Each frequent part goes
// at most once per interval, and the last value held back is posted later.
TEST_F(ProgressAtControllerTest, PercentagesArePostedAtMostOncePerIntervalAndTheLastIsNotLost) {
    StartFakeController();
    g_fake_now = 1000;
    SetProgressPostClock([] { return g_fake_now; });
    TProgressClass display;
    display.ClearAllAndShow(TPoint{}, t_controller);
    ASSERT_TRUE(ControllerReceived(4));
    // The clock stays at 1000 through all sixty calls, so one 6104 goes out and the other 59
    // values are held back: 4 messages become 6, not 124.
    for (int32_t percent = 1; percent <= 60; ++percent)
        display.ThisPercent(percent);
    ASSERT_TRUE(ControllerReceived(6));
    g_fake_now += kProgressPostIntervalMs;
    // One interval later, a message of another kind also releases the held-back percentage, and
    // 6104 goes ahead of 6113. Two commands with their speaking lines take the count from 6 to 10.
    display.ProgressShortMessage(u"almost");
    ASSERT_TRUE(ControllerReceived(10));
    // The clock has not moved since the last 6104, yet 100 is expected to go out at once.
    display.ThisPercent(100);
    ASSERT_TRUE(ControllerReceived(12));
    // Later tests must not keep reading g_fake_now, which would stand still for them.
    SetProgressPostClock(nullptr);

    std::vector<std::string> lines = ControllerMessages();
    // What the controller finds in the record depends on when it handles each message, so that
    // part is cut off and the final value is read with GetProgressParams instead.
    for (std::string& line : lines)
        line = line.substr(0, line.find(" percents"));
    const std::string speaking = Line(0x4E4, 10, own_);
    EXPECT_EQ(lines, (std::vector<std::string>{speaking, CommandLine(6100, own_), speaking,
                                               CommandLine(6112, own_), speaking, CommandLine(6104, own_),
                                               speaking, CommandLine(6104, own_), speaking,
                                               CommandLine(6113, own_), speaking, CommandLine(6104, own_)}));
    tProgressParams params{};
    GetProgressParams(params);
    EXPECT_EQ(params.percents[0], 100);
}

// ---------------------------------------------------------------------------
// The tool's own place

class ProgressInToolTest : public ::testing::Test {
protected:
    // The output is attached before the display is shown, and the panic state is saved before it
    // is reset, so TearDown can give back what was there.
    void SetUp() override {
        display.SetProgressStatusBar(&output);
        display.ClearAllAndShow(TPoint{}, t_Tool);
        saved_panic_ = global_panic_state;
        global_panic_state = panic_no_panic;
    }
    void TearDown() override { global_panic_state = saved_panic_; }

    const TAdvOfficeStatusPanel& Panel(TUtilitiesStatusPanels panel) const { return output.bar.Panel(panel); }

    // Members are destroyed in reverse order, so output outlives display, which was given its
    // address. Keep this order.
    RecordingOutput output;
    TProgressClass display;
    Tpanic_mode saved_panic_ = panic_no_panic;
};

TEST_F(ProgressInToolTest, APercentageRefreshesOnlyWhenItChanges) {
    EXPECT_TRUE(display.ThisPercent(37));
    EXPECT_EQ(Panel(tusp_this).ProgressPosition, 37);
    const int changes = output.changes;
    EXPECT_FALSE(display.ThisPercent(37));
    EXPECT_EQ(output.changes, changes);

    EXPECT_TRUE(display.OverallPercent(50));
    EXPECT_EQ(Panel(tusp_overall).ProgressPosition, 50);
    // A new overall percentage does not make the display forget this step's 37: the two values are
    // compared separately.
    EXPECT_FALSE(display.ThisPercent(37));
    EXPECT_TRUE(display.OverallPercent(0));
    EXPECT_EQ(Panel(tusp_overall).ProgressPosition, 0);
}

TEST_F(ProgressInToolTest, WithoutTheProgressBarThePercentageIsTextInTheFirstPanel) {
    display.SetUsing_statusbar_progress_THIS(false);
    EXPECT_TRUE(display.ThisPercent(40));
    EXPECT_EQ(Panel(tusp_entries).Text, u"40%");
    EXPECT_EQ(Panel(tusp_this).ProgressPosition, 0);
}

TEST_F(ProgressInToolTest, ThePropertiesSwitchTheStyleOfTheirPanels) {
    EXPECT_EQ(Panel(tusp_this).Style, psProgress);
    EXPECT_EQ(Panel(tusp_overall).Style, psProgress);
    display.SetUsing_statusbar_progress_THIS(false);
    EXPECT_EQ(Panel(tusp_this).Style, psEllipsText);
    display.SetUsing_statusbar_progress_OVERALL(false);
    EXPECT_EQ(Panel(tusp_overall).Style, psEllipsText);
    display.SetUsing_statusbar_progress_THIS(true);
    EXPECT_EQ(Panel(tusp_this).Style, psProgress);
}

TEST_F(ProgressInToolTest, AMessageOutOfATotalSetsTheTruncatedPercentage) {
    struct Case {
        int32_t position;
        int32_t out_of;
        int32_t expected;
    };
    // The cases share one display and their order matters: 5 out of 0 has no percentage, so the 33
    // from 1 out of 3 stays. 2 out of 7 is 28.57 and is cut to 28. In the last case 50,000,000
    // times 100 is 5,000,000,000, which does not fit in 32 bits.
    for (const Case& c :
         {Case{2, 7, 28}, Case{1, 3, 33}, Case{5, 0, 33}, Case{50'000'000, 100'000'000, 50}}) {
        display.ProgressShortMessageOutOf(u"m", c.position, c.out_of);
        EXPECT_EQ(display.Params().percents[0], c.expected) << c.position << "/" << c.out_of;
        EXPECT_EQ(Panel(tusp_info).Text, u"m");
    }
}

TEST_F(ProgressInToolTest, MessagesAreCutTo200Characters) {
    const UnicodeString long_text(250, u'x');
    display.ProgressShortMessage(long_text);
    display.ProgressLongMessage(long_text);
    EXPECT_EQ(Panel(tusp_info).Text, UnicodeString(200, u'x'));
    EXPECT_EQ(Panel(tusp_message).Text, UnicodeString(200, u'x'));
    EXPECT_EQ(UnicodeString(display.Params().mensagem_curta), UnicodeString(200, u'x'));
}

TEST_F(ProgressInToolTest, ClearingEmptiesBarsAndTexts) {
    display.ThisPercent(20);
    display.OverallPercent(30);
    display.ProgressShortMessage(u"short");
    display.ProgressLongMessage(u"long");
    display.ClearAllAndShow(TPoint{}, t_Tool);
    EXPECT_EQ(Panel(tusp_this).ProgressPosition, 0);
    EXPECT_EQ(Panel(tusp_overall).ProgressPosition, 0);
    EXPECT_EQ(Panel(tusp_info).Text, u"");
    EXPECT_EQ(Panel(tusp_message).Text, u"");
}

TEST_F(ProgressInToolTest, AnErrorIsShownAsABoxTitledError) {
    display.ShowError(u"disk full");
    EXPECT_EQ(output.boxes, (std::vector<UnicodeString>{u"Error: disk full"}));
    EXPECT_EQ(UnicodeString(display.Params().mensagem_longa), u"disk full");
}

TEST_F(ProgressInToolTest, WhileHiddenErrorsAreLoggedAndAFatalOneStopsTheRun) {
    test_support::LogCapture log("hidden_errors.txt");
    display.Hide();
    // Hidden, an ordinary error leaves the panic state alone, while a fatal one raises it instead
    // of ending the process. Neither reaches the boxes.
    display.ShowError(u"disk full");
    EXPECT_EQ(global_panic_state, panic_no_panic);
    display.FatalError(u"disk gone");
    EXPECT_TRUE(output.boxes.empty());
    EXPECT_GE(global_panic_state, panic_stop_asap);
    EXPECT_TRUE(log.Holds("disk full"));
    EXPECT_TRUE(log.Holds("disk gone"));

    display.ShowWhere(t_Tool);
    display.ShowError(u"shown again");
    // The errors logged while hidden are not shown afterwards; the list holds just the new one.
    EXPECT_EQ(output.boxes, (std::vector<UnicodeString>{u"Error: shown again"}));
}

TEST_F(ProgressInToolTest, AFatalErrorThatIsNotHiddenShowsHaltingAndHalts) {
    // The statement runs in a child process, so its exit does not end the test run, and the
    // pattern is matched against what ShowBox wrote to stderr.
    EXPECT_EXIT(display.FatalError(u"disk gone"), ::testing::ExitedWithCode(EXIT_FAILURE),
                "box HALTING: disk gone");
}

TEST(ProgressWithoutOutputTest, ShowsNothingAndLogsErrors) {
    test_support::LogCapture log("no_output_errors.txt");
    // There is no fixture here to restore the panic state, so the test saves it and puts it back
    // itself.
    const Tpanic_mode saved_panic = global_panic_state;
    TProgressClass display;
    display.ClearAllAndShow(TPoint{}, t_Tool);
    EXPECT_TRUE(display.ThisPercent(5));
    display.ShowError(u"no place");
    display.FatalError(u"no place either");
    EXPECT_GE(global_panic_state, panic_stop_asap);
    EXPECT_TRUE(log.Holds("no place either"));
    global_panic_state = saved_panic;
}

TEST(ProgressQuestionTest, AQuestionHidesTheDisplayAndShowsItAgainWhereItWas) {
    StartKvaneMinimalProgress();
    TProgressClass* display = Global_ProgressClass();
    ASSERT_NE(display, nullptr);
    display->ShowWhere(t_Tool);
    EXPECT_TRUE(HideProgressForQuestion());
    EXPECT_TRUE(display->Hidden);
    // The place is changed while the display is hidden to show that the one noted by
    // HideProgressForQuestion is restored, not the current one.
    display->AtShellOrTool = t_controller;
    ShowProgressAfterQuestion();
    EXPECT_FALSE(display->Hidden);
    EXPECT_EQ(display->AtShellOrTool, t_Tool);
}

// A program whose first act is to start the display ends cleanly: the
// display is freed once at exit, whichever of it and its unit was made first.
TEST(ProgressAtExitTest, AProgramThatStartsTheDisplayFirstEndsCleanly) {
    std::string program = Utf16ToUtf8(ProgramFolder()) + "progress_started_first";
    char* argv[] = {program.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, so the condition holds once the
    // child has ended and its status is stored.
    const bool ended = test_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        // A child that hangs is killed and then reaped, so it does not outlast the test.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace kn
