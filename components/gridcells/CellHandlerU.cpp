/*
 * Fetches, measures and paints the cells of a data grid, and turns mouse, wheel and sort actions
 * on it into events for the program. The handler holds the language, fonts, colour tables and text
 * drawer, the grid holds the current list and layout, and they reach each other through pointers
 * that GridSetupLangFontRowcount sets up before drawing can start. A paint request passes from the
 * grid to PrepareOutputAndDraw, which maps the display row to a data row, gets and formats the
 * record, paints the background and hands over to a text, plot or timeline routine. One drawer and
 * one current record serve successive cells, so the drawing code sets the drawer's colours anew
 * before it uses them.
 */
#include "components/gridcells/CellHandlerU.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/RTL_and_LTR_Painting.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/grid_utilities.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/text_measure.h"
#include "suite/Tool_image_basics.h"
#include "suite/soundpack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kn {

namespace {

constexpr const char16_t* kDefaultFontName = u"Tahoma";
// The floor for the data font in SetTheFont and again for the three-quarter size in FixedFontSize.
constexpr std::int32_t kMinimumFontSize = 8;
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kGreen = 0x008000;
constexpr TColor kGray = 0x808080;
// Caps how often DrawConcCell asks for a longer source text while painting one cell, so a source
// that never gets longer cannot hold up the paint.
constexpr std::int32_t kMaxReReads = 11;

// Stops at the first zero or at the end of the array, so a name that fills the whole array without
// a terminator is still read within bounds.
UnicodeString FontNameOf(const Tfixed_character_format_rec32& format) {
    std::size_t n = 0;
    while (n < std::size(format.fontname) && format.fontname[n] != 0)
        ++n;
    return UnicodeString(format.fontname, format.fontname + n);
}

// The array is zeroed first and the last element is never written, so the name stays terminated.
// Zeroing also removes the tail of a longer old name, which would otherwise make the memcmp tests
// in SetLanguage and SetTheFont see a difference. A name that is too long is cut.
void SetFontName(Tfixed_character_format_rec32& format, const UnicodeString& name) {
    std::fill(std::begin(format.fontname), std::end(format.fontname), char16_t(0));
    std::copy_n(name.begin(), std::min(name.size(), std::size(format.fontname) - 1), format.fontname);
}

// Delphi's Round: halves to even.
std::int32_t RoundHalfEven(double v) {
    // nearbyint follows the current rounding mode, which is halves to even by default: 2.5 gives 2
    // and 3.5 gives 4. Pixel positions and font sizes below depend on this.
    return static_cast<std::int32_t>(std::nearbyint(v));
}

} // namespace

// ===========================================================================
// TKNGridCellHandler

TKNGridCellHandler::TKNGridCellHandler()
    : fOwnPrintOrganiser(std::make_unique<TPrinterOrganiser>()), fPrintOrganiser(fOwnPrintOrganiser.get()),
      fCellPainter(std::make_unique<TMyTextDrawer>()) {}

TKNGridCellHandler::~TKNGridCellHandler() = default;

// Copies the colour tables and the language, but keeps just the pointer to the printer organiser,
// which must therefore outlive its use here. With a null organiser the handler stays with the one
// it already has, at first its own.
void TKNGridCellHandler::InitialSetup(const Tfixed_lang_details32& ALanguage,
                                      const TRulerPlotWordCloudColoursRec& ARulerPlotWordCloudFeatures,
                                      const TWordHandling1ColourRecsArray& AWordHandling1ColourDetails,
                                      const TWordHandling4ColourRecsArray& AWordHandling4ColourDetails,
                                      TPrinterOrganiser* APrinterOrganiser, bool APaddingSW) {
    SetLanguage(ALanguage);
    fRulerPlotWordCloudFeatures = ARulerPlotWordCloudFeatures;
    fWordHandling1ColourDetails = AWordHandling1ColourDetails;
    fWordHandling4ColourDetails = AWordHandling4ColourDetails;
    if (APrinterOrganiser)
        fPrintOrganiser = APrinterOrganiser;
    fpadding_search_word = APaddingSW;
}

// The list belongs to the grid and is looked up afresh on each call, so a change of list needs no
// update in the handler. A non-null result also proves that fCurrentGrid is set, which several
// callers rely on.
TKNSister* TKNGridCellHandler::List() const {
    return fCurrentGrid ? fCurrentGrid->CurrentKNList() : nullptr;
}

// Without a grid the output counts as the screen.
TKNoutput TKNGridCellHandler::OutputMode() const {
    return fCurrentGrid ? fCurrentGrid->OutputMode() : pra_screen;
}

// Attaches the handler to a grid and its list. The list must be set on the grid before
// MatchRowCountToList runs, because List() reads it from there. A null grid just detaches the
// handler from its present one.
void TKNGridCellHandler::GridSetupLangFontRowcount(TKN_Base_Grid* AGrid, TKNSister* ACurrentKNList,
                                                   TKorvaneList AlistType,
                                                   TGrid_alternatives aKindOfDisplay) {
    fCurrentGrid = AGrid;
    if (!AGrid)
        return;
    AGrid->SetCellManager(this);
    AGrid->SetCurrentKNList(ACurrentKNList);
    AGrid->SetCurrentListType(AlistType);
    AGrid->SetKindOfDisplay(aKindOfDisplay);
    // With no list the grid shrinks to a single row and no fixed rows, and the font and row work
    // is skipped.
    if (!ACurrentKNList) {
        AGrid->SetRowCount(1);
        AGrid->SetFixedRows(0);
        AGrid->Invalidate();
        return;
    }
    // A list with an empty set of headings still gets one column.
    if (TGridHeaderList* headings = ACurrentKNList->GridHeadings())
        AGrid->SetColCount(std::max(1, headings->Count()));
    SetTheFont(flanguage.new_win_font);
    MatchRowCountToList();
}

// ---------------------------------------------------------------------------
// Language, fonts and rows

void TKNGridCellHandler::SetLanguage(const Tfixed_lang_details32& ALanguage) {
    // Compares the whole record byte by byte, so setting the same language again costs no new
    // layout.
    if (std::memcmp(&ALanguage, &flanguage, sizeof flanguage) == 0)
        return;
    std::memcpy(&flanguage, &ALanguage, sizeof flanguage);
    fCellPainter->BaseDirection = BiDiModeFromLCID(flanguage.lcid);
    // The drawer takes the text direction in every case, but the grid itself is mirrored only
    // where fGridCanBeRTL allows it.
    if (fGridCanBeRTL && fCurrentGrid)
        fCurrentGrid->SetBiDiMode(static_cast<std::uint8_t>(fCellPainter->BaseDirection));
    SetTheFont(flanguage.new_win_font);
    Resize_RowHeights();
}

// Stores the format after repairing it: sizes under 8 become 8 and an empty name becomes the
// default font. A size of 0 in the stored font forces the copy even if the records are equal. The
// test at the end uses the unscaled size and merely decides whether RecalculateFonts is called,
// which then compares the scaled size itself.
void TKNGridCellHandler::SetTheFont(const Tfixed_character_format_rec32& format) {
    if (flanguage.new_win_font.fontsize == 0 ||
        std::memcmp(&flanguage.new_win_font, &format, sizeof format) != 0)
        std::memcpy(&flanguage.new_win_font, &format, sizeof format);
    if (flanguage.new_win_font.fontsize < kMinimumFontSize)
        flanguage.new_win_font.fontsize = kMinimumFontSize;
    if (FontNameOf(flanguage.new_win_font).empty())
        SetFontName(flanguage.new_win_font, kDefaultFontName);
    if (fCurrentGrid && (fCurrentGrid->Font().Name != FontNameOf(flanguage.new_win_font) ||
                         fCurrentGrid->Font().Size != flanguage.new_win_font.fontsize))
        RecalculateFonts();
}

// Scales the stored point size for the owner form's pixels per inch and the monitor font scale,
// then gives it to the grid. The stored size stays unscaled, so repeated calls do not scale it
// twice.
void TKNGridCellHandler::RecalculateFonts() {
    if (!fCurrentGrid)
        return;
    const std::int32_t ppi = fCurrentGrid->OwnerPixelsPerInch();
    const std::int32_t wanted = RoundHalfEven(
        SpecifiedFontScaled(flanguage.new_win_font.fontsize, ppi, Tool_image_basics::GlobalMonitorFontScale));
    const UnicodeString name = FontNameOf(flanguage.new_win_font);
    // Returning when nothing differs avoids setting the font and laying out the rows again.
    if (fCurrentGrid->Font().Size == wanted && fCurrentGrid->Font().Name == name)
        return;
    TFont font = fCurrentGrid->Font();
    font.Name = name;
    font.Size = wanted;
    // The canvas gets the same font as the grid, so that measuring and drawing agree. Row heights
    // depend on the grid's font size and must be worked out after it has changed.
    fCurrentGrid->SetFont(font);
    fCurrentGrid->Canvas().Font = font;
    Resize_RowHeights();
}

// Headings and column 0 use three quarters of the data size, but at least 8. Size 16 gives 12,
// while size 8 gives 6 and is raised to 8.
std::int32_t TKNGridCellHandler::FixedFontSize() const {
    return std::max(RoundHalfEven(flanguage.new_win_font.fontsize / 4.0 * 3), kMinimumFontSize);
}

// Height in pixels of one text line at the given size in the language font. It needs a grid, since
// it measures on the grid's canvas, and it puts the canvas font back before returning.
std::int32_t TKNGridCellHandler::LineHeightAt(std::int32_t size) {
    TCanvas& canvas = fCurrentGrid->Canvas();
    const TFont saved = canvas.Font;
    canvas.Font.Name = FontNameOf(flanguage.new_win_font);
    canvas.Font.Size = size;
    // Through the text measurer first, as the painters measure.
    TSize extent;
    std::int32_t h = GetTextExtentPoint32W(&canvas, u"gh", 2, &extent) ? extent.cy : canvas.TextHeight(u"gh");
    canvas.Font = saved;
    // Adds an eighth as line spacing in whole pixels: a measured 16 gives 18, and 15 gives 16.
    return h + h / 8;
}

// Works out heights from two line heights: h1 for the smaller heading font and h2 for the data
// font. It must run again after a change of font, language or lines per row. Updates are held back
// meanwhile, so half-changed rows are not painted.
void TKNGridCellHandler::Resize_RowHeights() {
    if (!fCurrentGrid)
        return;
    TKN_Base_Grid& grid = *fCurrentGrid;
    grid.BeginUpdate();
    const std::int32_t h1 = LineHeightAt(FixedFontSize());
    const std::int32_t h2 = LineHeightAt(grid.Font().Size);
    // A row may shrink to 80 per cent of a data line: a line of 20 pixels gives a minimum of 16.
    grid.MinRowHeight = RoundHalfEven(h2 * 0.8);
    grid.SetDefaultRowHeight(std::min(h2, grid.MaxRowHeight));
    // Every data row takes the data height without a height of its own.
    grid.SetDataRowHeight(std::min(grid.PreferredLinesPerRow() * h2, grid.MaxRowHeight));
    // The heading height depends on the list type and is set row by row, since the data height
    // above would not suit it. With three heading lines of 14 pixels it is 42, unless MaxRowHeight
    // is lower.
    const std::int32_t heading =
        std::min(HeadingLinesForList(grid.CurrentListType()) * h1, grid.MaxRowHeight);
    for (std::int32_t r = 0; r < grid.FixedRows(); ++r)
        grid.SetRowHeights(r, heading);
    grid.EndUpdate();
}

// Sets the row count from the list, then the number of fixed rows. Call it whenever entries or
// total rows come or go, since painting and the validity tests rely on the grid's row count.
void TKNGridCellHandler::MatchRowCountToList() {
    TKNSister* list = List();
    if (!fCurrentGrid || !list)
        return;
    TKN_Base_Grid& grid = *fCurrentGrid;
    // Counts at least one fixed row even if the grid has none now, as after an empty list, so
    // there is room for the heading that may be switched on below.
    const std::int32_t fixed = std::max(1, grid.FixedRows());
    // The file name display has a row for each entry plus the total rows; for other displays the
    // list works out the count itself.
    if (grid.KindOfDisplay() == grid_filenames)
        grid.SetRowCount(fixed + list->Count() + list->ColumnTotalRowsToShow);
    else
        grid.SetRowCount(list->TotalRowCount(grid.KindOfDisplay()) + fixed);
    // An empty list has no fixed heading row, which is also how ShowTotalEntriesandSetRowAndColTo1
    // knows to do nothing.
    grid.SetFixedRows(list->Count() > 0 ? 1 : 0);
    // The heading row keeps its height when the fixed rows change.
    if (grid.FixedRows() > 0 && grid.RowHeights(0) == grid.DataRowHeight())
        Resize_RowHeights();
}

// Maps a display row to a data row: 0 is the heading, negative numbers are total rows and positive
// ones are entries counted from 1. With two total rows, display rows 0, 1, 2, 3 and 4 become 0,
// -1, -2, 1 and 2. Callers test the sign to choose where the data comes from.
std::int32_t TKNGridCellHandler::GetRowNumber(std::int32_t ADisplayRow) const {
    TKNSister* list = List();
    const std::int32_t totals = list ? list->ColumnTotalRowsToShow : 0;
    if (ADisplayRow <= 0)
        return 0;
    if (ADisplayRow <= totals)
        return -ADisplayRow;
    return ADisplayRow - totals;
}

// ---------------------------------------------------------------------------
// Cell records

TGrid_data_rec TKNGridCellHandler::GetADrawgridDataRec(std::int32_t ACol, std::int32_t ARow) {
    TKNSister* list = List();
    if (!list || Global_Busy_Dont_Show_Data || list->ListBusy() != no_action)
        return TGrid_data_rec{};
    fGettingDrawgridDataRec = true;
    std::int32_t row = ARow;
    TGrid_data_rec data = list->DrawgridDataRec(ACol, row, fCurrentGrid->KindOfDisplay());
    // The tweak gets both the column in the data and the column on display, which may differ.
    DoDataTweak(data.TrueColumn, ACol, row, fCurrentGrid->KindOfDisplay(), data);
    fGettingDrawgridDataRec = false;
    return data;
}

// Unlike GetADrawgridDataRec, this takes the display row, and it applies no tweak.
TGrid_data_rec TKNGridCellHandler::GetColumnTotalDataForGrid(std::int32_t ACol, std::int32_t ARow) {
    TKNSister* list = List();
    return list ? list->GetColumnTotalDataForGrid(ACol, ARow) : TGrid_data_rec{};
}

// Lets the program alter a record before it is shown, then rewrites numbers meant for the status
// bar. The event comes first, so the status bar text is built from the altered values.
void TKNGridCellHandler::DoDataTweak(std::int32_t ATrueColumn, std::int32_t ACurrentColumn,
                                     std::int32_t ADataRow, TGrid_alternatives aGridKind,
                                     TGrid_data_rec& data) {
    // An event handler may ask the grid for cell data, which would lead back here through
    // GetADrawgridDataRec. The flag ends that recursion, and the inner record is returned without
    // a tweak.
    if (ftweaking_data)
        return;
    ftweaking_data = true;
    if (fCurrentGrid && fCurrentGrid->On_DataTweak)
        fCurrentGrid->On_DataTweak(fCurrentGrid, ATrueColumn, ACurrentColumn, ADataRow,
                                   fCurrentGrid->KindOfDisplay(), data);
    (void)aGridKind;
    TKNSister* list = List();
    const TNumberDisplayAndSinglesRec& n = data.n_and_disp;
    // Applies to a non-zero number with a positive basis, except where the computed value equals
    // the basis itself. DataIsForStatusbar is on just while DoStatusBarMessage fetches its record,
    // so cells in the grid keep the plain number.
    if (list && list->DataIsForStatusbar && data.data_type == ddt_number && n.basis > 0 &&
        n.source_value != 0 && static_cast<float>(n.basis) != n.computed_value) {
        // Once the type is a string, FormatIt no longer overwrites the main word with the bare
        // number.
        data.data_type = ddt_string;
        // A source value with a fractional part, such as 2.5, takes the format for fractions; 3.0
        // takes the rounded one.
        const bool fraction = std::floor(n.source_value) != n.source_value;
        const UnicodeString format = fraction ? GeneralRuntime2Const::KNNFloatOfNRoundedYs()
                                              : GeneralRuntime2Const::KNNRoundedOfNRoundedYs();
        data.word_details[dgso_main] =
            Format(format, {static_cast<double>(n.source_value), static_cast<double>(n.basis), n.basis_str});
    }
    ftweaking_data = false;
}

// Must run after the record is fetched and before its text is read. The formatted text replaces
// the main word for numbers alone; other types keep the word they came with.
void TKNGridCellHandler::FormatIt(TGrid_data_rec& data, std::int32_t, std::int32_t ARow, bool flag) {
    const std::int32_t fixed_rows = fCurrentGrid ? fCurrentGrid->FixedRows() : 1;
    const UnicodeString text = Grid_utilities::DecimalFormatIt(data, ARow, fixed_rows, flag);
    // A number shows as its formatted text.
    if (data.data_type == ddt_number) {
        data.word_details[dgso_main] = text;
        data.show_word = true;
    }
}

// Shared first step of ShownCellText and ShownCellWidth. It refuses headings and total rows, and
// also records that are not a number, date or string, such as plots. On false, data may already
// have been overwritten, so callers must not use it.
bool TKNGridCellHandler::ShownCellData(std::int32_t ACol, std::int32_t ARow, TGrid_data_rec& data) {
    if (!List() || !fCurrentGrid || !fCurrentGrid->ValidNonHeaderColAndRow(ACol, ARow))
        return false;
    const std::int32_t n = GetRowNumber(ARow);
    data = GetADrawgridDataRec(ACol, n);
    if (data.data_type != ddt_number && data.data_type != ddt_julian_date && data.data_type != ddt_string)
        return false;
    FormatIt(data, ACol, n, true);
    return true;
}

// Gives an empty string for cells that ShownCellData refuses.
UnicodeString TKNGridCellHandler::ShownCellText(std::int32_t ACol, std::int32_t ARow) {
    TGrid_data_rec data;
    return ShownCellData(ACol, ARow, data) ? RelevantAffixesOfStringData(data) : UnicodeString();
}

// Width in pixels that the cell's text needs, or 0 if it shows none. The canvas keeps the cell's
// font and colours afterwards, so callers that go on using it must set their own.
std::int32_t TKNGridCellHandler::ShownCellWidth(TCanvas& ACanvas, std::int32_t ACol, std::int32_t ARow) {
    TGrid_data_rec data;
    if (!ShownCellData(ACol, ARow, data))
        return 0;
    const UnicodeString text = RelevantAffixesOfStringData(data);
    if (text.empty())
        return 0;
    // As DrawThreeParts draws it: the text drawer keeps an "M" clear on each
    // side of a line it wraps (a blank of one it does not), and a longer
    // line wraps its last words out of sight.
    SetCanvasFromCanvasSettings(ACanvas, GetCanvasSettingsForCell(ACol, ARow));
    ACanvas.Font.Style = TypeFaceToFontStyles(data.GridHeading.typefaces);
    // With a text 80 pixels wide and an M of 10, the result is 100.
    return ACanvas.TextWidth(text) + 2 * ACanvas.TextWidth(u"M");
}

// Sends the text of one data cell to the status bar event. It overwrites fthis_cell_data, the same
// record that painting uses.
void TKNGridCellHandler::DoStatusBarMessage(std::int32_t ACol, std::int32_t ARow) {
    TKNSister* list = List();
    if (!fCurrentGrid || !list || !fCurrentGrid->ValidNonHeaderColAndRow(ACol, ARow) ||
        !fCurrentGrid->On_StatusbarMessage)
        return;
    // The flag must be on while the record is fetched, since DoDataTweak reads it then. It is
    // cleared straight after, or the cells painted next would show the status bar wording.
    list->DataIsForStatusbar = true;
    const std::int32_t n = GetRowNumber(ARow);
    fthis_cell_data = GetADrawgridDataRec(ACol, n);
    FormatIt(fthis_cell_data, ACol, n, true);
    list->DataIsForStatusbar = false;
    const UnicodeString text = Format(u"%s", {RelevantAffixesOfStringData(fthis_cell_data)});
    const std::int32_t fixed = fCurrentGrid->FixedRows();
    // With one fixed row the position reported equals the data row: row 7 gives 7 - 1 + 1 = 7.
    fCurrentGrid->On_StatusbarMessage(fCurrentGrid, n - fixed + 1, fCurrentGrid->RowCount() - fixed, text,
                                      tusp_message);
}

// ---------------------------------------------------------------------------
// Canvas settings and colours

TCanvasSettings TKNGridCellHandler::GetFixedFontCanvasSettings() {
    TCanvasSettings s = fCurrentGrid ? GetCanvasSettings(fCurrentGrid->Canvas()) : TCanvasSettings{};
    s.fontname = FontNameOf(flanguage.new_win_font);
    s.brushcolour = fWordHandling1ColourDetails[wh_gradient_start];
    s.fontsize = FixedFontSize();
    // Copies for the clipboard are scaled by fMonitorFontscale, here and for data cells alike, so
    // headings and data keep their proportions.
    if (OutputMode() == pra_clipboard)
        s.fontsize = RoundHalfEven(s.fontsize * fMonitorFontscale);
    return s;
}

// The size for data cells comes from the grid's font, which is already scaled; just without a grid
// does the unscaled size from the language record stand in.
TCanvasSettings TKNGridCellHandler::GetCanvasSettingsForCell(std::int32_t ACol, std::int32_t ARow) {
    if (IsHeadingOrHeaderRow(ARow) || ACol == 0)
        return GetFixedFontCanvasSettings();
    TCanvasSettings s = fCurrentGrid ? GetCanvasSettings(fCurrentGrid->Canvas()) : TCanvasSettings{};
    s.fontname = FontNameOf(flanguage.new_win_font);
    s.fontsize = fCurrentGrid ? fCurrentGrid->Font().Size : flanguage.new_win_font.fontsize;
    if (OutputMode() == pra_clipboard)
        s.fontsize = RoundHalfEven(s.fontsize * fMonitorFontscale);
    return s;
}

void TKNGridCellHandler::SetCanvasFromCanvasSettings(TCanvas& ACanvas, const TCanvasSettings& settings) {
    ACanvas.Font.Name = settings.fontname;
    ACanvas.Font.Size = settings.fontsize;
    ACanvas.Font.Style = settings.fontstyle;
    ACanvas.Brush.Color = settings.brushcolour;
    ACanvas.Font.Color = settings.fontcolour;
}

// True if the background is the normal one for text, differs from the normal text colour and the
// style asked about is the one in use globally.
bool TKNGridCellHandler::AllColoursMatchStyle(TTMSStyleNumber aStyle, TColor aBackgroundColour) const {
    const TMyCanvasColourRec& normal = fWordHandling4ColourDetails[wh_normal_text].colourset;
    return aBackgroundColour == normal.colours[tct_background] &&
           aBackgroundColour != normal.colours[tct_text] && aStyle == Global_TMSStyle;
}

// ---------------------------------------------------------------------------
// Painting

void TKNGridCellHandler::PrepareOutputAndDraw(TCanvas& Canvas, const TRect& R, std::int32_t ACurrentCol,
                                              std::int32_t ARow, bool Selecionado) {
    TKNSister* list = List();
    if (!fCurrentGrid || !list)
        return;
    const std::int32_t n = GetRowNumber(ARow);
    // Total rows have negative numbers and are fetched by display row, while headings and entries
    // are fetched by data row.
    if (n < 0)
        fthis_cell_data = GetColumnTotalDataForGrid(ACurrentCol, ARow);
    else
        fthis_cell_data = GetADrawgridDataRec(ACurrentCol, n);
    const bool fixed = IsHeadingOrHeaderRow(ARow) || ACurrentCol == 0;
    // Headings and column 0 are painted with a gradient, so its start colour is recorded as their
    // background. DrawThreeParts may pick a contrasting text colour from this field.
    if (fixed)
        fthis_cell_data.GridHeading.user_specified_background =
            fWordHandling1ColourDetails[wh_gradient_start];
    const TKNoutput output = OutputMode();
    // A selected cell going to the clipboard has a routine of its own, and nothing below is done
    // for it.
    if (Selecionado && output == pra_clipboard) {
        DrawClipboardCopyOfCell(ACurrentCol, ARow);
        return;
    }
    SetCanvasFromCanvasSettings(Canvas, GetCanvasSettingsForCell(ACurrentCol, ARow));
    TMyTextDrawer& drawer = *fCellPainter;
    // Black and white applies to print and print preview when the preference is set; screen and
    // clipboard keep their colours. The flag is worked out for each cell, because the same drawer
    // serves different outputs.
    drawer.MonoChrome = (output == pra_printer || output == pra_print_preview) && fPrintOrganiser &&
                        fPrintOrganiser->IniPreferences.monochrome != 0;
    const TMyCanvasColourRecAndTypeface& normal = fWordHandling4ColourDetails[wh_normal_text];
    if (drawer.MonoChrome) {
        Canvas.Brush.Color = 0xFFFFFF;
    } else if (!Selecionado || output != pra_screen) {
        // Reached for unselected cells and also for selected ones on paper, so a selection does
        // not show up in print.
        Canvas.Brush.Style = bsSolid;
        if (fixed) {
            Canvas.Brush.Color = 0xFFFFFF;
            Canvas.FillRect(R);
            MyDrawGradient(Canvas, fWordHandling1ColourDetails[wh_gradient_start],
                           fWordHandling1ColourDetails[wh_gradient_end], 128, R, false);
        } else {
            // The drawer is set back to normal text here, since the cell painted before may have
            // left it with other colours.
            drawer.SetMainColoursAndTypefaces(normal);
            TColor background = normal.colourset.colours[tct_background];
            const TGrid_head32& h = fthis_cell_data.GridHeading;
            // A column's own background counts when one of the flags is set and the colour passes
            // IsOKColour; otherwise the normal background stays.
            if ((h.has_custom_colours || h.has_layout_changed_background) &&
                IsOKColour(h.user_specified_background, true))
                background = h.user_specified_background;
            Canvas.Brush.Color = background;
            Canvas.FillRect(R);
        }
        // Markers belong to column 0 of entry rows on screen. They are drawn before the text so
        // that the text lies on top.
        if (output == pra_screen && ACurrentCol == 0 && n > 0)
            DrawRowMarkers(Canvas, R, fthis_cell_data);
    } else {
        Canvas.Brush.Style = bsSolid;
        Canvas.Brush.Color = normal.colourset.colours[tct_selected_background];
        Canvas.FillRect(R);
    }
    // Numbers have no text until they are formatted, and DrawACellFul leaves early when the text
    // is empty, so this must come first.
    FormatIt(fthis_cell_data, ACurrentCol, n, true);
    DrawACellFul(Canvas, R, Selecionado && output != pra_clipboard, fthis_cell_data, ACurrentCol, n);
    // The small signs are for the screen and for columns that are not fixed; they come after the
    // text and so lie over it.
    if (output == pra_screen && ACurrentCol >= fCurrentGrid->FixedCols()) {
        if (n == 0 && fCurrentGrid->KindOfDisplay() != grid_freq_order) {
            const TtriBool state = list->GetColumnSortStateAscending(fthis_cell_data.TrueColumn);
            // A column whose sort state is quem_sabe gets no triangle. The last argument is true
            // when the state is falso.
            if (state != quem_sabe)
                ComputeTriangleAndDrawit(Canvas, fWordHandling1ColourDetails[wh_sort_triangle], R,
                                         state == falso);
        } else if (n > 0 && fthis_cell_data.GridHeading.ShowAsApproximate) {
            // A small grey triangle in the top left corner marks an approximate value. Its sides
            // are half the width of an "a": for a width of 8 the corners are (0,0), (4,0) and
            // (0,4) from the cell's corner.
            const std::int32_t h = Canvas.TextWidth(u"a") / 2;
            Canvas.Pen.Width = 1;
            Canvas.Pen.Color = kGray;
            Canvas.Brush.Color = kGray;
            Canvas.Brush.Style = bsSolid;
            const TPoint points[] = {{R.Left, R.Top}, {R.Left + h, R.Top}, {R.Left, R.Top + h}};
            Canvas.Polygon(points);
        }
    }
}

// Draws the bookmark number and coloured blocks at the left of column 0. Positions are multiples
// of w, the width of an "i" in the cell's font: matched takes 0 to w, joined w to 2w and the mark
// 2w to 4w. With w = 4 that is 0-4, 4-8 and 8-16.
void TKNGridCellHandler::DrawRowMarkers(TCanvas& Canvas, const TRect& R, const TGrid_data_rec& data) {
    if (!data.matched && !data.hasjoined && data.marcacao == 0 && data.bookmark <= 0)
        return;
    const std::int32_t w = Canvas.TextWidth(u"i");
    // Bookmarks of 0 or less are not shown. The font and brush are put back because the cell's own
    // text is drawn later with the same canvas. Joined and marked blocks are painted after the
    // number and can cover it.
    if (data.bookmark > 0) {
        const std::int32_t size = Canvas.Font.Size;
        const TColor colour = Canvas.Font.Color;
        const TBrushStyle style = Canvas.Brush.Style;
        Canvas.Font.Size = std::min(size, 7);
        Canvas.Font.Color = fWordHandling1ColourDetails[wh_sort_triangle];
        Canvas.Brush.Style = bsClear;
        Canvas.TextOut(R.Left + w, R.Top + 2, IntToStr(data.bookmark));
        Canvas.Font.Size = size;
        Canvas.Font.Color = colour;
        Canvas.Brush.Style = style;
    }
    const TColor saved = Canvas.Brush.Color;
    const auto block = [&](std::int32_t from, std::int32_t to, TRulerPlotWordCloudColourTypes kind) {
        const TColor colour = fRulerPlotWordCloudFeatures.colours[kind];
        Canvas.Pen.Color = colour;
        Canvas.Brush.Color = colour;
        Canvas.Brush.Style = bsSolid;
        // Leaves a pixel free at the top and bottom, so blocks in neighbouring rows do not run
        // together.
        Canvas.FillRect(TRect{from, R.Top + 1, to, R.Bottom - 1});
    };
    if (data.matched)
        block(R.Left, R.Left + w, rpc_matched);
    if (data.hasjoined)
        block(R.Left + w, R.Left + 2 * w, rpc_joined);
    if (data.marcacao == 1)
        block(R.Left + 2 * w, R.Left + 4 * w, rpc_marked_head);
    else if (data.marcacao == 2)
        block(R.Left + 2 * w, R.Left + 4 * w, rpc_marked_member);
    Canvas.Brush.Color = saved;
}

// Chooses colours from the state of the entry, then a drawing routine from the column's alignment.
// The record must already be formatted, and it may be changed here, for instance by adding
// strikeout.
void TKNGridCellHandler::DrawACellFul(TCanvas& Canvas, const TRect& R, bool Selected, TGrid_data_rec& data,
                                      std::int32_t ACol, std::int32_t ADataRow) {
    // Plots and timelines go first, because they carry no text and would be dropped by the test
    // for empty text.
    if (data.data_type == ddt_plot) {
        DrawPlotCell(Canvas, R, data);
        return;
    }
    if (data.data_type == ddt_dateplot) {
        DrawTimelineCell(Canvas, R, data);
        return;
    }
    if (RelevantAffixesOfStringData(data).empty())
        return;
    TMyTextDrawer& drawer = *fCellPainter;
    TKNSister* list = List();
    // Takes a data row, so 0 is the heading; total rows are negative and count as fixed in column
    // 0 alone.
    const bool fixed = ADataRow == 0 || ACol == 0;
    const auto alignment = static_cast<TKNAlignment>(data.GridHeading.alignment);
    // In black and white the colour choices below, which depend on the entry's state, are skipped.
    if (drawer.MonoChrome) {
        drawer.SetColoursToMonochrome();
    } else {
        drawer.SetMainColoursAndTypefaces(fWordHandling4ColourDetails[wh_normal_text]);
        // Only the colours: the typefaces stay those of normal text.
        if (fixed)
            drawer.SetMainColoursTo(fWordHandling4ColourDetails[wh_deleted].colourset);
        // Set for each coloured cell so that the flag of the cell before does not carry over.
        drawer.DeletedEntry = data.deleted || data.joined_elsewhere;
        // In a list of file names, column 1 shows the file's state: an unknown one takes the
        // colours of tags, a moved one is drawn like a deleted entry.
        if (fCurrentGrid && fCurrentGrid->CurrentListType() == lt_filename_list && ACol == 1 &&
            ADataRow > 0) {
            if (data.FileStatus == fs_unknown)
                drawer.SetMainColoursTo(fWordHandling4ColourDetails[wh_tags].colourset);
            else if (data.FileStatus == fs_moved)
                drawer.DeletedEntry = true;
        }
        if (drawer.DeletedEntry) {
            data.GridHeading.typefaces.Include(tf_strikeout);
            drawer.SetMainColoursTo(fWordHandling4ColourDetails[wh_deleted].colourset);
            // DrawConcCell sets no font on the canvas before it draws, so the deleted look is put
            // there now. DrawThreeParts sets its own.
            if (alignment == conc_aligned) {
                Canvas.Font.Color = fWordHandling4ColourDetails[wh_deleted].colourset.colours[tct_text];
                Canvas.Font.Style =
                    TypeFaceToFontStyles(fWordHandling4ColourDetails[wh_deleted].default_typeface);
            }
        } else {
            // A deleted entry does not get the special colour, as this branch is for the others.
            data.GridHeading.show_special_text_colour = data.SpecialColourOrFontWanted;
            if (data.GridHeading.show_special_text_colour)
                data.GridHeading.special_text_colour =
                    fWordHandling4ColourDetails[wh_mostfreqcolloc].colourset.colours[tct_text];
        }
    }
    // Alignment selects the routine: plotting_aligned draws nothing more, conc_aligned uses the
    // conc drawing, and spare2_aligned starts at the left edge without working out a position.
    switch (alignment) {
    case plotting_aligned:
        return;
    case conc_aligned:
        DrawConcCell(Canvas, R, Selected, data, ACol, ADataRow);
        return;
    case spare2_aligned:
        DrawThreeParts(Canvas, R, Selected, data, ACol, ADataRow, false);
        return;
    default:
        DrawThreeParts(Canvas, R, Selected, data, ACol, ADataRow, true);
        return;
    }
    (void)list;
}

// Draws a conc line and, if the row is tall and the line left room, tries to fetch a longer one
// and draws again. The first drawing is also the check, since text_fits_within_Rect is read after
// it.
void TKNGridCellHandler::DrawConcCell(TCanvas& Canvas, const TRect& R, bool Selected, TGrid_data_rec& data,
                                      std::int32_t ACol, std::int32_t ADataRow) {
    TMyTextDrawer& drawer = *fCellPainter;
    TKNSister* list = List();
    TExtraFontList* runs = list ? &list->MainExtraFontList() : nullptr;
    const TKNoutput output = OutputMode();
    drawer.DrawConcText(data.tindral_full_length_text, data.zudedevance_midpoint, data.zudedevance_hit_len,
                        &Canvas, flanguage.lcid, runs, R, Selected, fpadding_search_word, output);
    TKN_Base_Grid* grid = fCurrentGrid;
    // The extra work needs a row higher than two default rows and both source events. With a
    // default height of 20, a row of 40 stops here and one of 41 goes on.
    if (!grid || R.Height() <= 2 * grid->DefaultRowHeight() || !drawer.text_fits_within_Rect ||
        !grid->On_SourceFileNeededAndAvailable || !grid->On_SourceFileReRead)
        return;
    // A tall row whose line fitted: a longer line from the source text.
    drawer.SetJustMeasuring(true);
    if (grid->On_SourceFileNeededAndAvailable(grid, ACol, ADataRow)) {
        // Each re-read replaces the whole record, and its length is compared with that of the
        // attempt before. The loop ends at the first gain, or after 11 attempts without one.
        for (std::int32_t attempt = 0; attempt < kMaxReReads; ++attempt) {
            const std::size_t before = data.tindral_full_length_text.size();
            data = grid->On_SourceFileReRead(grid, ACol, ADataRow);
            if (data.tindral_full_length_text.size() > before)
                break;
        }
    }
    // The first line is still in the cell, so it is wiped before the second is drawn over it.
    drawer.ClearTheRect(&Canvas, R);
    drawer.SetJustMeasuring(false);
    // A re-read record comes straight from the event and has not passed through the tweak that
    // GetADrawgridDataRec applies.
    DoDataTweak(data.TrueColumn, ACol, ADataRow, grid->KindOfDisplay(), data);
    drawer.DrawConcText(data.tindral_full_length_text, data.zudedevance_midpoint, data.zudedevance_hit_len,
                        &Canvas, flanguage.lcid, runs, R, Selected, fpadding_search_word, output);
}

// Draws prefix, main word and suffix. The main word may wrap through the drawer or go on one line;
// prefix and suffix are put on one line. Selected cells keep the font colour that the canvas
// already has.
void TKNGridCellHandler::DrawThreeParts(TCanvas& Canvas, const TRect& R, bool Selected, TGrid_data_rec& data,
                                        std::int32_t ACol, std::int32_t ADataRow, bool compute_start) {
    TMyTextDrawer& drawer = *fCellPainter;
    const bool filenames = fCurrentGrid && fCurrentGrid->CurrentListType() == lt_filename_list;
    const auto alignment = static_cast<TKNAlignment>(data.GridHeading.alignment);
    const UnicodeString& word = data.word_details[dgso_main];
    const std::int32_t blank = Canvas.TextWidth(u" ");
    TPoint start{R.Left, R.Top};
    // The start is worked out from the width of the text with its affixes, so that the parts are
    // aligned together as one string and not each by itself.
    if (compute_start) {
        drawer.edge_margin = blank;
        start.X =
            drawer.GetPlaceXForLineWidth(R, Canvas.TextWidth(RelevantAffixesOfStringData(data)), alignment);
    }
    bool wrap;
    // A heading with a space in it wraps, as does a column that asks for it. Otherwise the text
    // stays on one line if it is default aligned, has an affix beside it or is in a list of file
    // names.
    if (data.GridHeading.wordwrap || (ADataRow == 0 && word.find(u' ') != UnicodeString::npos))
        wrap = true;
    else
        wrap = !(alignment == default_aligned || data.Show_prefix || data.show_suffix || filenames);
    drawer.Transparent_Background = true;
    drawer.Alignamento = alignment;
    const TColor tags_text = fWordHandling4ColourDetails[wh_tags].colourset.colours[tct_text];
    const TFontStyles styles = TypeFaceToFontStyles(data.GridHeading.typefaces);
    const bool right_to_left = drawer.BaseDirection != bdLeftToRight;
    if (data.Show_prefix) {
        Canvas.Font.Style = styles;
        if (!Selected)
            Canvas.Font.Color = tags_text;
        // Y goes back to the top before each part, while X is left as the part before left it.
        start.Y = R.Top;
        TransparentPutAString(false, R, &Canvas, false, data.word_details[dgso_prefix], start);
    }
    Canvas.Font.Style = styles;
    if (!Selected) {
        // The colour goes to the canvas and into the drawer's colours, because the main word below
        // is drawn either by TransparentPutAString or by the drawer.
        if (data.GridHeading.show_special_text_colour) {
            Canvas.Font.Color = data.GridHeading.special_text_colour;
            TMyCanvasColourRecAndTypeface main = drawer.MainColoursAndTypefaces();
            main.colourset.colours[tct_text] = data.GridHeading.special_text_colour;
            drawer.SetMainColoursAndTypefaces(main);
        } else {
            Canvas.Font.Color = drawer.MainColoursAndTypefaces().colourset.colours[tct_text];
        }
    }
    start.Y = R.Top;
    // Column 0 stays on one line even if its heading asks for wrapping.
    if (wrap && ACol != 0) {
        const TGrid_head32& h = data.GridHeading;
        // On a background of its own, the wrapped text takes a contrasting colour. This replaces
        // the special text colour that may have been put in the drawer just above.
        if (h.has_custom_colours || h.has_layout_changed_background) {
            TMyCanvasColourRecAndTypeface main = drawer.MainColoursAndTypefaces();
            main.colourset.colours[tct_text] = GetContrastingTextColour(h.user_specified_background);
            drawer.SetMainColoursAndTypefaces(main);
        }
        drawer.DrawAChunkofText(word, &Canvas, R, flanguage.lcid, alignment, Selected, false, true, true);
    } else {
        TransparentPutAString(right_to_left, R, &Canvas, filenames, word, start);
    }
    if (data.show_suffix) {
        Canvas.Font.Style = styles;
        if (!Selected)
            Canvas.Font.Color = tags_text;
        start.Y = R.Top;
        TransparentPutAString(false, R, &Canvas, false, data.word_details[dgso_suffix], start);
    }
}

// ---------------------------------------------------------------------------
// Plot and timeline cells

namespace {

// The band a plot or timeline is drawn in: the whole cell, or one text line
// centred in a row of several.
struct TPlotGeometry {
    std::int32_t s = 0; // height of one text line
    // Top and bottom are canvas coordinates, not offsets within the cell.
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// With one line per row the band is the whole cell. For a cell 60 pixels high with three lines, s
// is 20 and 20 pixels are cut off above and below, leaving the middle line. A line count below 1
// is treated as 1.
TPlotGeometry PlotGeometry(const TRect& R, std::int32_t lines_per_row) {
    TPlotGeometry g;
    const std::int32_t H = R.Bottom - R.Top;
    g.s = RoundHalfEven(static_cast<double>(H) / std::max(1, lines_per_row));
    g.top = R.Top;
    g.bottom = R.Bottom;
    if (lines_per_row >= 2) {
        const std::int32_t c = (H - g.s) / 2;
        g.top = R.Top + c;
        g.bottom = R.Bottom - c;
    }
    return g;
}

void VerticalLine(TCanvas& canvas, std::int32_t x, std::int32_t from, std::int32_t to) {
    canvas.MoveTo(x, from);
    canvas.LineTo(x, to);
}

} // namespace

// Draws a vertical mark for each hit at its place in the text, joining hits that fall on the same
// pixel column. Nothing is drawn without hits or with a word count of 0, which would be a divisor
// below.
void TKNGridCellHandler::DrawPlotCell(TCanvas& Canvas, const TRect& R, const TGrid_data_rec& data) {
    const TGeneralPlotArray& plot = data.plot_data;
    if (plot.positions.empty() || plot.words_in_file == 0)
        return;
    const std::int32_t lines = fCurrentGrid ? fCurrentGrid->PreferredLinesPerRow() : 1;
    const TPlotGeometry g = PlotGeometry(R, lines);
    const auto& colours = fRulerPlotWordCloudFeatures.colours;
    std::int32_t d = std::abs(plot.words_in_file);
    std::int32_t W = R.Right - R.Left;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = psSolid;
    Canvas.Pen.Color = colours[rpc_margins];
    VerticalLine(Canvas, R.Left, R.Top, R.Bottom + 1);
    // The marks stand on the cell's columns of pixels, R.Left to R.Right - 1
    // (R.Right is the next cell's): a hit at word n of N at n/N of that span,
    // so the last word's mark is the last column inside the cell.
    const std::int32_t span = std::max(std::abs(W) - 1, 0);
    double t = static_cast<double>(span) / d;
    // In a uniform plot the scale comes from the biggest file, so shorter files take up less of
    // the cell. With a cell 201 wide, 500 words here and 1000 in the biggest, t is 0.2, the end
    // line stands at 100 and a hit at word 500 lands on column 100 too.
    if (fCurrentGrid && fCurrentGrid->Uniform_plot && plot.words_in_biggest_file > d) {
        t = static_cast<double>(span) / plot.words_in_biggest_file;
        W = RoundHalfEven(static_cast<double>(d) * W / plot.words_in_biggest_file);
        d = plot.words_in_biggest_file;
        VerticalLine(Canvas, R.Left + W, R.Top, R.Bottom);
    } else {
        VerticalLine(Canvas, R.Right, R.Top, R.Bottom);
    }
    const std::int32_t divisions = fRulerPlotWordCloudFeatures.plot_divisions;
    // Ruler lines split the width that the file takes up, which may be less than the cell. A width
    // of 100 in 4 divisions gives lines at 25, 50 and 75; the outer edges are already drawn.
    if (fCurrentGrid && fCurrentGrid->Options().Contains(goVertLine) && divisions > 0) {
        Canvas.Pen.Color = colours[rpc_rulermarks];
        for (std::int32_t u = 1; u < divisions; ++u)
            VerticalLine(Canvas, R.Left + RoundHalfEven(static_cast<double>(u) * W / divisions), R.Top,
                         R.Bottom);
    }
    // Pixel column of hit i, counted from the cell's left edge.
    const auto column = [&](std::size_t i) {
        return RoundHalfEven(static_cast<double>(plot.positions[i].position) * t);
    };
    // A mark stays 2 pixels inside the band at each end. An overspill mark is 2 wide, and the pen
    // goes back to 1 for the lines that follow.
    const auto mark = [&](std::int32_t x, bool overspill) {
        Canvas.Pen.Color = overspill ? colours[rpc_plot_overspill] : colours[rpc_plotmarks];
        Canvas.Pen.Width = overspill ? 2 : 1;
        VerticalLine(Canvas, R.Left + x, g.top + 2, g.bottom - 2);
        Canvas.Pen.Width = 1;
    };
    // Starting at -1, which no hit at a position of 0 or more can have, makes the first hit draw
    // its mark.
    std::int32_t last = -1;
    std::size_t i = 0;
    const std::size_t count = plot.positions.size();
    while (i < count) {
        const std::int32_t x = column(i);
        if (x != last) {
            mark(x, false);
            last = x;
            ++i;
            continue;
        }
        // A run on one column: the one before, this one and those after it
        // on the same column.
        std::size_t run = 2;
        std::size_t j = i + 1;
        while (j < count && column(j) == last) {
            ++run;
            ++j;
        }
        // Three or more hits on one column spill over to the next mark, which is drawn wide in the
        // overspill colour and then thin on top in the normal one. Columns 5, 5, 5, 9, 12 give
        // plain marks at 5 and 12 and an overspill at 9. For 5, 5, 9 the 9 stays plain. A run at
        // the very end has no next mark and shows none.
        if (run >= 3 && j < count) {
            const std::int32_t next = column(j);
            mark(next, true);
            mark(next, false);
            last = next;
            i = j + 1;
        } else {
            i = j;
        }
    }
}

// Draws word counts as bars, and word counts and hits as two joined lines of blobs, with a date
// label for each period. Zero periods or an empty total end it at once.
void TKNGridCellHandler::DrawTimelineCell(TCanvas& Canvas, const TRect& R, const TGrid_data_rec& data) {
    const TTimeLineDataRec& tl = data.timeline_data;
    if (tl.hitsandWCounts.empty() || tl.wordcount_total == 0 || tl.periods == 0)
        return;
    const std::int32_t lines = fCurrentGrid ? fCurrentGrid->PreferredLinesPerRow() : 1;
    const TPlotGeometry g = PlotGeometry(R, lines);
    const auto& colours = fRulerPlotWordCloudFeatures.colours;
    const std::int32_t periods = static_cast<std::int32_t>(tl.periods);
    const std::int32_t W = R.Right - R.Left;
    const std::int32_t bottom = R.Bottom;
    const std::int32_t s = g.s;
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = psSolid;
    Canvas.Pen.Color = colours[rpc_margins];
    VerticalLine(Canvas, R.Left, R.Top, R.Bottom + 1);
    // Width of one period in pixels, kept as a fraction so that rounding errors do not add up
    // across the cell.
    const double t = static_cast<double>(W) / std::max(periods, 1);
    VerticalLine(Canvas, R.Right, R.Top, R.Bottom + 1);
    // The labels use the smaller font; the old size is put back at the end, since the canvas goes
    // on to other cells.
    const std::int32_t saved_size = Canvas.Font.Size;
    Canvas.Font.Size = FixedFontSize();
    Canvas.Pen.Color = 0;
    Canvas.MoveTo(R.Left, bottom);
    Canvas.LineTo(R.Right, bottom);
    Canvas.Pen.Style = psDashDotDot;
    Canvas.Pen.Color = fWordHandling1ColourDetails[wh_timeline_horiz_divider];
    // Two dividers, one and two text lines above the bottom. They mark the full height of the bars
    // and of the blob lines.
    for (std::int32_t k = 1; k <= 2; ++k) {
        Canvas.MoveTo(R.Left, bottom - k * s);
        Canvas.LineTo(R.Right, bottom - k * s);
    }
    Canvas.Pen.Style = psSolid;
    // At least 1, so that a timeline with no words or no hits does not divide by zero.
    const double max_wc = std::max<double>(tl.max_wordcount, 1);
    const double max_hits = std::max<double>(tl.max_hits, 1);
    const std::int32_t blob = periods <= 2 ? 6 : 4;
    const TColor hits_blob = GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
    const auto draw_blob = [&](TPoint p, TColor colour) {
        Canvas.Pen.Color = colour;
        Canvas.Brush.Color = colour;
        Canvas.Brush.Style = bsSolid;
        // The box is centred on the point: a blob of 4 at x = 10 reaches from 8 to 12.
        Canvas.Ellipse(p.X - blob / 2, p.Y - blob / 2, p.X - blob / 2 + blob, p.Y - blob / 2 + blob);
    };
    TPoint last_quantity{};
    TPoint last_hits{};
    // There may be fewer records than periods, so the loop stops at the smaller number.
    const std::int32_t count =
        std::min<std::int32_t>(periods, static_cast<std::int32_t>(tl.hitsandWCounts.size()));
    for (std::int32_t p = 1; p <= count; ++p) {
        MyYieldProcess();
        const THitAndWordCountRec& period = tl.hitsandWCounts[static_cast<std::size_t>(p - 1)];
        // Periods count from 1. With a width of 120 and 12 periods, period 3 ends at x = 30,
        // starts at 21, a pixel past the end of period 2, and has a width of 9.
        const double x = p * t;
        const double start = (p - 1) * t + 1;
        const std::int32_t width = std::abs(RoundHalfEven(x - start));
        // A month that is January gets a year line at its left edge. It falls on the line at the
        // end of the period before, which was drawn earlier and is covered.
        if (tl.plotbasis == tlpb_months && JulianDateDetails(p, tl).period_start.month == 1) {
            Canvas.Pen.Color = fWordHandling1ColourDetails[wh_timeline_year_divider];
            VerticalLine(Canvas, R.Left + RoundHalfEven(start) - 1, R.Top, R.Bottom + 1);
        }
        // The date label, shortened to its room.
        const std::int32_t room = width - 2;
        UnicodeString label = JulianDateStrFromTimelineData(p, tl, false);
        // For months, a room narrower than "MMM" leaves the first letter of the short form, and
        // one narrower than "MMMMM" takes the short form. Other periods go straight to the short
        // form below "MMMMM".
        if (Canvas.TextWidth(label) >= room) {
            if (tl.plotbasis == tlpb_months) {
                const UnicodeString shorter = JulianDateStrFromTimelineData(p, tl, true);
                if (room < Canvas.TextWidth(u"MMM"))
                    label = shorter.substr(0, 1);
                else if (room < Canvas.TextWidth(u"MMMMM"))
                    label = shorter;
            } else if (room < Canvas.TextWidth(u"MMMMM")) {
                label = JulianDateStrFromTimelineData(p, tl, true);
            }
        }
        // Characters go from the front, so the end of the label survives, and at least one
        // remains. An overlap of up to 4 pixels beyond the room is accepted.
        while (label.size() > 1 && Canvas.TextWidth(label) >= room + 5)
            label.erase(0, 1);
        const std::int32_t label_h = Canvas.TextHeight(label);
        // Labels of odd periods sit at the top and those of even ones lower, so neighbours overlap
        // less. With s = 20 and a label height of 14, the even ones start 6 pixels down.
        const std::int32_t label_y = p % 2 == 1 ? R.Top : std::min(R.Top + s - label_h, R.Top + label_h / 2);
        Canvas.Brush.Style = bsClear;
        Canvas.TextOut(R.Left + RoundHalfEven(x) - Canvas.TextWidth(label), label_y, label);
        Canvas.Pen.Color = p == periods ? colours[rpc_margins] : colours[rpc_rulermarks];
        VerticalLine(Canvas, R.Left + RoundHalfEven(x), R.Top, R.Bottom + 1);
        // The word-count bar.
        const double f = period.wordcount / max_wc;
        Canvas.Pen.Color = fWordHandling1ColourDetails[wh_timeline_quantity_blob];
        Canvas.Brush.Color = fWordHandling1ColourDetails[wh_timeline_quantity_fill];
        Canvas.Brush.Style = bsSolid;
        // The bar fills at most one text line: with s = 20, half of the largest count gives 10
        // pixels. The minimum of 1 keeps a period without words visible.
        Canvas.Rectangle(R.Left + RoundHalfEven(start), bottom - std::max(RoundHalfEven(s * f), 1),
                         R.Left + RoundHalfEven(x), bottom);
        Canvas.Brush.Style = bsClear;
        const std::int32_t px = R.Left + RoundHalfEven(x) - width / 2;
        // Blobs use two text lines for their full height, twice that of the bars, and stand in the
        // middle of the period. Hits are scaled by their own maximum, so the two lines do not
        // share a unit.
        const TPoint quantity{px, bottom - RoundHalfEven(2 * s * f)};
        const TPoint hits{px, bottom - RoundHalfEven(2 * s * period.hits / max_hits)};
        // Each turn draws the blob of the period before and the line from it to this one.
        // draw_blob changes the pen, so the line colour is set after it.
        if (p > 1) {
            draw_blob(last_quantity, kSilver);
            Canvas.Pen.Color = kSilver;
            Canvas.MoveTo(last_quantity.X, last_quantity.Y);
            Canvas.LineTo(quantity.X, quantity.Y);
            draw_blob(last_hits, hits_blob);
            Canvas.Pen.Color = kGreen;
            Canvas.MoveTo(last_hits.X, last_hits.Y);
            Canvas.LineTo(hits.X, hits.Y);
        }
        last_quantity = quantity;
        last_hits = hits;
    }
    // The loop leaves the last pair of blobs undrawn, as it draws those of the period before. A
    // single period gets its blobs here alone.
    draw_blob(last_quantity, kSilver);
    draw_blob(last_hits, hits_blob);
    Canvas.Brush.Style = bsClear;
    Canvas.Font.Size = saved_size;
}

// ===========================================================================
// TKN_Base_Grid

TKN_Base_Grid::TKN_Base_Grid(TComponent* AOwner) : TDrawGrid(AOwner) {
    // Null if the owner is not a form, and then OwnerPixelsPerInch falls back to 96.
    OwnerForm = dynamic_cast<TForm*>(AOwner);
    const std::int32_t ppi = OwnerPixelsPerInch();
    // Heights start from the screen resolution: at 96 pixels per inch the minimum and default are
    // 24 and the maximum is 384. Resize_RowHeights later replaces the first two but respects the
    // maximum.
    MinRowHeight = ppi / 4;
    SetDefaultRowHeight(ppi / 4);
    MaxRowHeight = ppi * 4;
    OnDblClick = TNotifyEvent(this, &TKN_Base_Grid::DoDoubleClick);
    OnMouseMove = TMouseMoveEvent(this, &TKN_Base_Grid::DoMouseMove);
    OnMouseUp = TMouseEvent(this, &TKN_Base_Grid::CheckMouseUp);
    OnMouseDown = TMouseEvent(this, &TKN_Base_Grid::CheckMouseDown);
    OnDrawCell = TDrawCellEvent(this, &TKN_Base_Grid::AskCellHandlerToDrawCell);
    OnSelectCell = TSelectCellEvent(this, &TKN_Base_Grid::DoSelectACell);
}

TKN_Base_Grid::~TKN_Base_Grid() = default;

std::int32_t TKN_Base_Grid::OwnerPixelsPerInch() const {
    return OwnerForm ? Screen.PixelsPerInchOf(OwnerForm) : 96;
}

std::int32_t TKN_Base_Grid::DimensionScaledForDPI(std::int32_t n) const {
    return ScreenScaled(n, CurrentDPIScale(OwnerPixelsPerInch()));
}

// Row heights depend on this number, so they are worked out again at once if there is a handler.
void TKN_Base_Grid::SetPreferredLinesPerRow(std::int32_t value) {
    fPreferredLinesPerRow = value;
    if (fCellmanager)
        fCellmanager->Resize_RowHeights();
}

// The displacement is kept in the handler's text drawer, not in the grid, so it is lost with the
// handler and reads as 0 without one.
std::int32_t TKN_Base_Grid::HorizontalConcDisplacement() const {
    return fCellmanager ? fCellmanager->CellPainter().HorizontalConcDisplacement : 0;
}

void TKN_Base_Grid::SetHorizontalConcDisplacement(std::int32_t value) {
    if (fCellmanager && fCellmanager->CellPainter().HorizontalConcDisplacement != value)
        fCellmanager->CellPainter().HorizontalConcDisplacement = value;
}

// Adds n to the present displacement and keeps the sum from -50 to 50: 45 moved by 10 gives 50.
void TKN_Base_Grid::MoveHorizontalConcDisplacement(std::int32_t n) {
    if (fCellmanager)
        fCellmanager->CellPainter().HorizontalConcDisplacement =
            std::max(-50, std::min(HorizontalConcDisplacement() + n, 50));
}

bool TKN_Base_Grid::PaddingSearchWord() const {
    return fCellmanager && fCellmanager->fpadding_search_word;
}

void TKN_Base_Grid::SetPaddingSearchWord(bool value) {
    if (fCellmanager)
        fCellmanager->fpadding_search_word = value;
}

Tfixed_lang_details32 TKN_Base_Grid::Language() const {
    return fCellmanager ? fCellmanager->Language() : Tfixed_lang_details32{};
}

// Keeps a flag and not a count, so pairs do not nest. The first EndUpdate turns painting back on,
// including the one inside Resize_RowHeights.
void TKN_Base_Grid::BeginUpdate() {
    begun_update = true;
    setUpdatesEnabled(false);
}

void TKN_Base_Grid::EndUpdate() {
    begun_update = false;
    setUpdatesEnabled(true);
    Invalidate();
}

// The clicked column is translated to its number in the data before it is stored and passed on,
// since display order can differ. The direction goes out as quem_sabe, so this call states none.
void TKN_Base_Grid::DoSort(std::int32_t ACol) {
    if (!On_Sort || !fCurrentKNList)
        return;
    Screen.SetCursor(crHourGlass);
    const std::int32_t t = fCurrentKNList->Original_Column(ACol);
    fCurrentKNList->true_current_sort_column = t;
    TtriBool mainsort_ascending = quem_sabe;
    On_Sort(this, t, t, mainsort_ascending);
    Refresh();
    Screen.SetCursor(crDefault);
}

void TKN_Base_Grid::DoStatusBarMessage(std::int32_t ACol, std::int32_t ARow) {
    if (fCellmanager)
        fCellmanager->DoStatusBarMessage(ACol, ARow);
}

TGrid_data_rec TKN_Base_Grid::GetADrawgridDataRec(std::int32_t ACol, std::int32_t ARow) {
    return fCellmanager ? fCellmanager->GetADrawgridDataRec(ACol, ARow) : TGrid_data_rec{};
}

void TKN_Base_Grid::MatchRowCountToList() {
    if (fCellmanager)
        fCellmanager->MatchRowCountToList();
}

void TKN_Base_Grid::SetLanguage(const Tfixed_lang_details32& ALanguage) {
    if (fCellmanager)
        fCellmanager->SetLanguage(ALanguage);
}

void TKN_Base_Grid::ClearSearchDisplay(const TSearch_word_format_rec& last_search) {
    if (fCellmanager) {
        TMyTextDrawer& drawer = fCellmanager->CellPainter();
        drawer.ClearOneSearch(drawer.IndexOfASearch(last_search));
    }
}

// Sets the search colours for the current style, then adds the searches to the drawer. Earlier
// searches are not cleared here; ClearSearchDisplay removes one.
void TKN_Base_Grid::SetDrawForGridSearchDisplay(const std::vector<TSearch_word_format_rec>& search_recs) {
    if (!fCellmanager)
        return;
    TMyTextDrawer& drawer = fCellmanager->CellPainter();
    drawer.SetSearchColoursAndTypefaces(SearchStandardColoursAndTypeface(Global_TMSStyle));
    for (const TSearch_word_format_rec& rec : search_recs)
        drawer.AddASearch(rec);
}

void TKN_Base_Grid::SaveCurrentPositions() {
    FCurrent = TGridCoord{Col(), Row()};
    FCurrentTopLeft = TGridCoord{LeftCol(), TopRow()};
}

// Goes back to the cell and scroll row noted by SaveCurrentPositions. If the grid has since become
// too small for either saved position, nothing is moved.
void TKN_Base_Grid::RestoreCurrentPositions() {
    if (!ValidColAndRow(FCurrent.X, FCurrent.Y) || !ValidColAndRow(FCurrentTopLeft.X, FCurrentTopLeft.Y))
        return;
    const bool was_visible = isVisible();
    // Hidden while it moves, so the steps in between are not seen. The top row comes last, so that
    // setting the cell cannot undo it by scrolling.
    setVisible(false);
    SetCol(FCurrent.X);
    SetRow(FCurrent.Y);
    SetTopRow(FCurrentTopLeft.Y);
    if (was_visible)
        setVisible(true);
}

// The event runs first, giving a listener the chance to change the handler's colours before the
// background is read from them. The style number itself is used only without a handler.
void TKN_Base_Grid::SetComponentStyle(TTMSStyleNumber aStyle) {
    if (On_StyleChanged)
        On_StyleChanged(this);
    SetColor(fCellmanager ? fCellmanager->GetWordHandling1ColourDetails()[wh_unused_background]
                          : GetABaseTMSBackgroundColour(aStyle));
    Invalidate();
}

// Does nothing for a disabled or hidden grid or one without a heading row, which is how an empty
// list looks. The message is asked for directly, so it does not depend on the moves causing a
// selection event.
void TKN_Base_Grid::ShowTotalEntriesandSetRowAndColTo1() {
    if (!Enabled() || !isVisible() || FixedRows() == 0)
        return;
    fShowingTotalEntries = true;
    SetCol(FixedCols());
    SetRow(FixedRows());
    DoStatusBarMessage(FixedCols(), FixedRows());
    fShowingTotalEntries = false;
}

// R is a display row. Entries are fetched by data row and formatted as for painting, while total
// rows are fetched by display row.
void TKN_Base_Grid::SpeakALine(std::int32_t C, std::int32_t R, TSpVoice* aVoiceComponent) {
    if (!fCellmanager)
        return;
    const std::int32_t n = fCellmanager->GetRowNumber(R);
    TGrid_data_rec data;
    if (n >= 0 && fCurrentKNList) {
        data = fCellmanager->GetADrawgridDataRec(C, n);
        fCellmanager->FormatIt(data, C, n, true);
    } else {
        data = fCellmanager->GetColumnTotalDataForGrid(C, R);
    }
    SpeakALine(RelevantAffixesOfStringData(data), aVoiceComponent);
}

// An empty line or a null voice is passed over in silence.
void TKN_Base_Grid::SpeakALine(const UnicodeString& line, TSpVoice* aVoiceComponent) {
    if (!line.empty() && aVoiceComponent)
        aVoiceComponent->Speak(line, 0);
}

bool TKN_Base_Grid::ValidColAndRow(std::int32_t ACol, std::int32_t ARow) const {
    return ACol >= 0 && ACol < ColCount() && ARow >= 0 && ARow < RowCount();
}

// The first row accepted lies below the heading and total rows: with one fixed row and two totals
// it is row 3. Without a list no cell is valid.
bool TKN_Base_Grid::ValidNonHeaderColAndRow(std::int32_t ACol, std::int32_t ARow) const {
    return ValidColAndRow(ACol, ARow) && fCurrentKNList &&
           ARow >= fCurrentKNList->ColumnTotalRowsToShow + FixedRows();
}

void TKN_Base_Grid::AskCellHandlerToDrawCell(TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
    // A cell that has the focus is painted as selected, even if it is not part of the selection.
    if (fCellmanager)
        fCellmanager->PrepareOutputAndDraw(Canvas(), Rect, ACol, ARow,
                                           (State & (gdSelected | gdFocused)) != 0);
}

// Handles the left button in two zones. A click on a heading sorts, one in a fixed column reports
// or marks the row, and one on data sets the start for searches and may begin a drag. Clicks
// during column sizing are left alone.
void TKN_Base_Grid::CheckMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbLeft || (GridState() != gsNormal && GridState() != gsSelecting))
        return;
    int ACol = -1;
    int ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    if (ACol < 0 || ARow < 0)
        return;
    // Negative on total rows, where the handler numbers them -1, -2 and so on.
    const std::int32_t data_row = fCellmanager ? fCellmanager->GetRowNumber(ARow) : ARow;
    if (ACol < FixedCols() || ARow < FixedRows()) {
        // This event gets the display row, while On_MarkOrUnmark below gets the data row. A click
        // with Ctrl held can raise both, this one first.
        if (ARow > 0 && ACol < FixedCols() && On_Column0Click)
            On_Column0Click(this, ARow);
        if (ACol > 0 && ARow < FixedRows())
            DoSort(ACol);
        if (ACol == 0 && ARow > 0 && (Shift & ssCtrl) != 0 && On_MarkOrUnmark) {
            SetRow(ARow);
            On_MarkOrUnmark(this, data_row, true);
        }
        Invalidate();
        return;
    }
    // One less than the data row, so a click on entry 1 stores 0.
    if (fCurrentKNList)
        fCurrentKNList->FindFromRow = data_row - 1;
    // The source cell is noted before the drag begins. Only list types in LemmatisableListTypes
    // can start one, and only if the program listens for joins.
    if (On_JoinOrUnjoin && LemmatisableListTypes.Contains(fCurrentListType)) {
        drag_row = data_row;
        drag_col = ACol;
        BeginDrag(false);
    }
}

void TKN_Base_Grid::CheckMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    // The wheel sets this flag, and it stays set until a mouse button is released.
    fMouseWheel = false;
    if (Button == mbLeft && GridState() == gsColSizing && On_ColSizing)
        On_ColSizing(this, X, Y);
}

// Reports movement over column 6 of the two plot list types, with no button or modifier key held.
// The position is given relative to the cell and the row without the heading, so display row 1 is
// sent as 0.
void TKN_Base_Grid::DoMouseMove(TObject*, TShiftState Shift, int X, int Y) {
    if ((Shift & (ssShift | ssCtrl | ssAlt | ssLeft | ssRight | ssMiddle)) != 0 || !On_MouseMove)
        return;
    int ACol = -1;
    int ARow = -1;
    MouseToCell(X, Y, ACol, ARow);
    if (ARow < 1 || ACol != 6 ||
        (fCurrentListType != lt_KW_plot_list && fCurrentListType != lt_zudedevance_plot_list))
        return;
    const TRect cell = CellRect(ACol, ARow);
    On_MouseMove(this, X - cell.Left, Y - cell.Top, ACol, ARow - 1, cell);
}

void TKN_Base_Grid::DoDoubleClick(TObject*) {
    // In other states, such as column sizing, a double click is not passed on.
    if (GridState() == gsNormal && On_DoubleClick)
        On_DoubleClick(this, Col(), Row());
}

void TKN_Base_Grid::DoSelectACell(TObject*, int ACol, int ARow, bool*) {
    // After a wheel turn the message is held back, which saves fetching and formatting a record
    // for each row that scrolling passes over.
    if (!fMouseWheel)
        DoStatusBarMessage(ACol, ARow);
}

void TKN_Base_Grid::DoMouseWheelDown(TShiftState shift) {
    // Set before the base class scrolls, because a selection change during that call looks at the
    // flag in DoSelectACell.
    fMouseWheel = true;
    TDrawGrid::DoMouseWheelDown(shift);
}

void TKN_Base_Grid::DoMouseWheelUp(TShiftState shift) {
    fMouseWheel = true;
    TDrawGrid::DoMouseWheelUp(shift);
}

} // namespace kn
