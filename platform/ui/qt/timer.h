// A timer component over QTimer: while enabled with an interval above 0 it
// calls OnTimer every Interval milliseconds on the interface thread.
#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>

namespace kn {

class TTimer {
public:
    TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    virtual ~TTimer() = default;

    std::int32_t Interval() const { return interval_; }
    // Setting it while running starts the count again.
    void SetInterval(std::int32_t milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Whether the timer counts now: enabled with an interval above 0.
    bool Running() const { return timer_.isActive(); }

    intptr_t Tag = 0;
    std::function<void()> OnTimer;

private:
    void Apply();

    QTimer timer_;
    std::int32_t interval_ = 1000;
    bool enabled_ = true;
};

} // namespace kn
