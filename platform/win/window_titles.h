// Finding another program's application window by its title, and asking it to
// come to the front.
//
// A process that publishes its title writes it to "<pid>.title" beside its
// message socket in the instance's private runtime folder (mode 0600): the
// window handle on the first line, the title in UTF-8 on the second. Finding
// reads those files; a request to come to the front is a posted
// WM_SYSCOMMAND with SC_RESTORE, which the publisher's procedure answers by
// calling its raise routine.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <cstdint>
#include <functional>

namespace kn {

constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t SC_RESTORE = 0xF120;

// Publishes this process's application window under `title`, replacing an
// earlier publication of the process. The window's procedure calls `raise`
// (when set) for each request to come to the front. Returns the window's
// handle, 0 when it could not be published.
HWND PublishApplicationTitle(const UnicodeString& title, std::function<void()> raise);

// Takes the publication back (also done when the process ends normally).
void WithdrawApplicationTitle();

// The application window of a living process of this instance published
// under exactly `title`; 0 when there is none.
HWND FindApplicationWindow(const UnicodeString& title);

// Asks the window to come to the front (restoring it when minimised); false
// when the request could not be delivered.
bool RequestWindowToFront(HWND window);

} // namespace kn
