// Colours as text: the platform's colour names and "$" numbers.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// A colour: 0x00BBGGRR; a top byte of FF names a system colour by the index
// in its low byte; 0x1FFFFFFF is no colour.
using TColor = std::int32_t;

// The colour's name ("clRed", "clBtnFace", "clNone") when it has one, else
// "$" and eight upper-case hexadecimal digits.
UnicodeString ColorToString(TColor color);
// A colour name (case ignored), a decimal number or a "$" hexadecimal number;
// raises EConvertError for any other text.
TColor StringToColor(std::u16string_view text);

} // namespace kn
