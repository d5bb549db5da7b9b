/*
 * Checks how addresses, files and pictures are handed to the desktop, to an editor or to a viewer.
 * SetUp puts links to a recording partner program in a temporary folder and makes that folder the
 * whole search path, so the code under test starts the partner instead of real programs. Starts
 * waits for the expected number of recorded lines, and queued answers stand in for the user at
 * message boxes. The record grows throughout a test, so the count given to Starts covers all
 * starts so far.
 */
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

using test_support::ReadWholeFile;
using test_support::WaitUntil;

// Puts expected lines in the order Starts returns, since parallel starts may be recorded in any
// order.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// xdg-open and the editors are the partner program under those names, in a
// folder that is the whole $PATH; each start appends a line to a record: its
// working folder, then its arguments, separated by tabs.
class HandToTheDesktop : public TempFileFixture {
protected:
    HandToTheDesktop() : TempFileFixture(u"hand_over") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        const std::string bin = Utf16ToUtf8(Path(u"bin"));
        std::filesystem::create_directory(bin);
        const std::string partner = Utf16ToUtf8(ProgramFolder()) + "kn_partner_app";
        for (const char* name : {"xdg-open", "kn-editor"})
            std::filesystem::create_symlink(partner, bin + "/" + name);
        out_ = Utf16ToUtf8(Path(u"started.txt"));
        env_.emplace_back(std::make_unique<ScopedEnv>("PATH", bin));
        env_.emplace_back(std::make_unique<ScopedEnv>("KN_PARTNER_OUT", out_));
        // Keeps the editor settings of whoever runs the tests from deciding the outcome.
        env_.emplace_back(std::make_unique<ScopedEnv>("VISUAL", nullptr));
        env_.emplace_back(std::make_unique<ScopedEnv>("EDITOR", nullptr));
    }
    void TearDown() override {
        // The variables point into the temporary folder, so they are restored before the folder
        // goes.
        env_.clear();
        TempFileFixture::TearDown();
    }

    // The lines recorded once `count` starts have been recorded, sorted: the
    // started programs run side by side.
    std::vector<std::string> Starts(size_t count) {
        std::vector<std::string> lines;
        EXPECT_TRUE(WaitUntil([&] {
            // Every poll reads the whole record again, so lines from the poll before must be
            // dropped.
            lines.clear();
            const std::string text = ReadWholeFile(out_);
            // Takes just the lines that end in a newline; a line still being written waits for the
            // next poll.
            for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                lines.push_back(text.substr(start, end - start));
            // More lines than expected also end the wait, and then fail the caller's comparison.
            return lines.size() >= count;
        }));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::string Cwd() const {
        char folder[4096];
        return getcwd(folder, sizeof folder) ? folder : "";
    }
    std::string Bin(const char* name) { return Utf16ToUtf8(Path(u"bin/")) + name; }

    std::string out_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    MessageBoxTestMode boxes_;
};

TEST_F(HandToTheDesktop, OnlyWebAddressesGoToTheBrowserEachAsOneArgument) {
    // One answer for each refused address, as each refusal shows one message box.
    boxes_.QueueAnswers({mrOk, mrOk, mrOk, mrOk, mrOk, mrOk, mrOk});
    for (const char16_t* refused : {u"ftp://example.org/", u"file:///etc/passwd", u"javascript:alert(1)",
                                    u"mailto:a@example.org", u"www.example.org", u"-x", u""})
        TryToVisit(0, refused);
    for (const ShownMessageBox& box : boxes_.Transcript())
        EXPECT_EQ(box.Text, u"Can't access browser");
    EXPECT_EQ(boxes_.Transcript().size(), 7u);

    // The scheme is accepted in capitals, and the space, dollar sign and semicolon arrive
    // unchanged within a single argument.
    TryToVisit(0, u"HTTPS://example.org/a b?q=1&x=$HOME;ls");
    TryToVisit(0, u"http://example.org/");
    EXPECT_EQ(Starts(2),
              Sorted({Cwd() + "\tHTTPS://example.org/a b?q=1&x=$HOME;ls", Cwd() + "\thttp://example.org/"}));
    // Still the seven refusals: the two accepted addresses added no message.
    EXPECT_EQ(boxes_.Transcript().size(), 7u);
}

// Of the six calls three start something: x.htm and Y.HTM turn into the existing .html names, with
// Y.HTML keeping its capitals, and -n.txt exists as given. The missing names are passed over
// without a message.
TEST_F(HandToTheDesktop, ShowOpensAFileOrTheHtmlNameOfAMissingHtmFile) {
    Write(u"x.html", "<p>");
    Write(u"Y.HTML", "<p>");
    Write(u"-n.txt", "text");
    TryToShow(0, Path(u"x.htm"), u"");
    TryToShow(0, Path(u"Y.HTM"), u"");
    TryToShow(0, Path(u"missing.htm"), u"");
    TryToShow(0, Path(u"missing.txt"), u"");
    // A name that looks like an option reaches xdg-open as an absolute path.
    const std::string cwd = Cwd();
    // A relative name needs the test's own working folder changed. It is put back at once, since
    // the other expected lines contain the old one.
    ASSERT_EQ(chdir(Utf16ToUtf8(folder_).c_str()), 0);
    TryToShow(0, u"-n.txt", u"");
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    EXPECT_EQ(
        Starts(3),
        Sorted({cwd + "\t" + Utf16ToUtf8(Path(u"Y.HTML")), cwd + "\t" + Utf16ToUtf8(Path(u"x.html")),
                Utf16ToUtf8(folder_.substr(0, folder_.size() - 1)) + "\t" + Utf16ToUtf8(Path(u"-n.txt"))}));
    EXPECT_TRUE(boxes_.Transcript().empty());
}

TEST_F(HandToTheDesktop, EditUsesVisualThenEditorThenTheDesktop) {
    Write(u"notes.txt", "text");
    const std::string notes = Utf16ToUtf8(Path(u"notes.txt"));
    const std::string folder = Utf16ToUtf8(Path(u"bin"));
    // With neither variable set, the file goes to xdg-open.
    TryToEdit(0, Path(u"notes.txt"), u"");
    {
        // The variable may hold arguments: -e arrives as one of its own, and the double space adds
        // no empty one.
        ScopedEnv editor("EDITOR", "kn-editor  -e");
        TryToEdit(0, Path(u"notes.txt"), Path(u"bin"));
        // EDITOR is still set here, so a line without -e shows that VISUAL wins. As the file is
        // missing, the editor starts without arguments in the folder given, whereas an existing
        // file leaves the working folder as it was.
        ScopedEnv visual("VISUAL", Bin("kn-editor"));
        TryToEdit(0, Path(u"missing.txt"), Path(u"bin"));
    }
    EXPECT_EQ(Starts(3), Sorted({folder, Cwd() + "\t" + notes, Cwd() + "\t-e\t" + notes}));
    EXPECT_TRUE(boxes_.Transcript().empty());

    // The desktop cannot open a file that is not there, nor can a missing editor.
    boxes_.QueueAnswers({mrOk, mrOk});
    TryToEdit(0, Path(u"missing.txt"), Path(u"bin"));
    ScopedEnv visual("VISUAL", "kn-missing-editor");
    TryToEdit(0, Path(u"notes.txt"), u"");
    ASSERT_EQ(boxes_.Transcript().size(), 2u);
    EXPECT_EQ(boxes_.Transcript()[0].Text, u"Can't access notepad");
    EXPECT_EQ(boxes_.Transcript()[1].Text, u"Can't access notepad");
}

// An export's "View it now?" answered Yes on a desktop with no program for
// the file: the message names the kind of file and the file.
TEST_F(HandToTheDesktop, AFileTheDesktopHasNoProgramForIsNamedWithItsKind) {
    Write(u"love_Zudedevance list.txt", "lines");
    const UnicodeString file = Path(u"love_Zudedevance list.txt");
    // The search path names a folder that does not exist, so xdg-open cannot be found.
    ScopedEnv no_desktop("PATH", Utf16ToUtf8(Path(u"nothing")));
    // Yes answers the offer to view the file, and OK closes the message about the failed opening.
    boxes_.QueueAnswers({mrYes, mrOk});
    Kvane_error_dlgs_3::SavedOKOpenNow(nullptr, file, u"");
    const auto shown = boxes_.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, u"love_Zudedevance list.txt\rsaved OK.\rView it now?");
    EXPECT_EQ(shown[1].Text,
              u"No program is set for \".txt\" files on this desktop, so " + file + u" was not opened.");
}

TEST_F(HandToTheDesktop, PictureViewerStartsOnlyWhenViewerAndPictureExist) {
    Write(u"p.png", "png");
    // A missing picture and, in the next call, a missing viewer are both passed over without a
    // start or a message. The third call has both, and its last parameter does not show up in the
    // record.
    TryToShowPictureDOPUS(0, Utf8ToUtf16(Bin("kn-editor")), Path(u"missing.png"), u"");
    TryToShowPictureDOPUS(0, Path(u"no-viewer"), Path(u"p.png"), u"");
    TryToShowPictureDOPUS(0, Utf8ToUtf16(Bin("kn-editor")), Path(u"p.png"), u"unused");
    EXPECT_EQ(Starts(1), Sorted({Cwd() + "\t" + Utf16ToUtf8(Path(u"p.png"))}));
    EXPECT_TRUE(boxes_.Transcript().empty());
}

} // namespace
} // namespace kn
