/*
 * Checks the status bar's calculations and its panel list without showing anything on screen.
 * Scaling takes the screen's pixels per inch from the constructor, progress colours depend on the
 * position alone, and panels are added through a returned reference and read back by index.
 */
#include "platform/rtl/exceptions.h"
#include "platform/ui/office_status_bar.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(office_status_bar, DimensionsScaleWithTheScreenRoundedHalfToEven) {
    struct Case {
        std::int32_t ppi;
        std::int32_t n;
        std::int32_t expected;
    };
    // The scale is ppi / 96. The ties show the rounding: at 120, 2 gives 2.5 and becomes 2, while
    // 6 gives 7.5 and becomes 8; at 72, 6 gives 4.5 and becomes 4.
    const Case cases[] = {{96, 72, 72}, {120, 24, 30}, {144, 96, 144}, {192, 768, 1536},
                          {120, 2, 2},  {120, 6, 8},   {72, 2, 2},     {72, 6, 4}};
    for (const Case& c : cases) {
        const TAdvOfficeStatusBar bar(100, c.ppi);
        EXPECT_EQ(bar.DimensionScaledForDPI(c.n), c.expected) << c.ppi << " " << c.n;
    }
}

TEST(office_status_bar, ProgressTakesItsLevelColourAtSeventyAndNinetyPercent) {
    const TAdvOfficeStatusBar bar;
    // The positions lie in pairs on both sides of each threshold, so 70 and 90 already belong to
    // the higher level.
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{0, 0x00FF00},  {69, 0x00FF00}, {70, 0x00FFFF},
                                                            {89, 0x00FFFF}, {90, 0x00A5FF}, {99, 0x00A5FF},
                                                            {100, 0x0000FF}};
    for (const auto& [position, colour] : cases)
        EXPECT_EQ(bar.ProgressColour(position), colour) << position;
}

TEST(office_status_bar, PanelsAreAddedWithDefaultsAndBadIndexesRaise) {
    TAdvOfficeStatusBar bar;
    EXPECT_EQ(bar.PanelCount(), 0);
    bar.AddPanel().Text = u"a";
    EXPECT_EQ(bar.PanelCount(), 1);
    EXPECT_EQ(bar.Panel(0).Text, u"a");
    EXPECT_EQ(bar.Panel(0).Style, psText);
    EXPECT_EQ(bar.Panel(0).ImageIndex, -1);
    EXPECT_EQ(bar.Panel(0).AppearanceStyle, psLight);
    EXPECT_THROW(bar.Panel(1), EListError);
    EXPECT_THROW(bar.Panel(-1), EListError);
}

} // namespace
} // namespace kn
