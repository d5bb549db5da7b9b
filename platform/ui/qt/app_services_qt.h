// The application services of the Qt-free interface over Qt: the title
// becomes the application's display name, the font its default font, the work
// area that of the primary screen, and "to front" raises the first visible
// main window. Each applies only on the thread of a Qt application and does
// nothing without one.
#pragma once

#include "platform/ui/app_services.h"

#include <QApplication>

namespace kn {

// The application of every program with windows. Qt cannot carry an
// exception through its event loop, so one that a handler lets escape would
// end the program with every unsaved result: the delivery of each event stops
// it here and reports it (ReportEscapedException), and the window goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs the Qt handlers (done when the library loads; again is harmless).
void InstallQtApplicationServices();

} // namespace kn
