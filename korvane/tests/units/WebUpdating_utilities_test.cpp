/*
 * Checks how the program prepares its updater: reading its own version, filling in the settings,
 * choosing address and account, and asking whether a newer version is offered. The order matters,
 * as ConfigureUpdater sets the local build first and SetUpdaterAccount then sets the address and
 * account and runs a hook that may replace them. The last test uses that hook to point the updater
 * at a local control file, so the comparison needs no server.
 */
#include "genpack1/Kdef.h"
#include "genpack1/my_types.h"
#include "korvane/WebUpdating_utilities.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/web/web_update.h"
#include "platform/win/temp_path.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kn {
namespace {

// On Linux this path leads to the running executable, so the version read is that of the test
// program itself.
constexpr char16_t kOwnProgram[] = u"/proc/self/exe";

// Proxy settings and the account hook are shared by the whole process. The proxy is blanked before
// each test and the hook removed after it, since a hook may refer to variables of the test that
// set it.
class WebUpdating : public TempFileFixture {
protected:
    WebUpdating() : TempFileFixture(u"web_updating") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        TProxySettings none{};
        SetProxySettings(none);
    }
    void TearDown() override {
        SetUpdaterAccountHook({});
        TempFileFixture::TearDown();
    }
};

TEST_F(WebUpdating, FileVersionPartsComeFromTheProgramsNoteOrStayAsTheyWere) {
    // The nines tell a part that was set to 0 from one left alone. The call takes build before
    // release, whereas a version reads major, minor, release, build, hence the order in the
    // comparison.
    std::uint16_t major = 9, minor = 9, build = 9, release = 9;
    GetFileVersionParts(kOwnProgram, major, minor, build, release);
    EXPECT_EQ(std::vector<int>({major, minor, release, build}), std::vector<int>({8, 0, 0, 0}));

    Write(u"readme.txt", "not a program");
    major = minor = build = release = 9;
    GetFileVersionParts(Path(u"readme.txt"), major, minor, build, release);
    GetFileVersionParts(Path(u"absent"), major, minor, build, release);
    EXPECT_EQ(std::vector<int>({major, minor, release, build}), std::vector<int>({9, 9, 9, 9}));
}

TEST_F(WebUpdating, ConfigureUpdaterGivesTheBuildLogSignatureAndSafeStaging) {
    const TUpdaterProxy proxy{u"proxybox", u"3128", u"pat", u"secret"};
    TWebUpdate updater;
    ConfigureUpdater(updater, kOwnProgram, proxy);
    EXPECT_EQ(updater.LocalOverallBuild, u"8.0.0.0");
    const UnicodeString control_file = KNVerifiqueINF();
    ASSERT_TRUE(control_file.ends_with(u"/KNUpdate8.inf")) << Utf16ToUtf8(control_file);
    // Four characters are the length of ".inf". The log name and the signature are both built from
    // what remains of the address.
    const UnicodeString stem = control_file.substr(0, control_file.size() - 4);
    EXPECT_EQ(updater.LogFileName, stem + u".log");
    EXPECT_EQ(updater.Signature, stem);
    EXPECT_EQ(updater.Authenticate, waAuto);
    // The four settings are joined to check them at once: the date format, "/", the time format
    // and ":".
    EXPECT_EQ(updater.DateFormat + updater.DateSeparator + updater.TimeFormat + updater.TimeSeparator,
              u"dd/mm/yyyy/hh:nn:");
    EXPECT_FALSE(updater.PostUpdateInfoEnabled);
    EXPECT_TRUE(updater.ShowDownloadProgress);
    EXPECT_EQ(updater.UpdateUpdate, wuuSilent);
    EXPECT_EQ(updater.TempDirectory, GetSystemTempPath());
    EXPECT_NE(updater.TempDirectory, u".");
    EXPECT_GT(updater.CurVersionDate, 0);
    EXPECT_EQ(updater.ProxyServer, u"proxybox");
    EXPECT_EQ(updater.ProxyPort, u"3128");
    EXPECT_EQ(updater.ProxyUserID, u"pat");
    EXPECT_EQ(updater.ProxyPassword, u"secret");

    Write(u"readme.txt", "not a program");
    ConfigureUpdater(updater, Path(u"readme.txt"), {});
    EXPECT_EQ(updater.LocalOverallBuild, u"") << "no build, which no update passes as newer";
}

TEST_F(WebUpdating, TheAccountComesOnlyFromAPrivateAccountFile) {
    const std::string config = Utf16ToUtf8(Path(u"config"));
    // The account file is looked up under this variable, so the test never reads the one of the
    // user running it.
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    ASSERT_EQ(UpdateAccountFileName(), Path(u"config/korvane/update_account.ini"));
    TWebUpdate updater;
    // A name left from before shows that a missing account file clears the account instead of
    // leaving it.
    updater.UserID = u"old";
    SetUpdaterAccount(updater);
    EXPECT_EQ(updater.URL(), KNVerifiqueINF());
    EXPECT_TRUE(updater.URL().starts_with(u"https://"));
    EXPECT_EQ(updater.UserID, u"") << "no account is built in";
    EXPECT_EQ(updater.Password, u"");

    std::filesystem::create_directories(config + "/korvane");
    Write(u"config/korvane/update_account.ini", "[Account]\nuser=mirror\npassword=s3cret\n");
    const std::string account = Utf16ToUtf8(UpdateAccountFileName());
    // Mode 0644 lets the group and others read the file, and it is then treated as if it were
    // absent. With 0600 only the owner can read it and the account is taken.
    ASSERT_EQ(chmod(account.c_str(), 0644), 0);
    SetUpdaterAccount(updater);
    EXPECT_EQ(updater.UserID, u"") << "a file others may read is ignored";
    ASSERT_EQ(chmod(account.c_str(), 0600), 0);
    SetUpdaterAccount(updater);
    EXPECT_EQ(updater.UserID, u"mirror");
    EXPECT_EQ(updater.Password, u"s3cret");
}

TEST_F(WebUpdating, ACheckAgainstAControlFileGivenAfterTheAccount) {
    const struct {
        const char* served; // empty: no control file
        std::int32_t expected;
    } cases[] = {{"8.0.0.1", 1}, {"8.0.0.0", 0}, {"7.9.0.0", 0}, {"", -1}};
    for (const auto& c : cases) {
        const UnicodeString control = Path(u"KNUpdate8.inf");
        // The control file of the round before must go first, or the last case would find the one
        // for 7.9.0.0.
        std::filesystem::remove(Utf16ToUtf8(control));
        if (*c.served)
            Write(u"KNUpdate8.inf", std::string("version date=2027-03-01\noverall build=") + c.served + "\n");
        // The hook refers to this round's path, so every round sets a new one before it is called.
        // It runs inside SetUpdaterAccount after the usual address is set and so has the last
        // word.
        SetUpdaterAccountHook(
            [&](TWebUpdate& updater) { ASSERT_TRUE(updater.SetURL(u"file://" + control)); });
        TWebUpdate updater;
        ConfigureUpdater(updater, kOwnProgram, {});
        SetUpdaterAccount(updater);
        EXPECT_EQ(updater.NewVersionAvailable(), c.expected) << c.served;
    }
    // The suite's own base address takes no file address.
    EXPECT_FALSE(SetUpdateServerBaseAddress(u"file://" + Path(u"")));
}

} // namespace
} // namespace kn
