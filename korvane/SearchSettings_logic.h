// The rule of the search settings dialog apart from the window: what the
// label beside the hits spin edit says.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The spin edit's limits: -1 (no skipping) to 1,000 words.
inline constexpr std::int32_t kLeastHitsToSkip = -1;
inline constexpr std::int32_t kMostHitsToSkip = 1000;

// "(no hits get skipped)" at -1, "within the same word" at 0, "words past
// last hit" for any other distance.
UnicodeString HitsSkipLabel(std::int32_t words);

} // namespace kn
