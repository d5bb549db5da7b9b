/*
 * Checks how typed text is turned into the records, codes and fixed-width fields used for
 * selecting texts, and back into readable form. Markers and single-line texts are tried in both
 * directions, since a user has to see again what was typed. The remaining tests cover small text
 * helpers, mostly at their edges: empty input, unbalanced quotes, text too long for its field and
 * values outside an enumeration.
 */
#include "genpack1/Kdef_selection.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

std::u16string Field(const char16_t* f) {
    return std::u16string(f);
}

TEST(SelectionMarkers, WildcardSplitsTheMarkerIntoThreeParts) {
    const TSelectTextFile_RecW rec = StringToTSelectTextFile_RecW(u"a*b");
    EXPECT_EQ(Field(rec.seekStart), u"a");
    // The wildcard is stored as a code, not as the typed star: 29 is 0x1D, the same code that
    // EncodedCRLFTAB puts for a star inside a word.
    EXPECT_EQ(Field(rec.seek_wilds), std::u16string(1, char16_t(29)));
    EXPECT_EQ(Field(rec.seekEnd), u"b");
    EXPECT_EQ(rec.contains_wildcard, 1);
    // This counts seekStart alone: a*b has three characters but gives 1, and the cut marker in the
    // next test gives 80.
    EXPECT_EQ(rec.length_of_seek, 1);
    EXPECT_EQ(rec.ato_necessario, incluir_and);
    EXPECT_EQ(TSelectTextFile_RecWToString(rec), u"a*b");
}

TEST(SelectionMarkers, EachPartKeepsAtMost80Units) {
    const std::u16string letters(85, u'x');
    const TSelectTextFile_RecW rec = StringToTSelectTextFile_RecW(letters + u"?" + letters);
    EXPECT_EQ(Field(rec.seekStart), std::u16string(80, u'x'));
    EXPECT_EQ(rec.length_of_seek, 80);
    EXPECT_EQ(Field(rec.seekEnd), std::u16string(80, u'x'));
    EXPECT_EQ(rec.seekStart[80], u'\0');
}

TEST(SelectionMarkers, MarkerWithoutWildcardsAndEmptyMarker) {
    TSelectTextFile_RecW rec = StringToTSelectTextFile_RecW(u"<body>");
    EXPECT_EQ(Field(rec.seekStart), u"<body>");
    EXPECT_EQ(rec.contains_wildcard, 0);
    EXPECT_EQ(Field(rec.seek_wilds), u"");
    EXPECT_EQ(TSelectTextFile_RecWToString(rec), u"<body>");

    rec = StringToTSelectTextFile_RecW(u"");
    const TSelectTextFile_RecW clear{};
    // Comparing the raw bytes also covers units behind a terminating zero, which Field would not
    // show.
    EXPECT_EQ(std::memcmp(&rec, &clear, sizeof rec), 0);
}

TEST(SelectionOptions, NumbersGiveTheirSelectionKinds) {
    struct Case {
        std::int16_t option;
        Ttext_select at_all, within;
    };
    // Options 18 and 20 give the same pair, so an option number cannot be worked out again from
    // its two kinds.
    const Case cases[] = {
        {0, incluir_or, excluir_or},    {1, incluir_and, excluir_and}, {10, incluir_and, excluir_or},
        {13, excluir_and, excluir_and}, {14, excluir_or, excluir_or},  {17, excluir_or, incluir_and},
        {18, excluir_or, incluir_or},   {20, excluir_or, incluir_or},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectAtAllTypeFromNumber(c.option), c.at_all) << c.option;
        EXPECT_EQ(SelectWithinTypeFromNumber(c.option), c.within) << c.option;
    }
}

TEST(SingleLineCoding, WildcardsInsideAndLineBreakNamesAreCoded) {
    struct Case {
        std::u16string typed, coded;
    };
    // A star at either end or between quotes stays as typed; only one inside the text is coded.
    // The a?b#c literal is split because \x takes in every hex digit that follows, and b and c are
    // hex digits.
    const Case cases[] = {
        {u"*cat", u"*cat"},
        {u"c*t", u"c\x1Dt"},
        {u"\"*\"", u"\"*\""},
        {u"a?b#c", u"a\x1C"
                   u"b\x1B"
                   u"c"},
        {u"cat*", u"cat*"},
        {u"a<Enter>b<Tab>c", u"a\r\nb\tc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodedCRLFTAB(c.typed), c.coded);
    EXPECT_EQ(EncodedCRLFTABToReadableStr(u"c\x1Dt\r\n"), u"c*t<Enter>");
    EXPECT_EQ(EncodedCRLFTABToReadableStr(u"a\x1C\tb\x1B"), u"a?<Tab>b#");
}

TEST(TextHelpers, QuotesApostrophesAndClearing) {
    EXPECT_EQ(CutOutsideQuotes(u"\""), u"");
    EXPECT_EQ(CutOutsideQuotes(u"\"ab\""), u"ab");
    EXPECT_EQ(CutOutsideQuotes(u"\"ab"), u"\"ab");

    UnicodeString s = u"don't";
    CheckForCurlyApostrophes(s);
    EXPECT_EQ(s, u"don't\u2018\u2019\u275B\u275C");
    s = u"dont";
    CheckForCurlyApostrophes(s);
    EXPECT_EQ(s, u"dont");

    // Clearing goes on until nothing is left to find: taking the inner ab out of aabb leaves a new
    // ab, which has to go too.
    EXPECT_EQ(SubStrClearedFromString(u"ab", u"aabb"), u"");
    EXPECT_EQ(SubStrClearedFromString(u"", u"aabb"), u"aabb");
    EXPECT_EQ(ChrClearedFromString(u'a', u"banana"), u"bnn");
}

TEST(TextHelpers, CorrectedPathnames) {
    EXPECT_EQ(CorrectedPathname(u"  C: "), u"C:\\");
    EXPECT_EQ(CorrectedPathname(u"C:texts"), u"C:\\texts");
    EXPECT_EQ(CorrectedPathname(u"C:\\texts"), u"C:\\texts");
    EXPECT_EQ(CorrectedPathname(u"/home/u"), u"/home/u");
}

TEST(TextHelpers, FixedWidthFieldsAreClearedAndCut) {
    tenwidechar ten;
    // Non-zero bytes beforehand show that the unused units are cleared by the call and were not
    // zero by chance.
    std::memset(ten, 0x41, sizeof ten);
    StringToTenWidechar(u"abc", ten);
    EXPECT_EQ(TenWideCharTostring(ten), u"abc");
    EXPECT_EQ(ten[10], u'\0');
    StringToTenWidechar(u"0123456789ABC", ten);
    EXPECT_EQ(TenWideCharTostring(ten), u"0123456789");
    thirtywidechar thirty;
    StringToThirtyWideChar(std::u16string(40, u'z'), thirty);
    EXPECT_EQ(Field(thirty), std::u16string(30, u'z'));
}

TEST(TextHelpers, TextFormatNames) {
    EXPECT_EQ(TextFormatAsString(fc_Storage), u"MS Word");
    EXPECT_EQ(TextFormatAsString(fc_early_Word), u"MS Word");
    EXPECT_EQ(TextFormatAsString(fc_UTF16), u"Unicode");
    EXPECT_EQ(TextFormatAsString(fc_UTF16_BigEndian), u"Unicode_BE");
    EXPECT_EQ(TextFormatAsString(fc_Zip), u".zip file");
    EXPECT_EQ(TextFormatAsString(static_cast<TKNFileFormat>(200)), u"?");
}

} // namespace
} // namespace kn
