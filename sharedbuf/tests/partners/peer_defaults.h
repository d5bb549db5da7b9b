// Peer commands for the factory defaults, and the start-up rule of a
// controller that decides whether to fill them.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/tests/partners/peer_commands.h"

namespace kn::peer {

inline void RegisterDefaultsPeerCommands(Commands& commands) {
    commands.Add("SetAllDefaults", [](const Args&) {
        SetAllDefaults();
        return std::string("done");
    });
    // A program's start-up: the controller (tool 16) fills the defaults when
    // no controller window is registered, then registers a window of its own.
    // Answers "defaults" or "as found".
    commands.Add("ControllerStart", [](const Args&) {
        if (current_tool_var != tt_shell || GetShellWnd() != 0)
            return std::string("as found");
        SetAllDefaults();
        SetShellWnd(AllocateHWnd([](TMessage&) {}));
        return std::string("defaults");
    });
}

} // namespace kn::peer
