// The screen and the mouse: the screen's resolution and its current cursor,
// mouse capture, and a panel that reports mouse presses, moves and releases
// as events.
#pragma once

#include "platform/ui/qt/controls.h"

#include <cstdint>
#include <functional>

class QMouseEvent;
class QWidget;

namespace kn {

// Cursor numbers as the suite names them.
enum TCursor : int16_t { crDefault = 0, crSizeNS = -7, crSizeWE = -9, crHourGlass = -11 };

class TScreen {
public:
    // The logical pixels per inch of the primary screen; 96 without one.
    int PixelsPerInch() const;
    // The logical pixels per inch and the width in pixels of the screen
    // that shows the widget (the primary screen when it shows on none; 96
    // and 1,024 without any screen), unless fixed below.
    int PixelsPerInchOf(const QWidget* widget) const;
    int MonitorWidthOf(const QWidget* widget) const;
    // Fixes what the two above answer (0: ask the screens again), so that
    // windows can be laid out for a screen other than the one present.
    void SetFixedMetrics(int pixels_per_inch, int monitor_width) {
        fixed_ppi_ = pixels_per_inch;
        fixed_monitor_width_ = monitor_width;
    }
    // The cursor shown over every window of the program while it is not
    // crDefault.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    // The primary screen's size in pixels and the height of a window's
    // title bar (1,024 by 768 and 23 without a screen), unless fixed below.
    int Width() const;
    int Height() const;
    int CaptionHeight() const;
    // Fixes what the three above answer (0: ask the screen again), so that
    // windows can be placed for a screen other than the one present.
    void SetFixedSize(int width, int height, int caption_height) {
        fixed_width_ = width;
        fixed_height_ = height;
        fixed_caption_height_ = caption_height;
    }

private:
    int fixed_width_ = 0;
    int fixed_height_ = 0;
    int fixed_caption_height_ = 0;
    TCursor cursor_ = crDefault;
    int fixed_ppi_ = 0;
    int fixed_monitor_width_ = 0;
};

extern TScreen Screen;

// Sends every mouse event to the control until released; nullptr when none
// holds the mouse.
void SetCapture(TWinControl* control);
void ReleaseCapture();
TWinControl* GetCapture();

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32
};
using TShiftState = uint8_t;

// Which of Shift, Ctrl and Alt are held now, asked of the window system
// (not of the last event). Tests may answer for it: a set routine is asked
// instead, an empty one restores the window system's answer.
TShiftState KeyboardShiftState();
void SetKeyboardShiftStateSource(std::function<TShiftState()> source);

using TMouseEvent = TMethodEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TMethodEvent<TObject*, TShiftState, int, int>;

// A panel whose mouse presses, moves and releases (in its own coordinates)
// go to its events.
class TMousePanel : public TPanel {
    Q_OBJECT
    Q_PROPERTY(kn::TMouseEvent OnMouseDown READ OnMouseDown WRITE SetOnMouseDown)
    Q_PROPERTY(kn::TMouseMoveEvent OnMouseMove READ OnMouseMove WRITE SetOnMouseMove)
    Q_PROPERTY(kn::TMouseEvent OnMouseUp READ OnMouseUp WRITE SetOnMouseUp)
public:
    explicit TMousePanel(TComponent* owner);

    TMouseEvent OnMouseDown() const { return on_mouse_down_; }
    void SetOnMouseDown(const TMouseEvent& event) { on_mouse_down_ = event; }
    TMouseMoveEvent OnMouseMove() const { return on_mouse_move_; }
    void SetOnMouseMove(const TMouseMoveEvent& event) { on_mouse_move_ = event; }
    TMouseEvent OnMouseUp() const { return on_mouse_up_; }
    void SetOnMouseUp(const TMouseEvent& event) { on_mouse_up_ = event; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TMouseEvent on_mouse_down_;
    TMouseMoveEvent on_mouse_move_;
    TMouseEvent on_mouse_up_;
};

} // namespace kn

Q_DECLARE_METATYPE(kn::TMouseEvent)
Q_DECLARE_METATYPE(kn::TMouseMoveEvent)
