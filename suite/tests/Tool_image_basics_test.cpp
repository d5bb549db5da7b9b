/*
 * Checks the conversion between pixel heights and the numbered image steps, in both directions.
 */
#include "suite/Tool_image_basics.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Tool_image_basics;

TEST(ToolImageBasics, HeightsFallIntoTheirSteps) {
    struct Case {
        int pixels;
        int step;
    };
    // The pairs sit on both sides of each limit, such as 17 and 18. Negative heights and those
    // from 112 up fall back to step 1, not to the nearest end.
    const Case cases[] = {{0, 0},  {17, 0}, {18, 1},  {21, 1},  {22, 2},  {26, 2}, {27, 3},
                          {29, 3}, {35, 3}, {36, 4},  {43, 4},  {44, 5},  {55, 5}, {56, 6},
                          {79, 6}, {80, 7}, {111, 7}, {112, 1}, {500, 1}, {-5, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(IntegerToImageDimension(c.pixels), c.step) << c.pixels;
    }
}

TEST(ToolImageBasics, EachStepHasItsPixelSize) {
    EXPECT_EQ(ImageDimensionSizes, (std::array<std::int32_t, 9>{16, 20, 24, 32, 40, 48, 64, 96, 128}));
    for (int step = 0; step < kImageDimensionCount; ++step) {
        const auto d = static_cast<TImageDimensions>(step);
        EXPECT_EQ(ImageDimensionToInteger(d), ImageDimensionSizes[step]);
        // 128 pixels falls back to step 1, so the largest size does not convert back to itself.
        if (step < imd128) {
            EXPECT_EQ(IntegerToImageDimension(ImageDimensionToInteger(d)), d);
        }
    }
}

} // namespace
} // namespace kn
