/*
 * Exercises crash reporting from the inside out: the handlers called directly on a report made by
 * hand, the path of an exception that escaped a command, and child processes that really die. The
 * handlers write their stages to a log that LogCapture lets the test read back. For a dying child
 * the parent reads the log and the report file afterwards, so both must have reached the disk
 * before the process ends. Handlers, logger and crash folder are shared by the whole process, so a
 * test that sets them in the parent clears them at its end.
 */
#include "core/shell/exception_handling_unit.h"
#include "core/shell/tests/log_capture.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/app_services.h"
#include "platform/ui/message_box.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace kn {
namespace {

using test_support::LogCapture;

// The report holds the address of options, so options must stay declared first and a copied
// fixture would still point into the original. A change a handler makes through the report can be
// read back from options.
struct ReportFixture {
    TCrashModuleOptions options{u"/r"};
    TCrashReport report{u"boom", u"/opt/korvane/tindral", {u"tindral", u"libgenpack1.so"}, &options};
};

TEST(CrashHandlersTest, EachActionLogsItsStageAndLetsTheReporterGoOn) {
    struct Case {
        int32_t action;
        std::vector<std::string> lines;
    };
    // Saving names the file from the options' folder and the last part of the program's path: "/r"
    // and "/opt/korvane/tindral" give "/r/tindral.elf".
    const std::vector<Case> cases = {
        {0, {"Module 1: tindral", "Module 2: libgenpack1.so", "Showing error"}},
        {1, {"finished showing"}},
        {2, {"Saving error in /r/tindral.elf"}},
        {3, {"Saved"}},
        {4, {"Sending email"}},
        {5, {"Sent email"}},
        {8, {"Quitting"}},
    };
    for (const Case& c : cases) {
        LogCapture log("crash_actions.txt");
        ReportFixture fixture;
        // Starts as false, so that a true afterwards can only come from the handler.
        bool go_on = false;
        OnCrashAction(fixture.report, c.action, go_on);
        EXPECT_TRUE(go_on);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.Holds(line + "\r\n")) << c.action << ": " << log.Text();
    }
}

TEST(CrashHandlersTest, AnActionWithoutAStageLogsNothing) {
    LogCapture log("crash_action_6.txt");
    ReportFixture fixture;
    bool go_on = false;
    // Action 6 is not among the logged stages above, yet the handler must still set go_on.
    OnCrashAction(fixture.report, 6, go_on);
    EXPECT_TRUE(go_on);
    EXPECT_EQ(log.Text(), "");
}

TEST(CrashHandlersTest, AFailedActionLogsStarsAndWhatFailed) {
    struct Case {
        int32_t action;
        const char* text;
    };
    for (const Case& c : {Case{0, "Failed to show"}, Case{2, "Failed to save"},
                          Case{3, "Failed to complete save"}, Case{8, "Failed to quit"}}) {
        LogCapture log("crash_failed.txt");
        ReportFixture fixture;
        OnCrashActionFailed(fixture.report, c.action);
        EXPECT_TRUE(log.Holds("***")) << c.action;
        EXPECT_TRUE(log.Holds(std::string(c.text) + "\r\n")) << log.Text();
    }
    LogCapture log("crash_failed_6.txt");
    ReportFixture fixture;
    // Action 6 has no failure text, so its log stops at the stars, with no words and no line end
    // after them.
    OnCrashActionFailed(fixture.report, 6);
    const std::string text = log.Text();
    EXPECT_EQ(text.substr(text.size() - 3), "***");
    EXPECT_EQ(text.find("\r\n"), std::string::npos);
}

TEST(CrashHandlersTest, WithLoggingOffNothingIsWrittenAndTheReporterGoesOn) {
    LogCapture log("crash_log_off.txt", false);
    ReportFixture fixture;
    bool go_on = false;
    OnCrashNoticed(fixture.report, go_on);
    EXPECT_TRUE(go_on);
    for (const int32_t action : {0, 1, 2, 3, 8}) {
        // Reset for each action, or the true left by the one before would pass for this one's
        // answer.
        go_on = false;
        OnCrashAction(fixture.report, action, go_on);
        EXPECT_TRUE(go_on);
        OnCrashActionFailed(fixture.report, action);
    }
    EXPECT_FALSE(log.Exists());
}

TEST(CrashHandlersTest, NoticingACrashPointsTheReportAtTheCrashFolder) {
    LogCapture log("crash_noticed.txt");
    // The folder has to be set before the crash is noticed: OnCrashNoticed copies it into the
    // options, where it replaces the fixture's "/r".
    CrashReportFolder = u"/home/user/Korvane";
    ReportFixture fixture;
    bool go_on = false;
    OnCrashNoticed(fixture.report, go_on);
    EXPECT_TRUE(go_on);
    EXPECT_EQ(fixture.options.OutputPath, u"/home/user/Korvane");
    EXPECT_TRUE(log.Holds("Korvane Error noticed\r\n"));
    EXPECT_TRUE(log.Holds("Outputpath = /home/user/Korvane\r\n"));
    CrashReportFolder.clear();
}

TEST(CrashHandlersTest, AnExceptionACommandLetEscapeIsLoggedAndShownToTheUser) {
    SetEscapedExceptionLogger(&LogEscapedException);
    for (const bool logging : {true, false}) {
        SCOPED_TRACE(logging);
        LogCapture log("escaped.txt", logging);
        MessageBoxTestMode boxes;
        // The queued answer closes the box without a user. The box must appear whether logging is
        // on or off; only the log line follows the flag.
        boxes.QueueAnswer(mrOk);
        ReportEscapedException(u"Stream write error");
        EXPECT_EQ(log.Holds("Korvane Error noticed: Stream write error\r\n"), logging) << log.Text();
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, u"Stream write error");
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    }
    SetEscapedExceptionLogger(nullptr);
}

class CrashReportTest : public UniqueTempFolderFixture {
protected:
    CrashReportTest() : UniqueTempFolderFixture("crash") {}
    UnicodeString Folder() const { return Utf8ToUtf16(folder_.string()); }
};

[[noreturn]] void Throw() {
    throw std::runtime_error("disk on fire");
}

// Nothing above catches what leaves here.
void ThrowUnhandled() noexcept {
    // An exception that reaches the noexcept boundary ends in std::terminate, which is how a truly
    // unhandled one ends a program.
    Throw();
}

TEST_F(CrashReportTest, AProgramDyingOfAnUnhandledExceptionLogsItsStagesAndLeavesItsReport) {
    LogCapture log("crash_child.txt");
    const UnicodeString folder = Folder();
    // The statement runs in a child process, so the handlers and the folder set inside it never
    // reach the parent and need no clearing. The last argument is matched against the child's
    // error output.
    EXPECT_DEATH(
        {
            StartExceptionHandlingUnit();
            CrashReportFolder = folder;
            ThrowUnhandled();
        },
        "disk on fire");
    EXPECT_TRUE(log.Holds("Korvane Error noticed\r\n"));
    EXPECT_TRUE(log.Holds("Outputpath = " + Utf16ToUtf8(folder) + "\r\n"));
    EXPECT_TRUE(log.Holds("Saved\r\n"));
    EXPECT_TRUE(log.Holds("Quitting\r\n"));
    // The report bears the test program's own name with ".elf" added, in the crash folder.
    const std::string report = test_support::ReadWholeFile(Utf16ToUtf8(folder + u"/core_shell_tests.elf"));
    EXPECT_NE(report.find("disk on fire"), std::string::npos) << report;
}

// Whether Deeper goes on: always, but read at each call, so that the compiler
// neither ends the recursion nor calls it endless.
volatile bool g_go_deeper = true;

// Deeper without end: each frame keeps a buffer the compiler cannot drop.
[[gnu::noinline]] int Deeper(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (!g_go_deeper)
        return frame[0];
    // The addition after the call keeps this frame alive while the deeper ones run. With at least
    // 1024 bytes a frame, a stack of 8 MiB is used up within 8192 calls.
    return Deeper(depth + 1) + frame[0];
}

// A fatal signal may come from inside the heap or from an overflowed stack:
// its handler writes only what was prepared, on a stack of its own, and the
// program still ends by the signal.
TEST_F(CrashReportTest, ASignalAndAStackOverflowEachLeaveTheirReportAndEndTheProgram) {
    // The raised signal arrives with the stack intact. The overflow arrives with none left, so
    // only that case shows that the handler runs on a stack of its own.
    const struct {
        const char* name;
        const char* log;
        void (*crash)();
    } cases[] = {
        {"raised", "crash_signal_raised.txt", [] { std::raise(SIGSEGV); }},
        {"overflow", "crash_signal_overflow.txt", [] { Deeper(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(c.log);
        // Both cases write a report of the same name, so each gets its own folder; otherwise the
        // first report could stand in for a missing second. The folder must exist before the
        // crash, as a report cannot be written into a missing one.
        const UnicodeString folder = Folder() + u"/" + Utf8ToUtf16(c.name);
        std::filesystem::create_directories(Utf16ToUtf8(folder));
        // The child must die of SIGSEGV itself. A handler that wrote its report and then called
        // exit would fail here.
        EXPECT_EXIT(
            {
                StartExceptionHandlingUnit();
                SetCrashReportFolder(folder);
                c.crash();
            },
            ::testing::KilledBySignal(SIGSEGV), "Korvane error: fatal signal 11 \\(Segmentation fault\\)");
        const std::string report =
            test_support::ReadWholeFile(Utf16ToUtf8(folder + u"/core_shell_tests.elf"));
        // The parts span the constant text around the program's folder and the date, so the layout
        // is compared while the values that change from run to run are left out.
        for (const char* part : {"Korvane error report\nProgram: ", "core_shell_tests\nDate: ",
                                 " UTC\nError: fatal signal 11 (Segmentation fault)\nModules:\n"})
            EXPECT_NE(report.find(part), std::string::npos) << report;
        EXPECT_NE(report.find("libkn_platform.so"), std::string::npos) << report;
    }
}

TEST_F(CrashReportTest, AReportThatCannotBeWrittenIsAFailedSave) {
    LogCapture log("crash_unwritable.txt");
    SetCrashHandlers(&OnCrashNoticed, &OnCrashAction, &OnCrashActionFailed);
    // This folder is never created, which makes the save fail. The handlers are set by hand
    // because the test runs in the parent process and not in a dying child.
    CrashReportFolder = Folder() + u"/missing/folder";
    TCrashModuleOptions options;
    TCrashReport report{u"boom", u"tindral", {}, &options};
    EXPECT_FALSE(RunCrashReport(report));
    EXPECT_TRUE(log.Holds("Failed to save\r\n"));
    EXPECT_FALSE(log.Holds("Saved"));
    CrashReportFolder.clear();
    SetCrashHandlers(nullptr, nullptr, nullptr);
}

} // namespace
} // namespace kn
