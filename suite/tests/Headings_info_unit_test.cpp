/*
 * Checks that TVisibleHeaderInfoList keeps each heading text and its record together when an entry
 * before them is deleted, and that Clear empties the list.
 */
#include "suite/Headings_info_unit.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Headings_info_unit;

TEST(HeadingsInfoUnit, EachTextKeepsItsOwnRecordThroughDeletes) {
    TVisibleHeaderInfoList list;
    list.AddOne(u"Word", {false, false, 1});
    list.AddOne(u"Freq.", {true, false, 2});
    list.AddOne(u"Zudedevance", {false, true, 5});
    // Removes "Freq.", so "Zudedevance" moves from index 2 to 1 and must bring column number 5
    // along.
    list.Delete(1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Strings(1), u"Zudedevance");
    ASSERT_NE(list.Info(1), nullptr);
    EXPECT_TRUE(list.Info(1)->zudedevance_aligned);
    EXPECT_EQ(list.Info(1)->column_number, 5);
    EXPECT_EQ(list.Info(0)->column_number, 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace kn
