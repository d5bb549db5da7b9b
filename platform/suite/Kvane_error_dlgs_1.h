// Message dialogs of the suite's first dialog unit. The routines come with
// the parts of the suite that show them; this unit only gives them a home.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn::Kvane_error_dlgs_1 {

// Tells the user that the shortcut (its text) cannot go to the function
// because the menu command with that caption has it already.
void MenuShortcutAlreadyInUse(const UnicodeString& shortcut_text, const UnicodeString& function_name,
                              const UnicodeString& caption);

// Error boxes naming a file (or, for CantPlayMedia, what went wrong) that
// could not be found, read, saved or played; OK only.
void FailedToFind(const UnicodeString& name);
void FailedToRead(const UnicodeString& name);
void FailedToSave(const UnicodeString& name);
void CantPlayMedia(const UnicodeString& name);

// The answers of OKtoSaveXInUnicode and OKtoReplaceWithNewVersion, numbered
// as the suite's callers act on them.
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;
inline constexpr int kAnswerNoToAll = 9;
inline constexpr int kAnswerYesToAll = 10;

// Asks whether the text file may be saved in Unicode, with Yes, No, No to
// All and Yes to All; returns one of the answers above (No when the box is
// closed otherwise).
int OKtoSaveXInUnicode(const UnicodeString& file_name);

// Asks whether the file may be replaced by its new version, with Yes, No, No
// to All and Yes to All; returns one of the answers above (No when the box
// is closed otherwise).
int OKtoReplaceWithNewVersion(const UnicodeString& file_name);

} // namespace kn::Kvane_error_dlgs_1
