// What the columns-and-rows dialog shows, without its window: the preview
// cells of a file's first lines, which cells are painted as chosen, and the
// texts of its labels and error box.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The most lines the preview shows.
inline constexpr std::int32_t kPreviewLines = 21;

// Rows of cells: each of the first lines, trimmed, cut at its TABs (a line
// without one stands whole in its first cell).
struct TPreviewCells {
    std::vector<std::vector<UnicodeString>> rows;
    // The most cells of a row; at least 1.
    std::int32_t columns = 1;
};
TPreviewCells PreviewCells(const TStringList& lines);

inline constexpr std::uint32_t kChosenCellColour = 0xFFFFFF;
inline constexpr std::uint32_t kOtherCellColour = 0x808080;
// Grid column k and row j (from 1) are chosen when they lie in the word or
// the frequency column (C and C + 1) from row R on.
std::uint32_t ChooserCellColour(std::int32_t k, std::int32_t j, std::int32_t column, std::int32_t row);

// The label beside the column spin: "and" with the frequency column.
UnicodeString ColumnRangeLabel(std::int32_t column);

// The error box's text when the preview cannot be loaded: the file is
// missing, or the caller set no column range.
UnicodeString PreviewProblemText(const UnicodeString& file_name, std::int32_t column_range_allowed);

} // namespace kn
