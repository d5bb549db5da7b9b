/*
 * Turns an unhandled C++ exception or a fatal signal into a report that is printed to standard
 * error and saved to a file before the process ends. InstallCrashReporter hooks the terminate
 * handler and the signals; both hooks go through ReportAndQuit to RunCrashReport, which consults
 * the registered callbacks before it shows and before it saves. Callbacks and module options live
 * in function-local statics shared by the whole process, so they have to be set before a crash to
 * take effect.
 */
#include "platform/suite/crash_reporter.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <link.h>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

struct CrashHandlers {
    TCrashNoticedEvent noticed;
    TCrashActionEvent action;
    TCrashActionFailedEvent failed;
};

CrashHandlers& Handlers() {
    static CrashHandlers handlers;
    return handlers;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// One report per process: a crash inside the reporter ends the program.
std::atomic<bool> g_reporting{false};

// Without an action handler the answer is true, so the steps go ahead. Callers that announce a
// finished step ignore the result.
bool Notify(TCrashReport& report, int32_t action) {
    bool go_on = true;
    if (Handlers().action)
        Handlers().action(report, action, go_on);
    return go_on;
}

void Failed(TCrashReport& report, int32_t action) {
    if (Handlers().failed)
        Handlers().failed(report, action);
}

std::string ReportText(const TCrashReport& report) {
    std::string text = "Korvane error report\n";
    text += "Program: " + Utf16ToUtf8(report.ModuleFileName) + "\n";
    text += "Date: " + Utf16ToUtf8(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", Now())) + "\n";
    text += "Error: " + Utf16ToUtf8(report.ErrorText) + "\n";
    text += "Modules:\n";
    for (const UnicodeString& module : report.Modules)
        text += "  " + Utf16ToUtf8(module) + "\n";
    return text;
}

// The report may name the user's files: only the user may read it.
bool SaveReport(const TCrashReport& report) {
    const std::string path = Utf16ToUtf8(CrashReportFileName(report));
    // O_TRUNC replaces an earlier report of the same name; O_NOFOLLOW makes the open fail when the
    // last part of the path is a symbolic link.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = FileWriteAll(fd, ReportText(report));
    // close comes first in the condition so that the descriptor is released even after a failed
    // write; an error from close also counts as a failed save.
    return close(fd) == 0 && written;
}

bool ShowError(const TCrashReport& report) {
    return FileWriteAll(STDERR_FILENO, "Korvane error: " + Utf16ToUtf8(report.ErrorText) + "\n");
}

std::vector<UnicodeString> LoadedModules() {
    std::vector<UnicodeString> modules;
    // A captureless lambda is needed for the C callback, so the vector travels through the data
    // pointer. Returning 0 keeps the iteration going.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& list = *static_cast<std::vector<UnicodeString>*>(data);
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                list.push_back(Utf8ToUtf16(info->dlpi_name));
            return 0;
        },
        &modules);
    return modules;
}

TCrashReport NewReport(const UnicodeString& error) {
    TCrashReport report;
    report.ErrorText = error;
    report.ModuleFileName = ProgramFileName();
    report.Modules = LoadedModules();
    // LoadedModules leaves out entries without a name, as the main program's is on Linux, so the
    // program's own path is put first here.
    report.Modules.insert(report.Modules.begin(), report.ModuleFileName);
    report.Options = &CurrentModuleOptions();
    return report;
}

void ReportAndQuit(const UnicodeString& error) {
    // exchange returns the previous value, so only the first caller in the process reports; a
    // later one returns at once and goes on to end the program.
    if (!g_reporting.exchange(true)) {
        TCrashReport report = NewReport(error);
        RunCrashReport(report);
        Notify(report, ca_Quitting);
    }
}

UnicodeString CurrentExceptionText() {
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return u"terminate called without an active exception";
    try {
        // The type of the current exception is only reachable by throwing it again and catching it
        // here.
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return u"unhandled exception: " + Utf8ToUtf16(error.what());
    } catch (...) {
        return u"unhandled exception of an unknown type";
    }
}

[[noreturn]] void OnTerminate() {
    // Restored first, so that the abort below ends the process instead of entering OnFatalSignal.
    std::signal(SIGABRT, SIG_DFL);
    ReportAndQuit(CurrentExceptionText());
    std::abort();
}

void OnFatalSignal(int signal_number) {
    // With the default action back, the raise at the end ends the process by the same signal,
    // which its parent then sees as the cause.
    std::signal(signal_number, SIG_DFL);
    const char* name = strsignal(signal_number);
    ReportAndQuit(Utf8ToUtf16("fatal signal " + std::to_string(signal_number) + " (" +
                              (name ? name : "unknown") + ")"));
    std::raise(signal_number);
}

} // namespace

TCrashModuleOptions& CurrentModuleOptions() {
    static TCrashModuleOptions options;
    return options;
}

void SetCrashHandlers(TCrashNoticedEvent noticed, TCrashActionEvent action, TCrashActionFailedEvent failed) {
    Handlers() = CrashHandlers{std::move(noticed), std::move(action), std::move(failed)};
}

void InstallCrashReporter() {
    // Later calls change nothing, so a handler that other code installed after the first call
    // stays in place.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::set_terminate(&OnTerminate);
    for (const int signal_number : kFatalSignals)
        std::signal(signal_number, &OnFatalSignal);
}

// With OutputPath /tmp/r and the program file /opt/kn/tool the name is /tmp/r/tool.elf. Without
// options, or with an empty path, the program's folder is used.
UnicodeString CrashReportFileName(const TCrashReport& report) {
    UnicodeString folder = report.Options ? report.Options->OutputPath : UnicodeString();
    if (folder.empty())
        folder = ProgramFolder();
    return IncludeTrailingPathDelimiter(folder) + ExtractFileName(report.ModuleFileName) + u".elf";
}

// True only when the file was saved; false when a handler stopped the run or the save failed.
bool RunCrashReport(TCrashReport& report) {
    bool go_on = true;
    if (Handlers().noticed)
        Handlers().noticed(report, go_on);
    if (!go_on)
        return false;
    // A refused showing is not reported as a failure, and a failed one does not keep the report
    // from being saved.
    if (Notify(report, ca_ShowingError) && !ShowError(report))
        Failed(report, ca_ShowingError);
    Notify(report, ca_ShowedError);
    if (!Notify(report, ca_SavingReport))
        return false;
    if (!SaveReport(report)) {
        Failed(report, ca_SavingReport);
        return false;
    }
    Notify(report, ca_SavedReport);
    return true;
}

} // namespace kn
