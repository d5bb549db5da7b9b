// The tool's side of the conversation with the controller: which window is
// speaking, commands posted to the controller and to the tool itself,
// starting other programs of the suite, and a few shell helpers.
//
// The controller's window is always read from the shared settings record;
// nothing here keeps a copy. Every message is posted, never sent.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

// Messages a tool posts.
inline constexpr uint32_t WM_USER = 0x400;
inline constexpr uint32_t kMsgSpeakingWindow = 0x4E4; // WM_USER + 228
inline constexpr uint32_t kMsgCommand = WM_USER + 1;
inline constexpr uint32_t kMsgCommandWithValue = WM_USER + 2;

// The parameter the suite appends for a marked start.
inline constexpr char16_t kStartMarker[] = u"6481";
// How long a start waits for the started program to report itself ready.
inline constexpr int32_t kStartWaitSeconds = 31;

// Set by the controller's handler of a tool's registration; a start clears it.
extern bool StartedToolRegistered;

// The step last noted, for the text of a bug report.
struct TBugRec {
    UnicodeString caption;
    UnicodeString routine;
};

// The wParam of a command: the code in bits 0-15, this program's tool number
// in bits 16-23.
uint32_t CodeAndTool(uint16_t code);

// Posts 0x4E4 (tool number, own window) to the controller window.
void RegisterWithController();
// False, posting nothing, without an own window, without a controller window
// or when the controller window is the own one; otherwise 0x4E4 then the
// command (lParam the own window, or the value).
bool PostControllerCommand(uint16_t code);
bool PostControllerValue(uint16_t code, int32_t value);
// Queues the command for the program's own window; always true.
bool PostOwnCommand(uint16_t code);

// Records the own window as the tool's window with the controller (which
// hears of it by 1635) and as the tool's active main window.
void AnnounceOwnWindow();
// Tells the controller the window is gone (1636) unless this is the
// controller, then forgets the own window.
void ForgetOwnWindow();

// Starts the tool's program with `arguments` as its argument vector, each one
// reaching the program as exactly one argument whatever it holds (a file
// name with quotes or blanks never becomes switches), and waits, yielding,
// until it reports itself ready: the controller initialised, a registration
// the controller saw, or a new main window of that tool in the shared
// record. False for a missing program (silently), a failed start (after the
// "Can't start" box) or no readiness within 31 whole seconds. "As
// administrator" starts as the same user and does not wait.
bool StartToolProgram(tool_type tool, const std::vector<UnicodeString>& arguments, bool add_marker,
                      bool as_administrator);
// The tool's program file as it lies on this platform, beside the running
// program ("korvane.exe" is the executable "korvane"): the file a start runs
// and a message names.
UnicodeString ToolProgramFile(tool_type tool);
// StartToolProgram for a start the user asked for (a button, a tool
// starting the controller): a program that is not there is not passed over
// silently but named in the "Can't start" box, and the result is false.
bool StartToolProgramOrSay(tool_type tool, const std::vector<UnicodeString>& arguments);
// The message for a program outside the suite's tool table that would not
// start: titled "Can't start" with the program's name, naming its file. A
// tool of the suite that cannot be started is named with the reason by
// StartToolProgram and StartToolProgramOrSay.
void ShowCantStart(const UnicodeString& program);
// The clock of that wait; nullptr restores the system's monotonic clock.
void SetStartWaitClock(TWaitClock clock);
// How StartToolProgram finds and starts a program of the suite: whether the
// program file (its full path) exists, and the start of the table's name
// with its arguments, answering as StartProgram does. Tests replace them, so
// that no real program is started; empty members restore the real ones.
struct TToolProgramStarter {
    std::function<bool(const UnicodeString& program)> exists;
    std::function<int(const UnicodeString& name, const std::vector<UnicodeString>& arguments)> start;
};
void SetToolProgramStarter(TToolProgramStarter starter);

// The case sensitivity of a tool's lemma, match or stop list; cs_anyhow for
// any other kind.
TCaseSensitivity GetLemmaMatchStopCaseSensitivity(TLemmaMatchStopOptions kind, tool_type tool);

// The run log as the shared settings ask for it: on only with logging
// wanted and an existing log file named.
void SetupLoggingFromSettings();

// The first occurrence of each markup character of the text settings, in
// their order, put in double quotes.
UnicodeString QuoteTagMarkChars(const UnicodeString& text);
bool ContainsTagMarkChar(const UnicodeString& text);

// The grids' key-press mode from the "Typing Mode" menu marks (176, 177).
TKeyPressMode CurrentKeyPressMode();

// The online help page of a help context.
UnicodeString HelpContextURL(int32_t context);

// Logs "caption: routine" when logging is on and keeps both for BugReportText.
void NoteCurrentStep(const UnicodeString& caption, const UnicodeString& routine);
UnicodeString BugReportText();

// Starts the unit; when the program ends it forgets the own window.
void StartKvaneMinimal();

// Commands to a tool window
// Posts the command (code and this program's tool number, lParam the
// controller's window) to the window; a tool registers with the controller
// first. False, posting nothing, for window 0 or the controller's window.
bool PostCommandToWindow(HWND window, uint16_t command);

} // namespace kn
