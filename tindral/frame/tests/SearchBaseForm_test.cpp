/*
 * Drives the search dialog over a grid whose list has rows 0 and 6 deleted, by calling the button
 * handlers and reading the captions back. The requirements window is answered in code, so no test
 * waits for a user. SetTheHeaders comes first in each test, because it gives the form the grid and
 * the command that the later button presses work with.
 */
#include "genpack3/work_KN_base_edits.h"
#include "tindral/frame/SearchBaseForm.h"
#include "tindral/frame/SearchBaseForm_logic.h"
#include "tindral/frame/search_requirementsF.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/own_list.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TWordsList;

// The search dialog whose requirements are answered with "item is deleted"
// and OK.
class TAnsweredSearch : public TFormTestWhether {
public:
    TAnsweredSearch() : TFormTestWhether(nullptr) {}
    int shown = 0;

protected:
    // Takes the place of showing the window: it picks the condition, presses OK and hands back the
    // result that the press left. The answer is the same on every call, which is how the tests
    // come by equal rules.
    int ShowRequirements() override {
        ++shown;
        EXPECT_TRUE(FormSearchRequirements->ChooseCondition(ccp_is_deleted));
        FormSearchRequirements->ButtonOKClick(nullptr);
        return FormSearchRequirements->ModalResult();
    }
};

class SearchDialogTest : public FrameFixture {
protected:
    // The cell handler is set up before the grid receives it, and the grid is matched to the list
    // before rows are marked as deleted.
    void SetUp() override {
        FrameFixture::SetUp();
        handler_.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                              test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                              false);
        grid_ = std::make_unique<TKN_Grid>(nullptr);
        grid_->SetCellManager(&handler_);
        grid_->MatchGridToListType(list_.ListType(), list_.BaseGridKindOf(), &list_);
        grid_->SetCol(1);
        TKNListEdits edits(list_);
        for (const std::int32_t row : {0, 6})
            edits.SetDeleted(row, true);
        form_ = std::make_unique<TAnsweredSearch>();
    }
    // The form was handed a plain pointer to the grid, so it goes first, and both go before the
    // base fixture is taken down.
    void TearDown() override {
        form_.reset();
        grid_.reset();
        FrameFixture::TearDown();
    }

    // The grid holds the addresses of the handler and the list, so these two are declared before
    // it and destroyed after it.
    TKNGridCellHandler handler_;
    TWordsList list_;
    std::unique_ptr<TKN_Grid> grid_;
    std::unique_ptr<TAnsweredSearch> form_;
};

TEST_F(SearchDialogTest, FindGoesUpAndStartsAgainFromTheEndAfterRowZero) {
    form_->SetTheHeaders(grid_.get(), kFindCommand, 0);
    // Choosing the Find command asks for the requirements once, without a button press.
    EXPECT_EQ(form_->shown, 1);
    EXPECT_EQ(form_->Caption(), u"Find");
    EXPECT_TRUE(form_->ButtonFind->Enabled());
    form_->CheckUp->SetChecked(true);
    std::vector<UnicodeString> hits;
    for (int i = 0; i < 5; ++i) {
        form_->ButtonFindClick(nullptr);
        hits.push_back(form_->LabelHits->Caption());
    }
    EXPECT_EQ(hits, (std::vector<UnicodeString>{u"Row 1", u"0 hits", u"Row 7", u"Row 1", u"0 hits"}));
    // The fifth press found nothing, so the grid stays on the last hit, which is row 0 of the list
    // and row 1 of the grid.
    EXPECT_EQ(grid_->Row(), 1);
    form_->CheckUp->SetChecked(false);
    form_->ButtonFindAllClick(nullptr);
    EXPECT_EQ(form_->LabelHits->Caption(), u"2 hits");
}

TEST_F(SearchDialogTest, ARuleAddedTwiceIsTickedOnceAndASecondEqualRequirementIsDropped) {
    form_->SetTheHeaders(grid_.get(), kColourCategoriesCommand, 5610);
    EXPECT_EQ(form_->Caption(), u"Colour Categories");
    EXPECT_NE(form_->ButtonMain->Caption().find(u"main requirement"), UnicodeString::npos);
    form_->ButtonAddSearchClick(nullptr);
    // The second press brings the same rule again, so the list still has one item, and it is
    // ticked.
    form_->ButtonAddSearchClick(nullptr);
    ASSERT_EQ(form_->CheckListCategories->Items().Count(), 1);
    EXPECT_TRUE(form_->CheckListCategories->Checked(0));
    EXPECT_EQ(form_->CategoryOf(0).data.requirement[cct_FIRST].how, ccp_is_deleted);
    // A count of -1 means the rule has not been counted yet, which differs from a count of 0.
    EXPECT_EQ(form_->CategoryOf(0).data.requirement[cct_FIRST].found, -1);

    form_->ButtonAddClick(nullptr);
    // A second requirement equal to the first would add nothing, so it is left inactive and the
    // button keeps its plain caption.
    EXPECT_EQ(form_->FormSearchRequirements->DoubleCategoryRec().requirement[cct_SECOND].activated, 0);
    EXPECT_EQ(form_->ButtonAdd->Caption(), u"additional");

    form_->ButtonFindAllClick(nullptr);
    EXPECT_EQ(form_->LabelHits->Caption(), u"2 hits");
    // Find All also writes the count back into the rule, replacing the -1.
    EXPECT_EQ(form_->CategoryOf(0).data.requirement[cct_FIRST].found, 2);
}

TEST_F(SearchDialogTest, WithoutAListTheSearchButtonsDoNothing) {
    form_->SetTheHeaders(grid_.get(), kDeleteIfCommand, 0);
    EXPECT_EQ(form_->Caption(), u"Delete If");
    EXPECT_FALSE(form_->PanelCategories->Visible());
    form_->Stop();
    form_->ButtonFindAllClick(nullptr);
    // The caption is empty rather than "0 hits", which shows that no search was run.
    EXPECT_EQ(form_->LabelHits->Caption(), u"");
}

} // namespace
} // namespace kn
