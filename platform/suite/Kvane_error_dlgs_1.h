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

// Error box: the file is a saved list of another tool, named with the tool
// that owns it (its display name, or its number when it has none).
void WrongToolForFile(const UnicodeString& name, int owning_tool);

// Warning box: key words cannot be computed when the texts and the reference
// corpus are in different languages; OK only.
void CantComputeKWSIfDifferentLanguages();

// Asks, with Yes and No, whether a key-words run is to stop because the
// words of a text were not found in the reference corpus: `found` of the
// `rows` words of the text's word list were. Returns kAnswerYes (stop) or
// kAnswerNo (go on; also when the box is closed otherwise).
int RefCorpusAndKWMismatch(const UnicodeString& name, int found, int rows);

} // namespace kn::Kvane_error_dlgs_1
