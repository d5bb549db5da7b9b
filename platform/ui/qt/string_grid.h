// The string grid: a draw grid that keeps a text for each cell and shows it
// when no cell-drawing handler is set.
#pragma once

#include "platform/ui/qt/std_controls.h"

#include <map>
#include <utility>

namespace kn {

class TStringGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

    // The empty text for a cell never given one.
    UnicodeString Cells(int col, int row) const;
    void SetCells(int col, int row, const UnicodeString& text);

    // The ends of the shading of fixed cells.
    TColor GradientStartColor = 0xFFFFFF;
    TColor GradientEndColor = 0xF0F0F0;

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;

private:
    std::map<std::pair<int, int>, UnicodeString> cells_;
};

} // namespace kn
