/*
 * Checks that messages posted to a window handle reach its procedure through Qt's event loop once
 * the message socket is watched. Each test allocates a handle whose procedure records what it
 * gets, starts the watch, posts, and then runs Qt events until the expected count is there. The
 * fixture keeps the handle so that it is released even when an assertion ends the test early.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/message_pump.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"

#include <QCoreApplication>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Runs only the Qt event loop while waiting, so messages can arrive only
// through its watch on the socket.
bool ProcessEventsUntil(const std::function<bool()>& condition) {
    return test_support::WaitUntil([&] {
        QCoreApplication::processEvents();
        return condition();
    });
}

class MessagePump : public ::testing::Test {
protected:
    void SetUp() override { TestWidgetApplication("platform_ui_qt_tests"); }
    void TearDown() override {
        if (handle != 0)
            DeallocateHWnd(handle);
    }
    HWND handle = 0;
};

TEST_F(MessagePump, PostsReachTheirProcedureThroughTheEventLoopInOrder) {
    std::vector<int32_t> got;
    handle = AllocateHWnd([&](TMessage& m) { got.push_back(m.LParam); });
    ASSERT_NE(handle, 0u);
    WatchMessageSocket();
    // A repeated call must not add a second delivery: the list below holds each number once.
    WatchMessageSocket();
    ASSERT_TRUE(MessageSocketWatched());
    for (int32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(PostMessage(handle, 0x400, 0, i));
    EXPECT_TRUE(ProcessEventsUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(MessagePump, ProcedureThatRunsTheEventLoopIsNotEnteredAgain) {
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    handle = AllocateHWnd([&](TMessage& m) {
        ++depth;
        deepest = std::max(deepest, depth);
        ++calls;
        if (m.LParam == 1) {
            PostMessage(handle, 0x400, 0, 2);
            // Message 2 is already posted when this inner loop runs. Entering the procedure for it
            // now would make depth 2, so it has to wait until this call returns.
            QCoreApplication::processEvents();
        }
        --depth;
    });
    WatchMessageSocket();
    ASSERT_TRUE(PostMessage(handle, 0x400, 0, 1));
    EXPECT_TRUE(ProcessEventsUntil([&] { return calls == 2; }));
    EXPECT_EQ(deepest, 1);
}

} // namespace
} // namespace kn
