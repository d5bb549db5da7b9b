/*
 * Drives the main window through a test form and reads back what it shows, asks and tells. The
 * fixture builds a fresh form before a test and clears the told codes, so checks count the test's
 * own steps. State is set first, by showing the form, giving it data or setting a menu tick; then
 * comes a direct call or a posted message, which needs Pump before its effect can be read. Answers
 * to questions are queued ahead of the call that asks them. Menu ticks, typing mode and the
 * current tool live outside the form, so a form built later picks them up.
 */
#include "core/input/shared_chosen_files.h"
#include "core/shell/tests/log_capture.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"

#include <QCursor>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::LogCapture;
using test_support::TGramscanForm;

class MainWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        form_ = std::make_unique<TGramscanForm>(nullptr);
        // With this attribute Qt treats the shown widget as visible and lays it out, but puts no
        // window on the desktop.
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        // Drops the codes told while the form was being built.
        ForgetTold();
    }
    // The null check allows for a test that has reset the form itself.
    void TearDown() override {
        // Closing questions belong to the tests that ask them.
        if (form_ != nullptr)
            form_->NotesModified = false;
        // The form goes before the base fixture is torn down, the reverse of SetUp.
        form_.reset();
        FrameFixture::TearDown();
    }
    // The size is fixed before showing, and Pump lets pending events run, so geometry read
    // afterwards is settled.
    void ShowForm() {
        form_->resize(800, 600);
        form_->Show();
        Pump();
    }
    // Closes the window as the user would; true when it closed.
    bool CloseForm() {
        // Success is judged by visibility alone. A form that was not shown would also count as
        // closed, so ShowForm has to come first.
        form_->Close();
        Pump();
        return !form_->isVisible();
    }

    std::unique_ptr<TGramscanForm> form_;
};

TEST_F(MainWindowTest, AnEmptyWindowShowsTheToolAndForgetsItsLists) {
    LogCapture log("frame_faces.log");
    TVersionAndDateRec version{};
    const std::u16string v = u"8.0.1";
    // Copies the five characters without a terminator; the end of the text relies on the
    // value-initialised record around them.
    std::copy(v.begin(), v.end(), version.version);
    SetVersionInfo(version);

    form_->SetToolWindowHasData(false);
    EXPECT_TRUE(log.Holds("Checking data -- no data")) << log.Text();
    EXPECT_TRUE(Told(4600));
    EXPECT_EQ(form_->ToolNameLabel->Caption(), u"ZoveRurid");
    EXPECT_EQ(form_->VersionLabel->Caption(), u"Version 8.0.1");
    EXPECT_EQ(form_->lists_forgotten, 1);
    EXPECT_TRUE(form_->StartPanel->Visible());
    EXPECT_FALSE(form_->MyOfficePager->Visible());
    EXPECT_EQ(form_->PopupMenu, form_->PopupMenuEmpty);
}

TEST_F(MainWindowTest, AWindowWithDataShowsItsPagerBetweenToolbarAndStatusBar) {
    LogCapture log("frame_faces.log");
    SetMenuItemChecked(80, true);
    SetMenuItemChecked(81, true);
    ShowForm();
    // Picked before the data arrives: the popup menu expected below belongs to this page, so it
    // shows that the menu follows the active page.
    form_->MyOfficePager->SetActivePageIndex(1); // the notes
    // Starts as true so that the check below proves giving data clears it.
    ToolClosing = true;
    form_->GiveData();
    Pump();
    EXPECT_TRUE(log.Holds("Checking data -- we have data")) << log.Text();
    EXPECT_FALSE(ToolClosing);
    EXPECT_FALSE(form_->StartPanel->Visible());
    ASSERT_TRUE(form_->MyOfficePager->Visible());
    EXPECT_EQ(form_->PopupMenu, form_->AdvPopupMenuNotes);

    const QWidget* client = form_->ClientWidget();
    const TAdvOfficePager& pager = *form_->MyOfficePager;
    const TAdvOfficeStatusBarControl& bar = *form_->AdvOfficeStatusBar1;
    // The three parts must stack without gap or overlap. With a toolbar 30 high and a bar 20 high
    // in a client of 600, the pager would run from 30 to 580 and the bar from 580 to 600.
    EXPECT_EQ(pager.Top(), form_->Toolbar->Height());
    EXPECT_EQ(pager.Width(), client->width());
    EXPECT_EQ(pager.Top() + pager.Height(), bar.Top());
    EXPECT_EQ(bar.Top() + bar.Height(), client->height());
    // Hiding skips the closing path, so no question can come up here.
    form_->hide();
}

TEST_F(MainWindowTest, ClosingModifiedNotesAsksAndAFailedSaveKeepsTheWindow) {
    SetAskWhetherToSaveModifiedData(true);
    ShowForm();
    form_->GiveData();
    form_->NotesModified = true;
    MessageBoxTestMode boxes;

    // Cancel keeps the window, tries no save and leaves the application running.
    boxes.QueueAnswer(mrCancel);
    EXPECT_FALSE(CloseForm());
    EXPECT_EQ(form_->saves, 0);
    EXPECT_FALSE(form_->terminating_app);

    // The counter goes up for a failed save too, so it counts attempts: Yes makes it 1 although
    // the window stays open.
    form_->save_succeeds = false;
    boxes.QueueAnswer(mrYes);
    EXPECT_FALSE(CloseForm());
    EXPECT_EQ(form_->saves, 1);
    // Called directly this time, without a close. The second failed attempt brings saves to 2, and
    // the transcript holds three questions: one cancelled and two answered Yes.
    boxes.QueueAnswer(mrYes);
    EXPECT_EQ(form_->AskToSaveChangesAlways(), 2); // the same question, once more
    EXPECT_EQ(form_->saves, 2);
    ASSERT_EQ(boxes.Transcript().size(), 3u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"notes"), UnicodeString::npos);

    // No discards the notes: the window closes and saves stays at 2. No pending answers means that
    // the number of questions matched the number queued.
    boxes.QueueAnswer(mrNo);
    EXPECT_TRUE(CloseForm());
    EXPECT_EQ(form_->saves, 2);
    EXPECT_EQ(boxes.PendingAnswers(), 0u);
}

TEST_F(MainWindowTest, NothingIsAskedWhenNothingChangedOrTheSettingIsOff) {
    // No answer is queued, because the transcript has to stay empty to the end of both rounds.
    MessageBoxTestMode boxes;
    SetAskWhetherToSaveModifiedData(true);
    ShowForm();
    form_->GiveData();
    EXPECT_TRUE(CloseForm());

    // The first round had the setting on and nothing changed; this one has changed notes and the
    // setting off, so either condition alone is enough to skip the question.
    SetAskWhetherToSaveModifiedData(false);
    ShowForm();
    form_->NotesModified = true;
    EXPECT_TRUE(CloseForm());
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(form_->saves, 0);
}

TEST_F(MainWindowTest, TheStopButtonLetsTheFileFinishAndTheSetButtonSwitchesTheTypingMode) {
    RecordHelp();
    SetHelpContext(*form_, 4242);
    SetKeyPressMode(tt_Chargrams, typing_in);
    // Without data only the help button answers.
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_set_button);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), typing_in);
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_help);
    EXPECT_EQ(HelpShown(1), std::vector<int>{4242});

    form_->GiveData();
    // An old message is put up so that clearing it on stop can be seen.
    form_->ShowStatusMessage(u"old");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_stop);
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"");

    // The mode, the two stored ticks and the real menu item must move together: 177 goes with
    // setting_categories and 176 with typing_in, one on while the other is off.
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_set_button);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), setting_categories);
    EXPECT_TRUE(GetMenuItemChecked(177));
    EXPECT_FALSE(GetMenuItemChecked(176));
    EXPECT_TRUE(data_module_->FindMainMenuItem(177)->Checked());
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_typein_button);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), typing_in);
    EXPECT_TRUE(GetMenuItemChecked(176));
}

// A grid of 100 data rows under its heading row.
class TRowsGrid : public TFrameGrid {
public:
    std::int32_t TopRow() const override { return top; }
    void SetTopRow(std::int32_t row) override { top = row; }
    std::int32_t Row() const override { return row; }
    void SetRow(std::int32_t r) override { row = r; }
    // Row 0 is the heading, so the data rows are 1 to 100 and 100 is the last valid index.
    std::int32_t RowCount() const override { return 101; }
    void Repaint() override { ++repaints; }
    std::int32_t top = 40;
    std::int32_t row = 1;
    int repaints = 0;
};

TEST_F(MainWindowTest, GoingToARowKeepsItInSight) {
    TRowsGrid grid;
    // The argument counts data rows from zero, so 12 selects grid row 13 past the heading; the top
    // row becomes 2, ten less than the argument.
    form_->GoToRow(&grid, 12);
    EXPECT_EQ(grid.top, 2);
    EXPECT_EQ(grid.row, 13);
    // Back to 40 so that a scroll would show. An argument of 11 selects row 12 and leaves the top
    // row alone.
    grid.top = 40;
    form_->GoToRow(&grid, 11);
    EXPECT_EQ(grid.top, 40);
    EXPECT_EQ(grid.row, 12);
    // 150 would be row 151, beyond the grid, and is held to the last row, 100. The repaint count
    // shows one repaint per call.
    form_->GoToRow(&grid, 150);
    EXPECT_EQ(grid.row, 100);
    EXPECT_EQ(grid.repaints, 3);
}

TEST_F(MainWindowTest, HelpRequestsTakeTheBestContext) {
    RecordHelp();
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 100);
    SetHelpContext(panel, 2300);
    panel.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    panel.Widget()->show();
    // Places the pointer inside the panel, which is how a request can find the panel's context.
    QCursor::setPos(panel.Widget()->mapToGlobal(QPoint(5, 5)));
    // One at a time: the opener of each request is a program of its own.
    ASSERT_TRUE(PostMessage(form_->Handle(), 0x490, 5610, 0));
    Pump();
    EXPECT_EQ(HelpShown(1), (std::vector<int>{5610}));
    // 7 is not taken as a context itself, unlike 5610 above; the panel under the pointer supplies
    // 2300. HelpShown returns the whole list so far, so it grows by one entry a request.
    ASSERT_TRUE(PostMessage(form_->Handle(), 0x490, 7, 0));
    Pump();
    EXPECT_EQ(HelpShown(2), (std::vector<int>{5610, 2300}));
    // With the panel hidden nothing under the pointer offers a context, and the request falls back
    // to 1000.
    panel.Widget()->hide();
    ASSERT_TRUE(PostMessage(form_->Handle(), 0x490, 7, 0));
    Pump();
    EXPECT_EQ(HelpShown(3), (std::vector<int>{5610, 2300, 1000}));
}

TEST_F(MainWindowTest, EachToolStartsInItsTypingMode) {
    // The ticks are set while the form is being built, so the fixture's form goes first, the ticks
    // are put the wrong way round, and a new form has to correct them.
    form_.reset();
    SetMenuItemChecked(176, false);
    SetMenuItemChecked(177, true);
    form_ = std::make_unique<TGramscanForm>(nullptr);
    EXPECT_TRUE(GetMenuItemChecked(176));
    EXPECT_FALSE(GetMenuItemChecked(177));
    form_.reset();
    current_tool_var = tt_tindral;
    form_ = std::make_unique<TGramscanForm>(nullptr);
    EXPECT_TRUE(GetMenuItemChecked(177));
    EXPECT_FALSE(GetMenuItemChecked(176));
    form_.reset();
    // Tick 177 is still on from the tt_tindral form, so finding it on shows that this tool left it
    // alone.
    current_tool_var = tt_file_utilities;
    form_ = std::make_unique<TGramscanForm>(nullptr);
    EXPECT_TRUE(GetMenuItemChecked(177)); // other tools keep the settings
}

TEST_F(MainWindowTest, AnEmptyPageKeepsTheAutoSaveMinutesForLater) {
    EXPECT_EQ(GetAutoSaveMinutes(), 10);
    SetAutoSaveMinutes(25);
    // A running interval must drop to 0 while Tag takes the 25 from the setting, so the minutes
    // outlive the stopped timer.
    form_->TimerAutoSaving.SetInterval(60000);
    form_->ShowActivePage(form_->MyOfficePager);
    EXPECT_EQ(form_->TimerAutoSaving.Interval(), 0);
    EXPECT_EQ(form_->TimerAutoSaving.Tag, 25);
}

TEST_F(MainWindowTest, TheControllerRestartsTheWizardWithTheChosenTextsReadAgain) {
    const UnicodeString chosen_file = Utf8ToUtf16(TempFolder() + "/frame.chosen_texts");
    {
        TKNFileDetails chosen(false, tt_Chargrams);
        chosen.Notes().Add(u"chosen for the wizard");
        ASSERT_TRUE(chosen.SaveAllChosenToFile(chosen_file));
    }
    SetChosenTextFiles(tt_Chargrams, chosen_file.c_str(), 0);
    // If the list were not emptied before the file is read, the count below would be 2.
    form_->ChosenTexts->Notes().Add(u"left over");
    // Two values packed in one parameter: 1241 in the low word and 16 in the high word.
    ASSERT_TRUE(PostMessage(form_->Handle(), 0x401, 1241 | (16u << 16), 0));
    Pump();
    EXPECT_EQ(form_->wizards_shown, 1);
    ASSERT_EQ(form_->ChosenTexts->Notes().Count(), 1);
    EXPECT_EQ(form_->ChosenTexts->Notes().Strings(0), u"chosen for the wizard");

    form_->StartNewAnalysis();
    EXPECT_EQ(form_->wizards_shown, 2);
    form_->GiveData();
    // Clears the codes told by GiveData, since the last check compares the whole list. With data
    // present, StartNewAnalysis tells 4602 and shows no further wizard.
    ForgetTold();
    form_->StartNewAnalysis();
    EXPECT_EQ(form_->wizards_shown, 2);
    EXPECT_EQ(CodesTold(), std::vector<std::uint32_t>{4602});
}

} // namespace
} // namespace kn
