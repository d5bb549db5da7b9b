#include "platform/ui/qt/tms_controls_extra.h"

#include <QResizeEvent>
#include <QToolButton>

namespace kn {

TAdvEditBtn::TAdvEditBtn(TComponent* owner) : TCustomEdit(owner), button_(new QToolButton(this)) {
    button_->setText(QStringLiteral("..."));
    QObject::connect(button_, &QToolButton::clicked, this, [this] { BtnClick(this); });
    PlaceButton();
}

void TAdvEditBtn::BtnClick(TObject* /*sender*/) {
    on_click_btn_(this);
}

void TAdvEditBtn::resizeEvent(QResizeEvent* event) {
    TCustomEdit::resizeEvent(event);
    PlaceButton();
}

// The button is as wide as the edit is high; the editor takes the rest.
void TAdvEditBtn::PlaceButton() {
    const int side = height();
    button_->setGeometry(width() - side, 0, side, side);
    if (Inner() != nullptr) {
        Inner()->setGeometry(0, 0, std::max(0, width() - side), side);
    }
}

} // namespace kn
