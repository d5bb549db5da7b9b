// Where the suite keeps the user's files and settings: the documents folder,
// the suite's folder inside it, the shared data folder, and the
// settings-folder information file (beside the program when it runs from a
// USB stick, else in the suite's documents folder).
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// The user's documents folder; raises Exception "Couldn't find My Documents
// folder location." when it cannot be found.
UnicodeString GetMyDocumentsFolder();
// The documents folder, a delimiter, and "kvane8" (no trailing delimiter);
// "kvane8-<instance>" under a named instance (KORVANE_INSTANCE), so that
// instances share no settings. Raises EInstanceError for a malformed name.
UnicodeString GetMyDocumentsKvaneFolder();
// The folder shared by all users; raises Exception "Couldn't find All
// Users\Application Data folder location." when it cannot be found.
UnicodeString GetUsersAppDataFolder();
// True when the program's block device sits on a USB bus; false on network
// file systems and on any failure.
bool RunningFromUSBStick();
// "settings_folder.txt" beside the program when it runs from a USB stick,
// else in the suite's documents folder.
UnicodeString FilenameForSettingsFolderInfo();
// The "folder" entry of section "Settings" of that file: "self" (exactly)
// gives the program's folder with a trailing delimiter, any other value is
// answered as it stands, and no file or entry gives "".
UnicodeString Get_Ini_Folder();
// The same with "self" standing for the folder given (the program folder of
// a window that was handed one).
UnicodeString Get_Ini_Folder(const UnicodeString& program_folder);

} // namespace kn
