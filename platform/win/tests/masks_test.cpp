/*
 * Runs PathMatchSpecW over a table of names and masks and compares each answer with the expected
 * one.
 */
#include "platform/win/masks.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(PathMatchSpec, WildcardsAndCase) {
    // A mask ending in ".*" also fits a name without a dot, so "report" fits "*.*", while "*.t*"
    // still needs a real dot. The long row of a's would keep a matcher that retries every star
    // recursively busy for ages.
    struct Case {
        std::u16string_view name, mask;
        bool fits;
    } cases[] = {
        {u"report.txt", u"*.TXT", true},
        {u"report.txt", u"*.doc", false},
        {u"report.txt", u"rep?rt.*", true},
        {u"report.txt", u"r*t", true},
        {u"report.txt", u"r*x", false},
        {u"report", u"*.*", true},
        {u"report", u"rep*.*", true},
        {u"report", u"*.t*", false},
        {u".hidden", u"*.*", true},
        {u"a", u"?", true},
        {u"", u"?", false},
        {u"ab", u"?", false},
        {u"\u00C9T\u00C9.txt", u"\u00E9t\u00E9.*", true},
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*c", false},
        {u"abcabd", u"*abd", true},
        {u"x", u"", false},
        {u"", u"*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathMatchSpecW(c.name, c.mask), c.fits)
            << std::string(c.name.begin(), c.name.end()) << " / "
            << std::string(c.mask.begin(), c.mask.end());
}

} // namespace
} // namespace kn
