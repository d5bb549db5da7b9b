#include "platform/ui/qt/message_pump.h"

#include "platform/win/messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

namespace kn {
namespace {

QPointer<QSocketNotifier>& Watcher() {
    static QPointer<QSocketNotifier> watcher;
    return watcher;
}

// The notifier is switched off while the procedures run: a procedure that
// lets the application process its events would otherwise enter the pump
// again through the same notifier.
void Deliver(QSocketNotifier* notifier) {
    notifier->setEnabled(false);
    PumpMessages();
    notifier->setEnabled(true);
}

} // namespace

void WatchMessageSocket() {
    QCoreApplication* app = QCoreApplication::instance();
    const int fd = MessageSocketFd();
    if (app == nullptr || fd < 0 || !Watcher().isNull())
        return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] { Deliver(notifier); });
    Watcher() = notifier;
    // Messages that arrived before the watch began would not wake it; they
    // are delivered from the event loop, not inside the caller.
    QMetaObject::invokeMethod(
        notifier, [notifier] { Deliver(notifier); }, Qt::QueuedConnection);
}

bool MessageSocketWatched() {
    return !Watcher().isNull();
}

} // namespace kn
