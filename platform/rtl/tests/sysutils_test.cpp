/*
 * Pins the exact results of the text, number and file helpers, mostly through tables of input and
 * expected output. The formatting and parsing tests cover rounding, separators and error messages,
 * and the string and file name tests cover positions and edge cases. The file tests share a
 * fixture that gives each test a fresh folder, and they check contents, dates and permission bits
 * on the real file system.
 */
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/win/instance.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kn {
namespace {

struct FormatCase {
    const char16_t* format;
    std::vector<FormatArg> args;
    const char16_t* expected;
};

TEST(Format, FormatsDirectivesWithWidthAndPrecision) {
    const UnicodeString name = u"corpus";
    // Precision pads the digits and leaves the sign out of the count, so %5.4d turns -300 into
    // -0300. For %e it counts all significant digits: %.3e gives 1.23, not 1.235. Hexadecimal of a
    // negative number follows the argument's own size, 8 digits for 32 bits and 16 for 64. An
    // index such as %0:s also moves the running position, so the plain %s after it takes argument
    // 1.
    const std::vector<FormatCase> cases = {
        {u"%5.4d", {-300}, u"-0300"},
        {u"%.3d", {5}, u"005"},
        {u"%d", {int64_t(-9000000000)}, u"-9000000000"},
        {u"%5d|%-5d|", {42, 42}, u"   42|42   |"},
        {u"%*d", {4, 7}, u"   7"},
        {u"%-*d|", {4, 7}, u"7   |"},
        {u"%*.*d", {6, 3, 7}, u"   007"},
        {u"%.8x", {255}, u"000000FF"},
        {u"%x", {-1}, u"FFFFFFFF"},
        {u"%x", {int64_t(-1)}, u"FFFFFFFFFFFFFFFF"},
        {u"%u", {-1}, u"4294967295"},
        {u"%u", {uint64_t(18446744073709551615ull)}, u"18446744073709551615"},
        {u"%4.1f", {8.0}, u" 8.0"},
        {u"%f", {2.0 / 3}, u"0.67"},
        {u"%.0f", {-0.4}, u"0"},
        {u"%0.n", {1234567.0}, u"1,234,567"},
        {u"%.1n", {1234567.25}, u"1,234,567.3"},
        {u"%.3n", {-1234.5}, u"-1,234.500"},
        {u"%n", {999.999}, u"1,000.00"},
        {u"%e", {1234.5}, u"1.23450000000000E+003"},
        {u"%.3e", {-0.000123456}, u"-1.23E-004"},
        {u"%g", {1234.5}, u"1234.5"},
        {u"%g", {0.0001}, u"0.0001"},
        {u"%s and %s", {name, u"text"}, u"corpus and text"},
        {u"%.3s|%6s|%-6s|", {name, u"ab", u"ab"}, u"cor|    ab|ab    |"},
        {u"%s", {"caf\xC3\xA9"}, u"caf\u00E9"},
        {u"%s%s", {u'x', 'y'}, u"xy"},
        {u"%1:s %0:s %s", {u"a", u"b"}, u"b a b"},
        {u"100%% of %d", {3}, u"100% of 3"},
        {u"no directives", {}, u"no directives"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(Format(c.format, c.args, FormatSettings), c.expected) << Utf16ToUtf8(c.format);
    }
}

TEST(Format, RoundsFloatTiesAwayFromZero) {
    // These values are exact in binary, so they are true ties.
    EXPECT_EQ(Format(u"%.2f", {0.125}), u"0.13");
    EXPECT_EQ(Format(u"%.2f", {-0.125}), u"-0.13");
    EXPECT_EQ(Format(u"%.0f", {0.5}), u"1");
    EXPECT_EQ(Format(u"%.0f", {2.5}), u"3");
    EXPECT_EQ(Format(u"%.1f", {0.25}), u"0.3");
    EXPECT_EQ(Format(u"%.3f", {1.0625}), u"1.063");
    EXPECT_EQ(Format(u"%.2f", {9.995}), u"9.99");    // 9.995 is stored just below the tie
    EXPECT_EQ(Format(u"%.2f", {99.995}), u"100.00"); // and 99.995 just above it
    // 1.005 is stored slightly below the tie, so it rounds down, while 0.005 below is stored
    // slightly above and rounds up.
    EXPECT_EQ(Format(u"%.2f", {1.005}), u"1.00");
    EXPECT_EQ(Format(u"%.2f", {0.0049999999999999}), u"0.00");
    EXPECT_EQ(Format(u"%.2f", {0.005}), u"0.01");
    EXPECT_EQ(Format(u"%.2e", {0.125}), u"1.3E-001");
    // One significant digit is asked for, so 2.5 is a tie between 2 and 3.
    EXPECT_EQ(Format(u"%.1e", {2.5}), u"3E+000");
    // This is 2^52 + 1, where doubles have no fraction bits left. Rounding by adding 0.5 would
    // itself round to an even number and print a last digit of 8.
    EXPECT_EQ(Format(u"%.0f", {4503599627370497.0}), u"4503599627370497");
    EXPECT_EQ(Format(u"%.1f", {1e17}), u"100000000000000000.0");
}

TEST(Format, UsesTheGivenSeparators) {
    TFormatSettings german;
    german.ThousandSeparator = u'.';
    german.DecimalSeparator = u',';
    EXPECT_EQ(Format(u"%.2n", {1234567.891}, german), u"1.234.567,89");
    // The result is both rounded from a tie and written with the comma, so the separator does not
    // disturb the rounding.
    EXPECT_EQ(Format(u"%.1f", {0.25}, german), u"0,3");
}

TEST(Format, RejectsBadDirectivesAndArgumentsWithClearMessages) {
    // The first four pair a directive with an argument of the wrong kind. The rest have an unknown
    // letter, no letter at all, too few arguments, and a text where * needs a number for the
    // width.
    const struct {
        const char16_t* format;
        std::vector<FormatArg> args;
    } cases[] = {
        {u"%d", {1.5}}, {u"%f", {3}}, {u"%s", {3}},    {u"%x", {u"a"}},
        {u"%q", {3}},   {u"%5", {3}}, {u"%d %d", {3}}, {u"%*d", {u"a", 3}},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Format(c.format, c.args, FormatSettings), EConvertError) << Utf16ToUtf8(c.format);
    }
    // The message is compared too, which EXPECT_THROW cannot do. FAIL() catches the case where
    // nothing is thrown.
    try {
        Format(u"%d", {u"x"});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, u"Format '%d' invalid or incompatible with argument");
    }
    try {
        Format(u"%d %d", {1});
        FAIL();
    } catch (const EConvertError& e) {
        // The message quotes the whole format, not just the directive that ran out of arguments.
        EXPECT_EQ(e.Message, u"No argument for format '%d %d'");
    }
}

TEST(FormatFloat, FillsPicturesWithDigitsSeparatorsAndLiterals) {
    // A 0 forces a digit and a # drops it when it is not needed, so #.## gives .5 for 0.5 and a
    // bare 1 for 1. A comma anywhere before the point turns on grouping. Sections after semicolons
    // serve negative and zero values, and the choice of the zero section looks at the rounded
    // value: 0.001 rounds to 0.00 and gives nil. Surplus integer digits are kept, and literals
    // stay between the digits around them, as in 12-34.
    const struct {
        const char16_t* picture;
        double value;
        const char16_t* expected;
    } cases[] = {
        {u"####,.00", 1234.5, u"1,234.50"},
        {u"#,##0.00", 5, u"5.00"},
        {u"#,##0", 1234567.5, u"1,234,568"},
        {u"0", 1234567, u"1234567"},
        {u"#.##", 0.5, u".5"},
        {u"#.##", 1, u"1"},
        {u"0.0#", 1.2, u"1.2"},
        {u"0.0#", 1.256, u"1.26"},
        {u"000", 7, u"007"},
        {u"0.00", 0.125, u"0.13"},
        {u"0.00", -0.125, u"-0.13"},
        {u"0", -0.4, u"0"},
        {u"00-00", 1234, u"12-34"},
        {u"'$'#,##0.00", 1234.5, u"$1,234.50"},
        {u"\"n=\"0", 3, u"n=3"},
        {u"0.00;(0.00)", -2.5, u"(2.50)"},
        {u"0.00;(0.00);'nil'", 0.001, u"nil"},
        {u"0.00E+00", 1234.5, u"1.23E+03"},
        {u"0.0E-0", 0.00025, u"2.5E-4"},
        {u"", 0.1, u"0.1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.picture, c.value), c.expected) << Utf16ToUtf8(c.picture) << " " << c.value;
    }
}

TEST(FloatToStr, GivesTheShortestFormUpTo15Digits) {
    EXPECT_EQ(FloatToStr(0.1), u"0.1");
    // The limit is 15 significant digits, so the further digits of the stored value are cut by
    // rounding.
    EXPECT_EQ(FloatToStr(1.0 / 3), u"0.333333333333333");
    EXPECT_EQ(FloatToStr(-2.5), u"-2.5");
    EXPECT_EQ(FloatToStr(100), u"100");
    // 1e15 would need 16 digits and so switches to an exponent, while the 15-digit number below
    // stays plain.
    EXPECT_EQ(FloatToStr(1e15), u"1E15");
    EXPECT_EQ(FloatToStr(123456789012345.0), u"123456789012345");
    EXPECT_EQ(FloatToStr(0.00001), u"1E-5");
    EXPECT_EQ(FloatToStr(0), u"0");
    EXPECT_EQ(FloatToStrF(1234.5, TFloatFormat::ffFixed, 15, 2), u"1234.50");
    // A negative currency amount is shown by parentheses in place of the minus sign.
    EXPECT_EQ(FloatToStrF(-1234.5, TFloatFormat::ffCurrency, 15, 2), u"($1,234.50)");
}

// Round differs from Format here: 2.5 becomes 2, where Format with %.0f gives 3.
TEST(Round, RoundsHalvesToEven) {
    EXPECT_EQ(Round(0.5), 0);
    EXPECT_EQ(Round(1.5), 2);
    EXPECT_EQ(Round(2.5), 2);
    EXPECT_EQ(Round(-2.5), -2);
    EXPECT_EQ(Round(2.6), 3);
    EXPECT_EQ(Round(-2.4), -2);
    // The largest 64-bit integer is about 9.22e18, so 1e19 has no result and must throw.
    EXPECT_THROW(Round(1e19), EConvertError);
}

TEST(IntegerText, FormatsAndParsesDecimalAndHexadecimal) {
    EXPECT_EQ(IntToStr(-12345), u"-12345");
    // The lowest value has no positive counterpart in 64 bits, so it cannot be printed by negating
    // it first.
    EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), u"00FF");
    // The digit count is a minimum: a 32-bit -1 still shows all eight digits.
    EXPECT_EQ(IntToHex(-1, 2), u"FFFFFFFF");
    EXPECT_EQ(IntToHex(int64_t(-1), 2), u"FFFFFFFFFFFFFFFF");

    // Hexadecimal text may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is
    // out of range and refused. Leading spaces are skipped but a trailing one is an error.
    const struct {
        const char16_t* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {u"42", true, 42},
        {u"-42", true, -42},
        {u"+7", true, 7},
        {u"  12", true, 12},
        {u"$FF", true, 255},
        {u"0x1f", true, 31},
        {u"-$10", true, -16},
        {u"$FFFFFFFF", true, -1},
        {u"2147483647", true, 2147483647},
        {u"-2147483648", true, INT32_MIN},
        {u"2147483648", false, 0},
        {u"12 ", false, 0},
        {u"", false, 0},
        {u"1.5", false, 0},
        {u"$", false, 0},
        {u"abc", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << Utf16ToUtf8(c.text);
        // For refused text only the return value is checked, and the content of the output
        // variable is left open.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << Utf16ToUtf8(c.text);
        }
    }
    EXPECT_EQ(StrToIntDef(u"x", -5), -5);
    EXPECT_EQ(StrToInt64(u"-9000000000"), -9000000000);
    try {
        StrToInt(u"12a");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, u"'12a' is not a valid integer value");
    }
}

TEST(FloatText, ParsesWithTheDecimalSeparator) {
    double value = 0;
    // Spaces are accepted on both sides here, unlike in integer text, where a trailing space is
    // refused.
    EXPECT_TRUE(TryStrToFloat(u" 1.25 ", value));
    EXPECT_EQ(value, 1.25);
    EXPECT_TRUE(TryStrToFloat(u"-3e2", value));
    EXPECT_EQ(value, -300);
    EXPECT_TRUE(TryStrToFloat(u".5", value));
    EXPECT_EQ(value, 0.5);
    // An exponent needs digits on both sides of the e, and a lone point is no number even though
    // .5 is.
    for (const char16_t* bad : {u"", u"1,5", u"e5", u"1e", u"1.2.3", u"--1", u"."}) {
        EXPECT_FALSE(TryStrToFloat(bad, value)) << Utf16ToUtf8(bad);
    }
    TFormatSettings comma;
    comma.DecimalSeparator = u',';
    EXPECT_EQ(StrToFloat(u"1,5", comma), 1.5);
    // The chosen separator replaces the point, so text with a point no longer parses.
    EXPECT_THROW(StrToFloat(u"1.5", comma), EConvertError);
}

TEST(Strings, FindAndCopyWithOneBasedPositions) {
    // An empty search text counts as not found, and 0 can mean that because real positions start
    // at 1.
    EXPECT_EQ(Pos(u"", u"abc"), 0);
    EXPECT_EQ(Pos(u"b", u"abc"), 2);
    EXPECT_EQ(Pos(u"x", u"abc"), 0);
    // The search starts at position 2, but the result still counts from the start of the text.
    EXPECT_EQ(Pos(u"a", u"abca", 2), 4);
    EXPECT_EQ(Pos(u"a", u"abc", 9), 0);
    EXPECT_EQ(Copy(u"abcdef", 2, 3), u"bcd");
    EXPECT_EQ(Copy(u"abcdef", 5, 100), u"ef");
    // A start of 0 is taken as 1 without shortening the count, so two characters come back.
    EXPECT_EQ(Copy(u"abcdef", 0, 2), u"ab");
    EXPECT_EQ(Copy(u"abcdef", 7, 1), u"");
    EXPECT_EQ(Copy(u"abcdef", 2, -1), u"");
}

TEST(Strings, TrimRemovesControlCharactersAndSpacesOnly) {
    // The no-break space is not trimmed, so it stops the trimming from the right and shields the
    // \x01 and the space before it.
    const UnicodeString text = u"\t\r\n a b\x01 \u00A0 ";
    EXPECT_EQ(Trim(text), u"a b\x01 \u00A0");
    EXPECT_EQ(TrimLeft(text), u"a b\x01 \u00A0 ");
    EXPECT_EQ(TrimRight(u"  x  "), u"  x");
    EXPECT_EQ(Trim(u" \t "), u"");
}

TEST(Strings, MapCaseKeepingTheLength) {
    // UpperCase and LowerCase change ASCII letters only; the Ansi versions also map accented,
    // Cyrillic and supplementary letters.
    EXPECT_EQ(UpperCase(u"abc\u00E9"), u"ABC\u00E9");
    EXPECT_EQ(LowerCase(u"ABC\u00C9"), u"abc\u00C9");
    // The sharp s stays as it is, since its usual capital form SS would make the text longer.
    EXPECT_EQ(AnsiUpperCase(u"stra\u00DFe \u00E9\u0444"), u"STRA\u00DFE \u00C9\u0424");
    EXPECT_EQ(AnsiLowerCase(u"\u0130STANBUL \U00010400"), u"istanbul \U00010428");
}

TEST(Strings, CompareAndReplace) {
    EXPECT_LT(CompareStr(u"a", u"b"), 0);
    // The order is by character code, so a (0x61) comes after B (0x42).
    EXPECT_GT(CompareStr(u"a", u"B"), 0);
    EXPECT_LT(CompareStr(u"ab", u"abc"), 0);
    EXPECT_EQ(CompareText(u"ABC", u"abc"), 0);
    EXPECT_TRUE(SameText(u"Word", u"wORD"));
    EXPECT_FALSE(SameText(u"Word", u"Words"));
    EXPECT_EQ(StringReplace(u"a.b.c", u".", u"--", 0), u"a--b.c");
    EXPECT_EQ(StringReplace(u"a.b.c", u".", u"", rfReplaceAll), u"abc");
    EXPECT_EQ(StringReplace(u"Cat cat CAT", u"cat", u"dog", rfReplaceAll | rfIgnoreCase), u"dog dog dog");
    // Replaced text is not searched again: the first two letters become one a, the third is
    // copied, and the result is aa rather than a.
    EXPECT_EQ(StringReplace(u"aaa", u"aa", u"a", rfReplaceAll), u"aa");
    EXPECT_EQ(StringReplace(u"abc", u"", u"x", rfReplaceAll), u"abc");
}

TEST(FileNames, SplitIntoFolderNameAndExtension) {
    EXPECT_EQ(ExtractFilePath(u"/texts/a.b/file.txt"), u"/texts/a.b/");
    EXPECT_EQ(ExtractFilePath(u"file.txt"), u"");
    EXPECT_EQ(ExtractFileDir(u"/texts/file.txt"), u"/texts");
    // The root keeps its slash, since removing it would leave an empty name.
    EXPECT_EQ(ExtractFileDir(u"/file.txt"), u"/");
    EXPECT_EQ(ExtractFileName(u"/texts/file.txt"), u"file.txt");
    EXPECT_EQ(ExtractFileExt(u"/texts/file.tar.gz"), u".gz");
    // The dot belongs to the folder, so the file has no extension. ChangeFileExt follows the same
    // rule below and appends to /a.b/c instead of cutting at a.b.
    EXPECT_EQ(ExtractFileExt(u"/texts.d/README"), u"");
    EXPECT_EQ(ExtractFileExt(u"notes."), u".");
    EXPECT_EQ(ChangeFileExt(u"/a.b/c.lst", u".bak"), u"/a.b/c.bak");
    EXPECT_EQ(ChangeFileExt(u"/a.b/c", u".bak"), u"/a.b/c.bak");
    EXPECT_EQ(ChangeFileExt(u"c.lst", u""), u"c");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a"), u"/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(u"/a/"), u"/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a/"), u"/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(u"/a"), u"/a");
}

// Gives each test an empty folder with a nested deep/er inside it. The folder_ path ends in a
// slash, so tests form paths by appending a name.
class Files : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = IncludeTrailingPathDelimiter(Utf8ToUtf16(TempFolder())) + u"sysutils_files/";
        // Clears what an interrupted earlier run may have left, since the folder name is fixed.
        std::filesystem::remove_all(Utf16ToUtf8(folder_));
        ASSERT_TRUE(ForceDirectories(folder_ + u"deep/er"));
    }
    void TearDown() override { std::filesystem::remove_all(Utf16ToUtf8(folder_)); }
    void Write(const UnicodeString& name, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and the next call sees all the bytes. An existing file is overwritten.
        std::ofstream(Utf16ToUtf8(folder_ + name), std::ios::binary) << bytes;
    }
    std::string Read(const UnicodeString& name) {
        // A file that cannot be opened reads as empty text, the same as an empty file.
        std::ifstream in(Utf16ToUtf8(folder_ + name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    UnicodeString folder_;
};

TEST_F(Files, ExistDeleteRenameAndCopy) {
    Write(u"a.txt", "abc");
    EXPECT_TRUE(FileExists(folder_ + u"a.txt"));
    EXPECT_FALSE(FileExists(folder_ + u"deep"));
    EXPECT_TRUE(DirectoryExists(folder_ + u"deep/er"));
    EXPECT_FALSE(DirectoryExists(folder_ + u"a.txt"));

    EXPECT_TRUE(CopyFile(folder_ + u"a.txt", folder_ + u"b.txt", true));
    EXPECT_EQ(Read(u"b.txt"), "abc");
    // Different bytes in the target show whether the next copy really left it alone.
    Write(u"b.txt", "old");
    EXPECT_FALSE(CopyFile(folder_ + u"a.txt", folder_ + u"b.txt", true));
    EXPECT_EQ(Read(u"b.txt"), "old");
    EXPECT_TRUE(CopyFile(folder_ + u"a.txt", folder_ + u"b.txt", false));
    EXPECT_EQ(Read(u"b.txt"), "abc");
    // Copying a file onto itself is refused even when replacing is allowed, and the bytes must
    // survive.
    EXPECT_FALSE(CopyFile(folder_ + u"a.txt", folder_ + u"a.txt", false));
    EXPECT_EQ(Read(u"a.txt"), "abc");
    EXPECT_FALSE(CopyFile(folder_ + u"missing", folder_ + u"c.txt", false));

    // The copy keeps the source's modification date, to the nanosecond.
    const struct timespec old_date[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, Utf16ToUtf8(folder_ + u"a.txt").c_str(), old_date, 0), 0);
    EXPECT_TRUE(CopyFile(folder_ + u"a.txt", folder_ + u"d.txt", false));
    struct stat copied {};
    ASSERT_EQ(stat(Utf16ToUtf8(folder_ + u"d.txt").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(copied.st_mtim.tv_nsec, 123456789);

    // b.txt still exists, and RenameFile must refuse it, whereas a plain POSIX rename would
    // replace it.
    EXPECT_FALSE(RenameFile(folder_ + u"a.txt", folder_ + u"b.txt"));
    EXPECT_TRUE(RenameFile(folder_ + u"a.txt", folder_ + u"c \u00E9.txt"));
    EXPECT_EQ(Read(u"c \u00E9.txt"), "abc");
    EXPECT_TRUE(DeleteFile(folder_ + u"c \u00E9.txt"));
    EXPECT_FALSE(DeleteFile(folder_ + u"c \u00E9.txt"));
    EXPECT_FALSE(FileExists(folder_ + u"c \u00E9.txt"));
}

// A copy goes in place whole or not at all: on a full disk an old target
// keeps its bytes, a new one never appears, and no part copy is left.
TEST_F(Files, ACopyThatFailsLeavesNoPartCopyAndTheOldTargetWhole) {
    Write(u"big.txt", std::string(4096, 'b'));
    const struct {
        const char16_t* target;
        const char* before; // nullptr: no such file
        bool fail_if_exists;
    } cases[] = {
        {u"new.txt", nullptr, false},
        {u"new.txt", nullptr, true},
        {u"old.txt", "old bytes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.target));
        // The first two cases share a target name, so each turn starts by removing it.
        std::filesystem::remove(Utf16ToUtf8(folder_ + c.target));
        if (c.before != nullptr)
            Write(c.target, c.before);
        {
            // The limit is below the 4096 bytes of the source, so the copy breaks off midway. The
            // inner block lifts it again before the next turn writes its own files.
            ScopedFileSizeLimit limit(1024);
            EXPECT_FALSE(CopyFile(folder_ + u"big.txt", folder_ + c.target, c.fail_if_exists));
        }
        EXPECT_EQ(FileExists(folder_ + c.target), c.before != nullptr);
        if (c.before != nullptr) {
            EXPECT_EQ(Read(c.target), c.before);
        }
        // Counts regular files under any name, so a leftover temporary file shows up. Only big.txt
        // and a target that existed before may remain; the deep folder is not counted.
        std::size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(folder_)))
            entries += entry.is_regular_file() ? 1 : 0;
        EXPECT_EQ(entries, c.before != nullptr ? 2u : 1u);
    }
}

// A private file's copy is private too; a dangling link counts as a taken
// name for a copy that must not replace anything.
TEST_F(Files, ACopyNeverWidensTheSourcesModeNorWritesThroughATakenName) {
    Write(u"secret.txt", "s");
    ASSERT_EQ(chmod(Utf16ToUtf8(folder_ + u"secret.txt").c_str(), 0600), 0);
    ASSERT_TRUE(CopyFile(folder_ + u"secret.txt", folder_ + u"copy.txt", true));
    struct stat st {};
    ASSERT_EQ(stat(Utf16ToUtf8(folder_ + u"copy.txt").c_str(), &st), 0);
    // The mask 0077 picks the group and other bits, all of which must be clear.
    EXPECT_EQ(st.st_mode & 0077, 0u);
    // The link's relative target resolves inside the test folder, so a copy written through the
    // link would create elsewhere.txt there.
    std::filesystem::create_symlink("elsewhere.txt", Utf16ToUtf8(folder_ + u"dangling"));
    EXPECT_FALSE(CopyFile(folder_ + u"secret.txt", folder_ + u"dangling", true));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(folder_ + u"elsewhere.txt")));
}

// A new copy has the source's mode less the umask, as a copy made by hand:
// a runnable script stays runnable, and what the source withholds (or the
// umask does) is withheld from the copy; set-user bits are never copied.
TEST_F(Files, ANewCopyHasTheSourcesModeLessTheUmask) {
    // The umask belongs to the whole process, so the destructor puts the old one back even when an
    // ASSERT leaves the test early.
    struct ScopedUmask {
        mode_t saved = umask(022);
        ~ScopedUmask() { umask(saved); }
    } restore_umask_at_end;
    // The copy's mode is the source's with the mask bits cleared: 0777 under 027 gives 0750. For
    // 04755 the set-user bit goes as well.
    const struct {
        mode_t source;
        mode_t mask;
        mode_t copy;
    } cases[] = {
        {0755, 022, 0755}, {0600, 022, 0600}, {0644, 022, 0644},  {0777, 027, 0750},
        {0755, 077, 0700}, {0640, 000, 0640}, {04755, 022, 0755},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.source << " umask " << c.mask);
        Write(u"source", "#!/bin/sh\n");
        // chmod is not subject to the umask, so the source gets exactly the listed mode whatever
        // mask the last turn left.
        ASSERT_EQ(chmod(Utf16ToUtf8(folder_ + u"source").c_str(), c.source), 0);
        umask(c.mask);
        // The copy below refuses an existing target, and only a newly created file shows the mode
        // under test.
        std::filesystem::remove(Utf16ToUtf8(folder_ + u"copy"));
        ASSERT_TRUE(CopyFile(folder_ + u"source", folder_ + u"copy", true));
        struct stat st {};
        ASSERT_EQ(stat(Utf16ToUtf8(folder_ + u"copy").c_str(), &st), 0);
        // The mask 07777 takes in the set-user, set-group and sticky bits, so a copied set-user
        // bit would fail the check.
        EXPECT_EQ(st.st_mode & 07777, c.copy);
        std::filesystem::remove(Utf16ToUtf8(folder_ + u"source"));
    }
}

} // namespace
} // namespace kn
