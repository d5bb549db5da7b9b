#include "genpack1/Kdef.h"
#include "genpack1/logging_utilities.h"
#include "korvane/AdvancedSettingsForm_Dec2019_logic.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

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
    EXPECT_FALSE(shown.MarkMain(kAdvancedMainPages)) << "out of range";
    EXPECT_FALSE(shown.MainShown(amp_lists));
    const std::vector<TPageRef> expected{
        {false, amp_tags}, {false, amp_help}, {true, asp_restore}, {true, asp_cache}};
    EXPECT_EQ(shown.SaveOrder(), expected);
}

TEST(AdvancedSettingsPages, HubCodesChooseTheirPageAndListsCodesTheirToolTab) {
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
    EXPECT_EQ(ListsToolTabFor(0), 2);
    EXPECT_EQ(ListsToolTabFor(1), 0);
    EXPECT_EQ(ListsToolTabFor(2), 1);
    EXPECT_EQ(ListsToolTabFor(5), -1);
}

TEST(AdvancedSettingsPages, TheScriptBarIsAWholePercentageOfAtLeastOne) {
    EXPECT_EQ(ScriptBarPosition(3, 8), 37);
    EXPECT_EQ(ScriptBarPosition(8, 8), 100);
    EXPECT_EQ(ScriptBarPosition(5, 0), 500) << "of below 1 counts as 1";
    EXPECT_EQ(ScriptBarPosition(2'000'000'000, 2'000'000'000), 100) << "no overflow";
}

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
    EXPECT_EQ(DeleteMatchingFilesKeepingBackups(Path(u""), u"* customised.dat"), 2);
    EXPECT_FALSE(FileExists(Path(u"Tindral customised.dat")));
    EXPECT_TRUE(FileExists(Path(u"Tindral customised.bak")));
    EXPECT_TRUE(FileExists(Path(u"Voxtal customised.bak")));
    EXPECT_TRUE(FileExists(Path(u"keep.dat")));
    EXPECT_EQ(DeleteMatchingFilesKeepingBackups(Path(u""), u"*.KNDontTellMeAgain"), 1);
    EXPECT_FALSE(FileExists(Path(u"x.KNDontTellMeAgain")));
    EXPECT_EQ(DeleteMatchingFilesKeepingBackups(Path(u""), u"*.KNDontTellMeAgain"), 0);
}

TEST_F(AdvancedSettingsFiles, FactoryDefaultsEmptyTheIniKeepingItsOldBytes) {
    Write(u"korvane.ini", "[Settings]\nx=1\n");
    SetTimeLinePlotBase(5);
    EXPECT_TRUE(RestoreFactoryDefaultSettings(Path(u"korvane.ini")));
    EXPECT_NE(GetTimeLinePlotBase(), 5);
    EXPECT_EQ(Read(u"korvane.ini"), std::string("\xFF\xFE"));
    EXPECT_EQ(Read(u"korvane.bak"), "[Settings]\nx=1\n");
}

TEST_F(AdvancedSettingsFiles, TheLogNameDefaultsToTheReadWriteFolder) {
    EXPECT_EQ(HelpPageLogName(u"", u"/r"), u"/r/korvane_log.txt");
    EXPECT_EQ(HelpPageLogName(u"/x/l.txt", u"/r"), u"/x/l.txt");
}

TEST_F(AdvancedSettingsFiles, SwitchingTheLogOnMakesItsFolderAndAFolderThatCannotBeMadeSwitchesItOff) {
    const UnicodeString name = Path(u"logs/new/k.log");
    EXPECT_TRUE(SwitchRunLog(true, name));
    EXPECT_TRUE(DirectoryExists(Path(u"logs/new")));
    EXPECT_TRUE(GetLogging());
    EXPECT_TRUE(global_keeping_log);
    EXPECT_EQ(UnicodeString(GetTheLogFilename()), name);
    EXPECT_EQ(GetLogFilename(), name);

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
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    std::filesystem::create_directories(config + "/korvane");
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
        EXPECT_EQ(FixedWideText(now.username), u"u");
        EXPECT_EQ(FixedWideText(now.password), u"p");
    }
}

} // namespace
} // namespace kn
