// The controller's settings ini file, read into or written from the shared
// settings record.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// Reads the file into the shared record (reading) or writes the record to
// it; false, changing nothing, when the file cannot be used.
bool ReadOrWriteSettingsIni(const UnicodeString& FileName, bool reading);

} // namespace kn
