// A text loaded as lines from a file or from a zip member. A member is named
// by the zip-path convention (the archive's path, ".zip\", the member's
// stored name) and read from its archive; either way the text's byte-order
// mark is honoured, and text without one is read in the system code page.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace kn {

// Whether the file, or the member in its archive, is there.
bool TextFileOrMemberExists(const UnicodeString& name);
// Replaces the lines by the text's; false (the lines emptied) when it is not
// there or cannot be read.
bool LoadTextLines(const UnicodeString& name, TStringList& lines);

} // namespace kn
