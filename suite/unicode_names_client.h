// The programs' side of the suite's Unicode-names library: where it is
// looked for, and one lookup's hold on it.
#pragma once

#include "genpack1/DLL_utils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The library's name as the programs look for it ("KN8UnicodeNames.dll",
// found beside the programs by the rule for the suite's bare names); tests
// point it elsewhere.
UnicodeString UnicodeNamesLibraryName();
void SetUnicodeNamesLibraryName(const UnicodeString& name);

// Loads the library and binds its export for as long as it lives; a missing
// library or export leaves it not ready, and every name empty.
class TUnicodeNamesLibrary {
public:
    TUnicodeNamesLibrary();
    ~TUnicodeNamesLibrary();
    TUnicodeNamesLibrary(const TUnicodeNamesLibrary&) = delete;
    TUnicodeNamesLibrary& operator=(const TUnicodeNamesLibrary&) = delete;

    bool Ready() const { return library_.FPointer != nullptr; }
    // The code point's name; empty when the library has none or is missing.
    UnicodeString NameOf(std::uint32_t code_point) const;

private:
    Tlibrary_rec library_;
};

} // namespace kn
