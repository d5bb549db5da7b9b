/*
 * Checks the decoding of byte chunks to UTF-16 and the kind noted for each unit of the result.
 * Expected texts are either written out or made by the whole-text converters, and the expected
 * kinds come from classifying that text in a single pass, so the chunk route is held to the plain
 * one. Further tests cover what surrounds a chunk: a character cut at its end, the choice of route
 * in one-byte mode, the reused buffer, and the way back from dropped characters to source bytes.
 */
#include "core/input/FileBufDecoding.h"
#include "genpack1/basic_string_functions.h"
#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kn {
namespace {

// The pointers look into the string itself, so it must outlive the decoding and stay unchanged;
// the tests therefore keep their bytes in named variables.
const uint8_t* Begin(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
const uint8_t* End(const std::string& s) {
    return Begin(s) + s.size();
}

// The array gets its full size first because ClassifyUTF16 is given only a bare pointer to write
// through, one kind for each UTF-16 unit.
std::vector<uint16_t> KindsOf(const std::u16string& text) {
    std::vector<uint16_t> kinds(text.size());
    ClassifyUTF16(text.data(), text.size(), kinds.data());
    return kinds;
}

// The expected text is in precomposed form, and its length counts UTF-16 units, not characters: a
// character outside the first plane takes two.
struct DecodeCase {
    const char* name;
    std::string bytes;
    uint16_t code_page;
    TDecodeHow how;
    std::u16string text;
};

TEST(ChunkDecoding, BytesDecodeToTheTextAndKindsOfTheSystemConversion) {
    // Long enough that the 16-byte ASCII blocks and the tail after them are both taken.
    const std::string ascii = "Plain words, 42 of them; and a <tag> or two.\r\n";
    // The ASCII text has 46 bytes, which makes two 16-byte blocks and a tail of 14. In the
    // precomposing case 9 bytes become 7 units, since "e" and its combining accent join into one.
    const DecodeCase cases[] = {
        {"empty", "", 1252, kHowAscii, u""},
        {"ASCII", ascii, 1252, kHowAscii, Utf8ToUtf16(ascii)},
        {"UTF-8 after an ASCII block", ascii + "caf\xC3\xA9 \xD0\xB6", 1252, kHowUtf8,
         Utf8ToUtf16(ascii) + u"caf\u00e9 \u0436"},
        {"outside the first plane", "a\xF0\x9F\x98\x80z", 1252, kHowUtf8, u"a\U0001F600z"},
        {"decomposed UTF-8 is precomposed", "cafe\xCC\x81 ok", 1252, kHowUtf8, u"caf\u00e9 ok"},
        {"1252 byte", ascii + "caf\xE9 \x80", 1252, kHowCodePage, Utf8ToUtf16(ascii) + u"caf\u00e9 \u20ac"},
        {"1251 bytes", "\xE6\xE8\xE7\xED\xFC", 1251, kHowCodePage, u"\u0436\u0438\u0437\u043d\u044c"},
        {"double-byte page keeps the converter", "\x82\xA0\x82\xA2 x", 932, kHowCodePage,
         CodePageToUnicode(932, "\x82\xA0\x82\xA2 x")},
        {"UTF-8 torn inside is a code page's", "caf\xC3", 1252, kHowCodePage, u"caf\u00c3"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string out;
        TReusedArray<uint16_t> kinds;
        TChunkDecoding d;
        const int32_t n = DecodeBytesToUnicode(out, &kinds, d, c.code_page, Begin(c.bytes), End(c.bytes));
        EXPECT_EQ(d.how, c.how);
        ASSERT_EQ(n, static_cast<int32_t>(c.text.size()));
        // Only the first n units are the result; the buffer is longer, so comparing all of it
        // would fail.
        EXPECT_TRUE(out.substr(0, static_cast<size_t>(n)) == c.text) << Utf16ToUtf8(out);
        EXPECT_GE(out.size(), static_cast<size_t>(n) + 2) << "room for the space and the terminator";
        ASSERT_TRUE(d.kinds_done);
        // This has to stop the case on failure, as the next line reads n kinds through a raw
        // pointer.
        ASSERT_GE(kinds.size(), static_cast<size_t>(n));
        EXPECT_EQ(std::vector<uint16_t>(kinds.data(), kinds.data() + n), KindsOf(c.text));
    }
}

TEST(ChunkDecoding, SingleByteTablesGiveWhatTheConverterGivesForEveryByte) {
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[static_cast<size_t>(b)] = static_cast<char>(b);
    for (uint16_t page : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874, 866, 437}) {
        SCOPED_TRACE(page);
        if (!IsCodePageSupported(page))
            continue;
        // A leading byte above 0x7F that is not UTF-8 sends the chunk to the code page.
        const std::string bytes = "\xFF" + all;
        std::u16string expected = CodePageToUnicode(page, bytes);
        // The decoder delivers precomposed text, so the reference must be brought to the same
        // form. Page 1258, for instance, has combining marks that can join the letter before them.
        if (!IsPrecomposedText(expected))
            expected = PrecomposedText(expected);
        std::u16string out;
        TReusedArray<uint16_t> kinds;
        TChunkDecoding d;
        const int32_t n = DecodeBytesToUnicode(out, &kinds, d, page, Begin(bytes), End(bytes));
        EXPECT_EQ(d.how, kHowCodePage);
        EXPECT_TRUE(out.substr(0, static_cast<size_t>(n)) == expected);
        EXPECT_EQ(std::vector<uint16_t>(kinds.data(), kinds.data() + n), KindsOf(expected));
    }
}

TEST(ChunkDecoding, RandomMixturesDecodeAsTheWholeTextConversionDoes) {
    // The pieces mix sequences of one to four bytes. Forty x's contain a whole aligned 16-byte
    // block wherever the run happens to start.
    const std::vector<std::string> pieces = {
        "word ", "caf\xC3\xA9 ", "\xE2\x82\xAC",       "\xF0\x9F\x98\x80",
        "\r\n",  "<p>",          std::string(40, 'x'), "e\xCC\x81"};
    // A fixed seed makes every run build the same mixtures, so a failing round number can be
    // repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        std::string bytes;
        while (bytes.size() < 3000)
            bytes += pieces[random() % pieces.size()];
        // Applies to rounds 0, 5 and so on to 45, ten of the fifty. The expected text is converted
        // after this change, from the same bytes.
        if (round % 5 == 0)
            bytes[random() % bytes.size()] = '\xE9'; // now 1252 text
        std::u16string out;
        TReusedArray<uint16_t> kinds;
        TChunkDecoding d;
        const int32_t n = DecodeBytesToUnicode(out, &kinds, d, 1252, Begin(bytes), End(bytes));
        const std::u16string expected = ConvertedStringToUnicode(bytes, 1252);
        ASSERT_TRUE(out.substr(0, static_cast<size_t>(n)) == expected) << round;
        ASSERT_EQ(std::vector<uint16_t>(kinds.data(), kinds.data() + n), KindsOf(expected)) << round;
    }
}

// The result is the number of bytes at the end that begin an unfinished character. In "a\xE2\x82"
// the lead byte E2 announces three bytes and two are there, so 2; a continuation byte with no lead
// before it counts as 0.
TEST(ChunkDecoding, TornTailsAreFoundOnlyWhereACharacterIsCut) {
    const struct {
        const char* name;
        std::string bytes;
        int torn;
    } cases[] = {
        {"whole ASCII", "abc", 0},
        {"whole two-byte", "a\xC3\xA9", 0},
        {"lead of two", "a\xC3", 1},
        {"two of three", "a\xE2\x82", 2},
        {"three of four", "\xF0\x9F\x98", 3},
        {"whole four", "\xF0\x9F\x98\x80", 0},
        {"stray continuation", "a\x80", 0},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TornUtf8Tail(Begin(c.bytes), static_cast<int64_t>(c.bytes.size())), c.torn);
    }
    EXPECT_TRUE(HoldsBackTornUtf8(fc_UTF8));
    EXPECT_TRUE(HoldsBackTornUtf8(fc_ASCII)) << "an ASCII start may go on in UTF-8";
    // In 8-bit text a last byte such as C3 can be a letter in its own right, so waiting for more
    // bytes would be wrong.
    EXPECT_FALSE(HoldsBackTornUtf8(fc_ANSI));
    EXPECT_FALSE(HoldsBackTornUtf8(fc_UTF16));
}

// For a text judged ASCII the chunk's own bytes decide: valid UTF-8 beyond ASCII is converted,
// while a lone E9 leaves the chunk in place. For a UTF-8 text even a plain chunk takes the UTF-8
// route, and for an ANSI text the code page decides.
TEST(ChunkDecoding, OneByteModeReadsUtf8InATextJudgedAscii) {
    const struct {
        const char* name;
        TKNFileFormat source;
        bool same_code_page;
        std::string bytes;
        TDecodeHow how;
    } cases[] = {
        {"ASCII chunk", fc_ASCII, true, "plain", kHowInPlace8},
        {"UTF-8 chunk of an ASCII text", fc_ASCII, true, "caf\xC3\xA9", kHowUtf8},
        {"8-bit chunk of an ASCII text", fc_ASCII, true, "caf\xE9", kHowInPlace8},
        {"UTF-8 text", fc_UTF8, true, "plain", kHowUtf8},
        {"code page of the system", fc_ANSI, true, "caf\xE9", kHowInPlace8},
        {"another code page", fc_ANSI, false, "caf\xE9", kHowCodePage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OneByteHow(c.source, c.same_code_page, Begin(c.bytes), End(c.bytes)), c.how);
    }
}

TEST(ChunkDecoding, ReusedArrayKeepsItsEntriesWhenItGrowsAndGivesMemoryBack) {
    TReusedArray<uint16_t> a;
    a.resize(3);
    a[0] = 7;
    a[2] = 9;
    // Growing from 3 entries to 1000 needs a larger block, so the old entries must be carried
    // over.
    a.resize(1000);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[2], 9);
    EXPECT_EQ(a.capacity(), 1000u) << "grown to the size asked for, not doubled";
    a.clear();
    a.resize(10);
    EXPECT_EQ(a.capacity(), 1000u) << "memory kept from chunk to chunk";
    // Unlike clear, release gives up the block as well as the entries.
    a.release();
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_TRUE(a.empty());
}

TEST(ChunkDecoding, DroppedCharactersMapBackToTheirSourceBytes) {
    // "é" in UTF-8 is two bytes; the cut drops " x\u00e9" after a blank.
    const std::string bytes = "ab cd x\xC3\xA9";
    std::u16string out;
    TReusedArray<uint16_t> kinds;
    TChunkDecoding d;
    const int32_t n = DecodeBytesToUnicode(out, &kinds, d, 1252, Begin(bytes), End(bytes));
    // Nine bytes give eight units, because the last two bytes form one character.
    ASSERT_EQ(n, 8);
    int32_t b = 3; // " x\u00e9"
    // The blank and the x take one byte each and the accented letter two, which makes 4.
    EXPECT_EQ(SourceBytesOfDroppedTail(d, out.data(), true, n, b, true), 4);
    b = 1; // the last character alone, found by decoding the source's tail
    EXPECT_EQ(SourceBytesOfDroppedTail(d, out.data(), true, n, b, false), 2);
    // The cut already falls between two characters, so the count must still be 1.
    EXPECT_EQ(b, 1);
}

} // namespace
} // namespace kn
