/*
 * Drives the relevance page of the corpus checker form through its own controls: texts and a
 * filter file are written below a temporary folder, a button is clicked while queued answers stand
 * in for the user, and the grid, labels, message boxes and output files are then examined. The
 * fixture rebuilds the form and folder for each test. Copying, RTF sampling and showing a text
 * work on the rows left by a check, so those tests run Check first.
 */
#include "components/gridcells/GridHandlerU.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/testing/script_copies.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/menu_extras.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <QApplication>
#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;
using test_support::WaitUntil;

// Position of the page in PageControl; it must follow if pages are inserted or reordered.
constexpr int kRelevancePage = 4;

// A filter line has six tab-separated fields with the weight last: Term("alpha", 3) gives alpha,
// two empty fields, 0, 0 and 3. A leading "~" makes the hits count against the text.
std::string Term(const std::string& term, int weight) {
    return term + "\t\t\t0\t0\t" + std::to_string(weight);
}

// `words` words of filler with the given words at their 0-based places.
std::string Text(int words, const std::vector<std::pair<int, std::string>>& placed) {
    // Positions in `placed` aren't range-checked, so each must be below `words`. A placed word
    // replaces a filler, which keeps the total exactly `words`.
    std::vector<std::string> all(static_cast<std::size_t>(words), "filler");
    for (const auto& [at, word] : placed)
        all[static_cast<std::size_t>(at)] = word;
    std::string text;
    for (const std::string& word : all)
        text += word + " ";
    return text + "\r\n";
}

std::string Bytes(const fs::path& path) {
    // Binary mode keeps CR LF pairs intact for exact comparison. A file that can't be opened
    // yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RelevancePage : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        root_ = fs::path(TempFolder()) / "relevance";
        // Clears what an interrupted earlier run may have left, since stray files in "base" would
        // change the counts.
        fs::remove_all(root_);
        fs::create_directories(root_ / "base");
        form_ = std::make_unique<TFormCorpusChecker>(nullptr);
        form_->Show();
        form_->PageControl->SetActivePageIndex(kRelevancePage);
        // Needs form_ to exist already, because the path of the filter file goes into its edit
        // box.
        WriteFilters({Term("alpha", 3), Term("~omega", 1)});
        // A text needs 200 words and a score of 1. The score limit is inclusive: "u.txt" scores
        // exactly 1.0 and is listed.
        form_->MinWordCountSpin->SetValue(200);
        form_->MinScoreSpin->SetValue(1);
    }
    void TearDown() override {
        // The form goes first, before the files it was pointed at and the fixture's own teardown.
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = root_ / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the path is handed to the form.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // Rewrites the same file each time. A later call in one test takes effect because the check
    // reads the file again.
    void WriteFilters(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        form_->FilterStringsEdit->SetText(Utf8ToUtf16(Write("filters.txt", text)));
    }
    // Eight texts, of which "sub/t.txt" (2.0) and "u.txt" (1.0) are long
    // enough and score enough.
    void WriteEightTexts() {
        // Score is the weighted hits per 100 words: (2 * 3 - 1) / 250 * 100 = 2.0 here, and 3 /
        // 300 * 100 = 1.0 for the next text.
        Write("base/sub/t.txt", Text(250, {{10, "alpha"}, {20, "alpha"}, {30, "omega"}}));
        Write("base/u.txt", Text(300, {{10, "alpha"}}));
        // Would score 6 / 100 * 100 = 6.0, so its length alone keeps it out.
        Write("base/short1.txt", Text(100, {{10, "alpha"}, {20, "alpha"}}));
        Write("base/short2.txt", Text(50, {}));
        Write("base/none1.txt", Text(250, {}));
        Write("base/none2.txt", Text(250, {{5, "omega"}}));
        // One "alpha" against five "omega" gives 3 - 5 = -2, a negative score in a text that is
        // long enough.
        Write(
            "base/neg.txt",
            Text(250, {{1, "alpha"}, {2, "omega"}, {3, "omega"}, {4, "omega"}, {5, "omega"}, {6, "omega"}}));
        Write("base/none3.txt", Text(400, {}));
    }
    // "Check" with the input dialog answering OK on a folder or a list.
    std::vector<ShownMessageBox> Check(const TInputChoicesRec& input,
                                       std::initializer_list<int> answers = {mrOk}) {
        // Created ahead of the click so that the choices can be filled in beforehand; a second
        // Check reuses it with new choices.
        if (!form_->InputChooser)
            form_->InputChooser = std::make_unique<TFormFolderOrListChooser>(nullptr);
        form_->InputChooser->InputChoices = input;
        MessageBoxTestMode boxes;
        boxes.QueueAnswers(answers);
        form_->RelevanceCheckButton->Click();
        return boxes.Transcript();
    }
    TInputChoicesRec FolderInput() const {
        TInputChoicesRec input;
        input.file_or_folder = t_folder_contents;
        input.head_folder = Utf8ToUtf16((root_ / "base").string());
        input.filemask = u"*.*";
        return input;
    }
    // Rows count from 0 here, whereas SetRow counts the first data row as 1: Cell(1, 1) belongs to
    // SetRow(2).
    UnicodeString Cell(int col, int row) const { return form_->RelevanceGrid->On_GetData(col, row).str; }
    int Rows() const { return form_->RelevanceGrid->On_GetVirtualRows(form_->RelevanceGrid); }

    fs::path root_;
    std::unique_ptr<TFormCorpusChecker> form_;
};

TEST_F(RelevancePage, CheckListsTheTextsLongEnoughAndScoringEnoughBestFirst) {
    WriteEightTexts();
    // The input dialog takes the one answer.
    EXPECT_EQ(Check(FolderInput()).size(), 1u);
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"Score: 2 / 8  (25%)");
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 0), u"     1");
    EXPECT_EQ(Cell(1, 0), Utf8ToUtf16((root_ / "base/sub/t.txt").string()));
    EXPECT_EQ(Cell(2, 0), u"  2.0");
    EXPECT_EQ(Cell(3, 0), u"250");
    // One kind of term hit, although "alpha" occurs twice and "omega" is present too.
    EXPECT_EQ(Cell(4, 0), u"1");
    EXPECT_EQ(Cell(2, 1), u"  1.0");
    EXPECT_TRUE(form_->FilterRelevantButton->Visible());
    EXPECT_TRUE(form_->RTFSampleButton->Visible());
    EXPECT_TRUE(form_->RelevanceCheckButton->Enabled());
}

// Russian filters in UTF-8 score every copy of a Russian text alike, its
// copies named in Cyrillic by a UTF-8 list.
TEST_F(RelevancePage, ARussianTextScoresAlikeInEveryEncoding) {
    WriteFilters({Term("сад", 3), Term("~омега", 1)});
    std::string text;
    // Same layout as "sub/t.txt", so the expected score is again (6 - 1) / 250 * 100 = 2.0.
    for (int i = 0; i < 250; ++i)
        text += i == 10 || i == 20 ? "сад " : i == 30 ? "омега " : "слово ";
    text += "\r\n";
    std::string list;
    for (const auto& copy : test_support::EncodedCopies(text))
        list += Write("base/текст_" + copy.encoding + ".txt", copy.bytes) + "\r\n";
    TInputChoicesRec input;
    input.file_or_folder = t_textfile;
    input.file_list = Utf8ToUtf16(Write("list.txt", list));
    Check(input);
    ASSERT_EQ(Rows(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Cell(2, row), u"  2.0") << row;
        EXPECT_EQ(Cell(3, row), u"250") << row;
    }
}

TEST_F(RelevancePage, FilteringCopiesTheListedTextsBelowFilteredAndNothingOutsideIt) {
    WriteEightTexts();
    Check(FolderInput());
    {
        // The inner scope ends this box mode before the next Check starts its own.
        MessageBoxTestMode boxes;
        boxes.QueueAnswers({mrYes, mrOk});
        form_->FilterRelevantButton->Click();
        ASSERT_EQ(boxes.Transcript().size(), 2u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(Utf8ToUtf16((root_ / "base/filtered").string())),
                  UnicodeString::npos);
    }
    // The subfolder below the base is kept in the copy.
    EXPECT_EQ(Bytes(root_ / "base/filtered/sub/t.txt"), Bytes(root_ / "base/sub/t.txt"));
    EXPECT_TRUE(fs::exists(root_ / "base/filtered/u.txt"));
    EXPECT_FALSE(fs::exists(root_ / "base/filtered/none1.txt"));

    // A list may name a text outside the folder chosen as base.
    const std::string outside = Write("elsewhere/t2.txt", Text(250, {{10, "alpha"}, {200, "alpha"}}));
    TInputChoicesRec list;
    list.file_or_folder = t_textfile;
    // The list also names a file that doesn't exist; it adds no row and doesn't stop the check.
    list.file_list =
        Utf8ToUtf16(Write("list.txt", outside + "\r\n" + (root_ / "missing.txt").string() + "\r\n"));
    Check(list);
    ASSERT_EQ(Rows(), 1);
    form_->FolderChooser = std::make_unique<TFormFolderChooser>(nullptr);
    form_->FolderChooser->Choice = Utf8ToUtf16((root_ / "base").string());
    MessageBoxTestMode boxes;
    // A list brings no base folder, so one more answer is needed than above: the first accepts the
    // folder chooser.
    boxes.QueueAnswers({mrOk, mrYes, mrOk});
    form_->FilterRelevantButton->Click();
    // Having no path relative to the base, the text lands directly in "filtered" under its bare
    // name.
    EXPECT_EQ(Bytes(root_ / "base/filtered/t2.txt"), Bytes(outside));
    EXPECT_FALSE(fs::exists(root_ / "elsewhere/filtered"));
}

TEST_F(RelevancePage, AnRTFSampleFromTheFirstRowSavesItWithItsScoreLine) {
    WriteEightTexts();
    Check(FolderInput());
    form_->RelevanceGrid->SetRow(1);
    form_->SampleRTFDialog = std::make_unique<TFormSampleRTF>(nullptr);
    form_->SampleRTFDialog->SampleRTF_choices.folder = Utf8ToUtf16((root_ / "rtf").string());
    // A sample of one, starting at the selected first row, takes "t.txt" and leaves "u.txt"
    // without an RTF file.
    form_->SampleRTFDialog->SampleRTF_choices.sample_size = 1;
    fs::create_directories(root_ / "rtf");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->RTFSampleButton->Click();
    const std::string rtf = Bytes(root_ / "rtf/t.rtf");
    EXPECT_NE(rtf.find("<(1) Score: 2.00, Hit-types: 1, (250 words)>"), std::string::npos)
        << rtf.substr(0, 400);
    EXPECT_FALSE(fs::exists(root_ / "rtf/u.rtf"));
}

TEST_F(RelevancePage, ShowThisTextOpensTheSelectedRowsFileWithThePositiveTermsToHighlight) {
    WriteEightTexts();
    Check(FolderInput());
    form_->activateWindow();
    form_->RelevanceGrid->setFocus();
    // Focus arrives through the event loop, so events are pumped until the grid or one of its
    // children holds it.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return QApplication::focusWidget() == form_->RelevanceGrid ||
               form_->RelevanceGrid->isAncestorOf(QApplication::focusWidget());
    }));
    // Second data row, which is "u.txt" since the best score comes first.
    form_->RelevanceGrid->SetRow(2);
    ClickMenuItem(*form_->GridPopupMenu->Items()->Items(0));
    ASSERT_NE(form_->AFormOneTextFileShower, nullptr);
    EXPECT_EQ(form_->AFormOneTextFileShower->current_short_filename, u"u.txt");
    // "~omega" is a term to avoid: only "alpha" is looked for.
    ASSERT_EQ(form_->AFormOneTextFileShower->SearchWords().Count(), 1);
    EXPECT_EQ(form_->AFormOneTextFileShower->SearchWords().GetASearchRec(0).mainwd.wd, u"ALPHA");
}

TEST_F(RelevancePage, AFilterFileWithUnequalOrRepeatedLinesIsReportedBeforeAnyTextIsRead) {
    WriteEightTexts();
    // The first line lacks the weight and has five fields against six in the second.
    WriteFilters({"alpha\t\t\t0\t0", Term("beta", 1)});
    std::vector<ShownMessageBox> shown = Check(FolderInput());
    // The complaint is the sole box, so it took the queued answer and the input dialog didn't
    // open.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"unequal length lines"), UnicodeString::npos);

    // The same term with different weights still counts as repeated; the report shows both lines
    // with commas for tabs.
    WriteFilters({Term("alpha", 3), Term("alpha", 2)});
    shown = Check(FolderInput(), {mrCancel});
    ASSERT_EQ(shown.size(), 1u);
    // Title and text are joined so that the wording may stand in either.
    const UnicodeString all = shown[0].Title + u"|" + shown[0].Text;
    EXPECT_NE(all.find(u"REPEATED CHUNKS"), UnicodeString::npos) << Utf16ToUtf8(all);
    EXPECT_NE(all.find(u"alpha,,,0,0,2"), UnicodeString::npos) << Utf16ToUtf8(all);
    EXPECT_NE(all.find(u"alpha,,,0,0,3"), UnicodeString::npos) << Utf16ToUtf8(all);
    EXPECT_EQ(Rows(), 0);
}

TEST_F(RelevancePage, TheSegmentsBoxNamesTheCoverage) {
    const std::pair<int, const char16_t*> cases[] = {{1, u"coverage (All)"},
                                                     {2, u"coverage (halves)"},
                                                     {4, u"coverage (Quarters)"},
                                                     {6, u"coverage (6ths)"}};
    for (const auto& [segments, caption] : cases) {
        // Setting the value is enough to update the caption; no check is run.
        form_->SegmentsSpin->SetValue(segments);
        EXPECT_EQ(form_->CoverageLabel->Caption(), caption);
    }
}

} // namespace
} // namespace kn
