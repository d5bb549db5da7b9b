// Decoding 8-bit corpus text that may be ASCII, UTF-8 or text in a code page,
// and making text precomposed.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// One pass decides: pure 7-bit ASCII is widened byte by byte; well-formed
// UTF-8 is decoded; anything else is converted from `code_page` (0: the
// system code page). Decoded text is then made precomposed.
UnicodeString ConvertedStringToUnicode(std::string_view bytes, uint16_t code_page);

// Precomposed form of the text, composing each starter with the combining
// marks after it; never longer than the text (see platform/win/codepages.h).
UnicodeString EnsurePrecomposed(std::u16string_view text);

} // namespace kn
