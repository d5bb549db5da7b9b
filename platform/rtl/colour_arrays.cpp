/*
 * Weighs a colour's red, green and blue bytes, red in the lowest, into one brightness that serves
 * as a sort key, and lightens a colour byte by byte.
 */
#include "platform/rtl/colour_arrays.h"

namespace kn {

namespace {

constexpr TColor kNoColour = 0x1FFFFFFF;

int ByteOf(TColor colour, int shift) {
    return (static_cast<uint32_t>(colour) >> shift) & 0xFF;
}

} // namespace

double ColourLuminance(TColor colour) {
    return 0.299 * ByteOf(colour, 0) + 0.587 * ByteOf(colour, 8) + 0.114 * ByteOf(colour, 16);
}

double ColourSortKey(TColor colour, TColorArraySortType type) {
    switch (type) {
    case stLuminance:
    default:
        return ColourLuminance(colour);
    }
}

TColor HighLightColor(TColor colour, int percent) {
    if (colour == kNoColour || colour < 0)
        return colour;
    percent = std::clamp(percent, 0, 100);
    uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        const int c = ByteOf(colour, shift);
        // Whole-number division drops the fraction: a byte of 100 at 50 percent becomes 100 + 7750
        // / 100 = 177, and 100 percent gives exactly 255.
        result |= static_cast<uint32_t>(c + (255 - c) * percent / 100) << shift;
    }
    return static_cast<TColor>(result);
}

} // namespace kn
