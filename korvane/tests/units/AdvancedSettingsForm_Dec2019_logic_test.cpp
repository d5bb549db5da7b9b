/*
 * Checks the logic behind the advanced settings pages without opening a window: page tracking,
 * command codes, menus, proxy, clipboard, text conversion, characters, colours, tags and lists.
 * Tests without a fixture mostly run tables of inputs and expected results through single
 * functions. Those on AdvancedSettingsFiles work on real files in a temporary folder and on
 * process-wide settings, which SetUp returns to their defaults and whose logging TearDown switches
 * off. Each test builds the state it needs, so none relies on another having run before it.
 */
#include "genpack1/Kdef.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/logging_utilities.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

using TPageRef = TAdvancedPagesShown::TPageRef;

TEST(AdvancedSettingsPages, APageLoadsOnlyTheFirstTimeItIsShownAndSavingVisitsShownPagesInOrder) {
    TAdvancedPagesShown shown;
    EXPECT_TRUE(shown.MarkMain(amp_help));
    EXPECT_FALSE(shown.MarkMain(amp_help)) << "a second showing loads nothing";
    EXPECT_TRUE(shown.MarkSub(asp_cache));
    EXPECT_TRUE(shown.MarkMain(amp_tags));
    EXPECT_TRUE(shown.MarkSub(asp_restore));
    // An index one past the last page is refused with false, the same answer as for a repeated
    // showing, so a caller can't tell the two apart by the result.
    EXPECT_FALSE(shown.MarkMain(kAdvancedMainPages)) << "out of range";
    EXPECT_FALSE(shown.MainShown(amp_lists));
    // The pages were shown as help, cache, tags, restore. Saving takes the main pages first and
    // then the sub pages (true), and within each group the order is not that of showing.
    const std::vector<TPageRef> expected{
        {false, amp_tags}, {false, amp_help}, {true, asp_restore}, {true, asp_cache}};
    EXPECT_EQ(shown.SaveOrder(), expected);
}

TEST(AdvancedSettingsPages, HubCodesChooseTheirPageAndListsCodesTheirToolTab) {
    // Several codes may share a page, and -1 means that the code belongs to none. 1261 lies
    // between two accepted codes and still gets -1, so codes in between must not be taken for
    // granted. IsAdvancedSettingsCommand has to agree with the page lookup on every row.
    const struct {
        std::uint16_t code;
        std::int32_t page;
    } cases[] = {{72, amp_index},     {2880, amp_index}, {1245, amp_text_dates},
                 {1265, amp_colours}, {1330, amp_lists}, {1460, amp_lists},
                 {2795, amp_lists},   {1790, amp_tags},  {4440, amp_advanced},
                 {5640, -1},          {561, -1},         {1261, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AdvancedPageForCommand(c.code), c.page) << c.code;
        EXPECT_EQ(IsAdvancedSettingsCommand(c.code), c.page >= 0) << c.code;
    }
    // Maps a tool number to its tab, the reverse of ListsTabTool: tool 0 is on tab 2, and tab 2
    // gives tool 0. A change to one needs the same change to the other.
    EXPECT_EQ(ListsToolTabFor(0), 2);
    EXPECT_EQ(ListsToolTabFor(1), 0);
    EXPECT_EQ(ListsToolTabFor(2), 1);
    EXPECT_EQ(ListsToolTabFor(5), -1);
}

TEST(AdvancedSettingsPages, TheScriptBarIsAWholePercentageOfAtLeastOne) {
    // 3 * 100 / 8 is 37.5, and the fraction is dropped, not rounded up.
    EXPECT_EQ(ScriptBarPosition(3, 8), 37);
    EXPECT_EQ(ScriptBarPosition(8, 8), 100);
    // 5 * 100 / 1 gives 500, so the result is not held to 100 when the position passes the total.
    EXPECT_EQ(ScriptBarPosition(5, 0), 500) << "of below 1 counts as 1";
    // The product 200,000,000,000 does not fit in 32 bits, so the multiplication needs a wider
    // type.
    EXPECT_EQ(ScriptBarPosition(2'000'000'000, 2'000'000'000), 100) << "no overflow";
}

// The base SetUp comes first, as the tests need its folder, and sharing is set up before the
// defaults are stored. Logging is process-wide and may still point into the test's folder, so
// TearDown ends it and clears the name before the base class finishes.
class AdvancedSettingsFiles : public TempFileFixture {
protected:
    AdvancedSettingsFiles() : TempFileFixture(u"advanced_settings") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
    }
    void TearDown() override {
        SetLogging(false);
        global_keeping_log = false;
        SetLogFilename(u"");
        TempFileFixture::TearDown();
    }
    // Returns a copy of the settings as they are now; a test must call it again after a change.
    TProxySettings Proxy() {
        TProxySettings proxy{};
        GetProxySettings(proxy);
        return proxy;
    }
};

TEST_F(AdvancedSettingsFiles, MatchingFilesAreDeletedKeepingBackupsAndCounted) {
    for (const char16_t* name :
         {u"Tindral customised.dat", u"Voxtal customised.dat", u"keep.dat", u"x.KNDontTellMeAgain"})
        Write(name, "data");
    // Two of the four names fit the pattern. The result counts the files dealt with, and each
    // leaves a backup with its extension replaced by .bak.
    EXPECT_EQ(DeleteMatchingFilesKeepingBackups(Path(u""), u"* customised.dat"), 2);
    EXPECT_FALSE(FileExists(Path(u"Tindral customised.dat")));
    EXPECT_TRUE(FileExists(Path(u"Tindral customised.bak")));
    EXPECT_TRUE(FileExists(Path(u"Voxtal customised.bak")));
    EXPECT_TRUE(FileExists(Path(u"keep.dat")));
    EXPECT_EQ(DeleteMatchingFilesKeepingBackups(Path(u""), u"*.KNDontTellMeAgain"), 1);
    EXPECT_FALSE(FileExists(Path(u"x.KNDontTellMeAgain")));
    // A second run finds nothing left, and no match gives 0.
    EXPECT_EQ(DeleteMatchingFilesKeepingBackups(Path(u""), u"*.KNDontTellMeAgain"), 0);
}

TEST_F(AdvancedSettingsFiles, FactoryDefaultsEmptyTheIniKeepingItsOldBytes) {
    Write(u"korvane.ini", "[Settings]\nx=1\n");
    // 5 stands for a user's own value; the check below works only as long as the default is
    // something else.
    SetTimeLinePlotBase(5);
    EXPECT_TRUE(RestoreFactoryDefaultSettings(Path(u"korvane.ini")));
    EXPECT_NE(GetTimeLinePlotBase(), 5);
    // The emptied ini keeps just the two bytes of the UTF-16 little-endian byte order mark, while
    // the old text moves on unchanged to korvane.bak.
    EXPECT_EQ(Read(u"korvane.ini"), std::string("\xFF\xFE"));
    EXPECT_EQ(Read(u"korvane.bak"), "[Settings]\nx=1\n");
}

TEST_F(AdvancedSettingsFiles, TheLogNameDefaultsToTheReadWriteFolder) {
    // The folder is used only when no name is stored; a stored name comes back as it is.
    EXPECT_EQ(HelpPageLogName(u"", u"/r"), u"/r/korvane_log.txt");
    EXPECT_EQ(HelpPageLogName(u"/x/l.txt", u"/r"), u"/x/l.txt");
}

TEST_F(AdvancedSettingsFiles, SwitchingTheLogOnMakesItsFolderAndAFolderThatCannotBeMadeSwitchesItOff) {
    const UnicodeString name = Path(u"logs/new/k.log");
    EXPECT_TRUE(SwitchRunLog(true, name));
    EXPECT_TRUE(DirectoryExists(Path(u"logs/new")));
    EXPECT_TRUE(GetLogging());
    EXPECT_TRUE(global_keeping_log);
    // The log name is held in two places, read by GetTheLogFilename and GetLogFilename, and
    // switching must keep both in step.
    EXPECT_EQ(UnicodeString(GetTheLogFilename()), name);
    EXPECT_EQ(GetLogFilename(), name);

    // A plain file in the place of a parent folder makes creating "plain/sub" fail. The log was
    // running from the first half of the test, so this also shows that a failed switch ends the
    // earlier log and clears both names instead of carrying on with the old file.
    Write(u"plain", "a file, not a folder");
    EXPECT_FALSE(SwitchRunLog(true, Path(u"plain/sub/k.log")));
    EXPECT_FALSE(GetLogging());
    EXPECT_FALSE(global_keeping_log);
    EXPECT_EQ(UnicodeString(GetTheLogFilename()), u"");
    EXPECT_EQ(GetLogFilename(), u"");
}

TEST_F(AdvancedSettingsFiles, OnlyASystemProxyWithServerAndPortReplacesTheStoredOne) {
    TProxySettings proxy{};
    SetFixedWideText(proxy.server, u"cachebox");
    SetFixedWideText(proxy.portnumber, u"3128");
    SetFixedWideText(proxy.username, u"u");
    SetFixedWideText(proxy.password, u"p");
    SetProxySettings(proxy);
    const std::string config = Utf16ToUtf8(Path(u"config"));
    // Points the configuration folder into the test's folder, so that TakeSystemProxy reads the
    // registry.ini written below and not the user's own.
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    std::filesystem::create_directories(config + "/korvane");
    // The order of the rows matters, because the stored proxy carries over from one to the next:
    // the two that must change nothing come before the one that replaces it. "proxybox 3128" has
    // no colon and so yields no port. From the list by protocol, the http entry is taken and the
    // ftp one passed over.
    const struct {
        const char* value; // nullptr: no value at all
        const char16_t* server;
        const char16_t* port;
    } cases[] = {{nullptr, u"cachebox", u"3128"},
                 {"proxybox 3128", u"cachebox", u"3128"},
                 {"http=proxybox:8080;ftp=x:21", u"proxybox", u"8080"}};
    for (const auto& c : cases) {
        std::string ini = "[\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings]\n";
        if (c.value != nullptr)
            ini += std::string("ProxyServer=") + c.value + "\n";
        Write(u"config/korvane/registry.ini", ini);
        TakeSystemProxy();
        const TProxySettings now = Proxy();
        EXPECT_EQ(FixedWideText(now.server), c.server) << (c.value ? c.value : "none");
        EXPECT_EQ(FixedWideText(now.portnumber), c.port) << (c.value ? c.value : "none");
        // Only server and port are replaced; the stored user name and password stay.
        EXPECT_EQ(FixedWideText(now.username), u"u");
        EXPECT_EQ(FixedWideText(now.password), u"p");
    }
}

TEST(AdvancedSettingsMenus, TheShortcutListOffersEveryNamedKeyWithEachModifierSetButNoBareCharacter) {
    const std::vector<UnicodeString> texts = AvailableShortcutTexts();
    ASSERT_EQ(texts.size(), 265u);
    const std::vector<UnicodeString> first{u"none", u"Ins", u"Del", u"F1", u"F2"};
    EXPECT_EQ(std::vector<UnicodeString>(texts.begin(), texts.begin() + 5), first);
    // Index 0 is "none" and 1 to 14 are the bare keys Ins, Del and F1 to F12, so the combinations
    // with modifiers begin at 15.
    EXPECT_EQ(texts[14], u"F12");
    EXPECT_EQ(texts[15], u"Ctrl+Ins");
    EXPECT_EQ(texts.back(), u"Shift+Ctrl+Alt+F12");
    // The shortest texts allowed are those like "F1". A bare "A" would have length 1 and fail
    // here, while "Ctrl+A" must be offered.
    for (const UnicodeString& text : texts)
        EXPECT_GE(text.size(), 2u) << Utf16ToUtf8(text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Ctrl+A"), texts.end());
}

TEST(AdvancedSettingsMenus, MovingAPopupItemExchangesItWithItsNeighbourWrappingAtTheEnds) {
    // With four items, moving item 0 up pairs it with 3, and moving 3 down pairs it with 0. A
    // single item is its own partner. A current index outside 0 to count - 1 gives -1, which
    // includes any index into an empty list.
    const struct {
        std::int32_t current, count;
        bool up;
        std::int32_t partner;
    } cases[] = {{0, 4, true, 3}, {3, 4, false, 0}, {2, 4, true, 1},   {1, 4, false, 2},
                 {0, 1, true, 0}, {0, 0, true, -1}, {4, 4, false, -1}, {-1, 4, true, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(PopupExchangePartner(c.current, c.count, c.up), c.partner)
            << c.current << " of " << c.count << (c.up ? " up" : " down");
}

TEST(AdvancedSettingsMenus, AMenuRowNamesItsParentMenu) {
    // The ampersand that marks the access key stays in the row's text, and without a parent the
    // caption stands alone.
    EXPECT_EQ(MenuItemRowCaption(u"&Open", true, u"File"), u"(File) &Open");
    EXPECT_EQ(MenuItemRowCaption(u"&Open", false, u""), u"&Open");
}

TEST(AdvancedSettingsKeyboard, ChangingADeadKeyEntryTakesTheFirstCharacterOfEachFilledField) {
    // The two blanks after the colon match the rows that the keyboard lists' test expects.
    EXPECT_EQ(DeadKeyRowFormat(), u"%s (%s):  %s then %s");
    char16_t dead = u'\u00B4', base = u'e', auxiliary = u'\u00E9';
    // The three characters are changed in place, and the fields follow in the opposite order: made
    // character, base, dead key. The returned sentence already uses the new values.
    EXPECT_EQ(ChangeDeadKeyCharacters(dead, base, auxiliary, u"\u00EA", u"e", u"^"),
              u"For \u00EA, press e then ^");
    EXPECT_EQ(dead, u'^');
    EXPECT_EQ(base, u'e');
    EXPECT_EQ(auxiliary, u'\u00EA');
    // Only the base field is filled, and of "ab" just the "a" is taken.
    ChangeDeadKeyCharacters(dead, base, auxiliary, u"", u"ab", u"");
    EXPECT_EQ(dead, u'^') << "an empty field keeps its character";
    EXPECT_EQ(base, u'a');
    EXPECT_EQ(auxiliary, u'\u00EA');
}

TEST(AdvancedSettingsCache, TheStoredProxyIsTrimmedCutToItsFieldsAndKeepsThePasswordAsTyped) {
    TProxySettings stored{};
    SetFixedWideText(stored.server, u"old");
    // Server and user name lose their outer blanks, but the password keeps them, since a blank can
    // be part of it. The port arrives as a number and is stored as text.
    TProxySettings proxy = ProxyFromPage(stored, u" p2 ", 8080, u" me ", u" pw ");
    EXPECT_EQ(FixedWideText(proxy.server), u"p2");
    EXPECT_EQ(FixedWideText(proxy.portnumber), u"8080");
    EXPECT_EQ(FixedWideText(proxy.username), u"me");
    EXPECT_EQ(FixedWideText(proxy.password), u" pw ");
    // 300 characters are cut to the 260 that the server field holds.
    proxy = ProxyFromPage(stored, UnicodeString(300, u's'), 1, u"", u"");
    EXPECT_EQ(FixedWideText(proxy.server).size(), 260u);

    // Text that is not wholly a number shows as 0; "80x" is not read as 80.
    const struct {
        const char16_t* stored;
        std::int32_t shown;
    } ports[] = {{u"3128", 3128}, {u"abc", 0}, {u"", 0}, {u"80x", 0}};
    for (const auto& p : ports)
        EXPECT_EQ(ProxyPortShown(p.stored), p.shown) << Utf16ToUtf8(p.stored);
}

TEST(AdvancedSettingsClipboard, TheFourBoxesAreBytesOneZeroThreeAndTwoAndTheSpareBytesStay) {
    TKNClipboardSettings settings{};
    // Distinct non-zero values in the spare bytes make any write beyond the four boxes show up.
    for (std::size_t i = 0; i < sizeof(settings.spare); ++i)
        settings.spare[i] = static_cast<std::uint8_t>(i + 1);
    // The boxes come in the order picture, editable text, number column, heading row, but are
    // stored in bytes 1, 0, 3 and 2. Setting the picture first and clearing it in the next call
    // shows that an unticked box writes 0 and does not merely leave its byte alone.
    SetClipboardBoxes(settings, {true, false, false, false});
    EXPECT_EQ(settings.include_picture, 1);
    SetClipboardBoxes(settings, {false, true, true, false});
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&settings);
    EXPECT_EQ(bytes[1], 0) << "picture";
    EXPECT_EQ(bytes[0], 1) << "editable text";
    EXPECT_EQ(bytes[3], 1) << "number column";
    EXPECT_EQ(bytes[2], 0) << "heading row";
    // The spare bytes start at offset 4 with the value 1, so offset i holds i - 3, up to 20 at
    // offset 23.
    for (std::size_t i = 4; i < 24; ++i)
        EXPECT_EQ(bytes[i], i - 3) << i;
    EXPECT_EQ(ClipboardSettingsBoxesOf(settings), (std::array<bool, 4>{false, true, true, false}));
}

TEST(AdvancedSettingsTextConversion, TheOptionByteHoldsOneBitPerBox) {
    // The second argument is a bit number: 4 is binary 100, so only bit 2 is set, and 3 is binary
    // 11, bits 0 and 1.
    EXPECT_TRUE(ConvertOptionSet(4, 2));
    EXPECT_FALSE(ConvertOptionSet(4, 0));
    EXPECT_FALSE(ConvertOptionSet(4, 1));
    EXPECT_TRUE(ConvertOptionSet(3, 0) && ConvertOptionSet(3, 1));
    EXPECT_FALSE(ConvertOptionSet(3, 2));
    // The single box is bit 0 and the list goes on from bit 1: 1 + 2 + 4 makes 7, and the last box
    // of {false, true} alone makes 4. Nine list items would reach bit 9, and those past bit 7 are
    // dropped.
    EXPECT_EQ(ConvertOptionsFromBoxes(true, {true, true}), 7);
    EXPECT_EQ(ConvertOptionsFromBoxes(false, {false, true}), 4);
    EXPECT_EQ(ConvertOptionsFromBoxes(true, std::vector<bool>(9, true)), 0xFF) << "no item past bit 7";
}

TEST(AdvancedSettingsTextConversion, ColoursInDetailNameNineColoursOfTheStyle) {
    const TTMSStyleNumber style = 3;
    const auto rows = ColoursInDetailRows(style);
    const char16_t* names[] = {u"background",          u"text",           u"selected text",
                               u"selected background", u"scroll light",   u"scroll dark",
                               u"scroll text",         u"gradient light", u"gradient dark"};
    // The loop is bounded by the rows, so names must have an entry for each row if rows are added.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].text, names[i]) << i;
    EXPECT_EQ(rows[0].colour, GetABaseTMSBackgroundColour(style));
    EXPECT_EQ(rows[5].colour, rows[0].colour) << "scroll dark shows the base background";
    EXPECT_EQ(rows[6].colour, GetABaseTMSScrollDarkBackgroundColour(style));
    EXPECT_EQ(rows[2].colour, GetABaseTMSHighlightedTextColour(style));
}

TEST(AdvancedSettingsCharacters, TheGridStartsAtTheBlockButNeverBelowThirtyTwo) {
    // The grid has eight columns. The first block starts at 32 and not at 0, leaving 127 - 32 + 1
    // = 96 characters in 12 rows; 0x370 to 0x3FF is 144 characters in 18 rows.
    const struct {
        std::int32_t first, last;
        std::uint32_t start;
        std::int32_t rows;
    } blocks[] = {{0x0000, 0x007F, 32, 12}, {0x0370, 0x03FF, 0x370, 18}, {0x10000, 0x1007F, 0x10000, 16}};
    for (const auto& b : blocks) {
        EXPECT_EQ(CharacterGridStart(b.first), b.start) << b.first;
        EXPECT_EQ(CharacterGridRows(CharacterGridStart(b.first), b.last), b.rows) << b.first;
    }
    // Column comes before row: 0x370 + 8 * 8 + 1 is 0x3B1.
    EXPECT_EQ(CharacterGridCodePoint(1, 8, 0x370), 0x3B1u);
    EXPECT_EQ(CharacterGridCellText(0x3B1), u"\u03B1");
    EXPECT_EQ(CharacterGridCellText(0x10000), u"??");
    EXPECT_EQ(CharacterLabelText(0x3B1, u"English", u"GREEK SMALL LETTER ALPHA"),
              u"03B1 (English): GREEK SMALL LETTER ALPHA");
    EXPECT_EQ(CharacterLabelText(0x1D400, u"English", u"X"), u"1D400 (English): X");
    // A code point without a name gets no label at all. Otherwise the code is padded to at least
    // four hexadecimal digits, so 3B1 reads 03B1 while 1D400 keeps its five.
    EXPECT_EQ(CharacterLabelText(0x378, u"English", u""), u"");
}

TEST(AdvancedSettingsColours, BandsShowTheirProbePercentageAndTheRulerDividesTheRow) {
    const std::int32_t probes[] = {10, 40, 80, 90};
    for (std::int32_t band = 0; band < 4; ++band)
        EXPECT_EQ(PercentBandProbe(band), probes[band]) << band;
    TRulerGeometry ruler = RulerPreviewGeometry(300, 4);
    // 300 / 4 puts a line at every 75, with none at either edge; the margins stand 3 in from each
    // side.
    EXPECT_EQ(ruler.divisions, (std::vector<std::int32_t>{75, 150, 225}));
    EXPECT_EQ(ruler.left_margin, 3);
    EXPECT_EQ(ruler.right_margin, 297);
    EXPECT_EQ(TRulerGeometry::kMarginWidth, 2);
    // A division count of 0 is raised to 2, which leaves one line in the middle.
    EXPECT_EQ(RulerPreviewGeometry(300, 0).divisions, (std::vector<std::int32_t>{150}))
        << "at least two parts";
}

// "Tags && Markup" and "Lists"

TEST(AdvancedTagsSummary, TheSummaryJoinsThePartsInForceEndingWithTheTagTreatment) {
    struct Case {
        TTagSettingsInForce settings;
        const char16_t* summary;
    };
    TTagSettingsInForce nothing;
    TTagSettingsInForce header = nothing;
    header.end_of_header = u"</head>";
    header.ignore_tags = u"<*>";
    header.cut_start = 3;
    TTagSettingsInForce tags = nothing;
    tags.tags_wanted = 12;
    tags.tindral_tag_treatment = 1;
    tags.devodore_tag_treatment = 1;
    // Built on the header case, so its summary repeats those parts with the new ones set between
    // them: the order is fixed by the summary, not by which setting was made first. The counts of
    // tags don't affect the treatment, which still reads "no tags" as both treatment fields are
    // unset.
    TTagSettingsInForce all = header;
    all.custom_set = u"Web";
    all.tags_exclude_wanted = 2;
    all.tags_translate_wanted = 4;
    all.selecting_between = true;
    all.selecting_within = true;
    const Case cases[] = {
        {nothing, u"tag treatment: no tags"},
        {header, u"end of text header=</head>, tags to ignore=<*>, Cut first 3 characters at start of EVERY "
                 u"line, tag treatment: no tags"},
        {tags, u"12 tagfile tags, tag treatment: zudedevance: tagfile tags; devodores: tags included"},
        {all,
         u"Tag Set= Web, end of text header=</head>, tags to ignore=<*>, 2 exclude-tags, 4 tags to "
         u"translate, filtering texts, parts of texts, Cut first 3 characters at start of EVERY line, tag "
         u"treatment: no tags"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagSummaryText(c.settings), c.summary) << Utf16ToUtf8(c.summary);
}

TEST(AdvancedTagsSummary, AButtonIsHighlightedExactlyWhenItsSettingIsInForce) {
    TTagSettingsInForce s;
    TTagButtonHighlights lit = TagButtonHighlights(s);
    EXPECT_FALSE(lit.document_header || lit.only_if_containing || lit.only_part_of_file || lit.tags_include ||
                 lit.tags_exclude || lit.custom_settings || lit.entities_translate || lit.markup_to_ignore);
    s.end_of_header = u"</front>";
    s.cut_start = 5;
    s.ignore_tags = u"<*>";
    s.custom_set = u"Web";
    s.tags_exclude_wanted = 1;
    lit = TagButtonHighlights(s);
    EXPECT_TRUE(lit.document_header);
    EXPECT_TRUE(lit.only_part_of_file) << "a cut-start alone is a part of the file";
    EXPECT_TRUE(lit.markup_to_ignore);
    EXPECT_TRUE(lit.custom_settings);
    EXPECT_TRUE(lit.tags_exclude);
    // These two settings were left alone, so their buttons must stay dark while others are lit.
    EXPECT_FALSE(lit.tags_include);
    EXPECT_FALSE(lit.only_if_containing);
}

TEST_F(AdvancedSettingsFiles, AListButtonShowsTheCountOfTheLoadedListOrLoad) {
    EXPECT_EQ(ListsTabTool(0), 1);
    EXPECT_EQ(ListsTabTool(1), 2);
    EXPECT_EQ(ListsTabTool(2), 0);
    EXPECT_EQ(ListsTabTool(3), -1);
    // Loaded lists outlast a test, so this one is cleared before the first check and again at the
    // end.
    ClearOne(2, 2);
    EXPECT_EQ(ListButtonCaption(2, 2), u"Load");
    std::string words;
    for (int i = 0; i < 25; ++i)
        words += "word" + std::to_string(i) + "\r\n";
    Write(u"stop.txt", words);
    // Keeps the highest count reported, so the check does not depend on how often or in what steps
    // the counts arrive.
    std::int32_t reported = 0;
    ASSERT_TRUE(LoadListFile(2, 2, Path(u"stop.txt"), StoredListCaseSensitivity(2, 2),
                             [&](std::int32_t n) { reported = std::max(reported, n); }));
    EXPECT_EQ(ListButtonCaption(2, 2), u"(25) Clear");
    EXPECT_GT(reported, 0) << "the lemmatiser's counts reach the caller";
    EXPECT_EQ(ListButtonCaption(1, 2), u"Load") << "another tool's list";
    // A missing file gives false, and an empty callback is accepted.
    EXPECT_FALSE(LoadListFile(2, 2, Path(u"missing.txt"), 0, {}));
    ClearOne(2, 2);
}

} // namespace
} // namespace kn
