// Rectangle arithmetic for page layouts and plots.
#pragma once

#include "platform/rtl/types.h"

namespace kn {

// The rectangle moved in by the amount on all four sides.
TRect ShrinkRect(const TRect& rect, int32_t amount);
// Same top-left corner, width and height exchanged.
TRect InvertedRect(const TRect& rect);
// The rectangle turned to the orientation: for portrait it is inverted when
// its right edge lies beyond its bottom edge, for landscape when it lies
// before it.
TRect OrientedRect(const TRect& rect, bool portrait);
// From the point minus 1.05 times each half size to the point plus 1.05
// times it, each distance rounded half to even.
TRect RectCentredOnPoint(const TPoint& point, float half_width, float half_height);

} // namespace kn
