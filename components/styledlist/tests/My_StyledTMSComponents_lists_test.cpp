/*
 * Checks the styled list box and the tree and list views by what they draw, the colours they take
 * and the events they send. Drawing tests call the drawing methods directly and read a recording
 * canvas, whose fixed character width makes the positions exact. Where the real paint counts, the
 * widget is grabbed as an image. Several tests change process-wide settings, such as the style,
 * the image height or the number format, and put the old values back.
 */
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/tests/recording_canvas.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "suite/Tool_image_basics.h"

#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

using test_support::TRecordedOutput;
using test_support::TRecordingCanvas;

// A styled list box drawing on a recording canvas measured at 10 pixels a
// character, with the full stop as the decimal separator.
class StyledListDrawing : public ::testing::Test {
protected:
    // The separators belong to the whole process. They are fixed here so that the expected numbers
    // do not depend on the machine's locale, and are put back after each test.
    void SetUp() override {
        TestWidgetApplication("styledlist_tests");
        saved_ = FormatSettings;
        FormatSettings.DecimalSeparator = u'.';
        FormatSettings.ThousandSeparator = u',';
        box = std::make_unique<TStyledListbox>(nullptr);
        box->SetItemCanvas(&canvas);
    }
    void TearDown() override { FormatSettings = saved_; }

    // Draws the one item and answers what was drawn (fills left out).
    std::vector<TRecordedOutput> Draw(const char16_t* item) {
        box->Items().Clear();
        box->Items().Add(item);
        canvas.outputs.clear();
        // The item is drawn by a direct call, so no window or paint event is needed; clearing the
        // items first makes it index 0.
        box->StandardDrawItem(box.get(), 0, kItem, 0);
        std::vector<TRecordedOutput> texts;
        for (const auto& out : canvas.outputs)
            if (out.kind != TRecordedOutput::fill_rect)
                texts.push_back(out);
        return texts;
    }

    static constexpr TRect kItem = {0, 0, 200, 16};
    test_support::TenPixelMeasuring measuring;
    TRecordingCanvas canvas;
    std::unique_ptr<TStyledListbox> box;

private:
    TFormatSettings saved_;
};

// One expected drawing: the item's text, the call that should draw it, and the text as shown.
struct DrawnItem {
    const char16_t* item;
    TRecordedOutput::TKind kind;
    const char16_t* shown;
    int x; // for text output; -1 when drawn from the rectangle's left
};

TEST_F(StyledListDrawing, NumbersAreRightAlignedAFullStopFromTheEdgeAndOtherTextsFromTheLeft) {
    // The start is the right edge less the text and one full stop, at 10 pixels each: "1234" needs
    // 40 + 10, so it starts at 150. A fraction is shown with two decimals and separated thousands,
    // so "1234.5" becomes eight characters and starts at 200 - 90 = 110. A whole number keeps its
    // digits as they are, and "-5" is drawn like ordinary text.
    const DrawnItem cases[] = {
        {u"1234", TRecordedOutput::text_out, u"1234", 200 - 50},
        {u"12.5", TRecordedOutput::text_out, u"12.50", 200 - 60},
        {u"1234.5", TRecordedOutput::text_out, u"1,234.50", 200 - 90},
        {u"-5", TRecordedOutput::draw_text, u"-5", -1},
        {u"cat", TRecordedOutput::draw_text, u"cat", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.item));
        const auto drawn = Draw(c.item);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].kind, c.kind);
        EXPECT_EQ(drawn[0].text, c.shown);
        // A right-aligned number is checked by its start, a text by the left edge of its
        // rectangle.
        if (c.x >= 0)
            EXPECT_EQ(drawn[0].x, c.x);
        else
            EXPECT_EQ(drawn[0].rect.Left, 0);
        EXPECT_EQ(drawn[0].align, TA_LEFT);
    }
}

TEST_F(StyledListDrawing, LongPathIsShortenedWithDotsKeepingItsFileName) {
    const auto drawn = Draw(u"/home/reader/corpus/texts/english/novels/emma.txt");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NE(drawn[0].text.find(u"..."), UnicodeString::npos);
    EXPECT_TRUE(drawn[0].text.ends_with(u"emma.txt"));
    // At 10 pixels a character, at most 20 of the path's 49 characters fit into the item.
    EXPECT_LE(static_cast<int>(drawn[0].text.size()) * 10, kItem.Width());
    // The widest text is measured in full, 49 * 10, not as shortened for drawing.
    EXPECT_EQ(box->MaxWidthOfStrings(), 490);
}

TEST_F(StyledListDrawing, IntegersShowNothingForNoValueAndNotApplicableForSentinel) {
    // Two special values are told apart: one leaves the cell blank, the other is written as "n/a"
    // and aligned like a number, at 200 - (30 + 10).
    box->DrawAnInteger(kStyledNoValue, kItem);
    EXPECT_TRUE(canvas.outputs.empty());
    box->DrawAnInteger(kStyledNotApplicable, kItem);
    ASSERT_EQ(canvas.Texts().size(), 1u);
    EXPECT_EQ(canvas.Texts()[0], u"n/a");
    EXPECT_EQ(canvas.outputs.back().x, 200 - 40);
}

TEST_F(StyledListDrawing, SelectedItemIsFilledAndWrittenInTheSelectionColours) {
    box->SetComponentStyle(8);
    box->Items().Add(u"cat");
    box->StandardDrawItem(box.get(), 0, kItem, odSelected);
    ASSERT_FALSE(canvas.outputs.empty());
    // The selection fill must come first and the text last, or the fill would cover the text.
    EXPECT_EQ(canvas.outputs[0].kind, TRecordedOutput::fill_rect);
    EXPECT_EQ(canvas.outputs[0].brush_colour, 0x7BEEFF); // #FFEE7B
    EXPECT_EQ(canvas.outputs.back().font_colour, GetABaseTMSHighlightedTextColour(8));
}

TEST_F(StyledListDrawing, IndexesOutsideTheItemsDrawNothing) {
    box->Items().Add(u"cat");
    // With one item, index 1 is just past the end and -1 is what an empty selection gives.
    box->StandardDrawItem(box.get(), 1, kItem, 0);
    box->StandardDrawItem(box.get(), -1, kItem, 0);
    EXPECT_TRUE(canvas.outputs.empty());
}

TEST(StyledListbox, StyleEightGivesSilverBackgroundAndDullYellowSelection) {
    TestWidgetApplication("styledlist_tests");
    TStyledListbox box(nullptr);
    box.SetComponentStyle(8);
    EXPECT_EQ(box._BackgroundColour(), 0xC0C0C0);
    EXPECT_EQ(box.Color(), 0xC0C0C0);
    EXPECT_EQ(box._SelectedColour(), 0x7BEEFF); // #FFEE7B
    EXPECT_EQ(box._TextColour(), 0);
    EXPECT_EQ(box._SelectedTextColour(), GetABaseTMSHighlightedTextColour(8));
}

TEST(StyledListbox, ControlColourShowsBelowTheLastItemOfATallerBox) {
    TestWidgetApplication("styledlist_tests");
    TStyledListbox box(nullptr);
    box.SetComponentStyle(8);
    // Set after the style, because applying a style sets the control's colour too and would
    // overwrite this one.
    box.SetColor(0x00FF00);
    box.SetItemHeight(16);
    // Three items of 16 pixels take up 48 of the 150, which leaves a wide empty area below them.
    box.Items().SetText(u"cat\r\ndog\r\nemu");
    box.SetBounds(0, 0, 120, 150);
    box.Widget()->show();
    const QImage shot = box.Widget()->grab().toImage();
    const int inside = box.Widget()->width() / 2;
    const TRect last = box.ItemRect(2);
    // Stops the test if the items reach the bottom, since the points read below would then lie on
    // an item.
    ASSERT_LT(last.Bottom + 10, box.ClientHeight());
    // The viewport sits inside the frame; a row near its bottom is below
    // every item.
    EXPECT_EQ(FromQRgb(shot.pixel(inside, shot.height() - 6)), 0x00FF00);
    EXPECT_EQ(FromQRgb(shot.pixel(inside, shot.height() / 2)), 0x00FF00);
    // Near the right edge but level with the last item: the item's own background must reach
    // across the row in the style's colour, not the control's.
    EXPECT_EQ(FromQRgb(shot.pixel(shot.width() - 8, last.Top + 4)), 0xC0C0C0);
}

TEST(StyledListbox, OwnerDrawnFixedUsesAnOwnHandlerInsteadOfTheStandardDrawing) {
    TestWidgetApplication("styledlist_tests");
    test_support::TenPixelMeasuring measuring;
    TRecordingCanvas canvas;
    TStyledListboxOwnerDrawnFixed box(nullptr);
    box.SetItemCanvas(&canvas);
    box.Items().Add(u"cat");
    // Without a handler the call falls back to the standard drawing, which writes the item.
    box.DrawItem(0, Rect(0, 0, 100, 16), 0);
    EXPECT_EQ(canvas.Texts(TRecordedOutput::draw_text), std::vector<UnicodeString>{u"cat"});

    struct Handler {
        int calls = 0;
        void Draw(TWinControl*, int, TRect, TOwnerDrawState) { ++calls; }
    } handler;
    // Once a handler is set it replaces the standard drawing completely, so the canvas must stay
    // empty.
    box.SetOnDrawItem(TDrawItemEvent(&handler, &Handler::Draw));
    canvas.outputs.clear();
    box.DrawItem(0, Rect(0, 0, 100, 16), 0);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_TRUE(canvas.outputs.empty());
    int height = 0;
    box.MyMeasureItem(&box, 0, height);
    EXPECT_GT(height, 0);
    EXPECT_GT(box.ItemHeight(), 0);
}

// Supplies each cell's text as the node's first text plus the column number, so a cell asked for
// with the wrong column shows up in the result.
class TreeTexts : public TObject {
public:
    void GetText(TObject*, TAdvTreeViewNode* node, int column, TAdvTreeViewNodeTextMode,
                 UnicodeString& text) {
        text = node->Texts.empty() ? u"?" : node->Texts[0] + IntToStr(column);
    }
};

TEST(MyAdvTreeView, AllStringsGivesCaptionsThenNumberedTopLevelRowsAndIndentedChildren) {
    TestWidgetApplication("styledlist_tests");
    TMyAdvTreeView tree(nullptr);
    tree.Columns() = {{u"A"}, {u"B"}};
    TAdvTreeViewNode* first = tree.AddNode();
    first->Texts = {u"cat"};
    tree.AddNode(first)->Texts = {u"kitten"};
    tree.AddNode()->Texts = {u"dog"};
    TreeTexts texts;
    const UnicodeString all =
        tree.AllStringsOfTreeview(&tree, TAdvTreeViewGetNodeTextEvent(&texts, &TreeTexts::GetText));
    // Cells are separated by tabs and rows end in CR LF. Top-level rows are numbered from 1; a
    // child has a space in place of a number and is not counted, so "dog" is number 2.
    EXPECT_EQ(all, u"A\tB\r\n1\tcat0\tcat1\r\n \tkitten0\tkitten1\r\n2\tdog0\tdog1\r\n");
}

TEST(MyAdvTreeView, StyleComesFromTheProcessStyle) {
    TestWidgetApplication("styledlist_tests");
    const int saved = Global_TMSStyle;
    Global_TMSStyle = 1;
    TMyAdvTreeView tree(nullptr);
    // The 8 passed here must have no effect: the expected colours are those of style 1, the
    // process-wide one.
    tree.SetComponentStyle(8);
    // The tree has already stored its colours, so the global can be put back before they are
    // checked.
    Global_TMSStyle = saved;
    EXPECT_EQ(tree.Color(), GetABaseTMSBackgroundColour(1));
    EXPECT_EQ(tree.Appearance.BorderColor, GetABaseTMSGradientBackgroundDarkColour(1));
    EXPECT_EQ(tree.Appearance.NodesStrokeColor, GetABaseTMSGradientBackgroundDarkColour(1));
    EXPECT_EQ(tree.Appearance.NodesSelectedFill, GetABaseTMSHighlightBackgroundColour(1));
    EXPECT_EQ(tree.Appearance.ColumnsFill, GetABaseTMSBackgroundColour(1));
    EXPECT_EQ(tree.Appearance.ColumnsGradientFrom, GetABaseTMSGradientBackgroundDarkColour(1));
    EXPECT_EQ(tree.Appearance.ColumnsGradientTo, GetABaseTMSGradientBackgroundLightColour(1));
}

// A recorder of the tree's events.
struct TreeEvents {
    std::vector<int> headings;
    int resized = 0;
    int selections = 0;
    void Heading(TObject*, int column) { headings.push_back(column); }
    void Resized(TObject*) { ++resized; }
    void Selected(TObject*) { ++selections; }
};

TEST(MyAdvTreeView, ReportsHeadingClicksUserResizesAndTheSelectedNodeOfCollapsedTopNodes) {
    TestWidgetApplication("styledlist_tests");
    TMyAdvTreeView tree(nullptr);
    tree.Columns() = {{u"A", 100}, {u"B", 60}};
    TAdvTreeViewNode* first = tree.AddNode();
    first->Texts = {u"cat"};
    TAdvTreeViewNode* kitten = tree.AddNode(first);
    kitten->Texts = {u"kitten"};
    TAdvTreeViewNode* dog = tree.AddNode();
    dog->Texts = {u"dog"};
    TreeEvents events;
    tree.OnHeaderClick = TMethodEvent<TObject*, int>(&events, &TreeEvents::Heading);
    tree.OnColumnResized = TNotifyEvent(&events, &TreeEvents::Resized);
    tree.OnSelectionChange = TNotifyEvent(&events, &TreeEvents::Selected);
    // Fills the inner widget with the top nodes closed. Setting the column widths on the way must
    // not be reported as a resize by the user.
    tree.RefreshCollapsed();
    EXPECT_EQ(tree.ColumnWidth(0), 100);
    EXPECT_EQ(events.resized, 0);
    auto* view = tree.findChild<QTreeWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->topLevelItem(0)->isExpanded());
    tree.ExpandAll();
    EXPECT_TRUE(view->topLevelItem(0)->isExpanded());
    tree.CollapseAll();
    EXPECT_FALSE(view->topLevelItem(0)->isExpanded());

    // Sends the header's own signal, which stands in for a click on the second heading.
    emit view->header()->sectionClicked(1);
    EXPECT_EQ(events.headings, std::vector<int>{1});
    view->header()->resizeSection(0, 80);
    // At least one is asked for, since one change of width may be reported more than once.
    EXPECT_GE(events.resized, 1);

    EXPECT_EQ(tree.SelectedNode(), nullptr);
    // This node lies under a parent that is still collapsed and must be selectable all the same.
    // The two selections give exactly one event each.
    tree.SelectNode(kitten);
    EXPECT_EQ(tree.SelectedNode(), kitten);
    tree.SelectNode(dog);
    EXPECT_EQ(tree.SelectedNode(), dog);
    EXPECT_EQ(events.selections, 2);
}

TEST(MyAdvListView, StyleSetsHeaderColoursAndItemHeightFromTheImageHeight) {
    TestWidgetApplication("styledlist_tests");
    const int saved_style = Global_TMSStyle;
    const int saved_height = Tool_image_basics::GlobalImageHeight;
    // Pairs of image height and expected item height, which fit nine tenths rounded to the
    // nearest: 32 gives 28.8 and so 29, 16 gives 14.4 and so 14.
    const int heights[][2] = {{20, 18}, {32, 29}, {16, 14}};
    for (const auto& h : heights) {
        // The globals are set before the view is made and styled. The 0 passed as its style is
        // overruled by the global 8, as the colours show.
        Global_TMSStyle = 8;
        Tool_image_basics::GlobalImageHeight = h[0];
        TMyAdvListView view(nullptr);
        view.SetComponentStyle(0);
        EXPECT_EQ(view.ItemHeight(), h[1]);
        EXPECT_TRUE(view.OwnerDraw && view.OwnerDrawHeader);
        EXPECT_EQ(view.HeaderColor, GetABaseTMSScrollDarkBackgroundColour(8));
        EXPECT_EQ(view.HeaderFontColor, 0xFFFFFF);
        EXPECT_EQ(view.SelectionColor, GetABaseTMSHighlightBackgroundColour(8));
    }
    Global_TMSStyle = saved_style;
    Tool_image_basics::GlobalImageHeight = saved_height;
}

} // namespace
} // namespace kn
