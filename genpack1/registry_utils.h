// The name of the user the program runs as.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// The login name of the effective user (at most 1023 characters); raises
// EOSError when the system cannot give it.
UnicodeString Registry_Current_User();
// The first two upper-case letters of that name, in order; fewer when it has
// fewer.
UnicodeString Registry_Current_User_Initials();
// The same rule applied to any name.
UnicodeString UserInitialsOf(std::u16string_view name);

} // namespace kn
