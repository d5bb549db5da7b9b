// The C program api_client loads the library beside it, as another program
// would, and runs the whole calling order over the corpus; it is started
// here beside the partner controller, under this test's instance.
#include "engine_api/tests/api_fixture.h"

#include <chrono>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kn {
namespace {

using test_support::EngineApiTest;

// The exit status of the program, or -1 when it did not end in time (it is
// killed then).
int RunToEnd(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    const bool ended = test_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                               std::chrono::seconds(100));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(EngineApiTest, ACProgramFollowsTheCallingOrderThroughTheLoadedLibrary) {
    StartController();
    const std::string client = Utf16ToUtf8(ProgramFolder()) + "/api_client";
    EXPECT_EQ(RunToEnd({client, Utf16ToUtf8(Path(u"c")), Utf16ToUtf8(Path(u"o"))}), 0);
    EXPECT_TRUE(test_support::FileExists(Utf16ToUtf8(O(u"client.tdr"))));
    EXPECT_TRUE(test_support::FileExists(Utf16ToUtf8(O(u"client_kw.pmn"))));
    // The library told the controller of the zudedevance. (Later commands
    // may find the partner's queue full on a busy machine: a post is never
    // waited for.)
    const std::string zudedevance = "1025 " + std::to_string(561 | (1 << 16)) + " 1";
    EXPECT_TRUE(test_support::WaitUntil([&] {
        const auto lines = ControllerLines();
        return std::find(lines.begin(), lines.end(), zudedevance) != lines.end();
    }));
}

} // namespace
} // namespace kn
