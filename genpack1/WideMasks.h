// Lists of file-name masks built from text, and tests of names against them.
#pragma once

#include "genpack1/basic_types.h"

#include <cstdint>
#include <string_view>

namespace kn {

// Empties `mask` and fills it from s: s is trimmed, each CR LF becomes ";",
// and every ";" ends a mask, so "a;;b;" gives "a", "" and "b". Empty masks
// never match.
void BuildAMask(TArray_of_string& mask, std::u16string_view s);
// True when the name is not empty and fits the wildcard mask ("*", "?",
// case ignored).
bool MatchesMask(std::u16string_view name, std::u16string_view mask);
// 0-based index of the first non-empty mask the name matches, or -1.
int32_t WhereInAMask(std::u16string_view name, const TArray_of_string& masks);

} // namespace kn
