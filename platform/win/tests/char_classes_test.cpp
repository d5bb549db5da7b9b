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

TEST(CharClasses, ALongTextIsClassifiedAsEachOfItsBytesAlone) {
    // Every byte value, at every place of the blocks the text is read in,
    // and a tail shorter than a block.
    std::string text;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            text.push_back(static_cast<char>((b * 7 + round) & 0xFF));
    text += "tail";
    for (const uint32_t code_page : {1252u, 1251u}) {
        SCOPED_TRACE(code_page);
        std::vector<uint16_t> whole(text.size());
        ASSERT_TRUE(ClassifyCodePage(code_page, text.data(), text.size(), whole.data()));
        for (size_t i = 0; i < text.size(); ++i) {
            uint16_t alone = 0;
            ASSERT_TRUE(ClassifyCodePage(code_page, &text[i], 1, &alone));
            ASSERT_EQ(whole[i], alone) << "byte " << i;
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
