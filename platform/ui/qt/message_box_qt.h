// Message boxes shown as Qt dialogs.
//
// Loading this library installs the Qt dialog as the handler of the Qt-free
// message-box interface. A box is shown only on the thread of a QApplication
// that has a screen; otherwise (no application, the offscreen or minimal
// platform of tests and batch runs, a worker thread) the interface falls back
// to its logged, unattended answer.
#pragma once

#include "platform/ui/message_box.h"

#include <memory>

class QMessageBox;
class QString;
class QWidget;

namespace kn {

// True on the thread of a QApplication that has a screen, where a dialog can
// be shown (see above); dialogs of other libraries ask the same.
bool CanShowQtDialogs();

// Installs ShowQtMessageBox as the message-box handler (done when the library
// loads; calling it again is harmless).
void InstallQtMessageBoxes();

// The width a window's frame needs for the window manager to show the title
// whole: the title as the window system shows it (followed by " \u2014 " and
// the application's display name), in the bold face title bars use, at the
// larger of the desktop's title font and the application's font, with room
// for the title bar's icon and buttons.
int WindowTitleRoom(const QString& title);

// The dialog for a request, not yet shown.
std::unique_ptr<QMessageBox> CreateQtMessageBox(const MessageBoxRequest& request, QWidget* parent = nullptr);

// The answer (TModalResult) given by the button clicked in the dialog;
// mrCancel when it was closed without a button.
int AnswerOfQtMessageBox(const QMessageBox& box);

// Shows the dialog modally and sets the answer; false when no dialog can be
// shown here (see above).
bool ShowQtMessageBox(const MessageBoxRequest& request, int& answer);

} // namespace kn
