/*
 * Answers questions about screen, cursor, mouse capture and shift keys in the suite's own types,
 * using Qt underneath. Several screen measures take a fixed value first, then the Qt screen, then
 * a constant, so they also work without a GUI application. Capture is a single global pointer kept
 * beside Qt's own mouse grab. The panel translates Qt mouse events into handler calls, and the
 * keyboard state can be taken from a replaceable source.
 */
#include "platform/ui/qt/screen_and_mouse.h"

#include "platform/ui/qt/published_properties.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kn {
namespace {

constexpr int kDefaultPixelsPerInch = 96;

// A plain pointer that ReleaseCapture follows, so the control must live until its capture is
// released or passed on.
TWinControl* g_capture = nullptr;

Qt::CursorShape ShapeOf(TCursor cursor) {
    switch (cursor) {
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// False without an application object and also with a bare QCoreApplication, where the screen and
// cursor calls of QGuiApplication cannot be used.
bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

TMouseButton ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

// Keys and held buttons share one set of bits. In a release event Qt no longer lists the released
// button among the held ones, so a handler learns it from the button argument.
TShiftState ShiftOf(const QMouseEvent& event) {
    TShiftState shift = 0;
    const Qt::KeyboardModifiers keys = event.modifiers();
    const Qt::MouseButtons buttons = event.buttons();
    shift |= keys.testFlag(Qt::ShiftModifier) ? ssShift : 0;
    shift |= keys.testFlag(Qt::AltModifier) ? ssAlt : 0;
    shift |= keys.testFlag(Qt::ControlModifier) ? ssCtrl : 0;
    shift |= buttons.testFlag(Qt::LeftButton) ? ssLeft : 0;
    shift |= buttons.testFlag(Qt::RightButton) ? ssRight : 0;
    shift |= buttons.testFlag(Qt::MiddleButton) ? ssMiddle : 0;
    return shift;
}

// The constant exists for its initialiser: the comma expression registers both handler types
// during static initialisation and then yields true.
const bool kEventsRegistered =
    (RegisterMethodPropertyType<TMouseEvent>(), RegisterMethodPropertyType<TMouseMoveEvent>(), true);

} // namespace

TScreen Screen;

int TScreen::PixelsPerInch() const {
    if (!HasGuiApplication() || QGuiApplication::primaryScreen() == nullptr) {
        return kDefaultPixelsPerInch;
    }
    // Rounds to the nearest whole number, so 119.6 gives 120 where a cast would give 119.
    return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInch()));
}

namespace {

// The widget's own screen comes first, then the primary one. The result is null without a GUI
// application or a screen, and callers then use their constants.
const QScreen* ScreenOf(const QWidget* widget) {
    if (!HasGuiApplication())
        return nullptr;
    if (widget != nullptr && widget->screen() != nullptr)
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

int TScreen::PixelsPerInchOf(const QWidget* widget) const {
    // Only a value above zero counts as fixed; zero or less leaves the answer to the screen.
    if (fixed_ppi_ > 0)
        return fixed_ppi_;
    const QScreen* screen = ScreenOf(widget);
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : kDefaultPixelsPerInch;
}

int TScreen::MonitorWidthOf(const QWidget* widget) const {
    if (fixed_monitor_width_ > 0)
        return fixed_monitor_width_;
    const QScreen* screen = ScreenOf(widget);
    return screen ? screen->geometry().width() : 1024;
}

int TScreen::Width() const {
    if (fixed_width_ > 0)
        return fixed_width_;
    const QScreen* screen = HasGuiApplication() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->geometry().width() : 1024;
}

int TScreen::Height() const {
    if (fixed_height_ > 0)
        return fixed_height_;
    const QScreen* screen = HasGuiApplication() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->geometry().height() : 768;
}

int TScreen::CaptionHeight() const {
    if (fixed_caption_height_ > 0)
        return fixed_caption_height_;
    // The style belongs to QApplication, so a QGuiApplication alone is not enough here.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 23;
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) {
        return;
    }
    const bool had_override = cursor_ != crDefault;
    cursor_ = cursor;
    if (!HasGuiApplication()) {
        return;
    }
    if (had_override) {
        // Qt keeps override cursors on a stack. Taking the old one off before setting the next
        // keeps this class's share at one, so a return to crDefault uncovers the normal cursor.
        QGuiApplication::restoreOverrideCursor();
    }
    if (cursor != crDefault) {
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
    }
}

void SetCapture(TWinControl* control) {
    // The former control gives up its grab first, which also makes a null control the same as a
    // release.
    ReleaseCapture();
    g_capture = control;
    // A control that is not visible is remembered for GetCapture, but no Qt grab is made for it.
    if (control != nullptr && control->Widget()->isVisible()) {
        control->Widget()->grabMouse();
    }
}

void ReleaseCapture() {
    // The grab may have passed to another widget in the meantime; it is released only if it still
    // belongs to this control.
    if (g_capture != nullptr && QWidget::mouseGrabber() == g_capture->Widget()) {
        g_capture->Widget()->releaseMouse();
    }
    g_capture = nullptr;
}

TWinControl* GetCapture() {
    return g_capture;
}

TMousePanel::TMousePanel(TComponent* owner) : TPanel(owner) {
    // Without tracking, Qt reports moves only while a button is held down.
    setMouseTracking(true);
}

void TMousePanel::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    on_mouse_down_(this, ButtonOf(event->button()), ShiftOf(*event), p.x(), p.y());
}

void TMousePanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    on_mouse_move_(this, ShiftOf(*event), p.x(), p.y());
}

void TMousePanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    on_mouse_up_(this, ButtonOf(event->button()), ShiftOf(*event), p.x(), p.y());
}

namespace {
std::function<TShiftState()>& KeyboardShiftStateSource() {
    // Built on the first call, so a source can be set even during static initialisation elsewhere.
    static std::function<TShiftState()> source;
    return source;
}
} // namespace

TShiftState KeyboardShiftState() {
    // An empty function tests as false, so setting an empty source brings back the real keyboard.
    if (const auto& source = KeyboardShiftStateSource())
        return source();
    if (!HasGuiApplication())
        return 0;
    // Asks for the state of the keys at this moment, not the one at the last event handled. Mouse
    // buttons are not part of this result.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers();
    TShiftState shift = 0;
    shift |= keys.testFlag(Qt::ShiftModifier) ? ssShift : 0;
    shift |= keys.testFlag(Qt::AltModifier) ? ssAlt : 0;
    shift |= keys.testFlag(Qt::ControlModifier) ? ssCtrl : 0;
    return shift;
}

void SetKeyboardShiftStateSource(std::function<TShiftState()> source) {
    KeyboardShiftStateSource() = std::move(source);
}

} // namespace kn
