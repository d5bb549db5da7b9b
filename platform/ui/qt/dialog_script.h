// A whole program in the dialogs' test mode, for tests that run the real
// program as a child process.
//
// When the program starts with KORVANE_DIALOG_SCRIPT naming a script, the
// message boxes' and the file dialogs' test modes are on for the whole run:
// every box, modal form and file dialog takes the next answer of the script
// and is written to the transcript, the file KORVANE_DIALOG_TRANSCRIPT
// names, one line each, as it happens. A dialog with no answer left is
// written to the transcript too, and the program stops at once with status
// kUnscriptedDialogStatus; so does a script that cannot be read.
//
// The script holds one answer a line, in the order the dialogs come:
//   Yes, No, OK, Cancel, Abort, Retry, Ignore, Close, Help, All, NoToAll,
//   YesToAll, timeout (nobody answers until the dialog's time-out), or the
//   number of an answer;
//   file <path>   the path a file dialog answers; "file" alone cancels it.
// Boxes take the answers and file dialogs the paths, each in their order.
// Blank lines and lines beginning with "#" are skipped.
#pragma once

#include "platform/rtl/ustring.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

inline constexpr int kBadTestScriptStatus = 2;
inline constexpr int kUnscriptedDialogStatus = 4;

struct TDialogScript {
    std::vector<int> answers;
    std::vector<UnicodeString> file_names;
};

// A line of a test script without the blanks, tabs and carriage return
// around it.
std::string ScriptLineTrimmed(std::string_view text);

// False with `error` naming the line that is no answer.
bool ParseDialogScript(std::string_view text, TDialogScript& script, std::string& error);

// Turns the test modes on with the script's answers and starts the
// transcript (emptied first); false with `error` when the script cannot be
// read or parsed (nothing is then switched on).
bool StartDialogScript(const std::string& script_file, const std::string& transcript_file,
                       std::string& error);
// Writes the closing line (the answers left unused) and turns the test modes
// off. Also run when the program ends normally.
void StopDialogScript();
bool DialogScriptActive();

// Appends one line to the transcript at once (UTF-8); nothing without one.
// The test driver writes its steps here too.
void AppendToTestTranscript(std::string_view line);
// The transcript file in use ("" when none).
std::string TestTranscriptFile();

// Ends the program with a status when a test script cannot go on. The
// default flushes the output and leaves at once; tests install their own.
using TTestScriptExit = std::function<void(int status)>;
void SetTestScriptExit(TTestScriptExit exit);
void EndProgramForTestScript(int status);

// The name the transcript gives an answer ("Yes", "timeout", or the number).
std::string AnswerName(int answer);

} // namespace kn
