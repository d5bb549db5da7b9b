/*
 * Checks that a character remover, a character replacer and an integer scan stay within the count
 * they are given.
 */
#include "genpack1/bare_assemb3.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

TEST(BareAssemb3, RemoveCharCompactsAndTerminates) {
    std::string a = "a,b,,c";
    RemoveCharA(a.data(), ',', 6);
    EXPECT_EQ(std::string(a.c_str()), "abc");
    std::u16string w = u"\u00e9x\u00e9y";
    // Count 3 covers both accents; y falls outside and is cut off by the terminator written after
    // x.
    RemoveCharW(w.data(), u'\u00e9', 3); // the last one lies outside the count
    EXPECT_EQ(std::u16string(w.c_str()), u"x");
}

TEST(BareAssemb3, ReplaceChar1ByChar2W) {
    std::u16string w = u"a-b-c";
    ReplaceChar1ByChar2W(w.data(), u'-', u'+', 4);
    EXPECT_EQ(w, u"a+b+c");
}

TEST(BareAssemb3, ScanForIntIsOneBasedAndZeroWhenAbsent) {
    const std::vector<int32_t> v{4, 8, 8};
    // Index 1 holds the first 8, hence 2.
    EXPECT_EQ(ScanForInt(8, v.data(), 3), 2);
    EXPECT_EQ(ScanForInt(9, v.data(), 3), 0);
    EXPECT_EQ(ScanForInt(8, v.data(), 1), 0);
}

} // namespace
} // namespace kn
