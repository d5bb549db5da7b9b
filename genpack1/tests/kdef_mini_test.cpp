#include "genpack1/kdef_mini.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(KdefMini, NegativeColourResolvesTheSystemColourOfItsLowByte) {
    const struct {
        TColor colour;
        TColor rgb;
    } cases[] = {
        {static_cast<TColor>(0xFF000005), 0xFFFFFF}, // window
        {static_cast<TColor>(0x80000005), 0xFFFFFF}, // only the low byte counts
        {static_cast<TColor>(0xFF000008), 0x000000}, // window text
        {0x00123456, 0x00123456},                    // an RGB value stays
        {clNone, clNone},
        {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MyColourToRGB(c.colour), c.rgb) << std::hex << c.colour;
}

} // namespace
} // namespace kn
