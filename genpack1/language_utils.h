// Colours of numbered search words: each search word of a list is shown in
// colours chosen by its number, five sets in turn.
#pragma once

#include "genpack1/my_types_mini.h"

#include <cstdint>

namespace kn {

// Text, selected text, background and selected background for search word n
// (n mod 5; a negative n takes the navy set).
TMyCanvasColourRec SearchFoundColoursFromNumber(int32_t n);
// The same colours, bold both unselected and selected.
TMyCanvasColourRecAndTypeface SearchFoundColoursAndFontStyleFromNumber(int32_t n);
// The text colour for word n (n mod 5): blue, dark green, dark blue, dark
// violet, or otherwise the base text colour of the current colour style.
TColor TextColourFromNumber(int32_t n);

} // namespace kn
