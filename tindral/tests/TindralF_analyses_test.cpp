// Analyses and row actions of the zudedevancer window on zudedevances made
// from texts the tests write: duplicates, collocates that find nothing, the
// plot of one text, the collocates' second sort level, "Show" on a pattern
// cell and source texts loaded once for two lines.
#include "core/shell/tests/log_capture.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/TindralF_followup_logic.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kn {
namespace {

class TindralAnalysesTest : public test_support::TindralWindowFixture {
protected:
    TindralAnalysesTest() : TindralWindowFixture("tindral_analyses") {}

    // The texts, written in the test's folder, are the chosen ones.
    void ChooseTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
        form_->ChosenTexts->ClearThem();
        for (const auto& [name, contents] : texts) {
            const std::string path = folder_ + "/" + name;
            ASSERT_TRUE(test_support::WriteFileWhole(path, contents));
            ASSERT_TRUE(form_->ChosenTexts->ToolAddAFile(Utf8ToUtf16(path)));
        }
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
    }
    void MakeZudedevance(const char16_t* word) {
        StartZudedevanceOf(word);
    }
    TZudedevanceList& Lines() { return form_->Holder()->ZudedevanceList(); }
    // A line of "cat" followed by the word, with more words on either side
    // than a zudedevance line shows, so that lines differ only by the word.
    static std::string Padded(const std::string& word) {
        std::string filler;
        for (int i = 0; i < 80; ++i)
            filler += "and ";
        return filler + "cat " + word + " " + filler + "\n";
    }
};

TEST_F(TindralAnalysesTest, RemovingDuplicatesShowsTheFirstFiveRowsBelowTheTopAndNotAboveRowOne) {
    const struct {
        int duplicated; // the word of the line found twice, of w00 to w79
        std::int32_t top_row;
    } cases[] = {{12, 7}, {3, 1}};
    for (const auto& c : cases) {
        // Lines of one text keep their order; the twin follows its first.
        std::string words;
        // More lines than the grid shows, so that it can scroll.
        for (int i = 0; i < 80; ++i) {
            const std::string word = "w" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            words += Padded(word);
            if (i == c.duplicated)
                words += Padded(word);
        }
        ChooseTexts({{"words.txt", words}});
        MakeZudedevance(u"cat");
        ASSERT_EQ(Lines().Count(), 81);
        boxes_->QueueAnswers({mrOk, mrOk});
        form_->FFindDuplicates(form_->KNGridZudedevance);
        ASSERT_TRUE(Lines().Get(c.duplicated + 1)->IsDeleted()) << c.duplicated;
        EXPECT_EQ(form_->KNGridZudedevance->TopRow(), c.top_row) << c.duplicated;
        ASSERT_EQ(boxes_->Transcript().size(), 2u);
        EXPECT_NE(boxes_->Transcript()[0].Text.find(u"1 duplicates found"), UnicodeString::npos);
        EXPECT_EQ(boxes_->Transcript()[1].Text, u"For help on near duplicates, click help here");
        form_->DiscardData(true);
    }
}

TEST_F(TindralAnalysesTest, CollocatesThatFindNothingSaySoAndLeaveNoNote) {
    ChooseTexts({{"one.txt", "The cat sat on the mat.\n"}});
    MakeZudedevance(u"cat");
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    settings.min_coll_freq = 1000;
    SetConcSaveRec(settings);
    form_->Holder()->Settings().min_coll_freq = 1000;
    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    const int notes = form_->Holder()->MainNotes().Count();
    boxes_->QueueAnswer(mrOk);
    form_->CCollocates(form_->Grids[1]);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"collocates"), UnicodeString::npos);
    EXPECT_EQ(form_->Holder()->MainNotes().Count(), notes);
}

TEST_F(TindralAnalysesTest, APlotOfOneTextAndOneSearchWordIsComputedWithoutAsking) {
    ChooseTexts({{"one.txt", "The cat sat. A cat ran. No cat here.\n"}});
    MakeZudedevance(u"cat");
    form_->AdvOfficePager1->SetActivePageIndex(2);
    Pump();
    auto* plot = dynamic_cast<TConcPlotList*>(form_->HoldersListFor(lt_zudedevance_plot_list));
    ASSERT_NE(plot, nullptr);
    plot->ClearButNotGridHeadings();
    ASSERT_EQ(plot->Count(), 0);
    form_->PPlot(form_->Grids[2]);
    EXPECT_EQ(plot->Count(), 1);
    ASSERT_NE(plot->PlotDataListOfRow(0), nullptr);
    EXPECT_EQ(plot->PlotDataListOfRow(0)->Count(), 3);
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralAnalysesTest, SortingCollocatesOnTheWordMakesTheTotalTheSecondLevel) {
    ChooseSamples();
    MakeZudedevance(u"love");
    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    TKN_Grid* grid = form_->Grids[1];
    auto* collocates = dynamic_cast<TCollocateList*>(grid->CurrentKNList());
    ASSERT_NE(collocates, nullptr);
    form_->SortGridColumn(grid, 1);
    EXPECT_EQ(std::int32_t{collocates->KNSortSettings.sort_ints[0]}, 0);
    EXPECT_EQ(std::int32_t{collocates->KNSortSettings.sort_ints[1]}, 16);
    // A level other than 0 has no second level.
    form_->SortGridColumn(grid, 16);
    EXPECT_NE(std::int32_t{collocates->KNSortSettings.sort_ints[0]}, 0);
    EXPECT_EQ(std::int32_t{collocates->KNSortSettings.sort_ints[1]}, 0);
}

TEST_F(TindralAnalysesTest, ShowOnAPatternCellPutsTheLinesWithThatWordThereFirst) {
    ChooseTexts({{"pets.txt", "I saw a black cat. The white dog ran. A black cat sat. My grey cat slept.\n"
                              "Her black cat ate. One tall dog barked.\n"}});
    MakeZudedevance(u"cat");
    // L1 of the patterns: the word just before "cat".
    TZudedevanceHighlightRec highlight;
    UnicodeString position;
    ASSERT_EQ(PatternHighlightFromCell(5, u"black", highlight, position), hca_ask);
    EXPECT_EQ(position, u"L1");
    form_->ShowCollocateInLines(highlight);
    EXPECT_EQ(form_->AdvOfficePager1->ActivePageIndex(), 0);
    ASSERT_EQ(Lines().Count(), 4);
    std::vector<bool> black_first;
    for (int i = 0; i < Lines().Count(); ++i) {
        TZudedevanceEntry* entry = Lines().Entry(i);
        const UnicodeString line = LowerCase(entry->LineAsString());
        const auto hit = static_cast<std::size_t>(entry->ThisListsZudedevanceMidpoint());
        black_first.push_back(hit >= 6 && line.substr(hit - 6, 6) == u"black ");
    }
    EXPECT_EQ(black_first, (std::vector<bool>{true, true, true, false}));
}

TEST_F(TindralAnalysesTest, TwoLinesOfOneTextLoadItOnceAndSelectEachHit) {
    test_support::LogCapture log("tindral_analyses_load.log");
    ChooseTexts({{"two.txt", "A cat sat here.\nMuch later another cat came.\n"}});
    MakeZudedevance(u"cat");
    ASSERT_EQ(Lines().Count(), 2);
    TKN_Grid* grid = form_->KNGridZudedevance;
    std::vector<int> carets;
    for (int row = 1; row <= 2; ++row) {
        form_->AdvOfficePager1->SetActivePageIndex(0);
        Pump();
        grid->SetRow(row);
        form_->DDblClickCell(grid, 1, row);
        ASSERT_EQ(form_->AdvOfficePager1->ActivePageIndex(), 7);
        const UnicodeString text = form_->SourceTextRichEdit1->Text();
        const int caret = form_->SourceTextRichEdit1->SelStart();
        // The caret counts a line break as one character.
        const UnicodeString shown = StringReplace(text, u"\r\n", u"\n", rfReplaceAll);
        EXPECT_EQ(shown.substr(static_cast<std::size_t>(caret), 3), u"cat") << row;
        carets.push_back(caret);
        EXPECT_NE(form_->AdvOfficeStatusBar1->Panels()[1].Text.find(u"found"), UnicodeString::npos);
    }
    EXPECT_NE(carets[0], carets[1]);
    // Copy takes the selection after a line break as it is shown.
    const auto saved = SetClipboardBackend(PrivateClipboard());
    form_->SourceTextRichEdit1->SetSelStart(carets[1]);
    form_->SourceTextRichEdit1->SetSelLength(8);
    form_->DoCommand(22);
    SetClipboardBackend(saved);
    EXPECT_EQ(PrivateClipboardText(), u"cat came");
    const std::string logged = log.Text();
    const std::string loading = "loading " + folder_ + "/two.txt";
    const auto first = logged.find(loading);
    ASSERT_NE(first, std::string::npos) << logged;
    EXPECT_EQ(logged.find(loading, first + 1), std::string::npos) << logged;
    EXPECT_TRUE(boxes_->Transcript().empty());
}

} // namespace
} // namespace kn
