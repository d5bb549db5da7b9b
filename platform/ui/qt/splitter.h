// A splitter: a bar between two controls stacked one above the other.
// Dragging it moves the boundary between them: the control above grows by
// what the one below gives up, and neither becomes smaller than MinSize.
#pragma once

#include "platform/ui/qt/controls.h"

namespace kn {

class TSplitter : public TCustomControl {
    Q_OBJECT
public:
    explicit TSplitter(TComponent* owner);
    // The controls above and below the bar.
    void SetControls(TControl* above, TControl* below);
    int MinSize() const { return min_size_; }
    void SetMinSize(int size) { min_size_ = size; }
    // Moves the bar down by dy pixels (up when negative), as far as MinSize
    // allows, as a drag does; OnMoved hears of a move.
    void MoveBy(int dy);
    TNotifyEvent OnMoved;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TControl* above_ = nullptr;
    TControl* below_ = nullptr;
    int min_size_ = 30;
    // Where the drag took hold, in global coordinates.
    int grab_y_ = 0;
};

} // namespace kn
