// What the general input dialog makes of the text the user typed. The
// dialog itself is core/shell/ui/generalInput_dlgU_ui.h.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// The answer that says the text is no whole number.
inline constexpr int32_t kNotAWholeNumber = -1;

// The text as a whole number: an optional sign and decimal digits only,
// within 32 bits; kNotAWholeNumber for anything else (an empty text, a
// fraction, a trailing letter, a number too large).
int32_t ValueAsInteger(std::u16string_view text);

// The text an integer starting value shows.
UnicodeString InitialValueText(int32_t value);

} // namespace kn
