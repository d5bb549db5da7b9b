// Message boxes: a question or a notice shown to the user, answered by a button.
//
// This interface has no Qt in it, so that engine code can ask questions. The
// Qt library installs the real dialog through SetMessageBoxHandler. Without it,
// or without a screen, a box is written to stderr and answered as the user
// would leave it: No, else Cancel (OK when OK is the only button).
//
// Tests script the answers: while a MessageBoxTestMode object lives, each box
// takes the next queued answer and is recorded in a transcript (title, text,
// buttons) that the test reads, so no person is needed and no window appears.
// A box shown when no scripted answer is left fails the test at once (see
// SetUnscriptedDialogHandler).
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

// Buttons, in the order the suite's dialogs name them; a set of buttons has
// bit n for button n.
enum TMsgDlgBtn : uint8_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};
using TMsgDlgButtons = uint16_t;
constexpr TMsgDlgButtons Buttons(TMsgDlgBtn b) {
    return static_cast<TMsgDlgButtons>(1u << b);
}
template <typename... More> constexpr TMsgDlgButtons Buttons(TMsgDlgBtn b, More... more) {
    return static_cast<TMsgDlgButtons>(Buttons(b) | Buttons(more...));
}
constexpr TMsgDlgButtons mbYesNo = Buttons(mbYes, mbNo);
constexpr TMsgDlgButtons mbYesNoCancel = Buttons(mbYes, mbNo, mbCancel);
constexpr TMsgDlgButtons mbOKCancel = Buttons(mbOK, mbCancel);
constexpr TMsgDlgButtons mbOKOnly = Buttons(mbOK);
constexpr TMsgDlgButtons mbAbortRetryIgnore = Buttons(mbAbort, mbRetry, mbIgnore);

// Answers. 1 to 11 are the numbers the Windows message box returns.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrTryAgain = 10,
    mrContinue = 11,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};
// The Windows names of the same answers.
constexpr int IDOK = mrOk, IDCANCEL = mrCancel, IDABORT = mrAbort, IDRETRY = mrRetry, IDIGNORE = mrIgnore,
              IDYES = mrYes, IDNO = mrNo;

// The answer a button gives.
TModalResult ModalResultOfButton(TMsgDlgBtn button);

enum class TMsgDlgIcon : uint8_t { None, Error, Question, Warning, Information };

// Windows message-box style bits understood by MessageBox: the button group
// in the low four bits and the icon in the next four.
constexpr uint32_t MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
                   MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10,
                   MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40;

struct MessageBoxRequest {
    UnicodeString Title;
    UnicodeString Text;
    TMsgDlgButtons ButtonSet = mbOKOnly;
    TMsgDlgIcon Icon = TMsgDlgIcon::None;
};

// Shows a box and returns the answer (a TModalResult).
int ShowMessageBox(const MessageBoxRequest& request);
int ShowMessageBox(const UnicodeString& title, const UnicodeString& text, TMsgDlgButtons buttons,
                   TMsgDlgIcon icon = TMsgDlgIcon::None);
// The Windows form: text, caption and style bits (MB_...).
int MessageBox(const UnicodeString& text, const UnicodeString& caption, uint32_t style);

// The answer given when nobody can answer: No, else Cancel, Abort, Close,
// "No to all", else OK when present, else the first button.
int UnattendedAnswer(TMsgDlgButtons buttons);

// Texts of a button set as shown and logged, e.g. "Yes, No".
UnicodeString ButtonSetText(TMsgDlgButtons buttons);

// A user-interface library shows boxes through this handler. It returns true
// with the answer set, or false when it cannot show a box now (no application
// object, no screen), which leads to the unattended answer.
using MessageBoxHandler = std::function<bool(const MessageBoxRequest&, int& answer)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// One box as the test mode recorded it.
struct ShownMessageBox {
    UnicodeString Title;
    UnicodeString Text;
    TMsgDlgButtons ButtonSet = 0;
    TMsgDlgIcon Icon = TMsgDlgIcon::None;
    int Answer = mrNone;
    // Message dialogs also record their default button (-1: none), their
    // time-out in seconds and whether they closed by it.
    int DefaultButton = -1;
    int TimeOutSeconds = 0;
    bool TimedOut = false;
};

// A scripted answer meaning that nobody answers until the dialog's time-out.
constexpr int mrScriptedTimeOut = -1;

// For other dialogs that share the test mode and its one queue. While test
// mode is on: takes the next scripted answer (none when the queue is empty),
// lets `decide` turn it into the dialog's answer (it may complete the entry),
// records the entry with that answer, sets `answer` and returns true; with
// no scripted answer left it also reports the entry as unscripted. Returns
// false when test mode is off.
using ScriptedAnswerDecider = std::function<int(const int* scripted, ShownMessageBox& entry)>;
bool AnswerFromTestMode(ShownMessageBox entry, const ScriptedAnswerDecider& decide, int& answer);

// A dialog shown in test mode with no scripted answer left is a fault of the
// test: the handler hears of it (the test programs' main installs one that
// fails the running test), and the dialog then takes the unattended answer.
// Without a handler the program stops at once with the dialog on stderr, so
// the fault is never passed over.
using UnscriptedDialogHandler = std::function<void(const ShownMessageBox& entry)>;
void SetUnscriptedDialogHandler(UnscriptedDialogHandler handler);
// The text that names an unscripted dialog, for the handler's report.
UnicodeString UnscriptedDialogText(const ShownMessageBox& entry);

// Test mode for as long as the object lives (one at a time per process): each
// box takes the next scripted answer and is recorded; see
// SetUnscriptedDialogHandler for a box with no answer left.
class MessageBoxTestMode {
public:
    MessageBoxTestMode();
    ~MessageBoxTestMode();
    MessageBoxTestMode(const MessageBoxTestMode&) = delete;
    MessageBoxTestMode& operator=(const MessageBoxTestMode&) = delete;

    // Queues answers, taken in the order given.
    void QueueAnswer(int answer);
    void QueueAnswers(std::initializer_list<int> answers);
    // Scripted answers not yet taken.
    size_t PendingAnswers() const;

    std::vector<ShownMessageBox> Transcript() const;
    void ClearTranscript();
};

// True while a MessageBoxTestMode object lives.
bool MessageBoxTestModeActive();

// Hears of every box and dialog recorded in test mode, scripted or not,
// right after it was recorded (before an unscripted one is reported), so
// that a program run by a test can write its transcript as it goes.
using TestModeListener = std::function<void(const ShownMessageBox& entry)>;
void SetMessageBoxTestListener(TestModeListener listener);

} // namespace kn
