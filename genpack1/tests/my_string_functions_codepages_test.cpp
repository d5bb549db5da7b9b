/*
 * Checks conversion between byte strings and UTF-16 by code page, by locale and by the system
 * page, then the copies in fixed buffers, single code points and appending lines to files. The
 * tests that need a certain system page set it through an environment variable and unset it again,
 * so that later tests do not inherit it.
 */
#include "genpack1/my_string_functions.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kn {
namespace {

TEST(CodePageConversion, ConvertsByCodePageLocaleOrSystemPage) {
    EXPECT_EQ(ConvertedToString(1253, "\xE1\xE2\xE3", 3), u"αβγ");
    EXPECT_EQ(ConvertedToString(1253, "\xE1\xE2\xE3", 2), u"αβ");
    EXPECT_EQ(ConvertedToString(1253, nullptr, 3), u"");
    EXPECT_EQ(ConvertedToString(0x0419u, std::string("\xCF\xF0\0\xE8", 4)),
              u"Пр"); // Russian: 1251, up to the zero
    EXPECT_EQ(ConvertedFromString(1252, u"€"), "\x80");
    // A character that the page lacks becomes a question mark, with no error.
    EXPECT_EQ(ConvertedFromString(1252, u"Ж"), "?");
    EXPECT_EQ(ConvertedFromString(1252, nullptr), "");
    // The unsigned suffix selects the overload that takes a locale; a plain signed number is taken
    // as a code page.
    EXPECT_EQ(ConvertedFromString(0x0408u, u"αβ"), "\xE1\xE2"); // Greek: 1253
    // A byte the page leaves undefined survives the round trip.
    EXPECT_EQ(ConvertedFromString(1252, ConvertedToString(1252, "\x81", 1).c_str()), "\x81");
}

TEST(CodePageConversion, OneArgumentFormsUseTheSystemCodePage) {
    setenv("KORVANE_ANSI_CODEPAGE", "1251", 1);
    EXPECT_EQ(ConvertedToString(std::string("\xC0")), u"А");
    EXPECT_EQ(ConvertedFromString(u"Я"), "\xDF");
    unsetenv("KORVANE_ANSI_CODEPAGE");
}

TEST(FixedSizeCopies, HoldAtMost255CharactersAndAZero) {
    const std::u16string long_text(300, u'w');
    const char16_t* w = GetCopyOfSTringEncodedASUnicode(long_text, 0x0409);
    // The result points to the shared buffer itself, so the next call overwrites it and a caller
    // has to copy what it wants to keep.
    EXPECT_EQ(w, copyW);
    EXPECT_EQ(std::u16string(w), std::u16string(255, u'w'));
    EXPECT_EQ(std::u16string(GetCopyOfSTringEncodedASUnicode(u"ab", 0x0409)), u"ab");
    EXPECT_EQ(copyW[2], 0); // the buffer is cleared first
    // The 300-character text had filled this place, so a zero here shows that clearing covers more
    // than the new terminator.
    EXPECT_EQ(copyW[254], 0);

    EXPECT_EQ(std::string(GetCopyOfAnsiEncodedAsAnsi(std::string(300, 'a'), 0x0409)), std::string(255, 'a'));
    EXPECT_EQ(std::u16string(GetCopyOfAnsiEncodedAsUnicode("\xE1\xE2", 0x0408u)), u"αβ");
    EXPECT_EQ(std::string(GetCopyOfSTringEncodedAsAnsi(u"Жx", 0x0419u)), "\xC6x");
}

TEST(CodePoints, AboveTheBasicPlaneBecomeAQuestionMark) {
    // The result is a single UTF-16 unit, which has no room for a code above 0xFFFF; 0x10000 is
    // the first to be replaced.
    EXPECT_EQ(WideCharFromCardinal(0x1F600), u'?');
    EXPECT_EQ(WideCharFromCardinal(0x0416), u'Ж');
    EXPECT_EQ(WideStringFromCardinal(0x41), u"A");
    EXPECT_EQ(WideStringFromCardinal(0x10000), u"?");
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AppendingLines, UnicodeFilesGetTheMarkOnceAndAnsiFilesMustExist) {
    const std::string wide = TempFolder() + "/append_w.txt";
    TStringList lines;
    lines.Add(u"a");
    lines.Add(u"Ж");
    UnicodeAppendToTextFile(Utf8ToUtf16(wide), lines);
    UnicodeAppendToTextFile(Utf8ToUtf16(wide), lines);
    // Two lines of one character and CR LF make 2 * 3 * 2 = 12 bytes; the length is given because
    // of the zeros inside.
    const std::string once = std::string("a\0\r\0\n\0\x16\x04\r\0\n\0", 12);
    EXPECT_EQ(Bytes(wide), "\xFF\xFE" + once + once);

    setenv("KORVANE_ANSI_CODEPAGE", "1251", 1);
    const std::string narrow = TempFolder() + "/append_a.txt";
    // The file is created first because the ANSI form throws for a missing one, while the Unicode
    // form above creates its own.
    std::ofstream(narrow, std::ios::binary) << "x\r\n";
    AnsiAppendToTextFile(Utf8ToUtf16(narrow), lines);
    EXPECT_EQ(Bytes(narrow), "x\r\na\r\n\xC6\r\n");
    unsetenv("KORVANE_ANSI_CODEPAGE");
    EXPECT_THROW(AnsiAppendToTextFile(Utf8ToUtf16(TempFolder() + "/no_such.txt"), lines), EFOpenError);
    EXPECT_EQ(std::string(Ansicrlf), "\r\n");
}

} // namespace
} // namespace kn
