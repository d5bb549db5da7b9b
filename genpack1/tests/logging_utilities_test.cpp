/*
 * Tests the run log through the files it leaves behind, comparing bytes or decoded UTF-16 text.
 * The RunLog fixture points the process-wide log settings at a file in its own folder, switches
 * logging on and undoes this afterwards. Writes by other processes come from a partner program
 * that is spawned with the log path, a tool number and a text, then awaited with a time limit. The
 * cases cover tags, line ends, sections, texts queued during a write, shutdown order, and failures
 * that switch logging off.
 */
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/win/instance.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kn {
namespace {

namespace fs = std::filesystem;

std::string Marked(const std::u16string& text) {
    // The bytes FF FE are the UTF-16 little-endian byte order mark expected once, at the start of
    // a log.
    return "\xFF\xFE" + Utf16LeBytes(text);
}

std::string ReadBytes(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a missing log shows up as a
    // mismatch rather than an exception.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string ReadText(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    std::u16string text;
    // Starts at 2 to skip the mark without checking it, and joins low byte first: 61 00 becomes
    // u'a'. The casts to unsigned char keep bytes above 7F from being sign-extended. A second mark
    // further on would stay in the text as U+FEFF.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

fs::path PartnerPath() {
    // The partner is looked up beside the running test binary, so the working directory does not
    // matter, but both must be built into the same folder.
    return fs::read_symlink("/proc/self/exe").parent_path() / "kn_partner_log";
}

pid_t StartPartner(const std::vector<std::string>& args) {
    std::vector<std::string> all{PartnerPath().string()};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of "all", so that vector must be complete before this loop and
    // stay unchanged until the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, hence the test against 0.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// The partner's exit code, or -1 when it did not end within ten seconds.
int WaitForPartner(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the partner still runs, and the loop polls again
        // after 5 ms. A partner ended by a signal also gives -1.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The blocking wait after the kill reaps the process, so no zombie remains.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

int RunPartner(const std::vector<std::string>& args) {
    const pid_t pid = StartPartner(args);
    return pid < 0 ? -1 : WaitForPartner(pid);
}

// Gives each test a fresh log path with logging on and the tool set to 13, whose tag "(CC): " the
// expected texts contain.
class RunLog : public UniqueTempFolderFixture {
protected:
    RunLog() : UniqueTempFolderFixture("log") {}
    void SetUp() override {
        UniqueTempFolderFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before folder_ is used.
        if (HasFatalFailure())
            return;
        log_ = folder_ / "KNlog.txt";
        saved_tool_ = current_tool_var;
        current_tool_var = static_cast<decltype(current_tool_var)>(13);
        SetLogFilename(Utf8ToUtf16(log_.string()));
        global_keeping_log = true;
    }
    void TearDown() override {
        // Logging goes off first, so nothing is written while the name, the probe and the tool are
        // reset.
        global_keeping_log = false;
        SetLogFilename(u"");
        SetLogWriteProbe(nullptr);
        current_tool_var = saved_tool_;
        UniqueTempFolderFixture::TearDown();
    }

    fs::path log_;
    decltype(current_tool_var) saved_tool_{};
};

TEST_F(RunLog, FirstWriteCreatesTheFileWithItsMark) {
    AddToLogFile(u"start");
    EXPECT_EQ(ReadBytes(log_), Marked(u"(CC): start\r\n"));
}

TEST_F(RunLog, AnotherProgramAppendsWithItsOwnTagAndNoSecondMark) {
    AddToLogFile(u"start");
    // The partner's arguments are the log path, the tool number and the text; 9 yields the tag
    // "(CA): ".
    ASSERT_EQ(RunPartner({log_.string(), "9", "from the profiler"}), 0);
    EXPECT_EQ(ReadBytes(log_), Marked(u"(CC): start\r\n(CA): from the profiler\r\n"));
}

// Four processes write 50 lines each, which makes the 200 expected below. The lines are identical,
// so the order in which the processes interleave does not matter, while a lost, torn or extra line
// does.
TEST_F(RunLog, ProgramsStartingTogetherWriteOneMarkAndLoseNoLine) {
    std::vector<pid_t> partners;
    for (int i = 0; i < 4; ++i)
        partners.push_back(StartPartner({log_.string(), "9", "line", "50"}));
    for (pid_t pid : partners) {
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForPartner(pid), 0);
    }
    const std::string bytes = ReadBytes(log_);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string expected;
    for (int i = 0; i < 200; ++i)
        expected += u"(CA): line\r\n";
    EXPECT_EQ(ReadText(log_), expected);
}

TEST_F(RunLog, TextWithoutLineEndSharesTheLineWithTheNext) {
    AddToLogFile(u"a", false);
    AddToLogFile(u"b");
    // The tag is written per call, not per line, so it also appears in the middle of a line.
    EXPECT_EQ(ReadText(log_), u"(CC): a(CC): b\r\n");
}

TEST_F(RunLog, EachToolWritesItsTag) {
    const struct {
        int tool;
        std::u16string tag;
    } cases[] = {{0, u"(W): "},    {1, u"(C): "},    {2, u"(K): "},   {3, u"(CHRG): "}, {4, u"(CGR): "},
                 {5, u"(VA): "},   {6, u"(\?\?)"},   {7, u"(MP): "},  {8, u"(FU): "},   {9, u"(CA): "},
                 {10, u"(LNG): "}, {11, u"(API): "}, {12, u"(FV): "}, {13, u"(CC): "},  {14, u"(\?\?)"},
                 {15, u"(TXC): "}, {16, u"(KN8): "}, {17, u"(\?\?)"}, {200, u"(\?\?)"}};
    std::u16string expected;
    for (const auto& c : cases) {
        current_tool_var = static_cast<decltype(current_tool_var)>(c.tool);
        AddToLogFile(u"x");
        expected += c.tag + u"x\r\n";
    }
    EXPECT_EQ(ReadText(log_), expected);
}

TEST_F(RunLog, DetailLogGetsTagTextAndLineEnd) {
    const fs::path detail = folder_ / "detail.txt";
    AddToDetailLogFile(Utf8ToUtf16(detail.string()), u"detail");
    EXPECT_EQ(ReadBytes(detail), Marked(u"(CC): detail\r\n"));
    // The detail text goes to its own file and must not create the main log as a side effect.
    EXPECT_FALSE(fs::exists(log_));
}

TEST_F(RunLog, NothingIsCreatedWhileLoggingIsOffOrUnnamed) {
    global_keeping_log = false;
    for (int i = 0; i < 5; ++i)
        AddToLogFile(u"ignored");
    StartNewLogSection(u"x");
    AddToDetailLogFile(Utf8ToUtf16((folder_ / "detail.txt").string()), u"ignored");

    global_keeping_log = true;
    SetLogFilename(u"");
    AddToLogFile(u"ignored");
    AddToDetailLogFile(u"", u"ignored");

    EXPECT_TRUE(fs::is_empty(folder_));
    // An empty name merely skips the write; unlike a failed write, it leaves the switch on.
    EXPECT_TRUE(global_keeping_log);
}

// The date and time part is read back and compared with the clock around the call.
void ExpectSectionHead(const std::u16string& text, const std::u16string& head, TDateTime before,
                       TDateTime after) {
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Ensures there is room for the final line end, so that the length subtracted below cannot
    // wrap round.
    ASSERT_GE(text.size(), head.size() + 2);
    EXPECT_EQ(text.substr(text.size() - 2), u"\r\n");
    const std::u16string when = text.substr(head.size(), text.size() - head.size() - 2);
    const UnicodeString format = FormatSettings.ShortDateFormat + u" " + FormatSettings.LongTimeFormat;
    // The clock may tick over during the call, so the time just before and the time just after are
    // both accepted.
    EXPECT_TRUE(when == FormatDateTime(format, before) || when == FormatDateTime(format, after))
        << Utf16ToUtf8(when);
}

TEST_F(RunLog, SectionHeadWithCompilationText) {
    const TDateTime before = Now();
    StartNewLogSection(u"build 42");
    const TDateTime after = Now();
    // The sentence is made of two writes, the first without a line end, which is why a second tag
    // stands before LOG STARTED.
    ExpectSectionHead(ReadText(log_),
                      u"(CC): **********\r\n(CC): Compilation build 42. (CC): LOG STARTED at ", before,
                      after);
}

TEST_F(RunLog, SectionHeadWithoutCompilationText) {
    const TDateTime before = Now();
    StartNewLogSection();
    const TDateTime after = Now();
    ExpectSectionHead(ReadText(log_), u"(CC): **********\r\n(CC): LOG STARTED at ", before, after);
}

TEST_F(RunLog, LineArrivingDuringAWriteIsWrittenWithTheNext) {
    // Being static, the counter can be used by the lambda without a capture. It is reset below so
    // that a repeated run starts from zero.
    static int arrivals;
    arrivals = 0;
    SetLogWriteProbe([] {
        // Only the first probe call adds a text. Otherwise each write would queue another one and
        // the expected text would not settle.
        if (arrivals++ == 0)
            AddToLogFile(u"arrived");
    });
    AddToLogFile(u"first");
    EXPECT_EQ(ReadText(log_), u"(CC): first\r\n");
    AddToLogFile(u"second");
    // The queued text comes out ahead of the next line, without a tag and followed by two blank
    // lines.
    EXPECT_EQ(ReadText(log_), u"(CC): first\r\narrived\r\n\r\n\r\n(CC): second\r\n");
}

TEST_F(RunLog, UnitsStopInOrderAndTheQueueIsWrittenLast) {
    // The fourth argument is the number of lines, and "queue" makes the partner add texts while it
    // writes.
    ASSERT_EQ(RunPartner({log_.string(), "9", "last", "1", "queue"}), 0);
    const std::u16string text = ReadText(log_);
    const size_t ziv = text.find(u"(CA): quit zivudavu, ");
    const size_t ruz = text.find(u"(CA): quit myRuZadav\r\n");
    ASSERT_NE(ziv, std::u16string::npos) << Utf16ToUtf8(text);
    ASSERT_NE(ruz, std::u16string::npos) << Utf16ToUtf8(text);
    EXPECT_LT(ziv, ruz);
    // Each queued text is written with the next write; the one left when the
    // program ends is written alone by the stopping log, after everything else.
    EXPECT_EQ(text.substr(0, 26), u"(CA): last\r\nq1\r\n\r\n\r\n(CA): ");
    // The line "quit myRuZadav" itself matches this search, at ruz. The strict comparison below
    // therefore fails unless another match follows it, which the leftover queued text provides.
    const size_t tail = text.rfind(u"(CA): q");
    ASSERT_NE(tail, std::u16string::npos);
    EXPECT_GT(tail, ruz);
    EXPECT_EQ(text.substr(text.size() - 4), u"\r\n\r\n");
}

TEST_F(RunLog, FailedWriteSwitchesLoggingOffUntilSetAgain) {
    fs::create_directory(log_); // a folder cannot be written as a file
    EXPECT_NO_THROW(AddToLogFile(u"lost"));
    EXPECT_FALSE(global_keeping_log);

    const fs::path other = folder_ / "other.txt";
    // A new name alone does not bring logging back; the flag must be set again as well.
    SetLogFilename(Utf8ToUtf16(other.string()));
    AddToLogFile(u"still off");
    EXPECT_FALSE(fs::exists(other));

    global_keeping_log = true;
    AddToLogFile(u"on again");
    EXPECT_EQ(ReadText(other), u"(CC): on again\r\n");
}

// A read-only file refuses the append. Root may write to any file, so under
// root the write is made by a child that has given up its privileges.
TEST_F(RunLog, ReadOnlyLogFileSwitchesLoggingOff) {
    // mkdtemp fills in the X characters in place, so the template must be a writable string.
    std::string templ = "/tmp/kn_rolog_XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    const fs::path folder = templ;
    // mkdtemp makes the folder accessible to its owner only. Without this the child, once it has
    // changed user, could not reach the file, and the write would fail for the wrong reason.
    chmod(folder.c_str(), 0755);
    const fs::path file = folder / "KNlog.txt";
    { std::ofstream(file, std::ios::binary) << Marked(u"(CC): old\r\n"); }
    // The block above has closed the stream, so the old line is on disk before the file turns
    // read-only.
    chmod(file.c_str(), 0444);
    SetLogFilename(Utf8ToUtf16(file.string()));

    // The child gets a copy of memory, so the flag it switches off stays on in the parent, and the
    // outcome has to travel back as an exit code.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(3);
        bool raised = false;
        try {
            AddToLogFile(u"refused");
        } catch (...) {
            raised = true;
        }
        // _exit ends the child at once, without running the remaining tests or flushing output
        // buffers copied from the parent.
        _exit(raised ? 2 : (global_keeping_log ? 1 : 0));
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: logging stayed on, 2: raised, 3: could not drop root";
    EXPECT_EQ(ReadText(file), u"(CC): old\r\n");
    fs::remove_all(folder);
}

// A link planted where the log is named never carries the log's lines into
// the file it points to, whether that file exists or not.
TEST_F(RunLog, ALinkInPlaceOfTheLogIsNotFollowed) {
    const fs::path victim = folder_ / "victim.txt";
    { std::ofstream(victim, std::ios::binary) << "mine"; }
    fs::create_symlink(victim, log_);
    AddToLogFile(u"line");
    EXPECT_FALSE(global_keeping_log);
    EXPECT_EQ(ReadBytes(victim), "mine");

    const fs::path missing = folder_ / "missing.txt";
    // Here the target does not exist, and an ordinary creating open would follow the link and make
    // it.
    const fs::path dangling = folder_ / "dangling.txt";
    fs::create_symlink(missing, dangling);
    SetLogFilename(Utf8ToUtf16(dangling.string()));
    // The refused write above switched logging off; without this line the second check would pass
    // without trying to write.
    global_keeping_log = true;
    AddToLogFile(u"line");
    EXPECT_FALSE(global_keeping_log);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(RunLog, ClearLogFileDeletesTheFile) {
    AddToLogFile(u"x");
    ASSERT_TRUE(fs::exists(log_));
    ClearLogFile();
    EXPECT_FALSE(fs::exists(log_));
    // The file is already gone, so clearing again must be harmless, as must clearing with an empty
    // name. The log name survives, as the last check shows.
    EXPECT_NO_THROW(ClearLogFile());
    EXPECT_NO_THROW(ClearLogFile(u""));
    EXPECT_EQ(GetLogFilename(), Utf8ToUtf16(log_.string()));
}

} // namespace
} // namespace kn
