// The colour-sharing list box: items as drawn, selection by colour, the
// shared array and the private copy, styles and sizes.
#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "genpack1/colour_utils.h"
#include "genpack1/tests/recording_canvas.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/graphics.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

using test_support::TRecordedOutput;
using test_support::TRecordingCanvas;

// Members are destroyed in reverse order, so the box goes before the canvas it was told to draw
// on. Keep the canvas declared above the box.
class ColourSharingListbox : public ::testing::Test {
protected:
    // The application must exist before a widget is made, and the array is copied before any test
    // can sort it.
    void SetUp() override {
        TestWidgetApplication("styledlist_tests");
        shared_ = MyColourArray;
        box = std::make_unique<TColourSharingListbox>(nullptr);
        box->SetItemCanvas(&canvas);
    }
    // The shared array is the program's: put it back as it was.
    void TearDown() override { MyColourArray = shared_; }

    // Earlier output is cleared first, so the answer describes one item. The 300 x 16 rectangle is
    // the one that the expected positions below are reckoned from.
    std::vector<TRecordedOutput> Drawn(int index, TOwnerDrawState state = 0) {
        canvas.outputs.clear();
        box->MyDrawItem(box.get(), index, Rect(0, 0, 300, 16), state);
        return canvas.outputs;
    }

    test_support::TenPixelMeasuring measuring;
    TRecordingCanvas canvas;
    std::unique_ptr<TColourSharingListbox> box;

private:
    TColourNameList shared_;
};

TEST_F(ColourSharingListbox, AnItemShowsItsSwatchNumberHexAndName) {
    ASSERT_EQ(box->Count(), static_cast<int>(MyColourArray.size()));
    box->SetShowText(TShowHexOrDescriptionSet{ts_index, ts_hex, ts_description});
    // Three outputs are expected in painting order: the background fill, the swatch, then one text
    // joining the chosen parts.
    const auto drawn = Drawn(0);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].kind, TRecordedOutput::fill_rect);
    EXPECT_EQ(drawn[0].brush_colour, 0xFFFFFF);
    const TRecordedOutput& swatch = drawn[1];
    EXPECT_EQ(swatch.kind, TRecordedOutput::fill_rect);
    EXPECT_EQ(swatch.brush_colour, MyColourArray[0].colour);
    EXPECT_EQ(swatch.rect.Left, 11);
    EXPECT_EQ(swatch.rect.Top, 1);
    // The swatch takes a quarter of the client width but at most 80 pixels: a width of 200 would
    // give 50, one of 400 gives 80.
    EXPECT_EQ(swatch.rect.Right - swatch.rect.Left, std::min(80, box->ClientWidth() / 4));
    // The number counts from 1 and is padded to three digits. The hex is the colour value with
    // blue first, so the red-first F0F8FF appears as 00FFF8F0.
    EXPECT_EQ(drawn[2].text, u"001 00FFF8F0 AliceBlue");
    EXPECT_EQ(drawn[2].x, swatch.rect.Right + 10);
    EXPECT_EQ(drawn[2].y, 2);
    EXPECT_EQ(drawn[2].brush_style, bsClear);
    EXPECT_EQ(drawn[2].font_colour, 0x000000);

    box->SetShowText(TShowHexOrDescriptionSet{ts_description});
    EXPECT_EQ(Drawn(1).back().text, MyColourArray[1].name);
    // With nothing chosen to show, the text output is left out altogether and the two fills
    // remain.
    box->SetShowText(TShowHexOrDescriptionSet{});
    EXPECT_EQ(Drawn(1).size(), 2u);
    // The index just past the last item draws nothing, not even a background.
    EXPECT_TRUE(Drawn(box->Count()).empty());
}

TEST_F(ColourSharingListbox, ASelectedItemIsFilledAgainInTheSelectedColours) {
    box->SetComponentStyle(8);
    EXPECT_EQ(box->BackgroundColour(), ColourFromRGB(0xC0C0C0));
    EXPECT_EQ(box->SelectedBackgroundColour(), ColourFromRGB(0xFFEE7B));
    EXPECT_EQ(box->SelectedTextColour(), ColourFromRGB(0x000000));
    // The selection fill covers the whole item on top of the ordinary background, so it has to
    // come before the swatch and the text or it would hide them.
    const auto drawn = Drawn(0, odSelected);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].brush_colour, ColourFromRGB(0xC0C0C0));
    EXPECT_EQ(drawn[1].brush_colour, ColourFromRGB(0xFFEE7B));
    EXPECT_EQ(drawn[1].rect, Rect(0, 0, 300, 16));
}

TEST_F(ColourSharingListbox, AColourIsSelectedExactlyOrByTheNearestEntry) {
    const TColor red = ColourFromRGB(0xFF0000);
    // This colour is one step away from pure red in each channel. The nearest entry is selected,
    // and reading the selection back gives the entry's colour, not the one asked for.
    box->SetASelected(ColourFromRGB(0xFE0101));
    EXPECT_EQ(box->SelectedColourName(), u"Red");
    EXPECT_EQ(box->GetASelected(), red);
    box->SetASelected(MyColourArray[5].colour);
    EXPECT_EQ(box->ItemIndex(), 5);
    // An index outside the list answers 0, which is also the value of black, so the answer alone
    // does not show that the index was wrong.
    EXPECT_EQ(box->GetAColour(-1), 0);
    EXPECT_EQ(box->GetAColour(box->Count()), 0);
}

TEST_F(ColourSharingListbox, APrivateCopySortsAloneAndTheSharedArraySortsForAll) {
    const TColourNameList before = MyColourArray;
    // Both boxes start on the shared array, so the second one can show whether a sort reaches
    // beyond the box that asked for it.
    TColourSharingListbox other(nullptr);
    EXPECT_FALSE(box->Sorted());

    // From here the box works on its own copy. Sorting puts black first in the copy, while the
    // shared array must keep its order entry by entry.
    box->SetUseSharedArray(false);
    box->SortTheColours(stLuminance);
    EXPECT_EQ(box->GetAColour(0), 0x000000);
    EXPECT_EQ(MyColourArray.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(MyColourArray[i].colour, before[i].colour) << i;
    // A private sort does not count as sorted. Going back to the shared array shows the old first
    // colour again.
    EXPECT_FALSE(box->Sorted());
    box->SetUseSharedArray(true);
    EXPECT_EQ(box->GetAColour(0), before[0].colour);

    // This sort changes the shared array itself, so the first box sees black first without having
    // been told to sort.
    other.SortTheColours(stLuminance);
    EXPECT_TRUE(other.Sorted());
    EXPECT_EQ(box->GetAColour(0), 0x000000);
    // Equal luminances may stand side by side, hence less-or-equal.
    for (int i = 1; i < box->Count(); ++i)
        ASSERT_LE(ColourLuminance(box->GetAColour(i - 1)), ColourLuminance(box->GetAColour(i))) << i;
}

TEST_F(ColourSharingListbox, SizesFollowTheScaleOnlyWhenItChanges) {
    // The normal height of 16 becomes 16 * 1.5 = 24.
    box->CorrectForScreenResolucao(1.5);
    EXPECT_EQ(box->ItemHeight(), 24);
    // A height set by hand survives a second call with the same scale, since only a changed scale
    // works the sizes out again. Going to 1.0 then replaces the 5 with 16.
    box->SetItemHeight(5);
    box->CorrectForScreenResolucao(1.5);
    EXPECT_EQ(box->ItemHeight(), 5);
    box->CorrectForScreenResolucao(1.0);
    EXPECT_EQ(box->ItemHeight(), 16);
    EXPECT_EQ(box->Width(), 80);
    EXPECT_EQ(box->Height(), 70);
}

TEST_F(ColourSharingListbox, TheDefaultColourIsMarkedWithALightenedDot) {
    // A real bitmap is used here because the dot is checked by its pixels, not by recorded calls.
    TBitmap bitmap;
    bitmap.SetSize(300, 16);
    box->SetItemCanvas(&bitmap.Canvas());
    box->SetComponentStyle(7);
    box->SetDefaultColour(MyColourArray[3].colour);
    box->MyDrawItem(box.get(), 3, Rect(0, 0, 300, 16), 0);
    const TColor dot = HighLightColor(ColourFromRGB(0xFFEE7B), 19);
    // The dot lies left of the swatch, which starts at 11, so the point at 5 hits the dot and the
    // one at 15 the swatch.
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 7), dot);
    EXPECT_EQ(bitmap.Canvas().Pixel(15, 8), MyColourArray[3].colour);

    // The next item is drawn over the same bitmap. Its background fill must wipe out the dot,
    // leaving white where the dot was.
    box->MyDrawItem(box.get(), 4, Rect(0, 0, 300, 16), 0);
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 7), ColourFromRGB(0xFFFFFF));
}

} // namespace
} // namespace kn

namespace kn {
namespace {

// No combo is made here, because some tests replace the shared array first and the combo takes its
// items from that. Each combo is local to its test and is gone before the array is put back.
class ColourSharingCombo : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("styledlist_tests");
        shared_ = MyColourArray;
    }
    void TearDown() override { MyColourArray = shared_; }

    test_support::TenPixelMeasuring measuring;

private:
    TColourNameList shared_;
};

TEST_F(ColourSharingCombo, LightSwatchesHaveABlackFrameAndDarkOnesAWhiteFrameOnlyWhenSelected) {
    // The values lie on both sides of the limit. The light one has its red byte at C1 and expects
    // the black frame, while the edge one has all three bytes at exactly C0 and is treated as
    // dark.
    constexpr TColor light = 0x0000C1, dark = 0x1E140A, edge = 0xC0C0C0;
    MyColourArray = {{light, u"light"}, {dark, u"dark"}, {edge, u"edge"}};
    TColourSharingCombo combo(nullptr);
    ASSERT_EQ(combo.Items().Count(), 3);
    struct Case {
        int index;
        TOwnerDrawState state;
        TColor frame;
    };
    // An unselected dark swatch is framed in its own colour, so no frame is seen. White appears
    // when it is selected, and black stays black in both states.
    const Case cases[] = {{0, 0, 0x000000}, {0, odSelected, 0x000000},
                          {1, 0, dark},     {1, odSelected, 0xFFFFFF},
                          {2, 0, edge},     {2, odSelected, 0xFFFFFF}};
    for (const auto& c : cases) {
        TRecordingCanvas canvas;
        // An odd brush colour is set beforehand so that the last check can tell that it is back in
        // place when the name is written.
        canvas.SetBrushColor(0x123456);
        combo.SetItemCanvas(&canvas);
        combo.DrawItem(c.index, Rect(0, 0, 200, 20), c.state);
        // The seven outputs are the item's fill, the swatch, four frame sides and the name.
        ASSERT_EQ(canvas.outputs.size(), 7u);
        EXPECT_EQ(canvas.outputs[0].rect, Rect(0, 0, 200, 20));
        EXPECT_EQ(canvas.outputs[1].rect, Rect(1, 1, 19, 19));
        EXPECT_EQ(canvas.outputs[1].brush_colour, MyColourArray[c.index].colour);
        for (int side = 2; side < 6; ++side)
            EXPECT_EQ(canvas.outputs[side].brush_colour, c.frame) << c.index << " " << int(c.state);
        EXPECT_EQ(canvas.outputs[6].text, MyColourArray[c.index].name);
        EXPECT_EQ(canvas.outputs[6].x, 24);
        // A text 12 high is centred in the 20 pixels: (20 - 12) / 2 = 4.
        EXPECT_EQ(canvas.outputs[6].y, 4);
        EXPECT_EQ(canvas.outputs[6].brush_colour, 0x123456);
    }
}

TEST_F(ColourSharingCombo, TheLabelStandsWhereItsPositionSays) {
    TColourSharingCombo combo(nullptr);
    // Left 100, top 50, 120 wide and 22 high: the table's numbers below follow from these.
    combo.SetBounds(100, 50, 120, 22);
    EXPECT_EQ(combo.GetLabelCaption(), u"");
    combo.SetLabelCaption(u"Colour");
    ASSERT_NE(combo.Label(), nullptr);
    struct Case {
        TLabelPosition position;
        int top, left;
    };
    // The label is 60 by 12; the margin 4.
    const Case cases[] = {
        {lpLeftTop, 50, 36},        {lpLeftCenter, 55, 36},     {lpLeftBottom, 60, 36},
        {lpTopLeft, 34, 100},       {lpBottomLeft, 76, 100},    {lpLeftTopLeft, 50, 96},
        {lpLeftCenterLeft, 55, 96}, {lpLeftBottomLeft, 60, 96}, {lpTopCenter, 34, 130},
        {lpBottomCenter, 76, 130},
    };
    // On the left the label starts at 100 - 60 - 4 = 36, above at 50 - 12 - 4 = 34, below at 50 +
    // 22 + 4 = 76. Centred, it gets top 50 + (22 - 12) / 2 = 55 or left 100 + (120 - 60) / 2 =
    // 130. The three positions at 96 subtract the margin but not the label's width.
    for (const auto& c : cases) {
        combo.SetLabelPosition(c.position);
        EXPECT_EQ(combo.Label()->Top(), c.top) << int(c.position);
        EXPECT_EQ(combo.Label()->Left(), c.left) << int(c.position);
    }
    // A shown box takes its label along when it moves.
    combo.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    // The attribute lets the widget count as shown without a window appearing on the screen.
    combo.Widget()->show();
    combo.SetLabelPosition(lpTopLeft);
    combo.SetBounds(10, 80, 120, 22);
    EXPECT_EQ(combo.Label()->Top(), 80 - 12 - 4);
    EXPECT_EQ(combo.Label()->Left(), 10);
    EXPECT_EQ(combo.GetLabelCaption(), u"Colour");
}

TEST_F(ColourSharingCombo, ColoursAreSelectedAndSortedLikeTheListBoxs) {
    TColourSharingCombo combo(nullptr);
    EXPECT_EQ(combo.Items().Count(), static_cast<int>(MyColourArray.size()));
    combo.SetSelected(ColourFromRGB(0x0000FE));
    EXPECT_EQ(combo.SelectedColourName(), u"Blue");
    EXPECT_EQ(combo.GetSelected(), ColourFromRGB(0x0000FF));

    // Noted before the sort, to prove that sorting the private copy leaves the shared array alone.
    const TColor first = MyColourArray[0].colour;
    combo.SetUseSharedArray(false);
    combo.SortTheColours(stLuminance);
    EXPECT_EQ(combo.GetAColour(0), 0x000000);
    EXPECT_EQ(MyColourArray[0].colour, first);
}

TEST_F(ColourSharingCombo, TheClosedBoxShowsTheChosenColourAndNothingWhenNoneIsChosen) {
    MyColourArray = {{0x00FF00, u"green"}, {0xFF0000, u"blue"}};
    TColourSharingCombo combo(nullptr);
    combo.SetBounds(0, 0, 160, 24);
    combo.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    combo.Widget()->show();
    // Renders the closed box and counts exact matches, so blended pixels at the edges of the
    // swatch are left out.
    const auto pixels_of = [&](TColor colour) {
        const QImage face = combo.Widget()->grab().toImage();
        int count = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                count += FromQRgb(face.pixel(x, y)) == colour ? 1 : 0;
        return count;
    };
    combo.SetSelectedColour(0xFF0000);
    EXPECT_GT(pixels_of(0xFF0000), 40);
    EXPECT_EQ(pixels_of(0x00FF00), 0);
    combo.SetSelectedColour(0x00FF00);
    EXPECT_GT(pixels_of(0x00FF00), 40);
    // Choosing nothing must clear the face as well, so neither the last colour nor the one before
    // may remain.
    combo.SetItemIndex(-1);
    EXPECT_EQ(pixels_of(0x00FF00), 0);
    EXPECT_EQ(pixels_of(0xFF0000), 0);
}

TEST_F(ColourSharingCombo, ItemsArePaintedThroughTheBoxsCanvas) {
    MyColourArray = {{0x00FF00, u"green"}};
    TColourSharingCombo combo(nullptr);
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        combo.PaintItem(painter, 0, QRect(0, 0, 200, 20), 0);
    }
    EXPECT_EQ(FromQRgb(image.pixel(10, 10)), 0x00FF00);
    // The corner of the swatch belongs to its frame, which is black because this green counts as
    // light.
    EXPECT_EQ(FromQRgb(image.pixel(1, 1)), 0x000000);
}

} // namespace
} // namespace kn
