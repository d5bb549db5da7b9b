/*
 * Drives a TProgressClass tied to an off-screen status bar and checks which panel takes each
 * percentage or message and where errors go. SetProgressStatusBar makes the link in SetUp, and
 * each test calls ShowWhere(t_Tool) before it shows anything. After Hide, errors go to the log and
 * no longer to a message box. The panic state is global and a fatal error raises it, so the
 * fixture saves and restores it.
 */
#include "core/shell/tests/log_capture.h"
#include "core/shell/ui/kvane_minimal_progress_ui.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/basic_types.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>
#include <memory>

namespace kn {

namespace {

// A tool window's status bar, off screen, with its eleven panels.
class ProgressStatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("core_shell_ui_tests");
        status_bar = std::make_unique<TAdvOfficeStatusBarControl>(nullptr);
        status_bar->Bar().Width = 1200;
        InitStatusBar(status_bar->Bar());
        SetProgressStatusBar(display, status_bar.get());
        saved_panic_ = global_panic_state;
        global_panic_state = panic_no_panic;
    }
    void TearDown() override {
        // This also has to work when the test has already destroyed the bar.
        SetProgressStatusBar(display, nullptr);
        global_panic_state = saved_panic_;
    }

    const TAdvOfficeStatusPanel& Panel(TUtilitiesStatusPanels panel) const {
        return status_bar->Bar().Panel(panel);
    }

    std::unique_ptr<TAdvOfficeStatusBarControl> status_bar;
    TProgressClass display;
    Tpanic_mode saved_panic_ = panic_no_panic;
};

TEST_F(ProgressStatusBarTest, PercentagesAndMessagesReachTheirPanels) {
    display.ShowWhere(t_Tool);
    // True means that the figure changed; the same 37 a second time returns false.
    EXPECT_TRUE(display.ThisPercent(37));
    EXPECT_FALSE(display.ThisPercent(37));
    EXPECT_EQ(Panel(tusp_entries).Text, u"37%");

    // While this is on, the percentage moves the progress bar in tusp_this; once it is off, the
    // figure is written as text in tusp_entries again.
    display.SetUsing_statusbar_progress_THIS(true);
    EXPECT_EQ(Panel(tusp_this).Style, psProgress);
    EXPECT_TRUE(display.ThisPercent(40));
    EXPECT_EQ(Panel(tusp_this).ProgressPosition, 40);
    display.SetUsing_statusbar_progress_THIS(false);
    EXPECT_EQ(Panel(tusp_this).Style, psEllipsText);
    EXPECT_TRUE(display.ThisPercent(41));
    EXPECT_EQ(Panel(tusp_entries).Text, u"41%");

    display.ProgressShortMessageOutOf(u"text 2 of 7", 2, 7);
    // 2 of 7 is 28.57 percent, and the fraction is dropped.
    EXPECT_EQ(display.Params().percents[0], 28);
    EXPECT_EQ(Panel(tusp_info).Text, u"text 2 of 7");
    display.ProgressLongMessage(u"reading");
    EXPECT_EQ(Panel(tusp_message).Text, u"reading");
}

TEST_F(ProgressStatusBarTest, AnErrorIsABoxTitledErrorUntilTheDisplayIsHidden) {
    test_support::LogCapture log("progress_ui_errors.txt");
    display.ShowWhere(t_Tool);
    {
        // The inner block ends this recorder before the next one starts, so the later transcript
        // holds nothing of this box.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        display.ShowError(u"disk full");
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Title, u"Error");
        EXPECT_EQ(shown[0].Text, u"disk full");
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Warning);
    }
    MessageBoxTestMode boxes;
    display.Hide();
    EXPECT_EQ(Panel(tusp_message).Text, u"");
    display.ShowError(u"disk still full");
    display.FatalError(u"disk gone");
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_TRUE(log.Holds("disk still full"));
    EXPECT_TRUE(log.Holds("disk gone"));
    EXPECT_GE(global_panic_state, panic_stop_asap);
}

TEST_F(ProgressStatusBarTest, AStatusBarThatIsGoneShowsNothing) {
    display.ShowWhere(t_Tool);
    status_bar.reset();
    // The new figure still counts as a change although there is no panel left to show it.
    EXPECT_TRUE(display.ThisPercent(12));
    display.SetUsing_statusbar_progress_THIS(true);
}

} // namespace
} // namespace kn
