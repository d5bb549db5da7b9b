// "Relationship choices" as the user sets it up and presses OK, and the
// relation list loaded and cleared from a text file.
#include "korvane/Wmessage.h"
#include "korvane/mutual_info_choicesF.h"
#include "korvane/tests/settings_dialogs_fixture.h"
#include "lemmatiser/lemmatiser.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Drives the dialog through its controls and checks what lands in the shared settings and tables.
// SetUp stores known settings before the dialog is built. A test may then change the store or the
// caller's word, calls Open, edits the controls and clicks a button. Results are read from the
// dialog's own members, from the scripted message boxes or from the store through Stored. The
// store and file_reload are shared with the code under test, so changes to stored settings must
// come before Open.
class RelationshipChoicesDialog : public test_support::SettingsDialogsTest {
protected:
    RelationshipChoicesDialog() : SettingsDialogsTest(u"relationship_choices") {}
    void SetUp() override {
        SettingsDialogsTest::SetUp();
        ClearOne(0, 3);
        ClearOne(0, 2);
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        // Each threshold gets its own value, so a mixed-up index shows: index 0 holds 0.5, index 1
        // holds 1.5 and index 10 holds 10.5. Halves are exact in a float, which lets tests compare
        // the edit texts literally.
        for (std::size_t i = 0; i < index.relation_settings.minima.size(); ++i)
            index.relation_settings.minima[i] = static_cast<float>(i) + 0.5f;
        index.relation_settings.MIStopListOption = 0;
        SetDevodoreIndexSettings(index);
        dialog_ = std::make_unique<TFormRelationShipChoices>(nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while the controller state, hub and windows that the base
        // TearDown dismantles still exist.
        dialog_.reset();
        // A relation list loaded by one test would otherwise still be in the table afterwards.
        ClearOne(0, 3);
        SettingsDialogsTest::TearDown();
    }
    void Open() {
        // Clearing the result first means a later mrOk or mrNone reflects the click under test,
        // not an earlier showing.
        dialog_->SetModalResult(mrNone);
        dialog_->Show();
    }
    // Reads the shared record afresh at each call, so it shows what OK really stored and not what
    // the controls hold.
    TRelation_settings32 Stored() {
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        return index.relation_settings;
    }
    std::unique_ptr<TFormRelationShipChoices> dialog_;
};

TEST_F(RelationshipChoicesDialog, TheSelectedWordsChoiceNamesTheCallersWord) {
    dialog_->selected_word = u"house";
    Open();
    EXPECT_EQ(dialog_->Caption(), u"Relationship choices");
    EXPECT_EQ(dialog_->RadioButtonSelected->Caption(), u"Selected (house)");
    dialog_->Close();
    // The caption is worked out on showing, so the new word needs another Open; an empty one
    // brings back the general caption.
    dialog_->selected_word = u"";
    Open();
    EXPECT_EQ(dialog_->RadioButtonSelected->Caption(), u"selected Words");
    EXPECT_EQ(dialog_->ComboBoxStopAt->Items().Count(), 7);
}

TEST_F(RelationshipChoicesDialog, TheRangeOfStartCharactersIsUpperCasedAndDefaultsToAToB) {
    Open();
    // Only the first character of each box counts: "xy" and "q" give X to Q. The dialog is not
    // reopened between the cases.
    const struct {
        const char16_t* start;
        const char16_t* end;
        char16_t from;
        char16_t to;
    } cases[] = {{u"", u"", u'A', u'B'}, {u"xy", u"q", u'X', u'Q'}};
    for (const auto& c : cases) {
        dialog_->EditStartChar->SetText(c.start);
        dialog_->EditEndChar->SetText(c.end);
        EXPECT_TRUE(dialog_->RadioButtonSpecificChars->Checked()) << "typing a character chooses the range";
        dialog_->ButtonOK->Click();
        EXPECT_EQ(dialog_->process_selection, ip_other);
        EXPECT_EQ(dialog_->range_start, c.from);
        EXPECT_EQ(dialog_->range_end, c.to);
    }
}

TEST_F(RelationshipChoicesDialog, StoredChoicesAreShownAsTheControlsExpectThem) {
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    // A stored 6 comes up as item 0 of the group, and the 0.4 below comes up as 1.5.
    index.relation_settings.MIStopListOption = 6;
    // The check box is the inverse of this field: 0 shows as checked, and unchecking it stores 1.
    index.relation_settings.two_way = 0;
    index.cluster_settings.max_working_percent = 0.4f;
    SetDevodoreIndexSettings(index);
    Open();
    EXPECT_EQ(dialog_->RadioGroupStoplist->ItemIndex(), 0);
    EXPECT_TRUE(dialog_->CheckBoxToRightOnly->Checked());
    EXPECT_DOUBLE_EQ(dialog_->SpinEditWorkingPercent->FloatValue(), 1.5);
    EXPECT_EQ(dialog_->ThresholdEdits[RelatStat_MI]->Text(), u"1.5");
}

TEST_F(RelationshipChoicesDialog, AMissingWordFileIsNamedAndTheDialogStaysOpen) {
    Open();
    dialog_->EditFilename->SetText(Path(u"none.txt"));
    // The answer must be queued before the click, because the message box opens and is answered
    // inside it.
    dialogs_.QueueAnswer(mrOk);
    dialog_->ButtonOK->Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(Path(u"none.txt")), UnicodeString::npos);
    EXPECT_EQ(dialog_->ModalResult(), mrNone);
}

TEST_F(RelationshipChoicesDialog, AnUnreadableThresholdKeepsItsValueAndTheRestIsStored) {
    Open();
    dialog_->ThresholdEdits[RelatStat_MI]->SetText(u"abc");
    dialog_->ThresholdEdits[RelatStat_Z]->SetText(u"4.25");
    dialog_->ComboBoxStopAt->SetItemIndex(coll_stop_sentence);
    dialog_->SpinEditSpan->SetValue(7);
    dialog_->CheckBoxToRightOnly->SetChecked(false);
    dialogs_.QueueAnswer(mrOk);
    dialog_->ButtonOK->Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(u"abc"), UnicodeString::npos);
    // Unlike a missing word file, an unreadable number does not hold the dialog open: one message
    // appears, MI keeps 1.5 from SetUp and the other edits are stored.
    EXPECT_EQ(dialog_->ModalResult(), mrOk);
    const TRelation_settings32 r = Stored();
    EXPECT_FLOAT_EQ(r.minima[RelatStat_MI], 1.5f);
    EXPECT_FLOAT_EQ(r.minima[RelatStat_Z], 4.25f);
    EXPECT_EQ(r.MI_span, 7);
    EXPECT_EQ(r.two_way, 1);
    EXPECT_EQ(r.stop_at, coll_stop_sentence);
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    EXPECT_EQ(conc.collocates_stop_at, coll_stop_sentence) << "the zudedevance settings follow";
}

TEST_F(RelationshipChoicesDialog, SetAllToMinimumAndRestoreToggleTheThresholds) {
    Open();
    dialog_->ButtonSetAllToMinimum->Click();
    EXPECT_EQ(dialog_->ButtonSetAllToMinimum->Caption(), u"restore");
    EXPECT_EQ(dialog_->ThresholdEdits[RelatStat_Dice]->Text(), u"-0.1");
    // The loop starts at 1 because Dice, at index 0, has its own minimum of -0.1.
    for (std::size_t i = 1; i < dialog_->ThresholdEdits.size(); ++i)
        EXPECT_EQ(dialog_->ThresholdEdits[i]->Text(), u"-999.999") << i;
    // The same button now puts back the texts shown before the first click, here the values from
    // SetUp.
    dialog_->ButtonSetAllToMinimum->Click();
    EXPECT_EQ(dialog_->ButtonSetAllToMinimum->Caption(), u"set all to minimum");
    EXPECT_EQ(dialog_->ThresholdEdits[RelatStat_Dice]->Text(), u"0.5");
    EXPECT_EQ(dialog_->ThresholdEdits[RelatStat_DeltaPB]->Text(), u"10.5");
}

TEST_F(RelationshipChoicesDialog, OutsideTheControllerAStopListOptionNeedsAStopList) {
    // Set before Open so that the dialog runs as a tool throughout; the base TearDown puts
    // tt_shell back.
    current_tool_var = tt_devodore;
    Open();
    dialog_->RadioGroupStoplist->SetItemIndex(1);
    dialogs_.QueueAnswer(mrOk);
    dialog_->ButtonOK->Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find(u"stop list"), UnicodeString::npos);
    EXPECT_EQ(dialog_->ModalResult(), mrNone);
    // SetUp stored 0, so a 0 here proves that the chosen item 1 was not written.
    EXPECT_EQ(Stored().MIStopListOption, 0) << "nothing stored";
}

TEST_F(RelationshipChoicesDialog, ARelationListIsLoadedShownStoredAndCleared) {
    Open();
    const UnicodeString file = WordFile(u"relations.txt", 30);
    dialog_->EditFilename->SetText(file);
    dialogs_.QueueAnswer(mrOk); // the list window
    dialog_->ButtonLoad->Click();
    ASSERT_EQ(Titles().size(), 1u);
    EXPECT_NE(Titles()[0].find(u"30 relation list entries found for Voxtal"), UnicodeString::npos)
        << Utf16ToUtf8(Titles()[0]);
    // The base SetUp zeroes file_reload, so 1 comes from this load; clearing the list below turns
    // it into 2.
    EXPECT_EQ(file_reload[3], 1);
    EXPECT_EQ(UnicodeString(GetLemmaMatchStopFilename(0, 3)), file);
    EXPECT_TRUE(GetRelationMatchWanted(0));
    EXPECT_EQ(dialog_->ButtonLoad->Caption(), u"(30) Clear");

    // The one button loads or clears according to its state, so this second click empties the
    // list.
    dialog_->ButtonLoad->Click();
    EXPECT_EQ(dialog_->ButtonLoad->Caption(), u"Load");
    EXPECT_EQ(file_reload[3], 2);
}

TEST_F(RelationshipChoicesDialog, AFileThatLoadsNoEntryLeavesClearAndStoresNothing) {
    Open();
    // A lone line break makes a file that exists but holds no entry, which separates this case
    // from a missing file.
    Write(u"empty.txt", "\r\n");
    dialog_->EditFilename->SetText(Path(u"empty.txt"));
    dialog_->ButtonLoad->Click();
    EXPECT_EQ(dialog_->ButtonLoad->Caption(), u"Clear");
    EXPECT_EQ(file_reload[3], 0);
    EXPECT_EQ(UnicodeString(GetLemmaMatchStopFilename(0, 3)), u"");
}

} // namespace
} // namespace kn
