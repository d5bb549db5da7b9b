// The suite's windows as a user meets them: each program started on an X
// server of the test's own with a window manager, which puts a frame (the
// title bar the user moves and closes the window by) around each window.
// Offscreen a window has no frame, so only here does a frame above the
// screen's top or over the desktop's panel at its foot show.
#include "platform/testing/x_server_session.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;
using test_support::XFrame;
using test_support::XServerSession;

std::string ShownNames(XServerSession& x, pid_t pid) {
    std::string names;
    for (const std::string& id : x.ShownWindows(pid))
        names += " [" + x.WindowName(id) + "]";
    return names;
}

// The window of the process whose title holds the text, once the window
// manager has framed it; "" when none came within the time or the process
// ended.
std::string FramedWindow(XServerSession& x, pid_t pid, const std::string& title) {
    std::string found;
    PumpUntil(
        [&] {
            for (const std::string& id : x.ShownWindows(pid))
                if (x.WindowName(id).find(title) != std::string::npos && x.FrameOf(id)) {
                    found = id;
                    return true;
                }
            // Ended (left unreaped, for the caller to end).
            siginfo_t ended{};
            return waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   ended.si_pid == pid;
        },
        std::chrono::seconds(30));
    if (found.empty())
        ADD_FAILURE() << "no framed window \"" << title << "\" came; the program shows" << ShownNames(x, pid);
    return found;
}

bool Within(const XFrame& frame, const XFrame& area) {
    return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
           frame.y + frame.height <= area.y + area.height;
}

std::string Describe(const XFrame& frame) {
    return "(" + std::to_string(frame.x) + "," + std::to_string(frame.y) + ") " +
           std::to_string(frame.width) + "x" + std::to_string(frame.height);
}

// Checks that the window's frame comes to lie within the screen's
// available area (the screen less the panel's strip at its foot): the
// window manager frames a window first, and the program may then move it
// in, so the frame is watched for a few seconds.
void ExpectFrameComesWithinAvailableArea(XServerSession& x, const std::string& window) {
    const std::optional<XFrame> area = x.WorkArea();
    ASSERT_TRUE(area) << "the window manager announces no available area";
    XFrame frame;
    const bool within = PumpUntil(
        [&] {
            const std::optional<XFrame> now = x.FrameOf(window);
            if (now)
                frame = *now;
            return now && Within(*now, *area);
        },
        std::chrono::seconds(5));
    EXPECT_TRUE(within) << "\"" << x.WindowName(window) << "\" has its frame at " << Describe(frame)
                        << "; the screen's available area is " << Describe(*area);
}

// Ends the process the test started, whatever it is doing.
void EndProcess(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// The utility programs, each started alone with this test as the
// controller that they talk to.
class UtilityWindowsOnXServer : public test_support::UtilityProgramFixture {
protected:
    UtilityWindowsOnXServer() : UtilityProgramFixture("windows-x") {}
    void SetUp() override {
        UtilityProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string why = x_.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }
    void TearDown() override {
        EndProcess(pid_);
        UtilityProgramFixture::TearDown();
        x_.Stop();
    }

    XServerSession x_;
};

TEST_F(UtilityWindowsOnXServer, EachWindowOpensWithItsWholeFrameInTheAvailableArea) {
    Write("text.txt", "One line of text.\n");
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string title;
    };
    const std::vector<Case> cases{
        {"byteview", {folder_ + "/text.txt"}, "File Viewer"},
        {"pairscan", {}, "Minimal Pairs"},
        {"langdef", {}, "Languages & Fonts"},
        {"charscope", {}, "Character Profiler"},
        {"corpuslint", {}, "Corpus checker"},
        // An update server that cannot be reached: no network is asked.
        {"verwatch", {"http://127.0.0.1:9/"}, "Korvane Update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        pid_ = x_.StartProgram(Utf16ToUtf8(ProgramFolder()) + c.program, c.arguments);
        ASSERT_NE(pid_, 0) << c.program << " could not be started";
        status_.reset();
        const std::string window = FramedWindow(x_, pid_, c.title);
        if (!window.empty())
            ExpectFrameComesWithinAvailableArea(x_, window);
        EndProcess(pid_);
    }
}

// The controller, started as the user starts it, and the windows it opens:
// Advanced Settings, and the text chooser from its "Text Dates" page.
class ControllerWindowsOnXServer : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/controller-x";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/docs");
        const std::string why = x_.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }
    void TearDown() override {
        EndProcess(pid_);
        x_.Stop();
        std::filesystem::remove_all(folder_);
    }

    XServerSession x_;
    std::string folder_;
    pid_t pid_ = 0;
};

TEST_F(ControllerWindowsOnXServer, EachWindowOpensWithItsWholeFrameInTheAvailableArea) {
    const std::string steps = folder_ + "/steps.txt";
    test_support::WriteFileWhole(steps,
                                 "press ButtonAdvancedSettings\npage Text Dates\npress Show file chooser\n");
    pid_ = x_.StartProgram(Utf16ToUtf8(ProgramFolder()) + "korvane", {},
                           {"KORVANE_TEST_DRIVER=" + steps,
                            "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                            "XDG_DOCUMENTS_DIR=" + folder_ + "/docs"});
    ASSERT_NE(pid_, 0) << "korvane could not be started";
    for (const char* title : {"Korvane Tools", "Advanced Settings", "Choose Texts"}) {
        SCOPED_TRACE(title);
        const std::string window = FramedWindow(x_, pid_, title);
        if (!window.empty())
            ExpectFrameComesWithinAvailableArea(x_, window);
        else
            ADD_FAILURE() << test_support::ReadWholeFile(folder_ + "/transcript.txt");
    }
}

} // namespace
} // namespace kn
