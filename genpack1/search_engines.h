// Running prepared search words over text buffers.
#pragma once

#include "platform/rtl/ustring.h"

#include <string_view>

namespace kn {

// dest := s with every "<" that has a ">" after it turned into the markup
// opening code and the first ">" after it into the closing code; several
// "<" before one ">" share it.
void CleanToTagOnOff(std::u16string_view s, UnicodeString& dest);

} // namespace kn

// The search-and-do engine and the search-word lists.
#include "genpack1/search_engines_do.h"
