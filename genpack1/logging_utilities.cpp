#include "genpack1/logging_utilities.h"

#include "genpack1/my_types_mini.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn {

bool global_keeping_log = false;
UnicodeString global_detail_log_filename;

namespace {

constexpr char16_t kLineEnd[] = u"\r\n";

struct LoggingUnit {
    UnicodeString log_filename;
    bool writing = false;
    std::vector<UnicodeString> queue;
    TLogWriteProbe probe = nullptr;

    ~LoggingUnit();
};

// Set once the unit has stopped; a write that comes later (from code that
// stops after logging) is dropped instead of touching a destroyed unit.
bool g_stopped = false;

bool g_kept_on = false;

LoggingUnit& Unit() {
    static LoggingUnit unit;
    return unit;
}

UnicodeString ToolTag(int tool) {
    switch (tool) {
    case 0:
        return u"(W): ";
    case 1:
        return u"(C): ";
    case 2:
        return u"(K): ";
    case 3:
        return u"(CHRG): ";
    case 4:
        return u"(CGR): ";
    case 5:
        return u"(VA): ";
    case 7:
        return u"(MP): ";
    case 8:
        return u"(FU): ";
    case 9:
        return u"(CA): ";
    case 10:
        return u"(LNG): ";
    case 11:
        return u"(API): ";
    case 12:
        return u"(FV): ";
    case 13:
        return u"(CC): ";
    case 15:
        return u"(TXC): ";
    case 16:
        return u"(KN8): ";
    default:
        return u"(\?\?)";
    }
}

bool WriteAndClose(int fd, const std::string& bytes) {
    const bool written = FileWriteAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

enum class CreateResult { created, exists, failed };

// Makes the file with its mark and first text in one step: the complete file
// is prepared under a temporary name and linked into place, which fails when
// another program made the file first. So a log never gets a second mark, and
// no other program's text can come before the mark.
CreateResult CreateByLink(const std::string& path, const std::string& bytes) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return CreateResult::failed;
    if (!WriteAndClose(fd, bytes)) {
        ::unlink(temp.c_str());
        return CreateResult::failed;
    }
    const int linked = ::link(temp.c_str(), path.c_str());
    const int link_error = errno;
    ::unlink(temp.c_str());
    if (linked == 0)
        return CreateResult::created;
    if (link_error == EEXIST)
        return CreateResult::exists;
    // A file system without hard links: plain exclusive creation.
    const int excl =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (excl < 0)
        return errno == EEXIST ? CreateResult::exists : CreateResult::failed;
    return WriteAndClose(excl, bytes) ? CreateResult::created : CreateResult::failed;
}

// The log is named on a command line, so a link never redirects it: the
// lines would go to whatever file the link points to.
bool AppendToFile(const std::string& path, const std::string& bytes) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0)
            return WriteAndClose(fd, bytes);
        if (errno != ENOENT)
            return false;
        const std::string with_mark = std::string(kUtf16LeMark) + bytes;
        switch (CreateByLink(path, with_mark)) {
        case CreateResult::created:
            return true;
        case CreateResult::failed:
            return false;
        case CreateResult::exists:
            break; // made by another program meanwhile: append to it
        }
    }
    return false;
}

UnicodeString TakeQueuedTexts(LoggingUnit& unit) {
    UnicodeString out;
    if (unit.queue.empty())
        return out;
    for (const UnicodeString& queued : unit.queue)
        out += queued + kLineEnd;
    out += kLineEnd;
    unit.queue.clear();
    return out;
}

// Writes one text (which already carries its line end when one was asked
// for) to the file, after any texts that were queued meanwhile.
void WriteToLog(LoggingUnit& unit, const UnicodeString& filename, const UnicodeString& text) {
    if (!global_keeping_log || filename.empty())
        return;
    if (unit.writing) {
        unit.queue.push_back(text);
        return;
    }
    unit.writing = true;
    const UnicodeString out = TakeQueuedTexts(unit) + ToolTag(static_cast<int>(current_tool_var)) + text;
    const std::string bytes = Utf16LeBytes(out);
    if (unit.probe)
        unit.probe();
    if (!AppendToFile(Utf16ToUtf8(filename), bytes))
        global_keeping_log = false;
    unit.writing = false;
}

void Write(const UnicodeString& filename, const UnicodeString& text) {
    if (g_stopped)
        return;
    WriteToLog(Unit(), filename, text);
}

LoggingUnit::~LoggingUnit() {
    if (!queue.empty()) {
        UnicodeString rest;
        for (const UnicodeString& queued : queue)
            rest += queued + kLineEnd;
        rest += kLineEnd;
        queue.clear();
        WriteToLog(*this, log_filename, rest);
    }
    // The detail log's name is left alone: when another unit started the log
    // before this file's globals were made, that string is destroyed first.
    log_filename.clear();
    g_stopped = true;
}

// Logging starts when the library loads.
const bool g_started = (StartLoggingUtilities(), true);

// Every program that carries the run log gets the ini writer's refusals in it.
const bool ini_refusals_logged = [] {
    SetIniRefusalReporter([](const UnicodeString& message) { AddToLogFile(message); });
    return true;
}();

} // namespace

void StartLoggingUtilities() {
    (void)g_started;
    Unit();
}

void SetLogFilename(const UnicodeString& filename) {
    if (!g_stopped)
        Unit().log_filename = filename;
}

UnicodeString GetLogFilename() {
    return g_stopped ? UnicodeString() : Unit().log_filename;
}

void KeepRunLogOn(const UnicodeString& filename) {
    SetLogFilename(filename);
    global_keeping_log = true;
    g_kept_on = true;
}

bool RunLogKeptOn() {
    return g_kept_on;
}

void AddToLogFile(const UnicodeString& text, bool add_line_end) {
    if (!global_keeping_log || g_stopped)
        return;
    Write(Unit().log_filename, add_line_end ? text + kLineEnd : text);
}

void AddToLogFile(const UnicodeString& text) {
    AddToLogFile(text, true);
}

void AddToDetailLogFile(const UnicodeString& filename, const UnicodeString& text) {
    if (!global_keeping_log)
        return;
    Write(filename, text + kLineEnd);
}

void StartNewLogSection(const UnicodeString& compilation) {
    AddToLogFile(u"**********");
    if (!compilation.empty())
        AddToLogFile(Format(u"Compilation %s. ", {compilation}), false);
    const UnicodeString when =
        FormatDateTime(FormatSettings.ShortDateFormat + u" " + FormatSettings.LongTimeFormat, Now());
    AddToLogFile(Format(u"LOG STARTED at %s", {when}));
}

void StartNewLogSection() {
    StartNewLogSection(UnicodeString());
}

void ClearLogFile(const UnicodeString& filename) {
    if (filename.empty())
        return;
    ::unlink(Utf16ToUtf8(filename).c_str());
}

void ClearLogFile() {
    ClearLogFile(GetLogFilename());
}

void SetLogWriteProbe(TLogWriteProbe probe) {
    if (!g_stopped)
        Unit().probe = probe;
}

} // namespace kn
