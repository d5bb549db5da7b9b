// What the tool frame's grid commands decide without a window: lines per
// row, the answer to "Reduce Data", when the long loops report progress,
// the titles and notes of new columns and matches, and which Set column
// typing goes to next.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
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

// What marking a row does. With marks already there, a row among the rows
// acted on (the marked rows, counted from 0) at place 1 clears them all, at
// place 2 loses its own mark, elsewhere nothing; any other row gets the
// first mark or a later one.
enum class TMarkStep { first_mark, later_mark, clear_all, clear_row, nothing };
TMarkStep MarkStepFor(bool list_has_marks, std::int32_t place_among_selected);
// Joining acts on lists of a lemmatisable type; in the zudedevancer only on
// its collocates.
bool JoinAllowed(tool_type tool, TKorvaneList list_type);
// Number-display commands 105 to 108: per cent (2), per thousand (3), per
// million (4) or the default (0); none for any other command.
std::optional<std::uint8_t> NumberDisplayOfCommand(std::int32_t tag);
// The grid row of a list row's view position below the heading rows.
std::int32_t BookmarkGridRow(std::int32_t view_position, std::int32_t header_rows);
// "show Filenames for row 3 only?"
UnicodeString ShowFilenamesQuestion(std::int32_t row_from_1);
// The text without the markup between "<" and ">", as a cell is spoken.
UnicodeString WithoutMarkup(const UnicodeString& text);
// "Language changed to <name>".
UnicodeString LanguageChangedNote(const UnicodeString& language_name);
// "hit 3 (row 12)".
UnicodeString SearchHitText(std::int32_t hit, std::int32_t row);

} // namespace kn
