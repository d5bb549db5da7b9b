/*
 * Runs the application services and the form views against real Qt objects, then reads the outcome
 * back through Qt's own getters. The font, display name and clipboard belong to the whole
 * application, so what a test sets there outlives it.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/app_services.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt/form_views_qt.h"

#include <QClipboard>
#include <QFont>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace kn {
namespace {

// Widgets need an application object first, so each test begins with this call.
QApplication& App() {
    return TestWidgetApplication("app_services_qt_test");
}

TEST(QtApplicationServices, TitleFontAndWorkAreaReachTheApplication) {
    App();
    SetApplicationTitle(u"Korvane \u00e9");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Korvane \u00e9"));
    SetApplicationFont(u"Segoe UI", 9);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Segoe UI"));
    EXPECT_EQ(QApplication::font().pointSize(), 9);

    TRect area;
    ASSERT_TRUE(DesktopWorkArea(area));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is left + width - 1, so the edges are summed here: a screen at 0, 1920 wide,
    // must give Right 1920, not 1919.
    EXPECT_EQ(area, Rect(screen.left(), screen.top(), screen.left() + screen.width(),
                         screen.top() + screen.height()));
}

TEST(QtApplicationServices, ToFrontRestoresTheMinimisedMainWindow) {
    App();
    QWidget window;
    window.showMinimized();
    // Without this the checks after the call would prove nothing.
    ASSERT_TRUE(window.isMinimized());
    BringApplicationToFront();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(QtApplicationServices, ClipboardTextReachesTheDesktopFromTheApplicationThreadOnly) {
    App();
    const std::shared_ptr<TClipboardBackend> clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetText(u"on the desktop \u00e9");
    clipboard->Close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("on the desktop \u00e9"));

    // The join makes sure the worker's write is over before either clipboard is read.
    std::thread([&] { clipboard->SetText(u"from a worker"); }).join();
    EXPECT_EQ(PrivateClipboardText(), u"from a worker");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("on the desktop \u00e9"));
}

TEST(QtFormViews, WindowsEditsAndUpDownsThroughTheirViews) {
    App();
    QWidget window;
    window.setGeometry(100, 120, 300, 200);
    window.show();
    TQtWindowView view(&window);
    EXPECT_TRUE(view.Showing());
    const TRect before = view.Bounds();
    view.MoveTo(before.Left + 40, before.Top + 30);
    // All four edges shift by the same offsets, so a move that also resized the window would fail.
    EXPECT_EQ(view.Bounds(), Rect(before.Left + 40, before.Top + 30, before.Right + 40, before.Bottom + 30));
    window.hide();
    EXPECT_FALSE(view.Showing());

    QLineEdit edit;
    edit.setVisible(false);
    TQtEditView(&edit).ShowText(u"~ 2m to go");
    EXPECT_FALSE(edit.isHidden());
    EXPECT_EQ(edit.text(), QStringLiteral("~ 2m to go"));

    QSpinBox updown;
    updown.setValue(7);
    TQtUpDownView updown_view(&updown);
    updown_view.SetRange(-10000, 10000);
    // A new QSpinBox spans 0 to 99 and clamps its value, so the range has to be widened before
    // -10000 can hold.
    updown_view.SetPosition(-10000);
    EXPECT_EQ(updown.minimum(), -10000);
    EXPECT_EQ(updown.maximum(), 10000);
    EXPECT_EQ(updown.value(), -10000);
}

} // namespace
} // namespace kn
