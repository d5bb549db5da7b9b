#pragma once

// The one Qt application of a test program, made on first use. Only test
// programs include this header. Qt keeps argc and argv for the life of the
// application, hence the static arguments.

#include <QApplication>
#include <QGuiApplication>
#include <string>

namespace kn {

// A widget application (dialogs need one), made on the first call.
inline QApplication& TestWidgetApplication(const char* program_name) {
    static std::string name = program_name;
    static char* argv[] = {name.data(), nullptr};
    static int argc = 1;
    static QApplication app(argc, argv);
    return app;
}

// A GUI application (fonts and images need one) unless the program has an
// application already.
inline void NeedGuiApplication(const char* program_name) {
    if (QGuiApplication::instance() != nullptr)
        return;
    static std::string name = program_name;
    static char* argv[] = {name.data(), nullptr};
    static int argc = 1;
    static QGuiApplication app(argc, argv);
}

} // namespace kn
