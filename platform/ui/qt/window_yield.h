// The yield handler of programs with windows. Long work on the user-interface
// thread calls it often; it costs a counter step on most calls, reads the
// monotonic clock only every few dozen calls, and lets the Qt events (the
// window messages among them) through at most every 30 ms or so. While a
// window paints it does nothing, so painting never re-enters itself or
// anything a message handler would change under it.
#pragma once

#include <cstdint>

namespace kn {

// The handler: install it as Global_YieldProcessProc.
void ProcessWindowEvents();

// Whether the events now handled are let through by the handler, in the
// middle of long work: no moment for anything that expects the work done.
bool WindowWorkYielding();

// Marks a window paint under way for its lifetime (paints may nest).
class TWindowPaintScope {
public:
    TWindowPaintScope();
    ~TWindowPaintScope();
    TWindowPaintScope(const TWindowPaintScope&) = delete;
    TWindowPaintScope& operator=(const TWindowPaintScope&) = delete;
};

// Whether a window is painting now.
bool WindowPainting();

// The clock the handler reads, in milliseconds from any fixed moment;
// nullptr restores the monotonic clock. The next call reads it at once.
using TWindowYieldClock = int64_t (*)();
void SetWindowYieldClock(TWindowYieldClock clock);

} // namespace kn
