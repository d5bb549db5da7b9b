// Message dialogs: a message of a kind (warning, error, information,
// confirmation) with a set of buttons and a default button, an optional
// Help button that calls the program's help without closing the dialog, an
// optional time-out that closes it with the default button, and an optional
// "don't remind me" box.
//
// Like message boxes, this interface has no Qt in it: a user-interface
// library installs the real dialog with SetMessageDialogHandler. Without one,
// a dialog is logged to stderr and answered as a message box would be.
//
// Test mode is the message boxes' (MessageBoxTestMode): dialogs take their
// answers from the same queue and go into the same transcript, with their
// default button and time-out, and one with no scripted answer left fails
// the test. A scripted mrScriptedTimeOut lets the dialog time out; an answer
// with mrScriptedDontRemind added ticks the box.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/message_box.h"

#include <cstdint>
#include <functional>

namespace kn {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Added to a scripted answer: the user also ticked "don't remind me".
constexpr int mrScriptedDontRemind = 0x10000;

struct MessageDialogRequest {
    // The form to centre on (a QWidget* in the user-interface library), or none.
    void* CentreOn = nullptr;
    UnicodeString Caption;
    UnicodeString Text;
    TMsgDlgType Kind = mtInformation;
    TMsgDlgButtons ButtonSet = mbOKOnly;
    // A TMsgDlgBtn, or -1 to let the dialog choose (see DefaultButtonOf).
    int DefaultButton = -1;
    std::int32_t HelpContext = 0;
    // Called with HelpContext when the user asks for help.
    std::function<void(std::int32_t)> Help;
    // Seconds until the dialog closes itself with the default button; 0: never.
    std::int32_t TimeOutSeconds = 0;
    bool OfferDontRemind = false;
};

struct MessageDialogResult {
    int ModalResult = mrNone;
    bool TimedOut = false;
    bool DontRemind = false;
};

// The icon that shows a dialog kind.
TMsgDlgIcon IconOfDialogKind(TMsgDlgType kind);
// The default button: the one asked for when it is in the set, else OK, Yes,
// then the first button of the set (Help never).
TMsgDlgBtn DefaultButtonOf(const MessageDialogRequest& request);

MessageDialogResult ShowMessageDialog(const MessageDialogRequest& request);

// The handler returns true with the result set, or false when it cannot show
// a dialog now, which leads to the unattended answer.
using MessageDialogHandler = std::function<bool(const MessageDialogRequest&, MessageDialogResult&)>;
void SetMessageDialogHandler(MessageDialogHandler handler);

} // namespace kn
