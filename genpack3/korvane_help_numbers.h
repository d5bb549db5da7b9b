// Help page names for the help-context numbers that forms, controls and
// message dialogs carry.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn::Korvane_help_numbers {

// The help page for a help-context number: a page name, optionally followed by
// "#" and an anchor inside the page; "getting_started" for a number the table
// does not hold.
UnicodeString HelpFnameFromN(std::int32_t n);

} // namespace kn::Korvane_help_numbers
