#include "platform/zip/zip_library.h"

#include "platform/rtl/loaded_library.h"
#include "platform/zip/zip_archive.h"

#include <string>

namespace kn {
namespace {

struct TOpenedZipLibrary {
    TLoadedLibrary library;
    TZipLibrary entries;
    // Empty when every entry was found.
    std::string failure;

    TOpenedZipLibrary() {
        if (!library.Open(kZipLibraryName)) {
            const char* reason = dlerror();
            failure = std::string("The zip library \"") + kZipLibraryName +
                      "\" cannot be loaded: " + (reason != nullptr ? reason : "not found");
            return;
        }
#define KN_ZIP_LIBRARY_BIND(name)                                                                            \
    if (failure.empty() && !library.Bind(entries.name, #name))                                               \
        failure = std::string("The zip library \"") + kZipLibraryName + "\" has no function " #name;
        KN_ZIP_LIBRARY_FUNCTIONS(KN_ZIP_LIBRARY_BIND)
#undef KN_ZIP_LIBRARY_BIND
    }
};

} // namespace

const TZipLibrary& ZipLibrary() {
    // A function-local static: its first use opens the library once, also
    // when several threads reach it together.
    static const TOpenedZipLibrary opened;
    if (!opened.failure.empty())
        throw EZipError(opened.failure);
    return opened.entries;
}

} // namespace kn
