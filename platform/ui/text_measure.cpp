/*
 * Forwards measuring requests to one process-wide function pointer that is installed at run time.
 * Until it is set, every request reports failure and leaves its outputs untouched.
 */
#include "platform/ui/text_measure.h"

#include <atomic>

namespace kn {

namespace {

std::atomic<TGetTextExtentExPointWFunc> g_measurer{nullptr};

} // namespace

void SetTextExtentMeasurer(TGetTextExtentExPointWFunc measurer) {
    g_measurer.store(measurer);
}

TGetTextExtentExPointWFunc TextExtentMeasurer() {
    return g_measurer.load();
}

bool GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t max_extent, int32_t* fit,
                           int32_t* partial_extents, TSize* size) {
    // Loaded once, so the null check and the call use the same pointer even if another thread
    // replaces the measurer in between.
    const TGetTextExtentExPointWFunc measurer = g_measurer.load();
    if (measurer == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0))
        return false;
    return measurer(dc, text, count, max_extent, fit, partial_extents, size);
}

bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, TSize* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

} // namespace kn
