// The suite's windows as a user meets them: each program started on an X
// server of the test's own with a window manager, which puts a frame (the
// title bar the user moves and closes the window by) around each window.
// Offscreen a window has no frame, so only here does a frame above the
// screen's top or over the desktop's panel at its foot show.
#include "korvane/tests/readme_quick_start.h"
#include "platform/testing/x_server_session.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;
using test_support::XFrame;
using test_support::XServerSession;

std::string ShownNames(XServerSession& x, pid_t pid) {
    std::string names;
    for (const std::string& id : x.ShownWindows(pid))
        names += " [" + x.WindowName(id) + "]";
    return names;
}

// The window of the process whose title holds the text, once the window
// manager has framed it; "" when none came within the time or the process
// ended.
std::string FramedWindow(XServerSession& x, pid_t pid, const std::string& title) {
    std::string found;
    PumpUntil(
        [&] {
            for (const std::string& id : x.ShownWindows(pid))
                if (x.WindowName(id).find(title) != std::string::npos && x.FrameOf(id)) {
                    found = id;
                    return true;
                }
            // Ended (left unreaped, for the caller to end).
            siginfo_t ended{};
            return waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   ended.si_pid == pid;
        },
        std::chrono::seconds(30));
    if (found.empty())
        ADD_FAILURE() << "no framed window \"" << title << "\" came; the program shows" << ShownNames(x, pid);
    return found;
}

bool Within(const XFrame& frame, const XFrame& area) {
    return frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
           frame.y + frame.height <= area.y + area.height;
}

std::string Describe(const XFrame& frame) {
    return "(" + std::to_string(frame.x) + "," + std::to_string(frame.y) + ") " +
           std::to_string(frame.width) + "x" + std::to_string(frame.height);
}

// Checks that the window's frame comes to lie within the screen's
// available area (the screen less the panel's strip at its foot): the
// window manager frames a window first, and the program may then move it
// in, so the frame is watched for a few seconds.
void ExpectFrameComesWithinAvailableArea(XServerSession& x, const std::string& window) {
    const std::optional<XFrame> area = x.WorkArea();
    ASSERT_TRUE(area) << "the window manager announces no available area";
    XFrame frame;
    const bool within = PumpUntil(
        [&] {
            const std::optional<XFrame> now = x.FrameOf(window);
            if (now)
                frame = *now;
            return now && Within(*now, *area);
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(within) << "\"" << x.WindowName(window) << "\" has its frame at " << Describe(frame)
                        << "; the screen's available area is " << Describe(*area);
}

// The screens the windows are opened on: the X server's own, a common
// laptop's and a small netbook's, where windows laid out for a larger
// screen (or at a size saved on one) must be made to fit.
struct TScreen {
    int width, height;
};
constexpr TScreen kScreens[] = {
    {XServerSession::kScreenWidth, XServerSession::kScreenHeight}, {1366, 768}, {1024, 600}};

std::string Describe(const TScreen& screen) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

// Ends the process the test started, whatever it is doing.
void EndProcess(pid_t& pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

// The utility programs, each started alone with this test as the
// controller that they talk to.
class UtilityWindowsOnXServer : public test_support::UtilityProgramFixture {
protected:
    UtilityWindowsOnXServer() : UtilityProgramFixture("windows-x") {}
    // The test's own folder's name and the screen's size.
    UtilityWindowsOnXServer(std::string name, int width, int height)
        : UtilityProgramFixture(std::move(name)), x_(width, height) {}
    void SetUp() override {
        UtilityProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string why = x_.Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }
    void TearDown() override {
        EndProcess(pid_);
        UtilityProgramFixture::TearDown();
        x_.Stop();
        other_.reset();
    }
    // The session of the test's X server at the screen's size: the one
    // started for the test, or another in its place.
    XServerSession& SessionAt(const TScreen& screen) {
        if (screen.width == XServerSession::kScreenWidth && screen.height == XServerSession::kScreenHeight)
            return x_;
        x_.Stop();
        other_ = std::make_unique<XServerSession>(screen.width, screen.height);
        const std::string why = other_->Start();
        EXPECT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
        return *other_;
    }

    XServerSession x_;
    std::unique_ptr<XServerSession> other_;
};

TEST_F(UtilityWindowsOnXServer, EachWindowOpensWithItsWholeFrameInTheAvailableArea) {
    Write("text.txt", "One line of text.\n");
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        std::string title;
        // A window of lists opens tall enough to show rows of them.
        bool lists = false;
    };
    const std::vector<Case> cases{
        {"byteview", {folder_ + "/text.txt"}, "File Viewer", true},
        {"pairscan", {}, "Minimal Pairs"},
        {"langdef", {}, "Languages & Fonts"},
        {"charscope", {}, "Character Profiler", true},
        {"corpuslint", {}, "Corpus Checker", true},
        {"filekit", {}, "File Utilities", true},
        // An update server that cannot be reached: no network is asked.
        {"verwatch", {"http://127.0.0.1:9/"}, "Korvane Update"},
    };
    for (const TScreen& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        XServerSession& x = SessionAt(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.program);
            pid_ = x.StartProgram(Utf16ToUtf8(ProgramFolder()) + c.program, c.arguments);
            ASSERT_NE(pid_, 0) << c.program << " could not be started";
            status_.reset();
            const std::string window = FramedWindow(x, pid_, c.title);
            if (!window.empty()) {
                ExpectFrameComesWithinAvailableArea(x, window);
                // The desktop adds the program's name to a title without it.
                const std::string name = x.WindowName(window);
                EXPECT_EQ(name.find(c.title, name.find(c.title) + 1), std::string::npos) << name;
                // A window of lists is given its height once it shows, which
                // a loaded machine may let the test see only a moment later.
                XFrame frame{};
                const bool tall = !c.lists || PumpUntil(
                                                  [&] {
                                                      const std::optional<XFrame> now = x.FrameOf(window);
                                                      if (now)
                                                          frame = *now;
                                                      return now && now->height >= 500;
                                                  },
                                                  std::chrono::seconds(10));
                EXPECT_TRUE(tall) << Describe(frame);
            }
            EndProcess(pid_);
        }
    }
}

// A busy machine may let the window manager frame a window seconds after
// the program showed it; the frame it then gets may reach above the screen
// (the client where the program asked for it, the title bar above) and
// the program must still bring it in, however late the frame comes.
TEST_F(UtilityWindowsOnXServer, AWindowFramedSecondsLateStillComesWithinTheAvailableArea) {
    XServerSession& x = SessionAt({1024, 600});
    ASSERT_TRUE(x.PauseWindowManager());
    pid_ = x.StartProgram(Utf16ToUtf8(ProgramFolder()) + "langdef", {});
    ASSERT_NE(pid_, 0) << "langdef could not be started";
    status_.reset();
    const bool made = PumpUntil(
        [&] {
            for (const std::string& id : x.MadeWindows(pid_))
                if (x.WindowName(id).find("Languages & Fonts") != std::string::npos)
                    return true;
            return false;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(made) << "langdef made no window";
    // The window manager stays still for longer than a window manager
    // takes on an idle machine; this pause is the fault's condition, not
    // a wait for one.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ASSERT_TRUE(x.ResumeWindowManager());
    const std::string window = FramedWindow(x, pid_, "Languages & Fonts");
    if (!window.empty())
        ExpectFrameComesWithinAvailableArea(x, window);
}

// The controller, started as the user starts it, and tindral beside it,
// each driven by its steps and, where a real dialog or box shows, by this
// test at the desktop's keyboard.
class ControllerWindowsOnXServer : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/controller-x";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/docs");
        const std::string why = x().Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }
    void TearDown() override {
        EndProcess(tool_);
        EndProcess(pid_);
        x().Stop();
        std::filesystem::remove_all(folder_);
    }
    // Starts the X server again at the screen's size.
    void RestartAt(const TScreen& screen) {
        EndProcess(tool_);
        EndProcess(pid_);
        session_ = std::make_unique<XServerSession>(screen.width, screen.height);
        const std::string why = x().Start();
        ASSERT_TRUE(why.empty()) << "the test needs an X server of its own: " << why;
    }

    // Starts korvane (the controller) on the X server with the driver's
    // steps; its main window once shown, "" when none came.
    std::string StartController(const std::string& steps) {
        test_support::WriteFileWhole(folder_ + "/steps.txt", steps);
        pid_ = x().StartProgram(Utf16ToUtf8(ProgramFolder()) + "korvane", {},
                                {"KORVANE_TEST_DRIVER=" + folder_ + "/steps.txt",
                                 "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                                 "XDG_DOCUMENTS_DIR=" + folder_ + "/docs"});
        if (pid_ == 0) {
            ADD_FAILURE() << "korvane could not be started";
            return {};
        }
        return FramedWindow(x(), pid_, "Korvane Tools");
    }
    // Starts tindral on the X server, the file named, with the driver's
    // steps and a transcript of its own.
    void StartTindral(const std::vector<std::string>& arguments, const std::string& steps,
                      const std::string& name) {
        EndProcess(tool_);
        test_support::WriteFileWhole(folder_ + "/" + name + "-steps.txt", steps);
        tool_ = x().StartProgram(Utf16ToUtf8(ProgramFolder()) + "tindral", arguments,
                                 {"KORVANE_TEST_DRIVER=" + folder_ + "/" + name + "-steps.txt",
                                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/" + name + ".txt",
                                  "XDG_DOCUMENTS_DIR=" + folder_ + "/docs"});
        ASSERT_NE(tool_, 0) << "tindral could not be started";
    }
    std::string TranscriptOf(const std::string& name) const {
        return test_support::ReadWholeFile(folder_ + "/" + name + ".txt");
    }
    // A window of the process besides the known ones, whose title holds the
    // text; "" when none came.
    std::string NewWindow(pid_t pid, const std::string& title, const std::set<std::string>& known = {}) {
        std::string found;
        PumpUntil(
            [&] {
                for (const std::string& id : x().ShownWindows(pid))
                    if (known.count(id) == 0 && x().WindowName(id).find(title) != std::string::npos) {
                        found = id;
                        return true;
                    }
                return false;
            },
            std::chrono::seconds(30));
        if (found.empty())
            ADD_FAILURE() << "no window \"" << title << "\" came; the program shows" << ShownNames(x(), pid);
        return found;
    }

    // File | New by Ctrl+N in tindral's main window, "Choose Texts Now" by
    // its Alt letter, the folder typed into the chooser's path box (which
    // has the keyboard when the chooser shows), "highlight", the store arrow
    // and OK by theirs. The wizard, once it is back on "Search Word" with
    // the keyboard in its box; "" when a step failed.
    std::string TextsChosenThroughTheWizard(const std::string& main, const std::string& texts) {
        const std::set<std::string> known = x().ShownWindows(tool_);
        EXPECT_TRUE(x().Keys(main, {"ctrl+n"}));
        const std::string wizard = NewWindow(tool_, "Getting Started", known);
        if (wizard.empty() || !x().Keys(wizard, {"alt+c"}))
            return {};
        const std::string chooser = FramedWindow(x(), pid_, "Choose Texts");
        if (chooser.empty() || !x().Keys(chooser, {"ctrl+a"}) || !x().Type(chooser, texts) ||
            !x().Keys(chooser, {"Return", "alt+h", "alt+s", "alt+o"}))
            return {};
        if (!x().WaitForWindowGone(pid_, chooser)) {
            ADD_FAILURE() << "OK left the chooser open";
            return {};
        }
        if (!PumpUntil([&] { return x().ShownWindows(tool_).count(wizard) == 1; },
                       std::chrono::seconds(30))) {
            ADD_FAILURE() << "the wizard did not come back";
            return {};
        }
        return wizard;
    }

    // The test's X server; started again at another size by RestartAt.
    XServerSession& x() { return *session_; }

    std::unique_ptr<XServerSession> session_ = std::make_unique<XServerSession>();
    std::string folder_;
    pid_t pid_ = 0;
    pid_t tool_ = 0;
};

TEST_F(ControllerWindowsOnXServer, EachWindowOpensWithItsWholeFrameInTheAvailableArea) {
    for (const TScreen& screen : kScreens) {
        SCOPED_TRACE(Describe(screen));
        if (screen.width != XServerSession::kScreenWidth || screen.height != XServerSession::kScreenHeight)
            RestartAt(screen);
        StartController("press ButtonAdvancedSettings\npage Text Dates\npress Show file chooser\n");
        ASSERT_NE(pid_, 0);
        for (const char* title : {"Korvane Tools", "Advanced Settings", "Choose Texts"}) {
            SCOPED_TRACE(title);
            const std::string window = FramedWindow(x(), pid_, title);
            if (!window.empty())
                ExpectFrameComesWithinAvailableArea(x(), window);
            else
                ADD_FAILURE() << test_support::ReadWholeFile(folder_ + "/transcript.txt");
        }
        EndProcess(pid_);
    }
}

// Tindral started from the command line while another tindral is open, as
// a user opens a second result beside the first (a zudedevance saved by
// `korvane --script`), the window manager placing the second lower down:
// each window opens with its whole frame within the available area.
TEST_F(ControllerWindowsOnXServer, ASecondTindralFromTheCommandLineOpensWithinTheAvailableArea) {
    const std::string texts =
        std::filesystem::canonical(KN_TEST_SOURCE_DIR "/../../../samples/texts").string();
    const std::string saved = folder_ + "/love.tdr";
    test_support::WriteFileWhole(folder_ + "/script.txt", "Tindral output=\"" + saved + "\" corpus=\"" +
                                                              texts + "/*.txt\" node=\"love\"\n");
    for (const TScreen& screen : {TScreen{1366, 768}, TScreen{1024, 600}}) {
        SCOPED_TRACE(Describe(screen));
        RestartAt(screen);
        if (!test_support::FileExists(saved)) {
            pid_ = x().StartProgram(Utf16ToUtf8(ProgramFolder()) + "korvane",
                                    {"--script", folder_ + "/script.txt"});
            ASSERT_TRUE(
                PumpUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(100)))
                << "korvane --script did not end";
            pid_ = 0;
            ASSERT_TRUE(test_support::FileExists(saved));
        }
        ASSERT_FALSE(StartController("").empty()) << TranscriptOf("transcript");
        pid_t first = 0;
        // Ended however the test leaves the loop.
        const std::unique_ptr<pid_t, void (*)(pid_t*)> end_first(&first,
                                                                 [](pid_t* pid) { EndProcess(*pid); });
        for (const char* name : {"first", "second"}) {
            SCOPED_TRACE(name);
            StartTindral({saved}, "", name);
            const std::string window = FramedWindow(x(), tool_, "love");
            ASSERT_FALSE(window.empty()) << TranscriptOf(name);
            ExpectFrameComesWithinAvailableArea(x(), window);
            if (first == 0)
                std::swap(first, tool_);
        }
    }
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// The README's quick start as a user follows it on the desktop: the texts
// of the folder it names chosen in the controller's chooser, its word
// searched in tindral, the box on the way answered, the result saved
// through the real Save dialog (the name typed, Enter) and opened again
// from the command line; the export dialog of File | Save As | Plain Text
// on the way opens within the screen's available area.
TEST_F(ControllerWindowsOnXServer, TheReadmesQuickStartSavesAResultThatReopens) {
    // What the README tells the user to do, and what it promises.
    const std::string root = KN_TEST_SOURCE_DIR "/../../../";
    const std::string readme = test_support::ReadmeQuickStart(root + "README.md");
    const std::string folder = test_support::FoundIn(readme, "go to the `([^`]+)` folder of this repository");
    const std::string word = test_support::FoundIn(readme, "Type `([^`]+)` into the search-word box");
    const std::string entries =
        test_support::FoundIn(readme, "the status bar counts them \\(\"([0-9]+ entries)\"\\)");
    ASSERT_FALSE(folder.empty()) << readme;
    ASSERT_FALSE(word.empty()) << readme;
    ASSERT_FALSE(entries.empty()) << readme;
    const std::string texts = std::filesystem::canonical(root + folder).string();
    const std::string controller = StartController(
        "wait-button ButtonStore 60\ntype LMDShellComboBox1 " + texts +
        "\nenter LMDShellComboBox1\npress ButtonHighlightAll\npress ButtonStore\npress ButtonClose\n");
    ASSERT_FALSE(controller.empty()) << TranscriptOf("transcript");

    // File | New, "Choose Texts Now", the word, OK; the lines counted; then
    // File | Save As | Plain Text once the test has saved the result.
    const std::string shown = folder_ + "/lines.png";
    StartTindral({},
                 "menu 8\npress Choose Texts Now\nwait-button ButtonOK 60\ntype ComboBoxSearchWord " + word +
                     "\npress OK\nwait-status 0 " + entries + " 60\ngrab " + shown + "\nwait-file " +
                     folder_ + "/go-export 60\nmenu 2\n",
                 "tindral");
    // The box the README explains, answered as the user does.
    const std::string box = NewWindow(tool_, "Unicode");
    ASSERT_FALSE(box.empty()) << TranscriptOf("tindral") << "\nCONTROLLER:\n" << TranscriptOf("transcript");
    ASSERT_TRUE(x().Keys(box, {"Return"}));
    ASSERT_TRUE(PumpUntil([&] { return test_support::FileExists(shown); }, std::chrono::seconds(60)))
        << TranscriptOf("tindral") << ShownNames(x(), tool_);
    std::set<std::string> known;
    // The window of the lines: the largest the tool shows, once the window
    // manager has framed each (a window just shown may not have its frame).
    std::string lines;
    const bool framed = PumpUntil(
        [&] {
            known = x().ShownWindows(tool_);
            lines.clear();
            int largest = 0;
            for (const std::string& id : known) {
                const std::optional<XFrame> frame = x().FrameOf(id);
                if (!frame)
                    return false;
                if (frame->width * frame->height > largest) {
                    largest = frame->width * frame->height;
                    lines = id;
                }
            }
            return !lines.empty();
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(framed) << ShownNames(x(), tool_);

    // File | Save (Ctrl+F2): the name typed into the real dialog, Enter.
    ASSERT_TRUE(x().Keys(lines, {"ctrl+F2"}));
    const std::string save = NewWindow(tool_, "", known);
    ASSERT_FALSE(save.empty());
    ASSERT_TRUE(x().Keys(save, {"ctrl+a"}));
    ASSERT_TRUE(x().Type(save, folder_ + "/" + word));
    ASSERT_TRUE(x().Keys(save, {"Return"}));
    ASSERT_TRUE(x().WaitForWindowGone(tool_, save)) << "the save dialog stayed: " << x().WindowName(save);
    const std::string saved = folder_ + "/" + word + ".tdr";
    EXPECT_TRUE(PumpUntil([&] { return test_support::FileExists(saved); }, std::chrono::seconds(20)))
        << ShownNames(x(), tool_);
    // The box that tells of the saving, answered.
    const std::string told = NewWindow(tool_, "Information", known);
    ASSERT_FALSE(told.empty());
    ASSERT_TRUE(x().Keys(told, {"Return"}));
    ASSERT_TRUE(x().WaitForWindowGone(tool_, told));

    // File | Save As | Plain Text: the export dialog, closed by its title
    // bar's close (the window manager's Alt+F4).
    known = x().ShownWindows(tool_);
    test_support::WriteFileWhole(folder_ + "/go-export", "");
    const std::string export_dialog = NewWindow(tool_, "Save as .txt", known);
    if (!export_dialog.empty()) {
        ExpectFrameComesWithinAvailableArea(x(), export_dialog);
        ASSERT_TRUE(x().Keys(export_dialog, {"alt+F4"}));
        EXPECT_TRUE(x().WaitForWindowGone(tool_, export_dialog));
    }
    EndProcess(tool_);

    // The saved result, opened again as the README says: its lines.
    ASSERT_TRUE(test_support::FileExists(saved));
    StartTindral({saved}, "wait-status 0 " + entries + " 60\nclose\n", "reopened");
    const bool ended =
        PumpUntil([&] { return waitpid(tool_, nullptr, WNOHANG) == tool_; }, std::chrono::seconds(60));
    if (ended)
        tool_ = 0;
    EXPECT_TRUE(ended) << TranscriptOf("reopened") << ShownNames(x(), tool_);
    EXPECT_NE(TranscriptOf("reopened").find("driver: end of script"), std::string::npos)
        << TranscriptOf("reopened");
    EXPECT_EQ(TranscriptOf("reopened").find("failed"), std::string::npos) << TranscriptOf("reopened");
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// One whole search at the keyboard alone, as the README's quick start goes,
// on a laptop's screen and a small one: Ctrl+N in tindral, "Choose Texts
// Now" by its Alt letter, the folder typed into the chooser's path box,
// "highlight", the store arrow and OK by theirs, the word typed where the
// wizard puts the keyboard and Return, the box answered, F6 and Return in
// the sort dialog, Ctrl+F2 and the name typed. The result saved is read
// back; no mouse is used.
TEST_F(ControllerWindowsOnXServer, AWholeSearchRunsAtTheKeyboardAlone) {
    const std::string texts =
        std::filesystem::canonical(KN_TEST_SOURCE_DIR "/../../../samples/texts").string();
    for (const TScreen& screen : {TScreen{1366, 768}, TScreen{1024, 600}}) {
        SCOPED_TRACE(Describe(screen));
        RestartAt(screen);
        const std::string saved = folder_ + "/keys" + std::to_string(screen.width) + ".tdr";
        ASSERT_FALSE(StartController("").empty()) << TranscriptOf("transcript");
        StartTindral({}, "", "tindral-keys");
        const std::string main = NewWindow(tool_, "");
        ASSERT_FALSE(main.empty());
        std::set<std::string> known = x().ShownWindows(tool_);
        const std::string wizard = TextsChosenThroughTheWizard(main, texts);
        ASSERT_FALSE(wizard.empty());
        ASSERT_TRUE(x().Type(wizard, "love"));
        ASSERT_TRUE(x().Keys(wizard, {"Return"}));
        const std::string box = NewWindow(tool_, "Unicode", known);
        ASSERT_FALSE(box.empty()) << TranscriptOf("tindral-keys");
        ASSERT_TRUE(x().Keys(box, {"Return"}));
        ASSERT_TRUE(x().WaitForWindowGone(tool_, box));
        EXPECT_EQ(x().ShownWindows(tool_).count(wizard), 0u) << "Return left the wizard open";

        // F6 opens the sort dialog, whose Return is its OK.
        known = x().ShownWindows(tool_);
        ASSERT_TRUE(x().Keys(main, {"F6"}));
        const std::string sort = NewWindow(tool_, "Zudedevance Sort", known);
        ASSERT_FALSE(sort.empty());
        ASSERT_TRUE(x().Keys(sort, {"Return"}));
        ASSERT_TRUE(x().WaitForWindowGone(tool_, sort)) << "Return left the sort dialog open";

        // Ctrl+F2 saves: the name typed into the real dialog, Return.
        known = x().ShownWindows(tool_);
        ASSERT_TRUE(x().Keys(main, {"ctrl+F2"}));
        const std::string save = NewWindow(tool_, "", known);
        ASSERT_FALSE(save.empty());
        ASSERT_TRUE(x().Keys(save, {"ctrl+a"}));
        ASSERT_TRUE(x().Type(save, saved.substr(0, saved.size() - 4)));
        ASSERT_TRUE(x().Keys(save, {"Return"}));
        ASSERT_TRUE(x().WaitForWindowGone(tool_, save)) << "the save dialog stayed: " << x().WindowName(save);
        ASSERT_TRUE(PumpUntil([&] { return test_support::FileExists(saved); }, std::chrono::seconds(20)))
            << ShownNames(x(), tool_);
        const std::string told = NewWindow(tool_, "Information", known);
        ASSERT_FALSE(told.empty());
        ASSERT_TRUE(x().Keys(told, {"Return"}));
        ASSERT_TRUE(x().WaitForWindowGone(tool_, told));

        // The result saved opens again with the six lines of the search.
        EndProcess(tool_);
        StartTindral({saved}, "wait-status 0 6 entries 60\nclose\n", "keys-reopened");
        const bool ended =
            PumpUntil([&] { return waitpid(tool_, nullptr, WNOHANG) == tool_; }, std::chrono::seconds(60));
        if (ended)
            tool_ = 0;
        EXPECT_NE(TranscriptOf("keys-reopened").find("driver: end of script"), std::string::npos)
            << TranscriptOf("keys-reopened");
    }
}

// A search over texts in UTF-8 only (Russian and Chinese), which asks no
// question on the way, on a fresh start at a laptop's and a small screen's
// size: the texts chosen at the keyboard in the controller's chooser, opened
// from tindral's wizard; the controller's window is the active one when the
// wizard's OK starts the search. When the search ends its lines are the
// active window, in front of the controller's.
TEST_F(ControllerWindowsOnXServer, TheLinesOfASearchOverUtf8TextsComeToTheFront) {
    const std::string texts = folder_ + "/utf8";
    std::filesystem::create_directories(texts);
    test_support::WriteFileWhole(texts + "/russian.txt", "Старый сад был тих. В саду рос сад и ещё сад.\n");
    test_support::WriteFileWhole(texts + "/chinese.txt", "我的花园很大。花园里有一棵树。\n");
    for (const TScreen& screen : {TScreen{1366, 768}, TScreen{1024, 600}}) {
        SCOPED_TRACE(Describe(screen));
        RestartAt(screen);
        const std::string controller = StartController("");
        ASSERT_FALSE(controller.empty()) << TranscriptOf("transcript");
        // The word typed into the wizard and its OK pressed once the test
        // says so; then the three lines of "сад", told by the status bar.
        const std::string go = folder_ + "/go" + std::to_string(screen.width);
        const std::string shown = folder_ + "/utf8-lines" + std::to_string(screen.width) + ".png";
        StartTindral({},
                     "wait-button ButtonOK 60\ntype ComboBoxSearchWord сад\nwait-file " + go +
                         " 60\npress OK\nwait-status 0 3 entries 60\ngrab " + shown + "\n",
                     "tindral-utf8");
        const std::string main = NewWindow(tool_, "");
        ASSERT_FALSE(main.empty());
        ASSERT_FALSE(TextsChosenThroughTheWizard(main, texts).empty());

        const auto active = [&] {
            std::string id = x().Xdotool({"getactivewindow"}).value_or("");
            while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
                id.pop_back();
            return id;
        };
        ASSERT_TRUE(x().Xdotool({"windowactivate", "--sync", controller}));
        ASSERT_TRUE(PumpUntil([&] { return active() == controller; }, std::chrono::seconds(10)));
        test_support::WriteFileWhole(go, "");
        ASSERT_TRUE(PumpUntil([&] { return test_support::FileExists(shown); }, std::chrono::seconds(60)))
            << TranscriptOf("tindral-utf8") << ShownNames(x(), tool_);
        std::string now;
        const bool in_front = PumpUntil(
            [&] {
                now = active();
                return now == main;
            },
            std::chrono::seconds(20));
        EXPECT_TRUE(in_front) << "the active window is \"" << x().WindowName(now) << "\", not the lines' \""
                              << x().WindowName(main) << "\"" << ShownNames(x(), tool_);
    }
}

// The keyboard in a result window, as on a desktop program: on a laptop's
// screen and on a small one, a saved zudedevance open in tindral (made by
// the suite's script), with this test as the controller.
class KeyboardOnXServer : public UtilityWindowsOnXServer,
                          public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    KeyboardOnXServer() : UtilityWindowsOnXServer("keyboard-x", GetParam().first, GetParam().second) {}

    // A zudedevance of the samples' "love", saved by `korvane --script`.
    std::string SavedZudedevance() {
        const std::string texts =
            std::filesystem::canonical(KN_TEST_SOURCE_DIR "/../../../samples/texts").string();
        const std::string saved = folder_ + "/love.tdr";
        Write("script.txt",
              "Tindral output=\"" + saved + "\" corpus=\"" + texts + "/*.txt\" node=\"love\"\n");
        pid_ =
            x_.StartProgram(Utf16ToUtf8(ProgramFolder()) + "korvane", {"--script", folder_ + "/script.txt"});
        EXPECT_NE(pid_, 0);
        const bool ended =
            PumpUntil([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; }, std::chrono::seconds(100));
        if (ended)
            pid_ = 0;
        EXPECT_TRUE(ended) << "korvane --script did not end";
        return saved;
    }
    // A window of the program besides the known ones, whose title holds the
    // text, within the time; "" when none came.
    std::string NewWindowWithin(const std::set<std::string>& known, const std::string& title,
                                std::chrono::milliseconds time) {
        std::string found;
        PumpUntil(
            [&] {
                for (const std::string& id : x_.ShownWindows(pid_))
                    if (known.count(id) == 0 && x_.WindowName(id).find(title) != std::string::npos) {
                        found = id;
                        return true;
                    }
                return false;
            },
            time);
        return found;
    }
    // Keys pressed where the keyboard is now (an open menu holds it), not
    // in a window brought to the front first.
    bool KeysHere(const std::vector<std::string>& keys) {
        std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "100"};
        args.insert(args.end(), keys.begin(), keys.end());
        return x_.Xdotool(args).has_value();
    }
};

TEST_P(KeyboardOnXServer, AltLettersOpenTheMenusEscapeAsksNothingIdleAndClosesADialog) {
    const std::string saved = SavedZudedevance();
    ASSERT_TRUE(test_support::FileExists(saved)) << saved;
    pid_ = x_.StartProgram(Utf16ToUtf8(ProgramFolder()) + "tindral", {saved});
    ASSERT_NE(pid_, 0);
    const std::string lines = FramedWindow(x_, pid_, "love");
    ASSERT_FALSE(lines.empty());
    // The lines have the keyboard, as after a click among them.
    const std::optional<XFrame> frame = x_.FrameOf(lines);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(x_.Xdotool({"mousemove", std::to_string(frame->x + frame->width / 2),
                            std::to_string(frame->y + frame->height / 2), "click", "1"}));

    // Escape with nothing running asks nothing.
    std::set<std::string> known = x_.ShownWindows(pid_);
    ASSERT_TRUE(x_.Keys(lines, {"Escape"}));
    const std::string asked = NewWindowWithin(known, "", std::chrono::seconds(3));
    EXPECT_TRUE(asked.empty()) << "Escape showed \"" << x_.WindowName(asked) << "\"";
    if (!asked.empty()) {
        x_.Keys(asked, {"n"});
        x_.WaitForWindowGone(pid_, asked);
    }

    // Alt+F opens the File menu; "A" its "Save As", "P" the plain text's
    // export dialog, which Escape closes.
    known = x_.ShownWindows(pid_);
    ASSERT_TRUE(x_.Keys(lines, {"alt+f"}));
    const std::string menu = NewWindowWithin(known, "", std::chrono::seconds(5));
    ASSERT_FALSE(menu.empty()) << "Alt+F opened no menu; the program shows" << ShownNames(x_, pid_);
    ASSERT_TRUE(KeysHere({"a", "p"}));
    const std::string dialog = NewWindowWithin(known, "Save as .txt", std::chrono::seconds(10));
    ASSERT_FALSE(dialog.empty()) << "the program shows" << ShownNames(x_, pid_);
    ExpectFrameComesWithinAvailableArea(x_, dialog);
    ASSERT_TRUE(x_.Keys(dialog, {"Escape"}));
    EXPECT_TRUE(x_.WaitForWindowGone(pid_, dialog, std::chrono::seconds(10)))
        << "Escape left \"" << x_.WindowName(dialog) << "\" open";
    EXPECT_EQ(x_.ShownWindows(pid_).count(lines), 1u) << "the result window went with the dialog";
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardOnXServer,
                         ::testing::Values(std::make_pair(1366, 768), std::make_pair(1024, 600)),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace
} // namespace kn
