// The system's temporary path, as a program asks the operating system for it.
//
// Here it is the suite's private temporary folder (platform/win/instance.h).
// The answer can be replaced, so that code which must cope with a system that
// reports no temporary path can be tried on one.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// The private temporary folder with a trailing "/"; empty when there is none
// (the folder cannot be made or made safe).
UnicodeString GetSystemTempPath();

// Where GetSystemTempPath takes its answer from; nullptr restores the private
// temporary folder. Returns the source that was in use.
using TTempPathSource = UnicodeString (*)();
TTempPathSource SetSystemTempPathSource(TTempPathSource source);

} // namespace kn
