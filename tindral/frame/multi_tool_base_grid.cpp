/*
 * Copies tables of event handlers into the result grids of a tool's windows. The three setters
 * share one walk over the grids and differ only in the table they copy. No event appears in more
 * than one table, so the setters can run in any order without undoing each other. Within a table
 * every event is assigned, whether its handler is filled or empty, so a caller that wants to
 * change one handler must pass the others again or lose them. The table itself is not kept and may
 * go away after the call.
 */
#include "tindral/frame/multi_tool_base_grid.h"

namespace kn {

namespace {

// Walks from the last window to the first and skips windows without a grid: for the grids A,
// nullptr, C the assignment runs on C and then on A. An empty list of windows does nothing. The
// callable gets a reference and so changes the grid itself, not a copy.
template <typename Assign> void ForEveryGrid(const TToolWindowGrids& windows, Assign assign) {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it != nullptr)
            assign(**it);
}

} // namespace

// A new shared event needs both a field in TGridEventHandlers and a line here. A field without its
// line still compiles, but its handler never reaches a grid through this call. The table's fields
// take their types from the grid's own events, so a change of an event's signature shows up when
// the callers are compiled.
void SetGridEventHandlers(const TToolWindowGrids& windows, const TGridEventHandlers& h) {
    // Capturing the table by reference is enough, because the walk finishes before this function
    // returns.
    ForEveryGrid(windows, [&h](TKN_Grid& grid) {
        grid.On_ChangeFileDatesNow = h.On_ChangeFileDatesNow;
        grid.On_ChangeLanguageNow = h.On_ChangeLanguageNow;
        grid.On_ClearSetColumn = h.On_ClearSetColumn;
        grid.On_ColourCategorise = h.On_ColourCategorise;
        grid.On_ColSizing = h.On_ColSizing;
        grid.On_Column0Click = h.On_Column0Click;
        grid.On_ColumnLayout = h.On_ColumnLayout;
        grid.On_ComputeColumnTotals = h.On_ComputeColumnTotals;
        grid.On_ComputeRelativeEntropy = h.On_ComputeRelativeEntropy;
        grid.On_ComputeWordCloud = h.On_ComputeWordCloud;
        grid.On_CTrl_K = h.On_CTrl_K;
        grid.On_DeleteIf = h.On_DeleteIf;
        grid.On_DeleteOrRestoreRow = h.On_DeleteOrRestoreRow;
        grid.On_DeleteOrRestoreToEnd = h.On_DeleteOrRestoreToEnd;
        grid.On_EditSetColumn = h.On_EditSetColumn;
        grid.On_EscapePressed = h.On_EscapePressed;
        grid.On_GetDefaultGridHeaders = h.On_GetDefaultGridHeaders;
        grid.On_GetFilename = h.On_GetFilename;
        grid.On_GoToBookmark = h.On_GoToBookmark;
        grid.On_GridHeadersChanged = h.On_GridHeadersChanged;
        grid.On_GrowOrShrink = h.On_GrowOrShrink;
        grid.On_HeaderHintTweaked = h.On_HeaderHintTweaked;
        grid.On_JoinOrUnjoin = h.On_JoinOrUnjoin;
        grid.On_Lemmas = h.On_Lemmas;
        grid.On_MarkOrUnmark = h.On_MarkOrUnmark;
        grid.On_Match = h.On_Match;
        grid.On_MergeWith = h.On_MergeWith;
        grid.On_NewColumnCreateOrDelete = h.On_NewColumnCreateOrDelete;
        grid.On_NewColumnToTry = h.On_NewColumnToTry;
        grid.On_NewFile = h.On_NewFile;
        grid.On_OKtoSaveCustomisedHeadings = h.On_OKtoSaveCustomisedHeadings;
        grid.On_Print = h.On_Print;
        grid.On_PrintPreview = h.On_PrintPreview;
        grid.On_RandomReduce = h.On_RandomReduce;
        grid.On_Redo = h.On_Redo;
        grid.On_Refresh = h.On_Refresh;
        grid.On_RequestSaveAs = h.On_RequestSaveAs;
        grid.On_ReverseDelete = h.On_ReverseDelete;
        grid.On_Save = h.On_Save;
        grid.On_SaveDlg = h.On_SaveDlg;
        grid.On_SaveLemmasAsLemmaFile = h.On_SaveLemmasAsLemmaFile;
        grid.On_SaveToClipboard = h.On_SaveToClipboard;
        grid.On_SaveWithFilename = h.On_SaveWithFilename;
        grid.On_SearchAndReplace = h.On_SearchAndReplace;
        grid.On_SearchAndReplaceFilenames = h.On_SearchAndReplaceFilenames;
        grid.On_SearchTextOrFindGeneral = h.On_SearchTextOrFindGeneral;
        grid.On_ShowFilenames = h.On_ShowFilenames;
        grid.On_Sort = h.On_Sort;
        grid.On_SourceTexts = h.On_SourceTexts;
        grid.On_SpeakACell = h.On_SpeakACell;
        grid.On_StatusbarMessage = h.On_StatusbarMessage;
        grid.On_StatusbarPercent = h.On_StatusbarPercent;
        grid.On_StyleChanged = h.On_StyleChanged;
        grid.On_Undo = h.On_Undo;
        grid.On_Zap = h.On_Zap;
        // Dragging a row takes both handlers: one answers while the row is moved over the grid,
        // the other when it is let go. They are set through functions, unlike the plain members
        // above.
        grid.SetOnDragOver(h.OnDragOver);
        grid.SetOnDragDrop(h.OnDragDrop);
    });
}

// Kept apart from the shared table so that a window can supply its own handlers without repeating
// the frame's. A second call replaces this whole group but leaves the shared and typing handlers
// as they were.
void SetMoreGridEventHandlers(const TToolWindowGrids& windows, const TMoreGridEventHandlers& h) {
    ForEveryGrid(windows, [&h](TKN_Grid& grid) {
        grid.On_Clusters = h.On_Clusters;
        grid.On_Collocates = h.On_Collocates;
        grid.On_ComputeRelationships = h.On_ComputeRelationships;
        grid.On_ComputeTimeline = h.On_ComputeTimeline;
        grid.On_DataTweak = h.On_DataTweak;
        grid.On_DoubleClick = h.On_DoubleClick;
        grid.On_FindDuplicates = h.On_FindDuplicates;
        grid.On_FollowCollocates = h.On_FollowCollocates;
        grid.On_HighlightCollocate = h.On_HighlightCollocate;
        grid.On_IsToolbarShowing = h.On_IsToolbarShowing;
        grid.On_ModifySourceTexts = h.On_ModifySourceTexts;
        grid.On_NotifyDadReFormColour = h.On_NotifyDadReFormColour;
        grid.On_Patterns = h.On_Patterns;
        grid.On_PlayMedia = h.On_PlayMedia;
        grid.On_Plot = h.On_Plot;
        grid.On_PlotDisplayChange = h.On_PlotDisplayChange;
        grid.On_ShowGridColumnData = h.On_ShowGridColumnData;
        grid.On_ShowOrHideToolbar = h.On_ShowOrHideToolbar;
        grid.On_ShowSameFilenameTextFiles = h.On_ShowSameFilenameTextFiles;
        grid.On_SourceFileNeededAndAvailable = h.On_SourceFileNeededAndAvailable;
        grid.On_SourceFileReRead = h.On_SourceFileReRead;
        grid.On_SummaryStats = h.On_SummaryStats;
    });
}

// Independent of the other two setters, so it can run ahead of them, as soon as the grids exist
// and before the first key arrives.
void SetGridTypingHandlers(const TToolWindowGrids& windows, const TGridTypingHandlers& h) {
    ForEveryGrid(windows, [&h](TKN_Grid& grid) {
        grid.On_CategoryChanged = h.On_CategoryChanged;
        grid.On_GetKeypressMode = h.On_GetKeypressMode;
        grid.On_SetKeypressMode = h.On_SetKeypressMode;
        grid.On_TryStartingNewEdit = h.On_TryStartingNewEdit;
        grid.On_TypedInKey = h.On_TypedInKey;
        grid.On_TypedKeyPreFiltered = h.On_TypedKeyPreFiltered;
    });
}

} // namespace kn
