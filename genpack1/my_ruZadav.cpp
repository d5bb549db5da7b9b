/*
 * Waits for a condition to end while yielding to other work, and turns program start codes into
 * messages for the user. Both WaitTillUntrue forms share WaitWhile, which reads time through a
 * replaceable clock. StartMyRuZadav starts logging before its own static unit, so the unit is
 * destroyed first and can still write its last line.
 */
#include "genpack1/my_ruZadav.h"

#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"

#include <chrono>

namespace kn {

TYieldProcessProc Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessPendingMessages>();
bool Global_ErrorMessageBusy = false;

namespace {

int64_t MonotonicMilliseconds() {
    // A steady clock keeps a wait unaffected when the system time is changed.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TWaitClock g_clock = &MonotonicMilliseconds;

struct MyRuZadavUnit {
    ~MyRuZadavUnit() {
        Global_YieldProcessProc = nullptr;
        if (global_keeping_log)
            AddToLogFile(u"quit myRuZadav");
    }
};

const bool g_started = (StartMyRuZadav(), true);

// Returns true only when the limit ran out. A condition that is false at the start returns at
// once, without a yield or a clock reading.
template <typename StillTrue> bool WaitWhile(StillTrue still_true, int32_t limit_seconds) {
    if (!still_true())
        return false;
    const int64_t start = g_clock();
    bool ran_out = false;
    do {
        for (int i = 0; i < 4; ++i)
            MyYieldProcess();
        // Whole seconds are compared with ">", so a limit of 5 runs out at 6000 ms, not at 5000.
        // The value is set before the condition is tested again, so a condition that ends in the
        // same round still gives true.
        ran_out = (g_clock() - start) / 1000 > limit_seconds;
    } while (still_true() && !ran_out);
    return ran_out;
}

// A file the desktop has no program for: the kind of file and the file; a
// name without an extension has no kind to name.
UnicodeString NoProgramForMessage(const UnicodeString& file_name) {
    const UnicodeString extension = ExtractFileExt(file_name);
    if (extension.empty())
        return u"No program is set on this desktop to open " + file_name + u".";
    return u"No program is set for \"" + extension + u"\" files on this desktop, so " + file_name +
           u" was not opened.";
}

UnicodeString CheckExecMessage(uint32_t code, const UnicodeString& file_name) {
    switch (code) {
    case 0:
    case 8:
        return u"Not enough memory to run " + file_name;
    case 2:
    case 3:
    case 5:
        return u"Can't access " + file_name;
    case 16:
        return file_name + u" already running";
    case 26:
        return u"Sharing problem: " + file_name;
    case 27:
    case 31:
        return NoProgramForMessage(file_name);
    // Codes below 32 that are not listed, such as 1, get this general text.
    default:
        return u"Can't communicate with " + file_name;
    }
}

} // namespace

void StartMyRuZadav() {
    (void)g_started;
    StartLoggingUtilities();
    static MyRuZadavUnit unit;
}

bool WaitTillUntrue(const bool& flag, int32_t limit_seconds) {
    // The flag is captured by reference and read again each round, so a change made during the
    // yields is seen.
    return WaitWhile([&flag] { return flag; }, limit_seconds);
}

bool WaitTillUntrue(TBoolFunct still_true, int32_t limit_seconds) {
    return WaitWhile([&still_true] { return still_true(); }, limit_seconds);
}

void SetWaitClock(TWaitClock clock) {
    // Null restores the monotonic clock. A change during a wait would compare times from two
    // clocks.
    g_clock = clock ? clock : &MonotonicMilliseconds;
}

uint32_t CheckExec(uint32_t code, const UnicodeString& file_name) {
    // Codes from 32 up show nothing. The code is returned unchanged either way, so the caller can
    // still act on it.
    if (code < 32)
        ShowMessageBox(u"", CheckExecMessage(code, file_name), mbOKOnly);
    return code;
}

} // namespace kn
