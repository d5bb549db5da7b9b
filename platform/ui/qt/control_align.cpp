/*
 * Lays out aligned controls by cutting strips off the parent's client rectangle. SetAlign records
 * the alignment as a property of the control's widget, makes sure one watcher sits on the parent's
 * client widget, and places the controls; after that, each resize of the client runs
 * RealignControls again. That function reads the recorded alignments and keeps no state of its
 * own.
 */
#include "platform/ui/qt/control_align.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace kn {

namespace {

constexpr char kAlignProperty[] = "knAlign";
constexpr char kWatcherName[] = "knAlignWatcher";

// Realigns a parent when its client area changes size. Showing or hiding an
// aligned control is not watched: a parent deleting its controls hides
// them while it is half gone.
class AlignWatcher : public QObject {
public:
    AlignWatcher(QObject* owner, TWinControl* parent) : QObject(owner), parent_(parent) {
        setObjectName(kWatcherName);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            // Placing controls may resize the client again; such a nested resize is ignored, which
            // stops endless recursion.
            if (!busy_) {
                busy_ = true;
                RealignControls(*parent_);
                busy_ = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TWinControl* parent_;
    bool busy_ = false;
};

void Watch(TWinControl& parent) {
    QWidget* client = parent.ClientWidget();
    // The watcher class has no Q_OBJECT, so its name is what tells it from the client's other
    // children. Finding it keeps repeated SetAlign calls from adding filters.
    auto* watcher = client->findChild<AlignWatcher*>(kWatcherName, Qt::FindDirectChildrenOnly);
    if (watcher == nullptr) {
        watcher = new AlignWatcher(client, &parent);
        client->installEventFilter(watcher);
    }
}

} // namespace

void SetAlign(TControl& control, TAlign align) {
    control.Widget()->setProperty(kAlignProperty, static_cast<int>(align));
    if (TWinControl* parent = control.Parent()) {
        Watch(*parent);
        RealignControls(*parent);
    }
}

TAlign AlignOf(TControl& control) {
    const QVariant value = control.Widget()->property(kAlignProperty);
    return value.isValid() ? static_cast<TAlign>(value.toInt()) : alNone;
}

void RealignControls(TWinControl& parent) {
    QWidget* client = parent.ClientWidget();
    // The rectangle still free. In a 200 by 100 client, a top control 20 high leaves 80 rows; a
    // left one 50 wide then gets (0, 20, 50, 80), and a client one (50, 20, 150, 80).
    int left = 0, top = 0, right = client->width(), bottom = client->height();
    auto place = [&](TAlign wanted) {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* control = parent.Controls(i);
            if (!control->Visible() || AlignOf(*control) != wanted)
                continue;
            // Sides thicker than the room left give a size of 0, not a negative one.
            const int width = std::max(right - left, 0), height = std::max(bottom - top, 0);
            switch (wanted) {
            case alTop:
                control->SetBounds(left, top, width, control->Height());
                top += control->Height();
                break;
            case alBottom:
                control->SetBounds(left, bottom - control->Height(), width, control->Height());
                bottom -= control->Height();
                break;
            case alLeft:
                control->SetBounds(left, top, control->Width(), height);
                left += control->Width();
                break;
            case alRight:
                control->SetBounds(right - control->Width(), top, control->Width(), height);
                right -= control->Width();
                break;
            case alClient:
                // The rectangle is not reduced here, so several client controls get the same
                // place.
                control->SetBounds(left, top, width, height);
                break;
            case alNone:
                break;
            }
        }
    };
    // The order matters: top and bottom controls take the full width, and left and right ones fit
    // between them.
    for (TAlign side : {alTop, alBottom, alLeft, alRight, alClient})
        place(side);
}

} // namespace kn
