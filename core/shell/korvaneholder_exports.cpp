// The holder's exports of one result list as text, XML, RTF or a workbook:
// the holder walks the rows and columns, the list turns each cell into the
// format's form.
#include "core/shell/korvaneholder.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "suite/rtf_writer.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kn {

namespace {

using sheetbridge::kMaxSheetColumns;
// Bounds for the merged title range, applied by StartAndDefineHeaderExcelFile to the last column
// of the export settings.
constexpr std::int32_t kMaxTitleColumns = 100;
constexpr std::int32_t kMinTitleColumns = 7;
constexpr std::int32_t kTitleRow = 1;
constexpr std::int32_t kAddedHeaderRow = 4;
constexpr std::int32_t kFirstTotalRow = 4;

// Calls cell(c, record) for each wanted column with a visible heading of
// each wanted row with cells, after row(r) (which may refuse the row);
// true when a row was taken.
bool ForEachExportedRow(TKNBaseLemmaMatchCapableList& list, const TKNExportSettings& settings,
                        const std::function<void(std::int32_t, std::vector<TGrid_data_rec>&)>& row) {
    // A list without headings yields no rows at all, and the false returned here keeps the text,
    // XML and RTF exports from writing a file.
    if (!list.GridHeadings())
        return false;
    bool any = false;
    const std::int32_t rows = list.TotalRowCount(list.BaseGridKindOf());
    // The upper bound is inclusive because row 0 holds the headings: a count of 5 gives six
    // passes, 0 to 5.
    for (std::int32_t r = 0; r <= rows; ++r) {
        if (!ExportRowWanted(settings, r))
            continue;
        std::vector<TGrid_data_rec> cells = list.EntryDetailsAsGridDataRecs(r);
        // A row without cells is passed over before the callback, so it leaves no blank line in a
        // text and no gap in a workbook.
        if (cells.empty())
            continue;
        // The heading row counts too, so an export whose only taken row is row 0 still returns
        // true.
        any = true;
        row(r, cells);
    }
    return any;
}

// The settings judge the column by its number and the cell's own heading judges its visibility;
// both must agree. ForEachExportedRow hands over whole rows, so that the index of a cell is still
// its column number when it reaches this test.
bool CellExported(const TKNExportSettings& settings, std::int32_t c, const TGrid_data_rec& cell) {
    return ExportColumnWanted(settings, c) && cell.GridHeading.heading_visible;
}

// Without column totals the title is program, version and list, so version 9 begins "Korvane Tools
// 9.0"; with totals it is the list followed by "(with column totals)".
UnicodeString ExcelTitle(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& opened) {
    const UnicodeString list_text = ListTypeAsString(aList.ListType());
    UnicodeString title =
        aList.ColumnTotalRowsToShow <= 0
            ? Format(u"%s %s",
                     {Format(u"%s %d.0", {UnicodeString(u"Korvane Tools"), KNVersionNumber}), list_text})
            : Format(u"%s (%s)", {list_text, UnicodeString(u"with column totals")});
    // The test keeps a result that has no file name from ending in an empty pair of brackets.
    if (!opened.empty())
        title += u" (" + opened + u")";
    return title;
}

void MergedHeaderRow(std::int32_t row, std::int32_t last_column, const UnicodeString& text,
                     std::int32_t format) {
    // A merged range shows the content of its top left cell, so the text goes into column 1 of the
    // row.
    sheetbridge::MergeCells(row, 1, row, last_column);
    sheetbridge::SetACellStringWithFormat(row, 1, text, format);
}

// The column statistics under the title, one sheet row per total row.
void ColumnTotalRows(TKNBaseLemmaMatchCapableList& aList, const TKNExportSettings& settings) {
    // A list without headings gives 0 columns, so the loops below write nothing.
    const std::int32_t columns =
        std::min(aList.GridHeadings() ? aList.GridHeadings()->Count() : 0, kMaxSheetColumns);
    for (std::int32_t b = 1; b <= aList.ColumnTotalRowsToShow; ++b) {
        // Total rows are numbered from 1 and start under the three title rows: b = 1 goes to sheet
        // row 4 and b = 3 to row 6. SaveListAsExcel relies on this when it sets ExcelHeaderRows to
        // 3 plus the number of totals.
        const std::int32_t row = b + 3;
        for (std::int32_t i = 0; i < columns; ++i) {
            // Later columns are still written at i + 1, so a skipped column leaves a gap rather
            // than shifting the totals to its left.
            if (!ExportColumnWanted(settings, i))
                continue;
            const TGrid_data_rec total = aList.GetColumnTotalDataForGrid(i, b);
            // Column 0 supplies the name of the statistic, which is put in the main word column as
            // a label. Other columns are written only if numerical.
            if (i == 0)
                sheetbridge::SetACellString(row, aList.MainWordColumn() + 1,
                                            total.word_details[dgso_main] + u": ");
            else if (total.GridHeading.numerical)
                sheetbridge::SetACellDoubleWithFormat(row, i + 1, total.n_and_disp.computed_value,
                                                      aList.excel_standard_2DecPLaces_format);
        }
    }
}

// The workbook sheet of the sheet index an export cell names: index 0 is
// sheet 1, later indexes get sheets added when first met.
std::int32_t DataSheet(std::vector<std::int32_t>& sheets, std::int32_t index) {
    // The position in the vector is the sheet index and the value is the workbook's own sheet
    // number. Starting from {1}, index 2 adds two sheets and returns the second. The index must
    // not be negative, as it is used unchecked below.
    while (static_cast<std::int32_t>(sheets.size()) <= index)
        sheets.push_back(sheetbridge::AddASheet());
    return sheets[static_cast<std::size_t>(index)];
}

} // namespace

// The whole text is collected in memory and written in one go at the end, so nothing touches the
// target file during the walk.
bool TKorvaneholder::SaveListAsTXT(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname) {
    CheckExportSettings();
    // Set before the walk, because the rows are read from the list there, and left set afterwards.
    aList.include_custom_strings_saving = true;
    UnicodeString text;
    const bool any =
        ForEachExportedRow(aList, ExportSettings, [&](std::int32_t r, std::vector<TGrid_data_rec>& cells) {
            // Every exported cell after the first gets its TAB, even after an
            // empty cell, so that each cell stays in its column.
            UnicodeString line;
            // A flag is used instead of testing for an empty line, since the first exported cell
            // may itself be empty: an empty cell followed by "x" must give TAB and "x". Columns
            // left out get no TAB.
            bool first = true;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                MyYieldProcess();
                const auto column = static_cast<std::int32_t>(c);
                if (!CellExported(ExportSettings, column, cells[c]))
                    continue;
                if (!first)
                    line += u'\t';
                line += aList.DoExportaCellToTXT(cells[c], r, column);
                first = false;
            }
            text += line + u"\r\n";
        });
    // When no row was taken the file is not written, so an existing one of that name stays as it
    // was.
    return any && SafeReplaceFile(fname, Utf16LeWithMark(text));
}

bool TKorvaneholder::SaveListAsXML(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname) {
    CheckExportSettings();
    // Both names are kept in variables because the closing tags at the end must repeat them
    // exactly.
    const UnicodeString tools = XMLNameOf(u"Korvane Tools", 0);
    const UnicodeString list_name = XMLNameOf(ListTypeAsString(aList.ListType()), 0);
    UnicodeString text = Angle_Bracketed(tools) + u"\r\n" + Angle_Bracketed(list_name) + u"\r\n";
    const bool any =
        ForEachExportedRow(aList, ExportSettings, [&](std::int32_t r, std::vector<TGrid_data_rec>& cells) {
            // Elements are named after the row of the list, not counted afresh: if row 1 is left
            // out, Row0 is followed by Row2.
            const UnicodeString row_name = u"Row" + IntToStr(r);
            text += u"\t" + Angle_Bracketed(row_name) + u"\r\n";
            for (std::size_t c = 0; c < cells.size(); ++c) {
                MyYieldProcess();
                const auto column = static_cast<std::int32_t>(c);
                if (CellExported(ExportSettings, column, cells[c]))
                    text += u"\t\t" + aList.DoExportaCellToXML(cells[c], r, column) + u"\r\n";
            }
            text += u"\t" + Angle_Bracketed(u"/" + row_name) + u"\r\n";
        });
    text += Angle_Bracketed(u"/" + list_name) + u"\r\n" + Angle_Bracketed(u"/" + tools);
    // The three leading bytes are the UTF-8 byte order mark, matching the encoding of the text
    // after it.
    return any && SafeReplaceFile(fname, "\xEF\xBB\xBF" + Utf16ToUtf8(TrimRight(text)));
}

bool TKorvaneholder::SaveListAsRTF(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname,
                                   TRtfWriter& RTFEdit) {
    CheckExportSettings();
    // Whatever the caller's writer held is dropped. Afterwards it holds this export, even when
    // saving failed or no row was taken.
    RTFEdit = TRtfWriter();
    RTFEdit.SetFontSize(12);
    RTFEdit.AddText(KorvaneControllerCaption() + u"\r\n" + ListTypeAsString(aList.ListType()) + u"\r\n" +
                    OpenedFilename + u"\r\n");
    const bool any =
        ForEachExportedRow(aList, ExportSettings, [&](std::int32_t r, std::vector<TGrid_data_rec>& cells) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                MyYieldProcess();
                const auto column = static_cast<std::int32_t>(c);
                // Here the list writes straight into the writer rather than returning a string,
                // and the paragraph added after the loop ends the row.
                if (CellExported(ExportSettings, column, cells[c]))
                    aList.DoExportaCellToRTF(cells[c], r, column, RTFEdit);
            }
            RTFEdit.AddParagraph();
        });
    return any && RTFEdit.SaveToFile(fname);
}

void TKorvaneholder::DoStartAnExcelFile(TExcel_job_task, TKNBaseLemmaMatchCapableList& aList) {
    // The workbook is started before the list defines its formats, which the header and cell calls
    // then use.
    sheetbridge::StartAnExcelFile(1);
    aList.DefineExcelFormats();
}

bool TKorvaneholder::DoCloseAnExcelfile(const UnicodeString& aFilename, std::int32_t) {
    // A name that stops at a folder, such as "out\", has no file part and is refused before any
    // saving is tried.
    if (aFilename.empty() || ExtractFileName(aFilename).empty())
        return false;
    const bool saved = sheetbridge::SaveAnExcelFile(aFilename);
    // The workbook is closed whether or not it was saved, and before the message about a failure
    // is shown.
    sheetbridge::CloseAnExcelFile();
    if (!saved)
        Kvane_error_dlgs_1::FailedToSave(aFilename);
    return saved;
}

void TKorvaneholder::StartAndDefineHeaderExcelFile(TKNBaseLemmaMatchCapableList& aList) {
    StartAndDefineHeaderExcelFile(aList, UnicodeString());
}

void TKorvaneholder::StartAndDefineHeaderExcelFile(TKNBaseLemmaMatchCapableList& aList,
                                                   const UnicodeString& added_header_str) {
    DoStartAnExcelFile(exc_saveas, aList);
    sheetbridge::SetAnActiveSheetname(1, u"Korvane " + ListTypeAsString(aList.ListType()));
    aList.DefineExcelFormats();
    // A last column of 3 gives 7, 40 stays 40 and 250 gives 100, so a narrow list still has room
    // for its title.
    const std::int32_t last_column =
        std::min(kMaxTitleColumns, std::max(kMinTitleColumns, ExportSettings.LastCol));
    MergedHeaderRow(kTitleRow, last_column, ExcelTitle(aList, OpenedFilename), aList.excel_header_format);
    if (!added_header_str.empty())
        MergedHeaderRow(kAddedHeaderRow, last_column, added_header_str, aList.excel_header_format);
    // The comment goes in row 4, or in row 5 when an added header has taken row 4.
    if (!ExportSettings.formatcomment.empty())
        sheetbridge::SetACellStringWithFormat(added_header_str.empty() ? kAddedHeaderRow
                                                                       : kAddedHeaderRow + 1,
                                              1, ExportSettings.formatcomment, aList.excel_header_format);
    ColumnTotalRows(aList, ExportSettings);
}

bool TKorvaneholder::SaveListAsExcel(TKNBaseLemmaMatchCapableList& aList, const UnicodeString& fname) {
    CheckExportSettings();
    // In this mode one concordance cell is spread over several sheet columns, one for each
    // position of the context span.
    const bool split =
        aList.ListType() == lt_zudedevance_list && ExportSettings.export_conc_columns_separated;
    StartAndDefineHeaderExcelFile(aList);
    aList.ExcelHeaderRows = 3 + aList.ColumnTotalRowsToShow;
    // Cleared for each workbook, so that flags set by an earlier export do not carry over.
    ExportSettings.done_first_plot_data = false;
    ExportSettings.done_first_timeline_data = false;
    std::int32_t extra = 0;
    if (split) {
        // The spans must be stored before the walk, because the heading loop below runs from
        // leftmost to rightmost.
        const Tdouble_colloc_span spans = CurrentContextSpans();
        ExportSettings.leftmost = static_cast<TZudedevance_span>(spans.leftmost);
        ExportSettings.rightmost = static_cast<TZudedevance_span>(spans.rightmost);
        extra = aList.GetExtraColsAndDefineXLColWidthsAndColFormats();
    }
    // Row 0, the headings, goes below the title rows, the column totals and
    // two blank rows.
    std::int32_t n = aList.ExcelHeaderRows + 2;
    // Kept outside the row callback, so that a sheet added for one row is found again by later
    // rows.
    std::vector<std::int32_t> data_sheets{1};
    // The result is not used: unlike the text exports, the workbook is saved with its title rows
    // even when no row was taken.
    ForEachExportedRow(aList, ExportSettings, [&](std::int32_t r, std::vector<TGrid_data_rec>& cells) {
        // The list turns the running row number into a sheet and a starting cell; the loop then
        // moves that cell to the right.
        TColRowAndSheet cell = aList.ExcelFileCell(n, TColRowAndSheet{});
        const std::int32_t sheet = DataSheet(data_sheets, cell.Sheetnum);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            MyYieldProcess();
            // Moved on before the filter, so a column that is not exported leaves its place empty
            // and the later ones stay aligned.
            ++cell.Colnum;
            const auto column = static_cast<std::int32_t>(c);
            if (!CellExported(ExportSettings, column, cells[c]))
                continue;
            // Plot and timeline cells leave sheet 1 active.
            sheetbridge::SetAnActiveSheet(sheet);
            const bool split_line = split && cells[c].GridHeading.alignment == conc_aligned;
            if (r == 0 && split_line) {
                // A span from 3 to 7 writes five headings and moves the column four times, ending
                // on the last one; the next cell then moves past it. Data rows write once and add
                // extra, so extra has to be 4 here for headings and data to line up.
                for (std::int32_t s = ExportSettings.leftmost; s <= ExportSettings.rightmost; ++s) {
                    aList.DoExportAHeadingCell(cell, ZudedevanceSpanStr(static_cast<std::uint8_t>(s)));
                    if (s < ExportSettings.rightmost)
                        ++cell.Colnum;
                }
            } else if (r == 0) {
                // The heading is formatted in a copy, which leaves the row's own cell as it was
                // read.
                TGrid_data_rec heading = cells[c];
                aList.FormatDataAsString(heading);
                aList.DoExportAHeadingCell(cell, RelevantAffixesOfStringData(heading));
            } else {
                aList.DoExportaCellToExcel(cell, cells[c], r, column);
                if (split_line)
                    cell.Colnum += extra;
            }
        }
        // Counted only for rows that were taken, so the sheet rows run on without gaps where list
        // rows were skipped.
        ++n;
    });
    const bool saved = sheetbridge::SaveAnExcelFile(fname);
    sheetbridge::CloseAnExcelFile();
    if (!saved)
        Kvane_error_dlgs_1::FailedToSave(fname);
    return saved;
}

} // namespace kn
