#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/scoped_env.h"
#include "platform/ui/app_services.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "tools/tutorkit/TeacherForm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::ReadWholeFile;
using test_support::WaitUntil;
using test_support::WriteFileWhole;

// An address made up for the test: a local part, "@" and a one-word domain.
constexpr char kMail[] = "kim.tutor@school";
// Stands only in a link field whose shown text differs, so a click proves that the target is
// opened and not the label.
constexpr char kWeb[] = "https://example.org/teach";
// An address in the text, found by the viewer itself.
constexpr char kPlainWeb[] = "https://example.org/plain";

class TeacherPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("tutorkit_tests");
        SetupSharedbufSharing();
        SetAllDefaults();
        folder_ = TempFolder() + "/teacher_page";
        // Needed after a run that was cut off: create_symlink below throws when the link already
        // exists.
        fs::remove_all(folder_);
        fs::create_directories(folder_ + "/instructions");
        fs::create_directories(folder_ + "/bin");
        SetInstructionsFolder(Utf8ToUtf16(folder_ + "/instructions").c_str());
        // The form takes its caption from the application title, which the program's main sets and
        // this test must set itself.
        SetApplicationTitle(u"Instructions");
        fs::create_symlink(Utf16ToUtf8(ProgramFolder()) + "tutorkit_fake_opener", folder_ + "/bin/xdg-open");
        // The fake's folder is the whole PATH, so a real xdg-open cannot be found there.
        path_.emplace("PATH", folder_ + "/bin");
        opened_.emplace("KN_TUTORKIT_OPENED", folder_ + "/opened.txt");
        boxes_.emplace();
    }
    void TearDown() override {
        // The form goes first, while the message box mode and the environment it was made under
        // still hold.
        form_.reset();
        boxes_.reset();
        opened_.reset();
        path_.reset();
        fs::remove_all(folder_);
    }
    static std::string Field(const std::string& target, const std::string& shown) {
        return "{\\field{\\*\\fldinst{HYPERLINK \"" + target + "\"}}{\\fldrslt{\\ul " + shown + "}}}";
    }
    // Writes seven links: two plain addresses in the text and five fields, of which the last two,
    // a script and a network share, must be refused.
    void WriteTeacherRtf() {
        notes_ = folder_ + "/notes.txt";
        // The file must exist, since a path is opened only when it leads to an existing file.
        WriteFileWhole(notes_, "notes");
        WriteFileWhole(folder_ + "/instructions/teacher.rtf",
                       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Welcome}\\par\n"
                       "See " +
                           Field(kWeb, "our course page") +
                           "\\par\n"
                           "write to " +
                           std::string(kMail) + " or see " + kPlainWeb + "\\par\n" +
                           Field(std::string("MAILTO:") + kMail, "mail us") + " " +
                           Field(notes_, "the notes") + " " + Field("javascript:x", "run this") + " " +
                           Field("smb://host/share", "the share") + "\\par}");
    }
    void Open() {
        form_ = std::make_unique<TFormTeacher>(nullptr);
        form_->resize(700, 400);
        form_->Show();
        // Lets the window lay out its text before DoubleClick asks for positions in it.
        QApplication::processEvents();
    }
    QTextEdit* Edit() const { return form_->RichEditWithLinks1->Widget(); }
    // Double-clicks inside the first character of the shown text.
    void DoubleClick(const char* shown) {
        const QTextCursor found = Edit()->document()->find(QString::fromUtf8(shown));
        ASSERT_FALSE(found.isNull()) << shown;
        QTextCursor at(Edit()->document());
        at.setPosition(found.selectionStart());
        const QRect rect = Edit()->cursorRect(at);
        // The cursor rectangle is a thin bar at the character's left edge in viewport coordinates,
        // so two pixels further right lies on the character.
        const QPoint point(rect.x() + 2, rect.center().y());
        QWidget* viewport = Edit()->viewport();
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(point), QPointF(viewport->mapToGlobal(point)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadWholeFile(folder_ + "/opened.txt"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Each link starts its own process, so the order of the lines is not fixed.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    std::string folder_;
    std::string notes_;
    std::optional<ScopedEnv> path_;
    std::optional<ScopedEnv> opened_;
    std::optional<MessageBoxTestMode> boxes_;
    std::unique_ptr<TFormTeacher> form_;
};

TEST_F(TeacherPageTest, TheInstructionsShowWithTheirStylesUnderTheCaptionInstructions) {
    WriteTeacherRtf();
    Open();
    EXPECT_EQ(form_->Caption(), u"Instructions");
    const UnicodeString text = form_->RichEditWithLinks1->Text();
    EXPECT_TRUE(text.starts_with(
        u"Welcome\r\nSee our course page\r\nwrite to kim.tutor@school or see https://example.org/plain\r\n"))
        << Utf16ToUtf8(text);
    QTextCursor bold(Edit()->document());
    // charFormat describes the character before the cursor, so position 1 reads the first letter.
    bold.setPosition(1);
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(Edit()->isReadOnly());
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TeacherPageTest, LinksOpenMailWebAndFilesButNothingElse) {
    WriteTeacherRtf();
    Open();
    // The refused links are clicked first, which gives a line wrongly written for them the longest
    // time to appear before the five expected ones are counted.
    DoubleClick("run this");
    DoubleClick("the share");
    DoubleClick(kMail);
    DoubleClick("mail us");
    DoubleClick("our course page");
    DoubleClick("the notes");
    DoubleClick(kPlainWeb);
    std::vector<std::string> expected = {std::string("mailto:") + kMail, std::string("MAILTO:") + kMail, kWeb,
                                         notes_, kPlainWeb};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(WaitUntil([&] { return Opened().size() >= expected.size(); }));
    EXPECT_EQ(Opened(), expected);
}

TEST_F(TeacherPageTest, WithoutTheInstructionsFileTheWindowIsEmptyAndSilent) {
    // No RTF file was written, so FormCreate finds nothing to load.
    Open();
    EXPECT_EQ(form_->RichEditWithLinks1->Text(), u"");
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST(TeacherLinkAddress, ABareMailAddressGetsTheSchemeAndOtherTextsStayAsTheyAre) {
    EXPECT_EQ(TeacherLinkAddress(u""), u"");
    EXPECT_EQ(TeacherLinkAddress(u"a@b"), u"mailto:a@b");
    EXPECT_EQ(TeacherLinkAddress(u"MailTo:a@b"), u"MailTo:a@b");
    EXPECT_EQ(TeacherLinkAddress(u"https://x.org/@me"), u"mailto:https://x.org/@me");
    EXPECT_EQ(TeacherLinkAddress(u"javascript:x"), u"javascript:x");
}

} // namespace
} // namespace kn
