// What the tool frame's grid commands decide without a window: lines per
// row, the answer to "Reduce Data", when the long loops report progress,
// the titles and notes of new columns and matches, and which Set column
// typing goes to next.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <optional>

namespace kn {

// Two lines more while below 10, two fewer while above 2.
std::int32_t GrownLinesPerRow(std::int32_t lines, bool grow);
// A whole number above 0 and below the count; none otherwise.
std::optional<std::int32_t> ReduceAnswer(const UnicodeString& text, std::int32_t count);
// The delete-to-end and reverse-deletion loops report at positions 255,
// 511 and every further 256th, with the share done in whole percent.
bool ReportsProgressAt(std::int32_t position);
UnicodeString ProgressPercentText(std::int32_t position, std::int32_t count);
// "Set n" or "relative entropy n" for the n-th such column.
UnicodeString NewColumnTitle(TKNColumnType kind, std::int32_t number);
// "function <title> computed- <when>".
UnicodeString ColumnComputedNote(const UnicodeString& title, const UnicodeString& when);
// "delete entries which match: match list items: 2 found" and the like.
UnicodeString MatchNote(Tmatch_action action, std::int32_t found);
// The Set column typing moves on to: the next, after the last the first.
std::int32_t NextSetColumn(std::int32_t current, std::int32_t count);

} // namespace kn
