// Sorting colour arrays by luminance and lightening colours.
#include "platform/rtl/colour_arrays.h"
#include "platform/rtl/ustring.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// Name is there to tell equal colours apart: two entries with value 0x808080 could swap places
// unseen if only the colours were compared.
struct Entry {
    TColor Value;
    UnicodeString Name;
};

// Passed to SortColorArray as the key reader, so whole entries move while only their colour is
// weighed.
TColor ValueOf(const Entry& e) {
    return e.Value;
}

std::vector<UnicodeString> Names(const std::vector<Entry>& entries) {
    std::vector<UnicodeString> names;
    for (const auto& e : entries)
        names.push_back(e.Name);
    return names;
}

// Pure green is brighter than pure red, which is brighter than pure blue;
// the two greys of equal luminance keep their order.
std::vector<Entry> Sample() {
    return {{0xFFFFFF, u"white"}, {0x0000FF, u"red"},   {0x808080, u"grey1"}, {0x00FF00, u"green"},
            {0xFF0000, u"blue"},  {0x808080, u"grey2"}, {0x000000, u"black"}};
}

TEST(ColourArrays, LuminanceSortsDarkestFirstAndKeepsTies) {
    std::vector<Entry> entries = Sample();
    // Both bounds are inclusive: 0 to 6 covers all seven entries. By the weights tested below,
    // blue is about 29, red 76, grey 128 and green 150.
    SortColorArray(entries, 0, 6, stLuminance, false, ValueOf);
    EXPECT_EQ(Names(entries), (std::vector<UnicodeString>{u"black", u"blue", u"red", u"grey1", u"grey2",
                                                          u"green", u"white"}));
    entries = Sample();
    // The upper bound may lie past the last index, here 6. Descending order is not the ascending
    // result reversed, since grey1 still comes before grey2.
    SortColorArray(entries, 0, 100, stLuminance, true, ValueOf);
    EXPECT_EQ(Names(entries), (std::vector<UnicodeString>{u"white", u"green", u"grey1", u"grey2", u"red",
                                                          u"blue", u"black"}));
}

TEST(ColourArrays, OnlyTheGivenStretchIsSorted) {
    std::vector<Entry> entries = Sample();
    // Only indexes 1 to 4 (red, grey1, green, blue) are reordered; white, grey2 and black stay
    // where they were.
    SortColorArray(entries, 1, 4, stLuminance, false, ValueOf);
    EXPECT_EQ(Names(entries), (std::vector<UnicodeString>{u"white", u"blue", u"red", u"grey1", u"green",
                                                          u"grey2", u"black"}));
    std::vector<Entry> empty;
    SortColorArray(empty, 0, 5, stLuminance, false, ValueOf);
    EXPECT_TRUE(empty.empty());
}

// The lowest byte is red and the highest of the three is blue, the reverse of the usual RRGGBB
// notation.
TEST(ColourArrays, LuminanceWeighsTheThreeBytes) {
    EXPECT_DOUBLE_EQ(ColourLuminance(0x0000FF), 0.299 * 255);
    EXPECT_DOUBLE_EQ(ColourLuminance(0x00FF00), 0.587 * 255);
    EXPECT_DOUBLE_EQ(ColourLuminance(0xFF0000), 0.114 * 255);
}

TEST(ColourArrays, HighlightingMovesEachByteTowardsWhite) {
    struct Case {
        TColor colour;
        int percent;
        TColor lightened;
    };
    // Percentages outside 0 to 100 act like the nearer limit. The last two colours have bits set
    // above the three colour bytes and come back unchanged.
    const Case cases[] = {
        {0x000000, 19, 0x303030}, // 255 * 19 / 100 = 48
        {0x800000, 19, 0x983030}, // blue 128 + 127 * 19 / 100 = 152
        {0x123456, 0, 0x123456},  {0x123456, 100, 0xFFFFFF},    {0x000000, 150, 0xFFFFFF},
        {0x000000, -5, 0x000000}, {0x1FFFFFFF, 19, 0x1FFFFFFF}, {TColor(0xFF00000F), 19, TColor(0xFF00000F)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HighLightColor(c.colour, c.percent), c.lightened)
            << std::hex << c.colour << " " << c.percent;
}

} // namespace
} // namespace kn
