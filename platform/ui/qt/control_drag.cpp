/*
 * Lets a control's content be dragged with the left button and dropped on another control. An
 * event filter on the source's client area goes from idle to pressed to dragging, and the release
 * looks for a control under the pointer that handles OnDragOver and hands it the drop. Positions
 * are kept in global coordinates until the target is known, then mapped to its client area.
 */
#include "platform/ui/qt/control_drag.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

namespace kn {
namespace {

// Watches the source's client area for the press, the move and the release
// of one drag; it belongs to the watched widget and goes with it.
class TControlDragFilter : public QObject {
public:
    TControlDragFilter(TControl& source, QObject* parent) : QObject(parent), source_(source) {}

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                state_ = kPressed;
                start_ = mouse->globalPosition().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            if (state_ == kIdle)
                break;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // With a start distance of 10, a move of 6 across and 5 down counts as 11 and starts
            // the drag; smaller jitter remains a click.
            if (state_ == kPressed && (mouse->globalPosition().toPoint() - start_).manhattanLength() >=
                                          QApplication::startDragDistance()) {
                state_ = kDragging;
                // Override cursors stack. This runs once per drag, on leaving kPressed, and the
                // release restores it once.
                QGuiApplication::setOverrideCursor(Qt::DragCopyCursor);
            }
            // The item chosen by the press is the one dragged: the source
            // must not move its choice along with the pointer.
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const bool dragging = state_ == kDragging;
            // Reset before Drop, so that mouse moves arriving while the target handles the drop
            // are not taken for this drag.
            state_ = kIdle;
            if (dragging) {
                QGuiApplication::restoreOverrideCursor();
                Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    enum { kIdle, kPressed, kDragging };

    void Drop(const QPoint& global) {
        // Starts at the innermost widget and climbs, so a drop on a control's inner part, or on a
        // child without OnDragOver, reaches the nearest ancestor that has it. Outside the
        // program's windows widgetAt gives nullptr and nothing is dropped.
        for (QWidget* widget = QApplication::widgetAt(global); widget != nullptr;
             widget = widget->parentWidget()) {
            auto* target = dynamic_cast<TControl*>(ComponentOf(widget));
            if (target == nullptr || !target->OnDragOver())
                continue;
            const QPoint at = ClientAreaOf(*target)->mapFromGlobal(global);
            target->DropFrom(&source_, at.x(), at.y());
            return;
        }
    }

    TControl& source_;
    int state_ = kIdle;
    QPoint start_;
};

} // namespace

QWidget* ClientAreaOf(TControl& control) {
    QWidget* widget = control.Widget();
    // A scroll area's mouse events arrive at its viewport, so both the filter and the drop
    // position must refer to that widget.
    if (auto* area = widget->findChild<QAbstractScrollArea*>())
        return area->viewport();
    return widget;
}

void EnableControlDrag(TControl& source) {
    QWidget* area = ClientAreaOf(source);
    // Each call adds another filter, so call this once for a source.
    area->installEventFilter(new TControlDragFilter(source, area));
}

} // namespace kn
