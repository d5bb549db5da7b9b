/*
 * Starts the built program as a separate process and waits until its window can be found by the
 * title "Instructions", which shows that the title is published across processes.
 */
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/win/window_titles.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace kn {
namespace {

using test_support::WaitUntil;

// The program run by the test under its instance: the controller's check
// for an open "Instructions" window finds it.
TEST(TutorkitProgramTest, TheProgramPublishesItsWindowAsInstructions) {
    SetupSharedbufSharing();
    SetAllDefaults();
    const std::string folder = TempFolder() + "/tutorkit_program";
    std::filesystem::create_directories(folder);
    test_support::WriteFileWhole(folder + "/teacher.rtf", "{\\rtf1 {\\b Hello}\\par}");
    SetInstructionsFolder(Utf8ToUtf16(folder).c_str());
    // A window left open by another run would satisfy the wait below at once.
    ASSERT_EQ(FindApplicationWindow(u"Instructions"), 0u);

    pid_t pid = 0;
    ASSERT_EQ(StartProgram(u"tutorkit.exe", {}, &pid), kStartOk);
    EXPECT_TRUE(WaitUntil([] { return FindApplicationWindow(u"Instructions") != 0; }));
    // The program runs until its window closes, so a signal ends it; waitpid then reaps it before
    // its folder is removed.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kn
