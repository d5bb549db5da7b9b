#include "platform/ui/qt/control_border.h"

#include <QColor>
#include <QVariant>
#include <QWidget>

namespace kn {
namespace {

constexpr const char* kBorderColourProperty = "knBorderColour";
// Set on the widgets that draw the border: the control and the inner Qt
// widget that fills it (the box, the button).
constexpr const char* kBorderedProperty = "knBordered";

} // namespace

void SetControlBorderColour(TCustomControl& control, TColor colour) {
    control.setProperty(kBorderColourProperty, static_cast<qlonglong>(colour));
    if (colour == kNoBorderColour) {
        control.setStyleSheet(QString());
        return;
    }
    // TColor keeps red in the low byte.
    const QColor qcolour(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                         static_cast<int>((colour >> 16) & 0xFF));
    control.setProperty(kBorderedProperty, true);
    // The inner widget is the control's plain Qt child; the controls placed
    // on it are controls of their own.
    for (QWidget* child : control.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (dynamic_cast<TControl*>(child) == nullptr)
            child->setProperty(kBorderedProperty, true);
    // A style sheet without a selector reaches every widget inside the
    // control: the labels and boxes of a group would each get a frame.
    control.setStyleSheet(
        QStringLiteral("*[%1=\"true\"] { border: 2px solid %2; }").arg(kBorderedProperty, qcolour.name()));
}

TColor ControlBorderColour(const TCustomControl& control) {
    const QVariant value = control.property(kBorderColourProperty);
    return value.isValid() ? static_cast<TColor>(value.toLongLong()) : kNoBorderColour;
}

} // namespace kn
