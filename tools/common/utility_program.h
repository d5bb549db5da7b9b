// The program block that the utility programs share (the corpus checker,
// the file utilities, the character profiler, the file viewer, the language
// chooser): the tool frame's units are started, the application made with
// the tool's name as its title, the shared data module and the main window
// created, and the message loop run until the window closes.
//
// Apart from the programs that ask for it, the controller is not looked for
// here: every window built on the utility base window asks for it when it is
// created.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kn {

class TForm;

// Makes the program's main window (owned by the caller of the factory).
using TMainWindowFactory = std::function<std::unique_ptr<TForm>()>;

// Runs the program of tool `tool`; the status of the message loop. With
// `start_controller` the controller is started, before the window is made,
// when the suite's lock shows that it is not running. A program with a
// second form that lives as long as it does (a dialog made once and shown
// again and again) gives `make_second_form`: it is made after the window
// and destroyed before it.
int RunUtilityProgram(int argc, char** argv, std::int32_t tool, const TMainWindowFactory& make_window,
                      bool start_controller = false, const TMainWindowFactory& make_second_form = {});

} // namespace kn
