#include "platform/ui/qt/string_grid.h"

#include "platform/ui/text_canvas.h"

namespace kn {

UnicodeString TStringGrid::Cells(int col, int row) const {
    const auto it = cells_.find({col, row});
    return it == cells_.end() ? UnicodeString() : it->second;
}

void TStringGrid::SetCells(int col, int row, const UnicodeString& text) {
    if (text.empty())
        cells_.erase({col, row});
    else
        cells_[{col, row}] = text;
    Invalidate();
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TDrawGrid::DrawCell(col, row, rect, state);
    const UnicodeString text = Cells(col, row);
    if (text.empty())
        return;
    TCanvas& canvas = Canvas();
    canvas.Font = Font();
    canvas.Brush.Style = bsClear;
    TRect r{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom};
    canvas.DrawText(text, r, DT_NOPREFIX | DT_SINGLELINE);
    canvas.Brush.Style = bsSolid;
}

} // namespace kn
