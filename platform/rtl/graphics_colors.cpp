/*
 * Converts colours to text and back over one table of number and name pairs, searched from the top
 * in both directions. A colour with no row becomes a hexadecimal number, and text that matches no
 * name is tried as a number before it is refused with an EConvertError.
 */
#include "platform/rtl/graphics_colors.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

#include <array>

namespace kn {

namespace {

// The array length must equal its rows: spare entries would hold colour 0 and a null name, which
// StringToColor would pass to SameText.
struct NamedColor {
    TColor color;
    const char16_t* name;
};

// The top byte makes the number negative as a signed TColor: System(15) is 0xFF00000F, or
// -16777201.
constexpr TColor System(uint32_t index) {
    return TColor(0xFF000000u | index);
}

// The sixteen basic colours, no colour, then the system colours by index.
constexpr std::array<NamedColor, 46> kNamedColors{{
    {0x000000, u"clBlack"},
    {0x000080, u"clMaroon"},
    {0x008000, u"clGreen"},
    {0x008080, u"clOlive"},
    {0x800000, u"clNavy"},
    {0x800080, u"clPurple"},
    {0x808000, u"clTeal"},
    {0x808080, u"clGray"},
    {0xC0C0C0, u"clSilver"},
    {0x0000FF, u"clRed"},
    {0x00FF00, u"clLime"},
    {0x00FFFF, u"clYellow"},
    {0xFF0000, u"clBlue"},
    {0xFF00FF, u"clFuchsia"},
    {0xFFFF00, u"clAqua"},
    {0xFFFFFF, u"clWhite"},
    {0x1FFFFFFF, u"clNone"},
    {System(0), u"clScrollBar"},
    {System(1), u"clBackground"},
    {System(2), u"clActiveCaption"},
    {System(3), u"clInactiveCaption"},
    {System(4), u"clMenu"},
    {System(5), u"clWindow"},
    {System(6), u"clWindowFrame"},
    {System(7), u"clMenuText"},
    {System(8), u"clWindowText"},
    {System(9), u"clCaptionText"},
    {System(10), u"clActiveBorder"},
    {System(11), u"clInactiveBorder"},
    {System(12), u"clAppWorkSpace"},
    {System(13), u"clHighlight"},
    {System(14), u"clHighlightText"},
    {System(15), u"clBtnFace"},
    {System(16), u"clBtnShadow"},
    {System(17), u"clGrayText"},
    {System(18), u"clBtnText"},
    {System(19), u"clInactiveCaptionText"},
    {System(20), u"clBtnHighlight"},
    {System(21), u"cl3DDkShadow"},
    {System(22), u"cl3DLight"},
    {System(23), u"clInfoText"},
    {System(24), u"clInfoBk"},
    {System(26), u"clHotLight"},
    {System(27), u"clGradientActiveCaption"},
    {System(28), u"clGradientInactiveCaption"},
    {System(29), u"clMenuHighlight"},
}};

} // namespace

UnicodeString ColorToString(TColor color) {
    for (const NamedColor& c : kNamedColors) {
        if (c.color == color)
            return c.name;
    }
    // The cast to unsigned gives the 32-bit pattern of a negative colour: index 25 has no row, so
    // System(25) comes out as "$FF000019".
    return u"$" + UIntToHex(static_cast<uint32_t>(color), 8);
}

TColor StringToColor(std::u16string_view text) {
    for (const NamedColor& c : kNamedColors) {
        if (SameText(text, c.name))
            return c.color;
    }
    // A number is taken as it stands, with no check that it is a colour: "255" gives the same
    // value as "clRed".
    int32_t value = 0;
    if (TryStrToInt(text, value))
        return value;
    throw EConvertError(u"'" + UnicodeString(text) + u"' is not a valid colour value");
}

} // namespace kn
