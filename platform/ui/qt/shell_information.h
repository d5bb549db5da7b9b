// What the desktop tells of a file or a folder, as the file lists show it:
// the name of its type and an icon. The type is the file's MIME type (found
// from its name), its name the type's comment in the user's language; the
// icon is given as an index into one process-wide table of icon names, so
// that lists can keep a number per row and ask for the picture only when a
// row is drawn. Every folder shares one index.
#pragma once

#include "platform/rtl/ustring.h"

#include <QIcon>
#include <cstdint>

namespace kn {

struct TShellFileInfo {
    UnicodeString TypeName;
    int32_t IconIndex = -1;
};

// The type name and icon index of a file (by its name only: the contents
// are not read, so listing a large folder touches no file) or of a folder.
// Answers are kept per MIME type. Safe from any thread.
TShellFileInfo ShellFileInfo(std::u16string_view file_name, bool is_folder);

// The icon index of a MIME type by its name ("application/zip"); -1 for a
// name the database does not know.
int32_t ShellIconIndexOfMimeType(std::u16string_view mime_name);

// The picture of an icon index from the desktop's theme, or the type's
// generic picture; a null icon for an index never handed out.
QIcon ShellIcon(int32_t icon_index);

} // namespace kn
