// A pair of small arrow buttons, one above the other, that step something
// up or down (the suite's order lists use it to move the current item).
#pragma once

#include "platform/ui/qt/controls.h"

class QToolButton;

namespace kn {

class TElSpinButton : public TCustomControl {
    Q_OBJECT
public:
    explicit TElSpinButton(TComponent* owner);

    TNotifyEvent OnUpClick() const { return on_up_click_; }
    void SetOnUpClick(const TNotifyEvent& event) { on_up_click_ = event; }
    TNotifyEvent OnDownClick() const { return on_down_click_; }
    void SetOnDownClick(const TNotifyEvent& event) { on_down_click_ = event; }

    // The arrow buttons, as a user clicks them.
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

private:
    QToolButton* up_;
    QToolButton* down_;
    TNotifyEvent on_up_click_;
    TNotifyEvent on_down_click_;
};

} // namespace kn
