// The screen and the mouse: the screen's resolution and its current cursor,
// mouse capture, and a panel that reports mouse presses, moves and releases
// as events.
#pragma once

#include "platform/ui/qt/controls.h"

#include <cstdint>

class QMouseEvent;

namespace kn {

// Cursor numbers as the suite names them.
enum TCursor : int16_t { crDefault = 0, crSizeNS = -7, crSizeWE = -9 };

class TScreen {
public:
    // The logical pixels per inch of the primary screen; 96 without one.
    int PixelsPerInch() const;
    // The cursor shown over every window of the program while it is not
    // crDefault.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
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
