/*
 * Checks the decisions behind the main window's and the tools' settings pages: how typed or picked
 * values become stored fields, and how stored fields become captions, labels and list rows. The
 * tests call free functions with plain values and records and compare what comes back, so no
 * window is opened. The first half covers languages, version, startup, folders, text markers,
 * printing and memory; the second covers the number lists, typed numbers, separators and colour
 * rows. What a test changes is local to it, so the tests can run in any order.
 */
#include "korvane/FormMainDec2019_pages_logic.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Builds a language record from a name and a font size. The memset makes each field not set here
// zero, so two records built from the same arguments hold the same details and the "the same
// details" case below is a true match.
Tfixed_lang_details32 Lang(std::u16string_view name, std::uint8_t size) {
    Tfixed_lang_details32 d;
    std::memset(&d, 0, sizeof d);
    SetFixedWideText(d.nome, name);
    d.new_win_font.fontsize = size;
    return d;
}

TEST(MainWindowPagesLogic, TheCurrentLanguageReplacesTheFirstOfItsNameOnlyWhenItDiffers) {
    TLinguaKvane list;
    list.AddALanguage(Lang(u"English", 10));
    list.AddALanguage(Lang(u"Deutsch", 10));
    EXPECT_FALSE(TakeCurrentLanguageDetails(list, Lang(u"English", 10))) << "the same details";
    EXPECT_FALSE(TakeCurrentLanguageDetails(list, Lang(u"Polski", 12))) << "not in the list";
    // The name matches the English entry despite its case, and the size differs (12 against the
    // stored 10), so this is the one call of the three that replaces an entry.
    EXPECT_TRUE(TakeCurrentLanguageDetails(list, Lang(u"ENGLISH", 12))) << "names compared without case";
    const int english = list.IndexOfLanguageName(u"English");
    // A missing name is expected to give a negative index, and ASSERT stops the test before such
    // an index reaches GetALingua.
    ASSERT_GE(english, 0);
    EXPECT_EQ(list.GetALingua(english).new_win_font.fontsize, 12);
    EXPECT_EQ(list.GetALingua(list.IndexOfLanguageName(u"Deutsch")).new_win_font.fontsize, 10);
}

TEST(MainWindowPagesLogic, TheVersionRecordKeepsFiftyCharactersOfEachText) {
    // Sixty characters go in and fifty must come out, both from the stored field and from the
    // label built from it. The date is short enough to pass whole.
    const TVersionAndDateRec version = MakeVersionRecord(UnicodeString(60, u'9'), u"15/12/2026");
    EXPECT_EQ(FixedWideText(version.version), UnicodeString(50, u'9'));
    EXPECT_EQ(VersionLabelText(version), u"Version " + UnicodeString(50, u'9') + u" (15/12/2026)");
}

TEST(MainWindowPagesLogic, StartupOptionsMapToTheirFieldsInThePagesOrder) {
    // Each option is set alone in a fresh record and then all the fields are compared. Two numbers
    // mapped to one field, or two fields swapped, would therefore show up as a 1 in the wrong
    // place.
    for (int i = 0; i < kStartupOptionCount; ++i) {
        TKNStartupOptions options{};
        SetStartupOption(options, i, true);
        // The order of this array is the expected order of the options on the page, so option 1
        // must set RetrieveLastFile. Adding or moving an option means changing this list in step
        // with kStartupOptionCount.
        const std::uint8_t fields[] = {options.RememberKNPosition, options.RetrieveLastFile, options.ShowHelp,
                                       options.ShowToolbar, options.ShowStatusbar};
        for (int j = 0; j < kStartupOptionCount; ++j)
            EXPECT_EQ(fields[j], i == j ? 1 : 0) << i << " " << j;
        EXPECT_TRUE(StartupOption(options, i));
    }
    EXPECT_EQ(StartupOptionCaption(1), u"restore last work saved");
    EXPECT_EQ(UpdateCheckCaption(3), u"never");
    EXPECT_EQ(FolderViewCaption(6), u"tiles");
}

TEST(MainWindowPagesLogic, TheFolderPageStoresOnlyStarDotSpecsAndAsksOnlyForAbsoluteMissingFolders) {
    // A spec has to start with "*.", and a bare "*." is enough. "htm" lacks the star and "*htm"
    // lacks the dot, so both are refused, as is an empty text.
    EXPECT_TRUE(IsTextFileSpec(u"*.htm"));
    EXPECT_TRUE(IsTextFileSpec(u"*."));
    EXPECT_FALSE(IsTextFileSpec(u"htm"));
    EXPECT_FALSE(IsTextFileSpec(u""));
    EXPECT_FALSE(IsTextFileSpec(u"*htm"));
    EXPECT_TRUE(SameFolderText(u"/r/s", u"/r/s/"));
    EXPECT_FALSE(SameFolderText(u"/r/s", u"/R/s")) << "file names are compared exactly";
    // The question needs an absolute path together with a folder that is not there yet. The second
    // argument says whether it exists, and a relative or empty path does not ask even when it is
    // false.
    EXPECT_TRUE(AsksToCreateFolder(u"/tmp/a/b", false));
    EXPECT_FALSE(AsksToCreateFolder(u"/tmp/a/b", true));
    EXPECT_FALSE(AsksToCreateFolder(u"a/b", false));
    EXPECT_FALSE(AsksToCreateFolder(u"", false));
}

TEST(MainWindowPagesLogic, TheSentenceMarkersAloneAreAutomaticAndShowAsAuto) {
    Tstandard_text_markers markers{};
    // The position in the list decides what "auto" means. At position 0 it sets the automatic
    // flag, whatever its case; at position 2 the same word is kept as literal marker text with the
    // flag clear.
    StoreTextMarkers({u"Auto", u"", u"auto", u"</p>", u"<h*>", u"", u"", u""}, markers);
    EXPECT_EQ(markers[0].auto_process, 1);
    EXPECT_EQ(markers[1].auto_process, 0) << "only a custom tag set makes an empty end automatic";
    EXPECT_EQ(markers[2].auto_process, 0);
    EXPECT_EQ(FixedWideText(markers[2].marker), u"auto");
    // Markers 0 and 2 both show "auto", but for different reasons: the first because its flag is
    // set, the third because that is its stored text.
    EXPECT_EQ(TextMarkerShown(markers, 0), u"auto");
    EXPECT_EQ(TextMarkerShown(markers, 2), u"auto");
    EXPECT_EQ(TextMarkerShown(markers, 3), u"</p>");
    EXPECT_EQ(TextMarkerShown(markers, 4), u"<h*>") << "the wildcard shown as typed";
    // Twelve letters are cut to the first ten.
    EXPECT_EQ(WordCharactersToStore(u"abcdefghijkl"), u"abcdefghij");
}

TEST(MainWindowPagesLogic, ThePreviewFollowsThePaperAndItsMarginsComeBackInInches) {
    // The preview takes 90 percent of the width and follows the paper's shape: 500 gives 450, and
    // 450 * 300 / 200 gives a height of 675, so the bottom is 50 + 675 = 725. The 400 given as
    // height does not limit it. Turned paper gives 450 * 200 / 300 = 300, so 350.
    EXPECT_EQ(PrintPreviewRect(500, 400, 200, 300), (TRect{25, 50, 475, 725}));
    EXPECT_EQ(PrintPreviewRect(500, 400, 300, 200), (TRect{25, 50, 475, 350})) << "turned";
    // The paper is given in millimetres. A left margin of 45 pixels out of 450 on 200 mm is 20 mm,
    // or 0.787 inches; the right one is 90 pixels, 40 mm, 1.575 inches; the bottom one is 135 of
    // 675 on 300 mm, 60 mm, 2.362 inches.
    const TPrintMarginInches m = MarginsFromPreview(TRect{45, 45, 450 - 90, 675 - 135}, 450, 675, 200, 300);
    EXPECT_NEAR(m[pr_left], 0.787, 0.001);
    EXPECT_NEAR(m[pr_top], 0.787, 0.001);
    EXPECT_NEAR(m[pr_right], 1.575, 0.001);
    EXPECT_NEAR(m[pr_bottom], 2.362, 0.001);
    // The margins are held in inches, so the centimetre label multiplies by 2.54 before rounding
    // to one decimal: 0.787 becomes 2.0 here and 0.8 in the inch label.
    EXPECT_EQ(MarginsLabelText(m, true), u"Left=2.0, Top=2.0, Right=4.0, Bottom=6.0\r(centimetres)");
    EXPECT_EQ(MarginsLabelText(m, false), u"Left=0.8, Top=0.8, Right=1.6, Bottom=2.4\r(inches)");
}

TEST(MainWindowPagesLogic, MemoryShowsSizesAndTheLoad) {
    // Both figures are in bytes: 16 GiB in all and 4 GiB free. The free amount stays in Mb
    // although it is a whole number of Gb, and the load is (16 - 4) / 16 = 75 percent.
    const TMemoryTexts texts = MemoryTexts(16777216ull * 1024, 4194304ull * 1024);
    EXPECT_EQ(texts.ram, u"16Gb");
    EXPECT_EQ(texts.free, u"4096Mb");
    EXPECT_EQ(texts.used, u"75%");
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST(ToolPagesLogic, HorizonItemsNameTheSideAndTheNumberOfWords) {
    EXPECT_EQ(HorizonItem(u'L', 0), u"L0");
    EXPECT_EQ(HorizonItem(u'R', 25), u"R25");
}

TEST(ToolPagesLogic, ThePValueListRunsFromATenthToTheFifteenthDecimalInTheUsersSeparator) {
    // Apart from 0.05 at index 1 the items are powers of ten, so from index 2 on item n is ten to
    // the power -n. That makes 16 items, ending with the fifteenth decimal.
    const std::vector<UnicodeString> items = PValueItems(u'.');
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[0], u"0.1");
    EXPECT_EQ(items[1], u"0.05");
    EXPECT_EQ(items[2], u"0.01");
    EXPECT_EQ(items[3], u"0.001");
    EXPECT_EQ(items[15], u"0.000000000000001");
    EXPECT_EQ(PValueItems(u',')[1], u"0,05");
}

TEST(ToolPagesLogic, AStoredPValueSelectsTheFirstPlainPowerOfTenNotAboveIt) {
    const struct {
        float stored;
        // Item 1, 0.05, is no power of ten and is passed over, so a stored 0.05 selects item 2,
        // 0.01. A stored 0.002 selects 0.001 at item 3, and a value below the last item selects
        // nothing, given as -1.
        int item;
    } cases[] = {{0.5f, 0},   {0.1f, 0},   {0.05f, 2},   {0.01f, 2},
                 {0.001f, 3}, {0.002f, 3}, {1e-15f, 15}, {1e-16f, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PValueItemIndex(c.stored), c.item) << c.stored;
}

TEST(ToolPagesLogic, TypedNumbersAreReadWithTheSeparatorAndRefusedOutsideTheirRange) {
    float value = 7;
    EXPECT_TRUE(ParseTypedFloat(u"0.002", u'.', value));
    EXPECT_FLOAT_EQ(value, 0.002f);
    EXPECT_TRUE(ParseTypedFloat(u"0,5", u',', value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    // Set back to a value that none of the refused texts could produce, so the check below shows
    // that a refusal writes nothing.
    value = 7;
    EXPECT_FALSE(ParseTypedFloat(u"x", u'.', value));
    EXPECT_FALSE(ParseTypedFloat(u"", u'.', value));
    EXPECT_FALSE(ParseTypedFloat(u"-1", u'.', value, 0, kMostThreshold)) << "a threshold is never negative";
    EXPECT_EQ(value, 7) << "a refused text leaves the value";
    EXPECT_TRUE(ParseTypedFloat(u"2.5", u'.', value, 0, kMostThreshold));
}

TEST(ToolPagesLogic, TextsThatAreNoNumbersFallBackAndNumbersStayWithinTheirFields) {
    EXPECT_EQ(TypeTokenBasisToStore(u"abc"), 1000);
    EXPECT_EQ(TypeTokenBasisToStore(u"250"), 250);
    // Numbers above the field's range are held at its top, 32767 here and 255 for the word length,
    // where plain narrowing would wrap them round. Texts that are no number give the defaults 1000
    // and 1.
    EXPECT_EQ(TypeTokenBasisToStore(u"99999"), 32767);
    EXPECT_EQ(WordLengthToStore(u"x"), 1);
    EXPECT_EQ(WordLengthToStore(u"25"), 25);
    EXPECT_EQ(WordLengthToStore(u"300"), 255);
    EXPECT_EQ(DispersionDivisionsToStore(-3), 0);
    EXPECT_EQ(DispersionDivisionsToStore(12), 12);
}

TEST(ToolPagesLogic, TheNumberListsHoldTheirItems) {
    const std::vector<std::int32_t> basis = TypeTokenBasisItems();
    // Twenty items from 50 to 1000 is what steps of 50 give. The last one equals the fallback
    // TypeTokenBasisToStore gives for text that is no number.
    ASSERT_EQ(basis.size(), 20u);
    EXPECT_EQ(basis.front(), 50);
    EXPECT_EQ(basis.back(), 1000);
    EXPECT_EQ(NumberItems(1, 20).size(), 20u);
}

TEST(ToolPagesLogic, LinkSpansAboveOneAreConfirmedAndTheMaximumNeverLiesBelowTheMinimum) {
    EXPECT_FALSE(MinimumLinkSpanNeedsConfirming(1));
    EXPECT_TRUE(MinimumLinkSpanNeedsConfirming(2));
    // The larger of the two numbers is returned: 3 with 2 stays 3, while 3 with 5 is raised to 5.
    EXPECT_EQ(MaximumLinkSpanFor(3, 2), 3);
    EXPECT_EQ(MaximumLinkSpanFor(3, 5), 5);
}

TEST(ToolPagesLogic, ConcgramSeparatorPercentAndRequiredWords) {
    EXPECT_TRUE(SeparatorShowsTabs(9));
    EXPECT_FALSE(SeparatorShowsTabs(44));
    // A semicolon shows as commas, and storing that choice gives 44, so a separator other than tab
    // or comma does not survive being shown and stored again.
    EXPECT_FALSE(SeparatorShowsTabs(59)) << "any other character shows commas";
    EXPECT_EQ(SeparatorToStore(true), 9);
    EXPECT_EQ(SeparatorToStore(false), 44);
    EXPECT_FLOAT_EQ(WorkingPercentShown(1.0f), 1.5f);
    EXPECT_FLOAT_EQ(WorkingPercentShown(2.0f), 2.0f);
    EXPECT_EQ(RequiredWordsToStore(UnicodeString(90, u'w')).size(), 80u);
}

TEST(ColourPageLogic, RowsMapToFourColourItemsThenToTheSingleColoursFromTheSecond) {
    const struct {
        std::int32_t row;
        TColourItemKindType kind;
        // Rows 0 to 11 take four colours and rows 12 to 22 a single one. The single colours start
        // from the second, wh_timeline_hits_blob, so row 12 does not give wh_timeline_hits_line.
        // Rows outside 0 to 22 give cik_none with item -1.
        std::int32_t item;
    } cases[] = {{0, cik_four_colours, wh_normal_text},
                 {3, cik_four_colours, wh_searchword},
                 {11, cik_four_colours, wh_viewtext},
                 {12, cik_single_colour, wh_timeline_hits_blob},
                 {22, cik_single_colour, wh_unused_background},
                 {-1, cik_none, -1},
                 {23, cik_none, -1}};
    for (const auto& c : cases) {
        const TColourItem item = ColourItemKind(c.row);
        EXPECT_EQ(item.kind, c.kind) << c.row;
        EXPECT_EQ(item.item, c.item) << c.row;
    }
    // Walks the whole range to show that the single colour left out is not reachable from any row.
    for (std::int32_t row = 0; row < kColourRowCount; ++row) {
        const TColourItem item = ColourItemKind(row);
        EXPECT_FALSE(item.kind == cik_single_colour && item.item == wh_timeline_hits_line) << row;
    }
}

TEST(ColourPageLogic, BackgroundIsValidOnlyForFourColourRowsAndPicksItsSlots) {
    EXPECT_TRUE(ForeOrBackChoiceValid(false, 14));
    EXPECT_TRUE(ForeOrBackChoiceValid(true, 3));
    // Row 14 has a single colour and so no background to choose, and -1 stands for no row. Row 3
    // has four colours and accepts either side.
    EXPECT_FALSE(ForeOrBackChoiceValid(true, 14));
    EXPECT_FALSE(ForeOrBackChoiceValid(true, -1));
    // Each side has two slots, the plain one first and the selected one second; FirstSlotOfSide
    // has to agree with element 0 of this pair.
    EXPECT_EQ(PaletteSlots(false)[0], tct_text);
    EXPECT_EQ(PaletteSlots(false)[1], tct_selected_text);
    EXPECT_EQ(PaletteSlots(true)[0], tct_background);
    EXPECT_EQ(PaletteSlots(true)[1], tct_selected_background);
    EXPECT_EQ(FirstSlotOfSide(true), tct_background);
    EXPECT_EQ(FirstSlotOfSide(false), tct_text);
}

} // namespace
} // namespace kn
