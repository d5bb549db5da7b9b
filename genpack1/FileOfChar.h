// Appending to files of 2-byte units (UTF-16 little-endian text files).
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// Appends the text's UTF-16 units to the file; a new file starts with the
// mark FF FE. An empty file name does nothing. Raises EInOutError when the
// file cannot be opened or written.
void AddToFileOfChar(const UnicodeString& file_name, std::u16string_view text);

} // namespace kn
