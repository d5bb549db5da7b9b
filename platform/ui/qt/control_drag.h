// Dragging between the suite's own controls with the mouse, as its windows
// let a user drag an item from one list onto another list or a grid. The
// drag stays inside the program: no data leaves it, the target is told
// which control the drag came from.
#pragma once

#include "platform/ui/qt/controls.h"

class QWidget;

namespace kn {

// Lets the user drag from the control: pressing the left button over it
// (which also chooses the item there) and moving the system's drag distance
// starts a drag; releasing the button over a control drops there. The
// target's OnDragOver decides and DropFrom hands the drop to OnDragDrop at
// the point in the target's client area (the visible area of a list or a
// grid). Releasing over no control, or over one that refuses, does nothing.
void EnableControlDrag(TControl& source);

// The widget whose coordinates are a control's client coordinates: the
// visible area of a scrolling control, else the control itself.
QWidget* ClientAreaOf(TControl& control);

} // namespace kn
