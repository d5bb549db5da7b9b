#pragma once

// The widget application of this test program, from the shared helper.

#include "platform/testing/qt_application.h"

namespace kn {

inline QApplication& App() {
    return TestWidgetApplication("korvane_units_ui_tests");
}

} // namespace kn
