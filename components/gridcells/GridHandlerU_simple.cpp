// The simple virtual grid and the styled string grid of the dialogs.
#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/graphics_utilities.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/text_canvas.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace kn {

namespace {

// Two grids that take their colours from the dialog style. The virtual one holds no data text and
// asks On_GetData for a cell whenever it paints or copies it. Its columns are kept as percentages
// that add up to 100: the headers and finished column drags set the shares, and RecalculateWidths
// turns them into pixels then and after a resize. Row 0 is the heading, so On_GetData counts data
// rows from 0 while the grid counts them from 1. Heading clicks keep a sort state per column,
// which painting reads for the triangle.
constexpr std::int32_t kGradientSteps = 128;

QAbstractScrollArea* ScrollAreaOf(const QWidget* grid) {
    return grid->findChild<QAbstractScrollArea*>();
}

} // namespace

TKNSimpleVirtualGrid::TKNSimpleVirtualGrid(TComponent* AOwner) : TCustomDrawGrid(AOwner) {
    SetColCount(1);
    SetFixedRows(1);
    SetFixedCols(0);
    SetLeftCol(0);
    TGridOptions options = Options();
    options.Include(goColSizing);
    SetOptions(options);
    // The three lists match the single starting column, so lookups by column find an entry before
    // DefineHeaders has run.
    fHeaderHeadings.assign(1, UnicodeString());
    ColumnSortAscends.assign(1, 0);
    ColumnPercentages.assign(1, 100);
    FixedColor = GetABaseTMSScrollDarkBackgroundColour(Global_TMSStyle);
    GradientStartColor = GetABaseTMSGradientBackgroundLightColour(Global_TMSStyle);
    GradientEndColor = GetABaseTMSGradientBackgroundDarkColour(Global_TMSStyle);
    if (QAbstractScrollArea* area = ScrollAreaOf(this))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    OnMouseUp = TMouseEvent(this, &TKNSimpleVirtualGrid::DoMouseUp);
    OnTopLeftChanged = TNotifyEvent(this, &TKNSimpleVirtualGrid::DoTopLeftChanged);
    OnDblClick = TNotifyEvent(this, &TKNSimpleVirtualGrid::DoDoubleClick);
    OnDrawCell = TDrawCellEvent(this, &TKNSimpleVirtualGrid::DoDrawCell);
}

std::int32_t TKNSimpleVirtualGrid::ClientWidth() const {
    const QAbstractScrollArea* area = ScrollAreaOf(this);
    if (!area)
        return width();
    // A hidden grid has not laid its scroll area out yet: take the frame
    // and a shown vertical scroll bar off the grid's own width.
    const int frame = 2 * area->frameWidth();
    const QScrollBar* bar = area->verticalScrollBar();
    const int bar_width = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar && !bar->isHidden()
                              ? bar->sizeHint().width()
                              : 0;
    // A hidden grid 300 wide with a frame of 1 and a bar of 17 gives 300 - 2 - 17 = 281. The floor
    // of 0 covers a grid narrower than its frame and bar.
    return isVisible() ? area->viewport()->width() : std::max(0, width() - frame - bar_width);
}

// The last column takes what the others leave, and its own figure in hinf is ignored: 30, 20 and
// any third value become 30, 20 and 50. Columns that remain keep their sort state, and added ones
// start at 0, unsorted.
void TKNSimpleVirtualGrid::DefineHeaders(const std::vector<TStringAndIntegerRec>& hinf) {
    const std::size_t n = hinf.size();
    SetColCount(static_cast<int>(n));
    fHeaderHeadings.resize(n);
    ColumnSortAscends.resize(n, 0);
    ColumnPercentages.resize(n);
    std::int32_t given = 0;
    for (std::size_t i = 0; i < n; ++i) {
        fHeaderHeadings[i] = hinf[i].s;
        if (i + 1 < n) {
            ColumnPercentages[i] = hinf[i].i;
            given += hinf[i].i;
        } else {
            ColumnPercentages[i] = 100 - given;
        }
    }
    RecalculateWidths();
}

UnicodeString TKNSimpleVirtualGrid::GetHeaderHeading(std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(fHeaderHeadings.size()))
        return {};
    return fHeaderHeadings[static_cast<std::size_t>(index)];
}

void TKNSimpleVirtualGrid::RecalculateWidths() {
    const std::int32_t client = ClientWidth();
    // The column count can be changed apart from the percentages, so the shorter of the two bounds
    // the loop.
    const std::int32_t columns =
        std::min<std::int32_t>(ColCount(), static_cast<std::int32_t>(ColumnPercentages.size()));
    for (std::int32_t i = 0; i < columns; ++i) {
        // The grid line comes out of the column's share: 25 percent of 400 with a line of 1 gives
        // 99. A share too small for the line, or a negative remainder in the last column, ends at
        // width 0.
        const std::int32_t width = static_cast<std::int32_t>(
            Round(client * ColumnPercentages[static_cast<std::size_t>(i)] / 100.0) - GridLineWidth());
        SetColWidths(i, std::max(0, width));
    }
    Invalidate();
}

void TKNSimpleVirtualGrid::resizeEvent(QResizeEvent* event) {
    TCustomDrawGrid::resizeEvent(event);
    RecalculateWidths();
}

// The handler counts data rows only, so one is added for the heading. Without a handler the row
// count stays as it was.
void TKNSimpleVirtualGrid::SetRowCountAndLineHeight() {
    SetUsefulItemHeight();
    if (On_GetVirtualRows)
        SetRowCount(On_GetVirtualRows(this) + 1);
}

void TKNSimpleVirtualGrid::SetUsefulItemHeight() {
    // The canvas must carry the grid's font before measuring, or the height would belong to the
    // font last drawn with.
    Canvas().Font = Font();
    // A quarter is added for spacing before multiplying by the lines: a text height of 13 gives 65
    // / 4 = 16, and 32 for two lines.
    SetDefaultRowHeight(Canvas().TextHeight(u"gh") * 5 / 4 * fLinesPerEntry);
    Invalidate();
}

void TKNSimpleVirtualGrid::SetDataSet(std::int32_t value) {
    fDataSet = value;
    Invalidate();
}

bool TKNSimpleVirtualGrid::UnSortedOnColumn(std::int32_t column) const {
    return column >= 0 && column < static_cast<std::int32_t>(ColumnSortAscends.size()) &&
           ColumnSortAscends[static_cast<std::size_t>(column)] == 0;
}

void TKNSimpleVirtualGrid::DoHeaderClick(TObject*, std::int32_t ACol, std::int32_t ARow) {
    if (ARow != 0 || !On_CanSortTheColumn || ACol < 0 ||
        ACol >= static_cast<std::int32_t>(ColumnSortAscends.size()))
        return;
    // The states are 0 for unsorted, 1 for ascending and -1 for descending. A first click goes
    // from 0 to 1 and is flipped to -1, so it reports false; the next click reports true.
    std::int32_t& state = ColumnSortAscends[static_cast<std::size_t>(ACol)];
    if (state == 0)
        state = 1;
    // DoDrawCell draws the triangle only in the current column, so the clicked one has to become
    // current before the refresh.
    SetCol(ACol);
    state = -state;
    On_CanSortTheColumn(this, ACol, state > 0);
    Refresh();
}

// Cells are joined by tabs and rows by line breaks, with the headings as the first line and no
// break after the last row.
UnicodeString TKNSimpleVirtualGrid::AllText() const {
    UnicodeString text;
    for (std::int32_t r = 0; r < RowCount(); ++r) {
        if (r > 0)
            text += u"\r\n";
        for (std::int32_t c = 0; c < ColCount(); ++c) {
            if (c > 0)
                text += u'\t';
            // A grid without a data handler has empty cells.
            if (r == 0)
                text += GetHeaderHeading(c);
            else if (On_GetData)
                text += On_GetData(c, r - 1).str;
        }
    }
    return text;
}

void TKNSimpleVirtualGrid::SetComponentStyle(TTMSStyleNumber aStyle) {
    // The handler runs before any colour is read, so Global_TMSStyle counts here as the handler
    // leaves it.
    if (On_StyleChanged)
        On_StyleChanged(this);
    FixedColor = GetABaseTMSScrollDarkBackgroundColour(Global_TMSStyle);
    GradientStartColor = GetABaseTMSGradientBackgroundLightColour(aStyle);
    GradientEndColor = GetABaseTMSGradientBackgroundDarkColour(aStyle);
    SetColor(GetABaseTMSBackgroundColour(aStyle));
    Invalidate();
}

// Turns dragged pixel widths back into whole percentages. With a client width of 400, a column of
// 99 is 24.75 percent and becomes 25, which undoes the grid line taken off in RecalculateWidths.
// The last column gets the remainder, so its own dragged width does not count. With no width or no
// columns the old shares stay.
void TKNSimpleVirtualGrid::TakeColumnSizes() {
    const std::int32_t client = ClientWidth();
    const std::int32_t n = ColCount();
    if (client <= 0 || n <= 0)
        return;
    ColumnPercentages.resize(static_cast<std::size_t>(n));
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        const auto share = static_cast<std::int32_t>(Round(ColWidths(i) * 100.0 / client));
        ColumnPercentages[static_cast<std::size_t>(i)] = share;
        sum += share;
    }
    ColumnPercentages[static_cast<std::size_t>(n - 1)] = 100 - sum;
    RecalculateWidths();
}

void TKNSimpleVirtualGrid::DoMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft)
        return;
    if (GridState() == gsColSizing) {
        if (On_ColSizing)
            On_ColSizing(this, X, Y);
        TakeColumnSizes();
        // Leaving here keeps a drag that ends over the heading from sorting a column as well.
        return;
    }
    int col = -1;
    int row = -1;
    MouseToCell(X, Y, col, row);
    if (row == 0)
        DoHeaderClick(this, col, row);
}

// Should setting the left column raise this event again, the test fails the second time and the
// calls end.
void TKNSimpleVirtualGrid::DoTopLeftChanged(TObject*) {
    // The columns always fill the width: the grid never scrolls sideways.
    if (LeftCol() > FixedCols())
        SetLeftCol(FixedCols());
}

void TKNSimpleVirtualGrid::DoDoubleClick(TObject*) {
    // The row is passed in grid terms: the first data row is 1 here but 0 for On_GetData.
    if (On_DoubleClickedCell)
        On_DoubleClickedCell(this, Col(), Row());
}

void TKNSimpleVirtualGrid::DoDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
    TCanvas& canvas = Canvas();
    canvas.Font = Font();
    canvas.Brush.Style = bsSolid;
    const bool data_cell = ACol >= FixedCols() && ARow > 0;
    if (data_cell) {
        canvas.Brush.Color =
            (State & gdSelected) != 0 ? GetABaseTMSHighlightBackgroundColour(Global_TMSStyle) : Color();
        canvas.FillRect(Rect);
    } else {
        MyDrawGradient(canvas, GradientStartColor, GradientEndColor, kGradientSteps, Rect, false);
        const std::int32_t state = ACol >= 0 && ACol < static_cast<int>(ColumnSortAscends.size())
                                       ? ColumnSortAscends[static_cast<std::size_t>(ACol)]
                                       : 0;
        if (ARow == 0 && ACol == Col() && state != 0)
            ComputeTriangleAndDrawit(canvas, GetABaseTMSColour_SORT_TRIANGLE(Global_TMSStyle), Rect,
                                     state < 0);
    }
    TStringColourAndAlignment cell;
    if (ARow == 0) {
        cell.str = GetHeaderHeading(ACol);
        cell.colour = GetABaseTMSTextColour(Global_TMSStyle);
        cell.alignment = al_centre;
    } else if (data_cell && On_GetData) {
        cell = On_GetData(ACol, ARow - 1);
    }
    // The background is already painted, so an empty cell still shows its fill or gradient.
    if (cell.str.empty())
        return;
    canvas.Font.Color = cell.colour;
    // A clear brush lets the fill or gradient show behind the letters; the solid style is put back
    // after the text.
    canvas.Brush.Style = bsClear;
    const std::int32_t dot = canvas.TextWidth(u".");
    TRect r{Rect.Left + dot, Rect.Top, Rect.Right - dot, Rect.Bottom};
    std::uint32_t flags = DT_EDITCONTROL | DT_NOPREFIX;
    if (fLinesPerEntry >= 2)
        flags |= DT_WORDBREAK;
    // Right-to-left grids ignore the cell's alignment and get only the reading-order flag.
    if (BiDiMode() != 0) {
        flags |= DT_RTLREADING;
    } else {
        switch (cell.alignment) {
        case al_left:
            flags |= DT_END_ELLIPSIS;
            break;
        case al_centre:
            flags |= DT_CENTER;
            break;
        case al_right:
            flags |= DT_RIGHT;
            break;
        case al_filename:
            flags |= DT_PATH_ELLIPSIS;
            break;
        }
    }
    canvas.DrawText(cell.str, r, flags);
    canvas.Brush.Style = bsSolid;
}

// Tells the handler first and then recolours, as the virtual grid does, but leaves FixedColor
// alone.
void TKNStringGrid::SetComponentStyle(TTMSStyleNumber aStyle) {
    if (On_StyleChanged)
        On_StyleChanged(this);
    GradientStartColor = GetABaseTMSGradientBackgroundLightColour(aStyle);
    GradientEndColor = GetABaseTMSGradientBackgroundDarkColour(aStyle);
    SetColor(GetABaseTMSBackgroundColour(aStyle));
    Invalidate();
}

} // namespace kn
