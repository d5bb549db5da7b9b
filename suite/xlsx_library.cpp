#include "suite/xlsx_library.h"

#include "platform/rtl/loaded_library.h"

namespace kn::sheetbridge {
namespace {

struct TOpenedXlsxLibrary {
    TLoadedLibrary library;
    TXlsxLibrary entries;
    bool complete = false;

    TOpenedXlsxLibrary() {
        complete = library.Open(kXlsxLibraryName);
#define KN_XLSX_LIBRARY_BIND(name) complete = complete && library.Bind(entries.name, #name);
        KN_XLSX_LIBRARY_FUNCTIONS(KN_XLSX_LIBRARY_BIND)
#undef KN_XLSX_LIBRARY_BIND
    }
};

} // namespace

const TXlsxLibrary* XlsxLibrary() {
    // A function-local static: its first use opens the library once, also
    // when several threads reach it together.
    static const TOpenedXlsxLibrary opened;
    return opened.complete ? &opened.entries : nullptr;
}

} // namespace kn::sheetbridge
