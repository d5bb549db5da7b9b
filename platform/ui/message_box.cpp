/*
 * Settles the answer to a message box by trying three sources in turn: the scripted queue while
 * test mode is on, then the installed handler, then a fixed choice derived from the button set and
 * logged to stderr. Both convenience forms end in the ShowMessageBox that takes a request. The
 * test state and the three callbacks are process-wide and share one lock that a thread must not
 * take twice, so those callbacks are copied under it and called after it is released.
 * MessageBoxTestMode holds no data itself; it switches on, fills and clears the shared state.
 */
#include "platform/ui/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace kn {
namespace {

struct TestState {
    bool active = false;
    std::deque<int> answers;
    std::vector<ShownMessageBox> transcript;
};

// One lock guards the handler and the test state, so that a box shown from a
// worker thread and a test reading the transcript never race.
std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

// A function-local static is built on first use, so this state and the callbacks below can be
// reached even while other files' globals are still being initialised.
TestState& TestStateData() {
    static TestState state;
    return state;
}

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

UnscriptedDialogHandler& UnscriptedHandler() {
    static UnscriptedDialogHandler handler;
    return handler;
}

TestModeListener& Listener() {
    static TestModeListener listener;
    return listener;
}

// The table is indexed by the enum value, so its order must match TMsgDlgBtn, and a new button
// needs an entry here and in ModalResultOfButton.
const char16_t* ButtonText(TMsgDlgBtn button) {
    static const char16_t* const kTexts[] = {u"Yes",       u"No",         u"OK",     u"Cancel",
                                             u"Abort",     u"Retry",      u"Ignore", u"All",
                                             u"No to All", u"Yes to All", u"Help",   u"Close"};
    return kTexts[button];
}

// Only the low four bits count: style 0x24 gives 0x4, Yes and No, while its 0x20 is left to
// IconOfStyle. MB_OK and group numbers without a case get a lone OK button.
TMsgDlgButtons ButtonsOfStyle(uint32_t style) {
    switch (style & 0x0F) {
    case MB_OKCANCEL:
        return mbOKCancel;
    case MB_ABORTRETRYIGNORE:
        return mbAbortRetryIgnore;
    case MB_YESNOCANCEL:
        return mbYesNoCancel;
    case MB_YESNO:
        return mbYesNo;
    case MB_RETRYCANCEL:
        return Buttons(mbRetry, mbCancel);
    default:
        return mbOKOnly;
    }
}

TMsgDlgIcon IconOfStyle(uint32_t style) {
    switch (style & 0xF0) {
    case MB_ICONERROR:
        return TMsgDlgIcon::Error;
    case MB_ICONQUESTION:
        return TMsgDlgIcon::Question;
    case MB_ICONWARNING:
        return TMsgDlgIcon::Warning;
    case MB_ICONINFORMATION:
        return TMsgDlgIcon::Information;
    default:
        return TMsgDlgIcon::None;
    }
}

// A box nobody will see still leaves a trace, so that a run without a screen
// shows what it would have asked and what it assumed.
void LogUnattended(const MessageBoxRequest& request, int answer) {
    std::fprintf(stderr, "message box \"%s\": %s [%s] -> %d\n", Utf16ToUtf8(request.Title).c_str(),
                 Utf16ToUtf8(request.Text).c_str(), Utf16ToUtf8(ButtonSetText(request.ButtonSet)).c_str(),
                 answer);
}

} // namespace

// Button numbers and answer numbers are ordered differently, hence the table: mbYes is 0 but gives
// mrYes, 6, and mbOK is 2 but gives mrOk, 1.
TModalResult ModalResultOfButton(TMsgDlgBtn button) {
    static const TModalResult kResults[] = {mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
                                            mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp,  mrClose};
    return kResults[button];
}

int UnattendedAnswer(TMsgDlgButtons buttons) {
    if (buttons == 0) {
        return mrOk;
    }
    // The order of this list is the preference, not the button order: Retry with Cancel gives
    // mrCancel, and Abort, Retry, Ignore gives mrAbort.
    for (TMsgDlgBtn b : {mbNo, mbCancel, mbAbort, mbClose, mbNoToAll, mbOK}) {
        if (buttons & Buttons(b)) {
            return ModalResultOfButton(b);
        }
    }
    // Reached only when none of the preferred buttons is in the set; the lowest remaining bit
    // wins, so Yes with Help gives mrYes.
    for (int b = mbYes; b <= mbClose; ++b) {
        if (buttons & Buttons(static_cast<TMsgDlgBtn>(b))) {
            return ModalResultOfButton(static_cast<TMsgDlgBtn>(b));
        }
    }
    return mrOk;
}

// Names follow the bit order, whatever order the set was built in: bits 0, 1 and 3 give "Yes, No,
// Cancel". An empty set gives an empty text.
UnicodeString ButtonSetText(TMsgDlgButtons buttons) {
    UnicodeString text;
    for (int b = mbYes; b <= mbClose; ++b) {
        if (buttons & Buttons(static_cast<TMsgDlgBtn>(b))) {
            if (!text.empty()) {
                text += u", ";
            }
            text += ButtonText(static_cast<TMsgDlgBtn>(b));
        }
    }
    return text;
}

int ShowMessageBox(const MessageBoxRequest& request) {
    int answer = mrNone;
    const ShownMessageBox entry{request.Title, request.Text, request.ButtonSet, request.Icon};
    // This runs while AnswerFromTestMode holds the state lock, which is fine because
    // UnattendedAnswer takes no lock.
    const auto decide = [&request](const int* scripted, ShownMessageBox&) {
        return scripted != nullptr ? *scripted : UnattendedAnswer(request.ButtonSet);
    };
    if (AnswerFromTestMode(entry, decide, answer)) {
        return answer;
    }
    // Working on a copy keeps the callable alive even if another thread installs a different
    // handler while the dialog is open.
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> guard(StateLock());
        handler = Handler();
    }
    // The handler runs unlocked: a modal dialog runs an event loop, and code
    // reached from it may show a box of its own.
    if (handler && handler(request, answer)) {
        return answer;
    }
    // Whatever a handler stored in the answer before returning false is overwritten here.
    answer = UnattendedAnswer(request.ButtonSet);
    LogUnattended(request, answer);
    return answer;
}

int ShowMessageBox(const UnicodeString& title, const UnicodeString& text, TMsgDlgButtons buttons,
                   TMsgDlgIcon icon) {
    return ShowMessageBox(MessageBoxRequest{title, text, buttons, icon});
}

int MessageBox(const UnicodeString& text, const UnicodeString& caption, uint32_t style) {
    return ShowMessageBox(MessageBoxRequest{caption, text, ButtonsOfStyle(style), IconOfStyle(style)});
}

// The entry is taken by value because the decider may fill in more fields, and the completed copy
// is what the transcript, the listener and the report all see.
bool AnswerFromTestMode(ShownMessageBox entry, const ScriptedAnswerDecider& decide, int& answer) {
    UnscriptedDialogHandler report;
    TestModeListener listener;
    bool has_scripted = false;
    {
        std::lock_guard<std::mutex> guard(StateLock());
        TestState& state = TestStateData();
        if (!state.active) {
            return false;
        }
        int scripted = mrNone;
        has_scripted = !state.answers.empty();
        if (has_scripted) {
            scripted = state.answers.front();
            state.answers.pop_front();
        }
        // The decider runs under the lock so that taking an answer and recording its box are one
        // step, and transcript order matches queue order across threads. It must therefore not
        // show a box, queue answers or read the transcript, since each of those takes the same
        // lock.
        answer = decide(has_scripted ? &scripted : nullptr, entry);
        entry.Answer = answer;
        state.transcript.push_back(entry);
        listener = Listener();
        // The report handler is fetched only for an unscripted box, so below it is empty either
        // because the box was scripted or because none is installed; the scripted case returns
        // first.
        if (!has_scripted) {
            report = UnscriptedHandler();
        }
    }
    // Told unlocked: the listener may show nothing, but it may read the
    // transcript.
    if (listener) {
        listener(entry);
    }
    if (has_scripted) {
        return true;
    }
    // Reported unlocked: the handler may read the transcript.
    if (report) {
        report(entry);
        return true;
    }
    std::fprintf(stderr, "%s\n", Utf16ToUtf8(UnscriptedDialogText(entry)).c_str());
    std::abort();
}

void SetUnscriptedDialogHandler(UnscriptedDialogHandler handler) {
    std::lock_guard<std::mutex> guard(StateLock());
    UnscriptedHandler() = std::move(handler);
}

UnicodeString UnscriptedDialogText(const ShownMessageBox& entry) {
    return u"dialog shown in test mode with no scripted answer left: \"" + entry.Title + u"\": " +
           entry.Text + u" [" + ButtonSetText(entry.ButtonSet) + u"]";
}

void SetMessageBoxTestListener(TestModeListener listener) {
    std::lock_guard<std::mutex> guard(StateLock());
    Listener() = std::move(listener);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> guard(StateLock());
    Handler() = std::move(handler);
}

MessageBoxTestMode::MessageBoxTestMode() {
    std::lock_guard<std::mutex> guard(StateLock());
    TestState& state = TestStateData();
    // Throwing before anything is changed leaves the running test mode intact, as the destructor
    // does not run for an object whose constructor threw.
    if (state.active) {
        throw std::logic_error("message box test mode is already on");
    }
    state = TestState{};
    state.active = true;
}

MessageBoxTestMode::~MessageBoxTestMode() {
    std::lock_guard<std::mutex> guard(StateLock());
    // Drops unused answers and the transcript along with the active flag, so copy the transcript
    // out first if it is still needed. The installed handlers and the listener stay.
    TestStateData() = TestState{};
}

void MessageBoxTestMode::QueueAnswer(int answer) {
    std::lock_guard<std::mutex> guard(StateLock());
    TestStateData().answers.push_back(answer);
}

void MessageBoxTestMode::QueueAnswers(std::initializer_list<int> answers) {
    // One lock for the whole batch keeps a box on another thread from taking an answer while only
    // part of the list is queued.
    std::lock_guard<std::mutex> guard(StateLock());
    for (int answer : answers) {
        TestStateData().answers.push_back(answer);
    }
}

size_t MessageBoxTestMode::PendingAnswers() const {
    std::lock_guard<std::mutex> guard(StateLock());
    return TestStateData().answers.size();
}

std::vector<ShownMessageBox> MessageBoxTestMode::Transcript() const {
    std::lock_guard<std::mutex> guard(StateLock());
    // Returns a copy, which stays valid and unchanged while further boxes are recorded.
    return TestStateData().transcript;
}

void MessageBoxTestMode::ClearTranscript() {
    std::lock_guard<std::mutex> guard(StateLock());
    // Queued answers are kept, so a test can check its dialogs in stages.
    TestStateData().transcript.clear();
}

bool MessageBoxTestModeActive() {
    std::lock_guard<std::mutex> guard(StateLock());
    return TestStateData().active;
}

} // namespace kn
