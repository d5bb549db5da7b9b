// The program block that the tool programs share: the tool frame's units are
// started, crash reports sent to the user's folder, the application made
// with the tool's name as its title, the controller started when asked and
// not running, and the shared data module made; then the program makes its
// windows and runs the message loop until the main window closes.
#pragma once

#include <cstdint>
#include <functional>

namespace kn {

class TForm;

// Runs the program of tool `tool`: `run_windows` is called once everything
// above is in place; it makes the program's windows (on its own stack, so
// that they go before the data module and the application) and answers
// RunMainWindow's status, which becomes the program's. With
// `start_controller` the controller is started, before any window is made,
// when the suite's lock shows that it is not running.
int RunToolProgram(int argc, char** argv, std::int32_t tool, bool start_controller,
                   const std::function<int()>& run_windows);

// Shows the main window (the one the test driver acts on), lets `continue_start`
// run at the first idle moment, when given, and runs the message loop until
// the window closes; the loop's status.
int RunMainWindow(TForm& form, const std::function<void()>& continue_start = {});

} // namespace kn
