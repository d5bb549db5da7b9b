// The plot bar of the suite's progress-bar package: a vertical bar over a
// range of positions (such as the characters of a text), with a line across
// it at each given position and, unless turned off, a ruler of ten marks
// down its left edge. The bar paints onto any canvas, so its picture can be
// read back without a screen.
#pragma once

#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/graphics.h"

#include <cstdint>
#include <vector>

namespace kn {

class TPCPLotBar : public TCustomControl {
public:
    explicit TPCPLotBar(TComponent* owner);

    // The first and last positions; a position outside them draws nothing.
    void SetRange(std::int32_t aMin, std::int32_t aMax);
    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }
    void ClearLines();
    void AddLine(std::int32_t position);
    const std::vector<std::int32_t>& Lines() const { return lines_; }

    TColor LineColour = 0x0000FF;
    TColor RulerColour = 0x808080;
    TColor BackgroundColour = 0xFFFFFF;
    bool ShowRuler() const { return show_ruler_; }
    void SetShowRuler(bool on);

    // The row (from the top, 0 to height - 1) at which a position's line is
    // drawn in a bar of that height; -1 outside the range.
    std::int32_t RowOfPosition(std::int32_t position, std::int32_t height) const;
    // Paints the bar into the rectangle (0, 0, width, height) of the canvas.
    void PaintOn(TCanvas& canvas, std::int32_t width, std::int32_t height) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    std::vector<std::int32_t> lines_;
    bool show_ruler_ = true;
};

} // namespace kn
