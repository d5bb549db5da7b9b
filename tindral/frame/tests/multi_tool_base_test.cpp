/*
 * Runs the routines shared by the tool windows against a real form: messages from the controller,
 * shared menu commands, the status bar and toolbar, the waits, and the questions put to the user.
 * Messages are posted and pumped so that they arrive through the window itself, and the codes told
 * to the controller are read back from the fixture's record. Message boxes take their answers from
 * a queue that must be filled before the call that asks. Panic state, loaded lists and menu checks
 * are shared beyond the form, so tests set or clear them explicitly.
 */
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tests/log_capture.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/multi_tool_base.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::LogCapture;
using test_support::TGramscanForm;

class ToolRoutinesTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        form_ = std::make_unique<TGramscanForm>(nullptr);
        ForgetTold();
    }
    // The loaded flags and the lemma list do not belong to the form, so they are emptied here;
    // otherwise a list loaded by one test would count as loaded in the next.
    void TearDown() override {
        form_.reset();
        Global_stopLemmaMatchLoaded = {};
        ClearOne(tt_Chargrams, as_lemma);
        FrameFixture::TearDown();
    }

    // Posts a message to the window and lets it arrive.
    void Post(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(PostMessage(form_->Handle(), message, wparam, lparam));
        Pump();
    }
    // The code goes in the low word and 16 in the high word as the tool, so 6120 is sent as
    // 1054696.
    void Command(std::uint16_t code) { Post(0x401, code | (16u << 16), 0); }

    // Gives back whether the command was handled; false leaves it to the window. Both events are
    // passed unassigned.
    bool Shared(std::int32_t tag) {
        return HandleSharedCommand(tag, form_->MyOfficePager, form_->fData.get(), form_->AdvOfficeStatusBar1,
                                   form_->Toolbar, TNotifyEvent(), TNotifyEvent());
    }

    std::unique_ptr<TGramscanForm> form_;
};

// The two milder stops only set the state, so the count of terminations stays at 0. The panic stop
// and the terminate command each add one, which gives 1 and then 2.
TEST_F(ToolRoutinesTest, StopCommandsSetThePanicStateAndLogTheirTime) {
    LogCapture log("frame_stops.log");
    Command(6120);
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
    EXPECT_TRUE(log.Holds("STOPPING at end of file, time=")) << log.Text();
    Command(6121);
    EXPECT_EQ(global_panic_state, panic_stop_asap);
    EXPECT_TRUE(log.Holds("STOPPING as soon as possible, time=")) << log.Text();
    EXPECT_EQ(terminations_, 0);
    Command(6122);
    EXPECT_EQ(global_panic_state, panic_stop);
    EXPECT_TRUE(log.Holds("PANIC STOP at ")) << log.Text();
    EXPECT_EQ(terminations_, 1);
    Command(1350);
    EXPECT_EQ(terminations_, 2);
}

TEST_F(ToolRoutinesTest, ACodeOutsideTheTablesIsLeftToTheWindow) {
    // Starts from a state other than the default, so that even a reset by an unknown code would be
    // noticed.
    global_panic_state = panic_stop_at_EOF;
    // The result starts at 5 to show that decoding sets it to 0 even when no action belongs to the
    // code.
    TMessage message{0x401, 4242u | (16u << 16), -9, 5};
    const TControllerCommand command = DecodeControllerCommand(message);
    EXPECT_EQ(command.code, 4242);
    EXPECT_EQ(command.tool, 16);
    EXPECT_EQ(command.value, 9u);
    EXPECT_EQ(message.Result, 0);
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
    EXPECT_EQ(terminations_, 0);
}

TEST_F(ToolRoutinesTest, TheControllerLoadsAndClearsTheToolsLemmaList) {
    const std::string file = TempFolder() + "/frame_lemmas.txt";
    test_support::WriteFileWhole(file, "go -> went, gone\r\nbe -> was, were\r\n");
    // The file name has to be known before the load command is sent, since the message carries
    // only the code.
    SetLemmaMatchStopFilename(tt_Chargrams, as_lemma, Utf8ToUtf16(file).c_str());
    Command(234);
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_lemma], 1);
    // Head words are counted, not forms: go and be make 2, though the file holds four more words.
    EXPECT_EQ(LemmaHeadWordsCount(tt_Chargrams), 2);
    Command(235);
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_lemma], 0);
    EXPECT_EQ(LemmaHeadWordsCount(tt_Chargrams), 0);
}

TEST_F(ToolRoutinesTest, SettingsCommandsTellTheControllerEachAfterTheWindowsRegistration) {
    for (const std::int32_t tag : {60, 65, 69, 145, 111})
        EXPECT_TRUE(Shared(tag)) << tag;
    // The codes are compared in the order of the tags, so a command told twice or out of turn
    // fails too.
    EXPECT_EQ(CodesTold(), (std::vector<std::uint32_t>{1260, 1460, 1240, 951, 111}));
    EXPECT_TRUE(EveryCommandFollowsItsRegistration());
    EXPECT_FALSE(Shared(57));
}

TEST_F(ToolRoutinesTest, DeleteIsHandledOnlyWhileAnotherFormIsActive) {
    form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    form_->Show();
    QApplication::setActiveWindow(form_.get());
    Pump();
    // Stops the test if the activation did not take effect, since the answers below mean something
    // only for the right active window.
    ASSERT_EQ(QApplication::activeWindow(), form_.get());
    EXPECT_FALSE(Shared(12));

    TForm dialog(nullptr);
    dialog.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    dialog.Show();
    QApplication::setActiveWindow(&dialog);
    Pump();
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    EXPECT_TRUE(Shared(12));
    dialog.hide();
    form_->hide();
}

// The page is the one ToolHelpContext gives for tool 3.
TEST_F(ToolRoutinesTest, HelpShowsTheToolsPage) {
    RecordHelp();
    EXPECT_TRUE(Shared(144));
    EXPECT_EQ(HelpShown(1), std::vector<int>{5810});
}

TEST_F(ToolRoutinesTest, TagDisplayCommandsGoToTheHoldersTextSettings) {
    EXPECT_TRUE(Shared(221)); // no holder: handled, nothing changes
    EXPECT_FALSE(GetMenuItemChecked(221));
    form_->GiveData();
    EXPECT_TRUE(Shared(221));
    EXPECT_EQ(form_->fData->TextSettings_TagDisplay(), 2);
    EXPECT_TRUE(GetMenuItemChecked(221));
    // Moves on from a value already set, so the second command must replace the first.
    EXPECT_TRUE(Shared(223));
    EXPECT_EQ(form_->fData->TextSettings_TagDisplay(), 3);
}

TEST_F(ToolRoutinesTest, SavingTheSourceTextAsksBeforeReplacingAFile) {
    const std::string file = TempFolder() + "/frame_source.txt";
    test_support::WriteFileWhole(file, "old");
    form_->GiveData();
    form_->fData->SourceTextFilename = Utf8ToUtf16(file);
    form_->SourceMemo->Lines().Add(u"één");
    form_->SourceMemo->Lines().Add(u"two");
    // Not on the source-text page: nothing to save.
    form_->MyOfficePager->SetActivePageIndex(0);
    // Page 2 holds the source text; from another page the command is refused.
    EXPECT_FALSE(Shared(2));
    form_->MyOfficePager->SetActivePageIndex(2);

    MessageBoxTestMode boxes;
    // Saying no must leave both the file and its folder as they were, so no backup may appear
    // either.
    boxes.QueueAnswer(mrNo);
    EXPECT_FALSE(Shared(2));
    EXPECT_EQ(test_support::ReadWholeFile(file), "old");
    EXPECT_FALSE(test_support::FileExists(TempFolder() + "/frame_source.bak"));

    // The yes allows the replacing and the mrOk closes the message that follows. The old text
    // moves to the .bak file.
    boxes.QueueAnswers({mrYes, mrOk});
    EXPECT_TRUE(Shared(2));
    EXPECT_EQ(test_support::ReadWholeFile(TempFolder() + "/frame_source.bak"), "old");
    const std::string utf16 = test_support::ReadWholeFile(file);
    // A byte order mark and ten two-byte characters, counting both line ends, make 22 bytes. The
    // length is given because the text holds zero bytes, at the first of which a plain C string
    // would end.
    const std::string expected("\xFF\xFE\xE9\x00\xE9\x00n\x00\r\x00\n\x00t\x00w\x00o\x00\r\x00\n\x00", 22);
    EXPECT_EQ(utf16, expected);
    const auto shown = boxes.Transcript();
    // The record spans both attempts: the refused question, the accepted one and the closing
    // message, which is therefore entry 2.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[2].Text.find(u"frame_source.txt"), UnicodeString::npos) << Utf16ToUtf8(shown[2].Text);
}

TEST_F(ToolRoutinesTest, AHoldersMenuCheckReachesTheDataModule) {
    TMenuItem* ruler = data_module_->FindMainMenuItem(46);
    ASSERT_NE(ruler, nullptr);
    // Unchecked first, so the check at the end cannot be left over from before.
    ruler->SetChecked(false);
    SetMenuItemChecked(46, true); // as another program would
    form_->GiveData();
    form_->fData->CheckMenuItemsAfterLoadFromFile();
    EXPECT_TRUE(ruler->Checked());
}

TEST_F(ToolRoutinesTest, ActiveWindowsAreRecordedAndTheControllerTold) {
    // The window itself becomes the active main window, and the lparam is recorded as its child.
    Post(0x4E5, 1240, 4321);
    EXPECT_EQ(GetActiveMainToolWindow(tt_Chargrams), form_->Handle());
    EXPECT_EQ(GetActiveChildToolWindow(tt_Chargrams), 4321u);
    EXPECT_TRUE(Told(1240));
    ForgetTold();
    // The lparam chooses the code: a nonzero one tells 4601, zero tells 4600.
    Post(0x7B9, 0, 5);
    Post(0x7B9, 0, 0);
    EXPECT_EQ(CodesTold(), (std::vector<std::uint32_t>{4601, 4600}));
}

TEST_F(ToolRoutinesTest, RowInformationFillsItsPanels) {
    TAdvOfficeStatusBarControl& bar = *form_->AdvOfficeStatusBar1;
    // The fourth argument decides where the text goes. With 10 it fills the message panel and the
    // info panel shows the row; with 1 it takes the info panel in place of the row.
    PutRowInfoInStatusBar(bar, 1234567, 1, 10, u"x");
    EXPECT_EQ(bar.Bar().Panel(tusp_entries).Text, u"1 entry");
    EXPECT_EQ(bar.Bar().Panel(tusp_info).Text, u"Row 1,234,567");
    EXPECT_EQ(bar.Bar().Panel(tusp_message).Text, u"x");
    PutRowInfoInStatusBar(bar, 8, 2500, 1, u"abc");
    EXPECT_EQ(bar.Bar().Panel(tusp_entries).Text, u"2,500 entries");
    EXPECT_EQ(bar.Bar().Panel(tusp_info).Text, u"abc");
    // The second call does not touch the message panel, so the text of the first is still there.
    EXPECT_EQ(bar.Bar().Panel(tusp_message).Text, u"x");
}

TEST_F(ToolRoutinesTest, LemmaButtonsShowForLemmatisableListsOnly) {
    auto* lemma = new TAdvGlowButton(form_.get());
    auto* other = new TAdvGlowButton(form_.get());
    auto* plain = new TPanel(form_.get()); // a lemma button that is no glow button
    // Hidden beforehand, like the other button below, so that either being shown by mistake is
    // noticed.
    plain->SetVisible(false);
    // Buttons are chosen by their number, 19 here. The panel has that number too but is passed
    // over because of its type.
    const std::vector<TToolbarButton> buttons{{19, lemma}, {3, other}, {19, plain}};
    other->SetVisible(false);
    ShowLemmaButtons(buttons, lt_notes);
    EXPECT_FALSE(lemma->Visible());
    ShowLemmaButtons(buttons, lt_word_list);
    EXPECT_TRUE(lemma->Visible());
    EXPECT_FALSE(other->Visible());
    EXPECT_FALSE(plain->Visible());
    ShowLemmaButtons(buttons, lt_collocate_list);
    EXPECT_TRUE(lemma->Visible());
    ShowLemmaButtons(buttons, lt_filename_list);
    EXPECT_FALSE(lemma->Visible());
}

// Milliseconds that pass one at a time as the waits read them.
std::int64_t g_test_time = 0;
// Time moves on by one only when it is read, so a wait of seconds takes no real time and
// g_test_time counts the readings.
std::int64_t TestClock() {
    return ++g_test_time;
}

class WaitsTest : public ToolRoutinesTest {
protected:
    void SetUp() override {
        ToolRoutinesTest::SetUp();
        g_test_time = 0;
        // The clock and the yield procedure are global, so TearDown puts both back before the form
        // goes.
        SetWaitClock(&TestClock);
        // Every turn of a wait delivers what was posted.
        saved_yield_ = Global_YieldProcessProc;
        Global_YieldProcessProc = TYieldProcessProc::Function<&PumpMessages>();
    }
    void TearDown() override {
        Global_YieldProcessProc = saved_yield_;
        SetWaitClock(nullptr);
        ToolRoutinesTest::TearDown();
    }
    TYieldProcessProc saved_yield_;
};

TEST_F(WaitsTest, WaitingForTheControllerEndsAfterSixteenSeconds) {
    // With no controller window known the wait has to run its full length. The upper bound leaves
    // 1100 ms for the last turns.
    SetActiveMainToolWindow(tt_shell, 0);
    WaitForControllerWindow();
    EXPECT_GE(g_test_time, 16000);
    EXPECT_LE(g_test_time, 17100);

    g_test_time = 0;
    SetActiveMainToolWindow(tt_shell, controller_);
    WaitForControllerWindow();
    // With the window already recorded the wait ends after a few readings at most.
    EXPECT_LT(g_test_time, 10);
}

TEST_F(WaitsTest, ALanguageChangeWaitsForTheControllersAnswerAtMostFiveSeconds) {
    UnicodeString asked;
    SetLanguageChangeDialog([&](const UnicodeString&, const UnicodeString& language) {
        asked = language;
        // The controller answers while the tool waits.
        PostMessage(form_->Handle(), 0x401, 701, 0);
        return true;
    });
    EXPECT_TRUE(AskToChangeLanguage(u"Deutsch"));
    EXPECT_EQ(asked, u"Deutsch");
    EXPECT_LT(g_test_time, 1000);
    EXPECT_FALSE(LanguageChangeWaiting);

    g_test_time = 0;
    SetLanguageChangeDialog([](const UnicodeString&, const UnicodeString&) { return true; });
    // Without an answer the wait runs out, yet the result is still true: it tells that the dialog
    // was accepted, not that the controller replied. The waiting flag is cleared either way.
    EXPECT_TRUE(AskToChangeLanguage(u"Deutsch"));
    EXPECT_GE(g_test_time, 5000);
    EXPECT_FALSE(LanguageChangeWaiting);

    SetLanguageChangeDialog([](const UnicodeString&, const UnicodeString&) { return false; });
    g_test_time = 0;
    EXPECT_FALSE(AskToChangeLanguage(u"Deutsch"));
    // The clock was not read at all, so a refused dialog starts no wait.
    EXPECT_EQ(g_test_time, 0);
}

TEST_F(ToolRoutinesTest, AMissingLemmaListIsReportedAndTheControllerAskedForItsSettings) {
    SetLemmaMatchStopFilename(tt_Chargrams, as_lemma, Utf8ToUtf16(TempFolder() + "/no_lemmas.txt").c_str());
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(EnsureLemmaListLoaded());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_TRUE(Told(2795));

    // Only the flag is set and no list is loaded, which shows that the flag alone decides. The
    // count of boxes stays at 1, so nothing more is asked.
    Global_stopLemmaMatchLoaded[as_lemma] = 1;
    EXPECT_TRUE(EnsureLemmaListLoaded());
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

TEST_F(ToolRoutinesTest, ATemplateMatchBasisIsReadyWithoutAList) {
    TMenuItem* set_up = data_module_->FindMainMenuItem(158);
    TMenuItem* mark = data_module_->FindMainMenuItem(7);
    ASSERT_NE(set_up, nullptr);
    ASSERT_NE(mark, nullptr);
    // Both items start opposite to what is expected, so each has to be changed by the call.
    set_up->SetVisible(true);
    mark->SetVisible(false);
    SetMatchListBasis(tt_Chargrams, template_based);
    EXPECT_TRUE(EnsureMatchListReady());
    EXPECT_FALSE(set_up->Visible());
    EXPECT_TRUE(mark->Visible());

    // A file-based match does need a list. When it is not ready the user gets one message, the
    // mark item is unchecked again and the controller is told 1330.
    SetMatchListBasis(tt_Chargrams, file_based);
    SetLemmaMatchStopFilename(tt_Chargrams, as_match, u"");
    SetMenuItemChecked(7, true);
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(EnsureMatchListReady());
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_FALSE(GetMenuItemChecked(7));
    EXPECT_TRUE(Told(1330));
}

TEST_F(ToolRoutinesTest, EscapeStopsARunUnlessTheUserLetsTheFileFinish) {
    struct Case {
        Tpanic_mode before;
        std::initializer_list<int> answers;
        Tpanic_mode after;
    };
    // From panic_no_panic a yes leads to a second question, whether to let the file finish; yes to
    // that keeps the state unchanged. When the run is already stopping at the end of the file
    // there is one question, and yes makes it stop sooner.
    const Case cases[] = {
        {panic_no_panic, {mrYes, mrNo}, panic_stop_asap}, {panic_no_panic, {mrYes, mrYes}, panic_no_panic},
        {panic_no_panic, {mrNo}, panic_no_panic},         {panic_stop_at_EOF, {mrYes}, panic_stop_asap},
        {panic_stop_at_EOF, {mrNo}, panic_stop_at_EOF},
    };
    // Escape asks only while a run is under way, so the progress is shown before the cases.
    StartKvaneMinimalProgress();
    TProgressClass& progress = *Global_ProgressClass();
    progress.ClearAllAndShow({}, t_Tool);
    for (const Case& c : cases) {
        MessageBoxTestMode boxes;
        boxes.QueueAnswers(c.answers);
        global_panic_state = c.before;
        AskToStopRun();
        EXPECT_EQ(global_panic_state, c.after);
        // No answer may be left over: one would mean that a question expected for this case was
        // not asked.
        EXPECT_EQ(boxes.PendingAnswers(), 0u);
    }
    // Once the run has ended Escape asks nothing and stops nothing.
    progress.Hide();
    MessageBoxTestMode boxes;
    global_panic_state = panic_no_panic;
    AskToStopRun();
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(global_panic_state, panic_no_panic);
}

} // namespace
} // namespace kn
