// Small helpers for windows: the estimate of the time still to go, an up-down
// control's range, and placing a secondary window beside the main window.
// They work on views of the controls (platform/ui/form_views.h).
#pragma once

#include "genpack1/ZivUdaVu.h"
#include "platform/rtl/types.h"
#include "platform/ui/form_views.h"

#include <cstdint>

namespace kn {

// Once more than 45 seconds have passed since the timing started, shows in
// the edit box (when there is one) the estimate of the time to go for `done`
// out of `total` - `less`.
void TryToDoElapsedTime(TEditView* edit, int32_t done, int32_t total, int32_t less);

// Range -10000 to 10000, position 0.
void EnsureUPDownOK(TUpDownView* updown);

// Where a form of the given bounds goes beside the main form within the work
// area: to the main form's right when there is more room there than to its
// left, else to its left; beside it at its top when it fits that way,
// otherwise above or below it, whichever side has more room.
TPoint PlaceNearMainForm(const TRect& form, const TRect& main, const TWorkAreaRect& work_area);

// Moves the form there within the desktop's work area (Work_Area, brought up
// to date from the screen when there is one); nothing when the main form is
// not showing.
void PositionNearMainForm(TWindowView& form, const TWindowView& main);

} // namespace kn
