// Help-context numbers of controls, and the control under the mouse, from
// which help is chosen for what the user points at.
#pragma once

#include "platform/ui/qt/controls.h"

#include <cstdint>

namespace kn {

// 0 until set.
int32_t HelpContextOf(TControl& control);
void SetHelpContext(TControl& control, int32_t context);

// The control of the suite under the mouse pointer (a disabled one too), or
// the nearest one holding the widget there; nullptr when there is none.
TControl* ControlUnderMouse();

} // namespace kn
