// The moving-window plotter: loads a ".plotdata" file (the overlap of each
// window of a text with its neighbour, per processing run, and the text's
// section headings) and lays out and draws it as one coloured line per run
// over the windows. Layout and colour rules need no window; drawing goes
// through the small plotting canvas below, which the viewer backs with a
// picture and tests with a recording.
#pragma once

#include "core/devodore_stuff/moving_window_plot_data.h"
#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace kn {

// What the plotter draws with: lines in a pen, filled and outlined
// rectangles, and text in a point size.
class TPlotCanvas {
public:
    virtual ~TPlotCanvas() = default;
    virtual void SetPen(TColor colour, std::int32_t width) = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void FillRect(const TRect& rect, TColor colour) = 0;
    virtual void FrameRect(const TRect& rect, TColor colour) = 0;
    virtual void SetFontSize(std::int32_t points) = 0;
    virtual std::int32_t TextWidth(std::u16string_view text) = 0;
    virtual std::int32_t TextHeight(std::u16string_view text) = 0;
    // The text with its top left at (x, y) on `back`; clipped to `clip`
    // when one is given.
    virtual void TextOut(std::int32_t x, std::int32_t y, std::u16string_view text, TColor back,
                         const TRect* clip) = 0;
};

// Called after a file loaded: tokens, mean near and far section overlaps and
// their standard deviations.
using TNotifyNumberProc =
    std::function<void(std::int32_t number, float mean_near, float mean_far, float sd_near, float sd_far)>;

class TMovingWindowPlotter {
public:
    TMovingWindowPlotter(std::int32_t Ahoriz_size, std::int32_t Avert_size,
                         TNotifyNumberProc AParentWindowNotif);
    ~TMovingWindowPlotter();

    // Reads the file when it exists; ready when it holds a run with at least
    // one window. False when nothing could be read.
    bool LoadUpData(const UnicodeString& aFilename);
    // Lays out the view (the start percentage is aTrackPosition * 10) and,
    // when there is something to show, draws it.
    void AdjustView(std::int32_t Ahoriz_size, std::int32_t AVertSize, std::int32_t aTrackPosition,
                    std::int32_t aWindowWords, double APercent, TPlotCanvas& aCanvas, bool prefer_percent);
    void Clear();

    // The layout alone, as AdjustView's first step.
    void Layout(std::int32_t Ahoriz_size, std::int32_t AVertSize, std::int32_t aTrackPosition,
                std::int32_t aWindowWords, double APercent, bool prefer_percent);

    // A plot file's title: its name without folder and extension, less the
    // first "_moving_window".
    static UnicodeString TitleOf(const UnicodeString& filename);
    // The pen for a segment whose two overlap values have this mean.
    static TColor PenColourForMean(float mean);

    bool ReadyToDisplay() const { return ready_to_display; }
    const TMovingWindowPlotDataHolder& Data() const { return *dataholder; }

    UnicodeString plot_titel;
    bool OK_To_show = false;
    TNotifyNumberProc notifier;
    std::vector<TPoint> x_axis_mark_points, y_axis_mark_points;
    float datarect_plot_v_space = 0, datarect_plot_h_space = 0, percent_to_show = 0;
    std::int32_t datarect_width = 0, datarect_height = 0, leftmost_visible_wordnum = 0,
                 rightmost_visible_wordnum = 0, leftmost_visible_window = 0, rightmost_visible_window = 0,
                 horiz_pixels = 0, vert_pixels = 0, max_font_size = 40, min_font_size = 8;
    TRect AxesRect{}, DataMesmoRect{}, saved_rect{};
    TColor AxesPenColour = 0, pencolour = 0, scrollbox_background_colour = 0xFFFFFF, wordcolour = 0,
           shapefillcolour = 0xFFFFFF;

private:
    void DrawFrameAndLabels(TPlotCanvas& canvas);
    void DrawSections(TPlotCanvas& canvas);
    void DrawXLabels(TPlotCanvas& canvas);
    void DrawDataLines(TPlotCanvas& canvas);
    std::int32_t WindowCount() const;

    std::unique_ptr<TMovingWindowPlotDataHolder> dataholder;
    bool ready_to_display = false;
};

} // namespace kn
