/*
 * Starts a partner program through the launch functions and checks which working folder and
 * arguments reached it. The fixture names a record file in an environment variable that the
 * partner inherits, and RecordedStart waits for the line, returns it and deletes the file so that
 * the next start has a fresh record. Each successful start must therefore be read before the next
 * one.
 */
#include "genpack3/StartAnAppU.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

using test_support::FileExists;
using test_support::ReadWholeFile;
using test_support::WaitUntil;

// The partner records each start as one line: its working folder, then its
// arguments, separated by tabs.
class StartAProgram : public ::testing::Test {
protected:
    StartAProgram() : out_(TempFolder() + "/started.txt"), record_("KN_PARTNER_OUT", out_) {
        unlink(out_.c_str());
    }
    ~StartAProgram() override { unlink(out_.c_str()); }

    std::string RecordedStart() {
        // Waits for the newline and not merely for the file, since the partner may be caught
        // halfway through writing.
        EXPECT_TRUE(WaitUntil([&] { return ReadWholeFile(out_).ends_with("\n"); }));
        std::string line = ReadWholeFile(out_);
        unlink(out_.c_str());
        return line;
    }

    // Must be declared before record_, whose initialiser reads it.
    std::string out_;
    ScopedEnv record_;
};

TEST_F(StartAProgram, ParametersBecomeArgumentsByWindowsRulesAndNoShellReadsThem) {
    const std::string temp = TempFolder();
    const struct {
        UnicodeString parameters;
        std::string arguments;
    } cases[] = {
        {u"", ""},
        {u"a  b", "\ta\tb"},
        {u"\"two words\" $HOME;ls `id` *", "\ttwo words\t$HOME;ls\t`id`\t*"},
        {u"C:\\dir\\ \"a\\\"b\" \"c\\\\\"", "\tC:\\dir\\\ta\"b\tc\\"},
        {u"\"\" x", "\t\tx"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(TryToStartAProgram(u"kn_partner_app.exe", Utf8ToUtf16(temp), c.parameters, false));
        EXPECT_EQ(RecordedStart(), temp + c.arguments + "\n") << Utf16ToUtf8(c.parameters);
    }
}

TEST_F(StartAProgram, WorkingFolderIsTheProgramsOwnUnlessGiven) {
    std::string own = Utf16ToUtf8(ProgramFolder());
    // Drops the trailing separator, which the recorded working folder does not have.
    own.pop_back();
    ASSERT_TRUE(TryToStartAProgram(u"kn_partner_app.exe", u"x", false));
    EXPECT_EQ(RecordedStart(), own + "\tx\n");
    // As administrator: the same user, and the hidden flag changes nothing.
    ASSERT_TRUE(TryToStartAProgram(u"kn_partner_app.exe", u"/", u"y", true, true));
    EXPECT_EQ(RecordedStart(), own + "\ty\n");
    ASSERT_TRUE(RunAsAdmin(0, u"kn_partner_app.exe", Utf8ToUtf16(TempFolder()), u"z"));
    EXPECT_EQ(RecordedStart(), TempFolder() + "\tz\n");
}

TEST_F(StartAProgram, AMissingProgramOrFolderIsAFailedStart) {
    EXPECT_FALSE(TryToStartAProgram(u"kn_missing_program.exe", u"", false));
    EXPECT_FALSE(TryToStartAProgram(u"kn_missing_program.exe", u"", true));
    EXPECT_FALSE(TryToStartAProgram(u"kn_partner_app.exe", u"/nonexistent/korvane", u"", false));
    // The partner itself exists, so the absent record shows that it was not started in some other
    // folder instead.
    EXPECT_FALSE(FileExists(out_));
}

} // namespace
} // namespace kn
