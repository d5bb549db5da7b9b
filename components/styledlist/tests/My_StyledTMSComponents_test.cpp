#include "components/styledlist/My_StyledTMSComponents.h"
#include "platform/testing/qt_application.h"

#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

const TPrintMarginInches kInchMarginsHalfBottom = {1.0F, 1.0F, 1.0F, 0.5F};

// A sheet of 200 x 300 pixels with the page panel on it, set for A4 with
// margins of an inch and half an inch at the bottom; every bounds report is
// kept.
class GrabPanel : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("styledlist_tests");
        ASSERT_EQ(Screen.PixelsPerInch(), 96);
        sheet_ = std::make_unique<TPanel>(nullptr);
        sheet_->SetBounds(0, 0, 200, 300);
        panel_ = new TNotepadGrabPanel(sheet_.get());
        panel_->SetParent(sheet_.get());
        panel_->SetParentControl(sheet_.get());
        panel_->SetOnStateMargins(TStateMarginsEvent(this, &GrabPanel::Record));
        panel_->SetToMargins(kInchMarginsHalfBottom, 210, 297);
    }
    void TearDown() override { Screen.SetCursor(crDefault); }

    void Record(TObject*, TRect margins) { reports_.push_back(margins); }

    // Mouse events at a point of the sheet, given in the panel's own
    // coordinates as the panel stands at that moment.
    void Down(int x, int y) {
        panel_->ControlMouseDown(panel_, mbLeft, ssLeft, x - panel_->Left(), y - panel_->Top());
    }
    void Move(int x, int y) {
        panel_->ControlMouseMove(panel_, ssLeft, x - panel_->Left(), y - panel_->Top());
    }
    void Up(int x, int y) {
        panel_->ControlMouseUp(panel_, mbLeft, 0, x - panel_->Left(), y - panel_->Top());
    }

    // Presses on the handle's middle, moves there to grab it, then by dx, dy.
    void Drag(TWhere where, int dx, int dy) {
        const TRect h = panel_->Midpoint(where);
        const int x = panel_->Left() + (h.Left + h.Right) / 2;
        const int y = panel_->Top() + (h.Top + h.Bottom) / 2;
        Down(x, y);
        Move(x, y);
        Move(x + dx, y + dy);
        Up(x + dx, y + dy);
    }

    TRect Bounds() const {
        return Rect(panel_->Left(), panel_->Top(), panel_->Left() + panel_->Width(),
                    panel_->Top() + panel_->Height());
    }

    std::unique_ptr<TPanel> sheet_; // owns the panel
    TNotepadGrabPanel* panel_ = nullptr;
    std::vector<TRect> reports_;
};

TEST_F(GrabPanel, MarginsInInchesPlaceThePanelOnTheSheet) {
    EXPECT_EQ(panel_->Left(), 24);
    EXPECT_EQ(panel_->Top(), 26);
    EXPECT_EQ(panel_->Width(), 152);
    EXPECT_EQ(panel_->Height(), 261);
    panel_->ShowMargins();
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], Rect(24, 26, 176, 287));

    // The handles sit in the middle of the edges, one "x" wide.
    const TRect left = panel_->Midpoint(t_left);
    const TRect bottom = panel_->Midpoint(t_bottom);
    const int s = left.Right - left.Left;
    ASSERT_GT(s, 0);
    EXPECT_EQ(left, Rect(0, (261 - s) / 2, s, (261 - s) / 2 + s));
    EXPECT_EQ(bottom, Rect((152 - s) / 2, 261 - s, (152 - s) / 2 + s, 261));
    EXPECT_EQ(panel_->Midpoint(t_right).Right, 152);
}

TEST_F(GrabPanel, DraggedEdgesStopAtTheirLimits) {
    struct Case {
        TWhere handle;
        int dx, dy;
        TRect bounds;
    };
    const Case cases[] = {
        {t_left, 1000, 0, Rect(132, 26, 176, 287)},   // two thirds of 200; the right edge stays
        {t_left, -1000, 0, Rect(2, 26, 176, 287)},    // two pixels from the sheet's edge
        {t_left, 10, 0, Rect(34, 26, 176, 287)},      // within the limits it follows the mouse
        {t_bottom, 0, 1000, Rect(24, 26, 176, 300)},  // the sheet's height
        {t_bottom, 0, -1000, Rect(24, 26, 176, 200)}, // two thirds of 300
        {t_top, 0, 1000, Rect(24, 200, 176, 287)},    {t_right, 1000, 0, Rect(24, 26, 200, 287)},
        {t_right, -1000, 0, Rect(24, 26, 132, 287)},
    };
    for (const Case& c : cases) {
        panel_->SetToMargins(kInchMarginsHalfBottom, 210, 297);
        reports_.clear();
        Drag(c.handle, c.dx, c.dy);
        EXPECT_EQ(Bounds(), c.bounds) << int(c.handle) << " " << c.dx << " " << c.dy;
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_EQ(reports_[0], c.bounds);
    }
}

TEST_F(GrabPanel, GrabbingSetsTheSizingCursorAndReleasingEndsTheDrag) {
    const TRect top = panel_->Midpoint(t_top);
    const int x = panel_->Left() + top.Left;
    const int y = panel_->Top() + top.Top;
    Move(x, y); // no press: nothing happens
    EXPECT_EQ(panel_->GrabbedMidpoint(), kNoHandleGrabbed);

    Down(x, y);
    EXPECT_TRUE(panel_->Altering());
    EXPECT_EQ(GetCapture(), panel_);
    Move(x, y); // the handle's corner counts as inside
    EXPECT_EQ(panel_->GrabbedMidpoint(), t_top);
    EXPECT_EQ(Screen.Cursor(), crSizeNS);
    EXPECT_TRUE(reports_.empty());
    Move(x, y + 5);
    EXPECT_EQ(panel_->Top(), 31);
    Up(x, y + 5);
    EXPECT_FALSE(panel_->Altering());
    EXPECT_EQ(Screen.Cursor(), crDefault);
    EXPECT_EQ(GetCapture(), nullptr);
    // The handles follow the new size.
    EXPECT_EQ(panel_->Midpoint(t_bottom).Bottom, panel_->Height());

    // A press away from the handles grabs none, and moving drags nothing.
    Down(100, 150);
    Move(100, 150);
    EXPECT_EQ(panel_->GrabbedMidpoint(), kNoHandleGrabbed);
    EXPECT_EQ(Screen.Cursor(), crDefault);
    Move(140, 150);
    Up(140, 150);
    EXPECT_EQ(Bounds(), Rect(24, 31, 176, 287));
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(GrabPanel, ASheetWithoutWidthChangesNothingAndNoHandlerHearsNothing) {
    sheet_->SetBounds(0, 0, 0, 300);
    panel_->SetToMargins({0.1F, 0.1F, 0.1F, 0.1F}, 210, 297);
    EXPECT_EQ(Bounds(), Rect(24, 26, 176, 287));

    panel_->SetOnStateMargins(TStateMarginsEvent());
    panel_->ShowMargins();
    EXPECT_TRUE(reports_.empty());

    panel_->SetParentControl(nullptr);
    EXPECT_EQ(panel_->Midpoint(t_left), TRect{});
    panel_->SetToMargins(kInchMarginsHalfBottom, 210, 297);
    EXPECT_EQ(Bounds(), Rect(24, 26, 176, 287));
}

// A mouse of the test's own: Qt's primary pointing device, made on demand,
// would be torn down after the application at exit. It lives as long as the
// process.
const QPointingDevice* TestMouse() {
    static const QPointingDevice* const mouse =
        new QPointingDevice(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                            QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
    return mouse;
}

QMouseEvent MouseEvent(QEvent::Type type, QWidget* widget, QPointF at, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
    return QMouseEvent(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier, TestMouse());
}

TEST_F(GrabPanel, QtMouseEventsReachTheDragHandlers) {
    const TRect h = panel_->Midpoint(t_right);
    const QPointF at((h.Left + h.Right) / 2.0, (h.Top + h.Bottom) / 2.0);
    QMouseEvent press = MouseEvent(QEvent::MouseButtonPress, panel_, at, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendEvent(panel_, &press);
    QMouseEvent move = MouseEvent(QEvent::MouseMove, panel_, at, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::sendEvent(panel_, &move);
    const QPointF further = at + QPointF(-10, 0);
    QMouseEvent drag = MouseEvent(QEvent::MouseMove, panel_, further, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::sendEvent(panel_, &drag);
    QMouseEvent release =
        MouseEvent(QEvent::MouseButtonRelease, panel_, further, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendEvent(panel_, &release);
    EXPECT_EQ(Bounds(), Rect(24, 26, 166, 287));
    EXPECT_FALSE(panel_->Altering());
}

TEST_F(GrabPanel, PaintingFramesThePageAndOutlinesTheHandles) {
    QImage image(panel_->Width(), panel_->Height(), QImage::Format_RGB32);
    for (bool monochrome : {false, true}) {
        panel_->SetMonochrome(monochrome);
        image.fill(Qt::white);
        panel_->render(&image);
        const TColor frame = FromQRgb(image.pixel(0, 0));
        const TRect h = panel_->Midpoint(t_right);
        const TColor handle = FromQRgb(image.pixel(h.Right - 1, (h.Top + h.Bottom) / 2));
        if (monochrome) {
            EXPECT_EQ(frame, 0x808080);
            EXPECT_EQ(handle, 0x808080); // the frame runs over the handle's outer side
            EXPECT_EQ(FromQRgb(image.pixel(h.Left, (h.Top + h.Bottom) / 2)), 0x000000);
        } else {
            EXPECT_EQ(FromQRgb(image.pixel(h.Left, (h.Top + h.Bottom) / 2)), panel_->HandleColour());
        }
    }
}

} // namespace
} // namespace kn
