/*
 * Checks that a fixed seed makes draws repeatable and that they stay within their range.
 */
#include "platform/rtl/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

std::vector<int32_t> Draws(int n, int32_t range) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(Random(range));
    return v;
}

TEST(Random, AFixedSeedRepeatsTheDrawsAfterRandomize) {
    SetFixedRandomizeSeed(42u);
    // Each call starts again from the fixed seed, so the second set of draws equals the first.
    Randomize();
    const auto first = Draws(20, 1000);
    Randomize();
    EXPECT_EQ(Draws(20, 1000), first);
    // Clears the fixed seed, which would otherwise stay in force for later tests.
    SetFixedRandomizeSeed(std::nullopt);
}

TEST(Random, DrawsStayInRangeAndAnEmptyRangeGivesZero) {
    RandSeed(7);
    // The range is exclusive at the top: 3 gives 0, 1 or 2.
    for (int32_t d : Draws(500, 3)) {
        EXPECT_GE(d, 0);
        EXPECT_LT(d, 3);
    }
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
    // Without an argument the draw is a fraction from 0 up to but not including 1.
    const double x = Random();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
}

} // namespace
} // namespace kn
