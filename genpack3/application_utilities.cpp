/*
 * Thin calls into the platform layer set the application's font and title, hold or probe named
 * locks, and bring a program to the front by its title.
 */
#include "genpack3/application_utilities.h"

#include "platform/ui/app_services.h"
#include "platform/win/window_titles.h"

namespace kn {

void SetAppFontNameAndSize() {
    SetApplicationFont(u"Segoe UI", 9);
}

void LoadAppTitle(const UnicodeString& title) {
    SetApplicationTitle(title);
    PublishApplicationTitle(title, [] { BringApplicationToFront(); });
}

TLockHandle DoMutex(const UnicodeString& name) {
    return HoldSuiteLock(name);
}

TLockHandle TryOpenMutex(const UnicodeString& name) {
    return ProbeSuiteLock(name);
}

int32_t AppToFront(const UnicodeString& title) {
    const HWND window = FindApplicationWindow(title);
    // A missing window and an undelivered request both give 0, so the caller cannot tell them
    // apart.
    return window != 0 && RequestWindowToFront(window) ? 1 : 0;
}

} // namespace kn
