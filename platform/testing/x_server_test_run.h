#pragma once

// Runs some of the test program's own tests again as a user meets the
// windows: on an X server of the test's own with a window manager, where
// the fonts, the window frames and the sizes the windows open at are the
// desktop's, not the offscreen platform's. At the server's default screen,
// a common laptop's (1366x768) and a small netbook's (1024x600). Only test
// programs include this header.

#include "platform/testing/x_server_session.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace kn::test_support {

// Each test of the filter passes when this program runs it on the X
// server at each screen's size.
inline void ExpectTestsPassOnXServerScreens(const std::string& gtest_filter) {
    struct Screen {
        int width, height;
    };
    for (const Screen screen : {Screen{XServerSession::kScreenWidth, XServerSession::kScreenHeight},
                                Screen{1366, 768}, Screen{1024, 600}}) {
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SCOPED_TRACE(size);
        XServerSession x(screen.width, screen.height);
        const std::string why = x.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        pid_t pid = x.StartProgram(self, {"--gtest_filter=" + gtest_filter});
        ASSERT_NE(pid, 0) << self << " could not be started";
        int status = 0;
        const bool ended =
            PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(120));
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(ended) << "the tests did not end within 120 seconds on the X server";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the tests failed on the X server at " << size << " (their report is above)";
    }
}

} // namespace kn::test_support
