/*
 * Checks the conversion between typed text and a 32-bit integer in both directions, and how a
 * tab-separated line of favourite languages is split into a list and searched.
 */
#include "core/shell/generalInput_dlgU.h"
#include "core/shell/language_ChangeU.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ValueAsIntegerTest, OnlyASignAndDigitsWithin32BitsMakeANumber) {
    struct Case {
        std::u16string_view text;
        int32_t expected;
    };
    // The result -1 stands both for refused text and for the number -1, so the last case expects
    // the same value as the refusals.
    for (const Case& c : {Case{u"7", 7}, Case{u"12", 12}, Case{u"0", 0}, Case{u"-25", -25}, Case{u"+3", 3},
                          Case{u"2147483647", 2147483647}, Case{u"-2147483648", INT32_MIN},
                          // None of these is a whole number.
                          Case{u"7x", -1}, Case{u"12a", -1}, Case{u"2.5", -1}, Case{u"1.5", -1},
                          Case{u"", -1}, Case{u"-", -1}, Case{u" 7", -1}, Case{u"2147483648", -1},
                          Case{u"-2147483649", -1}, Case{u"99999999999999999999", -1}, Case{u"-1", -1}})
        EXPECT_EQ(ValueAsInteger(c.text), c.expected) << Utf16ToUtf8(UnicodeString(c.text));
}

TEST(ValueAsIntegerTest, AnIntegerStartingValueShowsItsDecimalText) {
    EXPECT_EQ(InitialValueText(0), u"0");
    EXPECT_EQ(InitialValueText(-40), u"-40");
    // INT32_MIN has no positive counterpart in 32 bits, so neither direction may work by negating
    // a 32-bit value.
    EXPECT_EQ(ValueAsInteger(InitialValueText(INT32_MIN)), INT32_MIN);
}

TEST(LanguageChangeTest, FavouritesSplitAtTabsKeepingQuotedItemsWhole) {
    TStringList list;
    FavouriteLanguagesToList(u"English\t\"Fran\u00E7ais\"\tDeutsch", list);
    // The test stops here on a wrong count, because the indexes below need three items.
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], u"English");
    EXPECT_EQ(list[1], u"Fran\u00E7ais");
    EXPECT_EQ(list[2], u"Deutsch");
    EXPECT_EQ(IndexOfLanguageInForce(list, u"Deutsch"), 2);
    // Exact: another case or a language not offered selects nothing.
    EXPECT_EQ(IndexOfLanguageInForce(list, u"deutsch"), -1);
    EXPECT_EQ(IndexOfLanguageInForce(list, u"Polski"), -1);
    EXPECT_EQ(IndexOfLanguageInForce(list, u""), -1);
}

} // namespace
} // namespace kn
