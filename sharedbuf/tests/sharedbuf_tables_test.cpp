/*
 * Checks the tables of the shared record: entries chosen by tool, rule number or menu tag. Most
 * tests store a value through a setter and compare the raw bytes with an offset worked out from
 * the table's start and entry size, so the layout is fixed along with the behaviour. Others cover
 * indexes outside a table, names that are too long, and setters whose result does not follow the
 * usual rule of reporting a change. The last test maps a block too small for the record and
 * expects neutral answers and no writes.
 */
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace kn::test_support {
namespace {

using Tables = RecordFixture;

// Tells whether the offsets all lie from `from` up to but not including `from + n`. An empty list
// gives false, so a setter that changed nothing fails the check. With 8890 and 18, offset 8907
// passes and 8908 does not.
bool AllWithin(const std::vector<int32_t>& offsets, int32_t from, int32_t n) {
    for (int32_t offset : offsets)
        if (offset < from || offset >= from + n)
            return false;
    return !offsets.empty();
}

TEST_F(Tables, ListSettingsLieAtTheirToolsEntriesAndOnlyToolsZeroToThreeHaveThem) {
    TMatchListSettingsRec match{};
    match.action = delete_matches;
    match.template_[0] = u'x';
    const Bytes before = Snapshot();
    // Tool 4 is the first one past the table, so it is refused and nothing is written.
    EXPECT_FALSE(SetMatchListSettings(4, match));
    EXPECT_EQ(Snapshot(), before);

    // The bytes run from 1 to 106, all different and none zero, so an entry read one byte too
    // early or too late cannot match.
    Bytes pattern(106);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i + 1);
    // Tool 3's entry: the table starts at 3748 and an entry takes 106 bytes, so 3748 + 3 * 106 =
    // 4066.
    Put(4066, pattern);
    TMatchListSettingsRec got{};
    GetMatchListSettings(3, got);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(&got), reinterpret_cast<uint8_t*>(&got) + 106), pattern);

    const Bytes clean = Snapshot();
    EXPECT_TRUE(SetLemmaMatchStopFilename(2, 1, u"/l/m.txt"));
    const std::vector<int32_t> changed = Changed(clean, Snapshot());
    // Tool 2, file 1 lies at 4192 + 2 * 2088 + 522 = 8890. The name has 8 units and a null, 9 * 2
    // = 18 bytes, so nothing behind it may change.
    EXPECT_TRUE(AllWithin(changed, 8890, 18));
    EXPECT_EQ(changed.front(), 8890);
    EXPECT_EQ(TextAt(8890, 9), std::u16string(u"/l/m.txt\0", 9));
    EXPECT_EQ(std::u16string(GetLemmaMatchStopFilename(2, 1)), u"/l/m.txt");
    EXPECT_FALSE(SetLemmaMatchStopFilename(2, 1, u"/l/m.txt"));
}

TEST_F(Tables, SelectionRulesAreNumberedFromOne) {
    Bytes pattern(496);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i * 7 + 3);
    // Rule 28 is the last one and lies 27 entries after the first: 72176 + 27 * 496 = 85568.
    // Counting from zero would put it one entry too far.
    Put(85568, pattern);
    TSelectTextFile_RecW rule{};
    GetTextSelectWithinContext(28, rule);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(&rule), reinterpret_cast<uint8_t*>(&rule) + 496), pattern);

    rule = {};
    rule.length_of_seek = 5;
    const Bytes before = Snapshot();
    EXPECT_TRUE(SetTextSelectBetweenContext(1, rule));
    // Rule 1 sits at the very start of its table, so the one changed byte is the low byte of
    // length_of_seek, 488 bytes in.
    EXPECT_EQ(Changed(before, Snapshot()), std::vector<int32_t>{58288 + 488});
    EXPECT_FALSE(SetTextSelectBetweenContext(1, rule));
}

TEST_F(Tables, IndexesOutsideTheirArraysTouchNothingAndGiveNeutralValues) {
    // Every byte set, so a read of any field would show.
    std::memset(At(0), 0xAB, sharedbuf::kRecordSize);
    const Bytes before = Snapshot();
    TSelectTextFile_RecW rule{};
    for (int16_t n : {int16_t(0), int16_t(29), int16_t(-1)}) {
        // The structure is filled with 0x11 so that the zero below must come from the getter. A
        // getter that simply returned on a bad number would leave 0x11 behind.
        std::memset(static_cast<void*>(&rule), 0x11, sizeof rule);
        GetTextSelectBetweenContext(n, rule);
        EXPECT_EQ(rule.length_of_seek, 0) << n;
        EXPECT_FALSE(SetTextSelectWithinContext(n, rule)) << n;
    }
    TFilenameWideStringAndInteger chosen{};
    std::memset(static_cast<void*>(&chosen), 0x11, sizeof chosen);
    GetChosenTextFiles(12, chosen);
    EXPECT_EQ(Bytes(reinterpret_cast<uint8_t*>(&chosen), reinterpret_cast<uint8_t*>(&chosen) + 528),
              Bytes(528, 0));

    // Many of these indexes are the first one past their table, such as 40 for the default folders
    // or 225 for the menu tags, where a limit that is off by one would show.
    const std::function<bool()> refused_setters[] = {
        [] { return SetDefaultFolder(40, u"/x"); },
        [] { return SetLastOpenedFolder(10, u"/x"); },
        [] { return SetChosenTextFiles(10, u"/x", 1); },
        [] { return SetLemmaMatchStopFilename(4, 0, u"/x"); },
        [] { return SetLemmaMatchStopFilename(0, 4, u"/x"); },
        [] { return SetLemmaMatchStopWanted(0, 4, false); },
        [] { return SetKeyPressMode(18, typing_in); },
        [] { return SetOutputResultsCase(3, upper_case_output); },
        [] { return SetWizardStartsAutomatically(3, false); },
        [] { return SetFastMinimalProcessing(false, 4); },
        [] { return SetSettingsAlteredByTool(5, false); },
        [] { return SetStopListSettings(4, TStoplistSettingsRec{}); },
        [] { return SetDefaultColumnVisible(11, 0, false); },
        [] { return SetDefaultColumnVisible(0, 21, false); },
        [] { return SetMenuItemChecked(225, false); },
        [] { return SetMenuItemChecked(-1, false); },
        [] { return SetPopupMenuTagInUse(300, false); },
        [] { return SetMenuShortcut(225, true, 0); },
        [] { return SetLastUsedFile(3, u"/x"); },
    };
    // The setters are lambdas without names, so a failure reports the position in the list,
    // counted from 0.
    for (size_t i = 0; i < std::size(refused_setters); ++i)
        EXPECT_FALSE(refused_setters[i]()) << "setter " << i;
    EXPECT_EQ(Snapshot(), before);

    EXPECT_EQ(std::u16string(GetDefaultFolder(40)), u"");
    // The neutral value differs by getter: these three return a null pointer, where
    // GetDefaultFolder returns an empty string. A caller must test for null before building a
    // string from them.
    EXPECT_EQ(GetLastMainToolFileName(10), nullptr);
    EXPECT_EQ(GetLastOpenedFolder(10), nullptr);
    EXPECT_EQ(GetLastUsedFile(3), nullptr);
    EXPECT_EQ(GetOutputResultsCase(3), 0);
    EXPECT_FALSE(GetSettingsAlteredByTool(5));
    EXPECT_EQ(GetMenuShortcut(300, true), 0);
    EXPECT_FALSE(GetMenuItemChecked(225));
    // A column outside the table counts as visible, unlike the menu getters above, which answer 0
    // or false.
    EXPECT_TRUE(GetDefaultColumnVisible(11, 0));
    EXPECT_TRUE(GetDefaultColumnVisible(0, 21));
}

TEST_F(Tables, ToolIndexesAreMaskedToSevenBits) {
    // 0x80 + 5 is 133, and its low seven bits are 5, so the value lands in tool 5's entry instead
    // of being refused.
    EXPECT_TRUE(SetKeyPressMode(0x80 + 5, editing_data));
    EXPECT_EQ(GetKeypressMode(5), editing_data);
    EXPECT_EQ(*At(12740 + 5), editing_data);
}

TEST_F(Tables, CurrentShortcutsComeBackFromTheDefaultTable) {
    EXPECT_TRUE(SetMenuShortcut(32, true, 0x6077));
    // The current shortcut is changed away from its default, so the copy back has something to
    // undo.
    EXPECT_TRUE(SetMenuShortcut(32, false, 0x4046));
    EXPECT_FALSE(SetMenuShortcut(32, false, 0x4046));
    EXPECT_EQ(GetMenuShortcut(32, false), 0x4046);
    SetMenuCurrentShortcutsToDefaultValues();
    EXPECT_EQ(GetMenuShortcut(32, false), 0x6077);
    // Entries take two bytes with the low one first: tag 32 lies at 54970 + 32 * 2, and 0x6077 is
    // stored as 77 60.
    EXPECT_EQ(Read(54970 + 64, 2), (Bytes{0x77, 0x60}));
    TMenu_tag_Shortcuts current{};
    GetMenuCurrentShortcuts(current);
    EXPECT_EQ(current[32], 0x6077);
}

TEST_F(Tables, ACheckMarkThatChangesAltersTheMenu) {
    // The mark is already off in the zeroed record, so this is no change and must not flag the
    // menu as altered.
    EXPECT_FALSE(SetMenuItemChecked(10, false));
    EXPECT_FALSE(GetMenuAltered());
    EXPECT_TRUE(SetMenuItemChecked(10, true));
    EXPECT_TRUE(GetMenuAltered());
    EXPECT_EQ(*At(56095 + 10), 1);
    TMenu_tag_Booleans checked{};
    GetAllMenuCheckStates(checked);
    EXPECT_EQ(checked[10], 1);

    // The flag is lowered first so that the next check is about the popup table alone: a change
    // there does not raise it.
    SetMenuAltered(false);
    EXPECT_TRUE(SetPopupMenuTagInUse(10, true));
    EXPECT_FALSE(GetMenuAltered());
    ClearPopupMenuTagsInUse();
    EXPECT_FALSE(GetPopupMenuTagInUse(10));
}

TEST_F(Tables, LastResultFilesGoWhereTheirExtensionSays) {
    const struct {
        const char16_t* name;
        int32_t field;
        std::function<const char16_t*()> read;
    } cases[] = {
        {u"/w/a.tokens", 38992, [] { return GetLastUsedFile(23); }},
        {u"/w/a.kdb", 39514, [] { return GetLastUsedFile(2); }},
        {u"/w/b.tdr", 12832 + 522, [] { return GetLastMainToolFileName(1); }},
        {u"/w/c.lst", 12832, [] { return GetLastMainToolFileName(0); }},
    };
    // A name goes to a field chosen by its extension: two kinds have fields of their own, and the
    // others go to the entry of the tool that owns the extension. A field takes 522 bytes, so tool
    // 1 follows tool 0 at 12832 + 522.
    for (const auto& c : cases) {
        const Bytes before = Snapshot();
        EXPECT_TRUE(SetLastMainToolFileName(c.name));
        EXPECT_TRUE(AllWithin(Changed(before, Snapshot()), c.field, 522)) << Utf16ToUtf8(c.name);
        EXPECT_EQ(std::u16string(c.read()), c.name);
        // Stored again without comparing.
        EXPECT_TRUE(SetLastMainToolFileName(c.name));
    }
    // An extension no tool below 10 owns changes nothing, yet reports true.
    const Bytes before = Snapshot();
    // True therefore does not mean that the name was stored.
    EXPECT_TRUE(SetLastMainToolFileName(u"/w/d.unknown"));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(Tables, ChosenTextsChangeWithTheirNameOrTheirCount) {
    EXPECT_TRUE(SetChosenTextFiles(3, u"/t/n.chosen_texts", 5));
    EXPECT_FALSE(SetChosenTextFiles(3, u"/t/n.chosen_texts", 5));
    // The same name with another count is a change, and so is another name with the same count.
    // The two are compared together.
    EXPECT_TRUE(SetChosenTextFiles(3, u"/t/n.chosen_texts", 6));
    EXPECT_TRUE(SetChosenTextFiles(3, u"/t/m.chosen_texts", 6));
    TFilenameWideStringAndInteger chosen{};
    GetChosenTextFiles(3, chosen);
    EXPECT_EQ(std::u16string(chosen.filename), u"/t/m.chosen_texts");
    EXPECT_EQ(chosen.filecount, 6);
    int32_t stored = 0;
    // An entry is 528 bytes long, with the name in the first 524 and the count behind it, so entry
    // 3's count is at 32668 + 1584 + 524 = 34776.
    std::memcpy(&stored, At(32668 + 3 * 528 + 524), 4);
    EXPECT_EQ(stored, 6);
}

TEST_F(Tables, NamesThatDoNotFitEmptyTheirFieldInsteadOfBeingCut) {
    // The name is 300 units long, while a field of 522 bytes holds 261 units including the null.
    const std::u16string long_name = u"/" + std::u16string(299, u'n');
    const struct {
        const char* setter;
        std::function<bool(const char16_t*)> set;
        int32_t field;
    } cases[] = {
        {"SetLemmaMatchStopFilename", [](const char16_t* n) { return SetLemmaMatchStopFilename(1, 2, n); },
         4192 + 2088 + 1044},
        {"SetDefaultFolder", [](const char16_t* n) { return SetDefaultFolder(17, n); }, 23272 + 17 * 522},
        {"SetLastOpenedFolder", [](const char16_t* n) { return SetLastOpenedFolder(9, n); }, 18052 + 9 * 522},
        {"SetChosenTextFiles", [](const char16_t* n) { return SetChosenTextFiles(9, n, 4); },
         32668 + 9 * 528},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.set(u"/short/name")) << c.setter;
        // A short name was stored just before, so emptying the field is a change and gives true.
        // The same call again finds it already empty and gives false.
        EXPECT_TRUE(c.set(long_name.c_str())) << c.setter;
        // The whole field is compared, so nothing of the short name may remain behind the first
        // null.
        EXPECT_EQ(Read(c.field, 522), Bytes(522, 0)) << c.setter;
        EXPECT_FALSE(c.set(long_name.c_str())) << c.setter << " on an empty field";
    }
}

TEST_F(Tables, FoldersAreStoredNormalised) {
    EXPECT_TRUE(SetDefaultFolder(12, u"/data/texts/"));
    EXPECT_EQ(std::u16string(GetDefaultFolder(12)), u"/data/texts");
    EXPECT_FALSE(SetDefaultFolder(12, u"/data/texts"));
    // Doubled slashes, ".." steps and the slash at the end are all resolved before storing, so
    // different spellings of a folder end up as the same text.
    EXPECT_TRUE(SetLastOpenedFolder(9, u"/data//more/../texts/"));
    EXPECT_EQ(std::u16string(GetLastOpenedFolder(9)), u"/data/texts");
}

TEST_F(Tables, PerToolFlagsFollowTheirOwnRules) {
    EXPECT_TRUE(SetUseUserFilter(true, 2));
    // Repeating the value still gives true here, whereas SetMatchListBasis below reports false for
    // a repeat.
    EXPECT_TRUE(SetUseUserFilter(true, 2));
    EXPECT_TRUE(GetUseUserFilter(2));
    SetNewChoiceOfTextFiles(3, true);
    EXPECT_TRUE(GetNewChoiceOfTextFiles(3));
    EXPECT_TRUE(SetFastMinimalProcessing(true, 3));
    EXPECT_TRUE(GetFastMinimalProcessing(3));
    EXPECT_TRUE(SetSettingsAlteredByTool(4, true));
    EXPECT_EQ(*At(12588 + 4), 1);
    EXPECT_TRUE(SetMatchListBasis(1, template_based));
    EXPECT_FALSE(SetMatchListBasis(1, template_based));
    EXPECT_EQ(*At(3748 + 106), template_based);
    EXPECT_TRUE(SetDefaultColumnVisible(10, 20, true));
    // The table has 21 columns to a row, so row 10, column 20 is byte 10 * 21 + 20 = 230.
    EXPECT_EQ(*At(53660 + 230), 1);
    EXPECT_TRUE(SetLemmaMatchStopWanted(3, 3, true));
    // There are 4 flags to a tool, so tool 3, flag 3 is byte 3 * 4 + 3 = 15.
    EXPECT_EQ(*At(12544 + 15), 1);
}

using WithoutRecord = PeerFixture;

TEST_F(WithoutRecord, TablesRecordsColoursAndDefaultsAreNeutralAndWriteNothing) {
    SharedMemory small;
    // The block must exist before the sharing is set up, so that the setup meets one of 64 bytes,
    // far too small for the record.
    ASSERT_TRUE(small.Open(kSharedbufBlock, 64));
    // The pattern is not zero, so the final check also notices a stray write of zeros.
    std::memset(small.Data(), 0x5A, small.Size());
    testing::internal::CaptureStderr();
    SetupSharedbufSharing();
    testing::internal::GetCapturedStderr();

    // These two return nothing, so the pattern check at the end is the proof that they wrote
    // nothing.
    SetAllDefaults();
    SetAllFoldersToDefault();
    EXPECT_FALSE(ResetToDefaultColours(7));
    EXPECT_FALSE(SetLastMainToolFileName(u"/w/b.tdr"));
    EXPECT_FALSE(SetLastUsedFile(23, u"/w/a.tokens"));
    EXPECT_FALSE(SetUseUserFilter(true, 1));
    EXPECT_FALSE(SetMenuItemChecked(10, true));
    EXPECT_FALSE(SetChosenTextFiles(1, u"/t/n", 1));
    EXPECT_FALSE(SetDefaultFolder(1, u"/x"));
    TText_segment_rec marker{};
    EXPECT_FALSE(SetStandardTextMarkers(15, marker));
    EXPECT_FALSE(SetWordHandling4Colour(0, wh_normal_text, tct_text, 5));
    EXPECT_FALSE(SetPercentColourRanges({1, 2, 3, 4}));
    EXPECT_FALSE(SetTextSettingsMaxTexts(0));

    EXPECT_EQ(std::u16string(GetDefaultFolder(1)), u"");
    // Tool 1 is a valid index, so the answer is an empty string here, not the null pointer that an
    // index outside the table gives.
    EXPECT_EQ(std::u16string(GetLastMainToolFileName(1)), u"");
    EXPECT_EQ(GetAPercentageColour(90), 0);
    EXPECT_EQ(GetMenuShortcut(32, false), 0);
    TTextsett_rec32 text;
    std::memset(static_cast<void*>(&text), 0x11, sizeof text);
    // Without a record the getter must still overwrite the caller's structure, so the 0x11 bytes
    // have to become zeros.
    GetTextSettings(text);
    EXPECT_EQ(text.max_texts, 0);
    EXPECT_TRUE(std::all_of(small.Data(), small.Data() + small.Size(), [](uint8_t b) { return b == 0x5A; }));
}

} // namespace
} // namespace kn::test_support
