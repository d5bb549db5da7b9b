// What the controller decides while it starts, free of the user interface:
// whether it runs remotely and what it then warns about, the help context of
// each settings page, and starting the teachers' page on a network
// installation.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// Whether the session is a remote one, from the environment the process was
// given: a Secure Shell login (SSH_CONNECTION or SSH_CLIENT set) or an X
// display reached over the network (DISPLAY naming a host, "host:0" or
// "localhost:10.0" as forwarded displays look; ":0" and "unix:0" are local).
// A null or empty value counts as not set.
bool RemoteSessionFromEnvironment(const char* ssh_connection, const char* ssh_client, const char* display);
// The same for this process's environment.
bool RemoteSession();
// The one test of remote running: the program's folder lies on a network
// file system, or the user works in a remote session (above). Slow reads and
// settings shared by many users follow from either.
bool RunningRemotely();

// The help context of a settings page of the main window (pages in the
// pager's order); 0 for a page without one.
std::int32_t HelpContextOfPage(std::int32_t page);

// A remote copy whose settings live in the program's own folder needs its
// settings adjusted for the network; the text that says so.
bool NetworkSettingsNeedAdjusting(bool running_remotely, const UnicodeString& user_read_write_folder,
                                  const UnicodeString& program_folder);
UnicodeString NetworkSettingsMessage();

// The teachers' page program and its instructions file.
inline constexpr char16_t kTeachersPageProgram[] = u"tutorkit";
inline constexpr char16_t kTeachersInstructionsFile[] = u"teacher.rtf";
// The title under which a running teachers' page publishes its window.
inline constexpr char16_t kTeachersPageTitle[] = u"Instructions";

enum class TTeachersPageStart : std::uint8_t { not_wanted, started, failed };
// On a remote copy: when the program lies in the program folder, its
// instructions in the instructions folder, and no teachers' page of this
// instance runs, starts it without parameters. A start that fails says so
// (titled "Can't start" with the program's name).
TTeachersPageStart StartTeachersPageIfWanted(bool running_remotely, const UnicodeString& program_folder,
                                             const UnicodeString& instructions_folder);

} // namespace kn
