// Handing files and addresses to the desktop, and starting programs with a
// parameter text, always with an argument vector and never through a shell.
//
// Documents and web addresses are opened with xdg-open, given exactly one
// argument: an http or https address, a "mailto:" address, or an existing
// file by its absolute path. A text file to edit goes to $VISUAL, else $EDITOR, else xdg-open.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/programs.h"

#include <vector>

namespace kn {

// A parameter text split into arguments as a Windows program splits its
// command line: blanks and tabs separate arguments outside double quotes;
// 2n backslashes before a quote give n backslashes and the quote opens or
// closes quoting, 2n + 1 give n backslashes and a literal quote; "" inside
// quotes gives a literal quote; other backslashes are literal; "" alone is an
// empty argument.
std::vector<UnicodeString> SplitWindowsCommandLine(const UnicodeString& parameters);

// The executable `name` in a folder of $PATH; "" when none. A name holding a
// "/" is not looked up and comes back as it is.
UnicodeString FindProgramInPath(const UnicodeString& name);

// Opens an http or https address, a "mailto:" address (any case, no control
// characters), or an existing file, with xdg-open.
// kStartAccessDenied for any other address, kStartFileNotFound for a missing
// file, kStartNoAssociation when xdg-open is not installed.
int OpenDocument(const UnicodeString& address);

// The editor's command words: $VISUAL, else $EDITOR, split at blanks, else
// "xdg-open"; the program is looked up in $PATH.
std::vector<UnicodeString> EditorCommand();

// Opens `file` in the editor when it exists; otherwise starts the editor
// without a file in `folder` (with xdg-open, which needs a file, nothing is
// started and kStartFileNotFound returned).
int EditFile(const UnicodeString& file, const UnicodeString& folder);

} // namespace kn
