// The cluster settings dialog over the shared zudedevance settings.
#include "core/shell/ui/tests/menu_test_support.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/Clustdlg.h"

#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

class ClusterDlgTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        dlg_ = std::make_unique<TClusterDlg>(nullptr);
    }
    // The dialog is destroyed before the base fixture takes its environment down.
    void TearDown() override {
        dlg_.reset();
        MenuRecordFixture::TearDown();
    }
    // Reads the shared record afresh at each call, so the checks see what OK stored and not what
    // the controls show.
    static TConcSettingsRec32 Stored() {
        TConcSettingsRec32 settings{};
        GetConcSaveRec(settings);
        return settings;
    }
    std::unique_ptr<TClusterDlg> dlg_;
};

TEST_F(ClusterDlgTest, ShowsTheStoredSettingsAndOKStoresTheControls) {
    SetConcSaveRecClusterSettingsToLeft(3);
    SetConcSaveRecClusterSettingsToRight(25);
    SetConcSaveRecClusterSettingsMinFreq(4);
    SetConcSaveRecClusterNMIn(2);
    SetConcSaveRecClusterNMax(6);
    SetConcSaveRecCollocatesCaseSensitive(true);
    dlg_->DoShowStuff(nullptr);
    // The lists run from 0 to 25, which makes 26 entries, and so an item's index is also its
    // distance: index 25 reads 25L and index 0 reads 0R.
    ASSERT_EQ(dlg_->ListBoxLeft->Items().Count(), 26);
    EXPECT_EQ(dlg_->ListBoxLeft->Items()[25], u"25L");
    EXPECT_EQ(dlg_->ListBoxRight->Items()[0], u"0R");
    EXPECT_EQ(dlg_->ListBoxLeft->ItemIndex(), 3);
    EXPECT_EQ(dlg_->ListBoxRight->ItemIndex(), 25);
    EXPECT_EQ(dlg_->SpinMinFreq->Value(), 4);
    EXPECT_EQ(dlg_->SpinSmallest->Value(), 2);
    EXPECT_EQ(dlg_->SpinLargest->Value(), 6);
    EXPECT_TRUE(dlg_->CheckBoxCaseSensitive->Checked());

    // These values differ from the stored ones, so a control that OK failed to write back would
    // show up in the record.
    dlg_->ListBoxLeft->SetItemIndex(1);
    dlg_->ListBoxRight->SetItemIndex(7);
    dlg_->CheckBoxCaseSensitive->SetChecked(false);
    dlg_->SpinMinFreq->SetValue(9);
    dlg_->ButtonOKClick(nullptr);
    const TConcSettingsRec32 s = Stored();
    EXPECT_EQ(s.cluster_settings.to_left, 1);
    EXPECT_EQ(s.cluster_settings.to_right, 7);
    EXPECT_EQ(s.cluster_settings.min_freq, 9);
    EXPECT_EQ(s.collocates_case_sensitive, 0);
    EXPECT_EQ(dlg_->ModalResult(), mrOk);
}

TEST_F(ClusterDlgTest, TheLargerSizeIsRaisedToTheSmallerAndSizesStayFromTwoToEight) {
    struct Case {
        // Both sizes are first held within 2 to 8, then the largest is raised to the smallest if
        // it is below it. So 5 and 3 give 5 and 5, 1 and 12 give 2 and 8, and 8 and 2 give 8 and
        // 8.
        int smallest, largest, stored_min, stored_max;
    } const cases[] = {{5, 3, 5, 5}, {3, 5, 3, 5}, {1, 12, 2, 8}, {8, 2, 8, 8}};
    for (const Case& c : cases) {
        dlg_->DoShowStuff(nullptr);
        dlg_->SpinSmallest->SetValue(c.smallest);
        dlg_->SpinLargest->SetValue(c.largest);
        dlg_->ButtonOKClick(nullptr);
        EXPECT_EQ(Stored().cluster_n_min, c.stored_min) << c.smallest << " " << c.largest;
        EXPECT_EQ(Stored().cluster_n_max, c.stored_max) << c.smallest << " " << c.largest;
    }
}

TEST_F(ClusterDlgTest, TheMinimumFrequencyStopsWithinItsSixteenBitField) {
    dlg_->DoShowStuff(nullptr);
    // 32767 is the largest signed 16-bit value. Cut to 16 bits, 40000 would turn into -25536 and
    // 70000 into a believable 4464, so the limit must act before the value is stored. The control
    // itself already shows the limited number.
    for (const int typed : {40000, 70000}) {
        dlg_->SpinMinFreq->SetValue(typed);
        EXPECT_EQ(dlg_->SpinMinFreq->Value(), 32767);
        dlg_->ButtonOKClick(nullptr);
        EXPECT_EQ(Stored().cluster_settings.min_freq, 32767);
    }
    // The lower end is 1: a typed 0 is stored as 1.
    dlg_->SpinMinFreq->SetValue(0);
    dlg_->ButtonOKClick(nullptr);
    EXPECT_EQ(Stored().cluster_settings.min_freq, 1);
}

} // namespace
} // namespace kn
