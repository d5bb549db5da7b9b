// The texts of the standard grid headings by number.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn::Base_heading_consts {

// The hint of heading text n is text number n + 32768.
inline constexpr std::int32_t kHintOffset = 32768;

// Heading text number n; its hint for n + 32768; empty for a number that
// names no heading.
UnicodeString HStringFromN(std::int32_t n);

} // namespace kn::Base_heading_consts

namespace kn {
using Base_heading_consts::HStringFromN;
}
