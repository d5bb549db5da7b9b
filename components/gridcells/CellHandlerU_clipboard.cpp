// The clipboard copy of a grid's selection: tab-separated text, one line per
// row, and a picture of the cells as the grid paints them.
#include "components/gridcells/CellHandlerU.h"
#include "components/styledlist/graphics_utilities.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/logging_utilities.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kn {

namespace {

constexpr std::int32_t kGradientSteps = 128;

std::int32_t RoundedPixels(double v) {
    return static_cast<std::int32_t>(Round(v));
}

} // namespace

// Gives a cell's rectangle in pixels, measured from the grid's top left corner with the scrolling
// position left out. Callers ask at two scales: 1.0 for the rectangles handed to
// PrepareOutputAndDraw, and fMonitorFontscale for the picture itself. Without a current grid the
// rectangle is empty.
TRect TKNGridCellHandler::ComputedCellRectForClipboard(std::int32_t ACol, std::int32_t ARow,
                                                       float scale) const {
    if (!fCurrentGrid)
        return TRect{};
    // The sums are kept unrounded, so that cells far from the origin do not
    // drift by the rounding of every cell before them.
    double top = 0;
    // An open WmfCanvas means a copy is running, and only then are row tops remembered. Otherwise
    // each cell of row 10000 would add up 10000 heights again. Row heights must not change during
    // the copy, since a stored top is not recomputed until the list is cleared.
    if (WmfCanvas) {
        // The exact comparison of floats works because callers pass the same stored value each
        // time; a different scale simply gets its own entry.
        auto entry = std::find_if(fClipboardRowTops.begin(), fClipboardRowTops.end(),
                                  [scale](const auto& e) { return e.first == scale; });
        if (entry == fClipboardRowTops.end())
            entry = fClipboardRowTops.insert(fClipboardRowTops.end(), {scale, std::vector<double>{0.0}});
        std::vector<double>& tops = entry->second;
        // Entry i holds the unrounded top of row i, so the list grows only as far as the row asked
        // for. With heights of 21 at scale 1.25 it reads 0, 26.25, 52.5, 78.75, which puts row 3
        // at 79; rounding each height first would give 78.
        while (static_cast<std::int32_t>(tops.size()) <= ARow)
            tops.push_back(tops.back() + static_cast<double>(scale) *
                                             fCurrentGrid->RowHeights(static_cast<int>(tops.size()) - 1));
        top = ARow > 0 ? tops[static_cast<std::size_t>(ARow)] : 0.0;
    } else {
        for (std::int32_t i = 0; i < ARow; ++i)
            top += static_cast<double>(scale) * fCurrentGrid->RowHeights(i);
    }
    double left = 0;
    for (std::int32_t i = 0; i < ACol; ++i)
        left += static_cast<double>(scale) * fCurrentGrid->ColWidths(i);
    TRect r;
    r.Top = RoundedPixels(top);
    r.Left = RoundedPixels(left);
    // The size is rounded apart from the position, so rows of equal height get equal pixel heights
    // wherever they lie.
    r.Bottom = r.Top + RoundedPixels(static_cast<double>(scale) * fCurrentGrid->RowHeights(ARow));
    r.Right = r.Left + RoundedPixels(static_cast<double>(scale) * fCurrentGrid->ColWidths(ACol));
    return r;
}

// The relative column is not needed: each cell is placed by its own column.
void TKNGridCellHandler::ClipboardDrawInCell(std::int32_t /*ARelativeCol*/, std::int32_t ARelativeRow,
                                             std::int32_t ACol, std::int32_t ARow) {
    TKN_Base_Grid* grid = fCurrentGrid;
    if (!grid || !WmfCanvas || !List())
        return;
    // With two totals rows, data rows -1 and -2 are display rows 1 and 2, and data row 1 is
    // display row 3. Data row 0 stands for the heading row.
    const std::int32_t totals = List()->ColumnTotalRowsToShow;
    // Data rows below 0 are the column totals; display rows count them.
    const std::int32_t display_row = ARow <= 0 ? -ARow : ARow + totals;
    // The number column and the heading row start the picture; every other
    // cell moves by the block's top-left corner at the same scale.
    TRect R = ComputedCellRectForClipboard(ACol, display_row, fMonitorFontscale);
    // A cell of the number column is moved to the picture's left edge and a heading cell to its
    // top edge, however far the selection lies from them. If the first selected column starts at
    // 300 and the number column is 40 wide, the origin is 260 and that column is drawn at 40.
    const std::int32_t dx = ACol == 0 ? R.Left : fClipboardOrigin.X;
    const std::int32_t dy = display_row == 0 ? R.Top : fClipboardOrigin.Y;
    R = TRect{R.Left - dx, R.Top - dy, R.Right - dx, R.Bottom - dy};

    TCanvas& canvas = *WmfCanvas;
    SetCanvasFromCanvasSettings(canvas, GetCanvasSettingsForCell(ACol, display_row));
    TGrid_data_rec data =
        ARow < 0 ? GetColumnTotalDataForGrid(ACol, display_row) : GetADrawgridDataRec(ACol, ARow);
    // Number and heading cells swap the cell's own canvas settings for the fixed font. Their
    // gradient has to be laid down before DrawACellFul draws the content over it.
    if (ACol == 0 || display_row == 0) {
        SetCanvasFromCanvasSettings(canvas, GetFixedFontCanvasSettings());
        MyDrawGradient(canvas, fWordHandling1ColourDetails[wh_gradient_start],
                       fWordHandling1ColourDetails[wh_gradient_end], kGradientSteps, R, false);
    }
    fCellPainter->MonoChrome = false;
    FormatIt(data, ACol, ARow, true);
    DrawACellFul(canvas, R, false, data, ACol, ARow);
    // The text is gathered as a by-product of drawing, so the order in which cells are drawn is
    // also their order within a text line.
    grid->AddAClipboardCell(ARelativeRow, RelevantAffixesOfStringData(data));
}

// Draws one selected cell together with the fixed cells that belong to it. With both options on
// and columns 2 to 3 of rows 5 to 6 selected, cell (2,5) draws the corner, its row number, heading
// 2 and itself; (3,5) draws heading 3 and itself; (2,6) draws its row number and itself. Each text
// line thus fills from left to right, provided cells arrive row by row.
void TKNGridCellHandler::DrawClipboardCopyOfCell(std::int32_t ACol, std::int32_t ADisplayRow) {
    TKN_Base_Grid* grid = fCurrentGrid;
    if (!grid)
        return;
    const TKNClipboardSettings& settings = grid->clipboard_settings;
    const TGridRect selection = grid->Selection();
    const std::int32_t n = GetRowNumber(ADisplayRow);
    const std::int32_t relative_col = ACol - selection.Left + (settings.include_number_column ? 1 : 0);
    std::int32_t relative_row = ADisplayRow - selection.Top;
    if (relative_row < 0 || relative_row >= static_cast<std::int32_t>(grid->Clipboard_Stringlist.size()))
        return;
    if (settings.include_heading_row)
        ++relative_row;
    if (ACol == selection.Left && settings.include_number_column) {
        if (ADisplayRow == selection.Top && settings.include_heading_row)
            ClipboardDrawInCell(0, 0, 0, 0);
        ClipboardDrawInCell(0, relative_row, 0, n);
    }
    // Column 0 is left out because its heading is the corner cell, drawn above along with the
    // number column.
    if (ADisplayRow == selection.Top && ACol > 0 && settings.include_heading_row)
        ClipboardDrawInCell(relative_col, 0, ACol, 0);
    ClipboardDrawInCell(relative_col, relative_row, ACol, n);
}

// ARow counts the lines of the copied text, not grid rows. The lines are created when the copy
// starts, and an index outside them is ignored.
void TKN_Base_Grid::AddAClipboardCell(std::int32_t ARow, const UnicodeString& text) {
    if (ARow < 0 || ARow >= static_cast<std::int32_t>(Clipboard_Stringlist.size()))
        return;
    UnicodeString& line = Clipboard_Stringlist[static_cast<std::size_t>(ARow)];
    if (!line.empty())
        line += u'\t';
    line += text;
}

// Works as a pair of calls: the first prepares the text lines and the picture and draws the cells,
// the second sends both to the clipboard and returns the grid to the screen. In between, the open
// WmfCanvas marks the copy as running.
void TKN_Base_Grid::StartOrStopClipboard(bool starting) {
    TKNGridCellHandler* handler = fCellmanager;
    TKNSister* list = fCurrentKNList;
    if (starting) {
        if (!handler || !list)
            return;
        // The rectangles below are computed from the handler's current grid, so this grid must be
        // set first.
        handler->SetCurrentGrid(this);
        // A copy begun and never sent is dropped before its picture is
        // replaced.
        handler->WmfCanvas.reset();
        list->DoingClipboardOperation = true;
        Clipboard_Stringlist.clear();
        WMetafile = TMetafile();
        const TGridRect selection = Selection();
        // Rows 5 to 7 give 3 lines, or 4 with the heading row; a selection whose bottom lies above
        // its top gives none.
        const auto rows = static_cast<std::size_t>(std::max(0, selection.Bottom - selection.Top + 1));
        Clipboard_Stringlist.assign(rows + (clipboard_settings.include_heading_row ? 1 : 0), UnicodeString());

        fGridSelectionRect = handler->ComputedCellRectForClipboard(selection.Left, selection.Top, 1.0f);
        if (clipboard_settings.include_number_column)
            fGridSelectionRect.Left -= ColWidths(0);
        if (clipboard_settings.include_heading_row)
            fGridSelectionRect.Top -= RowHeights(0);
        fGridSelectionTopLeftPoint = TPoint{fGridSelectionRect.Left, fGridSelectionRect.Top};

        // The picture is drawn at the handler's scale, so its corner and size
        // are taken at that scale too.
        const float scale = handler->fMonitorFontscale;
        const TRect first = handler->ComputedCellRectForClipboard(selection.Left, selection.Top, scale);
        const TRect last = handler->ComputedCellRectForClipboard(selection.Right, selection.Bottom, scale);
        TPoint origin{first.Left, first.Top};
        if (clipboard_settings.include_number_column)
            origin.X -= handler->ComputedCellRectForClipboard(0, 0, scale).Width();
        if (clipboard_settings.include_heading_row)
            origin.Y -= handler->ComputedCellRectForClipboard(0, 0, scale).Height();
        // The size is taken from this origin, so it includes the number column and heading row
        // when they are wanted. With an origin of 260 and a last column ending at 500, the picture
        // is 240 wide.
        handler->fClipboardOrigin = origin;
        WMetafile.Width = std::max(0, last.Right - origin.X);
        WMetafile.Height = std::max(0, last.Bottom - origin.Y);
        if (!GetLogFilename().empty())
            AddToLogFile(Format(u"metafile: %d by %d, res=%f",
                                {WMetafile.Width, WMetafile.Height, static_cast<double>(scale)}));

        // Tops left from an earlier copy may belong to other row heights, so they go before the
        // new canvas switches the cache on.
        handler->fClipboardRowTops.clear();
        handler->WmfCanvas =
            std::make_unique<TMetafileCanvas>(WMetafile, &Canvas(), GeneralRuntime1Const::KNKorvaneTools(),
                                              GeneralRuntime1Const::KNKorvaneTools());
        if (!GetLogFilename().empty())
            AddToLogFile(Format(u"font size: %d", {handler->WmfCanvas->Font.Size}));
        SetOutputMode(pra_clipboard);
        list->ExportingReducedTextChars = true;
        TCanvas& canvas = *handler->WmfCanvas;
        // Rows form the outer loop because the text lines are built by appending; going column by
        // column would also draw the row numbers and headings in another order.
        for (std::int32_t r = selection.Top; r <= selection.Bottom; ++r)
            for (std::int32_t c = selection.Left; c <= selection.Right; ++c)
                handler->PrepareOutputAndDraw(canvas, handler->ComputedCellRectForClipboard(c, r, 1.0f), c, r,
                                              true);
        return;
    }

    // A stop without a running copy ends here and leaves the clipboard as it was.
    if (!handler || !handler->WmfCanvas)
        return;
    // The recording canvas is released before its picture is replayed below.
    handler->WmfCanvas.reset();
    handler->fClipboardRowTops.clear();
    if (list) {
        list->ExportingReducedTextChars = false;
        list->DoingClipboardOperation = false;
    }
    // The output mode goes back first, so that the repaint is meant for the screen.
    SetOutputMode(pra_screen);
    Refresh();

    UnicodeString text;
    // The line break goes between lines only, so the text does not end with one.
    for (std::size_t i = 0; i < Clipboard_Stringlist.size(); ++i) {
        if (i > 0)
            text += u"\r\n";
        text += Clipboard_Stringlist[i];
    }
    const std::shared_ptr<TClipboardBackend> clipboard = Clipboard();
    clipboard->Open();
    if (clipboard_settings.include_picture) {
        TClipboardPicture picture;
        picture.Width = WMetafile.Width;
        picture.Height = WMetafile.Height;
        // A picture without area keeps an empty pixel list, but the text is still sent with it.
        if (picture.Width > 0 && picture.Height > 0) {
            QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
            // A new QImage has undefined contents, so whatever the cells leave unpainted needs
            // this white.
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the pixels are read.
                QPainter painter(&image);
                painter.drawPicture(0, 0, WMetafile.Picture);
            }
            picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
            for (int y = 0; y < picture.Height; ++y) {
                // Pixels are stored row after row without gaps: at a width of 240, pixel (5,2)
                // lands at 2 * 240 + 5 = 485. The cast keeps the product from overflowing an int
                // in a large picture.
                const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                std::copy(line, line + picture.Width,
                          picture.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.Width);
            }
        }
        clipboard->SetTextAndPicture(clipboard_settings.include_text ? &text : nullptr, picture);
    } else if (clipboard_settings.include_text) {
        clipboard->SetText(text);
    }
    clipboard->Close();
}

} // namespace kn
