// The aligner's line editor and colours dialog, made in the test process.
#include "genpack1/language_utils.h"
#include "platform/ui/message_box.h"
#include "tools/alignview/AlignerColours.h"
#include "tools/alignview/AlignerEditor.h"
#include "tools/alignview/tests/alignview_test_support.h"

#include <QImage>
#include <QWidget>
#include <cstring>

namespace kn {
namespace {

// SetOneLine hides the memo and puts the words in the list, while SetEditText does the reverse, so
// each half checks that the other control is hidden. Six words preselect index 3, half the count.
TEST(AlignerEditor, SplitModeShowsTheWordsAndEditModeTheLine) {
    TestWidgetApplication("alignview_tests");
    TFormAlignerEditor editor(nullptr);
    editor.SetOneLine(u"p q r s t u");
    EXPECT_EQ(editor.WordList->Items().Count(), 6);
    EXPECT_EQ(editor.WordList->ItemIndex(), 3);
    EXPECT_FALSE(editor.Memo->Visible());
    // LeftHalf runs up to and including the selected word and keeps its trailing space, so index 2
    // gives three words, "p q r ".
    editor.WordList->SetItemIndex(2);
    EXPECT_EQ(editor.LeftHalf(), u"p q r ");
    // The line is split at each space rather than at runs of spaces: two spaces between a and b
    // leave an empty word at index 1, so the count is 3. With no word selected, LeftHalf is empty.
    editor.SetOneLine(u"a  b");
    EXPECT_EQ(editor.WordList->Items().Count(), 3);
    EXPECT_EQ(editor.WordList->Items()[1], u"");
    editor.WordList->SetItemIndex(-1);
    EXPECT_EQ(editor.LeftHalf(), u"");
    editor.SetEditText(u"one line");
    EXPECT_TRUE(editor.Memo->Visible());
    EXPECT_FALSE(editor.WordList->Visible());
    EXPECT_EQ(editor.GetEditText(), u"one line");
}

// Gives the dialog three live grids that start with the same colours. The fixture owns both grids
// and dialog, and changes go through the dialog's controls while results are read from the grids.
class AlignerColoursDialog : public ::testing::Test {
public:
    // What the user does while the dialog is shown.
    void ChooseGreenText(TObject*) { ChooseEnglishNormal(false, 0x00FF00); }

protected:
    void SetUp() override {
        TestWidgetApplication("alignview_tests");
        for (TTextStringGridVirtual*& grid : grids_) {
            grid = new TTextStringGridVirtual(nullptr);
            grid->SetupTheStrings(2, true, false);
            grid->SetOneLanguage(0, test_support::Language(1033, u"English"));
            grid->SetOneLanguage(1, test_support::Language(1036, u"French"));
        }
        // Grid 0's array is copied, changed for language 0 and handed to all three grids. White
        // text on black is the opening state that the reset and refusal tests expect to find
        // again.
        TMyCanvasColourRecFixedArray colours = grids_[0]->GetDisplayColoursFixedArr();
        colours[0].colours[tct_text] = 0xFFFFFF;
        colours[0].colours[tct_background] = 0x000000;
        for (TTextStringGridVirtual* grid : grids_)
            grid->SetDisplayColours(colours);
        dialog_ = std::make_unique<TFormAlignerColours>(nullptr);
        // The null third entry checks that AddData takes a missing grid and still reaches the one
        // after it, which is why the tests also look at grids_[2].
        dialog_->AddData({grids_[0], grids_[1], nullptr, grids_[2]}, tat_paras);
    }
    // The English normal item with the radio group on text or background.
    void ChooseEnglishNormal(bool background, TColor colour) {
        // Setting the index is followed by an explicit ItemListClick, and the radio group is set
        // before the colour click, because that click applies the colour to the item and side
        // chosen by then.
        dialog_->ItemList->SetItemIndex(1);
        dialog_->ItemListClick(dialog_->ItemList);
        dialog_->RadioTextOrBackground->SetItemIndex(background ? 1 : 0);
        dialog_->ColourList->SetASelected(colour);
        // The click acts on the selected colour, so a colour the list could not select must stop
        // here. A failed ASSERT returns from this helper alone: the click is skipped, but the
        // calling test runs on.
        ASSERT_EQ(dialog_->ColourList->SelectedColour(), colour);
        dialog_->ColourListClick(dialog_->ColourList);
    }
    TMyCanvasColourRec English(int grid) const { return grids_[grid]->GetDisplayColoursFixedArr()[0]; }
    void TearDown() override {
        // The dialog was given plain pointers to the grids, so it goes first. The grids were made
        // with a null owner and must be deleted by hand.
        dialog_.reset();
        for (TTextStringGridVirtual* grid : grids_)
            delete grid;
    }
    std::array<TTextStringGridVirtual*, 3> grids_{};
    std::unique_ptr<TFormAlignerColours> dialog_;
};

TEST_F(AlignerColoursDialog, BoldAndItalicGoToEveryLanguage) {
    dialog_->ItemList->SetItemIndex(4);
    dialog_->ItemListClick(dialog_->ItemList);
    // No click handler is called here, so SetChecked itself has to carry the change to the grids.
    // Item 4 sets highlight_typeface, and it does so for every language's record, not just the
    // selected one.
    dialog_->CheckBold->SetChecked(true);
    for (const TMyCanvasColourRecAndTypeface& rec : grids_[0]->GetSearchColoursAndStylesFixedArr()) {
        EXPECT_TRUE(rec.highlight_typeface.Contains(tf_bold));
        EXPECT_FALSE(rec.highlight_typeface.Contains(tf_underline));
    }
    // Item 2 is selected without ItemListClick, so the italic box has to go by the list's current
    // index. The result is read from another grid and from slot 5, a language the fixture never
    // set up.
    dialog_->ItemList->SetItemIndex(2);
    dialog_->CheckItalic->SetChecked(true);
    EXPECT_TRUE(grids_[1]->GetSearchColoursAndStylesFixedArr()[5].default_typeface.Contains(tf_italics));
}

TEST_F(AlignerColoursDialog, AChosenColourReachesEveryGridAndTextOnItsOwnBackgroundIsRefused) {
    ChooseEnglishNormal(true, 0x0000FF);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(English(g).colours[tct_background], 0x0000FF) << g;
    // Puts the black background back, since the refusal below must restore the value that stood
    // just before it.
    ChooseEnglishNormal(true, 0x000000);

    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    const TMyCanvasColourRecAndTypefaceFixedArray searches = grids_[0]->GetSearchColoursAndStylesFixedArr();
    // White on the white text set in SetUp would be unreadable: one message box appears, and both
    // colours stay as they were in all three grids.
    ChooseEnglishNormal(true, 0xFFFFFF);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(English(g).colours[tct_text], 0xFFFFFF) << g;
        EXPECT_EQ(English(g).colours[tct_background], 0x000000) << g;
    }
    // A refusal must not disturb the search colours either. The snapshot from grid 0 is compared
    // with the dialog's own state and then with grid 1.
    EXPECT_EQ(std::memcmp(&dialog_->state.searches, &searches, sizeof searches), 0);
    const TMyCanvasColourRecAndTypefaceFixedArray applied = grids_[1]->GetSearchColoursAndStylesFixedArr();
    EXPECT_EQ(std::memcmp(&applied, &searches, sizeof searches), 0);
}

TEST_F(AlignerColoursDialog, ResetBringsBackTheOpeningColoursAndCancelKeepsWhatWasApplied) {
    ChooseEnglishNormal(false, 0x00FF00);
    EXPECT_EQ(English(1).colours[tct_text], 0x00FF00);
    // Reset takes effect in the grids at once, without the dialog being closed, and returns to the
    // colours they had when AddData was called.
    dialog_->ButtonReset->Click();
    EXPECT_EQ(English(0).colours[tct_text], 0xFFFFFF);
    EXPECT_EQ(English(1).colours[tct_text], 0xFFFFFF);

    MessageBoxTestMode boxes;
    // The handler runs inside ShowModal, so green is applied before the queued Cancel closes the
    // dialog. Inside a TEST_F body, this is a generated subclass, hence the cast to the fixture.
    // ChooseGreenText is public because a pointer to a protected member can't be formed through
    // the base class name.
    dialog_->SetOnShow(
        TNotifyEvent(static_cast<AlignerColoursDialog*>(this), &AlignerColoursDialog::ChooseGreenText));
    boxes.QueueAnswer(mrCancel);
    EXPECT_EQ(dialog_->ShowModal(), mrCancel);
    EXPECT_EQ(English(0).colours[tct_text], 0x00FF00);
}

TEST_F(AlignerColoursDialog, LanguageItemsAreBlackOnWhiteAndOnlySearchItemsHaveATypeface) {
    for (int index = 0; index < 2 * kItemsPerLanguage; ++index) {
        dialog_->ItemList->SetItemIndex(index);
        dialog_->ItemListClick(dialog_->ItemList);
        // Items repeat in the same order for each language: kind 0 is the language's own item, 1
        // its normal text, and 2 upwards its search items, which alone enable the typeface boxes.
        const int kind = index % kItemsPerLanguage;
        EXPECT_EQ(dialog_->CheckBold->Enabled(), kind >= 2) << index;
        EXPECT_EQ(dialog_->CheckItalic->Enabled(), kind >= 2) << index;
    }
    // Clears the selection so that no selected row is painted in highlight colours when pixels are
    // sampled.
    dialog_->ItemList->SetItemIndex(-1);
    const QImage shot = dialog_->ItemList->Widget()->grab().toImage();
    const TRect language = dialog_->ItemList->ItemRect(0);
    const TRect normal = dialog_->ItemList->ItemRect(1);
    // The scan below skips two pixel rows at the top and bottom, so a height of 4 or less would
    // leave it nothing to look at.
    ASSERT_GT(language.Height(), 4);
    const int right = language.Right - 20;
    const int middle = (language.Top + language.Bottom) / 2;
    // English's own item, on black, shows the language's item is not drawn
    // in the language's colours.
    EXPECT_EQ(shot.pixelColor(right, middle), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(right, (normal.Top + normal.Bottom) / 2), QColor(Qt::black));
    bool black_text = false;
    // Fonts differ between machines, so no exact glyph is expected: one pixel darker than grey 60
    // left of the sampling column is enough to prove dark text.
    for (int x = language.Left; x < right; ++x)
        for (int y = language.Top + 2; y < language.Bottom - 2; ++y)
            black_text = black_text || qGray(shot.pixel(x, y)) < 60;
    EXPECT_TRUE(black_text);
}

} // namespace
} // namespace kn
