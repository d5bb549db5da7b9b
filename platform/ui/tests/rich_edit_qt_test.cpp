// The rich-edit control over QTextEdit: positions with one character per
// line break, finding, selection formats, insertion, margins and scrolling.
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/rich_edit_qt.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

// Red is in the lowest byte of a TColor and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;

class QtRichEdit : public ::testing::Test {
protected:
    // Runs before each test body creates its control, since a QTextEdit cannot exist without an
    // application.
    void SetUp() override { TestWidgetApplication("platform_ui_tests"); }
};

TEST_F(QtRichEdit, ALineBreakIsOnePositionAndTheTextHasCrLf) {
    TQtRichEdit edit;
    // Both kinds of line break go in, and both come out as CR LF. The length is still 8, not the
    // string's 10 units, as each break counts once: 2 + 1 + 2 + 1 + 2.
    edit.SetText(u"ab\r\ncd\nef");
    EXPECT_EQ(edit.Text(), u"ab\r\ncd\r\nef");
    EXPECT_EQ(edit.GetTextLen(), 8);

    struct Case {
        std::u16string text;
        int32_t start, length;
        TSearchTypes options;
        int32_t found;
    };
    // A length of -1 searches to the end. The match must lie wholly inside the range: "cd" takes
    // positions 3 and 4, so a length of 4 misses it and 5 finds it. An empty text is not found
    // anywhere.
    const Case cases[] = {
        {u"cd", 0, -1, 0, 3}, {u"EF", 0, -1, 0, 6}, {u"EF", 0, -1, SearchTypeBit(stMatchCase), -1},
        {u"cd", 0, 4, 0, -1}, {u"cd", 0, 5, 0, 3},  {u"b", 2, -1, 0, -1},
        {u"", 0, -1, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edit.FindText(c.text, c.start, c.length, c.options), c.found)
            << std::string(c.text.begin(), c.text.end()) << " from " << c.start;
}

TEST_F(QtRichEdit, WholeWordsHaveNoWordCharacterBesideThem) {
    TQtRichEdit edit;
    edit.SetText(u"concat cat_x a cat.");
    const TSearchTypes whole = SearchTypeBit(stWholeWord);
    // The match at 3 ends "concat" and the one at 7 is followed by an underscore, which counts as
    // a word character. The full stop after 15 does not.
    EXPECT_EQ(edit.FindText(u"cat", 0, -1, whole), 15);
    EXPECT_EQ(edit.FindText(u"cat", 0, -1, 0), 3);
    EXPECT_EQ(edit.FindText(u"CAT", 16, -1, whole), -1);
}

TEST_F(QtRichEdit, TheSelectionTakesColoursAndStylesPartByPart) {
    TQtRichEdit edit;
    edit.SetText(u"ab\ncdef");
    // Position 2 is the line break, so the selection covers "cd" at 3 and 4, and 5 is the first
    // character that must stay unformatted.
    edit.SetSelStart(3);
    edit.SetSelLength(2);
    EXPECT_EQ(edit.SelStart(), 3);
    EXPECT_EQ(edit.SelLength(), 2);
    const TFontStyles bold_struck = FontStyleBit(fsBold) | FontStyleBit(fsStrikeOut);
    edit.SetSelAttributes({kRed, kYellow, bold_struck}, CFM_COLOR | CFM_BACKCOLOR | CFM_STYLE);
    EXPECT_EQ(edit.AttributesAt(3), (TRichEditAttributes{kRed, kYellow, bold_struck}));
    EXPECT_EQ(edit.AttributesAt(4), (TRichEditAttributes{kRed, kYellow, bold_struck}));
    const TRichEditAttributes plain = edit.AttributesAt(0);
    EXPECT_EQ(plain.BackColor, 0x1FFFFFFF);
    EXPECT_EQ(plain.Style, 0);
    EXPECT_EQ(edit.AttributesAt(5), plain);

    // The mask decides which fields are applied. Only the background changes here; the blue text
    // colour and the italic style passed along are ignored.
    edit.SetSelAttributes({kBlue, kBlue, FontStyleBit(fsItalic)}, CFM_BACKCOLOR);
    EXPECT_EQ(edit.AttributesAt(3), (TRichEditAttributes{kRed, kBlue, bold_struck}));
}

TEST_F(QtRichEdit, InsertedTextTakesTheFormatSetAtTheCaret) {
    TQtRichEdit edit;
    edit.SetText(u"ab");
    edit.SetSelStart(0);
    edit.SetSelLength(0);
    // With nothing selected, the format is kept at the caret for the next insertion. The inserted
    // text takes positions 0 to 3, so the old "a" moves to 4 and must not become blue.
    edit.SetSelAttributes({kBlue, 0, FontStyleBit(fsItalic)}, CFM_COLOR | CFM_STYLE);
    edit.SetSelText(u"top\r\n");
    EXPECT_EQ(edit.Text(), u"top\r\nab");
    EXPECT_EQ(edit.AttributesAt(0).Color, kBlue);
    EXPECT_EQ(edit.AttributesAt(2).Style, FontStyleBit(fsItalic));
    EXPECT_NE(edit.AttributesAt(4).Color, kBlue);
    EXPECT_EQ(edit.SelStart(), 4);
}

TEST_F(QtRichEdit, MarginsRedrawingAndShowing) {
    TQtRichEdit edit;
    edit.SetMargins(5, 7);
    EXPECT_EQ(edit.LeftMargin(), 5);
    EXPECT_EQ(edit.RightMargin(), 7);
    EXPECT_FALSE(edit.Showing());
    edit.SetRedraw(false);
    EXPECT_FALSE(edit.Redrawing());
    edit.SetRedraw(true);
    EXPECT_TRUE(edit.Redrawing());
}

TEST_F(QtRichEdit, ScrollingGoesByDisplayedLinesAndFollowsTheCaret) {
    TQtRichEdit edit;
    std::u16string text;
    for (int i = 0; i < 100; ++i)
        text += u"line\r\n";
    edit.SetText(text);
    // Without wrapping, each line of text is one displayed line, so line numbers can be worked out
    // from positions.
    edit.Widget()->setLineWrapMode(QTextEdit::NoWrap);
    edit.Widget()->resize(300, 200);
    // Lets the widget count as shown, with its layout and scroll bars working, without a window
    // appearing on the screen.
    edit.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    edit.Widget()->show();
    QApplication::processEvents();
    ASSERT_TRUE(edit.Showing());
    const int32_t shown = edit.ClientHeight() / edit.FontHeight();
    ASSERT_GT(shown, 3);

    EXPECT_EQ(edit.FirstVisibleLine(), 0);
    edit.LineScroll(10);
    EXPECT_EQ(edit.FirstVisibleLine(), 10);
    edit.LineScroll(-3);
    EXPECT_EQ(edit.FirstVisibleLine(), 7);

    edit.SetSelStart(90 * 5);
    edit.ScrollCaret();
    const int32_t top = edit.FirstVisibleLine();
    EXPECT_LE(top, 90);
    EXPECT_GE(top + shown, 90); // the caret's line may be the last, partly shown
}

} // namespace
} // namespace kn
