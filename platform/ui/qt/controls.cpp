/*
 * Implements what the suite's controls share on top of QWidget. Position and size are kept nowhere
 * here: they are read from and written to the widget, while switches, colour, font and hint are
 * stored in fields and pushed to it. A child's parent_ and its entry in the parent's controls_ are
 * two halves of one link, so SetParent and both destructors change them together. Composite
 * controls hold an inner Qt widget, which TCustomControl stretches over itself.
 */
#include "platform/ui/qt/controls.h"

#include "platform/ui/qt/qt_text.h"

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QResizeEvent>
#include <algorithm>

namespace kn {

TControl::~TControl() {
    // Widget() is pure virtual in this class, so only the list may be touched here, not the
    // widget.
    if (parent_ != nullptr) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_)
        return;
    if (parent_ != nullptr) {
        auto& list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    parent_ = parent;
    QWidget* widget = Widget();
    // Read before the move, because QWidget::setParent puts the widget at (0, 0) of its new
    // parent.
    const QRect bounds = widget->geometry();
    widget->setParent(parent != nullptr ? parent->ClientWidget() : nullptr);
    widget->setGeometry(bounds);
    // Qt hides a widget that changes parent.
    ApplyVisible();
    if (parent != nullptr) {
        // A control that moves to a parent goes to the end of its list. Without a parent it keeps
        // the font it has.
        parent->controls_.push_back(this);
        if (parent_font_)
            ApplyFont();
    }
}

int32_t TControl::Left() const {
    return const_cast<TControl*>(this)->Widget()->x();
}
int32_t TControl::Top() const {
    return const_cast<TControl*>(this)->Widget()->y();
}
int32_t TControl::Width() const {
    return const_cast<TControl*>(this)->Widget()->width();
}
int32_t TControl::Height() const {
    return const_cast<TControl*>(this)->Widget()->height();
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
    QWidget* widget = Widget();
    if (!IsWindow()) {
        // A negative size becomes 0: a width of -5 gives 0.
        widget->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
        return;
    }
    // A window's Left and Top are those of its frame, as Left() and Top()
    // read them: placing the client area there would put the title bar
    // above the given point, off the screen at the top.
    widget->resize(std::max(width, 0), std::max(height, 0));
    widget->move(left, top);
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Widget()->setEnabled(enabled);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    ApplyVisible();
}

void TControl::ApplyVisible() {
    // A control with neither a parent nor a window of its own is kept hidden, or Qt would show it
    // as a separate window. visible_ stays as set, so the next SetParent can bring it back.
    Widget()->setVisible(visible_ && (parent_ != nullptr || IsWindow()));
}

void TControl::SetColor(TColor color) {
    color_ = color;
    QWidget* widget = Widget();
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
}

void TControl::SetFont(const TFont& font) {
    font_ = font;
    // Switched off so that a later SetParent does not overwrite the font given here.
    parent_font_ = false;
    Widget()->setFont(font_.ToQFont());
}

void TControl::SetParentFont(bool on) {
    parent_font_ = on;
    if (on)
        ApplyFont();
}

void TControl::ApplyFont() {
    if (parent_ != nullptr)
        font_ = parent_->Font();
    Widget()->setFont(font_.ToQFont());
}

bool TControl::DropFrom(TObject* source, int x, int y) {
    // Starts as false, so a handler that leaves it alone refuses the drop.
    bool accept = false;
    on_drag_over_(this, source, x, y, accept);
    if (accept)
        on_drag_drop_(this, source, x, y);
    return accept;
}

void TControl::SetHint(std::u16string_view hint) {
    hint_ = hint;
    ApplyHint();
}

void TControl::SetShowHint(bool show) {
    show_hint_ = show;
    ApplyHint();
}

void TControl::ApplyHint() {
    Widget()->setToolTip(show_hint_ ? ToQString(hint_) : QString());
}

TWinControl::~TWinControl() {
    // The child is unlinked before it is deleted, so its destructor does not search this list. The
    // list is read afresh each time round, since deleting one child may free siblings, which then
    // take themselves out.
    while (!controls_.empty()) {
        TControl* last = controls_.back();
        controls_.pop_back();
        last->parent_ = nullptr;
        delete last;
    }
}

TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("Control index out of bounds");
    return controls_[static_cast<size_t>(index)];
}

void TCustomControl::SetInner(QWidget* inner) {
    inner_ = inner;
    // Sized at once, since the next resize event may come much later. The inner widget must not be
    // null.
    inner_->setGeometry(rect());
}

void TCustomControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Null for a control that never calls SetInner, such as TPanel.
    if (inner_ != nullptr)
        inner_->setGeometry(rect());
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner), label_(new QLabel(this)) {}

UnicodeString TLabel::Caption() const {
    return FromQString(label_->text());
}

void TLabel::SetCaption(std::u16string_view caption) {
    label_->setText(ToQString(caption));
    // Fits the inner label to its text; the control's own bounds stay as they were.
    label_->adjustSize();
}

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner), box_(new QGroupBox(this)) {
    SetInner(box_);
}

UnicodeString TGroupBox::Caption() const {
    return FromQString(box_->title());
}

void TGroupBox::SetCaption(std::u16string_view caption) {
    box_->setTitle(ToQString(caption));
}

QWidget* TGroupBox::ClientWidget() {
    // Children sit on the box, not beside it. The box fills the control from (0, 0), so their
    // coordinates are the same in both.
    return box_;
}

} // namespace kn
