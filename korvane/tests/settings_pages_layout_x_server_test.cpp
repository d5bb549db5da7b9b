// The settings pages' layout test run again as a user meets the pages: on an
// X server of the test's own with a window manager, where the fonts, the
// window frames and the sizes the windows open at are the desktop's, not the
// offscreen platform's. This test program runs the layout test there as a
// program of its own; its pictures go beside the offscreen ones.
#include "platform/testing/x_server_session.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace kn {
namespace {

TEST(SettingsPagesLayoutOnXServer, EveryPageShowsEachCaptionWholeAndNoControlOverAnother) {
    test_support::XServerSession x;
    const std::string why = x.Start();
    ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    pid_t pid = x.StartProgram(self, {"--gtest_filter=TextSize/SettingsPagesLayoutTest.*"});
    ASSERT_NE(pid, 0) << self << " could not be started";
    int status = 0;
    const bool ended = test_support::PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                               std::chrono::seconds(90));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(ended) << "the layout test did not end within 90 seconds on the X server";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the layout test failed on the X server (its report is above)";
}

} // namespace
} // namespace kn
