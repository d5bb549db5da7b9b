/*
 * Converts between pixel heights and size steps, and holds the process-wide image settings, which
 * neither conversion reads or changes.
 */
#include "suite/Tool_image_basics.h"

namespace kn::Tool_image_basics {

std::int32_t GlobalImageHeight = 16;
TImageDimensions GlobalImageDimension = imd16;
double GlobalMonitorFontScale = 1.0;

TImageDimensions IntegerToImageDimension(std::int32_t pixels) {
    struct Range {
        std::int32_t last;
        TImageDimensions step;
    };
    static constexpr Range kRanges[] = {{17, imd16}, {21, imd20}, {26, imd24}, {35, imd32},
                                        {43, imd40}, {55, imd48}, {79, imd64}, {111, imd96}};
    if (pixels < 0) {
        return imd20;
    }
    // The first range whose upper end reaches the height wins, so the table must stay ascending;
    // 30 passes 26 and stops at 35, giving imd32.
    for (const Range& range : kRanges) {
        if (pixels <= range.last) {
            return range.step;
        }
    }
    return imd20;
}

std::int32_t ImageDimensionToInteger(TImageDimensions step) {
    return step < kImageDimensionCount ? ImageDimensionSizes[step] : ImageDimensionSizes[imd16];
}

} // namespace kn::Tool_image_basics
