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

// At the screen the test's X server has by default, and at a common
// laptop's (1366x768) and a small netbook's (1024x600) screens, where
// windows laid out for a larger screen must be made to fit. The chooser's
// look (its columns whole, every button in reach) is checked there too.
TEST(SettingsPagesLayoutOnXServer, EveryPageShowsEachCaptionWholeAndNoControlOverAnother) {
    struct Screen {
        int width, height;
    };
    for (const Screen screen :
         {Screen{test_support::XServerSession::kScreenWidth, test_support::XServerSession::kScreenHeight},
          Screen{1366, 768}, Screen{1024, 600}}) {
        const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
        SCOPED_TRACE(size);
        test_support::XServerSession x(screen.width, screen.height);
        const std::string why = x.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        pid_t pid = x.StartProgram(
            self,
            {"--gtest_filter=TextSize/SettingsPagesLayoutTest.*:ChooserWindowTest.ShownWithChosenTexts*"});
        ASSERT_NE(pid, 0) << self << " could not be started";
        int status = 0;
        const bool ended = test_support::PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                                   std::chrono::seconds(120));
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(ended) << "the layout test did not end within 120 seconds on the X server";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the layout test failed on the X server at " << size << " (its report is above)";
    }
}

} // namespace
} // namespace kn
