// A program of the suite started where the session names no runtime folder
// (a plain X session, a terminal without a login session): it says nothing
// on its terminal about the runtime folder Qt then makes up.
#include "platform/rtl/ustring.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kn {
namespace {

TEST(QuietStart, NoRuntimeFolderWarningWhenTheSessionNamesNone) {
    const std::string folder = TempFolder() + "/quiet_start";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with("QT_QPA_PLATFORM="))
            environment.push_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The version checker starts no controller; its update server here
    // cannot be reached, so no network is asked.
    std::string program = Utf16ToUtf8(ProgramFolder()) + "verwatch";
    std::string server = "http://127.0.0.1:9/";
    char* argv[] = {program.data(), server.data(), nullptr};
    const std::string err = folder + "/err.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &files, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
    // The window is up, or the program has ended, within a few seconds;
    // whatever it says at its start is said by then.
    const bool ended = test_support::WaitUntil([&] { return waitpid(child, nullptr, WNOHANG) == child; },
                                               std::chrono::seconds(4));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    const std::string said = test_support::ReadWholeFile(err);
    EXPECT_EQ(said.find("XDG_RUNTIME_DIR"), std::string::npos) << said;
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kn
