// TMyTextDrawer painting on a real bitmap, positions measured at 10 pixels
// per UTF-16 unit: what it paints, and where it never paints.
#include "genpack1/RTL_and_LTR_Painting_ui.h"
#include "genpack1/tests/recording_canvas.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/graphics.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::TenPixelMeasuring;

constexpr uint32_t kEnglish = 0x0409;
constexpr uint32_t kHebrew = 0x040D;

// Keeps a copy of the unpainted bitmap, so that painting shows up as pixels that differ from it.
class DrawerOnABitmap : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before it can draw text, so this comes first.
        TestWidgetApplication("genpack1_ui_tests");
        bitmap.SetSize(300, 60);
        // A deep copy, which later painting on the bitmap does not reach.
        blank = bitmap.Image().copy();
    }

    // Whether any pixel outside the cell differs from the blank bitmap, and
    // whether any inside does.
    bool ChangedOutside(const TRect& cell) const { return Changed(cell, false); }
    // One changed pixel is enough, so this proves that something was painted but not what.
    bool ChangedInside(const TRect& cell) const { return Changed(cell, true); }

    TRect DrawLine(TMyTextDrawer& drawer, const UnicodeString& line, int32_t midpoint, const TRect& cell,
                   bool highlighted, TKNoutput target, uint32_t lcid = kEnglish) {
        return drawer.DrawConcText(line, midpoint, 3, &bitmap.Canvas(), lcid, nullptr, cell, highlighted,
                                   false, target);
    }

    // No test names it; as a member it stays alive through each whole test and keeps text widths
    // independent of the installed fonts.
    TenPixelMeasuring measuring;
    TBitmap bitmap;
    QImage blank;

private:
    bool Changed(const TRect& cell, bool inside) const {
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                // Right and bottom edges are exclusive: for a cell from 20 to 280, column 279 is
                // inside and 280 outside.
                const bool in_cell = x >= cell.Left && x < cell.Right && y >= cell.Top && y < cell.Bottom;
                if (in_cell == inside && bitmap.Image().pixel(x, y) != blank.pixel(x, y))
                    return true;
            }
        return false;
    }
};

// A midpoint of -1 marks the line as having no search word; even a highlight must then paint no
// background.
TEST_F(DrawerOnABitmap, ALineWithoutASearchWordLeavesTheBitmapUnchanged) {
    TMyTextDrawer drawer;
    DrawLine(drawer, u"the cat sat", -1, Rect(0, 0, 300, 60), true, pra_screen);
    EXPECT_EQ(bitmap.Image(), blank);
}

// The 52 units measure 520 pixels against a cell 260 wide, so the text cannot fit and has to stop
// at the edges.
TEST_F(DrawerOnABitmap, ALineIsPaintedInsideItsCellOnly) {
    const TRect cell = Rect(20, 10, 280, 40);
    for (const uint32_t lcid : {kEnglish, kHebrew}) {
        // Wipes out the previous language's painting. The comparison is still with the copy from
        // SetUp, so the fill must give back the same colour.
        bitmap.Canvas().Brush.Color = 0xFFFFFF;
        bitmap.Canvas().FillRect(Rect(0, 0, 300, 60));
        TMyTextDrawer drawer;
        DrawLine(drawer, u"the cat sat on the long mat by the door of the house", 9, cell, true, pra_screen,
                 lcid);
        EXPECT_TRUE(ChangedInside(cell)) << lcid;
        EXPECT_FALSE(ChangedOutside(cell)) << lcid;
        EXPECT_EQ(bitmap.Canvas().GetTextAlign(), TA_LEFT);
    }
}

// One word of 260 pixels in a cell of 100, with no space to break at; the bitmap has room on both
// sides where spilled text would show.
TEST_F(DrawerOnABitmap, AWordWiderThanItsCellStaysInsideIt) {
    const TRect cell = Rect(50, 10, 150, 30);
    TMyTextDrawer drawer;
    drawer.DrawAChunkofText(u"abcdefghijklmnopqrstuvwxyz", &bitmap.Canvas(), cell, kEnglish, default_aligned,
                            false, false, false, true);
    EXPECT_TRUE(ChangedInside(cell));
    EXPECT_FALSE(ChangedOutside(cell));
    EXPECT_EQ(bitmap.Canvas().GetTextAlign(), TA_LEFT);
}

TEST_F(DrawerOnABitmap, OnThePrinterAHighlightedLineIsPaintedUnselected) {
    const TRect cell = Rect(0, 0, 300, 60);
    TMyTextDrawer drawer;
    DrawLine(drawer, u"the cat sat", 5, cell, false, pra_screen);
    const QImage unselected = bitmap.Image().copy();
    // Painted over the first drawing without clearing, so equality also shows that a repeat leaves
    // no trace.
    DrawLine(drawer, u"the cat sat", 5, cell, true, pra_printer);
    EXPECT_EQ(bitmap.Image(), unselected);
    // Shows that highlighting does change pixels on the screen; otherwise the equality above would
    // prove nothing.
    DrawLine(drawer, u"the cat sat", 5, cell, true, pra_screen);
    EXPECT_NE(bitmap.Image(), unselected);
}

TEST_F(DrawerOnABitmap, ADeletedEntryIsStruckOut) {
    const TRect cell = Rect(0, 0, 300, 60);
    TMyTextDrawer drawer;
    bitmap.Canvas().Font.Size = 20;
    DrawLine(drawer, u"ooo", 1, cell, false, pra_screen);
    const QImage plain = bitmap.Image().copy();
    // Clears the plain text first, so that the strike-out is the only source of a difference.
    bitmap.Canvas().Brush.Color = 0xFFFFFF;
    bitmap.Canvas().FillRect(cell);
    drawer.SetMainFontFaceDeleted(true);
    DrawLine(drawer, u"ooo", 1, cell, false, pra_screen);
    EXPECT_NE(bitmap.Image(), plain);
    // The strike-out must not stay on the canvas font, which later drawing shares.
    EXPECT_EQ(bitmap.Canvas().Font.Style, 0);
}

} // namespace
} // namespace kn
