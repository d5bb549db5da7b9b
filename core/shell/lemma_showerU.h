// The lemma viewer's cells and sort: each line shown is split into two
// columns by the treatment the caller chose, aligned as numbers or as text,
// and sorted by its text or by the integer in its object slot. Printing
// goes to the tool frame's print preview through a hook. The window is
// core/shell/ui/lemma_showerU_ui.h.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn {

inline constexpr int32_t kLemmaShowerHelpContext = 2790;

// The cell of column c and row r: the first text of line r in column 0,
// the second in any other column, empty beyond the lines; every cell in the
// text colour.
TStringColourAndAlignment LemmaShowerCell(const TStringList& lines, TStringParseTreatment treatment,
                                          int32_t c, int32_t r, TColor text_colour);

// Column 0 sorts by the lines' texts; any other column by their object
// integers, ties by the texts; descending when not ascending.
void SortLemmaShowerLines(TStringList& lines, int32_t column, bool ascending);

// The tool frame's print preview of a text under a title.
using TPreviewAndPrintTextHook = std::function<void(const UnicodeString& title, const UnicodeString& text)>;
// nullptr: printing only notes in the run log that there is no preview.
void SetPreviewAndPrintTextHook(TPreviewAndPrintTextHook hook);
void PreviewAndPrintText(const UnicodeString& title, const UnicodeString& text);

} // namespace kn
