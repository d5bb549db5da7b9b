/*
 * Checks the update component from parsing its control file to downloading the archives it lists.
 * The parser tests work on strings in memory; the others write a control file into a temporary
 * folder, point the component at it through a file: address and look at return codes, error texts
 * and callbacks. A download depends on the check made before it, because the control file is read
 * again and must match what the check saw. The download fixture therefore runs both steps on one
 * component and records its callbacks as strings in the order they come.
 */
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/web/web_update.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

// Exactly four decimal parts are accepted, each from 0 to 65535. "65536.0.0.0" is one past the
// range, and "000001.0.0.0" is refused for its six digits although its value would fit.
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
        // Preset to nines so that a refused text can be seen to leave the caller's build as it
        // was, with no parts half filled in.
        TOverallBuild build{9, 9, 9, 9};
        EXPECT_EQ(ParseOverallBuild(c.text, build), c.ok) << Utf16ToUtf8(c.text);
        EXPECT_EQ(build, c.ok ? c.build : (TOverallBuild{9, 9, 9, 9})) << Utf16ToUtf8(c.text);
    }
}

// Keys are matched by case and the date must be a real day in year-month-day form, so 30 February
// fails. A byte order mark, blanks around an entry, and unrelated lines are passed over. The
// duplicate case has "x" as its second build, which shows that a later entry is not even checked.
// The last case is valid in its first two lines and fails only because the padding of 65536 bytes
// takes it over the size limit.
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
        // A build that differs from the one in the files, so that the failure branch can tell an
        // untouched value from a parsed one.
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
        // The date is the same for every build, so the tests can expect 1 March 2027 whatever they
        // serve.
        Write(u"KNUpdate8.inf", "version date=2027-03-01\noverall build=" + build + "\n");
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper;
        // the calling test goes on.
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
        // A new component for each case, so no result or error text carries over from the one
        // before.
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
    // The separator is changed after the check and the next call already uses it, so the text
    // follows the current setting without another fetch.
    updater.DateSeparator = u".";
    EXPECT_EQ(updater.NewVersionDateText(), u"01.03.2027");
}

// The highest possible build is served, so a comparison with an installed build wrongly read as
// zero would give 1. Text that is empty, too short or followed by a stray letter must give the
// separate code instead.
TEST_F(WebUpdateCheck, NoBuildIsNewerThanAnInstalledBuildThatIsNotKnown) {
    for (const char16_t* installed : {u"", u"8.0", u"0.0.0.0x"}) {
        TWebUpdate updater;
        updater.LocalOverallBuild = installed;
        Serve(updater, "65535.65535.65535.65535");
        EXPECT_EQ(updater.NewVersionAvailable(), kLocalBuildUnknown) << Utf16ToUtf8(installed);
        EXPECT_EQ(updater.LastError(), u"the installed build is not known") << Utf16ToUtf8(installed);
    }
}

// Both ways of getting no file at all, no address set and a file that does not exist, give -1. The
// installed build is valid here, so it cannot be the cause.
TEST_F(WebUpdateCheck, AControlFileThatCannotBeHadGivesMinusOne) {
    TWebUpdate updater;
    updater.LocalOverallBuild = u"8.0.0.0";
    EXPECT_EQ(updater.NewVersionAvailable(), -1) << "no address";
    ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"absent.inf")));
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_NE(updater.LastError(), u"");
}

// Here the transfer works and the content is at fault, which has its own code, apart from the -1
// for a failed fetch. An empty file lacks both entries, and the date is the one reported.
TEST_F(WebUpdateCheck, AControlFileThatCameButCannotBeReadIsToldApart) {
    const struct {
        const char* what;
        std::string bytes;
        const char16_t* why;
    } cases[] = {
        {"a build part above 65535", "version date=2027-03-01\noverall build=8.65536.0.0\n",
         u"overall build"},
        {"no build line", "version date=2027-03-01\n", u"no overall build line"},
        {"month 13", "version date=2027-13-01\noverall build=9.0.0.0\n", u"version date"},
        {"an empty file", "", u"no version date line"},
        {"a page of the server", "<html>not found</html>\n", u"no version date line"},
        {"too large", "version date=2027-03-01\noverall build=9.0.0.0\n" + std::string(70 * 1024, ';'),
         u"65536"},
    };
    for (const auto& c : cases) {
        TWebUpdate updater;
        updater.LocalOverallBuild = u"8.0.0.0";
        Write(u"odd.inf", c.bytes);
        ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"odd.inf")));
        EXPECT_EQ(updater.NewVersionAvailable(), kControlFileUnreadable) << c.what;
        // Only a telling part of the message is searched for, so the wording around it may change.
        // For the oversized file that part is the limit in bytes.
        EXPECT_NE(updater.LastError().find(c.why), UnicodeString::npos)
            << c.what << ": " << Utf16ToUtf8(updater.LastError());
    }
}

TEST_F(WebUpdateCheck, OnlyHttpsAndFileAddressesAreTaken) {
    TWebUpdate updater;
    ASSERT_TRUE(updater.SetURL(u"https://updates.example.org/KNUpdate8.inf"));
    for (const char16_t* refused : {u"http://updates.example.org/KNUpdate8.inf", u"ftp://x/y",
                                    u"/tmp/KNUpdate8.inf", u"HTTP://x", u"", u"httpsx://x"}) {
        EXPECT_FALSE(updater.SetURL(refused)) << Utf16ToUtf8(refused);
        // A refused address leaves the earlier one in force, so a failed SetURL does not clear the
        // setting.
        EXPECT_EQ(updater.URL(), u"https://updates.example.org/KNUpdate8.inf");
    }
    std::string bytes;
    // Fetch is given its address directly and so does not pass through SetURL; it has to refuse
    // plain http itself.
    EXPECT_FALSE(updater.Fetch(u"http://127.0.0.1:1/x", 100, bytes));
    EXPECT_EQ(updater.LastError(), u"only https addresses are fetched");
}

TEST_F(WebUpdateCheck, AnUnreachableServerOrProxyGivesMinusOne) {
    // Nothing listens on ports 1 and 2 of this machine: the refusal comes at
    // once.
    TWebUpdate updater;
    ASSERT_TRUE(updater.SetURL(u"https://127.0.0.1:2/KNUpdate8.inf"));
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    // The port in the message tells which connection was refused: 2 is the server itself, 1 is the
    // proxy set further down. With the proxy in use the server's port is not the one that fails,
    // which proves the route.
    EXPECT_NE(updater.LastError().find(u"port 2"), UnicodeString::npos) << Utf16ToUtf8(updater.LastError());

    updater.ProxyServer = u"127.0.0.1";
    updater.ProxyPort = u"1";
    EXPECT_EQ(updater.NewVersionAvailable(), -1);
    EXPECT_NE(updater.LastError().find(u"port 1"), UnicodeString::npos)
        << "the fetch goes through the proxy: " << Utf16ToUtf8(updater.LastError());
}

// Cancel comes before any fetch has begun and is remembered until the next one, which it ends with
// -1. That fetch uses the request up, so the same component then finds the new build and returns
// 1.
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

namespace kn {
namespace {

// A name may hold no folder part, no blank and not be "..", because it becomes a file name in the
// download folder. A digest is exactly 64 hexadecimal digits: the refused lines have 63, 65, and
// 64 with a "g" at the end.
TEST(UpdateFileEntries, EveryFileLineMustNameABareFileAndAWholeDigest) {
    const std::string digest(64, 'a');
    const std::string upper(64, 'A');
    std::vector<TUpdateFileEntry> files;
    ASSERT_TRUE(ParseUpdateFileEntries("version date=2027-03-01\r\nfile=a.zip sha256=" + digest +
                                           "\r\nfile=b_2-x.zip sha256=" + upper + "\n",
                                       files));
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, u"a.zip");
    EXPECT_EQ(files[1].name, u"b_2-x.zip");
    EXPECT_EQ(files[1].sha256, digest) << "digests compare in lower case";

    const std::string refused[] = {
        "file=../a.zip sha256=" + digest,
        "file=dir/a.zip sha256=" + digest,
        "file=a.zip sha256=" + digest.substr(1),
        "file=a.zip sha256=" + digest + "0",
        "file=a b.zip sha256=" + digest,
        "file=.. sha256=" + digest,
        "file= sha256=" + digest,
        "file=a.zip",
        "file=a.zip sha256=" + std::string(63, 'a') + "g",
    };
    for (const std::string& line : refused) {
        // The list starts with an entry of its own and each text begins with a good line. One bad
        // line must therefore reject the whole text and leave the old list, not return the good
        // part.
        files = {TUpdateFileEntry{u"kept", ""}};
        EXPECT_FALSE(ParseUpdateFileEntries("file=ok.zip sha256=" + digest + "\n" + line + "\n", files))
            << line;
        ASSERT_EQ(files.size(), 1u) << "nothing is changed";
        EXPECT_EQ(files[0].name, u"kept");
    }
}

// A control file and its archives in a folder, fetched through file:
// addresses (the https road is the same transfer with a server in front).
class WebUpdateDownload : public TempFileFixture {
protected:
    WebUpdateDownload() : TempFileFixture(u"web_download") {}

    // The handlers turn each callback into a short string in events, so a test can compare a whole
    // run at once. Names are cut to the file name because the temporary folder's path is not
    // fixed.
    void SetUp() override {
        TempFileFixture::SetUp();
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"server")));
        updater.TempDirectory = Path(u"downloads");
        updater.LocalOverallBuild = u"8.0.0.0";
        updater.OnBeforeFileDownload = [this](std::int32_t index, const UnicodeString& address) {
            events.push_back("before " + std::to_string(index) + " " + Utf16ToUtf8(ExtractFileName(address)));
        };
        updater.OnFileDownloaded = [this](const UnicodeString& name) {
            events.push_back("downloaded " + Utf16ToUtf8(ExtractFileName(name)));
        };
        // Progress is kept out of events, since the number of calls would make the exact lists
        // unpredictable; only the last position is stored.
        updater.OnFileProgress = [this](const UnicodeString&, std::int64_t position, std::int64_t) {
            last_position = position;
        };
        updater.OnStatus = [this](const UnicodeString& text, std::int32_t, std::int32_t error) {
            // The error code stands right after "status", so tests can match the start of the
            // string and leave the message free.
            events.push_back("status " + std::to_string(error) + " " + Utf16ToUtf8(text));
        };
        updater.OnSuccess = [this] { events.push_back("success"); };
    }

    // Serves the archives, listing each with its own digest unless `digests`
    // gives another.
    void Serve(const std::vector<std::pair<std::string, std::string>>& archives,
               const std::vector<std::string>& digests = {}) {
        std::string control = "version date=2027-03-01\noverall build=9.0.0.0\n";
        for (std::size_t i = 0; i < archives.size(); ++i) {
            Write(u"server/" + Utf8ToUtf16(archives[i].first), archives[i].second);
            // The digests given may be fewer than the archives; those past the end of the list get
            // their true digest.
            const std::string digest = i < digests.size() ? digests[i] : Sha256Hex(archives[i].second);
            control += "file=" + archives[i].first + " sha256=" + digest + "\n";
        }
        Write(u"server/KNUpdate8.inf", control);
        ASSERT_TRUE(updater.SetURL(u"file://" + Path(u"server/KNUpdate8.inf")));
    }

    // A check, then the download, as the version checker runs them.
    void Run() {
        // The result is ignored, but the call is needed: the download compares the control file
        // with the one this check read and refuses to run if they differ.
        updater.NewVersionAvailable();
        Download();
    }
    void Download() {
        // Tests read events straight after this call, so they rely on DoUpdate returning only when
        // the run is over. The function passed in is called while it waits.
        updater.DoUpdate([this] { ++pumps; });
    }

    TWebUpdate updater;
    std::vector<std::string> events;
    // Starts at -1, which no transfer reports, so a run without progress differs from one that
    // stopped at position 0.
    std::int64_t last_position = -1;
    int pumps = 0;
};

TEST_F(WebUpdateDownload, FetchesEveryListedArchiveInOrderAndChecksIt) {
    Serve({{"a.zip", "first archive"}, {"b.zip", std::string(200000, 'b')}});
    Run();
    // The control file comes first because the download fetches it again; the check before it
    // raises no event. It has no "before" event, and the index counts archives only, from 0.
    EXPECT_EQ(events,
              (std::vector<std::string>{"downloaded KNUpdate8.inf", "before 0 a.zip", "downloaded a.zip",
                                        "before 1 b.zip", "downloaded b.zip", "success"}));
    EXPECT_EQ(Read(u"downloads/a.zip"), "first archive");
    EXPECT_EQ(Read(u"downloads/b.zip"), std::string(200000, 'b'));
    // The position starts again for each file: a running total would end at 200013, with the 13
    // bytes of the first archive.
    EXPECT_EQ(last_position, 200000);
    EXPECT_GT(pumps, 0) << "the caller's thread lets its events through while it waits";
    struct stat st {};
    ASSERT_EQ(stat(Utf16ToUtf8(Path(u"downloads")).c_str(), &st), 0);
    // The mask keeps the permission bits only; 0700 gives access to the owner and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the download folder is private";
}

TEST_F(WebUpdateDownload, AFailureEndsTheRunDeletesTheArchiveAndGivesNoSuccess) {
    const struct {
        const char* what;
        bool wrong_digest;
        bool missing;
        std::int32_t error;
    } cases[] = {
        {"a digest mismatch", true, false, kUpdateErrorDigest},
        {"a missing archive", false, true, kUpdateErrorTransfer},
    };
    for (const auto& c : cases) {
        events.clear();
        // The component and folder are shared by the cases, so files left by the first case must
        // go before the second looks for them.
        std::filesystem::remove_all(Utf16ToUtf8(Path(u"downloads")));
        // Only two digests are passed, so c.zip is listed with its true one and would succeed if
        // the run ever reached it.
        Serve({{"a.zip", "first"}, {"b.zip", "second"}, {"c.zip", "third"}},
              {Sha256Hex("first"), c.wrong_digest ? Sha256Hex("other") : Sha256Hex("second")});
        if (c.missing)
            std::filesystem::remove(Utf16ToUtf8(Path(u"server/b.zip")));
        Run();
        // The five are the control file, before and downloaded for a.zip, before for b.zip, and
        // then the status at index 4. The failed archive gets no "downloaded" event.
        ASSERT_EQ(events.size(), 5u) << c.what;
        EXPECT_EQ(events[4].rfind("status " + std::to_string(c.error) + " ", 0), 0u)
            << c.what << ": " << events[4];
        EXPECT_EQ(events.back().rfind("status", 0), 0u)
            << c.what << ": no success, nothing after the failure";
        // In the digest case b.zip did arrive, so its absence shows that it was deleted; c.zip was
        // never begun.
        EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"downloads/b.zip")))) << c.what;
        EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"downloads/c.zip")))) << c.what;
    }
}

TEST_F(WebUpdateDownload, ABadControlFileEntryFetchesNothing) {
    Serve({{"a.zip", "first"}});
    // Replaces the control file that Serve wrote. The first entry is good and only the second has
    // a folder in its name, so a.zip would be fetched if entries were checked one at a time during
    // the download.
    Write(u"server/KNUpdate8.inf",
          "version date=2027-03-01\noverall build=9.0.0.0\nfile=a.zip sha256=" + Sha256Hex("first") +
              "\nfile=../a.zip sha256=" + Sha256Hex("first") + "\n");
    Run();
    // The status is the only event: the control file is not announced as downloaded until all its
    // entries have been accepted.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].rfind("status " + std::to_string(kUpdateErrorControlFile), 0), 0u) << events[0];
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"downloads/a.zip"))));
}

TEST_F(WebUpdateDownload, CancelEndsTheRunWithoutSuccess) {
    Serve({{"a.zip", "first"}, {"b.zip", "second"}});
    // Takes the place of the fixture's handler, so no "before" events are recorded here.
    // Cancelling at index 1 stops the run after a.zip and before b.zip is fetched.
    updater.OnBeforeFileDownload = [this](std::int32_t index, const UnicodeString&) {
        if (index == 1)
            updater.Cancel();
    };
    Run();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().rfind("status " + std::to_string(kUpdateErrorCancelled), 0), 0u) << events.back();
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"downloads/b.zip"))));
}

TEST_F(WebUpdateDownload, APlaceTakenByALinkIsNotADownloadFolder) {
    Serve({{"a.zip", "first"}});
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"elsewhere")));
    // The link leads to a real folder, so a test that follows links would accept it. The run must
    // end with the folder error and write nothing into the link's target.
    std::filesystem::create_directory_symlink(Utf16ToUtf8(Path(u"elsewhere")),
                                              Utf16ToUtf8(Path(u"downloads")));
    Run();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().rfind("status " + std::to_string(kUpdateErrorFolder), 0), 0u) << events.back();
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"elsewhere/a.zip"))));
}

TEST_F(WebUpdateDownload, OnlyTheCheckedControlFileOfANewerBuildIsDownloaded) {
    const std::string newer = "version date=2027-03-01\noverall build=9.0.0.0\n";
    const struct {
        const char* what;
        const char* installed;
        // The control file the check sees and the one the download sees;
        // empty: as served.
        std::string at_check;
        std::string at_download;
        const char16_t* why;
    } cases[] = {
        {"the same build as installed", "9.0.0.0", "", "", u"not newer"},
        {"an older build", "9.0.0.1", "", "", u"not newer"},
        {"an older build at the download", "8.0.0.0", "",
         "version date=2027-03-01\noverall build=7.0.0.0\nfile=a.zip sha256=" + Sha256Hex("first") + "\n",
         u"changed since the check"},
        {"another digest at the download", "8.0.0.0", "",
         newer + "file=a.zip sha256=" + Sha256Hex("other") + "\n", u"changed since the check"},
        {"a check that read no control file", "8.0.0.0", "no control file", "", u"changed since the check"},
        {"an installed build that is not known", "", "", "", u"the installed build is not known"},
    };
    for (const auto& c : cases) {
        events.clear();
        std::filesystem::remove_all(Utf16ToUtf8(Path(u"downloads")));
        updater.LocalOverallBuild = Utf8ToUtf16(c.installed);
        Serve({{"a.zip", "first"}});
        // Kept because at_check may overwrite the file; it is put back before the download unless
        // the case gives another. In the case of the unread check, the download thus sees a good
        // file but has nothing to match it with.
        const std::string served = Read(u"server/KNUpdate8.inf");
        if (!c.at_check.empty())
            Write(u"server/KNUpdate8.inf", c.at_check);
        updater.NewVersionAvailable();
        Write(u"server/KNUpdate8.inf", c.at_download.empty() ? served : c.at_download);
        Download();
        // One event means that the run ended before the control file was announced or any archive
        // begun.
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].rfind("status " + std::to_string(kUpdateErrorControlFile) + " ", 0), 0u)
            << c.what << ": " << events[0];
        EXPECT_NE(events[0].find(Utf16ToUtf8(c.why)), std::string::npos) << c.what << ": " << events[0];
        EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(Path(u"downloads/a.zip")))) << c.what;
    }
}

} // namespace
} // namespace kn
