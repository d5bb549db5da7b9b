// Wiring the handlers of a tool window into the events of its result grids.
// A grid turns keys, commands and mouse actions into events and leaves the
// work to whoever handles them: the frame supplies the handlers every tool
// shares, the window its own. Each table holds one handler per event it
// names; an empty handler leaves its event unassigned, so that the grid
// does nothing for it.
#pragma once

#include "components/gridcells/GridHandlerU.h"

#include <vector>

namespace kn {

// The grids of a tool's windows in window order; a window without a grid
// is nullptr.
using TToolWindowGrids = std::vector<TKN_Grid*>;

// The handlers every tool shares.
struct TGridEventHandlers {
    decltype(TKN_Grid::On_ColSizing) On_ColSizing;
    decltype(TKN_Grid::On_Column0Click) On_Column0Click;
    decltype(TKN_Grid::On_CTrl_K) On_CTrl_K;
    decltype(TKN_Grid::On_GoToBookmark) On_GoToBookmark;
    decltype(TKN_Grid::On_HeaderHintTweaked) On_HeaderHintTweaked;
    decltype(TKN_Grid::On_JoinOrUnjoin) On_JoinOrUnjoin;
    decltype(TKN_Grid::On_MarkOrUnmark) On_MarkOrUnmark;
    decltype(TKN_Grid::On_Sort) On_Sort;
    decltype(TKN_Grid::On_StatusbarMessage) On_StatusbarMessage;
    decltype(TKN_Grid::On_StyleChanged) On_StyleChanged;
};

// The handlers of typing into a grid, which must be in place before keys or
// commands reach it.
struct TGridTypingHandlers {};

// The handlers a tool window brings for its own kinds of list.
struct TMoreGridEventHandlers {
    decltype(TKN_Grid::On_DataTweak) On_DataTweak;
    decltype(TKN_Grid::On_DoubleClick) On_DoubleClick;
    decltype(TKN_Grid::On_SourceFileNeededAndAvailable) On_SourceFileNeededAndAvailable;
    decltype(TKN_Grid::On_SourceFileReRead) On_SourceFileReRead;
};

// Each assigns the table's handlers to the events of every grid of the
// windows, from the last window to the first. Assigning again replaces the
// handlers, so a grid wired twice still calls each handler once.
void SetGridEventHandlers(const TToolWindowGrids& windows, const TGridEventHandlers& handlers);
void SetMoreGridEventHandlers(const TToolWindowGrids& windows, const TMoreGridEventHandlers& handlers);
void SetGridTypingHandlers(const TToolWindowGrids& windows, const TGridTypingHandlers& handlers);

} // namespace kn
