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
    place.ClientWidth = std::max(1, std::min(wanted.ClientWidth, area.Right - area.Left - across));
    place.ClientHeight = std::max(1, std::min(wanted.ClientHeight, area.Bottom - area.Top - down));
    place.FrameTopLeft.X =
        StartWithin(wanted.FrameTopLeft.X, place.ClientWidth + across, area.Left, area.Right);
    place.FrameTopLeft.Y =
        StartWithin(wanted.FrameTopLeft.Y, place.ClientHeight + down, area.Top, area.Bottom);
    return place;
}

} // namespace kn
