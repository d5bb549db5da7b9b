#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace kn {
namespace {

QRect AvailableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

TEST(FormPlacement, AShownFormLiesInTheScreensAvailableAreaWhereverItWasPlaced) {
    App();
    const QRect area = AvailableArea();
    struct Case {
        const char* what;
        QRect bounds;
    };
    const Case cases[] = {
        {"at 0,0", {0, 0, 300, 200}},
        {"a saved place off the bottom right", {area.right() + 500, area.bottom() + 400, 300, 200}},
        {"a saved place off the top left", {-800, -600, 300, 200}},
        {"reaching past the bottom edge", {40, area.bottom() - 100, 300, 200}},
    };
    for (const Case& c : cases) {
        TForm form(nullptr);
        form.SetBounds(c.bounds.x(), c.bounds.y(), c.bounds.width(), c.bounds.height());
        form.Show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(form.frameGeometry())) << c.what;
        EXPECT_EQ(form.Left(), form.frameGeometry().x()) << c.what;
        EXPECT_EQ(form.Top(), form.frameGeometry().y()) << c.what;
        EXPECT_EQ(form.size(), c.bounds.size()) << c.what;
    }
}

TEST(FormPlacement, AFormLargerThanTheScreenKeepsItsSizeWithItsTitleBarOnTheScreen) {
    App();
    const QRect area = AvailableArea();
    TForm form(nullptr);
    form.SetBounds(area.left() + 30, area.top() - 200, area.width() + 400, area.height() + 300);
    form.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().topLeft(), area.topLeft());
    EXPECT_EQ(form.size(), QSize(area.width() + 400, area.height() + 300));
}

TEST(FormPlacement, LeftAndTopAreTheFramesCornerAndAPlaceInsideIsKept) {
    App();
    TForm form(nullptr);
    form.SetBounds(60, 50, 300, 200);
    form.Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(60, 50));
    EXPECT_EQ(form.Left(), 60);
    EXPECT_EQ(form.Top(), 50);
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);
    // Moved by its Left, the window keeps its size and goes where it is told.
    form.SetLeft(70);
    EXPECT_EQ(form.Left(), 70);
    EXPECT_EQ(form.Top(), 50);
    EXPECT_EQ(form.Width(), 300);
}

} // namespace
} // namespace kn
