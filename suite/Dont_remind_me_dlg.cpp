/*
 * Shows a modal message centred on a form and remembers, for the rest of the run, which ones the
 * user silenced. The four public overloads funnel into Show, which fills one request, looks its
 * key up in a mutex-guarded set and opens the dialog only if the key is absent. A tick in the box
 * adds the key after the dialog closes, so later calls with the same caption and text return at
 * once.
 */
#include "suite/Dont_remind_me_dlg.h"

#include <mutex>
#include <set>

namespace kn::Dont_remind_me_dlg {
namespace {

// Messages silenced for the rest of the run, by caption and text.
std::set<UnicodeString>& Silenced() {
    // Built on first use and shared by all threads, so hold SilencedLock around each access.
    static std::set<UnicodeString> silenced;
    return silenced;
}

std::mutex& SilencedLock() {
    static std::mutex lock;
    return lock;
}

UnicodeString SilenceKey(const MessageDialogRequest& request) {
    // The null character keeps the two parts apart: "ab" with "c" and "a" with "bc" give different
    // keys. Kind, buttons and form are not part of the key.
    return request.Caption + u'\0' + request.Text;
}

int Show(void* form, bool& timed_out, const UnicodeString& caption, const UnicodeString& msg,
         TMsgDlgType kind, TMsgDlgButtons buttons, std::int32_t help_context, const THelpProc& help,
         int default_button, std::int32_t time_out, bool offer_dont_remind) {
    MessageDialogRequest request;
    request.CentreOn = form;
    // Filled in before the key is made, so an empty caption with mtWarning and an explicit
    // "Warning" share one key.
    request.Caption = caption.empty() ? CaptionOfKind(kind) : caption;
    request.Text = msg;
    request.Kind = kind;
    request.ButtonSet = buttons;
    request.DefaultButton = default_button;
    request.HelpContext = help_context;
    request.Help = help;
    // A negative time-out becomes 0, which means none.
    request.TimeOutSeconds = time_out > 0 ? time_out : 0;
    request.OfferDontRemind = offer_dont_remind;
    const UnicodeString key = SilenceKey(request);
    {
        // The lock ends with this block, so it is not held while the modal dialog waits for the
        // user.
        std::lock_guard<std::mutex> guard(SilencedLock());
        if (Silenced().count(key) != 0) {
            timed_out = false;
            // The answer comes from this call's buttons and default, not from what the user
            // pressed when silencing the message.
            return ModalResultOfButton(DefaultButtonOf(request));
        }
    }
    const MessageDialogResult result = ShowMessageDialog(request);
    timed_out = result.TimedOut;
    if (offer_dont_remind && result.DontRemind) {
        std::lock_guard<std::mutex> guard(SilencedLock());
        Silenced().insert(key);
    }
    return result.ModalResult;
}

} // namespace

UnicodeString CaptionOfKind(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning:
        return u"Warning";
    case mtError:
        return u"Error";
    case mtInformation:
        return u"Information";
    case mtConfirmation:
        return u"Confirm";
    default:
        return {};
    }
}

int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& caption, const UnicodeString& msg,
                          TMsgDlgType kind, TMsgDlgButtons buttons, std::int32_t help_context,
                          const THelpProc& help, TMsgDlgBtn default_button, std::int32_t time_out,
                          bool offer_dont_remind) {
    return Show(form, timed_out, caption, msg, kind, buttons, help_context, help, default_button, time_out,
                offer_dont_remind);
}

int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& caption, const UnicodeString& msg,
                          TMsgDlgType kind, TMsgDlgButtons buttons, std::int32_t help_context,
                          const THelpProc& help, std::int32_t time_out, bool offer_dont_remind) {
    // -1 stands for no chosen default button.
    return Show(form, timed_out, caption, msg, kind, buttons, help_context, help, -1, time_out,
                offer_dont_remind);
}

int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& msg, TMsgDlgType kind,
                          TMsgDlgButtons buttons, std::int32_t help_context, const THelpProc& help,
                          TMsgDlgBtn default_button, std::int32_t time_out, bool offer_dont_remind) {
    return Show(form, timed_out, {}, msg, kind, buttons, help_context, help, default_button, time_out,
                offer_dont_remind);
}

int FormCentredMessageDlg(void* form, bool& timed_out, const UnicodeString& msg, TMsgDlgType kind,
                          TMsgDlgButtons buttons, std::int32_t help_context, const THelpProc& help,
                          std::int32_t time_out, bool offer_dont_remind) {
    return Show(form, timed_out, {}, msg, kind, buttons, help_context, help, -1, time_out, offer_dont_remind);
}

} // namespace kn::Dont_remind_me_dlg
