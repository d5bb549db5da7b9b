// Where a top-level window goes on the desktop: its frame (title bar and
// borders included) inside the screen's available area, so that the title
// bar can always be reached to move or close the window. Without Qt, so
// that the rule is tested alone; the forms apply it when they are shown.
#pragma once

#include "platform/rtl/types.h"

#include <cstdint>

namespace kn {

// The window system's frame around a window's client area, in pixels.
struct TFrameMargins {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TFrameMargins&, const TFrameMargins&) = default;
};

// A window's place: the outer top-left corner of its frame and the size of
// its client area.
struct TWindowPlace {
    TPoint FrameTopLeft;
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    friend bool operator==(const TWindowPlace&, const TWindowPlace&) = default;
};

// The place nearest to `wanted` whose frame lies in `area`: the frame is
// moved in by the least distance. A window wider or taller than the area
// (a size saved on a larger screen among them) is made as wide or as tall
// as the area allows, its frame's left or top edge on the area's; the form
// lets its content scroll where the content needs more room. A client is
// never made smaller than one pixel.
TWindowPlace PlaceWindowInArea(const TWindowPlace& wanted, const TFrameMargins& margins, const TRect& area);

} // namespace kn
