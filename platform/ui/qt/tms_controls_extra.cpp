#include "platform/ui/qt/tms_controls_extra.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/qt_text.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <limits>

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

TAdvSmoothListBox::TAdvSmoothListBox(TComponent* owner)
    : TCustomControl(owner), list_(new QListWidget(this)) {
    SetInner(list_);
}

const TAdvSmoothListBoxItem& TAdvSmoothListBox::Item(int index) const {
    if (index < 0 || index >= ItemCount()) {
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    }
    return items_[static_cast<size_t>(index)];
}

TAdvSmoothListBoxItem& TAdvSmoothListBox::AddItem(std::u16string_view caption) {
    items_.push_back({UnicodeString(caption)});
    Refresh();
    return items_.back();
}

void TAdvSmoothListBox::ClearItems() {
    items_.clear();
    Refresh();
}

void TAdvSmoothListBox::EndUpdate() {
    if (update_count_ > 0 && --update_count_ == 0) {
        Refresh();
    }
}

void TAdvSmoothListBox::Refresh() {
    if (update_count_ > 0) {
        return;
    }
    ++refreshes_;
    list_->clear();
    for (const TAdvSmoothListBoxItem& item : items_) {
        list_->addItem(ToQString(item.Caption));
    }
}

TAdvSpinEditWithLimits::TAdvSpinEditWithLimits(TComponent* owner) : TAdvSpinEdit(owner) {
    SetSpinType(sptFloat);
}

void TAdvSpinEditWithLimits::SetMinFloatValue(double value) {
    min_float_ = value;
    ApplyLimits();
}

void TAdvSpinEditWithLimits::SetMaxFloatValue(double value) {
    max_float_ = value;
    ApplyLimits();
}

void TAdvSpinEditWithLimits::SetCheckMinValue(bool on) {
    check_min_ = on;
    ApplyLimits();
}

void TAdvSpinEditWithLimits::SetCheckMaxValue(bool on) {
    check_max_ = on;
    ApplyLimits();
}

// A limit whose check is off leaves the value free on that side.
void TAdvSpinEditWithLimits::ApplyLimits() {
    auto* spin = findChild<QDoubleSpinBox*>();
    if (spin == nullptr) {
        return;
    }
    constexpr double kFree = std::numeric_limits<double>::max();
    spin->setRange(check_min_ ? min_float_ : -kFree, check_max_ ? max_float_ : kFree);
}

void TAdvSmoothButtonWithStatus::RefreshStatus() {
    if (badge_ == nullptr) {
        badge_ = new QLabel(this);
        badge_->setAlignment(Qt::AlignCenter);
        badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    badge_->setText(ToQString(status_.Caption));
    badge_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 5px; }")
            .arg(ToQColor(status_.Font.Color).name(), ToQColor(status_.FillColor).name()));
    badge_->adjustSize();
    badge_->move(std::max(0, width() - badge_->width() - 4), 4);
    badge_->setVisible(status_.Visible);
    badge_->raise();
}

} // namespace kn
