/*
 * Tests GetSystemTempPath, which answers with TempFolder() and a slash, or with an empty string
 * when that folder cannot be made. SetSystemTempPathSource swaps the function that answers and
 * returns the one before it; the replacement outlasts the call, so a test has to put the old
 * source back for those that follow.
 */
#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/temp_path.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

UnicodeString NoTempPath() {
    return {};
}

TEST(SystemTempPath, IsThePrivateTemporaryFolderWithATrailingDelimiter) {
    EXPECT_EQ(GetSystemTempPath(), Utf8ToUtf16(TempFolder()) + u"/");
}

TEST(SystemTempPath, IsEmptyWhenThePrivateFolderCannotBeMade) {
    const std::string blocker = TempFolder() + "/not_a_folder";
    std::ofstream(blocker) << "x";
    // Without a runtime folder the temporary folder is made in TMPDIR.
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmpdir("TMPDIR", blocker.c_str());
    EXPECT_EQ(GetSystemTempPath(), u"");
}

TEST(SystemTempPath, AReplacedSourceAnswersUntilRestored) {
    const UnicodeString real = GetSystemTempPath();
    const TTempPathSource previous = SetSystemTempPathSource(&NoTempPath);
    EXPECT_EQ(GetSystemTempPath(), u"");
    EXPECT_EQ(SetSystemTempPathSource(previous), &NoTempPath);
    EXPECT_EQ(GetSystemTempPath(), real);
    SetSystemTempPathSource(&NoTempPath);
    // Null brings back the built-in source without the saved pointer.
    SetSystemTempPathSource(nullptr);
    EXPECT_EQ(GetSystemTempPath(), real);
}

} // namespace
} // namespace kn
