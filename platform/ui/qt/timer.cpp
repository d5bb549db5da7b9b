/*
 * Runs a QTimer that Apply starts or stops from both settings after each change, and passes its
 * timeouts to OnTimer if that is set.
 */
#include "platform/ui/qt/timer.h"

namespace kn {

TTimer::TTimer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnTimer)
            OnTimer();
    });
    Apply();
}

void TTimer::SetInterval(std::int32_t milliseconds) {
    interval_ = milliseconds;
    Apply();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Apply();
}

// A timer of interval 0 never fires.
void TTimer::Apply() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace kn
