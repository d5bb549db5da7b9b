// Loading and unloading of the shared library only: the unit tests link the
// same code without it and start it themselves, once their own instance is
// set.
#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"

#include <cstdlib>

namespace {

// Set when the program ends with the library still loaded (a program that
// never unloads it, or a library the loader keeps): the exit handlers have
// then destroyed the library's static objects before its unloading runs.
bool g_program_ending = false;

void NoteProgramEnding() {
    g_program_ending = true;
}

__attribute__((constructor)) void EngineAPILoaded() {
    kn::APILoadProc();
    // Registered for this library: run at the program's end before the
    // unloading below, but on an unloading only after it.
    std::atexit(NoteProgramEnding);
}

// On an unloading this runs before the library's static objects go, so that
// the holders are freed while everything they use still stands. At the
// program's end they are gone already, and the process's memory goes with it.
__attribute__((destructor)) void EngineAPIUnloaded() {
    if (g_program_ending)
        return;
    kn::APIUnloadProc();
    // The counts belong to the running controller: freeing the lists here
    // leaves them alone.
    kn::DropToolWindowLists();
    kn::DestroyBaseHeadingLists();
}

} // namespace
