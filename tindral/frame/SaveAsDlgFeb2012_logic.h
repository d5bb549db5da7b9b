// What the "Save As" export dialog decides without its window: the file
// filter, the caption and extension of a format, the default row and column
// texts, reading those texts, and the export settings its OK collects. The
// dialog itself is tindral/frame/SaveAsDlgFeb2012.h.
#pragma once

#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/grid_types.h"

#include <cstdint>
#include <vector>

namespace kn {

inline constexpr std::int32_t kSaveAsHelpContext = 1360;
// The filter index of "All files (*.*)" less 1: no format is written.
inline constexpr std::uint8_t kSaveAsAllFilesFormat = 5;

// "Text files ...|" to "All files (*.*)|*.*|", the list's own saved format
// fifth.
UnicodeString SaveAsFilterForListType(TKorvaneList list_type);
// "Save as .xml" and the like; ".txt" for plain text and for all files.
UnicodeString SaveAsCaptionForFormat(std::uint8_t format, TKorvaneList list_type);
// The name with its extension replaced by the format's (a name of spaces
// only stays as it is).
UnicodeString SaveAsFileNameForFormat(const UnicodeString& file_name, std::uint8_t format,
                                      TKorvaneList list_type);
// The format a chosen file's extension names; `fallback` when none does.
std::uint8_t SaveAsFormatOfFileName(const UnicodeString& file_name, TKorvaneList list_type,
                                    std::uint8_t fallback);

// "a", or "a-b".
UnicodeString SaveAsRangeText(std::int32_t a, std::int32_t b);
// "0", then ",1" up to ",n".
UnicodeString SaveAsHeaderRowsList(std::int32_t n);

// The grid being exported as the dialog counts it: columns with the number
// column, rows with the heading row.
struct TSaveAsGridShape {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t extra_headers = 0;
    TGridRect selection{};
    tool_type tool = tt_shell;
};

// The shape of a grid of that kind: the statistics grid counts its rows as
// columns and its columns as rows.
TSaveAsGridShape SaveAsShapeForGrid(std::int32_t columns, std::int32_t rows, TGrid_alternatives grid_kind,
                                    std::int32_t extra_headers, const TGridRect& selection, tool_type tool);
// Both "selection only" boxes are ticked when the selection spans rows.
bool SaveAsSelectionSpansRows(const TGridRect& selection);

// 1-based column numbers (1 the number column).
UnicodeString SaveAsDefaultColumnText(const TSaveAsGridShape& shape, bool selection_only,
                                      bool include_numbers);
// Grid row numbers (0 the heading row).
UnicodeString SaveAsDefaultRowText(const TSaveAsGridShape& shape, bool selection_only, bool include_headings);

// A row or column list read: the numbers less `offset`, or all of them when
// the list ends at `last_index` (outside the grams tool).
struct TSaveAsRange {
    std::vector<std::int32_t> wanted;
    bool all = false;
};
TSaveAsRange ParseRangeText(const UnicodeString& text, std::int32_t offset, std::int32_t last_index,
                            tool_type tool);

// TAB, or the first character of the trimmed separator text when
// "specify:" is chosen and it is not empty.
UnicodeString SaveAsSeparator(bool tab_chosen, const UnicodeString& separator_text);
// The trimmed name, in `initial_dir` when it names no folder; empty when it
// has no file part.
UnicodeString SaveAsFullFileName(const UnicodeString& typed, const UnicodeString& initial_dir);

// The dialog's controls at OK.
struct TSaveAsChoices {
    UnicodeString file_name;
    UnicodeString initial_dir;
    std::uint8_t format = as_txt;
    bool include_numbers = true;
    bool include_headings = true;
    bool separate_thousands = true;
    bool rows_selection_only = false;
    bool columns_selection_only = false;
    bool conc_columns_separated = false;
    bool tab_chosen = true;
    UnicodeString separator_text;
    UnicodeString row_text;
    UnicodeString column_text;
};

// Fills the settings as OK does (the file checks aside); for XML the
// headings box is cleared and the row text recomputed in `choices`.
void CollectSaveAsSettings(TSaveAsChoices& choices, const TSaveAsGridShape& shape,
                           TKNExportSettings& settings);

} // namespace kn
