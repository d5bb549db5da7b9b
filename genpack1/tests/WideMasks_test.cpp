/*
 * Checks how text split at semicolons and line breaks becomes an array of masks, and how a name is
 * matched against such an array.
 */
#include "genpack1/WideMasks.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(WideMasks, BuildAMaskSplitsOnSemicolonsAndLineBreaks) {
    TArray_of_string masks{u"old"};
    BuildAMask(masks, u"a;;b;");
    EXPECT_EQ(masks, (TArray_of_string{u"a", u"", u"b"}));
    BuildAMask(masks, u"  *.txt\r\n*.doc  ");
    EXPECT_EQ(masks, (TArray_of_string{u"*.txt", u"*.doc"}));
    BuildAMask(masks, u"   ");
    EXPECT_TRUE(masks.empty());
}

TEST(WideMasks, WhereInAMaskSkipsEmptyMasks) {
    // The result is an index, so the empty mask still holds its place.
    EXPECT_EQ(WhereInAMask(u"report.txt", {u"*.doc", u"", u"*.TXT"}), 2);
    EXPECT_EQ(WhereInAMask(u"report.txt", {u"", u"*.doc"}), -1);
    EXPECT_FALSE(MatchesMask(u"", u"*"));
    EXPECT_TRUE(MatchesMask(u"notes", u"*.*"));
}

} // namespace
} // namespace kn
