#pragma once

// The state the controller's window tests start from: a widget application,
// the controller as the current tool, the shared record with its defaults
// and no shell window recorded yet.

#include "genpack1/my_types_mini.h"
#include "platform/testing/qt_application.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"

namespace kn::test_support {

inline void StartControllerWindowTestState() {
    TestWidgetApplication("korvane_tests");
    current_tool_var = tt_shell;
    SetupSharedbufSharing();
    SetAllDefaults();
    SetShellWnd(0);
}

} // namespace kn::test_support
