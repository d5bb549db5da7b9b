// The keyboard page's two lists: the installed keyboard layouts, with the
// chosen one ticked, and the dead-key table with the names of its keys.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/ui/qt/std_controls.h"

namespace kn {

// Keyboards: one row per installed layout (at most kMostKeyboardLayouts),
// sorted by language name, each "<name> (%.4x, %.4x)" with the high and the
// low 16 bits of the layout handle, " Ext." added when that text is already
// a row; the handle is the row's object. The rows of the chosen layout (the
// shared settings' keyboard choice, else the current layout) are ticked and
// selected.
// Dead keys: one row per entry of the edit controls' dead-key table (its
// default entries when it is empty), `row_format` filled with the entry's
// dead character, the dead character's name, its auxiliary and its base
// character ("´ (Acute Accent):  é then e" from "%s (%s):  %s then %s").
void FillKeyboardAndDeadKeyLists(TCheckListBox& keyboards, const UnicodeString& row_format,
                                 TListBox& dead_keys);

} // namespace kn
