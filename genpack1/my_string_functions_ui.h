// Pixel sizes of texts for my_string_functions, measured on a device context
// by the user interface layer (platform/ui/text_measure.h).
#pragma once

#include "platform/ui/text_measure.h"

#include <cstdint>
#include <string_view>

namespace kn {

// Width and height of the text in the context's current font; both 0 when
// the measurement fails.
TSize TextSizeOfString(HDC dc, std::u16string_view text);
// The width alone; 0 when the measurement fails.
int32_t TextWidthOfString(HDC dc, std::u16string_view text);

} // namespace kn
