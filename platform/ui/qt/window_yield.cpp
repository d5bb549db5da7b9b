#include "platform/ui/qt/window_yield.h"

#include <QCoreApplication>
#include <chrono>

namespace kn {

namespace {

// Calls between two readings of the clock, and the least time between two
// passes of the events.
constexpr unsigned kCallsPerClockRead = 64;
constexpr int64_t kMillisecondsBetweenPasses = 30;

int g_painting = 0;
int g_yielding = 0;
unsigned g_calls = 0;
bool g_passed_once = false;
int64_t g_last_pass = 0;
TWindowYieldClock g_clock = nullptr;

int64_t Now() {
    if (g_clock != nullptr)
        return g_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void ProcessWindowEvents() {
    if (g_painting > 0)
        return;
    // The first call reads the clock; after it, every few dozen calls.
    if (g_passed_once && ++g_calls < kCallsPerClockRead)
        return;
    g_calls = 0;
    const int64_t now = Now();
    if (g_passed_once && now - g_last_pass < kMillisecondsBetweenPasses)
        return;
    g_passed_once = true;
    g_last_pass = now;
    if (QCoreApplication::instance() == nullptr)
        return;
    struct TYieldScope {
        TYieldScope() { ++g_yielding; }
        ~TYieldScope() { --g_yielding; }
    } yielding;
    QCoreApplication::processEvents();
}

bool WindowWorkYielding() {
    return g_yielding > 0;
}

TWindowPaintScope::TWindowPaintScope() {
    ++g_painting;
}

TWindowPaintScope::~TWindowPaintScope() {
    --g_painting;
}

bool WindowPainting() {
    return g_painting > 0;
}

void SetWindowYieldClock(TWindowYieldClock clock) {
    g_clock = clock;
    g_calls = kCallsPerClockRead;
    g_passed_once = false;
}

} // namespace kn
