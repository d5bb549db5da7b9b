/*
 * Looks up Unicode names through a library loaded at run time. The library's name is one setting
 * for the whole program, read when a TUnicodeNamesLibrary is built, so a change reaches only
 * objects built later.
 */
#include "suite/unicode_names_client.h"

#include "platform/rtl/sysutils.h"

#include <array>

namespace kn {
namespace {

// The export's buffer: 100 units of name and a zero.
constexpr int kNameBufferUnits = 101;
using TCardinalToUnicodeName = void (*)(std::uint32_t code_point, char16_t* name);

UnicodeString& LibraryName() {
    static UnicodeString name = Format(u"KN%dUnicodeNames.dll", {8});
    return name;
}

} // namespace

UnicodeString UnicodeNamesLibraryName() {
    return LibraryName();
}

void SetUnicodeNamesLibraryName(const UnicodeString& name) {
    LibraryName() = name;
}

TUnicodeNamesLibrary::TUnicodeNamesLibrary() {
    FindLibraryFunction(LibraryName(), u"CardinalToUnicodeName", library_);
}

TUnicodeNamesLibrary::~TUnicodeNamesLibrary() {
    // The handle is tested, not Ready(), so that a library loaded without the export is closed
    // too.
    if (library_.Hinst != 0)
        CloseLibraryFunction(library_);
}

UnicodeString TUnicodeNamesLibrary::NameOf(std::uint32_t code_point) const {
    if (!Ready())
        return {};
    std::array<char16_t, kNameBufferUnits> buffer{};
    reinterpret_cast<TCardinalToUnicodeName>(library_.FPointer)(code_point, buffer.data());
    // Ends the text inside the buffer whatever the export wrote there.
    buffer.back() = u'\0';
    return UnicodeString(buffer.data());
}

} // namespace kn
