/*
 * Checks the list of Unicode blocks, the character names taken from a library, shortcut modifiers
 * and keyboard layout names. The block list, the library name and the layout provider are shared
 * by the whole process, so a test that changes one puts it back. Block starts and stops are looked
 * up by line number in the list's current order, so the list has to be sorted before a line is
 * used.
 */
#include "korvane/unicode_name_ranges.h"
#include "platform/rtl/shortcut.h"
#include "platform/ui/message_box.h"
#include "platform/win/keyboard_layouts.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Line `i` of the process's block list.
UnicodeString Line(int i) {
    return UnicodeBlockList().Strings(i);
}

// Sorting by name as the callers do it: sorting off, then the list's own
// case-insensitive Sort.
void SortByName() {
    UnicodeBlockList().SetSorted(false);
    UnicodeBlockList().Sort();
}

TEST(UnicodeBlocks, ByNameBasicLatinLeadsAndBlanksCountButCaseDoesNot) {
    TUnicodeBlockList& list = UnicodeBlockList();
    // The fixed line numbers up to 153 below hold only for this count.
    ASSERT_EQ(list.Count(), 154);
    // Made sorted by name; sorted again after another order, the same.
    for (const bool resorted : {false, true}) {
        SCOPED_TRACE(resorted);
        if (resorted) {
            // The numeric order comes first, so that sorting by name has real work to do in the
            // second round.
            list.SortNumerically();
            SortByName();
        }
        EXPECT_EQ(Line(0), u" Basic Latin 0000-007F");
        EXPECT_EQ(Line(1), u"Aegean Numbers 10100-1013F");
        EXPECT_EQ(Line(2), u"Alphabetic Presentation Forms FB00-FB4F");
        // "Yi Radicals" and "Yi Syllables" come before it: the blank counts.
        EXPECT_EQ(Line(153), u"Yijing Hexagram Symbols 4DC0-4DFF");
        // With case ignored "NKo" falls between "New" and "Number". If case counted, the capital K
        // would put it before "New".
        const int new_tai_lue = list.IndexOf(u"New Tai Lue 1980-19DF");
        ASSERT_GE(new_tai_lue, 0);
        EXPECT_EQ(Line(new_tai_lue + 1), u"NKo 07C0-07FF");
        EXPECT_EQ(Line(new_tai_lue + 2), u"Number Forms 2150-218F");
    }
}

TEST(UnicodeBlocks, NumericallyTheRangesRunFromBasicLatinToTheSixDigitPrivateUseArea) {
    UnicodeBlockList().SortNumerically();
    // The list must not count as sorted while it stands in numeric order, since that is not its
    // name order.
    EXPECT_FALSE(UnicodeBlockList().Sorted());
    const struct {
        int line;
        const char16_t* text;
        std::int32_t start;
        std::int32_t stop;
    } cases[] = {
        {0, u" Basic Latin 0000-007F", 0, 0x7F},
        {7, u"Greek and Coptic 0370-03FF", 0x370, 0x3FF},
        {126, u"Linear B Syllabary 10000-1007F", 65536, 0x1007F},
        {150, u"Tags E0000-E007F", 917504, 0xE007F},
        {153, u"Supplementary Private Use Area-B 100000-10FFFF", 0x100000, 0x10FFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Line(c.line), c.text);
        EXPECT_EQ(UnicodeBlockStartOf(c.line), c.start);
        EXPECT_EQ(UnicodeBlockStopOf(c.line), c.stop);
    }
    for (const int outside : {-1, 154}) {
        EXPECT_EQ(UnicodeBlockStartOf(outside), 0);
        EXPECT_EQ(UnicodeBlockStopOf(outside), 0);
    }
    // Other tests use the same list, and the test above expects it in name order when it begins.
    SortByName();
}

TEST(UnicodeNames, TheLibraryNamesOneCharacterAsItIsAndAListTitleCasedWithPositions) {
    EXPECT_EQ(UnicodeNameOf(0xE9), u"LATIN SMALL LETTER E WITH ACUTE");
    EXPECT_EQ(UnicodeNameOf(0x1D11E), u"MUSICAL SYMBOL G CLEF");
    EXPECT_EQ(UnicodeNameOf(0x0378), u""); // unassigned
    // One past the last code point, 0x10FFFF.
    EXPECT_EQ(UnicodeNameOf(0x110000), u"");

    const std::vector<std::uint32_t> code_points{0x3B1, 0x20AC};
    const std::unique_ptr<TStringList> names = UnicodeNamesOf(code_points);
    ASSERT_EQ(names->Count(), 2);
    EXPECT_EQ(names->Strings(0), u"Greek Small Letter Alpha");
    // The object is the position in code_points stored as a pointer, not the code point: 0x20AC
    // comes second and gets 1.
    EXPECT_EQ(names->Objects(0), reinterpret_cast<void*>(0));
    EXPECT_EQ(names->Strings(1), u"Euro Sign");
    EXPECT_EQ(names->Objects(1), reinterpret_cast<void*>(1));
}

TEST(UnicodeNames, WithoutTheLibraryEveryNameIsEmptyAndNothingIsShown) {
    // Records message boxes while it is in scope, so the empty transcript below shows that a
    // missing library is passed over silently.
    const MessageBoxTestMode boxes;
    const UnicodeString library = UnicodeNamesLibraryName();
    const std::vector<std::uint32_t> code_points{0x3B1, 0x20AC};
    for (const char16_t* missing : {u"KN8NoSuchNames.dll", u"/nonexistent/libKN8UnicodeNames.so"}) {
        SCOPED_TRACE(Utf16ToUtf8(missing));
        SetUnicodeNamesLibraryName(missing);
        EXPECT_EQ(UnicodeNameOf(0xE9), u"");
        EXPECT_EQ(UnicodeNamesOf(code_points)->Count(), 0);
    }
    // Put back before the last check, which needs the real library, as do the other name tests.
    SetUnicodeNamesLibraryName(library);
    EXPECT_TRUE(boxes.Transcript().empty());
    // The library is found again.
    EXPECT_EQ(UnicodeNameOf(0x20AC), u"EURO SIGN");
}

TEST(ShortcutModifiers, TheSixCombinationsAndTheDefaultForAnyOtherIndex) {
    // Alt with Shift is not one of the six combinations, so getting it back can only mean the
    // default was used.
    const TShortCut fallback = scAlt | scShift;
    const struct {
        int index;
        TShortCut expected;
    } cases[] = {
        {0, scNone},   {1, scCtrl},         {2, scShift | scCtrl},
        {3, scAlt},    {4, scCtrl | scAlt}, {5, scShift | scCtrl | scAlt},
        {6, fallback}, {9, fallback},       {-1, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortcutModifiers(c.index, fallback), c.expected) << c.index;
}

TEST(KeyboardLayoutNames, EachLayoutIsNamedByItsLanguageWithItsHandleAsObject) {
    // The low 16 bits of a layout handle hold its language: 0x0407 is German (Germany) and 0x0409
    // is English (United States). The high bits differ between the two handles and must come back
    // unchanged in the object.
    SetKeyboardLayoutProvider({[] {
                                   return std::vector<HKL>{0x04070407, 0xF0020409};
                               },
                               [] { return HKL(0); }});
    TStringList names;
    // Must be gone afterwards: the list is refilled, not added to.
    names.Add(u"stale");
    KeyboardLayoutNames(names);
    // Reset before the checks, so a failed assertion cannot leave the two made-up layouts in place
    // for later tests.
    SetKeyboardLayoutProvider({});
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Strings(0), u"German (Germany)");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(names.Objects(0)), 0x04070407u);
    EXPECT_EQ(names.Strings(1), u"English (United States)");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(names.Objects(1)), 0xF0020409u);
}

} // namespace
} // namespace kn
