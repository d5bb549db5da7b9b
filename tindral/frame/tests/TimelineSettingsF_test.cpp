// The timeline settings dialog: the basis combo and what OK stores.
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/JulianDateRoutines.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/TimelineSettingsF.h"

#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

class TimelineSettingsTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        form_ = std::make_unique<TFormTimelineSettings>(nullptr);
    }
    // The form is destroyed while the fixture's shared records are still in place.
    void TearDown() override {
        form_.reset();
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<TFormTimelineSettings> form_;
};

TEST_F(TimelineSettingsTest, TheComboListsTenBasesAndSelectsTheStoredOne) {
    // The first four values have an item of their own. The spare and data field values have none,
    // so the last item, custom, is selected for them.
    struct Case {
        std::uint8_t stored;
        int selected;
    } const cases[] = {
        {tlpb_unknown, 0}, {tlpb_decades, 3}, {tlpb_hours, 8},
        {tlpb_custom, 9},  {tlpb_spare, 9},   {tlpb_datafield, 9},
    };
    for (const Case& c : cases) {
        // The stored basis is set first because DoShowStuff reads it to choose the item.
        SetTimeLinePlotBase(c.stored);
        form_->DoShowStuff(nullptr);
        ASSERT_EQ(form_->ComboBasis->Items().Count(), 10);
        EXPECT_EQ(form_->ComboBasis->Items()[9], u"custom");
        EXPECT_EQ(form_->ComboBasis->ItemIndex(), c.selected) << int(c.stored);
    }
}

TEST_F(TimelineSettingsTest, OKStoresTheBasisOfTheChosenItemAndSwitchesTheTimelineOn) {
    struct Case {
        int item;
        std::uint8_t stored;
    } const cases[] = {{9, tlpb_custom}, {1, tlpb_millennia}, {8, tlpb_hours}};
    for (const Case& c : cases) {
        // The switch is turned off in every round, so finding it on afterwards is the work of OK.
        SetCarryoutProcedureTagBoolean(58, false);
        // Without this the mrOk of the round before would satisfy the last check by itself.
        form_->SetModalResult(0);
        form_->DoShowStuff(nullptr);
        form_->ComboBasis->SetItemIndex(c.item);
        form_->ButtonOKClick(nullptr);
        EXPECT_EQ(GetTimeLinePlotBase(), c.stored);
        EXPECT_TRUE(GetCarryoutProcedureTagBoolean(58));
        EXPECT_EQ(form_->ModalResult(), mrOk);
    }
}

TEST_F(TimelineSettingsTest, AnUnknownBasisKeepsTheDialogOpenWithAWarning) {
    MessageBoxTestMode boxes;
    // The answer must be waiting before OK is pressed, since the warning comes up within that
    // call.
    boxes.QueueAnswer(mrOk);
    SetCarryoutProcedureTagBoolean(58, false);
    // Starts from another basis, so that reading unknown afterwards proves it was stored.
    SetTimeLinePlotBase(tlpb_years);
    form_->DoShowStuff(nullptr);
    form_->ComboBasis->SetItemIndex(0);
    form_->ButtonOKClick(nullptr);
    EXPECT_EQ(GetTimeLinePlotBase(), tlpb_unknown);
    // A modal result of 0 is what keeps the dialog open. The basis has been stored by then, but
    // the timeline switch is left off.
    EXPECT_EQ(form_->ModalResult(), 0);
    EXPECT_FALSE(GetCarryoutProcedureTagBoolean(58));
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"choose what the timeline counts by"), UnicodeString::npos);
}

} // namespace
} // namespace kn
