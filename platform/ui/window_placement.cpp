#include "platform/ui/window_placement.h"

#include <algorithm>

namespace kn {
namespace {

// The start of a span of `length` that begins as near `wanted` as the
// range [low, high) allows; a span longer than the range starts at low.
int32_t StartWithin(int32_t wanted, int32_t length, int32_t low, int32_t high) {
    return std::max(low, std::min(wanted, high - length));
}

} // namespace

TWindowPlace PlaceWindowInArea(const TWindowPlace& wanted, const TFrameMargins& margins, const TRect& area) {
    const int32_t across = margins.Left + margins.Right;
    const int32_t down = margins.Top + margins.Bottom;
    TWindowPlace place = wanted;
    place.FrameTopLeft.X =
        StartWithin(wanted.FrameTopLeft.X, wanted.ClientWidth + across, area.Left, area.Right);
    place.FrameTopLeft.Y =
        StartWithin(wanted.FrameTopLeft.Y, wanted.ClientHeight + down, area.Top, area.Bottom);
    return place;
}

} // namespace kn
