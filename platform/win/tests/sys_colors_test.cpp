/*
 * Checks GetSysColor against fixed values that hold red in the lowest byte, so 0xCC6600 is red 0,
 * green 102, blue 204.
 */
#include "platform/win/sys_colors.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(SysColors, StandardColoursAreInWindowsByteOrder) {
    const std::pair<int, TColorRef> cases[] = {
        {COLOR_WINDOW, 0xFFFFFF},    {COLOR_WINDOWTEXT, 0x000000}, {COLOR_BTNFACE, 0xF0F0F0},
        {COLOR_HIGHLIGHT, 0xD77800}, // red 0, green 120, blue 215
        {COLOR_INFOBK, 0xE1FFFF},    {COLOR_HOTLIGHT, 0xCC6600},   {COLOR_MENUBAR, 0xF0F0F0},
    };
    for (const auto& [index, colour] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetSysColor(index), colour);
    }
}

// Black is also the colour of COLOR_WINDOWTEXT, so a zero result alone does not tell a caller that
// the index was unknown.
TEST(SysColors, AnIndexThatNamesNoColourIsBlack) {
    for (int index : {-1, 25, 31, 255}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(GetSysColor(index), 0u);
    }
}

} // namespace
} // namespace kn
