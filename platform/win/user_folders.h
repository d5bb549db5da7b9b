// The user's folders as the desktop names them, the root of the program's
// drive, and whether a file lies on a USB device.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// The user's documents folder, without a trailing '/': XDG_DOCUMENTS_DIR from
// the environment, else from the user's user-dirs.dirs, else $HOME/Documents.
// Empty when there is no home folder to resolve it against.
UnicodeString DocumentsFolder();

// The user's own data folder (where the desktop looks for the user's file
// types and program entries), without a trailing '/': XDG_DATA_HOME, else
// $HOME/.local/share; empty without either.
UnicodeString UserDataFolder();

// The folder for data shared by all users, without a trailing '/': the first
// entry of XDG_DATA_DIRS, else /usr/local/share.
UnicodeString CommonDataFolder();

// The root of the program's drive: the mount point holding the program's
// folder, with a trailing '/'.
UnicodeString ProgramDriveRoot();
// Tests make any folder the program's drive root; an empty text restores the
// real one.
void SetProgramDriveRootForTests(UnicodeString root);

// True when the existing entry lies on a block device attached through a USB
// bus (as sysfs shows it). False on network and virtual file systems and on
// any failure.
bool IsOnUsbDevice(std::u16string_view name);
// Tests give a folder standing for /sys; an empty text restores it.
void SetSysfsRootForTests(UnicodeString root);

} // namespace kn
