/*
 * Checks that text sizes come from the installed measurer and are zero when none is installed.
 */
#include "genpack1/my_string_functions_ui.h"
#include "genpack1/tests/fixed_width_measurer.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(MyStringFunctionsUi, MeasuresThroughTheInstalledMeasurer) {
    kn::test_support::FixedWidthMeasuring measuring;
    // The fixed measurer gives 7 pixels a character, so three make 21.
    EXPECT_EQ(TextWidthOfString(nullptr, u"abc"), 21);
    const TSize size = TextSizeOfString(nullptr, u"ab");
    EXPECT_EQ(size.cx, 14);
    EXPECT_EQ(size.cy, 12);
}

TEST(MyStringFunctionsUi, GivesZeroWhenNothingMeasures) {
    const TGetTextExtentExPointWFunc saved = TextExtentMeasurer();
    SetTextExtentMeasurer(nullptr);
    const TSize size = TextSizeOfString(nullptr, u"abc");
    const int32_t width = TextWidthOfString(nullptr, u"abc");
    // Restored before the expectations, so later tests measure as before whatever happens here.
    SetTextExtentMeasurer(saved);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_EQ(width, 0);
}

} // namespace
} // namespace kn
