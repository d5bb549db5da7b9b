// The test driver's script: one user action a line, read into steps that
// the driver (test_driver.h) plays in a running program.
//
// Steps, one a line (blank lines and lines beginning with "#" are skipped):
//   menu <tag>                          clicks the first menu item with that Tag
//   type <control> <text>               types the text into the control found
//                                       by object name or caption
//   press <caption>                     presses the button of that caption (or
//                                       object name)
//   enter <control>                     presses Enter in the box found by
//                                       object name or caption
//   wait-status <panel> <text> <secs>   waits until the main window's status
//                                       panel shows exactly the text
//   wait-label <control> <text> <secs>  waits until the label found by object
//                                       name shows exactly the text
//   wait-button <caption> <secs>        waits until a button of that caption (or
//                                       object name) shows and is enabled, as
//                                       when another program's answer arrives
//   wait-file <path> <secs>             waits until the file exists, as when
//                                       the test, acting at the desktop's
//                                       keyboard, has done its part
//   grab <png>                          saves a picture of the main window
//   page <caption>                      shows the pager page of that caption
//   select <control> <text>             waits (20 seconds at most) until the
//                                       list (a list box, or a report list by
//                                       its first column) shows the row of
//                                       that text, then
//                                       selects it as a click does
//   close                               closes the main window
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

enum class TDriverStepKind : std::uint8_t {
    menu,
    type,
    enter,
    press,
    wait_status,
    wait_label,
    wait_button,
    wait_file,
    grab,
    close,
    page,
    select
};

struct TDriverStep {
    TDriverStepKind kind = TDriverStepKind::close;
    // The menu Tag or the status panel.
    std::int32_t number = 0;
    // The control, the button's or page's caption or the picture file.
    UnicodeString target;
    // The typed text, the awaited panel text or the row to select.
    UnicodeString text;
    double seconds = 0;
    // The line as written, for the transcript.
    std::string line;
};

// False with `error` naming the line that is no step.
bool ParseTestDriverScript(std::string_view text, std::vector<TDriverStep>& steps, std::string& error);

} // namespace kn
