// A measurer for tests: every character is 7 pixels wide and 12 high.
#pragma once

#include "platform/ui/text_measure.h"

namespace kn::test_support {

inline bool FixedWidthMeasurer(HDC, const char16_t*, int32_t count, int32_t max_extent, int32_t* fit,
                               int32_t* partial_extents, TSize* size) {
    constexpr int32_t kWidth = 7;
    size->cx = kWidth * count;
    size->cy = 12;
    for (int32_t i = 0; partial_extents != nullptr && i < count; ++i)
        partial_extents[i] = kWidth * (i + 1);
    if (fit != nullptr)
        *fit = count < max_extent / kWidth ? count : max_extent / kWidth;
    return true;
}

// Installs the fixed-width measurer while alive, then puts the previous one back.
class FixedWidthMeasuring {
public:
    FixedWidthMeasuring() : saved_(TextExtentMeasurer()) { SetTextExtentMeasurer(&FixedWidthMeasurer); }
    ~FixedWidthMeasuring() { SetTextExtentMeasurer(saved_); }

private:
    TGetTextExtentExPointWFunc saved_;
};

} // namespace kn::test_support
