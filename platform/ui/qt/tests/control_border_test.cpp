/*
 * Checks that a coloured border is drawn on the group box itself and not on the label inside it,
 * by counting red pixels in pictures of both.
 */
#include "platform/ui/qt/control_border.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Pixels of pure red in the widget's picture.
int RedPixels(QWidget* widget) {
    const QImage picture = widget->grab().toImage();
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            red += picture.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
    return red;
}

TEST(ControlBorder, AHighlightedGroupIsFramedAloneNotEachControlInIt) {
    App();
    TGroupBox group(nullptr);
    group.SetBounds(0, 0, 300, 120);
    group.SetCaption(u"Mark-up to ignore");
    auto* label = new TLabel(&group);
    label->SetParent(&group);
    label->SetBounds(10, 30, 200, 20);
    label->SetCaption(u"start and end characters");
    // The widget counts as shown and can be laid out, but no window appears on the screen.
    group.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    group.Widget()->show();

    // The colour holds red in its lowest byte, so this is the pure red that RedPixels counts.
    SetControlBorderColour(group, 0x0000FF);
    EXPECT_EQ(ControlBorderColour(group), 0x0000FF);
    EXPECT_GT(RedPixels(group.Widget()), 200);
    EXPECT_EQ(RedPixels(label->Widget()), 0);

    SetControlBorderColour(group, kNoBorderColour);
    EXPECT_EQ(RedPixels(group.Widget()), 0);
}

} // namespace
} // namespace kn
