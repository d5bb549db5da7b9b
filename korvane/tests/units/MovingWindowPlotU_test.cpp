/*
 * Checks the moving window plotter end to end, from a plot data file through layout to the drawing
 * calls. The fixture fills a data holder and saves it to a temporary file, the plotter loads that
 * file, and then either lays out the view alone or also draws it on a canvas that records calls
 * instead of painting. Expectations are read from the plotter's public layout fields and from the
 * recorded lines and texts. A file has to be loaded before a view is laid out, since window and
 * word ranges are derived from its contents.
 */
#include "korvane/MovingWindowPlotU.h"
#include "platform/rtl/classes.h"
#include "platform/testing/temp_file_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace kn {
namespace {

// Records what the plotter draws: every line with its pen, and every text.
// Text is 6 pixels a character and 10 high, whatever the size.
class TRecordingPlotCanvas : public TPlotCanvas {
public:
    struct TLine {
        // Both end points are kept, so a test can tell which window a segment leads to.
        TPoint from, to;
        TColor colour;
        std::int32_t width;
    };
    struct TText {
        std::int32_t x, y;
        UnicodeString text;
        TColor back;
    };
    // The pen is state: it applies to every later line until it is set again, so LineTo copies it
    // into each record.
    void SetPen(TColor colour, std::int32_t width) override {
        colour_ = colour;
        width_ = width;
    }
    void MoveTo(std::int32_t x, std::int32_t y) override { at_ = TPoint{x, y}; }
    void LineTo(std::int32_t x, std::int32_t y) override {
        lines.push_back({at_, TPoint{x, y}, colour_, width_});
        // The end becomes the next start, so consecutive LineTo calls form a joined line without a
        // MoveTo between them.
        at_ = TPoint{x, y};
    }
    // Only the number of fills matters: zero shows that not even a background was painted.
    void FillRect(const TRect&, TColor) override { ++fills; }
    void FrameRect(const TRect&, TColor) override {}
    void SetFontSize(std::int32_t) override {}
    std::int32_t TextWidth(std::u16string_view text) override {
        return 6 * static_cast<std::int32_t>(text.size());
    }
    std::int32_t TextHeight(std::u16string_view) override { return 10; }
    void TextOut(std::int32_t x, std::int32_t y, std::u16string_view text, TColor back,
                 const TRect*) override {
        // The view is copied into an owned string because the caller's characters may be gone when
        // the test looks at the records.
        texts.push_back({x, y, UnicodeString(text), back});
    }

    std::vector<TLine> lines;
    std::vector<TText> texts;
    int fills = 0;

private:
    TPoint at_{};
    TColor colour_ = 0;
    std::int32_t width_ = 1;
};

class MovingWindowPlotTest : public TempFileFixture {
protected:
    MovingWindowPlotTest() : TempFileFixture(u"moving_window_plot") {}

    // One run of `windows` windows over 20,000 tokens, written through the
    // data holder; values[k] the overlap of window k.
    UnicodeString WritePlot(const std::vector<float>& values,
                            std::u16string_view name = u"essay_moving_window.plotdata",
                            std::int32_t runs = 1) {
        TMovingWindowPlotDataHolder holder(500, runs);
        holder.Total_Tokens = 20'000;
        holder.mean_section_near_overlaps = 0.4567f;
        holder.mean_section_far_overlaps = 0.1234f;
        // Window k starts at word k * 500, so 40 windows cover exactly the 20,000 tokens: window
        // 39 starts at 19,500.
        for (std::int32_t r = 0; r < runs; ++r)
            for (std::size_t k = 0; k < values.size(); ++k)
                holder.AddAWindow(static_cast<std::int32_t>(k) * 500, r);
        for (std::int32_t r = 0; r < runs; ++r) {
            holder.OverlapValues[r] = values;
            // With no values min_element returns end(), which must not be dereferenced, so an
            // empty run gets the fixed 2.0 instead.
            holder.OverlapMin[r] = values.empty() ? 2.0f : *std::min_element(values.begin(), values.end());
        }
        // The object slot carries the section's first word number as an integer cast to a pointer.
        // It is not an address and must not be dereferenced.
        holder.Sections_Info.AddObject(u"<chapter 1>", reinterpret_cast<void*>(std::intptr_t{0}));
        holder.Sections_Info.AddObject(u"<chapter 2>", reinterpret_cast<void*>(std::intptr_t{12'000}));
        const UnicodeString file = Path(name);
        TFileStream stream(file, fmCreate);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(holder.SavePlotDataToStream(stream));
        return file;
    }
    static std::vector<float> FortyWindows() {
        std::vector<float> values(40);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = 0.05f + 0.005f * static_cast<float>(k);
        // The ramp alone would give 0.20 here and starts at 0.05, so 0.01 is the single lowest
        // value and only one window can be marked.
        values[30] = 0.01f; // the run's minimum
        return values;
    }
};

TEST_F(MovingWindowPlotTest, TheSecondHalfShowsWindowsTwentyToFortyJoinedUpToThirtyEight) {
    TMovingWindowPlotter plotter(2000, 1000, nullptr);
    ASSERT_TRUE(plotter.LoadUpData(WritePlot(FortyWindows())));
    TRecordingPlotCanvas canvas;
    // 15,000 words would be 75 percent of the text, but from position 5 only half of it remains,
    // hence the 50 expected below.
    plotter.AdjustView(2000, 1000, 5, 15'000, 100, canvas, true);
    ASSERT_TRUE(plotter.OK_To_show);
    EXPECT_FLOAT_EQ(plotter.percent_to_show, 50);
    EXPECT_EQ(plotter.leftmost_visible_window, 20);
    // This is one past the last window, as the 40 windows are numbered 0 to 39.
    EXPECT_EQ(plotter.rightmost_visible_window, 40);
    EXPECT_EQ(plotter.leftmost_visible_wordnum, 10'000);
    EXPECT_EQ(plotter.rightmost_visible_wordnum, 20'000);

    // The data lines: one per window 20 to 38, each ending at its window.
    std::vector<TRecordingPlotCanvas::TLine> data;
    // The plotter also draws lines in this grey that are not data, so they are left out. A data
    // pen of the same colour would break the count.
    for (const auto& line : canvas.lines)
        if (line.colour != 0xC0C0C0)
            data.push_back(line);
    ASSERT_EQ(data.size(), 19u);
    const std::int32_t left = plotter.DataMesmoRect.Left;
    // The 20 visible windows share the width equally. Entry i ends at window 20 + i, so entry 0
    // ends on the left edge and entry 10 at window 30, halfway across.
    const double a = static_cast<double>(plotter.datarect_width) / 20;
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(data[i].to.X, left + i * a, 1) << i;
    // Window 30 holds the minimum: the segments to 30 and to 31 are wide.
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i].width, (i == 10 || i == 11) ? 2 : 1) << i;

    // The x labels number the windows from 21 to 39.
    std::vector<UnicodeString> labels;
    // Axis labels are told from other texts by their height on the canvas, which they share with
    // the first mark point.
    const std::int32_t label_y = plotter.x_axis_mark_points[0].Y;
    for (const auto& text : canvas.texts)
        if (text.y == label_y)
            labels.push_back(text.text);
    ASSERT_EQ(labels.size(), 19u);
    // Labels count from one: window 20 reads 21 and window 38 reads 39.
    EXPECT_EQ(labels.front(), u"21");
    EXPECT_EQ(labels.back(), u"39");
    // The section of word 12,000 is visible, that of word 0 is not.
    EXPECT_TRUE(std::any_of(canvas.texts.begin(), canvas.texts.end(),
                            [](const auto& t) { return t.text == u"chapter 2"; }));
    // A substring search, so the label would also be caught with its angle brackets or with other
    // text around it.
    EXPECT_FALSE(std::any_of(canvas.texts.begin(), canvas.texts.end(),
                             [](const auto& t) { return t.text.find(u"chapter 1") != UnicodeString::npos; }));
}

TEST_F(MovingWindowPlotTest, ThePenColourFollowsTheRoundedMeanOfEachPair) {
    // The pairs 0.10 and 0.11, and 0.23 and 0.24, lie one hundredth apart yet differ in colour,
    // which pins the limits between them.
    const struct {
        float mean;
        TColor colour;
    } cases[] = {
        {0.10f, 0x008CFF}, {0.11f, 0x0000FF}, {0.23f, 0x000080}, {0.24f, 0x00008B}, {0.28f, 0xFF0000}};
    for (const auto& c : cases)
        EXPECT_EQ(TMovingWindowPlotter::PenColourForMean(c.mean), c.colour) << c.mean;
}

TEST_F(MovingWindowPlotTest, TheTitleDropsTheFolderTheExtensionAndTheFirstMovingWindowMark) {
    EXPECT_EQ(TMovingWindowPlotter::TitleOf(u"/d/essay_moving_window.plotdata"), u"essay");
    // Only one of the two marks goes, so a name that contains the mark itself keeps it.
    EXPECT_EQ(TMovingWindowPlotter::TitleOf(u"a_moving_window_moving_window.plotdata"), u"a_moving_window");
}

TEST_F(MovingWindowPlotTest, LoadingTellsTheTokensAndSectionOverlapsAndAFileWithoutWindowsShowsNothing) {
    std::int32_t tokens = -1;
    float near = 0, far = 0;
    TMovingWindowPlotter plotter(2000, 1000,
                                 [&](std::int32_t n, float mean_near, float mean_far, float, float) {
                                     tokens = n;
                                     near = mean_near;
                                     far = mean_far;
                                 });
    ASSERT_TRUE(plotter.LoadUpData(WritePlot(FortyWindows())));
    EXPECT_EQ(tokens, 20'000);
    EXPECT_FLOAT_EQ(near, 0.4567f);
    EXPECT_FLOAT_EQ(far, 0.1234f);
    EXPECT_EQ(plotter.plot_titel, u"essay");

    TMovingWindowPlotter empty(2000, 1000, [&](std::int32_t, float, float, float, float) { tokens = 0; });
    // Reset after the first load, so that a call of the second callback, which would store 0, can
    // be seen.
    tokens = -1;
    empty.LoadUpData(WritePlot({}, u"empty.plotdata"));
    EXPECT_FALSE(empty.ReadyToDisplay());
    EXPECT_EQ(tokens, -1) << "no notice";
    TRecordingPlotCanvas canvas;
    empty.AdjustView(2000, 1000, 0, 15'000, 100, canvas, true);
    EXPECT_TRUE(canvas.lines.empty());
    EXPECT_EQ(canvas.fills, 0);
    EXPECT_FALSE(empty.LoadUpData(Path(u"missing.plotdata")));
}

TEST_F(MovingWindowPlotTest, WindowWordsSetTheShareOfTheTextUnlessThePercentageIsPreferred) {
    TMovingWindowPlotter plotter(2000, 1000, nullptr);
    ASSERT_TRUE(plotter.LoadUpData(WritePlot(FortyWindows())));
    // 5,000 of 20,000 tokens is a quarter, which is 10 of the 40 windows.
    plotter.Layout(2000, 1000, 0, 5'000, 100, false);
    EXPECT_FLOAT_EQ(plotter.percent_to_show, 25);
    EXPECT_EQ(plotter.rightmost_visible_window, 10);
    // The requested words equal the whole text, but from position 9 only the last tenth is left to
    // show.
    plotter.Layout(2000, 1000, 9, 20'000, 100, false);
    EXPECT_FLOAT_EQ(plotter.percent_to_show, 10);
}

} // namespace
} // namespace kn
