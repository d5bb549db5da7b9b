/*
 * Creates the base window of the tools and checks what its creation does and how its status bar,
 * panel events and ini file behave. The creation runs inside the constructor of TBareToolForm, so
 * whatever should influence it, such as the program starter or the answer to a message box, must
 * be in place before the form is declared. The fixture supplies a read-write folder for the ini
 * file and the crash reports. The starter is set for the whole program, so it is cleared after
 * each test.
 */
#include "core/shell/exception_handling_unit.h"
#include "core/shell/kvane_minimal.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tindral/frame/tests/frame_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;

// The base window as a program makes it: its creation runs once the form
// is complete. It records the panel events a descendant would take.
class TBareToolForm : public TUtilitiesBaseRepositoryForm {
public:
    // In the body of this constructor the base class is complete and the overrides below are in
    // force, so virtual calls made during creation reach them.
    explicit TBareToolForm(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) { DoCreate(); }
    // Keeps the events in the order they came, with c, d or r for the kind of click and the number
    // of the panel.
    std::vector<std::pair<char, std::int32_t>> panel_events;
    void StatusPanelClicked(TObject*, std::int32_t i) override { panel_events.emplace_back('c', i); }
    void StatusPanelDoubleClicked(TObject*, std::int32_t i) override { panel_events.emplace_back('d', i); }
    void StatusPanelRightClicked(TObject*, std::int32_t i) override { panel_events.emplace_back('r', i); }
};

class UtilitiesBaseTest : public FrameFixture {
protected:
    // The folder is created before it is made the user's folder, so that files can be written
    // there at once.
    void SetUp() override {
        FrameFixture::SetUp();
        rw_ = TempFolder() + "/rw";
        std::filesystem::create_directories(rw_);
        SetUserReadWriteFolder(Utf8ToUtf16(rw_).c_str());
    }
    // The starters set by the tests hold references to their local variables, which are gone by
    // now, so an empty starter takes their place.
    void TearDown() override {
        SetToolProgramStarter({});
        FrameFixture::TearDown();
    }
    std::string rw_;
};

TEST_F(UtilitiesBaseTest, AControllerThatCannotStartIsReportedAndTheWindowIsMadeAllTheSame) {
    // A controller that is not built, and one that is there but will not
    // start. The title says what failed, the text why; the window goes on,
    // so nothing calls it fatal.
    struct Case {
        bool built;
        // The number of attempts to start that are expected: none when the program is not there,
        // one when it is.
        int starts;
        const char16_t* text_end;
    };
    const Case cases[] = {
        {false, 0,
         u"korvane is missing. Build the suite's programs with ./run.sh in the folder of the suite's "
         u"source."},
        {true, 1, u"korvane is there but did not start."}};
    for (const Case& c : cases) {
        // Clears the known controller window, so that the creation finds none running and has to
        // try to start one.
        SetShellWnd(0);
        SetActiveMainToolWindow(tt_shell, 0);
        int starts = 0;
        // The first function answers whether the program exists, the second starts it and returns
        // a result code.
        SetToolProgramStarter({[&c](const UnicodeString&) { return c.built; },
                               [&](const UnicodeString& name, const std::vector<UnicodeString>&) {
                                   EXPECT_TRUE(name.ends_with(u"korvane.exe")) << Utf16ToUtf8(name);
                                   ++starts;
                                   return 2; // the program could not be started
                               }});
        MessageBoxTestMode boxes;
        // Queued before the form is declared, because the message box appears while the form is
        // being constructed.
        boxes.QueueAnswer(mrOk);
        TBareToolForm form(nullptr);

        EXPECT_EQ(starts, c.starts);
        const auto shown = boxes.Transcript();
        // The transcript must hold one box before its first entry is read.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Title, u"Can't start the controller");
        EXPECT_TRUE(shown[0].Text.starts_with(u"The program ")) << Utf16ToUtf8(shown[0].Text);
        EXPECT_TRUE(shown[0].Text.ends_with(c.text_end)) << Utf16ToUtf8(shown[0].Text);
        // The rest of the creation ran: the status bar has its eleven
        // panels, the window speaks for the program, and crash reports go
        // to the user's folder.
        EXPECT_EQ(form.AdvOfficeStatusBar1->Bar().PanelCount(), kStatusBarPanelCount);
        EXPECT_EQ(global_own_HWnd, form.Handle());
        // The delimiter is added before comparing, so the check holds whether or not the stored
        // folder ends in one.
        EXPECT_EQ(IncludeTrailingPathDelimiter(CrashReportFolder), Utf8ToUtf16(rw_ + "/"));
    }
}

TEST_F(UtilitiesBaseTest, ARunningControllerIsNotStartedAgainAndHearsThatTheWindowHasData) {
    // Stays 0 if the window finds the controller running. The starter would report success, so a
    // needless start would show only in this count.
    int starts = 0;
    SetToolProgramStarter(
        {[](const UnicodeString&) { return true; },
         [&](const UnicodeString&, const std::vector<UnicodeString>&) { return ++starts, 33; }});
    {
        // The form lives in a block of its own, so that its destruction can be checked after the
        // brace.
        TBareToolForm form(nullptr);
        EXPECT_EQ(starts, 0);
        EXPECT_TRUE(Told(4601));
        EXPECT_TRUE(EveryCommandFollowsItsRegistration());
        // Empties the record of codes, so the one read after the block comes from the closing of
        // the window.
        ForgetTold();
    }
    EXPECT_EQ(CodesTold().back(), 4600u);
    EXPECT_TRUE(ToolClosing);
}

TEST_F(UtilitiesBaseTest, ProgressPanelsChangeOnlyWhenTheValueDiffers) {
    TBareToolForm form(nullptr);
    // The result tells whether the panel changed: true for the first 55, false for the same value
    // again.
    EXPECT_TRUE(form.SetMainProgressPercent(55));
    EXPECT_FALSE(form.SetMainProgressPercent(55));
    EXPECT_EQ(form.AdvOfficeStatusBar1->Bar().Panel(tusp_overall).ProgressPosition, 55);
    EXPECT_TRUE(form.SetItemProgressPercent(30));
    EXPECT_EQ(form.AdvOfficeStatusBar1->Bar().Panel(tusp_this).ProgressPosition, 30);

    // Both progress values go back to 0 in either case. The argument decides on the stop button:
    // false shows its image, true removes it with an index of -1.
    form.ResetProgressPanels(false);
    // A reference, so the later checks see the bar as it is after each call.
    const TAdvOfficeStatusBar& bar = form.AdvOfficeStatusBar1->Bar();
    EXPECT_EQ(bar.Panel(tusp_overall).ProgressPosition, 0);
    EXPECT_EQ(bar.Panel(tusp_this).ProgressPosition, 0);
    EXPECT_EQ(bar.Panel(tusp_stop).ImageIndex, kStopButtonImage);
    form.ResetProgressPanels(true);
    EXPECT_EQ(bar.Panel(tusp_stop).ImageIndex, -1);

    form.ShowStatusMessage(u"ready");
    EXPECT_EQ(bar.Panel(tusp_message).Text, u"ready");
}

TEST_F(UtilitiesBaseTest, TheMessagePanelShowsNOutOfTotalWithThousandsSeparatorsOrNothing) {
    TBareToolForm form(nullptr);
    const TAdvOfficeStatusBar& bar = form.AdvOfficeStatusBar1->Bar();
    form.ShowNOfNProgress(1234567, 2000000);
    EXPECT_EQ(bar.Panel(tusp_message).Text, u"1,234,567 out of 2,000,000");
    form.ShowNOfNProgress(1234, 56789);
    EXPECT_EQ(bar.Panel(tusp_message).Text, u"1,234 out of 56,789");
    // An empty message clears the text that the progress left behind.
    form.ShowStatusMessage(u"");
    EXPECT_EQ(bar.Panel(tusp_message).Text, u"");
}

TEST_F(UtilitiesBaseTest, PanelEventsReachTheDescendantsOperations) {
    TBareToolForm form(nullptr);
    // Calls the form's handler directly, while the next two go through the events stored in the
    // bar.
    form.AdvOfficeStatusBar1PanelClick(&form, 9);
    // The bar's own events lead to the same operations.
    form.AdvOfficeStatusBar1->OnPanelDblClick()(form.AdvOfficeStatusBar1, 4);
    form.AdvOfficeStatusBar1->OnPanelRightClick()(form.AdvOfficeStatusBar1, 10);
    // After the window is shown a click goes straight to the operation.
    form.ConnectStatusBarClick();
    form.AdvOfficeStatusBar1->OnPanelClick()(&form, 2);
    // Every event has a different panel number, so a mixed-up kind, number or order would show in
    // the comparison.
    const std::vector<std::pair<char, std::int32_t>> expected{{'c', 9}, {'d', 4}, {'r', 10}, {'c', 2}};
    EXPECT_EQ(form.panel_events, expected);
}

TEST_F(UtilitiesBaseTest, ToolWindowsShareTheProgramsIniFileAndIniFormsHaveTheirOwn) {
    TBareToolForm first(nullptr);
    TBareToolForm second(nullptr);
    // The name of the form plays no part for a tool window: both still use the ini file named
    // after the program.
    second.SetName(u"Other");
    const UnicodeString program_ini = Utf8ToUtf16(rw_ + "/toolframe_tests.ini");
    EXPECT_EQ(first.TheIniName(), program_ini);
    EXPECT_EQ(second.TheIniName(), program_ini);

    // Forms of this class take the file name from their own name, so each keeps its settings
    // apart.
    TTMSIniStyleableRepositoryForm x(nullptr);
    x.SetName(u"FormX");
    TTMSIniStyleableRepositoryForm y(nullptr);
    y.SetName(u"FormY");
    EXPECT_EQ(x.TheIniName(), Utf8ToUtf16(rw_ + "/FormX.ini"));
    EXPECT_EQ(y.TheIniName(), Utf8ToUtf16(rw_ + "/FormY.ini"));
}

TEST_F(UtilitiesBaseTest, TheStatusBarStaysAlongTheBottom) {
    TBareToolForm form(nullptr);
    form.resize(700, 500);
    // Set before Show, so that the window is laid out without appearing on the screen.
    form.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    form.Show();
    // Lets the pending events run, so that the layout is finished before positions are read.
    Pump();
    const QWidget* client = form.ClientWidget();
    const TAdvOfficeStatusBarControl& bar = *form.AdvOfficeStatusBar1;
    // The lower edge of the bar, its top plus its height, must meet the lower edge of the client
    // area.
    EXPECT_EQ(bar.Top() + bar.Height(), client->height());
    EXPECT_EQ(bar.Width(), client->width());
    // Grows the window in both directions, so the bar has to move down and also become wider.
    form.resize(900, 620);
    Pump();
    EXPECT_EQ(bar.Top() + bar.Height(), client->height());
    EXPECT_EQ(bar.Width(), client->width());
    form.hide();
}

} // namespace
} // namespace kn
