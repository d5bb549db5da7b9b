// Text output on a canvas: ellipses, alignment, clipping and the brush, with
// a fixed-width measurer so that every position is known in advance.
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/text_canvas.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace text_canvas_test {

constexpr TColor kBlue = 0xFF0000;
constexpr TColor kWhite = 0xFFFFFF;

// 10 pixels for every UTF-16 unit, 12 pixels high.
bool TenPixelMeasurer(HDC, const char16_t*, int32_t count, int32_t max_extent, int32_t* fit,
                      int32_t* partial_extents, TSize* size) {
    size->cx = 10 * count;
    size->cy = 12;
    // The extents are running totals, 10, 20, 30 and so on, not the widths of single units. This
    // output and fit are optional and may be null.
    for (int32_t i = 0; partial_extents != nullptr && i < count; ++i)
        partial_extents[i] = 10 * (i + 1);
    // Counts whole units only and at most those given: 65 pixels hold 6.
    if (fit != nullptr)
        *fit = std::min(count, max_extent / 10);
    return true;
}

class TextCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        NeedGuiApplication("text_canvas_test");
        // The measurer is shared by the process, so the previous one is kept for TearDown to put
        // back. Otherwise later tests would measure with the fixed widths.
        saved_ = TextExtentMeasurer();
        SetTextExtentMeasurer(&TenPixelMeasurer);
        // The bitmap is a member and so is constructed before SetUp runs. It gets its size only
        // here, once the application exists.
        bitmap.SetSize(100, 20);
    }
    void TearDown() override { SetTextExtentMeasurer(saved_); }

    // Columns of row y that are not white, as a string of '.' and '#'.
    std::string Row(int y) const {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x)
            row += bitmap.Canvas().Pixel(x, y) == kWhite ? '.' : '#';
        return row;
    }
    // Looks for ink in every row. It depends on a newly sized bitmap being white all over.
    bool Untouched() const {
        for (int y = 0; y < bitmap.Height(); ++y)
            if (Row(y).find('#') != std::string::npos)
                return false;
        return true;
    }

    TBitmap bitmap;

private:
    TGetTextExtentExPointWFunc saved_ = nullptr;
};

TEST_F(TextCanvas, EllipsesKeepWhatFitsAndPathsKeepTheFileName) {
    struct Case {
        std::u16string text;
        int32_t width;
        uint32_t format;
        std::u16string shown;
    };
    // The dots take 30 pixels of the width: 99 leaves 69, room for 6 letters, and 65 leaves 35,
    // room for 3. At 20 only two dots fit. For paths the last separator and the file name are kept
    // first: 160 holds 16 units, less 9 for "/file.txt" and 3 for the dots, which leaves "/hom".
    // If even that is too wide, the name itself is shortened, as in ".../v...".
    const Case cases[] = {
        {u"abcdefghij", 100, DT_END_ELLIPSIS, u"abcdefghij"},
        {u"abcdefghij", 99, DT_END_ELLIPSIS, u"abcdef..."},
        {u"abcdefghij", 65, DT_END_ELLIPSIS, u"abc..."},
        {u"abcdefghij", 20, DT_END_ELLIPSIS, u".."},
        {u"abcdefghij", 60, 0, u"abcdefghij"},
        {u"/home/user/docs/file.txt", 160, DT_PATH_ELLIPSIS, u"/hom.../file.txt"},
        {u"C:\\data\\deep\\report.txt", 170, DT_PATH_ELLIPSIS, u"C:\\...\\report.txt"},
        {u"/home/user/docs/file.txt", 240, DT_PATH_ELLIPSIS, u"/home/user/docs/file.txt"},
        {u"/a/verylongname.txt", 80, DT_PATH_ELLIPSIS, u".../v..."},
        {u"no-folders-here", 80, DT_PATH_ELLIPSIS, u"no-fo..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DrawTextShown(&bitmap.Canvas(), c.text, c.width, c.format), c.shown)
            << std::string(c.text.begin(), c.text.end()) << " in " << c.width;
}

TEST_F(TextCanvas, ClippedOutputStaysInsideItsRectangle) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kBlue;
    // Spaces leave no ink, so only the brush's background shows. The text would cover columns 5 to
    // 64, but the clip leaves 10 to 29, and nothing below row 11.
    const TRect clip = Rect(10, 0, 30, 12);
    ASSERT_TRUE(canvas.ExtTextOut(5, 0, ETO_CLIPPED, &clip, u"      "));
    EXPECT_EQ(Row(5), std::string(10, '.') + std::string(20, '#') + std::string(70, '.'));
    EXPECT_EQ(Row(15), std::string(100, '.'));
}

TEST_F(TextCanvas, TheTextAlignmentNamesWhichEndTheOutputPointIs) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kBlue;
    // SetTextAlign returns the alignment that was in force before, which is how the next call
    // shows that TA_RIGHT was kept.
    EXPECT_EQ(canvas.SetTextAlign(TA_RIGHT), TA_LEFT);
    // With TA_RIGHT, x is the right end: three spaces are 30 pixels and cover columns 20 to 49.
    // With TA_LEFT below, two spaces from 70 cover 70 to 89.
    canvas.ExtTextOut(50, 0, ETO_RTLREADING, nullptr, u"   ");
    EXPECT_EQ(canvas.SetTextAlign(TA_LEFT), TA_RIGHT);
    canvas.ExtTextOut(70, 0, 0, nullptr, u"  ");
    EXPECT_EQ(Row(5), std::string(20, '.') + std::string(30, '#') + std::string(20, '.') +
                          std::string(20, '#') + std::string(10, '.'));
}

TEST_F(TextCanvas, AClearBrushLeavesTheBackgroundAlone) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kBlue;
    canvas.Brush.Style = bsClear;
    const TRect all = Rect(0, 0, 100, 20);
    // ETO_OPAQUE asks for the whole rectangle to be filled, yet a clear brush must leave even that
    // undone.
    canvas.ExtTextOut(0, 0, ETO_OPAQUE, &all, u"     ");
    TRect r = all;
    canvas.DrawText(u"     ", r, DT_SINGLELINE);
    EXPECT_TRUE(Untouched());
}

TEST_F(TextCanvas, DrawTextAlignsTheShortenedTextAndLeavesTheAlignmentAsItWas) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = kBlue;
    // DT_CALCRECT only measures. The rectangle shrinks from 65 to 60 pixels, the width of
    // "abc...", and the result is the text's height.
    TRect measure = Rect(0, 0, 65, 20);
    EXPECT_EQ(canvas.DrawText(u"abcdefghij", measure, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT), 12);
    EXPECT_EQ(measure, Rect(0, 0, 60, 12));
    EXPECT_TRUE(Untouched());

    // DrawText must place its text by its own flags whatever alignment the canvas has, and leave
    // that alignment in force afterwards.
    canvas.SetTextAlign(TA_RIGHT);
    TRect r = Rect(10, 0, 90, 20);
    // Four spaces are 40 pixels and end at the right edge, 90, so they cover columns 50 to 89.
    // Centring 12 rows in 20 leaves 4 above, which gives rows 4 to 15.
    canvas.DrawText(u"    ", r, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    EXPECT_EQ(canvas.GetTextAlign(), TA_RIGHT);
    EXPECT_EQ(Row(3), std::string(100, '.'));
    EXPECT_EQ(Row(4), std::string(50, '.') + std::string(40, '#') + std::string(10, '.'));
    EXPECT_EQ(Row(15), std::string(50, '.') + std::string(40, '#') + std::string(10, '.'));
    EXPECT_EQ(Row(16), std::string(100, '.'));
}

TEST_F(TextCanvas, WordBreakingFillsEachLineWithTheWordsThatFit) {
    struct Case {
        std::u16string text;
        int width;
        std::vector<UnicodeString> lines;
    };
    // "aaa bbb" needs exactly 70 pixels, so 69 puts each word on its own line. The space at a
    // break is dropped, a line break in the text is kept, and an empty text still gives one empty
    // line.
    const Case cases[] = {
        {u"aaa bbb ccc", 70, {u"aaa bbb", u"ccc"}},   {u"aaa bbb ccc", 69, {u"aaa", u"bbb", u"ccc"}},
        {u"abcdefghij k", 50, {u"abcdefghij", u"k"}}, // a word too wide keeps its own line
        {u"ab\r\ncd ef", 100, {u"ab", u"cd ef"}},     {u"", 50, {u""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordBrokenLines(&bitmap.Canvas(), c.text, c.width), c.lines) << Utf16ToUtf8(c.text);
}

TEST_F(TextCanvas, WordBreakDrawsLineUnderLineInsideTheRectangle) {
    bitmap.SetSize(100, 40);
    // With coloured letters on a clear brush, anything not white is ink from the text.
    bitmap.Canvas().Font.Color = kBlue;
    bitmap.Canvas().Brush.Style = bsClear;
    TRect r{0, 0, 70, 40};
    // At 70 pixels the text breaks into two lines of 12 pixels each, hence 24.
    EXPECT_EQ(bitmap.Canvas().DrawText(u"aaa bbb ccc", r, DT_WORDBREAK | DT_NOPREFIX), 24);
    // The shapes of the letters come from a real font, so the test asks only whether a band of
    // rows has any ink, not where.
    const auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            if (Row(y).find('#') != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 12));
    EXPECT_TRUE(inked(12, 24));
    EXPECT_FALSE(inked(24, 40));
    // One line without the flag.
    bitmap.SetSize(100, 40);
    bitmap.Canvas().Brush.Color = kWhite;
    bitmap.Canvas().Brush.Style = bsSolid;
    // Wipes the ink of the first drawing, which the check of the lower rows would otherwise find.
    bitmap.Canvas().FillRect(TRect{0, 0, 100, 40});
    bitmap.Canvas().Brush.Style = bsClear;
    EXPECT_EQ(bitmap.Canvas().DrawText(u"aaa bbb ccc", r, DT_NOPREFIX), 12);
    EXPECT_FALSE(inked(12, 40));
}

} // namespace text_canvas_test
} // namespace kn
