/*
 * Pins the arithmetic and the lookup rules of the colour helpers: byte order, contrast, mixing,
 * nearest match and name tables. Expected values are mostly written as 0xRRGGBB and passed through
 * ColourFromRGB, so the byte order is checked first and the other cases build on it. The lookups
 * differ in what a miss returns, and those fallbacks are checked next to the hits.
 */
#include "genpack1/colour_utils.h"

#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

TEST(ColourUtils, ColourNumbersHoldRedInTheLowestByte) {
    EXPECT_EQ(ColourFromRGB(0xFF0000), 0x0000FF);
    // Red and blue swap places while green stays: 0x12, 0x34, 0x56 becomes 0x56, 0x34, 0x12.
    EXPECT_EQ(ColourFromRGB(0x123456), 0x563412);
}

// The first two greys lie one step apart on either side of the switch from black to white text, so
// a change in rounding or comparison shows here.
TEST(ColourUtils, ContrastingTextColour) {
    struct Case {
        TColor colour;
        TColor expected;
    } const cases[] = {
        {ColourFromRGB(0x808080), clBlack}, // 1 - L = 127/255
        {ColourFromRGB(0x7F7F7F), clWhite}, // 1 - L = 128/255
        {clBtnFace, clWhite},
        {clBlack, clWhite},
        {clWhite, clBlack},
        {ColourFromRGB(0xFFFF00), clBlack},
        {ColourFromRGB(0x0000FF), clWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetContrastingTextColour(c.colour), c.expected) << std::hex << c.colour;
}

TEST(ColourUtils, MixColorsWeighsEachByteAndTruncates) {
    EXPECT_EQ(MixColors(ColourFromRGB(0xFFFFFF), ColourFromRGB(0x000000), 128), ColourFromRGB(0x7F7F7F));
    // The results fit weights of n and 255 - n over 256: 255 * 64 / 256 is 63 (0x3F), and 255 *
    // 191 / 256 is 190 (0xBE).
    EXPECT_EQ(MixColors(ColourFromRGB(0xFF0000), ColourFromRGB(0x0000FF), 64), ColourFromRGB(0x3F00BE));
    EXPECT_EQ(MixColors(ColourFromRGB(0xFFFFFF), ColourFromRGB(0x000000), 255), ColourFromRGB(0xFEFEFE));
    // The weights add up to 255, not 256, so even an end value of 0 or 255 turns 0xFF into 0xFE.
    EXPECT_EQ(MixColors(ColourFromRGB(0x000000), ColourFromRGB(0xFFFFFF), 0), ColourFromRGB(0xFEFEFE));
}

TEST(ColourUtils, NearestColourIndexPrefersExactThenClosestThenFirst) {
    TColourNameList list = {
        {ColourFromRGB(0x000000), u"a"}, {ColourFromRGB(0xFF0000), u"b"}, {ColourFromRGB(0xFF0000), u"c"}};
    EXPECT_EQ(NearestColourIndex(ColourFromRGB(0xFF0000), list), 1);
    EXPECT_EQ(NearestColourIndex(ColourFromRGB(0xF00A00), list), 1);
    // 0x10 is 16 away from black but 239 away from full red.
    EXPECT_EQ(NearestColourIndex(ColourFromRGB(0x100000), list), 0);
    EXPECT_EQ(NearestColourIndex(ColourFromRGB(0xFF0000), TColourNameList{}), -1);
    // Equal distances: the first entry wins.
    TColourNameList tie = {{ColourFromRGB(0x000010), u"x"}, {ColourFromRGB(0x000030), u"y"}};
    EXPECT_EQ(NearestColourIndex(ColourFromRGB(0x000020), tie), 0);
}

TEST(ColourUtils, LooksUpNamesAndColoursInMyColourArray) {
    // 536870911 is 0x1FFFFFFF, above every 24-bit RGB number, so a miss cannot be taken for a
    // plain colour.
    EXPECT_EQ(ColourOfAMyColourArrayName(u"nope"), 536870911);
    EXPECT_EQ(NameOfAMyColourArrayColour(ColourFromRGB(0xF2F0E4)), u"VLightOlive");
    EXPECT_EQ(NameOfAMyColourArrayColour(ColourFromRGB(0x123457)), u"");
    EXPECT_EQ(ColourOfAMyColourArrayName(u"vlightolive"), ColourFromRGB(0xF2F0E4));
    EXPECT_EQ(ColourOfAMyColourArrayName(u"GREY-BLUE"), ColourFromRGB(0x1F3973));
    EXPECT_EQ(ColourOfAMyColourArrayName(u"Navy"), ColourFromRGB(0x000080));
    // The list holds its web names without the clWeb prefix, so a prefixed name misses.
    EXPECT_EQ(ColourOfAMyColourArrayName(u"clWebNavy"), kUnsetColour);
}

TEST(ColourUtils, MyColourArrayHasNoFloralWhiteNoRepeatedWebColourAndEndsWithTheSuitesOwn) {
    const TColourNameList& list = MyColourArray;
    ASSERT_GT(list.size(), TMS_colours.size());
    // The suite's own colours form the tail of the list, and only the part before them has to be
    // free of repeats.
    std::size_t web_count = list.size() - TMS_colours.size();
    std::set<TColor> seen;
    for (std::size_t i = 0; i < web_count; ++i) {
        EXPECT_NE(list[i].colour, ColourFromRGB(0xFFFAF0)) << "floral white at " << i;
        EXPECT_TRUE(seen.insert(list[i].colour).second) << "repeated colour at " << i;
        EXPECT_EQ(list[i].name.find(u"clWeb"), UnicodeString::npos);
    }
    for (std::size_t i = 0; i < TMS_colours.size(); ++i) {
        EXPECT_EQ(list[web_count + i].colour, TMS_colours[i].colour);
        EXPECT_EQ(list[web_count + i].name, TMS_colours[i].name);
    }
    EXPECT_EQ(TMS_colours.front().name, u"VLightOlive");
    EXPECT_EQ(TMS_colours.back().colour, ColourFromRGB(0xD7F0FD));
}

TEST(ColourUtils, WebColourNamesIgnoreCaseAndFallBackToBlack) {
    EXPECT_EQ(NameToWebColour(u"AliceBlue"), ColourFromRGB(0xF0F8FF));
    EXPECT_EQ(NameToWebColour(u"aliceblue"), ColourFromRGB(0xF0F8FF));
    EXPECT_EQ(NameToWebColour(u"Gray"), ColourFromRGB(0x808080));
    EXPECT_EQ(NameToWebColour(u"NoSuchColour"), clBlack);
    EXPECT_EQ(WebColourToName(ColourFromRGB(0xFFFAF0)), u"FloralWhite");
    EXPECT_EQ(WebColourToName(ColourFromRGB(0xDC143C)), u"Crimson");
    // An unnamed colour comes back as "Black", so this result alone does not prove that the colour
    // was black.
    EXPECT_EQ(WebColourToName(ColourFromRGB(0x123457)), u"Black");
}

} // namespace
} // namespace kn
