// A shared library opened when first needed instead of with the program:
// for libraries that take long to load (with all they load in turn) and
// that most runs never call, such as the transfer and speech libraries.
#pragma once

#include <dlfcn.h>

namespace kn {

class TLoadedLibrary {
public:
    TLoadedLibrary() = default;
    ~TLoadedLibrary() {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    TLoadedLibrary(const TLoadedLibrary&) = delete;
    TLoadedLibrary& operator=(const TLoadedLibrary&) = delete;

    // Opens the library by its file name; false when it cannot be loaded.
    bool Open(const char* name) {
        if (handle_ == nullptr)
            handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        return handle_ != nullptr;
    }
    // Points the entry at the library's function of that name; false when
    // the library is not open or has none.
    template <class F> bool Bind(F& entry, const char* name) const {
        entry = handle_ != nullptr ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        return entry != nullptr;
    }

private:
    void* handle_ = nullptr;
};

} // namespace kn
