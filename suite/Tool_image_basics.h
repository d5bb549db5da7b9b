// Image sizes: the nine steps of picture height the suite's image lists come
// in, and the process-wide current size.
#pragma once

#include <array>
#include <cstdint>

namespace kn::Tool_image_basics {

// The nine steps, smallest first.
enum TImageDimensions : std::uint8_t { imd16, imd20, imd24, imd32, imd40, imd48, imd64, imd96, imd128 };
inline constexpr int kImageDimensionCount = imd128 + 1;

// The pixel size of each step.
inline constexpr std::array<std::int32_t, kImageDimensionCount> ImageDimensionSizes = {16, 20, 24, 32, 40,
                                                                                       48, 64, 96, 128};

// The step for a pixel height: 0-17 step 0, 18-21 1, 22-26 2, 27-35 3,
// 36-43 4, 44-55 5, 56-79 6, 80-111 7; anything else (negative, 112 and
// more) step 1. Step 8 is never chosen here.
TImageDimensions IntegerToImageDimension(std::int32_t pixels);
// The pixel size of a step.
std::int32_t ImageDimensionToInteger(TImageDimensions step);

// The current image height and its step, and the monitor's font scale;
// written by the styled forms and the image lists.
extern std::int32_t GlobalImageHeight;
extern TImageDimensions GlobalImageDimension;
extern double GlobalMonitorFontScale;

} // namespace kn::Tool_image_basics
