// Wiring the handlers of a tool window into the events of its result grids.
// A grid turns keys, commands and mouse actions into events and leaves the
// work to whoever handles them: the frame supplies the handlers every tool
// shares, the window its own. Each table holds one handler per event it
// names, of the event's own type; an empty handler leaves its event
// unassigned, so that the grid does nothing for it.
#pragma once

#include "components/gridcells/GridHandlerU.h"

#include <vector>

namespace kn {

// The grids of a tool's windows in window order; a window without a grid
// is nullptr.
using TToolWindowGrids = std::vector<TKN_Grid*>;

// The handlers every tool shares.
struct TGridEventHandlers {
    decltype(TKN_Grid::On_ChangeFileDatesNow) On_ChangeFileDatesNow;
    decltype(TKN_Grid::On_ChangeLanguageNow) On_ChangeLanguageNow;
    decltype(TKN_Grid::On_ClearSetColumn) On_ClearSetColumn;
    decltype(TKN_Grid::On_ColourCategorise) On_ColourCategorise;
    decltype(TKN_Grid::On_ColSizing) On_ColSizing;
    decltype(TKN_Grid::On_Column0Click) On_Column0Click;
    decltype(TKN_Grid::On_ColumnLayout) On_ColumnLayout;
    decltype(TKN_Grid::On_ComputeColumnTotals) On_ComputeColumnTotals;
    decltype(TKN_Grid::On_ComputeRelativeEntropy) On_ComputeRelativeEntropy;
    decltype(TKN_Grid::On_ComputeWordCloud) On_ComputeWordCloud;
    decltype(TKN_Grid::On_CTrl_K) On_CTrl_K;
    decltype(TKN_Grid::On_DeleteIf) On_DeleteIf;
    decltype(TKN_Grid::On_DeleteOrRestoreRow) On_DeleteOrRestoreRow;
    decltype(TKN_Grid::On_DeleteOrRestoreToEnd) On_DeleteOrRestoreToEnd;
    decltype(TKN_Grid::On_EditSetColumn) On_EditSetColumn;
    decltype(TKN_Grid::On_EscapePressed) On_EscapePressed;
    decltype(TKN_Grid::On_GetDefaultGridHeaders) On_GetDefaultGridHeaders;
    decltype(TKN_Grid::On_GetFilename) On_GetFilename;
    decltype(TKN_Grid::On_GoToBookmark) On_GoToBookmark;
    decltype(TKN_Grid::On_GridHeadersChanged) On_GridHeadersChanged;
    decltype(TKN_Grid::On_GrowOrShrink) On_GrowOrShrink;
    decltype(TKN_Grid::On_HeaderHintTweaked) On_HeaderHintTweaked;
    decltype(TKN_Grid::On_JoinOrUnjoin) On_JoinOrUnjoin;
    decltype(TKN_Grid::On_Lemmas) On_Lemmas;
    decltype(TKN_Grid::On_MarkOrUnmark) On_MarkOrUnmark;
    decltype(TKN_Grid::On_Match) On_Match;
    decltype(TKN_Grid::On_MergeWith) On_MergeWith;
    decltype(TKN_Grid::On_NewColumnCreateOrDelete) On_NewColumnCreateOrDelete;
    decltype(TKN_Grid::On_NewColumnToTry) On_NewColumnToTry;
    decltype(TKN_Grid::On_NewFile) On_NewFile;
    decltype(TKN_Grid::On_OKtoSaveCustomisedHeadings) On_OKtoSaveCustomisedHeadings;
    decltype(TKN_Grid::On_Print) On_Print;
    decltype(TKN_Grid::On_PrintPreview) On_PrintPreview;
    decltype(TKN_Grid::On_RandomReduce) On_RandomReduce;
    decltype(TKN_Grid::On_Redo) On_Redo;
    decltype(TKN_Grid::On_Refresh) On_Refresh;
    decltype(TKN_Grid::On_RequestSaveAs) On_RequestSaveAs;
    decltype(TKN_Grid::On_ReverseDelete) On_ReverseDelete;
    decltype(TKN_Grid::On_Save) On_Save;
    decltype(TKN_Grid::On_SaveDlg) On_SaveDlg;
    decltype(TKN_Grid::On_SaveLemmasAsLemmaFile) On_SaveLemmasAsLemmaFile;
    decltype(TKN_Grid::On_SaveToClipboard) On_SaveToClipboard;
    decltype(TKN_Grid::On_SaveWithFilename) On_SaveWithFilename;
    decltype(TKN_Grid::On_SearchAndReplace) On_SearchAndReplace;
    decltype(TKN_Grid::On_SearchAndReplaceFilenames) On_SearchAndReplaceFilenames;
    decltype(TKN_Grid::On_SearchTextOrFindGeneral) On_SearchTextOrFindGeneral;
    decltype(TKN_Grid::On_ShowFilenames) On_ShowFilenames;
    decltype(TKN_Grid::On_Sort) On_Sort;
    decltype(TKN_Grid::On_SourceTexts) On_SourceTexts;
    decltype(TKN_Grid::On_SpeakACell) On_SpeakACell;
    decltype(TKN_Grid::On_StatusbarMessage) On_StatusbarMessage;
    decltype(TKN_Grid::On_StatusbarPercent) On_StatusbarPercent;
    decltype(TKN_Grid::On_StyleChanged) On_StyleChanged;
    decltype(TKN_Grid::On_Undo) On_Undo;
    decltype(TKN_Grid::On_Zap) On_Zap;
    // Dragging rows within a grid
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
};

// The handlers of typing into a grid, which must be in place before keys or
// commands reach it.
struct TGridTypingHandlers {
    decltype(TKN_Grid::On_CategoryChanged) On_CategoryChanged;
    decltype(TKN_Grid::On_GetKeypressMode) On_GetKeypressMode;
    decltype(TKN_Grid::On_SetKeypressMode) On_SetKeypressMode;
    decltype(TKN_Grid::On_TryStartingNewEdit) On_TryStartingNewEdit;
    decltype(TKN_Grid::On_TypedInKey) On_TypedInKey;
    decltype(TKN_Grid::On_TypedKeyPreFiltered) On_TypedKeyPreFiltered;
};

// The handlers a tool window brings for its own kinds of list.
struct TMoreGridEventHandlers {
    decltype(TKN_Grid::On_Clusters) On_Clusters;
    decltype(TKN_Grid::On_Collocates) On_Collocates;
    decltype(TKN_Grid::On_ComputeRelationships) On_ComputeRelationships;
    decltype(TKN_Grid::On_ComputeTimeline) On_ComputeTimeline;
    decltype(TKN_Grid::On_DataTweak) On_DataTweak;
    decltype(TKN_Grid::On_DoubleClick) On_DoubleClick;
    decltype(TKN_Grid::On_FindDuplicates) On_FindDuplicates;
    decltype(TKN_Grid::On_FollowCollocates) On_FollowCollocates;
    decltype(TKN_Grid::On_HighlightCollocate) On_HighlightCollocate;
    decltype(TKN_Grid::On_IsToolbarShowing) On_IsToolbarShowing;
    decltype(TKN_Grid::On_ModifySourceTexts) On_ModifySourceTexts;
    decltype(TKN_Grid::On_NotifyDadReFormColour) On_NotifyDadReFormColour;
    decltype(TKN_Grid::On_Patterns) On_Patterns;
    decltype(TKN_Grid::On_PlayMedia) On_PlayMedia;
    decltype(TKN_Grid::On_Plot) On_Plot;
    decltype(TKN_Grid::On_PlotDisplayChange) On_PlotDisplayChange;
    decltype(TKN_Grid::On_ShowGridColumnData) On_ShowGridColumnData;
    decltype(TKN_Grid::On_ShowOrHideToolbar) On_ShowOrHideToolbar;
    decltype(TKN_Grid::On_ShowSameFilenameTextFiles) On_ShowSameFilenameTextFiles;
    decltype(TKN_Grid::On_SourceFileNeededAndAvailable) On_SourceFileNeededAndAvailable;
    decltype(TKN_Grid::On_SourceFileReRead) On_SourceFileReRead;
    decltype(TKN_Grid::On_SummaryStats) On_SummaryStats;
};

// Each assigns the table's handlers to the events of every grid of the
// windows, from the last window to the first. Assigning again replaces the
// handlers, so a grid wired twice still calls each handler once.
void SetGridEventHandlers(const TToolWindowGrids& windows, const TGridEventHandlers& handlers);
void SetMoreGridEventHandlers(const TToolWindowGrids& windows, const TMoreGridEventHandlers& handlers);
void SetGridTypingHandlers(const TToolWindowGrids& windows, const TGridTypingHandlers& handlers);

// Finds for typing into a grid. Each searches the rows from `Start` on,
// marks the list's search as typed and keeps the text in the list's
// `base_compare_string`; a list that finds nothing answers its current grid
// row (-1 when none is marked), a missing list -1.
class TKNBaseDataClass;
// FindWordInList: the first row whose own text (a line, a file name)
// contains Text, by the list's position-aware comparison; case-sensitive
// when CaseSensitive is set.
std::int32_t FindWordInList(TKNBaseDataClass* List, bool CaseSensitive, const UnicodeString& Text,
                            std::int32_t Start);
// FindWordFromPosition: the first row whose main word begins with Text,
// ignoring case by the list's locale.
std::int32_t FindWordFromPosition(TKNBaseDataClass* List, std::int32_t Start, const UnicodeString& Text);

} // namespace kn
