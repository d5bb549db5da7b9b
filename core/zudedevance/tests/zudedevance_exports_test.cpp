// A zudedevance exported with one column per word position, and its line
// written into spreadsheet cells when saved with separate columns.
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"
#include "genpack1/my_types.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/sheetbridge.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::LineRecord;
using test_support::NewTindralList;
using test_support::TTestTindralHolder;

// One cell of a written workbook: its text and the colour and weight of its
// font, or of each of its runs ("AARRGGBB").
struct TCellRead {
    std::string text;
    // One entry per run, in step with bold; a cell without runs gives a single entry taken from
    // its own font.
    std::vector<std::string> colours;
    std::vector<bool> bold;
};

// Counts from zero on its own copy of n. An index past the end, or a negative one, gives a null
// node, whose children and attributes pugixml reads as empty.
pugi::xml_node Nth(const pugi::xml_node parent, const char* name, int n) {
    for (const pugi::xml_node x : parent.children(name))
        if (n-- == 0)
            return x;
    return {};
}

// Reads a saved workbook back without the export code: finds the cell by its reference, such as
// "C3", then its string, then its fonts. Each call opens and parses the file again, so it sees the
// latest save.
TCellRead CellOf(const UnicodeString& file, const std::string& ref) {
    TZipArchive zip;
    zip.Open(file);
    pugi::xml_document shared;
    pugi::xml_document sheet;
    pugi::xml_document styles;
    const std::string strings = zip.ReadEntry(u"xl/sharedStrings.xml");
    const std::string cells = zip.ReadEntry(u"xl/worksheets/sheet1.xml");
    const std::string formats = zip.ReadEntry(u"xl/styles.xml");
    // EXPECT rather than ASSERT, because a function that returns a value cannot use gtest's ASSERT
    // macros; after a failed load the reading goes on.
    EXPECT_TRUE(shared.load_buffer(strings.data(), strings.size()));
    EXPECT_TRUE(sheet.load_buffer(cells.data(), cells.size()));
    EXPECT_TRUE(styles.load_buffer(formats.data(), formats.size()));
    // A cell that is not in the sheet gives a null node, which reads as empty text instead of
    // crashing.
    const pugi::xml_node c = sheet.select_node(("//c[@r='" + ref + "']").c_str()).node();
    TCellRead read;
    // An inline string is the default; type "s" replaces it below with the shared string whose
    // zero-based index stands in "v". A cell holding a bare number has neither and reads as empty
    // text.
    pugi::xml_node si = c.child("is");
    if (std::string(c.attribute("t").value()) == "s") {
        int n = std::stoi(c.child("v").child_value());
        for (pugi::xml_node s : shared.child("sst").children("si"))
            if (n-- == 0)
                si = s;
    }
    // Takes in text placed directly under the string as well as the text of each of its runs,
    // joined without separators.
    for (const pugi::xpath_node t : si.select_nodes(".//t"))
        read.text += t.node().child_value();
    for (const pugi::xml_node r : si.children("r")) {
        read.colours.emplace_back(r.child("rPr").child("color").attribute("rgb").value());
        read.bold.push_back(static_cast<bool>(r.child("rPr").child("b")));
    }
    // Without runs the font is found in two steps: the cell's "s" picks an entry of cellXfs, and
    // the fontId of that entry picks the font. A missing "s" counts as 0, the first entry.
    if (read.colours.empty()) {
        const pugi::xml_node sheet_styles = styles.child("styleSheet");
        const pugi::xml_node xf = Nth(sheet_styles.child("cellXfs"), "xf", c.attribute("s").as_int());
        const pugi::xml_node font = Nth(sheet_styles.child("fonts"), "font", xf.attribute("fontId").as_int());
        read.colours.emplace_back(font.child("color").attribute("rgb").value());
        read.bold.push_back(static_cast<bool>(font.child("b")));
    }
    return read;
}

// Low byte first: the bytes 63 00 give "c". The casts to uint8_t keep a byte above 7F from being
// sign-extended into the high half. An odd last byte is dropped.
std::u16string FromUtf16Le(const std::string& bytes) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                             static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return text;
}

// Gives the form in which CellOf returns colours: opaque alpha, then red, green and blue. Eight
// digits and the terminator fill the nine characters.
std::string Argb(TColor colour) {
    char text[9];
    std::snprintf(text, sizeof text, "FF%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return text;
}

class ZudedevanceExportsTest : public TempFileFixture {
protected:
    ZudedevanceExportsTest() : TempFileFixture(u"zudedevance_exports_test") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        holder.AddSourceFile(u"/corpus/one.txt", 1000);
        // Two words on either side of the hit, so the exports below have five word columns.
        holder.settings.colloc_horizons = {2, 2};
        list = NewTindralList(holder, true);
        // With every level on cs_set the hit takes the search word colour; a test that wants
        // another sets the main sort itself.
        for (TSortLevel level : {main_sort, second_sort, third_sort})
            list->Set1Sort(level, cs_set);
    }

    // The midpoint counts characters from zero: in "so the black cat" the hit "cat" is at 13.
    void AddLine(const UnicodeString& line, std::int16_t midpoint, std::int16_t hit_length) {
        list->Add(new TZudedevanceEntry(list.get(), LineRecord(line, midpoint, hit_length, true)));
    }

    test_support::TZudedevancerSettings shared;
    TTestTindralHolder holder;
    // Declared last so that it is destroyed first, while the holder it was made with still exists.
    std::unique_ptr<TZudedevanceList> list;
};

TEST_F(ZudedevanceExportsTest, TextExportHasItsHeaderAndOneFieldPerPosition) {
    SetFixedWideText(holder.settings.zudedevance_word, u"cat");
    AddLine(u"so the black cat sat down now", 13, 3);
    AddLine(u"cat sat", 0, 3);                                // reaches no position on the left
    ASSERT_TRUE(list->ExportedInColumnsTo(Path(u"out.XLS"))); // capitals: text
    const std::string bytes = Read(u"out.XLS");
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::u16string text = FromUtf16Le(bytes.substr(2));
    const std::u16string header =
        KorvaneControllerCaption() + u": " + ListTypeAsString(lt_zudedevance_list) + u" (";
    EXPECT_EQ(text.substr(0, header.size()), header);
    // Skips what stands between the brackets of the header, which is not compared.
    const std::u16string rest = text.substr(text.find(u")\r\n") + 3);
    // Each row has six fields and so five tabs: number, two words left, hit, two words right. "so"
    // and "now" lie beyond the horizon. The second row keeps its empty fields, so that "cat" stays
    // in the fourth.
    EXPECT_EQ(rest, u"search-word: cat\r\n" + std::u16string(60, u'*') +
                        u"\r\n1\tthe\tblack\tcat\tsat\tdown\r\n2\t\t\tcat\tsat\t\r\n");
}

TEST_F(ZudedevanceExportsTest, WorkbookHoldsRowNumbersThenTheWordsOfEachPosition) {
    AddLine(u"so the black cat sat down now", 13, 3);
    const UnicodeString file = Path(u"out.xlsx");
    ASSERT_TRUE(list->ExportedInColumnsTo(file));
    // Column B holds the row number as text, since CellOf would read a numeric cell as empty.
    const struct {
        std::string ref;
        std::string text;
    } cells[] = {{"B6", "1"}, {"C6", "the"}, {"D6", "black"}, {"E6", "cat"}, {"F6", "sat"}, {"G6", "down"}};
    for (const auto& c : cells)
        EXPECT_EQ(CellOf(file, c.ref).text, c.text) << c.ref;
}

TEST_F(ZudedevanceExportsTest, AnEmptyListWritesNothing) {
    EXPECT_FALSE(list->ExportedInColumnsTo(Path(u"none.txt")));
    EXPECT_FALSE(list->ExportedInColumnsTo(Path(u"none.xlsx")));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"none.txt"))));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"none.xlsx"))));
}

TEST_F(ZudedevanceExportsTest, AFailedSaveIsReported) {
    // The list needs a line here, as an empty one returns false before any folder matters.
    AddLine(u"so the black cat sat down now", 13, 3);
    EXPECT_FALSE(list->ExportedInColumnsTo(Path(u"no/such/folder/out.txt")));
    EXPECT_FALSE(list->ExportedInColumnsTo(Path(u"no/such/folder/out.xlsx")));
}

TEST_F(ZudedevanceExportsTest, SplitCellsColourTheHitByItsSortAndKeepMarkupCharactersAsText) {
    const TTMSStyleNumber style = GetCurrentTMSStyle();
    const struct {
        const char* name;
        std::uint8_t main_key;
        TColor colour;
    } cases[] = {
        {"search word", cs_set, GetABaseTMSTextColour_SEARCHWORD(style)},
        {"main sort on the hit", cs_centre, GetABaseTMSTextColour_MAINSORT(style)},
    };
    // If both colours were alike, the check on the hit could not tell which sort had coloured it.
    ASSERT_NE(Argb(cases[0].colour), Argb(cases[1].colour));
    AddLine(u"one a&lt;b cat x<y two", 11, 3);
    holder.ExportSettings.export_conc_columns_separated = true;
    // One word on each side leaves three cells, written from column 2 of row 3: B3, C3 for the
    // hit, and D3.
    holder.ExportSettings.leftmost = span_L01;
    holder.ExportSettings.rightmost = span_R01;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->Set1Sort(main_sort, c.main_key);
        std::int32_t row = 1;
        const TGrid_data_rec cell = list->DrawgridDataRec(1, row, grid_zudedevance);
        sheetbridge::StartAnExcelFile();
        list->ExportConcLineToExcel(cell, TColRowAndSheet{2, 3, 1});
        const UnicodeString file = Path(u"split.xlsx");
        ASSERT_TRUE(sheetbridge::SaveAnExcelFile(file));
        const TCellRead hit = CellOf(file, "C3");
        EXPECT_EQ(hit.text, "cat");
        EXPECT_EQ(hit.colours, std::vector<std::string>{Argb(c.colour)});
        EXPECT_EQ(hit.bold, std::vector<bool>{true});
        // The XML parser has already decoded one level of entities, so these are the characters a
        // user sees: "&lt;" stays four characters and is not turned into "<".
        EXPECT_EQ(CellOf(file, "B3").text, "a&lt;b");
        EXPECT_EQ(CellOf(file, "B3").bold, std::vector<bool>{false});
        EXPECT_EQ(CellOf(file, "D3").text, "x<y");
    }
}

TEST_F(ZudedevanceExportsTest, AWholeLineCellShowsItsTagsAndEntitiesAsWritten) {
    AddLine(u"so <x a>&amp; the cat sat", 17, 3);
    std::int32_t row = 1;
    const TGrid_data_rec cell = list->DrawgridDataRec(1, row, grid_zudedevance);
    sheetbridge::StartAnExcelFile();
    list->ExportConcLineToExcel(cell, TColRowAndSheet{1, 1, 1});
    const UnicodeString file = Path(u"whole.xlsx");
    ASSERT_TRUE(sheetbridge::SaveAnExcelFile(file));
    const TCellRead read = CellOf(file, "A1");
    // A search backwards from position 0 can match only at the start, so this tests the beginning
    // of the text.
    EXPECT_EQ(read.text.rfind("so <x a>&amp; ", 0), 0u) << read.text;
    EXPECT_NE(read.text.find(" cat "), std::string::npos) << read.text;
    // A cell without runs would give just one colour, so this also shows that the line was written
    // as rich text.
    EXPECT_GE(read.colours.size(), 3u); // the tag, the text and the hit
    EXPECT_EQ(std::count(read.bold.begin(), read.bold.end(), true), 1) << "the hit alone";
}

} // namespace
} // namespace kn
