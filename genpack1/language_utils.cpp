/*
 * Picks display colours from a word's number. The colour sets come from a table of five rows, and
 * the version with typefaces wraps the same lookup, so the two agree. Plain text colours come from
 * a separate switch, with the current style as fallback.
 */
#include "genpack1/language_utils.h"

#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"

namespace kn {

namespace {

constexpr TColor kWhite = ColourFromRGB(0xFFFFFF);
constexpr TColor kCream = ColourFromRGB(0xFFFBF0);
constexpr TColor kDarkGreen = ColourFromRGB(0x006400);
constexpr TColor kDarkBlue = ColourFromRGB(0x00008B);
constexpr TColor kPurple = ColourFromRGB(0x800080);
constexpr TColor kMaroon = ColourFromRGB(0x800000);
constexpr TColor kNavy = ColourFromRGB(0x000080);
constexpr TColor kBlue = ColourFromRGB(0x0000FF);
constexpr TColor kDarkViolet = ColourFromRGB(0x9400D3);

// Text, selected text, background, selected background; the last row is
// also the one for negative numbers.
constexpr TMyCanvasColourRec kSearchFoundColours[5] = {
    {{kWhite, kDarkGreen, kDarkGreen, kWhite}}, {{kCream, kDarkBlue, kDarkBlue, kCream}},
    {{kWhite, kWhite, kPurple, kPurple}},       {{kCream, kMaroon, kMaroon, kCream}},
    {{kWhite, kNavy, kNavy, kWhite}},
};

} // namespace

TMyCanvasColourRec SearchFoundColoursFromNumber(int32_t n) {
    // The sign is tested first because n % 5 is negative or zero for a negative n and could index
    // before the table. 7 gives row 2, purple.
    return kSearchFoundColours[n < 0 ? 4 : n % 5];
}

TMyCanvasColourRecAndTypeface SearchFoundColoursAndFontStyleFromNumber(int32_t n) {
    TMyCanvasColourRecAndTypeface result{};
    result.colourset = SearchFoundColoursFromNumber(n);
    result.default_typeface = Ttypeface_Set{tf_bold};
    result.highlight_typeface = Ttypeface_Set{tf_bold};
    return result;
}

TColor TextColourFromNumber(int32_t n) {
    // 0, 5 and every negative n reach the default: -3 % 5 is -3, which matches no case.
    switch (n % 5) {
    case 1:
        return kBlue;
    case 2:
        return kDarkGreen;
    case 3:
        return kDarkBlue;
    case 4:
        return kDarkViolet;
    default:
        return GetABaseTMSTextColour(Global_TMSStyle);
    }
}

} // namespace kn
