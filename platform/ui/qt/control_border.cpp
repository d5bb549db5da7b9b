#include "platform/ui/qt/control_border.h"

#include <QColor>
#include <QVariant>

namespace kn {
namespace {

constexpr const char* kBorderColourProperty = "knBorderColour";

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
    control.setStyleSheet(QStringLiteral("border: 2px solid %1;").arg(qcolour.name()));
}

TColor ControlBorderColour(const TCustomControl& control) {
    const QVariant value = control.property(kBorderColourProperty);
    return value.isValid() ? static_cast<TColor>(value.toLongLong()) : kNoBorderColour;
}

} // namespace kn
