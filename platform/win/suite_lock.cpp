#include "platform/win/suite_lock.h"

#include "platform/win/instance.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

// Lock names become part of a file name; longer ones are refused.
constexpr size_t kMaxEncodedName = 200;
// What a probe hands back when the lock is held: it stands for no file.
constexpr TLockHandle kProbeToken = ~TLockHandle{0};

struct Holders {
    std::mutex mutex;
    std::map<TLockHandle, int> files;
    TLockHandle next = 1;
};

Holders& Global() {
    static Holders* holders = new Holders;
    return *holders;
}

UnicodeString WithoutNamespace(const UnicodeString& name) {
    for (const char16_t* prefix : {u"Global\\", u"Local\\"}) {
        const UnicodeString p(prefix);
        if (name.compare(0, p.size(), p) == 0)
            return name.substr(p.size());
    }
    return name;
}

int Flock(int fd, int operation) {
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Opens (creating with 0600) a lock file that must be a regular file of ours.
int OpenLockFile(const std::string& path, bool create) {
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = open(path.c_str(), flags, 0600);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid() ||
        ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether some process holds the lock file, asked one probe at a time: two
// probes trying the exclusive lock together would each see the other's.
bool IsHeld(int fd, const std::string& path) {
    const int serial = OpenLockFile(path + ".probe", true);
    if (serial < 0 || Flock(serial, LOCK_EX) != 0) {
        if (serial >= 0)
            close(serial);
        return false;
    }
    const bool held = Flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (!held)
        Flock(fd, LOCK_UN);
    close(serial);
    return held;
}

} // namespace

std::string SuiteLockPath(const UnicodeString& name) {
    const std::string encoded = EscapedNamePart(Utf16ToUtf8(WithoutNamespace(name)));
    if (encoded.empty() || encoded.size() > kMaxEncodedName)
        return {};
    try {
        return RuntimeFolder() + "/" + InstancePrefix() + "-lock-" + encoded;
    } catch (const EInstanceError&) {
        return {};
    }
}

TLockHandle HoldSuiteLock(const UnicodeString& name) {
    const std::string path = SuiteLockPath(name);
    if (path.empty())
        return 0;
    const int fd = OpenLockFile(path, true);
    // Shared, so that several holders can keep one lock; only probes take it
    // exclusively, and only for a moment.
    if (fd < 0 || Flock(fd, LOCK_SH) != 0) {
        if (fd >= 0)
            close(fd);
        return 0;
    }
    Holders& holders = Global();
    std::lock_guard lock(holders.mutex);
    const TLockHandle handle = holders.next++;
    holders.files[handle] = fd;
    return handle;
}

TLockHandle ProbeSuiteLock(const UnicodeString& name) {
    const std::string path = SuiteLockPath(name);
    if (path.empty())
        return 0;
    const int fd = OpenLockFile(path, false);
    if (fd < 0)
        return 0;
    const bool held = IsHeld(fd, path);
    close(fd);
    return held ? kProbeToken : 0;
}

void ReleaseSuiteLock(TLockHandle handle) {
    Holders& holders = Global();
    std::lock_guard lock(holders.mutex);
    const auto found = holders.files.find(handle);
    if (found == holders.files.end())
        return;
    close(found->second);
    holders.files.erase(found);
}

} // namespace kn
