// The result grid's cell handler and the grid's base: the grid keeps no cell
// data; for every cell it asks the handler, which fetches the cell's record
// from the list shown, lets the window adjust it, formats it and paints it
// (text, zudedevance lines, dispersion plots and timelines). The handler
// also owns the grid's language, fonts, row heights and colour tables.
#pragma once

#include "components/styledlist/graphics_utilities.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/RTL_and_LTR_Painting_ui.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/std_controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kn {

class TKNSister;
class TKN_Base_Grid;
class TSpVoice;

// The grid's events. A grid event is called only when it is set.
using TKNGridNotifyEvent = std::function<void(TObject* sender)>;
using TKNGridXYEvent = std::function<void(TObject* sender, int x, int y)>;
using TKNGridRowEvent = std::function<void(TObject* sender, int grid_row)>;
using TKNGridKeyNumberEvent = std::function<void(TObject* sender, int number)>;
using TKNGridDataTweakEvent =
    std::function<void(TObject* sender, int true_column, int current_column, int data_row,
                       TGrid_alternatives grid_kind, TGrid_data_rec& d)>;
using TKNGridColAndRowEvent = std::function<void(TObject* sender, int col, int row)>;
using TKNGridJoinOrUnjoinRowEvent =
    std::function<void(TObject* sender, int data_row, bool pos_or_neg, bool do_to_all)>;
using TKNGridDoOrUndoEvent = std::function<void(TObject* sender, int data_row, bool pos_or_neg)>;
using TKNGridColRowXYEvent = std::function<void(TObject* sender, int cell_x, int cell_y, int col,
                                                int data_row, const TRect& plot_rect)>;
using TKNGridSortEvent =
    std::function<void(TObject* sender, int current_column, int true_column, TtriBool& mainsort_ascending)>;
using TKNGridColandRowBoolEvent = std::function<bool(TObject* sender, int col, int data_row)>;
using TKNGridSourceFileReReadEvent = std::function<TGrid_data_rec(TObject* sender, int col, int row)>;
using TKNGridStatusBarMessageEvent = std::function<void(
    TObject* sender, int row, int total_rows, const UnicodeString& info, TUtilitiesStatusPanels type)>;
using TKNGridHeaderHintEvent =
    std::function<UnicodeString(TObject* sender, int col, const UnicodeString& heading_hint)>;

class TKNGridCellHandler {
public:
    TKNGridCellHandler();
    TKNGridCellHandler(const TKNGridCellHandler&) = delete;
    TKNGridCellHandler& operator=(const TKNGridCellHandler&) = delete;
    ~TKNGridCellHandler();

    // Once per tool window: the language, the colours of the current style,
    // the printer organiser (nullptr keeps the handler's own) and the
    // search-word padding.
    void InitialSetup(const Tfixed_lang_details32& ALanguage,
                      const TRulerPlotWordCloudColoursRec& ARulerPlotWordCloudFeatures,
                      const TWordHandling1ColourRecsArray& AWordHandling1ColourDetails,
                      const TWordHandling4ColourRecsArray& AWordHandling4ColourDetails,
                      TPrinterOrganiser* APrinterOrganiser, bool APaddingSW);
    // Serves the grid with the list (nullptr: none).
    void GridSetupLangFontRowcount(TKN_Base_Grid* AGrid, TKNSister* ACurrentKNList, TKorvaneList AlistType,
                                   TGrid_alternatives aKindOfDisplay);

    // --- language, fonts and rows
    void SetLanguage(const Tfixed_lang_details32& ALanguage);
    void SetTheFont(const Tfixed_character_format_rec32& format);
    void RecalculateFonts();
    void Resize_RowHeights();
    std::int32_t FixedFontSize() const;
    void MatchRowCountToList();
    // Display rows: 0 the heading, then the column-total rows (data rows -1,
    // -2, ...), then the data rows from 1.
    std::int32_t GetRowNumber(std::int32_t ADisplayRow) const;
    bool IsHeadingOrHeaderRow(std::int32_t ADisplayRow) const { return ADisplayRow == 0; }
    const Tfixed_lang_details32& Language() const { return flanguage; }

    // --- cell records
    // ARow is a data row.
    TGrid_data_rec GetADrawgridDataRec(std::int32_t ACol, std::int32_t ARow);
    TGrid_data_rec GetColumnTotalDataForGrid(std::int32_t ACol, std::int32_t ARow);
    void DoDataTweak(std::int32_t ATrueColumn, std::int32_t ACurrentColumn, std::int32_t ADataRow,
                     TGrid_alternatives aGridKind, TGrid_data_rec& data);
    void FormatIt(TGrid_data_rec& data, std::int32_t ACol, std::int32_t ARow, bool flag);
    // ARow is a display row.
    void DoStatusBarMessage(std::int32_t ACol, std::int32_t ARow);
    // The text a data cell of a display row shows: a number as formatted
    // (with its " ptw" or "%"), a date as its text, a text with its
    // affixes; empty for a plot or a cell of no list.
    UnicodeString ShownCellText(std::int32_t ACol, std::int32_t ARow);
    // The width that text takes in the cell as drawn (its font, its
    // heading's typefaces, the drawer's margin each side), 0 for no text; the
    // canvas keeps that font.
    std::int32_t ShownCellWidth(TCanvas& ACanvas, std::int32_t ACol, std::int32_t ARow);
    const TGrid_data_rec& ThisCellData() const { return fthis_cell_data; }

    // --- canvas settings and colours
    TCanvasSettings GetCanvasSettingsForCell(std::int32_t ACol, std::int32_t ARow);
    TCanvasSettings GetFixedFontCanvasSettings();
    static void SetCanvasFromCanvasSettings(TCanvas& ACanvas, const TCanvasSettings& settings);
    bool AllColoursMatchStyle(TTMSStyleNumber aStyle, TColor aBackgroundColour) const;
    TRulerPlotWordCloudColoursRec GetRulerPlotWordCloudFeatures() const {
        return fRulerPlotWordCloudFeatures;
    }
    void SetRulerPlotWordCloudFeatures(const TRulerPlotWordCloudColoursRec& value) {
        fRulerPlotWordCloudFeatures = value;
    }
    TWordHandling1ColourRecsArray GetWordHandling1ColourDetails() const {
        return fWordHandling1ColourDetails;
    }
    void SetWordHandling1ColourDetails(const TWordHandling1ColourRecsArray& value) {
        fWordHandling1ColourDetails = value;
    }
    TWordHandling4ColourRecsArray GetWordHandling4ColourDetails() const {
        return fWordHandling4ColourDetails;
    }
    void SetWordHandling4ColourDetails(const TWordHandling4ColourRecsArray& value) {
        fWordHandling4ColourDetails = value;
    }

    // --- painting
    // ARow is a display row.
    void PrepareOutputAndDraw(TCanvas& Canvas, const TRect& R, std::int32_t ACurrentCol, std::int32_t ARow,
                              bool Selecionado);
    // The content of a cell whose background is painted; ADataRow is the
    // data row (0 the heading).
    void DrawACellFul(TCanvas& Canvas, const TRect& R, bool Selected, TGrid_data_rec& data, std::int32_t ACol,
                      std::int32_t ADataRow);

    // --- the clipboard copy
    // Draws a cell of the copy at its place in the picture (moved by the
    // selection's top-left point) and adds its text to the line of the
    // relative row; ARow is a data row (0 the heading).
    void ClipboardDrawInCell(std::int32_t ARelativeCol, std::int32_t ARelativeRow, std::int32_t ACol,
                             std::int32_t ARow);
    // The cell's rectangle in a picture of the whole grid at the scale.
    TRect ComputedCellRectForClipboard(std::int32_t ACol, std::int32_t ARow, float scale) const;
    // A selected cell of the copy (ADisplayRow a display row): with the
    // heading and number cells its corner asks for, each at its place.
    void DrawClipboardCopyOfCell(std::int32_t ACol, std::int32_t ADisplayRow);
    // Records the picture while a copy is drawn.
    std::unique_ptr<TMetafileCanvas> WmfCanvas;
    // The block's top-left corner at the handler's scale.
    TPoint fClipboardOrigin{};
    // While a copy is drawn, the tops of the rows at each scale asked for,
    // so that each cell's rectangle costs no sum over the rows above it.
    mutable std::vector<std::pair<float, std::vector<double>>> fClipboardRowTops;

    TKN_Base_Grid* CurrentGrid() const { return fCurrentGrid; }
    void SetCurrentGrid(TKN_Base_Grid* grid) { fCurrentGrid = grid; }
    TPrinterOrganiser* PrintOrganiser() const { return fPrintOrganiser; }
    TMyTextDrawer& CellPainter() { return *fCellPainter; }

    float fMonitorFontscale = 1.0f;
    UnicodeString clip_string;
    bool fGridCanBeRTL = false;
    bool fpadding_search_word = false;

private:
    TKNSister* List() const;
    // The cell's data formatted as it is drawn; false for a plot or a cell
    // of no list.
    bool ShownCellData(std::int32_t ACol, std::int32_t ARow, TGrid_data_rec& data);
    // The height of a line of "gh" at the size, plus an eighth.
    std::int32_t LineHeightAt(std::int32_t size);
    void DrawRowMarkers(TCanvas& Canvas, const TRect& R, const TGrid_data_rec& data);
    void DrawThreeParts(TCanvas& Canvas, const TRect& R, bool Selected, TGrid_data_rec& data,
                        std::int32_t ACol, std::int32_t ADataRow, bool compute_start);
    void DrawConcCell(TCanvas& Canvas, const TRect& R, bool Selected, TGrid_data_rec& data, std::int32_t ACol,
                      std::int32_t ADataRow);
    void DrawPlotCell(TCanvas& Canvas, const TRect& R, const TGrid_data_rec& data);
    void DrawTimelineCell(TCanvas& Canvas, const TRect& R, const TGrid_data_rec& data);
    TKNoutput OutputMode() const;

    std::unique_ptr<TPrinterOrganiser> fOwnPrintOrganiser;
    TPrinterOrganiser* fPrintOrganiser;
    TKN_Base_Grid* fCurrentGrid = nullptr;
    TRulerPlotWordCloudColoursRec fRulerPlotWordCloudFeatures{};
    TWordHandling1ColourRecsArray fWordHandling1ColourDetails{};
    TWordHandling4ColourRecsArray fWordHandling4ColourDetails{};
    TGrid_data_rec fthis_cell_data;
    Tfixed_lang_details32 flanguage{};
    std::unique_ptr<TMyTextDrawer> fCellPainter;
    bool fGettingDrawgridDataRec = false;
    bool ftweaking_data = false;
};

// The grid that shows a result list through a cell handler.
class TKN_Base_Grid : public TDrawGrid {
public:
    explicit TKN_Base_Grid(TComponent* AOwner);
    ~TKN_Base_Grid() override;

    TKNGridCellHandler* CellManager() const { return fCellmanager; }
    void SetCellManager(TKNGridCellHandler* handler) { fCellmanager = handler; }
    TKNSister* CurrentKNList() const { return fCurrentKNList; }
    void SetCurrentKNList(TKNSister* list) { fCurrentKNList = list; }
    TKorvaneList CurrentListType() const { return fCurrentListType; }
    void SetCurrentListType(TKorvaneList type) { fCurrentListType = type; }
    TGrid_alternatives KindOfDisplay() const { return fKindOfDisplay; }
    void SetKindOfDisplay(TGrid_alternatives kind) { fKindOfDisplay = kind; }
    TKNoutput OutputMode() const { return fOutputMode; }
    void SetOutputMode(TKNoutput mode) { fOutputMode = mode; }
    bool MouseWheel() const { return fMouseWheel; }
    void SetMouseWheel(bool value) { fMouseWheel = value; }
    std::int32_t PreferredLinesPerRow() const { return fPreferredLinesPerRow; }
    void SetPreferredLinesPerRow(std::int32_t value);
    std::int32_t HorizontalConcDisplacement() const;
    void SetHorizontalConcDisplacement(std::int32_t value);
    void MoveHorizontalConcDisplacement(std::int32_t n);
    bool PaddingSearchWord() const;
    void SetPaddingSearchWord(bool value);
    // The handler's language; all zero without a handler.
    Tfixed_lang_details32 Language() const;

    void BeginUpdate();
    void EndUpdate();
    void DoSort(std::int32_t ACol);
    void DoStatusBarMessage(std::int32_t ACol, std::int32_t ARow);
    TGrid_data_rec GetADrawgridDataRec(std::int32_t ACol, std::int32_t ARow);
    void MatchRowCountToList();
    void SetLanguage(const Tfixed_lang_details32& ALanguage);
    void ClearSearchDisplay(const TSearch_word_format_rec& last_search);
    void SetDrawForGridSearchDisplay(const std::vector<TSearch_word_format_rec>& search_recs);
    void SaveCurrentPositions();
    void RestoreCurrentPositions();
    virtual void SetComponentStyle(TTMSStyleNumber aStyle);
    void ShowTotalEntriesandSetRowAndColTo1();
    // Speaks the cell of display row R (a column total for those rows).
    void SpeakALine(std::int32_t C, std::int32_t R, TSpVoice* aVoiceComponent);
    void SpeakALine(const UnicodeString& line, TSpVoice* aVoiceComponent);
    bool ValidColAndRow(std::int32_t ACol, std::int32_t ARow) const;
    bool ValidNonHeaderColAndRow(std::int32_t ACol, std::int32_t ARow) const;
    // The pixels per inch of the owner form, 96 without one.
    std::int32_t OwnerPixelsPerInch() const;
    // A 96-dpi dimension scaled to the owner form's screen.
    std::int32_t DimensionScaledForDPI(std::int32_t n) const;

    // The events; each is called only when set.
    TKNGridXYEvent On_ColSizing;
    TKNGridRowEvent On_Column0Click;
    TKNGridKeyNumberEvent On_CTrl_K;
    TKNGridDataTweakEvent On_DataTweak;
    TKNGridColAndRowEvent On_DoubleClick;
    TKNGridKeyNumberEvent On_GoToBookmark;
    TKNGridJoinOrUnjoinRowEvent On_JoinOrUnjoin;
    TKNGridDoOrUndoEvent On_MarkOrUnmark;
    TKNGridColRowXYEvent On_MouseMove;
    TKNGridSortEvent On_Sort;
    TKNGridColandRowBoolEvent On_SourceFileNeededAndAvailable;
    TKNGridSourceFileReReadEvent On_SourceFileReRead;
    TKNGridStatusBarMessageEvent On_StatusbarMessage;
    TKNGridNotifyEvent On_StyleChanged;

    // --- the clipboard copy
    // Draws the copy of the selection (true) or sends it to the clipboard
    // (false).
    void StartOrStopClipboard(bool starting);
    // Appends a cell to line ARow of the copy's text (tab-separated); lines
    // outside the copy are ignored.
    void AddAClipboardCell(std::int32_t ARow, const UnicodeString& text);
    std::vector<UnicodeString> Clipboard_Stringlist;
    TMetafile WMetafile;

    TGridCoord FCurrentTopLeft{};
    TGridCoord FCurrent{};
    TRect fGridSelectionRect{};
    TPoint fGridSelectionTopLeftPoint{};
    TKNClipboardSettings clipboard_settings{1, 1, 1, 1, {}};
    TForm* OwnerForm = nullptr;
    std::int32_t MinRowHeight = 0;
    std::int32_t MaxRowHeight = 0;
    std::int32_t drag_row = -1;
    std::int32_t drag_col = -1;
    bool begun_update = false;
    bool Uniform_plot = false;

protected:
    void DoMouseWheelDown(TShiftState shift) override;
    void DoMouseWheelUp(TShiftState shift) override;

private:
    void AskCellHandlerToDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void CheckMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void CheckMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void DoDoubleClick(TObject* Sender);
    void DoSelectACell(TObject* Sender, int ACol, int ARow, bool* CanSelect);

    TKNGridCellHandler* fCellmanager = nullptr;
    TKorvaneList fCurrentListType{};
    TKNoutput fOutputMode = pra_screen;
    bool fMouseWheel = false;
    bool fShowingTotalEntries = false;
    std::int32_t fPreferredLinesPerRow = 1;
    TKNSister* fCurrentKNList = nullptr;
    TGrid_alternatives fKindOfDisplay{};
};

} // namespace kn
