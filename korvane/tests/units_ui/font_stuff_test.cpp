/*
 * Checks the per-character-set font lists, which are shared global state: they must be created
 * before an enumeration can fill them and are freed again afterwards. Most checks feed in a
 * made-up enumerator, so the expected lists do not depend on installed fonts; one test uses the
 * application's own fonts and compares slots with each other instead of with fixed names.
 */
#include "korvane/font_stuff.h"
#include "korvane/tests/units_ui/test_app.h"

#include <gtest/gtest.h>
#include <map>

namespace kn {
namespace {

// Copies the strings out so that whole lists can be compared, order included.
std::vector<UnicodeString> Names(const TStringList& list) {
    std::vector<UnicodeString> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list[i]);
    return names;
}

// Gives each test newly created lists and frees them even when an assertion ends the test early.
class FontLists : public ::testing::Test {
protected:
    void SetUp() override { CreateOrFreeFontLists(true); }
    void TearDown() override { CreateOrFreeFontLists(false); }
};

TEST(FontCharsetSlot, EachCharacterSetHasItsSlotAndTheRestShareTheLast) {
    const std::map<int, int> expected = {{163, 0},  {130, 1},  {129, 2}, {136, 3}, {134, 4},  {128, 5},
                                         {178, 6},  {161, 7},  {204, 8}, {238, 9}, {186, 10}, {162, 11},
                                         {177, 12}, {222, 13}, {0, 14},  {1, 14},  {2, 14},   {255, 14}};
    for (const auto& [charset, slot] : expected)
        EXPECT_EQ(FontCharsetSlot(static_cast<std::uint8_t>(charset)), slot) << charset;
    // The last slot is left out of the round trip: 0, 1, 2 and 255 all land in it, so it has no
    // single character set to map back to.
    for (int slot = 0; slot < kFontCharsetSlots - 1; ++slot)
        EXPECT_EQ(FontCharsetSlot(SlotCharset(slot)), slot);
}

TEST_F(FontLists, VerticalFontsAreLeftOutAndEachSlotIsSorted) {
    // Greek has two fonts and a vertical one; Thai only a vertical one.
    const TFontEnumerator enumerate = [](std::uint8_t charset) -> std::vector<TEnumeratedFont> {
        // The enumerator is asked by character set, not by slot: 161 fills slot 7 and 222 fills
        // slot 13. The names come unsorted so that the order checked below must come from the
        // lists.
        if (charset == 161)
            return {{u"Zeta Serif", TRUETYPE_FONTTYPE},
                    {u"@Alpha", TRUETYPE_FONTTYPE},
                    {u"Alpha", RASTER_FONTTYPE}};
        if (charset == 222)
            return {{u"@Thai Vertical", TRUETYPE_FONTTYPE}};
        return {};
    };
    EnumerateFontsByCharset(enumerate);
    const TStringList& greek = *FontListOfSlot(7);
    EXPECT_EQ(Names(greek), (std::vector<UnicodeString>{u"Alpha", u"Zeta Serif"}));
    // The object pointer carries the font type as a plain integer. It has to move with its name
    // when sorting: Alpha was given last but is now first, still with the raster type.
    EXPECT_EQ(reinterpret_cast<intptr_t>(greek.Objects(0)), RASTER_FONTTYPE);
    EXPECT_EQ(reinterpret_cast<intptr_t>(greek.Objects(1)), TRUETYPE_FONTTYPE);
    EXPECT_TRUE(FontSlotPresent(7));
    EXPECT_FALSE(FontSlotPresent(13));
    // A slot whose fonts were all left out still has a list, an empty one; a null pointer is for
    // slots out of range.
    EXPECT_EQ(FontListOfSlot(13)->Count(), 0);

    // Enumerating again starts every slot afresh.
    EnumerateFontsByCharset([](std::uint8_t) { return std::vector<TEnumeratedFont>{}; });
    EXPECT_EQ(FontListOfSlot(7)->Count(), 0);
    EXPECT_FALSE(FontSlotPresent(7));
    EXPECT_EQ(FontListOfSlot(15), nullptr);
    EXPECT_EQ(FontListOfSlot(-1), nullptr);
}

TEST_F(FontLists, TheApplicationsFontsFillTheSlotsByWritingSystem) {
    App();
    EnumerateFontsByCharset();
    // Stops here if slot 9 is empty, since the comparisons below would also pass on three empty
    // lists.
    ASSERT_TRUE(FontSlotPresent(9)) << "the test machine has Latin fonts";
    // East European, Baltic and Turkish all write in Latin letters.
    EXPECT_EQ(Names(*FontListOfSlot(10)), Names(*FontListOfSlot(9)));
    EXPECT_EQ(Names(*FontListOfSlot(11)), Names(*FontListOfSlot(9)));
    for (int slot = 0; slot < kFontCharsetSlots; ++slot)
        for (const UnicodeString& name : Names(*FontListOfSlot(slot)))
            EXPECT_FALSE(name.starts_with(u'@')) << Utf16ToUtf8(name);
}

TEST(FontListsGone, NothingIsListedWithoutTheLists) {
    // Frees the lists itself because this test has no fixture. Enumerating must then do nothing,
    // even with a font on offer, and must not create the lists.
    CreateOrFreeFontLists(false);
    EnumerateFontsByCharset([](std::uint8_t) { return std::vector<TEnumeratedFont>{{u"A"}}; });
    EXPECT_EQ(FontListOfSlot(0), nullptr);
    EXPECT_FALSE(FontSlotPresent(0));
}

} // namespace
} // namespace kn
