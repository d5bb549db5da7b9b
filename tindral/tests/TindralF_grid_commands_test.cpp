// The frame's grid commands as the zudedevancer's window reaches them: the
// number display and the active Set column from its menu commands.
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/frame/SetColumnActiveColChooserU.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Sends number display and Set column commands through DoCommand, and calls the grid's join, zap,
// undo and redo handlers directly, then compares the lines in the holder with what the grid or the
// shared settings show. MakeZudedevance has to come first, since Lines() refers to the holder's
// list.
class TindralGridCommandsTest : public test_support::TindralWindowFixture {
protected:
    TindralGridCommandsTest() : TindralWindowFixture("tindral_grid_commands") {}

    // A zudedevance of "love" over the samples.
    void MakeZudedevance() {
        ChooseSamples();
        StartZudedevanceOf(u"love");
    }
    TZudedevanceList& Lines() { return form_->Holder()->ZudedevanceList(); }
};

TEST_F(TindralGridCommandsTest, TheActiveSetColumnCommandOffersTheChooser) {
    MakeZudedevance();
    // Queued beforehand, as the chooser is answered while the command runs. It is recorded like a
    // message box, so its title can be read from the transcript.
    boxes_->QueueAnswer(mrCancel);
    form_->DoCommand(207);
    ASSERT_NE(form_->SetColumnChooser, nullptr);
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Active Set Column");
}

TEST_F(TindralGridCommandsTest, NumberDisplayCommandsReachTheLines) {
    MakeZudedevance();
    // Starts from 4, so the 3 read after command 106 must come from the command.
    ASSERT_TRUE(SetDisplayWordsPerMillion(4));
    form_->DoCommand(106);
    EXPECT_EQ(GetDisplayWordsPerMillion(), 3);
    EXPECT_TRUE(Lines().ShowNormalisedNumbers);
    EXPECT_TRUE(GetMenuItemChecked(106));
    form_->DoCommand(108);
    EXPECT_FALSE(Lines().ShowNormalisedNumbers);
}

TEST_F(TindralGridCommandsTest, ZudedevanceLinesDoNotJoin) {
    MakeZudedevance();
    // Sets up a join of two different rows, 2 dragged and 1 current. The handler has to exist but
    // must leave each line's join count at 0.
    form_->KNGridZudedevance->drag_row = 2;
    form_->KNGridZudedevance->SetRow(1);
    ASSERT_TRUE(form_->KNGridZudedevance->On_JoinOrUnjoin);
    form_->KNGridZudedevance->On_JoinOrUnjoin(form_->KNGridZudedevance, 0, true, false);
    for (std::int32_t n = 0; n < Lines().Count(); ++n)
        EXPECT_EQ(Lines().Get(n)->JoinCount(), 0) << n;
}

TEST_F(TindralGridCommandsTest, ZappingUndoingAndRedoingKeepTheGridsRowsWithTheLines) {
    MakeZudedevance();
    TKN_Grid* grid = form_->KNGridZudedevance;
    // The rows that aren't lines, measured before any change. From here the grid must always have
    // the line count plus this number.
    const std::int32_t fixed = grid->RowCount() - Lines().Count();
    // This only marks the first line. It is On_Zap that takes it out, from 6 lines to 5; undo
    // brings it back and redo removes it again.
    TKNListEdits(Lines()).SetDeleted(0, true);
    grid->On_Zap(grid);
    EXPECT_EQ(Lines().Count(), 5);
    EXPECT_EQ(grid->RowCount(), 5 + fixed);
    grid->On_Undo(grid);
    EXPECT_EQ(Lines().Count(), 6);
    EXPECT_EQ(grid->RowCount(), 6 + fixed);
    grid->On_Redo(grid);
    EXPECT_EQ(grid->RowCount(), 5 + fixed);
}

} // namespace
} // namespace kn
