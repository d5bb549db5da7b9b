// The word-list confirmation of collocate relationships: the relation
// column combo and the top label.
#include "core/shell/ui/tests/menu_test_support.h"
#include "tindral/frame/CollRelationsWLCheckFilenameF.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

class CollRelationsWLTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        form_ = std::make_unique<TFormCollRelationsWLCheckFilename>(nullptr);
    }
    // The form is released before the base fixture's own teardown.
    void TearDown() override {
        form_.reset();
        MenuRecordFixture::TearDown();
    }
    // Each heading's text carries its own index, so a combo entry tells which heading it came
    // from.
    static std::vector<TGrid_head32> Headings(int count) {
        std::vector<TGrid_head32> headings(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            headings[static_cast<std::size_t>(i)].heading = u"H" + IntToStr(i);
        return headings;
    }
    std::unique_ptr<TFormCollRelationsWLCheckFilename> form_;
};

TEST_F(CollRelationsWLTest, CopyHeadingsListsFromTheSixteenthAndKeepsTheDefaultInRange) {
    // Indices 0 to 20, of which the combo takes 15 to 20: six entries, H15 to H20, at combo
    // positions 0 to 5.
    const std::vector<TGrid_head32> headings = Headings(21);
    struct Case {
        int default_col;
        int selected;
    } const cases[] = {{3, 3}, {-2, 0}, {10, 5}, {5, 5}, {0, 0}};
    // The default is a position in the combo, not a heading index. It is held within 0 to 5, so -2
    // selects 0 and 10 selects 5.
    for (const Case& c : cases) {
        form_->CopyHeadings(headings, c.default_col);
        ASSERT_EQ(form_->ComboRelationColumn->Items().Count(), 6);
        EXPECT_EQ(form_->ComboRelationColumn->Items()[0], u"H15");
        EXPECT_EQ(form_->ComboRelationColumn->ItemIndex(), c.selected) << c.default_col;
    }
}

TEST_F(CollRelationsWLTest, FewHeadingsLeaveTheComboEmptyAndUnselected) {
    // The first call fills the combo so that the second has something to clear. Fifteen headings
    // end at H14, so no entry is left and the selection is -1 despite the default of 2.
    form_->CopyHeadings(Headings(21), 2);
    form_->CopyHeadings(Headings(15), 2);
    EXPECT_EQ(form_->ComboRelationColumn->Items().Count(), 0);
    EXPECT_EQ(form_->ComboRelationColumn->ItemIndex(), -1);
}

TEST_F(CollRelationsWLTest, TheTopLabelSpeaksOfTheZudedevanceOnlyInTheZudedevancer) {
    // The label is chosen during activation from this global, so it has to be set before each
    // call.
    current_tool_var = tt_tindral;
    form_->DoActivateStuff(nullptr);
    EXPECT_EQ(form_->LabelTop->Caption(),
              u"The word list should be of the same corpus you have just zudedevanced.");
    // The same form is activated again, so the earlier sentence must be actively cleared, not just
    // left unset.
    current_tool_var = tt_zuruvizo;
    form_->DoActivateStuff(nullptr);
    EXPECT_EQ(form_->LabelTop->Caption(), u"");
}

} // namespace
} // namespace kn
