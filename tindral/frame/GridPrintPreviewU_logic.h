// What the "Print Preview" window decides without its window: the zoom
// entries and the zoom a typed text gives, the "100%" toggle, millimetres
// as screen pixels, the zoom that fits the page and how far the picture may
// be dragged.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kn {

inline constexpr std::int32_t kPrintPreviewHelpContext = 1343;
inline constexpr std::int32_t kMinimumZoom = 10;
inline constexpr std::int32_t kMaximumZoom = 1000;

// "fit to page", then "20%" to "150%" in steps of 10.
std::vector<UnicodeString> StartingZoomItems();
// The last percentage entry not more than 5 above the zoom; else "100%".
int StartingZoomIndex(const std::vector<UnicodeString>& items, std::int32_t zoom);

// The zoom a text in the zoom box gives: its digits as a percentage kept
// within 10 and 1000, or the fit when it has none. A new percentage goes in
// before the first larger entry, and nowhere when none is larger.
std::int32_t ZoomFromText(const UnicodeString& text, std::int32_t fit_percent,
                          std::vector<UnicodeString>& items);

// "100%" on remembers the zoom and shows 100; off returns to what was
// remembered. The entry to select.
struct TZoom100 {
    bool on = false;
    std::int32_t last_zoom = 50;
};
UnicodeString ToggleZoom100(TZoom100& state, std::int32_t zoom);

// The nearest whole pixel.
std::int32_t MillimetresToPixels(double millimetres, std::int32_t pixels_per_inch);
// A picture of `hundredths_mm` at a zoom.
std::int32_t ZoomedPixels(std::int32_t zoom_percent, std::int32_t hundredths_mm,
                          std::int32_t pixels_per_inch);
// The zoom at which a page of that height fits the client height; none
// while the page has no height or the screen no resolution.
std::optional<std::int32_t> FitToPagePercent(std::int32_t client_height, std::int32_t page_hundredths_mm,
                                             std::int32_t pixels_per_inch);
// Whether a drag may put the picture's edge at `position`: strictly
// between the limit (visible size less the picture's) and 0.
bool DragAllowed(std::int32_t position, std::int32_t limit);

} // namespace kn
