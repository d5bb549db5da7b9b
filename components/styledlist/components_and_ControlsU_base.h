// Unpacking the window messages that the programs of the suite send each
// other: the controller's commands to a tool window and a tool's notices to
// the controller. wParam holds the command code in its low 16 bits and the
// sender's tool number in bits 16 to 23; lParam holds the sender's window or
// a value. Unpacking also marks the message as handled (result 0).
//
// The walks over a form's components live in the window layer beside this.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"

namespace kn {

// code, calling tool, and the sender's window as the absolute value of lParam.
my_message_type MessageFromCallingProgram(TMessage& msg);
// code, calling tool, and lParam unchanged as `additional`.
my_extra_message_type MessageExtraFromCallingProgram(TMessage& msg);

} // namespace kn
