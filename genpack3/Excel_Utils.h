// Spreadsheet column widths, sheet positions and number formats.
#pragma once

#include "genpack3/Excel_DLL_types.h"

#include <cstdint>

namespace kn {

// A cell position in a workbook.
struct TColRowAndSheet {
    std::int32_t Colnum = 0;
    std::int32_t RowNum = 0;
    std::int32_t Sheetnum = 0;
};

namespace Excel_utils {

// width / unit x 20, rounded half to even: a width in the spreadsheet's
// character units.
std::int32_t AColumnWidthInChars(float width, std::int32_t unit);
// The start of the next sheet (row 0, column -1); the sheet stays at 30.
TColRowAndSheet IncrementSheet(TColRowAndSheet position);
TColRowAndSheet ComputedExcelColAndsheet(TColRowAndSheet position);
// The built-in number format of the Office Open XML spreadsheet format.
std::int32_t DrawgridDataTypesToExcelFormat(TExcelDataTypes type);

} // namespace Excel_utils
} // namespace kn
