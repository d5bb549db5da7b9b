// A one-line record of the last file used, kept in a small text file.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// The file's whole text (byte-order mark honoured, else the system code
// page; lines joined by CR LF) without leading and trailing blanks and
// control characters; "" when the file does not exist.
UnicodeString OneLineContentsOfFile(const UnicodeString& file);

// Replaces the file by one holding the name as its only line, in UTF-16
// little-endian text with a byte-order mark.
void SaveRecordOfLastfilenameIn(const UnicodeString& name, const UnicodeString& file);

} // namespace kn
