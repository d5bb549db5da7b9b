// The controller program as a user starts it: a first run in an empty
// documents folder, a second controller turned away, a file named on the
// command line handed to its tool, and the round trip with the real
// zudedevancer, each run offscreen with a dialog script in this test's own
// instance.
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "korvane/tests/readme_quick_start.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kn {
namespace {

using test_support::PumpUntil;
namespace fs = std::filesystem;

constexpr std::uint32_t kCommand = 0x401;

// One started korvane.
struct TRun {
    pid_t pid = 0;
    std::optional<int> status;

    bool Ended() {
        if (status)
            return true;
        int s = 0;
        if (waitpid(pid, &s, WNOHANG) != pid)
            return false;
        status = s;
        return true;
    }
    int ExitCode() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
};

class KorvaneRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/korvane_road";
        fs::remove_all(folder_);
        fs::create_directories(folder_ + "/docs");
        current_tool_var = tt_no_tool_at_all;
        SetupSharedbufSharing();
        SetShellWnd(0);
        SetKNShellInitialised(false);
    }
    void TearDown() override {
        for (TRun& run : runs_)
            if (!run.Ended()) {
                kill(run.pid, SIGKILL);
                waitpid(run.pid, nullptr, 0);
            }
        SetShellWnd(0);
        SetKNShellInitialised(false);
    }
    // Starts korvane (or another copy of it) with the arguments, the
    // dialogs' answers and more environment entries.
    TRun& Start(const std::vector<std::string>& arguments, const std::string& dialogs = "",
                const std::vector<std::string>& more_environment = {}, std::string program = "") {
        // Each run has its own answers, as two programs may run at once.
        const std::string answers = folder_ + "/dialogs" + std::to_string(runs_.size()) + ".txt";
        transcript_ = folder_ + "/transcript" + std::to_string(runs_.size()) + ".txt";
        test_support::WriteFileWhole(answers, dialogs);
        std::vector<std::string> environment;
        // The controller counts a secure-shell login or a display on another
        // machine as remote running, which warns of a slow network; these
        // runs are local whatever session runs the tests.
        std::vector<std::string> left_out{"SSH_CONNECTION=", "SSH_CLIENT=", "DISPLAY="};
        for (const std::string& entry : more_environment)
            left_out.push_back(entry.substr(0, entry.find('=') + 1));
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (std::none_of(left_out.begin(), left_out.end(),
                             [&](const std::string& name) { return entry.starts_with(name); }))
                environment.emplace_back(*e);
        }
        environment.push_back("KORVANE_DIALOG_SCRIPT=" + answers);
        environment.push_back("KORVANE_DIALOG_TRANSCRIPT=" + transcript_);
        environment.push_back("XDG_DOCUMENTS_DIR=" + Docs());
        environment.push_back("KN_STARTED_TOOL_REPORT=" + folder_ + "/started.txt");
        environment.push_back("LC_ALL=en_US.UTF-8");
        environment.insert(environment.end(), more_environment.begin(), more_environment.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (program.empty())
            program = Utf16ToUtf8(ProgramFolder()) + "korvane";
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        runs_.emplace_back();
        EXPECT_EQ(posix_spawn(&runs_.back().pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()),
                  0);
        return runs_.back();
    }
    // Waits until the controller is registered and initialised; a window
    // left by a controller before it does not count.
    bool Ready(TRun& run, HWND earlier = 0) {
        return PumpUntil(
                   [&] {
                       return run.Ended() ||
                              (GetShellWnd() != 0 && GetShellWnd() != earlier && GetKNShellInitialised());
                   },
                   std::chrono::seconds(60)) &&
               !run.Ended();
    }
    // Tells the controller to close and waits for its end.
    int CloseAndWait(TRun& run, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        EXPECT_TRUE(PostMessage(GetShellWnd(), kCommand, 1350, 0));
        EXPECT_TRUE(PumpUntil([&] { return run.Ended(); }, timeout)) << Transcript();
        return run.ExitCode();
    }
    std::string Docs() const { return folder_ + "/docs"; }
    std::string Transcript() const { return test_support::ReadWholeFile(transcript_); }
    std::string TranscriptOf(std::size_t run) const {
        return test_support::ReadWholeFile(folder_ + "/transcript" + std::to_string(run) + ".txt");
    }
    std::string Log() const {
        const std::string bytes = test_support::ReadWholeFile(folder_ + "/run.log");
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return Utf16ToUtf8(units);
    }

    std::string folder_;
    std::string transcript_;
    std::deque<TRun> runs_;
};

TEST_F(KorvaneRoadTest, AFirstRunSetsUpTheSettingsFolderAndASecondControllerIsTurnedAway) {
    // The test's own instance has a suite folder of its own.
    const std::string suite = Docs() + "/kvane8-" + InstanceName();
    TRun& first = Start({});
    ASSERT_TRUE(Ready(first)) << Transcript();
    const UnicodeString info = Utf8ToUtf16(suite + "/settings_folder.txt");
    EXPECT_EQ(TMemIniFile(info).ReadString(u"Settings", u"folder", u""), Utf8ToUtf16(suite));
    EXPECT_TRUE(fs::exists(suite + "/korvane.ini"));
    const HWND registered = GetShellWnd();

    TRun& second = Start({});
    ASSERT_TRUE(PumpUntil([&] { return second.Ended(); }, std::chrono::seconds(20)));
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_EQ(GetShellWnd(), registered);
    EXPECT_FALSE(first.Ended());
    EXPECT_EQ(CloseAndWait(first), 0);
    EXPECT_EQ(GetShellWnd(), 0u);
    // Closing keeps the previous results in the settings folder.
    EXPECT_TRUE(fs::exists(suite + "/history_list.txt"));

    // A settings folder that is gone makes the next start a first run again.
    TMemIniFile rewritten(info);
    rewritten.WriteString(u"Settings", u"folder", Utf8ToUtf16(folder_ + "/gone"));
    rewritten.UpdateFile();
    SetKNShellInitialised(false);
    TRun& again = Start({}, "No\n");
    ASSERT_TRUE(Ready(again)) << Transcript();
    EXPECT_EQ(TMemIniFile(info).ReadString(u"Settings", u"folder", u""), Utf8ToUtf16(suite));
    EXPECT_EQ(CloseAndWait(again), 0);
}

TEST_F(KorvaneRoadTest, AFileNamedOnTheCommandLineGoesToItsTool) {
    const std::string list = folder_ + "/x.lst";
    test_support::WriteFileWhole(list, "list");
    const std::string log = folder_ + "/run.log";
    // The logging notice, then the closing question about the stub's window.
    TRun& run = Start({"/log", log, list}, "OK\nYes\n");
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(folder_ + "/started.txt") || run.Ended(); },
                          std::chrono::seconds(60)))
        << Transcript();
    EXPECT_EQ(test_support::ReadWholeFile(folder_ + "/started.txt"), "tool 0\narg " + list + "\n");
    ASSERT_TRUE(PumpUntil([&] { return Log().find("Korvane Startup request") != std::string::npos; },
                          std::chrono::seconds(10)));
    EXPECT_NE(Log().find("Korvane Startup request for Voxtal:= " + list), std::string::npos) << Log();
    EXPECT_NE(Transcript().find("Logging switched on and can be seen at"), std::string::npos) << Transcript();
    EXPECT_EQ(CloseAndWait(run), 0) << Transcript();
}

TEST_F(KorvaneRoadTest, AFileOfNoToolStartsNothing) {
    const std::string odd = folder_ + "/x.xyz";
    test_support::WriteFileWhole(odd, "odd");
    TRun& run = Start({"/log", folder_ + "/run.log", odd}, "OK\n");
    ASSERT_TRUE(Ready(run)) << Transcript();
    ASSERT_TRUE(PumpUntil([&] { return Transcript().find("Logging switched on") != std::string::npos; },
                          std::chrono::seconds(10)));
    EXPECT_EQ(CloseAndWait(run), 0) << Transcript();
    EXPECT_FALSE(fs::exists(folder_ + "/started.txt"));
    EXPECT_EQ(Log().find("Startup request"), std::string::npos) << Log();
}

TEST_F(KorvaneRoadTest, ToolsAreAnsweredAndOneThatWillNotCloseHoldsTheClosingAtMostThreeSeconds) {
    const std::string log = folder_ + "/run.log";
    TRun& run = Start({"/log", log}, "OK\nYes\n");
    ASSERT_TRUE(Ready(run)) << Transcript();
    ASSERT_TRUE(PumpUntil([&] { return Transcript().find("Logging switched on") != std::string::npos; },
                          std::chrono::seconds(10)));

    // A file viewer that tells of changed settings and of a language choice
    // outside the list, and ignores the command to close.
    const std::string record = folder_ + "/tool.txt";
    const std::string program = Utf16ToUtf8(ProgramFolder()) + "test_tool";
    std::vector<std::string> arguments{program,
                                       "12",
                                       record,
                                       "stay",
                                       "post",
                                       "0x4E8",
                                       std::to_string(42u | 12u << 16),
                                       "-2",
                                       "post",
                                       "0x402",
                                       std::to_string(1230u | 12u << 16),
                                       "-1"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    TRun& partner = runs_.emplace_back();
    ASSERT_EQ(posix_spawn(&partner.pid, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    const auto told = [&](std::uint32_t code) {
        return test_support::ReadWholeFile(record).find("1025 " + std::to_string(code | 16u << 16) + " 16") !=
               std::string::npos;
    };
    ASSERT_TRUE(PumpUntil([&] { return told(233) && told(701); }, std::chrono::seconds(30)))
        << test_support::ReadWholeFile(record);
    EXPECT_EQ(GetToolsOpen(tt_file_viewer), 1);
    EXPECT_NE(Log().find("Korvane asking File Viewer to start up"), std::string::npos) << Log();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CloseAndWait(run), 0) << Transcript();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_LE(waited, std::chrono::seconds(6));
    EXPECT_TRUE(told(1350));
    EXPECT_NE(Transcript().find("File Viewer still openClose Korvane down?"), std::string::npos)
        << Transcript();
    EXPECT_EQ(GetShellWnd(), 0u);
}

TEST_F(KorvaneRoadTest, TindralStartsFromTheControllerAndClosesWithIt) {
    const std::string log = folder_ + "/run.log";
    TRun& run = Start({"/log", log}, "OK\nYes\n");
    ASSERT_TRUE(Ready(run)) << Transcript();
    ASSERT_TRUE(PumpUntil([&] { return Transcript().find("Logging switched on") != std::string::npos; },
                          std::chrono::seconds(10)));

    ASSERT_TRUE(PostMessage(GetShellWnd(), kCommand, 4602 | 1u << 16, 0));
    ASSERT_TRUE(PumpUntil([] { return GetToolsOpen(tt_tindral) == 1; }, std::chrono::seconds(60)))
        << Transcript() << Log();
    // The window may be counted from the first message it speaks, which can
    // come before its registration: the registration is awaited too.
    EXPECT_TRUE(
        PumpUntil([&] { return Log().find("Korvane asking Tindral to start up") != std::string::npos; },
                  std::chrono::seconds(10)))
        << Log();
    // The zudedevancer has shown its window.
    ASSERT_TRUE(PumpUntil([&] { return Log().find("activating main form") != std::string::npos; },
                          std::chrono::seconds(60)));

    EXPECT_EQ(CloseAndWait(run, std::chrono::seconds(60)), 0) << Transcript();
    EXPECT_NE(Transcript().find("Tindral still openClose Korvane down?"), std::string::npos) << Transcript();
    const std::string text = Log();
    const std::size_t closing = text.find("closing Tindral");
    ASSERT_NE(closing, std::string::npos) << text;
    const std::size_t closed = text.find("Tindral has notified itself as closed");
    ASSERT_NE(closed, std::string::npos) << text;
    EXPECT_LT(closing, closed);
    EXPECT_EQ(GetShellWnd(), 0u);
    EXPECT_EQ(GetToolsOpen(tt_tindral), 0);
}

TEST_F(KorvaneRoadTest, TextsChosenForTindralsWizardReachItAndGiveTheZudedevance) {
    // The user, in the controller's chooser once it shows: the texts of the
    // samples' folder, all stored but the archive, OK.
    const std::string controller_steps = folder_ + "/controller_steps.txt";
    test_support::WriteFileWhole(controller_steps,
                                 "wait-button ButtonStore 60\ntype AdvOfficeComboBoxFileSpecs *.txt\n"
                                 "type LMDShellComboBox1 " KN_SAMPLES_DIR "/texts\nenter LMDShellComboBox1\n"
                                 "press ButtonHighlightAll\npress ButtonStore\npress ButtonClose\n");
    TRun& controller =
        Start({"/log", folder_ + "/run.log"}, "OK\nNo\n", {"KORVANE_TEST_DRIVER=" + controller_steps});
    ASSERT_TRUE(Ready(controller)) << Transcript();

    // The user, in tindral: File | New, "Choose Texts Now"; when the texts
    // have come back the wizard's OK is offered; a search word, OK, and the
    // lines of "love" in the grid.
    const std::string tool_steps = folder_ + "/tindral_steps.txt";
    test_support::WriteFileWhole(tool_steps,
                                 "menu 8\npress Choose Texts Now\nwait-button ButtonOK 60\n"
                                 "type ComboBoxSearchWord love\npress OK\nwait-status 0 6 entries "
                                 "60\nclose\n");
    TRun& tool = Start({}, "OK\nNo\n", {"KORVANE_TEST_DRIVER=" + tool_steps},
                       Utf16ToUtf8(ProgramFolder()) + "tindral");
    ASSERT_TRUE(PumpUntil([&] { return tool.Ended(); }, std::chrono::seconds(120))) << TranscriptOf(1);
    EXPECT_EQ(tool.ExitCode(), 0) << TranscriptOf(1) << TranscriptOf(0);
    const std::string tool_transcript = TranscriptOf(1);
    EXPECT_NE(tool_transcript.find("step 6: wait-status 0 6 entries 60"), std::string::npos)
        << tool_transcript;
    EXPECT_EQ(tool_transcript.find("failed"), std::string::npos) << tool_transcript;
    EXPECT_EQ(TranscriptOf(0).find("failed"), std::string::npos) << TranscriptOf(0);
    // The chooser handed over the six texts it stored.
    TFilenameWideStringAndInteger chosen{};
    GetChosenTextFiles(tt_tindral, chosen);
    EXPECT_EQ(chosen.filecount, 6) << Log();
    EXPECT_EQ(CloseAndWait(controller), 0) << TranscriptOf(0);
}

using test_support::FoundIn;

TEST_F(KorvaneRoadTest, TheReadmesQuickStartGivesWhatTheReadmeSays) {
    // What the README tells the user to do, and what it promises.
    const std::string readme = test_support::ReadmeQuickStart(KN_TEST_SOURCE_DIR "/../../README.md");
    const std::string folder = FoundIn(readme, "go to the `([^`]+)` folder of this repository");
    const std::string word = FoundIn(readme, "Type `([^`]+)` into the search-word box");
    const std::string entries = FoundIn(readme, "the status bar counts them \\(\"([0-9]+ entries)\"\\)");
    const std::string formats_box = FoundIn(readme, "a box titled \"Unicode\" says \"([^\"]+)\"");
    ASSERT_FALSE(folder.empty()) << readme;
    ASSERT_FALSE(word.empty()) << readme;
    ASSERT_FALSE(entries.empty()) << readme;
    ASSERT_FALSE(formats_box.empty()) << readme;
    ASSERT_TRUE(fs::is_directory(KN_TEST_SOURCE_DIR "/../../" + folder)) << folder;
    const std::string texts = fs::canonical(KN_TEST_SOURCE_DIR "/../../" + folder).string();

    // The user, in the controller's chooser once it shows: the folder typed
    // into the path box, "highlight", the store arrow, "OK"; the mask stays
    // as the chooser starts.
    const std::string controller_steps = folder_ + "/controller_steps.txt";
    test_support::WriteFileWhole(controller_steps, "wait-button ButtonStore 60\ntype LMDShellComboBox1 " +
                                                       texts +
                                                       "\nenter LMDShellComboBox1\npress ButtonHighlightAll\n"
                                                       "press ButtonStore\npress ButtonClose\n");
    TRun& controller =
        Start({"/log", folder_ + "/run.log"}, "OK\nNo\n", {"KORVANE_TEST_DRIVER=" + controller_steps});
    ASSERT_TRUE(Ready(controller)) << Transcript();

    // The user, in tindral: File | New, "Choose Texts Now", the search word
    // once the texts are back, OK, and the lines in the grid.
    const std::string picture = KN_KORVANE_SHOTS "/readme-quick-start-tindral.png";
    fs::create_directories(KN_KORVANE_SHOTS);
    fs::remove(picture);
    const std::string tool_steps = folder_ + "/tindral_steps.txt";
    test_support::WriteFileWhole(tool_steps, "menu 8\npress Choose Texts Now\nwait-button ButtonOK 60\n"
                                             "type ComboBoxSearchWord " +
                                                 word + "\npress OK\nwait-status 0 " + entries +
                                                 " 60\ngrab " + picture + "\nclose\n");
    TRun& tool = Start({}, "OK\nNo\n", {"KORVANE_TEST_DRIVER=" + tool_steps},
                       Utf16ToUtf8(ProgramFolder()) + "tindral");
    ASSERT_TRUE(PumpUntil([&] { return tool.Ended(); }, std::chrono::seconds(120))) << TranscriptOf(1);
    EXPECT_EQ(tool.ExitCode(), 0) << TranscriptOf(1) << TranscriptOf(0);
    const std::string tool_transcript = TranscriptOf(1);
    EXPECT_NE(tool_transcript.find("wait-status 0 " + entries + " 60"), std::string::npos) << tool_transcript;
    EXPECT_EQ(tool_transcript.find("failed"), std::string::npos) << tool_transcript;
    // The one box on the way is the one the README explains.
    EXPECT_NE(tool_transcript.find("dialog \"Unicode\": " + formats_box + " [OK, Help] -> OK"),
              std::string::npos)
        << tool_transcript;
    EXPECT_EQ(TranscriptOf(0).find("failed"), std::string::npos) << TranscriptOf(0);
    // Every file of the folder was stored and handed over: nothing but
    // texts lies there.
    TFilenameWideStringAndInteger chosen{};
    GetChosenTextFiles(tt_tindral, chosen);
    const auto files = std::distance(fs::directory_iterator(texts), fs::directory_iterator());
    EXPECT_EQ(chosen.filecount, files) << Log();
    EXPECT_TRUE(fs::exists(picture));
    EXPECT_EQ(CloseAndWait(controller), 0) << TranscriptOf(0);
}

TEST_F(KorvaneRoadTest, AControllerKilledWhileAToolRunsLeavesNoLockAndANewOneStarts) {
    TRun& first = Start({});
    ASSERT_TRUE(Ready(first)) << Transcript();
    const HWND killed = GetShellWnd();
    // A file viewer registered with the controller keeps the shared record
    // open, as this test does.
    const std::string record = folder_ + "/tool.txt";
    const std::string tool = Utf16ToUtf8(ProgramFolder()) + "test_tool";
    std::vector<std::string> arguments{tool, "12", record, "stay"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    TRun& partner = runs_.emplace_back();
    ASSERT_EQ(posix_spawn(&partner.pid, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    ASSERT_TRUE(PumpUntil([] { return GetToolsOpen(tt_file_viewer) == 1; }, std::chrono::seconds(30)));

    kill(first.pid, SIGKILL);
    ASSERT_TRUE(PumpUntil([&] { return first.Ended(); }, std::chrono::seconds(20)));
    EXPECT_EQ(GetShellWnd(), killed) << "the killed controller's window stays in the record";

    TRun& second = Start({});
    ASSERT_TRUE(Ready(second, killed)) << Transcript();
    EXPECT_NE(GetShellWnd(), killed);
    EXPECT_FALSE(partner.Ended());
    EXPECT_EQ(CloseAndWait(second), 0) << Transcript();
}

TEST_F(KorvaneRoadTest, AFileOpenedWithKorvaneWhileTheSuiteRunsGoesToItsTool) {
    const std::string log = folder_ + "/run.log";
    TRun& running = Start({"/log", log}, "OK\nYes\n");
    ASSERT_TRUE(Ready(running)) << Transcript();
    ASSERT_TRUE(PumpUntil([&] { return Transcript().find("Logging switched on") != std::string::npos; },
                          std::chrono::seconds(10)));
    const HWND registered = GetShellWnd();

    const std::string list = folder_ + "/opened_later.lst";
    test_support::WriteFileWhole(list, "list");
    TRun& second = Start({list});
    ASSERT_TRUE(PumpUntil([&] { return second.Ended(); }, std::chrono::seconds(20)));
    EXPECT_EQ(second.ExitCode(), 0);
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(folder_ + "/started.txt"); }, std::chrono::seconds(30)))
        << Log();
    EXPECT_EQ(test_support::ReadWholeFile(folder_ + "/started.txt"), "tool 0\narg " + list + "\n");
    EXPECT_NE(Log().find("External request: " + list), std::string::npos) << Log();
    EXPECT_EQ(GetShellWnd(), registered);
    EXPECT_FALSE(running.Ended());
    EXPECT_EQ(CloseAndWait(running), 0) << Transcript();
}

TEST_F(KorvaneRoadTest, ACommandLineNameTooLongToHandOnIsRefusedNotCut) {
    const std::string deep = folder_ + "/" + std::string(150, 'd');
    fs::create_directories(deep);
    const std::string list = deep + "/" + std::string(150, 'n') + ".lst";
    test_support::WriteFileWhole(list, "list");
    TRun& run = Start({list}, "OK\n");
    ASSERT_TRUE(Ready(run)) << Transcript();
    ASSERT_TRUE(PumpUntil([&] { return Transcript().find("at most 260") != std::string::npos; },
                          std::chrono::seconds(10)))
        << Transcript();
    EXPECT_NE(Transcript().find(list), std::string::npos) << Transcript();
    EXPECT_EQ(CloseAndWait(run), 0) << Transcript();
    EXPECT_FALSE(fs::exists(folder_ + "/started.txt"));
}

TEST_F(KorvaneRoadTest, TheControllerStartsFromADeepFolder) {
    // A copy of the program in a folder whose path is longer than any one
    // name may be.
    std::string deep = folder_ + "/program";
    for (int i = 0; i < 3; ++i)
        deep += "/" + std::string(100, char('a' + i));
    fs::create_directories(deep);
    // The program and the settings file that lies beside it.
    for (const char* name : {"korvane", "korvane.ini"}) {
        std::error_code error;
        fs::create_hard_link(Utf16ToUtf8(ProgramFolder()) + name, deep + "/" + name, error);
        if (error)
            fs::copy_file(Utf16ToUtf8(ProgramFolder()) + name, deep + "/" + name);
    }
    TRun& run = Start({}, "", {}, deep + "/korvane");
    ASSERT_TRUE(Ready(run)) << Transcript();
    EXPECT_EQ(CloseAndWait(run), 0) << Transcript();
}

TEST_F(KorvaneRoadTest, AFailureToStartIsReportedNotAnAbort) {
    // Another instance, whose runtime folder is taken by a plain file: the
    // main window cannot get its handle.
    const std::string instance = InstanceName() + "x";
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    test_support::WriteFileWhole(runtime + "/korvane-" + EscapedNamePart(instance), "taken");
    TRun& run = Start({}, "OK\n", {"KORVANE_INSTANCE=" + instance});
    ASSERT_TRUE(PumpUntil([&] { return run.Ended(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(WIFEXITED(*run.status)) << "ended by signal " << WTERMSIG(*run.status);
    EXPECT_EQ(run.ExitCode(), 1);
    EXPECT_NE(Transcript().find("not a real folder"), std::string::npos) << Transcript();
}

} // namespace
} // namespace kn
