// Which chosen texts are members of a zip archive.
#pragma once

#include <cstdint>

namespace kn {

// A chosen text's Zip_Num is 1 or more for a member of a zip archive (its
// number in the archive); 0 and -1 both name a file on its own (the engine
// interface stores -1 for the files it is given). Every reader asks this one
// question, so that no file on its own is read as a member.
inline constexpr bool IsAZipMember(std::int32_t zip_num) {
    return zip_num > 0;
}

} // namespace kn
