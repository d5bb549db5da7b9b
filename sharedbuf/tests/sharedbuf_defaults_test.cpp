/*
 * Checks what SetAllDefaults leaves in the shared settings record. The fixture first fills the
 * record with a non-zero pattern and then runs SetAllDefaults, so a field that the defaults skip
 * shows the pattern instead of the expected value. The tests read the result back through the
 * getters, and through raw bytes in a few places. The last test leaves the fixture's record alone
 * and runs three peer processes, which signal files keep in a fixed order, to show which of them
 * fills the defaults.
 */
#include "platform/rtl/shortcut.h"
#include "platform/win/temp_path.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <gtest/gtest.h>

namespace kn::test_support {
namespace {

// Replaces the system's source of the temporary path with one that reports an empty path.
UnicodeString NoTempPath() {
    return {};
}

// The record after SetAllDefaults, with the documents folder under this
// test's temporary folder.
class Defaults : public RecordFixture {
protected:
    // The variable is set in the constructor because SetUp already computes the default folders,
    // and those depend on it.
    Defaults() : documents_("XDG_DOCUMENTS_DIR", TempFolder() + "/docs") {}
    void SetUp() override {
        // The base class must come first: it maps the record that At(0) points into, and its
        // zeroing would otherwise wipe the pattern.
        RecordFixture::SetUp();
        // Values that the defaults must clear.
        std::memset(At(0), 0x5A, sharedbuf::kRecordSize);
        SetAllDefaults();
    }
    void TearDown() override {
        // The source is a setting of the whole process, so it is reset here even though one test
        // alone replaces it. Otherwise NoTempPath would still be in force for later tests.
        SetSystemTempPathSource(nullptr);
        RecordFixture::TearDown();
    }

    // The test runs in an instance of its own, which has its own folder.
    static UnicodeString D() { return Utf8ToUtf16(TempFolder() + "/docs/kvane8-" + InstanceName()); }

    ScopedEnv documents_;
};

TEST_F(Defaults, ClearTheWindowsAndSetTheScalars) {
    EXPECT_EQ(GetShellWnd(), 0u);
    EXPECT_EQ(GetProgressWnd(), 0u);
    EXPECT_EQ(GetActiveMainToolWindow(12), 0u);
    EXPECT_EQ(GetKeypressMode(1), setting_categories);
    EXPECT_EQ(GetKeypressMode(2), typing_in);
    EXPECT_EQ(GetDevodoreIndexHighFreqNum(), 500);
    EXPECT_EQ(GetRandomRange(), 3);
    EXPECT_EQ(GetStringLoadingSafetyLimit(), 5000);
    EXPECT_EQ(GetAutoSaveMinutes(), 10);
    EXPECT_EQ(GetCallingTool(), tt_shell);
    EXPECT_EQ(GetCurrentList(), lt_none_in_use);
    EXPECT_EQ(GetBaseHeadingsWidth(1), 5);
    EXPECT_EQ(GetBaseHeadingsWidth(0), 2);
    EXPECT_EQ(std::u16string(GetDevoDoreClusterTag()), u"<mwu>");
    EXPECT_EQ(std::u16string(GetDefaultTextSpecs()), u"*.*");
    // Raw bytes are compared here. The fill would have left 0x5A in both, so the zeros were
    // written by the defaults.
    EXPECT_EQ(Read(87030, 2), (Bytes{0, 0}));
    EXPECT_EQ(GetAPercentageColour(90), 128);
    EXPECT_EQ(GetPrefixFname(), u"");
}

TEST_F(Defaults, FillTheSettingsRecords) {
    TDevodore_settings_rec words{};
    GetDevodoreSettings(words);
    EXPECT_EQ(words.tokenlimit, 1000);
    EXPECT_EQ(words.maximumWordLength, 49);
    EXPECT_EQ(words.maximumWordFrequency, 100000000);
    TConcSettingsRec32 conc;
    GetConcSaveRec(conc);
    // This limit is one below the largest int32_t, while max_texts further down is the largest
    // itself, 2147483647. The two are not interchangeable.
    EXPECT_EQ(conc.entries_wanted_per_sw, 2147483646);
    EXPECT_EQ(conc.avoid_hits_within_X_words, -1);
    EXPECT_EQ(conc.SW_padded, 1);
    // Check marks live in a menu table outside the settings records, so the defaults have to fill
    // both.
    EXPECT_TRUE(GetMenuItemChecked(87));
    TKN_zuruvizo_settings_type32 kw;
    GetZuruvizoSettings(true, kw);
    EXPECT_EQ(kw.max_wanted, 500);
    EXPECT_FLOAT_EQ(kw.min_LL_P_value, 0.1f);
    TTextsett_rec32 text;
    GetTextSettings(text);
    EXPECT_EQ(text.max_texts, 2147483647);
    EXPECT_EQ(std::u16string(text.language_info.new_win_font.fontname), u"Segoe UI");
    EXPECT_EQ(text.language_info.dos_codepage, 477);
    EXPECT_EQ(text.ignore_tags[0], u'<');
    EXPECT_EQ(text.ignore_tags[6], u'>');
    // Slot 1 belongs to marker number 15, because SetStandardTextMarkers counts its slots from
    // number 14.
    EXPECT_EQ(std::u16string(text.standard_markers[1].marker), u"auto");
    TDevodore_index_settings_rec index;
    GetDevodoreIndexSettings(index);
    EXPECT_FLOAT_EQ(index.relation_settings.minima[RelatStat_T_Score], 2.0f);
    EXPECT_FLOAT_EQ(index.relation_settings.minima[RelatStat_Dice], 999.0f);
}

TEST_F(Defaults, SetMediaExtensionsAndTheClipboard) {
    TMediaParseRec media;
    GetMediaMarkers(media);
    const char16_t* expected[] = {u".mp4", u".mp3", u".wav", u".avi", u"", u""};
    // The extensions lie in one flat array with 11 units to a slot, so slot 2 starts at unit 22.
    // Each comparison reads up to a null, so the two unused slots must really have been emptied.
    for (size_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(std::u16string(media.filename_extensions + slot * 11), expected[slot]) << slot;
    EXPECT_EQ(media.default_duration, 10);
    EXPECT_EQ(Read(53892, 24), Bytes(24, 1));
}

TEST_F(Defaults, SetTheMenuTables) {
    const struct {
        int32_t tag;
        TShortCut shortcut;
    } shortcuts[] = {{32, 0x6077}, {180, 0xC045}, {2, 0}, {8, TextToShortCut(u"Ctrl+N")}, {200, 0xC077}};
    // Passing false reads the current shortcut and true the default one. After a reset both tables
    // must agree, including tag 2, whose entry is 0.
    for (const auto& s : shortcuts) {
        EXPECT_EQ(GetMenuShortcut(s.tag, false), s.shortcut) << s.tag;
        EXPECT_EQ(GetMenuShortcut(s.tag, true), s.shortcut) << s.tag;
    }
    EXPECT_TRUE(GetPopupMenuTagInUse(29));
    EXPECT_FALSE(GetPopupMenuTagInUse(30));
    EXPECT_TRUE(GetMenuItemChecked(46));
    EXPECT_FALSE(GetMenuItemChecked(176));
    // Tag 224 is the last entry of the menu tables, so this catches a fill that stops one short.
    // Tool 10 with column 20 does the same for the column table.
    EXPECT_TRUE(GetCarryoutProcedureTagBoolean(224));
    EXPECT_TRUE(GetDefaultColumnVisible(10, 20));
}

TEST_F(Defaults, PutTheFoldersUnderTheSuitesDocumentsFolder) {
    EXPECT_EQ(std::u16string(GetDefaultFolder(12)), D() + u"/File Viewer");
    // Tool 12 has a folder name of its own, whereas this folder is named by Tool_Name.
    EXPECT_EQ(std::u16string(GetDefaultFolder(16)), D() + u"/" + Tool_Name(16));
    EXPECT_EQ(std::u16string(GetDownloadMediaFolder()), D() + u"/KN_downloads");
    EXPECT_EQ(std::u16string(GetDefaultTextFolder()), D() + u"/text");
    EXPECT_EQ(std::u16string(GetInstructionsFolder()), D());
    // The zip folder is held without a trailing slash and the temporary path with one, so code
    // that appends a file name must treat them differently.
    EXPECT_EQ(std::u16string(GetTempZipFolder()), Utf8ToUtf16(TempFolder()));
    EXPECT_EQ(std::u16string(GetTempPathFolder()), Utf8ToUtf16(TempFolder()) + u"/");
}

TEST_F(Defaults, UseTheDocumentsFolderWhenNoTemporaryPathIsReported) {
    SetSystemTempPathSource(&NoTempPath);
    // SetUp has already run the defaults with the normal source, so they must run again to see the
    // empty path. The zip folder then falls back to the documents folder, but the temporary path
    // itself stays empty.
    SetAllDefaults();
    EXPECT_EQ(std::u16string(GetTempZipFolder()), D());
    EXPECT_EQ(std::u16string(GetTempPathFolder()), u"");

    // A different folder is stored first, so the next check shows that SetAllFoldersToDefault
    // replaces it and applies the same fallback.
    EXPECT_TRUE(SetTempZipFolder(u"/elsewhere"));
    SetAllFoldersToDefault();
    EXPECT_EQ(std::u16string(GetTempZipFolder()), D());
}

using DefaultsProtocol = PeerFixture;

TEST_F(DefaultsProtocol, OnlyTheFirstControllerFillsTheDefaults) {
    // The tool reads only once the controller has finished filling the
    // defaults, so no read or write of its own races with that fill.
    const Peer tool = Start("tool", {"tool 12", "GetShellWnd", "wait-file " + Signal("defaults-filled"),
                                     "GetRandomRange", "GetStringLoadingSafetyLimit", "SetAutoSaveMinutes 40",
                                     "wait-file " + Signal("second-done"), "GetAutoSaveMinutes"});
    // This answer proves that the tool has the record open before a controller exists. The
    // controller must still fill the defaults, so an earlier process that is no controller does
    // not count as the first.
    ASSERT_TRUE(WaitForAnswer(tool, "GetShellWnd -> 0"));

    // The controller stays alive until "end" is raised, so the second one starts while the first
    // is still running.
    const Peer controller = Start("controller", {"tool 16", "ControllerStart", "wait-file " + Signal("end")});
    ASSERT_TRUE(WaitForAnswer(controller, "ControllerStart -> defaults"));
    Raise(Signal("defaults-filled"));
    // 40 differs from the default of 10, so a second fill would show as 10 in the answers below.
    ASSERT_TRUE(WaitForAnswer(tool, "SetAutoSaveMinutes 40 -> true"));

    const Peer second = Start("second", {"tool 16", "ControllerStart", "GetAutoSaveMinutes"});
    ASSERT_TRUE(WaitForExit(second));
    EXPECT_EQ(Answers(second), (std::vector<std::string>{"tool 16 -> done", "ControllerStart -> as found",
                                                         "GetAutoSaveMinutes -> 40"}));
    // The tool reads the minutes again only after the second controller has gone, so it would see
    // anything that one had changed.
    Raise(Signal("second-done"));
    ASSERT_TRUE(WaitForExit(tool));
    EXPECT_EQ(AnswerTo(tool, "GetRandomRange"), "3");
    EXPECT_EQ(AnswerTo(tool, "GetStringLoadingSafetyLimit"), "5000");
    EXPECT_EQ(AnswerTo(tool, "GetAutoSaveMinutes"), "40");
    Raise(Signal("end"));
    ASSERT_TRUE(WaitForExit(controller));
}

} // namespace
} // namespace kn::test_support
