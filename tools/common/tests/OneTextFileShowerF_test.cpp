/*
 * Drives the viewer's form as a user would and checks the result in its word list, status bar
 * panels, plot bar, message boxes and saved files. A test writes a small text into a temporary
 * folder, opens it with search words, then clicks a menu item, a word line or a panel by calling
 * the control's own handler. Highlighting comes before most checks, since it fills in the hits
 * that the list, the report and the RTF save work from. Message boxes and file dialogs take queued
 * answers and keep a transcript, so no test waits for a person. The last test needs no form and
 * checks the sorting and naming rules directly.
 */
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "suite/qt/PCPLotBar.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/common/OneTextFileShowerF.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// Gives each test a fresh form and an empty folder. TearDown runs in the reverse order of SetUp:
// the form goes first, while its files and the base fixture are still there.
class OneTextFileShower : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        root_ = fs::path(TempFolder()) / "viewer";
        fs::remove_all(root_);
        fs::create_directories(root_);
        viewer_ = std::make_unique<TFormOneTextFileShower>(nullptr);
    }
    void TearDown() override {
        viewer_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    // Binary mode keeps "\r\n" as the two bytes given. The unnamed stream closes at the end of its
    // statement, so the text is complete on disk before the path is handed out.
    UnicodeString Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ / name, std::ios::binary) << bytes;
        return Path(name);
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((root_ / name).string()); }
    // A file that cannot be opened reads as "", so a test that expects a file should check that it
    // exists or compare its content with something not empty.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The words are separated by "\r\n" and added after the text is open. ASSERT_TRUE needs a void
    // function, and its failure leaves Open before the words are added but does not end the
    // calling test.
    void Open(const std::string& name, const std::string& bytes, const UnicodeString& words = u"") {
        ASSERT_TRUE(viewer_->OpenAndShowAText({Write(name, bytes), u"", u""}, nullptr));
        viewer_->AddStringsToLeftListbox(words);
    }
    std::vector<UnicodeString> Listed() const {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < viewer_->StyledListboxKWs->Items().Count(); ++i)
            lines.push_back(viewer_->StyledListboxKWs->Items()[i]);
        return lines;
    }
    // Uses the same line numbers as Listed, so the two results can be compared line by line.
    std::vector<UnicodeString> Values() const {
        std::vector<UnicodeString> values;
        for (int i = 0; i < viewer_->StyledListboxKWs->Items().Count(); ++i)
            values.push_back(viewer_->WordListValueText(i));
        return values;
    }
    // The handler receives just the list box and no line number, so the line must be selected
    // before the call.
    void ClickWordLine(int i) {
        viewer_->StyledListboxKWs->SetItemIndex(i);
        viewer_->StyledListboxKWs->OnClick()(viewer_->StyledListboxKWs);
    }
    void ClickPanel(TUtilitiesStatusPanels panel) {
        viewer_->AdvOfficeStatusBar1->OnPanelClick()(viewer_->AdvOfficeStatusBar1, panel);
    }
    UnicodeString PanelText(TUtilitiesStatusPanels panel) const {
        return viewer_->AdvOfficeStatusBar1->Bar().Panel(panel).Text;
    }

    fs::path root_;
    std::unique_ptr<TFormOneTextFileShower> viewer_;
};

// Hits by line: cow 2+1+2=5, bee 1+1+0=2, ant 1+0+1=2. The tie between bee and ant is intended, as
// it shows the order of equal hits.
const std::string kFarm = "cow bee cow ant\r\ncow bee\r\nant cow cow\r\n";

TEST_F(OneTextFileShower, HighlightAllListsTheWordsByHitsAndStepsOnlyOverTheWordClicked) {
    Open("farm.txt", kFarm, u"bee\r\nant\r\ncow");
    // Before highlighting no line has a holder: no value, and a click
    // leaves the word to move to alone.
    EXPECT_EQ(Values(), (std::vector<UnicodeString>{u"", u"", u""}));
    const std::int32_t before = viewer_->SourceTextRich->KWToHighlight;
    ClickWordLine(1);
    EXPECT_EQ(viewer_->SourceTextRich->KWToHighlight, before);

    viewer_->HighlightAll1->Click();
    // cow moves from last to first with 5 hits; bee and ant tie at 2 and keep the order they were
    // given in, not the alphabet's.
    EXPECT_EQ(Listed(), (std::vector<UnicodeString>{u"cow", u"bee", u"ant"}));
    EXPECT_EQ(Values(), (std::vector<UnicodeString>{u"5", u"2", u"2"}));

    // "ant" is search word 1; ">" and "<" visit its two hits only.
    ClickWordLine(2);
    EXPECT_EQ(viewer_->SourceTextRich->KWToHighlight, 1);
    std::vector<std::int32_t> visited;
    for (int i = 0; i < 3; ++i) {
        ClickPanel(tusp_next);
        visited.push_back(viewer_->SourceTextRich->SelStart());
    }
    // The selection counts a line break as one character though the file holds "\r\n": the first
    // "ant" starts at 12, the second at 16+8=24.
    const std::int32_t first_ant = static_cast<std::int32_t>(UnicodeString(u"cow bee cow ").size());
    const std::int32_t second_ant =
        static_cast<std::int32_t>(UnicodeString(u"cow bee cow ant\ncow bee\n").size());
    // The third step wraps round from 24 to 12, and the step back then wraps from 12 to 24.
    EXPECT_EQ(visited, (std::vector<std::int32_t>{first_ant, second_ant, first_ant}));
    ClickPanel(tusp_previous);
    EXPECT_EQ(viewer_->SourceTextRich->SelStart(), second_ant);
}

TEST_F(OneTextFileShower, AClickOnALineBeyondTheSearchWordsIsIgnored) {
    Open("farm.txt", kFarm, u"bee\r\nant\r\ncow");
    viewer_->HighlightAll1->Click();
    TStringList comparison;
    comparison.Add(u"cow bee");
    comparison.Add(u"not in the text");
    viewer_->ComparisonWholeLines = &comparison;
    viewer_->HighlightSimilarities();
    ASSERT_EQ(viewer_->SearchWords().Count(), 1);
    const std::int32_t before = viewer_->SourceTextRich->KWToHighlight;
    ClickWordLine(2);
    EXPECT_EQ(viewer_->SourceTextRich->KWToHighlight, before);
    // The form holds a plain pointer to a local list and outlives the test body until TearDown, so
    // the pointer is cleared before the list goes.
    viewer_->ComparisonWholeLines = nullptr;
}

TEST_F(OneTextFileShower, HighlightSimilaritiesIsOfferedOnlyWithComparisonLines) {
    Open("farm.txt", kFarm);
    EXPECT_FALSE(viewer_->HighlightSimilarities1->Enabled());
    TStringList comparison;
    comparison.Add(u"ant cow cow");
    viewer_->ComparisonWholeLines = &comparison;
    // The text is opened again because setting the pointer alone is not what the test relies on:
    // the menu item's state is checked after an opening that finds comparison lines.
    ASSERT_TRUE(viewer_->OpenAndShowAText({Path("farm.txt"), u"", u""}, nullptr));
    ASSERT_TRUE(viewer_->HighlightSimilarities1->Enabled());
    viewer_->HighlightSimilarities1->Click();
    EXPECT_EQ(viewer_->SourceTextRich->HighlightsFoundCount(), 1);
    viewer_->ComparisonWholeLines = nullptr;
}

// cat has 2+1+1=4 hits and dog 1. "emus" is there so that the search word "emu" finds nothing: a
// part of a word is no hit.
const std::string kPets = "cat dog cat\r\ncat emus\r\ncat\r\n";

TEST_F(OneTextFileShower, InfoOnScoresHighlightsFirstThenReportsEachWordAndTheTotal) {
    Open("pets.txt", kPets, u"cat\r\ndog\r\nemu");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    // HighlightAll1 is not clicked beforehand, so the counts can come only from highlighting done
    // by this command. The sum is 4+1=5, and emu, without a hit, drops out of both the report and
    // the list.
    viewer_->InfoOnScores1->Click();
    EXPECT_EQ(viewer_->InfoOnCurrentText(), u"cat (4),dog (1)\rtotal=5");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"cat (4),dog (1)"), UnicodeString::npos);
    EXPECT_NE(shown[0].Text.find(u"total=5"), UnicodeString::npos);
    EXPECT_EQ(Listed(), (std::vector<UnicodeString>{u"cat", u"dog"}));
}

TEST_F(OneTextFileShower, HighlightAndSaveToRTFWritesIntoTheFolderAndKeepsABackupOnlyOnYes) {
    Open("a.txt", kPets, u"cat\r\ndog\r\nemu");
    viewer_->HighlightAll1->Click();
    viewer_->confirm_RTF_save = false;
    // Neither "out" nor "deeper" exists yet, so the save has to create the whole path.
    const fs::path folder = root_ / "out" / "deeper";
    const UnicodeString d = Utf8ToUtf16(folder.string());
    MessageBoxTestMode boxes;
    viewer_->HighlightAndSaveToRTF(d);
    const fs::path rtf = folder / "a.rtf";
    ASSERT_TRUE(fs::exists(rtf));
    const std::string first = Read(rtf);
    EXPECT_NE(first.find("<cat (4),dog (1)>"), std::string::npos);
    EXPECT_NE(first.find("emus"), std::string::npos);
    EXPECT_TRUE(boxes.Transcript().empty());

    // No: nothing changes.
    boxes.QueueAnswer(mrNo);
    viewer_->HighlightAndSaveToRTF(d);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"Overwrite " + Utf8ToUtf16(rtf.string()) + u" (with backup)?");
    EXPECT_FALSE(fs::exists(folder / "a.bak"));

    // Yes: the first file's bytes stay in a.bak.
    Open("a.txt", "cat cat\r\n", u"cat");
    viewer_->HighlightAll1->Click();
    boxes.QueueAnswer(mrYes);
    viewer_->HighlightAndSaveToRTF(d);
    // The bytes equal those of the first save, which also shows that the answer No before it left
    // the RTF file untouched.
    EXPECT_EQ(Read(folder / "a.bak"), first);
    EXPECT_NE(Read(rtf).find("<cat (2)>"), std::string::npos);
}

TEST_F(OneTextFileShower, WordsWithoutAHitSaveNothing) {
    Open("b.txt", kPets, u"emu");
    viewer_->HighlightAll1->Click();
    MessageBoxTestMode boxes;
    viewer_->HighlightAndSaveToRTF(Path("out"));
    EXPECT_FALSE(fs::exists(root_ / "out" / "b.rtf"));
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(OneTextFileShower, SaveAsRTFProposesTheTextsNameAndOffersToOpenTheSavedFile) {
    Open("c.txt", kPets);
    FileDialogTestMode dialogs;
    dialogs.QueueAnswer(Path("chosen.rtf"));
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    viewer_->SaveAsRTF1->Click();
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    // The proposed name is the text's own without ".txt"; the queued No then answers the offer to
    // open the saved file.
    EXPECT_EQ(dialogs.Transcript()[0].FileName, u"c");
    EXPECT_TRUE(fs::exists(root_ / "chosen.rtf"));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

TEST_F(OneTextFileShower, AMissingFileIsNotShown) {
    EXPECT_FALSE(viewer_->OpenAndShowAText({Path("absent.txt"), u"1", u"2"}, nullptr));
    EXPECT_EQ(viewer_->current_short_filename, u"");
    EXPECT_FALSE(viewer_->Visible());
}

TEST_F(OneTextFileShower, OpeningShowsTheNameAndTheCallersCounts) {
    // The second and third strings are the caller's counts as text; they appear in the panels as
    // given, not counted from the file, which holds far fewer than 120 words.
    ASSERT_TRUE(viewer_->OpenAndShowAText({Write("b.txt", kPets), u"120", u"3"}, nullptr));
    EXPECT_TRUE(viewer_->Visible());
    EXPECT_EQ(viewer_->Caption(), u"b.txt");
    EXPECT_EQ(viewer_->current_short_filename, u"b.txt");
    EXPECT_EQ(PanelText(tusp_overall), u"120 Words");
    EXPECT_EQ(PanelText(tusp_this), u"3 Hit-types");
}

TEST_F(OneTextFileShower, AShortTextIsGreyedAtOnceALongOneOnRequest) {
    Open("short.txt", "<p>the cat</p>\r\n");
    EXPECT_TRUE(viewer_->SourceTextRich->greyed_out);
    std::string long_text;
    // The limit is read from the control, so the text stays five lines beyond it if the limit
    // changes.
    for (int i = 0; i < viewer_->SourceTextRich->min_sourceText_auto_highlight_lines + 5; ++i)
        long_text += "<p>line</p>\r\n";
    Open("long.txt", long_text);
    EXPECT_FALSE(viewer_->SourceTextRich->greyed_out);
    viewer_->GreyOut1->Click();
    EXPECT_TRUE(viewer_->SourceTextRich->greyed_out);
}

TEST_F(OneTextFileShower, ThePlotBarShowsOneLinePerHitOverTheTextsLength) {
    Open("pets.txt", kPets, u"emu");
    viewer_->HighlightAll1->Click();
    EXPECT_FALSE(viewer_->PCPLotBar1->Visible());
    viewer_->AddStringsToLeftListbox(u"cat\r\ndog");
    viewer_->HighlightAll1->Click();
    EXPECT_TRUE(viewer_->PCPLotBar1->Visible());
    EXPECT_EQ(viewer_->PCPLotBar1->Min(), 1);
    EXPECT_EQ(viewer_->PCPLotBar1->Max(), viewer_->SourceTextRich->GetTextLen());
    // One line per hit, not per word: cat 4 and dog 1 make 5.
    EXPECT_EQ(viewer_->PCPLotBar1->Lines().size(), 5u);
}

TEST_F(OneTextFileShower, TheLineEventShowsItemAndLineInTheMessagePanel) {
    // The event is called directly, without a text open. The item comes counted from 0, so 1 shows
    // as 2, while the line number 1234 is shown unchanged with a thousands separator.
    viewer_->SourceTextRich->fOnLineShowMessage(viewer_->SourceTextRich.get(), 1, 5, 1234, 5000);
    EXPECT_EQ(PanelText(tusp_message), u"item 2/5: line 1,234 of 5,000");
}

TEST(OneTextViewerLogic, EqualHitsKeepTheSearchWordOrder) {
    // bee and ant tie at 2, and num 0 before 1 puts bee first where the alphabet would put ant.
    // yak sorts last with 0 hits and is left out of the details.
    std::vector<one_text_viewer::TWordHits> words{
        {0, 2, u"bee"}, {1, 2, u"ant"}, {2, 5, u"cow"}, {3, 0, u"yak"}};
    one_text_viewer::SortWordList(words);
    std::vector<UnicodeString> order;
    for (const auto& w : words)
        order.push_back(w.word);
    EXPECT_EQ(order, (std::vector<UnicodeString>{u"cow", u"bee", u"ant", u"yak"}));
    EXPECT_EQ(one_text_viewer::DetailsOfHits(words), u"<cow (5),bee (2),ant (2)>");
    EXPECT_EQ(one_text_viewer::RTFTargetName(u"/d/", u"a.txt"), u"/d/a.rtf");
}

} // namespace
} // namespace kn
