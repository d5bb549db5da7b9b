/*
 * Looks up the effective user's login name in the password database and derives initials from its
 * capitals. The initials rule stands apart from the lookup, so it works on any name.
 */
#include "genpack1/registry_utils.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kn {

namespace {

constexpr size_t kMaxUserNameLength = 1023;

bool IsUpperCaseLetter(char16_t c) {
    const char16_t text[1] = {c};
    // A character counts as upper case when lower-casing changes it, so digits and signs never do.
    return AnsiLowerCase(std::u16string_view(text, 1))[0] != c;
}

} // namespace

// The password database, not $USER, which any caller can set.
UnicodeString Registry_Current_User() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit; 16384 bytes serve then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    const int error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // A user without an entry leaves found null with error 0, hence ENOENT.
    if (found == nullptr) {
        RaiseLastOSError(error != 0 ? error : ENOENT);
    }
    // pw_name points into buffer, so it is converted while buffer lives.
    UnicodeString name = Utf8ToUtf16(entry.pw_name);
    if (name.size() > kMaxUserNameLength) {
        name.resize(kMaxUserNameLength);
    }
    return name;
}

UnicodeString Registry_Current_User_Initials() {
    return UserInitialsOf(Registry_Current_User());
}

UnicodeString UserInitialsOf(std::u16string_view name) {
    UnicodeString initials;
    for (char16_t c : name) {
        if (IsUpperCaseLetter(c)) {
            initials += c;
            // "FileViewerTool" stops at "FV".
            if (initials.size() == 2) {
                break;
            }
        }
    }
    return initials;
}

} // namespace kn
