#include "platform/ui/qt/clipboard_qt.h"

#include "platform/ui/qt/qt_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThread>

namespace kn {
namespace {

bool OnApplicationThread() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app != nullptr && QThread::currentThread() == app->thread();
}

const bool kInstalledAtLoad = (InstallQtClipboard(), true);

} // namespace

void TQtClipboard::Open() {
    if (!OnApplicationThread())
        PrivateClipboard()->Open();
}

void TQtClipboard::SetText(const UnicodeString& text) {
    if (OnApplicationThread())
        QGuiApplication::clipboard()->setText(ToQString(text));
    else
        PrivateClipboard()->SetText(text);
}

void TQtClipboard::Close() {
    if (!OnApplicationThread())
        PrivateClipboard()->Close();
}

void InstallQtClipboard() {
    SetClipboardBackend(std::make_shared<TQtClipboard>());
}

} // namespace kn
