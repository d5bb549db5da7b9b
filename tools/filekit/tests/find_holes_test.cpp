/*
 * Runs the Find Holes page over a folder of small files and checks the result list, the questions
 * asked, and which files stay or go to the trash. The fixture writes the files and fills in the
 * folder; a test then queues its answers, presses the button through Run and reads the rows
 * through Listed. Answers must be queued before Run, because the questions come up during the
 * click.
 */
#include "tools/filekit/tests/filekit_test_support.h"

namespace kn {
namespace {

using test_support::FileUtilitiesFixture;

// The length is given because the text holds a zero byte: built from the literal alone, the string
// would end after "ab" and the file would have no hole.
const std::string kHoleBytes("ab\0cd", 5);

class FileUtilitiesHoles : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        Write("data/empty.txt", "");
        Write("data/hole.txt", kHoleBytes);
        Write("data/ok.txt", "plain text\r\n");
        ShowPage(u"Find Holes");
        form_->HolesFolderEdit->SetText(U("data"));
    }
    std::vector<UnicodeString> Listed() const {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < form_->HolesList->Items().Count(); ++i)
            lines.push_back(form_->HolesList->Items()[i]);
        return lines;
    }
    void Run(bool delete_all_found) {
        form_->HolesDeleteCheck->SetChecked(delete_all_found);
        form_->FindHolesButton->Click();
    }
    // The empty file counts as being without a hole, so 2 of 3 files pass, which rounds to 67%.
    // The good file gets no row of its own.
    std::vector<UnicodeString> ListingOnly() const {
        return {u"processing 3 files", U("data/empty.txt") + u" has 0 size",
                U("data/hole.txt") + u" has a \"hole\"", u"0 deleted", u"2 (67%) without \"holes\""};
    }
    void ExpectEveryFileStays() const {
        for (const char* name : {"data/empty.txt", "data/hole.txt", "data/ok.txt"})
            EXPECT_TRUE(Exists(name)) << name;
    }
};

TEST_F(FileUtilitiesHoles, WithoutDeletingTheEmptyAndTheHoleFilesAreListedAndStay) {
    MessageBoxTestMode boxes;
    Run(false);
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Listed(), ListingOnly());
    ExpectEveryFileStays();
}

TEST_F(FileUtilitiesHoles, NoToTheFirstQuestionMakesTheRunAListing) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    Run(true);
    const std::vector<UnicodeString> texts = Texts(boxes);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(U("data")), UnicodeString::npos);
    EXPECT_NE(texts[0].find(u"trash"), UnicodeString::npos);
    EXPECT_EQ(Listed(), ListingOnly());
    ExpectEveryFileStays();
}

TEST_F(FileUtilitiesHoles, ConfirmedRunsSkipOrTrashTheHoleFileAsAnsweredAndTrashTheEmptyOne) {
    struct Case {
        int hole_answer;
        bool hole_stays;
        UnicodeString hole_line;
    };
    // Yes to the second question leaves the hole file where it is, No sends it to the trash; the
    // empty file goes there in both rounds.
    for (const Case& c : {Case{mrYes, true, U("data/hole.txt") + u" skipped"},
                          Case{mrNo, false, U("data/hole.txt") + u" deleted"}}) {
        SCOPED_TRACE(c.hole_answer);
        // The first round leaves empty.txt in the trash, so without this the second could not show
        // that it moved the file itself.
        EmptyTrash();
        Write("data/empty.txt", "");
        Write("data/hole.txt", kHoleBytes);
        MessageBoxTestMode boxes;
        boxes.QueueAnswers({mrYes, c.hole_answer});
        Run(true);
        const std::vector<ShownMessageBox> shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_NE(shown[1].Text.find(U("data/hole.txt")), UnicodeString::npos);
        EXPECT_NE(shown[1].Text.find(u"moved to the trash"), UnicodeString::npos);
        const std::vector<UnicodeString> lines = Listed();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], u"processing 3 files");
        EXPECT_EQ(lines[1], U("data/empty.txt") + u" deleted, as its size=0");
        EXPECT_EQ(lines[2], c.hole_line);
        EXPECT_EQ(Exists("data/hole.txt"), c.hole_stays);
        EXPECT_EQ(InTrash("hole.txt"), !c.hole_stays);
        EXPECT_FALSE(Exists("data/empty.txt"));
        EXPECT_TRUE(InTrash("empty.txt"));
        EXPECT_TRUE(Exists("data/ok.txt"));
    }
}

TEST_F(FileUtilitiesHoles, YesToAllAsksOnceAndSkipsEveryHoleFile) {
    // A hole in UTF-16: the little-endian mark, h, i, a zero unit and j, which is five units or 10
    // bytes.
    Write("data/hole2.txt", std::string("\xFF\xFEh\0i\0\0\0j\0", 10));
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrYes, mrYesToAll});
    Run(true);
    // One box confirms the run and one asks about the first hole file; its answer settles the
    // second hole file too.
    EXPECT_EQ(boxes.Transcript().size(), 2u);
    const std::vector<UnicodeString> lines = Listed();
    EXPECT_NE(std::find(lines.begin(), lines.end(), U("data/hole.txt") + u" skipped"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), U("data/hole2.txt") + u" skipped"), lines.end());
    EXPECT_TRUE(Exists("data/hole.txt"));
    EXPECT_TRUE(Exists("data/hole2.txt"));
    EXPECT_TRUE(Exists("data/ok.txt"));
}

TEST_F(FileUtilitiesHoles, AFolderWithoutMatchingFilesListsOnlyThatNoneIsProcessedAndAsksNothing) {
    MessageBoxTestMode boxes;
    // The entry at index 3 matches none of the .txt files, so even a run set to delete has nothing
    // to confirm.
    form_->HolesFilterCombo->SetItemIndex(3);
    Run(true);
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Listed(), std::vector<UnicodeString>{u"processing 0 files"});
}

} // namespace
} // namespace kn
