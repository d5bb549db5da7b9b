// A stack of its own for each thread's fatal-signal handler. A thread whose
// own stack overflows can only run a handler on another stack, and an
// alternate stack belongs to the one thread that set it: every thread the
// suite starts, and every thread of a host program that calls the engine
// library, installs one before its work.
#pragma once

namespace kn {

// Gives the calling thread an alternate signal stack, unless it has one
// already (its own from an earlier call, or one its starter set up); the
// stack is released when the thread ends. False when none could be set.
bool InstallThreadSignalStack();

} // namespace kn
