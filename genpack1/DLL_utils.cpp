#include "genpack1/DLL_utils.h"

#include "genpack1/logging_utilities.h"
#include "platform/win/programs.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// A library named by path: it is opened once, checked through the open file,
// and loaded from that same file, so it cannot be swapped between the check
// and the load.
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
        const std::string fd_path = "/proc/self/fd/" + std::to_string(fd);
        handle = ::dlopen(fd_path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            LogRefusal(library_name, ::dlerror());
    }
    ::close(fd);
    return handle;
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
    return handle != nullptr && ::dlclose(handle) == 0;
}

} // namespace kn
