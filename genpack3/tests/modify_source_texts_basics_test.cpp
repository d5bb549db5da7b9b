/*
 * Edits small files through the backup, blank-replacing, marker and log routines and compares the
 * bytes left on disk. The file tests share a fixture that gives each its own folder, while the
 * name and date helpers are tested on strings alone. AlterFileW and AlterFileA return the text as
 * it was before the change, and InsertedIntoSourceText returns the length it put in; on failure
 * they give an empty string or 0. LogDateReference takes its log file from a global, which must be
 * set before the call.
 */
#include "genpack3/modify_source_texts_basics.h"
#include "platform/rtl/exceptions.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/scoped_env.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

class ModifySourceTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and different tests out of each
        // other's folders.
        folder =
            fs::temp_directory_path() / ("kn_modify_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left files behind, and some tests count or
        // look for files.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16((folder / name).string()); }
    void Write(const UnicodeString& path, const std::string& bytes) const {
        std::ofstream(fs::path(Utf16ToUtf8(path)), std::ios::binary) << bytes;
    }
    std::string Read(const UnicodeString& path) const {
        std::ifstream in(fs::path(Utf16ToUtf8(path)), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder;
};

// Builds the expected file bytes: the mark FF FE, then each unit with its low byte first.
std::string Utf16Le(const std::u16string& s) {
    std::string out = "\xFF\xFE";
    for (char16_t c : s) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

// The two ends are judged separately: "<b" gains only "/>", "x>" gains only "<ut_", and "AB3"
// gains both. An empty text still yields "<ut_/>".
TEST(ModifySourceTextsNames, MarkersGetOnlyTheMissingEnds) {
    const std::vector<std::pair<UnicodeString, UnicodeString>> cases = {
        {u"AB3", u"<ut_AB3/>"}, {u"<b>", u"<b>"}, {u"<b", u"<b/>"}, {u"x>", u"<ut_x>"}, {u"", u"<ut_/>"}};
    for (const auto& [text, marker] : cases)
        EXPECT_EQ(WithStartAndCloseMarkers(text), marker) << Utf16ToUtf8(text);
}

TEST(ModifySourceTextsNames, LogParametersPickOneField) {
    // Fields count from 1; 0 and numbers past the last field give an empty string.
    const UnicodeString line = u"AB\t202301151230\tfile.txt";
    const std::vector<std::pair<std::int32_t, UnicodeString>> cases = {
        {1, u"AB"}, {2, u"202301151230"}, {3, u"file.txt"}, {4, u""}, {0, u""}};
    for (const auto& [n, field] : cases)
        EXPECT_EQ(LogParameters(line, u"\t", n), field) << n;
    // A separator at the very end opens no further field.
    EXPECT_EQ(LogParameters(u"a\tb\t", u"\t", 2), u"b");
    EXPECT_EQ(LogParameters(u"a\tb\t", u"\t", 3), u"");
}

TEST(ModifySourceTextsNames, KindsAreFoundByTheirExactNames) {
    const std::vector<std::pair<UnicodeString, TModifySourceTexts>> cases = {
        {u"SET", mst_set},   {u"SEARCHWORD", mst_search_word},
        {u"UNDO", mst_undo}, {u"searchword", mst_none},
        {u"", mst_none},     {u"SET ", mst_none}};
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(StringToModification(text), kind) << Utf16ToUtf8(text);
}

TEST(ModifySourceTextsNames, DateStampsReadBackAndFallBackToNow) {
    EXPECT_DOUBLE_EQ(IntegerStrToDayAndTime(u"202301151230"),
                     EncodeDate(2023, 1, 15) + EncodeTime(12, 30, 0, 0));
    EXPECT_EQ(ThenAsInteger(EncodeDate(2023, 1, 15) + EncodeTime(12, 30, 0, 0)), u"202301151230");
    // Parts that are not numbers count as the year 2006 and as 1.
    EXPECT_DOUBLE_EQ(IntegerStrToDayAndTime(u"yyyy0115xx30"),
                     EncodeDate(2006, 1, 15) + EncodeTime(1, 30, 0, 0));
    // TDateTime counts in days, so this is one minute, enough slack for the time that passes
    // between the two readings of the clock.
    const double a_minute = 1.0 / 24 / 60;
    // The first stamp has 11 characters instead of 12, and the second has the right length but a
    // blank inside. Both fall back to the current time.
    for (const UnicodeString& not_a_stamp : {UnicodeString(u"20230115123"), UnicodeString(u"2023011512 0")})
        EXPECT_LT(std::fabs(IntegerStrToDayAndTime(not_a_stamp) - Now()), a_minute);
    // Month 13 is well formed as digits, so it does not fall back but fails when the date is
    // encoded.
    EXPECT_THROW(IntegerStrToDayAndTime(u"202313151230"), EConvertError);
    EXPECT_EQ(NowAsInteger().size(), 12u);
}

TEST_F(ModifySourceTexts, BackupIsMadeOnceAndNeverOverwritten) {
    const UnicodeString text = Path("a.txt");
    Write(text, "first");
    TStringList done;
    EXPECT_TRUE(EnsureBackup(text, done));
    // The text changes between the two calls, so a second copy would replace "first" with "second"
    // and lose the original.
    Write(text, "second");
    EXPECT_TRUE(EnsureBackup(text, done));
    EXPECT_EQ(Read(Path("a.original")), "first");
    EXPECT_EQ(done.Count(), 1);

    const UnicodeString other = Path("b.txt");
    // A copy left by an earlier run is older than the present text and must win. It still counts
    // as done, which brings the list to 2.
    Write(Path("b.original"), "from an earlier run");
    Write(other, "now");
    EXPECT_TRUE(EnsureBackup(other, done));
    EXPECT_EQ(Read(Path("b.original")), "from an earlier run");
    EXPECT_FALSE(EnsureBackup(u"", done));
    EXPECT_EQ(done.Count(), 2);
}

TEST_F(ModifySourceTexts, ABackupThatCannotBeMadeIsRefusedAndLeavesNoHalfCopy) {
    const UnicodeString text = Path("big.txt");
    const std::string bytes(8192, 'x');
    Write(text, bytes);
    TStringList done;
    {
        // The limit lets the copy start but not finish: 1024 of 8192 bytes. It ends with this
        // block, so the retry below can succeed.
        ScopedFileSizeLimit limit(1024);
        EXPECT_FALSE(EnsureBackup(text, done));
    }
    EXPECT_FALSE(fs::exists(folder / "big.original"));
    // A failed backup must not be listed as done, or the retry would be skipped.
    EXPECT_EQ(done.Count(), 0);
    // Once the disk takes it, the copy is made.
    EXPECT_TRUE(EnsureBackup(text, done));
    EXPECT_EQ(Read(Path("big.original")), bytes);

    // A folder or a link under the copy's name is no copy.
    Write(Path("d.txt"), "d");
    fs::create_directory(folder / "d.original");
    Write(Path("e.txt"), "e");
    // The link points to nothing. Copying through it would create "elsewhere", which is checked
    // for below.
    fs::create_symlink(folder / "elsewhere", folder / "e.original");
    EXPECT_FALSE(EnsureBackup(Path("d.txt"), done));
    EXPECT_FALSE(EnsureBackup(Path("e.txt"), done));
    EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    EXPECT_EQ(done.Count(), 1);
}

TEST_F(ModifySourceTexts, AlterFileWKeepsBlanksInsideTagsAndTheFileForm) {
    const UnicodeString file = Path("w.txt");
    const std::u16string before = u"a b <x y> c d\r\ne f";
    Write(file, Utf16Le(before));
    // Positions start at 1, and 13 characters reach the "d" before the line break. The result is
    // the old text, while the file gets the new one; the blank inside "<x y>" stays because it is
    // part of a tag.
    EXPECT_EQ(AlterFileW(file, u'_', 1, 13), u"a b <x y> c d");
    EXPECT_EQ(Read(file), Utf16Le(u"a_b_<x y>_c_d\r\ne f"));
    // Only the positions asked for change.
    EXPECT_EQ(AlterFileW(file, u'_', 16, 1), u"e");
    EXPECT_EQ(Read(file), Utf16Le(u"a_b_<x y>_c_d\r\ne f"));
    EXPECT_EQ(AlterFileW(Path("missing.txt"), u'_', 1, 3), u"");
}

TEST_F(ModifySourceTexts, AlterFileAChangesOnlyTheBlanksOfAnLfOnlySignedUtf8File) {
    const UnicodeString file = Path("u.txt");
    Write(file, "\xEF\xBB\xBF\xC3\xA9 a\nb c\nd e\n");
    // Positions count characters: é is one.
    EXPECT_EQ(AlterFileA(file, '_', 1, 7), "\xE9 a\nb c");
    EXPECT_EQ(Read(file), "\xEF\xBB\xBF\xC3\xA9_a\nb_c\nd e\n");
}

TEST_F(ModifySourceTexts, AlterFileAOnAnEightBitFileEditsBytesInPlace) {
    const UnicodeString file = Path("a.txt");
    Write(file, "x\xE9 y\r\n<p q>");
    // The range runs far past the end of the file and is cut off there without an error.
    EXPECT_EQ(AlterFileA(file, '+', 1, 100), "x\xE9 y\r\n<p q>");
    EXPECT_EQ(Read(file), "x\xE9+y\r\n<p q>");
}

// Positions count the characters of the text as the reader decodes it,
// whatever the encoding and whether or not the file has a mark.
TEST_F(ModifySourceTexts, AlterFileFindsTheEncodingAsTheReaderDoes) {
    // Dropping the two mark bytes gives UTF-16 that has to be recognised by its content.
    auto utf16_le = [](const std::u16string& s) { return Utf16Le(s).substr(2); };
    const struct {
        const char* code_page;
        std::string before, after;
        std::int32_t position, n;
        UnicodeString was;
    } cases[] = {
        {"1252", "\xC3\xA9t\xC3\xA9 New York", "\xC3\xA9t\xC3\xA9 New_York", 5, 8, u"New York"},
        {"1252", "x \xF0\x9F\x98\x80 a b", "x \xF0\x9F\x98\x80_a_b", 5, 4, u" a b"},
        {"1252", utf16_le(u"Grüße aus Köln"), utf16_le(u"Grüße_aus_Köln"), 1, 14, u"Grüße aus Köln"},
        {"1252", "caf\xE9 au <b c> lait", "caf\xE9_au_<b c>_lait", 1, 20, u"café au <b c> lait"},
        {"932", "\x93\xFA\x96\x7B \x8C\xEA x", "\x93\xFA\x96\x7B_\x8C\xEA x", 1, 4, u"日本 語"},
        {"1252", "ab", "ab", 1, 5, u"ab"}, // too short for a format: 8-bit
    };
    // In "été New York" the range 5 to 12 starts at "N", so the blank at 4 stays; counted in bytes
    // it would start inside the second "é". The emoji takes two positions, being two UTF-16 units,
    // so the blank after it is number 5. In code page 932 each Japanese character is one position
    // although it has two bytes.
    for (const auto& c : cases) {
        ScopedEnv page("KORVANE_ANSI_CODEPAGE", c.code_page);
        const UnicodeString file = Path("t.txt");
        Write(file, c.before);
        EXPECT_EQ(AlterFileW(file, u'_', c.position, c.n), c.was) << c.before;
        EXPECT_EQ(Read(file), c.after) << c.before;
    }
    ScopedEnv page("KORVANE_ANSI_CODEPAGE", "1252");
    const UnicodeString file = Path("a.txt");
    Write(file, "\xC3\xA9t\xC3\xA9 New York");
    EXPECT_EQ(AlterFileA(file, '_', 5, 8), "New York");
    // The narrow result is in the ANSI code page, one byte per "é", although the file itself holds
    // UTF-8. The range has no blanks, so the file keeps the previous edit.
    EXPECT_EQ(AlterFileA(file, '_', 1, 3), "\xE9t\xE9");
    EXPECT_EQ(Read(file), "\xC3\xA9t\xC3\xA9 New_York");
}

TEST_F(ModifySourceTexts, AFailedRewriteOrAFileThatIsNotTextLeavesTheFileAsItWas) {
    const UnicodeString file = Path("t.txt");
    const std::string text = "one two three four five six seven eight nine ten";
    Write(file, text);
    {
        // Half the length is too small for any rewritten version, so each of the three calls must
        // fail. Writing straight over the file would leave it cut short.
        ScopedFileSizeLimit limit(text.size() / 2);
        EXPECT_EQ(AlterFileW(file, u'_', 1, 20), u"");
        EXPECT_EQ(AlterFileA(file, '_', 1, 20), "");
        // The marker has to be a variable, because a successful call replaces it with the
        // completed marker.
        UnicodeString marker = u"AB1";
        EXPECT_EQ(InsertedIntoSourceText(file, marker, 4, 1252, false), 0);
    }
    EXPECT_EQ(Read(file), text);
    EXPECT_TRUE(fs::is_regular_file(folder / "t.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left";

    const UnicodeString zip = Path("z.docx");
    // The content after the archive signature has blanks that would be changed if the file were
    // taken for text.
    const std::string archive = std::string("PK\x03\x04", 4) + "a b c d";
    Write(zip, archive);
    EXPECT_EQ(AlterFileW(zip, u'_', 1, 5), u"");
    UnicodeString marker = u"AB1";
    EXPECT_EQ(InsertedIntoSourceText(zip, marker, 2, 1252, false), 0);
    EXPECT_EQ(Read(zip), archive);
}

TEST_F(ModifySourceTexts, AMarkerGoesIntoAnEightBitFileInTheCodePageAsked) {
    ScopedEnv page("KORVANE_ANSI_CODEPAGE", "1252");
    const UnicodeString file = Path("cyr.txt");
    Write(file, "\xEA\xEE\xF2 x");
    UnicodeString text = u"жук";
    // The code page in the call wins over the 1252 of the environment. "<ut_жук/>" is 9 bytes in
    // 1251, and it goes in before the fourth byte, the blank.
    EXPECT_EQ(InsertedIntoSourceText(file, text, 4, 1251, false), 9);
    EXPECT_EQ(Read(file), "\xEA\xEE\xF2<ut_\xE6\xF3\xEA/> x");
    // A UTF-8 text stays UTF-8 whatever code page is named.
    const UnicodeString utf8 = Path("u.txt");
    Write(utf8, "\xC3\xA9t\xC3\xA9 x");
    UnicodeString mark = u"ж";
    // For UTF-8, position and result count bytes: "été" takes 5, so 6 is the blank, and "<ut_ж/>"
    // has 7 characters but 8 bytes.
    EXPECT_EQ(InsertedIntoSourceText(utf8, mark, 6, 1251, false), 8);
    EXPECT_EQ(Read(utf8), "\xC3\xA9t\xC3\xA9<ut_\xD0\xB6/> x");
}

TEST_F(ModifySourceTexts, InsertedMarkerKeepsEveryOtherByte) {
    const UnicodeString utf8 = Path("u.txt");
    Write(utf8, "\xEF\xBB\xBF\xC3\xA9t\nab\n");
    UnicodeString text = u"AB1";
    // The position does not count the three mark bytes: "é" is 1 and 2, "t" is 3, and the line
    // break is 4.
    EXPECT_EQ(InsertedIntoSourceText(utf8, text, 4, 0, false), 9);
    EXPECT_EQ(text, u"<ut_AB1/>");
    EXPECT_EQ(Read(utf8), "\xEF\xBB\xBF\xC3\xA9t<ut_AB1/>\nab\n");

    const UnicodeString utf16 = Path("w.txt");
    Write(utf16, Utf16Le(u"ab\ncd"));
    UnicodeString marker = u"<m>";
    // "<m>" already has both ends and goes in as it is. For UTF-16 the result is 3 characters, not
    // 6 bytes.
    EXPECT_EQ(InsertedIntoSourceText(utf16, marker, 6, 0, true), 3);
    EXPECT_EQ(Read(utf16), Utf16Le(u"ab<m>\ncd"));
}

TEST_F(ModifySourceTexts, LogLinesNumberTheMarkers) {
    modify_source_texts_logfullfilename = Path("modified_source_texts_log.txt");
    // The marker number is the count of log lines plus one: two lines are there, so the next
    // markers are 3 and 4.
    Write(modify_source_texts_logfullfilename, Utf16Le(u"line one\r\nline two\r\n"));
    EXPECT_EQ(LogDateReference(u"noun", u"t.txt", u"AB", u"202301151230", u"", 42, mst_set), u"<ut_AB3/>");
    EXPECT_EQ(
        LogDateReference(u"New York", u"t.txt", u"AB", u"202301151230", u"New_York", 7, mst_search_word),
        u"<ut_AB4/>");
    const std::string log = Read(modify_source_texts_logfullfilename);
    // Both kinds write the same ten tab-separated fields. A set entry puts its text as a marker in
    // field 9, while a search word puts the old and new forms in fields 7 and 8.
    EXPECT_EQ(log, Utf16Le(u"line one\r\nline two\r\n"
                           u"AB\t202301151230\tt.txt\t<ut_AB3/>\tSET\t42\t\t\t<ut_noun/>\t\r\n"
                           u"AB\t202301151230\tt.txt\t<ut_AB4/>\tSEARCHWORD\t7\tNew York\tNew_York\t\t\r\n"));
    EXPECT_EQ(LogParameters(UnicodeString(u"AB\t202301151230\tt.txt\t<ut_AB3/>\tSET\t42"), u"\t", 5), u"SET");

    // Without initials the marker starts "_" and the log starts a new file.
    modify_source_texts_logfullfilename = Path("new_log.txt");
    EXPECT_EQ(LogDateReference(u"x", u"t.txt", u"", u"202301151230", u"", 1, mst_undo), u"<ut__1/>");
}

TEST_F(ModifySourceTexts, ALogThatCannotBeWrittenGivesNoMarker) {
    // The log's folder is a file.
    Write(Path("blocked"), "x");
    // No folder can be made below a regular file, so the log cannot be opened. The empty result
    // tells the caller that nothing was logged.
    modify_source_texts_logfullfilename = Path("blocked/modified_source_texts_log.txt");
    EXPECT_EQ(LogDateReference(u"noun", u"t.txt", u"AB", u"202301151230", u"", 42, mst_set), u"");

    // The disk takes no more.
    modify_source_texts_logfullfilename = Path("modified_source_texts_log.txt");
    Write(modify_source_texts_logfullfilename, Utf16Le(u"line one\r\n"));
    // The log already has 22 bytes, so nothing can be added under a limit of 16. The limit must
    // come after the Write above, which would otherwise fail itself.
    ScopedFileSizeLimit limit(16);
    EXPECT_EQ(LogDateReference(u"noun", u"t.txt", u"AB", u"202301151230", u"", 42, mst_set), u"");
}

} // namespace
} // namespace kn
