// Helpers for the TMS controls of the tool windows: laying out button strips
// for the current image size, sizing and colouring smooth buttons, filling a
// smooth list box, limiting spin edits, and copying published properties
// from one component to another.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/published_properties.h"
#include "platform/ui/qt/tms_controls_extra.h"

#include <vector>

namespace kn {

// Lays out the strip's child controls from left to right, with gaps of a
// twelfth of an inch, in a strip 1.8 image heights high: glow buttons take
// the main image list and the strip's height, other controls (but LMD and
// office combo boxes and office check boxes) nine tenths of it, centred.
// Answers the x position after the last control.
int AdjustSizesInToolbar(TWinControl& box);

// The height of the utilities status bar at the bottom of a window.
inline constexpr int kUtilitiesStatusBarHeight = 24;
// A window's utilities status bar, aligned to its bottom, with its panels
// set up and their clicks going to `on_click`.
TAdvOfficeStatusBarControl* MadeUtilitiesStatusBar(TWinControl& window, const TPanelClickEvent& on_click);

// Sizes the button for the image height times factor and, for a number of
// 0 or more, gives it that number's picture.
void ConfigureASmoothButton(TAdvSmoothButtonWithStatus& button, int number, float factor);
// The status indicator takes the style's highlighted text and background
// colours.
void SetASmoothButtonStatusFontAndFill(TAdvSmoothButtonWithStatus& button);
// The list box's items become the strings, within one update.
void SetStringlistToAdvSmoothItems(const TStringList& list, TAdvSmoothListBox& listbox);
// Every spin edit directly inside the box keeps within the limits.
void SetAdvSpineditsMinMax(TWinControl& box, float minimum, float maximum);

// names := the published properties of the object's class of the given
// kinds, sorted by name, but for any name that occurs in `excluded`; true
// when there is any.
bool GetPropertyList(const TComponent& object, std::vector<UnicodeString>& names, TTypeKinds kinds,
                     const UnicodeString& excluded);
// Copies the published properties (but Left and Top) that both components
// have with the same kind, in alphabetical order: values, object references
// and events alike. The first error stops the copying with false, the
// properties before it staying copied; a second component of one name in an
// owner is such an error.
bool CloneComponents(TComponent& source, TComponent& target);

} // namespace kn
