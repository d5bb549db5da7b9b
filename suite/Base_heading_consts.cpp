/*
 * Turns a heading text number into its text or hint by searching the heading tables on each call.
 */
#include "suite/Base_heading_consts.h"

#include "suite/Base_heading_tables.h"

namespace kn::Base_heading_consts {

UnicodeString HStringFromN(std::int32_t n) {
    const bool hint = n >= kHintOffset;
    const std::int32_t number = hint ? n - kHintOffset : n;
    for (const auto& table : Base_heading_tables::Tables()) {
        // The first table whose row range holds the number wins: 1102 is column 102 of the first
        // table, which has only 9 rows, then column 2 of the second, "Freq."; 33870 gives that
        // row's hint.
        const std::int32_t column = number - table.first_number;
        if (column >= 0 && column < static_cast<std::int32_t>(table.rows.size())) {
            const auto& row = table.rows[static_cast<size_t>(column)];
            return hint ? row.hint : row.text;
        }
    }
    return {};
}

} // namespace kn::Base_heading_consts
