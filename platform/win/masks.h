// File-name wildcard masks, as the Windows shell matches them.
#pragma once

#include <string_view>

namespace kn {

// True when `name` fits `mask`: "*" stands for any run of characters (also
// none), "?" for exactly one, every other character for itself with case
// ignored. A mask ending in ".*" also fits a name without that dot, so "*.*"
// fits every name.
bool PathMatchSpecW(std::u16string_view name, std::u16string_view mask);

} // namespace kn
