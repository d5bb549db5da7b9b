// Yielding, a bounded wait on a flag, the error-message busy flag and the
// messages for a failed program start.
//
// The suite runs long work on the user-interface thread and keeps the
// interface alive by calling MyYieldProcess inside its loops. Any message
// handler of the program may run inside that call.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The handler MyYieldProcess calls. It starts as the platform's standard
// handler (ProcessPendingMessages), which limits its own rate; a program with
// an event loop installs its own. Cleared when the unit stops.
extern TYieldProcessProc Global_YieldProcessProc;

// True while a standard error dialog is on screen; the next one waits for it.
extern bool Global_ErrorMessageBusy;

// Calls the handler once; with no handler it costs one test.
inline void MyYieldProcess() {
    if (Global_YieldProcessProc)
        Global_YieldProcessProc();
}

// Clears the hook while worker threads run beside this one, which must not
// yield, and puts it back however the work ends. This thread yields through
// Yield while it waits for them.
class TYieldHookAside {
public:
    TYieldHookAside() : fSaved(Global_YieldProcessProc) { Global_YieldProcessProc = nullptr; }
    ~TYieldHookAside() { Global_YieldProcessProc = fSaved; }
    TYieldHookAside(const TYieldHookAside&) = delete;
    TYieldHookAside& operator=(const TYieldHookAside&) = delete;
    void Yield() const {
        if (fSaved)
            fSaved();
    }

private:
    TYieldProcessProc fSaved;
};

// Yields while the flag is true, for at most limit_seconds whole seconds
// (the limit runs out when more whole seconds than that have passed). True
// when the limit ran out with the flag still true; false at once, without
// yielding, when the flag is already false.
bool WaitTillUntrue(const bool& flag, int32_t limit_seconds);
// The same, asking the function instead of reading a flag.
bool WaitTillUntrue(TBoolFunct still_true, int32_t limit_seconds);

// The clock WaitTillUntrue measures with: milliseconds from any fixed moment.
// nullptr restores the system's monotonic clock; tests install their own.
using TWaitClock = int64_t (*)();
void SetWaitClock(TWaitClock clock);

// Returns the result code of a program start unchanged; for a code below 32
// tells the user why the program could not start.
uint32_t CheckExec(uint32_t code, const UnicodeString& file_name);

// Starts the unit if it has not started yet (and the log before it).
void StartMyRuZadav();

} // namespace kn
