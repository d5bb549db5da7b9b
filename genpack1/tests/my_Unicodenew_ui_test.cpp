#include "genpack1/my_Unicodenew_ui.h"
#include "genpack1/tests/fixed_width_measurer.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

TEST(MyUnicodeNewUi, GetTextExtentWMeasuresTheFirstCharacters) {
    kn::test_support::FixedWidthMeasuring measuring;
    const TSize size = GetTextExtentW(nullptr, u"abcdef", 4);
    EXPECT_EQ(size.cx, 28);
    EXPECT_EQ(size.cy, 12);
    const TSize none = GetTextExtentW(nullptr, u"abc", 0);
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
}

TEST(MyUnicodeNewUi, FunctionVariableReachesThePlatformMeasurer) {
    kn::test_support::FixedWidthMeasuring measuring;
    ASSERT_NE(MyGetTextExtentExPointW, nullptr);
    std::vector<int32_t> extents(3);
    int32_t fit = 0;
    TSize size;
    // With room for 15, two characters fit (14) and the third would need 21, yet all three running
    // widths are filled in.
    ASSERT_TRUE(MyGetTextExtentExPointW(nullptr, u"abc", 3, 15, &fit, extents.data(), &size));
    EXPECT_EQ(fit, 2);
    EXPECT_EQ(extents, (std::vector<int32_t>{7, 14, 21}));
}

} // namespace
} // namespace kn
