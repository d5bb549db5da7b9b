// Message dialogs of the suite's first dialog unit. The routines come with
// the parts of the suite that show them; this unit only gives them a home.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn::Kvane_error_dlgs_1 {

// Tells the user that the shortcut (its text) cannot go to the function
// because the menu command with that caption has it already.
void MenuShortcutAlreadyInUse(const UnicodeString& shortcut_text, const UnicodeString& function_name,
                              const UnicodeString& caption);

} // namespace kn::Kvane_error_dlgs_1
