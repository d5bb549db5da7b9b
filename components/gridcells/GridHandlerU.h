// The result grid that the tool windows place on their pages: a base grid
// with column headings, widths, alignments and hints.
#pragma once

#include "components/gridcells/CellHandlerU.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/basic_types.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/ui/qt/string_grid.h"
#include "platform/win/messages.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TElComboBox;
// --- command, key and typing events
using TKNGridCategoryChangedEvent =
    std::function<void(TObject* sender, int data_row, int col, std::uint16_t& key)>;
using TKN_StringBooleanFunctionEvent = std::function<bool(TObject* sender)>;
using TKN_StringBooleanKeyFunctionEvent = std::function<bool(TObject* sender, std::uint16_t key)>;
using TKNGridColumnEvent = std::function<void(TObject* sender, int current_column)>;
using TKNGridPosOrNegEvent = std::function<void(TObject* sender, bool pos_or_neg)>;
using TKNGridSaveWithStringEvent = std::function<void(TObject* sender, const UnicodeString& str)>;
using TKNGridSelectionEvent = std::function<void(TObject* sender, TGridRect selection, bool& handled)>;
using TKNGridGetDefaultGridHeaders = std::function<TGrid_header_array(TObject* sender)>;
using TKNGridGetFilenameEvent = std::function<UnicodeString(TObject* sender)>;
using TKNGridGetKeyPressMode = std::function<TKeyPressMode(TObject* sender)>;
using TKNGridTXTStringEvent = std::function<UnicodeString(TObject* sender)>;
using TKNGridGridHeadersChangedEvent =
    std::function<void(TObject* sender, const TGrid_header_array& new_headers)>;
using TKNGridGrowOrShrinkEvent = std::function<void(TObject* sender, TGridRect selection, bool growing)>;
using TKNGridTagEvent = std::function<void(TObject* sender, int tag)>;
using TKNGridTryNewColumnEvent =
    std::function<bool(TObject* sender, TKNColumnType new_col_type, const UnicodeString& typed_string)>;
using TKNGridNewColumnEvent =
    std::function<void(TObject* sender, TKNColumnType new_col_type, TDeleteOrKeep keeping, int true_column)>;
using TKNGridNewFileEvent = std::function<void(TKorvaneList type_wanted)>;
using TKNGridNotifyDaddyEvent = std::function<void(TObject* sender, TForm* form, bool registering)>;
using TKNGridRequestSaveasEvent = std::function<bool(TObject* sender, TSave_as_format request)>;
using TKNGridSaveDlgEvent = std::function<void(TObject* sender, bool& ok)>;
using TKNGridSaveToClipboardEvent = std::function<void(TObject* sender, TKNClipboardSettings& settings)>;
using TKNGridSaveWithFilenameEvent = std::function<bool(TObject* sender, const UnicodeString& filename)>;
using TKNGridColRowAndTagEvent = std::function<void(TObject* sender, int col, int data_row, int tag)>;
using TKNGridSetKeyPressMode = std::function<void(TObject* sender, TKeyPressMode value)>;
using TKNGridStatusBarProgressEvent =
    std::function<void(TObject* sender, int percent, TUtilitiesStatusPanels type)>;
using TKNGridTypedinKeyEvent =
    std::function<void(TObject* sender, int col, int data_row, std::uint16_t& key)>;

// The command message a window sends its grid (the code in WParam), and the
// help request the grid posts to the main form.
inline constexpr std::uint32_t WM_KN_GRID_COMMAND = 6024;
inline constexpr std::uint32_t WM_KN_HELP_REQUEST = 1168;

class TKN_Grid : public TKN_Base_Grid {
public:
    explicit TKN_Grid(TComponent* AOwner);

    // --- printing and the print preview (pages are counted from 0)
    // Where each page starts (plus one entry after the last page), the
    // current and total pages, and what the last preview page showed.
    struct TPrintPreviewOutputRec {
        std::vector<std::int32_t> pg_start_line;
        std::int32_t current_page = 0;
        std::int32_t total_pages = 0;
        std::int32_t preview_max_col1_width = 0;
        bool preview_success = false;
    };
    // Lays the rows out on pages; the first row of the second page, or
    // RowCount when everything fits on one.
    std::int32_t PrintComputePageSizes();
    // Prints (pra_printer) or previews (pra_print_preview, the output mode
    // set by the caller) one page; on the printer a new page follows unless
    // it is the chosen last page.
    void PrintOutputAPage(TCanvas& ACanvas, std::int32_t pg_number, bool PrintSelectionOnly);
    void PrintOneRow(TCanvas& ACanvas, TKNoutput where_to, std::int32_t ARow, std::int32_t gauche,
                     std::int32_t& droite, std::int32_t& last_y);
    void PrintHeaderOrFooter(TCanvas& ACanvas, const UnicodeString& AString, std::int32_t& last_y,
                             std::int32_t page_number, std::int32_t print_total_pages, bool is_a_header);
    // "<date>" becomes today's date as "dd mmm yyyy"; "<page number>", for a
    // page above 0, "page / total".
    UnicodeString PrintFormattedHeaderOrFooter(const UnicodeString& AString, std::int32_t page_number,
                                               std::int32_t print_total_pages) const;
    std::int32_t PrinterAGivenRowsHeight(TKNoutput where_to, std::int32_t R) const;
    std::int32_t PrinterCurrentLineHeight(std::int32_t screen_lineheight) const;
    TKNPrinter_rec print_rec{};
    TPrintPreviewOutputRec print_pre_output;

    // Binds the grid to a list (one is required): the cell handler serves
    // it, the columns follow the list's headings.
    void MatchGridToListType(TKorvaneList aList_type, TGrid_alternatives aKindOfDisplay, TKNSister* aKNList);
    // Shows no list.
    void ClearList();
    TGrid_header_array GetGridHeaders(TKorvaneList aList_type, TKNSister* aKNList) const;
    void LoadGridHeaders();
    void SetupHeaderOriginalColumns();
    void SetColumnWidths();
    // Widens each shown column after the first two to the texts of its
    // first rows at the grid's font.
    void WidenColumnsToTheirTexts();
    void SetAlignments(TKNSister* list);
    void SetAlphabeticalSort(Talphabetical_sort value);
    Talphabetical_sort AlphabeticalSubSort() const { return fAlphabetical_sub_sort; }
    TGrid_data_rec GetColumnTotalDataForGrid(std::int32_t ACol, std::int32_t ARow);
    bool GridDataHasIndex() const;
    // The rows to act on (new list, the caller's): the marked rows when there
    // are any, else those of the selection; empty without a list.
    std::unique_ptr<T1LongintList> GetSelectedRowsAsList();
    // The main word of the row at the selection's top.
    UnicodeString GetSelectedMainWordAsString();
    // Doubles the current row's height (at most MaxRowHeight), or halves it
    // (at least DefaultRowHeight).
    void GrowOrShrinkCurrentRow(bool growing);
    // The hint of the cell under the mouse; aCellRect becomes the heading
    // cell's rectangle for a heading hint.
    UnicodeString HintString(TPoint aMousePoint, TRect& aCellRect);
    std::int32_t RowToKNBaseListRow() const;
    void SelectACell(std::int32_t, std::int32_t) {}
    TColor GridLineColour() const { return FGridLineColour; }
    // Only stores the colour.
    void SetGridLineColour(TColor value) { FGridLineColour = value; }
    void SetComponentStyle(TTMSStyleNumber aStyle) override;
    const TGrid_header_array& GridHeaders() const { return grid_headers; }
    // The alignments of the columns shown, one per column.
    const std::vector<TKNAlignment>& Alignments() const { return fAlignments; }

    TKNGridHeaderHintEvent On_HeaderHintTweaked;
    // The help context the hints of the cell under the mouse ask for.
    std::int32_t HelpContext = 0;
    std::int32_t _MinimumColumn1Width = 0;
    UnicodeString Filename;

    // --- commands, keys and typing
    // The command message: runs the command in WParam unless one is running
    // (a message pumped by a long handler); Result is 0 either way. Windows
    // of this process call it directly.
    void WMUser(TMessage& Message);
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    // A key typed into the grid: pre-filter, first-key toolbar, then by the
    // key-press mode.
    void Teclated(std::uint16_t Key);
    // Starts editing the current cell in the type-in box; false when it
    // cannot be edited.
    bool StartANewEditSequence(std::uint16_t Key);
    // Without the flag the save dialog is asked first.
    void DoSave(bool flag);
    void SaveToClipboard();
    TElComboBox* UnicodeTypeInEdit() const { return fTypeInCombo; }
    void SetUnicodeTypeInEdit(TElComboBox* box) { fTypeInCombo = box; }
    bool CtrlKPressed() const { return fCtrl_K_pressed; }
    bool HandlingMessage() const { return fHandling_Message; }
    // The grid whose help request carried the number (LParam of the help
    // message); nullptr once it is gone.
    static TKN_Grid* GridOfHelpRequest(std::int32_t id);

    TKNGridNotifyEvent On_Associates;
    TKNGridNotifyEvent On_AutoHeightText;
    TKNGridNotifyEvent On_AutoJoin;
    TKNGridCategoryChangedEvent On_CategoryChanged;
    TKNGridNotifyEvent On_ChangeFileDatesNow;
    TKNGridNotifyEvent On_ChangeLanguageNow;
    TKNGridNotifyEvent On_CheckLemmasForConsistency;
    TKNGridNotifyEvent On_ClearSetColumn;
    TKNGridNotifyEvent On_Clumps;
    TKNGridNotifyEvent On_Clusters;
    TKNGridNotifyEvent On_Collocates;
    TKNGridNotifyEvent On_ColourCategorise;
    TKNGridNotifyEvent On_ColumnLayout;
    TKN_StringBooleanFunctionEvent On_ComputeColumnTotals;
    TKNGridNotifyEvent On_ComputeZudedevance;
    TKNGridNotifyEvent On_ComputeLinks;
    TKNGridNotifyEvent On_ComputeRelationships;
    TKNGridColumnEvent On_ComputeRelativeEntropy;
    TKNGridNotifyEvent On_ComputeTimeline;
    TKNGridNotifyEvent On_ComputeWordCloud;
    TKNGridNotifyEvent On_DeleteIf;
    TKNGridDoOrUndoEvent On_DeleteOrRestoreToEnd;
    TKNGridPosOrNegEvent On_DeleteOrRestoreRow;
    TKNGridNotifyEvent On_EditLine;
    TKNGridSaveWithStringEvent On_EditSetColumn;
    TKNGridNotifyEvent On_EscapePressed;
    TKNGridNotifyEvent On_FindDuplicates;
    TKNGridSelectionEvent On_FindFiles;
    TKNGridNotifyEvent On_FindUnusual;
    TKNGridNotifyEvent On_FollowCollocates;
    TKNGridNotifyEvent On_FreezeColumns;
    TKNGridGetDefaultGridHeaders On_GetDefaultGridHeaders;
    TKNGridGetFilenameEvent On_GetFilename;
    TKNGridGetKeyPressMode On_GetKeypressMode;
    TKNGridNotifyEvent On_GetStarted;
    TKNGridTXTStringEvent On_GetViewerTXTString;
    TKNGridGridHeadersChangedEvent On_GridHeadersChanged;
    TKNGridGrowOrShrinkEvent On_GrowOrShrink;
    TKNGridNotifyEvent On_HighlightCollocate;
    TKN_StringBooleanFunctionEvent On_IsToolbarShowing;
    TKNGridNotifyEvent On_JoinClusters;
    TKNGridNotifyEvent On_Layout;
    TKNGridNotifyEvent On_Lemmas;
    TKNGridNotifyEvent On_LoadAKeyVoxtal;
    TKNGridTagEvent On_Match;
    TKNGridNotifyEvent On_MergeWith;
    TKNGridTagEvent On_ModifySourceTexts;
    TKNGridTryNewColumnEvent On_NewColumnToTry;
    TKNGridNewColumnEvent On_NewColumnCreateOrDelete;
    TKNGridNewFileEvent On_NewFile;
    TKNGridNotifyDaddyEvent On_NotifyDadReFormColour;
    TKN_StringBooleanFunctionEvent On_OKtoSaveCustomisedHeadings;
    TKNGridNotifyEvent On_Patterns;
    TKNGridNotifyEvent On_PlayMedia;
    TKNGridNotifyEvent On_Plot;
    TKNGridNotifyEvent On_PlotDisplayChange;
    TKNGridNotifyEvent On_Print;
    TKNGridNotifyEvent On_PrintPreview;
    TKN_StringBooleanKeyFunctionEvent On_TypedKeyPreFiltered;
    TKNGridNotifyEvent On_RandomReduce;
    TKNGridNotifyEvent On_RecomputeTokens;
    TKNGridNotifyEvent On_Redo;
    TKNGridNotifyEvent On_Refresh;
    TKNGridRequestSaveasEvent On_RequestSaveAs;
    TKNGridNotifyEvent On_ReverseDelete;
    TKNGridSaveDlgEvent On_Save;
    TKNGridSaveDlgEvent On_SaveDlg;
    TKNGridNotifyEvent On_SaveLemmasAsLemmaFile;
    TKNGridSaveToClipboardEvent On_SaveToClipboard;
    TKNGridSaveWithFilenameEvent On_SaveWithFilename;
    TKNGridColRowAndTagEvent On_SearchTextOrFindGeneral;
    TKNGridNotifyEvent On_SearchAndReplace;
    TKNGridNotifyEvent On_SearchAndReplaceFilenames;
    TKNGridSetKeyPressMode On_SetKeypressMode;
    TKNGridNotifyEvent On_ShowFilenames;
    TKNGridTagEvent On_ShowGridColumnData;
    TKNGridPosOrNegEvent On_ShowOrHideToolbar;
    TKNGridColAndRowEvent On_ShowSameFilenameTextFiles;
    TKNGridSelectionEvent On_SourceTexts;
    TKNGridNotifyEvent On_SpeakACell;
    TKNGridNotifyEvent On_Statistics;
    TKNGridStatusBarProgressEvent On_StatusbarPercent;
    TKNGridNotifyEvent On_SummaryStats;
    TKNGridColandRowBoolEvent On_TryStartingNewEdit;
    TKNGridTypedinKeyEvent On_TypedInKey;
    TKNGridNotifyEvent On_Undo;
    TKNGridNotifyEvent On_Zap;

protected:
    UnicodeString CellHint(int col, int row, TRect& rect) override;

private:
    TGrid_header_array grid_headers;
    Talphabetical_sort fAlphabetical_sub_sort{};
    TColor FGridLineColour = 0xC0C0C0;
    std::vector<TKNAlignment> fAlignments;

    // --- commands, keys and typing
    void RunCommand(std::uint32_t code);
    bool fCtrl_K_pressed = false;
    bool fHandling_Message = false;
    TElComboBox* fTypeInCombo = nullptr;
};

// --- simple grids for dialogs

// The number of data rows of a simple grid.
using TKNCustomGridGetRowsEvent = std::function<std::int32_t(TCustomDrawGrid* sender)>;
// The content of a data cell (ARow counted from 0 below the headings).
using TOnGetDrawgridDataEvent =
    std::function<TStringColourAndAlignment(std::int32_t ACol, std::int32_t ARow)>;
using TKNCustomGridXYEvent = std::function<void(TObject* sender, std::int32_t x, std::int32_t y)>;
using TKNCustomGridColRowEvent =
    std::function<void(TObject* sender, std::int32_t col, std::int32_t grid_row)>;

// A grid of text cells that holds no data: the owner gives the headings with
// their shares of the width and answers for each cell. Columns keep their
// shares when the grid is resized, and a click on a heading asks the owner
// to sort. Row 0 holds the headings; there is no fixed column.
class TKNSimpleVirtualGrid : public TCustomDrawGrid {
public:
    explicit TKNSimpleVirtualGrid(TComponent* AOwner);

    // One column per entry: heading s, share i per cent; the last column
    // takes what the others leave of 100. Sort states of columns kept stay.
    void DefineHeaders(const std::vector<TStringAndIntegerRec>& hinf);
    // Empty outside the columns.
    UnicodeString GetHeaderHeading(std::int32_t index) const;
    void RecalculateWidths();
    void SetRowCountAndLineHeight();
    void SetUsefulItemHeight();
    std::int32_t LinesPerEntry() const { return fLinesPerEntry; }
    void SetLinesPerEntry(std::int32_t value) { fLinesPerEntry = value; }
    std::int32_t DataSet() const { return fDataSet; }
    void SetDataSet(std::int32_t value);
    void DoHeaderClick(TObject* Sender, std::int32_t ACol, std::int32_t ARow);
    bool UnSortedOnColumn(std::int32_t column) const;
    // One line per grid row, cells joined by tabs, the headings first.
    UnicodeString AllText() const;
    void SetComponentStyle(TTMSStyleNumber aStyle);
    // The width inside the borders and the vertical scroll bar.
    std::int32_t ClientWidth() const;

    TKNCustomGridGetRowsEvent On_GetVirtualRows;
    TKNGridNotifyEvent On_StyleChanged;
    TOnGetDrawgridDataEvent On_GetData;
    // Called with the grid as sender.
    TCanSortStringsOnColumn On_CanSortTheColumn;
    TKNCustomGridXYEvent On_ColSizing;
    TKNCustomGridColRowEvent On_DoubleClickedCell;
    // Per column: 0 not sorted, above 0 ascending, below 0 descending.
    std::vector<std::int32_t> ColumnSortAscends;
    std::vector<std::int32_t> ColumnPercentages;
    TColor FixedColor = 0xF0F0F0;
    TColor GradientStartColor = 0xFFFFFF;
    TColor GradientEndColor = 0xF0F0F0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void DoMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void DoTopLeftChanged(TObject* Sender);
    void DoDoubleClick(TObject* Sender);
    void DoDrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State);
    void TakeColumnSizes();

    std::int32_t fLinesPerEntry = 1;
    std::int32_t fDataSet = 0;
    std::vector<UnicodeString> fHeaderHeadings;
};

// An ordinary string grid that follows the visual style.
class TKNStringGrid : public TStringGrid {
public:
    explicit TKNStringGrid(TComponent* AOwner) : TStringGrid(AOwner) {}
    void SetComponentStyle(TTMSStyleNumber aStyle);

    TKNGridNotifyEvent On_StyleChanged;
};

} // namespace kn
