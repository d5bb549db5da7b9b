/*
 * Checks the look-ups that turn a TMS style number into a TColor, and the colour-and-typeface
 * records built from them. Expected values are written as RGB hex and go through ColourFromRGB, so
 * the tests don't depend on the byte order inside a TColor. The first test reads the style global,
 * which nothing here assigns; the others pass their style as an argument. The record tests spell
 * out the fields for one style and then match the ViewText variants against the plain ones byte
 * for byte.
 */
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(TMSStyleBase, StyleInUseIsSevenAtLoad) {
    // This relies on no other test in the same program having left a different style behind.
    EXPECT_EQ(Global_TMSStyle, 7);
}

TEST(TMSUtils, StyleGettersGiveTheirColumnAndTheLastColumnBeyondTwelve) {
    struct Case {
        TColor (*getter)(TTMSStyleNumber);
        TTMSStyleNumber style;
        TColor expected;
    };
    // Styles 12 and 13 sit on the two sides of the edge. Background 12 still has its own D3D3D3,
    // while 13 and 200 share DAEAFD. Style 0 has that colour too, so the button rows are the
    // clearer proof: 12 gives 363636, but 13 and 99 give clBtnFace.
    const Case cases[] = {
        {GetABaseTMSBackgroundColour, 0, ColourFromRGB(0xDAEAFD)},
        {GetABaseTMSBackgroundColour, 1, ColourFromRGB(0xFFC0CB)},
        {GetABaseTMSBackgroundColour, 12, ColourFromRGB(0xD3D3D3)},
        {GetABaseTMSBackgroundColour, 13, ColourFromRGB(0xDAEAFD)},
        {GetABaseTMSBackgroundColour, 200, ColourFromRGB(0xDAEAFD)},
        {GetABaseTMSHighlightedTextColour, 11, ColourFromRGB(0xFFFFFF)},
        {GetABaseTMSHighlightBackgroundColour, 13, ColourFromRGB(0x7DA5E0)},
        {GetABaseTMSGradientBackgroundLightColour, 2, ColourFromRGB(0xF2F0E4)},
        {GetABaseTMSGradientBackgroundDarkColour, 1, ColourFromRGB(0xFF69B4)},
        {GetABaseTMSButtonColour, 12, ColourFromRGB(0x363636)},
        {GetABaseTMSButtonColour, 13, clBtnFace},
        {GetABaseTMSButtonColour, 99, clBtnFace},
        {GetABaseTMSScrollTextColour, 6, ColourFromRGB(0x1F3973)},
        {GetABaseTMSScrollTextColour, 8, ColourFromRGB(0xFFFFFF)},
        {GetABaseTMSScrollLightBackgroundColour, 1, ColourFromRGB(0xFFB6C1)},
        {GetABaseTMSScrollDarkBackgroundColour, 4, ColourFromRGB(0x6495ED)},
        {GetABaseTMSUnusedBackgroundColour, 11, ColourFromRGB(0xC0DCC0)},
        {GetABaseTMSContrastBackgroundColour, 7, ColourFromRGB(0x800080)},
        {GetABaseTMSContrastBackgroundColour, 13, ColourFromRGB(0xFF0000)},
    };
    // The style is added to the message because a mismatch would otherwise print just two colour
    // numbers.
    for (const Case& c : cases)
        EXPECT_EQ(c.getter(c.style), c.expected) << "style " << c.style;
}

TEST(TMSUtils, ButtonFaceIsTheSystemColourOfIndexFifteen) {
    // Windows system colours set the top bit, which makes a signed TColor negative, and keep the
    // system colour index in the low byte. Such a value is no RGB triple and must not be split
    // into channels.
    EXPECT_LT(GetABaseTMSButtonColour(13), 0);
    EXPECT_EQ(GetABaseTMSButtonColour(13) & 0xFF, 15);
}

TEST(TMSUtils, FixedRoleColoursAndPassThroughsFollowTheirSource) {
    // One style from the start, one from the middle and one past twelve: the literal colours must
    // be the same for the three.
    for (TTMSStyleNumber style : {0, 5, 13}) {
        EXPECT_EQ(GetABaseTMSTextColour_SEARCHWORD(style), ColourFromRGB(0x0000FF));
        EXPECT_EQ(GetABaseTMSTextColour_THIRDSORT(style), ColourFromRGB(0x9400D3));
        EXPECT_EQ(GetABaseTMSBackgroundColour_VIEWTEXT_KWS(style), ColourFromRGB(0xFFFACD));
        EXPECT_EQ(GetABaseTMSUNwantedTextColour(style), ColourFromRGB(0xFFD700));
        // These getters follow the style, so they are compared with the getter they mirror instead
        // of a literal.
        EXPECT_EQ(GetABaseTMSBackgroundColour_DELETED(style), GetABaseTMSBackgroundColour(style));
        EXPECT_EQ(GetABaseTMSColour_CLOUD_BACKGROUND(style), GetABaseTMSBackgroundColour(style));
        EXPECT_EQ(GetABaseTMSColour_CLOUD_WORD(style), GetABaseTMSTextColour(style));
        EXPECT_EQ(GetABaseTMSColour_CLOUD_SHAPE(style), ColourFromRGB(0xFF0000));
    }
}

TEST(TMSUtils, SearchColoursExchangeTextsAndBackgroundsAndAreBold) {
    TMyCanvasColourRecAndTypeface search = SearchStandardColoursAndTypeface(0);
    // For style 0 this is the standard record turned round: there the text is 000000 and the
    // selected text 000080, here the reverse, and the two backgrounds change places likewise.
    EXPECT_EQ(search.colourset.colours[tct_text], ColourFromRGB(0x000080));
    EXPECT_EQ(search.colourset.colours[tct_selected_text], ColourFromRGB(0x000000));
    EXPECT_EQ(search.colourset.colours[tct_background], ColourFromRGB(0xC4DAFA));
    EXPECT_EQ(search.colourset.colours[tct_selected_background], ColourFromRGB(0xDAEAFD));
    EXPECT_EQ(search.default_typeface, Ttypeface_Set{tf_bold});
    EXPECT_EQ(search.highlight_typeface, Ttypeface_Set{tf_bold});
    TMyCanvasColourRecAndTypeface viewtext = SearchStandardColoursAndTypefaceViewText(0);
    // memcmp looks at the whole record, padding included, so a field added later is covered
    // without a change here.
    EXPECT_EQ(0, std::memcmp(&viewtext, &search, sizeof search));
}

TEST(TMSUtils, StandardColoursCarryStrikeOutAndNoHighlightTypeface) {
    TMyCanvasColourRecAndTypeface standard = StyleStandardColoursAndTypeface(0);
    EXPECT_EQ(standard.colourset.colours[tct_text], ColourFromRGB(0x000000));
    EXPECT_EQ(standard.colourset.colours[tct_selected_text], ColourFromRGB(0x000080));
    EXPECT_EQ(standard.colourset.colours[tct_background], ColourFromRGB(0xDAEAFD));
    EXPECT_EQ(standard.colourset.colours[tct_selected_background], ColourFromRGB(0xC4DAFA));
    EXPECT_EQ(standard.default_typeface, Ttypeface_Set{tf_strikeout});
    EXPECT_TRUE(standard.highlight_typeface.Empty());
    TMyCanvasColourRec viewtext = StyleStandardColoursViewtext(9);
    TMyCanvasColourRec plain = StyleStandardColours(9);
    EXPECT_EQ(0, std::memcmp(&viewtext, &plain, sizeof plain));
}

} // namespace
} // namespace kn
