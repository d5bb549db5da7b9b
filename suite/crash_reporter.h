// The crash reporter every program of the suite carries: when an exception
// leaves the program unhandled (std::terminate), it notices the crash, then
// runs its actions in order, telling the program's handlers about each one
// (a fatal signal gets the safe short form described at InstallCrashReporter):
//
//   0 showing the error (written to standard error; no dialog)
//   1 showing finished
//   2 saving the report "<output folder>/<program>.elf" (plain text)
//   3 saving finished
//   8 quitting
//
// An action that fails is reported once more as failed, with its number.
// Nothing is ever sent anywhere.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

enum TCrashAction : int32_t {
    ca_ShowingError = 0,
    ca_ShowedError = 1,
    ca_SavingReport = 2,
    ca_SavedReport = 3,
    ca_Quitting = 8,
};

// Options of the module (program or library) the reporter works for.
struct TCrashModuleOptions {
    UnicodeString OutputPath; // the folder reports are written to
};

// One crash as the handlers see it.
struct TCrashReport {
    UnicodeString ErrorText;                // what went wrong
    UnicodeString ModuleFileName;           // the program's file
    std::vector<UnicodeString> Modules;     // the modules of the process
    TCrashModuleOptions* Options = nullptr; // where this report goes
};

// go_on false stops the reporter before its actions (noticed) or skips that
// action's own work (action).
using TCrashNoticedEvent = std::function<void(TCrashReport& report, bool& go_on)>;
using TCrashActionEvent = std::function<void(TCrashReport& report, int32_t action, bool& go_on)>;
using TCrashActionFailedEvent = std::function<void(TCrashReport& report, int32_t action)>;

// The options of the running program.
TCrashModuleOptions& CurrentModuleOptions();

void SetCrashHandlers(TCrashNoticedEvent noticed, TCrashActionEvent action, TCrashActionFailedEvent failed);

// Hooks std::terminate and the fatal signals (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT); the program ends after the report. An unhandled exception
// runs the whole reporter with the program's handlers. A fatal signal may
// come from inside the heap or from an overflowed stack, so its handler runs
// on a stack of its own and only writes, with write(2), what was prepared
// beforehand: the error line to standard error and the report file (its
// date in UTC); it calls none of the program's handlers.
void InstallCrashReporter();
// Prepares again what a fatal signal writes: the report's path from the
// current module options, the program and its loaded modules. Call it after
// changing the output path or loading libraries.
void PrepareCrashReport();

// The report's file: the output folder (the program's folder when empty),
// the program's file name and ".elf".
UnicodeString CrashReportFileName(const TCrashReport& report);

// Runs the reporter on a crash: noticed, then the actions in order. Returns
// whether the report was written. Quitting is left to the caller.
bool RunCrashReport(TCrashReport& report);

} // namespace kn
