/*
 * Draws items of a coloured string list into a small bitmap and judges the result by its pixels.
 * Each test fills the list, calls Draw and looks for ink within column ranges, mostly measured
 * with the canvas's own font and not fixed in pixels. Nothing blanks the bitmap between two draws
 * of one test, so a second Draw must paint over what the first left.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/imagelist.h"
#include "tindral/frame/colour_stringlist_displayU.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF; // 0x00BBGGRR
constexpr TColor kBlue = 0xFF0000;
constexpr int kWidth = 240;
constexpr int kHeight = 24;

// Both text entries get one colour and both background entries the other, so the result is the
// same whichever of a pair the drawing uses.
TMyCanvasColourRec Colours(TColor text, TColor background) {
    return TMyCanvasColourRec{{text, text, background, background}};
}

// Whether any pixel of the columns [left, right) differs from white.
bool AnyInk(const TBitmap& bitmap, int left, int right) {
    for (int x = left; x < right; ++x)
        for (int y = 0; y < bitmap.Height(); ++y)
            if (bitmap.Canvas().Pixel(x, y) != kWhite)
                return true;
    return false;
}

int CountOf(const TBitmap& bitmap, TColor colour, int left, int right) {
    int n = 0;
    for (int x = left; x < right; ++x)
        for (int y = 0; y < bitmap.Height(); ++y)
            n += bitmap.Canvas().Pixel(x, y) == colour ? 1 : 0;
    return n;
}

class ColourWideStringListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application before text can be drawn or measured, and the font size must be
        // set before Indent and Space are asked.
        TestWidgetApplication("toolframe_tests");
        bitmap.SetSize(kWidth, kHeight);
        bitmap.Canvas().Font.Size = 10;
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        pictures.Add(red);
    }
    void Draw(int index, int image_index) {
        list.DrawItem(false, bitmap.Canvas(), index, image_index, TRect{0, 0, kWidth, kHeight}, 0,
                      bdLeftToRight);
    }
    int Indent() { return bitmap.Canvas().TextWidth(u"XX"); }
    int Space() { return bitmap.Canvas().TextWidth(u" "); }

    TColourWideStringList list;
    TImageList pictures{16, 16};
    TBitmap bitmap;
};

TEST_F(ColourWideStringListTest, APictureItemDrawsItsPictureWithAnImageListAndItsNumberWithout) {
    list.with_numbers = true;
    list.AddObject(u"", new TColoursHolder(Colours(-2, -2)));
    list.imagelist = &pictures;
    Draw(0, 0);
    // The picture fills the item's height from one space in.
    EXPECT_EQ(bitmap.Canvas().Pixel(Space() + kHeight / 2, kHeight / 2), kRed);
    // The picture is 16 by 16, 256 red pixels at its own size, and the limit is 24 * 24 / 2 = 288,
    // so only an enlarged picture passes.
    EXPECT_GT(CountOf(bitmap, kRed, Space(), Space() + kHeight), kHeight * kHeight / 2);

    list.imagelist = nullptr;
    Draw(0, 0);
    EXPECT_EQ(CountOf(bitmap, kRed, 0, kWidth), 0);
    EXPECT_TRUE(AnyInk(bitmap, Space(), Indent())) << "the number 1 in the margin";
}

TEST_F(ColourWideStringListTest, AnOrdinaryItemDrawsOnlyItsTextAtTheIndentInItsColours) {
    list.with_numbers = true;
    list.imagelist = &pictures;
    list.AddObject(u"abc", new TColoursHolder(Colours(kBlue, -1)));
    Draw(0, 0);
    EXPECT_FALSE(AnyInk(bitmap, 0, Indent())) << "neither picture nor number";
    EXPECT_GT(CountOf(bitmap, kBlue, Indent(), kWidth), 0);
    EXPECT_EQ(CountOf(bitmap, kRed, 0, kWidth), 0);
}

TEST_F(ColourWideStringListTest, ItemsWithoutColoursOrOutOfRangeDrawNothing) {
    list.Add(u"plain");
    // Index 0 exists but holds no colours; -1 and 1 lie on either side of the one-item list.
    for (int index : {0, -1, 1}) {
        Draw(index, 0);
        EXPECT_FALSE(AnyInk(bitmap, 0, kWidth)) << index;
    }
}

TEST_F(ColourWideStringListTest, TabsAreExpandedBeforeDrawing) {
    list.AddObject(u"a\tb", new TColoursHolder(Colours(kBlue, -1)));
    Draw(0, -1);
    // Finds the rightmost inked column by searching from the right edge; a blank bitmap gives -1,
    // which fails the check below.
    const int tabbed_right = [&] {
        for (int x = kWidth - 1; x >= 0; --x)
            if (AnyInk(bitmap, x, x + 1))
                return x;
        return -1;
    }();
    // "a" then three spaces to the next stop, then "b".
    EXPECT_GE(tabbed_right, Indent() + bitmap.Canvas().TextWidth(u"a   "));
}

} // namespace
} // namespace kn
