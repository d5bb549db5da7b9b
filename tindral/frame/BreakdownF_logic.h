// What the "Breakdown" dialog and its counting routine do without a window:
// reading the searches, tallying the matching rows by the values of a
// breakdown column and over a cumulative column, and writing the report.
// The dialog is tindral/frame/BreakdownF.h.
#pragma once

#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

class TKNBaseLemmaMatchCapableList;

// The zudedevance column of file names, which the breakdown by files uses.
inline constexpr std::int32_t kBreakdownFilesColumn = 13;

// The help topic of the dialog in the running tool.
std::int32_t BreakdownHelpContext(tool_type tool);
// As many "0" as the decimals.
UnicodeString DecimalPlacesString(std::int32_t decimals);
// The trimmed text's non-empty lines.
std::vector<UnicodeString> BreakdownSearchesOf(const UnicodeString& text);
// The entry of the breakdown list to select for a breakdown by files: the
// one of column 13, when the list holds more than 13 entries; else -1.
std::int32_t BreakdownToFilesEntry(const std::vector<std::int32_t>& entry_columns);
// "Breakdown: Search within <heading> column data".
UnicodeString BreakdownCaption(const UnicodeString& search_heading);

// The rows of a list as the tally reads them. `breakdown_value` and
// `cumulative_value` are needed only when their part is on.
struct TBreakdownRows {
    std::int32_t count = 0;
    std::function<bool(std::int32_t row)> deleted;
    std::function<UnicodeString(std::int32_t row)> breakdown_value;
    std::function<double(std::int32_t row)> cumulative_value;
};

// Fills the arrays for the searches' matching rows (one list per search).
// Deleted rows count nowhere. The breakdown values come most frequent
// first over all rows; each search has an entry for every value.
void TallyBreakdown(const std::vector<std::vector<std::int32_t>>& matching, const TBreakdownRows& rows,
                    bool breakdown_on, bool cumulative_on, TSummaryArrays& arrays);

// The counting routine the dialog calls: the rows whose search column holds
// a search, tallied as above. Column numbers are -1 when not chosen.
void BreakdownSummaryStats(TKNBaseLemmaMatchCapableList& list, bool cumulative_on, TSummaryArrays& arrays,
                           const std::vector<UnicodeString>& searches, std::int32_t breakdown_column,
                           std::int32_t cumulative_column, std::int32_t search_column, bool breakdown_on);

struct TBreakdownReport {
    std::vector<UnicodeString> searches;
    bool breakdown_on = false;
    bool cumulative_on = false;
    UnicodeString breakdown_heading;
    // A breakdown by the file names of a zudedevance counts the files.
    bool files_line = false;
};
// The report's lines; `stop` is asked before each search.
std::vector<UnicodeString> BreakdownReportLines(const TBreakdownReport& report, const TSummaryArrays& arrays,
                                                const std::function<bool()>& stop = {});

} // namespace kn
