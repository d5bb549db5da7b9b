#include "suite/crash_reporter.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/programs.h"
#include "platform/win/signal_stack.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <time.h>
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
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool written = FileWriteAll(fd, ReportText(report));
    return close(fd) == 0 && written;
}

bool ShowError(const TCrashReport& report) {
    return FileWriteAll(STDERR_FILENO, "Korvane error: " + Utf16ToUtf8(report.ErrorText) + "\n");
}

std::vector<UnicodeString> LoadedModules() {
    std::vector<UnicodeString> modules;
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
    report.Modules.insert(report.Modules.begin(), report.ModuleFileName);
    report.Options = &CurrentModuleOptions();
    return report;
}

void ReportAndQuit(const UnicodeString& error) {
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
        std::rethrow_exception(current);
    } catch (const std::exception& error) {
        return u"unhandled exception: " + Utf8ToUtf16(error.what());
    } catch (...) {
        return u"unhandled exception of an unknown type";
    }
}

[[noreturn]] void OnTerminate() {
    std::signal(SIGABRT, SIG_DFL);
    ReportAndQuit(CurrentExceptionText());
    std::abort();
}

// ---------------------------------------------------------------------------
// Fatal signals. The handler may run inside malloc (heap damage, the C
// library's own abort) or on an overflowed stack, so it allocates nothing,
// formats nothing through the library and takes no lock: it writes what was
// built beforehand with write(2), on a stack of its own.

struct PreparedSignalReport {
    char path[4096] = {};     // the report file; empty when it has none
    char head[4096] = {};     // "Korvane error report", the program
    char modules[65536] = {}; // "Modules:" and one line per module
};

PreparedSignalReport g_prepared;

// Copies text into a fixed buffer, cut short to fit.
template <size_t N> void Store(char (&to)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

void WriteText(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// Decimal digits of value, at least `width` of them, into out; the end.
char* PutNumber(char* out, long long value, int width = 1) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < width)
        digits[n++] = '0';
    if (negative)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char* PutText(char* out, const char* text) {
    while (*text != '\0')
        *out++ = *text++;
    return out;
}

const char* SignalName(int signal_number) {
    switch (signal_number) {
    case SIGSEGV:
        return "Segmentation fault";
    case SIGBUS:
        return "Bus error";
    case SIGFPE:
        return "Floating point exception";
    case SIGILL:
        return "Illegal instruction";
    case SIGABRT:
        return "Aborted";
    default:
        return "unknown";
    }
}

// "Error: fatal signal 11 (Segmentation fault)" and a line end.
void ErrorLine(char (&line)[128], int signal_number) {
    char* out = PutText(line, "fatal signal ");
    out = PutNumber(out, signal_number);
    out = PutText(out, " (");
    out = PutText(out, SignalName(signal_number));
    out = PutText(out, ")\n");
    *out = '\0';
}

// "Date: yyyy-mm-dd hh:nn:ss UTC" from the clock, by the civil calendar (the
// local time zone would need the library).
void DateLine(char (&line)[64]) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long seconds = now.tv_sec;
    long long days = seconds / 86400;
    const long long in_day = seconds % 86400;
    days += 719468;
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char* out = PutText(line, "Date: ");
    out = PutNumber(out, year, 4);
    *out++ = '-';
    out = PutNumber(out, month, 2);
    *out++ = '-';
    out = PutNumber(out, day, 2);
    *out++ = ' ';
    out = PutNumber(out, in_day / 3600, 2);
    *out++ = ':';
    out = PutNumber(out, in_day / 60 % 60, 2);
    *out++ = ':';
    out = PutNumber(out, in_day % 60, 2);
    out = PutText(out, " UTC\n");
    *out = '\0';
}

void WriteSignalReport(int signal_number) {
    char error[128];
    ErrorLine(error, signal_number);
    WriteText(STDERR_FILENO, "Korvane error: ");
    WriteText(STDERR_FILENO, error);
    if (g_prepared.path[0] == '\0')
        return;
    const int fd = open(g_prepared.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    char date[64];
    DateLine(date);
    WriteText(fd, g_prepared.head);
    WriteText(fd, date);
    WriteText(fd, "Error: ");
    WriteText(fd, error);
    WriteText(fd, g_prepared.modules);
    close(fd);
}

void OnFatalSignal(int signal_number) {
    // The handler was reset to the default on entry (SA_RESETHAND); one
    // report per process, even when two threads crash at once.
    if (!g_reporting.exchange(true))
        WriteSignalReport(signal_number);
    // Raised again it ends the program as the signal would have; a fault
    // that returns here happens again and does the same.
    raise(signal_number);
}

} // namespace

TCrashModuleOptions& CurrentModuleOptions() {
    static TCrashModuleOptions options;
    return options;
}

void SetCrashHandlers(TCrashNoticedEvent noticed, TCrashActionEvent action, TCrashActionFailedEvent failed) {
    Handlers() = CrashHandlers{std::move(noticed), std::move(action), std::move(failed)};
}

void PrepareCrashReport() {
    TCrashReport report = NewReport(UnicodeString());
    std::string modules = "Modules:\n";
    for (const UnicodeString& module : report.Modules)
        modules += "  " + Utf16ToUtf8(module) + "\n";
    const std::string path = Utf16ToUtf8(CrashReportFileName(report));
    // A signal in the middle would find half a path.
    sigset_t fatal, old;
    sigemptyset(&fatal);
    for (const int signal_number : kFatalSignals)
        sigaddset(&fatal, signal_number);
    pthread_sigmask(SIG_BLOCK, &fatal, &old);
    // A path cut short would name another file: none rather than that.
    Store(g_prepared.path, path.size() < sizeof g_prepared.path ? path : std::string());
    Store(g_prepared.head, "Korvane error report\nProgram: " + Utf16ToUtf8(report.ModuleFileName) + "\n");
    Store(g_prepared.modules, modules);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void InstallCrashReporter() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        std::set_terminate(&OnTerminate);
    }
    PrepareCrashReport();
    // Each thread that may overflow its stack needs its own alternate stack;
    // this one covers the thread that installs the reporter, and every thread
    // the suite starts installs its own.
    InstallThreadSignalStack();
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal_number : kFatalSignals)
        sigaction(signal_number, &action, nullptr);
}

UnicodeString CrashReportFileName(const TCrashReport& report) {
    UnicodeString folder = report.Options ? report.Options->OutputPath : UnicodeString();
    if (folder.empty())
        folder = ProgramFolder();
    return IncludeTrailingPathDelimiter(folder) + ExtractFileName(report.ModuleFileName) + u".elf";
}

bool RunCrashReport(TCrashReport& report) {
    bool go_on = true;
    if (Handlers().noticed)
        Handlers().noticed(report, go_on);
    if (!go_on)
        return false;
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
