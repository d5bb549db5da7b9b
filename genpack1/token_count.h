// Counting the tokens of a text without making its word list.
#pragma once

#include <cstdint>
#include <string_view>

namespace kn {

// The tokens of a text as SimpleDevoDoreOfTxt with min_length 1 counts them
// (its `n`): the runs of letters and digits.
std::int32_t TokenCountOfTxt(std::u16string_view text);

} // namespace kn
