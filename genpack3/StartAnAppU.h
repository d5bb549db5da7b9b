// Starting programs with a parameter text or an argument vector.
//
// A parameter text is split into arguments as a Windows program splits its
// command line, and the program gets them as its argument vector: no shell
// ever reads the text. Code that starts a program with a file name gives an
// argument vector instead, so that the name is never joined into a text and
// split again. A start "as administrator" runs as the same user.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <vector>

namespace kn {

// In the program's own folder.
bool TryToStartAProgram(const UnicodeString& file, const UnicodeString& parameters, bool as_administrator);
bool TryToStartAProgram(const UnicodeString& file, const UnicodeString& folder,
                        const UnicodeString& parameters, bool as_administrator);
// `hidden` has no effect here: a desktop program shows its own windows.
// Returns whether the program started.
bool TryToStartAProgram(const UnicodeString& file, const UnicodeString& folder,
                        const UnicodeString& parameters, bool hidden, bool as_administrator);

// In the program's own folder.
bool RunAsAdmin(HWND window, const UnicodeString& file, const UnicodeString& parameters);
bool RunAsAdmin(HWND window, const UnicodeString& file, const UnicodeString& folder,
                const UnicodeString& parameters);
// The same with the arguments as they are.
bool RunAsAdmin(HWND window, const UnicodeString& file, const std::vector<UnicodeString>& arguments);
bool RunAsAdmin(HWND window, const UnicodeString& file, const UnicodeString& folder,
                const std::vector<UnicodeString>& arguments);

} // namespace kn
