/*
 * Checks how keyboard layouts are reported as Windows-style handles, from XKB_DEFAULT_LAYOUT by
 * default or from an installed provider. The provider is shared by the whole process, so the test
 * that installs one must clear it again.
 */
#include "platform/testing/scoped_env.h"
#include "platform/win/keyboard_layouts.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

TEST(KeyboardLayouts, TheSessionsXLayoutsBecomeLanguageDefaultHandlesAndTheFirstIsCurrent) {
    const ScopedEnv layouts("XKB_DEFAULT_LAYOUT", "de, us,klingon,fr");
    // A handle repeats the language in both halves: "de" is 0x0407 and gives 0x04070407. The space
    // before "us" is ignored and the unknown name is skipped.
    EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{0x04070407, 0x04090409, 0x040C040C}));
    EXPECT_EQ(GetKeyboardLayoutList(2), (std::vector<HKL>{0x04070407, 0x04090409}));
    EXPECT_EQ(GetKeyboardLayout(), 0x04070407u);
}

TEST(KeyboardLayouts, ASessionWithoutKnownLayoutsTypesWithTheUsLayout) {
    const ScopedEnv layouts("XKB_DEFAULT_LAYOUT", "klingon");
    EXPECT_EQ(GetKeyboardLayoutList(), std::vector<HKL>{0x04090409});
    EXPECT_EQ(GetKeyboardLayout(), 0x04090409u);
}

TEST(KeyboardLayouts, AnInstalledProviderAnswersUntilTheDefaultIsPutBack) {
    const ScopedEnv layouts("XKB_DEFAULT_LAYOUT", "us");
    SetKeyboardLayoutProvider({[] {
                                   return std::vector<HKL>{0xF0020409, 0x04070407};
                               },
                               [] { return HKL(0x04070407); }});
    EXPECT_EQ(GetKeyboardLayoutList(), (std::vector<HKL>{0xF0020409, 0x04070407}));
    // The provider's own answer counts here, not the first entry of its list.
    EXPECT_EQ(GetKeyboardLayout(), 0x04070407u);
    // Empty functions bring back the default, which reads the variable again.
    SetKeyboardLayoutProvider({});
    EXPECT_EQ(GetKeyboardLayoutList(), std::vector<HKL>{0x04090409});
}

} // namespace
} // namespace kn
