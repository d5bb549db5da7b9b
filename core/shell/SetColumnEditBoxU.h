// What the set-column edit box decides without its window: where its
// history is kept and which keys close it. The box itself is
// core/shell/ui/SetColumnEditBoxU_ui.h.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

inline constexpr int32_t kSetColumnEditHelpContext = 1950;

// The settings file of the box (its entry history): "set_history.txt" in
// the user's read-write folder.
UnicodeString SetColumnEditIniName();

// Enter and "+" accept the entry.
bool SetColumnEditKeyAccepts(char16_t key);

} // namespace kn
