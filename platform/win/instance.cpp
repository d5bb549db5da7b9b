#include "platform/win/instance.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

bool IsUsableRuntimeBase(const std::string& base) {
    struct stat info {};
    return !base.empty() && stat(base.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 022) == 0 && access(base.c_str(), W_OK | X_OK) == 0;
}

// XDG_RUNTIME_DIR when it names a folder that only this user can change.
// Without the variable, the user's folder under /run/user, which the login
// manager makes for the user's sessions and names in XDG_RUNTIME_DIR: a
// program started where the variable is lost (su, a terminal outside the
// login session) still meets the programs of the desktop. Empty when
// neither will do; the instance then keeps a private temporary folder.
std::string UsableRuntimeBase() {
    const std::string base = EnvironmentFolder("XDG_RUNTIME_DIR", nullptr);
    if (!base.empty())
        return IsUsableRuntimeBase(base) ? base : std::string();
    const std::string session_base = "/run/user/" + std::to_string(getuid());
    return IsUsableRuntimeBase(session_base) ? session_base : std::string();
}

// True when `path` is a real folder (not a link) of this user that nobody
// else may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// Where the name of an instance's private temporary folder is recorded: a
// shared-memory object named, as the instance's blocks are, from the user and
// the instance alone. Every program of the instance finds the same record
// whatever its HOME or cache folder, so their runtime folders (sockets, lock
// files) agree as their shared memory does. Escaped name parts never hold a
// '.', so no block of the instance can take this name.
std::string RecordObjectName() {
    return "/" + InstancePrefix() + "-tmp.record";
}

// The record holds the folder's name and a newline: a record cut short by a
// program ended while writing it has no newline and names nothing.
std::string ReadRecord(int fd) {
    char buffer[PATH_MAX + 1];
    const ssize_t size = pread(fd, buffer, sizeof buffer, 0);
    if (size <= 1 || buffer[size - 1] != '\n')
        return {};
    return std::string(buffer, static_cast<size_t>(size - 1));
}

void WriteRecord(int fd, const std::string& folder) {
    const std::string text = folder + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        throw EInstanceError("Can't record the temporary folder in " + RecordObjectName() + ": " +
                             std::strerror(errno));
}

// The record object, opened (made when missing); refused when another user
// made it or others may write in it.
int OpenRecord() {
    const std::string name = RecordObjectName();
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EInstanceError("Can't open the record of the temporary folder " + name + ": " +
                             std::strerror(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0 || info.st_uid != getuid() || (info.st_mode & 077) != 0) {
        close(fd);
        throw EInstanceError("Refusing the record of the temporary folder " + name +
                             ": it is not private to this user");
    }
    return fd;
}

// The instance's temporary folder when there is no runtime folder: made by
// mkdtemp, so no other user can have taken its name first, and recorded so
// that every program of the instance finds the same one. The record is
// read and renewed under its lock, so programs starting together agree.
std::string RecordedTempFolder() {
    const int record = OpenRecord();
    while (flock(record, LOCK_EX) != 0 && errno == EINTR) {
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
        close(record);
        throw;
    }
    close(record);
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
    std::error_code ignored;
    try {
        // Each folder lies inside the other's in one of the two layouts, so
        // both are named before either goes, and before the shared memory
        // (the record of the temporary folder among it) goes.
        const std::string runtime = RuntimeFolder();
        const std::string temp = TempFolder();
        std::filesystem::remove_all(temp, ignored);
        std::filesystem::remove_all(runtime, ignored);
    } catch (const EInstanceError&) {
        // Nothing of the instance can be found, so nothing is left to remove.
    }
    RemoveInstanceSharedMemory();
}

} // namespace kn
