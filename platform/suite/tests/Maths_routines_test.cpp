/*
 * Checks entropy, sorting and dispersion on small arrays that can be worked by hand, with empty,
 * single-value and all-zero input among them.
 */
#include "platform/suite/Maths_routines.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Maths_routines;

TEST(MathsRoutines, RelativeEntropyOverTheWholeArray) {
    struct Case {
        std::vector<std::int32_t> values;
        double expected;
    };
    // {5, 5, 0, 0} has 1 bit of entropy out of log2 4 = 2, hence 0.5: the zeros still count in n.
    const Case cases[] = {
        {{3, 1}, 0.8113}, {{5, 5, 0, 0}, 0.5}, {{7}, 0},    {{}, 0},
        {{0, 0, 0}, 0},   {{4, 4, 4, 4}, 1},   {{9, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(static_cast<double>(RelativeEntropy(c.values)), c.expected, 0.00005);
    }
}

TEST(MathsRoutines, SortDirectionOneKeepsTheLargestFirst) {
    std::vector<std::int32_t> v{3, 9, 1};
    SortAnArrayOfIntegers(v, 1);
    EXPECT_EQ(v, (std::vector<std::int32_t>{9, 3, 1}));
    SortAnArrayOfIntegers(v, 0);
    EXPECT_EQ(v, (std::vector<std::int32_t>{1, 3, 9}));
}

TEST(MathsRoutines, DispersionFromEvenToConcentrated) {
    EXPECT_DOUBLE_EQ(DispersionValue({5, 5, 5, 5}), 1.0);
    // Here sd / mean is 4.3301 / 2.5, which equals sqrt(3) only up to rounding, hence the
    // tolerance.
    EXPECT_NEAR(DispersionValue({10, 0, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(DispersionValue({2, 1, 0, 1}), 0.5918, 0.00005);
    EXPECT_EQ(DispersionValue({0, 0, 0}), 0.0);
    EXPECT_EQ(DispersionValue({4}), 0.0);
}

} // namespace
} // namespace kn
