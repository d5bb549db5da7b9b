// The word cloud's layout on a canvas of pixels kept in memory, whose text
// is measured by a fixed rule: a word's box, its font size and colour, where
// it lands and what the mouse finds there are all known in advance.
#include "core/devodore_stuff/word_cloud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kn {
namespace {

// Red sits in the lowest byte and blue in the third, so RGB(255, 255, 0) is 0x00FFFF. With parts
// from 0 to 255 the result stays within 0xFFFFFF and cannot equal the -1 that Pixel gives outside
// the canvas.
constexpr TColor RGB(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}
constexpr TColor kBackground = RGB(250, 250, 250);
constexpr TColor kFill = RGB(255, 255, 0);
constexpr TColor kPen = RGB(200, 0, 0);
constexpr TColor kWord = RGB(0, 0, 0);
constexpr TColor kGrey = RGB(112, 128, 144);

// Holds a copied piece of the canvas row by row, so pixel (x, y) is at y * width + x. NewBitmap
// hands it out empty; CopyToBitmap sets the size and the pixels together, and the two must agree
// for BrushCopy's indexing.
class TPixelBitmap : public TCloudBitmap {
public:
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    int32_t width = 0, height = 0;
    std::vector<TColor> pixels;
};

struct TTextDrawn {
    int32_t x, y;
    std::u16string text;
    int32_t size;
    TColor colour;
};
struct TShapeDrawn {
    std::string kind;
    TRect rect;
};

// Text of n characters at s points is n * s * 3 / 5 pixels wide and
// s * 4 / 3 high, inked over its whole box.
class TPixelCanvas : public TCloudCanvas {
public:
    // The width is widened to size_t before it is multiplied, so the product is not computed in 32
    // bits. The canvas starts wholly in kBackground, the colour the tests take for an untouched
    // pixel.
    TPixelCanvas(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * h, kBackground) {}

    int32_t PixelsPerInchY() const override { return 96; }
    void SetFontSize(int32_t points) override { font_size = points; }
    void SetFontColor(TColor colour) override { font_colour = colour; }
    // The divisions round down: four characters at 13 points are 4 * 13 * 3 / 5 = 31 wide and 13 *
    // 4 / 3 = 17 high. TextOut measures through here too, so the counter equals the layout's own
    // measurements just as long as nothing has been drawn.
    TSize TextExtent(std::u16string_view text) const override {
        ++measured;
        return TSize{int32_t(text.size()) * font_size * 3 / 5, font_size * 4 / 3};
    }
    // The first value is the height TextExtent gives at the same size; the other two stay fixed
    // whatever the size.
    bool FontMetrics(TCloudFontMetrics& metrics) const override {
        metrics = {font_size * 4 / 3, 2, 1};
        return true;
    }
    // Choosing a colour makes the brush solid again, so a clear brush has to be asked for after
    // its colour. SetBrushStyle leaves the colour alone.
    void SetBrushColor(TColor colour) override {
        brush = colour;
        brush_clear = false;
    }
    TColor BrushColor() const override { return brush; }
    void SetBrushStyle(TBrushStyle style) override { brush_clear = style == bsClear; }
    void SetPenColor(TColor colour) override { pen = colour; }
    // The record keeps the size and colour in force at the call, since both change from word to
    // word. The whole box is then painted in the font colour, without gaps between letters.
    void TextOut(int32_t x, int32_t y, std::u16string_view text) override {
        texts.push_back({x, y, std::u16string(text), font_size, font_colour});
        const TSize size = TextExtent(text);
        Paint(Rect(x, y, x + size.cx, y + size.cy), font_colour);
    }
    void FillRect(const TRect& rect) override {
        if (!brush_clear)
            Paint(rect, brush);
    }
    // Frames and ellipses are noted but leave the pixels alone, whereas Rectangle and RoundRect
    // also fill their box through FillRect and so paint nothing with a clear brush. No outline in
    // the pen's colour is painted by any of them.
    void FrameRect(const TRect& rect, TColor) override { shapes.push_back({"frame", rect}); }
    void Rectangle(const TRect& rect) override {
        shapes.push_back({"rectangle", rect});
        FillRect(rect);
    }
    void RoundRect(const TRect& rect, int32_t, int32_t) override {
        shapes.push_back({"roundrect", rect});
        FillRect(rect);
    }
    void Ellipse(const TRect& rect) override { shapes.push_back({"ellipse", rect}); }
    void SetPixel(int32_t x, int32_t y, TColor colour) override { Paint(Rect(x, y, x + 1, y + 1), colour); }
    std::unique_ptr<TCloudBitmap> NewBitmap() override { return std::make_unique<TPixelBitmap>(); }
    // An inverted rectangle gives an empty bitmap instead of a huge size. Parts of the source
    // beyond the canvas are stored as -1, because they are read through Pixel.
    void CopyToBitmap(const TRect& source, TCloudBitmap& bitmap) override {
        auto& b = static_cast<TPixelBitmap&>(bitmap);
        b.width = std::max(source.Width(), 0);
        b.height = std::max(source.Height(), 0);
        b.pixels.assign(size_t(b.width) * b.height, 0);
        for (int32_t y = 0; y < b.height; ++y)
            for (int32_t x = 0; x < b.width; ++x)
                b.pixels[size_t(y) * b.width + x] = Pixel(source.Left + x, source.Top + y);
    }
    // Colours made by RGB lie below the value passed as the one to swap, so BrushCopy replaces
    // none of them and the pixels come back as they were taken. The source has the size of dest
    // and starts at the bitmap's corner.
    void CopyFromBitmap(const TCloudBitmap& bitmap, const TRect& dest) override {
        BrushCopy(dest, bitmap, Rect(0, 0, dest.Width(), dest.Height()), 0x1FFFFFFF);
    }
    // Copies one to one without stretching: dest gives the extent, source just its top left
    // corner, and copying ends at the bitmap's right and bottom edges. Pixels of the swapped
    // colour take the brush colour, clear or not, which is how a box can change its background
    // while its letters stay.
    void BrushCopy(const TRect& dest, const TCloudBitmap& bitmap, const TRect& source,
                   TColor swapped) override {
        const auto& b = static_cast<const TPixelBitmap&>(bitmap);
        for (int32_t y = 0; y < dest.Height() && source.Top + y < b.height; ++y)
            for (int32_t x = 0; x < dest.Width() && source.Left + x < b.width; ++x) {
                TColor c = b.pixels[size_t(source.Top + y) * b.width + source.Left + x];
                Paint(Rect(dest.Left + x, dest.Top + y, dest.Left + x + 1, dest.Top + y + 1),
                      c == swapped ? brush : c);
            }
    }
    // Nothing reaches the disk; the pixels are kept under the file name for a test to compare, and
    // a second save under the same name replaces the first.
    bool SaveBitmap(const TCloudBitmap& bitmap, const UnicodeString& file_name) override {
        saved[file_name] = static_cast<const TPixelBitmap&>(bitmap).pixels;
        return true;
    }

    // Outside the canvas the answer is -1, which matches no colour made by RGB, so CountInside may
    // be given a rectangle that sticks out.
    TColor Pixel(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * width + x] : -1;
    }
    // Right and Bottom are excluded, as in Paint, so a rectangle from 2 to 5 covers three columns.
    int32_t CountInside(const TRect& r, TColor colour) const {
        int32_t n = 0;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                n += Pixel(x, y) == colour ? 1 : 0;
        return n;
    }
    // Gives the earliest drawing of a text, which matters because the first rows are drawn twice.
    // The pointer leads into texts, so it may dangle once another TextOut makes the vector grow.
    const TTextDrawn* FirstText(std::u16string_view text) const {
        for (const TTextDrawn& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

    int32_t width, height;
    std::vector<TColor> pixels;
    int32_t font_size = 8;
    TColor font_colour = 0;
    TColor brush = 0xFFFFFF;
    bool brush_clear = false;
    TColor pen = 0;
    // Mutable because TextExtent is const and still has to count its calls.
    mutable int32_t measured = 0;
    std::vector<TTextDrawn> texts;
    std::vector<TShapeDrawn> shapes;
    std::map<UnicodeString, std::vector<TColor>> saved;

private:
    // Every write to the canvas after its construction goes through here. Clipping to the canvas
    // keeps the index in range for words and boxes that reach over an edge.
    void Paint(const TRect& r, TColor colour) {
        for (int32_t y = std::max(r.Top, 0); y < std::min(r.Bottom, height); ++y)
            for (int32_t x = std::max(r.Left, 0); x < std::min(r.Right, width); ++x)
                pixels[size_t(y) * width + x] = colour;
    }
};

// A stem with letters after it.
std::u16string Word(std::u16string stem, std::initializer_list<char16_t> letters) {
    for (const char16_t letter : letters)
        stem.push_back(letter);
    return stem;
}

// A list's cloud feed: row i + 1 as source number, then the empty datum;
// it counts how often it was asked.
struct TFeed {
    std::vector<std::pair<std::u16string, int32_t>> rows;
    int32_t next = 0;
    int32_t asked = 0;
    // Numbering starts at 1 because 0 marks a free block in the grid and an empty find in ItemAt.
    // Calls past the last row are counted as well, so asked can exceed the number of rows.
    TWordFreqAndSourceNum Next() {
        ++asked;
        TWordFreqAndSourceNum datum;
        if (next < int32_t(rows.size()))
            datum = {rows[next].first, rows[next].second, next + 1};
        ++next;
        return datum;
    }
};

// Each test fills feed.rows, then calls Cloud, then Draw. The rows must come first because Cloud
// passes on their count, and the cloud reads them through a lambda that holds the fixture, so it
// must not outlive it.
class WordCloud : public testing::Test {
protected:
    // A cloud of the feed on a w x h canvas, with full-size boxes.
    std::unique_ptr<TWordCloud> Cloud(int32_t w, int32_t h) {
        // A second call replaces the canvas, so records and pointers from an earlier drawing must
        // not be used after it.
        canvas = std::make_unique<TPixelCanvas>(w, h);
        auto cloud = std::make_unique<TWordCloud>(w, h, [this] { return feed.Next(); });
        cloud->SetListItemsCount(int32_t(feed.rows.size()));
        cloud->CloudSettings.horz_squeeze = 1;
        cloud->CloudSettings.vert_squeeze = 1;
        cloud->CloudSettings.output_case = as_it_comes_output;
        cloud->scrollbox_background_colour = kBackground;
        cloud->shapefillcolour = kFill;
        cloud->pencolour = kPen;
        cloud->wordcolour = kWord;
        return cloud;
    }
    // Rewinding the feed makes each drawing start at row 1 and lets asked count this drawing
    // alone. The framing rectangle goes first, which is why it is the first entry in shapes.
    void Draw(TWordCloud& cloud) {
        feed.next = 0;
        feed.asked = 0;
        cloud.DisplayFramingRect(*canvas);
        cloud.DisplayTheWords(*canvas);
    }
    // The pixel in the middle of a block.
    static int32_t Px(int32_t block) { return block * 3 + 1; }

    TFeed feed;
    std::unique_ptr<TPixelCanvas> canvas;
};

// The expected sizes fit 40 points plus 5 for each doubling. At 960 pixels 1800 items are needed,
// and 100 get there in five doublings: 65. At 96 pixels there are 4 quarter inches and 180 are
// needed, so one doubling gives 45. Zero would stay zero however often it doubled; it has its own
// size, 120.
TEST_F(WordCloud, TheLargestFontGrowsWithTheAreaAndShrinksWithTheItems) {
    struct Case {
        int32_t height, items, max_font;
    };
    // 960 pixels at 96 dpi are 40 quarter inches: 100 items double to 3200
    // before 45 per quarter inch is reached.
    for (const Case& c : {Case{960, 100, 65}, Case{960, 1800, 40}, Case{960, 2000, 40}, Case{96, 100, 45},
                          Case{960, 0, 120}, Case{960, 5000, 40}}) {
        // No word is drawn here, so the cloud gets no feed.
        TWordCloud cloud(300, c.height, nullptr);
        cloud.SetListItemsCount(c.items);
        cloud.ComputeFontScale(96);
        EXPECT_EQ(cloud.max_font_size, c.max_font) << c.height << " " << c.items;
    }
}

TEST_F(WordCloud, FontSizesSpreadTheFrequencyRangeFromTheSmallestSizeUp) {
    // The two computed letters are the remainder and the quotient of f by 26, so all 57 words
    // differ and FirstText finds the right one. Frequency f stands at index 57 - f.
    for (int32_t f = 57; f >= 1; --f)
        feed.rows.push_back({Word(u"w", {char16_t(u'A' + f % 26), u'x', char16_t(u'a' + f / 26)}), f});
    auto cloud = Cloud(3000, 960);
    Draw(*cloud);
    EXPECT_EQ(cloud->min_freq, 1);
    EXPECT_EQ(cloud->max_freq, 57);
    EXPECT_EQ(cloud->max_font_size, 65);
    // Frequencies 1 to 57 and sizes 9 to 65 both span 56 steps, so each step of frequency adds one
    // point: 9 + 29 = 38 for frequency 30.
    EXPECT_EQ(cloud->FontSizeFor(30), 38);
    EXPECT_EQ(cloud->FontSizeFor(57), 65);
    EXPECT_EQ(cloud->FontSizeFor(1), 9);
    EXPECT_EQ(cloud->FontSizeFor(500), 65) << "never above the largest size";
    const TTextDrawn* thirty = canvas->FirstText(feed.rows[57 - 30].first);
    ASSERT_NE(thirty, nullptr);
    EXPECT_EQ(thirty->size, 38);
}

TEST_F(WordCloud, DataWithoutFrequenciesDrawNothing) {
    feed.rows = {{u"kite", 0}, {u"wind", 0}, {u"rain", -3}};
    // Runs once with the top of the range at 0 and once with it set, since the range decides how
    // the feed is read. The grid must stay empty too, or the mouse would find words that were not
    // drawn.
    for (int32_t max_freq : {0, 10}) {
        auto cloud = Cloud(300, 300);
        cloud->max_freq = max_freq;
        Draw(*cloud);
        EXPECT_TRUE(canvas->texts.empty()) << max_freq;
        for (const auto& column : cloud->occupied)
            EXPECT_TRUE(std::all_of(column.begin(), column.end(), [](int32_t s) { return s == 0; }));
    }
}

TEST_F(WordCloud, WithoutARangeTheMostFrequentWordTakesTheMiddleWhateverTheListsOrder) {
    feed.rows = {{u"aa", 2}, {u"kite", 13}, {u"bb", 1}};
    auto cloud = Cloud(600, 600);
    Draw(*cloud);
    // The grid holds source numbers, so 2 means the second row, \"kite\", whose 13 is the highest
    // frequency.
    EXPECT_EQ(cloud->occupied[cloud->midblock.X][cloud->midblock.Y], 2);

    // With the range given, the list's order: its first row is placed first.
    auto ranged = Cloud(600, 600);
    ranged->min_freq = 1;
    ranged->max_freq = 13;
    Draw(*ranged);
    EXPECT_EQ(ranged->occupied[ranged->midblock.X][ranged->midblock.Y], 1);
}

TEST_F(WordCloud, TheWordUnderTheMouseIsLitAndTheLightMovesOnTheNextCall) {
    feed.rows = {{u"kite", 13}, {u"wind", 5}};
    auto cloud = Cloud(600, 600);
    Draw(*cloud);
    const TPoint mid = cloud->midblock;
    const std::vector<TColor> before = canvas->pixels;

    ASSERT_EQ(cloud->ItemAt(*canvas, Px(mid.X), Px(mid.Y)), 1);
    // Taken as a copy, because the next ItemAt that lights a word changes saved_rect.
    const TRect lit = cloud->saved_rect;
    EXPECT_GT(lit.Width(), 0);
    EXPECT_LE(lit.Left, Px(mid.X));
    EXPECT_GE(lit.Right, Px(mid.X) - 1);
    EXPECT_GT(canvas->CountInside(lit, kFill), 0) << "the background of the box lights up";
    EXPECT_EQ(canvas->CountInside(lit, kBackground), 0);

    // Find a block of the other word and move there.
    TPoint other{-1, -1};
    // The break leaves just the inner loop; the test on other.X is what ends the outer one.
    for (int32_t x = 0; x < cloud->blocks_horiz && other.X < 0; ++x)
        for (int32_t y = 0; y < cloud->blocks_vert; ++y)
            if (cloud->occupied[x][y] == 2) {
                other = Point(x, y);
                break;
            }
    ASSERT_GE(other.X, 0);
    EXPECT_EQ(cloud->ItemAt(*canvas, Px(other.X), Px(other.Y)), 2);
    EXPECT_EQ(canvas->CountInside(lit, kFill), 0) << "the first box is as it was";
    EXPECT_GT(canvas->CountInside(cloud->saved_rect, kFill), 0);

    // Empty parts, and pixels outside the grid, find nothing and put it out.
    EXPECT_EQ(cloud->ItemAt(*canvas, 1, 1), 0);
    // Comparing the whole canvas shows that both lit boxes were put back exactly, not merely that
    // the fill colour is gone.
    EXPECT_EQ(canvas->pixels, before);
    // A pixel left of or above the grid is not on its first block.
    cloud->occupied[0][0] = 7;
    // The corner block must first be seen to answer, or the zeros below would prove nothing.
    ASSERT_EQ(cloud->ItemAt(*canvas, 1, 1), 7);
    // Division in C++ rounds towards zero, so -1 / 3 and -2 / 3 are both 0 and a plain division
    // would land on the first block. Pixel 600 falls in block 200, one past the last of the 200
    // blocks.
    for (const TPoint p : {Point(-1, 1), Point(1, -2), Point(600, 10), Point(10, 600)})
        EXPECT_EQ(cloud->ItemAt(*canvas, p.X, p.Y), 0) << p.X << "," << p.Y;
}

// The word is lit before the copy is made, and the mouse moves to an empty spot after it. If the
// copy were still held as the pixels behind the lit word, that last move would paint a piece of
// the whole picture into the word's box.
TEST_F(WordCloud, ACopyTakenWhileAWordIsLitNeverLandsOnAWordsBoxLater) {
    feed.rows = {{u"kite", 13}, {u"wind", 5}};
    auto cloud = Cloud(600, 600);
    Draw(*cloud);
    const std::vector<TColor> before = canvas->pixels;
    const TPoint mid = cloud->midblock;
    ASSERT_EQ(cloud->ItemAt(*canvas, Px(mid.X), Px(mid.Y)), 1);

    ASSERT_TRUE(cloud->SaveImage(*canvas, u"c.png"));
    EXPECT_EQ(canvas->saved.at(u"c.png"), before) << "the whole frame, without the light";
    EXPECT_EQ(cloud->CopiedImage(*canvas).Width(), 600);
    EXPECT_EQ(cloud->CopiedImage(*canvas).Height(), 600);
    EXPECT_EQ(cloud->ItemAt(*canvas, 1, 1), 0);
    EXPECT_EQ(canvas->pixels, before);
}

TEST_F(WordCloud, WordColoursFollowTheFontSizeWhenAsked) {
    struct Case {
        int32_t size;
        bool by_size;
        TColor colour;
    };
    for (const Case& c :
         {Case{10, true, RGB(0, 0, 128)}, Case{12, true, RGB(0, 0, 0)}, Case{16, true, RGB(0, 0, 139)},
          Case{20, true, RGB(128, 0, 128)}, Case{21, true, RGB(75, 0, 130)}, Case{24, true, RGB(75, 0, 130)},
          Case{30, true, RGB(148, 0, 211)}, Case{31, true, RGB(0, 0, 255)}, Case{24, false, kWord}}) {
        // A single word has no spread of frequencies and comes out at the smallest size, so
        // min_font_size picks the exact size for each case. The pairs 20 and 21, and 30 and 31,
        // stand on either side of a change of colour.
        feed.rows = {{u"kite", 5}};
        auto cloud = Cloud(900, 900);
        cloud->CloudSettings.min_font_size = c.size;
        cloud->CloudSettings.freq_related_colours = c.by_size;
        Draw(*cloud);
        ASSERT_FALSE(canvas->texts.empty());
        EXPECT_EQ(canvas->texts[0].size, c.size);
        EXPECT_EQ(canvas->texts[0].colour, c.colour) << c.size << " " << c.by_size;
    }
}

TEST_F(WordCloud, RowsBeyondTheFirstThirdAreGreyAndHaveNoShape) {
    // A feed whose rows 666 and 667 hold the only words with a frequency.
    struct TLateFeed {
        int32_t next = 0;
        TWordFreqAndSourceNum Next() {
            // Counting up first makes next the number of the row being returned. The filler rows
            // have a negative frequency, so they draw nothing and just move the count on to 666.
            ++next;
            if (next == 666)
                return {u"near", 4, 666};
            if (next == 667)
                return {u"far", 4, 667};
            if (next > 667)
                return {};
            return {u"none", -1, next};
        }
    } late;
    auto cloud = Cloud(900, 900);
    // The lambda refers to late, which is declared before the cloud and therefore outlives it.
    cloud->SetOnWordCloudWordGetNext([&late] { return late.Next(); });
    cloud->SetListItemsCount(667);
    cloud->CloudSettings.background_shape = wc_rectangle;
    cloud->CloudSettings.freq_related_colours = true;
    cloud->min_freq = 1;
    cloud->max_freq = 10;
    // The framing rectangle is left out on purpose, so that the one \"frame\" counted below can
    // come from a word alone.
    cloud->DisplayTheWords(*canvas);
    ASSERT_NE(canvas->FirstText(u"near"), nullptr);
    ASSERT_NE(canvas->FirstText(u"far"), nullptr);
    EXPECT_NE(canvas->FirstText(u"near")->colour, kGrey);
    EXPECT_EQ(canvas->FirstText(u"far")->colour, kGrey);
    const auto frames = std::count_if(canvas->shapes.begin(), canvas->shapes.end(),
                                      [](const TShapeDrawn& s) { return s.kind == "frame"; });
    EXPECT_EQ(frames, 1) << "only row 666 gets its rectangle";
}

TEST_F(WordCloud, TenWordsThatFindNoPlaceStopTheDrawing) {
    // Each word has 19 letters, so even at 9 points it is 19 * 9 * 3 / 5 = 205 pixels wide, far
    // beyond the canvas of 60.
    for (int i = 0; i < 10; ++i)
        feed.rows.push_back({Word(u"enormouslylongword", {char16_t(u'a' + i)}), 100});
    feed.rows.push_back({u"a", 1});
    {
        // In frequency order: the small word would fit, but is skipped.
        auto cloud = Cloud(60, 60);
        Draw(*cloud);
        EXPECT_TRUE(canvas->texts.empty());
        // One measurement for each long word and none for the eleventh row, which shows that the
        // drawing stopped before reaching it. No drawn text has added to the counter.
        EXPECT_EQ(canvas->measured, 10);
    }
    {
        // In the list's order the feed is not asked again after ten failures.
        auto cloud = Cloud(60, 60);
        cloud->min_freq = 1;
        cloud->max_freq = 100;
        Draw(*cloud);
        EXPECT_TRUE(canvas->texts.empty());
        EXPECT_EQ(feed.asked, 10);
    }
    // Removes indexes 1 to 9, leaving one long word and \"a\", which thereby becomes row 2.
    feed.rows.erase(feed.rows.begin() + 1, feed.rows.begin() + 10);
    auto cloud = Cloud(60, 60);
    Draw(*cloud);
    ASSERT_EQ(canvas->texts.size(), 2u) << "one failure is no stop; row 2 is drawn again at the end";
    EXPECT_EQ(canvas->texts[0].text, u"a");
}

TEST_F(WordCloud, TheFirstTenRowsAreDrawnAgainLastFromRowTenDown) {
    // Frequencies fall from 30 to 19, so the order by frequency is also the list's order and
    // texts[i] belongs to row i + 1 in the first pass.
    for (int i = 0; i < 12; ++i)
        feed.rows.push_back({Word(u"w", {char16_t(u'a' + i)}), 30 - i});
    auto cloud = Cloud(900, 900);
    cloud->CloudSettings.background_shape = wc_roundRect;
    Draw(*cloud);
    ASSERT_EQ(canvas->texts.size(), 22u);
    for (int i = 0; i < 10; ++i) {
        // The second pass starts at index 12, after the twelve first drawings: texts[12] repeats
        // texts[9], and texts[21] repeats texts[0].
        const TTextDrawn& again = canvas->texts[12 + i];
        const TTextDrawn& first = canvas->texts[9 - i];
        EXPECT_EQ(again.text, feed.rows[9 - i].first);
        EXPECT_EQ(again.x, first.x);
        EXPECT_EQ(again.y, first.y);
        EXPECT_EQ(again.size, first.size);
    }
    EXPECT_EQ(canvas->shapes.size(), 1u + 12u + 10u) << "frame, each word's shape, the ten again";
}

TEST_F(WordCloud, PlacedWordsNeverShareABlock) {
    for (int i = 0; i < 200; ++i)
        feed.rows.push_back({Word(u"word", {char16_t(u'a' + i % 26)}), 1 + i % 37});
    auto cloud = Cloud(2000, 1600);
    Draw(*cloud);
    // Each source number's blocks form one filled box.
    std::map<int32_t, TRect> boxes;
    std::map<int32_t, int32_t> counts;
    for (int32_t x = 0; x < cloud->blocks_horiz; ++x)
        for (int32_t y = 0; y < cloud->blocks_vert; ++y) {
            const int32_t s = cloud->occupied[x][y];
            if (s == 0)
                continue;
            // A new source number starts with a box of one block; for a known one try_emplace
            // leaves the stored box alone. Right and Bottom are the last blocks included here,
            // unlike in the pixel rectangles.
            auto [it, added] = boxes.try_emplace(s, Rect(x, y, x, y));
            TRect& b = it->second;
            b = Rect(std::min(b.Left, x), std::min(b.Top, y), std::max(b.Right, x), std::max(b.Bottom, y));
            ++counts[s];
        }
    // Guards against a pass with hardly any words placed.
    ASSERT_GT(boxes.size(), 20u);
    for (const auto& [s, b] : boxes)
        EXPECT_EQ(counts[s], (b.Width() + 1) * (b.Height() + 1)) << "row " << s;
}

TEST_F(WordCloud, ACircleIsTheLargestSquareInTheWordsRectangle) {
    feed.rows = {{u"kite", 5}};
    auto cloud = Cloud(900, 900);
    cloud->CloudSettings.background_shape = Wc_circle;
    Draw(*cloud);
    ASSERT_EQ(canvas->shapes.size(), 3u); // frame, then the word's shape twice
    const TRect circle = canvas->shapes[1].rect;
    EXPECT_EQ(circle.Width(), circle.Height());
    const TTextDrawn& t = canvas->texts[0];
    // Works the text's size out from the recorded font size, by the same rule as TextExtent, so it
    // does not depend on the font the canvas has now. The tolerance of 1 below allows for halves
    // rounded down.
    const TSize size{4 * t.size * 3 / 5, t.size * 4 / 3};
    EXPECT_NEAR(circle.Left + circle.Width() / 2, t.x + size.cx / 2, 1);
    EXPECT_NEAR(circle.Top + circle.Height() / 2, t.y + size.cy / 2, 1);
}

TEST_F(WordCloud, TheGridOfSquaresDotsTheMiddleOfEveryBlock) {
    // Ten by seven pixels hold three by two whole blocks, so dots are due at x = 1, 4, 7 and y =
    // 1, 4. Column 9 and row 6 are left over and must stay blank.
    auto cloud = Cloud(10, 7);
    cloud->DisplayGridOfSquares(*canvas);
    const TColor dot = canvas->Pixel(1, 1);
    EXPECT_NE(dot, kBackground);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool middle = x % 3 == 1 && y % 3 == 1 && x < 9 && y < 6;
            EXPECT_EQ(canvas->Pixel(x, y), middle ? dot : kBackground) << x << "," << y;
        }
}

TEST_F(WordCloud, OnceWordsAreSmallTheSearchStartsBeyondTheRadiusOfTheWordBefore) {
    // Two big words take the middle and a ring; the small one then skips the
    // rings near the middle, where it would have fitted above the first word.
    feed.rows = {{u"aaaa", 100}, {u"bbbb", 99}, {u"c", 1}};
    auto cloud = Cloud(600, 600);
    Draw(*cloud);
    // Makes sure the radius is large enough for the last check to mean something; a small one
    // would be met almost anywhere.
    ASSERT_GT(cloud->avoid_centre_radius, 20);
    // The mean of the small word's block positions is the centre of its box. Everything here is
    // measured in blocks, as midblock is, not in pixels.
    int32_t sum_x = 0, sum_y = 0, blocks = 0;
    for (int32_t x = 0; x < cloud->blocks_horiz; ++x)
        for (int32_t y = 0; y < cloud->blocks_vert; ++y)
            if (cloud->occupied[x][y] == 3) {
                sum_x += x;
                sum_y += y;
                ++blocks;
            }
    // Without this the division below could be by zero if the small word found no place.
    ASSERT_GT(blocks, 0);
    const double dx = double(sum_x) / blocks - cloud->midblock.X;
    const double dy = double(sum_y) / blocks - cloud->midblock.Y;
    EXPECT_GE(std::hypot(dx, dy), cloud->avoid_centre_radius + 4);
}

} // namespace
} // namespace kn
