/*
 * Exercises the viewer's rules without a window: small files with known bytes go to the system's
 * temporary folder, are loaded into a TFileViewerLogic, and the results are compared with values
 * worked out by hand. LoadFile comes first in the tests of rows, lines, searches and anomalies,
 * since those read the buffer and sizes it leaves behind. One object is often loaded several times
 * in a row, which also shows that a new load replaces the former file's state, the search position
 * included. The colour tables and the names library need no loaded file.
 */
#include "platform/rtl/sysutils.h"
#include "platform/rtl/ustring.h"
#include "suite/unicode_names_client.h"
#include "tools/byteview/KN_file_viewer_Unit_logic.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn::file_viewer {
namespace {

namespace fs = std::filesystem;

// The unnamed stream is destroyed at the end of its statement, so the bytes are on disk before the
// path is returned. Binary mode keeps CR, LF and zero bytes as given, and a leaf used before is
// overwritten.
UnicodeString WriteFile(const std::string& leaf, const std::string& bytes) {
    const fs::path path = fs::temp_directory_path() / leaf;
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8ToUtf16(path.string());
}

// Blank cells are kept as their spaces, so the result has as many entries as the row has cells.
std::vector<UnicodeString> Digits(const std::vector<TCell>& cells) {
    std::vector<UnicodeString> out;
    for (const TCell& cell : cells)
        out.push_back(cell.digits);
    return out;
}

TEST(FileViewerLogicTest, RowsCellsAndOffsets) {
    TFileViewerLogic v;
    ASSERT_EQ(v.LoadFile(WriteFile("twenty.bin", std::string(20, 'a')), 8), TLoadResult::loaded);
    // The buffer holds 20 bytes and 8 spare ones: 28 / 8 + 1 = 4 rows. Row 2 starts at byte 16 and
    // so has four bytes and four blanks; row 3 starts at byte 24, past the end, and is counted but
    // not drawn.
    EXPECT_EQ(v.RowCount(), 4);
    const std::vector<TCell> row2 = v.RowCells(2);
    ASSERT_EQ(row2.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(row2[i].blank, i >= 4) << i;
        EXPECT_EQ(row2[i].digits, i < 4 ? u"61" : u"  ") << i;
    }
    EXPECT_TRUE(v.RowIsDrawn(2));
    EXPECT_FALSE(v.RowIsDrawn(3));

    ASSERT_EQ(v.LoadFile(WriteFile("big.bin", std::string(2100, 'b')), 16), TLoadResult::loaded);
    // Row 125 of 16 columns starts at byte 125 * 16 = 2000, which is 7D0 in hex.
    EXPECT_EQ(v.RowOffsetText(125, false), u"2,000");
    EXPECT_EQ(v.RowOffsetText(125, true), u"000007D0");
}

TEST(FileViewerLogicTest, PixelScrollingServesWhileTheRowsHeightFitsAScrollRange) {
    // Sizes of files of several gigabytes are set on the record alone.
    struct Case {
        std::int64_t buffer_size;
        std::int32_t columns;
        std::int32_t row_height;
        bool fits;
    };
    // The limit is 2147483647 / 17 = 126322567 rows of 17 pixels. The row count is buffer_size /
    // columns + 1, so (rows_that_fit - 1) * 16 bytes give exactly the limit and rows_that_fit * 16
    // bytes give one row too many. In the last case more than 5 * 2^30 rows are beyond an int by
    // themselves, so a row height of 0 must not make them fit.
    const std::int64_t rows_that_fit = INT_MAX / 17;
    for (const Case& c :
         {Case{2100, 16, 17, true}, Case{(rows_that_fit - 1) * 16, 16, 17, true},
          Case{rows_that_fit * 16, 16, 17, false}, Case{std::int64_t{3} << 30, 16, 17, false},
          Case{std::int64_t{3} << 30, 64, 17, true}, Case{std::int64_t{5} << 30, 1, 0, false}}) {
        TFileViewerLogic v;
        v.SetHexColumns(c.columns);
        v.buffer_size = c.buffer_size;
        EXPECT_EQ(v.RowsFitPixelScrolling(c.row_height), c.fits) << c.buffer_size << " / " << c.columns;
    }
}

// A cell shows the unit the text holds, in either byte order: the mark
// FEFF and "A" 0041, not FFFE and 4100 for a big-endian file; and the check
// for odd characters reads the same units.
TEST(FileViewerLogicTest, WordModeCellsShowTheTextsUnitsInEitherByteOrder) {
    struct Case {
        const char* leaf;
        std::string bytes;
    };
    // The length 10 is passed because the zero bytes would otherwise end the string early. Both
    // files hold the same five units: the mark, "A", 2, "B" and 0.
    const Case cases[] = {{"be.txt", std::string("\xFE\xFF\x00\x41\x00\x02\x00\x42\x00\x00", 10)},
                          {"le.txt", std::string("\xFF\xFE\x41\x00\x02\x00\x42\x00\x00\x00", 10)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leaf);
        TFileViewerLogic v;
        ASSERT_EQ(v.LoadFile(WriteFile(c.leaf, c.bytes), 16), TLoadResult::loaded);
        EXPECT_EQ(v.delicacy, as_words);
        const std::vector<UnicodeString> cells = Digits(v.RowCells(0));
        ASSERT_GE(cells.size(), 5u);
        EXPECT_EQ(std::vector<UnicodeString>(cells.begin(), cells.begin() + 5),
                  (std::vector<UnicodeString>{u"FEFF", u"0041", u"0002", u"0042", u"0000"}));
        // Past the end, one blank cell per remaining byte position.
        EXPECT_EQ(cells.size(), 5u + 6u);
        EXPECT_EQ(cells.back(), u"    ");
        const TAnomalyReport report = v.CheckAnomalies(nullptr);
        // The closing zero unit is reported through has_zeroes and not counted among the anomalous
        // characters, so only the value 2 is listed.
        EXPECT_EQ(AnomalyText(report), u"1 anomalous characters :,character (2): 1");
        EXPECT_TRUE(report.has_zeroes);
        // The literal is in two parts because B is a hex digit: "\x02B" would be read as one
        // escape.
        EXPECT_EQ(report.before_zero, u"A\x02"
                                      u"B");
    }
}

TEST(FileViewerLogicTest, CharacterColumn) {
    EXPECT_EQ(CharacterShown(0xE9), u'\u00E9');
    EXPECT_EQ(CharacterShown(0x41), u'A');
    for (std::uint16_t blank : {0, 9, 31, 0xFEFF})
        EXPECT_EQ(CharacterShown(blank), u' ') << blank;
}

TEST(FileViewerLogicTest, LoadingFindsTheEncodingAndDecodesTheText) {
    TFileViewerLogic v;
    EXPECT_EQ(v.LoadFile(u"", 16), TLoadResult::missing);
    // WriteFile creates "none", and the suffix then makes a name that was not written.
    EXPECT_EQ(v.LoadFile(WriteFile("none", "") + u".missing", 16), TLoadResult::missing);
    EXPECT_EQ(v.LoadFile(WriteFile("empty.txt", ""), 16), TLoadResult::empty);

    struct Case {
        std::string bytes;
        std::int32_t encodingsize;
        TDelicacy delicacy;
        std::vector<UnicodeString> lines;
    };
    // The byte E9 followed by CR is not valid UTF-8, so the first case is read as windows-1252.
    // Literals are split after a mark where the next letter is a hex digit and would join the
    // escape, as the "c" of "caf" would after \xBF.
    const Case cases[] = {
        {"caf\xE9\r\nx", 0, as_bytes, {u"caf\u00E9", u"x"}},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\ny",
         3,
         as_bytes,
         {u"caf\u00E9", u"y"}},
        {std::string("\xFF\xFE"
                     "a\0\r\0\n\0b\0",
                     10),
         2,
         as_words,
         {u"a", u"b"}},
        {std::string("\xFE\xFF\0a\0\r\0b", 8), 2, as_words, {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(v.LoadFile(WriteFile("enc.txt", c.bytes), 16), TLoadResult::loaded);
        EXPECT_EQ(v.encodingsize, c.encodingsize) << c.bytes;
        EXPECT_EQ(v.delicacy, c.delicacy) << c.bytes;
        EXPECT_EQ(v.DecodedLines(), c.lines) << c.bytes;
        // The buffer is longer than the file by one row of spare bytes, here 16.
        EXPECT_EQ(v.buffer_size, static_cast<std::int64_t>(c.bytes.size()) + 16);
    }
}

TEST(FileViewerLogicTest, LinesAreFoundInAnyOrderFarFromTheKeptLineStarts) {
    // 300 lines ended by CR LF, LF and CR in turn, some empty, as 8-bit text
    // and as UTF-16 of both orders.
    std::vector<UnicodeString> lines;
    std::u16string text;
    // The order of the ends matters: a line ended by CR is followed by one ended by CR LF. Even
    // when that next line is empty, the CR is followed by another CR, so the two ends cannot merge
    // into a single CR LF and lose a line.
    const char16_t* ends[] = {u"\r\n", u"\n", u"\r"};
    for (int i = 0; i < 300; ++i) {
        lines.push_back(i % 7 == 3 ? UnicodeString() : u"line " + IntToStr(i));
        text += lines.back() + ends[i % 3];
    }
    std::string west;
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    // The text is plain ASCII, so the low byte is the whole character and the other byte of a
    // UTF-16 unit is zero.
    for (char16_t unit : text) {
        west += static_cast<char>(unit);
        little += {static_cast<char>(unit), '\0'};
        big += {'\0', static_cast<char>(unit)};
    }
    TFileViewerLogic v;
    for (const std::string& bytes : {west, little, big}) {
        ASSERT_EQ(v.LoadFile(WriteFile("many.txt", bytes), 16), TLoadResult::loaded);
        ASSERT_EQ(v.LineCount(), 300);
        for (int i : {299, 0, 64, 63, 65, 200, 128, 129, 130, 127, 10, 298, 299, 1})
            EXPECT_EQ(v.Line(i), lines[i]) << i;
        // Going backwards, a line cannot be reached by reading on from the one found before it.
        for (int i = 299; i >= 0; --i)
            EXPECT_EQ(v.LineLength(i), static_cast<std::int32_t>(lines[i].size())) << i;
        EXPECT_EQ(v.DecodedLines(), lines);
    }
}

TEST(FileViewerLogicTest, AnomalyCheck) {
    TFileViewerLogic v;
    // Tab is not counted as anomalous; the value 2 occurs once and 11 twice, which makes 3.
    ASSERT_EQ(v.LoadFile(WriteFile("ctl.bin", "\x09\x02\x0B\x0B\x43"), 16), TLoadResult::loaded);
    TAnomalyReport report = v.CheckAnomalies(nullptr);
    EXPECT_EQ(AnomalyText(report), u"3 anomalous characters :,character (2): 1,character (11): 2");
    EXPECT_FALSE(report.has_zeroes);

    ASSERT_EQ(v.LoadFile(WriteFile("hole.bin", std::string("abc\0def", 7)), 16), TLoadResult::loaded);
    report = v.CheckAnomalies(nullptr);
    EXPECT_TRUE(report.has_zeroes);
    EXPECT_EQ(report.total, 0);
    EXPECT_EQ(report.before_zero, u"abc");
    // The zero is at offset 3 and the position just after it is 4, so 400 / 7 gives 57 percent.
    EXPECT_EQ(report.zero_percent, 4 * 100 / 7);

    // In word mode the text before the zero unit is whole units after the mark.
    ASSERT_EQ(v.LoadFile(WriteFile("hole16.txt", std::string("\xFF\xFEx\0y\0\0\0z\0", 10)), 16),
              TLoadResult::loaded);
    report = v.CheckAnomalies(nullptr);
    EXPECT_TRUE(report.has_zeroes);
    EXPECT_EQ(report.before_zero, u"xy");

    ASSERT_EQ(v.LoadFile(WriteFile("plain.txt", "plain text\r\n"), 16), TLoadResult::loaded);
    report = v.CheckAnomalies(nullptr);
    EXPECT_EQ(report.total, 0);
    EXPECT_FALSE(report.has_zeroes);

    // The flag is set before the load and still holds at the check, which stops before it counts
    // either control byte.
    v.escaping = true;
    ASSERT_EQ(v.LoadFile(WriteFile("ctl2.bin", "\x01\x01"), 16), TLoadResult::loaded);
    report = v.CheckAnomalies(nullptr);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.total, 0);
}

TEST(FileViewerLogicTest, SearchStepsThroughMatchesAndStaysFailedAtTheEnd) {
    TFileViewerLogic v;
    ASSERT_EQ(v.LoadFile(WriteFile("s.txt", "xxabyyab"), 2), TLoadResult::loaded);
    EXPECT_EQ(v.Search(u"ab"), 2);
    EXPECT_EQ(v.Search(u"ab"), 6);
    // A failed search leaves the resume position where it was, so repeating it fails again instead
    // of starting over from the top.
    EXPECT_EQ(v.Search(u"ab"), -1);
    EXPECT_EQ(v.Search(u"ab"), -1);
    v.last_found_pos = 0; // a click on the hex list
    EXPECT_EQ(v.Search(u"ab"), 2);

    // A match at the very start is shown.
    ASSERT_EQ(v.LoadFile(WriteFile("s2.txt", "abxab"), 2), TLoadResult::loaded);
    EXPECT_EQ(v.RowOf(v.Search(u"ab")), 0);
    // The second match is at byte 3, and 3 / 2 gives row 1.
    EXPECT_EQ(v.RowOf(v.Search(u"ab")), 1);

    // The search ends at the first zero byte after its start.
    ASSERT_EQ(v.LoadFile(WriteFile("s3.txt", std::string("x\0ab", 4)), 2), TLoadResult::loaded);
    EXPECT_EQ(v.Search(u"ab"), -1);

    // The spaced form ("a b ") is also tried, and the nearer match wins.
    ASSERT_EQ(v.LoadFile(WriteFile("s4.txt", "a b xxab"), 2), TLoadResult::loaded);
    // The spaced form matches at byte 0 and the plain one at byte 6.
    EXPECT_EQ(v.Search(u"ab"), 0);
}

TEST(FileViewerLogicTest, WordSearchInAUtf16File) {
    TFileViewerLogic v;
    ASSERT_EQ(v.LoadFile(WriteFile("w.txt", std::string("\xFF\xFEx\0a\0y\0a\0", 10)), 2),
              TLoadResult::loaded);
    ASSERT_EQ(v.delicacy, as_words);
    // With 2 columns a row is one 16-bit unit: the matches at bytes 4 and 8 lie in rows 2 and 4.
    EXPECT_EQ(v.RowOf(v.Search(u"a")), 2);
    EXPECT_EQ(v.RowOf(v.Search(u"a")), 4);
    EXPECT_EQ(v.Search(u"a"), -1);
}

TEST(FileViewerLogicTest, ColourFileRoundTrip) {
    TFileViewerLogic v;
    v.SetDefaultColours(0x123456);
    // Value 10 is the line feed, one of the three values that take the colour passed in.
    EXPECT_EQ((*v.character_colours)[10], 0x123456);
    const UnicodeString name = WriteFile("c.colours", "");
    v.ColourFromHereDown(0xFFF0, 0x0000FF, 0x00FF00);
    // The range starts at the given value itself: FFEF keeps its default and FFF0 is the first to
    // change.
    EXPECT_EQ((*v.character_colours)[0xFFEF], 0);
    EXPECT_EQ((*v.character_colours)[0xFFF0], 0x0000FF);
    EXPECT_EQ((*v.background_colours)[0xFFFF], 0x00FF00);
    ASSERT_TRUE(v.WriteColourFile(name));
    EXPECT_EQ(fs::file_size(Utf16ToUtf8(name)), static_cast<std::uintmax_t>(kColourFileBytes));

    TFileViewerLogic w;
    ASSERT_TRUE(w.ReadColourFile(name));
    EXPECT_EQ(*w.character_colours, *v.character_colours);
    EXPECT_EQ(*w.background_colours, *v.background_colours);
    // A short file changes only the values it holds.
    TFileViewerLogic s;
    // The four bytes are read lowest first, giving $00030201 for value 0. Value 1 lies beyond the
    // file's end and keeps the colour the constructor set.
    ASSERT_TRUE(s.ReadColourFile(WriteFile("short.colours", std::string("\x01\x02\x03\x00", 4))));
    EXPECT_EQ((*s.character_colours)[0], 0x030201);
    EXPECT_EQ((*s.character_colours)[1], 0x008080);
    EXPECT_FALSE(s.ReadColourFile(name + u".none"));
}

TEST(FileViewerLogicTest, ColourRowTexts) {
    EXPECT_EQ(ColourRowText(0x41), u"0041 A");
    EXPECT_EQ(ColourRowText(9), u"0009 <Tab>");
    EXPECT_EQ(ColourRowText(11), u"000B vertical tab");
    // Value 5 has no name and the space is not repeated after the separator, so both texts end
    // with the separating blank.
    EXPECT_EQ(ColourRowText(5), u"0005 ");
    EXPECT_EQ(ColourRowText(32), u"0020 ");
}

TEST(FileViewerLogicTest, UnicodeNamesFromTheSuiteLibrary) {
    EXPECT_EQ(UnicodeNameOf(0xE9), u"LATIN SMALL LETTER E WITH ACUTE");
    const UnicodeString library = UnicodeNamesLibraryName();
    // The library is looked up afresh for each name, so the changed path takes effect at once. It
    // is put back afterwards because the setting outlives this test.
    SetUnicodeNamesLibraryName(u"/nonexistent/libKN8UnicodeNames.so");
    EXPECT_EQ(UnicodeNameOf(0xE9), u"");
    SetUnicodeNamesLibraryName(library);
}

} // namespace
} // namespace kn::file_viewer
