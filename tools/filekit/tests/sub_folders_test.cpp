/*
 * Drives the Move files page, which copies or moves files into sub-folders, and checks the folders
 * made, the question asked and the closing message. Fill enters source, destination and pattern
 * and picks how the pattern is read; Run then presses the button with a Yes queued and returns the
 * texts shown. Fill has to come first, since Run works on whatever the form holds. The last test
 * gives mask texts straight to the list class.
 */
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/win/file_services.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <QAbstractButton>
#include <fcntl.h>
#include <sys/stat.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FileUtilitiesFixture;

class MoveFilesPage : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"Move files");
    }
    // Clicks a radio button of a group, as the user does.
    static void ClickItem(TAdvOfficeRadioGroup* group, const QString& caption) {
        for (QAbstractButton* button : group->findChildren<QAbstractButton*>())
            if (button->text() == caption)
                button->click();
    }
    // Source and destination are names below the test's folder, but the pattern goes in as typed,
    // so a mask list file needs its full path. An empty destination leaves the field empty; U
    // would turn it into the test's folder itself.
    void Fill(const std::string& source, const std::string& destination, const std::string& pattern,
              bool file_specifications) {
        form_->MoveSourceEdit->SetText(U(source));
        form_->MoveDestinationEdit->SetText(destination.empty() ? UnicodeString() : U(destination));
        form_->MoveTemplateEdit->SetText(Utf8ToUtf16(pattern));
        ClickItem(form_->TemplateUseGroup,
                  file_specifications ? "Windows file-specifications" : "as explained at left");
    }
    // Presses "Copy/Move now" and agrees.
    std::vector<UnicodeString> Run() {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrYes);
        form_->MoveNowButton->Click();
        return Texts(boxes);
    }
};

TEST_F(MoveFilesPage, FilesGoIntoSubFoldersNamedFromTheirNamesOrByFileMasks) {
    struct TCase {
        std::string pattern;
        bool file_specifications;
        std::vector<std::string> files;
        bool beside;
        std::vector<std::string> handled;
    };
    // An A keeps the letter at its place and a ? drops it: annual gives ann with AAA and nu with
    // ?A?A. A name shorter than the template gives what it has, so ab.txt goes to ab. With a file
    // mask the sub-folder carries the name of the source folder, src.
    const std::vector<TCase> cases = {
        {"AAA*", false, {"annual2020.txt"}, false, {"src/ann/annual2020.txt"}},
        {"?A?A*", false, {"annual2020.txt"}, false, {"src/nu/annual2020.txt"}},
        {"AAAA*", false, {"ab.txt"}, false, {"src/ab/ab.txt"}},
        {"*.xml", true, {"a.xml", "b.txt"}, true, {"dst/src/a.xml"}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const TCase& item = cases[c];
        const std::string run = "run" + std::to_string(c) + "/";
        for (const std::string& file : item.files)
            Write(run + "src/" + file, file);
        // Without a destination the sub-folders are made inside the source folder.
        Fill(run + "src", item.beside ? run + "dst" : "", item.pattern, item.file_specifications);
        Run();
        // Each file was written with its own name as its text, so reading the copy shows that the
        // right one arrived.
        for (const std::string& handled : item.handled)
            EXPECT_EQ(Read(Path(run + handled)), fs::path(handled).filename().string()) << "case " << c;
        // Copies: the sources stay.
        for (const std::string& file : item.files)
            EXPECT_TRUE(Exists(run + "src/" + file)) << "case " << c;
        EXPECT_EQ(MessagePanel(), Format(u"FINISHED. done %d", {static_cast<int>(item.handled.size())}));
    }
    EXPECT_FALSE(Exists("run3/dst/src/b.txt"));
    EXPECT_EQ(form_->MoveDestinationEdit->Text(), U("run3/dst"));
}

TEST_F(MoveFilesPage, CopyKeepsTheSourceAndItsDateAndMoveRemovesIt) {
    Write("src/report2019.txt", "r");
    // Leaves the access time alone and sets the last change to 978350400 seconds, noon of 1
    // January 2001 UTC. The copy must show that day and not the day of the test.
    const timespec times[2] = {{0, UTIME_OMIT}, {978350400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("src/report2019.txt").c_str(), times, 0), 0);
    Fill("src", "", "AAAA*", false);
    EXPECT_EQ(form_->MoveNowButton->Caption(), u"copy now");
    EXPECT_EQ(Run(),
              std::vector<UnicodeString>{u"OK to copy files to " + U("src") + u"?\ruse AAAA as a template"});
    TUtcFileTime copied;
    ASSERT_TRUE(GetFileLastWriteUtc(U("src/repo/report2019.txt"), copied));
    EXPECT_EQ(std::vector<int>({copied.year, copied.month, copied.day}), std::vector<int>({2001, 1, 1}));
    EXPECT_TRUE(Exists("src/report2019.txt"));

    ClickItem(form_->MoveActionGroup, "move");
    EXPECT_EQ(form_->MoveNowButton->Caption(), u"move now");
    // Another template gives another sub-folder: report goes to po, apart from the copy already in
    // repo.
    form_->MoveTemplateEdit->SetText(u"??AA*");
    Run();
    EXPECT_EQ(Read(Path("src/po/report2019.txt")), "r");
    EXPECT_FALSE(Exists("src/report2019.txt"));
    ClickItem(form_->MoveActionGroup, "copy");
    EXPECT_EQ(form_->MoveNowButton->Caption(), u"copy now");
}

TEST_F(MoveFilesPage, AnEmptyTemplateDoesNothingAndAnEmptyPatternIsReported) {
    Write("src/ab.txt", "ab");
    Fill("src", "", "", false);
    MessageBoxTestMode boxes;
    form_->MoveNowButton->Click();
    EXPECT_TRUE(Texts(boxes).empty());
    EXPECT_EQ(MessagePanel(), u"FINISHED. done 0");

    // With nothing before the star the template has no letters to name a folder from, which is
    // reported in a box; the wholly empty template above ended without one.
    form_->MoveTemplateEdit->SetText(u"*AA");
    boxes.QueueAnswer(mrOk);
    form_->MoveNowButton->Click();
    ASSERT_EQ(Texts(boxes).size(), 1u);
    EXPECT_NE(Texts(boxes)[0].find(u"Form not filled in right:"), UnicodeString::npos);
    EXPECT_NE(Texts(boxes)[0].find(u"template"), UnicodeString::npos);
    EXPECT_EQ(fs::directory_iterator(Path("src"))->path().filename().string(), "ab.txt");
}

TEST_F(MoveFilesPage, AMaskListFileChoosesTheFilesToHandle) {
    // The first line is a comment and the second loses its trailing remark, which leaves the masks
    // *.txt and *.htm; c.xml fits neither.
    Write("masks.txt", "; comment\r\n*.txt // plain texts\r\n*.htm\r\n");
    for (const char* file : {"src/a.txt", "src/b.htm", "src/c.xml"})
        Write(file, "x");
    Fill("src", "dst", Path("masks.txt"), true);
    Run();
    EXPECT_TRUE(Exists("dst/src/a.txt"));
    EXPECT_TRUE(Exists("dst/src/b.htm"));
    EXPECT_FALSE(Exists("dst/src/c.xml"));
    EXPECT_EQ(MessagePanel(), u"FINISHED. done 2");
}

TEST(TAcceptableTemplateStringlist, KeepsMasksWithoutCommentsAndBlankLines) {
    file_utilities::TAcceptableTemplateStringlist masks;
    // Two of the six lines remain. The space before a trailing comment goes with it, and the last
    // line is blank once its comment is cut.
    masks.SetText(u"; comment\r\n// note\r\n\r\n*.txt // plain texts\r\n*.htm\r\n   // only a comment\r\n");
    ASSERT_EQ(masks.Count(), 2);
    EXPECT_EQ(masks.Strings(0), u"*.txt");
    EXPECT_EQ(masks.Strings(1), u"*.htm");
}

} // namespace
} // namespace kn
