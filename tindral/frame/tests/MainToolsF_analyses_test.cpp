/*
 * Checks the tool window's analysis commands: column totals, relative entropy and plot details.
 * The tests call them directly on a form whose grid lies over a test word list of a chosen type,
 * then read the results from the list, the data holder's notes and the transcript of message
 * boxes. Where a command is expected to open a box, its answer is queued first. The question for
 * the relative entropy basis never opens a dialog, because the form answers it from a field that
 * the test can change.
 */
#include "core/shell/ui/lemma_showerU_ui.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"
#include "tindral/frame/tests/own_list.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TWordsList;

// Tool 3's window with data and a grid over a list of the given type; the
// relative-entropy basis is answered with `basis`, or refused.
class TAnalysesForm : public TGramscanForm {
public:
    // The grid is handed pointers to the handler and the list, both members of this form. The
    // handler is set up before the grid receives it, and the grid is matched to its list before
    // the data is given.
    explicit TAnalysesForm(TKorvaneList type) : TGramscanForm(nullptr), list(type) {
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = new TKN_Grid(this);
        Grid->SetParent(GridPage);
        Grid->SetCellManager(&handler);
        Grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        GiveData();
    }
    // Basis comes in as the value the window offers and goes out as the answer. A negative basis
    // field plays the user who cancels, and Basis is then left as it came.
    bool AskRelativeEntropyBasis(std::int32_t& Basis) override {
        asked_from.push_back(Basis);
        if (basis < 0)
            return false;
        Basis = basis;
        return true;
    }

    TKNGridCellHandler handler;
    TWordsList list;
    TKN_Grid* Grid = nullptr;
    std::int32_t basis = 5;
    std::vector<std::int32_t> asked_from;
};

class AnalysesTest : public FrameFixture {
protected:
    std::unique_ptr<TAnalysesForm> Form(TKorvaneList type) {
        auto form = std::make_unique<TAnalysesForm>(type);
        // Lets the window be shown and report itself visible without appearing on a screen.
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        return form;
    }
};

TEST_F(AnalysesTest, ColumnTotalsAreAskedForOnceThenHiddenUnasked) {
    auto form = Form(lt_word_list);
    TRulerPlotWordCloudColoursRec features = form->handler.GetRulerPlotWordCloudFeatures();
    features.plot_divisions = 4;
    form->handler.SetRulerPlotWordCloudFeatures(features);
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    EXPECT_TRUE(form->ComputeColumnTotals(form->Grid));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_TRUE(form->list.fColumnTotalsComputed);
    EXPECT_GT(form->list.ColumnTotalRowsToShow, 0);
    // The same command now works as a switch. No second answer is queued, and the transcript must
    // stay at one box.
    EXPECT_FALSE(form->ComputeColumnTotals(form->Grid));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(form->list.ColumnTotalRowsToShow, 0);
}

TEST_F(AnalysesTest, NoToColumnTotalsHidesThem) {
    auto form = Form(lt_word_list);
    // Starts from rows on show, so that the 0 at the end proves they were hidden and not merely
    // never set.
    form->list.ColumnTotalRowsToShow = 2;
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    EXPECT_FALSE(form->ComputeColumnTotals(form->Grid));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(form->list.ColumnTotalRowsToShow, 0);
}

TEST_F(AnalysesTest, ACollocateListsRelativeEntropyIsAMessageAndANoteWithTheBasisKept) {
    auto form = Form(lt_collocate_list);
    form->fData->SetRelativeEntropyBasis(3);
    const int notes = form->fData->MainNotes().Count();
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form->ComputeRelativeEntropy(form->Grid);
    // The question starts from the holder's stored basis, 3, and the answer, 5, is then stored in
    // its place.
    EXPECT_EQ(form->asked_from, std::vector<std::int32_t>{3});
    EXPECT_EQ(form->fData->RelativeEntropyBasis(), 5);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"relative entropy score = "), UnicodeString::npos)
        << Utf16ToUtf8(shown[0].Text);
    EXPECT_NE(shown[0].Text.find(u"(relative entropy basis = 5)"), UnicodeString::npos)
        << Utf16ToUtf8(shown[0].Text);
    // The note takes three entries, and the last of them holds the same text that the message
    // showed.
    ASSERT_EQ(form->fData->MainNotes().Count(), notes + 3);
    EXPECT_NE(form->fData->MainNotes()[notes + 2].find(shown[0].Text), UnicodeString::npos);
}

TEST_F(AnalysesTest, ARefusedBasisChangesNothing) {
    auto form = Form(lt_collocate_list);
    form->fData->SetRelativeEntropyBasis(3);
    // Stands for a cancelled question: the stored 3 must survive, and no box may follow.
    form->basis = -1;
    MessageBoxTestMode boxes;
    form->ComputeRelativeEntropy(form->Grid);
    EXPECT_EQ(form->fData->RelativeEntropyBasis(), 3);
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(AnalysesTest, PlotDetailsGoToTheLinesWindow) {
    auto form = Form(lt_word_list);
    TRulerPlotWordCloudColoursRec features{};
    // The current settings are read first so that only the number of divisions changes.
    GetRulerPlotWordCloudFeatures(features);
    features.plot_divisions = 5;
    SetRulerPlotWordCloudFeatures(features);
    // 200 cut into 5 divisions gives 40 to each, so 39 and 40 fall on either side of a boundary,
    // 199 lies in the last division and 250 lies beyond the total.
    form->ShowPlotDetails(200, u"c", {0, 39, 40, 199, 250});
    ASSERT_NE(form->LinesWindow, nullptr);
    EXPECT_EQ(form->LinesWindow->Caption(), u"Plot Details: c");
    EXPECT_TRUE(form->LinesWindow->isVisible());
}

TEST_F(AnalysesTest, AnyOtherListGetsARelativeEntropyColumnAndKeepsTheBasis) {
    auto form = Form(lt_word_list);
    const int headings = form->list.GridHeadings()->Count();
    MessageBoxTestMode boxes;
    // The advice to move columns with the layout dialog.
    boxes.QueueAnswer(mrOk);
    form->ComputeRelativeEntropy(form->Grid);
    EXPECT_EQ(form->fData->RelativeEntropyBasis(), 5);
    ASSERT_EQ(form->list.GridHeadings()->Count(), headings + 1);
    // Headings count from 0, so the old count is the index of the one just added at the end.
    const UnicodeString added = form->list.GridHeadings()->GetAHeading(headings);
    // A find result of 0 means that the heading begins with these words.
    EXPECT_EQ(added.find(u"relative entropy "), 0u) << Utf16ToUtf8(added);
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

} // namespace
} // namespace kn
