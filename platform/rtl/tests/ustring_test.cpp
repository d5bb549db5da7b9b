#include "platform/rtl/ustring.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(UString, ConvertsBetweenUtf8AndUtf16BothWays) {
    const std::string utf8 = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    const std::u16string utf16 = u"a\u00E9\u20AC\U0001F600";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
}

TEST(UString, ReplacesIllFormedInputWithReplacementCharacter) {
    EXPECT_EQ(Utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
    const std::u16string lone_surrogate{u'x', char16_t(0xD800), u'y'};
    EXPECT_EQ(Utf16ToUtf8(lone_surrogate), "x\xEF\xBF\xBDy");
}

} // namespace
} // namespace kn
