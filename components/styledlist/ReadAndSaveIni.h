// Keeps the values a user left in a window's controls (texts, ticks, spin
// values, choices and the recent entries of combo boxes) in an ini file of
// that window and puts them back when the window is shown again.
//
// One section per named control, named as the control; keys "text",
// "checked", "value", "i", and lists as "[v" keys. An unnamed control is
// never read or written; a component that is no known control is walked for
// the components it owns (so a frame's controls keep their own names).
//
// "app_drive$" at the start of a stored path stands for the root of the
// program's drive. A masked edit (password character "*") is stored
// scrambled, four hexadecimal digits per UTF-16 unit, and a file holding
// one is kept private to the user (mode 0600, its backup too).
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/components.h"

namespace kn {

// List boxes are saved and restored only when on (default off).
extern bool MEMINI_include_Listboxes;
// Memos (LMD and standard) are saved and restored only when on (default on).
extern bool MEMINI_include_Memos;
// When on, LMD file-name and folder-name edits pass their text through the
// drive macro and its existence checks (default off).
extern bool MEMINI_check_filenames;

// The 11-character key of masked edits. Every program that shares settings
// files must use the same key; the default is the suite's.
const UnicodeString& MaskedEditKey();
// False, and the key unchanged, unless the key has 11 characters.
bool SetMaskedEditKey(std::u16string_view key);

// Restores the form's controls from the file when it exists on a ready
// drive; nothing otherwise.
void ReadIni(TComponent* form, const UnicodeString& file_name);
// The program's own file name with ".ini".
void ReadIni(TComponent* form);
// With in_documents, the program's file name with ".ini" in the suite's
// documents folder; else as ReadIni(form).
void ReadIni(TComponent* form, bool in_documents);

// Empties the file and writes every control of the form, keeping a backup
// of the previous file. Nothing when the folder part of the name has 2
// characters or fewer. Raises nothing (forms save as they are destroyed): a
// file that cannot be written whole is left as it was and gives false.
bool SaveIni(TComponent* form, const UnicodeString& file_name);
bool SaveIni(TComponent* form);
bool SaveIni(TComponent* form, bool in_documents);

// The drive macro: a path starting with the program's drive root gets
// "app_drive$" in its place.
UnicodeString CollapseDriveMacro(std::u16string_view path);
// "app_drive$" at the start becomes the drive root. Then, for a file, a
// missing file in an existing folder gives that folder (with its trailing
// delimiter); for a folder, a name that is neither folder nor file gives "".
UnicodeString ExpandDriveMacro(std::u16string_view path, bool folder_mode);

} // namespace kn
