// The progress bar's levels, stacked style and texts, read back from the
// bar and from its picture.
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/styled_controls_extra.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace kn {
namespace {

constexpr TColor kRed = 0x000000FF;
constexpr TColor kYellow = 0x0000FFFF;
constexpr TColor kGreen = 0x0000FF00;

TEST(AdvProgressBarLevels, ThePositionsShareOfTheMaximumGivesTheLevel) {
    App();
    struct Case {
        int max;
        int position;
        int level1;
        int level2;
        int level;
    };
    const Case cases[] = {
        {100, 69, 70, 90, 0},  {100, 70, 70, 90, 1}, {100, 89, 70, 90, 1}, {100, 90, 70, 90, 2},
        {100, 100, 70, 90, 2}, {25, 0, 4, 10, 0},    {25, 1, 4, 10, 1},    {25, 3, 4, 10, 2},
        {100, 9, 10, 50, 0},   {100, 50, 10, 50, 2}, {0, 0, 70, 90, 0},
    };
    for (const Case& c : cases) {
        TAdvProgressBar bar(nullptr);
        bar.SetMax(c.max);
        bar.SetLevels(c.level1, c.level2);
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.Level(), c.level) << c.position << " of " << c.max;
    }
}

TEST(AdvProgressBarLevels, TheTextShowsAFloatPositionOrThePercentage) {
    App();
    TAdvProgressBar bar(nullptr);
    bar.SetMax(8);
    bar.SetPosition(2);
    EXPECT_EQ(bar.Text(), u"25%");
    bar.SetShowPercentage(false);
    EXPECT_EQ(bar.Text(), u"");
    bar.SetShowPosition(true);
    EXPECT_EQ(bar.Text(), u"2");
    bar.SetFloatValue(true);
    bar.SetFloatPosition(7.2);
    EXPECT_EQ(bar.Text(), u"7.2");
    EXPECT_EQ(bar.Position(), 7);
    // Above the maximum the bar is full and the text still tells the value.
    bar.SetFloatPosition(9.25);
    EXPECT_EQ(bar.Position(), 8);
    EXPECT_EQ(bar.Text(), u"9.3");
    bar.SetFloatPosition(0);
    EXPECT_EQ(bar.Text(), u"0.0");
}

// The colour of the bar's picture at a share of its width, half-way down.
TColor ColourAt(TAdvProgressBar& bar, double share) {
    const QImage image = bar.grab().toImage();
    const QColor colour = image.pixelColor(static_cast<int>(image.width() * share), image.height() / 2);
    return static_cast<TColor>(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

TEST(AdvProgressBarLevels, AStackedBarShowsEachLevelOverItsStretchAPlainOneTheLevelReached) {
    App();
    TAdvProgressBar bar(nullptr);
    bar.setFixedSize(400, 24);
    bar.SetShowPercentage(false);
    bar.SetLevels(10, 50);
    bar.SetLevelColor(0, kRed);
    bar.SetLevelColor(1, kYellow);
    bar.SetLevelColor(2, kGreen);
    bar.SetPosition(100);
    EXPECT_EQ(ColourAt(bar, 0.05), kGreen);
    EXPECT_EQ(ColourAt(bar, 0.95), kGreen);

    bar.SetStacked(true);
    EXPECT_EQ(ColourAt(bar, 0.05), kRed);
    EXPECT_EQ(ColourAt(bar, 0.3), kYellow);
    EXPECT_EQ(ColourAt(bar, 0.9), kGreen);
    // Filled to 40 per cent: the first two stretches, nothing of the last.
    bar.SetPosition(40);
    EXPECT_EQ(ColourAt(bar, 0.05), kRed);
    EXPECT_EQ(ColourAt(bar, 0.3), kYellow);
    EXPECT_NE(ColourAt(bar, 0.9), kGreen);
}

} // namespace
} // namespace kn
