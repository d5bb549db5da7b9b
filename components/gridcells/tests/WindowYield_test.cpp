// The yield handler of programs with windows: nothing gets through while a
// grid paints its cells, and outside a paint the events get through at most
// once in 30 ms however often it is called.
#include "components/gridcells/tests/grid_test_support.h"
#include "genpack1/my_ruZadav.h"
#include "platform/ui/qt/message_pump.h"
#include "platform/ui/qt/window_yield.h"
#include "platform/win/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Counts the events posted to it as they are delivered.
class TEventCounter : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            ++delivered;
            return true;
        }
        return QObject::event(e);
    }
    int delivered = 0;
};

std::int64_t g_now = 0;
std::int64_t TestClock() {
    return g_now;
}

class WindowYieldTest : public ::testing::Test, public test_support::TGridFixture {
protected:
    WindowYieldTest() {
        saved_ = Global_YieldProcessProc;
        Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessWindowEvents>();
        g_now = 1000;
        SetWindowYieldClock(&TestClock);
        QCoreApplication::processEvents();
    }
    ~WindowYieldTest() override {
        SetWindowYieldClock(nullptr);
        Global_YieldProcessProc = saved_;
        if (handle != 0)
            DeallocateHWnd(handle);
    }
    void Post() { QCoreApplication::postEvent(&counter, new QEvent(QEvent::User)); }
    static void YieldMany(int n) {
        for (int i = 0; i < n; ++i)
            MyYieldProcess();
    }

    TYieldProcessProc saved_;
    TEventCounter counter;
    HWND handle = 0;
};

TEST_F(WindowYieldTest, ManyCallsWithinThirtyMillisecondsLetEventsThroughOnce) {
    Post();
    YieldMany(1000);
    EXPECT_EQ(counter.delivered, 1);
    Post();
    g_now += 29;
    YieldMany(1000);
    EXPECT_EQ(counter.delivered, 1);
    g_now += 2;
    YieldMany(64);
    EXPECT_EQ(counter.delivered, 2);
}

TEST_F(WindowYieldTest, AMessagePostedWhileACellPaintsIsHandledAfterThePaint) {
    int handled = 0;
    handle = AllocateHWnd([&](TMessage&) { ++handled; });
    ASSERT_NE(handle, 0u);
    WatchMessageSocket();
    int handled_in_paint = -1;
    int delivered_in_paint = -1;
    bool posted = false;
    test_support::TGridTestList list(lt_word_list, grid_alph_order, 4);
    list.cells = [&](std::int32_t, std::int32_t, TGrid_data_rec d) {
        if (!posted) {
            posted = true;
            PostMessage(handle, 0x400, 0, 1);
            Post();
            // Long work inside the paint, with time passing.
            for (int i = 0; i < 20; ++i) {
                g_now += 40;
                YieldMany(100);
            }
            handled_in_paint = handled;
            delivered_in_paint = counter.delivered;
        }
        return d;
    };
    Bind(list);
    grid->show();
    QImage image(grid->width(), grid->height(), QImage::Format_RGB32);
    grid->render(&image);
    ASSERT_TRUE(posted);
    EXPECT_EQ(handled_in_paint, 0);
    EXPECT_EQ(delivered_in_paint, 0);
    // After the paint the next pass lets them through.
    g_now += 40;
    YieldMany(64);
    EXPECT_EQ(counter.delivered, 1);
    for (int i = 0; i < 1000 && handled == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(handled, 1);
}

} // namespace
} // namespace kn
