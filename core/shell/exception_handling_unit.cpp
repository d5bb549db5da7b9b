/*
 * Connects the crash reporter to the run log. StartExceptionHandlingUnit starts logging, gives the
 * reporter an output folder and the three handlers, and then installs it; from then on the
 * reporter calls the handlers as a report is noticed, goes through its stages or fails in one. The
 * handlers write to the log only while global_keeping_log is set, but the report's folder and
 * go_on are set either way. SetCrashReportFolder may change the folder later.
 */
#include "core/shell/exception_handling_unit.h"

#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/win/programs.h"

namespace kn {

UnicodeString CrashReportFolder;

namespace {

// Gives an empty text for a code without a message, such as 6 or 7, which the caller takes as
// nothing to log. Code 0 is handled in OnCrashAction before this is asked.
UnicodeString ActionText(int32_t action, const TCrashReport& report) {
    switch (action) {
    case 1:
        return u"finished showing";
    case 2:
        return u"Saving error in " + CrashReportFileName(report);
    case 3:
        return u"Saved";
    case 4:
        return u"Sending email";
    case 5:
        return u"Sent email";
    case 8:
        return u"Quitting";
    default:
        return UnicodeString();
    }
}

UnicodeString FailureText(int32_t action) {
    switch (action) {
    case 0:
        return u"Failed to show";
    case 1:
        return u"Failed to complete showing";
    case 2:
        return u"Failed to save";
    case 3:
        return u"Failed to complete save";
    case 4:
        return u"Failed to send";
    case 5:
        return u"Failed to complete send";
    case 8:
        return u"Failed to quit";
    default:
        return UnicodeString();
    }
}

struct ExceptionHandlingUnit {
    ~ExceptionHandlingUnit() {
        if (global_keeping_log)
            AddToLogFile(u"quitting exception_handling_unit\r\n" + UnicodeString(50, u'*'));
        CrashReportFolder.clear();
    }
};

} // namespace

void OnCrashNoticed(TCrashReport& report, bool& go_on) {
    if (report.Options)
        report.Options->OutputPath = CrashReportFolder;
    if (global_keeping_log) {
        AddToLogFile(u"Korvane Error noticed");
        AddToLogFile(u"Outputpath = " + CrashReportFolder);
    }
    go_on = true;
}

void OnCrashAction(TCrashReport& report, int32_t action, bool& go_on) {
    go_on = true;
    if (!global_keeping_log)
        return;
    if (action == 0) {
        for (size_t i = 0; i < report.Modules.size(); ++i)
            AddToLogFile(u"Module " + IntToStr(int64_t(i + 1)) + u": " + report.Modules[i]);
        AddToLogFile(u"Showing error");
        return;
    }
    const UnicodeString text = ActionText(action, report);
    if (!text.empty())
        AddToLogFile(text);
}

void OnCrashActionFailed(TCrashReport&, int32_t action) {
    if (!global_keeping_log)
        return;
    // Written before the text is looked up, so a failed action without a message still leaves a
    // mark in the log.
    AddToLogFile(u"***", false);
    const UnicodeString text = FailureText(action);
    if (!text.empty())
        AddToLogFile(text);
}

void StartExceptionHandlingUnit() {
    StartLoggingUtilities();
    // Built after StartLoggingUtilities, so its destructor, which writes to the log, runs before
    // those of statics completed during that call. Being static, it is built once however often
    // this routine is called.
    static ExceptionHandlingUnit unit;
    CurrentModuleOptions().OutputPath = ProgramFolder();
    SetCrashHandlers(&OnCrashNoticed, &OnCrashAction, &OnCrashActionFailed);
    InstallCrashReporter();
    SetEscapedExceptionLogger(&LogEscapedException);
}

void LogEscapedException(const UnicodeString& error) {
    if (global_keeping_log)
        AddToLogFile(u"Korvane Error noticed: " + error);
}

void SetCrashReportFolder(const UnicodeString& folder) {
    CrashReportFolder = folder;
    CurrentModuleOptions().OutputPath = folder.empty() ? ProgramFolder() : folder;
    PrepareCrashReport();
}

} // namespace kn
