/*
 * Checks how a tool and its controller exchange commands, how a tool program is started and waited
 * for, and a set of small shell helpers. A command packs the tool number and a code into one
 * value, and a tool makes its own window known to the controller ahead of it. The start tests
 * launch real programs that report their arguments in a file, or replace the clock or the starter
 * to reach the timeout and failure paths. The current tool, the window handles and the settings
 * are process-wide, so the order in which a test sets them decides what a call may do.
 */
#include "core/shell/kvane_minimal.h"
#include "core/shell/tests/log_capture.h"
#include "core/shell/tests/shell_fixture.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/message_box.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

using test_support::Line;
using test_support::Lines;
using test_support::ReadWholeFile;
using test_support::ShellFixture;
using test_support::WaitUntil;

class KvaneMinimalTest : public ShellFixture {};

TEST(CodeAndToolTest, PutsTheToolNumberAboveTheCode) {
    // The current tool is shared by the whole process, so it is saved here and restored after the
    // cases.
    const tool_type saved = current_tool_var;
    struct Case {
        tool_type tool;
        uint16_t code;
        uint32_t expected;
    };
    // The tool number is shifted up 16 bits: tool 1 with 6104 gives 65536 + 6104 = 71640. The last
    // case uses the largest code, 0xFFFF, which fills the low half without changing tool 16 above
    // it.
    for (const Case& c : {Case{tt_tindral, 6104, 71640}, Case{tt_language_chooser, 1230, 656590},
                          Case{tt_language_chooser, 5640, 661000}, Case{tt_shell, 0xFFFF, 0x10FFFF}}) {
        current_tool_var = c.tool;
        EXPECT_EQ(CodeAndTool(c.code), c.expected) << int(c.tool) << " " << c.code;
    }
    current_tool_var = saved;
}

TEST_F(KvaneMinimalTest, ACommandWithAValueFollowsTheSpeakingWindow) {
    StartFakeController();
    EXPECT_TRUE(PostControllerValue(1230, 7));
    ASSERT_TRUE(ControllerReceived(2));
    // Message 1026 carries the value 7 where 1025 would carry the sender's window, so it is the
    // 0x4E4 line ahead of it that names the window.
    EXPECT_EQ(ControllerMessages(), (std::vector<std::string>{Line(0x4E4, 10, own_), Line(1026, 656590, 7)}));
}

TEST_F(KvaneMinimalTest, AnnouncingAndForgettingTheOwnWindowReachTheController) {
    StartFakeController();
    AnnounceOwnWindow();
    EXPECT_EQ(GetActiveMainToolWindow(tt_language_chooser), own_);
    test_support::LogCapture log("forget_window.txt");
    ForgetOwnWindow();
    // The global handle is 0 afterwards, yet the 1636 message below still carries own_, so the
    // handle has to be used before it is cleared.
    EXPECT_EQ(global_own_HWnd, 0u);
    EXPECT_TRUE(log.Holds("unset langdef.exe main window and quit kvane_minimal\r\n")) << log.Text();
    ASSERT_TRUE(ControllerReceived(2));
    EXPECT_EQ(ControllerMessages(), (std::vector<std::string>{Line(1635, 10, own_), Line(1636, 10, own_)}));
}

TEST_F(KvaneMinimalTest, CommandsThatMayNotGoToTheControllerPostNothing) {
    StartFakeController();
    // No controller window.
    SetShellWnd(0);
    EXPECT_FALSE(PostControllerCommand(6104));
    EXPECT_FALSE(PostControllerValue(6104, 1));
    // No window of its own.
    SetShellWnd(controller_);
    global_own_HWnd = 0;
    EXPECT_FALSE(PostControllerCommand(6104));
    // The controller itself, owning the controller window.
    global_own_HWnd = own_;
    // As tt_shell the process is the controller, and posting would send the command to its own
    // window.
    current_tool_var = tt_shell;
    SetShellWnd(own_);
    EXPECT_FALSE(PostControllerCommand(6104));
    EXPECT_FALSE(PostControllerValue(6104, 1));

    // The first command allowed again is the first the controller sees.
    current_tool_var = tt_language_chooser;
    SetShellWnd(controller_);
    EXPECT_TRUE(PostControllerCommand(1));
    // Two messages, the speaking line and code 1 as 655360 + 1, show that none of the refused
    // calls left anything behind.
    ASSERT_TRUE(ControllerReceived(2));
    EXPECT_EQ(ControllerMessages(),
              (std::vector<std::string>{Line(0x4E4, 10, own_), Line(1025, 655361, own_)}));
    // The condition stays false, so this pumps for the full millisecond and gives a message
    // wrongly posted to own_ the chance to show up in received_.
    test_support::PumpUntil([] { return false; }, std::chrono::milliseconds(1));
    EXPECT_TRUE(received_.empty());
}

TEST_F(KvaneMinimalTest, AnOwnCommandWaitsInTheQueueForTheYieldRoutine) {
    EXPECT_TRUE(PostOwnCommand(5640));
    // Nothing arrives during the call itself: the command is posted, and MyYieldProcess has to run
    // before the window gets it. Code 5640 arrives as 655360 + 5640 = 661000.
    EXPECT_TRUE(received_.empty());
    const bool delivered = WaitUntil([&] {
        MyYieldProcess();
        return !received_.empty();
    });
    ASSERT_TRUE(delivered);
    EXPECT_EQ(received_, (std::vector<test_support::Received>{{1025u, 661000u, int32_t(own_)}}));
}

// ---------------------------------------------------------------------------
// Starting programs

int g_yields = 0;
void CountYield() {
    ++g_yields;
}

// A yield handler that counts, for as long as the object lives.
class CountingYield {
public:
    // The old handler is copied in the initializer list, before the body replaces it, and the
    // destructor restores it even when an assertion leaves the test early.
    CountingYield() : saved_(Global_YieldProcessProc) {
        g_yields = 0;
        Global_YieldProcessProc = TYieldProcessProc::Function<&CountYield>();
    }
    ~CountingYield() { Global_YieldProcessProc = saved_; }

private:
    TYieldProcessProc saved_;
};

class StartToolProgramTest : public ShellFixture {
protected:
    // The base class goes first because Report builds its name with the fixture's Path. The
    // variable must be set before a program starts, since the child takes its environment at that
    // moment.
    void SetUp() override {
        ShellFixture::SetUp();
        report_ = std::make_unique<ScopedEnv>("KN_STARTED_TOOL_REPORT", Utf16ToUtf8(Report()));
    }
    void TearDown() override {
        // A started tool that is still writing its report finishes first.
        if (started_)
            WaitUntil([&] { return test_support::FileExists(Utf16ToUtf8(Report())); });
        // The variable is removed after the wait and before the base class tears down, the reverse
        // of SetUp.
        report_.reset();
        ShellFixture::TearDown();
    }
    UnicodeString Report() const { return Path(u"started.txt"); }
    std::vector<std::string> ReportLines() const { return Lines(ReadWholeFile(Utf16ToUtf8(Report()))); }

    std::unique_ptr<ScopedEnv> report_;
    // Tests that launch a program set this. Without it TearDown would wait for a report that
    // nobody writes.
    bool started_ = false;
};

TEST_F(StartToolProgramTest, TheControllerAlreadyRegisteredIsNotStartedAgain) {
    MessageBoxTestMode boxes;
    CountingYield yields;
    // A nonzero shell window is enough to count as registered, so the call succeeds without
    // yielding once.
    SetShellWnd(0x12345601);
    EXPECT_TRUE(StartToolProgram(tt_shell, {}, false, false));
    EXPECT_EQ(g_yields, 0);
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(StartToolProgramTest, AMissingProgramIsRefusedWithoutABox) {
    MessageBoxTestMode boxes;
    // Tool 4's program is not one of the suite's deliverables (tool 3's
    // stands in the folder as the tool frame's test partner).
    ASSERT_FALSE(FileExists(SuiteFilePath(u"concgrid.exe")));
    EXPECT_FALSE(StartToolProgram(tt_KNconcgram, {u"a"}, false, false));
    EXPECT_FALSE(StartToolProgram(tt_KNconcgram, {u"a"}, false, true));
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(StartToolProgramTest, AStartedToolThatAnnouncesItselfEndsTheWaitWithItsArguments) {
    started_ = true;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(StartToolProgram(tt_text_converter, {u"a", u"b c"}, false, false));
    // The limit lies below the 31 seconds after which the wait gives up, so passing it means the
    // announcement ended the wait. The argument with a blank must come back as one line, arg b c.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(GetActiveMainToolWindow(tt_text_converter), 0u);
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"tool 15", "arg a", "arg b c"}));
}

TEST_F(StartToolProgramTest, EveryNameReachesTheStartedToolAsExactlyOneArgument) {
    started_ = true;
    const UnicodeString folder = Path(u"");
    // Names a command line would split or read as switches: with quotes (one
    // that would append the tool's run log to another file), blanks, a
    // leading "-" or "/", a trailing backslash, other scripts, nothing.
    const UnicodeString names[] = {
        folder + u"d\" /log \"" + folder + u"victim.txt\" \"/y.tdr",
        u" two  words ",
        u"-F",
        u"/log",
        u"C:\\dir\\",
        u"a\\\"b\\\\\"",
        u"\"",
        u"Z\u00fcrich \u6771\u4eac \U0001F600.lst",
        u"",
    };
    for (const UnicodeString& name : names) {
        for (const bool as_administrator : {false, true}) {
            // The report of the round before must go first. Otherwise the wait below would be
            // satisfied by the old file and the wrong arguments compared.
            unlink(Utf16ToUtf8(Report()).c_str());
            ASSERT_TRUE(StartToolProgram(tt_text_converter, {name}, false, as_administrator));
            // A start as administrator does not wait for the tool.
            ASSERT_TRUE(WaitUntil([&] { return test_support::FileExists(Utf16ToUtf8(Report())); }));
            // The empty name must still produce an arg line with nothing after it; a dropped
            // argument would leave the tool line alone.
            EXPECT_EQ(ReportLines(), (std::vector<std::string>{"tool 15", "arg " + Utf16ToUtf8(name)}))
                << Utf16ToUtf8(name) << (as_administrator ? " as administrator" : "");
        }
    }
}

TEST_F(StartToolProgramTest, TheMarkerFollowsTheParameters) {
    started_ = true;
    EXPECT_TRUE(StartToolProgram(tt_text_converter, {u"x"}, true, false));
    // The third parameter of StartToolProgram adds 6481 as a last argument, after the caller's
    // own.
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"tool 15", "arg x", "arg 6481"}));
}

int64_t g_now = 0;
// Each reading moves the time on by 100 ms, so the wait runs through its whole limit without
// taking that long.
int64_t SteppingClock() {
    return g_now += 100;
}

TEST_F(StartToolProgramTest, AToolThatNeverAnnouncesEndsTheWaitAfter31WholeSeconds) {
    started_ = true;
    CountingYield yields;
    g_now = 0;
    SetStartWaitClock(&SteppingClock);
    const bool started = StartToolProgram(tt_text_converter, {u"silent"}, false, false);
    SetStartWaitClock(nullptr);
    EXPECT_FALSE(started);
    // The clock was read once at the start and once after each yield.
    EXPECT_EQ(g_now, 31100);
    // The first reading gives 100 and the one after yield n gives 100 + 100n. After 310 yields the
    // clock shows 31100, which is 31000 ms since the start, and there the wait ends.
    EXPECT_EQ(g_yields, 310);
}

TEST_F(StartToolProgramTest, AProgramThatCannotRunShowsCantStart) {
    // Tool 4's program, which is not built, stands in the program's folder
    // as far as the start knows; what it starts is a file of the test's own
    // that is no program at all, so nothing is written beside the programs.
    const UnicodeString program = ProgramFolder() + u"concgrid";
    const UnicodeString stand_in = Path(u"concgrid");
    const std::string path = Utf16ToUtf8(stand_in);
    // Mode 0644 has no execute permission and the content is plain text, so the file exists but
    // cannot be run.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    (void)!write(fd, "text\n", 5);
    close(fd);
    UnicodeString started_name;
    SetToolProgramStarter({[&](const UnicodeString& file) { return file == program; },
                           [&](const UnicodeString& name, const std::vector<UnicodeString>& arguments) {
                               started_name = name;
                               return StartProgram(stand_in, arguments);
                           }});

    MessageBoxTestMode boxes;
    // The answer is queued before the start, so the box that appears finds its reply waiting.
    boxes.QueueAnswer(mrOk);
    const bool started = StartToolProgram(tt_KNconcgram, {}, false, false);
    // The starter's functions refer to locals of this test, so they must be taken out before it
    // returns.
    SetToolProgramStarter({});
    EXPECT_FALSE(started);
    EXPECT_EQ(SuiteFilePath(started_name), program);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    // The file is there but is no program: the box says so under the
    // tool's name, and nothing calls it fatal.
    EXPECT_EQ(shown[0].Title, u"Can't start KNConcGram");
    EXPECT_EQ(shown[0].Text, u"The program " + program + u" is there but did not start.");
}

// ---------------------------------------------------------------------------
// Helpers

class ShellHelpersTest : public ShellFixture {
protected:
    // The settings are read first so that the other fields keep their values, and the old marks
    // are zeroed so that a shorter set leaves none behind. The copy does not check the length:
    // marks must fit in ignore_tags.
    void SetMarkupCharacters(std::u16string_view marks) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.ignore_tags.fill(0);
        std::copy(marks.begin(), marks.end(), settings.ignore_tags.begin());
        SetTextSettings(settings);
    }
};

TEST_F(ShellHelpersTest, QuotesTheFirstOccurrenceOfEachMarkupCharacter) {
    SetMarkupCharacters(u"<>");
    struct Case {
        const char16_t* text;
        const char16_t* quoted;
        bool contains;
    };
    // Each mark is quoted once, at its first place: in x<y>z<w the first < and the > get quotes,
    // and the second < stays as it is.
    for (const Case& c :
         {Case{u"x<y>z<w", u"x\"<\"y\">\"z<w", true}, Case{u"a<b>c", u"a\"<\"b\">\"c", true},
          Case{u"a>b", u"a\">\"b", true}, Case{u"plain", u"plain", false}, Case{u"", u"", false}}) {
        EXPECT_EQ(QuoteTagMarkChars(c.text), c.quoted) << Utf16ToUtf8(c.text);
        EXPECT_EQ(ContainsTagMarkChar(c.text), c.contains) << Utf16ToUtf8(c.text);
    }
}

TEST_F(ShellHelpersTest, NoMarkupCharactersLeaveTheTextAlone) {
    SetMarkupCharacters(u"");
    EXPECT_EQ(QuoteTagMarkChars(u"x<y>"), u"x<y>");
    EXPECT_FALSE(ContainsTagMarkChar(u"x<y>"));
}

TEST_F(ShellHelpersTest, HelpAddressEndsWithTheContext) {
    for (const int context : {2500, 1300}) {
        const UnicodeString url = HelpContextURL(context);
        const UnicodeString ending = u"index.html?contextid=" + IntToStr(context);
        // The sizes are unsigned, so without this check a short address would make the subtraction
        // below wrap around.
        ASSERT_GE(url.size(), ending.size());
        EXPECT_EQ(url.substr(url.size() - ending.size()), ending);
    }
}

TEST_F(ShellHelpersTest, KeyPressModeFollowsTheTypingModeMarks) {
    struct Case {
        bool typing_in;
        bool set_categories;
        TKeyPressMode expected;
    };
    // When both menu items are checked, typing in wins over setting categories.
    for (const Case& c : {Case{false, false, editing_data}, Case{false, true, setting_categories},
                          Case{true, false, typing_in}, Case{true, true, typing_in}}) {
        SetMenuItemChecked(176, c.typing_in);
        SetMenuItemChecked(177, c.set_categories);
        EXPECT_EQ(CurrentKeyPressMode(), c.expected) << c.typing_in << c.set_categories;
    }
}

TEST_F(ShellHelpersTest, TheBugReportNamesTheLastStep) {
    NoteCurrentStep(u"reading", u"Started");
    NoteCurrentStep(u"allocating memory", u"AllocationDone");
    // The second note replaces both parts of the first, so neither reading nor Started appears.
    EXPECT_EQ(BugReportText(), u"error type= allocating memory at AllocationDone");
}

TEST_F(ShellHelpersTest, ListCaseSensitivityComesFromTheToolsListSettings) {
    SetLemmaListSettings(tt_tindral, TLemmaListSettingsRec{cs_sensitive});
    TStoplistSettingsRec stop = GetStopListSettings(tt_tindral);
    stop.case_sensitivity = cs_sensitive;
    SetStopListSettings(tt_tindral, stop);
    // Lemma and stop lists follow the settings made for this tool, while match and relation give
    // cs_anyhow. The last line asks for another tool, which the lemma setting above must not
    // affect.
    EXPECT_EQ(GetLemmaMatchStopCaseSensitivity(as_lemma, tt_tindral), cs_sensitive);
    EXPECT_EQ(GetLemmaMatchStopCaseSensitivity(as_match, tt_tindral), cs_anyhow);
    EXPECT_EQ(GetLemmaMatchStopCaseSensitivity(as_stop, tt_tindral), cs_sensitive);
    EXPECT_EQ(GetLemmaMatchStopCaseSensitivity(as_relation, tt_tindral), cs_anyhow);
    EXPECT_EQ(GetLemmaMatchStopCaseSensitivity(as_lemma, tt_devodore), cs_anyhow);
}

TEST_F(ShellHelpersTest, TheRunLogIsOnOnlyWhenWantedAndItsFileExists) {
    const bool saved_log = global_keeping_log;
    const UnicodeString saved_name = GetLogFilename();
    const UnicodeString existing = Path(u"KNlog.txt");
    // The file is empty, which is enough: its existence counts, not its content.
    Write(u"KNlog.txt", "");
    struct Case {
        bool wanted;
        UnicodeString name;
        bool expected;
    };
    for (const Case& c : {Case{true, existing, true}, Case{true, Path(u"missing.txt"), false},
                          Case{false, existing, false}, Case{true, u"", false}}) {
        SetTheLogFileName(c.name.c_str());
        SetLogging(c.wanted);
        // The flag starts as the opposite of what is expected, so a call that left it untouched
        // would fail in every case.
        global_keeping_log = !c.expected;
        SetupLoggingFromSettings();
        EXPECT_EQ(global_keeping_log, c.expected) << Utf16ToUtf8(c.name);
        // Switching the log off does not lose the name, even when the file is missing.
        EXPECT_EQ(GetLogFilename(), c.name);
    }
    SetLogFilename(saved_name);
    global_keeping_log = saved_log;
}

} // namespace
} // namespace kn

namespace kn {
namespace {

using test_support::Line;
using test_support::ShellFixture;

class PostCommandToWindowTest : public ShellFixture {};

TEST_F(PostCommandToWindowTest, TheControllerPostsTheCommandAloneWithItsOwnWindow) {
    // The fake controller stands for a tool window here; this process is the
    // controller, owning the window the shared record names.
    StartFakeController(true);
    current_tool_var = tt_shell;
    SetShellWnd(own_);
    EXPECT_TRUE(PostCommandToWindow(controller_, 701));
    // A zero window and the process's own window are both refused, and the count of one message
    // below confirms it.
    EXPECT_FALSE(PostCommandToWindow(0, 701));
    EXPECT_FALSE(PostCommandToWindow(own_, 701));
    ASSERT_TRUE(ControllerReceived(1));
    // The shift binds tighter than the bar, so this is 701 with tool 16 in the high half, 1049277.
    // No 0x4E4 line comes ahead of it, unlike in a tool.
    EXPECT_EQ(ControllerMessages(), (std::vector<std::string>{Line(1025, 701 | 16 << 16, own_)}));
    EXPECT_TRUE(received_.empty());
}

TEST_F(PostCommandToWindowTest, AToolRegistersBeforeItsCommand) {
    StartFakeController(true);
    std::vector<test_support::Received> got;
    // The partner window belongs to this process, so its messages are gathered in got when the
    // queue is yielded, while the fake controller gathers its own separately.
    const HWND partner = AllocateHWnd([&](TMessage& m) { got.emplace_back(m.Msg, m.WParam, m.LParam); });
    SetShellWnd(controller_);
    EXPECT_TRUE(PostCommandToWindow(partner, 233));
    // For a tool the refused target is the controller window. The registration still goes there,
    // and the command goes to the partner.
    EXPECT_FALSE(PostCommandToWindow(controller_, 233));
    ASSERT_TRUE(ControllerReceived(1));
    EXPECT_EQ(ControllerMessages(), (std::vector<std::string>{Line(0x4E4, 10, own_)}));
    EXPECT_TRUE(test_support::WaitUntil([&] {
        MyYieldProcess();
        return !got.empty();
    }));
    // The last value is the controller's window, not own_, and the code is 233 with tool 10 above
    // it, 655593.
    EXPECT_EQ(got, (std::vector<test_support::Received>{{1025u, 233u | 10u << 16, int32_t(controller_)}}));
    DeallocateHWnd(partner);
}

} // namespace
} // namespace kn
