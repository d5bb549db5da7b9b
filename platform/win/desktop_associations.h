// File types made known to the desktop the way freedesktop.org desktops
// learn them: a shared-mime-info package that declares one type per
// extension, and a hidden desktop entry that opens those types with a
// program, both in the user's data folder. After a change the desktop's
// caches are refreshed by its own tools, when they are installed.
#pragma once

#include "platform/rtl/ustring.h"

#include <string>
#include <vector>

namespace kn {

// One file type: its extension with the leading full stop (".pmn") and the
// description the desktop shows for it.
struct TDesktopFileType {
    UnicodeString extension;
    UnicodeString comment;
};

// "application/x-korvane-" + the extension without its full stop.
UnicodeString DesktopMimeType(const UnicodeString& extension);
// <data>/mime/packages/korvane.xml and <data>/applications/korvane.desktop,
// in UserDataFolder(); empty without a data folder.
UnicodeString DesktopMimePackageFileName();
UnicodeString DesktopEntryFileName();

// The package's and the entry's contents (UTF-8).
std::string DesktopMimePackageText(const std::vector<TDesktopFileType>& types);
std::string DesktopEntryText(const UnicodeString& program, const std::vector<TDesktopFileType>& types);
// The program's path as the Exec key of a desktop entry needs it: in double
// quotes with the reserved characters escaped, then escaped as a string
// value, with "%" doubled.
UnicodeString DesktopExecQuoted(const UnicodeString& program);

// Writes the package and the entry for the types, opening them with
// `program`; with no types both files are removed. False when a file could
// not be written or removed (the files written before stay).
bool WriteDesktopAssociations(const UnicodeString& program, const std::vector<TDesktopFileType>& types);

// Starts update-mime-database on <data>/mime and update-desktop-database on
// <data>/applications, each only when found on the PATH, by its full path.
// Answers a line for each refresh that could not be started (nothing is
// shown: the files are in place, the desktop reads them at its next scan).
std::vector<UnicodeString> RefreshDesktopDatabases();

} // namespace kn
