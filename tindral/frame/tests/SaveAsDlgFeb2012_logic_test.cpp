/*
 * Checks the decisions behind the Save As dialog without opening a window: file types, grid shapes
 * and typed text go in, and captions, file names, range texts and export settings come out.
 * SaveAsShapeForGrid reduces a grid to a shape, from which the default row and column texts are
 * made. ParseRangeText turns such texts back into numbers, and CollectSaveAsSettings combines the
 * user's choices with the shape. Collecting may also rewrite the choices it is given, so some
 * tests read both objects afterwards.
 */
#include "tindral/frame/SaveAsDlgFeb2012_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// The filter is a run of caption and pattern pairs split by bars. A pair's place is its one-based
// filter index, so the list's own format is 5 and all files is 6.
TEST(SaveAsLogicTest, TheFilterEndsWithTheListsOwnFormatThenAllFiles) {
    EXPECT_EQ(
        SaveAsFilterForListType(lt_word_list),
        u"Text files (*.txt)|*.txt|XML files (*.xml)|*.xml|Excel spreadsheets (*.xls, *.xlsx)|*.xls;*.xlsx|"
        u"RTF files (*.rtf)|*.rtf|Word List files (*.lst)|*.lst|All files (*.*)|*.*|");
}

TEST(SaveAsLogicTest, EachFilterIndexGivesItsCaptionAndExtension) {
    const struct {
        int filter_index;
        const char16_t* caption;
        const char16_t* file_name;
    } cases[] = {
        {1, u"Save as .txt", u"/d/out.txt"},
        {2, u"Save as .xml", u"/d/out.xml"},
        // The caption names the extension the file takes.
        {3, u"Save as .xlsx", u"/d/out.xlsx"},
        {4, u"Save as .rtf", u"/d/out.rtf"},
        {5, u"Save as lst", u"/d/out.lst"},
        {6, u"Save as .txt", u"/d/out.lst"},
    };
    for (const auto& c : cases) {
        // Formats count from zero and filter indexes from one: index 3, the spreadsheet entry, is
        // format 2.
        const auto format = static_cast<std::uint8_t>(c.filter_index - 1);
        EXPECT_EQ(SaveAsCaptionForFormat(format, lt_word_list), c.caption) << c.filter_index;
        EXPECT_EQ(SaveAsFileNameForFormat(u"/d/out.txt", format, lt_word_list), c.file_name)
            << c.filter_index;
    }
    // An empty or blank name comes back unchanged, so it does not turn into a bare extension.
    EXPECT_EQ(SaveAsFileNameForFormat(u"", as_xml, lt_word_list), u"");
    EXPECT_EQ(SaveAsFileNameForFormat(u"  ", as_xml, lt_word_list), u"  ");
}

TEST(SaveAsLogicTest, AChosenFilesExtensionNamesItsFormat) {
    const struct {
        const char16_t* name;
        std::uint8_t format;
    } cases[] = {{u"a.TXT", as_txt},
                 {u"a.xml", as_xml},
                 {u"a.xls", as_Excel_spreadsheet},
                 {u"a.xlsx", as_Excel_spreadsheet},
                 {u"a.rtf", as_RTF},
                 {u"a.lst", as_default_for_list},
                 {u"a.doc", as_RTF},
                 {u"a", as_RTF}};
    // The last argument is the fallback, which a.doc and the name without an extension receive.
    // Matching ignores case, as a.TXT shows.
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsFormatOfFileName(c.name, lt_word_list, as_RTF), c.format) << Utf16ToUtf8(c.name);
}

TEST(SaveAsLogicTest, DefaultColumnAndRowTexts) {
    // The order is left, top, right, bottom: columns 3 to 6 and rows 4 to 9. Columns are written
    // one-based, giving 4-7, while rows keep their grid index, giving 4-9, because row 0 is the
    // heading.
    const TGridRect columns_3_to_6{3, 4, 6, 9};
    const TGridRect none{1, 1, 1, 1};
    // Numbers add column 1 in front and headings add row 0. With 7 columns and 101 rows the texts
    // are 1,2-7 and 0,1-100. Extra rows below the heading are listed singly, so two of them give
    // 0,1,2,3-100. A range of one shrinks to a single number, as in 0,1,2,3 for four rows. For
    // tt_KNconcgram the columns start at 1 even without numbers.
    const struct {
        std::int32_t columns, rows, extra;
        TGridRect selection;
        tool_type tool;
        bool selection_only, numbers, headings;
        const char16_t* column_text;
        const char16_t* row_text;
    } cases[] = {
        {9, 20, 0, columns_3_to_6, tt_Chargrams, true, true, true, u"1,4-7", u"0,4-9"},
        {9, 20, 0, columns_3_to_6, tt_Chargrams, true, false, false, u"4-7", u"4-9"},
        {2, 2, 0, none, tt_Chargrams, false, true, true, u"1,2", u"0,1"},
        {7, 101, 0, none, tt_Chargrams, false, true, true, u"1,2-7", u"0,1-100"},
        {7, 101, 0, none, tt_Chargrams, false, false, false, u"2-7", u"1-100"},
        {7, 101, 0, none, tt_KNconcgram, false, false, false, u"1-7", u"1-100"},
        {7, 101, 2, none, tt_Chargrams, false, true, true, u"1,2-7", u"0,1,2,3-100"},
        {7, 4, 2, none, tt_Chargrams, false, true, true, u"1,2-7", u"0,1,2,3"},
        {7, 20, 1, TGridRect{1, 3, 1, 3}, tt_Chargrams, true, true, true, u"1,2", u"0,1,3"},
    };
    for (const auto& c : cases) {
        const TSaveAsGridShape shape =
            SaveAsShapeForGrid(c.columns, c.rows, grid_alph_order, c.extra, c.selection, c.tool);
        EXPECT_EQ(SaveAsDefaultColumnText(shape, c.selection_only, c.numbers), c.column_text)
            << Utf16ToUtf8(c.column_text);
        EXPECT_EQ(SaveAsDefaultRowText(shape, c.selection_only, c.headings), c.row_text)
            << Utf16ToUtf8(c.row_text);
    }
}

// Three columns by 40 rows become 40 columns by 3 rows before a text is made, so the last row is
// 2. Without the exchange the row text would run to 39.
TEST(SaveAsLogicTest, TheStatisticsGridExchangesRowsAndColumnsFirst) {
    const TSaveAsGridShape shape = SaveAsShapeForGrid(3, 40, grid_statistics, 0, {}, tt_Chargrams);
    EXPECT_EQ(shape.columns, 40);
    EXPECT_EQ(shape.rows, 3);
    EXPECT_EQ(SaveAsDefaultRowText(shape, false, true), u"0,1-2");
}

// Top and bottom decide, not width: the first rectangle is four columns wide but stays on row 3,
// while the second covers rows 3 and 4.
TEST(SaveAsLogicTest, OnlyASelectionOfSeveralRowsTicksSelectionOnly) {
    EXPECT_FALSE(SaveAsSelectionSpansRows(TGridRect{1, 3, 4, 3}));
    EXPECT_TRUE(SaveAsSelectionSpansRows(TGridRect{1, 3, 1, 4}));
}

TEST(SaveAsLogicTest, RangeTextsAreReadAsTheUserMeantThem) {
    const struct {
        const char16_t* text;
        // Subtracted from the typed numbers: with an offset of 1, 2-3 becomes 1 and 2.
        std::int32_t offset;
        std::int32_t last;
        tool_type tool;
        std::vector<std::int32_t> wanted;
        // When true, the wanted list is left empty, so readers must look at this flag before
        // taking an empty list to mean nothing.
        bool all;
    } cases[] = {
        {u"3-5, 9", 0, 100, tt_Chargrams, {3, 4, 5, 9}, false},
        {u"7-", 0, 100, tt_Chargrams, {}, false},
        {u"1 2", 0, 100, tt_Chargrams, {12}, false},
        {u"-4", 0, 100, tt_Chargrams, {0, 1, 2, 3, 4}, false},
        {u"2-3", 1, 100, tt_Chargrams, {1, 2}, false},
        // A list ending at the last row is taken as all rows.
        {u"5-100", 0, 100, tt_Chargrams, {}, true},
        {u"5-7", 0, 7, tt_Chargrams, {}, true},
        {u"1,8-9", 1, 8, tt_Chargrams, {}, true},
        {u"98-100", 0, 100, tt_KNconcgram, {98, 99, 100}, false},
    };
    // Spaces are dropped before reading, so "1 2" is 12. A missing start means 0, while a missing
    // end, as in 7-, yields nothing. The last row is compared after the offset: in 1,8-9 with
    // offset 1 the 9 becomes 8, which is the last, so the result is all. tt_KNconcgram is exempt
    // and keeps 98 to 100 as a list.
    for (const auto& c : cases) {
        const TSaveAsRange range = ParseRangeText(c.text, c.offset, c.last, c.tool);
        EXPECT_EQ(range.wanted, c.wanted) << Utf16ToUtf8(c.text);
        EXPECT_EQ(range.all, c.all) << Utf16ToUtf8(c.text);
    }
}

TEST(SaveAsLogicTest, SeparatorsAndFileNames) {
    // The first character that is not a space is the separator. Blank text falls back to a tab,
    // and a true first argument gives a tab whatever the text says.
    EXPECT_EQ(SaveAsSeparator(false, u"|x"), u"|");
    EXPECT_EQ(SaveAsSeparator(false, u" ;, "), u";");
    EXPECT_EQ(SaveAsSeparator(false, u"  "), u"\t");
    EXPECT_EQ(SaveAsSeparator(true, u";"), u"\t");
    // The name is trimmed, and the folder is added just when the name has none of its own. Blank
    // text or a path ending in a slash names no file and gives an empty result.
    EXPECT_EQ(SaveAsFullFileName(u" out.txt ", u"/exports"), u"/exports/out.txt");
    EXPECT_EQ(SaveAsFullFileName(u"/else/out.txt", u"/exports"), u"/else/out.txt");
    EXPECT_EQ(SaveAsFullFileName(u"  ", u"/exports"), u"");
    EXPECT_EQ(SaveAsFullFileName(u"/else/", u"/exports"), u"");
}

class SaveAsCollectTest : public ::testing::Test {
protected:
    // Sets the names and the two range texts; the other fields keep their defaults, which the
    // tests rely on for the headings and the tab separator.
    TSaveAsChoices Choices(const char16_t* rows, const char16_t* columns) {
        TSaveAsChoices c;
        c.file_name = u"out.txt";
        c.initial_dir = u"/exports";
        c.row_text = rows;
        c.column_text = columns;
        return c;
    }
    // Five columns and 61 rows, heading included, so the last row index is 60.
    TSaveAsGridShape shape_ =
        SaveAsShapeForGrid(5, 61, grid_alph_order, 0, TGridRect{1, 1, 1, 1}, tt_Chargrams);
    // Tests that collect more than once reuse this object, so a later collect has to replace what
    // an earlier one left.
    TKNExportSettings settings_;
};

TEST_F(SaveAsCollectTest, AListEndingAtTheLastRowExportsAllRows) {
    const struct {
        const char16_t* rows;
        bool all;
        std::int32_t first, last;
        std::size_t count;
    } cases[] = {
        {u"0,1-60", true, 0, 61, 0},
        {u"8-60", true, 0, 61, 0},
        {u"8-59", false, 8, 59, 52},
    };
    // For all rows the bounds are 0 and 61, the row count and not the last index, and the list
    // stays empty. 8-60 is also taken as all, although it starts at 8. 8-59 stays a list of 59 - 8
    // + 1 = 52 rows.
    for (const auto& c : cases) {
        TSaveAsChoices choices = Choices(c.rows, u"1,2-5");
        CollectSaveAsSettings(choices, shape_, settings_);
        EXPECT_EQ(settings_.export_all_rows, c.all) << Utf16ToUtf8(c.rows);
        EXPECT_EQ(settings_.Export_Rows_wanted.size(), c.count) << Utf16ToUtf8(c.rows);
        EXPECT_EQ(settings_.FirstRow, c.first) << Utf16ToUtf8(c.rows);
        EXPECT_EQ(settings_.LastRow, c.last) << Utf16ToUtf8(c.rows);
    }
    EXPECT_TRUE(settings_.export_all_columns);
    EXPECT_EQ(settings_.FirstCol, 0);
    EXPECT_EQ(settings_.LastCol, 5);
    EXPECT_EQ(settings_.full_filename, u"/exports/out.txt");
    EXPECT_EQ(settings_.separator, u"\t");
}

TEST_F(SaveAsCollectTest, ColumnsAreZeroBasedAndTheBoxesAreCopied) {
    TSaveAsChoices choices = Choices(u"3-5", u"2-3");
    choices.include_numbers = false;
    choices.separate_thousands = false;
    choices.conc_columns_separated = true;
    // The separator text counts only when the tab is not chosen.
    choices.tab_chosen = false;
    choices.separator_text = u" |x";
    choices.format = as_RTF;
    CollectSaveAsSettings(choices, shape_, settings_);
    // Typed columns 2-3 become 1 and 2, while typed rows 3-5 stay as they are.
    EXPECT_EQ(settings_.Export_Cols_wanted, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(settings_.FirstCol, 1);
    EXPECT_EQ(settings_.LastCol, 2);
    EXPECT_FALSE(settings_.export_all_columns);
    EXPECT_EQ(settings_.Export_Rows_wanted, (std::vector<std::int32_t>{3, 4, 5}));
    EXPECT_FALSE(settings_.include_numbers);
    // The heading flag comes from its box, not from the row list, which has no 0 in it.
    EXPECT_TRUE(settings_.include_heading_row);
    EXPECT_FALSE(settings_.separate_thousands);
    EXPECT_TRUE(settings_.export_conc_columns_separated);
    EXPECT_EQ(settings_.separator, u"|");
    // The trimmed text is written back to the choices; the separator itself is just its first
    // character.
    EXPECT_EQ(choices.separator_text, u"|x");
    EXPECT_EQ(settings_.FilterFormat, as_RTF);
}

TEST_F(SaveAsCollectTest, XmlReadsTheRowsAgainWithoutTheHeadingRow) {
    // A selection of rows 4 to 9 with the heading row asked for.
    shape_.selection = TGridRect{1, 4, 2, 9};
    TSaveAsChoices choices = Choices(u"0,4-9", u"1,2-5");
    choices.rows_selection_only = true;
    choices.format = as_xml;
    CollectSaveAsSettings(choices, shape_, settings_);
    // Choosing XML clears the heading box in the choices and makes the row text afresh. Had the
    // old text been parsed as it was, row 0 would lead the list and FirstRow would be 0 instead of
    // 4.
    EXPECT_FALSE(choices.include_headings);
    EXPECT_FALSE(settings_.include_heading_row);
    EXPECT_EQ(choices.row_text, u"4-9");
    EXPECT_EQ(settings_.Export_Rows_wanted, (std::vector<std::int32_t>{4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(settings_.FirstRow, 4);

    // All rows stay all rows.
    TSaveAsChoices all = Choices(u"0,1-60", u"1,2-5");
    all.format = as_xml;
    CollectSaveAsSettings(all, shape_, settings_);
    EXPECT_TRUE(settings_.export_all_rows);
    EXPECT_EQ(all.row_text, u"1-60");
}

TEST_F(SaveAsCollectTest, AllFilesIsFormatFive) {
    TSaveAsChoices choices = Choices(u"1-3", u"1,2-5");
    // This is filter index 6 less one. The check casts to int so that the value is compared as a
    // number.
    choices.format = kSaveAsAllFilesFormat;
    CollectSaveAsSettings(choices, shape_, settings_);
    EXPECT_EQ(static_cast<int>(settings_.FilterFormat), 5);
}

} // namespace
} // namespace kn
