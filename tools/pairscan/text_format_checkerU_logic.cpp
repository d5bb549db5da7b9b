/*
 * Turns text lines and the two chosen numbers into the cells, colours and captions of the chooser
 * dialog. The functions keep no state between calls, so they can be tested without a window.
 * Columns count from 1, and the second chosen column is always column + 1, in the colour test as
 * well as in the label.
 */
#include "tools/pairscan/text_format_checkerU_logic.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn {

TPreviewCells PreviewCells(const TStringList& lines) {
    TPreviewCells cells;
    const std::int32_t shown = std::min(kPreviewLines, lines.Count());
    for (std::int32_t i = 0; i < shown; ++i) {
        const UnicodeString line = Trim(lines.Strings(i));
        std::vector<UnicodeString> row;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find(u'\t', start)) != UnicodeString::npos; start = tab + 1)
            row.push_back(line.substr(start, tab - start));
        // The rest after the last tab is added even when empty, so an empty line still gives one
        // cell. For "x", tab, "y" the loop adds "x" and this line "y".
        row.push_back(line.substr(start));
        cells.columns = std::max(cells.columns, static_cast<std::int32_t>(row.size()));
        cells.rows.push_back(std::move(row));
    }
    return cells;
}

std::uint32_t ChooserCellColour(std::int32_t k, std::int32_t j, std::int32_t column, std::int32_t row) {
    return column <= k && k <= column + 1 && j >= row ? kChosenCellColour : kOtherCellColour;
}

UnicodeString ColumnRangeLabel(std::int32_t column) {
    return Trim(GeneralRuntime2Const::KNAnd() + Format(u"%d", {column + 1}));
}

UnicodeString PreviewProblemText(const UnicodeString& file_name, std::int32_t column_range_allowed) {
    // The range is tested first, so with both problems present the text speaks of the range.
    if (column_range_allowed == 0)
        return u"Must set column range";
    return u"\"" + file_name + u"\" not found";
}

} // namespace kn
