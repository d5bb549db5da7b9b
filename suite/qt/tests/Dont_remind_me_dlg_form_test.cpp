/*
 * Drives the message form through its real buttons and its time-out without entering a blocking
 * dialog loop. Each test first makes sure the application exists, since widgets need one, then
 * builds a form from a shared request that it may alter beforehand. The last test calls the
 * handler itself and expects it to decline.
 */
#include "platform/testing/qt_application.h"
#include "suite/qt/Dont_remind_me_dlg_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace kn {
namespace {

QApplication& App() {
    return TestWidgetApplication("dont_remind_me_form_test");
}

MessageDialogRequest Request() {
    MessageDialogRequest r;
    r.Caption = u"Confirm";
    r.Text = u"Overwrite <b>a.txt</b>?";
    r.Kind = mtConfirmation;
    r.ButtonSet = Buttons(mbYes, mbNo, mbHelp);
    // No as the default lets the time-out test tell the default button's answer from the form's
    // initial mrCancel.
    r.DefaultButton = mbNo;
    return r;
}

TEST(DontRemindMeForm, ShowsItsButtonsWithTheDefaultOne) {
    App();
    TDontRemindMeForm form(Request(), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Confirm"));
    QDialogButtonBox* box = form.ButtonBox();
    ASSERT_NE(box->button(QDialogButtonBox::Yes), nullptr);
    ASSERT_NE(box->button(QDialogButtonBox::No), nullptr);
    ASSERT_NE(box->button(QDialogButtonBox::Help), nullptr);
    EXPECT_TRUE(box->button(QDialogButtonBox::No)->isDefault());
    EXPECT_FALSE(box->button(QDialogButtonBox::Yes)->isDefault());
    // The request sets neither OfferDontRemind nor TimeOutSeconds, so the form has neither a box
    // nor a timer.
    EXPECT_EQ(form.DontRemindBox(), nullptr);
    EXPECT_EQ(form.TimeOutTimer(), nullptr);
}

TEST(DontRemindMeForm, HelpCallsTheHelpProcedureAndLeavesTheDialogOpen) {
    App();
    MessageDialogRequest r = Request();
    std::int32_t asked = 0;
    r.HelpContext = 2150;
    r.Help = [&](std::int32_t context) { asked = context; };
    TDontRemindMeForm form(r, nullptr);
    // open() returns at once, unlike exec(), so the test can go on to click the buttons itself.
    form.open();
    form.ButtonBox()->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(asked, 2150);
    EXPECT_TRUE(form.isVisible());
    form.ButtonBox()->button(QDialogButtonBox::Yes)->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Result().ModalResult, mrYes);
    EXPECT_FALSE(form.Result().TimedOut);
}

TEST(DontRemindMeForm, TheTimeOutClosesWithTheDefaultButton) {
    App();
    MessageDialogRequest r = Request();
    r.TimeOutSeconds = 30;
    r.OfferDontRemind = true;
    TDontRemindMeForm form(r, nullptr);
    ASSERT_NE(form.TimeOutTimer(), nullptr);
    // QTimer counts in milliseconds, so 30 seconds become 30000.
    EXPECT_EQ(form.TimeOutTimer()->interval(), 30000);
    EXPECT_TRUE(form.TimeOutTimer()->isActive());
    form.open();
    form.DontRemindBox()->setChecked(true);
    // Called directly so that the test need not wait for the timer to run out.
    form.TimeOut();
    const MessageDialogResult result = form.Result();
    EXPECT_EQ(result.ModalResult, mrNo);
    EXPECT_TRUE(result.TimedOut);
    EXPECT_TRUE(result.DontRemind);
}

TEST(DontRemindMeForm, OffscreenTheDialogFallsBackToTheUnattendedAnswer) {
    App();
    MessageDialogResult result;
    // False tells the caller that no dialog was shown.
    EXPECT_FALSE(ShowDontRemindMeForm(Request(), result));
}

} // namespace
} // namespace kn
