// Measuring text on a device context, as the suite's painters and controls
// ask the system for it. The measuring itself is installed by the user
// interface layer (platform/ui/qt/text_measure_qt.h); without it nothing is
// measured and the routines report failure, so engines run without windows.
#pragma once

#include <cstdint>

namespace kn {

struct TSize {
    int32_t cx = 0;
    int32_t cy = 0;
};

// A device context: what text is measured (and drawn) with. The user
// interface layer derives its contexts, which know their font, from this.
class TDeviceContext {
public:
    virtual ~TDeviceContext() = default;
};
using HDC = TDeviceContext*;

// Measures the first `count` characters: their total `size`, and, when the
// pointers are given, the extent of each prefix (`partial_extents[i]` is the
// width of characters 0..i) and how many characters fit within `max_extent`.
// False when nothing could be measured.
using TGetTextExtentExPointWFunc = bool (*)(HDC dc, const char16_t* text, int32_t count, int32_t max_extent,
                                            int32_t* fit, int32_t* partial_extents, TSize* size);

// Installs the measurer the routines below use; nullptr removes it.
void SetTextExtentMeasurer(TGetTextExtentExPointWFunc measurer);
TGetTextExtentExPointWFunc TextExtentMeasurer();

bool GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t max_extent, int32_t* fit,
                           int32_t* partial_extents, TSize* size);
// Width and height of the first `count` characters.
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, TSize* size);

} // namespace kn
