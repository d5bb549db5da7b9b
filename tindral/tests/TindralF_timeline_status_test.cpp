// The timeline grid's status-bar text of a cell: the entry's details, as the
// frame writes them, in place of the cell's own text.
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "tindral/TindralF.h"
#include "tindral/frame/multi_tool_base_analyses_logic.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Opens the real window with sample texts and a search, then calls the timeline grid's own data
// handler directly with made-up rows. No painting or mouse movement is needed to see which text it
// leaves in the cell.
class TindralTimelineStatusTest : public test_support::TindralWindowFixture {
protected:
    TindralTimelineStatusTest() : TindralWindowFixture("tindral_timeline_status") {}
};

TEST_F(TindralTimelineStatusTest, AStatusBarCellOfADataRowShowsTheEntrysDetails) {
    ChooseSamples();
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());
    form_->Show();
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    form_->AdvOfficePager1->SetActivePageIndex(5);
    Pump();
    TKN_Grid* timeline = form_->Grids[5];
    ASSERT_NE(timeline->CurrentKNList(), nullptr);
    // The loop below calls this handler itself, so it has to be assigned before the cases start.
    ASSERT_TRUE(timeline->On_DataTweak);

    TTimeLineDataRec entry;
    entry.plotbasis = tlpb_years;
    entry.wordcount_total = 300;
    // Three parts of 100 words each add up to the total of 300 set above, so the entry agrees with
    // itself.
    for (std::uint32_t i = 0; i < 3; ++i)
        entry.hitsandWCounts.push_back({i + 1, 100});
    // Each case gets a fresh record. A main text that still reads "cell" afterwards shows that the
    // handler left it alone.
    const auto cell = [&entry] {
        TGrid_data_rec rec;
        rec.word_details[dgso_main] = u"cell";
        rec.timeline_data = entry;
        return rec;
    };
    struct Case {
        int column;
        int data_row;
        bool for_status_bar;
        bool details;
    };
    // The first two cases meet every condition. Each of the others breaks just one: column 0, row
    // -1, which is no data row, and a call that is not for the status bar.
    for (const Case& c : {Case{1, 0, true, true}, Case{3, 2, true, true}, Case{0, 0, true, false},
                          Case{1, -1, true, false}, Case{1, 0, false, false}}) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << ", row " << c.data_row
                                        << (c.for_status_bar ? ", status bar" : ", painted"));
        // The handler has no argument for this, so the flag must be set on the list before the
        // call.
        timeline->CurrentKNList()->DataIsForStatusbar = c.for_status_bar;
        TGrid_data_rec rec = cell();
        timeline->On_DataTweak(timeline, c.column, c.column, c.data_row, grid_conc_timeline, rec);
        EXPECT_EQ(rec.word_details[dgso_main],
                  c.details ? TimelineWordCountsText(entry, 0, false) : UnicodeString(u"cell"));
    }
    // The flag belongs to the list and outlasts the loop, so it is cleared whatever case came
    // last.
    timeline->CurrentKNList()->DataIsForStatusbar = false;
}

} // namespace
} // namespace kn
