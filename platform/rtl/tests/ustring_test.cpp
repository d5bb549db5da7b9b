#include "platform/rtl/ustring.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(UString, ConvertsBetweenUtf8AndUtf16BothWays) {
    const std::string utf8 = "a\x7F\xC2\x80\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a DEL U+0080 é € 😀
    const std::u16string utf16 = u"a\u007F\u0080\u00E9\u20AC\U0001F600";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

// Names on disk need not be UTF-8: each byte outside a well-formed sequence
// travels as a lone surrogate of its own and comes back unchanged.
TEST(UString, IllFormedBytesTravelAsLoneSurrogatesAndComeBack) {
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"caf\xE9.txt", u"caf\xDCE9.txt"},
        {"a\xFF"
         "b",
         u"a\xDCFF"
         u"b"},
        {"\xC3", u"\xDCC3"},
        // A truncated sequence: each of its bytes on its own.
        {"\xE2\x82z", u"\xDCE2\xDC82z"},
        // An encoded surrogate is no UTF-8 either.
        {"\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9"},
        {"\x80\xC3\xA9", u"\xDC80\u00E9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(Utf16ToUtf8(c.text), c.bytes) << c.bytes;
    }
    // The one file named with a replacement character stays another name.
    EXPECT_NE(Utf8ToUtf16("a\xE9.txt"), Utf8ToUtf16("a\xEF\xBF\xBD.txt"));
}

TEST(UString, OtherLoneSurrogatesBecomeTheReplacementCharacter) {
    const std::u16string lone_high{u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(Utf16ToUtf8(lone_high), "x\xEF\xBF\xBDy");
    const std::u16string below_escapes{u'x', char16_t(0xDC7F)};
    EXPECT_EQ(Utf16ToUtf8(below_escapes), "x\xEF\xBF\xBD");
}

} // namespace
} // namespace kn
