/*
 * Answers a program's message boxes and file dialogs from a script and logs each one to a
 * transcript. A static object reads the environment while the program loads and calls
 * StartDialogScript, which parses the script, queues its answers and installs the listeners. Those
 * listeners turn each dialog into a transcript line, and end the program when no answer was left.
 * One mutex guards the shared state; it is not recursive, so nothing may call
 * AppendToTestTranscript, TestTranscriptFile or StopDialogScript while holding it.
 */
#include "platform/ui/qt/dialog_script.h"

#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace kn {
namespace {

struct TAnswerName {
    const char* name;
    int answer;
};

// Read both ways: ParseDialogScript turns a name into its answer, AnswerName an answer into its
// name. Names match exactly, so "yes" is an error in a script.
constexpr TAnswerName kAnswerNames[] = {{"OK", mrOk},
                                        {"Cancel", mrCancel},
                                        {"Abort", mrAbort},
                                        {"Retry", mrRetry},
                                        {"Ignore", mrIgnore},
                                        {"Yes", mrYes},
                                        {"No", mrNo},
                                        {"Close", mrClose},
                                        {"Help", mrHelp},
                                        {"All", mrAll},
                                        {"NoToAll", mrNoToAll},
                                        {"YesToAll", mrYesToAll},
                                        {"timeout", mrScriptedTimeOut}};

// The two test modes are set and cleared together, so a null `boxes` means that no script is
// active. The transcript can be set without them.
struct TScriptState {
    std::unique_ptr<MessageBoxTestMode> boxes;
    std::unique_ptr<FileDialogTestMode> files;
    std::string transcript;
};

std::mutex& Lock() {
    // Built on first use, since script_from_environment needs it during static initialization.
    // Being finished before that object's constructor ends, it also outlives its destructor. The
    // same goes for State().
    static std::mutex lock;
    return lock;
}

TScriptState& State() {
    static TScriptState state;
    return state;
}

TTestScriptExit& ExitHandler() {
    static TTestScriptExit handler;
    return handler;
}

// Transcript lines stay lines: breaks inside a dialog's text are shown as
// "\n".
std::string OneLine(const UnicodeString& text) {
    std::string line;
    // Works on UTF-8 bytes, which is sound because a break's byte never occurs inside a longer
    // character. "a\r\nb" becomes a\nb, with the backslash and the n written out.
    for (const char c : Utf16ToUtf8(text)) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
    return line;
}

const char* ModeName(TFileDialogMode mode) {
    switch (mode) {
    case TFileDialogMode::OpenFile:
        return "open";
    case TFileDialogMode::OpenFiles:
        return "open-files";
    case TFileDialogMode::PickFolder:
        return "folder";
    case TFileDialogMode::Save:
        return "save";
    }
    return "?";
}

// With the title Save, the text "Keep it?", no button set and the answer mrYes, the line reads:
// dialog "Save": Keep it? -> Yes.
void RecordBox(const ShownMessageBox& entry) {
    std::string line = "dialog \"" + OneLine(entry.Title) + "\": " + OneLine(entry.Text);
    if (entry.ButtonSet != 0)
        line += " [" + Utf16ToUtf8(ButtonSetText(entry.ButtonSet)) + "]";
    line += " -> " + AnswerName(entry.Answer);
    AppendToTestTranscript(line);
}

// Hears scripted and unscripted file dialogs alike, whereas boxes without an answer go to
// Unscripted. An empty path is logged as "cancel".
void RecordFileDialog(const TFileDialogRequest& request, const UnicodeString& path, bool scripted) {
    std::string line = std::string(scripted ? "" : "unscripted ") + "file dialog " + ModeName(request.Mode) +
                       " \"" + OneLine(request.Title) + "\"";
    if (scripted)
        line += " -> " + (path.empty() ? std::string("cancel") : Utf16ToUtf8(path));
    AppendToTestTranscript(line);
    // Comes after the line is written, since the default exit does not return.
    if (!scripted)
        EndProgramForTestScript(kUnscriptedDialogStatus);
}

void Unscripted(const ShownMessageBox& entry) {
    AppendToTestTranscript("unscripted " + Utf16ToUtf8(UnscriptedDialogText(entry)));
    EndProgramForTestScript(kUnscriptedDialogStatus);
}

// Switches the test modes on for the whole run when the environment asks;
// the run's normal end writes the closing line.
struct TScriptFromEnvironment {
    TScriptFromEnvironment() {
        const char* transcript_variable = std::getenv("KORVANE_DIALOG_TRANSCRIPT");
        const std::string transcript = transcript_variable != nullptr ? transcript_variable : "";
        // The test driver writes here also when no dialog is scripted.
        if (!transcript.empty()) {
            std::ofstream(transcript, std::ios::trunc | std::ios::binary);
            std::lock_guard<std::mutex> guard(Lock());
            // Set before the script is read, so that a script error also has a transcript to go
            // to.
            State().transcript = transcript;
        }
        const char* script = std::getenv("KORVANE_DIALOG_SCRIPT");
        if (script == nullptr || *script == 0)
            return;
        std::string error;
        if (!StartDialogScript(script, transcript, error)) {
            AppendToTestTranscript("dialog script: " + error);
            std::fprintf(stderr, "dialog script: %s\n", error.c_str());
            EndProgramForTestScript(kBadTestScriptStatus);
            // Reached only when an installed exit handler returns; `started` stays false, so the
            // destructor does nothing.
            return;
        }
        started = true;
    }
    ~TScriptFromEnvironment() {
        if (started)
            StopDialogScript();
    }
    bool started = false;
};

// Its destructor writes the closing line at a normal exit. std::_Exit skips it, so a run stopped
// for an unscripted dialog has no "end:" line.
const TScriptFromEnvironment script_from_environment;

} // namespace

std::string AnswerName(int answer) {
    for (const TAnswerName& name : kAnswerNames)
        if (name.answer == answer)
            return name.name;
    // An answer outside the table is given as its number, the form ParseDialogScript also reads.
    return std::to_string(answer);
}

bool ParseDialogScript(std::string_view text, TDialogScript& script, std::string& error) {
    // Emptied first; after a failure it holds the answers read before the bad line, so callers
    // must not use it then.
    script = {};
    std::istringstream lines{std::string(text)};
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        const std::string line = ScriptLineTrimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        // The line is trimmed already, so "file" followed only by blanks arrives as "file" and
        // queues an empty name, the cancel. "file   /tmp/a b" gives "/tmp/a b", keeping the inner
        // blank; "files" is no match and is tried as an answer.
        if (line == "file" || line.rfind("file ", 0) == 0) {
            script.file_names.push_back(
                Utf8ToUtf16(line == "file" ? std::string() : ScriptLineTrimmed(line.substr(5))));
            continue;
        }
        bool known = false;
        for (const TAnswerName& name : kAnswerNames)
            if (line == name.name) {
                script.answers.push_back(name.answer);
                known = true;
            }
        // Four digits at most keep std::stoi within range (9999), and the line is not empty here,
        // so it cannot throw. "-1" and "12345" are refused.
        if (!known && line.find_first_not_of("0123456789") == std::string::npos && line.size() <= 4) {
            script.answers.push_back(std::stoi(line));
            known = true;
        }
        if (!known) {
            error = "line " + std::to_string(number) + " is no answer: " + line;
            return false;
        }
    }
    return true;
}

bool StartDialogScript(const std::string& script_file, const std::string& transcript_file,
                       std::string& error) {
    std::ifstream in(script_file, std::ios::binary);
    if (!in) {
        error = "cannot read " + script_file;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    TDialogScript script;
    // Returns before anything is switched, so a script already running goes on.
    if (!ParseDialogScript(text.str(), script, error))
        return false;
    // Ends an earlier script first, with its closing line in its own transcript. It takes the lock
    // itself, so it must run before the block below.
    StopDialogScript();
    {
        std::lock_guard<std::mutex> guard(Lock());
        TScriptState& state = State();
        state.transcript = transcript_file;
        if (!transcript_file.empty())
            std::ofstream(transcript_file, std::ios::trunc | std::ios::binary);
        state.boxes = std::make_unique<MessageBoxTestMode>();
        state.files = std::make_unique<FileDialogTestMode>();
        for (const int answer : script.answers)
            state.boxes->QueueAnswer(answer);
        for (const UnicodeString& name : script.file_names)
            state.files->QueueAnswer(name);
    }
    // Installed last, when the answers and the transcript are ready, and outside the lock, which
    // the listeners take when they write.
    SetMessageBoxTestListener(RecordBox);
    SetFileDialogTestListener(RecordFileDialog);
    SetUnscriptedDialogHandler(Unscripted);
    return true;
}

void StopDialogScript() {
    // Moved out under the lock but kept until the function returns: the unused answers are still
    // counted below, and the objects are destroyed after the last guard has let go.
    std::unique_ptr<MessageBoxTestMode> boxes;
    std::unique_ptr<FileDialogTestMode> files;
    {
        std::lock_guard<std::mutex> guard(Lock());
        boxes = std::move(State().boxes);
        files = std::move(State().files);
    }
    // A second call writes no second closing line. It also leaves alone a transcript that was set
    // without a script.
    if (boxes == nullptr)
        return;
    SetMessageBoxTestListener(nullptr);
    SetFileDialogTestListener(nullptr);
    SetUnscriptedDialogHandler(nullptr);
    // Must come before the transcript name is cleared, or the line would have nowhere to go.
    AppendToTestTranscript("end: " + std::to_string(boxes->PendingAnswers()) + " answers and " +
                           std::to_string(files->PendingAnswers()) + " file names left unused");
    std::lock_guard<std::mutex> guard(Lock());
    State().transcript.clear();
}

bool DialogScriptActive() {
    std::lock_guard<std::mutex> guard(Lock());
    return State().boxes != nullptr;
}

void AppendToTestTranscript(std::string_view line) {
    const std::string file = TestTranscriptFile();
    if (file.empty())
        return;
    // Opened for each line, so that a program that stops leaves every line
    // written before it; the transcript is the test's, private to the user.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // The line and its break go out as one buffer, so that with O_APPEND a line normally lands
    // whole even when another process writes to the file.
    std::string whole(line);
    whole += '\n';
    const char* at = whole.data();
    std::size_t left = whole.size();
    // write may take only part: if 6 of 10 bytes go out, the next round sends the remaining 4.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written <= 0)
            break;
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

std::string TestTranscriptFile() {
    std::lock_guard<std::mutex> guard(Lock());
    return State().transcript;
}

void SetTestScriptExit(TTestScriptExit exit) {
    // An empty function brings back the default exit.
    ExitHandler() = std::move(exit);
}

void EndProgramForTestScript(int status) {
    // An installed handler may return, and then so does this function; callers must be ready to go
    // on.
    if (ExitHandler()) {
        ExitHandler()(status);
        return;
    }
    // std::_Exit runs no destructors and flushes nothing itself, so pending C output is written
    // out first.
    std::fflush(nullptr);
    std::_Exit(status);
}

std::string ScriptLineTrimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    // For "  Yes \r", first is 2 and last is 4, so 3 characters are kept: "Yes".
    return std::string(text.substr(first, last - first + 1));
}

} // namespace kn
