#pragma once

// The one Qt application of a test program, made on first use. Only test
// programs include this header. Qt keeps argc and argv for the life of the
// application, hence the static arguments.
//
// The application is never freed: freeing it from the exit handlers, after
// windows were shown or keys typed, crashes inside Qt's input devices, and
// the program ends right after anyway.

#include <QApplication>
#include <QGuiApplication>
#include <string>

namespace kn {

namespace test_application_detail {

inline int& Argc() {
    static int argc = 1;
    return argc;
}

inline char** Argv(const char* program_name) {
    static std::string name = program_name;
    static char* argv[] = {name.data(), nullptr};
    return argv;
}

} // namespace test_application_detail

// A widget application (dialogs need one), made on the first call. A
// program whose first application was a GUI application of
// NeedGuiApplication cannot have widgets: that is a fault of the test.
inline QApplication& TestWidgetApplication(const char* program_name) {
    static QApplication* app = [program_name] {
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return existing;
        Q_ASSERT(QCoreApplication::instance() == nullptr);
        return new QApplication(test_application_detail::Argc(), test_application_detail::Argv(program_name));
    }();
    return *app;
}

// A GUI application (fonts and images need one) unless the program has an
// application already.
inline void NeedGuiApplication(const char* program_name) {
    if (QGuiApplication::instance() != nullptr)
        return;
    new QGuiApplication(test_application_detail::Argc(), test_application_detail::Argv(program_name));
}

} // namespace kn
