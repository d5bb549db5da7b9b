// The application's font and title, the named locks by which the suite's
// programs learn whether the controller runs, and bringing another program of
// the suite to the front.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/suite_lock.h"

#include <cstdint>

namespace kn {

// The application's default font becomes "Segoe UI", 9 points.
void SetAppFontNameAndSize();

// The application title becomes `title`, and the application's window is
// published under it, so that AppToFront in another program finds it.
void LoadAppTitle(const UnicodeString& title);

// Creates the named lock, or joins it when it exists, and holds it for the
// rest of the process. The lock is private to the user's own programs. 0 on
// failure.
TLockHandle DoMutex(const UnicodeString& name);

// Not 0 when some program holds the lock of that name (see DoMutex); 0 when
// none does. The handle need not be closed.
TLockHandle TryOpenMutex(const UnicodeString& name);

// Asks the program whose application title is `title` to restore its main
// window and bring it to the front. Not 0 when the request was delivered; 0
// when no such program runs.
int32_t AppToFront(const UnicodeString& title);

} // namespace kn
