/*
 * Drives the pages for duplicate contents and duplicate names of the corpus checker form, and the
 * moving aside and restoring of near duplicates, against real files in a temporary folder. A test
 * writes its files, runs SearchContents or SearchNames, and compares the list or tree; the tests
 * of moving then click the page's buttons and look at the disk, the list files and the message
 * boxes. Answers to boxes must be queued before the click that brings them up. The last test also
 * uses file-level counters that a plain callback reads to press stop in the middle of a run.
 */
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;
using test_support::WaitUntil;

// Both texts have six words. This one is 22 bytes and the other 20, and the larger text heads a
// group, so a pair made of the two has a definite first row; two copies of the same text have
// none.
const std::string kCat = "the cat sat on the mat";
const std::string kOtherCat = "a cat sat on the mat";

// Owns the form, its folder on disk and the boxes shown by the last search for names.
class DuplicatePages : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        root_ = fs::path(TempFolder()) / "dupes";
        fs::remove_all(root_);
        fs::create_directories(root_);
        form_ = std::make_unique<TFormCorpusChecker>(nullptr);
        form_->Show();
    }
    void TearDown() override {
        // One test makes the keyboard report Ctrl as held. Clearing it here, not in that test,
        // also covers the case where an assertion ends the test early.
        SetKeyboardShiftStateSource(nullptr);
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // Names may contain sub-folders, which are made as needed; a file already there is
        // replaced.
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
        return root_ / name;
    }
    // A missing file reads as an empty string, so comparing with text that is not empty also
    // proves that the file exists.
    std::string Read(const std::string& name) const {
        std::ifstream in(root_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((root_ / name).string()); }
    UnicodeString MessagePanel() const { return form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text; }

    // "Search" on "Duplicate Contents" over a folder of the fixture.
    void SearchContents(const std::string& folder) {
        form_->PageControl->SetActivePageIndex(2);
        // An empty name stands for the fixture's whole folder, since joining it to root_ adds
        // nothing but a separator.
        form_->DupContentsFolderEdit->SetText(Path(folder));
        form_->DupContentsLengthSpin->SetValue(10);
        form_->DupContentsWordsSpin->SetValue(20);
        form_->SearchContentsButton->Click();
    }
    std::vector<std::vector<UnicodeString>> Rows() const {
        std::vector<std::vector<UnicodeString>> rows;
        for (const TAdvListItem& item : form_->DupContentsList->Items()) {
            // One row is the file name, its number of words, two figures for the difference, and
            // the action "OK" or "Move". The name of every member but the group's head begins with
            // four middle dots and a blank.
            std::vector<UnicodeString> row{item.Caption};
            row.insert(row.end(), item.SubItems.begin(), item.SubItems.end());
            rows.push_back(row);
        }
        return rows;
    }
    // "Show" needs the focus in the list, which arrives through the event queue, hence the wait. A
    // failed assertion here ends only this helper, not the test that called it.
    void FocusList() {
        form_->activateWindow();
        form_->DupContentsList->SetListFocus();
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return form_->DupContentsList->ListFocused();
        }));
    }
    // "Search" on "Duplicate Names"; answers the one-folder question.
    void SearchNames(const std::string& folder1, const std::string& folder2, int answer = mrOk) {
        form_->PageControl->SetActivePageIndex(1);
        form_->DupNamesFolder1Edit->SetText(folder1.empty() ? UnicodeString() : Path(folder1));
        form_->DupNamesFolder2Edit->SetText(folder2.empty() ? UnicodeString() : Path(folder2));
        MessageBoxTestMode boxes;
        // With two folders no box is expected, so no answer is queued. An empty second folder
        // brings up either the one-folder question or, when the first is empty too, the request to
        // choose one.
        if (folder2.empty())
            boxes.QueueAnswer(answer);
        form_->SearchNamesButton->Click();
        // Replaced by each search, so a test must look at it before it searches again.
        transcript_ = boxes.Transcript();
    }
    std::vector<TAdvTreeViewNode*> TopNodes() const {
        std::vector<TAdvTreeViewNode*> nodes;
        for (int i = 0; i < form_->DupNamesTree->TopNodeCount(); ++i)
            nodes.push_back(form_->DupNamesTree->TopNode(i));
        return nodes;
    }
    // The second column holds the folder followed by the file's date in brackets, as in "two/x
    // (...)"; tests that don't care for the date compare only the beginning.
    UnicodeString Folder(TAdvTreeViewNode* node) const { return form_->DupNamesTree->NodeText(node, 1); }

    fs::path root_;
    std::unique_ptr<TFormCorpusChecker> form_;
    std::vector<ShownMessageBox> transcript_;
};

TEST_F(DuplicatePages, TheListShowsAMemberARowAndKeepMovesTheOK) {
    Write("F/h.txt", kCat);
    Write("F/c.txt", kOtherCat);
    SearchContents("F");
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // The counts agree with the texts: one has "the" a second time where the other has "a", which
    // makes two words that differ, while "a" is the one word found in only one of them.
    EXPECT_EQ(rows[0], (std::vector<UnicodeString>{Path("F/h.txt"), u"6", u"2", u"1", u"OK"}));
    EXPECT_EQ(rows[1], (std::vector<UnicodeString>{u"\u00B7\u00B7\u00B7\u00B7 " + Path("F/c.txt"), u"6", u"2",
                                                   u"1", u"Move"}));
    // The head is not counted, so a group of two makes one near duplicate.
    EXPECT_EQ(form_->DupContentsFoundLabel->Caption(), u"near duplicates: 1 found");
    EXPECT_TRUE(form_->MoveDuplicatesButton->Enabled());
    EXPECT_TRUE(form_->DupContentsList->ColumnRightAligned(1));
    EXPECT_FALSE(form_->DupContentsList->ColumnRightAligned(0));
    EXPECT_EQ(form_->DupContentsList->ColumnWidth(0), 3 * form_->DupContentsList->ColumnWidth(4));

    // Row 1 is the second member. Keeping it must also turn the former head's "OK" into "Move", so
    // that one member of the group stays.
    form_->DupContentsList->SetSelected(1);
    ClickMenuItem(*form_->DupContentsKeepItem);
    EXPECT_EQ(Rows()[0][4], u"Move");
    EXPECT_EQ(Rows()[1][4], u"OK");

    // "Copy" with the list focused: the groups as text, four fields a line.
    FocusList();
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    ClickMenuItem(*form_->DupContentsCopyItem);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, QString::fromStdU16String(form_->duplicate_contents_seeker->AsText()));
    const QStringList lines = copied.split(QStringLiteral("\r\n"));
    // Exactly two pieces means that no line end follows the last line.
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_EQ(line.split(u'\t').size(), 4) << line.toStdString();
}

// Two copies whose long names differ only at their ends are told apart in
// the list as it shows them, cut to the column's width.
TEST_F(DuplicatePages, CopiesWithLongNamesShowTheEndsThatTellThemApart) {
    // The long folder and the equal beginnings push the only difference, the ending, out of the
    // room that the column has.
    const std::string folder = "a_folder_with_a_rather_long_name_for_the_survey_texts/of_the_harbour/";
    Write(folder + "report_on_the_harbour_survey_of_the_year_1998.txt", kCat);
    Write(folder + "report_on_the_harbour_survey_of_the_year_1998 - Copy.txt", kCat);
    SearchContents("a_folder_with_a_rather_long_name_for_the_survey_texts");
    ASSERT_EQ(Rows().size(), 2u);
    auto* view = form_->DupContentsList->Widget()->findChild<QTreeWidget*>();
    ASSERT_NE(view, nullptr);
    const int room = form_->DupContentsList->ColumnWidth(0) - 8;
    std::vector<QString> shown;
    for (const auto& row : Rows()) {
        const QString name = QString::fromStdU16String(row[0]);
        // If the names fitted, nothing would be cut and the checks below would prove nothing.
        ASSERT_GT(view->fontMetrics().horizontalAdvance(name), room)
            << "the name must be too long to show whole";
        // The text is cut by the view's own elide mode, so a mode that drops the end of the name
        // would make this test fail.
        shown.push_back(view->fontMetrics().elidedText(name, view->textElideMode(), room));
    }
    // Each shown name keeps the end that tells it from the other.
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("1998.txt")) ||
                shown[1].endsWith(QStringLiteral("1998.txt")))
        << shown[0].toStdString() << " | " << shown[1].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("- Copy.txt")) ||
                shown[1].endsWith(QStringLiteral("- Copy.txt")))
        << shown[0].toStdString() << " | " << shown[1].toStdString();
}

TEST_F(DuplicatePages, EmptyFilesAreNamedInOneBoxAndAMissingFolderIsRefused) {
    Write("F/a.txt", kCat);
    Write("F/e.txt", "");
    {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        SearchContents("F");
        const auto shown = boxes.Transcript();
        // Only the empty file is named. The one text that remains has nothing to be compared with,
        // hence the empty list and the disabled button.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, Path("F/e.txt") + u" is empty");
    }
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(form_->MoveDuplicatesButton->Enabled());

    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    SearchContents("nothing here");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"Folder"), UnicodeString::npos);
}

TEST_F(DuplicatePages, WithCtrlHeldTheSearchStartsFromTheGivenPercentage) {
    // "alpha " and 94 letters make 100 bytes, "gamma " and 44 letters make 50, which gives two
    // pairs of equal files that differ clearly in size.
    const std::string w100(94, 'w'), w50(44, 'w');
    Write("F/a.txt", "alpha " + w100);
    Write("F/b.txt", "alpha " + w100);
    Write("F/c.txt", "gamma " + w50);
    Write("F/d.txt", "gamma " + w50);
    SetKeyboardShiftStateSource([] { return TShiftState(ssCtrl); });
    UnicodeString prompt;
    // Set up before the search, because the dialog is modal: the click inside SearchContents does
    // not return until the dialog is closed.
    test_support::WhenModalShows<TGeneralInputDlg>([&](TGeneralInputDlg& dialog) {
        prompt = dialog.Prompt();
        dialog.ElComboBox1->SetText(u"50");
        dialog.ButtonOK->Click();
    });
    SearchContents("F");
    EXPECT_EQ(prompt, u"Percentage to process from?");
    const auto rows = Rows();
    // Started from 50, the search reports the smaller pair only; the 100-byte pair is passed over.
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows)
        EXPECT_TRUE(row[0].ends_with(u"c.txt") || row[0].ends_with(u"d.txt")) << Utf16ToUtf8(row[0]);
}

TEST_F(DuplicatePages, MoveSetsAsideAllButTheKeptAndRestoreBringsBackOnlyThoseUnderTheirNames) {
    Write("F/a.txt", kCat);
    Write("F/b.html", kCat);
    // The user's own files, which no "Restore any moved" may touch.
    Write("F/moved/c.moved", "earlier");
    Write("F/sub/notes.moved", "mine");
    // Used for both rounds of this test. An assertion that fails in here leaves only the lambda,
    // and the test goes on.
    auto keep_a_and_move = [&] {
        SearchContents("F");
        ASSERT_EQ(Rows().size(), 2u);
        // The two files have equal contents, so either may head the group; "Keep" makes sure that
        // b.html is the one to go.
        if (Rows()[0][0] != Path("F/a.txt")) {
            form_->DupContentsList->SetSelected(1);
            ClickMenuItem(*form_->DupContentsKeepItem);
        }
        MessageBoxTestMode boxes;
        // One answer for the question and one for the report that follows it; the transcript below
        // checks both texts.
        boxes.QueueAnswers({mrYes, mrOk});
        form_->MoveDuplicatesButton->Click();
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].Text, u"OK to move near duplicates into \"moved\" folders?");
        EXPECT_EQ(shown[1].Text, u"1 moved to moved folders");
    };
    keep_a_and_move();
    EXPECT_TRUE(fs::exists(root_ / "F/a.txt"));
    EXPECT_FALSE(fs::exists(root_ / "F/b.html"));
    EXPECT_EQ(Read("F/moved/b.html.moved"), kCat);
    {
        MessageBoxTestMode boxes;
        boxes.QueueAnswers({mrYes, mrOk});
        form_->RestoreMovedButton->Click();
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].Text, u"OK to restore near duplicates from \"moved\" folders?");
        EXPECT_EQ(shown[1].Text, u"1 un-moved");
    }
    EXPECT_EQ(Read("F/b.html"), kCat);
    EXPECT_FALSE(fs::exists(root_ / "F/moved/b.html.moved"));
    // The name ends in ".moved" but stands in no list, so it stays, and no file is made by taking
    // the ending off or putting ".txt" in its place.
    EXPECT_EQ(Read("F/moved/c.moved"), "earlier");
    EXPECT_FALSE(fs::exists(root_ / "F/c.txt"));
    EXPECT_EQ(Read("F/sub/notes.moved"), "mine");
    EXPECT_FALSE(fs::exists(root_ / "F/notes.txt"));
    EXPECT_FALSE(fs::exists(root_ / "F/sub/notes.txt"));

    // A moved file whose name is taken again stays, and both are named.
    keep_a_and_move();
    // The move has freed this name, and a new file now takes it before the restore.
    Write("F/b.html", "again");
    MessageBoxTestMode boxes;
    // One box more than before: between the question and the count comes the one that names the
    // file left behind.
    boxes.QueueAnswers({mrYes, mrOk, mrOk});
    form_->RestoreMovedButton->Click();
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].Text.find(Path("F/moved/b.html.moved")), UnicodeString::npos)
        << Utf16ToUtf8(shown[1].Text);
    EXPECT_NE(shown[1].Text.find(Path("F/b.html")), UnicodeString::npos);
    // The number is that of the listed files found, which is what RestoreListed returns, so the
    // file that had to stay is counted too.
    EXPECT_EQ(shown[2].Text, u"1 un-moved");
    EXPECT_EQ(Read("F/moved/b.html.moved"), kCat);
    EXPECT_EQ(Read("F/b.html"), "again");
}

TEST_F(DuplicatePages, MoveKeepsEachMembersFullNameNeverOverwritesAndPassesOverMembersGone) {
    Write("G/x.txt", kCat + " and a longer tail");
    Write("G/d.xml", kCat + " and a longer tail");
    Write("G/d.htm", kCat + " and a longer tail");
    Write("G/e.txt", kCat + " and a longer tail");
    // Not searched, and never replaced.
    Write("G/moved/e.txt.moved", "mine");
    Write("H/p.txt", kOtherCat + " and more");
    Write("H/q.txt", kOtherCat + " and more");
    SearchContents("");
    // The G group (larger texts) comes first: rows 0 to 3, then H's two.
    ASSERT_EQ(Rows().size(), 6u);
    // Keep x.txt in its group, whichever member heads it.
    for (std::size_t r = 0; r < 4; ++r)
        if (Rows()[r][0].ends_with(u"x.txt")) {
            form_->DupContentsList->SetSelected(static_cast<int>(r));
            ClickMenuItem(*form_->DupContentsKeepItem);
        }
    // A member deleted before "Move" is not counted.
    ASSERT_TRUE(Rows()[5][0].starts_with(u"\u00B7\u00B7\u00B7\u00B7 "));
    // The mark before the name is five characters long, four dots and a blank, and has to come off
    // to give a path. The check above makes sure that this row is a marked one and not the group's
    // head.
    fs::remove(Utf16ToUtf8(Rows()[5][0].substr(5)));
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrYes, mrOk});
    form_->MoveDuplicatesButton->Click();
    // Four files were due to move: d.xml, d.htm and e.txt of G and one of H. The name of e.txt is
    // taken in the folder and H's file is gone, which leaves 2.
    EXPECT_EQ(boxes.Transcript().at(1).Text, u"2 moved to moved folders");
    EXPECT_TRUE(fs::exists(root_ / "G/x.txt"));
    EXPECT_EQ(Read("G/moved/d.xml.moved"), kCat + " and a longer tail");
    EXPECT_EQ(Read("G/moved/d.htm.moved"), kCat + " and a longer tail");
    EXPECT_EQ(Read("G/moved/e.txt.moved"), "mine");
    EXPECT_EQ(Read("G/e.txt"), kCat + " and a longer tail");
    // The one file that would have gone there no longer exists, so no folder is made for it.
    EXPECT_FALSE(fs::exists(root_ / "H/moved"));
}

TEST_F(DuplicatePages, ShowOpensTheMembersSideBySideComparedWithTheHead) {
    Write("F/a.txt", "<p>\r\n" + kCat + "\r\n<br/>\r\nend of it\r\n");
    Write("F/b.txt", "<p>\r\n" + kCat + "\r\n<br/>\r\nend of it\r\n");
    SearchContents("F");
    ASSERT_EQ(Rows().size(), 2u);
    form_->DupContentsList->SetSelected(1);
    // Without the focus "Show" does nothing.
    form_->PageControl->setFocus();
    // The change of focus has to be handled before the click, or the list would still count as
    // focused.
    QCoreApplication::processEvents();
    ClickMenuItem(*form_->DupContentsShowItem);
    EXPECT_TRUE(form_->show_forms.empty());

    FocusList();
    ClickMenuItem(*form_->DupContentsShowItem);
    ASSERT_EQ(form_->show_forms.size(), 2u);
    // Which of two equal files heads the group is not fixed, so its name is asked of the finder
    // instead of being written here.
    const UnicodeString head = ExtractFileName(form_->duplicate_contents_seeker->FilenameOfIndex(
        form_->duplicate_contents_seeker->dup_contents_top_list.GetGroup(0)->GetAValue(0).long0));
    EXPECT_EQ(form_->show_forms[0]->current_short_filename, head);
    // The head is what the others are compared with, so it has no lines of its own to compare; the
    // second window has them.
    EXPECT_EQ(form_->show_forms[0]->ComparisonWholeLines, nullptr);
    const TStringList* lines = form_->show_forms[1]->ComparisonWholeLines;
    ASSERT_NE(lines, nullptr);
    // Of the four lines the two that hold nothing but a tag are left out, which leaves the
    // sentence and "end of it"; the status bar shows the same 2.
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ((*lines)[0], Utf8ToUtf16(kCat));
    EXPECT_EQ((*lines)[1], u"end of it");
    EXPECT_NE(form_->show_forms[1]->AdvOfficeStatusBar1->Bar().Panel(tusp_overall).Text.find(u"(2)"),
              UnicodeString::npos);

    // A second "Show" replaces the pair. The old windows are watched rather
    // than compared by address: a new window may take a freed one's place.
    const QPointer<TFormOneTextFileShower> first(form_->show_forms[0].get());
    const QPointer<TFormOneTextFileShower> second(form_->show_forms[1].get());
    FocusList();
    // A double click must do what the menu item does, including closing the windows of the run
    // before.
    form_->DupContentsList->OnDblClick(form_->DupContentsList);
    ASSERT_EQ(form_->show_forms.size(), 2u);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(form_->show_forms[0]->current_short_filename, head);
}

TEST_F(DuplicatePages, OneFolderGivesATopNodePerNameWithItsFoldersAndDates) {
    Write("F/Sub1/a.txt", "1");
    Write("F/sub2/a.txt", "2");
    Write("F/sub2/A.TXT", "3");
    SearchNames("F", "");
    ASSERT_EQ(transcript_.size(), 1u);
    EXPECT_EQ(transcript_[0].Text,
              u"Search within " + Path("F") + u"\r and all sub-folders of it apart from those listed below");
    const auto nodes = TopNodes();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(form_->DupNamesTree->NodeText(nodes[0], 0), u"a.txt");
    // The node itself stands for the first folder and the child for the second. "A.TXT" gets
    // neither node nor child, since names that differ in case are different names here.
    ASSERT_EQ(nodes[0]->ChildCount(), 1);
    // The files were written a moment ago, so the date is today's, in the user's short form.
    const UnicodeString today = u" (" + FormatDateTime(u"ddddd", Date(), UserDefaultFormatSettings) + u")";
    EXPECT_EQ(Folder(nodes[0]), Path("F/Sub1") + today);
    EXPECT_EQ(Folder(nodes[0]->Child(0)), Path("F/sub2") + today);
    // Three files were looked at, but only the a.txt in sub2 repeats a name already met, hence 1
    // found.
    EXPECT_EQ(MessagePanel(), u"Folder 1: 3 files perfect duplicates: 1 found (based on 3 files)");
    EXPECT_TRUE(form_->DupNamesExpandButton->Enabled());

    // Cancel changes nothing.
    SearchNames("F", "", mrCancel);
    // The node of the search before is still there, so a cancelled question leaves the tree alone.
    EXPECT_EQ(TopNodes().size(), 1u);

    // No folder 1.
    SearchNames("", "", mrOk);
    ASSERT_EQ(transcript_.size(), 1u);
    EXPECT_EQ(transcript_[0].Text, u"Choose a drive & folder, please");
}

TEST_F(DuplicatePages, TwoFoldersListFolderTwosFilesUnderEachNameOncePerSearch) {
    Write("one/a.txt", "12345");
    Write("one/b.txt", "b");
    Write("two/x/a.txt", "123456789");
    Write("two/y/a.txt", "123456789");
    Write("two/b.txt", "b");
    // The second run repeats the search with the size box checked. The a.txt files have 5 and 9
    // bytes, and the result must be the same, with no nodes left over from the first run.
    for (int run = 0; run < 2; ++run) {
        form_->DupNamesSizeCheck->SetChecked(run == 1);
        SearchNames("one", "two");
        // The question about sub-folders belongs to a search in one folder and must not come up
        // with two.
        EXPECT_TRUE(transcript_.empty());
        const auto nodes = TopNodes();
        ASSERT_EQ(nodes.size(), 2u) << run;
        EXPECT_EQ(form_->DupNamesTree->NodeText(nodes[0], 0), u"a.txt");
        EXPECT_TRUE(Folder(nodes[0]).starts_with(Path("two/x") + u" ("));
        ASSERT_EQ(nodes[0]->ChildCount(), 1);
        EXPECT_TRUE(Folder(nodes[0]->Child(0)).starts_with(Path("two/y") + u" ("));
        EXPECT_EQ(form_->DupNamesTree->NodeText(nodes[1], 0), u"b.txt");
        EXPECT_TRUE(Folder(nodes[1]).starts_with(Path("two") + u" ("));
        // Folder 1 gives 2 names. Folder 2 has a.txt twice and b.txt once under these names, which
        // makes 3 found.
        EXPECT_EQ(MessagePanel(),
                  u"Folder 1: 2 files ; Folder 2: 3 files perfect duplicates: 3 found (based on 2 files)");
    }
}

TEST_F(DuplicatePages, NamesThatReachOneFileAreNotItsDuplicates) {
    Write("one/a.txt", "a");
    Write("one/c.txt", "c");
    Write("one/d.txt", "d");
    Write("one/sub/d.txt", "d");
    // One file under two names: c.txt has a namesake in the sub-folder, but both names lead to the
    // same contents on disk.
    fs::create_hard_link(root_ / "one/c.txt", root_ / "one/sub/c.txt");
    // Through this link every file of "one" can be reached again by another path, so comparing
    // paths as text would not show that they are the same files.
    fs::create_directory_symlink(root_ / "one", root_ / "link");
    struct Case {
        const char* folder2;
        const char16_t* found;
    };
    // Only d.txt has a true namesake: once in one folder, and from each side
    // when the second folder is the first reached again.
    const Case cases[] = {{"", u"perfect duplicates: 1 found"},
                          {"one/.", u"perfect duplicates: 2 found"},
                          {"link", u"perfect duplicates: 2 found"},
                          {"one/sub", u"perfect duplicates: 1 found"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder2);
        SearchNames("one", c.folder2);
        EXPECT_NE(MessagePanel().find(c.found), UnicodeString::npos) << Utf16ToUtf8(MessagePanel());
        const auto nodes = TopNodes();
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(form_->DupNamesTree->NodeText(nodes[0], 0), u"d.txt");
    }
}

TEST_F(DuplicatePages, ContentsReachedUnderTwoNamesAreOneFile) {
    Write("F/a.txt", kCat);
    fs::create_directories(root_ / "F/sub");
    fs::create_hard_link(root_ / "F/a.txt", root_ / "F/sub/a2.txt");
    SearchContents("F");
    // The folder shows two names with equal contents, but they are one file; setting one aside as
    // a duplicate would save nothing.
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(form_->MoveDuplicatesButton->Enabled());

    Write("F/b.txt", kCat);
    SearchContents("F");
    // Now b.txt is a true copy. There are two rows and not three, so the file with two names still
    // takes part once.
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(Rows()[1][0].ends_with(u"/F/b.txt") || Rows()[0][0] == Path("F/b.txt"));
}

TEST_F(DuplicatePages, ExpandOpensEveryNodeAndCollapseClosesThem) {
    Write("F/x/a.txt", "1");
    Write("F/y/a.txt", "2");
    Write("F/x/b.txt", "1");
    Write("F/y/b.txt", "2");
    SearchNames("F", "");
    const auto nodes = TopNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(form_->DupNamesExpandButton->Caption(), u"Expand");
    // The one button does both, and its caption names what the next click will do.
    form_->DupNamesExpandButton->Click();
    EXPECT_EQ(form_->DupNamesExpandButton->Caption(), u"Collapse");
    for (TAdvTreeViewNode* node : nodes)
        EXPECT_TRUE(form_->DupNamesTree->NodeExpanded(node));
    form_->DupNamesExpandButton->Click();
    EXPECT_EQ(form_->DupNamesExpandButton->Caption(), u"Expand");
    for (TAdvTreeViewNode* node : nodes)
        EXPECT_FALSE(form_->DupNamesTree->NodeExpanded(node));
}

// Numbered words ("x0 x1 ..."), first to last - 1, each followed by a blank.
std::string Words(const char* stem, int first, int last) {
    // Gives last - first words, and an empty text when the two are equal. The same stem and number
    // always make the same word, so overlapping ranges share words.
    std::string text;
    for (int k = first; k < last; ++k)
        text += stem + std::to_string(k) + " ";
    return text;
}

TEST_F(DuplicatePages, ExactAndNearDuplicatesAreGroupedAndLookAlikesAreNot) {
    const std::string x = Words("x", 0, 300);
    const std::string y = Words("y", 0, 200);
    auto write_dated = [&](const std::string& name, const std::string& text, int hours_ago) {
        const fs::path path = Write(name, text);
        // Set after the writing, which would otherwise put the time back to now.
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours_ago));
    };
    // Three copies of one text, the oldest first in their size.
    write_dated("T/a/x1.txt", x, 30);
    write_dated("T/b/x2.txt", x, 20);
    write_dated("T/c/x3.txt", x, 10);
    // Near: five words shorter (1.7 % of its types differ).
    write_dated("T/a/x-short.txt", Words("x", 0, 295), 10);
    // Near though 6 % larger: the larger heads the group.
    write_dated("T/d/y.txt", y, 10);
    // Twelve more words on 200 make the 6 %. They begin with another letter, so y's own text is
    // still whole at the front.
    write_dated("T/d/y-longer.txt", y + Words("v", 0, 12), 10);
    // Look-alikes: the middle of x amid other words (the probe finds it, the
    // word lists differ too much); y's words backwards (the same word list,
    // no piece of y's text); x's size with other words.
    write_dated("T/e/x-middle.txt", Words("z", 0, 100) + Words("x", 80, 200) + Words("z", 100, 190), 10);
    std::string backwards;
    for (int k = 199; k >= 0; --k)
        backwards += "y" + std::to_string(k) + " ";
    write_dated("T/e/y-backwards.txt", backwards, 10);
    std::string same_size = Words("w", 0, 300);
    // Makes the size equal to x's whatever the words are, so that equal size alone is put to the
    // test; the assertion below checks it on disk.
    same_size.resize(x.size(), ' ');
    write_dated("T/e/w.txt", same_size, 10);
    ASSERT_EQ(fs::file_size(root_ / "T/e/w.txt"), fs::file_size(root_ / "T/a/x1.txt"));

    // Each copy is marked with the action chosen, "Move" at first.
    const UnicodeString dots = u"\u00B7\u00B7\u00B7\u00B7 ";
    using Rows_t = std::vector<std::vector<UnicodeString>>;
    struct Case {
        bool same_folder;
        Rows_t rows;
    };
    // In any folder, x1 is followed by a perfect copy and shows 0 and 0. Within one folder x2 and
    // x3 have no partner and drop out, so x1 is followed by the short text and shows its 5 and 5.
    const Case cases[] = {
        {false,
         {{Path("T/d/y-longer.txt"), u"212", u"12", u"12", u"OK"},
          {dots + Path("T/d/y.txt"), u"200", u"12", u"12", u"Move"},
          {Path("T/a/x1.txt"), u"300", u"0", u"0", u"OK"},
          {dots + Path("T/b/x2.txt"), u"300", u"0", u"0", u"Move"},
          {dots + Path("T/c/x3.txt"), u"300", u"0", u"0", u"Move"},
          {dots + Path("T/a/x-short.txt"), u"295", u"5", u"5", u"Move"}}},
        {true,
         {{Path("T/d/y-longer.txt"), u"212", u"12", u"12", u"OK"},
          {dots + Path("T/d/y.txt"), u"200", u"12", u"12", u"Move"},
          {Path("T/a/x1.txt"), u"300", u"5", u"5", u"OK"},
          {dots + Path("T/a/x-short.txt"), u"295", u"5", u"5", u"Move"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.same_folder ? "same folder" : "any folder");
        form_->DupContentsSameFolderCheck->SetChecked(c.same_folder);
        SearchContents("T");
        EXPECT_EQ(Rows(), c.rows);
        // There are two groups in both cases and their heads are not counted: 6 rows give 4 found,
        // and 4 rows give 2.
        const std::size_t pairs = c.rows.size() - 2;
        EXPECT_EQ(form_->DupContentsFoundLabel->Caption(),
                  u"near duplicates: " + IntToStr(static_cast<std::int32_t>(pairs)) + u" found");
    }
}

// The page's "Move" and "Restore any moved" with their questions answered;
// the transcript of the boxes shown.
std::vector<ShownMessageBox> ClickAnswering(TAdvGlowButton& button, std::initializer_list<int> answers) {
    // The answers are used up in the order of the boxes, and the test mode lasts only for this
    // click. Callers take the report with at(1), which throws and so fails the test when that box
    // never came.
    MessageBoxTestMode boxes;
    boxes.QueueAnswers(answers);
    button.Click();
    return boxes.Transcript();
}

// The files a tool reading the folder's texts with sub-folders takes, by
// the corpus checker's text masks.
std::vector<std::string> TextsOfTheCorpus(const fs::path& folder) {
    TFileAndDirIterator texts;
    texts.SetHeadDir(Utf8ToUtf16(folder.string()));
    texts.SetIncludeSubFolders(true);
    // None of these endings fits "*.moved" or "*.list", so files set aside and their list should
    // not turn up in the result.
    texts.SetFileMask(u"*.txt;*.xml;*.htm;*.html");
    texts.SetReadZipfiles(false);
    texts.IterateFindingFiles();
    std::vector<std::string> found;
    for (std::int32_t f = 0; f < texts.FolderCount(); ++f)
        for (const UnicodeString& file : texts.fGetOneFolderful(f))
            found.push_back(fs::relative(Utf16ToUtf8(file), folder).string());
    // Sorted so that callers can compare with a fixed list, whatever order the folders are read
    // in.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(DuplicatePages, AnyNameIsMovedAsideAndBackWholeAndTheUsersFilesInMovedStay) {
    // The kept one is the largest, so it heads the group.
    Write("F/a.txt", "a " + kCat);
    // Each name but the last would break a list without escapes: the line feed would split it into
    // "line" and "break.txt", the final carriage return would pass for part of a line end, and the
    // backslash would pass for the start of an escape.
    const std::vector<std::string> real_names = {"line\nbreak.txt", "c\r", "back\\slash", "plain.txt"};
    for (const std::string& real : real_names)
        Write("F/" + real, kCat);
    // Makes sure that the file system took the name as it is; otherwise the checks below would
    // test something else.
    ASSERT_TRUE(fs::exists(root_ / "F" / "line\nbreak.txt"));
    // The user's own, named as pieces of those names would be.
    Write("F/moved/break.txt", "mine");
    Write("F/moved/line", "mine too");
    Write("F/moved/c", "mine as well");
    SearchContents("F");
    ASSERT_EQ(Rows().size(), 5u);
    ASSERT_EQ(Rows()[0][0], Path("F/a.txt"));
    EXPECT_EQ(ClickAnswering(*form_->MoveDuplicatesButton, {mrYes, mrOk}).at(1).Text,
              u"4 moved to moved folders");
    for (const std::string& real : real_names) {
        SCOPED_TRACE(real);
        EXPECT_FALSE(fs::exists(root_ / "F" / real));
        EXPECT_EQ(Read("F/moved/" + real + ".moved"), kCat);
    }
    // Moved, they are no texts of the corpus any more, nor is their list:
    // beside the kept one only the user's own file is.
    EXPECT_EQ(TextsOfTheCorpus(root_ / "F"), (std::vector<std::string>{"a.txt", "moved/break.txt"}));
    EXPECT_TRUE(fs::exists(root_ / "F/moved/moved_duplicates.list"));

    EXPECT_EQ(ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk}).at(1).Text, u"4 un-moved");
    for (const std::string& real : real_names) {
        SCOPED_TRACE(real);
        EXPECT_EQ(Read("F/" + real), kCat);
        EXPECT_FALSE(fs::exists(root_ / "F/moved" / (real + ".moved")));
    }
    // Had the list been read without its escapes, these are the files that a restore would have
    // taken for moved ones.
    EXPECT_EQ(Read("F/moved/break.txt"), "mine");
    EXPECT_EQ(Read("F/moved/line"), "mine too");
    EXPECT_EQ(Read("F/moved/c"), "mine as well");
    EXPECT_FALSE(fs::exists(root_ / "F/break.txt"));
    EXPECT_FALSE(fs::exists(root_ / "F/line"));
    EXPECT_FALSE(fs::exists(root_ / "F/c"));
    // Every listed file went back, so nothing is left to list and the list itself is removed.
    EXPECT_FALSE(fs::exists(root_ / "F/moved/moved_duplicates.list"));
}

// Names of 250 to 255 bytes have no room for ".moved": they are moved under
// a shortened name all the same, which the list maps back, and return under
// their own names; one just short enough keeps the plain ending.
TEST_F(DuplicatePages, ANameTooLongForTheMovedEndingIsMovedAndComesBackUnderItsOwnName) {
    Write("F/a.txt", "a " + kCat);
    // The character takes 3 bytes in UTF-8, so 83 of them and ".txt" make 253 bytes. Shortening
    // must cut such a name between characters, not inside one.
    std::string chinese;
    for (int i = 0; i < 83; ++i)
        chinese += "\u4E2D";
    // The names have 250, 255, 253 and 249 bytes. With the 6 of ".moved" the first three pass the
    // limit of 255, while the last reaches it exactly. A shortened name has 232 bytes left for its
    // beginning, after "~", 16 digits and the ending, which is 77 of the Chinese characters.
    const std::vector<std::string> long_names = {std::string(246, 'x') + ".txt",
                                                 std::string(251, 'y') + ".txt", chinese + ".txt",
                                                 std::string(245, 'z') + ".txt"};
    for (const std::string& name : long_names)
        Write("F/" + name, kCat);
    SearchContents("F");
    ASSERT_EQ(Rows().size(), 5u);
    EXPECT_EQ(ClickAnswering(*form_->MoveDuplicatesButton, {mrYes, mrOk}).at(1).Text,
              u"4 moved to moved folders");
    for (const std::string& name : long_names) {
        SCOPED_TRACE(name.size());
        EXPECT_FALSE(fs::exists(root_ / "F" / name));
    }
    EXPECT_EQ(Read("F/moved/" + long_names[3] + ".moved"), kCat) << "249 bytes and \".moved\" fit";
    // The shortened names must keep the ending too, or the masks would take them for texts again.
    EXPECT_EQ(TextsOfTheCorpus(root_ / "F"), (std::vector<std::string>{"a.txt"}));

    EXPECT_EQ(ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk}).at(1).Text, u"4 un-moved");
    for (const std::string& name : long_names) {
        SCOPED_TRACE(name.size());
        // The shortened name does not hold the whole one, so this works only because the list
        // does.
        EXPECT_EQ(Read("F/" + name), kCat);
    }
    EXPECT_FALSE(fs::exists(root_ / "F/moved/moved_duplicates.list"));
}

TEST_F(DuplicatePages, RestoreBringsBackWhatAnEarlierVersionMovedAndListed) {
    // An earlier version moved files under their names as they were and
    // listed them in "moved_list.txt"; a folder may hold both kinds.
    Write("F/a.txt", "a " + kCat);
    Write("F/b.txt", kCat);
    Write("F/moved/old.txt", "moved before");
    Write("F/moved/old two.html", "moved before too");
    // One line ends in CR LF and the other in LF alone; both must be read, and the blank inside
    // the second name must survive.
    Write("F/moved/moved_list.txt", "old.txt\r\nold two.html\n");
    Write("F/moved/mine.txt", "the user's");
    SearchContents("F");
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(ClickAnswering(*form_->MoveDuplicatesButton, {mrYes, mrOk}).at(1).Text,
              u"1 moved to moved folders");
    EXPECT_EQ(Read("F/moved/b.txt.moved"), kCat);
    // Moving writes only the new list and leaves the old one as it was.
    EXPECT_EQ(Read("F/moved/moved_list.txt"), "old.txt\r\nold two.html\n");

    // One file from the new list and two from the old one.
    EXPECT_EQ(ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk}).at(1).Text, u"3 un-moved");
    EXPECT_EQ(Read("F/b.txt"), kCat);
    EXPECT_EQ(Read("F/old.txt"), "moved before");
    EXPECT_EQ(Read("F/old two.html"), "moved before too");
    // It lies beside the listed files under an ordinary name, but neither list has it, so it is
    // the user's and stays.
    EXPECT_EQ(Read("F/moved/mine.txt"), "the user's");
    EXPECT_FALSE(fs::exists(root_ / "F/mine.txt"));
    EXPECT_FALSE(fs::exists(root_ / "F/moved/moved_list.txt"));
    EXPECT_FALSE(fs::exists(root_ / "F/moved/moved_duplicates.list"));

    // An old one whose name is taken again stays, and so does its line.
    Write("F/moved/again.txt", "moved before");
    Write("F/moved/moved_list.txt", "again.txt\n");
    Write("F/again.txt", "new");
    const auto shown = ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk, mrOk});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].Text.find(Path("F/moved/again.txt")), UnicodeString::npos)
        << Utf16ToUtf8(shown[1].Text);
    // The line has to stay with the file: without it, a later restore could no longer tell the
    // file from the user's own.
    EXPECT_EQ(Read("F/moved/moved_list.txt"), "again.txt\n");
    EXPECT_EQ(Read("F/again.txt"), "new");
}

// The stop button is pressed once this many files have gone into or out of
// this "moved" folder.
fs::path stop_watched_folder;
// These are globals because the hook below is a plain function without arguments and cannot carry
// the test's own values.
int stop_after_files = 0;
int stop_start_count = 0;

// Throws when the folder does not exist, so it may be called only after a first move has made it.
// The list does not count, as its ending is another one.
int MovedFilesIn(const fs::path& folder) {
    int moved = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        moved += entry.path().extension() == ".moved" ? 1 : 0;
    return moved;
}

void StopAfterSomeFiles() {
    // The difference is taken without its sign, so the same hook serves a move, where the number
    // grows from the start count, and a restore, where it shrinks.
    if (std::abs(MovedFilesIn(stop_watched_folder) - stop_start_count) >= stop_after_files)
        global_panic_state = panic_stop_asap;
}

TEST_F(DuplicatePages, ThousandsAreMovedAndRestoredQuicklyWithProgressAndAStopEndsEither) {
    constexpr int kFiles = 4000;
    // Starting from 10000 gives every name five digits, and so the same length.
    for (int i = 0; i < kFiles; ++i)
        Write("F/t" + std::to_string(10000 + i) + ".txt", kCat);
    SearchContents("F");
    ASSERT_EQ(Rows().size(), static_cast<std::size_t>(kFiles));
    auto seconds_of = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto moved_now = [&] { return MovedFilesIn(root_ / "F/moved"); };
    std::vector<ShownMessageBox> shown;
    // A file at a time with its list read and written again took a minute.
    const double moving = seconds_of([&] {
        shown = ClickAnswering(*form_->MoveDuplicatesButton, {mrYes, mrOk});
    });
    EXPECT_LT(moving, 8.0);
    ASSERT_EQ(shown.size(), 2u);
    // One file of the group is kept, so 3,999 of the 4,000 go.
    EXPECT_EQ(shown[1].Text, u"3,999 moved to moved folders");
    EXPECT_EQ(moved_now(), kFiles - 1);
    const double restoring = seconds_of([&] {
        shown = ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk});
    });
    EXPECT_LT(restoring, 8.0);
    EXPECT_EQ(shown.at(1).Text, u"3,999 un-moved");
    EXPECT_EQ(moved_now(), 0);

    // Stop, pressed while the files go, leaves the rest where they are and
    // listed only what went; the run shows how far it came.
    const TYieldProcessProc saved_yield = Global_YieldProcessProc;
    stop_watched_folder = root_ / "F/moved";
    stop_after_files = 300;
    stop_start_count = 0;
    Global_YieldProcessProc = TYieldProcessProc::Function<&StopAfterSomeFiles>();
    // No new search is made. The rows of the first one still hold good, because the restore has
    // put every file back under its name.
    shown = ClickAnswering(*form_->MoveDuplicatesButton, {mrYes, mrOk});
    Global_YieldProcessProc = saved_yield;
    const int moved = moved_now();
    // Where exactly the run ends depends on when the hook is called, so only the bounds are
    // checked, and the report must agree with the number found on disk.
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, kFiles - 1);
    EXPECT_EQ(shown.at(1).Text, IntToStr(moved) + u" moved to moved folders");
    EXPECT_TRUE(form_->MoveDuplicatesButton->Enabled());
    std::ifstream list(root_ / "F/moved/moved_duplicates.list");
    int listed = 0;
    // The names here are plain, so a line of the list is the file name without any escapes. Every
    // line having its file, and the count being equal, together show that the list holds the moved
    // files and no others.
    for (std::string line; std::getline(list, line); ++listed)
        EXPECT_TRUE(fs::exists(root_ / "F/moved" / (line + ".moved"))) << line;
    EXPECT_EQ(listed, moved);

    stop_after_files = 100;
    // The files now leave the folder, so the count starts from what the stopped move left in it;
    // the stop comes once 100 or more have gone.
    stop_start_count = moved;
    Global_YieldProcessProc = TYieldProcessProc::Function<&StopAfterSomeFiles>();
    shown = ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk});
    Global_YieldProcessProc = saved_yield;
    const int left = moved_now();
    EXPECT_GT(left, 0);
    EXPECT_LT(left, moved);
    EXPECT_EQ(shown.at(1).Text, IntToStr(moved - left) + u" un-moved");
    // This brings back the rest only if the stopped restore kept their lines in the list.
    EXPECT_EQ(ClickAnswering(*form_->RestoreMovedButton, {mrYes, mrOk}).at(1).Text,
              IntToStr(left) + u" un-moved");
    EXPECT_EQ(moved_now(), 0);
    int back = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "F"))
        back += entry.path().extension() == ".txt" ? 1 : 0;
    // All 4,000 are in their folder again, the kept one included, so neither stop lost a file.
    EXPECT_EQ(back, kFiles);
}

} // namespace
} // namespace kn
