/*
 * Answers a dialog request from the first source that can: the message boxes' test mode, then the
 * installed handler, then the unattended answer, which is also logged to stderr. The handler is
 * one process-wide function guarded by a mutex, copied under the lock and called after its
 * release. The default button depends on the request alone and serves both the test transcript and
 * a scripted time-out.
 */
#include "platform/ui/message_dialog.h"

#include <cstdio>
#include <mutex>

namespace kn {
namespace {

// Function-local statics are built at first use, so a library may install its handler while static
// objects are still being initialised.
std::mutex& HandlerLock() {
    static std::mutex lock;
    return lock;
}

MessageDialogHandler& Handler() {
    static MessageDialogHandler handler;
    return handler;
}

bool InSet(TMsgDlgButtons set, int button) {
    // The range test comes first, so the -1 that means "no choice" never reaches the cast or the
    // bit test.
    return button >= mbYes && button <= mbClose && (set & Buttons(static_cast<TMsgDlgBtn>(button))) != 0;
}

MessageDialogResult AnswerInTestMode(const MessageDialogRequest& request, bool& in_test_mode) {
    ShownMessageBox entry{request.Caption, request.Text, request.ButtonSet, IconOfDialogKind(request.Kind)};
    const TMsgDlgBtn default_button = DefaultButtonOf(request);
    entry.DefaultButton = default_button;
    entry.TimeOutSeconds = request.TimeOutSeconds;
    MessageDialogResult result;
    int answer = mrNone;
    in_test_mode = AnswerFromTestMode(
        entry,
        [&](const int* scripted, ShownMessageBox& shown) {
            if (scripted == nullptr) {
                return UnattendedAnswer(request.ButtonSet);
            }
            // Compared as a whole value before the tick flag is looked at. The lambda writes to
            // result by reference, which is how the flags reach the caller beside the answer.
            if (*scripted == mrScriptedTimeOut) {
                shown.TimedOut = result.TimedOut = true;
                return static_cast<int>(ModalResultOfButton(default_button));
            }
            int chosen = *scripted;
            // A script of mrYes + 0x10000 sets DontRemind and answers mrYes. The flag is taken off
            // even when the request offers no box; DontRemind then stays false.
            if (chosen & mrScriptedDontRemind) {
                result.DontRemind = request.OfferDontRemind;
                chosen &= ~mrScriptedDontRemind;
            }
            return chosen;
        },
        answer);
    result.ModalResult = answer;
    return result;
}

} // namespace

TMsgDlgIcon IconOfDialogKind(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning:
        return TMsgDlgIcon::Warning;
    case mtError:
        return TMsgDlgIcon::Error;
    case mtInformation:
        return TMsgDlgIcon::Information;
    case mtConfirmation:
        return TMsgDlgIcon::Question;
    default:
        return TMsgDlgIcon::None;
    }
}

TMsgDlgBtn DefaultButtonOf(const MessageDialogRequest& request) {
    const TMsgDlgButtons set = request.ButtonSet == 0 ? mbOKOnly : request.ButtonSet;
    if (request.DefaultButton != mbHelp && InSet(set, request.DefaultButton)) {
        return static_cast<TMsgDlgBtn>(request.DefaultButton);
    }
    // With Yes and No in the set and DefaultButton -1, OK is not found and Yes is returned.
    for (int b : {int(mbOK), int(mbYes)}) {
        if (InSet(set, b)) {
            return static_cast<TMsgDlgBtn>(b);
        }
    }
    for (int b = mbYes; b <= mbClose; ++b) {
        if (b != mbHelp && InSet(set, b)) {
            return static_cast<TMsgDlgBtn>(b);
        }
    }
    return mbOK;
}

MessageDialogResult ShowMessageDialog(const MessageDialogRequest& request) {
    bool in_test_mode = false;
    MessageDialogResult result = AnswerInTestMode(request, in_test_mode);
    if (in_test_mode) {
        return result;
    }
    MessageDialogHandler handler;
    {
        std::lock_guard<std::mutex> guard(HandlerLock());
        handler = Handler();
    }
    // Unlocked: the dialog runs an event loop, from which another may be shown.
    result = MessageDialogResult{};
    if (handler && handler(request, result)) {
        return result;
    }
    result.ModalResult = UnattendedAnswer(request.ButtonSet);
    std::fprintf(stderr, "message dialog \"%s\": %s [%s] -> %d\n", Utf16ToUtf8(request.Caption).c_str(),
                 Utf16ToUtf8(request.Text).c_str(), Utf16ToUtf8(ButtonSetText(request.ButtonSet)).c_str(),
                 result.ModalResult);
    return result;
}

void SetMessageDialogHandler(MessageDialogHandler handler) {
    std::lock_guard<std::mutex> guard(HandlerLock());
    Handler() = std::move(handler);
}

} // namespace kn
