// Result-list exports through a holder: plain text, XML, RTF and workbooks,
// each read back from the file written.
#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/colour_utils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/testing/workbook_reader.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "suite/rtf_writer.h"
#include "suite/sheetbridge.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <pugixml.hpp>
#include <regex>
#include <string>
#include <vector>

namespace kn {
namespace {

// Decides in DrawgridDataRec which part of the grid record a cell's text fills: a display text, a
// computed value, plot positions, pairs of hits and words per period, or a whole line with the
// place of its hit.
enum class Kind { text, number, plot, timeline, line };

// The defaults make {u"Word"} a visible text column. The decimals also choose how a number is
// displayed: 0 shows an integer, more than 0 a float.
struct Column {
    std::u16string heading;
    Kind kind = Kind::text;
    std::uint8_t decimals = 0;
    bool visible = true;
};

// A row: one text per column from column 1 on (numbers as text, plot
// positions blank-separated).
class TCellsRow : public TKNBaseListObject {
public:
    TCellsRow(TKNBaseDataClass* list, std::vector<std::u16string> c)
        : TKNBaseListObject(list, nullptr), cells(std::move(c)) {}
    // Needs one text for each column of the list, because the cell of column n is read from place
    // n - 1 with no check on the length.
    std::vector<std::u16string> cells;
};

// A list whose cells are given whole: column 0 is "N", the others follow
// the columns given.
class TCellsList : public TKNEldestSister {
public:
    TCellsList(TKNBaseHolder* holder, TKorvaneList type, std::vector<Column> columns)
        : TKNEldestSister(holder, grid_zudedevance, type, 0), columns_(std::move(columns)) {
        SetUnicode(true);
        // The headings are built complete and then handed over, and the list owns them from there
        // on.
        auto headings = std::make_unique<TGridHeaderList>(type);
        TGrid_head32 n;
        n.heading = u"N";
        n.numerical = 1;
        n.heading_visible = 1;
        // Half the 80 given to the other columns; the workbook test on column widths relies on the
        // difference.
        n.pixel_width96 = 40;
        headings->AddOne(n);
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            TGrid_head32 h;
            h.heading = columns_[i].heading;
            // Ties the heading to its entry in columns_. Column 0 is "N" and has no entry, so
            // entry i is column i + 1, and DrawgridDataRec subtracts the 1 again.
            h.original_column = static_cast<std::int16_t>(i + 1);
            h.numerical = columns_[i].kind == Kind::number;
            h.decimals = columns_[i].decimals;
            h.heading_visible = columns_[i].visible;
            h.pixel_width96 = 80;
            h.alignment = columns_[i].kind == Kind::line ? conc_aligned : default_aligned;
            headings->AddOne(h);
        }
        SetGridHeadings(std::move(headings));
    }
    // The rows are cleared while this class's overrides are still in force. From a base destructor
    // a virtual call would no longer reach the Remove below, which is where rows are deleted.
    ~TCellsList() override { Clear(); }

    // The list owns its rows. The pointer is fetched before the base drops the entry and deleted
    // only after it, so the base never handles a dead row. An index out of range gives a null
    // pointer, whose delete does nothing.
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }

    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        // The base takes row by reference and may change it. The copy keeps the grid's own row
        // number for the heading test and the captions, while the data row is fetched with the
        // value the base leaves behind.
        const std::int32_t grid_row = row;
        TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(column, row, kind);
        // Heading row, "N" column and cells the base could not supply keep what the base made.
        // Past this point TrueColumn is at least 1, so subtracting 1 gives a valid index.
        if (grid_row <= 0 || cell.TrueColumn <= 0 || !cell.DataOK)
            return cell;
        const std::u16string& text =
            static_cast<TCellsRow*>(Get(row))->cells[static_cast<std::size_t>(cell.TrueColumn - 1)];
        switch (columns_[static_cast<std::size_t>(cell.TrueColumn - 1)].kind) {
        case Kind::number:
            // std::stof throws on text that does not begin with a number, so a number column must
            // be given numbers in each row.
            cell.n_and_disp.computed_value = std::stof(Utf16ToUtf8(text));
            cell.n_and_disp.number_display =
                cell.GridHeading.decimals > 0 ? gdd_only_as_float : gdd_as_integer;
            break;
        case Kind::plot:
            cell.data_type = ddt_plot;
            // The caption carries the grid row, giving "plot of 1" and "plot of 2", by which the
            // tests tell the rows apart on the positions sheet.
            cell.plot_mainword = u"plot of " + IntToStr(grid_row);
            for (const std::u16string& position : Split(text))
                cell.plot_data.positions.push_back(
                    {static_cast<std::uint32_t>(std::stoul(Utf16ToUtf8(position))), u""});
            break;
        case Kind::timeline:
            cell.data_type = ddt_dateplot;
            cell.timeline_data.searchword = u"word of " + IntToStr(grid_row);
            // A period is written as hits, slash, words: "3/100" becomes 3 hits in 100 words. The
            // text before the slash is the first member of the pair, the text after it the second.
            for (const std::u16string& period : Split(text))
                cell.timeline_data.hitsandWCounts.push_back(
                    {static_cast<std::uint32_t>(std::stoul(Utf16ToUtf8(period.substr(0, period.find(u'/'))))),
                     static_cast<std::uint32_t>(
                         std::stoul(Utf16ToUtf8(period.substr(period.find(u'/') + 1))))});
            break;
        case Kind::line:
            cell.tindral_full_length_text = text;
            // The middle of the line stands for the hit. "one two three four five" has 23
            // characters, so the midpoint is 11, which falls inside "three" (characters 8 to 12).
            cell.zudedevance_midpoint = static_cast<std::int32_t>(text.size() / 2);
            break;
        case Kind::text:
            cell.word_details[dgso_main] = text;
            break;
        }
        return cell;
    }

    // One period heading per period of the row.
    std::vector<UnicodeString> TimeLineDataDateHeaders(const TTimeLineDataRec& data) override {
        std::vector<UnicodeString> headings;
        for (std::size_t p = 0; p < data.hitsandWCounts.size(); ++p)
            headings.push_back(IntToStr(static_cast<std::int64_t>(2001 + p)));
        return headings;
    }

    // The new row passes into the list's ownership and is deleted by Remove.
    void AddRow(std::vector<std::u16string> cells) { Add(new TCellsRow(this, std::move(cells))); }

private:
    static std::vector<std::u16string> Split(const std::u16string& text) {
        std::vector<std::u16string> parts;
        // At the last piece find gives npos, which std::min cuts down to the text's length; the
        // next start then lies past the end and the loop stops. "10 20 30" gives pieces at 0, 3
        // and 6 and ends with at = 9. An empty text gives no pieces, and two blanks in a row would
        // give an empty one, which std::stoul refuses.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(u' ', at), text.size());
            parts.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return parts;
    }

    std::vector<Column> columns_;
};

// The holder of a zudedevance, exporting lines cut from two words left to
// two words right.
class TSpansHolder : public TKorvaneholder {
public:
    TSpansHolder() : TKorvaneholder(nullptr, nullptr, TTextsett_rec32{}, false, false, nullptr, nullptr) {}
    // These spans decide how many columns a split line takes: L2, L1, the centre, R1 and R2 make
    // five.
    Tdouble_colloc_span CurrentContextSpans() override { return {span_L02, span_R02}; }
};

using test_support::Workbook;

class ExportsTest : public TempFileFixture {
protected:
    ExportsTest() : TempFileFixture(u"exports_test") {}
    // The sharing is set up before a test body runs, because the tests read and change style
    // colours and character limits through the sharedbuf accessors.
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
    }

    // The list is bound to holder_. It lives in the test body's local pointer and so is destroyed
    // before the fixture's holder.
    std::unique_ptr<TCellsList> List(TKorvaneList type, std::vector<Column> columns,
                                     const std::vector<std::vector<std::u16string>>& rows) {
        auto list = CreateKNList<TCellsList>(&holder_, type, std::move(columns));
        for (const auto& row : rows)
            list->AddRow(row);
        return list;
    }

    // Word, frequency, a hidden column and a two-decimal share.
    std::unique_ptr<TCellsList> WordList() {
        // "secret" stands in the hidden column of both rows as a marker: finding it in an export
        // means that the column leaked. The shares 1.5 and 0.25 have different numbers of
        // decimals, so padding to two places shows up.
        return List(lt_word_list,
                    {{u"Word"},
                     {u"Freq", Kind::number},
                     {u"Hidden", Kind::text, 0, false},
                     {u"Texts %", Kind::number, 2}},
                    {{u"the", u"5", u"secret", u"1.5"}, {u"cat", u"2", u"secret", u"0.25"}});
    }

    bool FileThere(const UnicodeString& name) const {
        return std::filesystem::exists(Utf16ToUtf8(Path(name)));
    }

    // A holder going marks every grid busy; the flag is put back once it
    // has gone (members go in reverse order).
    struct BusyFlagRestorer {
        // Read while the fixture is being built, before holder_ exists, so it is the value from
        // outside the test.
        bool saved = Global_Busy_Dont_Show_Data;
        ~BusyFlagRestorer() { Global_Busy_Dont_Show_Data = saved; }
    } busy_flag_;
    TSpansHolder holder_;
};

TEST(XMLNameOf, HeadingsBecomeValidElementNamesWithTheColumnNumber) {
    // Blanks become underscores, "%" becomes "percent" and "#" becomes "num". In "% of #1 texts"
    // the digit and the blank after it each give an underscore, hence the double one. The column
    // number goes on the end, except for column 0, and an empty heading starts from a bare
    // underscore.
    const struct {
        std::u16string heading;
        std::int32_t column;
        std::u16string name;
    } cases[] = {
        {u"Texts %", 3, u"Texts_percent3"},
        {u"Längd", 2, u"Längd2"},
        {u"", 5, u"_5"},
        {u"", 0, u"_"},
        {u"% of #1 texts", 4, u"percent_of_num__texts4"},
        {u"Korvane Tools", 0, u"Korvane_Tools"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XMLNameOf(c.heading, c.column), c.name) << Utf16ToUtf8(c.heading);
}

TEST(AddNamedSheet, EnsuresASecondSheetAndNamesTheLastWithTheCountFromThreeSheetsOn) {
    // One sheet gets a second added, and two sheets are left at two with the second one named.
    // From three on no sheet is added, and the last takes the count into its name, as in
    // "positions(3)".
    const struct {
        int sheets_before;
        int sheet;
        const char16_t* name;
    } cases[] = {
        {1, 2, u"positions"}, {2, 2, u"positions"}, {3, 3, u"positions(3)"}, {4, 4, u"positions(4)"}};
    for (const auto& c : cases) {
        sheetbridge::StartAnExcelFile(c.sheets_before);
        EXPECT_EQ(AddNamedSheet(u"positions"), c.sheet) << c.sheets_before;
        EXPECT_EQ(sheetbridge::ExcelSheetCount(), c.sheet) << c.sheets_before;
        EXPECT_EQ(sheetbridge::ExcelSheetName(c.sheet), c.name) << c.sheets_before;
        // and it is the active sheet
        sheetbridge::SetAnActiveSheetname(u"active");
        EXPECT_EQ(sheetbridge::ExcelSheetName(c.sheet), u"active") << c.sheets_before;
    }
    // The workbook belongs to sheetbridge and not to this test, so it is closed here instead of
    // being left open for the next one.
    sheetbridge::CloseAnExcelFile();
}

TEST_F(ExportsTest, TextIsUtf16WithByteOrderMarkAndTabJoinedCellsWithoutTheHiddenColumn) {
    auto list = WordList();
    ASSERT_TRUE(holder_.SaveListAsTXT(*list, Path(u"w.txt")));
    // FF FE marks little-endian UTF-16. The hidden column leaves no empty cell behind: "Freq" and
    // "Texts %" are one tab apart. The share 1.5 is written as 1.50, because text carries the
    // displayed form.
    EXPECT_EQ(Read(u"w.txt"), "\xFF\xFE" + Utf16LeBytes(u"N\tWord\tFreq\tTexts %\r\n"
                                                        u"1\tthe\t5\t1.50\r\n"
                                                        u"2\tcat\t2\t0.25\r\n"));
}

TEST_F(ExportsTest, HiddenColumnIsLeftOutOfEveryFormat) {
    auto list = WordList();
    TRtfWriter rtf;
    ASSERT_TRUE(holder_.SaveListAsTXT(*list, Path(u"w.txt")));
    ASSERT_TRUE(holder_.SaveListAsXML(*list, Path(u"w.xml")));
    ASSERT_TRUE(holder_.SaveListAsRTF(*list, Path(u"w.rtf"), rtf));
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"w.xlsx")));
    for (const char16_t* name : {u"w.txt", u"w.xml", u"w.rtf"}) {
        const std::string bytes = Read(name);
        EXPECT_EQ(bytes.find("Hidden"), std::string::npos) << Utf16ToUtf8(name);
        EXPECT_EQ(bytes.find("secret"), std::string::npos) << Utf16ToUtf8(name);
        // The text export is UTF-16, where a zero byte follows each of these letters, so the plain
        // search above could not find the marker there. Both forms are tried on each file.
        EXPECT_EQ(bytes.find(Utf16LeBytes(u"secret")), std::string::npos) << Utf16ToUtf8(name);
    }
    Workbook book(Path(u"w.xlsx"));
    // A workbook is a compressed archive, so its raw bytes tell nothing; the cells are read
    // through the reader instead.
    for (const std::string& text : book.Texts(book.Sheet(1))) {
        EXPECT_NE(text, "Hidden");
        EXPECT_NE(text, "secret");
    }
}

TEST_F(ExportsTest, NoExportedRowWritesNoFileAndGivesFalse) {
    auto list = WordList();
    holder_.ExportSettings.export_all_rows = false;
    // The list has only two rows, so asking for row 9 alone leaves nothing to export.
    holder_.ExportSettings.Export_Rows_wanted = {9};
    TRtfWriter rtf;
    const struct {
        const char16_t* name;
        std::function<bool(const UnicodeString&)> save;
    } exports[] = {
        {u"w.txt", [&](const UnicodeString& f) { return holder_.SaveListAsTXT(*list, f); }},
        {u"w.xml", [&](const UnicodeString& f) { return holder_.SaveListAsXML(*list, f); }},
        {u"w.rtf", [&](const UnicodeString& f) { return holder_.SaveListAsRTF(*list, f, rtf); }},
    };
    for (const auto& e : exports) {
        // A false result is not enough: a file holding only the headings must not be left behind
        // either.
        EXPECT_FALSE(e.save(Path(e.name))) << Utf16ToUtf8(e.name);
        EXPECT_FALSE(FileThere(e.name)) << Utf16ToUtf8(e.name);
    }
}

TEST_F(ExportsTest, XmlParsesWithElementsNamedAfterHeadingsAndEscapedQuotedTexts) {
    // Each cell or heading carries its own difficulty: markup characters and a closing backslash,
    // a letter outside ASCII, a percent sign, a control character, and a heading with no text at
    // all.
    auto list = List(lt_word_list,
                     {{u"Word"}, {u"Längd", Kind::number}, {u"Texts %", Kind::number, 2}, {u"Note"}, {u""}},
                     {{u"x & y > z\\", u"4", u"12.5", u"a\u0001b", u"e"}});
    ASSERT_TRUE(holder_.SaveListAsXML(*list, Path(u"w.xml")));
    const std::string bytes = Read(u"w.xml");
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    // Compared as raw bytes because a parser would undo the escapes. It also shows that the
    // backslash goes out as a character reference, so none stands before the closing quote.
    EXPECT_NE(bytes.find("<Word1>\"x &amp; y &gt; z&#92;\"</Word1>"), std::string::npos);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    // The elements nest as program, list type and row. Row0 holds the headings, so the first data
    // row is Row1.
    const pugi::xml_node row = doc.child("Korvane_Tools").child("Word_list").child("Row1");
    ASSERT_TRUE(row);
    // The quotation marks belong to the element's text and are still there after parsing.
    EXPECT_STREQ(row.child("Word1").child_value(), "\"x & y > z\\\"");
    EXPECT_STREQ(row.child("Längd2").child_value(), "\"4\"");
    EXPECT_STREQ(row.child("Texts_percent3").child_value(), "\"12.50\"");
    EXPECT_STREQ(row.child("Note4").child_value(), "\"ab\""); // U+0001 dropped
    EXPECT_STREQ(row.child("_5").child_value(), "\"e\"");
    EXPECT_STREQ(doc.child("Korvane_Tools").child("Word_list").child("Row0").child("Word1").child_value(),
                 "\"Word\"");
}

TEST_F(ExportsTest, XmlLeavesOutNonCharactersAndLoneSurrogatesButKeepsPairs) {
    // The two halves of one surrogate pair. Together they become the four UTF-8 bytes F0 9F 98 80;
    // alone, neither is a character that XML allows.
    const char16_t high = 0xD83D, low = 0xDE00; // U+1F600
    // Order matters as well as presence: low before high is two lone halves, and both go. In high,
    // high, low the first half is dropped and the other two still form a pair. U+FFFD and U+E000
    // are valid neighbours of the forbidden ranges and must stay.
    const struct {
        std::u16string cell;
        std::string kept; // UTF-8 between the quotes
    } cases[] = {
        {u"a\uFFFEb", "ab"},
        {u"c\uFFFFd", "cd"},
        {std::u16string(u"e") + high + u"f", "ef"},
        {std::u16string(u"g") + low + u"h", "gh"},
        {std::u16string(u"i") + low + high + u"j", "ij"},
        {std::u16string(u"k") + high, "k"},
        {std::u16string(u"l") + high + low + u"m", "l\xF0\x9F\x98\x80m"},
        {std::u16string(u"n") + high + high + low, "n\xF0\x9F\x98\x80"},
        {u"o\uFFFDp\uE000q", "o\xEF\xBF\xBDp\xEE\x80\x80q"},
    };
    std::vector<std::u16string> cells;
    std::vector<Column> columns;
    // Each case gets a column of its own in a single row. The headings are all "C", so the column
    // number alone makes the names C1 to C9.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cells.push_back(cases[i].cell);
        columns.push_back({u"C"});
    }
    auto list = List(lt_word_list, columns, {cells});
    ASSERT_TRUE(holder_.SaveListAsXML(*list, Path(u"w.xml")));
    const std::string bytes = Read(u"w.xml");
    // The first two are U+FFFE and U+FFFF in UTF-8. A surrogate written by itself would begin with
    // the byte ED, and no valid character in these cases does.
    for (const char* forbidden : {"\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xED"})
        EXPECT_EQ(bytes.find(forbidden), std::string::npos) << "forbidden UTF-8 bytes written";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    const pugi::xml_node row = doc.child("Korvane_Tools").child("Word_list").child("Row1");
    ASSERT_TRUE(row);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "C" + std::to_string(i + 1);
        EXPECT_EQ(std::string(row.child(name.c_str()).child_value()), "\"" + cases[i].kept + "\"") << name;
    }
}

TEST_F(ExportsTest, RtfHoldsTheCaptionTheListTypeAndEveryCell) {
    auto list = WordList();
    holder_.OpenedFilename = u"/d/r.lst";
    TRtfWriter rtf;
    ASSERT_TRUE(holder_.SaveListAsRTF(*list, Path(u"w.rtf"), rtf));
    const std::string document = Read(u"w.rtf");
    // The writer still holds the document after the save, and the file must be the same byte for
    // byte.
    EXPECT_EQ(document, rtf.Document());
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the document begins with the RTF opening.
    EXPECT_EQ(document.rfind("{\\rtf", 0), 0u);
    for (const char* text : {"Korvane Tools 8.0", "Word list", "/d/r.lst", "Word", "Freq", "Texts %", "the",
                             "cat", "1.50", "0.25"})
        EXPECT_NE(document.find(text), std::string::npos) << text;
    EXPECT_NE(document.find("\\tab"), std::string::npos);
}

TEST_F(ExportsTest, WorkbookHasTheNamedSheetMergedTitleHeadingsInRow6AndTwoDecimalFormat) {
    auto list = WordList();
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"w.xlsx")));
    Workbook book(Path(u"w.xlsx"));
    EXPECT_EQ(book.SheetNames(), std::vector<std::string>{"Korvane Word list"});
    const pugi::xml_document sheet = book.Sheet(1);
    EXPECT_STREQ(sheet.select_node("//mergeCell").node().attribute("ref").value(), "A1:G1");
    EXPECT_EQ(book.Text(sheet, "A1"), "Korvane Tools 8.0 Word list");
    // The hidden column keeps its sheet column, empty.
    for (const auto& [ref, text] : std::vector<std::pair<std::string, std::string>>{{"A6", "N"},
                                                                                    {"B6", "Word"},
                                                                                    {"C6", "Freq"},
                                                                                    {"D6", ""},
                                                                                    {"E6", "Texts %"},
                                                                                    {"A7", "1"},
                                                                                    {"B7", "the"},
                                                                                    {"C7", "5"},
                                                                                    {"E7", "1.5"},
                                                                                    {"B8", "cat"},
                                                                                    {"E8", "0.25"}})
        EXPECT_EQ(book.Text(sheet, ref), text) << ref;
    // The format comes from the column's decimals, while the cell keeps the bare value: E7 reads
    // as 1.5 here, where the text export writes 1.50.
    EXPECT_EQ(book.NumberFormatOf(sheet, "E7"), "#,##0.00");
    EXPECT_EQ(book.NumberFormatOf(sheet, "C7"), "#,##0");
    // "N" is half as wide in the grid as "Word"; the hidden column is 1 wide.
    const auto width = [&](int column) {
        return sheet.select_node(("//col[@min='" + std::to_string(column) + "']").c_str())
            .node()
            .attribute("width")
            .as_double();
    };
    EXPECT_LT(width(1), width(2));
    EXPECT_LT(width(4), width(1));
}

TEST_F(ExportsTest, WorkbookTextCellsKeepMarkupCharactersAndTakeTheStylesWordColour) {
    const std::uint8_t style = GetCurrentTMSStyle();
    // The style's colours outlive the test, so its records are all saved first and written back
    // one by one before the first assertion. A failed export then cannot leave the changed colour
    // to later tests.
    TWordHandling4ColourRecsArray saved{};
    GetAllWordHandling4ColourRecsOfStyle(style, saved);
    // A TColor has red in its lowest byte, so 0x336699 means red 99, green 66, blue 33. The
    // workbook writes opacity first and then red, green and blue, giving FF996633.
    SetWordHandling4Colour(style, wh_normal_text, tct_text, 0x336699); // #996633
    auto list = List(lt_word_list, {{u"Word"}}, {{u"<b> &amp; \"q\""}});
    const bool saved_book = holder_.SaveListAsExcel(*list, Path(u"m.xlsx"));
    for (std::int32_t item = 0; item < static_cast<std::int32_t>(saved.size()); ++item)
        SetWordHandling4ColourRecAndTypeface(style, item, saved[static_cast<std::size_t>(item)]);
    ASSERT_TRUE(saved_book);
    Workbook book(Path(u"m.xlsx"));
    const pugi::xml_document sheet = book.Sheet(1);
    // The cell's own "&amp;" is plain text and has to come back as those five characters, not as a
    // single ampersand.
    EXPECT_EQ(book.Text(sheet, "B7"), "<b> &amp; \"q\"");
    EXPECT_EQ(book.FontColourOf(sheet, "B7"), "FF996633");
}

TEST_F(ExportsTest, SplitZudedevanceGivesOneHeadedColumnPerWordPosition) {
    auto list = List(lt_zudedevance_list, {{u"Concordance", Kind::line}, {u"File"}},
                     {{u"one two three four five", u"a.txt"}});
    // With this set, the line column becomes five columns, B to F, one for each word position
    // within the holder's spans. "File" therefore moves from C to G.
    holder_.ExportSettings.export_conc_columns_separated = true;
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"c.xlsx")));
    Workbook book(Path(u"c.xlsx"));
    const pugi::xml_document sheet = book.Sheet(1);
    for (const auto& [ref, text] : std::vector<std::pair<std::string, std::string>>{{"A6", "N"},
                                                                                    {"B6", "L2"},
                                                                                    {"C6", "L1"},
                                                                                    {"D6", "Centre"},
                                                                                    {"E6", "R1"},
                                                                                    {"F6", "R2"},
                                                                                    {"G6", "File"},
                                                                                    {"G7", "a.txt"}})
        EXPECT_EQ(book.Text(sheet, ref), text) << ref;
}

TEST_F(ExportsTest, ZudedevanceLineGoesToTextAndRtfWholeWithItsHit) {
    // The limit is shared beyond this test. The saves below use EXPECT and not ASSERT, so that the
    // line putting the limit back is reached even when a save fails.
    const std::int32_t saved = GetConcCharactersForTextOnly();
    SetConcCharactersForTextOnly(0); // whole lines
    auto list = List(lt_zudedevance_list, {{u"Concordance", Kind::line}, {u"File"}},
                     {{u"one two three four five", u"a.txt"}});
    TRtfWriter rtf;
    EXPECT_TRUE(holder_.SaveListAsTXT(*list, Path(u"c.txt")));
    EXPECT_TRUE(holder_.SaveListAsRTF(*list, Path(u"c.rtf"), rtf));
    SetConcCharactersForTextOnly(saved);
    EXPECT_EQ(Read(u"c.txt"),
              "\xFF\xFE" + Utf16LeBytes(u"N\tConcordance\tFile\r\n1\tone two three four five\ta.txt\r\n"));
    const std::string document = Read(u"c.rtf");
    // The line is looked for in three pieces because colour changes stand around the hit and break
    // it up. The blanks belong to the context on either side, not to "three".
    for (const char* text : {"Concordance", "one two ", "three", " four five", "a.txt"})
        EXPECT_NE(document.find(text), std::string::npos) << text;
}

// The colours of an RTF document's colour table, 0xRRGGBB, from entry 1.
std::vector<std::uint32_t> RtfColours(const std::string& document) {
    // Entry 0 is filled in advance because RTF numbers the colours it lists from 1. The number
    // after \cf can then be used directly as an index into the vector.
    std::vector<std::uint32_t> colours{0};
    const std::regex entry(R"(\\red(\d+)\\green(\d+)\\blue(\d+);)");
    const std::size_t from = document.find("{\\colortbl");
    // Cuts the table out up to its closing brace, so that only colour entries are matched. An
    // entry such as \red153\green102\blue51; becomes 0x996633.
    const std::string table = document.substr(from, document.find('}', from) - from);
    for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it)
        colours.push_back(static_cast<std::uint32_t>(std::stoul((*it)[1]) << 16 | std::stoul((*it)[2]) << 8 |
                                                     std::stoul((*it)[3])));
    return colours;
}

// Puts a TColor, whose red is the lowest byte, into the byte order RtfColours uses: 0x0000FF
// becomes 0xFF0000.
std::uint32_t Rgb(TColor colour) {
    return static_cast<std::uint32_t>(RedOf(colour) << 16 | GreenOf(colour) << 8 | BlueOf(colour));
}

TEST_F(ExportsTest, RtfHeadingsIn12PointDataIn10PointTheHitInTheSearchWordColourAndATabAfterEachCell) {
    const std::int32_t saved = GetConcCharactersForTextOnly();
    SetConcCharactersForTextOnly(0); // whole lines
    const std::uint8_t style = GetCurrentTMSStyle();
    const TColor saved_hit = GetWordHandling4Colour(style, wh_searchword, tct_text);
    SetWordHandling4Colour(style, wh_searchword, tct_text, 0x0000FF); // red
    auto list = List(lt_zudedevance_list, {{u"Concordance", Kind::line}, {u"File"}},
                     {{u"one two three four five", u"a.txt"}});
    TRtfWriter rtf;
    // The result is kept and asserted only after the shared limit and colour are back, since a
    // failing ASSERT leaves the test at once.
    const bool saved_rtf = holder_.SaveListAsRTF(*list, Path(u"c.rtf"), rtf);
    SetConcCharactersForTextOnly(saved);
    SetWordHandling4Colour(style, wh_searchword, tct_text, saved_hit);
    ASSERT_TRUE(saved_rtf);
    const std::string document = Read(u"c.rtf");
    // RTF gives font sizes in half points: \fs24 is 12 point for the headings, and \fs20 in the
    // patterns below is 10 point for the data.
    for (const char* heading : {"N", "Concordance", "File"})
        EXPECT_TRUE(std::regex_search(document,
                                      std::regex(std::string(R"(\\fs24 \\cf\d+ )") + heading + R"(\\tab )")))
            << heading;
    // The last cell, too, is followed by a tab before the paragraph ends.
    EXPECT_TRUE(std::regex_search(document, std::regex(R"(\\fs20 \\cf\d+ a\.txt\\tab \\par)")));
    std::smatch line;
    // The three groups catch the colour numbers before, on and after the hit. Two blanks follow
    // the third number: the first ends the control word and the second is the line's own blank
    // before "four".
    ASSERT_TRUE(std::regex_search(
        document, line,
        std::regex(R"(\\fs20 \\cf\d+ \\cf(\d+) one two \\cf(\d+) three\\cf(\d+)  four five\\tab )")))
        << document;
    const std::vector<std::uint32_t> colours = RtfColours(document);
    // Goes through the colour table because the numbers themselves depend on the order of its
    // entries. A number beyond the table makes at() throw instead of reading a stray value.
    const auto colour = [&](int group) { return colours.at(std::stoul(line[group])); };
    EXPECT_EQ(colour(1), Rgb(GetWordHandling4Colour(style, wh_normal_text, tct_text)));
    EXPECT_EQ(colour(2), 0xFF0000u);
    // After the hit the line must return to the colour it began with.
    EXPECT_EQ(colour(3), colour(1));
}

TEST_F(ExportsTest, UnwritableTargetGivesFalseForTextXmlAndRtf) {
    auto list = WordList();
    // "plain" is made as a file, so no path below it can be opened, whatever rights the user
    // running the tests has.
    Write(u"plain", "not a folder");
    TRtfWriter rtf;
    const struct {
        const char* name;
        std::function<bool(const UnicodeString&)> save;
    } exports[] = {
        {"txt", [&](const UnicodeString& f) { return holder_.SaveListAsTXT(*list, f); }},
        {"xml", [&](const UnicodeString& f) { return holder_.SaveListAsXML(*list, f); }},
        {"rtf", [&](const UnicodeString& f) { return holder_.SaveListAsRTF(*list, f, rtf); }},
    };
    for (const auto& e : exports)
        EXPECT_FALSE(e.save(Path(u"plain/w." + Utf8ToUtf16(e.name)))) << e.name;
    // The file standing in the way must come through the failed saves unchanged.
    EXPECT_EQ(Read(u"plain"), "not a folder");
}

TEST_F(ExportsTest, AnEmptyFirstTextCellKeepsTheOtherCellsInTheirColumns) {
    const std::int32_t saved = GetConcCharactersForTextOnly();
    SetConcCharactersForTextOnly(0); // whole lines
    auto list = List(lt_zudedevance_list, {{u"Concordance", Kind::line}, {u"File"}}, {{u"", u"a.txt"}});
    holder_.ExportSettings.export_all_columns = false;
    // Leaves out the "N" column, so the empty cell comes first in its row. Its tab must still be
    // written: a separator that waited for the line to hold some text would let "a.txt" slide
    // under "Concordance".
    holder_.ExportSettings.Export_Cols_wanted = {1, 2};
    const bool saved_txt = holder_.SaveListAsTXT(*list, Path(u"c.txt"));
    SetConcCharactersForTextOnly(saved);
    ASSERT_TRUE(saved_txt);
    EXPECT_EQ(Read(u"c.txt"), "\xFF\xFE" + Utf16LeBytes(u"Concordance\tFile\r\n\ta.txt\r\n"));
}

TEST_F(ExportsTest, HeaderRowsCarryTheOpenedFileTheAddedHeaderAndTheFormatComment) {
    auto list = WordList();
    holder_.OpenedFilename = u"/d/r.lst";
    // The last column sets how far the header rows are merged: the ninth column is I, hence A1:I1
    // and A4:I4 below. The format comment in row 5 is not merged.
    holder_.ExportSettings.LastCol = 9;
    holder_.ExportSettings.formatcomment = u"numbers as shown";
    // Writes only the header part of a workbook, with no rows from the list. The workbook stays
    // open in sheetbridge until DoCloseAnExcelfile saves it and lets it go.
    holder_.StartAndDefineHeaderExcelFile(*list, u"COMPOUNDS");
    ASSERT_TRUE(holder_.DoCloseAnExcelfile(Path(u"h.xlsx"), 1));
    EXPECT_FALSE(sheetbridge::ExcelFileAssigned());
    Workbook book(Path(u"h.xlsx"));
    const pugi::xml_document sheet = book.Sheet(1);
    std::vector<std::string> merged;
    for (const pugi::xpath_node m : sheet.select_nodes("//mergeCell"))
        merged.emplace_back(m.node().attribute("ref").value());
    EXPECT_EQ(merged, (std::vector<std::string>{"A1:I1", "A4:I4"}));
    EXPECT_EQ(book.Text(sheet, "A1"), "Korvane Tools 8.0 Word list (/d/r.lst)");
    EXPECT_EQ(book.Text(sheet, "A4"), "COMPOUNDS");
    EXPECT_EQ(book.Text(sheet, "A5"), "numbers as shown");
}

TEST_F(ExportsTest, ColumnTotalsGoUnderTheTitleAndMoveTheHeadingsDown) {
    auto list = WordList();
    TGridColumnDataRec32 totals{};
    totals.descriptives[gc_total] = 7;
    // Column 2 is "Freq", as "N" is column 0 and "Word" column 1.
    list->GridHeadings()->SetColumnData(2, totals); // Freq
    // One row of totals moves everything below it down by one: the headings go from row 6 to 7 and
    // the first data row from 7 to 8.
    list->ColumnTotalRowsToShow = 1;
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"t.xlsx")));
    EXPECT_EQ(list->ExcelHeaderRows, 4);
    Workbook book(Path(u"t.xlsx"));
    const pugi::xml_document sheet = book.Sheet(1);
    for (const auto& [ref, text] :
         std::vector<std::pair<std::string, std::string>>{{"A1", "Word list (with column totals)"},
                                                          {"B4", "Total: "},
                                                          {"C4", "7"},
                                                          {"A7", "N"},
                                                          {"B8", "the"}})
        EXPECT_EQ(book.Text(sheet, ref), text) << ref;
    // A total takes two decimals even in "Freq", whose own cells are formatted as whole numbers.
    EXPECT_EQ(book.NumberFormatOf(sheet, "C4"), "#,##0.00");
}

TEST_F(ExportsTest, SecondPlotCellDoesNotRepeatThePositionsHeader) {
    auto list =
        List(lt_word_list, {{u"Word"}, {u"Plot", Kind::plot}}, {{u"the", u"10 20 30"}, {u"cat", u"7"}});
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"p.xlsx")));
    Workbook book(Path(u"p.xlsx"));
    EXPECT_EQ(book.SheetNames(), (std::vector<std::string>{"Korvane Word list", "positions"}));
    const pugi::xml_document main = book.Sheet(1);
    // The main sheet only points to the further sheets, and does so once, beside the first row; F8
    // must not exist at all.
    EXPECT_EQ(book.Text(main, "F7"), "Plot Details: following worksheets");
    EXPECT_FALSE(main.select_node("//c[@r='F8']"));

    const pugi::xml_document positions = book.Sheet(2);
    const std::vector<std::string> texts = book.Texts(positions);
    // The header belongs to the sheet and not to the row, so two plotted rows must still give a
    // single "N" and a single "Positions".
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "N"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Positions"), 1);
    // Header at data row 1 + 3 + 1, data rows from 1 + 3 + 4 on.
    EXPECT_EQ(book.Text(positions, "A5"), "N");
    EXPECT_EQ(book.Text(positions, "C5"), "Positions");
    // A row takes one line: its number, its caption, then one position per column from C on. The
    // second row follows directly, with no header between them.
    for (const auto& [ref, text] : std::vector<std::pair<std::string, std::string>>{{"A8", "1"},
                                                                                    {"B8", "plot of 1"},
                                                                                    {"C8", "10"},
                                                                                    {"D8", "20"},
                                                                                    {"E8", "30"},
                                                                                    {"A9", "2"},
                                                                                    {"B9", "plot of 2"},
                                                                                    {"C9", "7"}})
        EXPECT_EQ(book.Text(positions, ref), text) << ref;
}

TEST_F(ExportsTest, SecondTimelineCellDoesNotRepeatTheTimelineHeaderRows) {
    // Cells: hits/words per period.
    auto list = List(lt_word_list, {{u"Word"}, {u"Timeline", Kind::timeline}},
                     {{u"the", u"3/100 5/200"}, {u"cat", u"1/100 0/200"}});
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"l.xlsx")));
    Workbook book(Path(u"l.xlsx"));
    EXPECT_EQ(book.SheetNames(),
              (std::vector<std::string>{"Korvane Word list", "Zudedevance timeline list"}));
    const pugi::xml_document main = book.Sheet(1);
    EXPECT_EQ(book.Text(main, "F7"), "Plot Details: following worksheets");
    EXPECT_FALSE(main.select_node("//c[@r='F8']"));

    const pugi::xml_document timeline = book.Sheet(2);
    const std::vector<std::string> texts = book.Texts(timeline);
    // Counting over the whole sheet catches a repeated header wherever it might land.
    for (const char* header : {"N", "search-word", "Words", "Hits"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), header), 1) << header;
    // The header block comes from the first cell: D4 is 3, the first row's hits, and not 4, the
    // sum of both rows. Below the header a row gives only its hits, so "0/200" leaves a 0 in E7.
    for (const auto& [ref, text] : std::vector<std::pair<std::string, std::string>>{{"A2", "N"},
                                                                                    {"C3", "Words"},
                                                                                    {"C4", "Hits"},
                                                                                    {"D2", "2001"},
                                                                                    {"E2", "2002"},
                                                                                    {"D3", "100"},
                                                                                    {"E3", "200"},
                                                                                    {"D4", "3"},
                                                                                    {"E4", "5"},
                                                                                    {"A6", "1"},
                                                                                    {"B6", "word of 1"},
                                                                                    {"D6", "3"},
                                                                                    {"E6", "5"},
                                                                                    {"A7", "2"},
                                                                                    {"B7", "word of 2"},
                                                                                    {"D7", "1"},
                                                                                    {"E7", "0"}})
        EXPECT_EQ(book.Text(timeline, ref), text) << ref;
}

TEST_F(ExportsTest, ExportRowsPastASheetsLastRowGoOnFromTheTopOfAFurtherSheet) {
    const std::int32_t last = sheetbridge::kMaxSheetRows;
    // Export rows count from 0 and sheet rows from 1. The sheet is the export row divided by the
    // sheet's height, and the row is the remainder plus 1, so last - 1 still fits on sheet 0 and
    // last opens sheet 1 at row 1.
    const struct {
        std::int32_t export_row;
        std::int32_t sheet_row;
        std::int32_t sheet;
    } cases[] = {{0, 1, 0}, {5, 6, 0}, {last - 1, last, 0}, {last, 1, 1}, {last + 4, 5, 1}, {2 * last, 1, 2}};
    auto list = List(lt_word_list, {}, {});
    for (const auto& c : cases) {
        const TColRowAndSheet cell = list->ExcelFileCell(c.export_row, TColRowAndSheet{});
        EXPECT_EQ(cell.RowNum, c.sheet_row) << c.export_row;
        EXPECT_EQ(cell.Colnum, 0) << c.export_row;
        EXPECT_EQ(cell.Sheetnum, c.sheet) << c.export_row;
    }
}

TEST_F(ExportsTest, WorkbookRowsPastTheFirstSheetsLastRowGoOnInASecondSheet) {
    // So many column-total rows (of a column with no totals shown) that the
    // headings fall on the first sheet's last row.
    auto list = List(lt_word_list, {{u"Word"}}, {{u"the"}, {u"cat"}});
    // The headings stand in row 6 plus the number of total rows, so this many puts them exactly on
    // the sheet's last row and the first data row has to go over to the next sheet.
    list->ColumnTotalRowsToShow = sheetbridge::kMaxSheetRows - 6;
    holder_.ExportSettings.export_all_columns = false;
    // Keeps only "Word". It stays in column B although "N" is left out.
    holder_.ExportSettings.Export_Cols_wanted = {1};
    ASSERT_TRUE(holder_.SaveListAsExcel(*list, Path(u"big.xlsx")));
    Workbook book(Path(u"big.xlsx"));
    ASSERT_EQ(book.SheetNames().size(), 2u);
    const pugi::xml_document first = book.Sheet(1);
    EXPECT_EQ(book.Text(first, "B" + std::to_string(sheetbridge::kMaxSheetRows)), "Word");
    const pugi::xml_document second = book.Sheet(2);
    // The second sheet holds the two data cells and nothing else, so the headings are not repeated
    // there.
    EXPECT_EQ(book.Texts(second), (std::vector<std::string>{"the", "cat"}));
    EXPECT_EQ(book.Text(second, "B1"), "the");
    EXPECT_EQ(book.Text(second, "B2"), "cat");
}

TEST_F(ExportsTest, UnwritableWorkbookTargetGivesFalseWithFailedToSave) {
    auto list = WordList();
    Write(u"plain", "not a folder");
    const UnicodeString target = Path(u"plain/w.xlsx");
    MessageBoxTestMode boxes;
    // Unlike the other formats tested here, a workbook that cannot be saved also tells the user.
    // The queued answer closes that box so the test can go on.
    boxes.QueueAnswer(mrOk);
    EXPECT_FALSE(holder_.SaveListAsExcel(*list, target));
    const auto shown = boxes.Transcript();
    // Stops the test before shown[0] is read from an empty transcript, and also makes sure the
    // failure is reported just once.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, u"Failed to save " + target);
}

} // namespace
} // namespace kn
