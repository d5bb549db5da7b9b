// Whether the desktop opens a file with its plain-text editor: the file's
// type, judged by its name as the desktop's associations are, is plain text
// itself (not merely a kind of text such as HTML or source code).
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

bool OpensInPlainTextEditor(const UnicodeString& file);

} // namespace kn
