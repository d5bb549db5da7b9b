/*
 * Checks that colours turn into text and back without loss, by name where one exists and otherwise
 * as "$" with eight hex digits.
 */
#include "platform/rtl/exceptions.h"
#include "platform/rtl/graphics_colors.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ColourTexts, NamedColoursAndNumbersGoBothWays) {
    const struct {
        TColor colour;
        const char16_t* text;
    } cases[] = {
        {0x0000FF, u"clRed"},     {0x000000, u"clBlack"},
        {0xFFFFFF, u"clWhite"},   {0x808080, u"clGray"},
        {0x1FFFFFFF, u"clNone"},  {TColor(0xFF00000F), u"clBtnFace"},
        {0x123456, u"$00123456"}, {TColor(0xFF0000FE), u"$FF0000FE"},
    };
    // The same table serves both directions, so a name written for a colour must also be read as
    // that colour.
    for (const auto& c : cases) {
        EXPECT_EQ(ColorToString(c.colour), c.text);
        EXPECT_EQ(StringToColor(c.text), c.colour);
    }
}

TEST(ColourTexts, ReadsDecimalAndIgnoresCaseOfNamesAndRejectsUnknownText) {
    EXPECT_EQ(StringToColor(u"255"), 255);
    // As a signed 32-bit number this is 0xFF00000F, the colour named clBtnFace above.
    EXPECT_EQ(StringToColor(u"-16777201"), -16777201);
    EXPECT_EQ(StringToColor(u"CLRED"), 255);
    EXPECT_THROW(StringToColor(u"clRedish"), EConvertError);
    EXPECT_THROW(StringToColor(u""), EConvertError);
}

} // namespace
} // namespace kn
