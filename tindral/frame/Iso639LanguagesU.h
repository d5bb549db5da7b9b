// ISO 639 language names ("de", "ar") to the primary language numbers of
// locale identifiers (7, 1).
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The primary language number (the low 10 bits of an LCID) whose ISO 639
// name this is, ignoring case; 0 for a name no known locale has. The list
// is built on first use from the suite's locale table and then from the
// locales ICU has installed, the first locale of each primary language
// giving its name.
std::uint16_t LanguageIdFromIso639Name(const UnicodeString& name);

} // namespace kn
