#include "genpack1/basic_string_functions.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ConvertedStringToUnicode, DecidesBetweenAsciiUtf8AndTheCodePage) {
    struct Case {
        std::string bytes;
        uint16_t code_page;
        std::u16string text;
    } cases[] = {
        {"caf\xC3\xA9", 1252, u"café"}, // well-formed UTF-8
        {"caf\xE9", 1252, u"café"},     // not UTF-8: the code page
        {"\xCF\xF0\xE8\xE2\xE5\xF2", 1251, u"Привет"},
        {"plain", 1251, u"plain"},
        {"", 1252, u""},
        {"cafe\xCC\x81", 1252, u"café"},     // decomposed UTF-8 is composed
        {"\xC3\xA9\xE9", 1252, u"Ã©é"},      // one stray byte makes it all code page
        {"\xED\xA0\x80", 1252, u"í\u00A0€"}, // an encoded surrogate is not UTF-8
        {std::string("a\0b", 3), 1252, std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertedStringToUnicode(c.bytes, c.code_page), c.text) << c.bytes;
}

TEST(EnsurePrecomposed, ComposesMarksAndKeepsExclusions) {
    EXPECT_EQ(EnsurePrecomposed(u"e\u0301"), u"é");
    EXPECT_EQ(EnsurePrecomposed(u"\u0958"), u"\u0958");
    EXPECT_EQ(EnsurePrecomposed(u"\u0928\u093C\u0958"), u"\u0929\u0958");
    EXPECT_EQ(EnsurePrecomposed(u""), u"");
}

} // namespace
} // namespace kn
