// Colouring and centring in the rich edit over QTextEdit, where a line
// break is one position.
#include "genpack1/rtf_utils.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/rich_edit_qt.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kn {
namespace {

// The break counts as one position although the text has two units there, so "dog" stands at 12
// and not at 13.
TEST(RtfUtilsOnQt, HitsAcrossALineBreakAreColouredWhereTheyStand) {
    TestWidgetApplication("genpack1_ui_tests");
    TQtRichEdit edit;
    edit.SetText(u"a cat\r\nand a dog");
    TSimpleSearchlist list(DefaultSimpleSearchSettings());
    // Added in the opposite order to the text, so the expected first hit of 2 must come from the
    // place in the text and not from the list.
    for (const char16_t* word : {u"dog", u"cat"}) {
        TSearchContextRec item;
        item.mainwd.wd = word;
        list.AddOne(item);
    }
    TRicheditPositions positions;
    // Starts as true so that the call can be seen to clear it.
    bool busy = true;
    const int32_t first =
        RichEdit_ColourAllTheseWordsFirstHitPos(edit, u"", 0x0000FF, 0x00FFFF, 0, 0, FontStyleBit(fsBold), 0,
                                                &list, &positions, TRichEditProgressProc(), busy);
    EXPECT_EQ(first, 2);
    ASSERT_EQ(positions.Count(), 2);
    EXPECT_EQ(positions.GetAPositionRec(0).char_pos, 12);
    const TRichEditAttributes hit{0x0000FF, 0x00FFFF, FontStyleBit(fsBold)};
    // First and last letter of both words; 11 is the space before "dog" and must stay uncoloured.
    for (int32_t at : {2, 4, 12, 14})
        EXPECT_EQ(edit.AttributesAt(at), hit) << at;
    EXPECT_NE(edit.AttributesAt(11), hit);
    EXPECT_FALSE(busy);
    EXPECT_TRUE(edit.Redrawing());
}

TEST(RtfUtilsOnQt, CentringPutsTheLineInTheMiddleOfTheView) {
    TestWidgetApplication("genpack1_ui_tests");
    TQtRichEdit edit;
    std::u16string text;
    for (int i = 0; i < 200; ++i)
        text += u"line\n";
    edit.SetText(text);
    // Without wrapping each paragraph is one visible line, so line numbers match the loop's count.
    edit.Widget()->setLineWrapMode(QTextEdit::NoWrap);
    edit.Widget()->resize(300, 300);
    edit.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    edit.Widget()->show();
    QApplication::processEvents();
    CentreLineVerticallyInEdit(edit, 100);
    // Whole lines only. With 15 showing, half is 7, so a top line from 92 to 94 passes.
    const int32_t shown = edit.ClientHeight() / edit.FontHeight();
    const int32_t top = edit.FirstVisibleLine();
    EXPECT_GT(top, 100 - shown);
    EXPECT_LT(top, 100);
    EXPECT_NEAR(100 - top, shown / 2, 1);
}

} // namespace
} // namespace kn
