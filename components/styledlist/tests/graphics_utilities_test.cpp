/*
 * Tests drawing helpers by reading single pixels back from small bitmaps, font size arithmetic
 * against fixed numbers, and icon readers against files built byte by byte. The drawing tests lean
 * on new bitmaps being white, so that untouched pixels can be told from painted ones. The
 * IconFiles fixture writes icon files to a temporary folder, either as a bare directory or with
 * pictures, and its tests pass the returned paths on. Tests that measure text or ask a font for
 * its glyphs call NeedApplication first.
 */
#include "components/styledlist/graphics_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/win/instance.h"
#include "platform/win/sys_colors.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// TColor keeps red in the lowest byte and blue in the third, so 0x0000FF is red.
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kNone = 0x1FFFFFFF;

void NeedApplication() {
    TestWidgetApplication("styledlist_tests");
}

// The low byte is red; for the greys used here it stands for all three channels.
std::vector<int> RedsOfRow(const TCanvas& canvas, int y, int width) {
    std::vector<int> reds;
    for (int x = 0; x < width; ++x)
        reds.push_back(canvas.Pixel(x, y) & 0xFF);
    return reds;
}

TEST(Gradient, BandsRunFromColourToColourWithHalvesRoundedToEven) {
    TBitmap bitmap;
    bitmap.SetSize(11, 4);
    // Two steps make three bands: 0, 127.5 rounded to the even 128, and 255. Column 5 lies outside
    // the rectangle and is white in any case.
    MyDrawGradient(bitmap.Canvas(), kBlack, kWhite, 2, Rect(0, 0, 5, 4), true);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RedsOfRow(bitmap.Canvas(), y, 6), (std::vector<int>{0, 0, 128, 128, 255, 255}))
            << "row " << y;

    // 100 steps over 11 pixels come down to 10, giving 11 bands.
    MyDrawGradient(bitmap.Canvas(), kBlack, kWhite, 100, Rect(0, 0, 11, 4), true);
    // Band i has the value 255 * i / 10. Halves go to the even neighbour: 25.5 becomes 26, but
    // 76.5 becomes 76 and 178.5 becomes 178.
    EXPECT_EQ(RedsOfRow(bitmap.Canvas(), 2, 11),
              (std::vector<int>{0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255}));
}

TEST(Gradient, DownwardsAndWithTopAndBottomSwapped) {
    TBitmap bitmap;
    bitmap.SetSize(2, 5);
    // Although top is 5 and bottom 0, black starts at row 0. Five rows don't divide evenly by
    // three bands, which get 2, 2 and 1.
    MyDrawGradient(bitmap.Canvas(), kBlack, kWhite, 2, Rect(0, 5, 2, 0), false);
    std::vector<int> column;
    for (int y = 0; y < 5; ++y)
        column.push_back(bitmap.Canvas().Pixel(1, y) & 0xFF);
    EXPECT_EQ(column, (std::vector<int>{0, 0, 128, 128, 255}));
}

TEST(Gradient, NoHeightDrawsNothingAndNoColourGivesWayToTheOther) {
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TCanvas& canvas = bitmap.Canvas();
    MyDrawGradient(canvas, kRed, kBlue, 3, Rect(0, 2, 4, 2), true);
    EXPECT_EQ(canvas.Pixel(0, 2), kWhite);

    // With no colour at one end, both ends take the other's, which leaves a flat fill.
    MyDrawGradient(canvas, kNone, kBlue, 3, Rect(0, 0, 4, 2), true);
    EXPECT_EQ(canvas.Pixel(0, 0), kBlue);
    EXPECT_EQ(canvas.Pixel(3, 1), kBlue);
    MyDrawGradient(canvas, kRed, kNone, 3, Rect(0, 2, 4, 4), true);
    EXPECT_EQ(canvas.Pixel(3, 3), kRed);

    // System colours are painted as their values.
    const TColor button_face = TColor(0xFF00000F);
    // The low byte of button_face is 15, the index COLOR_BTNFACE. With equal ends the fill is
    // flat, so one pixel is enough to check.
    MyDrawGradient(canvas, button_face, button_face, 2, Rect(0, 0, 4, 4), true);
    EXPECT_EQ(canvas.Pixel(2, 2), TColor(GetSysColor(COLOR_BTNFACE)));
}

TEST(Triangles, PointDownFromTheBaseOrUpToTheTip) {
    TBitmap bitmap;
    bitmap.SetSize(12, 12);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kBlue;
    // The point is the middle of the base, which runs from x 1 to 9 at y 1; the tip lies 8 lower
    // at (5, 9). The outline is red, the inside takes the canvas brush, and the brush must come
    // back unchanged.
    DrawATriangle(canvas, kRed, Point(5, 1), true, 8, 8);
    EXPECT_EQ(canvas.Pixel(1, 1), kRed);  // base corner
    EXPECT_EQ(canvas.Pixel(5, 9), kRed);  // tip
    EXPECT_EQ(canvas.Pixel(5, 3), kBlue); // inside
    EXPECT_EQ(canvas.Pixel(1, 8), kWhite);
    EXPECT_EQ(canvas.Brush.Color, kBlue);

    TBitmap up;
    up.SetSize(12, 12);
    // Pointing up, the same point is the tip, and the base lies 8 below it at y 9.
    DrawATriangle(up.Canvas(), kRed, Point(5, 1), false, 8, 8);
    EXPECT_EQ(up.Canvas().Pixel(5, 1), kRed);
    EXPECT_EQ(up.Canvas().Pixel(1, 9), kRed);
    EXPECT_EQ(up.Canvas().Pixel(1, 1), kWhite);
}

TEST(Triangles, TheSortTriangleSitsInTheBottomRightCorner) {
    NeedApplication();
    TBitmap bitmap;
    bitmap.SetSize(60, 40);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font.Size = 12;
    canvas.Brush.Color = kRed;
    ComputeTriangleAndDrawit(canvas, kRed, Rect(0, 0, 60, 40), true);
    const TSize a = canvas.TextExtent(u"a");
    int red_near_corner = 0, red_elsewhere = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // The allowed corner is one and a half letter widths by half a letter height, plus a
            // pixel. With a letter of 8 by 20 it would start at x 47 and y 29.
            const bool near = x >= 60 - a.cx - a.cx / 2 - 1 && y >= 40 - a.cy / 2 - 1;
            if (canvas.Pixel(x, y) != kRed)
                continue;
            if (near)
                ++red_near_corner;
            else
                ++red_elsewhere;
        }
    EXPECT_GT(red_near_corner, 0);
    EXPECT_EQ(red_elsewhere, 0);
}

TEST(Crown, PointsGoRoundFromBelowWithOddPointsFurtherOut) {
    const struct {
        int i;
        TPoint expected;
    } cases[] = {{0, Point(100, 150)}, {1, Point(160, 100)}, {2, Point(100, 50)}, {3, Point(40, 100)}};
    // Four points lie a quarter turn apart, from below the centre by way of the right. Even ones
    // are 50 away, odd ones 60, a fifth further.
    for (const auto& c : cases)
        EXPECT_EQ(CrownPos(c.i, 4, 50, Point(100, 100)), c.expected) << c.i;
    // With a count of 0 there is no angle to work out, so the centre is the answer.
    EXPECT_EQ(CrownPos(1, 0, 50, Point(7, 8)), Point(7, 8));
}

TEST(FontSizes, PointsAndTenthsOfAMillimetreTruncate) {
    // A point is 1/72 inch, or 254/72 tenths of a millimetre: 12 points make 42.33, cut to 42,
    // with a minus sign.
    const struct { int points, height; } to_height[] = {{12, -42}, {10, -35}, {0, 0}};
    for (const auto& c : to_height)
        EXPECT_EQ(MapFontHeight(c.points), c.height);
    // The way back also cuts: 42 tenths are 11.9 points, giving 11, so a round trip from 12 loses
    // a point. The sign is kept.
    const struct { int height, points; } to_points[] = {{42, 11}, {35, 9}, {-42, -11}};
    for (const auto& c : to_points)
        EXPECT_EQ(MapFontSize(c.height), c.points);
}

TEST(Copies, ARegionGoesToABitmapAndBackOntoAnotherCanvas) {
    TBitmap source;
    source.SetSize(6, 6);
    source.Canvas().Brush.Color = kRed;
    source.Canvas().FillRect(Rect(2, 3, 4, 5));
    TBitmap region;
    // Arguments are left, top, width and height, and the bitmap takes that size. Its column 2 is
    // source column 4, which FillRect leaves out as the right edge, hence white.
    CopyARegionOfCanvasToABitmap(2, 3, 3, 2, region, source.Canvas());
    ASSERT_EQ(region.Width(), 3);
    ASSERT_EQ(region.Height(), 2);
    EXPECT_EQ(region.Canvas().Pixel(0, 0), kRed);
    EXPECT_EQ(region.Canvas().Pixel(2, 0), kWhite);

    TBitmap target;
    target.SetSize(6, 6);
    CopyABitmapToARegionOfCanvas(Rect(4, 4, 6, 6), region, target.Canvas());
    EXPECT_EQ(target.Canvas().Pixel(4, 4), kRed);
    EXPECT_EQ(target.Canvas().Pixel(5, 5), kRed);
    EXPECT_EQ(target.Canvas().Pixel(3, 3), kWhite);
}

TEST(Copies, AMetafileHoldsTheBitmapAtItsSize) {
    TBitmap bitmap;
    bitmap.SetSize(5, 3);
    bitmap.Canvas().Brush.Color = kBlue;
    bitmap.Canvas().FillRect(Rect(4, 2, 5, 3));
    const auto metafile = ConvertBitmapToWindowsMetafile(bitmap);
    EXPECT_EQ(metafile->Width, 5);
    EXPECT_EQ(metafile->Height, 3);
    QImage replay(5, 3, QImage::Format_RGB32);
    // The bitmap holds no black, so white at (0, 0) shows that its background was replayed too,
    // not just the blue pixel.
    replay.fill(Qt::black);
    QPainter painter(&replay);
    painter.drawPicture(0, 0, metafile->Picture);
    painter.end();
    EXPECT_EQ(FromQRgb(replay.pixel(4, 2)), kBlue);
    EXPECT_EQ(FromQRgb(replay.pixel(0, 0)), kWhite);
}

TEST(Glyphs, RangesExpandToTheirCodePointsInOrder) {
    // A range is a first code point and a count: 95 from 32 ends at 32 + 94 = 126.
    const TGlyphRange ascii[] = {{32, 95}};
    const auto list = CharNums16BitViewableInFont(ascii);
    ASSERT_EQ(list->Count(), 95);
    EXPECT_EQ(list->GetAValue(0), 32u);
    EXPECT_EQ(list->GetAValue(94), 126u);

    // Given out of order, the ranges still come back ascending: 65, 0x400, 0x401.
    const TGlyphRange two[] = {{0x400, 2}, {65, 1}};
    const auto sorted = CharNums16BitViewableInFont(two);
    ASSERT_EQ(sorted->Count(), 3);
    EXPECT_EQ(sorted->GetAValue(0), 65u);
    EXPECT_EQ(sorted->GetAValue(2), 0x401u);
}

TEST(Glyphs, TheCanvasFontShowsLatinLetters) {
    NeedApplication();
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    const auto list = CharNums16BitViewableInFont(bitmap.Canvas());
    EXPECT_GE(list->IndexOf(u'A'), 0);
    for (int i = 1; i < list->Count(); ++i)
        ASSERT_LT(list->GetAValue(i - 1), list->GetAValue(i));
}

class IconFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/graphics_utilities_test";
        // Leftovers of a run that ended before TearDown are cleared first.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A width of 0 stands for 256, which a byte can't hold.
    struct Entry {
        uint8_t width;
        uint16_t bits;
    };
    // A header of the given type and count, then the entries' directory.
    UnicodeString Write(const char* name, uint16_t type, uint16_t count, std::vector<Entry> entries) const {
        std::string bytes = {0, 0, char(type & 0xFF), char(type >> 8), char(count & 0xFF), char(count >> 8)};
        for (const Entry& e : entries) {
            // Bytes 8 to 15, the picture's size and offset, stay zero: no picture follows, so
            // these files serve for reading the directory alone.
            std::string entry(16, '\0');
            entry[0] = char(e.width);
            entry[1] = char(e.width);
            entry[4] = 1;
            entry[6] = char(e.bits & 0xFF);
            entry[7] = char(e.bits >> 8);
            bytes += entry;
        }
        const std::string path = folder_ + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so writing is over
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return Utf8ToUtf16(path);
    }
    // An icon file whose entries hold PNG pictures of the given sizes, or,
    // for a negative size, a bare DIB of that size.
    UnicodeString WriteIcon(const char* name, std::vector<int> sizes) const {
        std::vector<std::string> data;
        for (int size : sizes) {
            if (size < 0) {
                // A DIB starts with its header length, 40, where a PNG has its signature; the rest
                // is filler.
                data.push_back(std::string{40, 0, 0, 0} + std::string(60, '\1'));
                continue;
            }
            QImage image(size, size, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            // The length is passed because PNG data holds zero bytes, at which a plain C string
            // would end.
            data.emplace_back(png.constData(), size_t(png.size()));
        }
        auto u16 = [](uint32_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
        auto u32 = [&](uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
        std::string bytes = u16(0) + u16(1) + u16(uint32_t(sizes.size()));
        // Pictures start after the 6-byte header and 16 bytes per entry; with two icons the first
        // is at 38.
        uint32_t offset = uint32_t(6 + 16 * sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            const int side = std::abs(sizes[i]);
            // The directory gets the size without its sign; the mask would turn 256 into 0, as the
            // format wants.
            bytes += std::string{char(side & 0xFF), char(side & 0xFF), 0, 0} + u16(1) + u16(32) +
                     u32(uint32_t(data[i].size())) + u32(offset);
            offset += uint32_t(data[i].size());
        }
        for (const std::string& d : data)
            bytes += d;
        const std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return Utf8ToUtf16(path);
    }
    std::string folder_;
};

TEST_F(IconFiles, AnImageListTakesTheIconsThatHoldTheSize) {
    const std::vector<T2StringAndIntArray> items = {
        {Utf8ToUtf16(folder_ + "/missing.ico"), u"missing", {16}},
        {WriteIcon("both.ico", {32, 16}), u"16 and 32", {16, 32}},
        {WriteIcon("big.ico", {32}), u"no 16 inside", {16, 32}},
        {WriteIcon("dib.ico", {-16}), u"a bare DIB", {16}},
        {WriteIcon("unwanted.ico", {16}), u"not meant for 16", {32}},
    };
    const UnicodeString res = Utf8ToUtf16(folder_ + "/ImageListMain16.res");
    // Answers are indexes into items. Item 0 has no file, 2 lacks a 16 picture, 3 is no PNG and 4
    // doesn't list 16, which leaves 1.
    EXPECT_EQ(SaveImageListFromListOfIconFiles(items, 16, res), (std::vector<int32_t>{1}));
    TImageList list;
    ASSERT_TRUE(list.LoadFromFile(res));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Image(0).height(), 16);

    const UnicodeString none = Utf8ToUtf16(folder_ + "/ImageListMain48.res");
    // No item lists 48, so no resource file is written either.
    EXPECT_TRUE(SaveImageListFromListOfIconFiles(items, 48, none).empty());
    EXPECT_FALSE(FileExists(none));
}

TEST_F(IconFiles, AnswerTheFirstWantedSizeOfEachEntryOfTheBitCount) {
    const int32_t wanted[] = {16, 48, 256};
    EXPECT_EQ(IconsizesInAnIconfile(Write("three.ico", 1, 3, {{16, 32}, {32, 32}, {0, 32}}), 32, wanted),
              (std::vector<int32_t>{16, 256}));
    const std::vector<Entry> entries = {{16, 32}, {32, 32}, {0, 32}, {16, 8}, {16, 32}};
    // Both 32-bit entries of 16 are answered, in file order; 32 isn't wanted, and the 8-bit entry
    // is passed over.
    EXPECT_EQ(IconsizesInAnIconfile(Write("a.ico", 1, 5, entries), 32, wanted),
              (std::vector<int32_t>{16, 256, 16}));
    EXPECT_EQ(IconsizesInAnIconfile(Write("b.ico", 1, 5, entries), 8, wanted), (std::vector<int32_t>{16}));
    // Type 2 marks a cursor file, which gives nothing though its entries would match.
    EXPECT_TRUE(IconsizesInAnIconfile(Write("c.cur", 2, 5, entries), 32, wanted).empty());
    // The count promises more entries than the file holds.
    EXPECT_EQ(IconsizesInAnIconfile(Write("d.ico", 1, 200, {{0, 32}}), 32, wanted),
              (std::vector<int32_t>{256}));
    // A count without entries, like a missing file, gives an empty list.
    EXPECT_TRUE(IconsizesInAnIconfile(Write("e.ico", 1, 1, {}), 32, wanted).empty());
    EXPECT_TRUE(IconsizesInAnIconfile(Utf8ToUtf16(folder_ + "/none.ico"), 32, wanted).empty());
}

TEST(IconSizes, ASizeIsValidWhenTheArrayHoldsIt) {
    const int32_t sizes[] = {16, 32};
    EXPECT_TRUE(DimensionIsInArrayOfValidIconSizes(32, sizes));
    EXPECT_FALSE(DimensionIsInArrayOfValidIconSizes(24, sizes));
    EXPECT_FALSE(DimensionIsInArrayOfValidIconSizes(16, {}));
}

} // namespace
} // namespace kn
