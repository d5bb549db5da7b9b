/*
 * Converts column widths, moves a cell position to the next sheet and maps data types to number
 * format codes. The functions keep no state, and positions are passed and returned by value.
 */
#include "genpack3/Excel_Utils.h"

#include <cmath>

namespace kn::Excel_utils {

namespace {
constexpr std::int32_t kLastSheet = 30;
constexpr double kCharUnitsPerUnit = 20.0;
} // namespace

std::int32_t AColumnWidthInChars(float width, std::int32_t unit) {
    // Avoids a division by zero. Otherwise width 1 with unit 8 gives 2.5, rounded to 2, and width
    // 3 gives 7.5, rounded to 8.
    if (unit == 0)
        return 0;
    // std::nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(width) / unit * kCharUnitsPerUnit));
}

TColRowAndSheet IncrementSheet(TColRowAndSheet position) {
    position.RowNum = 0;
    // One step of the column from here reaches column 0.
    position.Colnum = -1;
    if (position.Sheetnum < kLastSheet)
        ++position.Sheetnum;
    return position;
}

TColRowAndSheet ComputedExcelColAndsheet(TColRowAndSheet position) {
    return position;
}

std::int32_t DrawgridDataTypesToExcelFormat(TExcelDataTypes type) {
    switch (type) {
    case ex_integer:
        return 1;
    case ex_single:
        return 2;
    case ex_percent:
        return 9;
    default:
        return 0;
    }
}

} // namespace kn::Excel_utils
