#include "genpack1/DLL_utils.h"

#include "genpack1/logging_utilities.h"
#include "platform/win/programs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn {

namespace {

bool EndsWithDll(const UnicodeString& name) {
    if (name.size() < 4)
        return false;
    const UnicodeString ext = name.substr(name.size() - 4);
    return ext[0] == u'.' && (ext[1] == u'd' || ext[1] == u'D') && (ext[2] == u'l' || ext[2] == u'L') &&
           (ext[3] == u'l' || ext[3] == u'L');
}

void LogRefusal(const UnicodeString& library_name, const std::string& why) {
    AddToLogFile(u"FindLibraryFunction: " + library_name + u" not loaded: " + Utf8ToUtf16(why));
}

// A suite library found beside the running program.
void* OpenSuiteLibrary(const UnicodeString& library_name) {
    const std::string path = Utf16ToUtf8(SuiteFilePath(library_name));
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        LogRefusal(library_name, ::dlerror());
    return handle;
}

// A library named by path is loaded through "/proc/self/fd/N" of the
// descriptor it was checked through, so it cannot be swapped between the
// check and the load. The loader knows a library by the name it was loaded
// under and hands back the library it already holds under that name, so no
// such name may be given to a second file while the loader can still hold
// the first under it: the descriptor stays open while its library is held,
// and when its record is released while the library stays loaded (another
// record or a load by another name holds it) the descriptor is kept aside
// until the library is gone.
struct HeldDescriptor {
    int fd;
    void* handle;
};

// Recursive: a library's constructors and destructors may bind libraries too.
std::recursive_mutex descriptors_mutex;
std::vector<HeldDescriptor> held_descriptors;
std::vector<int> retired_descriptors;

std::string DescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// Whether the loader still holds a library under the descriptor's name (or
// the descriptor's file under another name).
bool LoaderStillHolds(int fd) {
    void* handle = ::dlopen(DescriptorPath(fd).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

// Closes the retired descriptors whose libraries are gone.
void CloseFreedDescriptors() {
    std::erase_if(retired_descriptors, [](int fd) {
        if (LoaderStillHolds(fd))
            return false;
        ::close(fd);
        return true;
    });
}

// Releases the library; the descriptor it was loaded through is closed, or
// kept aside while the loader still holds its library.
bool ReleaseLibrary(void* handle) {
    const std::lock_guard lock(descriptors_mutex);
    const bool released = ::dlclose(handle) == 0;
    const auto held = std::ranges::find(held_descriptors, handle, &HeldDescriptor::handle);
    if (held != held_descriptors.end()) {
        retired_descriptors.push_back(held->fd);
        held_descriptors.erase(held);
    }
    CloseFreedDescriptors();
    return released;
}

void* OpenTrustedFile(const UnicodeString& library_name) {
    const std::string path = Utf16ToUtf8(library_name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        LogRefusal(library_name, std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    void* handle = nullptr;
    if (::fstat(fd, &st) != 0)
        LogRefusal(library_name, std::strerror(errno));
    else if (!S_ISREG(st.st_mode))
        LogRefusal(library_name, "not a regular file");
    else if (st.st_uid != ::getuid() && st.st_uid != 0)
        LogRefusal(library_name, "owned by another user");
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        LogRefusal(library_name, "writable by other users");
    else {
        const std::lock_guard lock(descriptors_mutex);
        CloseFreedDescriptors();
        handle = ::dlopen(DescriptorPath(fd).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle) {
            held_descriptors.push_back({fd, handle});
            return handle;
        }
        LogRefusal(library_name, ::dlerror());
    }
    ::close(fd);
    return nullptr;
}

void* OpenLibrary(const UnicodeString& library_name) {
    if (library_name.empty()) {
        LogRefusal(library_name, "no library name");
        return nullptr;
    }
    if (library_name[0] == u'/')
        return OpenTrustedFile(library_name);
    if (library_name.find(u'/') == UnicodeString::npos && EndsWithDll(library_name))
        return OpenSuiteLibrary(library_name);
    LogRefusal(library_name, "neither a suite library name nor an absolute path");
    return nullptr;
}

} // namespace

void FindLibraryFunction(const UnicodeString& library_name, const UnicodeString& function_name,
                         Tlibrary_rec& rec) {
    rec = Tlibrary_rec{};
    void* handle = OpenLibrary(library_name);
    if (!handle)
        return;
    rec.Hinst = reinterpret_cast<uintptr_t>(handle);
    ::dlerror();
    rec.FPointer = ::dlsym(handle, Utf16ToUtf8(function_name).c_str());
}

bool CloseLibraryFunction(Tlibrary_rec& rec) {
    void* handle = reinterpret_cast<void*>(rec.Hinst);
    rec = Tlibrary_rec{};
    if (handle == nullptr)
        return false;
    return ReleaseLibrary(handle);
}

} // namespace kn
