// Replacing a file's contents whole, so that a reader or a failed write never
// leaves half a file behind.
#pragma once

#include "platform/rtl/ustring.h"

#include <string_view>

namespace kn {

// Writes the bytes to a new file in the same folder and renames it over the
// old one (or to the name, when there is none yet). On any failure the old
// file stays exactly as it was and nothing else is left in the folder. An
// existing file keeps its permission bits and, with keep_time, its last-write
// time; a new file gets mode 0644. True when the file now holds the bytes.
bool SafeReplaceFile(const UnicodeString& file_name, std::string_view bytes, bool keep_time = false);

} // namespace kn
