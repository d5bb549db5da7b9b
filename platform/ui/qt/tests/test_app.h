#pragma once

// The widget application of this test program, from the shared helper.

#include "platform/testing/qt_application.h"

namespace kn {

inline QApplication& App() {
    return TestWidgetApplication("platform_ui_qt_tests");
}

} // namespace kn
