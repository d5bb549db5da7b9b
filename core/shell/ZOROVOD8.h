// Start-up of the shared settings record: every program opens it while it
// starts, and the controller fills it with defaults when it is the first.
#pragma once

namespace kn {

// Opens the record for the program whose tool number current_tool_var holds:
// the controller (16) fills the defaults when no controller window is
// registered yet, every other program takes the record as it finds it. Then
// names the run log and installs the standard yield handler.
void SetUpSharedRecord();

// Takes the tool number from the program's file name, then SetUpSharedRecord.
// Logs "quit ZOROVOD8" when the program ends.
void StartZOROVOD8();

} // namespace kn
