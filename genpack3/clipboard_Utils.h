// Putting text on the clipboard, with a short wait when another program
// holds it.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// Opens the clipboard, sets the text and closes it; true. A failure to open
// or set is tried again after 100 ms, then after 200 ms; the third failure
// raises Exception("Cannot set clipboard"). The clipboard is closed again
// whenever it was opened.
bool CopyToClipboard(const UnicodeString& text);

} // namespace kn
