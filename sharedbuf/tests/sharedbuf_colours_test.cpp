/*
 * Checks colour and typeface accessors against the raw bytes of one shared record, so both the
 * returned values and the storage layout are pinned. Single colours come first, 13 styles of 12
 * four-byte items (624 bytes), followed by sets of 20 bytes per item and 240 per style. Tests
 * write through a setter, then read back through a getter or at a computed offset, and compare
 * snapshots where nothing may change. Setters return true only when the addressed value really
 * changed. The later tests cover percentage colours, computed defaults and the reset that writes
 * those defaults into the record.
 */
#include "genpack1/TMS_utils.h"
#include "platform/win/sys_colors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <gtest/gtest.h>

namespace kn::test_support {
namespace {

using Colours = RecordFixture;

TEST_F(Colours, NoColourIsNeverStored) {
    EXPECT_TRUE(SetWordHandling1Colour(2, 5, 0x123456));
    const Bytes before = Snapshot();
    // A false result alone could also mean an equal value, so the snapshot comparison below proves
    // that clNone left the stored colour in place.
    EXPECT_FALSE(SetWordHandling1Colour(2, 5, clNone));
    EXPECT_FALSE(SetWordHandling4Colour(2, 5, tct_text, clNone));
    // Normal text normally spreads to other items, so this also shows that clNone is rejected
    // before any spreading.
    EXPECT_FALSE(SetWordHandling4Colour(2, wh_normal_text, tct_background, clNone));
    EXPECT_EQ(Snapshot(), before);
    // Style 2, item 5 lies at 2 * 48 + 5 * 4 = 116, with the low byte first.
    EXPECT_EQ(Read(2 * 48 + 5 * 4, 4), (Bytes{0x56, 0x34, 0x12, 0x00}));
    EXPECT_FALSE(SetWordHandling1Colour(2, 5, 0x123456));
}

TEST_F(Colours, NormalTextColoursSpreadToEveryItemOfTheStyleButSelectedText) {
    EXPECT_TRUE(SetWordHandling4Colour(3, wh_normal_text, tct_background, 0x00FFEE));
    for (int32_t item = 0; item < 12; ++item) {
        const TColor expected = item == wh_selected_text ? 0 : 0x00FFEE;
        EXPECT_EQ(GetWordHandling4Colour(3, item, tct_background), expected) << item;
        EXPECT_EQ(GetWordHandling4Colour(3, item, tct_text), 0) << item;
        EXPECT_EQ(GetWordHandling4Colour(2, item, tct_background), 0) << item;
        EXPECT_EQ(GetWordHandling4Colour(4, item, tct_background), 0) << item;
    }

    EXPECT_TRUE(SetWordHandling4Colour(3, 5, tct_background, 0x0000FF));
    // The result covers only the normal text item, which already holds 0x00FFEE. The spreading
    // still runs, and overwrites the 0x0000FF just given to item 5.
    EXPECT_FALSE(SetWordHandling4Colour(3, wh_normal_text, tct_background, 0x00FFEE));
    EXPECT_EQ(GetWordHandling4Colour(3, 5, tct_background), 0x00FFEE);
}

TEST_F(Colours, SelectedTextColoursSpreadIntoTheSelectedColoursOfTheOtherItems) {
    EXPECT_TRUE(SetWordHandling4Colour(6, wh_selected_text, tct_text, 0x0000FF));
    EXPECT_EQ(GetWordHandling4Colour(6, wh_selected_text, tct_text), 0x0000FF);
    // The colour crosses over: the text colour of the selected item becomes the selected text
    // colour of the others, while its own selected text colour stays untouched.
    EXPECT_EQ(GetWordHandling4Colour(6, wh_selected_text, tct_selected_text), 0);
    for (int32_t item : {0, 2, 7, 11}) {
        EXPECT_EQ(GetWordHandling4Colour(6, item, tct_selected_text), 0x0000FF) << item;
        EXPECT_EQ(GetWordHandling4Colour(6, item, tct_text), 0) << item;
    }
    // Other colours of the set change only their own item.
    const Bytes before = Snapshot();
    EXPECT_TRUE(SetWordHandling4Colour(6, wh_normal_text, tct_selected_background, 0x010203));
    // The fourth colour starts 12 bytes into the set. Only three offsets differ because the top
    // byte of 0x010203 is zero, as it was before.
    EXPECT_EQ(Changed(before, Snapshot()),
              (std::vector<int32_t>{624 + 6 * 240 + 12, 624 + 6 * 240 + 13, 624 + 6 * 240 + 14}));
}

TEST_F(Colours, ColourSetsAndTypefacesLieAtTheirStyleAndItem) {
    TMyCanvasColourRecAndTypeface set{};
    set.colourset.colours[tct_text] = 0x0A0B0C;
    set.default_typeface = Ttypeface_Set{tf_italics};
    set.highlight_typeface = Ttypeface_Set{tf_bold, tf_underline};
    // The last style and last item give 624 + 2880 + 220 = 3724, so the set ends at 3744, exactly
    // where 13 styles of 240 bytes end.
    const int32_t at = 624 + 12 * 240 + 11 * 20;
    EXPECT_TRUE(SetWordHandling4ColourRecAndTypeface(12, 11, set));
    EXPECT_FALSE(SetWordHandling4ColourRecAndTypeface(12, 11, set));
    EXPECT_EQ(Read(at, 4), (Bytes{0x0C, 0x0B, 0x0A, 0x00}));
    // Typefaces are stored as bit sets after the four colours: italics is 0x02, and bold with
    // underline is 0x01 + 0x04 = 0x05.
    EXPECT_EQ(*At(at + 16), 0x02);
    EXPECT_EQ(*At(at + 17), 0x05);
    EXPECT_TRUE(GetWordHandling4Typeface(12, 11, true) == set.highlight_typeface);
    // The last argument selects the highlight typeface when true and the default one when false.
    EXPECT_TRUE(SetWordHandling4Typeface(12, 11, Ttypeface_Set{tf_strikeout}, false));
    EXPECT_EQ(*At(at + 16), 0x08);

    const Bytes before = Snapshot();
    // Styles run from 0 to 12 and items from 0 to 11; one past either end must be refused without
    // touching a neighbouring entry.
    EXPECT_FALSE(SetWordHandling4ColourRecAndTypeface(13, 0, set));
    EXPECT_FALSE(SetWordHandling4Colour(0, 12, tct_text, 1));
    EXPECT_FALSE(SetWordHandling1Colour(13, 0, 1));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Colours, PercentagesPickTheirRangesColour) {
    const TPercentColourRanges ranges = {0x11, 0x22, 0x33, 0x44};
    EXPECT_TRUE(SetPercentColourRanges(ranges));
    const struct {
        int32_t percentage;
        // Both edges of each range are inclusive: 0-33, 34-67, 68-85 and 86-100. Percentages
        // outside 0-100 yield 0.
        TColor colour;
    } cases[] = {{0, 0x11},  {33, 0x11}, {34, 0x22},  {67, 0x22}, {68, 0x33},
                 {85, 0x33}, {86, 0x44}, {100, 0x44}, {-1, 0},    {101, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetAPercentageColour(c.percentage), c.colour) << c.percentage;
}

TEST_F(Colours, OnlyANonZeroPercentageColourTurnsColourPercentagesOn) {
    EXPECT_FALSE(SetPercentColourRanges({0, 0, 0, 0}));
    EXPECT_FALSE(GetShouldColourPercentages());
    EXPECT_TRUE(SetPercentColourRanges({0, 0, 0, 5}));
    EXPECT_TRUE(GetShouldColourPercentages());
    EXPECT_EQ(Read(86972 + 12, 4), (Bytes{5, 0, 0, 0}));
}

TEST_F(Colours, DefaultSetsFollowTheStyleAndTheItemsRole) {
    const int32_t style = 7;
    TMyCanvasColourRecAndTypeface set{};
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, wh_deleted, set);
    EXPECT_TRUE(set.default_typeface == Ttypeface_Set{tf_strikeout});
    EXPECT_TRUE(set.highlight_typeface == Ttypeface_Set{tf_strikeout});
    EXPECT_EQ(set.colourset.colours[tct_text], GetABaseTMSTextColour_DELETED(style));
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, wh_mainsort, set);
    EXPECT_TRUE(set.default_typeface == Ttypeface_Set{tf_bold});
    EXPECT_TRUE(set.highlight_typeface == Ttypeface_Set{tf_bold});
    // The set still holds bold from the previous call, so an empty typeface proves that the
    // defaults overwrite old contents.
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, wh_tags, set);
    EXPECT_TRUE(set.default_typeface.Empty());

    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, wh_normal_text, set);
    EXPECT_EQ(set.colourset.colours[tct_text], TColor(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(set.colourset.colours[tct_selected_text], TColor(GetSysColor(COLOR_WINDOWTEXT)));
    EXPECT_EQ(set.colourset.colours[tct_background], GetABaseTMSBackgroundColour(style));
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, wh_selected_text, set);
    // The selected item swaps roles: its ordinary colours are the highlight ones, and its selected
    // colours are the plain ones.
    EXPECT_EQ(set.colourset.colours[tct_text], GetABaseTMSHighlightedTextColour(style));
    EXPECT_EQ(set.colourset.colours[tct_selected_text], GetABaseTMSTextColour(style));
    EXPECT_EQ(set.colourset.colours[tct_background], GetABaseTMSHighlightBackgroundColour(style));
    EXPECT_EQ(set.colourset.colours[tct_selected_background], GetABaseTMSBackgroundColour(style));
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, wh_viewtextzuruvizo, set);
    EXPECT_EQ(set.colourset.colours[tct_background], GetABaseTMSBackgroundColour_VIEWTEXT_KWS(style));

    EXPECT_EQ(GetWordHandling1ColourDEFAULT(style, wh_sort_triangle), GetABaseTMSColour_SORT_TRIANGLE(style));
    EXPECT_EQ(GetWordHandling1ColourDEFAULT(style, wh_unused_background),
              GetABaseTMSUnusedBackgroundColour(style));
    EXPECT_EQ(GetWordHandling1ColourDEFAULT(style, 12), 0);
}

TEST_F(Colours, ResettingGivesEveryStyleItsDefaultsAndTheRulerColoursOfOneStyle) {
    // The argument picks the style for the ruler colours only; the loops below expect defaults in
    // all 13 styles.
    EXPECT_TRUE(ResetToDefaultColours(7));
    for (int32_t style = 0; style < 13; ++style)
        for (int32_t item = 0; item < 12; ++item) {
            EXPECT_EQ(GetWordHandling1Colour(style, item), GetWordHandling1ColourDEFAULT(style, item));
            TMyCanvasColourRecAndTypeface stored{}, expected{};
            GetWordHandling4ColourRecAndTypeface(style, item, stored);
            GetWordHandling4ColourRecAndTypefaceDEFAULT(style, item, expected);
            // A bytewise comparison includes any padding, which is why both structs are
            // value-initialised first.
            EXPECT_EQ(std::memcmp(&stored, &expected, sizeof stored), 0) << style << " " << item;
        }
    // 90 falls in the last range and 10 in the first. That one non-zero colour is enough to turn
    // percentage colouring on.
    EXPECT_EQ(GetAPercentageColour(90), 128);
    EXPECT_EQ(GetAPercentageColour(10), 0);
    EXPECT_TRUE(GetShouldColourPercentages());
    int32_t plot_divisions = 0;
    std::memcpy(&plot_divisions, At(54924 + 40), 4);
    EXPECT_EQ(plot_divisions, 8);
    int32_t plot_marks = 0;
    std::memcpy(&plot_marks, At(54924), 4);
    EXPECT_EQ(plot_marks, GetABaseTMSColour_PLOTLINE(7));
}

} // namespace
} // namespace kn::test_support
