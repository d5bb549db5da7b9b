// The program's handlers of the crash reporter: each stage of a crash report
// goes into the run log, so that a log shows what happened before a crash.
#pragma once

#include "platform/rtl/ustring.h"
#include "suite/crash_reporter.h"

#include <cstdint>

namespace kn {

// The folder crash reports go to; the tool frame sets it to the user's
// read-write folder.
extern UnicodeString CrashReportFolder;

// Points the report at CrashReportFolder and logs "Korvane Error noticed"
// and "Outputpath = " with the folder; the reporter carries on.
void OnCrashNoticed(TCrashReport& report, bool& go_on);
// Logs the action under way; the reporter carries on.
void OnCrashAction(TCrashReport& report, int32_t action, bool& go_on);
// Logs "***" and the action that failed.
void OnCrashActionFailed(TCrashReport& report, int32_t action);

// Logs an exception that a command let escape and the window survived
// (ReportEscapedException): "Korvane Error noticed: " and its message.
void LogEscapedException(const UnicodeString& error);

// Gives the reporter the program's folder and these handlers, and installs
// it; escaped exceptions go to LogEscapedException. When the program ends, logs that the unit quits and
// clears the folder.
void StartExceptionHandlingUnit();

// Sets CrashReportFolder and points the reporter at it at once (the program's
// folder when empty), so that a fatal signal, which can run no handler, also
// writes its report there.
void SetCrashReportFolder(const UnicodeString& folder);

} // namespace kn
