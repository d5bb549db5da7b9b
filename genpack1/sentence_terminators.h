// The characters that decide where sentences end.
#pragma once

#include <array>

namespace kn {

// ! . ?
extern const std::array<char16_t, 3> basic_sent_terminators;
// Full stops, question and exclamation marks of other scripts.
extern const std::array<char16_t, 63> other_sent_terminators;
// Punctuation that never ends a sentence.
extern const std::array<char16_t, 276> punct_not_ending_sent;

} // namespace kn
