/*
 * Keeps a text and an object pointer per cell in a sparse map and, when the grid paints, draws
 * each text over the background that the base class fills.
 */
#include "platform/ui/qt/string_grid.h"

namespace kn {

UnicodeString TStringGrid::Cells(int col, int row) const {
    if (!Inside(col, row))
        return {};
    // The key is row first, then column, the reverse of the parameters; find, unlike operator[],
    // adds no entry.
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? UnicodeString() : it->second.text;
}

void TStringGrid::SetCells(int col, int row, const UnicodeString& text) {
    if (!Inside(col, row))
        return;
    cells_[{row, col}].text = text;
    Invalidate();
}

void* TStringGrid::Objects(int col, int row) const {
    if (!Inside(col, row))
        return nullptr;
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : it->second.object;
}

void TStringGrid::SetObjects(int col, int row, void* object) {
    if (Inside(col, row))
        cells_[{row, col}].object = object;
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TDrawGrid::DrawCell(col, row, rect, state);
    const UnicodeString text = Cells(col, row);
    if (text.empty())
        return;
    TCanvas& canvas = Canvas();
    canvas.Font = Font();
    // A clear brush keeps the text from painting over the background.
    canvas.Brush.Style = bsClear;
    canvas.ExtTextOut(rect.Left + 2, rect.Top + 2, ETO_CLIPPED, &rect, text);
    canvas.Brush.Style = bsSolid;
}

} // namespace kn
