/*
 * Works out zoom percentages, pixel sizes and drag limits from plain values and keeps no state of
 * its own. The zoom list is a vector of texts: one function builds it, one picks the entry for a
 * zoom, and one reads typed text back into a percentage, which it may add to the list. Lengths go
 * from millimetres through inches to pixels and are rounded once, at the end.
 */
#include "tindral/frame/GridPrintPreviewU_logic.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace kn {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The percentage of an entry such as "80%"; none for "fit to page".
std::optional<std::int32_t> PercentOf(const UnicodeString& item) {
    // Emptiness is tested first because back() on an empty string is undefined.
    if (item.empty() || item.back() != u'%')
        return std::nullopt;
    std::int32_t n = 0;
    if (!TryStrToInt(item.substr(0, item.size() - 1), n))
        return std::nullopt;
    return n;
}

} // namespace

std::vector<UnicodeString> StartingZoomItems() {
    std::vector<UnicodeString> items{u"fit to page"};
    for (std::int32_t percent = 20; percent <= 150; percent += 10)
        items.push_back(IntToStr(percent) + u"%");
    return items;
}

// Relies on rising entries: the last one at most zoom + 5 is the nearest, so 50 gives "50%" and 55
// gives "60%". Below 15 nothing in the starting list fits, and "100%" is taken, or -1 if it is
// absent.
int StartingZoomIndex(const std::vector<UnicodeString>& items, std::int32_t zoom) {
    int chosen = -1;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (const auto percent = PercentOf(items[i]); percent && *percent <= zoom + 5)
            chosen = i;
    if (chosen >= 0)
        return chosen;
    const auto hundred = std::find(items.begin(), items.end(), u"100%");
    return hundred == items.end() ? -1 : static_cast<int>(hundred - items.begin());
}

// Digits count wherever they stand, so "85 %" reads as 85, while a text without digits gives
// fit_percent unchanged.
std::int32_t ZoomFromText(const UnicodeString& text, std::int32_t fit_percent,
                          std::vector<UnicodeString>& items) {
    UnicodeString digits;
    for (const char16_t c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if (digits.empty())
        return fit_percent;
    // A typed number is no zoom to believe beyond the window's range.
    std::int64_t number = 0;
    // Stopping above the maximum keeps long input from overflowing; the clamp then gives the
    // maximum.
    for (const char16_t c : digits) {
        number = number * 10 + (c - u'0');
        if (number > kMaximumZoom)
            break;
    }
    const auto zoom = static_cast<std::int32_t>(std::clamp<std::int64_t>(number, kMinimumZoom, kMaximumZoom));
    const UnicodeString entry = IntToStr(zoom) + u"%";
    if (std::find(items.begin(), items.end(), entry) == items.end()) {
        // Inserting before the first larger entry, 85 between "80%" and "90%", keeps the list
        // rising.
        const auto larger = std::find_if(items.begin(), items.end(), [zoom](const UnicodeString& item) {
            const auto percent = PercentOf(item);
            return percent && *percent > zoom;
        });
        if (larger != items.end())
            items.insert(larger, entry);
    }
    return zoom;
}

UnicodeString ToggleZoom100(TZoom100& state, std::int32_t zoom) {
    state.on = !state.on;
    if (state.on) {
        state.last_zoom = zoom;
        return u"100%";
    }
    return IntToStr(state.last_zoom) + u"%";
}

std::int32_t MillimetresToPixels(double millimetres, std::int32_t pixels_per_inch) {
    return static_cast<std::int32_t>(std::lround(millimetres / kMillimetresPerInch * pixels_per_inch));
}

// 21000 at 96 pixels per inch is 793.7 pixels, so 50% gives 397.
std::int32_t ZoomedPixels(std::int32_t zoom_percent, std::int32_t hundredths_mm,
                          std::int32_t pixels_per_inch) {
    const double full = hundredths_mm / 100.0 / kMillimetresPerInch * pixels_per_inch;
    return static_cast<std::int32_t>(std::lround(zoom_percent * full / 100.0));
}

std::optional<std::int32_t> FitToPagePercent(std::int32_t client_height, std::int32_t page_hundredths_mm,
                                             std::int32_t pixels_per_inch) {
    const double page = page_hundredths_mm / 100.0 / kMillimetresPerInch * pixels_per_inch;
    // Guards the division below. A height of 680 against 29700 at 96 pixels per inch gives 61.
    if (page <= 0)
        return std::nullopt;
    return static_cast<std::int32_t>(std::lround(client_height * 100.0 / page));
}

// Both ends are excluded: a limit of -104 allows -103 to -1.
bool DragAllowed(std::int32_t position, std::int32_t limit) {
    return position > limit && position < 0;
}

} // namespace kn
