// File names kept within the 255 bytes a name may have on the usual file
// systems, shortened where they would pass it by a rule that gives the same
// name again for the same whole name, so that a name made once is found
// again without a record of it.
#pragma once

#include <cstddef>
#include <string>

namespace kn {

// The bytes a name (one part of a path) may have.
inline constexpr std::size_t kMostNamePartBytes = 255;

// `start` followed by `ending` where that fits in kMostNamePartBytes; else
// the first bytes of `start` (whole UTF-8 characters), "~", the first 16 hex
// digits of the SHA-256 of `whole` (the name the shortened one stands for)
// and `ending`. An ending too long to leave room for the digest gives an
// empty name.
std::string NameWithinLimit(const std::string& start, const std::string& ending, const std::string& whole);

} // namespace kn
