// Binding a named function of a library at run time, and releasing it again.
// The tools use it for optional libraries such as the user's plug-in filter.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

struct Tlibrary_rec {
    void* FPointer = nullptr; // the bound function; nil when not found
    uintptr_t Hinst = 0;      // the loaded library; 0 when not loaded
};

// Loads the library and looks up the function. The library is either a bare
// suite name ("x.dll", found beside the running program) or an absolute path
// to a regular file owned by the user or root and not writable by group or
// others. Anything else is refused with a line in the run log, as is a
// library that fails to load. A library named by path is loaded from the very
// file that was checked, and each file so loaded keeps its own code however
// many are held at once. The caller tests FPointer before calling through it;
// a library that loaded without the function stays loaded until
// CloseLibraryFunction.
void FindLibraryFunction(const UnicodeString& library_name, const UnicodeString& function_name,
                         Tlibrary_rec& rec);

// Releases the library, clears both fields and tells whether the release
// succeeded (false for a record that held no library).
bool CloseLibraryFunction(Tlibrary_rec& rec);

} // namespace kn
