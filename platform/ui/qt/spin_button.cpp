/*
 * Stacks two arrow buttons in a box that becomes the control's inner widget, and passes each click
 * to the matching event with the control as its sender.
 */
#include "platform/ui/qt/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace kn {

TElSpinButton::TElSpinButton(TComponent* owner)
    : TCustomControl(owner), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_->setParent(box);
    down_->setParent(box);
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {up_, down_}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    SetInner(box);
    // The event is read when the click comes, so one set after construction is called too.
    QObject::connect(up_, &QToolButton::clicked, this, [this] { on_up_click_(this); });
    QObject::connect(down_, &QToolButton::clicked, this, [this] { on_down_click_(this); });
}

} // namespace kn
