// The tool programs' shared start: the main window's message loop ends when
// the window closes, also when it closed before the loop or its start ran.
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/forms.h"
#include "tindral/frame/tool_program.h"

#include <QMetaObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr int kLoopNeverEnded = 7;

// A main window that the user closes while it is being shown: the close
// arrives while showing lets events through (as the wait for the
// controller does), or only once the loop runs.
class TClosedWhileShown : public TForm {
public:
    explicit TClosedWhileShown(bool events_let_through)
        : TForm(nullptr), events_let_through_(events_let_through) {
        setAttribute(Qt::WA_DontShowOnScreen);
        SetOnShow(TNotifyEvent(this, &TClosedWhileShown::Shown));
    }

private:
    void Shown(TObject*) {
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
        if (events_let_through_)
            QCoreApplication::processEvents();
    }
    bool events_let_through_;
};

class ToolProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("toolframe_tests");
        // A loop that would never end is ended here, with a status of its own.
        watchdog_.setSingleShot(true);
        QObject::connect(&watchdog_, &QTimer::timeout, [] { QCoreApplication::exit(kLoopNeverEnded); });
        watchdog_.start(10000);
    }
    QTimer watchdog_;
};

TEST_F(ToolProgramStart, AWindowClosedWhileItIsShownEndsTheProgramWithoutItsStart) {
    for (bool events_let_through : {true, false}) {
        SCOPED_TRACE(events_let_through ? "closed while showing" : "closed in the loop");
        TClosedWhileShown form(events_let_through);
        bool started = false;
        EXPECT_EQ(RunMainWindow(form, [&started] { started = true; }), 0);
        EXPECT_FALSE(started);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST_F(ToolProgramStart, TheStartContinuesInTheLoopAndTheLoopEndsWhenTheWindowCloses) {
    TForm form(nullptr);
    form.setAttribute(Qt::WA_DontShowOnScreen);
    bool started = false;
    const int status = RunMainWindow(form, [&] {
        started = form.isVisible();
        form.Close();
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(started);
}

} // namespace
} // namespace kn
