// Spreadsheet output of the result-list exports.
//
// One workbook is open at a time, with a current (active) sheet; rows and
// columns count from 1. Cells, formats, column widths and merged ranges are
// kept in memory and written as an ".xlsx" file by SaveAnExcelFile. A name
// ending ".xls" is written as ".xlsx", since only that format is written.
//
// Sheet names follow the spreadsheet's rules: the characters []:*?/\ and
// a leading or trailing apostrophe are dropped, the name is cut to 31
// characters, and a name already taken by another sheet (letter case aside)
// gets " (2)", " (3)"... so that every name is unique.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn::sheetbridge {

// The rows of one sheet (rows past it are refused by the cell setters).
inline constexpr int kMaxSheetRows = 1048576;
// The columns of one sheet.
inline constexpr int kMaxSheetColumns = 16384;

// Starts a new workbook with the given number of sheets (at least one),
// dropping any workbook still open. Sheet 1 is active.
void StartAnExcelFile(int sheets = 1);
bool ExcelFileAssigned();
// Drops the workbook without writing it.
void CloseAnExcelFile();
// Writes the workbook; false when none is open or the file cannot be written,
// in which case an existing file of that name is left as it was.
// `written_name` receives the name actually written.
bool SaveAnExcelFile(const UnicodeString& file_name, UnicodeString* written_name = nullptr);

// Adds a sheet at the end and returns its number (0 without a workbook).
// The active sheet stays as it was.
int AddASheet();
int ExcelSheetCount();
bool SetAnActiveSheet(int n);
bool SetAnActiveSheetname(const UnicodeString& name);
bool SetAnActiveSheetname(int n, const UnicodeString& name);
// The name sheet n has now ("" when there is no such sheet).
UnicodeString ExcelSheetName(int n);

// Alignment codes of a defined format.
inline constexpr int kAlignGeneral = 0;
inline constexpr int kAlignCentre = 1;
inline constexpr int kAlignRight = 2;

// Defines a cell format and returns its number: 0 for the first format of
// the workbook, then 1, 2... in definition order; -1 without a workbook.
// Colours are the suite's colours (blue in the high byte); a colour that is
// not an RGB value (clNone, system colours) leaves the default. The other
// arguments are taken for the callers' sake and have no effect here.
int DefinedFormatNum0Based(int font, const UnicodeString& number_format, int alignment,
                           bool colour_from_style, int unused1, int unused2, int unused_mask,
                           TColor background, TColor text_colour, int unused3);
bool FormatACellDefinedFormatNum(int row, int column, int format);

// Cell setters of the active sheet; false without a workbook, for a cell
// outside the sheet or for an undefined format. A text longer than a cell
// holds (32,767 characters) is cut.
bool SetACellString(int row, int column, const UnicodeString& text);
bool SetACellStringWithFormat(int row, int column, const UnicodeString& text, int format);
// A text with inline markup: segments <font color = "#rrggbb">...</font>
// take that text colour, segments <b>...</b> are bold; &lt; &gt; &amp; and
// &quot; stand for themselves.
bool SetACellHTMLString(int row, int column, const UnicodeString& html);
bool SetACellHTMLStringWithFormat(int row, int column, const UnicodeString& html, int format);
bool SetACellInt(int row, int column, std::int64_t value);
bool SetACellIntWithFormat(int row, int column, std::int64_t value, int format);
bool SetACellDouble(int row, int column, double value);
bool SetACellDoubleWithFormat(int row, int column, double value, int format);

bool SetAColumnWidthInChars(int column, double width);
// Merges the range; the last argument is taken for the callers' sake.
bool MergeCells(int first_row, int first_column, int last_row, int last_column, int unused = -1);

// One piece of a marked-up text: its characters, when has_colour their
// colour as 0xRRGGBB, and whether they are bold.
struct TRichSegment {
    UnicodeString text;
    bool has_colour = false;
    std::uint32_t rgb = 0;
    bool bold = false;
    bool operator==(const TRichSegment&) const = default;
};
// Splits a marked-up text into its segments, dropping empty ones. Markup it
// does not know is kept as text.
std::vector<TRichSegment> ParseFontMarkup(const UnicodeString& html);

} // namespace kn::sheetbridge
