/*
 * Draws on small bitmaps in memory and reads the pixels back. The shape tests compare single
 * pixels or whole rows written as letters; the text tests compare widths and images with what
 * QFontMetrics and QPainter give for the same font. Text is measured and drawn in several rounds,
 * since results remembered from one round must still be right in the next. The tests count on a
 * newly sized bitmap being white.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/graphics.h"
#include "platform/win/sys_colors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <array>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

// TColor holds red in the lowest byte and blue in the third, the reverse of Qt's 0xRRGGBB.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kWhite = 0xFFFFFF;
// As a brush colour this one paints nothing and leaves the pixels as they were.
constexpr TColor kNone = 0x1FFFFFFF;

// Called by the tests that use fonts, which Qt offers only while a QGuiApplication exists; the
// shape tests do without it.
void NeedApplication() {
    NeedGuiApplication("graphics_test");
}

// One character per pixel of a row: '.' white, 'r' red, 'b' blue, '?' other.
std::string Row(const TCanvas& canvas, int y, int width) {
    std::string row;
    for (int x = 0; x < width; ++x) {
        const TColor c = canvas.Pixel(x, y);
        // Only exact colours get a letter, so an edge blended by smoothing shows up as '?' and
        // fails the comparison.
        row += c == kWhite ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : '?';
    }
    return row;
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrushRightAndBottomExclusive) {
    TBitmap bitmap;
    bitmap.SetSize(7, 6);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = kRed;
    canvas.Brush.Color = kBlue;
    // Covers x from 1 to 5 and y from 1 to 4. The red outline takes the outermost pixels of that
    // area, which leaves x 2 to 4 and y 2 to 3 for the blue filling.
    canvas.Rectangle(1, 1, 6, 5);
    const std::array<const char*, 6> expected = {
        ".......", ".rrrrr.", ".rbbbr.", ".rbbbr.", ".rrrrr.", ".......",
    };
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(Row(canvas, y, 7), expected[y]) << "row " << y;
}

TEST(Canvas, FillRectUsesTheBrushAndNoColourPaintsNothing) {
    TBitmap bitmap;
    bitmap.SetSize(4, 2);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kRed;
    // Right and bottom are exclusive here as well: x 1 and 2 of row 0 alone are painted.
    canvas.FillRect(Rect(1, 0, 3, 1));
    EXPECT_EQ(Row(canvas, 0, 4), ".rr.");
    EXPECT_EQ(Row(canvas, 1, 4), "....");
    canvas.Brush.Color = kNone;
    canvas.FillRect(Rect(0, 0, 4, 2));
    EXPECT_EQ(Row(canvas, 0, 4), ".rr.");
    canvas.Brush.Color = TColor(0xFF00000F); // the button face
    canvas.FillRect(Rect(0, 1, 1, 2));
    // The low byte of the brush colour, 0x0F, is the index of a system colour, which must be
    // looked up when painting.
    EXPECT_EQ(canvas.Pixel(0, 1), TColor(GetSysColor(COLOR_BTNFACE)));
    canvas.Rectangle(2, 0, 2, 2); // no width: nothing
    EXPECT_EQ(Row(canvas, 0, 4), ".rr.");
}

TEST(Canvas, PolygonFillsInsideItsOutline) {
    TBitmap bitmap;
    bitmap.SetSize(9, 9);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.Color = kRed;
    canvas.Brush.Color = kBlue;
    const std::array<TPoint, 3> triangle = {Point(0, 0), Point(8, 0), Point(4, 8)};
    canvas.Polygon(triangle);
    EXPECT_EQ(canvas.Pixel(0, 0), kRed);
    // At y = 2 the slanted sides stand at x = 1 and x = 7, so x = 4 is well inside. The point (0,
    // 8) checked next lies within the triangle's bounding box but outside its sides.
    EXPECT_EQ(canvas.Pixel(4, 2), kBlue);
    EXPECT_EQ(canvas.Pixel(0, 8), kWhite);
}

TEST(Canvas, CopyRectCopiesPixelsBetweenBitmaps) {
    TBitmap source, target;
    source.SetSize(4, 4);
    target.SetSize(4, 4);
    source.Canvas().Brush.Color = kRed;
    source.Canvas().FillRect(Rect(2, 2, 4, 4));
    // The source rectangle starts one row above the red square, so its white row 1 lands in target
    // row 0 and its red row 2 in target row 1. A copy that mixed up the offsets would show here.
    target.Canvas().CopyRect(Rect(0, 0, 2, 2), source.Canvas(), Rect(2, 1, 4, 3));
    EXPECT_EQ(Row(target.Canvas(), 0, 4), "....");
    EXPECT_EQ(Row(target.Canvas(), 1, 4), "rr..");
    // Onto itself.
    source.Canvas().CopyRect(Rect(0, 0, 2, 2), source.Canvas(), Rect(2, 2, 4, 4));
    // The bitmap is read and painted in the same call here, though the two rectangles do not
    // overlap.
    EXPECT_EQ(Row(source.Canvas(), 0, 4), "rr..");
}

TEST(Canvas, TextIsMeasuredAndDrawnInTheFontColour) {
    NeedApplication();
    TBitmap bitmap;
    bitmap.SetSize(60, 30);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.Size = 12;
    EXPECT_GT(canvas.TextWidth(u"mmmm"), canvas.TextWidth(u"m"));
    EXPECT_GT(canvas.TextHeight(u"Xg"), 0);
    canvas.Font.Color = kRed;
    // With a clear brush the text gets no background, so what changes on the bitmap comes from the
    // letters alone.
    canvas.Brush.Style = bsClear;
    canvas.TextOut(2, 2, u"HH");
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            red += canvas.Pixel(x, y) == kRed;
    // Smoothed edges give blends of red and white, so the test asks for some pure red pixels and
    // not for a certain number.
    EXPECT_GT(red, 0);
    EXPECT_EQ(canvas.Pixel(59, 29), kWhite);
}

TEST(Canvas, MeasuredWidthsFollowTheFontWhateverWasMeasuredBefore) {
    NeedApplication();
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas& canvas = bitmap.Canvas();
    struct Case {
        int32_t size;
        TFontStyles style;
    };
    // Size and style change separately and the first font returns at the end. A width remembered
    // without regard to one of the two would come back for the wrong font.
    const Case cases[] = {{10, 0}, {24, 0}, {10, FontStyleBit(fsBold)}, {24, FontStyleBit(fsBold)}, {10, 0}};
    // Twice round, so that the second measures what the first remembered.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            for (const std::u16string text : {u"Wim", u"illicit", u" ", u"Wim"}) {
                canvas.Font.Size = c.size;
                canvas.Font.Style = c.style;
                const QFontMetrics fresh(canvas.Font.ToQFont(), const_cast<QImage*>(&bitmap.Image()));
                TSize measured;
                ASSERT_TRUE(GetTextExtentPoint32W(&canvas, text.data(), static_cast<int32_t>(text.size()),
                                                  &measured));
                // The two ways of measuring have different references: GetTextExtentPoint32W must
                // agree with the screen's metrics, TextWidth with those of the bitmap as paint
                // device. They can differ when the resolutions do, so the two must not be merged.
                const QFontMetrics screen(canvas.Font.ToQFont());
                EXPECT_EQ(measured.cx, screen.horizontalAdvance(QString::fromStdU16String(text)))
                    << c.size << " " << int(c.style);
                EXPECT_EQ(canvas.TextWidth(text), fresh.horizontalAdvance(QString::fromStdU16String(text)))
                    << c.size << " " << int(c.style);
            }
}

// From its second drawing on, a short text is drawn from glyphs kept from
// an earlier shaping. Whatever was drawn before, in whichever font, each
// drawing must paint what the painter's own text drawing paints in the
// canvas's font.
TEST(Canvas, ATextDrawnAgainPaintsWhatThePainterPaintsInTheCanvasFont) {
    NeedApplication();
    struct Font {
        int32_t size;
        TFontStyles style;
    };
    const Font fonts[] = {{10, 0}, {10, FontStyleBit(fsBold)}, {10, FontStyleBit(fsItalic)}, {16, 0}};
    // Covers letter pairs that a font may kern or join, a letter outside ASCII and a single
    // character.
    const std::u16string texts[] = {u"Wim", u"office", u"na\u00EFve", u"x"};
    constexpr int kWidth = 120;
    constexpr int kHeight = 40;
    // Each round draws 4 fonts times 4 texts, so 15 other drawings come between two of the same
    // text and font. The later rounds reach the kept glyphs.
    for (int round = 0; round < 3; ++round)
        for (const Font& font : fonts)
            for (const std::u16string& text : texts) {
                // A new bitmap for each drawing, so that nothing painted earlier can hide a
                // missing glyph.
                TBitmap bitmap;
                bitmap.SetSize(kWidth, kHeight);
                TCanvas& canvas = bitmap.Canvas();
                canvas.Font.Size = font.size;
                canvas.Font.Style = font.style;
                canvas.Font.Color = kRed;
                canvas.Brush.Style = bsClear;
                const TRect clip{0, 0, kWidth, kHeight};
                canvas.ExtTextOut(3, 5, ETO_CLIPPED, &clip, text);

                // QImage's comparison takes the format into account, so this must be the bitmap's
                // own.
                QImage expected(kWidth, kHeight, QImage::Format_RGB32);
                expected.fill(Qt::white);
                {
                    // The inner block ends the painter before the image is compared.
                    QPainter painter(&expected);
                    const QFont qfont = canvas.Font.ToQFont();
                    painter.setFont(qfont);
                    painter.setPen(QColor(255, 0, 0));
                    // QPainter places text by its baseline, ExtTextOut by its top, so the ascent
                    // is added to the 5 used above.
                    painter.drawText(QPointF(3, 5 + QFontMetrics(qfont, &expected).ascent()),
                                     QString::fromStdU16String(text));
                }
                EXPECT_EQ(bitmap.Image(), expected)
                    << "round " << round << ", size " << font.size << ", style " << int(font.style);
                // Without this check the test would also pass if neither side had painted
                // anything.
                QImage blank(kWidth, kHeight, QImage::Format_RGB32);
                blank.fill(Qt::white);
                EXPECT_NE(bitmap.Image(), blank) << round;
            }
}

// Blanks are left out of the painting only where they leave no mark.
TEST(Canvas, BlankTextShowsOnlyItsStrikeOutOrUnderline) {
    NeedApplication();
    struct Case {
        TFontStyles style;
        bool marked;
    };
    // Bold changes the letters but gives a blank no ink, while strike-out and underline run
    // through blanks too.
    const Case cases[] = {{0, false},
                          {FontStyleBit(fsBold), false},
                          {FontStyleBit(fsStrikeOut), true},
                          {FontStyleBit(fsUnderline), true}};
    for (const Case& c : cases) {
        TBitmap bitmap;
        bitmap.SetSize(80, 30);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Font.Size = 14;
        canvas.Font.Style = c.style;
        canvas.Font.Color = kRed;
        canvas.Brush.Style = bsClear;
        const TRect clip{0, 0, 80, 30};
        canvas.ExtTextOut(4, 4, ETO_CLIPPED, &clip, u"     ");
        int marked = 0;
        // Counts every pixel that is not white, so a line drawn in blended shades is found as
        // well.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                marked += canvas.Pixel(x, y) != kWhite;
        EXPECT_EQ(marked > 0, c.marked) << int(c.style);
    }
}

} // namespace
} // namespace kn
