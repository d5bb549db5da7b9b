// Tool 3's program on the frame, run as a program of its own under the
// test's instance, with this test registered as the controller.
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/kdef_mini.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kn {
namespace {

using test_support::PumpUntil;

class GramscanTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        // A process keeps its message socket in the instance of its first
        // window; ctest runs each test in a process of its own.
        if (MessageSocketFd() >= 0)
            GTEST_SKIP() << "this process's message socket belongs to an earlier test's instance";
        MenuRecordFixture::SetUp();
        rw_ = TempFolder() + "/rw";
        std::filesystem::create_directories(rw_);
        SetUserReadWriteFolder(Utf8ToUtf16(rw_).c_str());
        controller_ = AllocateHWnd([this](TMessage& m) { received_.push_back(m); });
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        SetActiveMainToolWindow(tt_shell, controller_);
    }
    void TearDown() override {
        if (controller_ == 0)
            return;
        if (pid_ > 0 && !Ended()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        SetShellWnd(0);
        DeallocateHWnd(controller_);
        MenuRecordFixture::TearDown();
    }

    void Start(const std::vector<std::string>& arguments = {}) {
        const std::string program = Utf16ToUtf8(ProgramFolder()) + "gramscan";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    }
    // Whether the program has ended; its exit status is kept.
    bool Ended() {
        if (status_)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        status_ = status;
        return true;
    }
    bool WaitForEnd() {
        return PumpUntil([&] { return Ended(); });
    }
    std::optional<std::size_t> Find(std::uint32_t message, std::uint32_t wparam) const {
        for (std::size_t i = 0; i < received_.size(); ++i)
            if (received_[i].Msg == message && received_[i].WParam == wparam)
                return i;
        return std::nullopt;
    }
    // The window of the program, once it told the controller it is there.
    HWND WaitForWindow() {
        const std::uint32_t has_data = 4601u | (3u << 16);
        if (!PumpUntil([&] { return Find(0x401, has_data).has_value(); }))
            return 0;
        const std::size_t i = *Find(0x401, has_data);
        const auto window = static_cast<HWND>(received_[i].LParam);
        // Each command comes right after the window's registration.
        EXPECT_GT(i, 0u);
        if (i > 0) {
            EXPECT_EQ(received_[i - 1].Msg, 0x4E4u);
            EXPECT_EQ(received_[i - 1].WParam, 3u);
            EXPECT_EQ(static_cast<HWND>(received_[i - 1].LParam), window);
        }
        return window;
    }

    std::string rw_;
    HWND controller_ = 0;
    std::vector<TMessage> received_;
    pid_t pid_ = 0;
    std::optional<int> status_;
};

TEST_F(GramscanTest, TheWindowAnnouncesItselfToTheControllerAndLeavesWhenTold) {
    Start();
    const HWND window = WaitForWindow();
    ASSERT_NE(window, 0u);
    // The window becomes the tool's active main window as it finishes its
    // creation.
    EXPECT_TRUE(PumpUntil([&] { return GetActiveMainToolWindow(3) == window; }));

    ASSERT_TRUE(PostMessage(window, 0x401, 1350u | (16u << 16), 0));
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(WIFEXITED(*status_));
    EXPECT_EQ(WEXITSTATUS(*status_), 0);
    PumpUntil([&] { return Find(0x401, 4600u | (3u << 16)).has_value(); });
    const std::optional<std::size_t> empty = Find(0x401, 4600u | (3u << 16));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(static_cast<HWND>(received_[*empty].LParam), window);
}

TEST_F(GramscanTest, APanicStopEndsTheProgramCleanly) {
    Start();
    const HWND window = WaitForWindow();
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(PostMessage(window, 0x401, 6122u | (16u << 16), 0));
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(WIFEXITED(*status_));
    EXPECT_EQ(WEXITSTATUS(*status_), 0);
}

TEST_F(GramscanTest, EveryFormOfTheProgramNamesTheProgramsIniFile) {
    const std::string report = TempFolder() + "/gramscan_ini.txt";
    Start({"ini", report});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(test_support::ReadWholeFile(report), rw_ + "/gramscan.ini\n" + rw_ + "/gramscan.ini\n");
}

} // namespace
} // namespace kn
