/*
 * Loads overlap data from a plot file, works out which slice of the text is in view, and draws
 * that slice on a canvas. A successful load replaces the held data and decides whether there is
 * anything to display. Layout then turns picture size, track position and wanted extent into a
 * window range, a word range and pixel rectangles, and the drawing methods read only those shared
 * fields. They therefore depend on a Layout that has left OK_To_show true. The background is
 * painted first, then section headings and axis labels, and the run lines last so that they lie on
 * top.
 */
#include "korvane/MovingWindowPlotU.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kn {
namespace {

// TColor holds blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr TColor kOrange = 0x008CFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kMaroon = 0x000080;
constexpr TColor kDarkRed = 0x00008B;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kBlack = 0x000000;

// The whole number nearest to x, halves to the even one.
std::int32_t Nearest(double x) {
    // nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(x));
}

} // namespace

// Starts with an empty holder so that dataholder can be dereferenced before a file is loaded;
// WindowCount is then 0.
TMovingWindowPlotter::TMovingWindowPlotter(std::int32_t Ahoriz_size, std::int32_t Avert_size,
                                           TNotifyNumberProc AParentWindowNotif)
    : notifier(std::move(AParentWindowNotif)), horiz_pixels(Ahoriz_size), vert_pixels(Avert_size),
      dataholder(std::make_unique<TMovingWindowPlotDataHolder>(0, 0)) {}

TMovingWindowPlotter::~TMovingWindowPlotter() {
    ready_to_display = false;
}

// Drops the axis marks but keeps the loaded data and its ready state, so the next Layout can build
// the marks again.
void TMovingWindowPlotter::Clear() {
    x_axis_mark_points.clear();
    y_axis_mark_points.clear();
    saved_rect = TRect{INT_MAX, INT_MAX, INT_MAX, INT_MAX};
}

UnicodeString TMovingWindowPlotter::TitleOf(const UnicodeString& filename) {
    UnicodeString title = ChangeFileExt(ExtractFileName(filename), u"");
    const std::u16string_view mark = u"_moving_window";
    // Only the first mark is cut and the match is case-sensitive: "tale_moving_window_2.plotdata"
    // becomes "tale_2".
    if (const auto at = title.find(mark); at != UnicodeString::npos)
        title.erase(at, mark.size());
    return title;
}

TColor TMovingWindowPlotter::PenColourForMean(float mean) {
    // The mean is rounded to a whole percent before the bounds are tested, so 0.104 counts as 10
    // and is orange, while 0.106 counts as 11 and is red.
    const std::int32_t percent = Nearest(static_cast<double>(mean) * 100);
    if (percent <= 10)
        return kOrange;
    if (percent <= 18)
        return kRed;
    if (percent <= 23)
        return kMaroon;
    if (percent <= 27)
        return kDarkRed;
    return kBlue;
}

bool TMovingWindowPlotter::LoadUpData(const UnicodeString& aFilename) {
    if (!FileExists(aFilename))
        return false;
    // Reads into a separate holder, so a failed load leaves the previous plot, its title and its
    // ready state untouched.
    auto holder = std::make_unique<TMovingWindowPlotDataHolder>(0, 0);
    try {
        TFileStream stream(aFilename, fmOpenRead | fmShareDenyNone);
        if (!holder->ReadPlotDataFromStream(stream))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    dataholder = std::move(holder);
    plot_titel = TitleOf(aFilename);
    // A file that reads well but has no windows still returns true; it then displays nothing and
    // the notifier is not called.
    ready_to_display = WindowCount() > 0;
    if (ready_to_display && notifier)
        notifier(dataholder->Total_Tokens, dataholder->mean_section_near_overlaps,
                 dataholder->mean_section_far_overlaps, dataholder->sd_section_near_overlaps,
                 dataholder->sd_section_far_overlaps);
    return true;
}

// The file keeps each run's overlap values, not its windows: a run has as
// many windows as values.
std::int32_t TMovingWindowPlotter::WindowCount() const {
    // The first run speaks for all of them here; DrawDataLines checks each run's own length before
    // it indexes.
    if (dataholder->PlannedRuns < 1 || dataholder->OverlapValues.empty())
        return 0;
    return static_cast<std::int32_t>(dataholder->OverlapValues[0].size());
}

void TMovingWindowPlotter::Layout(std::int32_t Ahoriz_size, std::int32_t AVertSize,
                                  std::int32_t aTrackPosition, std::int32_t aWindowWords, double APercent,
                                  bool prefer_percent) {
    // Cleared first, so that every early return leaves the view marked as not drawable.
    OK_To_show = false;
    if (!ready_to_display)
        return;
    horiz_pixels = Ahoriz_size;
    vert_pixels = AVertSize;
    AxesRect = TRect{1, 1, Ahoriz_size - 1, AVertSize - 1};
    // A tenth of the height is the margin on all four sides. A picture of 800 by 400 gives a
    // margin of 40 and a data rectangle from (41, 41) to (759, 359).
    const std::int32_t margin = AVertSize / 10;
    DataMesmoRect = TRect{AxesRect.Left + margin, AxesRect.Top + margin, AxesRect.Right - margin,
                          AxesRect.Bottom - margin};
    const double W = WindowCount();
    // At least 1, because the window words are divided by it below.
    const double T = std::max(1, dataholder->Total_Tokens);
    const double c = aTrackPosition * 10.0;
    // The extent is cut to what remains after the start, so the view can't run past the end of the
    // text. At track position 3 the start is 30%, and a wanted 80% becomes 70%. In word mode, 500
    // words of 2000 make 25%.
    percent_to_show = static_cast<float>(prefer_percent ? std::min(100 - c, APercent)
                                                        : std::min(aWindowWords * 100.0 / T, 100 - c));
    // Windows and words are both taken from the same percentages, which keeps the section lines in
    // step with the plot. Starting at 30% and showing 25% of 2000 words and 40 windows gives words
    // 600 to 1100 and windows 12 to 22.
    leftmost_visible_wordnum = Nearest(T * c / 100);
    leftmost_visible_window = Nearest(W * c / 100);
    rightmost_visible_window = Nearest(W * (c + percent_to_show) / 100);
    rightmost_visible_wordnum = Nearest(T * (c + percent_to_show) / 100);
    const std::int32_t n = rightmost_visible_window - leftmost_visible_window;
    // A start at 100%, or an extent that rounds to no windows, stops here, before the division by
    // n.
    OK_To_show = n > 0;
    if (!OK_To_show)
        return;
    datarect_height = DataMesmoRect.Bottom - DataMesmoRect.Top;
    datarect_width = DataMesmoRect.Right - DataMesmoRect.Left;
    // The height is six bands of 0.1 overlap each, so 0.6 reaches the top edge; marks are made for
    // 0.0 to 0.5.
    datarect_plot_v_space = datarect_height / 6.0f;
    datarect_plot_h_space = static_cast<float>(datarect_width) / n;
    y_axis_mark_points.clear();
    for (std::int32_t i = 0; i <= 5; ++i)
        y_axis_mark_points.push_back(TPoint{Nearest(DataMesmoRect.Left / 2.0),
                                            DataMesmoRect.Bottom - Nearest(i * datarect_plot_v_space)});
    x_axis_mark_points.clear();
    for (std::int32_t i = 0; i < n; ++i)
        x_axis_mark_points.push_back(TPoint{DataMesmoRect.Left + Nearest(i * datarect_plot_h_space),
                                            AVertSize - Nearest((AVertSize - DataMesmoRect.Bottom) / 2.0)});
}

void TMovingWindowPlotter::AdjustView(std::int32_t Ahoriz_size, std::int32_t AVertSize,
                                      std::int32_t aTrackPosition, std::int32_t aWindowWords, double APercent,
                                      TPlotCanvas& aCanvas, bool prefer_percent) {
    Layout(Ahoriz_size, AVertSize, aTrackPosition, aWindowWords, APercent, prefer_percent);
    if (!OK_To_show)
        return;
    // Must precede the data lines, since it fills the whole picture with the background colour.
    DrawFrameAndLabels(aCanvas);
    DrawDataLines(aCanvas);
}

void TMovingWindowPlotter::DrawFrameAndLabels(TPlotCanvas& canvas) {
    const TRect whole{0, 0, horiz_pixels, vert_pixels};
    canvas.FillRect(whole, scrollbox_background_colour);
    canvas.FrameRect(whole, AxesPenColour);
    canvas.SetFontSize(14);
    const std::int32_t title_width = canvas.TextWidth(plot_titel);
    const std::int32_t title_height = canvas.TextHeight(plot_titel);
    canvas.TextOut(DataMesmoRect.Left + (datarect_width - title_width) / 2,
                   (DataMesmoRect.Top - title_height) / 2, plot_titel, scrollbox_background_colour, nullptr);
    canvas.FrameRect(DataMesmoRect, pencolour);
    // This size also holds for the section headings and window numbers, whose methods measure text
    // but set no font size.
    canvas.SetFontSize(6);
    for (std::size_t i = 0; i < y_axis_mark_points.size(); ++i) {
        const UnicodeString label = FormatFloat(u"0.0", static_cast<double>(i) / 10);
        const TPoint mark = y_axis_mark_points[i];
        canvas.TextOut(mark.X - canvas.TextWidth(label) / 2, mark.Y - canvas.TextHeight(label), label,
                       scrollbox_background_colour, nullptr);
    }
    DrawSections(canvas);
    DrawXLabels(canvas);
}

void TMovingWindowPlotter::DrawSections(TPlotCanvas& canvas) {
    const TStringList& sections = dataholder->Sections_Info;
    const double span = rightmost_visible_wordnum - leftmost_visible_wordnum;
    // Guards the division by span when the view rounds to no words.
    if (span <= 0)
        return;
    struct TVisible {
        int index;
        std::int32_t x;
    };
    // Visible sections are collected before any is drawn, because each heading's room ends at the
    // next visible section's line. That relies on the sections being in token order.
    std::vector<TVisible> shown;
    for (int i = 0; i < sections.Count(); ++i) {
        const std::int32_t first = dataholder->SectionTokenIndex(i);
        if (first < leftmost_visible_wordnum || first > rightmost_visible_wordnum)
            continue;
        // Places the line in proportion to the words in view: with words 600 to 1100 showing over
        // 718 pixels, word 850 lies 359 pixels from the left edge.
        shown.push_back(
            {i, DataMesmoRect.Left +
                    static_cast<std::int32_t>((first - leftmost_visible_wordnum) / span * datarect_width)});
    }
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::int32_t x = shown[k].x;
        canvas.SetPen(kSilver, 1);
        canvas.MoveTo(x, DataMesmoRect.Top + 5);
        canvas.LineTo(x, DataMesmoRect.Bottom - 5);
        UnicodeString heading = sections[shown[k].index];
        std::erase(heading, u'<');
        std::erase(heading, u'>');
        const std::int32_t right = k + 1 < shown.size() ? shown[k + 1].x : DataMesmoRect.Right - 1;
        const std::int32_t room = right - x;
        // Shortens from the front, so the end of the heading survives. One character is kept
        // however narrow the room, and the clip rectangle cuts whatever still sticks out.
        while (heading.size() > 1 && canvas.TextWidth(heading) > room)
            heading.erase(0, 1);
        const std::int32_t height = canvas.TextHeight(heading);
        // Rows follow the section's own index, not its place among the visible ones, so a heading
        // keeps its row as the view moves. Indexes 0 to 3 sit 1, 2, 3 and 2 text heights down,
        // which keeps neighbours apart.
        const int cycle = shown[k].index % 4;
        const std::int32_t lines = cycle == 0 ? 1 : cycle == 2 ? 3 : 2;
        const TRect clip{x, DataMesmoRect.Top, right, DataMesmoRect.Bottom};
        canvas.TextOut(x + (room - canvas.TextWidth(heading)) / 2, DataMesmoRect.Top + lines * height,
                       heading, kSilver, &clip);
    }
}

void TMovingWindowPlotter::DrawXLabels(TPlotCanvas& canvas) {
    if (x_axis_mark_points.size() < 2)
        return;
    const std::int32_t gap = canvas.TextWidth(u"0000");
    bool drawn = false;
    std::int32_t last_x = 0;
    // The last mark gets no number, matching the data lines, which also stop one window short of
    // the range's end.
    for (std::size_t i = 0; i + 1 < x_axis_mark_points.size(); ++i) {
        const TPoint mark = x_axis_mark_points[i];
        // Thins out crowded numbers: with marks 8 pixels apart and a gap of 20, every third one is
        // labelled. The flag lets the first through, as last_x holds no real position yet.
        if (drawn && mark.X - last_x < gap)
            continue;
        // Window indexes start at 0 but are shown from 1, so leftmost window 12 is labelled 13.
        const UnicodeString label = IntToStr(static_cast<std::int32_t>(i) + leftmost_visible_window + 1);
        canvas.TextOut(mark.X - canvas.TextWidth(label) / 2, mark.Y, label, scrollbox_background_colour,
                       nullptr);
        drawn = true;
        last_x = mark.X;
    }
}

void TMovingWindowPlotter::DrawDataLines(TPlotCanvas& canvas) {
    const std::int32_t n = rightmost_visible_window - leftmost_visible_window;
    const std::int32_t runs = std::max(1, dataholder->PlannedRuns);
    const double a = static_cast<double>(datarect_width) / n;
    // Each run is shifted right by its share of one window's width, so runs with equal values
    // don't hide each other; with two runs the second moves half a window.
    const double b = a / runs;
    const double scale = datarect_plot_v_space * 10.0;
    for (std::int32_t r = 0; r < runs && r < static_cast<std::int32_t>(dataholder->OverlapValues.size());
         ++r) {
        const std::vector<float>& values = dataholder->OverlapValues[r];
        const std::int32_t count = static_cast<std::int32_t>(values.size());
        // Skips a run too short to reach the view, which also ensures values isn't empty for
        // min_element and the first index below.
        if (leftmost_visible_window >= count)
            continue;
        const float minimum = r < static_cast<std::int32_t>(dataholder->OverlapMin.size())
                                  ? dataholder->OverlapMin[r]
                                  : *std::min_element(values.begin(), values.end());
        canvas.SetPen(pencolour, 1);
        canvas.MoveTo(Nearest(r * b) + DataMesmoRect.Left + Nearest(a / 2),
                      DataMesmoRect.Bottom - Nearest(scale * values[leftmost_visible_window]));
        for (std::int32_t j = leftmost_visible_window; j <= rightmost_visible_window - 2 && j < count; ++j) {
            // Thickens both segments that touch the run's minimum, the one arriving at it and the
            // one leaving it, except a segment ending at the run's last value.
            const bool at_minimum = values[j] == minimum || (j > 0 && values[j - 1] == minimum);
            const std::int32_t width = j != count - 1 && at_minimum ? 2 : 1;
            TColor colour = pencolour;
            // The first visible point has no earlier one in view, so it keeps the plain pen. Later
            // segments are coloured by the mean of their two ends: 0.12 and 0.20 give 16%, which
            // is red.
            if (j > leftmost_visible_window)
                colour = PenColourForMean((values[j] + values[j - 1]) / 2);
            canvas.SetPen(colour, width);
            canvas.LineTo(DataMesmoRect.Left + Nearest(r * b + (j - leftmost_visible_window) * a),
                          DataMesmoRect.Bottom - Nearest(values[j] * scale));
        }
    }
}

} // namespace kn
