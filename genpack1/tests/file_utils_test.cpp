/*
 * Checks how text bytes are told apart, read, rewritten and scrambled, mostly from byte strings
 * spelled out in the tests. A buffer or stream is classed by its mark or contents, and the readers
 * hand over or convert the text by that class. The file tests write bytes, call a helper and
 * compare the bytes left on disk. The TextFiles fixture removes nothing, so file names differ from
 * test to test. Where the system code page matters, a test sets it through KORVANE_ANSI_CODEPAGE
 * and unsets it afterwards.
 */
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/win/instance.h"

#include <cstddef>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

const std::string FFFE = "\xFF\xFE";
const std::string FEFF = "\xFE\xFF";
const std::string BOM8 = "\xEF\xBB\xBF";

// Records what HandleTextFileReading hands over.
struct Received {
    int unicode_calls = 0, ansi_calls = 0;
    std::u16string unicode;
    std::string ansi;
    // Assigning from the pointer stops at the first zero unit, so what follows a zero in the input
    // cannot show up here.
    void OnUnicode(const char16_t* t) {
        ++unicode_calls;
        unicode = t;
    }
    void OnAnsi(const char* t) {
        ++ansi_calls;
        ansi = t;
    }
};

// Writing leaves the stream at its end, and the cases still expect the text, so
// HandleTextFileReading has to start from the beginning by itself. The callbacks point to the
// local r, which is returned after the call is over.
Received Read(const std::string& bytes, bool want_utf16, uint16_t code_page, TKNFileFormat& found) {
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    Received r;
    HandleTextFileReading(s, TPcharOfObjectProc::Of<&Received::OnUnicode>(&r),
                          TPAnsicharOfObjectProc::Of<&Received::OnAnsi>(&r), want_utf16, code_page, found);
    return r;
}

class TextFiles : public ::testing::Test {
protected:
    std::string Path(const char* name) { return TempFolder() + "/" + name; }
    UnicodeString Name(const char* name) { return Utf8ToUtf16(Path(name)); }
    void Write(const char* name, const std::string& bytes) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Bytes(const char* name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    struct timespec Modified(const char* name) {
        struct stat st {};
        ::stat(Path(name).c_str(), &st);
        return st.st_mtim;
    }
    // The nanosecond part is not zero, so a write time restored to whole seconds would differ from
    // the original.
    void SetOldTime(const char* name) {
        const struct timespec t[2] = {{1000000000, 0}, {1000000000, 123456789}};
        ::utimensat(AT_FDCWD, Path(name).c_str(), t, 0);
    }
};

TEST(FileBufferType, RecognisesMarksHeadsAndEightBitText) {
    // Some bytes are given with a length because they hold zeros, at which a plain literal would
    // end. Among the long rows, a C3 at the end lacks its second byte and ED A0 80 encodes a
    // surrogate; neither is valid UTF-8, so those texts count as 8-bit.
    struct Case {
        std::string bytes;
        TKNFileFormat fmt;
        bool signed_utf8;
        int32_t skipped;
    } cases[] = {
        {FFFE + "A" + std::string(1, '\0'), fc_UTF16, false, 2},
        {FEFF + std::string("\0A\0B", 4), fc_UTF16_BigEndian, false, 2},
        {BOM8 + "abc", fc_UTF8, true, 3},
        {"caf\xC3\xA9", fc_UTF8, false, 0},
        {"\xCF\xF0\xE8\xE2\xE5", fc_ANSI, false, 0},
        {"ABCD\xE9", fc_ANSI, false, 0},
        // The whole text decides, bytes after a zero too, as for every reader.
        {std::string("abc\0\xE9", 5), fc_ANSI, false, 0},
        {"PK\x03\x04rest", fc_Zip, false, 0},
        {"\xD0\xCF\x11\xE0rest", fc_Storage, false, 0},
        {std::string("\xDB\xA5\x2D\0rest", 8), fc_early_Word, false, 0},
        {BOM8, fc_Unknown, false, 0}, // too short
        {Utf16LeBytes(u"Hello, world"), fc_UTF16, false, 0},
        {Utf16LeBytes(u"Привет, мир"), fc_UTF16, false, 0},
        {Utf16LeBytes(u"Hello, world") + "!", fc_ASCII, false, 0}, // odd length is never UTF-16
        {Utf16LeBytes(u"Привет, мир") + "!", fc_ASCII, false, 0},
        // Long runs of ASCII before the byte that decides, on both sides of
        // sixteen-byte blocks, in odd and even lengths.
        {std::string(34, 'a') + "\xC3\xA9", fc_UTF8, false, 0},
        {std::string(31, 'a') + "\xC3\xA9", fc_UTF8, false, 0},
        {std::string(30, 'a') + "\xE2\x82\xAC" + std::string(20, 'b'), fc_UTF8, false, 0},
        {std::string(32, 'a') + "\xE9" + "b", fc_ANSI, false, 0},
        {std::string(47, 'a') + "\xC3", fc_ANSI, false, 0},
        {std::string(33, 'a') + "\xC3\xA9" + std::string(15, 'c') + "\xED\xA0\x80", fc_ANSI, false, 0},
        {std::string(48, 'a'), fc_ASCII, false, 0},
        {std::string(40, 'a') + std::string(1, '\0') + "\xE9", fc_ANSI, false, 0},
    };
    for (const Case& c : cases) {
        const uint8_t* start = reinterpret_cast<const uint8_t*>(c.bytes.data());
        // FileBufferType moves p past the mark, so the start is kept apart and the distance is
        // compared with the reported length.
        const uint8_t* p = start;
        const TKNFileFormatAndSignatureLen r = FileBufferType(p, static_cast<int64_t>(c.bytes.size()));
        EXPECT_EQ(r.fmt, c.fmt) << c.bytes;
        EXPECT_EQ(r.UTF8_signed, c.signed_utf8) << c.bytes;
        EXPECT_EQ(r.signature_length, c.skipped) << c.bytes;
        EXPECT_EQ(p - start, c.skipped) << c.bytes;
    }
}

// The corpus reader's first look and the reader of lists and scripts take
// one decision for the same bytes: a Cyrillic word in UTF-16 without a mark
// (its bytes all 7-bit) is UTF-16 for both, and a signature makes UTF-8 of
// what follows, though it would also read as UTF-16 (Greek letters).
TEST(FileBufferType, DecidesAsEveryReaderOfTextFilesDecides) {
    // The bytes are 3C 04 38 04 40 04: there is no zero byte and nothing above 7F, so a test for
    // either would take them for ASCII.
    const std::string cyrillic = Utf16LeBytes(u"мир");
    // The three bytes of the signature and the x make four, an even number, so the Greek letters
    // stay aligned as UTF-16 units. A reader that did not look at the signature first could take
    // the whole for UTF-16.
    const std::string signed_utf16 = BOM8 + "x" + Utf16LeBytes(u"αβγδεζηθικλμ");
    struct Case {
        const char* what;
        std::string bytes;
        TKNFileFormat fmt;
        TextFileEncoding encoding;
        std::size_t mark;
        UnicodeString text;
    } cases[] = {
        {"a Cyrillic word in UTF-16", cyrillic, fc_UTF16, TextFileEncoding::Utf16LE, 0, u"мир"},
        {"a signature before UTF-16", signed_utf16, fc_UTF8, TextFileEncoding::Utf8, 3,
         Utf8ToUtf16(signed_utf16.substr(3))},
        {"7-bit text", "plain text", fc_ASCII, TextFileEncoding::Utf8, 0, u"plain text"},
        {"UTF-8", "\xD1\x81\xD0\xB0\xD0\xB4", fc_UTF8, TextFileEncoding::Utf8, 0, u"сад"},
        {"8-bit text", "caf\xE9 noir", fc_ANSI, TextFileEncoding::EightBit, 0, u"caf\u00E9 noir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t* start = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const uint8_t* p = start;
        const TKNFileFormatAndSignatureLen r = FileBufferType(p, static_cast<int64_t>(c.bytes.size()));
        EXPECT_EQ(r.fmt, c.fmt);
        EXPECT_EQ(p - start, static_cast<std::ptrdiff_t>(c.mark));
        const DecodedTextFile decoded = DecodeTextFile(c.bytes, 1252);
        EXPECT_EQ(decoded.encoding, c.encoding);
        EXPECT_EQ(decoded.mark_length, c.mark);
        EXPECT_EQ(decoded.text, c.text);
    }
}

TEST(HandleTextFileReading, HandsTheTextToOneCallback) {
    // UTF-16 input goes to the Unicode callback even when want_utf16 is false; for UTF-8 and 8-bit
    // text the flag chooses the callback. Zip, Storage and early Word heads are recognised but
    // call neither. An odd last byte counts as the low half of a unit, so the final B is kept.
    struct Case {
        std::string bytes;
        bool want_utf16;
        uint16_t code_page;
        TKNFileFormat fmt;
        int unicode_calls, ansi_calls;
        std::u16string unicode;
        std::string ansi;
    } cases[] = {
        {FEFF + std::string("\0A\0B", 4), false, 1252, fc_UTF16_BigEndian, 1, 0, u"AB", ""},
        {FFFE + "A" + std::string(1, '\0'), false, 1252, fc_UTF16, 1, 0, u"A", ""},
        {FFFE + "A" + std::string(1, '\0') + "B", true, 1252, fc_UTF16, 1, 0, u"AB", ""}, // odd last byte
        {BOM8 + "abc", true, 1252, fc_UTF8, 1, 0, u"abc", ""},
        {"caf\xC3\xA9", true, 1252, fc_UTF8, 1, 0, u"café", ""},
        {"caf\xC3\xA9", false, 1252, fc_UTF8, 0, 1, u"", "caf\xE9"}, // re-encoded in the system page
        {"\xCF\xF0\xE8\xE2\xE5", true, 1251, fc_ANSI, 1, 0, u"Приве", ""},
        {"\xCF\xF0\xE8\xE2\xE5", false, 1251, fc_ANSI, 0, 1, u"", "\xCF\xF0\xE8\xE2\xE5"},
        {"ABCD\xE9", true, 1252, fc_ANSI, 1, 0, u"ABCDé", ""},
        {std::string("abc\0\xE9", 5), false, 1252, fc_ANSI, 0, 1, u"", "abc"},
        {std::string("abc\0\xE9", 5), true, 1252, fc_ANSI, 1, 0, u"abc", ""},
        {"PK\x03\x04rest", true, 1252, fc_Zip, 0, 0, u"", ""},
        {"\xD0\xCF\x11\xE0rest", true, 1252, fc_Storage, 0, 0, u"", ""},
        {std::string("\xDB\xA5\x2D\0rest", 8), true, 1252, fc_early_Word, 0, 0, u"", ""},
        {Utf16LeBytes(u"Привет, мир"), false, 1252, fc_UTF16, 1, 0, u"Привет, мир", ""},
    };
    // The page for 8-bit output comes from the environment, so é of a UTF-8 text becomes E9
    // whatever the machine's own setting. The page in the table is used for reading 8-bit input.
    setenv("KORVANE_ANSI_CODEPAGE", "1252", 1);
    for (const Case& c : cases) {
        TKNFileFormat found = fc_Unknown;
        const Received r = Read(c.bytes, c.want_utf16, c.code_page, found);
        EXPECT_EQ(found, c.fmt) << c.bytes;
        EXPECT_EQ(r.unicode_calls, c.unicode_calls) << c.bytes;
        EXPECT_EQ(r.ansi_calls, c.ansi_calls) << c.bytes;
        EXPECT_EQ(r.unicode, c.unicode) << c.bytes;
        EXPECT_EQ(r.ansi, c.ansi) << c.bytes;
    }
    unsetenv("KORVANE_ANSI_CODEPAGE");
}

TEST(HandleTextFileReading, ShortStreamCallsNothingAndKeepsTheFormat) {
    // The format starts as a value the two bytes do not stand for, which shows that too short an
    // input leaves the variable alone.
    TKNFileFormat found = fc_UTF16_BigEndian;
    const Received r = Read(FFFE, true, 1252, found);
    EXPECT_EQ(found, fc_UTF16_BigEndian);
    EXPECT_EQ(r.unicode_calls + r.ansi_calls, 0);
}

TEST(FileFormats, SmallPredicates) {
    EXPECT_TRUE(TextFormatToWhetherUnicode(fc_UTF16));
    EXPECT_TRUE(TextFormatToWhetherUnicode(fc_UTF16_BigEndian));
    EXPECT_FALSE(TextFormatToWhetherUnicode(fc_UTF8));
    EXPECT_TRUE(VariantFlavoursOfUTF16(fc_UTF16, fc_UTF16_BigEndian));
    EXPECT_FALSE(VariantFlavoursOfUTF16(fc_UTF16, fc_ASCII));
    EXPECT_EQ(FileFormatComparison(fc_UTF16, fc_ASCII), 1);
    EXPECT_EQ(FileFormatComparison(fc_ANSI, fc_UTF8), -1);
    EXPECT_EQ(FileFormatComparison(fc_Zip, fc_Zip), 0);
    EXPECT_EQ(ConvertedFromANSI("\xE1\xE2\xE3", 1253), u"αβγ");
    EXPECT_EQ(ConvertedFromANSI(nullptr, 1253), u"");

    // marked is cut to three bytes for the second check, which makes its length odd. Hello! has an
    // even length, so there the contents have to rule out UTF-16.
    const std::string marked = FFFE + "ab", le = Utf16LeBytes(u"Hello"), ascii = "Hello!";
    EXPECT_TRUE(StringIsInUnicode(marked.data(), 4));
    EXPECT_FALSE(StringIsInUnicode(marked.data(), 3));
    EXPECT_TRUE(StringIsInUnicode(le.data(), static_cast<int64_t>(le.size())));
    EXPECT_FALSE(StringIsInUnicode(ascii.data(), static_cast<int64_t>(ascii.size())));
}

TEST_F(TextFiles, FormatOfAWholeFile) {
    Write("fmt_utf8.txt", "caf\xC3\xA9");
    Write("fmt_short.txt", "ab");
    Write("fmt_empty.txt", "");
    Write("fmt_le.txt", Utf16LeBytes(u"Hello"));
    EXPECT_EQ(FileContentsFormat(Name("fmt_utf8.txt")), fc_UTF8);
    EXPECT_EQ(FileContentsFormat(Name("fmt_short.txt")), fc_Unknown);
    EXPECT_EQ(FileContentsFormat(Name("fmt_le.txt")), fc_UTF16);
    EXPECT_THROW(FileContentsFormat(Name("fmt_missing.txt")), EFOpenError);
    EXPECT_TRUE(TextFileInUnicode(Name("fmt_le.txt")));
    EXPECT_FALSE(TextFileInUnicode(Name("fmt_empty.txt")));
    EXPECT_FALSE(TextFileInUnicode(Name("fmt_utf8.txt")));
}

TEST_F(TextFiles, ABinaryFileIsToldFromTextsOfEveryEncoding) {
    // The head of a program: a zero byte among its first bytes.
    std::string program = "\x7F"
                          "ELF\x02\x01\x01";
    program += std::string(9, '\0') + "\x03\x00\x3E\x00";
    // 7 and 256 have no common factor, so the first 256 steps go through every byte value once.
    for (int i = 0; i < 301; ++i)
        program += static_cast<char>(i * 7 % 256);
    // Zero bytes alone do not make a file binary: the UTF-16 texts and the zip head contain them
    // and give false. So do a file of two bytes and one that is missing.
    const struct {
        const char* name;
        std::string bytes;
        bool binary;
    } cases[] = {
        {"bin_program", program, true},
        {"bin_utf8.txt", "caf\xC3\xA9 and more text", false},
        {"bin_cp1252.txt", "caf\xE9 na\xEFve", false},
        {"bin_le.txt", FFFE + Utf16LeBytes(u"Hello there"), false},
        {"bin_le_unmarked.txt", Utf16LeBytes(u"Hello there, a longer text"), false},
        {"bin_zip.zip", std::string("PK\x03\x04\x14\x00\x00\x00", 8), false},
        {"bin_short", std::string("\0\0", 2), false},
    };
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        EXPECT_EQ(LooksLikeBinaryFile(Name(c.name)), c.binary) << c.name;
    }
    EXPECT_FALSE(LooksLikeBinaryFile(Name("bin_missing")));
}

TEST_F(TextFiles, ConvertingKeepsTheTextAndTheLastWriteTime) {
    Write("conv_utf8.txt", BOM8 + "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    SetOldTime("conv_utf8.txt");
    const struct timespec before = Modified("conv_utf8.txt");
    EXPECT_TRUE(ConvertTextFileToUnicode(Name("conv_utf8.txt"), 1252));
    // The last line gets a line end it did not have, and the mark is now that of UTF-16. The code
    // page 1252 plays no part, as the signature settles the encoding.
    EXPECT_EQ(Bytes("conv_utf8.txt"), FFFE + Utf16LeBytes(u"Привет\r\n"));
    const struct timespec after = Modified("conv_utf8.txt");
    EXPECT_EQ(after.tv_sec, before.tv_sec);
    EXPECT_EQ(after.tv_nsec, before.tv_nsec);

    Write("conv_le.txt", FFFE + Utf16LeBytes(u"ab\ncd"));
    EXPECT_TRUE(ConvertTextFileToUnicode(Name("conv_le.txt"), 1252));
    EXPECT_EQ(Bytes("conv_le.txt"), FFFE + Utf16LeBytes(u"ab\r\ncd\r\n"));

    Write("conv_be.txt", FEFF + Utf16BeBytes(u"Ωmega"));
    EXPECT_TRUE(ConvertTextFileToUnicode(Name("conv_be.txt"), 1252));
    EXPECT_EQ(Bytes("conv_be.txt"), FFFE + Utf16LeBytes(u"Ωmega\r\n"));

    Write("conv_1251.txt", "\xCF\xF0\xE8\r\n\xE2\xE5\xF2");
    EXPECT_TRUE(ConvertTextFileToUnicode(Name("conv_1251.txt"), 1251));
    EXPECT_EQ(Bytes("conv_1251.txt"), FFFE + Utf16LeBytes(u"При\r\nвет\r\n"));

    EXPECT_FALSE(ConvertTextFileToUnicode(Name("conv_missing.txt"), 1252));
}

TEST_F(TextFiles, InsertingWEditsOnlyTheBytesOfAUtf16File) {
    Write("ins_le.txt", FFFE + Utf16LeBytes(u"ab\ncd"));
    // Positions count characters from 1, and the insertion goes before that character: the third
    // one in this text is the line feed. That lone line feed stays as it is, unlike in a
    // conversion.
    EXPECT_TRUE(InsertIntoFileW(Name("ins_le.txt"), u"X", false, 3));
    EXPECT_EQ(Bytes("ins_le.txt"), FFFE + Utf16LeBytes(u"abX\ncd"));

    Write("ins_be.txt", FEFF + Utf16BeBytes(u"ab"));
    EXPECT_TRUE(InsertIntoFileW(Name("ins_be.txt"), u"Ж", true, 99)); // beyond the end appends
    EXPECT_EQ(Bytes("ins_be.txt"), FEFF + Utf16BeBytes(u"abЖ"));
    EXPECT_EQ(Bytes("ins_be.bak"), FEFF + Utf16BeBytes(u"ab"));

    Write("ins_w8.txt", "ab\ncd"); // not UTF-16: saved as UTF-16 with its mark
    EXPECT_TRUE(InsertIntoFileW(Name("ins_w8.txt"), u"Ж", false, 1));
    EXPECT_EQ(Bytes("ins_w8.txt"), FFFE + Utf16LeBytes(u"Жab\ncd"));

    Write("ins_zip.txt", "PK\x03\x04rest");
    EXPECT_FALSE(InsertIntoFileW(Name("ins_zip.txt"), u"X", false, 1));
    EXPECT_EQ(Bytes("ins_zip.txt"), "PK\x03\x04rest");
}

TEST_F(TextFiles, InsertingAKeepsTheSignatureAndEveryOtherByte) {
    Write("insa_utf8.txt", BOM8 + "ab\ncd");
    // The position does not count the signature, and the new text is encoded like the rest of the
    // file: é becomes C3 A9.
    EXPECT_TRUE(InsertIntoFileA(Name("insa_utf8.txt"), u"é", false, 3));
    EXPECT_EQ(Bytes("insa_utf8.txt"), BOM8 + "ab\xC3\xA9\ncd");

    // New characters in an 8-bit file take the system code page, fixed here so that the euro sign
    // is the single byte 80.
    setenv("KORVANE_ANSI_CODEPAGE", "1252", 1);
    Write("insa_1252.txt", "caf\xE9\n");
    EXPECT_TRUE(InsertIntoFileA(Name("insa_1252.txt"), u"€", true, 1));
    EXPECT_EQ(Bytes("insa_1252.txt"), "\x80"
                                      "caf\xE9\n");
    EXPECT_EQ(Bytes("insa_1252.bak"), "caf\xE9\n");
    unsetenv("KORVANE_ANSI_CODEPAGE");

    Write("insa_le.txt", FFFE + Utf16LeBytes(u"ab"));
    EXPECT_TRUE(InsertIntoFileA(Name("insa_le.txt"), u"X", false, 2));
    EXPECT_EQ(Bytes("insa_le.txt"), FFFE + Utf16LeBytes(u"aXb"));

    EXPECT_THROW(InsertIntoFileA(Name("insa_missing.txt"), u"X", false, 1), EFOpenError);

    Write("insa_self.bak", "abc"); // its own backup name: left to the edit alone
    EXPECT_TRUE(InsertIntoFileA(Name("insa_self.bak"), u"X", true, 2));
    EXPECT_EQ(Bytes("insa_self.bak"), "aXbc");
}

TEST_F(TextFiles, SavingAndReadingWholeTexts) {
    EXPECT_TRUE(SavedTextAsStream(u"Жa", Name("saved.txt")));
    EXPECT_EQ(Bytes("saved.txt"), FFFE + Utf16LeBytes(u"Жa"));
    EXPECT_FALSE(SavedTextAsStream(u"", Name("saved.txt")));
    EXPECT_EQ(Bytes("saved.txt"), FFFE + Utf16LeBytes(u"Жa")); // untouched
    EXPECT_FALSE(SavedTextAsStream(u"x", Utf8ToUtf16(TempFolder() + "/no/such/folder/x.txt")));

    Write("contents.txt", BOM8 + "one\r\ntwo\rthree\nfour");
    // The three kinds of line end come out as one, CR LF, and the last line gets one too. A
    // missing file reads as empty, without an exception.
    EXPECT_EQ(TextFileContents(Name("contents.txt")), u"one\r\ntwo\r\nthree\r\nfour\r\n");
    EXPECT_EQ(TextFileContents(Name("contents_missing.txt")), u"");
}

TEST_F(TextFiles, DodgyListNotesTheSignatureAndBreaksAtZeros) {
    TPossiblyDodgyTextStringlist list;
    Write("dodgy.txt", BOM8 + "a\r\nb");
    list.LoadFromFile(Name("dodgy.txt"));
    EXPECT_TRUE(list.SignedUTF8);
    EXPECT_EQ(list.Count(), 2);
    Write("dodgy2.txt", FFFE + Utf16LeBytes(u"x"));
    list.LoadFromFile(Name("dodgy2.txt"));
    EXPECT_FALSE(list.SignedUTF8);
    EXPECT_EQ(list.Text(), u"x\r\n");

    // The eight units give four lines: the zero ends a, CR LF counts as one break, the next LF
    // makes the empty line, and the final CR ends c without adding another line.
    list.SetTextStr(std::u16string(u"a\0b\r\n\nc\r", 8));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], u"a");
    EXPECT_EQ(list[1], u"b");
    EXPECT_EQ(list[2], u"");
    EXPECT_EQ(list[3], u"c");
    list.SetTextStr(u"");
    EXPECT_EQ(list.Count(), 0);
}

// Code that holds the list as a plain string list still gets its own loading
// and line ending.
TEST_F(TextFiles, DodgyListLoadsAndSplitsItsOwnWayThroughAPlainStringList) {
    TPossiblyDodgyTextStringlist dodgy;
    // Calls go through a reference to the base class, so they reach the derived list's loading and
    // splitting only where those functions are virtual.
    TStringList& list = dodgy;
    Write("zeros.txt", BOM8 + std::string("one\0two\r\nthree", 14));
    list.LoadFromFile(Name("zeros.txt"));
    EXPECT_TRUE(dodgy.SignedUTF8);
    EXPECT_EQ(list.Text(), u"one\r\ntwo\r\nthree\r\n");

    list.SetText(std::u16string(u"a\0b", 3));
    EXPECT_EQ(list.Text(), u"a\r\nb\r\n");

    // Loading a stream sets the text through the same splitting.
    TMemoryStream stream;
    const std::string bytes = FFFE + Utf16LeBytes(std::u16string(u"x\0y", 3));
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    list.LoadFromStream(stream);
    EXPECT_EQ(list.Count(), 2);

    // An encoding given outright is taken as given; the mark is still noted.
    Write("latin.txt", BOM8 + "caf\xC3\xA9");
    list.LoadFromFile(Name("latin.txt"), teUTF8);
    EXPECT_TRUE(dodgy.SignedUTF8);
    EXPECT_EQ(list.Text(), u"caf\u00e9\r\n");
    Write("plain.txt", "plain");
    list.LoadFromFile(Name("plain.txt"), teAnsi);
    EXPECT_FALSE(dodgy.SignedUTF8);
    EXPECT_EQ(list.Text(), u"plain\r\n");
}

TEST_F(TextFiles, DodgyListCutsAtAnotherLineBreakOnly) {
    TPossiblyDodgyTextStringlist dodgy;
    TStringList& list = dodgy;
    // Once the line break is another string, zeros, CR and LF are ordinary characters within a
    // line. A final | adds no empty line, while two in a row enclose one.
    list.SetLineBreak(u"|");
    const struct {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"a|b|", {u"a", u"b"}},
        {u"a\r\nb|c", {u"a\r\nb", u"c"}},
        {std::u16string(u"a\0b||c", 6), {std::u16string(u"a\0b", 3), u"", u"c"}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        dodgy.SetTextStr(c.text);
        std::vector<std::u16string> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list[i]);
        EXPECT_EQ(lines, c.lines) << Utf16ToUtf8(c.text);
    }
    list.SetText(u"x|y");
    EXPECT_EQ(list.Count(), 2);
    Write("bars.txt", FFFE + Utf16LeBytes(u"p|q\r\nr"));
    list.LoadFromFile(Name("bars.txt"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], u"q\r\nr");
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST(Scrambling, TheCharacterRuleIsItsOwnInverseAndRestartsTheKey) {
    std::u16string text = u"abcabc";
    const std::u16string key = u"ab";
    // StagedIsIt gets no length for the text, so it has to find the end at the zero unit. A
    // character equal to its key character would become zero under exclusive or and cut the text
    // short, so it is left alone. c with the key character a gives 63 xor 61 = 02, and the second
    // pass turns 02 back into 63.
    StagedIsIt(text.data(), key.c_str(), 3);
    // Key characters: a b a | a b a (restart after 3); equal characters stay.
    EXPECT_EQ(text, std::u16string({u'a', u'b', char16_t(u'c' ^ u'a'), u'a', u'b', char16_t(u'c' ^ u'a')}));
    StagedIsIt(text.data(), key.c_str(), 3);
    EXPECT_EQ(text, u"abcabc");

    // 1A xor 6B is 71, the letter q. Since q would turn into U+001A under this key, it is left as
    // it is.
    std::u16string zx = {char16_t(0x1A ^ u'k'), u'x'}; // would become U+001A: stays
    StagedIsIt(zx.data(), u"k", 256);
    EXPECT_EQ(zx[0], char16_t(0x1A ^ u'k'));

    std::u16string untouched = u"abc";
    StagedIsIt(untouched.data(), u"", 256);
    StagedIsIt(nullptr, u"k", 256);
    EXPECT_EQ(untouched, u"abc");
}

TEST_F(TextFiles, ScrambledFileHasItsHeaderAndTextParts) {
    const UnicodeString form = TextFileContentsEsculhambado(u"AB", u"k");
    ASSERT_TRUE(SavedTextAsStream(form, Name("scrambled.KNencrypted")));
    const std::string bytes = Bytes("scrambled.KNencrypted");
    // Two bytes of mark, a header of 51 units and two text units make 2 + 102 + 4 = 108. The
    // header holds the scrambled key character and then 50 units of FFFF as filler, so the text
    // starts at byte 104. There A and B under the key k give 41 xor 6B = 2A and 42 xor 6B = 29.
    ASSERT_EQ(bytes.size(), 108u);
    EXPECT_EQ(bytes.substr(0, 2), FFFE);
    EXPECT_EQ(bytes.substr(4, 100), std::string(100, '\xFF'));
    EXPECT_EQ(bytes.substr(104, 4), std::string("\x2A\0\x29\0", 4));
    EXPECT_NE(bytes.substr(2, 2), Utf16LeBytes(u"k")); // the key itself is scrambled
    EXPECT_EQ(TextFileContentsDesculhambado(form), u"AB");
}

TEST(Scrambling, TextsComeBackUnchanged) {
    struct Case {
        std::u16string text, key;
    } cases[] = {
        {u"Hello", u"secret"},
        {u"x", u"key"}, // one character: a 52-unit form
        {u"Привет, мир! \U0001F600 ÿ\uFFFF", u"ключ"},
        {std::u16string(600, u's'), u"s"}, // equal to the key everywhere
        {std::u16string(700, u'q'), std::u16string(80, u'z')},
    };
    for (const Case& c : cases) {
        const UnicodeString form = TextFileContentsEsculhambado(c.text, c.key);
        EXPECT_EQ(form.size(), 51 + c.text.size());
        // The scrambled text must hold no zero unit that could end it early. U+FFFF may stand in
        // the text although it is also the filler, because the text has a fixed place after the 51
        // units of the header.
        EXPECT_EQ(form.substr(51).find(u'\0'), UnicodeString::npos);
        EXPECT_EQ(TextFileContentsDesculhambado(form), c.text);
    }
}

TEST(Scrambling, OnlyTheFirstFiftyKeyCharactersCount) {
    const std::u16string key60 = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    ASSERT_EQ(key60.size(), 62u);
    // The key has 62 characters, and both calls must give the same form, so the last 12 make no
    // difference.
    EXPECT_EQ(TextFileContentsEsculhambado(u"some text", key60),
              TextFileContentsEsculhambado(u"some text", key60.substr(0, 50)));
}

TEST(Scrambling, RefusesWhatCannotComeBackAndDamagedForms) {
    // U+001A under the key character e would become 7F, and on the way back 7F would have to
    // become U+001A, which the character rule does not produce. The text could not be recovered,
    // so it is refused, as is an empty key.
    EXPECT_THROW(TextFileContentsEsculhambado(u"a\x1A"
                                              u"b",
                                              u"key"),
                 EScrambleError);
    EXPECT_THROW(TextFileContentsEsculhambado(u"abc", u""), EScrambleError);
    // 51 units are a header without text and give an empty result, as an empty form does. With 53
    // units there is text, but a header of mere filler leaves no key to read it with, so that one
    // throws.
    EXPECT_EQ(TextFileContentsDesculhambado(UnicodeString(51, u'\xFFFF')), u"");
    EXPECT_EQ(TextFileContentsDesculhambado(u""), u"");
    EXPECT_THROW(TextFileContentsDesculhambado(UnicodeString(53, u'\xFFFF')), EScrambleError);
}

} // namespace
} // namespace kn
