// Handing web addresses and files to the desktop: a browser or the file's
// own program, the text editor, a picture viewer. A failed start is told to
// the user (CheckExec), naming "browser" or "notepad".
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

namespace kn {

// Opens an http or https address, or an existing file, with its program.
// Any other address is refused, and the refusal reported.
void TryToVisit(HWND window, const UnicodeString& address);

// Opens the file as TryToVisit does when it exists. Otherwise, for a name
// ending ".htm" (any case), opens the same name with "l" added ("L" after an
// upper-case "M") when that exists; otherwise does nothing. `folder` is not
// used.
void TryToShow(HWND window, const UnicodeString& file, const UnicodeString& folder);

// Opens the file in the text editor ($VISUAL, else $EDITOR, else the
// desktop's program for it); when it does not exist, starts the editor
// alone in `folder`.
void TryToEdit(HWND window, const UnicodeString& file, const UnicodeString& folder);

// When both exist, starts the viewer with the picture as its one argument;
// a failure is not reported. `spare` is not used.
void TryToShowPictureDOPUS(HWND window, const UnicodeString& viewer, const UnicodeString& picture,
                           const UnicodeString& spare);

} // namespace kn
