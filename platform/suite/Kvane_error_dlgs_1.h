// Message dialogs of the suite's first dialog unit. The routines come with
// the parts of the suite that show them; this unit only gives them a home.
#pragma once

namespace kn::Kvane_error_dlgs_1 {} // namespace kn::Kvane_error_dlgs_1
