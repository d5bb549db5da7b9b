// Tool 3's program on the frame, run as a program of its own under the
// test's instance, with this test registered as the controller.
#include "tindral/frame/tests/child_program_fixture.h"

#include <filesystem>

namespace kn {
namespace {

using test_support::PumpUntil;

class GramscanTest : public test_support::ChildProgramFixture {
protected:
    void SetUp() override {
        ChildProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        rw_ = TempFolder() + "/rw";
        std::filesystem::create_directories(rw_);
        SetUserReadWriteFolder(Utf8ToUtf16(rw_).c_str());
    }

    void Start(const std::vector<std::string>& arguments = {}) { StartProgram("gramscan", arguments); }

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
