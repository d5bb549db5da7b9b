// The four-part version a program or library of the suite carries in its
// ELF note (name "Korvane", type 1, four little-endian 16-bit parts: major,
// minor, release, build).
//
// The file comes from outside: every offset, size and count is checked
// against the file's length before it is used, and a damaged file simply
// has no version.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

struct TFileVersionParts {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t release = 0;
    uint16_t build = 0;
};

// False, leaving `parts` alone, when the bytes are not a little-endian ELF
// file (32- or 64-bit) holding the note.
bool ReadVersionNoteFromBytes(std::string_view bytes, TFileVersionParts& parts);
// The same for a file, read piece by piece; false when it cannot be opened.
bool ReadFileVersionNote(std::u16string_view file_name, TFileVersionParts& parts);

} // namespace kn
