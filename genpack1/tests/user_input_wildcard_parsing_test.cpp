/*
 * Covers the rewriting of typed wildcards into single code characters, for plain text, quoted
 * forms and tag patterns.
 */
#include "genpack1/user_input_wildcard_parsing.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Only the first character is overwritten and the search goes on right behind it, so the four
// braces hold two overlapping matches and become two codes and two braces.
TEST(WildcardParsing, TranslateReplacesTheFirstCharacterOfEveryOccurrence) {
    UnicodeString s = u"a}}}b}}}}";
    EXPECT_TRUE(Parse_Translate(s, u"}}}", kAnyStringCode));
    EXPECT_EQ(s, u"a\u0015}}b\u0015\u0015}}");
    UnicodeString none = u"abc";
    EXPECT_FALSE(Parse_Translate(none, u"x", kAnyStringCode));
    EXPECT_FALSE(Parse_Translate(none, u"", kAnyStringCode));
    EXPECT_EQ(none, u"abc");
}

TEST(WildcardParsing, QuotedFormsSurviveTheRoundTripAsBareCharacters) {
    UnicodeString s = u"\"^\"\"/\"\"*\"\"==\"\"?\"\":\\\"\"<\"\">\"\"#\"\"}}}\"\"/\\\"";
    Parse_Retain(s, kQuotedLiteralBase);
    UnicodeString expected;
    // The eleven quoted forms must stand in row order, as each becomes the base plus its row.
    for (char16_t row = 0; row < 11; ++row)
        expected += static_cast<char16_t>(kQuotedLiteralBase + row);
    EXPECT_EQ(s, expected);
    Parse_Restore(s, kQuotedLiteralBase);
    EXPECT_EQ(s, u"^/*==?:\\<>#}}}/\\");
}

TEST(WildcardParsing, TagPatternsConvertOneOccurrencePerWildcard) {
    EXPECT_EQ(TagWildcardConverted(u"<\"~\"p*>"), u"<~p\u001D>");
    EXPECT_EQ(TagWildcardConverted(u"<~p^>"), u"<\u001Fp\u001E>");
    // Only the first star is converted; the second stays as typed.
    EXPECT_EQ(TagWildcardConverted(u"<p**>"), u"<p\u001D*>");
    EXPECT_EQ(TagWildcardConverted(u"<\"#\"#?>"), u"<##\u001C>");
    EXPECT_EQ(TagWildcardConverted(u"<p>"), u"<p>");
}

} // namespace
} // namespace kn
