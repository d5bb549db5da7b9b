/*
 * Holds the clipboard in use behind a shared pointer, which starts as an in-memory one private to
 * the process and can be swapped for another. Callers receive their own shared pointer, so a
 * clipboard stays alive while they use it even if it is replaced meanwhile. One mutex guards the
 * choice of clipboard and the wait function, and the private clipboard guards its contents with
 * another.
 */
#include "platform/ui/clipboard.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace kn {
namespace {

class TPrivateClipboard : public TClipboardBackend {
public:
    void Open() override {}
    void SetText(const UnicodeString& text) override {
        std::lock_guard lock(mutex_);
        text_ = text;
        // A text alone drops the earlier picture, so the two contents always come from the same
        // call.
        picture_ = TClipboardPicture{};
    }
    void SetTextAndPicture(const UnicodeString* text, const TClipboardPicture& picture) override {
        std::lock_guard lock(mutex_);
        // A null text empties the stored text instead of keeping the one from an earlier call.
        text_ = text ? *text : UnicodeString();
        picture_ = picture;
    }
    TClipboardPicture Picture() {
        std::lock_guard lock(mutex_);
        return picture_;
    }
    void Close() override {}
    UnicodeString Text() {
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool GetText(UnicodeString& text) override {
        text = Text();
        // An empty text counts as none, so setting "" makes a later paste answer false.
        return !text.empty();
    }

private:
    std::mutex mutex_;
    UnicodeString text_;
    TClipboardPicture picture_;
};

struct State {
    std::mutex mutex;
    std::shared_ptr<TPrivateClipboard> own = std::make_shared<TPrivateClipboard>();
    // Copies the member above, so own must stay declared before backend.
    std::shared_ptr<TClipboardBackend> backend = own;
    TClipboardWait wait;
};

State& Global() {
    static State* state = new State;
    return *state;
}

} // namespace

std::shared_ptr<TClipboardBackend> Clipboard() {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    return state.backend;
}

std::shared_ptr<TClipboardBackend> SetClipboardBackend(std::shared_ptr<TClipboardBackend> backend) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    std::shared_ptr<TClipboardBackend> previous = state.backend;
    // Null selects the private clipboard, so backend is never null and callers can use Clipboard()
    // without a check.
    state.backend = backend ? std::move(backend) : state.own;
    return previous;
}

std::shared_ptr<TClipboardBackend> PrivateClipboard() {
    // Needs no lock, since own keeps the value it was constructed with.
    return Global().own;
}

UnicodeString PrivateClipboardText() {
    return Global().own->Text();
}

TClipboardPicture PrivateClipboardPicture() {
    return Global().own->Picture();
}

void SetClipboardWait(TClipboardWait wait) {
    State& state = Global();
    std::lock_guard lock(state.mutex);
    state.wait = std::move(wait);
}

void WaitForClipboard(int milliseconds) {
    // The function is copied and called outside the lock, so a long wait does not block other
    // users of the clipboard.
    TClipboardWait wait;
    {
        State& state = Global();
        std::lock_guard lock(state.mutex);
        wait = state.wait;
    }
    if (wait)
        wait(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool ClipboardText(UnicodeString& text) {
    text.clear();
    try {
        // Only a busy clipboard becomes false here; other exceptions pass on to the caller.
        return Clipboard()->GetText(text);
    } catch (const EClipboardBusy&) {
        return false;
    }
}

} // namespace kn
