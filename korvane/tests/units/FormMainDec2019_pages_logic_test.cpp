#include "korvane/FormMainDec2019_pages_logic.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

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
    EXPECT_TRUE(TakeCurrentLanguageDetails(list, Lang(u"ENGLISH", 12))) << "names compared without case";
    const int english = list.IndexOfLanguageName(u"English");
    ASSERT_GE(english, 0);
    EXPECT_EQ(list.GetALingua(english).new_win_font.fontsize, 12);
    EXPECT_EQ(list.GetALingua(list.IndexOfLanguageName(u"Deutsch")).new_win_font.fontsize, 10);
}

TEST(MainWindowPagesLogic, TheVersionRecordKeepsFiftyCharactersOfEachText) {
    const TVersionAndDateRec version = MakeVersionRecord(UnicodeString(60, u'9'), u"15/12/2026");
    EXPECT_EQ(FixedWideText(version.version), UnicodeString(50, u'9'));
    EXPECT_EQ(VersionLabelText(version), u"Version " + UnicodeString(50, u'9') + u" (15/12/2026)");
}

TEST(MainWindowPagesLogic, StartupOptionsMapToTheirFieldsInThePagesOrder) {
    for (int i = 0; i < kStartupOptionCount; ++i) {
        TKNStartupOptions options{};
        SetStartupOption(options, i, true);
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
    EXPECT_TRUE(IsTextFileSpec(u"*.htm"));
    EXPECT_TRUE(IsTextFileSpec(u"*."));
    EXPECT_FALSE(IsTextFileSpec(u"htm"));
    EXPECT_FALSE(IsTextFileSpec(u""));
    EXPECT_FALSE(IsTextFileSpec(u"*htm"));
    EXPECT_TRUE(SameFolderText(u"/r/s", u"/r/s/"));
    EXPECT_FALSE(SameFolderText(u"/r/s", u"/R/s")) << "file names are compared exactly";
    EXPECT_TRUE(AsksToCreateFolder(u"/tmp/a/b", false));
    EXPECT_FALSE(AsksToCreateFolder(u"/tmp/a/b", true));
    EXPECT_FALSE(AsksToCreateFolder(u"a/b", false));
    EXPECT_FALSE(AsksToCreateFolder(u"", false));
}

TEST(MainWindowPagesLogic, TheSentenceMarkersAloneAreAutomaticAndShowAsAuto) {
    Tstandard_text_markers markers{};
    StoreTextMarkers({u"Auto", u"", u"auto", u"</p>", u"<h*>", u"", u"", u""}, markers);
    EXPECT_EQ(markers[0].auto_process, 1);
    EXPECT_EQ(markers[1].auto_process, 0) << "only a custom tag set makes an empty end automatic";
    EXPECT_EQ(markers[2].auto_process, 0);
    EXPECT_EQ(FixedWideText(markers[2].marker), u"auto");
    EXPECT_EQ(TextMarkerShown(markers, 0), u"auto");
    EXPECT_EQ(TextMarkerShown(markers, 2), u"auto");
    EXPECT_EQ(TextMarkerShown(markers, 3), u"</p>");
    EXPECT_EQ(TextMarkerShown(markers, 4), u"<h*>") << "the wildcard shown as typed";
    EXPECT_EQ(WordCharactersToStore(u"abcdefghijkl"), u"abcdefghij");
}

TEST(MainWindowPagesLogic, ThePreviewFollowsThePaperAndItsMarginsComeBackInInches) {
    EXPECT_EQ(PrintPreviewRect(500, 400, 200, 300), (TRect{25, 50, 475, 725}));
    EXPECT_EQ(PrintPreviewRect(500, 400, 300, 200), (TRect{25, 50, 475, 350})) << "turned";
    const TPrintMarginInches m = MarginsFromPreview(TRect{45, 45, 450 - 90, 675 - 135}, 450, 675, 200, 300);
    EXPECT_NEAR(m[pr_left], 0.787, 0.001);
    EXPECT_NEAR(m[pr_top], 0.787, 0.001);
    EXPECT_NEAR(m[pr_right], 1.575, 0.001);
    EXPECT_NEAR(m[pr_bottom], 2.362, 0.001);
    EXPECT_EQ(MarginsLabelText(m, true), u"Left=2.0, Top=2.0, Right=4.0, Bottom=6.0\r(centimetres)");
    EXPECT_EQ(MarginsLabelText(m, false), u"Left=0.8, Top=0.8, Right=1.6, Bottom=2.4\r(inches)");
}

TEST(MainWindowPagesLogic, MemoryShowsSizesAndTheLoad) {
    const TMemoryTexts texts = MemoryTexts(16777216ull * 1024, 4194304ull * 1024);
    EXPECT_EQ(texts.ram, u"16Gb");
    EXPECT_EQ(texts.free, u"4096Mb");
    EXPECT_EQ(texts.used, u"75%");
}

} // namespace
} // namespace kn
