// The settings pages' layout test run again as a user meets the pages: on an
// X server of the test's own with a window manager (see x_server_test_run.h);
// its pictures go beside the offscreen ones.
#include "platform/testing/x_server_test_run.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Where windows laid out for a larger screen must be made to fit. The
// chooser's look (its columns whole, every button in reach) is checked
// there too.
TEST(SettingsPagesLayoutOnXServer, EveryPageShowsEachCaptionWholeAndNoControlOverAnother) {
    test_support::ExpectTestsPassOnXServerScreens(
        "TextSize/SettingsPagesLayoutTest.*:ChooserWindowTest.ShownWithChosenTexts*");
}

} // namespace
} // namespace kn
