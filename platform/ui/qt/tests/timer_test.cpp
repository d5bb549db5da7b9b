/*
 * Drives a timer through its interval and its enabled switch on a live Qt event loop and checks
 * when it ticks. Timeouts are delivered only while events are processed, so the test pumps them
 * itself.
 */
#include "platform/ui/qt/timer.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Lets events through until the condition holds or five seconds pass.
template <typename Condition> bool ProcessUntil(Condition condition) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

TEST(Timer, ItTicksOnlyWhileEnabledWithAnInterval) {
    App();
    TTimer timer;
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.Running()) << "enabled with a second's interval from the start";
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    timer.SetInterval(1);
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 2; }));
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    // Taken after the timer stops, so a tick delivered by the event processing below would show as
    // a difference.
    const int stopped_at = ticks;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
    EXPECT_EQ(ticks, stopped_at);
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Running());
    EXPECT_EQ(timer.Interval(), 1);
}

} // namespace
} // namespace kn
