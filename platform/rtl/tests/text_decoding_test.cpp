/*
 * Checks that a text comes out the same whichever way its bytes were encoded, first on byte
 * strings in memory and then through files on disk. The copies come from a helper that names each
 * encoding, and that name also fixes the mark length expected. A table covers bytes without a
 * mark, where the contents and the given code page settle the result. The last test writes each
 * copy to a file first, then reads it through both the string list and ReadTextFile.
 */
#include "platform/rtl/classes.h"
#include "platform/rtl/text_decoding.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/codepages.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::EncodedCopies;
using test_support::ScriptSamples;

TEST(TextDecoding, EveryCopyOfATextInEveryScriptReadsAsTheSameTextWithoutItsMark) {
    for (const auto& sample : ScriptSamples()) {
        const std::string utf8 = std::string(sample.line) + "\r\n" + sample.line;
        const UnicodeString expected = Utf8ToUtf16(utf8);
        for (const auto& copy : EncodedCopies(utf8)) {
            // Page 1252 counts only if a copy is taken for 8-bit text; its non-ASCII letters would
            // then come out as other characters and the comparison would fail.
            const DecodedTextFile decoded = DecodeTextFile(copy.bytes, 1252);
            EXPECT_EQ(decoded.text, expected) << sample.script << " " << copy.encoding;
            EXPECT_EQ(decoded.mark_length, copy.encoding == "utf8"      ? 0u
                                           : copy.encoding == "utf8sig" ? 3u
                                                                        : 2u)
                << sample.script << " " << copy.encoding;
        }
    }
}

TEST(TextDecoding, WithoutAMarkTheContentsDecide) {
    // One word appears in two encodings: D1 81 D0 B0 D0 B4 is well-formed UTF-8, so page 1252 is
    // ignored, while F1 E0 E4 is not and needs page 1251.
    const struct {
        const char* what;
        std::string bytes;
        uint32_t code_page;
        UnicodeString text;
        TextFileEncoding encoding;
    } cases[] = {
        {"7-bit", "plain text", 1251, u"plain text", TextFileEncoding::Utf8},
        {"UTF-8 beside 8-bit pages", "\xD1\x81\xD0\xB0\xD0\xB4", 1252, u"сад", TextFileEncoding::Utf8},
        {"UTF-16 shown by its contents", Utf16LeBytes(u"Старый сад\r\n"), 1252, u"Старый сад\r\n",
         TextFileEncoding::Utf16LE},
        {"Greek UTF-16", Utf16LeBytes(u"ήσυχος κήπος"), 1252, u"ήσυχος κήπος", TextFileEncoding::Utf16LE},
        {"the language's 8-bit page", "\xF1\xE0\xE4", 1251, u"сад", TextFileEncoding::EightBit},
        {"Latin-1 text", "caf\xE9", 1252, u"caf\u00E9", TextFileEncoding::EightBit},
        {"nothing", "", 1252, u"", TextFileEncoding::Utf8},
        // A broken sequence is no UTF-8: every byte stays, in the code page.
        {"cut UTF-8", "\xD1\x81\xD0", 1252, u"\u00D1\u0081\u00D0", TextFileEncoding::EightBit},
    };
    for (const auto& c : cases) {
        const DecodedTextFile decoded = DecodeTextFile(c.bytes, c.code_page);
        EXPECT_EQ(decoded.text, c.text) << c.what;
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        // UTF-16 known by its contents has nothing to skip, so those rows expect 0 and not 2.
        EXPECT_EQ(decoded.mark_length, 0u) << c.what;
    }
}

class TextFileReading : public TempFileFixture {
protected:
    TextFileReading() : TempFileFixture(u"text_decoding") {}
};

// The shared string list, which most readers of lists and texts use, reads
// every copy alike.
TEST_F(TextFileReading, TheStringListLoadsEveryCopyAlike) {
    for (const auto& sample : ScriptSamples()) {
        // A mark left in the text would cling to "first", so the whole-text comparison below
        // catches it, not the check of list[1].
        const std::string utf8 = std::string("first\r\n") + sample.line + "\r\nlast";
        for (const auto& copy : EncodedCopies(utf8)) {
            const UnicodeString name = Utf8ToUtf16(std::string(sample.script) + "." + copy.encoding + ".txt");
            Write(name, copy.bytes);
            TStringList list;
            list.LoadFromFile(Path(name));
            // ASSERT ends the test here on a wrong count, before list[1] is read from a list that
            // may be too short.
            ASSERT_EQ(list.Count(), 3) << sample.script << " " << copy.encoding;
            EXPECT_EQ(list[1], Utf8ToUtf16(sample.line)) << sample.script << " " << copy.encoding;
            EXPECT_EQ(ReadTextFile(Path(name)), Utf8ToUtf16(utf8)) << sample.script << " " << copy.encoding;
        }
    }
}

} // namespace
} // namespace kn
