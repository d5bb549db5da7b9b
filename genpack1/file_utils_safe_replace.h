// Replacing a file's contents whole, so that a reader or a failed write never
// leaves half a file behind.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// What becomes of the file being replaced.
enum class TOldFileKeeping : std::uint8_t {
    discard_old,
    // The old file stays as its ".bak" copy: the name with its extension
    // replaced by ".bak" ("r.tdr" keeps "r.bak"), any earlier copy replaced.
    keep_as_bak,
};

// Writes the bytes to a new file in the same folder, flushed, and renames it
// over the old one (or to the name, when there is none yet). On any failure
// the old file stays exactly as it was and no temporary file is left in the
// folder. An existing file keeps its permission bits and, with keep_time, its
// last-write time; a new file gets mode 0666 less the process's umask, as a
// file created directly would. True when the file now holds the bytes (and,
// when asked, the old bytes are in the ".bak" copy).
bool SafeReplaceFile(const UnicodeString& file_name, std::string_view bytes, bool keep_time = false,
                     TOldFileKeeping old_file = TOldFileKeeping::discard_old);

// The name of a file's ".bak" copy: its extension (after the last "." of the
// last path part) replaced by ".bak", or ".bak" added when it has none.
UnicodeString BakFileName(const UnicodeString& file_name);

} // namespace kn
