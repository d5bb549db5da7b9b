// The aligner's line editor and colours dialog, made in the test process.
#include "genpack1/language_utils.h"
#include "platform/ui/message_box.h"
#include "tools/alignview/AlignerColours.h"
#include "tools/alignview/AlignerEditor.h"
#include "tools/alignview/tests/alignview_test_support.h"

#include <cstring>

namespace kn {
namespace {

TEST(AlignerEditor, SplitModeShowsTheWordsAndEditModeTheLine) {
    TestWidgetApplication("alignview_tests");
    TFormAlignerEditor editor(nullptr);
    editor.SetOneLine(u"p q r s t u");
    EXPECT_EQ(editor.WordList->Items().Count(), 6);
    EXPECT_EQ(editor.WordList->ItemIndex(), 3);
    EXPECT_FALSE(editor.Memo->Visible());
    editor.WordList->SetItemIndex(2);
    EXPECT_EQ(editor.LeftHalf(), u"p q r ");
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

class AlignerColoursDialog : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("alignview_tests");
        for (TTextStringGridVirtual*& grid : grids_) {
            grid = new TTextStringGridVirtual(nullptr);
            grid->SetupTheStrings(2, true, false);
            grid->SetOneLanguage(0, test_support::Language(1033, u"English"));
            grid->SetOneLanguage(1, test_support::Language(1036, u"French"));
        }
        TMyCanvasColourRecFixedArray colours = grids_[0]->GetDisplayColoursFixedArr();
        colours[0].colours[tct_text] = 0xFFFFFF;
        colours[0].colours[tct_background] = 0x000000;
        for (TTextStringGridVirtual* grid : grids_)
            grid->SetDisplayColours(colours);
        dialog_ = std::make_unique<TFormAlignerColours>(nullptr);
        dialog_->AddData({grids_[0], grids_[1], nullptr, grids_[2]}, tat_paras);
    }
    void TearDown() override {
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
    dialog_->CheckBold->SetChecked(true);
    for (const TMyCanvasColourRecAndTypeface& rec : grids_[0]->GetSearchColoursAndStylesFixedArr()) {
        EXPECT_TRUE(rec.highlight_typeface.Contains(tf_bold));
        EXPECT_FALSE(rec.highlight_typeface.Contains(tf_underline));
    }
    dialog_->ItemList->SetItemIndex(2);
    dialog_->CheckItalic->SetChecked(true);
    EXPECT_TRUE(grids_[1]->GetSearchColoursAndStylesFixedArr()[5].default_typeface.Contains(tf_italics));
}

} // namespace
} // namespace kn
