#include "platform/win/char_classes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

struct UnitCase {
    char16_t unit;
    uint16_t expected;
};

TEST(CharClasses, UnitsGetTheirBasicClassWords) {
    const UnitCase cases[] = {
        {u'A', 0x381},      {u'a', 0x382},      {u'7', 0x284},      {u' ', 0x248},      {u'\u00A0', 0x248},
        {u'\t', 0x268},     {u'\n', 0x228},     {u'.', 0x210},      {u'$', 0x210},      {u'\u00E9', 0x302},
        {u'\u0E01', 0x300}, {u'\u0301', 0x300}, {u'\uFF21', 0x381}, {u'\uFF13', 0x284}, {u'\uFF47', 0x302},
        {u'\u0378', 0x000}, {u'\uE000', 0x200}, {u'\u0000', 0x220}, {u'\u0130', 0x301}, {u'\u2028', 0x208},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharClass(c.unit), c.expected) << "unit U+" << std::hex << int(c.unit);
}

TEST(CharClasses, SurrogatePairsTakeTheClassOfTheirCodePointAndLoneOnesAreOnlyDefined) {
    // U+1D400 MATHEMATICAL BOLD CAPITAL A, then a lone lead and a lone trail.
    const char16_t text[] = {u'x', 0xD835, 0xDC00, 0xD835, u'y', 0xDC00};
    std::vector<uint16_t> classes(6, 0xFFFF);
    ClassifyUTF16(text, 6, classes.data());
    EXPECT_EQ(classes, (std::vector<uint16_t>{0x302, 0x301, 0x301, 0x200, 0x302, 0x200}));
}

TEST(CharClasses, APairCutByTheCountIsALoneSurrogate) {
    const char16_t text[] = {0xD835, 0xDC00};
    uint16_t classes[2] = {0xFFFF, 0xFFFF};
    ClassifyUTF16(text, 1, classes);
    EXPECT_EQ(classes[0], 0x200);
    EXPECT_EQ(classes[1], 0xFFFF);
}

TEST(CharClasses, BytesAreClassifiedThroughTheirCodePage) {
    const char bytes[] = {'\xA1', 'A', '\xFD', ' '};
    uint16_t western[4] = {};
    uint16_t cyrillic[4] = {};
    ASSERT_TRUE(ClassifyCodePage(1252, bytes, 4, western));
    ASSERT_TRUE(ClassifyCodePage(1251, bytes, 4, cyrillic));
    // 1252: inverted exclamation, A, y acute; 1251: short U, A, small yu.
    EXPECT_EQ((std::vector<uint16_t>(western, western + 4)),
              (std::vector<uint16_t>{0x210, 0x381, 0x302, 0x248}));
    EXPECT_EQ((std::vector<uint16_t>(cyrillic, cyrillic + 4)),
              (std::vector<uint16_t>{0x301, 0x381, 0x302, 0x248}));
}

// Long runs of text are classified many bytes at a time, bytes below 0x80
// apart from the others: every byte in every place of a run, in runs of
// every length around the blocks, gets its class from the page's table.
TEST(CharClasses, EveryByteOfARunGetsTheClassOfItsCodePagesTable) {
    std::vector<char> text;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            text.push_back(static_cast<char>(round == 1 ? b & 0x7F : (b * 7 + round) & 0xFF));
    for (const std::uint32_t page : {1252u, 1251u, 437u, 932u}) {
        const uint16_t* table = CodePageClassTable(page);
        ASSERT_NE(table, nullptr) << page;
        for (const size_t from : {size_t{0}, size_t{1}, size_t{33}, size_t{256}}) {
            for (const size_t count : {size_t{0}, size_t{31}, size_t{32}, size_t{95}, text.size() - from}) {
                std::vector<uint16_t> classes(count, 0xFFFF);
                ASSERT_TRUE(ClassifyCodePage(page, text.data() + from, count, classes.data()));
                std::vector<uint16_t> expected(count);
                for (size_t i = 0; i < count; ++i)
                    expected[i] = table[static_cast<unsigned char>(text[from + i])];
                EXPECT_EQ(classes, expected) << page << " " << from << " " << count;
            }
        }
    }
}

TEST(CharClasses, AnUnknownCodePageClassifiesNothing) {
    const char bytes[] = {'a'};
    uint16_t classes[1] = {0xFFFF};
    EXPECT_EQ(CodePageClassTable(4242), nullptr);
    EXPECT_FALSE(ClassifyCodePage(4242, bytes, 1, classes));
    EXPECT_EQ(classes[0], 0xFFFF);
}

} // namespace
} // namespace kn
