/*
 * Builds the path of the edit box's history file, taking a null folder as an empty one, and tells
 * which characters accept an entry.
 */
#include "core/shell/SetColumnEditBoxU.h"

#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"

namespace kn {

UnicodeString SetColumnEditIniName() {
    const char16_t* folder = GetUserReadWriteFolder();
    return IncludeTrailingPathDelimiter(folder != nullptr ? UnicodeString(folder) : UnicodeString()) +
           u"set_history.txt";
}

bool SetColumnEditKeyAccepts(char16_t key) {
    return key == 13 || key == u'+';
}

} // namespace kn
