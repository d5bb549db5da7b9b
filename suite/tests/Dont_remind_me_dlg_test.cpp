/*
 * Runs FormCentredMessageDlg against scripted answers instead of real boxes. Each test creates a
 * MessageBoxTestMode first, queues the button presses, makes the calls, then compares the answers
 * with the transcript of the boxes shown. The tests cover the plain answer, the time-out and the
 * silencing of a repeated message.
 */
#include "suite/Dont_remind_me_dlg.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using Dont_remind_me_dlg::FormCentredMessageDlg;

TEST(DontRemindMeDlg, AScriptedYesAnswersSixAndIsRecorded) {
    // Must exist before the dialog is called, since it supplies the answer and records the box.
    MessageBoxTestMode test;
    test.QueueAnswer(mrYes);
    // Starts as true so that the check below proves the call itself resets the flag.
    bool timed_out = true;
    const int answer = FormCentredMessageDlg(nullptr, timed_out, u"Korvane", u"Save the list?",
                                             mtConfirmation, mbYesNo, 0, nullptr, 0, false);
    // The literal 6 pins the numeric value of a Yes answer. No default button was named in the
    // call, and the box falls back to Yes.
    EXPECT_EQ(answer, 6);
    EXPECT_FALSE(timed_out);
    const auto shown = test.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Korvane");
    EXPECT_EQ(shown[0].Text, u"Save the list?");
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Question);
    EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
    EXPECT_EQ(shown[0].DefaultButton, mbYes);
}

TEST(DontRemindMeDlg, AScriptedTimeOutAnswersTheDefaultButtonAndSetsTheFlag) {
    MessageBoxTestMode test;
    test.QueueAnswer(mrScriptedTimeOut);
    bool timed_out = false;
    const int answer = FormCentredMessageDlg(nullptr, timed_out, u"Stop now?", mtWarning, mbYesNoCancel, 0,
                                             nullptr, mbCancel, 10, false);
    // The default passed is Cancel, not the first button, so this shows that the time-out follows
    // the default. The title "Warning" comes from mtWarning, as none is given.
    EXPECT_EQ(answer, mrCancel);
    EXPECT_TRUE(timed_out);
    const auto shown = test.Transcript();
    EXPECT_EQ(shown.at(0).Title, u"Warning");
    EXPECT_EQ(shown.at(0).TimeOutSeconds, 10);
    EXPECT_TRUE(shown.at(0).TimedOut);
}

TEST(DontRemindMeDlg, ASilencedMessageIsNotShownAgainInTheRun) {
    MessageBoxTestMode test;
    // The second answer is not used up by the silenced call; it serves the different message
    // further down.
    test.QueueAnswers({mrOk | mrScriptedDontRemind, mrOk});
    bool timed_out = false;
    const UnicodeString text = u"The plot has only one text file.";
    EXPECT_EQ(FormCentredMessageDlg(nullptr, timed_out, text, mtInformation, mbOKCancel, 0, nullptr, mbCancel,
                                    0, true),
              mrOk);
    // Silenced: no box, and the answer is the default button's.
    EXPECT_EQ(FormCentredMessageDlg(nullptr, timed_out, text, mtInformation, mbOKCancel, 0, nullptr, mbCancel,
                                    0, true),
              mrCancel);
    EXPECT_EQ(test.Transcript().size(), 1u);
    // Another message still shows.
    FormCentredMessageDlg(nullptr, timed_out, u"Another message.", mtInformation, mbOKOnly, 0, nullptr, 0,
                          true);
    EXPECT_EQ(test.Transcript().size(), 2u);
}

TEST(DontRemindMeDlg, ATickWithoutTheOfferSilencesNothing) {
    MessageBoxTestMode test;
    test.QueueAnswers({mrOk | mrScriptedDontRemind, mrOk});
    bool timed_out = false;
    for (int i = 0; i < 2; ++i) {
        // The last argument, false, withholds the offer, so the scripted tick is ignored and the
        // second pass shows its box again.
        FormCentredMessageDlg(nullptr, timed_out, u"No offer here.", mtError, mbOKOnly, 0, nullptr, 0, false);
    }
    EXPECT_EQ(test.Transcript().size(), 2u);
}

} // namespace
} // namespace kn
