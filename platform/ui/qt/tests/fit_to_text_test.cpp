// A page laid out at fixed bounds with captions longer than their room, as
// the forms ported from fixed layouts have them: fitting gives each caption
// its text's room and moves aside what stands after it, keeping columns.
#include "platform/ui/qt/fit_to_text.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tests/test_app.h"
#include "platform/ui/qt/tms_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

// Set on controls only 40 to 60 pixels wide, so fitting has to widen them.
constexpr const char16_t* kLong = u"a caption much longer than the room it was given";

// Both widgets must have the same parent, since geometry() is in the parent's coordinates.
// Rectangles that merely touch do not overlap: one at x 8 with width 60 ends at 67, so a neighbour
// starting at 68 shares no width with it.
bool Overlap(const QWidget* a, const QWidget* b) {
    const QRect both = a->geometry().intersected(b->geometry());
    return both.width() > 0 && both.height() > 0;
}

// Gives each test a 400 by 300 form filled by a pager with two pages. App() comes first because Qt
// needs its application object before any widget is made.
class FitToTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        form_ = std::make_unique<TForm>(nullptr);
        form_->resize(400, 300);
        pager_ = PlaceControl<TAdvOfficePager>(form_.get(), u"Pager", 0, 0, 400, 300);
        for (const char16_t* caption : {u"First", u"Second"}) {
            auto* page = new TAdvOfficePage(form_.get());
            page->SetCaption(caption);
            pager_->AddAdvPage(page);
        }
    }
    TAdvOfficePage* Page(int index) const { return pager_->AdvPages(index); }

    std::unique_ptr<TForm> form_;
    TAdvOfficePager* pager_ = nullptr;
};

TEST_F(FitToTextTest, ALongCaptionGetsItsRoomAndTheColumnAfterItMovesTogether) {
    TAdvOfficePage* page = Page(0);
    auto* label = PlaceControl<TLabel>(page, form_.get(), u"Label", 8, 8, 60, 20);
    label->SetCaption(kLong);
    // The label ends at 8 + 60 = 68 and the box starts at 72, so only 4 pixels are free before the
    // box has to move.
    auto* box = PlaceControl<TEdit>(page, form_.get(), u"Box", 72, 6, 100, 24);
    auto* short_label = PlaceControl<TLabel>(page, form_.get(), u"Short", 8, 40, 60, 20);
    short_label->SetCaption(u"short");
    auto* lower_box = PlaceControl<TEdit>(page, form_.get(), u"LowerBox", 72, 38, 100, 24);
    auto* check = PlaceControl<TCheckBox>(page, form_.get(), u"Check", 8, 70, 40, 22);
    check->SetCaption(kLong);

    const QSize needed = FitContentsToText(page);
    // The visible text is in a QLabel inside the TLabel. Both are measured, since a wide outer
    // control around a narrow inner one would still cut the text.
    const QLabel* text = label->findChild<QLabel*>();
    EXPECT_GE(label->width(), text->sizeHint().width());
    EXPECT_GE(text->width(), text->sizeHint().width());
    EXPECT_FALSE(Overlap(label, box));
    EXPECT_EQ(lower_box->x(), box->x()) << "the boxes stay one column";
    EXPECT_EQ(short_label->geometry(), QRect(8, 40, 60, 20)) << "what fitted stays as it was";
    EXPECT_GE(check->width(), check->findChild<QCheckBox*>()->sizeHint().width());
    EXPECT_GE(needed.width(), box->x() + box->width());

    // Fitting what fits changes nothing.
    const QRect box_at = box->geometry();
    FitContentsToText(page);
    EXPECT_EQ(box->geometry(), box_at);
}

TEST_F(FitToTextTest, AListToChooseFromWidensForItsLongestItemByHalfItsWidthAtMost) {
    TAdvOfficePage* page = Page(0);
    auto* roomy = PlaceControl<TComboBox>(page, form_.get(), u"Roomy", 8, 8, 300, 24);
    roomy->Items().Add(u"short");
    auto* narrow = PlaceControl<TComboBox>(page, form_.get(), u"Narrow", 8, 40, 60, 24);
    narrow->Items().Add(u"the desktop's default view");
    auto* beside = PlaceControl<TButton>(page, form_.get(), u"Beside", 72, 40, 80, 24);
    beside->SetCaption(u"OK");

    FitContentsToText(page);
    EXPECT_EQ(roomy->width(), 300);
    // The width of 60 may grow by half of itself, 30, so the item's text gets 90 and no more. The
    // button 4 pixels to the right then has to give way.
    EXPECT_EQ(narrow->width(), 90);
    EXPECT_FALSE(Overlap(narrow, beside));
}

TEST_F(FitToTextTest, AGroupGrowsRoundWhatItHoldsAndPushesWhatIsBelowIt) {
    TAdvOfficePage* page = Page(0);
    // The group ends at y 8 + 50 = 58 and the button starts at 60, so growth downwards of more
    // than 2 pixels must push the button.
    auto* group = PlaceControl<TGroupBox>(page, form_.get(), u"Group", 8, 8, 120, 50);
    group->SetCaption(u"Group");
    auto* inside = PlaceControl<TCheckBox>(group, form_.get(), u"Inside", 8, 24, 60, 22);
    inside->SetCaption(kLong);
    auto* below = PlaceControl<TButton>(page, form_.get(), u"Below", 8, 60, 100, 28);
    below->SetCaption(u"Below");

    FitContentsToText(page);
    const QWidget* box = group->findChild<QGroupBox*>();
    // The check box's geometry is compared with the inner QGroupBox's own rect, which is only
    // meaningful while the check box is a direct child of that inner box.
    EXPECT_TRUE(box->rect().contains(inside->geometry())) << "the group holds its box whole";
    EXPECT_EQ(box->size(), group->size());
    EXPECT_FALSE(Overlap(group, below));
}

TEST_F(FitToTextTest, APageThatNeedsMoreRoomThanItsPagerWidensThePagerAndTheWindowWhenShown) {
    // Called before the label exists, so the pages cannot be fitted once and for all here; the
    // label's page is measured when it is shown.
    KeepPagesFittedToText(*pager_);
    auto* label = PlaceControl<TLabel>(Page(1), form_.get(), u"Label", 300, 8, 60, 20);
    label->SetCaption(kLong);
    form_->show();
    QApplication::processEvents();
    // The long caption is on the second page, which is not active yet, so the window must keep its
    // width.
    EXPECT_EQ(form_->width(), 400) << "the page shown fits";

    pager_->SetActivePageIndex(1);
    QApplication::processEvents();
    EXPECT_GE(Page(1)->width(), label->x() + label->width());
    EXPECT_GT(form_->width(), 400);
    // Pager and form both start 400 wide, so equal widths here mean the window grew by as much as
    // the pager.
    EXPECT_EQ(form_->width() - pager_->width(), 0);
    form_->hide();
}

} // namespace
} // namespace kn
