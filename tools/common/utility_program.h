// The program block that the utility programs share (the corpus checker,
// the file utilities, the character profiler, the file viewer, the language
// chooser): the tool frame's units are started, the application made with
// the tool's name as its title, the shared data module and the main window
// created, and the message loop run until the window closes.
//
// The controller is not looked for here: every window built on the utility
// base window asks for it when it is created.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

class TForm;

// Makes the program's main window (owned by the caller of the factory).
using TMainWindowFactory = std::function<std::unique_ptr<TForm>()>;

// Runs the program of tool `tool`; the status of the message loop.
int RunUtilityProgram(int argc, char** argv, std::int32_t tool, const TMainWindowFactory& make_window);

} // namespace kn
