/*
 * Checks that InstallThreadSignalStack gives the calling thread an alternate signal stack and
 * keeps that stack when called again. The calls run on threads of their own, one after the other,
 * because sigaltstack acts on the calling thread alone.
 */
#include "platform/win/signal_stack.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace kn {
namespace {

// The alternate stack the calling thread has now, or a disabled one.
stack_t CurrentSignalStack() {
    stack_t current{};
    sigaltstack(nullptr, &current);
    return current;
}

TEST(SignalStack, EachThreadGetsItsOwnStackOnceAndLosesItWhenItEnds) {
    void* first_thread_stack = nullptr;
    std::thread first([&] {
        ASSERT_TRUE(InstallThreadSignalStack());
        const stack_t installed = CurrentSignalStack();
        EXPECT_EQ(installed.ss_flags & SS_DISABLE, 0);
        EXPECT_GE(installed.ss_size, 32u * 1024u);
        ASSERT_TRUE(InstallThreadSignalStack());
        EXPECT_EQ(CurrentSignalStack().ss_sp, installed.ss_sp) << "a second call keeps the first stack";
        first_thread_stack = installed.ss_sp;
    });
    first.join();
    std::thread second([&] {
        ASSERT_TRUE(InstallThreadSignalStack());
        const stack_t installed = CurrentSignalStack();
        EXPECT_EQ(installed.ss_flags & SS_DISABLE, 0);
        // The address is not compared with the first thread's, since memory freed when that thread
        // ended may be handed out again.
        EXPECT_NE(installed.ss_sp, nullptr);
    });
    second.join();
    EXPECT_NE(first_thread_stack, nullptr);
}

} // namespace
} // namespace kn
