// The form-centred message dialog of the suite: a message of a kind with
// its buttons, help, an optional time-out and an optional "don't remind me"
// box. A message the user asked not to be reminded of is not shown again in
// this run: the call answers its default button at once.
//
// The dialog is shown through the message-dialog interface of platform/ui;
// the window itself comes from the user-interface library (kn_suite_ui).
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/message_dialog.h"

#include <cstdint>
#include <functional>

namespace kn::Dont_remind_me_dlg {

// Opens help for a help-context number.
using THelpProc = std::function<void(std::int32_t help_context)>;

// Each returns the modal result of the button pressed and sets `timed_out`
// to whether the dialog closed itself after `time_out` seconds (0: never).
// `form` is the form to centre on, or nullptr. Without a caption the dialog
// is captioned by its kind; without a default button it takes OK, else Yes,
// else the first button.
int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& caption, const UnicodeString& msg,
                          TMsgDlgType kind, TMsgDlgButtons buttons, std::int32_t help_context,
                          const THelpProc& help, TMsgDlgBtn default_button, std::int32_t time_out,
                          bool offer_dont_remind);
int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& caption, const UnicodeString& msg,
                          TMsgDlgType kind, TMsgDlgButtons buttons, std::int32_t help_context,
                          const THelpProc& help, std::int32_t time_out, bool offer_dont_remind);
int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& msg, TMsgDlgType kind,
                          TMsgDlgButtons buttons, std::int32_t help_context, const THelpProc& help,
                          TMsgDlgBtn default_button, std::int32_t time_out, bool offer_dont_remind);
int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& msg, TMsgDlgType kind,
                          TMsgDlgButtons buttons, std::int32_t help_context, const THelpProc& help,
                          std::int32_t time_out, bool offer_dont_remind);

// The caption of a dialog without one: "Warning", "Error", "Information",
// "Confirm".
UnicodeString CaptionOfKind(TMsgDlgType kind);

} // namespace kn::Dont_remind_me_dlg
