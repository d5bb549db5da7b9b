/*
 * Turns each dialog object's fields into a request and gets one path back through ShowFileDialog,
 * where an empty path means Cancel. Test mode is asked first, and the installed handler is reached
 * only while test mode is off. The handler, the test listener, the queued answers and the
 * transcript are process-wide and share one lock, which is released before a handler or listener
 * is called. The dialog objects themselves are not locked.
 */
#include "platform/ui/file_dialogs.h"

#include <deque>
#include <mutex>

namespace kn {
namespace {

// A default-constructed value means test mode is off with nothing queued or recorded, which is how
// the mode is both reset and ended.
struct TestState {
    bool active = false;
    std::deque<UnicodeString> answers;
    std::vector<TFileDialogRequest> transcript;
};

// One lock guards the handler and the test state.
std::mutex& StateLock() {
    static std::mutex lock;
    return lock;
}

TestState& TestStateData() {
    static TestState state;
    return state;
}

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

FileDialogTestListener& Listener() {
    static FileDialogTestListener listener;
    return listener;
}

// The scripted answer while test mode is on; false when it is off.
bool AnswerFromTestMode(const TFileDialogRequest& request, UnicodeString& path) {
    // Filled under the lock and called after it, so a listener may itself ask for the transcript
    // or the pending answers without deadlocking.
    FileDialogTestListener listener;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> guard(StateLock());
        TestState& state = TestStateData();
        if (!state.active) {
            return false;
        }
        // Recorded before the answer is looked up, so the transcript also holds the request that
        // fails for want of one.
        state.transcript.push_back(request);
        scripted = !state.answers.empty();
        if (scripted) {
            path = state.answers.front();
            state.answers.pop_front();
        }
        listener = Listener();
    }
    if (listener) {
        listener(request, path, scripted);
    }
    if (!scripted) {
        // Raised after the listener has run and outside the lock. It leaves ShowFileDialog too, so
        // the real handler is not tried.
        throw EFileDialogNotScripted("file dialog \"" + Utf16ToUtf8(request.Title) +
                                     "\" has no scripted answer");
    }
    return true;
}

} // namespace

UnicodeString ShowFileDialog(const TFileDialogRequest& request) {
    UnicodeString path;
    if (AnswerFromTestMode(request, path)) {
        return path;
    }
    FileDialogHandler handler;
    {
        std::lock_guard<std::mutex> guard(StateLock());
        handler = Handler();
    }
    // No handler, a handler that returns false and an empty path all give the caller the same
    // empty answer.
    if (handler && handler(request, path)) {
        return path;
    }
    return {};
}

void SetFileDialogTestListener(FileDialogTestListener listener) {
    std::lock_guard<std::mutex> guard(StateLock());
    Listener() = std::move(listener);
}

void SetFileDialogHandler(FileDialogHandler handler) {
    std::lock_guard<std::mutex> guard(StateLock());
    Handler() = std::move(handler);
}

std::vector<TFileTypeItem> FileTypesOfFilter(std::u16string_view filter) {
    std::vector<TFileTypeItem> types;
    std::vector<UnicodeString> parts;
    size_t start = 0;
    // Splits at each bar: "Text|*.txt|All|*.*" gives four parts and so two types. A bar at the
    // very end adds no part, because start then equals the size, while two bars in a row give an
    // empty part between them.
    while (start < filter.size()) {
        size_t bar = filter.find(u'|', start);
        if (bar == std::u16string_view::npos) {
            bar = filter.size();
        }
        parts.emplace_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    // Takes the parts in pairs. A last description without a mask is dropped: "A|*.a|B" gives only
    // the type A.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        types.push_back({parts[i], parts[i + 1]});
    }
    return types;
}

FileDialogTestMode::FileDialogTestMode() {
    std::lock_guard<std::mutex> guard(StateLock());
    // Starts from a clean state, so answers and requests of an earlier test do not carry over. The
    // listener is kept apart and stays installed.
    TestStateData() = TestState{};
    TestStateData().active = true;
}

FileDialogTestMode::~FileDialogTestMode() {
    std::lock_guard<std::mutex> guard(StateLock());
    // Turns the mode off and drops unused answers; a test that wants to know of them must ask
    // PendingAnswers before this.
    TestStateData() = TestState{};
}

void FileDialogTestMode::QueueAnswer(const UnicodeString& path) {
    std::lock_guard<std::mutex> guard(StateLock());
    TestStateData().answers.push_back(path);
}

void FileDialogTestMode::QueueAnswers(std::initializer_list<UnicodeString> paths) {
    for (const UnicodeString& path : paths) {
        // QueueAnswer takes the lock for each path, so this method must not hold it itself.
        QueueAnswer(path);
    }
}

size_t FileDialogTestMode::PendingAnswers() const {
    std::lock_guard<std::mutex> guard(StateLock());
    return TestStateData().answers.size();
}

std::vector<TFileDialogRequest> FileDialogTestMode::Transcript() const {
    std::lock_guard<std::mutex> guard(StateLock());
    return TestStateData().transcript;
}

bool TOpenDialog::Execute() {
    TFileDialogRequest request;
    FillRequest(request);
    const UnicodeString path = ShowFileDialog(request);
    if (path.empty()) {
        // Cancel leaves FileName as it was, so the same name is suggested the next time.
        return false;
    }
    FileName = path;
    return true;
}

void TOpenDialog::FillRequest(TFileDialogRequest& request) const {
    request.Title = Title;
    request.InitialDir = InitialDir;
    request.FileName = FileName;
    request.Mode = TFileDialogMode::OpenFile;
    request.FileTypes = FileTypesOfFilter(Filter);
    request.FileTypeIndex = FilterIndex;
    request.DefaultExt = DefaultExt;
}

void TSaveDialog::FillRequest(TFileDialogRequest& request) const {
    // The base fills every field it knows, including its open mode, so the save mode must be set
    // after it.
    TOpenDialog::FillRequest(request);
    request.Mode = TFileDialogMode::Save;
}

void TCustomFileDialog::SetOption(TFileDialogOption option, bool on) {
    // The option's value is its bit number: fdoAllowMultiSelect is 2, so its mask is 4. HasOption
    // tests the same bit.
    const std::uint32_t bit = 1u << option;
    Options = on ? (Options | bit) : (Options & ~bit);
}

bool TCustomFileDialog::Execute() {
    TFileDialogRequest request;
    request.Title = Title;
    request.OkButtonLabel = OkButtonLabel;
    request.InitialDir = DefaultFolder;
    request.FileName = FileName;
    // A save dialog ignores the folder and multiple-choice options, and picking folders takes
    // precedence over multiple choice.
    if (IsSave()) {
        request.Mode = TFileDialogMode::Save;
    } else if (HasOption(fdoPickFolders)) {
        request.Mode = TFileDialogMode::PickFolder;
    } else {
        request.Mode =
            HasOption(fdoAllowMultiSelect) ? TFileDialogMode::OpenFiles : TFileDialogMode::OpenFile;
    }
    request.FileTypes = FileTypes;
    request.FileTypeIndex = FileTypeIndex;
    // The request wants the extension without its dot: ".txt" becomes "txt", while "txt", "" and a
    // lone "." pass unchanged.
    request.DefaultExt = DefaultExtension.size() > 1 && DefaultExtension[0] == u'.'
                             ? DefaultExtension.substr(1)
                             : DefaultExtension;
    request.CreatePrompt = HasOption(fdoCreatePrompt);
    const UnicodeString path = ShowFileDialog(request);
    // Cleared before the answer is checked, so after Cancel Files is empty although FileName keeps
    // its old value.
    Files.clear();
    if (path.empty()) {
        return false;
    }
    FileName = path;
    // ShowFileDialog answers a single path, so Files holds one entry even in the mode for several
    // files.
    Files.push_back(path);
    return true;
}

} // namespace kn
