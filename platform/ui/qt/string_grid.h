// The string grid: a draw grid that holds a text (and an object pointer)
// per cell and, without an OnDrawCell handler, draws each cell's text.
// Cells outside the grid read as empty and take no text.
#pragma once

#include "platform/ui/qt/std_controls.h"

#include <map>
#include <utility>

namespace kn {

class TStringGrid : public TDrawGrid {
    Q_OBJECT
public:
    explicit TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

    UnicodeString Cells(int col, int row) const;
    void SetCells(int col, int row, const UnicodeString& text);
    void* Objects(int col, int row) const;
    void SetObjects(int col, int row, void* object);

    // The ends of the shading of fixed cells.
    TColor GradientStartColor = 0xFFFFFF;
    TColor GradientEndColor = 0xF0F0F0;

protected:
    // The background as the draw grid fills it, then the text 2 pixels in
    // from the cell's top left, clipped to the cell.
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;

private:
    bool Inside(int col, int row) const {
        return col >= 0 && col < ColCount() && row >= 0 && row < RowCount();
    }

    struct TCell {
        UnicodeString text;
        void* object = nullptr;
    };
    // Only the cells given something; keyed by (row, column).
    std::map<std::pair<int, int>, TCell> cells_;
};

} // namespace kn
