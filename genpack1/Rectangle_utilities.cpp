/*
 * Derives new rectangles from given ones by coordinate arithmetic alone, leaving the arguments
 * unchanged.
 */
#include "genpack1/Rectangle_utilities.h"

#include "platform/rtl/sysutils.h"

namespace kn {

// A negative amount grows the rectangle instead.
TRect ShrinkRect(const TRect& rect, int32_t amount) {
    return Rect(rect.Left + amount, rect.Top + amount, rect.Right - amount, rect.Bottom - amount);
}

TRect InvertedRect(const TRect& rect) {
    // For example (10, 20, 110, 70), 100 wide and 50 high, becomes (10, 20, 60, 120).
    return Rect(rect.Left, rect.Top, rect.Left + rect.Height(), rect.Top + rect.Width());
}

TRect OrientedRect(const TRect& rect, bool portrait) {
    const bool turn = portrait ? rect.Right > rect.Bottom : rect.Right < rect.Bottom;
    return turn ? InvertedRect(rect) : rect;
}

TRect RectCentredOnPoint(const TPoint& point, float half_width, float half_height) {
    // The margin of 5 % keeps a marker's outline inside the rectangle.
    const auto dx = static_cast<int32_t>(Round(1.05 * static_cast<double>(half_width)));
    // A half height of 20 gives 21, so point.Y 100 yields 79 to 121.
    const auto dy = static_cast<int32_t>(Round(1.05 * static_cast<double>(half_height)));
    return Rect(point.X - dx, point.Y - dy, point.X + dx, point.Y + dy);
}

} // namespace kn
