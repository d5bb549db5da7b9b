#include "platform/testing/temp_file_fixture.h"
#include "platform/web/web_update.h"

#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

TEST(OverallBuild, FourWholeNumbersOfSixteenBits) {
    const struct {
        const char16_t* text;
        bool ok;
        TOverallBuild build;
    } cases[] = {
        {u"8.0.0.0", true, {8, 0, 0, 0}},
        {u"65535.1.22.333", true, {65535, 1, 22, 333}},
        {u"8.0.0", false, {}},
        {u"8.0.0.0.1", false, {}},
        {u"8..0.0", false, {}},
        {u"8.0.0.", false, {}},
        {u"65536.0.0.0", false, {}},
        {u"000001.0.0.0", false, {}},
        {u"8.0.0.x", false, {}},
        {u" 8.0.0.0", false, {}},
        {u"", false, {}},
    };
    for (const auto& c : cases) {
        TOverallBuild build{9, 9, 9, 9};
        EXPECT_EQ(ParseOverallBuild(c.text, build), c.ok) << Utf16ToUtf8(c.text);
        EXPECT_EQ(build, c.ok ? c.build : (TOverallBuild{9, 9, 9, 9})) << Utf16ToUtf8(c.text);
    }
}

TEST(UpdateControlFile, BothEntriesAreNeededAndTheFirstOfEachCounts) {
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"plain", "version date=2027-03-01\noverall build=8.1.0.2\n", true},
        {"mark, CR LF, blanks and other lines",
         "\xEF\xBB\xBF; the suite's update\r\nfile=a.zip sha256=00\r\n  overall build= 8.1.0.2 \r\n"
         "version date=2027-03-01\r\n",
         true},
        {"a later duplicate is ignored", "version date=2027-03-01\noverall build=8.1.0.2\noverall build=x\n",
         true},
        {"no date", "overall build=8.1.0.2\n", false},
        {"no build", "version date=2027-03-01\n", false},
        {"a bad build", "version date=2027-03-01\noverall build=8.1\n", false},
        {"a bad date", "version date=2027-02-30\noverall build=8.1.0.2\n", false},
        {"a date in another form", "version date=01/03/2027\noverall build=8.1.0.2\n", false},
        {"a key in capitals", "Version date=2027-03-01\noverall build=8.1.0.2\n", false},
        {"empty", "", false},
        {"binary", std::string("\0\xFF\xFE\x01", 4), false},
        {"too large", "version date=2027-03-01\noverall build=8.1.0.2\n" + std::string(64 * 1024, ';'),
         false},
    };
    for (const auto& c : cases) {
        TUpdateControlInfo info;
        info.overall_build = {7, 7, 7, 7};
        ASSERT_EQ(ParseUpdateControlFile(c.bytes, info), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(info.overall_build, (TOverallBuild{8, 1, 0, 2})) << c.what;
            EXPECT_EQ(info.version_date, EncodeDate(2027, 3, 1)) << c.what;
        } else {
            EXPECT_EQ(info.overall_build, (TOverallBuild{7, 7, 7, 7})) << c.what;
        }
    }
}

class WebUpdateCheck : public TempFileFixture {
protected:
    WebUpdateCheck() : TempFileFixture(u"web_update") {}

    // The component set to a control file naming that build.
    void Serve(TWebUpdate& updater, const std::string& build) {
        Write(u"KNUpdate8.inf", "version date=2027-03-01\noverall build=" + build + "\n");
        ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"KNUpdate8.inf")));
    }
};

TEST_F(WebUpdateCheck, AHigherBuildPartByPartIsANewVersion) {
    const struct {
        const char* served;
        std::int32_t expected;
    } cases[] = {
        {"8.0.0.1", 1}, {"8.0.1.0", 1}, {"9.0.0.0", 1}, {"8.0.0.0", 0}, {"7.99.99.99", 0}, {"8.0.0.0", 0},
    };
    for (const auto& c : cases) {
        TWebUpdate updater;
        updater.LocalOverallBuild = u"8.0.0.0";
        Serve(updater, c.served);
        EXPECT_EQ(updater.NewVersionAvailable(), c.expected) << c.served;
        EXPECT_EQ(updater.NewOverallBuild(), Utf8ToUtf16(c.served));
        EXPECT_EQ(updater.LastError(), u"");
    }
    TWebUpdate updater;
    updater.LocalOverallBuild = u"8.0.0.0";
    Serve(updater, "8.1.0.2");
    ASSERT_EQ(updater.NewVersionAvailable(), 1);
    EXPECT_EQ(updater.NewVersionDate(), EncodeDate(2027, 3, 1));
    EXPECT_EQ(updater.NewVersionDateText(), u"01/03/2027");
    updater.DateSeparator = u".";
    EXPECT_EQ(updater.NewVersionDateText(), u"01.03.2027");
}

TEST_F(WebUpdateCheck, MissingUnreadableOrTooLargeControlFilesGiveMinusOne) {
    TWebUpdate updater;
    updater.LocalOverallBuild = u"8.0.0.0";
    EXPECT_EQ(updater.NewVersionAvailable(), -1) << "no address";
    ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"absent.inf")));
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_NE(updater.LastError(), u"");

    Write(u"odd.inf", "<html>not found</html>\n");
    ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"odd.inf")));
    EXPECT_EQ(updater.NewVersionAvailable(), -1);

    Write(u"big.inf", "version date=2027-03-01\noverall build=9.0.0.0\n" + std::string(70 * 1024, ';'));
    ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"big.inf")));
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_NE(updater.LastError().find(u"65536"), UnicodeString::npos) << Utf16ToUtf8(updater.LastError());
}

TEST_F(WebUpdateCheck, OnlyHttpsAndFileAddressesAreTaken) {
    TWebUpdate updater;
    ASSERT_TRUE(updater.SetURL(u"https://updates.example.org/KNUpdate8.inf"));
    for (const char16_t* refused : {u"http://updates.example.org/KNUpdate8.inf", u"ftp://x/y",
                                    u"/tmp/KNUpdate8.inf", u"HTTP://x", u"", u"httpsx://x"}) {
        EXPECT_FALSE(updater.SetURL(refused)) << Utf16ToUtf8(refused);
        EXPECT_EQ(updater.URL(), u"https://updates.example.org/KNUpdate8.inf");
    }
    std::string bytes;
    EXPECT_FALSE(updater.Fetch(u"http://127.0.0.1:1/x", 100, bytes));
    EXPECT_EQ(updater.LastError(), u"only https addresses are fetched");
}

TEST_F(WebUpdateCheck, AnUnreachableServerOrProxyGivesMinusOne) {
    // Nothing listens on ports 1 and 2 of this machine: the refusal comes at
    // once.
    TWebUpdate updater;
    ASSERT_TRUE(updater.SetURL(u"https://127.0.0.1:2/KNUpdate8.inf"));
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_NE(updater.LastError().find(u"port 2"), UnicodeString::npos) << Utf16ToUtf8(updater.LastError());

    updater.ProxyServer = u"127.0.0.1";
    updater.ProxyPort = u"1";
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_NE(updater.LastError().find(u"port 1"), UnicodeString::npos)
        << "the fetch goes through the proxy: " << Utf16ToUtf8(updater.LastError());
}

TEST_F(WebUpdateCheck, ACancelStopsTheNextFetchOnly) {
    TWebUpdate updater;
    updater.LocalOverallBuild = u"8.0.0.0";
    Serve(updater, "9.0.0.0");
    updater.Cancel();
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_EQ(updater.LastError(), u"cancelled");
    EXPECT_EQ(updater.NewVersionAvailable(), 1);
}

} // namespace
} // namespace kn
