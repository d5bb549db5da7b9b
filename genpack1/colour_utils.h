// The suite's named colours: the web colours and the suite's own, looked up
// by name and by value, the nearest of a list, a contrasting text colour and
// mixtures.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kn {

// The colour written #RRGGBB (colour numbers hold red in the lowest byte).
constexpr TColor ColourFromRGB(std::uint32_t rrggbb) {
    return TColor(((rrggbb & 0xFF) << 16) | (rrggbb & 0xFF00) | ((rrggbb >> 16) & 0xFF));
}

// The parts of a colour number, each 0 to 255.
constexpr int RedOf(TColor c) {
    return c & 0xFF;
}
constexpr int GreenOf(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(TColor c) {
    return (c >> 16) & 0xFF;
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
// The system's button-face colour: a system colour (top byte FF), index 15.
inline constexpr TColor clBtnFace = TColor(0xFF00000Fu);
// What ColourOfAMyColourArrayName gives for a name it does not know.
inline constexpr TColor kUnsetColour = 536870911;

struct TColourAndName {
    TColor colour;
    UnicodeString name;
};
using TColourNameList = std::vector<TColourAndName>;

// The suite's own 18 colours, in their fixed order.
extern const std::array<TColourAndName, 18> TMS_colours;

// The web colours without a repeated value and without floral white, then
// the suite's own colours. Built when the library loads; read-only after.
extern TColourNameList MyColourArray;

// The name of the first entry of exactly `colour`; empty when none.
UnicodeString NameOfAMyColourArrayColour(TColor colour, const TColourNameList& list = MyColourArray);
// The colour of the entry named `name` (case ignored); kUnsetColour when none.
TColor ColourOfAMyColourArrayName(const UnicodeString& name, const TColourNameList& list = MyColourArray);
// The index of the entry nearest `colour` (an exact match at once, else the
// smallest sum of squared byte differences, the first on a tie); -1 when the
// list is empty. Colours are compared as stored.
int NearestColourIndex(TColor colour, const TColourNameList& list = MyColourArray);
// Black or white, whichever reads better on `colour`; white on system colours.
TColor GetContrastingTextColour(TColor colour);
// Per byte (weight * A + (255 - weight) * B) div 256; weight 0 to 255.
TColor MixColors(TColor a, TColor b, int weight);
// The web-colour name of `colour` without "clWeb"; "Black" when it has none.
UnicodeString WebColourToName(TColor colour);
// The web colour of "clWeb" + `name` (case ignored); black when none.
TColor NameToWebColour(const UnicodeString& name);

} // namespace kn
