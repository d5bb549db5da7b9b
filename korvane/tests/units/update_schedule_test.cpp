/*
 * Pins down which days and frequencies make an update check due, and how a proxy server and port
 * are taken out of a setting text. The schedule tests pass the date in, so they do not depend on
 * the clock. The proxy tests go from the bare text parser to the same kind of text held in a
 * registry file under a temporary configuration folder.
 */
#include "korvane/update_schedule.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(UpdateSchedule, TheUsersFirstCharacterChoosesTheWeeklyAndMonthlyDay) {
    // The expected days fit the first UTF-16 unit modulo 7 and modulo 28, plus one: "A" is 65, so
    // 65 % 7 + 1 = 3 and 65 % 28 + 1 = 10. Case matters, as "alice" starts with 97 and gets 7 and
    // 14. The empty name has no first unit and gets 2 for both.
    const struct {
        const char16_t* user;
        std::int32_t weekly;
        std::int32_t monthly;
    } cases[] = {
        {u"Ztest", 7, 7}, {u"", 2, 2}, {u"A", 3, 10}, {u"alice", 7, 14}, {u"\u00e9ric", 3, 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeeklyUpdateCheckDay(c.user), c.weekly) << Utf16ToUtf8(c.user);
        EXPECT_EQ(MonthlyUpdateCheckDay(c.user), c.monthly) << Utf16ToUtf8(c.user);
    }
}

TEST(UpdateSchedule, TheCheckIsDueByFrequencyDayAndKindOfCopy) {
    // 2026-12-06 is a Sunday (day 7 of the ISO week) and day 6 of its month.
    const TDateTime sunday_6th = EncodeDate(2026, 12, 6);
    const TDateTime monday_7th = EncodeDate(2026, 12, 7);
    const TDateTime sunday_13th = EncodeDate(2026, 12, 13);
    // The rows run for the user Ztest, whose weekly and monthly days are both 7. Sunday the 6th
    // meets only the weekly rule and Monday the 7th only the monthly one, so mixing up the two
    // rules fails a row.
    const struct {
        std::uint8_t frequency;
        TDateTime day;
        bool network;
        bool developer;
        bool due;
    } cases[] = {
        {kUpdateCheckAtStart, monday_7th, false, false, true},
        {kUpdateCheckWeekly, sunday_6th, false, false, true},
        {kUpdateCheckWeekly, sunday_13th, false, false, true},
        {kUpdateCheckWeekly, monday_7th, false, false, false},
        {kUpdateCheckMonthly, monday_7th, false, false, true},
        {kUpdateCheckMonthly, sunday_6th, false, false, false},
        {kUpdateCheckNever, monday_7th, false, false, false},
        {4, monday_7th, false, false, false},
        {kUpdateCheckAtStart, monday_7th, true, false, false},
        {kUpdateCheckAtStart, monday_7th, false, true, false},
        {kUpdateCheckWeekly, sunday_6th, false, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheckDue(c.frequency, u"Ztest", c.day, c.network, c.developer), c.due)
            << int(c.frequency) << " " << c.day << " " << c.network << c.developer;
    // An empty name checks on Tuesdays and on the 2nd.
    EXPECT_TRUE(UpdateCheckDue(kUpdateCheckWeekly, u"", EncodeDate(2026, 12, 8), false, false));
    EXPECT_TRUE(UpdateCheckDue(kUpdateCheckMonthly, u"", EncodeDate(2027, 2, 2), false, false));
}

TEST(ProxySetting, ServerAndPortComeFromTheHttpEntryBeforeItsTrailingDigits) {
    // Text without an "=" is taken whole; among named entries only the http one counts, wherever
    // it stands. A missing colon, server or port gives two empty strings, not half a result.
    const struct {
        const char16_t* setting;
        const char16_t* server;
        const char16_t* port;
    } cases[] = {
        {u" proxybox :3128 ", u"proxybox", u"3128"},
        {u"http=proxybox:3128;https=other:443", u"proxybox", u"3128"},
        {u"https=other:443;http=proxybox:8080", u"proxybox", u"8080"},
        {u"ftp=f:21;http=proxybox:3128", u"proxybox", u"3128"},
        {u"http=proxybox:3128", u"proxybox", u"3128"},
        {u"proxy.example.org:8080", u"proxy.example.org", u"8080"},
        {u"proxybox 3128", u"", u""},
        {u"proxybox:", u"", u""},
        {u":8080", u"", u""},
        {u"proxybox", u"", u""},
        {u"", u"", u""},
        {u"https=other:443", u"", u""},
        {u"ftp=f:21", u"", u""},
    };
    for (const auto& c : cases) {
        // Both start filled, so a setting that yields nothing has to clear them.
        UnicodeString server = u"old", port = u"old";
        ProxyFromSettingText(c.setting, server, port);
        EXPECT_EQ(server, c.server) << Utf16ToUtf8(c.setting);
        EXPECT_EQ(port, c.port) << Utf16ToUtf8(c.setting);
    }
}

class InternetSettings : public TempFileFixture {
protected:
    InternetSettings() : TempFileFixture(u"internet_settings") {}
};

TEST_F(InternetSettings, TheProxyIsReadFromTheUsersRegistryStore) {
    const std::string config = Utf16ToUtf8(Path(u"config"));
    // Set before the first read, so that the user's real configuration is not consulted.
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    UnicodeString server = u"old", port = u"old";
    ProxyFromInternetSettings(server, port);
    EXPECT_EQ(server + port, u"") << "no value";

    std::filesystem::create_directories(config + "/korvane");
    // Written between two calls in one process, so the second call must look at the store again.
    // The value itself contains "=", so only the first one on the line ends the name.
    Write(u"config/korvane/registry.ini",
          "[\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings]\n"
          "ProxyServer=http=proxybox:3128;https=other:443\n");
    ProxyFromInternetSettings(server, port);
    EXPECT_EQ(server, u"proxybox");
    EXPECT_EQ(port, u"3128");
}

} // namespace
} // namespace kn
