/*
 * Checks message dialogs, which add a default button, a time-out and a "don't remind" tick to what
 * a plain message box has. The tests send a request through ShowMessageDialog under
 * MessageBoxTestMode, whose queue and transcript serve dialogs and plain boxes alike. Special
 * scripted values stand for a time-out or a tick, and the result reports these apart from the
 * button. The last tests check the choice of default button and icon directly.
 */
#include "platform/ui/message_dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kn {
namespace {

// The request shared by most tests. Its default is No, the second button of the set, so a result
// that wrongly fell back to the first button would be noticed.
MessageDialogRequest Question() {
    MessageDialogRequest r;
    r.Caption = u"Delete";
    r.Text = u"Delete 3 rows?";
    r.Kind = mtConfirmation;
    r.ButtonSet = Buttons(mbYes, mbNo, mbHelp);
    r.DefaultButton = mbNo;
    r.TimeOutSeconds = 20;
    return r;
}

TEST(MessageDialog, TestModeAnswersFromTheSharedQueueAndRecordsTheDialog) {
    MessageBoxTestMode test;
    test.QueueAnswers({mrYes, mrOk});
    const MessageDialogResult result = ShowMessageDialog(Question());
    EXPECT_EQ(result.ModalResult, mrYes);
    EXPECT_FALSE(result.TimedOut);
    // The next answer in the one queue goes to a plain message box.
    EXPECT_EQ(ShowMessageBox(u"t", u"x", mbOKOnly), mrOk);
    const auto shown = test.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Delete");
    EXPECT_EQ(shown[0].Text, u"Delete 3 rows?");
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Question);
    EXPECT_EQ(shown[0].ButtonSet, Buttons(mbYes, mbNo, mbHelp));
    EXPECT_EQ(shown[0].DefaultButton, mbNo);
    EXPECT_EQ(shown[0].TimeOutSeconds, 20);
    EXPECT_EQ(shown[0].Answer, mrYes);
    // A plain box names no default button, and the transcript records that as -1.
    EXPECT_EQ(shown[1].DefaultButton, -1);
}

TEST(MessageDialog, AScriptedTimeOutAnswersTheDefaultButton) {
    MessageBoxTestMode test;
    // This scripted value is not passed on as the answer: the dialog turns it into its default
    // button's result, here mrNo, and sets TimedOut.
    test.QueueAnswer(mrScriptedTimeOut);
    const MessageDialogResult result = ShowMessageDialog(Question());
    EXPECT_EQ(result.ModalResult, mrNo);
    EXPECT_TRUE(result.TimedOut);
    EXPECT_TRUE(test.Transcript().at(0).TimedOut);
}

TEST(MessageDialog, TheDontRemindTickCountsOnlyWhereOffered) {
    MessageBoxTestMode test;
    // The tick is a flag added to the button's answer. It has to be taken off again, so that
    // ModalResult equals plain mrYes, and it is dropped where the request did not offer the tick.
    test.QueueAnswers({mrYes | mrScriptedDontRemind, mrYes | mrScriptedDontRemind});
    MessageDialogRequest r = Question();
    EXPECT_FALSE(ShowMessageDialog(r).DontRemind);
    r.OfferDontRemind = true;
    const MessageDialogResult result = ShowMessageDialog(r);
    EXPECT_TRUE(result.DontRemind);
    EXPECT_EQ(result.ModalResult, mrYes);
}

TEST(MessageDialog, WithoutAScriptTheDialogFailsTheTestAndGetsTheUnattendedAnswer) {
    MessageBoxTestMode test;
    MessageDialogResult result;
    // The text is compared as a plain substring, so its brackets need no escaping.
    EXPECT_NONFATAL_FAILURE(result = ShowMessageDialog(Question()),
                            "no scripted answer left: \"Delete\": Delete 3 rows? [Yes, No, Help]");
    EXPECT_EQ(result.ModalResult, mrNo);
    const auto shown = test.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].DefaultButton, mbNo);
    EXPECT_EQ(shown[0].TimeOutSeconds, 20);
}

TEST(MessageDialog, TheDefaultButtonIsOneOfTheSet) {
    struct Case {
        TMsgDlgButtons set;
        int asked;
        TMsgDlgBtn expected;
    };
    // A default in the set is kept. One outside it, or -1, gives way to the first button: asking
    // for OK among Yes, No, Cancel gives Yes. Help is refused even when it is in the set, and an
    // empty set gives OK.
    const Case cases[] = {
        {mbYesNoCancel, mbCancel, mbCancel},
        {mbYesNoCancel, mbOK, mbYes},
        {mbOKCancel, -1, mbOK},
        {Buttons(mbAbort, mbRetry), -1, mbAbort},
        {Buttons(mbNo, mbHelp), mbHelp, mbNo},
        {0, -1, mbOK},
    };
    for (const auto& c : cases) {
        MessageDialogRequest r;
        r.ButtonSet = c.set;
        r.DefaultButton = c.asked;
        EXPECT_EQ(DefaultButtonOf(r), c.expected);
    }
}

TEST(MessageDialog, KindsShowTheirIcons) {
    EXPECT_EQ(IconOfDialogKind(mtWarning), TMsgDlgIcon::Warning);
    EXPECT_EQ(IconOfDialogKind(mtError), TMsgDlgIcon::Error);
    EXPECT_EQ(IconOfDialogKind(mtInformation), TMsgDlgIcon::Information);
    EXPECT_EQ(IconOfDialogKind(mtConfirmation), TMsgDlgIcon::Question);
}

} // namespace
} // namespace kn
