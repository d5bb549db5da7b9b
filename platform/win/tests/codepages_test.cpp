#include "platform/testing/scoped_env.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace kn {
namespace {

TEST(CodePages, DecodesAndEncodesByWindowsNumber) {
    EXPECT_EQ(CodePageToUnicode(1253, "\xE1\xE2\xE3"), u"αβγ");
    EXPECT_EQ(CodePageToUnicode(1251, "\xCF\xF0\xE8"), u"При");
    EXPECT_EQ(CodePageToUnicode(1252, "caf\xE9"), u"café");
    EXPECT_EQ(CodePageToUnicode(866, "\x8F\xE0"), u"Пр");
    EXPECT_EQ(CodePageToUnicode(437, "\x82"), u"é");
    EXPECT_EQ(CodePageToUnicode(65001, "caf\xC3\xA9"), u"café");
    EXPECT_EQ(UnicodeToCodePage(1252, u"€"), "\x80");
    EXPECT_EQ(UnicodeToCodePage(1252, u"Ж"), "?");
    EXPECT_EQ(UnicodeToCodePage(1252, u"a\U0001F600b"), "a?b"); // one "?" per character
    EXPECT_EQ(UnicodeToCodePage(1250, u"Łódź"), "\xA3\xF3\x64\x9F");
}

TEST(CodePages, ThreadsConvertingInPagesOfTheirOwnAtOnceEachGetTheirOwnPage) {
    // Each thread keeps the page it used last: threads at once, each
    // going between two pages, must never be given another's.
    struct TPage {
        std::uint32_t code_page;
        const char* bytes;
        const char16_t* text;
    };
    const TPage pages[] = {{1253, "\xE1\xE2", u"αβ"},
                           {1251, "\xE1\xE2", u"бв"},
                           {1252, "\xE1\xE2", u"áâ"},
                           {866, "\xE1\xE2", u"ст"}};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < std::size(pages); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const TPage& page = pages[(t + static_cast<std::size_t>(i % 2)) % std::size(pages)];
                if (CodePageToUnicode(page.code_page, page.bytes) != page.text)
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(CodePages, Utf8StraightToACodePageGivesWhatUtf16InBetweenGives) {
    // Malformed and over-long sequences, a lone surrogate, a character
    // beyond the BMP and one the page lacks, each at the ends and inside.
    const std::string cases[] = {
        "",
        "plain ASCII text",
        "caf\xC3\xA9 cr\xC3\xA8me",
        "a\xF0\x9F\x98\x80"
        "b",
        "\xC3",
        "x\xC3",
        "\xFF\xFE ok",
        "\xC0\xAF slash",
        "\xED\xA0\x80 surrogate",
        "\xE2\x82\xAC euro \xD0\x96",
        "\xF4\x90\x80\x80 beyond",
        "tail \xE2\x82",
        // Long runs of ASCII before and after other characters.
        "an ASCII run of twenty-one\xE2\x82\xAC and one after it, then \xC3\xA9",
        "\xC3\xA9"
        "abcdefghijklmnop\xC3"
        "abcdefg\xF0\x9F\x98\x80"
        "abcdefghi",
    };
    for (uint32_t cp : {1252u, 1251u, 0u, 932u, 65001u, 12345u}) {
        // The memory is reused: a longer earlier result must not show through.
        std::string out(200, 'Z');
        for (const std::string& utf8 : cases) {
            const bool held = Utf8ToCodePage(cp, utf8, out);
            EXPECT_EQ(out, UnicodeToCodePage(cp, Utf8ToUtf16(utf8))) << cp << " " << utf8;
            // Held exactly when the page's text reads back as the UTF-8 did.
            const bool well_formed =
                ClassifyBytes(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()) != ByteText::Other;
            EXPECT_EQ(held, well_formed && CodePageToUnicode(cp, out) == Utf8ToUtf16(utf8))
                << cp << " " << utf8;
        }
    }
    std::string out;
    EXPECT_FALSE(Utf8ToCodePage(1252, "\xE2\x82\xAC\xC3\xA9\xD0\x96", out));
    EXPECT_EQ(out, "\x80\xE9?");
    EXPECT_TRUE(Utf8ToCodePage(1252, "\xE2\x82\xAC\xC3\xA9 caf\xC3\xA9", out));
    EXPECT_TRUE(Utf8ToCodePage(1251, "\xD0\x96", out));
    EXPECT_FALSE(Utf8ToCodePage(1252, "? a question mark, then \xE4\xB8\xAD", out));
}

TEST(CodePages, EveryByteOfASingleBytePageSurvivesARoundTrip) {
    for (uint32_t cp :
         {1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 874u, 437u, 850u, 852u, 866u}) {
        ASSERT_TRUE(IsCodePageSupported(cp)) << cp;
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        const UnicodeString wide = CodePageToUnicode(cp, all);
        ASSERT_EQ(wide.size(), 256u) << cp;
        EXPECT_EQ(UnicodeToCodePage(cp, wide), all) << cp;
    }
    // 0x81 is undefined in 1252 and comes back as the control of the same value.
    EXPECT_EQ(CodePageToUnicode(1252, "\x81"), u"\u0081");
    EXPECT_EQ(CodePageToUnicode(437, "\x1A\x7F"), u"\u001A\u007F");
}

TEST(CodePages, MultiByteEastAsianPagesConvertBothWays) {
    for (uint32_t cp : {932u, 936u, 949u, 950u}) {
        ASSERT_TRUE(IsCodePageSupported(cp)) << cp;
        const UnicodeString text = cp == 949 ? u"한국어 text" : u"中文 text";
        const std::string bytes = UnicodeToCodePage(cp, text);
        EXPECT_GT(bytes.size(), text.size()) << cp;
        EXPECT_EQ(CodePageToUnicode(cp, bytes), text) << cp;
    }
    EXPECT_EQ(UnicodeToCodePage(932, u"Ж\u0E01"), "\x84\x47?"); // Thai is not in Shift-JIS
}

TEST(CodePages, EveryCodePageOfTheLocaleTableAndTheIsoPagesOpen) {
    std::vector<uint32_t> pages;
    for (const TLocaleEntry& row : LocaleTable())
        for (uint32_t cp : {uint32_t{row.AnsiCodePage}, uint32_t{row.OemCodePage}})
            if (cp != 0)
                pages.push_back(cp);
    for (uint32_t cp : {28591u, 28592u, 28595u, 28597u, 28599u, 28605u, 20127u, 20866u, 21866u, 51932u,
                        51949u, 54936u, 50220u, 1361u})
        pages.push_back(cp);
    for (uint32_t cp : pages) {
        EXPECT_TRUE(IsCodePageSupported(cp)) << cp;
        EXPECT_EQ(CodePageToUnicode(cp, "Text 1"), u"Text 1") << cp;
        EXPECT_EQ(UnicodeToCodePage(cp, u"Text 1"), "Text 1") << cp;
    }
    const struct {
        uint32_t code_page;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {28591, "caf\xE9 \xA4", u"café ¤"},
        {28605, "\xA4", u"€"},
        {28595, "\xBF\xE0\xD0", u"Пра"},
        {20866, "\xF0\xD2\xC9", u"При"},
        {51932, "\xC6\xFC\xCB\xDC", u"日本"},
        // Johab: syllables from jamo numbers, a lone jamo, a symbol and a Hanja
        // from the rows of KS X 1001.
        {1361, "\xD0\x65\x8A\x82\x88\x41", u"한국ㄱ"},
        {1361, "\x85\x41 \xD9\x31", u"ㅔ \u3000"},
        {1361, "\xE0\x31", u"\u4F3D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CodePageToUnicode(c.code_page, c.bytes), c.text) << c.code_page;
        EXPECT_EQ(UnicodeToCodePage(c.code_page, c.text), c.bytes) << c.code_page;
    }
    // Every syllable and every character of the Korean page survives Johab.
    std::u16string all;
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
        all.push_back(c);
    const UnicodeString korean = CodePageToUnicode(949, UnicodeToCodePage(949, u"漢字 ※ ㉠ ㅥ Ω"));
    all += korean;
    EXPECT_EQ(CodePageToUnicode(1361, UnicodeToCodePage(1361, all)), all);
    EXPECT_EQ(UnicodeToCodePage(1361, u"a\u0E01\U0001F600"), "a??");
    EXPECT_EQ(CodePageToUnicode(1361, "\xFF\x84\x41"), u"\uFFFD\u3164");
}

TEST(CodePages, OffsetsNameTheFirstByteOfEachCharacter) {
    std::vector<uint32_t> offsets;
    EXPECT_EQ(CodePageToUnicode(65001, "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80x", offsets), u"été \U0001F600x");
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 2, 3, 5, 6, 6, 10}));
    EXPECT_EQ(CodePageToUnicode(932,
                                "a\x82\xA0"
                                "b",
                                offsets),
              u"aあb");
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(CodePageToUnicode(1252, "x\xE9 y", offsets), u"xé y");
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(CodePageToUnicode(1361, "\xD0\x65 a", offsets), u"한 a");
    EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_EQ(CodePageToUnicode(12345, "abc", offsets), u"");
    EXPECT_TRUE(offsets.empty());
}

TEST(CodePages, ALoneLeadByteOfADoubleBytePageIsAReplacementCharacter) {
    // The EUC pages must say so as the Windows pages do, not pass a control
    // character that the readers drop.
    for (uint32_t cp : {51949u, 20949u, 51932u, 51936u, 20936u, 949u, 936u}) {
        EXPECT_EQ(CodePageToUnicode(cp, "a\xB0"), u"a\uFFFD") << cp;
        std::vector<uint32_t> offsets;
        EXPECT_EQ(CodePageToUnicode(cp, "a\xB0 b", offsets).substr(0, 2), u"a\uFFFD") << cp;
        EXPECT_EQ(offsets.at(1), 1u) << cp;
    }
    EXPECT_EQ(CodePageToUnicode(51949, "\x1A\xB0\xA1"), u"\u001A\uAC00") << "a real 1A byte stays";
}

TEST(CodePages, CodePageZeroIsTheSystemCodePage) {
    ScopedEnv env("KORVANE_ANSI_CODEPAGE", "1251");
    EXPECT_EQ(EffectiveCodePage(0), 1251u);
    EXPECT_EQ(CodePageToUnicode(0, "\xC0"), u"А");
    EXPECT_EQ(UnicodeToCodePage(0, u"Я"), "\xDF");
}

TEST(CodePages, UnknownCodePagesGiveEmptyResults) {
    EXPECT_FALSE(IsCodePageSupported(12345));
    EXPECT_EQ(CodePageToUnicode(12345, "abc"), u"");
    EXPECT_EQ(UnicodeToCodePage(12345, u"abc"), "");
}

TEST(Precomposition, ComposesEachCombiningSequenceWithoutLengthening) {
    struct Case {
        std::u16string in, out;
    } cases[] = {
        {u"", u""},
        {u"cafe\u0301", u"café"},
        {u"\u0958", u"\u0958"},                   // composition exclusion stays
        {u"\u0928\u093C\u0958", u"\u0929\u0958"}, // the nukta composes, U+0958 stays
        {u"\u2126 \uF900", u"\u2126 \uF900"},     // singletons without marks stay
        {u"a\u0316\u0301", u"\u00E1\u0316"},      // marks are put in order and composed
        {u"\u1100\u1161\u11A8", u"\uAC01"},       // conjoining jamo
        {u"\u0958\u0301", u"\u0958\u0301"},       // NFC would be longer: kept
        {u"x\U0001D15E", u"x\U0001D15E"},         // a musical symbol that decomposes, no mark
        {u"\u0301a", u"\u0301a"},                 // a lone mark at the start
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrecomposedText(c.in), c.out);
}

TEST(UnicodeTextTest, AcceptsMarklessUtf16AndRejectsEightBitText) {
    struct Case {
        std::string bytes;
        bool unicode;
    } cases[] = {
        {Utf16LeBytes(u"Hello, world"), true},
        {Utf16LeBytes(u"Привет, мир"), true},
        {Utf16LeBytes(u"Привет"), true},
        {Utf16LeBytes(u"Καλημέρα κόσμε\r\n"), true},
        {Utf16LeBytes(u"שלום עולם"), true},
        {Utf16LeBytes(u"Hello") + std::string(2, '\0'), true}, // with a terminating zero
        {Utf16LeBytes(u"A longer line,\tone of several\r\n"), true},
        {"Hello, world", false},
        {"a\nb\nc\nd\n", false},
        {"A longer line,\tone of several\r\nand a second one\r\n", false},
        {"caf\xC3\xA9 na\xC3\xAFve!", false},
        {"\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!", false},
        {Utf16LeBytes(u"Hello") + "!", false}, // odd length
        {Utf16LeBytes(u"He\u0001llo"), false}, // controls are not text
        {Utf16LeBytes(u"мир"), true},          // a word whose bytes are all 7-bit
        // 7-bit bytes with control characters, taken in pairs, scatter over
        // blocks (U+7801, U+0A0D, U+1F79, U+0A0A) as no script's text does.
        {"\x01x\r\ny\x1f\n\n", false},
        {std::string(8, '\0'), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTextUnicode(c.bytes.data(), c.bytes.size()), c.unicode) << c.bytes;
}

// Plain lines with one odd byte put at each place around the sixteen-,
// sixty-four- and 128-byte blocks the scans test at once: the byte must be
// found wherever it stands.
TEST(UnicodeTextTest, OneOddByteIsFoundWhereverItStandsInLongText) {
    std::string lines, letters_on_lines;
    while (lines.size() < 400)
        lines += "A plain line of text,\tand its end\r\n";
    // Plain ASCII, so never UTF-16; taken in pairs of bytes it would be.
    while (letters_on_lines.size() < 400)
        letters_on_lines += "a\n";
    const auto bytes = [](const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); };
    ASSERT_EQ(ClassifyBytes(bytes(lines), lines.size()), ByteText::Ascii);
    ASSERT_FALSE(IsTextUnicode(letters_on_lines.data(), letters_on_lines.size()));
    for (const size_t at : {size_t{0}, size_t{15}, size_t{16}, size_t{47}, size_t{63}, size_t{64}, size_t{65},
                            size_t{127}, size_t{128}, size_t{150}, size_t{255}, size_t{256}, size_t{300}}) {
        std::string accented = lines, torn = lines, with_control = letters_on_lines;
        accented.replace(at, 2, "\xC3\xA9");
        torn[at] = '\xC3';
        torn[at + 1] = 'x';
        with_control[at] = '\x01'; // no longer plain ASCII: judged in pairs
        EXPECT_EQ(ClassifyBytes(bytes(accented), accented.size()), ByteText::Utf8) << at;
        EXPECT_EQ(ClassifyBytes(bytes(torn), torn.size()), ByteText::Other) << at;
        EXPECT_TRUE(IsTextUnicode(with_control.data(), with_control.size())) << at;
    }
}

} // namespace
} // namespace kn
