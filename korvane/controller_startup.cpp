/*
 * Answers the startup questions from values handed in, the environment and the file system, and
 * starts the teachers' page when its conditions hold. NetworkSettingsNeedAdjusting and
 * StartTeachersPageIfWanted take the remote verdict as a parameter instead of asking
 * RunningRemotely themselves, so either case can be tried on one machine. No answer is cached
 * here; RemoteSession reads the environment at each call.
 */
#include "korvane/controller_startup.h"

#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types.h"
#include "genpack3/StartAnAppU.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/window_titles.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace kn {

namespace {

bool IsSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// The settings pages' help contexts, in the pager's order; the About page
// has none.
constexpr std::array<std::int32_t, 13> kPageHelpContexts = {4520, 1700, 1340, 1260, 5550, 1230, 2180,
                                                            2430, 2940, 5190, 5800, 6210, 0};

} // namespace

bool RemoteSessionFromEnvironment(const char* ssh_connection, const char* ssh_client, const char* display) {
    if (IsSet(ssh_connection) || IsSet(ssh_client))
        return true;
    if (!IsSet(display))
        return false;
    // "[host]:display[.screen]": a display without a host, or on the local
    // socket, is this machine's.
    const std::string_view text(display);
    // Searching from the end leaves earlier colons in the host: "a::b:0" gives the host "a::b".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string_view host = text.substr(0, colon);
    return !host.empty() && host != "unix";
}

bool RemoteSession() {
    return RemoteSessionFromEnvironment(std::getenv("SSH_CONNECTION"), std::getenv("SSH_CLIENT"),
                                        std::getenv("DISPLAY"));
}

bool RunningRemotely() {
    return Network_Copy() || RemoteSession();
}

std::int32_t HelpContextOfPage(std::int32_t page) {
    // Page 12 gets its 0 from the table, pages 13 and -1 from this test, which also keeps a
    // negative page from turning into a huge index in the cast below.
    if (page < 0 || page >= static_cast<std::int32_t>(kPageHelpContexts.size()))
        return 0;
    return kPageHelpContexts[static_cast<std::size_t>(page)];
}

bool NetworkSettingsNeedAdjusting(bool running_remotely, const UnicodeString& user_read_write_folder,
                                  const UnicodeString& program_folder) {
    // Both sides get a trailing delimiter so that "/k" and "/k/" count as the same folder; beyond
    // that the texts must match exactly, case included.
    return running_remotely && !user_read_write_folder.empty() &&
           IncludeTrailingPathDelimiter(user_read_write_folder) ==
               IncludeTrailingPathDelimiter(program_folder);
}

UnicodeString NetworkSettingsMessage() {
    return u"Adjust Settings for network. See " + KorvaneHelpURL() + u"?networkdefaults.htm!";
}

TTeachersPageStart StartTeachersPageIfWanted(bool running_remotely, const UnicodeString& program_folder,
                                             const UnicodeString& instructions_folder) {
    if (!running_remotely || instructions_folder.empty())
        return TTeachersPageStart::not_wanted;
    const UnicodeString program = IncludeTrailingPathDelimiter(program_folder) + kTeachersPageProgram;
    if (!FileExists(program) ||
        !FileExists(IncludeTrailingPathDelimiter(instructions_folder) + kTeachersInstructionsFile))
        return TTeachersPageStart::not_wanted;
    // Asked just before the start, so that a second page is not opened beside a running one. The
    // caller gets not_wanted here as for a missing file and cannot tell the two apart.
    if (FindApplicationWindow(kTeachersPageTitle) != 0)
        return TTeachersPageStart::not_wanted;
    if (TryToStartAProgram(program, program_folder, u"", false))
        return TTeachersPageStart::started;
    // The message is shown here, so a caller that receives `failed` need not show another.
    ShowCantStart(program);
    return TTeachersPageStart::failed;
}

} // namespace kn
