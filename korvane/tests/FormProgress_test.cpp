// The controller's progress window as a tool drives it: a window of this
// process stands in for Tindral's main window, registered with the
// controller and announcing itself (0x4E4) before each command, as a tool's
// progress display does. The stopwatch runs on a test clock.
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormProgress.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Plays a tool's part towards the controller's progress window and checks what the window then
// shows. A test writes figures and texts into the shared parameter record, sets the clock and
// posts a command; the results are read straight from the window's controls. The record,
// BestSpeed, the closing flag and this clock are global and keep their values between steps, so
// Params and AtSeconds must come before the command that uses them. The Suspend test runs the
// other way, from a click to a message in the tool's window.
TDateTime g_now = 46000.0;
TDateTime FakeNow() {
    return g_now;
}

class ProgressWindowTest : public TempFileFixture {
protected:
    ProgressWindowTest() : TempFileFixture(u"korvane_progress") {}

    // The lists and a starter that launches nothing are in place before the main window is built.
    // The tool window registers last, because its message is posted to the main window's handle.
    // If an ASSERT fails here, the test body is skipped but TearDown still runs.
    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        Global_ShellCloseDown = false;
        BestSpeed = 0.0F;
        SetTimingClock(&FakeNow);
        CreateToolWindowLists();
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
        form_ = std::make_unique<TFormMainDec2019>(nullptr);
        ASSERT_FALSE(form_->TurnedAway());
        progress_ = form_->ProgressWindow();
        ASSERT_NE(progress_, nullptr);
        // The handler holds a pointer to the fixture and adds to received_, so this window must be
        // deallocated before the fixture dies.
        tool_ = AllocateHWnd([this](TMessage& m) { received_.push_back(m); });
        Deliver(0x663, tt_tindral, static_cast<std::int32_t>(tool_));
    }
    // The main window goes first, while the tool's window, the lists and the test clock it works
    // with still exist; then the globals are put back for the next test.
    void TearDown() override {
        form_.reset();
        DeallocateHWnd(tool_);
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        SetShellWnd(0);
        global_own_HWnd = 0;
        Global_ShellCloseDown = false;
        BestSpeed = 0.0F;
        SetTimingClock(nullptr);
        TempFileFixture::TearDown();
    }

    // Posting only queues a message, so the queue is pumped at once; a test can then check the
    // window as soon as this returns.
    void Deliver(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        ASSERT_TRUE(PostMessage(form_->Handle(), message, wparam, lparam));
        PumpMessages();
    }
    // A progress command from Tindral's window, announced first.
    void Command(std::uint16_t code) {
        Deliver(0x4E4, tt_tindral, static_cast<std::int32_t>(tool_));
        Deliver(0x401, code | static_cast<std::uint32_t>(tt_tindral) << 16, static_cast<std::int32_t>(tool_));
    }
    static void Params(std::int32_t this_file, std::int32_t overall, std::int32_t running_words,
                       TProgressPoint centre = {500, 400}, std::u16string_view short_message = u"",
                       std::u16string_view long_message = u"") {
        // Zeroing ends both texts, since std::copy adds no terminator; a text must therefore be
        // shorter than its array. The whole record is replaced, so figures passed as 0 overwrite
        // earlier ones.
        tProgressParams params{};
        params.percents[0] = this_file;
        params.percents[1] = overall;
        params.running_words = running_words;
        params.Centre = centre;
        std::copy(short_message.begin(), short_message.end(), params.mensagem_curta);
        std::copy(long_message.begin(), long_message.end(), params.mensagem_longa);
        SetProgressParams(params);
    }
    // TDateTime counts days, so seconds are divided by 86,400: 95 seconds adds about 0.0011 to
    // kStart. SetUp leaves g_now as the last test had it, so a test that depends on time sets it
    // before its start command.
    static void AtSeconds(double seconds_since_start) { g_now = kStart + seconds_since_start / 86400.0; }

    static constexpr TDateTime kStart = 46000.25;
    std::unique_ptr<TFormMainDec2019> form_;
    TFormProgress* progress_ = nullptr;
    HWND tool_ = 0;
    std::vector<TMessage> received_;
};

TEST_F(ProgressWindowTest, AStartClearsTheBarsHidesTheSpeedBarAndCentresTheWindow) {
    Params(40, 60, 0);
    Command(6104);
    Command(6105);
    ASSERT_EQ(progress_->ThisFileBar->Position(), 40);
    ASSERT_EQ(progress_->OverallBar->Position(), 60);

    BestSpeed = 6.0F;
    Params(40, 60, 0, {10, 10});
    AtSeconds(0);
    Command(6112);
    EXPECT_EQ(progress_->ThisFileBar->Position(), 0);
    EXPECT_EQ(progress_->OverallBar->Position(), 0);
    EXPECT_FALSE(progress_->SpeedBar->Visible());
    EXPECT_EQ(progress_->SpeedBar->Max(), 7);
    // Centred on (10, 10), the window's corner would lie at negative coordinates, so both are held
    // at 0.
    EXPECT_EQ(progress_->Left(), 0);
    EXPECT_EQ(progress_->Top(), 0);

    Params(0, 0, 0, {500, 400});
    Command(6112);
    EXPECT_EQ(progress_->Left(), 500 - progress_->Width() / 2);
    EXPECT_EQ(progress_->Top(), 400 - progress_->Height() / 2);
}

TEST_F(ProgressWindowTest, SpeedShowsAfterFiveSecondsAndRaisesTheBestSpeed) {
    BestSpeed = 6.0F;
    Params(0, 0, 0);
    AtSeconds(0);
    Command(6112);
    // 14.4 million words in 4 seconds would be 216 million a minute and would ruin BestSpeed, so
    // no speed is shown or kept that early. After 120 seconds the same count gives 14.4 / 2 = 7.2.
    Params(0, 0, 14'400'000);
    AtSeconds(4);
    Command(6108);
    EXPECT_FALSE(progress_->SpeedBar->Visible());
    EXPECT_FALSE(progress_->LabelMillionWpm->Visible());
    EXPECT_FLOAT_EQ(BestSpeed, 6.0F);

    AtSeconds(120);
    Command(6108);
    EXPECT_TRUE(progress_->SpeedBar->Visible());
    EXPECT_TRUE(progress_->LabelSpeed->Visible());
    EXPECT_TRUE(progress_->LabelMillionWpm->Visible());
    EXPECT_EQ(progress_->SpeedBar->Text(), u"7.2");
    EXPECT_FLOAT_EQ(BestSpeed, 7.2F);

    Command(6112);
    EXPECT_EQ(progress_->SpeedBar->Max(), 8);
    EXPECT_FALSE(progress_->SpeedBar->Visible());
    EXPECT_EQ(progress_->SpeedBar->Text(), u"0.0");
}

TEST_F(ProgressWindowTest, TheTimeToGoShowsOnlyAfterNinetySeconds) {
    Params(0, 50, 0);
    AtSeconds(0);
    Command(6112);
    AtSeconds(60);
    Command(6102);
    // Half done after 60 seconds would already give an estimate of 60 more, but it is held back.
    // The 95 seconds left later read as 1m, without the odd 35.
    EXPECT_EQ(progress_->LabelFinishTime->Caption(), u"");
    AtSeconds(95);
    Command(6102);
    // Half done after 95 seconds: as long again to go.
    EXPECT_EQ(progress_->LabelFinishTime->Caption(), u"~ 1m to go");
}

TEST_F(ProgressWindowTest, CommandsShowTheirFiguresAndNothingWhileTheControllerClosesDown) {
    Params(25, 75, 0, {500, 400}, u"reading a.txt", u"computing the word list");
    Command(6104);
    Command(6105);
    Command(6106);
    Command(6113);
    EXPECT_EQ(progress_->ThisFileBar->Position(), 25);
    EXPECT_EQ(progress_->OverallBar->Position(), 75);
    EXPECT_EQ(progress_->LabelOperation->Caption(), u"computing the word list");
    EXPECT_EQ(progress_->LabelMessage->Caption(), u"reading a.txt");

    Command(6100);
    EXPECT_TRUE(progress_->isVisible());
    Command(6107);
    EXPECT_FALSE(progress_->isVisible());
    Command(6100);
    EXPECT_TRUE(progress_->isVisible());

    // The shared figures do change here, so the old ones stay on show only if the commands are
    // ignored. 6107, which hid the window above, must now leave it open.
    Global_ShellCloseDown = true;
    Params(90, 95, 0, {500, 400}, u"later", u"later");
    for (std::uint16_t code : {6104, 6105, 6106, 6113, 6107})
        Command(code);
    EXPECT_EQ(progress_->ThisFileBar->Position(), 25);
    EXPECT_EQ(progress_->OverallBar->Position(), 75);
    EXPECT_EQ(progress_->LabelMessage->Caption(), u"reading a.txt");
    EXPECT_TRUE(progress_->isVisible());
    Global_ShellCloseDown = false;
    progress_->hide();
}

TEST_F(ProgressWindowTest, SuspendOffersTheChoicesFirstThenSendsTheChosenStopToTheTool) {
    Params(0, 0, 0);
    Command(6112);
    // Drops whatever reached the tool before the clicks, so that the counts below cover the clicks
    // alone.
    received_.clear();
    progress_->ButtonSuspend->Click();
    PumpMessages();
    EXPECT_TRUE(progress_->RadioGroupStop->Visible());
    EXPECT_EQ(progress_->RadioGroupStop->ItemIndex(), 0);
    EXPECT_TRUE(received_.empty());
    EXPECT_EQ(progress_->LabelMessage->Caption(), u"");

    progress_->RadioGroupStop->SetItemIndex(1);
    progress_->ButtonSuspend->Click();
    PumpMessages();
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].Msg, 1025u);
    // The low word is 6120 and the high word 16, where the tool's own commands carry tt_tindral:
    // 16 x 65,536 + 6,120 = 1,054,696.
    EXPECT_EQ(received_[0].WParam, 6120u | 16u << 16);
    EXPECT_EQ(static_cast<HWND>(received_[0].LParam), form_->Handle());
    EXPECT_EQ(progress_->LabelMessage->Caption(), u"stopping Tindral");
}

TEST_F(ProgressWindowTest, ActivationNamesTheToolAndTheMemoryBarShowsTheShareAvailable) {
    Command(6112);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(progress_, &activate);
    EXPECT_EQ(progress_->Caption(), u"Tindral progress");

    // The share must come from MemAvailable: the 100 kB of MemFree would round to 0.
    progress_->Logic().MemoryStatus = [] {
        return ParseMemInfo("MemTotal:       16000000 kB\nMemFree:  100 kB\nMemAvailable:    4120000 kB\n");
    };
    Command(6101);
    // 4,120,000 x 100 / 16,000,000 = 25.75
    EXPECT_EQ(progress_->MemoryBar->Position(), 26);

    // The timer refreshes the bar only while the window shows.
    progress_->Logic().MemoryStatus = [] { return ParseMemInfo("MemTotal: 100 kB\nMemAvailable: 60 kB\n"); };
    // The window is still hidden, so this tick leaves 26 although the source now gives 60.
    progress_->TimerTick();
    EXPECT_EQ(progress_->MemoryBar->Position(), 26);
    Command(6100);
    progress_->TimerTick();
    EXPECT_EQ(progress_->MemoryBar->Position(), 60);
    progress_->hide();
}

TEST_F(ProgressWindowTest, TheUserClosesTheWindowOnlyAfterSayingYes) {
    Command(6100);
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrNo, mrYes});
    progress_->close();
    EXPECT_TRUE(progress_->isVisible());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"close this window"), UnicodeString::npos);
    progress_->close();
    EXPECT_FALSE(progress_->isVisible());
}

TEST_F(ProgressWindowTest, TheProgressWindowIsRecordedForTheToolsUntilItGoes) {
    EXPECT_EQ(GetProgressWnd(), progress_->Handle());
    // The progress window goes with the main window, so progress_ must not be used after this;
    // TearDown's own reset then finds nothing to delete.
    form_.reset();
    EXPECT_EQ(GetProgressWnd(), 0u);
}

} // namespace
} // namespace kn
