// The main of every test program: each test process runs in an instance of
// its own, so that tests run side by side under ctest -j never share shared
// memory, sockets or temporary files, and never touch a user's running suite.
// Its home, XDG folders and temporary folder lie in a fresh folder of its
// own, so that no test reads or changes the user's settings or documents.
// A dialog that a test shows with no scripted answer left fails that test.
#include "platform/rtl/ustring.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a private folder in the temporary folder the test was started
// with; ends the program when it cannot, since no test may run without it.
std::string MakeOwnFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kn-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror(("kn_test_main: can't make " + pattern).c_str());
        std::exit(2);
    }
    return pattern;
}

void SetFolderVariable(const char* variable, const std::string& folder) {
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0700);
    setenv(variable, folder.c_str(), 1);
}

// Points HOME, the XDG folders and TMPDIR into `root`, for this process and
// every program a test starts.
void UseOwnFolders(const std::string& root) {
    const std::string home = root + "/home";
    SetFolderVariable("HOME", home);
    SetFolderVariable("XDG_CONFIG_HOME", home + "/.config");
    SetFolderVariable("XDG_DATA_HOME", home + "/.local/share");
    SetFolderVariable("XDG_STATE_HOME", home + "/.local/state");
    SetFolderVariable("XDG_CACHE_HOME", home + "/.cache");
    SetFolderVariable("XDG_RUNTIME_DIR", root + "/run");
    SetFolderVariable("TMPDIR", root + "/tmp");
    // The documents folder follows HOME ($HOME/Documents), as on a new account.
    unsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace

int main(int argc, char** argv) {
    const std::string own_folder = MakeOwnFolder();
    UseOwnFolders(own_folder);
    const std::string instance = "t" + std::to_string(getpid());
    setenv("KORVANE_INSTANCE", instance.c_str(), 1);
    // No test, nor any program a test starts, asks the update server.
    setenv("KORVANE_DEVELOPER_COPY", "1", 1);
    testing::InitGoogleTest(&argc, argv);
    kn::SetUnscriptedDialogHandler([](const kn::ShownMessageBox& entry) {
        ADD_FAILURE() << kn::Utf16ToUtf8(kn::UnscriptedDialogText(entry));
    });
    const int result = RUN_ALL_TESTS();
    kn::RemoveInstanceFolders();
    std::error_code ignored;
    std::filesystem::remove_all(own_folder, ignored);
    return result;
}
