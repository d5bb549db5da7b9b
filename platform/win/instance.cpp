#include "platform/win/instance.h"

#include "platform/rtl/sysutils.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

constexpr size_t kMaxInstanceLength = 32;

bool IsInstanceCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

// Kept as they are inside a name part. '-' joins the parts of a name and '.'
// starts a file's suffix, so both are escaped within a part: no two
// (user, instance, object) triples can then give one name.
bool IsPlainNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string EnvironmentFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string folder = (value && *value) ? value : (fallback ? fallback : "");
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// "korvane" for the default instance, "korvane-<escaped instance>" otherwise.
std::string InstanceFolderName() {
    const std::string name = InstanceName();
    return name.empty() ? std::string("korvane") : "korvane-" + EscapedNamePart(name);
}

// XDG_RUNTIME_DIR when it names a folder that only this user can change;
// empty otherwise, and then the instance keeps a private temporary folder.
std::string UsableRuntimeBase() {
    const std::string base = EnvironmentFolder("XDG_RUNTIME_DIR", nullptr);
    struct stat info {};
    if (base.empty() || stat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 022) != 0 || access(base.c_str(), W_OK | X_OK) != 0)
        return {};
    return base;
}

// True when `path` is a real folder (not a link) of this user that nobody
// else may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// Where the name of an instance's private temporary folder is recorded: the
// user's cache folder, which no other user can write in.
std::string RecordFolder() {
    std::string cache = EnvironmentFolder("XDG_CACHE_HOME", nullptr);
    if (cache.empty()) {
        std::string home = EnvironmentFolder("HOME", nullptr);
        if (home.empty())
            if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
                home = entry->pw_dir;
        if (home.empty())
            throw EInstanceError("No home folder to record the temporary folder in");
        cache = home + "/.cache";
    }
    std::error_code error;
    std::filesystem::create_directories(cache, error);
    const std::string folder = cache + "/korvane";
    EnsurePrivateFolder(folder);
    return folder;
}

std::string RecordPath() {
    return RecordFolder() + "/" + InstanceFolderName() + ".tmp";
}

std::string ReadRecord(const std::string& record) {
    const int fd = open(record.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[PATH_MAX];
    const ssize_t size = read(fd, buffer, sizeof buffer);
    close(fd);
    return size > 0 ? std::string(buffer, static_cast<size_t>(size)) : std::string();
}

// Written beside and renamed over, so that a reader never sees half a name.
void WriteRecord(const std::string& record, const std::string& folder) {
    const std::string part = record + ".part";
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && FileWriteAll(fd, folder) && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    if (!written || std::rename(part.c_str(), record.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        unlink(part.c_str());
        throw EInstanceError("Can't record the temporary folder in " + record + ": " + why);
    }
}

// The instance's temporary folder when there is no runtime folder: made by
// mkdtemp, so no other user can have taken its name first, and recorded so
// that every program of the instance finds the same one. The record is
// read and renewed under a lock, so programs starting together agree.
std::string RecordedTempFolder() {
    const std::string record = RecordPath();
    const int lock = open((record + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0)
        throw EInstanceError("Can't open " + record + ".lock: " + std::strerror(errno));
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::string folder = ReadRecord(record);
    try {
        if (!IsPrivateFolder(folder)) {
            std::string pattern = EnvironmentFolder("TMPDIR", "/tmp") + "/korvane-XXXXXX";
            if (mkdtemp(pattern.data()) == nullptr)
                throw EInstanceError("Can't create a temporary folder in " +
                                     EnvironmentFolder("TMPDIR", "/tmp") + ": " + std::strerror(errno));
            folder = pattern;
            WriteRecord(record, folder);
        }
    } catch (...) {
        close(lock);
        throw;
    }
    close(lock);
    return folder;
}

} // namespace

std::string InstanceName() {
    const char* value = std::getenv("KORVANE_INSTANCE");
    if (!value)
        return {};
    const std::string name = value;
    if (name.size() > kMaxInstanceLength)
        throw EInstanceError("KORVANE_INSTANCE is longer than 32 characters: " + name);
    for (char c : name)
        if (!IsInstanceCharacter(c))
            throw EInstanceError("KORVANE_INSTANCE may hold only letters, digits, '.', '_' and '-': " + name);
    return name;
}

std::string InstancePrefix() {
    const std::string name = InstanceName();
    return "kn" + std::to_string(getuid()) + (name.empty() ? std::string() : "-" + EscapedNamePart(name));
}

std::string EscapedNamePart(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (IsPlainNameCharacter(static_cast<char>(c))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void EnsurePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) == 0)
        return;
    if (errno != EEXIST)
        throw EInstanceError("Can't create the folder " + path + ": " + std::strerror(errno));
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        throw EInstanceError("Can't examine the folder " + path + ": " + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        throw EInstanceError("Refusing to use " + path + ": it is not a real folder");
    if (info.st_uid != getuid())
        throw EInstanceError("Refusing to use " + path + ": it belongs to another user");
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0)
        throw EInstanceError("Can't make the folder " + path + " private: " + std::strerror(errno));
}

std::string TempFolder() {
    if (UsableRuntimeBase().empty())
        return RecordedTempFolder();
    const std::string folder = RuntimeFolder() + "/tmp";
    EnsurePrivateFolder(folder);
    return folder;
}

std::string RuntimeFolder() {
    const std::string base = UsableRuntimeBase();
    const std::string folder = base.empty() ? TempFolder() + "/run" : base + "/" + InstanceFolderName();
    EnsurePrivateFolder(folder);
    return folder;
}

namespace {

// Shared-memory blocks live outside the folders; a block whose last holder was
// killed stays until its name is opened again, so a finished test removes them.
// A block of this instance is the prefix and one more part: the default
// instance's prefix begins every named instance's names too.
void RemoveInstanceSharedMemory() {
    const std::string prefix = InstancePrefix() + "-";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && name.find('-', prefix.size()) == std::string::npos)
            shm_unlink(("/" + name).c_str());
    }
}

} // namespace

void RemoveInstanceFolders() {
    RemoveInstanceSharedMemory();
    std::error_code ignored;
    try {
        // Each folder lies inside the other's in one of the two layouts, so
        // both are named before either goes.
        const std::string runtime = RuntimeFolder();
        const std::string temp = TempFolder();
        std::filesystem::remove_all(temp, ignored);
        std::filesystem::remove_all(runtime, ignored);
        if (UsableRuntimeBase().empty()) {
            const std::string record = RecordPath();
            std::filesystem::remove(record, ignored);
            std::filesystem::remove(record + ".lock", ignored);
        }
    } catch (const EInstanceError&) {
        // Nothing of the instance can be found, so nothing is left to remove.
    }
}

} // namespace kn
