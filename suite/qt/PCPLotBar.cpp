/*
 * Maps positions of a range onto pixel rows and paints one horizontal line for each stored
 * position inside that range. The setters only store a value and call update(), so Qt repaints
 * later through paintEvent. That handler lends its QPainter to a canvas for the length of one
 * PaintOn call, the same routine that can paint into a bitmap's canvas. PaintOn takes each line's
 * row from RowOfPosition, so the picture and the query agree.
 */
#include "suite/qt/PCPLotBar.h"

#include <QPainter>

namespace kn {
namespace {

// The ruler's marks stand in this strip on the left, the lines to its right.
constexpr std::int32_t kRulerWidth = 4;
constexpr std::int32_t kRulerMarks = 10;

} // namespace

TPCPLotBar::TPCPLotBar(TComponent* owner) : TCustomControl(owner) {}

void TPCPLotBar::SetRange(std::int32_t aMin, std::int32_t aMax) {
    min_ = aMin;
    // A reversed range collapses to the single position aMin, which keeps the span in
    // RowOfPosition from going negative.
    max_ = aMax < aMin ? aMin : aMax;
    update();
}

void TPCPLotBar::ClearLines() {
    lines_.clear();
    update();
}

void TPCPLotBar::AddLine(std::int32_t position) {
    lines_.push_back(position);
    update();
}

void TPCPLotBar::SetShowRuler(bool on) {
    show_ruler_ = on;
    update();
}

std::int32_t TPCPLotBar::RowOfPosition(std::int32_t position, std::int32_t height) const {
    if (position < min_ || position > max_ || height <= 0)
        return -1;
    // A one-position range would divide by zero below, so its line goes to the top row.
    if (max_ == min_)
        return 0;
    // 64-bit: a long text's positions times a tall bar leave 32 bits.
    const auto span = static_cast<std::int64_t>(max_) - min_;
    // Scaling by height - 1 puts max_ on the last row: in a range of 1 to 1001 and a height of
    // 101, position 501 gives 500 * 100 / 1000 = 50.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(position) - min_) * (height - 1) / span);
}

void TPCPLotBar::PaintOn(TCanvas& canvas, std::int32_t width, std::int32_t height) const {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(BackgroundColour);
    canvas.FillRect(TRect{0, 0, width, height});
    const std::int32_t left = show_ruler_ ? kRulerWidth : 0;
    if (show_ruler_) {
        canvas.Pen.Color = RulerColour;
        canvas.MoveTo(0, 0);
        canvas.LineTo(0, height);
        // Both ends get a mark: a height of 101 puts them on rows 0, 10, 20 and so on to 100.
        for (std::int32_t i = 0; i <= kRulerMarks; ++i) {
            const std::int32_t y =
                static_cast<std::int32_t>(static_cast<std::int64_t>(height - 1) * i / kRulerMarks);
            canvas.MoveTo(0, y);
            canvas.LineTo(kRulerWidth, y);
        }
    }
    canvas.Pen.Color = LineColour;
    for (std::int32_t position : lines_) {
        const std::int32_t y = RowOfPosition(position, height);
        if (y < 0)
            continue;
        canvas.MoveTo(left, y);
        canvas.LineTo(width, y);
    }
}

void TPCPLotBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    TCanvas canvas(this);
    canvas.LendPainter(&painter);
    PaintOn(canvas, width(), height());
    canvas.LendPainter(nullptr);
}

} // namespace kn
