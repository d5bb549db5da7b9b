// "Select Only sections of text files" as the user fills it and presses OK.
#include "korvane/Selwithn.h"
#include "korvane/tests/settings_dialogs_fixture.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Each test fills the marker boxes by number, presses OK and reads back the stored contexts, the
// two selecting switches and what the partner tools were told. The contexts live in shared
// settings, not in the dialog, so SetUp empties them before the dialog is made; nothing from an
// earlier test can then appear in its boxes.
class SelectWithinDialog : public test_support::SettingsDialogsTest {
protected:
    SelectWithinDialog() : SettingsDialogsTest(u"select_within") {}
    void SetUp() override {
        SettingsDialogsTest::SetUp();
        // Contexts are numbered from 1 to 28, like the marker boxes, and both kinds are emptied
        // over the whole range.
        for (std::int16_t n = 1; n <= 28; ++n) {
            SetTextSelectBetweenContext(n, TSelectTextFile_RecW{});
            SetTextSelectWithinContext(n, TSelectTextFile_RecW{});
        }
        SetTextSelectingBetween(false);
        SetTextSelectingWithin(false);
        SetCutStartOfTextLine(0);
        dialog_ = std::make_unique<TSelectWithinDlg>(nullptr);
        dialog_->Show();
    }
    void TearDown() override {
        dialog_.reset();
        SettingsDialogsTest::TearDown();
    }
    void Fill(std::int32_t box, const char16_t* text) {
        // Boxes are numbered from 1 and the array from 0, so box 15, the first keep box, is
        // element 14.
        dialog_->Boxes[static_cast<std::size_t>(box - 1)]->SetText(text);
    }
    // `kind` is optional: a caller that passes a pointer also gets the stored kind of the context.
    static UnicodeString Within(std::int16_t n, std::uint8_t* kind = nullptr) {
        TSelectTextFile_RecW context{};
        GetTextSelectWithinContext(n, context);
        if (kind != nullptr)
            *kind = context.ato_necessario;
        return TSelectTextFile_RecWToString(context);
    }
    static UnicodeString Between(std::int16_t n) {
        TSelectTextFile_RecW context{};
        GetTextSelectBetweenContext(n, context);
        return TSelectTextFile_RecWToString(context);
    }
    std::unique_ptr<TSelectWithinDlg> dialog_;
};

TEST_F(SelectWithinDialog, TheMarkerBoxesAreMadeNamedAndPlacedInRowsOnTheirPages) {
    const auto& boxes = dialog_->Boxes;
    EXPECT_EQ(boxes[0]->Name(), u"Combo_cut_1");
    EXPECT_EQ(boxes[13]->Name(), u"Combo_cut_14");
    EXPECT_EQ(boxes[14]->Name(), u"Combo_keep_15");
    EXPECT_EQ(boxes[27]->Name(), u"Combo_keep_28");
    EXPECT_EQ(boxes[0]->Tag(), 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->Width(), 134) << i + 1;
        // An even index is an odd box number, which holds the start marker of a pair. These stand
        // in one column at 32.
        if (i % 2 == 0) {
            EXPECT_EQ(boxes[i]->Left(), 32) << i + 1;
        }
    }
    // The kind follows from the page and the side of the pair: 2 and 3 for the start and end of a
    // cut, 0 and 1 for the start and end of a keep.
    EXPECT_EQ(WithinBoxKind(1), 2);
    EXPECT_EQ(WithinBoxKind(2), 3);
    EXPECT_EQ(WithinBoxKind(15), 0);
    EXPECT_EQ(WithinBoxKind(16), 1);
    int to = 0, or_ = 0;
    for (TLabel* label : dialog_->BoxLabels) {
        // A true comparison adds 1. The 28 boxes make 14 pairs with one "to" each. Each page has 7
        // pairs and so 6 gaps between them, which gives 12 "or" labels.
        to += label->Caption() == u"  to";
        or_ += label->Caption() == u"---------- or ----------";
    }
    EXPECT_EQ(to, 14);
    EXPECT_EQ(or_, 12);
}

TEST_F(SelectWithinDialog, PairedCutMarkersAreStoredAndTheDialogClosesTellingTheTools) {
    // Boxes 3 and 4 are the second pair, with the first left empty. The markers are stored under
    // their own box numbers and do not move up.
    Fill(3, u"<script>");
    Fill(4, u"</script>");
    dialog_->OKBtn->Click();
    EXPECT_EQ(dialog_->ModalResult(), mrOk);
    std::uint8_t kind = 0;
    EXPECT_EQ(Within(3, &kind), u"<script>");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(Within(4, &kind), u"</script>");
    EXPECT_EQ(kind, 3);
    EXPECT_TRUE(GetTextSelectingWithin());
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{233});
}

TEST_F(SelectWithinDialog, AnEndMarkerWithoutItsStartWarnsAndTheDialogStaysOpen) {
    Fill(4, u"</script>");
    // The result is cleared first, so that mrNone after the click proves that OK did not close the
    // dialog.
    dialog_->SetModalResult(mrNone);
    dialogs_.QueueAnswer(mrOk);
    dialog_->OKBtn->Click();
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_EQ(dialogs_.Transcript()[0].Text, u"For every \"switch-on\" you need a \"switch-off\"");
    EXPECT_EQ(dialogs_.Transcript()[0].ButtonSet, Buttons(mbOK, mbHelp));
    EXPECT_EQ(dialog_->ModalResult(), mrNone);
    EXPECT_TRUE(Told(0).empty());
}

TEST_F(SelectWithinDialog, ACutStartIsStoredOnlyWhenConfirmed) {
    struct Case {
        int answer;
        std::int32_t stored;
        bool selecting;
    };
    // Both rounds use the same dialog, and the order matters. The first stores 5 and switches
    // selecting on; the second, answered No, must then put back 0 and false instead of leaving
    // what the first stored.
    for (const Case c : {Case{mrYes, 5, true}, Case{mrNo, 0, false}}) {
        // Without this the second round would find two messages and not one.
        dialogs_.ClearTranscript();
        dialog_->SpinEditCutStart->SetValue(5);
        dialogs_.QueueAnswer(c.answer);
        dialog_->OKBtn->Click();
        ASSERT_EQ(dialogs_.Transcript().size(), 1u);
        EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"Cut first 5 characters at start of EVERY line"),
                  UnicodeString::npos);
        EXPECT_EQ(GetCutStartOfTextLine(), c.stored);
        EXPECT_EQ(GetTextSelectingWithin(), c.selecting);
    }
}

TEST_F(SelectWithinDialog, KeepMarkersOfTextsToIgnoreOtherwiseBecomeBetweenContexts) {
    // Between context 1 is taken beforehand. The start markers of the two keep pairs must go to
    // the next free places, 2 and 3, and leave "first" alone. The end markers in boxes 16 and 18
    // get no contexts of their own, so place 4 stays empty.
    SetTextSelectBetweenContext(1, StringToTSelectTextFile_RecW(u"first"));
    Fill(15, u"<body>");
    Fill(16, u"</body>");
    Fill(17, u"<main>");
    Fill(18, u"</main>");
    dialog_->CheckBoxIgnoreNotContaining->SetChecked(true);
    dialog_->OKBtn->Click();
    EXPECT_EQ(Between(1), u"first");
    EXPECT_EQ(Between(2), u"<body>");
    EXPECT_EQ(Between(3), u"<main>");
    EXPECT_EQ(Between(4), u"");
    EXPECT_TRUE(GetTextSelectingBetween());
}

} // namespace
} // namespace kn
