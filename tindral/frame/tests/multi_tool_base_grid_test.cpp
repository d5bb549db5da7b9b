#include "components/gridcells/tests/grid_test_support.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_grid.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TGridTestList;

// Tool 3's window with a word grid on its first page, the notes on the
// second and another grid on the third, each grid showing a list of its
// own; the frame's overridable handlers record their calls.
class TWiredForm : public TGramscanForm {
public:
    TWiredForm() : TGramscanForm(nullptr) {
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        WordGrid = NewGrid(GridPage, words);
        OtherGrid = NewGrid(SourcePage, others);
    }

    // The windows as the wiring walks them: the notes page has no grid.
    TToolWindowGrids Windows() const { return {WordGrid, nullptr, OtherGrid}; }

    TKNGridCellHandler handler;
    TGridTestList words{lt_word_list, grid_alph_order, 20};
    TGridTestList others{lt_word_list, grid_alph_order, 20};
    TKN_Grid* WordGrid = nullptr;
    TKN_Grid* OtherGrid = nullptr;

private:
    TKN_Grid* NewGrid(TWinControl* page, TGridTestList& list) {
        auto* grid = new TKN_Grid(this);
        grid->SetParent(page);
        grid->SetBounds(0, 0, 600, 400);
        grid->SetCellManager(&handler);
        grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, 60);
        return grid;
    }
};

class GridWiringTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        form_ = std::make_unique<TWiredForm>();
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        ForgetTold();
    }
    void TearDown() override {
        form_.reset();
        FrameFixture::TearDown();
    }
    void WireTheFrame() {
        SetGridEventHandlers(form_->Windows(), form_->FrameGridEventHandlers());
        SetGridTypingHandlers(form_->Windows(), form_->FrameGridTypingHandlers());
    }
    static TPoint Centre(TKN_Grid& grid, int col, int row) {
        const TRect r = grid.CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    std::unique_ptr<TWiredForm> form_;
};

TEST_F(GridWiringTest, EveryGridOfTheWindowsReachesTheFrameHandlers) {
    // The second heading's hint, as the list gives it.
    for (TGridTestList* list : {&form_->words, &form_->others}) {
        TGrid_head32 heading;
        list->GridHeadings()->GetDatum(2, heading);
        heading.hint = u"the word";
        list->GridHeadings()->SetDatum(2, heading);
    }
    for (TKN_Grid* grid : {form_->WordGrid, form_->OtherGrid}) {
        grid->LoadGridHeaders();
        EXPECT_FALSE(grid->On_Column0Click);
        TRect rect{};
        EXPECT_EQ(grid->HintString(Centre(*grid, 2, 0), rect), u"");
    }

    WireTheFrame();
    for (TKN_Grid* grid : {form_->WordGrid, form_->OtherGrid}) {
        SCOPED_TRACE(grid == form_->WordGrid ? "word grid" : "other grid");
        // The frame's heading hint is the list's own.
        TRect rect{};
        EXPECT_EQ(grid->HintString(Centre(*grid, 2, 0), rect), u"the word");
        EXPECT_EQ(rect, grid->CellRect(2, 0));
        // A click on a row's number is taken and does nothing more.
        ASSERT_TRUE(grid->On_Column0Click);
        const TPoint number = Centre(*grid, 0, 3);
        grid->MouseDownAt(mbLeft, ssLeft, number.X, number.Y);
    }
}

TEST_F(GridWiringTest, AGridWiredTwiceCallsEachHandlerOnceAndTheLastTableWins) {
    int first = 0;
    int second = 0;
    TGridEventHandlers counting;
    counting.On_Sort = [&](TObject*, int, int, TtriBool&) { ++first; };
    SetGridEventHandlers(form_->Windows(), counting);
    SetGridEventHandlers(form_->Windows(), counting);
    TKN_Grid& grid = *form_->OtherGrid;
    const TPoint heading = Centre(grid, 3, 0);
    grid.MouseDownAt(mbLeft, ssLeft, heading.X, heading.Y);
    grid.MouseUpAt(mbLeft, 0, heading.X, heading.Y);
    EXPECT_EQ(first, 1);

    TGridEventHandlers replacing;
    replacing.On_Sort = [&](TObject*, int, int, TtriBool&) { ++second; };
    SetGridEventHandlers(form_->Windows(), replacing);
    grid.MouseDownAt(mbLeft, ssLeft, heading.X, heading.Y);
    grid.MouseUpAt(mbLeft, 0, heading.X, heading.Y);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // A table without the handler leaves the event unassigned.
    SetGridEventHandlers(form_->Windows(), TGridEventHandlers{});
    EXPECT_FALSE(grid.On_Sort);
    EXPECT_FALSE(form_->WordGrid->On_Sort);
}

TEST_F(GridWiringTest, TheWindowsOwnHandlersReachEveryGrid) {
    std::vector<std::pair<TObject*, int>> clicks;
    TMoreGridEventHandlers own;
    own.On_DoubleClick = [&](TObject* sender, int col, int) { clicks.emplace_back(sender, col); };
    SetMoreGridEventHandlers(form_->Windows(), own);
    for (TKN_Grid* grid : {form_->WordGrid, form_->OtherGrid}) {
        const TPoint cell = Centre(*grid, 2, 4);
        grid->MouseDownAt(mbLeft, ssLeft, cell.X, cell.Y);
        grid->MouseUpAt(mbLeft, 0, cell.X, cell.Y);
        grid->DoubleClickAt(cell.X, cell.Y);
    }
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, form_->WordGrid);
    EXPECT_EQ(clicks[1].first, form_->OtherGrid);
    EXPECT_EQ(clicks[1].second, 2);
}

} // namespace
} // namespace kn
