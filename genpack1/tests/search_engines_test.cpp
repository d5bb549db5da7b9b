/*
 * Checks CleanToTagOnOff against a table of texts and the marked-up results expected.
 */
#include "genpack1/search_engines.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(SearchEngines, CleanToTagOnOffPairsEachOpenerWithTheFirstCloserAfterIt) {
    struct Case {
        const char16_t* s;
        const char16_t* dest;
    };
    // In "a<<b>" the one closer serves both openers, so both become U+0019, while a closer that
    // comes first stays plain.
    const Case cases[] = {
        {u"<b>x</b>", u"\u0019b\u0018x\u0019/b\u0018"},
        {u"a<<b>", u"a\u0019\u0019b\u0018"},
        {u"a>b<c", u"a>b<c"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // Starts from old text to show that the result replaces it, even when the input is empty.
        UnicodeString dest = u"old";
        CleanToTagOnOff(c.s, dest);
        EXPECT_EQ(dest, c.dest);
    }
}

} // namespace
} // namespace kn
