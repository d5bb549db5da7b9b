// A track bar, a picture control and a scroll box that holds one: what a
// viewer needs to show a drawing larger than its window and to pick a
// position along a short scale.
#pragma once

#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/std_controls.h"

class QLabel;
class QScrollArea;
class QSlider;

namespace kn {

// A horizontal scale of whole positions from Min to Max; OnChange follows a
// user's move and SetPosition alike.
class TAdvTrackBar : public TCustomControl {
    Q_OBJECT
public:
    explicit TAdvTrackBar(TComponent* owner);
    int Min() const;
    int Max() const;
    void SetRange(int min, int max);
    int Position() const;
    // Held to the range.
    void SetPosition(int position);
    TNotifyEvent OnChange;

private:
    QSlider* slider_;
};

// Shows its bitmap at its top left; draw on Picture() and call Invalidate.
class TImage : public TCustomControl {
    Q_OBJECT
public:
    explicit TImage(TComponent* owner);
    TBitmap& Picture() { return picture_; }
    const TBitmap& Picture() const { return picture_; }
    // Shows the bitmap as it is now.
    void Invalidate();

private:
    QLabel* label_;
    TBitmap picture_;
};

// A scrolling view over one control of its own.
class TAdvScrollBox : public TCustomControl {
    Q_OBJECT
public:
    explicit TAdvScrollBox(TComponent* owner);
    // The control scrolled (a child made with the box as its owner).
    void SetContent(TControl* control);
    // The size of the visible part.
    int ClientWidth() const;
    int ClientHeight() const;
    void ScrollTo(int x, int y);

private:
    QScrollArea* area_;
};

} // namespace kn
