// A text loaded as lines from a file or from a zip member. A member is named
// by the zip-path convention (the archive's path, ".zip\", the member's
// stored name) and read from its archive; either way the text is read as
// every text file is (DecodeTextFile).
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <string>

namespace kn {

// Whether the file, or the member in its archive, is there.
bool TextFileOrMemberExists(const UnicodeString& name);
// The bytes of the file or member; false (the bytes emptied) when it is not
// there or cannot be read.
bool LoadTextBytes(const UnicodeString& name, std::string& bytes);
// Replaces the lines by the text's; false (the lines emptied) when it is not
// there or cannot be read.
bool LoadTextLines(const UnicodeString& name, TStringList& lines);

} // namespace kn
