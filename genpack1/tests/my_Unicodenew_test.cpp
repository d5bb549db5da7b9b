/*
 * Checks small text helpers on literal input: scanning, tab expansion, a fixed-size word array and
 * the replacement of numeric character forms. The helpers share no state, so the tests can run in
 * any order.
 */
#include "genpack1/my_Unicodenew.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(MyUnicodeNew, ScanAndTabExpansion) {
    // The last argument is an offset from 0 at which the scan starts, while the result is a
    // position from 1, with 0 for not found: from offset 3 the second comma of "a,b," gives 4.
    EXPECT_EQ(StrScanIndex(u"a,b", u',', 3), 0);
    EXPECT_EQ(StrScanIndex(u"a,b,", u',', 3), 4);
    EXPECT_EQ(StrScanIndex(u"a,b", u',', 1), 2);
    EXPECT_EQ(StrScanIndex(u"a,b", u',', 99), 0);
    EXPECT_EQ(ExpandTabbedWideString(u"a\tb\t", 2), u"a  b  ");
    EXPECT_EQ(ExpandTabbedWideString(u"a\tb", 0), u"ab");
}

TEST(MyUnicodeNew, SearchWordArrayKeepsEightyCharactersAndAZero) {
    Tsearch_word32 word;
    std::fill(std::begin(word), std::end(word), u'x');
    const UnicodeString hundred(100, u'w');
    StringToSearch_word_type32(hundred, word);
    EXPECT_EQ(Search_word_type32ToString(word), UnicodeString(80, u'w'));
    EXPECT_EQ(word[80], u'\0');
    StringToSearch_word_type32(u"cat", word);
    EXPECT_EQ(Search_word_type32ToString(word), u"cat");
    EXPECT_EQ(word[3], u'\0');
    EXPECT_EQ(word[79], u'\0'); // zero-filled, not just terminated
}

TEST(MyUnicodeNew, NumericCharacterForms) {
    struct Case {
        UnicodeString text, expected;
        int32_t result;
    } cases[] = {
        {u"x{chr(65)}y", u"xAy", 65},
        {u"a#66b", u"aBb", 66},
        {u"{CHR(65)}{Chr(66)}", u"AB", 66},
        {u"#65#66", u"AB", 66},
        {u"{CHR(x)}{CHR(67)}", u"{CHR(x)}C", 67}, // an unreadable form stays, the pass goes on
        {u")}{CHR(1", u")}{CHR(1", -1},
        {u"a#b#", u"a#b#", -1},
        {u"{chr(128512)}", u"\U0001F600", 128512},
        {u"#9999999", u"#9999999", -1}, // no code point
        {u"plain", u"plain", -1},
    };
    // The text is changed in place and the result is the last code converted, so "#65#66" gives
    // 66, or -1 when nothing was converted.
    for (auto& c : cases) {
        UnicodeString s = c.text;
        EXPECT_EQ(MyFormatValidNumberStr(s), c.result) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(s, c.expected);
    }
}

TEST(MyUnicodeNew, SmallTests) {
    EXPECT_TRUE(IsHashSymbol(char16_t(27)));
    EXPECT_FALSE(IsHashSymbol(u'#'));
    EXPECT_TRUE(IsHashOrBrace(u'#'));
    EXPECT_TRUE(IsHashOrBrace(u'{'));
    EXPECT_FALSE(IsHashOrBrace(u'}'));
    char16_t buffer[4] = {u'a', u'b', u'c', u'd'};
    // The count is in bytes: 5 / 2 = 2 characters, and the odd byte leaves the c untouched.
    FillWChar(buffer, 5, u'-'); // two whole characters
    EXPECT_EQ(UnicodeString(buffer, 4), u"--cd");
}

} // namespace
} // namespace kn
