// Colours of numbered search words.
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/language_utils.h"

#include <array>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Colours written (red, green, blue).
constexpr TColor RGB(int r, int g, int b) {
    // Red sits in the low byte and blue in the third, so RGB(255, 251, 240) gives 0xF0FBFF.
    return TColor(r | (g << 8) | (b << 16));
}

TEST(SearchWordColours, EachNumberTakesOneOfFiveSets) {
    const TColor white = RGB(255, 255, 255), cream = RGB(255, 251, 240), navy = RGB(0, 0, 128);
    struct Case {
        int32_t n;
        std::array<TColor, 4> colours;
    };
    // 7 expects the third set, which fits 7 % 5 = 2. Negative numbers do not wrap round: -1 and -7
    // both expect the navy set of 4.
    const Case cases[] = {
        {0, {white, RGB(0, 100, 0), RGB(0, 100, 0), white}},
        {1, {cream, RGB(0, 0, 139), RGB(0, 0, 139), cream}},
        {7, {white, white, RGB(128, 0, 128), RGB(128, 0, 128)}},
        {3, {cream, RGB(128, 0, 0), RGB(128, 0, 0), cream}},
        {4, {white, navy, navy, white}},
        {-1, {white, navy, navy, white}},
        {-7, {white, navy, navy, white}},
    };
    for (const auto& c : cases) {
        const TMyCanvasColourRec set = SearchFoundColoursFromNumber(c.n);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(set.colours[i], c.colours[i]) << "word " << c.n << " colour " << i;
        const TMyCanvasColourRecAndTypeface styled = SearchFoundColoursAndFontStyleFromNumber(c.n);
        EXPECT_EQ(styled.colourset.colours[tct_background], c.colours[tct_background]);
        EXPECT_EQ(styled.default_typeface, Ttypeface_Set{tf_bold});
        EXPECT_EQ(styled.highlight_typeface, Ttypeface_Set{tf_bold});
    }
}

TEST(SearchWordColours, TextColoursFollowTheNumberOrTheStyle) {
    // The style is a global, so it is put back at the end; a failed EXPECT does not return early,
    // whereas an ASSERT here could skip the restoring line.
    const TTMSStyleNumber saved = Global_TMSStyle;
    Global_TMSStyle = 3;
    EXPECT_EQ(TextColourFromNumber(7), RGB(0, 100, 0));
    EXPECT_EQ(TextColourFromNumber(1), RGB(0, 0, 255));
    EXPECT_EQ(TextColourFromNumber(8), RGB(0, 0, 139));
    EXPECT_EQ(TextColourFromNumber(4), RGB(148, 0, 211));
    // 5 leaves remainder 0 and -2 is negative; both fall back to the base text colour of style 3,
    // set above.
    EXPECT_EQ(TextColourFromNumber(5), GetABaseTMSTextColour(3));
    EXPECT_EQ(TextColourFromNumber(-2), GetABaseTMSTextColour(3));
    Global_TMSStyle = saved;
}

} // namespace
} // namespace kn
