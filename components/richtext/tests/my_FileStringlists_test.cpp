// The source text's lines and where each began in the file, and the mapping
// of a byte offset in the file to the viewer's character position.
#include "components/richtext/my_FileStringlists.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kn {
namespace my_filestringlists_test {

constexpr uint32_t kEnglish = 0x0409;

// Works on the line list alone, without a viewer or a Qt application.
class SourceTextLines : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("kn_source_lines_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    UnicodeString Write(const std::string& name, const std::string& bytes) {
        const auto path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return Utf8ToUtf16(path.string());
    }

    // Copies the list into a vector, so that one comparison covers both the count and the
    // contents.
    std::vector<UnicodeString> Lines(const TStringList& list) {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list[i]);
        return lines;
    }

    std::filesystem::path folder_;
};

// source_text_para_starts holds, for each break, the offset just after it. The first line's start
// at 0 is not recorded, so a text without breaks has no entries.
TEST_F(SourceTextLines, EachKindOfBreakEndsOneLineAndRecordsWhereTheNextBegins) {
    struct Case {
        std::u16string text;
        std::vector<UnicodeString> lines;
        std::vector<int32_t> offsets;
        bool windows_format;
    };
    // In the first text the breaks end at 3 and 5, where the empty line and the b begin. A closing
    // break is recorded too although no line follows it: the third text has two lines and two
    // offsets. A CR sets windows_format even without an LF, while LF alone does not.
    const Case cases[] = {
        {u"a\r\n\r\nb", {u"a", u"", u"b"}, {3, 5}, true},
        {u"a\nb", {u"a", u"b"}, {2}, false},
        {u"a\rb\n", {u"a", u"b"}, {2, 4}, true},
        {u"a\n\n\nb", {u"a", u"", u"", u"b"}, {2, 3, 4}, false},
        {u"\nx", {u"", u"x"}, {1}, false},
        {u"", {}, {}, false},
    };
    for (const Case& c : cases) {
        TKNSourceTextFileStringList list(kEnglish);
        list.SplitIntoLines(c.text.c_str());
        EXPECT_EQ(Lines(list), c.lines) << Utf16ToUtf8(c.text);
        EXPECT_EQ(list.source_text_para_starts, c.offsets) << Utf16ToUtf8(c.text);
        EXPECT_EQ(list.windows_format, c.windows_format) << Utf16ToUtf8(c.text);
    }
}

TEST_F(SourceTextLines, AFileOffsetBecomesTheViewersPosition) {
    struct Case {
        const char* name;
        std::string bytes;
        int64_t file_byte;
        int32_t position;
    };
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    const std::string utf16_xy("\xFF\xFEx\0y\0\r\0\n\0z\0", 12);
    // The first 102 bytes stand in for the mark, so byte 110 is expected at 110 - 102 = 8. This
    // applies to names ending in exactly .KNencrypted; with one more letter, byte 50 stays
    // position 50.
    const std::string scrambled = std::string(102, 'k') + "after the mark";
    const Case cases[] = {
        // The two-byte mark holds no position.
        {"mark.txt", utf16_xy, 2, 0},
        {"mark.txt", utf16_xy, 4, 1},
        {"mark.txt", utf16_xy, 10, 3},
        // Only the CR of a CR LF pair has no position of its own; a lone LF
        // becomes a paragraph break, which has one.
        {"mixed.txt", "x\r\ny\nz", 3, 2},
        {"mixed.txt", "x\r\ny\nz", 5, 4},
        {"pairs.txt", "a\r\n\r\nb", 5, 3},
        {"unix.txt", "one\ntwo", 4, 4},
        // A scrambled text's 102-byte mark maps to its first character.
        {"t.KNencrypted", scrambled, 0, 0},
        {"t.KNencrypted", scrambled, 101, 0},
        {"t.KNencrypted", scrambled, 110, 8},
        {"t.KNencryptedX", scrambled, 50, 50},
    };
    for (const Case& c : cases) {
        TKNSourceTextFileStringList list(kEnglish);
        list.LoadFromFile(Write(c.name, c.bytes));
        EXPECT_EQ(list.RichedCharacterPosition(c.file_byte), c.position) << c.name << " at " << c.file_byte;
    }
}

// With no mark at the start there are no two bytes to take off. Byte 96 is character 48, and only
// the one CR before it is subtracted.
TEST_F(SourceTextLines, UnicodeTextWithoutItsMarkLosesNoPosition) {
    std::string bytes;
    // A zero byte after each ASCII character makes it little-endian UTF-16.
    for (char c : std::string("plain words in a unicode text without any mark\r\nsecond"))
        bytes += std::string{c, '\0'};
    TKNSourceTextFileStringList list(kEnglish);
    list.LoadFromFile(Write("nomark.txt", bytes));
    ASSERT_EQ(list.OriginalTextFormat, fc_UTF16);
    ASSERT_EQ(list.Count(), 2);
    // "second" begins at character 48 of the file, 47 in the viewer.
    EXPECT_EQ(list.RichedCharacterPosition(48 * 2), 47);
}

// The language given to the constructor decides how single bytes become letters. In code page 1251
// the byte EC is the first letter of the first word; a Western code page would turn it into an
// accented Latin letter.
TEST_F(SourceTextLines, EightBitTextIsDecodedInTheLanguagesCodePage) {
    TKNSourceTextFileStringList list(0x0419); // Russian: code page 1251
    list.LoadFromFile(Write("cyrillic.txt", "\xEC\xE8\xF0 \xE4\xEE\xEC\r\n\xEA\xEE\xF2"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], u"мир дом");
    EXPECT_EQ(list[1], u"кот");
}

// Three bytes are too few, and the second sample begins with the signature of a zip archive. Both
// leave the list empty without an exception, whereas a missing file raises.
TEST_F(SourceTextLines, TooShortOrNonTextFilesGiveNoLinesAndAMissingFileRaises) {
    for (const std::string& bytes : {std::string("abc"), std::string("PK\x03\x04 zipped bytes", 18)}) {
        TKNSourceTextFileStringList list(kEnglish);
        list.LoadFromFile(Write("odd.txt", bytes));
        EXPECT_EQ(list.Count(), 0);
        EXPECT_TRUE(list.source_text_para_starts.empty());
    }
    TKNSourceTextFileStringList list(kEnglish);
    EXPECT_THROW(list.LoadFromFile(Utf8ToUtf16((folder_ / "absent.txt").string())), EFOpenError);
}

// The second file has no breaks, so offset 5 has to stay 5. If the CR LF breaks of the first file
// were still recorded, the result would be lower.
TEST_F(SourceTextLines, ReloadingForgetsThePreviousText) {
    TKNSourceTextFileStringList list(kEnglish);
    list.LoadFromFile(Write("first.txt", "a\r\nb\r\nc\r\n"));
    list.LoadFromFile(Write("second.txt", "only one line"));
    EXPECT_EQ(Lines(list), std::vector<UnicodeString>{u"only one line"});
    EXPECT_TRUE(list.source_text_para_starts.empty());
    EXPECT_FALSE(list.windows_format);
    EXPECT_EQ(list.RichedCharacterPosition(5), 5);
}

// Fields are separated by tabs, and a blank inside the name does not split it. A field that names
// no file, such as the leading 12, is passed over, and a line without a match gives an empty
// string.
TEST_F(SourceTextLines, TheFileNamePartOfALineIsItsFirstFieldNamingAnExistingFile) {
    const UnicodeString existing = Write("corpus text.txt", "words");
    EXPECT_EQ(FilenamePartOfLine(u"12\t" + existing + u"\tmore"), existing);
    EXPECT_EQ(FilenamePartOfLine(existing), existing);
    EXPECT_EQ(FilenamePartOfLine(u"no\tfile\there"), u"");
    EXPECT_EQ(FilenamePartOfLine(u"\t\t"), u"");
}

} // namespace my_filestringlists_test
} // namespace kn
