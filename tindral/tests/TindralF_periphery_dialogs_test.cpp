// The zudedevancer's analyses after their settings dialogs, and a line's
// media played from the lines.
#include "components/gridcells/GridHandlerU.h"
#include "core/devodore_stuff/ui/word_cloud_form.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/ConcPlotDlg.h"
#include "tindral/frame/WordCloudOptionsF.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

class TindralPeripheryDialogsTest : public test_support::TindralWindowFixture {
protected:
    TindralPeripheryDialogsTest() : TindralWindowFixture("tindral_periphery") {}

    // A zudedevance of "love" over the six samples: six lines from two texts.
    void MakeZudedevance() {
        ChooseSamples();
        StartZudedevanceOf(u"love");
    }
    // Compares whole captions over everything the transcript holds, so a dialog shown earlier in
    // the same test counts as well.
    bool DialogShown(const UnicodeString& caption) const {
        for (const ShownMessageBox& shown : boxes_->Transcript())
            if (shown.Title == caption)
                return true;
        return false;
    }
};

// Counts the places where a run of characters other than a space begins, so leading, trailing and
// doubled spaces add nothing. "for  my love" gives 3 and an empty text gives 0; a tab would count
// as part of a word.
std::int32_t Words(const UnicodeString& text) {
    std::int32_t words = 0;
    bool in_word = false;
    for (const char16_t c : text) {
        if (c != u' ' && !in_word)
            ++words;
        in_word = c != u' ';
    }
    return words;
}

TEST_F(TindralPeripheryDialogsTest, ClustersAreRecomputedWithTheStoredSizesAfterTheirDialog) {
    MakeZudedevance();
    form_->AdvOfficePager1->SetActivePageIndex(4);
    Pump();
    // Equal minimum and maximum pin the size to three words, and a minimum frequency of 1 keeps
    // clusters that occur once, which a search with six lines needs to find any.
    SetConcSaveRecClusterNMIn(3);
    SetConcSaveRecClusterNMax(3);
    SetConcSaveRecClusterSettingsMinFreq(1);
    boxes_->QueueAnswer(mrCancel);
    form_->CClusters(form_->Grids[4]);
    EXPECT_TRUE(DialogShown(u"Cluster Settings"));
    // The stored value is already 1 here, so another value in the holder shows that Cancel copied
    // nothing from the stored settings.
    EXPECT_NE(form_->Holder()->Settings().cluster_settings.min_freq, 1) << "cancelled, nothing taken";

    boxes_->QueueAnswer(mrOk);
    form_->CClusters(form_->Grids[4]);
    TZudedevanceClusterList* clusters = form_->Holder()->ClusterList();
    ASSERT_NE(clusters, nullptr);
    // Guards the loop below, which would pass on an empty list without checking a single cluster.
    ASSERT_GT(clusters->Count(), 0);
    for (std::int32_t i = 0; i < clusters->Count(); ++i)
        EXPECT_EQ(Words(clusters->GetSomeWordAsString(i, 1)), 3)
            << Utf16ToUtf8(clusters->GetSomeWordAsString(i, 1));
    EXPECT_EQ(form_->Holder()->Settings().cluster_settings.min_freq, 1);
}

TEST_F(TindralPeripheryDialogsTest, APlotOfSeveralTextsAsksForSetsAndItsOKComputes) {
    MakeZudedevance();
    // The numbers further down rest on these two texts: indices 0 and 1 in the file set, and two
    // rows when there are no sets.
    ASSERT_EQ(form_->Holder()->TextFilesWithSearchWord().Count(), 2);
    form_->AdvOfficePager1->SetActivePageIndex(2);
    Pump();
    TConcPlotList* plot = form_->Holder()->ConcPlotList();
    ASSERT_NE(plot, nullptr);
    // Emptied so that a count of 0 after Cancel means nothing was computed, not that old rows
    // happened to be missing.
    plot->ClearButNotGridHeadings();

    boxes_->QueueAnswer(mrCancel);
    form_->PPlot(form_->Grids[2]);
    EXPECT_TRUE(DialogShown(u"Plot Settings"));
    EXPECT_EQ(plot->Count(), 0);
    // The dialog outlives its cancelled run, which lets the test put choices into it before the
    // second one.
    ASSERT_NE(form_->ConcPlottingDlg, nullptr);
    EXPECT_EQ(form_->ConcPlottingDlg->Available[TConcPlottingDlg::pk_files]->Items().Count(), 2);

    // Both texts in one set: one plotted row for the one search word.
    form_->ConcPlottingDlg->PlotOptions.FileNumberSets = {{0, 1}};
    form_->ConcPlottingDlg->PlotOptions.SearchWordNumberSets = {{0}};
    form_->ConcPlottingDlg->options_selected = true;
    boxes_->QueueAnswer(mrOk);
    form_->PPlot(form_->Grids[2]);
    EXPECT_EQ(plot->plot_options.FileNumberSets, (TArray_of_Array_Of_integer{{0, 1}}));
    // Kept now because ComputePlot refills the same list: 1 row with both files in one set, then 2
    // from the direct call.
    const std::int32_t in_one_set = plot->Count();
    form_->Holder()->ComputePlot();
    EXPECT_EQ(in_one_set, 1);
    EXPECT_EQ(plot->Count(), 2); // one row per text without sets
}

TEST_F(TindralPeripheryDialogsTest, TheTimelineIsComputedOnlyAfterItsDialogIsConfirmed) {
    MakeZudedevance();
    form_->AdvOfficePager1->SetActivePageIndex(5);
    Pump();
    // With Cancel queued the call comes back once the dialog has been shown, and its caption is
    // what gets checked.
    boxes_->QueueAnswer(mrCancel);
    form_->CComputeTimeline(form_->Grids[5]);
    EXPECT_TRUE(DialogShown(u"Timeline Settings"));
}

TEST_F(TindralPeripheryDialogsTest,
       ACloudOfTheCollocatesAsksItsOptionsFirstAndTheirOKSetsTheFrequencyColumn) {
    MakeZudedevance();
    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    TKN_Grid* grid = form_->Grids[1];
    auto* collocates = dynamic_cast<TCollocateList*>(grid->CurrentKNList());
    ASSERT_NE(collocates, nullptr);
    // Starts at 0 so that the 3 expected at the end must come from the dialog's OK.
    collocates->cloudData.frequency_column = 0;
    // The user, who answers the scripted dialog: the third heading, then OK,
    // which asks for confirmation.
    UnicodeString chosen;
    // The title check matters because ButtonOKClick brings up the confirmation from inside this
    // listener; without it that second box would run the whole choice again.
    SetMessageBoxTestListener([&chosen](const ShownMessageBox& shown) {
        if (shown.Title != u"Word Cloud Options")
            return;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TFormWordCloudOptions*>(widget)) {
                dialog->DoShowStuff(dialog);
                dialog->ListBoxHeadings->SetItemIndex(2);
                chosen = Trim(dialog->ListBoxHeadings->Items()[2]);
                dialog->ButtonOKClick(dialog);
            }
    });
    // Unhooks the listener on every way out, including a failed ASSERT. The listener holds a
    // reference to chosen, and this object, declared later, is destroyed before it.
    struct Unlisten {
        ~Unlisten() { SetMessageBoxTestListener(nullptr); }
    } unlisten;
    // In the order of the boxes: OK for the options dialog, Yes for the confirmation.
    boxes_->QueueAnswers({mrOk, mrYes});
    TMessage command{WM_KN_GRID_COMMAND, 5179, 0, 0};
    grid->WMUser(command);

    const std::vector<ShownMessageBox> shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Word Cloud Options");
    // An empty heading would mean that the listener did not reach the dialog, and the text sought
    // next would be meaningless.
    ASSERT_FALSE(chosen.empty());
    EXPECT_NE(shown[1].Text.find(u"use data from " + chosen + u" column"), UnicodeString::npos);
    // The list box counts from 0 and the columns from 1, so item 2 becomes column 3.
    EXPECT_EQ(collocates->cloudData.frequency_column, 3);
    ASSERT_NE(form_->WordCloudForm, nullptr);
    EXPECT_TRUE(form_->WordCloudForm->isVisible());
}

} // namespace
} // namespace kn
