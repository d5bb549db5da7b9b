#include "platform/win/instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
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

std::string UserName() {
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
        return entry->pw_name;
    return std::to_string(getuid());
}

std::string InstanceSuffix() {
    const std::string name = InstanceName();
    return name.empty() ? std::string() : "-" + name;
}

std::string EnvironmentFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string folder = (value && *value) ? value : (fallback ? fallback : "");
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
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
    return "kn" + std::to_string(getuid()) + InstanceSuffix();
}

std::string EscapedNamePart(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (IsInstanceCharacter(static_cast<char>(c))) {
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
    const std::string folder =
        EnvironmentFolder("TMPDIR", "/tmp") + "/korvane-" + UserName() + InstanceSuffix();
    EnsurePrivateFolder(folder);
    return folder;
}

std::string RuntimeFolder() {
    const std::string base = EnvironmentFolder("XDG_RUNTIME_DIR", nullptr);
    std::string folder;
    if (!base.empty() && access(base.c_str(), W_OK | X_OK) == 0) {
        folder = base + "/korvane" + InstanceSuffix();
    } else {
        folder = TempFolder() + "/run";
    }
    EnsurePrivateFolder(folder);
    return folder;
}

namespace {

// Shared-memory blocks live outside the folders; a block whose last holder was
// killed stays until its name is opened again, so a finished test removes them.
void RemoveInstanceSharedMemory() {
    const std::string prefix = InstancePrefix() + "-";
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            shm_unlink(("/" + name).c_str());
    }
}

} // namespace

void RemoveInstanceFolders() {
    RemoveInstanceSharedMemory();
    std::error_code ignored;
    std::filesystem::remove_all(RuntimeFolder(), ignored);
    std::filesystem::remove_all(TempFolder(), ignored);
}

} // namespace kn
