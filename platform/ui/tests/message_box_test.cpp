/*
 * Checks how a message box request finds its answer when no user is there. While a
 * MessageBoxTestMode object lives, answers come from its queue and each box is recorded in its
 * transcript; this outranks an installed handler. Without test mode a handler may answer, and
 * without a usable screen the box is logged to stderr and gets UnattendedAnswer. The handler and
 * the test mode are state shared by the process, so the tests confine each to a scope or replace
 * it.
 */
#include "platform/ui/message_box.h"
#include "platform/ui/qt/message_box_qt.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

TEST(MessageBoxTestMode, TakesScriptedAnswersInOrderAndRecordsEachBox) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrYes, mrCancel});
    EXPECT_EQ(
        ShowMessageBox(u"Confirmation", u"Overwrite a.txt (with backup)?", mbYesNo, TMsgDlgIcon::Question),
        mrYes);
    // MessageBox takes the text before the title, the reverse of ShowMessageBox, and style bits
    // instead of a button set. Both draw on the same queue, so this call gets the second answer.
    EXPECT_EQ(MessageBox(u"Only 3Mb space left on /data -- Proceed?", u"Confirmation",
                         MB_OKCANCEL | MB_ICONQUESTION),
              mrCancel);
    EXPECT_EQ(boxes.PendingAnswers(), 0u);

    const std::vector<ShownMessageBox> shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Confirmation");
    EXPECT_EQ(shown[0].Text, u"Overwrite a.txt (with backup)?");
    EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Question);
    EXPECT_EQ(shown[0].Answer, mrYes);
    EXPECT_EQ(shown[1].Text, u"Only 3Mb space left on /data -- Proceed?");
    EXPECT_EQ(shown[1].ButtonSet, mbOKCancel);
    EXPECT_EQ(shown[1].Answer, mrCancel);

    boxes.ClearTranscript();
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST(MessageBoxTestMode, ABoxWithNoScriptedAnswerLeftFailsTheTestAndIsAnsweredUnattended) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    EXPECT_EQ(ShowMessageBox(u"", u"first", mbYesNoCancel), mrNo);
    int answer = mrNone;
    // The macro swallows the expected failure and checks that its message contains the given text.
    // The box is still answered and recorded, so the calling code can go on after the failure.
    EXPECT_NONFATAL_FAILURE(answer = ShowMessageBox(u"Save", u"second", mbOKCancel),
                            "no scripted answer left: \"Save\": second [OK, Cancel]");
    EXPECT_EQ(answer, mrCancel);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Answer, mrCancel);
}

TEST(MessageBoxTestModeDeathTest, WithoutAnUnscriptedHandlerTheProgramStops) {
    // The threadsafe style runs the test afresh in a child process, which avoids forking a process
    // that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetUnscriptedDialogHandler(nullptr);
            MessageBoxTestMode boxes;
            MessageBox(u"Can't start", u"Fatal Error", MB_OK);
        },
        "no scripted answer left: \"Fatal Error\": Can't start \\[OK\\]");
}

TEST(MessageBoxTestMode, EndsWithItsObjectAndAllowsOneAtATime) {
    {
        MessageBoxTestMode boxes;
        EXPECT_TRUE(MessageBoxTestModeActive());
        EXPECT_THROW(MessageBoxTestMode second, std::logic_error);
        // This answer is left unused on purpose: the fresh object below must start with an empty
        // queue, so nothing leaks from one test to the next.
        boxes.QueueAnswer(mrYes);
    }
    EXPECT_FALSE(MessageBoxTestModeActive());
    MessageBoxTestMode fresh;
    EXPECT_EQ(fresh.PendingAnswers(), 0u);
    EXPECT_TRUE(fresh.Transcript().empty());
}

TEST(MessageBox, UnattendedAnswerIsNoOrCancelAndOKWhenAlone) {
    // No is preferred to Cancel, as Yes, No, Cancel gives mrNo. Sets with neither fall to another
    // button: Abort, Retry, Ignore gives mrAbort, and Yes, Yes to All, No to All gives mrNoToAll.
    // Help does not count as an answer, so OK with Help gives mrOk, and so does the empty set.
    const std::pair<TMsgDlgButtons, int> cases[] = {
        {mbYesNo, mrNo},
        {mbYesNoCancel, mrNo},
        {mbOKCancel, mrCancel},
        {mbOKOnly, mrOk},
        {0, mrOk},
        {mbAbortRetryIgnore, mrAbort},
        {Buttons(mbRetry, mbCancel), mrCancel},
        {Buttons(mbYes, mbYesToAll, mbNoToAll), mrNoToAll},
        {Buttons(mbOK, mbHelp), mrOk},
        {Buttons(mbYes), mrYes},
    };
    for (const auto& [buttons, answer] : cases) {
        SCOPED_TRACE(buttons);
        EXPECT_EQ(UnattendedAnswer(buttons), answer);
    }
}

TEST(MessageBox, WindowsStyleBitsChooseButtonsAndIcon) {
    struct Case {
        uint32_t style;
        TMsgDlgButtons buttons;
        TMsgDlgIcon icon;
    };
    const Case cases[] = {
        {MB_OK, mbOKOnly, TMsgDlgIcon::None},
        {MB_OKCANCEL | MB_ICONQUESTION, mbOKCancel, TMsgDlgIcon::Question},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, mbAbortRetryIgnore, TMsgDlgIcon::Error},
        {MB_YESNOCANCEL | MB_ICONINFORMATION, mbYesNoCancel, TMsgDlgIcon::Information},
        {MB_YESNO | MB_ICONWARNING, mbYesNo, TMsgDlgIcon::Warning},
        {MB_RETRYCANCEL, Buttons(mbRetry, mbCancel), TMsgDlgIcon::None},
    };
    MessageBoxTestMode boxes;
    for (const Case& c : cases) {
        // Each box needs a queued answer or the test fails. mrOk serves even for sets without an
        // OK button, because only the recorded buttons and icon are checked.
        boxes.QueueAnswer(mrOk);
        MessageBox(u"text", u"caption", c.style);
    }
    const std::vector<ShownMessageBox> shown = boxes.Transcript();
    // An ASSERT, because the loop below uses the transcript's indexes to read cases.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(cases[i].style);
        EXPECT_EQ(shown[i].Title, u"caption");
        EXPECT_EQ(shown[i].ButtonSet, cases[i].buttons);
        EXPECT_EQ(shown[i].Icon, cases[i].icon);
    }
}

TEST(MessageBox, WithoutAScreenTheBoxIsLoggedAndAnsweredUnattended) {
    // The Qt library is loaded, but tests have no application or only an offscreen one.
    testing::internal::CaptureStderr();
    // The answer follows the button set, No for Yes and No. The log is searched for separate
    // pieces, so its layout may change without breaking the test.
    const int answer = ShowMessageBox(u"Fatal Error", u"Can't start \r/bin/x", mbYesNo, TMsgDlgIcon::Warning);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, mrNo);
    EXPECT_NE(log.find("Fatal Error"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't start"), std::string::npos) << log;
    EXPECT_NE(log.find("Yes, No"), std::string::npos) << log;
}

TEST(MessageBox, AnInstalledHandlerAnswersUnlessTestModeIsOn) {
    std::vector<UnicodeString> seen;
    // Returning true tells the caller that answer has been filled in. The lambda holds a reference
    // to the local seen, so it must not stay installed after this test ends.
    SetMessageBoxHandler([&seen](const MessageBoxRequest& request, int& answer) {
        seen.push_back(request.Text);
        answer = mrRetry;
        return true;
    });
    EXPECT_EQ(ShowMessageBox(u"t", u"to the handler", mbAbortRetryIgnore), mrRetry);
    {
        // With test mode on, the request goes to the queue and the handler is not called, which is
        // why seen ends with the first text alone.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrIgnore);
        EXPECT_EQ(ShowMessageBox(u"t", u"to the script", mbAbortRetryIgnore), mrIgnore);
    }
    InstallQtMessageBoxes();
    EXPECT_EQ(seen, std::vector<UnicodeString>{u"to the handler"});
}

} // namespace
} // namespace kn
