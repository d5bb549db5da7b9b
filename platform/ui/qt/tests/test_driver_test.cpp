// The dialog script and the test driver: parsing, the test modes switched on
// for a whole run in this process, and the partner driven_partner run as a
// child process the way the programs' end-to-end tests run the real ones.
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/dialog_script.h"
#include "platform/ui/qt/test_driver.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <QImage>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this variable. DrivenPartnerTest copies it to build
// the environment of the child.
extern char** environ;

namespace kn {
namespace {

// Reads in binary mode, so transcripts are compared byte for byte. A file that cannot be opened
// gives an empty string, which then fails the comparison.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is written out
// before a parser or child process opens the file.
void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST(DialogScriptTest, AnswersAndFileNamesAreTakenInTheirOwnOrder) {
    TDialogScript script;
    std::string error;
    // Comments and empty lines are skipped, and blanks and a carriage return at the ends of a line
    // are dropped. The number 7 is taken as a result code and gives the second mrNo, and "file"
    // alone gives an empty file name.
    ASSERT_TRUE(ParseDialogScript("# a comment\nYes\n\n  file /a b/c.tdr \nNo\n7\nfile\ntimeout\nNoToAll\r\n",
                                  script, error))
        << error;
    // Answers and file names go to separate lists, so a file line between two answers does not
    // shift them.
    EXPECT_EQ(script.answers, (std::vector<int>{mrYes, mrNo, mrNo, mrScriptedTimeOut, mrNoToAll}));
    EXPECT_EQ(script.file_names, (std::vector<UnicodeString>{u"/a b/c.tdr", u""}));
}

TEST(DialogScriptTest, ALineThatIsNoAnswerIsNamed) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Answers are case-sensitive, negative numbers are refused, and "filename.txt" does not count
    // as a "file" line although it starts with those letters. Lines are counted from 1.
    for (const Case& c :
         {Case{"Yes\nyes\n", "line 2 is no answer: yes"}, Case{"-1\n", "line 1 is no answer: -1"},
          Case{"filename.txt\n", "line 1 is no answer: filename.txt"}}) {
        TDialogScript script;
        std::string error;
        EXPECT_FALSE(ParseDialogScript(c.text, script, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(TestDriverScriptTest, StepsAndTheirArguments) {
    std::vector<TDriverStep> steps;
    std::string error;
    // The steps split their arguments differently. "type" takes one word as the target and the
    // rest as text, while "press" takes the whole rest as a caption. "wait-status" takes the panel
    // first and the seconds last, so "0 12 entries 30" means panel 0, text "12 entries" and 30
    // seconds.
    ASSERT_TRUE(ParseTestDriverScript("menu 8\ntype SearchEdit love me\npress Choose Texts Now\n"
                                      "wait-status 0 12 entries 30\ngrab /x/y.png\nclose\n",
                                      steps, error))
        << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, TDriverStepKind::menu);
    EXPECT_EQ(steps[0].number, 8);
    EXPECT_EQ(steps[1].target, u"SearchEdit");
    EXPECT_EQ(steps[1].text, u"love me");
    EXPECT_EQ(steps[2].target, u"Choose Texts Now");
    EXPECT_EQ(steps[3].kind, TDriverStepKind::wait_status);
    EXPECT_EQ(steps[3].number, 0);
    EXPECT_EQ(steps[3].text, u"12 entries");
    EXPECT_DOUBLE_EQ(steps[3].seconds, 30);
    EXPECT_EQ(steps[4].target, u"/x/y.png");
    EXPECT_EQ(steps[5].kind, TDriverStepKind::close);
    // The step also keeps its line as written, without the line break.
    EXPECT_EQ(steps[5].line, "close");
}

TEST(TestDriverScriptTest, PageTakesACaptionAndSelectAControlAndARow) {
    std::vector<TDriverStep> steps;
    std::string error;
    ASSERT_TRUE(
        ParseTestDriverScript("page Duplicate Names\nselect FlaggedList /d/bin file.dat\n", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].kind, TDriverStepKind::page);
    EXPECT_EQ(steps[0].target, u"Duplicate Names");
    EXPECT_EQ(steps[1].kind, TDriverStepKind::select);
    EXPECT_EQ(steps[1].target, u"FlaggedList");
    EXPECT_EQ(steps[1].text, u"/d/bin file.dat");
    // The step names no time, so this is the default.
    EXPECT_DOUBLE_EQ(steps[1].seconds, 20);
}

TEST(TestDriverScriptTest, WaitLabelTakesALabelItsWholeTextAndSeconds) {
    std::vector<TDriverStep> steps;
    std::string error;
    // The first word is the label and the last the seconds; "based on 12 files" between them stays
    // whole, including its number.
    ASSERT_TRUE(ParseTestDriverScript("wait-label LabelResults based on 12 files 30\n", steps, error))
        << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, TDriverStepKind::wait_label);
    EXPECT_EQ(steps[0].target, u"LabelResults");
    EXPECT_EQ(steps[0].text, u"based on 12 files");
    EXPECT_DOUBLE_EQ(steps[0].seconds, 30);
}

TEST(TestDriverScriptTest, WaitFileTakesAPathWithBlanksAndSeconds) {
    std::vector<TDriverStep> steps;
    std::string error;
    // Only the last word is the time, so the 1 before it still belongs to the path.
    ASSERT_TRUE(ParseTestDriverScript("wait-file /tmp/a b/go 1 30\n", steps, error)) << error;
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, TDriverStepKind::wait_file);
    EXPECT_EQ(steps[0].target, u"/tmp/a b/go 1");
    EXPECT_DOUBLE_EQ(steps[0].seconds, 30);
}

TEST(TestDriverScriptTest, AStepWithoutWhatItNeedsIsRefused) {
    // Each text lacks an argument, has a word where a number belongs, or starts with an unknown
    // step. In "wait-label LabelResults 3" and "wait-file 3" the number counts as the seconds,
    // which leaves no text or path to wait for.
    for (const char* text :
         {"menu\n", "menu eight\n", "type\n", "press\n", "wait-status 0 x\n", "wait-status 0 x soon\n",
          "wait-status p x 3\n", "grab\n", "click OK\n", "page\n", "select\n", "select FlaggedList\n",
          "wait-label LabelResults 3\n", "wait-label LabelResults done\n", "wait-file\n",
          "wait-file /tmp/go\n", "wait-file 3\n"}) {
        std::vector<TDriverStep> steps;
        std::string error;
        EXPECT_FALSE(ParseTestDriverScript(text, steps, error)) << text;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    }
}

// Runs the dialog script inside the test process. Its state is global to the process, so TearDown
// has to undo what a test switched on, or later tests would see it.
class DialogScriptRunTest : public UniqueTempFolderFixture {
protected:
    DialogScriptRunTest() : UniqueTempFolderFixture("dialog_script") {}
    void SetUp() override {
        UniqueTempFolderFixture::SetUp();
        // An exit would end the whole test program. The hook records the status and returns
        // instead, so the code after an exit request goes on running in these tests.
        SetTestScriptExit([this](int status) { exits_.push_back(status); });
    }
    void TearDown() override {
        // Runs even if a test stopped the script itself or never got it started, so stopping twice
        // must do no harm.
        StopDialogScript();
        SetTestScriptExit(nullptr);
        // The test programs' own rule for an unscripted dialog comes back.
        SetUnscriptedDialogHandler(
            [](const ShownMessageBox& entry) { ADD_FAILURE() << Utf16ToUtf8(UnscriptedDialogText(entry)); });
        // Comes last because the script and its transcript lie in the fixture's folder.
        UniqueTempFolderFixture::TearDown();
    }
    std::vector<int> exits_;
};

TEST_F(DialogScriptRunTest, EachDialogTakesItsAnswerAndIsWrittenAsItComes) {
    const auto script = folder_ / "script.txt";
    const auto transcript = folder_ / "transcript.txt";
    WriteAll(script, "No\nfile /tmp/a.tdr\nYes\n");
    std::string error;
    ASSERT_TRUE(StartDialogScript(script, transcript, error)) << error;
    EXPECT_TRUE(DialogScriptActive());

    // The line break in the message appears in the transcript as a backslash and an n, which keeps
    // each dialog on one line.
    EXPECT_EQ(ShowMessageBox(u"Save?", u"Save the\nchanges?", mbYesNoCancel), mrNo);
    // Written at once, before the program goes on.
    EXPECT_EQ(ReadAll(transcript), "dialog \"Save?\": Save the\\nchanges? [Yes, No, Cancel] -> No\n");
    TOpenDialog open;
    open.Title = u"Open";
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, u"/tmp/a.tdr");
    EXPECT_EQ(ShowMessageBox(u"Q", u"Again?", mbYesNo), mrYes);

    // A dialog with no answer left ends the program.
    EXPECT_EQ(ShowMessageBox(u"Late", u"One too many", mbOKOnly), mrOk);
    // The hook only recorded the status, so the call above came back and still had to return a
    // result: OK, the only button of that box.
    EXPECT_EQ(exits_, std::vector<int>{kUnscriptedDialogStatus});
    StopDialogScript();
    EXPECT_FALSE(DialogScriptActive());
    // The late dialog appears twice, first as a dialog with the result it returned and then as the
    // unscripted one that asked for the exit. The last line is written by StopDialogScript.
    EXPECT_EQ(ReadAll(transcript), "dialog \"Save?\": Save the\\nchanges? [Yes, No, Cancel] -> No\n"
                                   "file dialog open \"Open\" -> /tmp/a.tdr\n"
                                   "dialog \"Q\": Again? [Yes, No] -> Yes\n"
                                   "dialog \"Late\": One too many [OK] -> OK\n"
                                   "unscripted dialog shown in test mode with no scripted answer left: "
                                   "\"Late\": One too many [OK]\n"
                                   "end: 0 answers and 0 file names left unused\n");
}

TEST_F(DialogScriptRunTest, AFileDialogWithNoNameLeftEndsTheProgramAndUnusedAnswersAreCounted) {
    const auto script = folder_ / "script.txt";
    const auto transcript = folder_ / "transcript.txt";
    // Two answers but no file name: a file dialog must not take an answer meant for a message box.
    WriteAll(script, "Yes\nCancel\n");
    std::string error;
    ASSERT_TRUE(StartDialogScript(script, transcript, error)) << error;
    TSaveDialog save;
    save.Title = u"Save as";
    // With the exit only recorded, Execute has no name to return and throws.
    EXPECT_THROW(save.Execute(), EFileDialogNotScripted);
    EXPECT_EQ(exits_, std::vector<int>{kUnscriptedDialogStatus});
    StopDialogScript();
    // Both answers are still there, hence the count of 2.
    EXPECT_EQ(ReadAll(transcript), "unscripted file dialog save \"Save as\"\n"
                                   "end: 2 answers and 0 file names left unused\n");
}

TEST_F(DialogScriptRunTest, AScriptThatCannotBeReadOrParsedSwitchesNothingOn) {
    std::string error;
    // A missing file and a bad line must both fail before any mode is switched on, which the two
    // checks at the end confirm.
    EXPECT_FALSE(StartDialogScript((folder_ / "missing.txt").string(), "", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    WriteAll(folder_ / "bad.txt", "Yes\nPerhaps\n");
    EXPECT_FALSE(StartDialogScript((folder_ / "bad.txt").string(), "", error));
    EXPECT_EQ(error, "line 2 is no answer: Perhaps");
    EXPECT_FALSE(DialogScriptActive());
    EXPECT_FALSE(MessageBoxTestModeActive());
}

// The partner run as a child with a dialog script and a driver script.
class DrivenPartnerTest : public UniqueTempFolderFixture {
protected:
    DrivenPartnerTest() : UniqueTempFolderFixture("driven") {}

    // Runs the partner to its end; false when it did not end in time.
    bool Run(const std::string& dialogs, const std::string& steps) {
        transcript_ = (folder_ / "transcript.txt").string();
        const std::string script = (folder_ / "dialogs.txt").string();
        const std::string driver = (folder_ / "driver.txt").string();
        // The driver file is written for each run, while the dialog file depends on whether
        // dialogs are given.
        WriteAll(driver, steps);
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            environment.emplace_back(*e);
        // An empty text means no dialog script at all: the variable is not set, and the transcript
        // then has no closing line about unused answers. A text with only a comment does switch
        // the script on, with no answers in it.
        if (!dialogs.empty()) {
            WriteAll(script, dialogs);
            environment.push_back("KORVANE_DIALOG_SCRIPT=" + script);
        }
        environment.push_back("KORVANE_DIALOG_TRANSCRIPT=" + transcript_);
        environment.push_back("KORVANE_TEST_DRIVER=" + driver);
        // These pointers lead into the strings of environment, so that vector must be complete
        // before they are taken and stay unchanged until the spawn.
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        // posix_spawn finds the end of the list by this null pointer, as with argv.
        envp.push_back(nullptr);
        const std::string program = Utf16ToUtf8(ProgramFolder()) + "driven_partner";
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        pid_t pid = 0;
        // Returns an error number instead of setting errno; anything but 0 means that no child was
        // started.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return false;
        int status = 0;
        // With WNOHANG the call returns 0 while the child runs and its pid once it has ended. That
        // also collects the child, so no further wait is needed on this path.
        const bool ended = test_support::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (!ended) {
            kill(pid, SIGKILL);
            // Waits for the killed child, which would otherwise stay behind as a zombie.
            waitpid(pid, nullptr, 0);
            return false;
        }
        // A child ended by a signal has no exit status; -1 cannot equal one, since those lie
        // between 0 and 255.
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    std::string Transcript() const { return ReadAll(transcript_); }

    std::string transcript_;
    int exit_status_ = -1;
};

TEST_F(DrivenPartnerTest, TheRoadOfATypedSearchEndsCleanlyWithEveryStepWritten) {
    // The test does not create the "shots" folder itself, so the grab step is also tried with a
    // deeper path.
    const std::string picture = (folder_ / "shots" / "main.png").string();
    ASSERT_TRUE(Run("Yes\nfile /tmp/chosen file.txt\n",
                    "menu 8\ntype SearchEdit love\npress OK\nwait-status 0 Searched: love 20\n"
                    "menu 9\nwait-status 1 /tmp/chosen file.txt 20\ngrab " +
                        picture + "\nclose\n"));
    EXPECT_EQ(exit_status_, 0) << Transcript();
    // Driver and dialog script write to the same transcript. A step's line comes before the dialog
    // it opens, so the text shows the true order of events.
    EXPECT_EQ(Transcript(), "step 1: menu 8\n"
                            "dialog \"Question\": Go on? [Yes, No] -> Yes\n"
                            "step 2: type SearchEdit love\n"
                            "step 3: press OK\n"
                            "step 4: wait-status 0 Searched: love 20\n"
                            "step 5: menu 9\n"
                            "file dialog open \"Open a file\" -> /tmp/chosen file.txt\n"
                            "step 6: wait-status 1 /tmp/chosen file.txt 20\n"
                            "step 7: grab " +
                                picture +
                                "\n"
                                "step 8: close\n"
                                "driver: end of script\n"
                                "end: 0 answers and 0 file names left unused\n");
    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull());
    // 480 by 320 is the size the partner's main form gives itself, so the picture shows the whole
    // form.
    EXPECT_EQ(image.width(), 480);
    EXPECT_EQ(image.height(), 320);
}

TEST_F(DrivenPartnerTest, StepsGoOnInsideAModalDialog) {
    // The command of menu 11 stays inside ShowModal until Done is pressed, so step 2 must run
    // while step 1's command has not returned. Done closes the form with mrOk, which is 1, and
    // panel 0 reads "modal: 1".
    ASSERT_TRUE(Run("", "menu 11\npress Done\nwait-status 0 modal: 1 20\nclose\n"));
    EXPECT_EQ(exit_status_, 0) << Transcript();
    EXPECT_EQ(Transcript(), "step 1: menu 11\nstep 2: press Done\nstep 3: wait-status 0 modal: 1 20\n"
                            "step 4: close\ndriver: end of script\n");
}

TEST_F(DrivenPartnerTest, TheNextStepWaitsForLongWorkThatLetsTheEventsThrough) {
    // Menu 13 works for 400 ms and processes events meanwhile, which would give the driver a
    // chance to start menu 14 too early. Panel 0 would still be empty then and panel 1 would read
    // "after: " without "worked".
    ASSERT_TRUE(Run("", "menu 13\nmenu 14\nwait-status 1 after: worked 20\nclose\n"));
    EXPECT_EQ(exit_status_, 0) << Transcript();
    EXPECT_EQ(Transcript(), "step 1: menu 13\nstep 2: menu 14\nstep 3: wait-status 1 after: worked 20\n"
                            "step 4: close\ndriver: end of script\n");
}

TEST_F(DrivenPartnerTest, AFailedStepEndsTheProgramWithItsStatus) {
    struct Case {
        const char* steps;
        const char* failure;
    };
    // The cases cover a missing menu tag, button and box, and a wait that runs out after a
    // fraction of a second. In the second case step 1 succeeds, so the failure must carry the
    // number 2.
    for (const Case& c :
         {Case{"menu 77\nclose\n", "step 1 failed: no menu item with this tag\n"},
          Case{"menu 8\npress Nowhere\nclose\n", "step 2 failed: no enabled button of this caption\n"},
          Case{"wait-status 0 never 0.2\nclose\n", "step 1 failed: timed out\n"},
          Case{"type NoSuchBox x\n", "step 1 failed: no enabled box of this name or caption\n"}}) {
        // Only the case with menu 8 uses the Yes, for its question; the others fail before any
        // dialog.
        ASSERT_TRUE(Run("Yes\n", c.steps)) << c.steps;
        EXPECT_EQ(exit_status_, kFailedTestStepStatus) << c.steps;
        const std::string transcript = Transcript();
        EXPECT_NE(transcript.find(c.failure), std::string::npos) << transcript;
        // Steps are written to the transcript as they are run, so a missing "close" shows that
        // nothing ran after the failure.
        EXPECT_EQ(transcript.find("close"), std::string::npos) << transcript;
    }
}

TEST_F(DrivenPartnerTest, AnExceptionACommandLetsEscapeIsShownAndTheProgramGoesOn) {
    // OK answers the error box for the exception that menu 12 throws, and Yes answers the question
    // of menu 8. The search that follows proves that the partner still works after the error.
    ASSERT_TRUE(Run("OK\nYes\n", "menu 12\nmenu 8\ntype SearchEdit on\npress OK\n"
                                 "wait-status 0 Searched: on 20\nclose\n"));
    EXPECT_EQ(exit_status_, 0) << Transcript();
    EXPECT_EQ(Transcript(), "step 1: menu 12\n"
                            "dialog \"Error\": Stream write error [OK] -> OK\n"
                            "step 2: menu 8\n"
                            "dialog \"Question\": Go on? [Yes, No] -> Yes\n"
                            "step 3: type SearchEdit on\n"
                            "step 4: press OK\n"
                            "step 5: wait-status 0 Searched: on 20\n"
                            "step 6: close\n"
                            "driver: end of script\n"
                            "end: 0 answers and 0 file names left unused\n");
}

TEST_F(DrivenPartnerTest, ADialogWithNoAnswerLeftStopsTheProgram) {
    // The comment makes the text non-empty, so Run sets the script variable and the partner starts
    // in test mode without an answer. An empty string would leave the dialog script off.
    ASSERT_TRUE(Run("# nothing scripted\n", "menu 8\nclose\n"));
    EXPECT_EQ(exit_status_, kUnscriptedDialogStatus);
    EXPECT_NE(
        Transcript().find("unscripted dialog shown in test mode with no scripted answer left: \"Question\""),
        std::string::npos)
        << Transcript();
}

} // namespace
} // namespace kn
