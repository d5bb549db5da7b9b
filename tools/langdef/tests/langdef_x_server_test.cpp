// The language chooser on a desktop: its layout and its fonts checked
// again on an X server of the test's own with a window manager (see
// x_server_test_run.h), where the window is fitted to a small screen and
// the fonts are the desktop's.
#include "platform/testing/x_server_test_run.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(LanguageChooserOnXServer, TheStatusBarCoversNothingAndAddedLanguagesNameTheDesktopsFonts) {
    test_support::ExpectTestsPassOnXServerScreens(
        "ChooseLangsTest.MadeLowerTheWindowKeepsItsStatusBarClearOfEveryControl:"
        "ChooseLangsOnTheSuitesFontTest.*");
}

} // namespace
} // namespace kn
