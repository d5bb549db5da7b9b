#include "tindral/frame/multi_tool_base_grid.h"

namespace kn {

namespace {

template <typename Assign> void ForEveryGrid(const TToolWindowGrids& windows, Assign assign) {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (*it != nullptr)
            assign(**it);
}

} // namespace

void SetGridEventHandlers(const TToolWindowGrids& windows, const TGridEventHandlers& h) {
    ForEveryGrid(windows, [&h](TKN_Grid& grid) {
        grid.On_ColSizing = h.On_ColSizing;
        grid.On_Column0Click = h.On_Column0Click;
        grid.On_CTrl_K = h.On_CTrl_K;
        grid.On_GoToBookmark = h.On_GoToBookmark;
        grid.On_HeaderHintTweaked = h.On_HeaderHintTweaked;
        grid.On_JoinOrUnjoin = h.On_JoinOrUnjoin;
        grid.On_MarkOrUnmark = h.On_MarkOrUnmark;
        grid.On_Sort = h.On_Sort;
        grid.On_StatusbarMessage = h.On_StatusbarMessage;
        grid.On_StyleChanged = h.On_StyleChanged;
    });
}

void SetMoreGridEventHandlers(const TToolWindowGrids& windows, const TMoreGridEventHandlers& h) {
    ForEveryGrid(windows, [&h](TKN_Grid& grid) {
        grid.On_DataTweak = h.On_DataTweak;
        grid.On_DoubleClick = h.On_DoubleClick;
        grid.On_SourceFileNeededAndAvailable = h.On_SourceFileNeededAndAvailable;
        grid.On_SourceFileReRead = h.On_SourceFileReRead;
    });
}

void SetGridTypingHandlers(const TToolWindowGrids& windows, const TGridTypingHandlers& h) {
    ForEveryGrid(windows, [&h](TKN_Grid&) { (void)h; });
}

} // namespace kn
