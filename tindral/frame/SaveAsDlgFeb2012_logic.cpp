/*
 * Turns the choices of an export dialog into texts and settings, through free functions that keep
 * no state between calls. A grid's counts are first put into a shape; from it come default row and
 * column lists, and such texts are read back into numbers when the settings are collected. Column
 * texts count from 1 and lose 1 on reading, while row texts already hold grid row numbers.
 */
#include "tindral/frame/SaveAsDlgFeb2012_logic.h"

#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"

#include <utility>

namespace kn {

UnicodeString SaveAsFilterForListType(TKorvaneList list_type) {
    const UnicodeString ext = DotlessDefaultExtFromListType(list_type);
    return UnicodeString(u"Text files (*.txt)|*.txt|XML files (*.xml)|*.xml|Excel spreadsheets (*.xls, "
                         u"*.xlsx)|*.xls;*.xlsx|RTF files (*.rtf)|*.rtf|") +
           Format(u"%s files (*.%s)|*.%s|", {ListSignature(list_type), ext, ext}) + u"All files (*.*)|*.*|";
}

UnicodeString SaveAsCaptionForFormat(std::uint8_t format, TKorvaneList list_type) {
    UnicodeString ext = u".txt";
    switch (format) {
    case as_xml:
        ext = u".xml";
        break;
    case as_Excel_spreadsheet:
        // Spreadsheets are written as ".xlsx": the caption names what is written.
        ext = u".xlsx";
        break;
    case as_RTF:
        ext = u".rtf";
        break;
    case as_default_for_list:
        ext = DotlessDefaultExtFromListType(list_type);
        break;
    default:
        break;
    }
    return Format(u"Save as %s", {ext});
}

UnicodeString SaveAsFileNameForFormat(const UnicodeString& file_name, std::uint8_t format,
                                      TKorvaneList list_type) {
    // A blank name goes back untouched, since changing the extension of an empty name would leave
    // a bare ".txt" as the file name.
    if (Trim(file_name).empty())
        return file_name;
    return ChangeFileExt(file_name,
                         DefaultExtFromSaveASFormat(static_cast<TSave_as_format>(format), list_type));
}

std::uint8_t SaveAsFormatOfFileName(const UnicodeString& file_name, TKorvaneList list_type,
                                    std::uint8_t fallback) {
    // The fixed extensions are tested before the list's own, so a list whose own extension is
    // ".txt" gives as_txt. Both sides are lowered, so "A.XLSX" counts as a spreadsheet.
    const UnicodeString ext = LowerCase(ExtractFileExt(file_name));
    if (ext.empty())
        return fallback;
    if (ext == u".txt")
        return as_txt;
    if (ext == u".xml")
        return as_xml;
    if (ext == u".xls" || ext == u".xlsx")
        return as_Excel_spreadsheet;
    if (ext == u".rtf")
        return as_RTF;
    if (ext == LowerCase(DefaultExtFromListType(list_type)))
        return as_default_for_list;
    return fallback;
}

UnicodeString SaveAsRangeText(std::int32_t a, std::int32_t b) {
    return a == b ? IntToStr(a) : Format(u"%d-%d", {a, b});
}

UnicodeString SaveAsHeaderRowsList(std::int32_t n) {
    UnicodeString text = u"0";
    for (std::int32_t i = 1; i <= n; ++i)
        text += u"," + IntToStr(i);
    return text;
}

TSaveAsGridShape SaveAsShapeForGrid(std::int32_t columns, std::int32_t rows, TGrid_alternatives grid_kind,
                                    std::int32_t extra_headers, const TGridRect& selection, tool_type tool) {
    TSaveAsGridShape shape;
    shape.columns = columns;
    shape.rows = rows;
    // After the swap the text functions need no special case for statistics: 5 columns and 40 rows
    // become 40 columns and 5 rows.
    if (grid_kind == grid_statistics)
        std::swap(shape.columns, shape.rows);
    shape.extra_headers = extra_headers;
    shape.selection = selection;
    shape.tool = tool;
    return shape;
}

bool SaveAsSelectionSpansRows(const TGridRect& selection) {
    return selection.Top < selection.Bottom;
}

UnicodeString SaveAsDefaultColumnText(const TSaveAsGridShape& shape, bool selection_only,
                                      bool include_numbers) {
    if (selection_only) {
        // Selected columns count from 0, the text from 1: columns 2 to 4 become "3-5", or "1,3-5"
        // with the number column in front.
        const UnicodeString range = SaveAsRangeText(shape.selection.Left + 1, shape.selection.Right + 1);
        return include_numbers ? u"1," + range : range;
    }
    if (include_numbers)
        return shape.columns == 2 ? UnicodeString(u"1,2") : Format(u"1,2-%d", {shape.columns});
    // Without numbers the list starts at 2 to skip the number column, except for tt_KNconcgram,
    // which keeps column 1.
    return SaveAsRangeText(shape.tool == tt_KNconcgram ? 1 : 2, shape.columns);
}

UnicodeString SaveAsDefaultRowText(const TSaveAsGridShape& shape, bool selection_only,
                                   bool include_headings) {
    if (selection_only) {
        // No 1 is added here, because row texts use grid row numbers: with one extra header, rows
        // 5 to 9 give "0,1,5-9".
        const UnicodeString range = SaveAsRangeText(shape.selection.Top, shape.selection.Bottom);
        return include_headings ? SaveAsHeaderRowsList(shape.extra_headers) + u"," + range : range;
    }
    // Data starts below the heading and the extra headers, and shape.rows counts the heading too.
    // With 10 rows and one extra header the text is "0,1,2-9", or "2-9" without headings.
    const std::int32_t first = shape.extra_headers + 1;
    const std::int32_t last = shape.rows - 1;
    if (!include_headings)
        return SaveAsRangeText(first, last);
    const UnicodeString tail = first == last ? Format(u",%d", {last}) : Format(u",%d-%d", {first, last});
    return SaveAsHeaderRowsList(shape.extra_headers) + tail;
}

// An empty list has two meanings that `all` tells apart: true for the whole grid, false when no
// numbers were read. For six columns the caller passes offset 1 and last_index 5, so a text ending
// in 6 means all columns.
TSaveAsRange ParseRangeText(const UnicodeString& text, std::int32_t offset, std::int32_t last_index,
                            tool_type tool) {
    TSaveAsRange range;
    range.wanted = HumanAbbreviatedNumberListStringAsIntegers(text, offset);
    // Only the last number is compared: a list ending at the last row or
    // column stands for all of them.
    if (!range.wanted.empty() && range.wanted.back() == last_index && tool != tt_KNconcgram) {
        range.wanted.clear();
        range.all = true;
    }
    return range;
}

UnicodeString SaveAsSeparator(bool tab_chosen, const UnicodeString& separator_text) {
    // Trimming makes a typed space count as nothing, so it gives a tab.
    const UnicodeString text = Trim(separator_text);
    if (tab_chosen || text.empty())
        return u"\t";
    return text.substr(0, 1);
}

UnicodeString SaveAsFullFileName(const UnicodeString& typed, const UnicodeString& initial_dir) {
    // A name that ends in a folder delimiter has no file part and gives an empty result. A name
    // with its own folder ignores initial_dir.
    const UnicodeString name = Trim(typed);
    if (name.empty() || ExtractFileName(name).empty())
        return {};
    if (!ExtractFilePath(name).empty() || initial_dir.empty())
        return name;
    return IncludeTrailingPathDelimiter(initial_dir) + name;
}

void CollectSaveAsSettings(TSaveAsChoices& choices, const TSaveAsGridShape& shape,
                           TKNExportSettings& settings) {
    settings.full_filename = SaveAsFullFileName(choices.file_name, choices.initial_dir);
    settings.FilterFormat = static_cast<TSave_as_format>(choices.format);

    const TSaveAsRange rows = ParseRangeText(choices.row_text, 0, shape.rows - 1, shape.tool);
    settings.Export_Rows_wanted = rows.wanted;
    settings.export_all_rows = rows.all;
    const TSaveAsRange columns = ParseRangeText(choices.column_text, 1, shape.columns - 1, shape.tool);
    settings.Export_Cols_wanted = columns.wanted;
    settings.export_all_columns = columns.all;
    settings.export_conc_columns_separated = choices.conc_columns_separated;

    // XML never holds the heading row: the rows are read again without it,
    // whatever they were taken as.
    if (choices.format == as_xml && choices.include_headings) {
        // The default text replaces rows typed by hand. Only the list is taken from this second
        // reading; export_all_rows keeps the answer of the first.
        choices.include_headings = false;
        choices.row_text = SaveAsDefaultRowText(shape, choices.rows_selection_only, false);
        settings.Export_Rows_wanted = ParseRangeText(choices.row_text, 0, shape.rows - 1, shape.tool).wanted;
    }

    settings.FirstRow = 0;
    settings.FirstCol = 0;
    settings.LastCol = shape.columns;
    settings.LastRow = shape.rows;
    // An empty list leaves the bounds set from the shape. Otherwise they are the first and last
    // entries as they stand in the list, not its smallest and largest.
    if (!settings.Export_Cols_wanted.empty()) {
        settings.FirstCol = settings.Export_Cols_wanted.front();
        settings.LastCol = settings.Export_Cols_wanted.back();
    }
    if (!settings.Export_Rows_wanted.empty()) {
        settings.FirstRow = settings.Export_Rows_wanted.front();
        settings.LastRow = settings.Export_Rows_wanted.back();
    }

    choices.separator_text = Trim(choices.separator_text);
    settings.separator = SaveAsSeparator(choices.tab_chosen, choices.separator_text);
    settings.include_numbers = choices.include_numbers;
    settings.include_heading_row = choices.include_headings;
    settings.separate_thousands = choices.separate_thousands;
}

} // namespace kn
