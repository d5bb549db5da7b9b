#pragma once

// The widget application of this test program. It is never freed: freeing
// it from the exit handlers, after windows were shown and keys typed,
// crashes inside Qt's input devices.

#include <QApplication>

namespace kn {

inline QApplication& App() {
    static char name[] = "platform_ui_qt_tests";
    static char* argv[] = {name, nullptr};
    static int argc = 1;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace kn
