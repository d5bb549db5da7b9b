#include "platform/ui/qt/help_contexts.h"

#include <QApplication>
#include <QCursor>
#include <QVariant>
#include <QWidget>

namespace kn {

namespace {
constexpr const char* kHelpContext = "HelpContext";
} // namespace

int32_t HelpContextOf(TControl& control) {
    return control.Widget()->property(kHelpContext).toInt();
}

void SetHelpContext(TControl& control, int32_t context) {
    control.Widget()->setProperty(kHelpContext, context);
}

TControl* ControlUnderMouse() {
    for (QWidget* widget = QApplication::widgetAt(QCursor::pos()); widget != nullptr;
         widget = widget->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(ComponentOf(widget)))
            return control;
    return nullptr;
}

} // namespace kn
