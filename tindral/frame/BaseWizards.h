// What every input form of a tool program sets up while it is created: the
// user's custom dead-key table, the chosen keyboard layout and the file
// dialogs' option of its file-name edits.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace kn {

class TForm;

// "customised deadkeys.dat" in the user's read-write folder.
UnicodeString DeadKeyListFileName();

// The dead-key table the edit controls share: one line a key.
TStringList& GlobalDeadKeyList();

// Loads the custom dead-key table once per process (until a load succeeds)
// when the settings ask for one; takes the keyboard layout once; gives every
// file-name edit on the form, also inside panels, the open-and-save dialog
// option of the settings.
void SetupFormInputAids(TForm* form);

} // namespace kn
