/*
 * Works out the user's folders by the XDG variables, the root of the program's drive, and whether
 * a file lies on a USB device. The folder lookups try an environment variable first, treat an
 * empty one as unset, and then fall back to a default; those that need the home folder return an
 * empty string when it is unknown. The drive root ends in a slash, while the folders come without
 * one. Two file-wide strings let tests replace the drive root and the sysfs tree.
 */
#include "platform/win/user_folders.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "platform/win/programs.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kn {

namespace {

// Empty means that no override is set and the real location is used, for this string and the next.
UnicodeString program_drive_root_for_tests;
UnicodeString sysfs_root_for_tests;

UnicodeString Env(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, from which no string may be built; callers see
    // unset and empty alike.
    return value == nullptr ? UnicodeString() : Utf8ToUtf16(value);
}

// The documents entry of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents"
// or an absolute path; empty when the file or the entry is missing.
UnicodeString DocumentsFromUserDirs(const UnicodeString& home) {
    UnicodeString config = Env("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + u"/.config";
    std::ifstream in(Utf16ToUtf8(config + u"/user-dirs.dirs"));
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    while (std::getline(in, line)) {
        // The key has to open the line, so commented entries are passed over.
        if (!line.starts_with(key))
            continue;
        std::string value = line.substr(key.size());
        // The size test keeps a single quote character from being taken as both the opening and
        // the closing one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Cuts the five characters of $HOME: with home /home/a, "$HOME/Papers" becomes
        // /home/a/Papers.
        if (value.starts_with("$HOME"))
            return home + Utf8ToUtf16(value.substr(5));
        if (value.starts_with("/"))
            return Utf8ToUtf16(value);
        // The first matching line settles the search; a value of neither form gives an empty
        // string, and DocumentsFolder goes on to its default.
        return {};
    }
    return {};
}

UnicodeString WithoutTrailingDelimiter(const UnicodeString& folder) {
    // The root folder is kept whole, since its slash is its entire name.
    return folder == u"/" ? folder : ExcludeTrailingPathDelimiter(folder);
}

} // namespace

UnicodeString DocumentsFolder() {
    if (UnicodeString documents = Env("XDG_DOCUMENTS_DIR"); !documents.empty())
        return WithoutTrailingDelimiter(documents);
    const UnicodeString home = HomeFolder();
    if (home.empty())
        return {};
    if (UnicodeString documents = DocumentsFromUserDirs(home); !documents.empty())
        return WithoutTrailingDelimiter(documents);
    return WithoutTrailingDelimiter(home) + u"/Documents";
}

UnicodeString UserDataFolder() {
    if (UnicodeString data = Env("XDG_DATA_HOME"); !data.empty())
        return WithoutTrailingDelimiter(data);
    const UnicodeString home = HomeFolder();
    if (home.empty())
        return {};
    return WithoutTrailingDelimiter(home) + u"/.local/share";
}

UnicodeString CommonDataFolder() {
    const UnicodeString dirs = Env("XDG_DATA_DIRS");
    // Without a colon, find returns npos and substr takes the whole string;
    // "/opt/share/:/usr/share" gives "/opt/share/", whose slash is cut below.
    const UnicodeString first = dirs.substr(0, dirs.find(u':'));
    return first.empty() ? UnicodeString(u"/usr/local/share") : WithoutTrailingDelimiter(first);
}

UnicodeString ProgramDriveRoot() {
    if (!program_drive_root_for_tests.empty())
        return IncludeTrailingPathDelimiter(program_drive_root_for_tests);
    const UnicodeString mount = MountPointOf(ProgramFolder());
    // An unknown mount point falls back to the root folder.
    return IncludeTrailingPathDelimiter(mount.empty() ? UnicodeString(u"/") : mount);
}

void SetProgramDriveRootForTests(UnicodeString root) {
    program_drive_root_for_tests = std::move(root);
}

bool IsOnUsbDevice(std::u16string_view name) {
    struct stat st;
    if (name.empty() || stat(Utf16ToUtf8(name).c_str(), &st) != 0)
        return false;
    // Network and virtual file systems have no block device behind them, so
    // sysfs has no entry for their device numbers.
    const std::string sysfs =
        sysfs_root_for_tests.empty() ? std::string("/sys") : Utf16ToUtf8(sysfs_root_for_tests);
    // st_dev is the device of the file system that holds the file; device 8:1 leads to
    // /sys/dev/block/8:1.
    const std::string device =
        sysfs + "/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    // The entry is a link into the device tree, and the resolved path names the buses on the way.
    // With a null buffer realpath allocates the result, which is why it is freed below.
    char* resolved = realpath(device.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    // The added slash lets a bus folder at the very end of the path match as well.
    const std::string path = std::string(resolved) + "/";
    free(resolved);
    // A USB device's path passes a host controller's "usbN" bus folder.
    for (size_t at = path.find("/usb"); at != std::string::npos; at = path.find("/usb", at + 1)) {
        // Starts behind "/usb" and runs over the digits: "/usb2/" has one and then a slash, so it
        // matches, while "/usbish/" has none and the search moves on.
        size_t end = at + 4;
        while (end < path.size() && path[end] >= '0' && path[end] <= '9')
            ++end;
        if (end > at + 4 && path[end] == '/')
            return true;
    }
    return false;
}

void SetSysfsRootForTests(UnicodeString root) {
    sysfs_root_for_tests = std::move(root);
}

} // namespace kn
