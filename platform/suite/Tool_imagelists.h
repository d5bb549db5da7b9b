// Picture indexes of the main image lists: every command or button number
// has one picture, at the same index in the list of every image size.
#pragma once

#include <cstdint>
#include <vector>

namespace kn::Tool_imagelists {

// The index of the picture for a command or button number, the same at
// every height; -1 when the number has no picture.
std::int32_t ImageListMainNum(std::int32_t number, std::int32_t height);

// The table from command number to picture index that ImageListMainNum
// reads; filled by whoever loads the pictures.
std::vector<std::int32_t>& ImageListMainNumbers();

} // namespace kn::Tool_imagelists
