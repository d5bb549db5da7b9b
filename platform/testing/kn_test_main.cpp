// The main of every test program: each test process runs in an instance of
// its own, so that tests run side by side under ctest -j never share shared
// memory, sockets or temporary files, and never touch a user's running suite.
#include "platform/win/instance.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string instance = "t" + std::to_string(getpid());
    setenv("KORVANE_INSTANCE", instance.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    kn::RemoveInstanceFolders();
    return result;
}
