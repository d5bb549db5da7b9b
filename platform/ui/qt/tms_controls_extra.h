// More of the TMS pack's controls: the edit with a browse button.
#pragma once

#include "platform/ui/qt/tms_controls.h"

class QToolButton;

namespace kn {

// A one-line edit with a button at its right. Pressing the button runs
// BtnClick, whose own handling calls OnClickBtn.
class TAdvEditBtn : public TCustomEdit {
    Q_OBJECT
    Q_PROPERTY(kn::TNotifyEvent OnClickBtn READ OnClickBtn WRITE SetOnClickBtn)
public:
    explicit TAdvEditBtn(TComponent* owner);

    virtual void BtnClick(TObject* sender);
    TNotifyEvent OnClickBtn() const { return on_click_btn_; }
    void SetOnClickBtn(const TNotifyEvent& event) { on_click_btn_ = event; }
    // The button shows "..." when it has no picture.
    QToolButton* Button() const { return button_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceButton();

    QToolButton* button_;
    TNotifyEvent on_click_btn_;
};

} // namespace kn
