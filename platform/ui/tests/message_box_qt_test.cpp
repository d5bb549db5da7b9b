/*
 * Exercises the Qt message box at two levels. Most tests build a box with CreateQtMessageBox and
 * inspect it, or click one of its buttons and read the result through AnswerOfQtMessageBox,
 * without a blocking exec(). The last goes through ShowQtMessageBox and ShowMessageBox, which must
 * return without a user on the offscreen platform. Every test calls App() first, because Qt
 * widgets and font metrics need an application object.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/message_box_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace kn {
namespace message_box_qt_test {

QApplication& App() {
    return TestWidgetApplication("message_box_qt_test");
}

TEST(QtMessageBox, ShowsTitleTextIconAndTheRequestedButtons) {
    App();
    const auto box = CreateQtMessageBox({u"Confirmation", u"Overwrite a.txt (with backup)?",
                                         Buttons(mbYes, mbNo, mbHelp), TMsgDlgIcon::Question});
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirmation"));
    EXPECT_EQ(box->text(), QStringLiteral("Overwrite a.txt (with backup)?"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Help);
}

TEST(QtMessageBox, AShortTextLeavesRoomForTheWholeTitle) {
    App();
    const UnicodeString title = u"Can't start KNConcGram, a tool of a long name";
    const auto box = CreateQtMessageBox({title, u"No.", mbOKOnly, TMsgDlgIcon::Warning});
    // The title is measured in the application font. The layout's minimum is checked as well as
    // the width once shown, so the box is held wide by its layout even though the text "No." needs
    // little room.
    const int title_width =
        QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdU16String(title));
    EXPECT_GT(box->layout()->minimumSize().width(), title_width);
    box->show();
    EXPECT_GT(box->width(), title_width);
    box->hide();
}

// The window system shows the title followed by the program's display name
// (the document the program shows), in the bold face of title bars: the
// box leaves room for all of it and the title bar's buttons, so that the
// title is not cut in the middle ("Information \u2014 l\u2026e.tdr (Unicode)").
TEST(QtMessageBox, TheTitleIsWholeWithTheProgramsNameAfterItInTheTitleBarsFace) {
    App();
    // The display name is shared by the whole process, so it is kept here and put back at the end.
    // The check between is an EXPECT, which lets the restoring line run even when it fails.
    const QString program = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("love.tdr (Unicode)"));
    const auto box = CreateQtMessageBox({u"Information", u"Saved.", mbOKOnly, TMsgDlgIcon::Information});
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int shown =
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("Information \u2014 love.tdr (Unicode)"));
    // Three title-bar buttons of 20 pixels beside the title at least.
    EXPECT_GE(box->layout()->minimumSize().width(), shown + 60);
    QGuiApplication::setApplicationDisplayName(program);
}

TEST(QtMessageBox, ShowsMarkupInTheTextAsPlainText) {
    App();
    // A QMessageBox left at its default format guesses from the text and would take the tags for
    // rich text, showing a bold name instead of the literal characters.
    const auto box = CreateQtMessageBox({u"", u"Overwrite <b>a.txt</b>?", mbYesNo, TMsgDlgIcon::None});
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("Overwrite <b>a.txt</b>?"));
}

TEST(QtMessageBox, EachButtonClickedGivesItsAnswer) {
    App();
    // Relies on the button values running without gaps from mbYes to mbClose.
    for (int b = mbYes; b <= mbClose; ++b) {
        SCOPED_TRACE(b);
        const TMsgDlgBtn button = static_cast<TMsgDlgBtn>(b);
        const auto box = CreateQtMessageBox({u"t", u"x", Buttons(button, mbCancel), TMsgDlgIcon::None});
        const QList<QAbstractButton*> shown = box->buttons();
        // When the button under test is Cancel itself, the set holds it once, so the box has one
        // button rather than two.
        ASSERT_EQ(shown.size(), button == mbCancel ? 1 : 2);
        QAbstractButton* target = nullptr;
        for (QAbstractButton* candidate : shown) {
            // The target is found by elimination: whatever is not Cancel must be the button under
            // test. That keeps the test from needing its own table of Qt buttons.
            if (button == mbCancel || box->standardButton(candidate) != QMessageBox::Cancel) {
                target = candidate;
            }
        }
        ASSERT_NE(target, nullptr);
        box->show();
        target->click();
        EXPECT_EQ(AnswerOfQtMessageBox(*box), ModalResultOfButton(button));
    }
}

TEST(QtMessageBox, ABoxClosedWithoutAButtonIsCancelled) {
    App();
    // The set has no Cancel button, yet a box that nobody clicked must still answer mrCancel.
    const auto box = CreateQtMessageBox({u"t", u"x", mbYesNo, TMsgDlgIcon::None});
    EXPECT_EQ(AnswerOfQtMessageBox(*box), mrCancel);
}

TEST(QtMessageBox, OffscreenApplicationsAnswerUnattended) {
    App();
    // Stops here on any other platform, where the calls below could open a real box and wait for a
    // user.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    int answer = -1;
    // False means that no box was shown, so the caller has to find the answer another way.
    // ShowMessageBox below then gives the unattended one and writes the box's text to stderr.
    EXPECT_FALSE(ShowQtMessageBox({u"t", u"x", mbYesNo, TMsgDlgIcon::None}, answer));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(u"t", u"offscreen", mbOKCancel), mrCancel);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("offscreen"), std::string::npos);
}

} // namespace message_box_qt_test
} // namespace kn
