/*
 * Checks decisions made at program start: whether the session is remote, which help context a
 * settings page has, whether network settings need adjusting and whether the teachers' page
 * program is started. The first three are mostly table checks on plain values, with one test going
 * through the process environment. The last launches a small shell script from a temporary folder
 * while MessageBoxTestMode records the message boxes.
 */
#include "genpack1/Kdef_timing.h"
#include "korvane/controller_startup.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/tests/cross_process.h"
#include "platform/win/window_titles.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kn {
namespace {

TEST(RemoteRunning, SecureShellOrANetworkDisplayMakeTheSessionRemote) {
    // A null pointer is an unset variable, and an empty string counts the same. A non-empty SSH
    // value makes the session remote; otherwise a host name before the display's colon does, so :0
    // and unix:0 are local while localhost:10.0, the form ssh forwarding uses, is remote.
    const struct {
        const char* connection;
        const char* client;
        const char* display;
        bool remote;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, ":0", false},
        {nullptr, nullptr, ":1.0", false},
        {nullptr, nullptr, "unix:0", false},
        {"", "", "", false},
        {nullptr, nullptr, "wayland-0", false},
        {"10.0.0.2 5022 10.0.0.9 22", nullptr, ":0", true},
        {nullptr, "10.0.0.2 5022 22", nullptr, true},
        {nullptr, nullptr, "localhost:10.0", true},
        {nullptr, nullptr, "workstation.example:0", true},
        {nullptr, nullptr, "[::1]:10", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemoteSessionFromEnvironment(c.connection, c.client, c.display), c.remote)
            << (c.connection ? c.connection : "-") << " | " << (c.client ? c.client : "-") << " | "
            << (c.display ? c.display : "-");
}

TEST(RemoteRunning, TheProcessEnvironmentIsWhatCounts) {
    ScopedEnv display("DISPLAY", ":0");
    ScopedEnv client("SSH_CLIENT", nullptr);
    {
        ScopedEnv connection("SSH_CONNECTION", "10.0.0.2 5022 10.0.0.9 22");
        EXPECT_TRUE(RemoteSession());
        EXPECT_TRUE(RunningRemotely());
    }
    // Cleared for the rest of the test, so the result does not depend on whether the tests
    // themselves run over ssh.
    ScopedEnv connection("SSH_CONNECTION", nullptr);
    EXPECT_FALSE(RemoteSession());
    // Without a remote session only the program's folder can make it remote.
    EXPECT_EQ(RunningRemotely(), Network_Copy());
}

TEST(MainPageHelp, EachSettingsPageHasItsOwnHelpContext) {
    const std::int32_t expected[] = {4520, 1700, 1340, 1260, 5550, 1230, 2180,
                                     2430, 2940, 5190, 5800, 6210, 0};
    // Page 12 has no help context and gives 0, as do the numbers just outside the range.
    for (std::int32_t page = 0; page < 13; ++page)
        EXPECT_EQ(HelpContextOfPage(page), expected[page]) << page;
    EXPECT_EQ(HelpContextOfPage(-1), 0);
    EXPECT_EQ(HelpContextOfPage(13), 0);
}

TEST(NetworkSettings, OnlyARemoteCopyKeepingSettingsInTheProgramFolderIsAsked) {
    // A final slash makes no difference to the comparison, and an empty settings folder counts as
    // no match.
    EXPECT_TRUE(NetworkSettingsNeedAdjusting(true, u"/opt/kn", u"/opt/kn/"));
    EXPECT_TRUE(NetworkSettingsNeedAdjusting(true, u"/opt/kn/", u"/opt/kn/"));
    EXPECT_FALSE(NetworkSettingsNeedAdjusting(false, u"/opt/kn/", u"/opt/kn/"));
    EXPECT_FALSE(NetworkSettingsNeedAdjusting(true, u"/home/u/kvane8", u"/opt/kn/"));
    EXPECT_FALSE(NetworkSettingsNeedAdjusting(true, u"", u"/opt/kn/"));
    const UnicodeString text = NetworkSettingsMessage();
    EXPECT_TRUE(text.starts_with(u"Adjust Settings for network. See ")) << Utf16ToUtf8(text);
    EXPECT_TRUE(text.ends_with(u"?networkdefaults.htm!")) << Utf16ToUtf8(text);
}

class TeachersPage : public TempFileFixture {
protected:
    TeachersPage() : TempFileFixture(u"teachers_page") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"program")));
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"instructions")));
    }
    // A program that leaves a mark in its folder when it runs.
    void WriteProgram(bool runnable) {
        // The mark is a relative name, so it lands beside the program only if the program starts
        // with its own folder as working folder.
        Write(u"program/tutorkit", "#!/bin/sh\ntouch started.mark\n");
        // With 0644 the file is present but has no execute bit, so it cannot be launched.
        chmod(Utf16ToUtf8(Path(u"program/tutorkit")).c_str(), runnable ? 0755 : 0644);
    }
    TTeachersPageStart Start(bool remote) {
        return StartTeachersPageIfWanted(remote, Path(u"program"), Path(u"instructions"));
    }
};

// The conditions are added one at a time, and a call with one lacking must return not_wanted
// without a message box.
TEST_F(TeachersPage, StartsOnlyRemotelyWithProgramAndInstructionsPresent) {
    MessageBoxTestMode mode;
    EXPECT_EQ(Start(true), TTeachersPageStart::not_wanted);
    WriteProgram(true);
    EXPECT_EQ(Start(true), TTeachersPageStart::not_wanted);
    Write(u"instructions/teacher.rtf", "{\\rtf1 x}");
    EXPECT_EQ(Start(false), TTeachersPageStart::not_wanted);
    EXPECT_EQ(StartTeachersPageIfWanted(true, Path(u"program"), u""), TTeachersPageStart::not_wanted);
    EXPECT_TRUE(mode.Transcript().empty());

    EXPECT_EQ(Start(true), TTeachersPageStart::started);
    // The script runs as its own process, so its mark may appear only after Start has returned.
    EXPECT_TRUE(test_support::PumpUntil(
        [&] { return std::filesystem::exists(Utf16ToUtf8(Path(u"program/started.mark"))); }));
    EXPECT_TRUE(mode.Transcript().empty());
}

TEST_F(TeachersPage, ARunningOneOfThisInstanceIsNotStartedAgain) {
    MessageBoxTestMode mode;
    WriteProgram(true);
    Write(u"instructions/teacher.rtf", "{\\rtf1 x}");
    // The published title is what makes the page count as already running.
    ASSERT_NE(PublishApplicationTitle(u"Instructions", nullptr), 0u);
    EXPECT_EQ(Start(true), TTeachersPageStart::not_wanted);
    WithdrawApplicationTitle();
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"program/started.mark"))));
}

TEST_F(TeachersPage, AProgramThatWillNotStartIsReported) {
    MessageBoxTestMode mode;
    // The answer is queued beforehand because reporting the failure puts up a box that needs one.
    mode.QueueAnswers({mrOk});
    WriteProgram(false);
    Write(u"instructions/teacher.rtf", "{\\rtf1 x}");
    EXPECT_EQ(Start(true), TTeachersPageStart::failed);
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Can't start tutorkit");
    EXPECT_EQ(shown[0].Text, u"The program " + Path(u"program/tutorkit") + u" did not start.");
}

} // namespace
} // namespace kn
