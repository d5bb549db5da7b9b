#include "genpack1/file_utils_safe_replace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

struct FileTimes {
    bool valid = false;
    struct timespec modified {};
    mode_t mode = 0644;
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

bool WriteAll(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool SafeReplaceFile(const UnicodeString& file_name, std::string_view bytes, bool keep_time) {
    const std::string path = Utf16ToUtf8(file_name);
    const FileTimes old = TimesOf(path);
    // mkstemp makes the new file with O_EXCL, so an entry planted under the
    // temporary name (a link included) is never written through.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, old.valid ? old.mode : 0644) == 0 && WriteAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (ok && keep_time && old.valid) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, old.modified};
        ok = ::utimensat(AT_FDCWD, temp.c_str(), times, 0) == 0;
    }
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace kn
