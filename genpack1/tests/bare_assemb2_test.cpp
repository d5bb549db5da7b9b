/*
 * Checks character counts and array searches on small inputs, including how each search reports a
 * missing value.
 */
#include "genpack1/bare_assemb2.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

TEST(BareAssemb2Counting, DigitsAndCarriageReturns) {
    EXPECT_EQ(ContainsADigitA("ab3"), 1);
    EXPECT_EQ(ContainsADigitA("abc"), 0);
    EXPECT_EQ(ContainsADigitW(u"x9"), 1);
    EXPECT_EQ(ContainsADigitW(u"\u0663"), 0); // only 0 to 9 count
    // The text has three carriage returns, but a length of 4 leaves out the last.
    EXPECT_EQ(Chr13sInPAnsichar("a\rb\r\r", 4), 2);
    EXPECT_EQ(Chr13sInPChar(u"\r\n\r", 3), 2);
    EXPECT_EQ(WideChrsInPChar(u"a,b,c", 5, u','), 2);
}

TEST(BareAssemb2Arrays, PositionsOfValues) {
    const std::vector<int32_t> v{5, 7, 5};
    EXPECT_EQ(PositionInIntegerArray(5, v.data(), 3), 0);
    EXPECT_EQ(PositionInIntegerArray(7, v.data(), 1), -1);
    // The 5 stands at 0 and 2: this search gives the last position, the one above the first.
    EXPECT_EQ(PositionInArrayOfInteger(v, 5), 2);
    EXPECT_EQ(PositionInArrayOfInteger(v, 9), -1);
    EXPECT_EQ(PositionInArrayOfInteger({}, 5), -1);
}

TEST(BareAssemb2Arrays, AscendingSearchTellsWhenValueIsBeyondTheEnd) {
    const std::vector<int32_t> v{1, 3, 9};
    struct Case {
        int32_t value, expected;
        // Values are compared as unsigned, so -1 becomes 0xFFFFFFFF and lies beyond 9.
        bool beyond;
    } cases[] = {{10, -1, true}, {4, -1, false}, {3, 1, false}, {9, 2, false}, {-1, -1, true}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so a call that failed to set it would
        // show.
        bool beyond = !c.beyond;
        EXPECT_EQ(PositionInAscendingArrayOfInteger(v, c.value, beyond), c.expected) << c.value;
        EXPECT_EQ(beyond, c.beyond) << c.value;
    }
    // With an empty array the flag is not written.
    bool untouched = true;
    EXPECT_EQ(PositionInAscendingArrayOfInteger({}, 1, untouched), -1);
    EXPECT_TRUE(untouched);
}

TEST(BareAssemb2Arrays, ScanForIntBiggerComparesUnsignedAndGivesZeroForNone) {
    const std::vector<int32_t> v{4, 8, 12};
    EXPECT_EQ(ScanForIntBigger(5, v.data(), 3), 1);
    EXPECT_EQ(ScanForIntBigger(20, v.data(), 3), 0);
    EXPECT_EQ(ScanForIntBigger(1, v.data(), 3), 0); // the first element is bigger: also 0
    const std::vector<int32_t> negative{1, -1};
    // Taken as unsigned, the -1 at index 1 is bigger than 5.
    EXPECT_EQ(ScanForIntBigger(5, negative.data(), 2), 1);
}

} // namespace
} // namespace kn
