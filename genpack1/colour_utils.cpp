/*
 * Looks up, names, matches and blends colours. Two sources feed it: a constant table of web
 * colours and the short TMS_colours array, which are merged once at start-up into MyColourArray.
 * The functions that take a list search whatever list the caller passes, while WebColourToName and
 * NameToWebColour read the web table directly and so also see entries the merged list leaves out.
 * All lookups are linear and the first match wins, so table order decides which name a shared
 * colour gets.
 */
#include "genpack1/colour_utils.h"

#include "platform/rtl/sysutils.h"

#include <string_view>

namespace kn {

namespace {

struct TWebColour {
    std::u16string_view name;
    // Red is in the high byte here, so a value must pass through ColourFromRGB before it is
    // compared with a TColor.
    std::uint32_t rrggbb;
};

// The public CSS colour names, one spelling each ("Gray", never "Grey"),
// in alphabetical order, each with the prefix "clWeb".
constexpr TWebColour kWebColours[] = {
    {u"clWebAliceBlue", 0xF0F8FF},
    {u"clWebAntiqueWhite", 0xFAEBD7},
    {u"clWebAqua", 0x00FFFF},
    {u"clWebAquamarine", 0x7FFFD4},
    {u"clWebAzure", 0xF0FFFF},
    {u"clWebBeige", 0xF5F5DC},
    {u"clWebBisque", 0xFFE4C4},
    {u"clWebBlack", 0x000000},
    {u"clWebBlanchedAlmond", 0xFFEBCD},
    {u"clWebBlue", 0x0000FF},
    {u"clWebBlueViolet", 0x8A2BE2},
    {u"clWebBrown", 0xA52A2A},
    {u"clWebBurlyWood", 0xDEB887},
    {u"clWebCadetBlue", 0x5F9EA0},
    {u"clWebChartreuse", 0x7FFF00},
    {u"clWebChocolate", 0xD2691E},
    {u"clWebCoral", 0xFF7F50},
    {u"clWebCornflowerBlue", 0x6495ED},
    {u"clWebCornsilk", 0xFFF8DC},
    {u"clWebCrimson", 0xDC143C},
    {u"clWebCyan", 0x00FFFF},
    {u"clWebDarkBlue", 0x00008B},
    {u"clWebDarkCyan", 0x008B8B},
    {u"clWebDarkGoldenRod", 0xB8860B},
    {u"clWebDarkGray", 0xA9A9A9},
    {u"clWebDarkGreen", 0x006400},
    {u"clWebDarkKhaki", 0xBDB76B},
    {u"clWebDarkMagenta", 0x8B008B},
    {u"clWebDarkOliveGreen", 0x556B2F},
    {u"clWebDarkOrange", 0xFF8C00},
    {u"clWebDarkOrchid", 0x9932CC},
    {u"clWebDarkRed", 0x8B0000},
    {u"clWebDarkSalmon", 0xE9967A},
    {u"clWebDarkSeaGreen", 0x8FBC8F},
    {u"clWebDarkSlateBlue", 0x483D8B},
    {u"clWebDarkSlateGray", 0x2F4F4F},
    {u"clWebDarkTurquoise", 0x00CED1},
    {u"clWebDarkViolet", 0x9400D3},
    {u"clWebDeepPink", 0xFF1493},
    {u"clWebDeepSkyBlue", 0x00BFFF},
    {u"clWebDimGray", 0x696969},
    {u"clWebDodgerBlue", 0x1E90FF},
    {u"clWebFireBrick", 0xB22222},
    {u"clWebFloralWhite", 0xFFFAF0},
    {u"clWebForestGreen", 0x228B22},
    {u"clWebFuchsia", 0xFF00FF},
    {u"clWebGainsboro", 0xDCDCDC},
    {u"clWebGhostWhite", 0xF8F8FF},
    {u"clWebGold", 0xFFD700},
    {u"clWebGoldenRod", 0xDAA520},
    {u"clWebGray", 0x808080},
    {u"clWebGreen", 0x008000},
    {u"clWebGreenYellow", 0xADFF2F},
    {u"clWebHoneyDew", 0xF0FFF0},
    {u"clWebHotPink", 0xFF69B4},
    {u"clWebIndianRed", 0xCD5C5C},
    {u"clWebIndigo", 0x4B0082},
    {u"clWebIvory", 0xFFFFF0},
    {u"clWebKhaki", 0xF0E68C},
    {u"clWebLavender", 0xE6E6FA},
    {u"clWebLavenderBlush", 0xFFF0F5},
    {u"clWebLawnGreen", 0x7CFC00},
    {u"clWebLemonChiffon", 0xFFFACD},
    {u"clWebLightBlue", 0xADD8E6},
    {u"clWebLightCoral", 0xF08080},
    {u"clWebLightCyan", 0xE0FFFF},
    {u"clWebLightGoldenRodYellow", 0xFAFAD2},
    {u"clWebLightGray", 0xD3D3D3},
    {u"clWebLightGreen", 0x90EE90},
    {u"clWebLightPink", 0xFFB6C1},
    {u"clWebLightSalmon", 0xFFA07A},
    {u"clWebLightSeaGreen", 0x20B2AA},
    {u"clWebLightSkyBlue", 0x87CEFA},
    {u"clWebLightSlateGray", 0x778899},
    {u"clWebLightSteelBlue", 0xB0C4DE},
    {u"clWebLightYellow", 0xFFFFE0},
    {u"clWebLime", 0x00FF00},
    {u"clWebLimeGreen", 0x32CD32},
    {u"clWebLinen", 0xFAF0E6},
    {u"clWebMagenta", 0xFF00FF},
    {u"clWebMaroon", 0x800000},
    {u"clWebMediumAquaMarine", 0x66CDAA},
    {u"clWebMediumBlue", 0x0000CD},
    {u"clWebMediumOrchid", 0xBA55D3},
    {u"clWebMediumPurple", 0x9370DB},
    {u"clWebMediumSeaGreen", 0x3CB371},
    {u"clWebMediumSlateBlue", 0x7B68EE},
    {u"clWebMediumSpringGreen", 0x00FA9A},
    {u"clWebMediumTurquoise", 0x48D1CC},
    {u"clWebMediumVioletRed", 0xC71585},
    {u"clWebMidnightBlue", 0x191970},
    {u"clWebMintCream", 0xF5FFFA},
    {u"clWebMistyRose", 0xFFE4E1},
    {u"clWebMoccasin", 0xFFE4B5},
    {u"clWebNavajoWhite", 0xFFDEAD},
    {u"clWebNavy", 0x000080},
    {u"clWebOldLace", 0xFDF5E6},
    {u"clWebOlive", 0x808000},
    {u"clWebOliveDrab", 0x6B8E23},
    {u"clWebOrange", 0xFFA500},
    {u"clWebOrangeRed", 0xFF4500},
    {u"clWebOrchid", 0xDA70D6},
    {u"clWebPaleGoldenRod", 0xEEE8AA},
    {u"clWebPaleGreen", 0x98FB98},
    {u"clWebPaleTurquoise", 0xAFEEEE},
    {u"clWebPaleVioletRed", 0xDB7093},
    {u"clWebPapayaWhip", 0xFFEFD5},
    {u"clWebPeachPuff", 0xFFDAB9},
    {u"clWebPeru", 0xCD853F},
    {u"clWebPink", 0xFFC0CB},
    {u"clWebPlum", 0xDDA0DD},
    {u"clWebPowderBlue", 0xB0E0E6},
    {u"clWebPurple", 0x800080},
    {u"clWebRebeccaPurple", 0x663399},
    {u"clWebRed", 0xFF0000},
    {u"clWebRosyBrown", 0xBC8F8F},
    {u"clWebRoyalBlue", 0x4169E1},
    {u"clWebSaddleBrown", 0x8B4513},
    {u"clWebSalmon", 0xFA8072},
    {u"clWebSandyBrown", 0xF4A460},
    {u"clWebSeaGreen", 0x2E8B57},
    {u"clWebSeaShell", 0xFFF5EE},
    {u"clWebSienna", 0xA0522D},
    {u"clWebSilver", 0xC0C0C0},
    {u"clWebSkyBlue", 0x87CEEB},
    {u"clWebSlateBlue", 0x6A5ACD},
    {u"clWebSlateGray", 0x708090},
    {u"clWebSnow", 0xFFFAFA},
    {u"clWebSpringGreen", 0x00FF7F},
    {u"clWebSteelBlue", 0x4682B4},
    {u"clWebTan", 0xD2B48C},
    {u"clWebTeal", 0x008080},
    {u"clWebThistle", 0xD8BFD8},
    {u"clWebTomato", 0xFF6347},
    {u"clWebTurquoise", 0x40E0D0},
    {u"clWebViolet", 0xEE82EE},
    {u"clWebWheat", 0xF5DEB3},
    {u"clWebWhite", 0xFFFFFF},
    {u"clWebWhiteSmoke", 0xF5F5F5},
    {u"clWebYellow", 0xFFFF00},
    {u"clWebYellowGreen", 0x9ACD32},
};

constexpr std::u16string_view kWebPrefix = u"clWeb";
// Kept as a TColor because BuildMyColourArray compares it with values already converted from the
// table.
constexpr TColor kFloralWhite = ColourFromRGB(0xFFFAF0);

// Packs red into the low byte, the reverse of the table's order: 0x12, 0x34, 0x56 gives 0x563412.
// Nothing is masked, so each argument must be 0 to 255 or it would spill into its neighbour.
TColor FromBytes(int r, int g, int b) {
    return TColor(r | (g << 8) | (b << 16));
}

// Cuts a fixed five characters without checking them, so it suits table names only: "clWebAqua"
// gives "Aqua". The result is a view into the same characters, not a copy.
std::u16string_view WithoutPrefix(std::u16string_view name) {
    return name.substr(kWebPrefix.size());
}

bool Holds(const TColourNameList& list, TColor colour) {
    for (const TColourAndName& e : list)
        if (e.colour == colour)
            return true;
    return false;
}

// Keeps table order for the web colours and puts the TMS_colours entries after them, so indexes
// into the result depend on both tables.
TColourNameList BuildMyColourArray() {
    TColourNameList list;
    for (const TWebColour& web : kWebColours) {
        TColor colour = ColourFromRGB(web.rrggbb);
        // Floral white is left out altogether, and a repeated value keeps its first name: Aqua
        // goes in, then Cyan with the same 0x00FFFF is skipped, as Magenta is after Fuchsia.
        if (colour == kFloralWhite || Holds(list, colour))
            continue;
        list.push_back({colour, UnicodeString(WithoutPrefix(web.name))});
    }
    // These entries are appended without the duplicate test used above.
    list.insert(list.end(), TMS_colours.begin(), TMS_colours.end());
    return list;
}

// Leaves out the square root, since comparing distances needs only their order. The largest
// result, black against white, is 3 * 255 * 255 = 195075, which fits an int easily.
int SquaredDistance(TColor a, TColor b) {
    int r = RedOf(a) - RedOf(b), g = GreenOf(a) - GreenOf(b), bl = BlueOf(a) - BlueOf(b);
    return r * r + g * g + bl * bl;
}

} // namespace

// The size is part of the type: too many rows fail to compile, while too few leave default entries
// that would be copied into MyColourArray as well.
const std::array<TColourAndName, 18> TMS_colours = {{
    {ColourFromRGB(0xF2F0E4), u"VLightOlive"},
    {ColourFromRGB(0xFFEE7B), u"DullYellow"},
    {ColourFromRGB(0xF3F3F3), u"VLightGrey"},
    {ColourFromRGB(0xB1C08C), u"DullOlive"},
    {ColourFromRGB(0xEAF0CF), u"LighterOlive"},
    {ColourFromRGB(0xDAEAFD), u"LightBlue"},
    {ColourFromRGB(0x919191), u"DarkishGrey"},
    {ColourFromRGB(0x1F3973), u"Grey-Blue"},
    {ColourFromRGB(0x637A44), u"DullGreen"},
    {ColourFromRGB(0xA6CAF0), u"SkyBlue"},
    {ColourFromRGB(0xC0DCC0), u"MoneyGreen"},
    {ColourFromRGB(0xFFFBF0), u"Cream"},
    {ColourFromRGB(0xE6EAEE), u"LightGrey"},
    {ColourFromRGB(0x4B4B4B), u"LightXGrey"},
    {ColourFromRGB(0x363636), u"VDarkGrey"},
    {ColourFromRGB(0xC4DAFA), u"FaintBlue"},
    {ColourFromRGB(0x8DB2E3), u"DarkSkyBlue"},
    {ColourFromRGB(0xD7F0FD), u"VLightSkyBlue"},
}};

// Defined after TMS_colours in this file, so that its dynamic initialisation
// (which appends them) runs after theirs.
TColourNameList MyColourArray = BuildMyColourArray();

// Needs an exact colour match and returns an empty string when there is none; use
// NearestColourIndex for an approximate match.
UnicodeString NameOfAMyColourArrayColour(TColor colour, const TColourNameList& list) {
    for (const TColourAndName& e : list)
        if (e.colour == colour)
            return e.name;
    return UnicodeString();
}

// Names are compared without regard to case, and an unknown name gives kUnsetColour. With
// MyColourArray, "Cyan" is unknown because only "Aqua" was kept.
TColor ColourOfAMyColourArrayName(const UnicodeString& name, const TColourNameList& list) {
    for (const TColourAndName& e : list)
        if (SameText(e.name, name))
            return e.colour;
    return kUnsetColour;
}

// Returns -1 only for an empty list, so callers must test for that before indexing with the
// result.
int NearestColourIndex(TColor colour, const TColourNameList& list) {
    int best = -1;
    int best_distance = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].colour == colour)
            return int(i);
        int distance = SquaredDistance(list[i].colour, colour);
        // The best < 0 test accepts the first entry whatever its distance. The strict comparison
        // then leaves a tie with the earlier entry.
        if (best < 0 || distance < best_distance) {
            best = int(i);
            best_distance = distance;
        }
    }
    return best;
}

// Negative values are answered with white before any channel is read, as they are not plain RGB
// colours.
TColor GetContrastingTextColour(TColor colour) {
    if (colour < 0 || colour == clBlack)
        return clWhite;
    if (colour == clWhite)
        return clBlack;
    // The weights add up to 1, so the result runs from 0 for black to 1 for white, with green
    // counting most.
    double luminance = (0.299 * RedOf(colour) + 0.587 * GreenOf(colour) + 0.114 * BlueOf(colour)) / 255;
    // White text is chosen up to a luminance of 0.5. Pure red gives 0.299 and gets white; pure
    // green gives 0.587 and gets black.
    return 1 - luminance >= 0.5 ? clWhite : clBlack;
}

// The weight is the share of a, from 0 to 255; in that range each channel stays within the byte
// FromBytes needs. With weight 128, channels 200 and 100 give (25600 + 12700) / 256 = 149, the
// fraction being dropped.
TColor MixColors(TColor a, TColor b, int weight) {
    auto mix = [weight](int x, int y) { return (weight * x + (255 - weight) * y) / 256; };
    return FromBytes(mix(RedOf(a), RedOf(b)), mix(GreenOf(a), GreenOf(b)), mix(BlueOf(a), BlueOf(b)));
}

UnicodeString WebColourToName(TColor colour) {
    for (const TWebColour& web : kWebColours)
        if (ColourFromRGB(web.rrggbb) == colour)
            return UnicodeString(WithoutPrefix(web.name));
    // A colour outside the table gets the same answer as real black, so callers can't tell the two
    // apart from the name.
    return u"Black";
}

// Expects the name without its prefix, in either case, as WebColourToName returns it. Both names
// of a shared value work here: "Aqua" and "Cyan" give the same colour. An unknown name gives
// black.
TColor NameToWebColour(const UnicodeString& name) {
    for (const TWebColour& web : kWebColours)
        if (SameText(WithoutPrefix(web.name), name))
            return ColourFromRGB(web.rrggbb);
    return clBlack;
}

} // namespace kn
