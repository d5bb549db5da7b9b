// The main of every test program: each test process runs in an instance of
// its own, so that tests run side by side under ctest -j never share shared
// memory, sockets or temporary files, and never touch a user's running suite.
// Its home, XDG folders and temporary folder lie in a fresh folder of its
// own, so that no test reads or changes the user's settings or documents.
// A dialog that a test shows with no scripted answer left fails that test.
#include "platform/rtl/ustring.h"
#include "platform/testing/own_folders.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string own_folder = kn::test_support::MakeOwnFolder("kn-test");
    kn::test_support::UseOwnFolders(own_folder);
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
