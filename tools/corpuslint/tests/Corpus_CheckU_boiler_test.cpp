/*
 * Drives the repeated-sentence page of the corpus checker form through its own controls and checks
 * what the tree, the status bar and the opened file show. Each test gets three small texts in a
 * fresh folder and a shown form; Start fills in the settings and clicks the button, and the tests
 * then read the result through Row, NodeOf and Order, which go by the tree's top nodes. The
 * expected figures rest on how often SetUp writes the two notices, so a change to those texts
 * changes the numbers in nearly every test.
 */
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "genpack1/my_string_functions_sentences.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/testing/script_copies.h"
#include "platform/ui/message_box.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// SetUp writes this notice twice into each of the three files (6 in all) and the editor notice
// twice into f1.txt alone (2 in all). The unequal totals give the sort test a definite first row,
// and the spread gives one sentence with file lines below it and one without.
const std::string kArchive = "This page was printed from the archive.";
const std::string kEditor = "Contact the editor for further details.";

// Owns the form and its folder on disk; the derived tests reach the form's controls through form_
// and name files relative to root_.
class BoilerplatePage : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        root_ = fs::path(TempFolder()) / "boiler";
        // Anything an aborted run left here would be searched too and would change the
        // frequencies, so the folder is emptied before it is filled.
        fs::remove_all(root_);
        fs::create_directories(root_);
        // The finder keeps a sentence that reaches "Min. hits" within one
        // text, so the archive notice stands twice in each file.
        Write("f1.txt", "A first text begins here and says much.\r\n" + kArchive + "\r\n" + kEditor +
                            "\r\nSome words in between the notices.\r\n" + kEditor + "\r\n" + kArchive +
                            "\r\n");
        Write("f2.txt",
              "The second text tells another story.\r\n" + kArchive + "\r\nMore.\r\n" + kArchive + "\r\n");
        Write("f3.txt",
              "Third of the texts, and the last one.\r\n" + kArchive + "\r\nEnd.\r\n" + kArchive + "\r\n");
        form_ = std::make_unique<TFormCorpusChecker>(nullptr);
        form_->Show();
        form_->PageControl->SetActivePageIndex(3);
    }
    void TearDown() override {
        // The form goes first, while its files and the base fixture it was made under still exist.
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode writes the "\r\n" and the encoded bytes of the samples just as given,
        // without any line end translation.
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((root_ / name).string()); }
    // Types the name and the fixture's settings, then presses "start".
    void Start(const UnicodeString& name) {
        form_->BoilerFolderEdit->SetText(name);
        // Two hits is the least that counts here, so the filler sentences, which stand once each,
        // stay out of the list and the two notices remain.
        form_->BoilerMinHitsSpin->SetValue(2);
        form_->BoilerMinLengthSpin->SetValue(20);
        form_->BoilerTagSpanSpin->SetValue(200);
        form_->BoilerStartButton->Click();
    }
    std::vector<TAdvTreeViewNode*> TopNodes() const {
        std::vector<TAdvTreeViewNode*> nodes;
        // The walk over the tree can come upon file lines below a sentence as well, so only nodes
        // without a parent are taken, in the order shown.
        for (TAdvTreeViewNode* n = form_->BoilerTree->GetFirstRootNode(); n != nullptr;
             n = form_->BoilerTree->GetNextNode(n))
            if (n->Parent() == nullptr)
                nodes.push_back(n);
        return nodes;
    }
    // The row's texts: chunk, overall frequency, file names.
    std::vector<UnicodeString> Row(TAdvTreeViewNode* node) const {
        return {form_->BoilerTree->NodeText(node, 0), form_->BoilerTree->NodeText(node, 1),
                form_->BoilerTree->NodeText(node, 2)};
    }
    // Gives nullptr when no top node has exactly this text; a sentence cut short or joined to its
    // neighbour is therefore not found.
    TAdvTreeViewNode* NodeOf(const std::string& sentence) const {
        for (TAdvTreeViewNode* node : TopNodes())
            if (form_->BoilerTree->NodeText(node, 0) == Utf8ToUtf16(sentence))
                return node;
        return nullptr;
    }
    std::vector<UnicodeString> Order() const {
        std::vector<UnicodeString> chunks;
        for (TAdvTreeViewNode* node : TopNodes())
            chunks.push_back(form_->BoilerTree->NodeText(node, 0));
        return chunks;
    }
    UnicodeString MessagePanel() const { return form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text; }

    fs::path root_;
    std::unique_ptr<TFormCorpusChecker> form_;
};

TEST_F(BoilerplatePage, StartListsEachRepeatedSentenceWithItsTotalAndPerFileFrequencies) {
    Start(Utf8ToUtf16(root_.string()));
    ASSERT_EQ(TopNodes().size(), 2u);
    EXPECT_EQ(form_->BoilerplatePager->ActivePageIndex(), 1);
    EXPECT_EQ(form_->BoilerplatePager->AdvPages(1)->Caption(), u"List");
    EXPECT_EQ(MessagePanel(), u"2 repeated chunks");

    TAdvTreeViewNode* archive = NodeOf(kArchive);
    ASSERT_NE(archive, nullptr);
    // Three files with two hits each make 6. A sentence found in several files has "Total" in the
    // third column and one child line per file.
    EXPECT_EQ(Row(archive), (std::vector<UnicodeString>{Utf8ToUtf16(kArchive), u"6", u"Total"}));
    ASSERT_EQ(archive->ChildCount(), 3);
    std::vector<UnicodeString> files;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form_->BoilerTree->NodeText(archive->Child(i), 1), u"2");
        files.push_back(form_->BoilerTree->NodeText(archive->Child(i), 2));
    }
    // The order of the file lines is not part of what is checked, so they are sorted before the
    // comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<UnicodeString>{Path("f1.txt"), Path("f2.txt"), Path("f3.txt")}));

    TAdvTreeViewNode* editor = NodeOf(kEditor);
    ASSERT_NE(editor, nullptr);
    // A sentence of a single file needs no total: its own row carries the file's path and has no
    // children.
    EXPECT_EQ(Row(editor), (std::vector<UnicodeString>{Utf8ToUtf16(kEditor), u"2", Path("f1.txt")}));
    EXPECT_EQ(editor->ChildCount(), 0);

    // The list holds two chunks, at 0 and 1, so 2 is the first index past its end; asking for it
    // must give this marker text.
    EXPECT_EQ(corpus_check::BoilerCellText(*form_->frepetition_seeker, 2, -1, 0),
              u"*** beyond the list ***!!");
}

// A notice repeated in texts of every script is found alike in every
// encoding, its sentence whole.
TEST_F(BoilerplatePage, ANoticeInEveryScriptIsFoundAlikeInEveryEncoding) {
    for (const auto& sample : test_support::ScriptSamples()) {
        SCOPED_TRACE(sample.script);
        const std::string notice = std::string(sample.line) + " " + sample.line + " " + sample.line;
        // Filled by the first encoding's run and compared with the runs of the other three.
        std::vector<std::vector<UnicodeString>> first;
        for (const std::string encoding : {"utf8", "utf8sig", "utf16le", "utf16be"}) {
            SCOPED_TRACE(encoding);
            const fs::path folder = root_ / (std::string(sample.script) + "_" + encoding);
            fs::create_directories(folder);
            for (int i = 0; i < 3; ++i) {
                const std::string text = "Text " + std::to_string(i) + " begins here.\r\n" + notice +
                                         "\r\nMiddle " + std::to_string(i) + ".\r\n" + notice + "\r\n";
                // The helper makes copies of the text in several encodings; only the one under
                // test is written, so that each folder holds three files of one encoding.
                for (const auto& copy : test_support::EncodedCopies(text))
                    if (copy.encoding == encoding)
                        std::ofstream(folder / ("t" + std::to_string(i) + ".txt"), std::ios::binary)
                            << copy.bytes;
            }
            Start(Utf8ToUtf16(folder.string()));
            std::vector<std::vector<UnicodeString>> rows;
            bool whole = false;
            for (TAdvTreeViewNode* node : TopNodes()) {
                // The third column is left out because it may hold a path, which differs from
                // folder to folder.
                rows.push_back({Row(node)[0], Row(node)[1]});
                whole =
                    whole || Row(node)[0].find(Utf8ToUtf16(sample.line).substr(0, 5)) != UnicodeString::npos;
            }
            // Without this, four equally empty results would pass: with no rows at all, "whole"
            // stays false and the test fails here.
            EXPECT_TRUE(whole);
            if (first.empty())
                first = rows;
            EXPECT_EQ(rows, first);
        }
    }
}

TEST_F(BoilerplatePage, HeadingClicksSortByFileOrFrequencyAndChunkDoesNothing) {
    Start(Utf8ToUtf16(root_.string()));
    const std::vector<UnicodeString> by_freq = Order();
    // A new search lists the most frequent chunk first, 6 before 2; the last click below must
    // bring back this very order.
    ASSERT_EQ(by_freq.front(), Utf8ToUtf16(kArchive));
    form_->BoilerTree->OnHeaderClick(form_->BoilerTree, corpus_check::bc_filenames);
    const std::vector<UnicodeString> by_file = Order();
    ASSERT_EQ(by_file.size(), 2u);
    form_->BoilerTree->OnHeaderClick(form_->BoilerTree, corpus_check::bc_chunk);
    EXPECT_EQ(Order(), by_file);
    form_->BoilerTree->OnHeaderClick(form_->BoilerTree, corpus_check::bc_overall_freq);
    EXPECT_EQ(Order(), by_freq);
}

TEST_F(BoilerplatePage, SelectingAFileLineReportsItsRepeatedSentences) {
    Start(Utf8ToUtf16(root_.string()));
    TAdvTreeViewNode* archive = NodeOf(kArchive);
    ASSERT_NE(archive, nullptr);
    TAdvTreeViewNode* f2 = nullptr;
    // The line is looked up by its path, since the order of the children is not fixed.
    for (int i = 0; i < archive->ChildCount(); ++i)
        if (form_->BoilerTree->NodeText(archive->Child(i), 2) == Path("f2.txt"))
            f2 = archive->Child(i);
    ASSERT_NE(f2, nullptr);
    form_->BoilerTree->SelectNode(f2);
    const UnicodeString ending = u" found 2 times in " + Path("f2.txt");
    EXPECT_TRUE(MessagePanel().ends_with(ending)) << Utf16ToUtf8(MessagePanel());
    // The hits here are the number of different repeated sentences in the file, not their
    // occurrences: f2.txt has one sentence, which it holds twice.
    EXPECT_EQ(form_->boiler_fname_to_open.hits_str, u"1");

    // The "Total" line stands for the head folder, which no sentence names.
    form_->BoilerTree->SelectNode(archive);
    EXPECT_EQ(form_->boiler_fname_to_open.filename, form_->boiler_head_folder);
    EXPECT_EQ(form_->boiler_fname_to_open.hits_str, u"0");
}

TEST_F(BoilerplatePage, OpenAndShowOpensTheFileWithItsRepeatedSentencesListed) {
    Start(Utf8ToUtf16(root_.string()));
    // This sentence is in f1.txt only, so its top node already names a file to open.
    form_->BoilerTree->SelectNode(NodeOf(kEditor));
    form_->BoilerOpenShowItem->Click();
    ASSERT_TRUE(form_->AFormOneTextFileShower);
    EXPECT_EQ(form_->AFormOneTextFileShower->current_short_filename, u"f1.txt");
    const TStringList& listed = form_->AFormOneTextFileShower->StyledListboxKWs->Items();
    // Both notices are listed although the editor's row was selected, because f1.txt repeats both.
    ASSERT_EQ(listed.Count(), 2);
    std::vector<UnicodeString> sentences{listed[0], listed[1]};
    std::sort(sentences.begin(), sentences.end());
    EXPECT_EQ(sentences, (std::vector<UnicodeString>{Utf8ToUtf16(kEditor), Utf8ToUtf16(kArchive)}));
}

TEST_F(BoilerplatePage, AChosenFileIsSearchedAloneAndANameOfNothingDoesNothing) {
    Start(Path("f2.txt"));
    EXPECT_EQ(form_->BoilerFileTypeCombo->Text(), u"f2.txt");
    ASSERT_EQ(TopNodes().size(), 1u);
    // Only this file is counted: 2 instead of the 6 for the whole folder, and with one file the
    // row shows its path in place of "Total".
    EXPECT_EQ(Row(TopNodes()[0]), (std::vector<UnicodeString>{Utf8ToUtf16(kArchive), u"2", Path("f2.txt")}));

    // A search that runs turns to page 1, so going back to page 0 first shows that the second
    // Start, given a missing path, did not run; the earlier tree stays as well.
    form_->BoilerplatePager->SetActivePageIndex(0);
    Start(Path("nothing here"));
    EXPECT_EQ(TopNodes().size(), 1u);
    EXPECT_EQ(form_->BoilerplatePager->ActivePageIndex(), 0);
}

} // namespace
} // namespace kn
