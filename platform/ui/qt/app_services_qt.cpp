#include "platform/ui/qt/app_services_qt.h"

#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/qt_text.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QtGlobal>
#include <cstdio>

namespace kn {
namespace {

QApplication* WidgetApplication() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread() ? app : nullptr;
}

// The window the user knows as the application: the active one, else the
// first visible top-level window that is not a dialog or a tool window.
QWidget* MainWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::Window)
            return widget;
    }
    return nullptr;
}

// The handler of Qt's messages before this program's.
QtMessageHandler g_earlier_message_handler = nullptr;

// Qt's messages, less its warning that the session names no runtime folder
// (as a plain X session or a terminal without a login session does): Qt
// then makes one of its own, the suite keeps its own (platform/win/instance)
// and the warning, printed at every start, tells the user nothing to do.
void QtMessageWithoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                          const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_earlier_message_handler != nullptr) {
        g_earlier_message_handler(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

const bool kInstalledAtLoad = (InstallQtApplicationServices(), true);
const bool kMessagesFilteredAtLoad =
    (g_earlier_message_handler = qInstallMessageHandler(&QtMessageWithoutRuntimeFolderWarning), true);

} // namespace

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportEscapedException(CurrentExceptionMessage());
        return false;
    }
}

void InstallQtApplicationServices() {
    TApplicationHandlers handlers;
    handlers.title = [](const UnicodeString& title) {
        if (WidgetApplication())
            QGuiApplication::setApplicationDisplayName(ToQString(title));
    };
    handlers.font = [](const UnicodeString& name, int32_t points) {
        if (WidgetApplication())
            QApplication::setFont(QFont(ToQString(name), points));
    };
    handlers.work_area = [](TRect& area) {
        QScreen* screen = WidgetApplication() ? QGuiApplication::primaryScreen() : nullptr;
        if (screen == nullptr)
            return false;
        area = FromQRect(screen->availableGeometry());
        return true;
    };
    handlers.to_front = [] {
        QWidget* window = WidgetApplication() ? MainWindow() : nullptr;
        if (window == nullptr)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    };
    SetApplicationHandlers(std::move(handlers));
}

} // namespace kn
