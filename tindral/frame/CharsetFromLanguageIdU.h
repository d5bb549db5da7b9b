// The Windows character set that goes with a language, for fonts that still
// choose their glyphs by character set.
#pragma once

#include <cstdint>

namespace kn {

// Serbian Cyrillic (0x0C1A) gives the Cyrillic set; every other locale is
// judged by its primary language (the low 9 bits). 0 (ANSI) for languages
// that need no set of their own.
std::uint8_t CharsetFromLanguageId(std::uint32_t lcid);

} // namespace kn
