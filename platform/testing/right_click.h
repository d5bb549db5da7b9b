#pragma once

// A right-click on a widget as the user makes it: the context-menu event of
// the mouse, sent to the widget, and what the menu that opens shows. Only
// test programs include this header.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

namespace kn::test_support {

struct TRightClick {
    // A menu opened.
    bool shown = false;
    // Its items' texts, separators left out.
    std::vector<std::u16string> captions;
    // Whether the item chosen was there, enabled, and taken.
    bool chosen = false;
};

// Right-clicks the widget at the point (widget coordinates). When a menu
// opens, the item whose text is `choose` is taken with the keyboard, as the
// user may take it (the menu closes and the item's action runs); with no
// such item, or an empty `choose`, the menu is closed unused. Waits at most
// `timeout` for the menu.
inline TRightClick RightClick(QWidget& widget, const QPoint& at, const std::u16string& choose = {},
                              std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    TRightClick result;
    QElapsedTimer clock;
    clock.start();
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            if (clock.elapsed() > timeout.count())
                probe.stop();
            return;
        }
        probe.stop();
        result.shown = true;
        QAction* wanted = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            result.captions.push_back(action->text().toStdU16String());
            if (!choose.empty() && action->text().toStdU16String() == choose && action->isEnabled())
                wanted = action;
        }
        if (wanted == nullptr) {
            menu->close();
            return;
        }
        result.chosen = true;
        menu->setActiveAction(wanted);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &enter);
    });
    probe.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
    QCoreApplication::sendEvent(&widget, &event);
    probe.stop();
    return result;
}

} // namespace kn::test_support
