// How the controller and the version checker set up the web-update
// component: its fixed settings and the installed suite's build, the
// account and address of the update control file, and the version a
// program file carries. Uses no other unit of the controller, so that the
// version checker can carry it too.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn {

class TWebUpdate;

// The proxy the component goes through: a server name (empty for none), its
// port and its account. The controller takes it from the shared settings,
// the version checker from the system's internet settings.
struct TUpdaterProxy {
    UnicodeString server;
    UnicodeString port;
    UnicodeString user;
    UnicodeString password;
};

// The fixed settings, the caller's proxy, the downloads' staging folder (the
// private temporary folder), and the installed build and date from the
// named program file (no build when its version note cannot be read).
void ConfigureUpdater(TWebUpdate& updater, const UnicodeString& program_file, const TUpdaterProxy& proxy);
// The account (none unless the installation keeps one in its account file)
// and the update control file's address.
void SetUpdaterAccount(TWebUpdate& updater);
// The four parts of the version the file carries; all unchanged when it
// carries none.
void GetFileVersionParts(const UnicodeString& file_name, std::uint16_t& major, std::uint16_t& minor,
                         std::uint16_t& build, std::uint16_t& release);

// The account file: $XDG_CONFIG_HOME (else $HOME/.config) +
// "/korvane/update_account.ini", [Account] user= and password=. It is read
// only while nobody but its owner may read or write it.
UnicodeString UpdateAccountFileName();

// Called at the end of SetUpdaterAccount, so that tests can point the
// component at a control file of their own; an empty function removes it.
void SetUpdaterAccountHook(std::function<void(TWebUpdate&)> hook);

} // namespace kn
