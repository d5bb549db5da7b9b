/*
 * Builds workbooks through the bridge's functions and reads the saved files back as zipped XML, so
 * the checks bear on what was written. The functions share one current workbook: it is started,
 * filled, saved and closed by separate calls, and cell calls go to its active sheet. Rows, columns
 * and sheets count from 1, format numbers from 0. The markup parser is also tested alone, as it
 * needs no workbook.
 */
#include "platform/testing/temp_file_fixture.h"
#include "platform/zip/zip_archive.h"
#include "suite/sheetbridge.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace kn {
namespace {

using namespace sheetbridge;

class SheetbridgeTest : public TempFileFixture {
protected:
    SheetbridgeTest() : TempFileFixture(u"sheetbridge_test") {}
    void TearDown() override {
        // The workbook lives outside the fixture, so one left open would reach the next test, and
        // CallsWithoutWorkbookOrOutsideTheSheetFail expects none at its start.
        CloseAnExcelFile();
        TempFileFixture::TearDown();
    }

    // Parses one member of a written workbook.
    static pugi::xml_document Member(const UnicodeString& file, const char16_t* member) {
        TZipArchive zip;
        zip.Open(file);
        const std::string xml = zip.ReadEntry(UnicodeString(member));
        pugi::xml_document doc;
        // This is EXPECT because ASSERT cannot be used in a function that returns a value; after a
        // failure the caller goes on with whatever was parsed. load_buffer copies the bytes, so
        // the document may outlive the xml string.
        EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size())) << Utf16ToUtf8(member);
        return doc;
    }

    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        // The directory is listed in no fixed order, which is enough here because the tests expect
        // one name or none.
        for (const auto& e : std::filesystem::directory_iterator(Utf16ToUtf8(folder_))) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }
};

TEST_F(SheetbridgeTest, XlsNameIsWrittenAsXlsxWithSheetNameMergeAndNumberFormat) {
    StartAnExcelFile(1);
    ASSERT_TRUE(SetAnActiveSheetname(1, u"Korvane Word list"));
    EXPECT_EQ(DefinedFormatNum0Based(0, u"@", kAlignCentre, true, 0, -1, 0x1FFFFFFF, 0xFF0000, 0x000000, 1),
              0);
    // The result is the number to pass to the cell calls. It counts the formats defined so far, 1
    // after the 0 above, although both calls pass 0 first.
    const int two_decimals =
        DefinedFormatNum0Based(0, u"#,##0.00", kAlignRight, true, 0, -1, 0x1FFFFFFF, 0x00FFFF, 0x0000FF, 1);
    EXPECT_EQ(two_decimals, 1);
    ASSERT_TRUE(MergeCells(1, 1, 1, 7, -1));
    ASSERT_TRUE(SetACellStringWithFormat(1, 1, u"Korvane Tools 8.0 Word list", 0));
    ASSERT_TRUE(SetACellDoubleWithFormat(6, 2, 3.25, two_decimals));
    ASSERT_TRUE(SetACellInt(7, 3, 42));
    ASSERT_TRUE(SetAColumnWidthInChars(3, 30));

    UnicodeString written;
    ASSERT_TRUE(SaveAnExcelFile(Path(u"out.xls"), &written));
    // The caller learns the changed extension only through the second argument, so the file must
    // be opened by that name.
    EXPECT_EQ(written, Path(u"out.xlsx"));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"out.xlsx"}); // no temporary file left

    const auto book = Member(written, u"xl/workbook.xml");
    EXPECT_STREQ(book.select_node("//sheet").node().attribute("name").value(), "Korvane Word list");

    const auto sheet = Member(written, u"xl/worksheets/sheet1.xml");
    // The corners are given as row, column, row, column: 1, 1, 1, 7 spans A1 to G1, G being the
    // seventh column.
    EXPECT_STREQ(sheet.select_node("//mergeCell").node().attribute("ref").value(), "A1:G1");
    // The stored width may include a fraction of a character as padding, so a range is checked
    // instead of exactly 30.
    const double width = sheet.select_node("//col[@min='3']").node().attribute("width").as_double();
    EXPECT_GE(width, 30);
    EXPECT_LT(width, 31);
    // Cell calls take the row first: row 7, column 3 is C7.
    EXPECT_STREQ(sheet.select_node("//c[@r='C7']/v").node().child_value(), "42");
    const auto b6 = sheet.select_node("//c[@r='B6']").node();
    EXPECT_DOUBLE_EQ(b6.child("v").text().as_double(), 3.25);

    // B6's style points at the "#,##0.00" number format, right-aligned, with
    // the suite colour 0x0000FF (red in the low byte) as its font colour.
    const auto styles = Member(written, u"xl/styles.xml");
    const auto num_fmt = styles.select_node("//numFmt[@formatCode='#,##0.00']").node();
    ASSERT_TRUE(num_fmt);
    // The cell's s attribute is a position in cellXfs counted from 0. The predicate runs once for
    // each child in order, so its counter n is the child's position, and the search stops where n
    // equals s. The font is found by fontId in the same way.
    const auto xf = styles.select_node("//cellXfs").node().find_child([&, n = 0](pugi::xml_node) mutable {
        return n++ == b6.attribute("s").as_int();
    });
    ASSERT_TRUE(xf);
    EXPECT_EQ(xf.attribute("numFmtId").as_int(), num_fmt.attribute("numFmtId").as_int());
    EXPECT_STREQ(xf.child("alignment").attribute("horizontal").value(), "right");
    const auto font = styles.select_node("//fonts").node().find_child(
        [&, n = 0](pugi::xml_node) mutable { return n++ == xf.attribute("fontId").as_int(); });
    // The file wants alpha, red, green, blue, so the suite's 0x0000FF turns into opaque FF, red FF
    // and two zero bytes.
    EXPECT_STREQ(font.child("color").attribute("rgb").value(), "FFFF0000");

    // A text cell holds only an index; the text itself is in the shared strings.
    const auto strings = Member(written, u"xl/sharedStrings.xml");
    EXPECT_STREQ(strings.select_node("//si/t").node().child_value(), "Korvane Tools 8.0 Word list");
}

TEST_F(SheetbridgeTest, SheetNamesAreCleanedCutAndMadeUnique) {
    struct Case {
        int sheet;
        UnicodeString given;
        UnicodeString kept;
    };
    // A sheet name holds at most 31 characters. The suffix " (2)" takes 4 of them, so a clashing
    // long name is cut to 27 first: 27 + 4 = 31.
    const UnicodeString forty(40, u'x');
    // The order of the cases matters, as each runs on the names the earlier ones left. ABCDEFG
    // clashes with the abcdefg just given to sheet 1, and the last case clashes with the Sheet3
    // that the case before it fell back to when nothing was left of its name.
    const Case cases[] = {
        {1, u"a[b]:c*d?e/f\\g", u"abcdefg"},
        {3, u"ABCDEFG", u"ABCDEFG (2)"}, // letter case does not make a name new
        {1, forty, forty.substr(0, 31)},
        {2, forty, forty.substr(0, 27) + u" (2)"},
        {3, u"'Details'", u"Details"},
        {3, u"[]", u"Sheet3"},
        {1, u"Sheet3", u"Sheet3 (2)"},
    };
    StartAnExcelFile(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.given));
        ASSERT_TRUE(SetAnActiveSheetname(c.sheet, c.given));
        EXPECT_EQ(ExcelSheetName(c.sheet), c.kept);
    }
    // The names given are those written.
    ASSERT_TRUE(SaveAnExcelFile(Path(u"names.xlsx")));
    const auto book = Member(Path(u"names.xlsx"), u"xl/workbook.xml");
    std::vector<std::string> written;
    for (const auto& s : book.select_nodes("//sheet")) {
        written.push_back(s.node().attribute("name").value());
    }
    // Each sheet keeps the last name it was given: sheet 1 from the seventh case, sheet 2 from the
    // fourth and sheet 3 from the sixth.
    EXPECT_EQ(written,
              (std::vector<std::string>{"Sheet3 (2)", Utf16ToUtf8(forty.substr(0, 27)) + " (2)", "Sheet3"}));
}

TEST_F(SheetbridgeTest, SheetsAreAddedAndChosenByNumber) {
    // Sheet numbers start at 1, so 0 can stand for failure when there is no workbook.
    EXPECT_EQ(AddASheet(), 0);
    EXPECT_EQ(ExcelSheetCount(), 0);
    StartAnExcelFile(1);
    EXPECT_EQ(AddASheet(), 2);
    EXPECT_EQ(AddASheet(), 3);
    EXPECT_EQ(ExcelSheetCount(), 3);
    EXPECT_FALSE(SetAnActiveSheet(4));
    EXPECT_FALSE(SetAnActiveSheet(0));
    ASSERT_TRUE(SetAnActiveSheet(2));
    ASSERT_TRUE(SetAnActiveSheetname(u"Alphabetical"));
    // The call names no sheet, so the text goes to the active one: A1 must turn up in sheet2.xml
    // and be absent from sheet1.xml.
    ASSERT_TRUE(SetACellString(1, 1, u"on two"));
    ASSERT_TRUE(SaveAnExcelFile(Path(u"three.xlsx")));
    EXPECT_EQ(ExcelSheetName(2), u"Alphabetical");
    const auto two = Member(Path(u"three.xlsx"), u"xl/worksheets/sheet2.xml");
    EXPECT_TRUE(two.select_node("//c[@r='A1']"));
    const auto one = Member(Path(u"three.xlsx"), u"xl/worksheets/sheet1.xml");
    EXPECT_FALSE(one.select_node("//c[@r='A1']"));
}

TEST_F(SheetbridgeTest, CallsWithoutWorkbookOrOutsideTheSheetFail) {
    EXPECT_FALSE(ExcelFileAssigned());
    EXPECT_FALSE(SetACellString(1, 1, u"x"));
    // Failure is -1 here, because 0 is the number of the first format.
    EXPECT_EQ(DefinedFormatNum0Based(0, u"0", 0, false, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_FALSE(SaveAnExcelFile(Path(u"none.xlsx")));

    StartAnExcelFile();
    EXPECT_TRUE(ExcelFileAssigned());
    EXPECT_FALSE(SetACellInt(0, 1, 1));
    EXPECT_FALSE(SetACellInt(1, 0, 1));
    // A sheet has 1048576 rows and 16384 columns. One past either limit fails, while the very last
    // cell is accepted below.
    EXPECT_FALSE(SetACellInt(1048577, 1, 1));
    EXPECT_FALSE(SetACellInt(1, 16385, 1));
    EXPECT_FALSE(SetACellIntWithFormat(1, 1, 1, 0)); // no format defined yet
    EXPECT_FALSE(FormatACellDefinedFormatNum(1, 1, 0));
    // The second corner must not lie above or to the left of the first.
    EXPECT_FALSE(MergeCells(2, 2, 1, 1));
    EXPECT_TRUE(SetACellInt(1048576, 16384, 1));

    // A folder that does not exist: false and nothing written.
    EXPECT_FALSE(SaveAnExcelFile(Path(u"missing/out.xlsx")));
    CloseAnExcelFile();
    EXPECT_FALSE(ExcelFileAssigned());
    // Both failed saves must leave neither a workbook nor a temporary file behind.
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(SheetbridgeTest, SavingReplacesAnEarlierFile) {
    // The old content is no zip archive, so the save has to replace the file and cannot build on
    // it.
    Write(u"old.xlsx", "not a workbook");
    StartAnExcelFile();
    ASSERT_TRUE(SetACellString(1, 1, u"new"));
    ASSERT_TRUE(SaveAnExcelFile(Path(u"old.xlsx")));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"old.xlsx"});
    const auto strings = Member(Path(u"old.xlsx"), u"xl/sharedStrings.xml");
    EXPECT_STREQ(strings.select_node("//si/t").node().child_value(), "new");
}

// A workbook's XML takes well-formed UTF-8 only: a text holding a file
// name's stray byte or another unpaired surrogate shows U+FFFD there, while
// the workbook's own name keeps its bytes on disk.
TEST_F(SheetbridgeTest, UnpairedSurrogatesInCellsAreWrittenAsReplacementCharacters) {
    // 0xD83D is a high half followed by a dot instead of a low half, so it is replaced and the dot
    // kept. The two halves of U+1F600 belong together and go out as one four-byte character.
    const struct {
        std::u16string cell;
        std::string written;
    } cases[] = {
        {{u'a', char16_t(0xDCE9)}, "a\xEF\xBF\xBD"},
        {{u'b', char16_t(0xD83D), u'.'}, "b\xEF\xBF\xBD."},
        {u"c\U0001F600", "c\xF0\x9F\x98\x80"},
    };
    StartAnExcelFile();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        ASSERT_TRUE(SetACellString(static_cast<std::int32_t>(i) + 1, 1, cases[i].cell));
    // The unit 0xDCE9 carries the byte E9, as 0xDC00 + 0xE9, and becomes that single byte again in
    // the name on disk.
    const UnicodeString name = Path(u"caf") + char16_t(0xDCE9) + u".xlsx";
    ASSERT_TRUE(SaveAnExcelFile(name));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"caf\xE9.xlsx"});
    const auto strings = Member(name, u"xl/sharedStrings.xml");
    std::vector<std::string> written;
    // The three texts differ, so each has a shared string of its own, in the order the cells were
    // set.
    for (const auto& node : strings.select_nodes("//si/t"))
        written.push_back(node.node().child_value());
    std::vector<std::string> expected;
    for (const auto& c : cases)
        expected.push_back(c.written);
    EXPECT_EQ(written, expected);
}

TEST(SheetbridgeMarkup, FontSegmentsGiveColouredPieces) {
    // A segment is its text, whether it has a colour, the colour as 0xRRGGBB as the markup writes
    // it, and whether it is bold, which is false when left out.
    struct Case {
        UnicodeString html;
        std::vector<TRichSegment> segments;
    };
    // Only a well-formed tag counts as markup: a colour of five digits leaves the opening and
    // closing tags in the text, and so does a closing tag with nothing open. A tag never closed
    // holds to the end, and an empty font element gives no segment. Entities are decoded after the
    // tags are found, so an escaped b tag stays text.
    const Case cases[] = {
        {u"plain", {{u"plain", false, 0}}},
        {u"", {}},
        {u"<font color = \"#FF0000\">red</font><font color = \"#00ff80\">green</font>",
         {{u"red", true, 0xFF0000}, {u"green", true, 0x00FF80}}},
        {u"a <font color=\"#0000FF\">b</font> c",
         {{u"a ", false, 0}, {u"b", true, 0x0000FF}, {u" c", false, 0}}},
        {u"<font color = \"#000000\"></font>x", {{u"x", false, 0}}},
        {u"<font color = \"#00000\">x</font>", {{u"<font color = \"#00000\">x</font>", false, 0}}},
        {u"<font color = \"#123456\">&lt;b&gt; &amp; &quot;</font>", {{u"<b> & \"", true, 0x123456}}},
        {u"<font color = \"#123456\">open", {{u"open", true, 0x123456}}},
        {u"x < y", {{u"x < y", false, 0}}},
        {u"<b><font color = \"#FF0000\">hit</font></b>", {{u"hit", true, 0xFF0000, true}}},
        {u"a <B>b <font color = \"#00FF00\">c</font></b> d",
         {{u"a ", false, 0}, {u"b ", false, 0, true}, {u"c", true, 0x00FF00, true}, {u" d", false, 0}}},
        {u"x </b></font> y", {{u"x </b></font> y", false, 0}}},
        {u"<b>open", {{u"open", false, 0, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.html));
        EXPECT_EQ(ParseFontMarkup(c.html), c.segments);
    }
}

TEST_F(SheetbridgeTest, MarkedUpTextIsWrittenAsRuns) {
    StartAnExcelFile();
    ASSERT_TRUE(SetACellHTMLString(
        2, 1, u"<font color = \"#FF0000\">red</font> and <font color = \"#0000FF\">blue</font>"));
    ASSERT_TRUE(SetACellHTMLString(3, 1, u"<font color = \"#00FF00\">alone</font>"));
    ASSERT_TRUE(SetACellHTMLString(4, 1, u"plain &amp; simple"));
    ASSERT_TRUE(SaveAnExcelFile(Path(u"rich.xlsx")));
    const auto strings = Member(Path(u"rich.xlsx"), u"xl/sharedStrings.xml");
    std::vector<std::pair<std::string, std::string>> runs;
    // The second path takes only a t directly under si, so the text inside a run is not counted
    // twice. In the pairs, "-" marks a string without runs and an empty colour marks a run that
    // has none.
    for (const auto& r : strings.select_nodes("//si/r | //si/t")) {
        const pugi::xml_node n = r.node();
        const bool run = std::string(n.name()) == "r";
        runs.emplace_back(run ? n.child("t").child_value() : n.child_value(),
                          run ? n.child("rPr").child("color").attribute("rgb").value() : "-");
    }
    // A text of one piece needs no runs, so "alone" is a plain string even though it was marked
    // green.
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, std::string>>{{"red", "FFFF0000"},
                                                                      {" and ", ""},
                                                                      {"blue", "FF0000FF"},
                                                                      {"alone", "-"},
                                                                      {"plain & simple", "-"}}));
}

TEST_F(SheetbridgeTest, BoldMarkupGivesBoldRunsOrABoldCellFont) {
    StartAnExcelFile();
    ASSERT_TRUE(SetACellHTMLString(1, 1, u"so <b><font color = \"#FF0000\">cat</font></b> sat"));
    ASSERT_TRUE(SetACellHTMLString(2, 1, u"<b><font color = \"#0000FF\">alone</font></b>"));
    ASSERT_TRUE(SaveAnExcelFile(Path(u"bold.xlsx")));

    const auto strings = Member(Path(u"bold.xlsx"), u"xl/sharedStrings.xml");
    std::vector<std::tuple<std::string, std::string, bool>> runs;
    // The text of A2 has no runs and so is not in this list; its style is checked through the
    // cell's font below.
    for (const auto& r : strings.select_nodes("//si/r")) {
        const pugi::xml_node style = r.node().child("rPr");
        runs.emplace_back(r.node().child("t").child_value(), style.child("color").attribute("rgb").value(),
                          static_cast<bool>(style.child("b")));
    }
    EXPECT_EQ(runs, (std::vector<std::tuple<std::string, std::string, bool>>{
                        {"so ", "", false}, {"cat", "FFFF0000", true}, {" sat", "", false}}));

    // One run only: the cell's own font is bold and coloured.
    const auto sheet = Member(Path(u"bold.xlsx"), u"xl/worksheets/sheet1.xml");
    const int xf_number = sheet.select_node("//c[@r='A2']").node().attribute("s").as_int();
    const auto styles = Member(Path(u"bold.xlsx"), u"xl/styles.xml");
    // Finds a child by its position from 0, counting its own copy of n down. Past the end it gives
    // an empty node, whose attributes read as empty, so the checks below fail without a crash.
    const auto nth = [](pugi::xml_node parent, int n) {
        for (pugi::xml_node x : parent.children())
            if (n-- == 0)
                return x;
        return pugi::xml_node{};
    };
    const pugi::xml_node xf = nth(styles.select_node("//cellXfs").node(), xf_number);
    const pugi::xml_node font = nth(styles.select_node("//fonts").node(), xf.attribute("fontId").as_int());
    EXPECT_TRUE(font.child("b"));
    EXPECT_STREQ(font.child("color").attribute("rgb").value(), "FF0000FF");
}

TEST_F(SheetbridgeTest, LongTextsAreCutToWhatACellHolds) {
    // A cell holds 32767 characters, so after 32760 of filler there is room for 7 of the 10
    // letters: "abcdefg".
    const UnicodeString filler(32760, u'x');
    StartAnExcelFile();
    ASSERT_TRUE(SetACellString(1, 1, filler + u"abcdefghij"));
    // The limit applies to both pieces together, not to each. The cut text is stored without runs,
    // which is why it can share the string of A1.
    ASSERT_TRUE(SetACellHTMLString(2, 1, filler + u"<font color = \"#FF0000\">abcdefghij</font>"));
    ASSERT_TRUE(SaveAnExcelFile(Path(u"long.xlsx")));
    const auto strings = Member(Path(u"long.xlsx"), u"xl/sharedStrings.xml");
    const std::string kept = Utf16ToUtf8(filler) + "abcdefg";
    const auto items = strings.select_nodes("//si");
    ASSERT_EQ(items.size(), 1u); // both cells hold the same text
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of 32767 characters.
    EXPECT_TRUE(items.first().node().child_value("t") == kept);
    const auto sheet = Member(Path(u"long.xlsx"), u"xl/worksheets/sheet1.xml");
    // The value is the index of the shared string, 0 for the only one.
    EXPECT_STREQ(sheet.select_node("//c[@r='A2']/v").node().child_value(), "0");
}

} // namespace
} // namespace kn
