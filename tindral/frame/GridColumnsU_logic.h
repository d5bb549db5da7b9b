// What the "Columns: Layout & Format" dialog decides without its window:
// the calculator's bracket checks and inserts, screen widths in inches or
// centimetres, visibility thresholds, moving headings, the Set columns that
// may be deleted and whether the working headings changed. The dialog is
// tindral/frame/GridColumnsU.h.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

inline constexpr std::int32_t kColumnsLayoutHelpContext = 1320;
inline constexpr std::int32_t kColumnsComputeHelpContext = 1270;
// A minimum at or below this has no threshold.
inline constexpr float kNoThreshold = kNoHeadingMinimum;

// "(" and "[" count one up, ")" and "]" one down; 0 when they match.
std::int32_t BracketBalance(const UnicodeString& expression);
// Brackets round each multiplication or division that follows an addition
// or subtraction outside brackets: "2 + 3 * 4" becomes "2 +( 3 * 4)".
UnicodeString WithPrecedenceBrackets(const UnicodeString& expression);

// What the calculator puts in the expression box: a standard function (by
// its index in "Standard"), a numeric column, a column's value in one row,
// and a keypad key (0 to 9 the digits, then ".", "+", "-", "*", "/", "(",
// ")").
UnicodeString StandardFunctionInsert(int index);
UnicodeString ColumnInsert(const UnicodeString& column, bool cumulative);
UnicodeString AbsoluteRowInsert(const UnicodeString& column, std::int32_t row);
UnicodeString KeypadInsert(int key);
inline constexpr int kKeypadKeys = 17;
// The text with " item " put at the cursor (a selection is replaced); the
// cursor ends after it.
UnicodeString InsertCalculatorItem(const UnicodeString& text, std::size_t& cursor, std::size_t selected,
                                   const UnicodeString& item, bool with_spaces = true);

// A screen width in the units shown: inches with 2 decimals, centimetres
// with 1, always positive.
UnicodeString ScreenWidthText(std::int32_t pixel_width96, std::int32_t pixels_per_inch,
                              TScreenMeasurementUnits units);
std::int32_t PixelsOfScreenWidth(double width, std::int32_t pixels_per_inch, TScreenMeasurementUnits units);
// The number shown after switching units.
double ConvertedScreenWidth(double width, TScreenMeasurementUnits to);

// "-999999.0" with the user's decimal separator.
UnicodeString NoThresholdText();
// The no-threshold text, "0.0", then 0.1 down to a one in the thirteenth
// decimal place.
std::vector<UnicodeString> ThresholdItems();
// The minimum with 3 significant digits, or the no-threshold text.
UnicodeString ThresholdText(float minimum);

// The first data heading at `index` moves one place up or down by trading
// places with its neighbour; the number column (0) never moves and nothing
// moves into it. The new index, or -1 when nothing moved.
std::int32_t MoveHeading(TGrid_header_array& headings, std::int32_t index, bool up);
// Each heading whose alignment is one of the three plain ones takes the
// button's: 1 left, 0 centre, 2 right.
void AlignHeadings(TGrid_header_array& headings, const std::vector<std::int32_t>& selected,
                   std::uint8_t alignment);

// The Set columns that may be deleted: the extra Set columns, each with
// its heading index.
struct TDeletableSetColumn {
    std::int32_t heading_index = 0;
    UnicodeString heading;
};
std::vector<TDeletableSetColumn> DeletableSetColumns(const TGrid_header_array& headings);

// Different lengths, or a record whose stored bytes or texts differ.
bool HeadingsChanged(const TGrid_header_array& previous, const TGrid_header_array& current);

} // namespace kn
