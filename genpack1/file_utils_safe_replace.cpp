#include "genpack1/file_utils_safe_replace.h"

#include "platform/rtl/sysutils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which would race with files other threads
// create meanwhile).
mode_t CurrentUmask() {
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

struct FileTimes {
    bool valid = false;
    struct timespec modified {};
    mode_t mode = 0;
};

FileTimes TimesOf(const std::string& path) {
    FileTimes t;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        t.valid = true;
        t.modified = st.st_mtim;
        t.mode = st.st_mode & 07777;
    }
    return t;
}

bool CopyFileBytes(const std::string& from, int to_fd) {
    const int from_fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (from_fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(from_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!FileWriteAll(to_fd, std::string_view(buffer, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    ::close(from_fd);
    return ok;
}

// Puts the old file's bytes under the ".bak" name in one step, so that an
// earlier copy is either replaced whole or left as it was. A hard link costs
// nothing; where the folder allows none, the bytes are copied.
bool KeepOldFileAsBak(const std::string& path, const std::string& bak, mode_t mode) {
    std::string temp = bak + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::unlink(temp.c_str()) == 0 && ::link(path.c_str(), temp.c_str()) == 0;
    if (ok) {
        ::close(fd);
    } else {
        // The name was given up for the link: taking it again with O_EXCL
        // never writes through an entry planted meanwhile.
        ::close(fd);
        const int copy_fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        ok = copy_fd >= 0 && ::fchmod(copy_fd, mode) == 0 && CopyFileBytes(path, copy_fd) &&
             ::fsync(copy_fd) == 0;
        if (copy_fd >= 0)
            ok = ::close(copy_fd) == 0 && ok;
    }
    ok = ok && ::rename(temp.c_str(), bak.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

UnicodeString BakFileName(const UnicodeString& file_name) {
    const size_t slash = file_name.find_last_of(u'/');
    const size_t dot = file_name.find_last_of(u'.');
    const bool has_extension = dot != UnicodeString::npos && (slash == UnicodeString::npos || dot > slash);
    return (has_extension ? file_name.substr(0, dot) : file_name) + u".bak";
}

bool SafeReplaceFile(const UnicodeString& file_name, std::string_view bytes, bool keep_time,
                     TOldFileKeeping old_file) {
    const std::string path = Utf16ToUtf8(file_name);
    const FileTimes old = TimesOf(path);
    // mkstemp makes the new file with O_EXCL, so an entry planted under the
    // temporary name (a link included) is never written through.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    const bool keeping = old_file == TOldFileKeeping::keep_as_bak;
    // mkstemp makes the file private; a new file gets what creating it
    // directly would have given, an old one keeps its own mode.
    const mode_t mode = old.valid ? old.mode : 0666 & ~CurrentUmask();
    bool ok = ::fchmod(fd, mode) == 0 && FileWriteAll(fd, bytes);
    // Before the old file is given up, the new bytes must be on the disk.
    ok = ok && (!keeping || ::fsync(fd) == 0);
    ok = ::close(fd) == 0 && ok;
    if (ok && keep_time && old.valid) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, old.modified};
        ok = ::utimensat(AT_FDCWD, temp.c_str(), times, 0) == 0;
    }
    if (ok && keeping && old.valid) {
        const std::string bak = Utf16ToUtf8(BakFileName(file_name));
        // A file that is itself named ".bak" has no other copy to keep.
        if (bak != path)
            ok = KeepOldFileAsBak(path, bak, old.mode);
    }
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace kn
