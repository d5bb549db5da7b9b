// Printing and previewing a result grid page by page, with a header and a
// footer, through the cell painting of the screen.
#include "components/gridcells/GridHandlerU.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/printer.h"

#include <algorithm>
#include <climits>

namespace kn {

namespace {

constexpr TColor kCutMarkColour = 0x800080; // purple
// Lower bound for the first column's width that PrintOneRow reports when that column does not fit.
constexpr std::int32_t kLeastColumn1Width = 25;

// A millimetre measure of the printable area in screen pixels.
std::int32_t MillimetresOnScreen(std::int32_t mm, std::int32_t pixels_per_inch) {
    // The product is worked out in double and rounded once at the end, so no fraction is lost
    // along the way.
    return static_cast<std::int32_t>(Round(static_cast<double>(mm_to_inch) * mm * pixels_per_inch));
}

} // namespace

// Scales any screen length, and PrintOneRow uses it for widths as well. The ratio comes from
// print_rec, so that record must have been copied from the organiser first. At a ratio of 6, a row
// of 21 pixels becomes 126.
std::int32_t TKN_Grid::PrinterCurrentLineHeight(std::int32_t screen_lineheight) const {
    return static_cast<std::int32_t>(
        Round(static_cast<double>(screen_lineheight) * print_rec.PrintToScreenRatio));
}

std::int32_t TKN_Grid::PrinterAGivenRowsHeight(TKNoutput where_to, std::int32_t R) const {
    // The grid line is added before scaling, so it grows with the row. Output other than the
    // printer stays in screen pixels.
    const std::int32_t h = RowHeights(R) + GridLineWidth();
    return where_to == pra_printer ? PrinterCurrentLineHeight(h) : h;
}

// Splits the rows into pages and returns the first row of the second page, or the row count if
// there is just one page or no organiser. The start rows it stores are what PrintOutputAPage and
// the preview keys work from, so it must run before them.
std::int32_t TKN_Grid::PrintComputePageSizes() {
    TPrinterOrganiser* organiser = CellManager() ? CellManager()->PrintOrganiser() : nullptr;
    const std::int32_t rows = RowCount();
    std::int32_t result = rows;
    print_pre_output.pg_start_line.clear();
    print_pre_output.total_pages = 0;
    print_pre_output.current_page = 0;
    if (!organiser)
        return result;
    // Copied before any height is computed, because the scaling reads its ratio from here.
    print_rec = organiser->prec;
    const std::int32_t h0 = RowHeights(0) + GridLineWidth();
    const TGridRect selection = Selection();
    organiser->SetSelection(TRect{selection.Left, selection.Top, selection.Right, selection.Bottom});
    const TKNPrintIniPreferences& prefs = organiser->IniPreferences;
    std::int32_t used = 0;
    // Starts a page at row r and resets the used height to the room kept for header and footer:
    // two heading rows for the one, one for the other. The count is tested before it is raised, so
    // a value of 1 means the second page is being opened.
    const auto open_page = [&](std::int32_t r) {
        print_pre_output.pg_start_line.push_back(r);
        if (print_pre_output.total_pages == 1)
            result = r;
        ++print_pre_output.total_pages;
        used = (prefs.FooterWanted ? PrinterCurrentLineHeight(h0) : 0) +
               (prefs.HeaderWanted ? PrinterCurrentLineHeight(2 * h0) : 0);
    };
    open_page(0);
    for (std::int32_t r = 0; r < rows; ++r) {
        MyYieldProcess();
        const std::int32_t h = PrinterCurrentLineHeight(RowHeights(r) + GridLineWidth());
        used += h;
        // The row that does not fit starts the next page and takes its
        // room there.
        if (used > print_rec.PrinterPrint_to_height && r > print_pre_output.pg_start_line.back()) {
            open_page(r);
            used += h;
        }
        const std::int32_t page = print_pre_output.total_pages - 1;
        // Notes the pages holding the first and last selected row; both may be the same page.
        if (r == selection.Top)
            organiser->SetFirstLastPage(page, true);
        if (r == selection.Bottom)
            organiser->SetFirstLastPage(page, false);
        if (r == Row())
            print_pre_output.current_page = page;
    }
    // A closing entry marks where the last page ends, so page n runs from entry n up to entry n +
    // 1. Ten rows at three a page give 0, 3, 6, 9 and 10. Opening it also raised the count, which
    // is why one is taken off again to leave 4 pages.
    if (used > 0)
        open_page(rows);
    --print_pre_output.total_pages;
    print_pre_output.current_page =
        std::max(0, std::min(print_pre_output.current_page, print_pre_output.total_pages - 1));
    return result;
}

// Draws one page, counted from 0, from the layout made by PrintComputePageSizes. It needs the
// entry after the page's own to know where to end, so a number outside the layout draws nothing.
void TKN_Grid::PrintOutputAPage(TCanvas& ACanvas, std::int32_t pg_number, bool PrintSelectionOnly) {
    const std::vector<std::int32_t>& starts = print_pre_output.pg_start_line;
    TPrinterOrganiser* organiser = CellManager() ? CellManager()->PrintOrganiser() : nullptr;
    if (pg_number < 0 || static_cast<std::size_t>(pg_number) + 1 >= starts.size() || !CurrentKNList() ||
        !organiser)
        return;
    LoadGridHeaders();
    const TKNPrintChoice choice = organiser->PR_Choice;
    print_rec = organiser->prec;
    const TKNPrintIniPreferences& prefs = organiser->IniPreferences;
    const TKNoutput output = OutputMode();
    // The printer's area is in its own units, while the screen position is worked out from
    // millimetres.
    std::int32_t y = output == pra_printer ? print_rec.print_to_area.Top
                                           : MillimetresOnScreen(print_rec.print_to_area_MM.Top,
                                                                 print_rec.ScreenPixelsPerPolegada);
    const UnicodeString header(prefs.Header);
    if (prefs.HeaderWanted && !header.empty())
        PrintHeaderOrFooter(ACanvas, header, y, pg_number + 1, print_pre_output.total_pages, true);
    // A local copy that PrintOneRow lowers when a row is cut at the right edge. The rows after it
    // on this page then stop at the same column, and the organiser's selection is not touched.
    std::int32_t droite = choice.Selection.Right;
    const std::int32_t first = starts[static_cast<std::size_t>(pg_number)];
    // The row count is checked again in case the grid has become shorter since the pages were laid
    // out.
    const std::int32_t after = std::min(starts[static_cast<std::size_t>(pg_number) + 1], RowCount());
    for (std::int32_t row = first; row < after; ++row) {
        MyYieldProcess();
        if (PrintSelectionOnly) {
            // Rows outside the selection take no height, so the selected ones follow each other
            // without gaps.
            if (row >= choice.Selection.Top && row <= choice.Selection.Bottom)
                PrintOneRow(ACanvas, pra_printer, row, choice.Selection.Left, droite, y);
        } else if (pg_number < choice.first_page) {
            // Rows on pages before the first chosen one are not drawn, but their height still
            // counts.
            y += PrinterAGivenRowsHeight(output, row);
        } else {
            PrintOneRow(ACanvas, output, row, choice.Selection.Left, droite, y);
        }
    }
    if (pg_number >= choice.first_page || output == pra_print_preview) {
        const UnicodeString footer(prefs.Footer);
        if (prefs.FooterWanted && !footer.empty())
            PrintHeaderOrFooter(ACanvas, footer, y, pg_number + 1, print_pre_output.total_pages, false);
        // The page break comes between pages, so no blank sheet follows the last one.
        if (output == pra_printer && pg_number != choice.last_page)
            Printer().NewPage();
    }
}

void TKN_Grid::PrintOneRow(TCanvas& ACanvas, TKNoutput where_to, std::int32_t ARow, std::int32_t gauche,
                           std::int32_t& droite, std::int32_t& last_y) {
    TKNGridCellHandler* handler = CellManager();
    const std::int32_t top = last_y;
    // Moved on before anything is drawn, so the row takes up its room even when there is no cell
    // handler.
    last_y += PrinterAGivenRowsHeight(where_to, ARow);
    std::int32_t x = 0;
    std::int32_t right_limit = INT_MAX;
    if (where_to == pra_printer) {
        x = print_rec.print_to_area.Left;
        right_limit = print_rec.print_to_area.Right;
    } else if (where_to == pra_print_preview) {
        x = MillimetresOnScreen(print_rec.print_to_area_MM.Left, print_rec.ScreenPixelsPerPolegada);
        right_limit =
            MillimetresOnScreen(print_rec.print_to_area_MM.Right, print_rec.ScreenPixelsPerPolegada);
    }
    if (!handler)
        return;
    const std::int32_t headings = static_cast<std::int32_t>(GridHeaders().size());
    // Column 0 comes first and then the loop jumps to the left edge of the selection, so the row
    // keeps its first column. With gauche 4 and droite 6 the columns are 0, 4, 5 and 6.
    for (std::int32_t c = 0; c < ColCount() && c <= droite; c = (c + 1 < gauche ? gauche : c + 1)) {
        // A hidden column is passed over without moving x, so it leaves no gap.
        if (c >= headings || !GridHeaders()[static_cast<std::size_t>(c)].heading_visible)
            continue;
        std::int32_t w = ColWidths(c) + GridLineWidth();
        std::int32_t h = RowHeights(ARow) + GridLineWidth();
        if (where_to == pra_printer) {
            w = PrinterCurrentLineHeight(w);
            h = PrinterCurrentLineHeight(h);
        }
        const TRect cell{x, top, x + w, top + h};
        // A cell has to end before the limit: with a limit of 800, one ending at 799 is drawn and
        // one ending at 800 is cut.
        if (cell.Right < right_limit) {
            TKNGridCellHandler::SetCanvasFromCanvasSettings(ACanvas,
                                                            handler->GetCanvasSettingsForCell(c, ARow));
            handler->PrepareOutputAndDraw(ACanvas, cell, c, ARow, false);
            x += w;
            // Set once a cell outside the fixed rows and columns has been drawn, so headings alone
            // do not count as a successful preview.
            if (c >= FixedCols() && ARow >= FixedRows())
                print_pre_output.preview_success = true;
            continue;
        }
        // The row is cut here; the preview shows where.
        droite = c;
        if (where_to == pra_print_preview) {
            std::int32_t line_x = right_limit;
            // When column 1 itself does not fit, the mark goes to that cell's right edge and the
            // width that would fit is recorded. With a limit of 600, a left edge of 60 and a ratio
            // of 4, that is 600 - 60 - 20 = 520.
            if (c == 1) {
                line_x = cell.Right - 1;
                print_pre_output.preview_max_col1_width =
                    std::max(right_limit - cell.Left -
                                 static_cast<std::int32_t>(Round(5.0 * print_rec.PrintToScreenRatio)),
                             kLeastColumn1Width);
            }
            ACanvas.Pen.Color = kCutMarkColour;
            ACanvas.Pen.Width = 1;
            ACanvas.MoveTo(line_x, cell.Top);
            ACanvas.LineTo(line_x, cell.Bottom);
        }
        break;
    }
}

UnicodeString TKN_Grid::PrintFormattedHeaderOrFooter(const UnicodeString& AString, std::int32_t page_number,
                                                     std::int32_t print_total_pages) const {
    UnicodeString text =
        StringReplace(AString, u"<date>", FormatDateTime(u"dd mmm yyyy", Date()), rfReplaceAll);
    // A page number of 0 or less leaves the placeholder in the text. Page 2 of 7 is written as "2
    // / 7".
    if (page_number > 0)
        text = StringReplace(text, u"<page number>", Format(u"%d / %d", {page_number, print_total_pages}),
                             rfReplaceAll);
    return text;
}

// A header goes at the left at last_y and a footer in the bottom right corner of the printable
// area, wherever the rows ended.
void TKN_Grid::PrintHeaderOrFooter(TCanvas& ACanvas, const UnicodeString& AString, std::int32_t& last_y,
                                   std::int32_t page_number, std::int32_t print_total_pages,
                                   bool is_a_header) {
    if (is_a_header) {
        ACanvas.Font = Canvas().Font;
    } else if (CellManager()) {
        TKNGridCellHandler::SetCanvasFromCanvasSettings(ACanvas, CellManager()->GetFixedFontCanvasSettings());
        ACanvas.Font.Style = 0;
    }
    const UnicodeString text = PrintFormattedHeaderOrFooter(AString, page_number, print_total_pages);
    TRect area = print_rec.print_to_area;
    if (OutputMode() != pra_printer) {
        const std::int32_t ppi = print_rec.ScreenPixelsPerPolegada;
        const TRect mm = print_rec.print_to_area_MM; // a copy: the record is packed
        area = TRect{MillimetresOnScreen(mm.Left, ppi), MillimetresOnScreen(mm.Top, ppi),
                     MillimetresOnScreen(mm.Right, ppi), MillimetresOnScreen(mm.Bottom, ppi)};
    }
    // Measured after the font is set and the placeholders are filled in, as both change the size.
    const TSize size = ACanvas.TextExtent(text);
    // A clear brush keeps the text from painting a background box; it is set back to solid for
    // whatever is drawn next.
    ACanvas.Brush.Style = bsClear;
    if (is_a_header)
        ACanvas.TextOut(area.Left, last_y, text);
    else
        ACanvas.TextOut(area.Right - size.cx, area.Bottom - size.cy, text);
    ACanvas.Brush.Style = bsSolid;
    // Two text heights leave a blank line between a header and the first row.
    last_y += 2 * size.cy;
}

} // namespace kn
