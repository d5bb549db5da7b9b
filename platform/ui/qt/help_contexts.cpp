#include "platform/ui/qt/help_contexts.h"

#include <QApplication>
#include <QCursor>
#include <QVariant>
#include <QWidget>

namespace kn {

namespace {

constexpr const char* kHelpContext = "HelpContext";

// The widget at a point of the screen. Windows that are shown but have no
// window of the platform (kept off screen) are searched as well.
QWidget* WidgetAt(const QPoint& global) {
    if (QWidget* widget = QApplication::widgetAt(global))
        return widget;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->geometry().contains(global))
            continue;
        QWidget* child = top->childAt(top->mapFromGlobal(global));
        return child != nullptr ? child : top;
    }
    return nullptr;
}

} // namespace

int32_t HelpContextOf(TControl& control) {
    return control.Widget()->property(kHelpContext).toInt();
}

void SetHelpContext(TControl& control, int32_t context) {
    control.Widget()->setProperty(kHelpContext, context);
}

TControl* ControlUnderMouse() {
    for (QWidget* widget = WidgetAt(QCursor::pos()); widget != nullptr; widget = widget->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(ComponentOf(widget)))
            return control;
    return nullptr;
}

} // namespace kn
