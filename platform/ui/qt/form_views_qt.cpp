/*
 * Forwards the Qt-free view calls straight to live widgets, converting text and rectangles between
 * the two sides.
 */
#include "platform/ui/qt/form_views_qt.h"

#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/qt_text.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace kn {

TRect TQtWindowView::Bounds() const {
    // Frame included, so its top left is the same corner that MoveTo sets.
    return FromQRect(window_->frameGeometry());
}

bool TQtWindowView::Showing() const {
    return window_->isVisible();
}

void TQtWindowView::MoveTo(int32_t left, int32_t top) {
    window_->move(left, top);
}

void TQtEditView::ShowText(const UnicodeString& text) {
    // A hidden edit comes into sight here, even for empty text.
    edit_->setVisible(true);
    edit_->setText(ToQString(text));
}

void TQtUpDownView::SetRange(int32_t minimum, int32_t maximum) {
    updown_->setRange(minimum, maximum);
}

void TQtUpDownView::SetPosition(int32_t position) {
    updown_->setValue(position);
}

} // namespace kn
