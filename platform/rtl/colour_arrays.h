// Sorting arrays of colours and lightening a colour: the small colour
// services the colour pickers ask of the platform.
#pragma once

#include "platform/rtl/graphics_colors.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kn {

// How SortColorArray orders colours.
enum TColorArraySortType : uint8_t {
    stLuminance, // 0.299 red + 0.587 green + 0.114 blue, darkest first
};

// The luminance of a colour from its bytes as stored, 0 to 255.
double ColourLuminance(TColor colour);

// The sort key of a colour for a sort type.
double ColourSortKey(TColor colour, TColorArraySortType type);

// Sorts the entries first..last (inclusive, cut to the array) of a colour
// array ascending by the sort type, or descending when reversed; entries
// with equal keys keep their order. colour_of gives an entry's colour.
template <typename Entry, typename ColourOf>
void SortColorArray(std::vector<Entry>& entries, int first, int last, TColorArraySortType type, bool reverse,
                    ColourOf colour_of) {
    first = std::max(first, 0);
    last = std::min(last, static_cast<int>(entries.size()) - 1);
    if (first >= last)
        return;
    std::stable_sort(entries.begin() + first, entries.begin() + last + 1,
                     [&](const Entry& a, const Entry& b) {
                         const double ka = ColourSortKey(colour_of(a), type);
                         const double kb = ColourSortKey(colour_of(b), type);
                         return reverse ? kb < ka : ka < kb;
                     });
}

// The colour moved percent of the way towards white (each byte
// c + (255 - c) * percent / 100, whole numbers); percent is kept to 0..100.
// No colour and system colours are returned unchanged.
TColor HighLightColor(TColor colour, int percent);

} // namespace kn
