// The aligner window's rules that need no window: where the next
// unusual-line search starts, which row drags join lines, the number
// column's text, the name a merge suggests, the question before a line is
// cut, and what a saved file's extension or an export command stands for.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"
#include "tools/alignview/aligner_types.h"

#include <cstdint>
#include <optional>

namespace kn {

// The window's title while its document has no file of its own: a text
// just read, or languages just merged.
inline constexpr char16_t kUnsavedTitle[] = u"unsaved";

// The window's record of the last unusual line shown.
struct TViewerUnusualRec {
    std::int32_t currentLine = 0; // the line of the last unusual line shown
    bool tried = false;           // a search was made from the current place
    bool go_down_one = false;     // the search's advance flag, as it was
    bool change_effected = false; // a line operation was done since
};

// A line operation was carried out: the next search starts where the
// cursor is.
void NoteLineActionDone(TViewerUnusualRec& rec);
// "skip": the next search starts one line further down.
void NoteUnusualLineSkipped(TViewerUnusualRec& rec);
// The line an "unusual lines" press searches from, the cursor being on
// `current_line`: one further down after a search with no change since.
// The press itself counts as a search made.
std::int32_t UnusualSearchStartLine(TViewerUnusualRec& rec, std::int32_t current_line);
// The search stopped on `line`.
void NoteUnusualLineShown(TViewerUnusualRec& rec, std::int32_t line, bool advance);

// A row dragged within one grid: whether it may be dropped on `target_row`.
// Only a drag that began in the text column, onto the same language's
// neighbouring line, joins lines; a release over no row (-1) is refused.
bool RowDropAccepted(bool same_grid, std::int32_t drag_col, std::int32_t drag_row, std::int32_t target_row,
                     std::int32_t languages);
// A drop below the dragged row joins it with the line below.
inline bool RowDropJoinsDownwards(std::int32_t drag_row, std::int32_t target_row) {
    return target_row > drag_row;
}

// The number cell: the line number from 1 with thousands separators and the
// first letter of the language's name, "1,234 (E)".
UnicodeString NumberCellText(std::int32_t line_index, const UnicodeString& language_name);

// The name a merge suggests, without extension: the main file's name
// without extension, "+", the merged file's name without folder and
// extension.
UnicodeString MergedFileStem(const UnicodeString& main_file, const UnicodeString& merged_file);

// The question's object before a non-empty line is cut: the line's first
// 50 characters, with an ellipsis when it was longer.
UnicodeString LineStartingExcerpt(const UnicodeString& line);

// The main list type a saved file's extension gives: ".vwr" 29, ".ali" 21,
// anything else 22.
TKorvaneList ListTypeOfSavedName(const UnicodeString& file_name);

// The export format of a save-as command (2, 24, 28, 184), none for any
// other Tag.
std::optional<TSave_as_format> SaveAsFormatOfTag(std::int32_t tag);
// The grid writes only text and rich text.
inline bool GridWritesFormat(TSave_as_format format) {
    return format == as_txt || format == as_RTF;
}

} // namespace kn
