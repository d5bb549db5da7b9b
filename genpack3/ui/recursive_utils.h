// Gives every clickable or changeable control of a window one shared change
// handler (and its hint), so that the window notices any change the user
// makes.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/ui/qt/forms.h"

namespace kn {

// Visits the control's children depth first. Labels, unnamed controls and
// glow buttons are skipped with everything inside them; TMS group boxes
// (not office radio groups), office pagers and pages and TMS panels only
// have their children visited. Every other control switches its hints on
// when it has a hint text, and its OnChange event (else its OnClick) gets
// the handler, called on the form, when empty. When the event has a handler
// of its own and a list is given, the control's name is listed (once). The
// list is cleared first.
void TryToSetOnClickOrChange(TForm& form, TWinControl& control, const TNotifyEvent& handler,
                             TStringList* list);
void TryToSetOnClickOrChange(TForm& form, TWinControl& control, const TNotifyEvent& handler);

} // namespace kn
