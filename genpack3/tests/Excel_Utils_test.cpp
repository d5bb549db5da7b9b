/*
 * Checks the spreadsheet export helpers that work on plain values: column widths, the step to the
 * next sheet, and number formats for cell types.
 */
#include "genpack3/Excel_Utils.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using namespace Excel_utils;

TEST(ExcelUtils, ColumnWidthsInCharacterUnitsRoundHalvesToEven) {
    struct Case {
        float width;
        std::int32_t unit;
        std::int32_t chars;
    };
    // The results fit width * 20 / unit: 1/8 gives 2.5 and rounds to 2, while 3/8 gives 7.5 and
    // rounds to 8.
    for (const Case& c : std::vector<Case>{{70, 7, 200}, {1, 8, 2}, {3, 8, 8}, {5, 8, 12}, {0, 8, 0}})
        EXPECT_EQ(AColumnWidthInChars(c.width, c.unit), c.chars) << c.width << "/" << c.unit;
}

TEST(ExcelUtils, TheNextSheetStartsAtRowZeroBeforeTheFirstColumnUpToSheetThirty) {
    const TColRowAndSheet next = IncrementSheet({5, 12, 4});
    EXPECT_EQ(next.Colnum, -1);
    EXPECT_EQ(next.RowNum, 0);
    EXPECT_EQ(next.Sheetnum, 5);
    // At sheet 30 the number stays put, yet column and row still start over.
    const TColRowAndSheet last = IncrementSheet({5, 12, 30});
    EXPECT_EQ(last.Colnum, -1);
    EXPECT_EQ(last.RowNum, 0);
    EXPECT_EQ(last.Sheetnum, 30);
    // Row 70000 is beyond 16 bits and must come back whole.
    const TColRowAndSheet same = ComputedExcelColAndsheet({3, 70000, 2});
    EXPECT_EQ(same.Colnum, 3);
    EXPECT_EQ(same.RowNum, 70000);
    EXPECT_EQ(same.Sheetnum, 2);
}

TEST(ExcelUtils, CellTypesMapToBuiltInNumberFormats) {
    // These are Excel's built-in format ids: 1 is "0", 2 is "0.00", 9 is "0%" and 0 is General.
    EXPECT_EQ(DrawgridDataTypesToExcelFormat(ex_integer), 1);
    EXPECT_EQ(DrawgridDataTypesToExcelFormat(ex_single), 2);
    EXPECT_EQ(DrawgridDataTypesToExcelFormat(ex_percent), 9);
    EXPECT_EQ(DrawgridDataTypesToExcelFormat(ex_string), 0);
}

} // namespace
} // namespace kn
