/*
 * Carries file and folder requests over to POSIX calls, turning UTF-16 names into UTF-8 for the
 * system and names it returns back again. Failure is told through the result, and some callers
 * also depend on errno. The mount queries build on one another: MountPointOf climbs with
 * IsMountPoint, which starts from RealPath. ThroughDosFileTime chains the two DOS conversions. The
 * trash handler is the only state kept between calls.
 */
#include "platform/win/file_services.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/masks.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kn {

namespace {

std::string Bytes(std::u16string_view name) {
    return Utf16ToUtf8(UnicodeString(name));
}

TDateTime LocalDateTime(const timespec& ts) {
    return FileTimeToDateTime(ts);
}

// A local date-time to seconds since 1970, as the system's local time rules
// see it; false when the date cannot be turned into a time.
bool LocalToTimespec(TDateTime dt, timespec& ts) {
    // NaN and the infinities have no calendar fields, so they are refused before decoding.
    if (!std::isfinite(dt))
        return false;
    uint16_t year, month, day, hour, min, sec, msec;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // A negative value makes mktime work out for itself whether daylight saving time applies on
    // that date.
    tm.tm_isdst = -1;
    const time_t t = mktime(&tm);
    // mktime answers -1 on failure, but -1 is also the second before 1970 began, so on 31 December
    // 1969 it is taken as a time.
    if (t == static_cast<time_t>(-1) && !(year == 1969 && month == 12 && day == 31))
        return false;
    ts.tv_sec = t;
    ts.tv_nsec = static_cast<long>(msec) * 1000000L;
    return true;
}

// The link test sees a link only if st was filled without following it, as lstat does. One kind
// bit is set, then read-only and hidden are added. Read-only means no write bit for owner, group
// or others: mode 0444 has it, 0644 does not, whoever is asking.
uint32_t AttributesOf(const struct stat& st, std::u16string_view leaf) {
    uint32_t attr = 0;
    if (S_ISLNK(st.st_mode))
        attr |= faSymLink;
    else if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else
        attr |= faArchive;
    if ((st.st_mode & 0222) == 0)
        attr |= faReadOnly;
    if (!leaf.empty() && leaf[0] == u'.')
        attr |= faHidden;
    return attr;
}

// Trailing slashes are dropped first, so "/home/.cfg/" gives ".cfg" and still counts as hidden.
// "/" gives an empty leaf, which AttributesOf allows for.
std::u16string_view LeafOf(std::u16string_view name) {
    while (name.size() > 1 && name.back() == u'/')
        name.remove_suffix(1);
    const auto slash = name.find_last_of(u'/');
    return slash == std::u16string_view::npos ? name : name.substr(slash + 1);
}

// A file that is missing or does not start with a number answers false, like one holding 0.
bool ReadsOne(const std::string& file) {
    std::ifstream in(file);
    int value = 0;
    return in >> value && value == 1;
}

} // namespace

uint32_t GetFileAttributesW(std::u16string_view name) {
    struct stat st;
    if (name.empty() || lstat(Bytes(name).c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(st, LeafOf(name));
}

bool GetFileTimes(std::u16string_view name, TDateTime& last_write, TDateTime& last_access) {
    struct stat st;
    // stat follows links, so these are the times of the link's target, whereas GetFileAttributesW
    // describes the link itself.
    if (name.empty() || stat(Bytes(name).c_str(), &st) != 0)
        return false;
    last_write = LocalDateTime(st.st_mtim);
    last_access = LocalDateTime(st.st_atim);
    return true;
}

bool GetFileLastWriteUtc(std::u16string_view name, TUtcFileTime& last_write) {
    struct stat st;
    if (name.empty()) {
        // No system call is made for an empty name, so errno is set by hand to keep the promise
        // that it tells why.
        errno = ENOENT;
        return false;
    }
    if (stat(Bytes(name).c_str(), &st) != 0)
        return false;
    struct tm fields {};
    if (gmtime_r(&st.st_mtim.tv_sec, &fields) == nullptr)
        return false;
    // struct tm counts years from 1900 and months from 0.
    last_write = TUtcFileTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                              fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    return true;
}

bool GetFileSizeAndTime(std::u16string_view name, int64_t& size, TDateTime& last_write) {
    // Set before the first check, so that each way of failing leaves these values behind.
    size = -1;
    last_write = -1;
    struct stat st;
    if (name.empty() || stat(Bytes(name).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    size = st.st_size;
    last_write = LocalDateTime(st.st_mtim);
    return true;
}

bool SetFileLastWriteTime(std::u16string_view name, TDateTime last_write) {
    timespec times[2];
    // utimensat takes the access time first and the write time second; UTIME_OMIT leaves the
    // access time as it is.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    if (name.empty() || !LocalToTimespec(last_write, times[1]))
        return false;
    return utimensat(AT_FDCWD, Bytes(name).c_str(), times, 0) == 0;
}

std::vector<TFolderEntry> ListFolder(std::u16string_view folder, std::u16string_view mask) {
    std::vector<TFolderEntry> entries;
    const std::string path = Bytes(folder.empty() ? u"." : folder);
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr)
        return entries;
    const int dfd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        const std::string leaf = e->d_name;
        if (leaf == "." || leaf == "..")
            continue;
        const UnicodeString name = Utf8ToUtf16(leaf);
        if (!PathMatchSpecW(name, mask))
            continue;
        struct stat st;
        // The entry is looked up by its raw bytes relative to the open folder, so neither the
        // conversion to UTF-16 nor a renamed folder can lead elsewhere. An entry that vanished
        // since readdir is skipped.
        if (fstatat(dfd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entries.push_back({name, AttributesOf(st, name), static_cast<int64_t>(st.st_size)});
    }
    // This closes dfd too, which belongs to the stream and must not be closed by itself.
    closedir(dir);
    return entries;
}

UnicodeString RealPath(std::u16string_view name) {
    if (name.empty())
        return {};
    // Given a null buffer, realpath allocates the result, which must go back through free.
    char* resolved = realpath(Bytes(name).c_str(), nullptr);
    if (resolved == nullptr)
        return {};
    UnicodeString result = Utf8ToUtf16(resolved);
    free(resolved);
    return result;
}

bool IsMountPoint(std::u16string_view folder) {
    // Resolving first lets a link to a mount point count as one, and makes ".." lead to the true
    // parent.
    const UnicodeString real = RealPath(folder);
    if (real.empty())
        return false;
    struct stat st, parent;
    const std::string path = Bytes(real);
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (stat((path == "/" ? path : path + "/..").c_str(), &parent) != 0)
        return false;
    // The root is its own parent; any other mount point sits on another device.
    return st.st_dev != parent.st_dev || st.st_ino == parent.st_ino;
}

UnicodeString MountPointOf(std::u16string_view name) {
    // On a resolved path, cutting off the last name is the same as going to the parent. With a
    // disk mounted at /media/usb, /media/usb/a/b.txt starts at /media/usb/a and stops at
    // /media/usb.
    UnicodeString path = RealPath(name);
    if (path.empty())
        return {};
    struct stat st;
    if (stat(Bytes(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        path = ExtractFileDir(path);
    while (!IsMountPoint(path)) {
        const UnicodeString parent = ExtractFileDir(path);
        if (parent.empty() || parent == path)
            return u"/";
        path = parent;
    }
    return path;
}

// The block device of the file system, or the disk a partition belongs to,
// is asked whether it is removable.
bool IsOnRemovableDevice(std::u16string_view name) {
    struct stat st;
    if (name.empty() || stat(Bytes(name).c_str(), &st) != 0)
        return false;
    const std::string device =
        "/sys/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    char* resolved = realpath(device.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    const std::string sys = resolved;
    free(resolved);
    // A partition has no such file of its own, so the folder above it, the disk's, is asked as
    // well. Where the device number has no entry in sysfs, the answer was already false.
    return ReadsOne(sys + "/removable") || ReadsOne(sys + "/../removable");
}

UnicodeString HomeFolder() {
    // An empty HOME is treated like an unset one.
    if (const char* home = getenv("HOME"); home != nullptr && *home != '\0')
        return Utf8ToUtf16(home);
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr)
        return Utf8ToUtf16(pw->pw_dir);
    return {};
}

bool MoveFileWriteThrough(std::u16string_view old_name, std::u16string_view new_name) {
    if (RenameFile(old_name, new_name)) {
        // The target's folder goes first, so the new name is flushed before the loss of the old
        // one.
        FlushFolderOfFile(new_name);
        FlushFolderOfFile(old_name);
        return true;
    }
    // Relies on errno from the failed rename, so no other call may come in between. Only a move
    // across file systems goes on to copying.
    if (errno != EXDEV)
        return false;
    // Another file system: the copy is whole on the disk, under its name,
    // before the source goes; a copy that fails leaves nothing behind.
    const std::string from = Bytes(old_name), to = Bytes(new_name);
    struct stat st;
    // lstat also finds a dangling link under the target name. Anything but a clear "no such entry"
    // ends the move.
    if (lstat(to.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    if (!CopyFile(old_name, new_name, true))
        return false;
    // If the source cannot be removed, the copy is taken back, so the file does not end up in two
    // places.
    if (unlink(from.c_str()) != 0) {
        unlink(to.c_str());
        FlushFolderOfFile(new_name);
        return false;
    }
    FlushFolderOfFile(old_name);
    return true;
}

bool CanCreateFileIn(std::u16string_view folder) {
    if (folder.empty())
        return false;
    // mkostemp writes the chosen name over the six X characters, so the buffer must be writable
    // and later holds the name to unlink.
    std::string templ = Bytes(ExcludeTrailingPathDelimiter(folder)) + "/.kn-probe-XXXXXX";
    // mkstemp creates with O_EXCL, so an existing entry (a link included) is
    // never opened.
    const int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    unlink(templ.c_str());
    return true;
}

// Last-write times in DOS form

uint32_t DateTimeToDosFileTime(TDateTime local) {
    // Also refuses NaN and infinities, which no comparison lets through.
    if (!(local >= EncodeDate(1980, 1, 1) && local < EncodeDate(2108, 1, 1)))
        return 0;
    uint16_t year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    DecodeDate(local, year, month, day);
    DecodeTime(local, hour, min, sec, msec);
    // The year takes seven bits from 1980, hence the limit of 2107. 15 March 2024, 13:45:31 packs
    // as year 44, month 3, day 15 (0x586F) and 13, 45, 15 (0x6DAF), giving 0x586F6DAF.
    const uint32_t date =
        (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(month) << 5) | day;
    const uint32_t time =
        (static_cast<uint32_t>(hour) << 11) | (static_cast<uint32_t>(min) << 5) | (sec / 2U);
    return (date << 16) | time;
}

TDateTime DosFileTimeToDateTime(uint32_t dos) {
    const auto date = static_cast<uint16_t>(dos >> 16);
    const auto time = static_cast<uint16_t>(dos & 0xFFFF);
    TDateTime d = 0, t = 0;
    // The fields can hold values that name no date or time, such as month 0 or a seconds field of
    // 30, which means 60. A value of 0 fails on its month and so comes back as 0.
    if (!TryEncodeDate(static_cast<uint16_t>(1980 + (date >> 9)), (date >> 5) & 0x0F, date & 0x1F, d) ||
        !TryEncodeTime(time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2, 0, t))
        return 0;
    return d + t;
}

TDateTime ThroughDosFileTime(TDateTime local) {
    const uint32_t dos = DateTimeToDosFileTime(local);
    return dos == 0 ? 0 : DosFileTimeToDateTime(dos);
}

namespace {
TMoveToTrashHandler g_move_to_trash = nullptr;
} // namespace

void SetMoveToTrashHandler(TMoveToTrashHandler handler) {
    g_move_to_trash = handler;
}

bool MoveFileToTrash(const UnicodeString& name) {
    // The handler's answer is final: when it fails, the file is not unlinked instead, so it stays
    // where the user had it.
    if (g_move_to_trash != nullptr)
        return g_move_to_trash(name);
    return DeleteFile(name);
}

} // namespace kn
