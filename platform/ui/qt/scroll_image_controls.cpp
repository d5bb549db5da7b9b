/*
 * Three thin wrappers over Qt widgets: each constructor builds its widget and hands it to
 * SetInner, and the methods forward to it. The widget holds the range, position or scroll offset;
 * only the picture is kept apart, in a bitmap that reaches the label through Invalidate.
 */
#include "platform/ui/qt/scroll_image_controls.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <algorithm>

namespace kn {

TAdvTrackBar::TAdvTrackBar(TComponent* owner)
    : TCustomControl(owner), slider_(new QSlider(Qt::Horizontal, this)) {
    SetInner(slider_);
    slider_->setRange(0, 10);
    slider_->setTickPosition(QSlider::TicksBelow);
    QObject::connect(slider_, &QSlider::valueChanged, this, [this] { OnChange(this); });
}

int TAdvTrackBar::Min() const {
    return slider_->minimum();
}

int TAdvTrackBar::Max() const {
    return slider_->maximum();
}

void TAdvTrackBar::SetRange(int min, int max) {
    // A max below min is raised to min, so SetRange(5, 2) gives the range 5 to 5.
    slider_->setRange(min, std::max(min, max));
}

int TAdvTrackBar::Position() const {
    return slider_->value();
}

void TAdvTrackBar::SetPosition(int position) {
    slider_->setValue(std::clamp(position, Min(), Max()));
}

TImage::TImage(TComponent* owner) : TCustomControl(owner), label_(new QLabel(this)) {
    SetInner(label_);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::Invalidate() {
    label_->setPixmap(QPixmap::fromImage(picture_.Image()));
}

TAdvScrollBox::TAdvScrollBox(TComponent* owner) : TCustomControl(owner), area_(new QScrollArea(this)) {
    SetInner(area_);
    area_->setWidgetResizable(false);
}

void TAdvScrollBox::SetContent(TControl* control) {
    // A null control, or one without a widget, leaves the present content in place. The scroll
    // area owns what it is given and deletes a different widget it held before.
    if (auto* widget = control != nullptr ? control->Widget() : nullptr)
        area_->setWidget(widget);
}

int TAdvScrollBox::ClientWidth() const {
    return area_->viewport()->width();
}

int TAdvScrollBox::ClientHeight() const {
    return area_->viewport()->height();
}

void TAdvScrollBox::ScrollTo(int x, int y) {
    area_->horizontalScrollBar()->setValue(x);
    area_->verticalScrollBar()->setValue(y);
}

} // namespace kn
