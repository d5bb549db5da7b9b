/*
 * Exercises the status bar control by sending it made-up Qt events and checking which panel index
 * reaches the handlers, what is painted and which tip appears. Each test builds its own bar, and
 * the panels get widths already scaled to the bar's PixelsPerInch, so the same three panels cover
 * different pixels at 96 and 144. PanelClicks is the receiver for the panel events and keeps the
 * order in which they came.
 */
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/imagelist.h"
#include "platform/ui/qt/published_properties.h"
#include "platform/ui/qt/tests/test_app.h"
#include "platform/ui/qt/tms_controls.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kn {
namespace {

// Remembers the panels clicked, in order.
struct PanelClicks {
    std::vector<int32_t> panels;
    TObject* sender = nullptr;
    void Clicked(TObject* s, int32_t panel) {
        sender = s;
        panels.push_back(panel);
    }
};

// Only a press reports its button as held. A release has let go of it, and the control reads just
// the button that caused the event, so a double click needs no more.
void SendMouse(QWidget* widget, QEvent::Type type, int x, Qt::MouseButton button) {
    const QPointF at(x, widget->height() / 2);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press and a release, as a user's click.
void Click(QWidget* widget, int press_x, int release_x, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(widget, QEvent::MouseButtonPress, press_x, button);
    SendMouse(widget, QEvent::MouseButtonRelease, release_x, button);
}

// Panels of 48, 96 and 24 pixels at 96 per inch, scaled for the bar's
// screen as the panel writers store them.
void AddScaledPanels(TAdvOfficeStatusBarControl& bar) {
    // The scale is read here, so PixelsPerInch must be set before the panels are added. At 96 the
    // panels cover pixels 0 to 47, 48 to 143 and 144 to 167; at 144 the widths become 72, 144 and
    // 36, covering 0 to 71, 72 to 215 and 216 to 251.
    for (int32_t width : {48, 96, 24})
        bar.Bar().AddPanel().Width = bar.Bar().DimensionScaledForDPI(width);
}

TEST(OfficeStatusBar, AClickOnAPanelReportsItsIndexAtTheStoredWidths) {
    App();
    // The cases sit on both sides of each panel edge: a panel owns its left edge, and the pixel
    // after its last belongs to the next one. An empty `clicked` means no event may arrive, either
    // past the last panel (168 at 96, 252 at 144) or when press and release hit different panels.
    // Moving within one panel, as from 100 to 215, still counts.
    const struct {
        int32_t ppi;
        int press_x;
        int release_x;
        std::optional<int32_t> clicked;
    } cases[] = {
        {96, 0, 0, 0},      {96, 47, 47, 0},     {96, 48, 48, 1},    {96, 143, 143, 1},  {96, 144, 160, 2},
        {96, 168, 168, {}}, {144, 71, 71, 0},    {144, 72, 72, 1},   {144, 100, 215, 1}, {144, 216, 216, 2},
        {144, 251, 251, 2}, {144, 252, 252, {}}, {144, 10, 100, {}}, // released on another panel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppi << " dpi, " << c.press_x << " to " << c.release_x);
        TAdvOfficeStatusBarControl bar(nullptr);
        bar.Bar().PixelsPerInch = c.ppi;
        bar.SetBounds(0, 0, 500, 24);
        AddScaledPanels(bar);
        PanelClicks clicks;
        bar.SetOnPanelClick(TPanelClickEvent(&clicks, &PanelClicks::Clicked));
        Click(&bar, c.press_x, c.release_x);
        if (c.clicked) {
            EXPECT_EQ(clicks.panels, std::vector<int32_t>{*c.clicked});
            EXPECT_EQ(clicks.sender, &bar);
        } else {
            EXPECT_TRUE(clicks.panels.empty());
        }
    }
}

TEST(OfficeStatusBar, OnlyTheLeftButtonClicksAndTheEventIsPublished) {
    App();
    TAdvOfficeStatusBarControl bar(nullptr);
    bar.SetBounds(0, 0, 500, 24);
    AddScaledPanels(bar);
    Click(&bar, 10, 10); // no handler: nothing happens
    PanelClicks clicks;
    // Sets the handler by name, with the event wrapped in a QVariant, instead of through the
    // setter.
    SetPropValue(&bar, u"OnPanelClick",
                 QVariant::fromValue(TPanelClickEvent(&clicks, &PanelClicks::Clicked)));
    EXPECT_EQ(GetPropInfo(&bar, u"OnPanelClick").Kind, tkMethod);
    // The right button has an event of its own, which has no handler here, so nothing may reach
    // the left button's handler.
    Click(&bar, 60, 60, Qt::RightButton);
    EXPECT_TRUE(clicks.panels.empty());
    Click(&bar, 60, 60);
    EXPECT_EQ(clicks.panels, std::vector<int32_t>{1});
}

TEST(OfficeStatusBar, DoubleAndRightClicksHaveEventsOfTheirOwn) {
    App();
    TAdvOfficeStatusBarControl bar(nullptr);
    bar.SetBounds(0, 0, 500, 24);
    AddScaledPanels(bar);
    PanelClicks clicks;
    PanelClicks double_clicks;
    PanelClicks right_clicks;
    bar.SetOnPanelClick(TPanelClickEvent(&clicks, &PanelClicks::Clicked));
    SetPropValue(&bar, u"OnPanelDblClick",
                 QVariant::fromValue(TPanelClickEvent(&double_clicks, &PanelClicks::Clicked)));
    SetPropValue(&bar, u"OnPanelRightClick",
                 QVariant::fromValue(TPanelClickEvent(&right_clicks, &PanelClicks::Clicked)));
    // A double click as Qt delivers it: a click, then the second press as a
    // double click and its release.
    Click(&bar, 60, 60);
    SendMouse(&bar, QEvent::MouseButtonDblClick, 60, Qt::LeftButton);
    SendMouse(&bar, QEvent::MouseButtonRelease, 60, Qt::LeftButton);
    Click(&bar, 150, 150, Qt::RightButton);
    Click(&bar, 10, 60, Qt::RightButton); // released on another panel
    // A right double click raises no double-click event, and it must not add a second right click
    // either.
    SendMouse(&bar, QEvent::MouseButtonDblClick, 150, Qt::RightButton);
    // One click and not two: the double click makes the control forget the pressed panel, so the
    // second release reports nothing.
    EXPECT_EQ(clicks.panels, std::vector<int32_t>{1});
    EXPECT_EQ(double_clicks.panels, std::vector<int32_t>{1});
    EXPECT_EQ(right_clicks.panels, std::vector<int32_t>{2});
    EXPECT_EQ(right_clicks.sender, &bar);
}

TEST(OfficeStatusBar, PanelsArePaintedAtTheirStoredWidthsAbove96Dpi) {
    App();
    TImageList images(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    images.Add(red);
    TAdvOfficeStatusBarControl bar(nullptr);
    bar.Bar().PixelsPerInch = 144;
    // With a height of 30 the 16-pixel picture is centred on rows 7 to 22, so the row sampled
    // below crosses it.
    bar.SetBounds(0, 0, 400, 30);
    bar.SetImages(&images);
    AddScaledPanels(bar); // 72, 144 and 36 wide
    bar.Panels()[1].ImageIndex = 0;
    bar.Panels()[2].Style = psProgress;
    bar.Panels()[2].ProgressPosition = 50;

    QImage shot(bar.Widget()->size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    bar.Widget()->render(&shot);
    const int middle = 15;
    // Panel 1's picture starts 2 pixels into the panel, at 74.
    EXPECT_NE(shot.pixelColor(73, middle), QColor(Qt::red));
    // The picture is 16 pixels wide, so it covers 74 to 89 and the pixels on either side must not
    // be red.
    EXPECT_EQ(shot.pixelColor(74, middle), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(89, middle), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(90, middle), QColor(Qt::red));
    // Panel 2 (216 to 251) is half filled, in the first level's lime.
    const QColor fill(0, 255, 0);
    // Half of 36 pixels is 18, so the fill covers 216 to 233 and stops before 234.
    EXPECT_EQ(shot.pixelColor(216, middle), fill);
    EXPECT_EQ(shot.pixelColor(233, middle), fill);
    EXPECT_NE(shot.pixelColor(234, middle), fill);
}

TEST(OfficeStatusBar, TheBarsWidthFollowsTheControlsUntilSetDirectly) {
    App();
    TAdvOfficeStatusBarControl bar(nullptr);
    bar.SetBounds(0, 0, 400, 30);
    EXPECT_EQ(bar.Bar().Width, 400);
    // The control copies its width to the bar only when it differs from the last width copied. It
    // is still 400, so the 1200 set here survives the next read; the change to 500 below then
    // replaces it.
    bar.Bar().Width = 1200;
    EXPECT_EQ(bar.Bar().Width, 1200);
    bar.SetWidth(500);
    EXPECT_EQ(bar.Bar().Width, 500);
    EXPECT_EQ(bar.Bar().PixelsPerInch, 96);
}

// Only x chooses the panel. The answer comes from QToolTip's state, which the whole application
// shares, so a tip left by an earlier call would count as well.
bool ShowsTip(TAdvOfficeStatusBarControl& bar, int x) {
    const QPoint at(x, 5);
    QHelpEvent event(QEvent::ToolTip, at, bar.Widget()->mapToGlobal(at));
    QApplication::sendEvent(bar.Widget(), &event);
    return QToolTip::isVisible();
}

TEST(OfficeStatusBar, ThePanelsHintIsShownWhileTheBarShowsHints) {
    App();
    TAdvOfficeStatusBarControl bar(nullptr);
    bar.SetBounds(0, 0, 500, 24);
    AddScaledPanels(bar);
    bar.Panels()[1].Hint = u"Set";
    // The cases without a tip come first: a tip once shown stays a moment.
    EXPECT_FALSE(ShowsTip(bar, 60)); // hints off
    bar.Bar().ShowHint = true;
    EXPECT_FALSE(ShowsTip(bar, 10));  // a panel without a hint
    EXPECT_FALSE(ShowsTip(bar, 300)); // beyond the panels
    EXPECT_TRUE(ShowsTip(bar, 60));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Set"));
    // Hides the shared tip so that it can't be taken for one of a later test's.
    QToolTip::hideText();
}

} // namespace
} // namespace kn
