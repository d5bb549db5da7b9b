// The border a styled button or group draws round itself: a colour that
// highlights it, or no colour (0x1FFFFFFF) for the style's own border.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/ui/qt/controls.h"

namespace kn {

inline constexpr TColor kNoBorderColour = 0x1FFFFFFF;

void SetControlBorderColour(TCustomControl& control, TColor colour);
TColor ControlBorderColour(const TCustomControl& control);

} // namespace kn
