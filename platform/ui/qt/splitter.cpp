/*
 * Moves the boundary between two stacked controls by resizing both and shifting the bar; a drag is
 * a series of MoveBy steps.
 */
#include "platform/ui/qt/splitter.h"

#include <QMouseEvent>
#include <algorithm>

namespace kn {

TSplitter::TSplitter(TComponent* owner) : TCustomControl(owner) {
    setCursor(Qt::SplitVCursor);
}

void TSplitter::SetControls(TControl* above, TControl* below) {
    above_ = above;
    below_ = below;
}

void TSplitter::MoveBy(int dy) {
    if (above_ == nullptr || below_ == nullptr)
        return;
    dy = std::clamp(dy, min_size_ - above_->Height(), below_->Height() - min_size_);
    if (dy == 0)
        return;
    above_->SetHeight(above_->Height() + dy);
    SetTop(Top() + dy);
    below_->SetBounds(below_->Left(), below_->Top() + dy, below_->Width(), below_->Height() - dy);
    OnMoved(this);
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
    grab_y_ = static_cast<int>(event->globalPosition().y());
    event->accept();
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) == 0)
        return;
    const int y = static_cast<int>(event->globalPosition().y());
    const int before = Top();
    MoveBy(y - grab_y_);
    // Advances by what the bar really moved: if 40 was asked and 20 allowed, the bar waits until
    // the pointer is back at the spot where it took hold.
    grab_y_ += Top() - before;
    event->accept();
}

} // namespace kn
