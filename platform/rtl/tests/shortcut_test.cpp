/*
 * Checks the conversion between shortcut texts and their numeric values in both directions. The
 * table test pins the canonical spelling of each value, and the others cover looser input
 * spellings and the results for input that has no counterpart.
 */
#include "platform/rtl/shortcut.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ShortCuts, TextAndValueGoBothWays) {
    // The low byte is the key code and the high bits are modifiers: 0x2000 Shift, 0x4000 Ctrl,
    // 0x8000 Alt. Shift+Ctrl+F8 is thus 0x2000 + 0x4000 + 0x77 = 0x6077.
    const struct {
        const char16_t* text;
        TShortCut value;
    } cases[] = {
        {u"F1", 0x0070},
        {u"Ctrl+F2", 0x4071},
        {u"Shift+Ctrl+F8", 0x6077},
        {u"Ctrl+Alt+E", 0xC045},
        {u"Shift+Alt+F5", 0xA074},
        {u"Alt+X", 0x8058},
        {u"Shift+Ctrl+Alt+F24", 0xE087},
        {u"Ctrl+0", 0x4030},
        {u"Del", 0x002E},
        {u"Ctrl+Enter", 0x400D},
        {u"Shift+PgDn", 0x2022},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToShortCut(c.text), c.value) << Utf16ToUtf8(c.text);
        EXPECT_EQ(ShortCutToText(c.value), c.text) << c.value;
    }
}

TEST(ShortCuts, ModifiersMayComeInAnyOrderAndAnyCase) {
    const TShortCut expected = ShortCut(0x77, true, true, false);
    for (const char16_t* text : {u"Shift+Ctrl+F8", u"Ctrl+Shift+F8", u"ctrl+SHIFT+f8"})
        EXPECT_EQ(TextToShortCut(text), expected) << Utf16ToUtf8(text);
    EXPECT_EQ(TextToShortCut(u"Alt+Ctrl+F8"), TextToShortCut(u"Ctrl+Alt+F8"));
    // Text made from a value has one fixed modifier order, so a round trip may reorder what was
    // typed.
    EXPECT_EQ(ShortCutToText(TextToShortCut(u"Alt+Ctrl+F8")), u"Ctrl+Alt+F8");
    EXPECT_EQ(TextToShortCut(u"ctrl+n"), 0x404E);
}

TEST(ShortCuts, TextsThatNameNoKeyGiveZero) {
    for (const char16_t* text :
         {u"", u"Ctrl+", u"Ctrl", u"Ctrl+Shift+", u"Meta+F1", u"F25", u"F0", u"Ctrl+AB", u"Ctrl F2", u"+F2"})
        EXPECT_EQ(TextToShortCut(text), 0) << Utf16ToUtf8(text);
}

TEST(ShortCuts, ValuesWithoutANamedKeyGiveNoText) {
    for (TShortCut value : {TShortCut(0), scCtrl, TShortCut(scCtrl | 0xFF), TShortCut(0x0001)})
        EXPECT_EQ(ShortCutToText(value), u"") << value;
}

} // namespace
} // namespace kn
