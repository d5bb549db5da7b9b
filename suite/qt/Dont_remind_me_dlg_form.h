// The window of the form-centred message dialog: icon, text, the buttons
// with their default, a Help button that calls help without closing, a
// countdown that closes the dialog with the default button, and the "don't
// remind me" box.
//
// Loading this library installs the window as the message-dialog handler. It
// is shown only on the thread of a QApplication with a screen; otherwise the
// interface falls back to its logged, unattended answer.
#pragma once

#include "platform/ui/message_dialog.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QTimer;

namespace kn {

class TDontRemindMeForm : public QDialog {
public:
    TDontRemindMeForm(const MessageDialogRequest& request, QWidget* parent);

    // The result once the dialog has closed (or after TimeOut).
    MessageDialogResult Result() const;

    QDialogButtonBox* ButtonBox() const { return buttons_; }
    QCheckBox* DontRemindBox() const { return dont_remind_; }
    QTimer* TimeOutTimer() const { return timer_; }
    // Closes the dialog as its time-out does.
    void TimeOut();

private:
    void Answer(int modal_result);

    MessageDialogRequest request_;
    QDialogButtonBox* buttons_ = nullptr;
    QCheckBox* dont_remind_ = nullptr;
    QTimer* timer_ = nullptr;
    int answer_ = mrCancel;
    bool timed_out_ = false;
};

// Installs ShowDontRemindMeForm as the message-dialog handler (done when the
// library loads; calling it again is harmless).
void InstallDontRemindMeForms();
bool ShowDontRemindMeForm(const MessageDialogRequest& request, MessageDialogResult& result);

} // namespace kn
