// Loading and unloading of the shared library only: the unit tests link the
// same code without it and start it themselves, once their own instance is
// set.
#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"

namespace {

__attribute__((constructor)) void EngineAPILoaded() {
    kn::APILoadProc();
}

// Runs before the library's static objects go, so that the holders are freed
// while everything they use still stands.
__attribute__((destructor)) void EngineAPIUnloaded() {
    kn::APIUnloadProc();
    // The counts belong to the running controller: freeing the lists here
    // leaves them alone.
    kn::DropToolWindowLists();
    kn::DestroyBaseHeadingLists();
}

} // namespace
