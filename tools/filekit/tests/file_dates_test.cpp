/*
 * Drives the "Dates" page through its controls and checks what comes out: the results file, the
 * editor call, the message boxes and the dates left on the files. Each test creates files with
 * chosen modification times, fills in the page and clicks one of its two list buttons. Both
 * buttons write to the same results file, which Results reads back, so a test must read one
 * listing before the next click replaces it.
 */
#include "genpack1/JulianDateRoutines.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/file_services.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FileUtilitiesFixture;

// 2001-01-01 12:00 UTC: a date no case below sets.
constexpr time_t kUntouched = 978350400;

class DatesPage : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"Dates");
        // The text editor is a stand-in that records the file it is given.
        Write("bin/kn-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Path("editor-args.txt") + "'\n");
        // The script has to be executable before it can be started as the editor.
        fs::permissions(Path("bin/kn-editor"), fs::perms::owner_all);
        editor_ = std::make_unique<ScopedEnv>("VISUAL", Path("bin/kn-editor"));
        form_->DatesResultsEdit->SetText(U("out/dates_listed.txt"));
        fs::create_directories(Path("out"));
    }
    void TearDown() override {
        // Released before the base fixture is torn down, the reverse of the order in SetUp.
        editor_.reset();
        FileUtilitiesFixture::TearDown();
    }
    // The time is set after the write, since writing would change it again. UTIME_OMIT leaves the
    // access time alone.
    void Touch(const std::string& name, time_t when) {
        Write(name, "x");
        const timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Path(name).c_str(), times, 0), 0);
    }
    // The results file as lines: it must be UTF-16 little-endian with its
    // byte-order mark and CR LF line ends.
    std::vector<UnicodeString> Results() const {
        const std::string bytes = Read(Path("out/dates_listed.txt"));
        // A short or wrongly marked file yields one telling line, so the caller's comparison fails
        // and shows the cause.
        if (bytes.size() < 2 || bytes.substr(0, 2) != "\xFF\xFE")
            return {u"<no byte-order mark>"};
        UnicodeString text;
        // The low byte comes first, so 41 00 gives the letter A. The unsigned casts stop bytes
        // from 80 up from being sign-extended.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
        std::vector<UnicodeString> lines;
        // Empty lines are kept, but a final line end adds none: "a", CR LF, CR LF, "b", CR LF
        // gives "a", "" and "b".
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find(u"\r\n", start);
            lines.push_back(text.substr(start, end - start));
            start = end == UnicodeString::npos ? text.size() : end + 2;
        }
        return lines;
    }
    // The editor is a separate process, so its record may appear late and is polled for. The
    // script appends, so a second opening would add a line and break the equality.
    bool EditorGotResults() const {
        return test_support::PumpUntil(
            [&] { return Read(Path("editor-args.txt")) == Path("out/dates_listed.txt") + "\n"; });
    }

    std::unique_ptr<ScopedEnv> editor_;
};

// The first two files share the hour 23 and count as 2. From that hour to 2022-01-04 00 is 97
// hours, just over four days, and is listed as 5 days.
TEST_F(DatesPage, ShowFileDatesAndTimesCountsFilesByHourAndListsTheGaps) {
    Touch("in/a.txt", 1640906100);     // 2021-12-30 23:15 UTC
    Touch("in/b.txt", 1640907900);     // 2021-12-30 23:45 UTC
    Touch("in/sub/c.txt", 1641256200); // 2022-01-04 00:30 UTC
    form_->DatesFolderEdit->SetText(U("in"));
    form_->ShowDatesTimesButton->Click();
    EXPECT_EQ(Results(),
              (std::vector<UnicodeString>{u"GAPS", u"5 days between 2021 12 30 23 and 2022 01 04 00", u"",
                                          u"2021 12 30 23\t(2)", u"2022 01 04 00\t(1)"}));
    EXPECT_TRUE(EditorGotResults()) << Read(Path("editor-args.txt"));
}

// The limit itself: 96 hours between the two is no gap, and then the GAPS heading and the blank
// line are absent too.
TEST_F(DatesPage, HoursExactlyFourDaysApartMakeNoGap) {
    Touch("in/a.txt", 1640906100);             // 2021-12-30 23:15 UTC
    Touch("in/b.txt", 1640906100 + 4 * 86400); // 2022-01-03 23:15 UTC
    form_->DatesFolderEdit->SetText(U("in"));
    form_->ShowDatesTimesButton->Click();
    EXPECT_EQ(Results(), (std::vector<UnicodeString>{u"2021 12 30 23\t(1)", u"2022 01 03 23\t(1)"}));
    EXPECT_TRUE(EditorGotResults());
}

TEST_F(DatesPage, AnEmptyFolderBoxOrAFolderWithoutFilesIsReported) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrOk});
    form_->ShowDatesTimesButton->Click();
    ASSERT_EQ(Texts(boxes).size(), 1u);
    EXPECT_NE(Texts(boxes)[0].find(u"Form not filled in right:"), UnicodeString::npos);
    EXPECT_NE(Texts(boxes)[0].find(u"Select Folder"), UnicodeString::npos);

    fs::create_directories(Path("empty"));
    form_->DatesFolderEdit->SetText(U("empty"));
    // Drops the first box's text, so the count below covers only the second click.
    boxes.ClearTranscript();
    form_->MakeDatesListButton->Click();
    ASSERT_EQ(Texts(boxes).size(), 1u);
    EXPECT_NE(Texts(boxes)[0].find(u"files"), UnicodeString::npos);
    EXPECT_FALSE(Exists("out/dates_listed.txt"));
}

// A date can be read and listed without being set on the file. The mask YY reads 31 as 2031 with
// no century chosen and sets it, while 1931 and 1831 are listed but leave the file's date alone.
// Parts the mask lacks are filled in: a year alone becomes 15 July.
TEST_F(DatesPage, MakeListUsingMaskReadsTheDateInEachNameAndSetsIt) {
    struct TCase {
        std::string mask;
        std::string file;
        int century;
        TYearMonthDay read;
        bool set;
    };
    const int none = -1;
    const int c19th = 0;
    const int c20th = 1;
    const std::vector<TCase> cases = {
        {"DDMMYYYY", "31121999.txt", none, {1999, 12, 31}, true},
        {"*YYYY", "minutes2011.txt", none, {2011, 7, 15}, true},
        {"YY", "31memo.txt", c20th, {1931, 7, 15}, false},
        {"YY", "31memo.txt", none, {2031, 7, 15}, true},
        {"YY", "31memo.txt", c19th, {1831, 7, 15}, false},
        {"YYYY", "notes.txt", none, {JulianDateRoutines::NoDateYear, -1, -1}, false},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const TCase& item = cases[c];
        // A folder per case keeps the files of earlier cases out of the listing.
        const std::string file = "case" + std::to_string(c) + "/" + item.file;
        Touch(file, kUntouched);
        form_->DatesFolderEdit->SetText(U("case" + std::to_string(c)));
        form_->DatesMaskEdit->SetText(Utf8ToUtf16(item.mask));
        form_->CenturyGroup->SetItemIndex(item.century);
        form_->MakeDatesListButton->Click();
        const UnicodeString date = item.read.year == JulianDateRoutines::NoDateYear
                                       ? UnicodeString(u"<no date found>")
                                       : JulianDateRoutines::YearMonthDayAsString(item.read, tlpb_days);
        EXPECT_EQ(Results(), std::vector<UnicodeString>{U(file) + u"\t" + date}) << "case " << c;
        if (item.set) {
            EXPECT_EQ(LocalDay(Path(file)),
                      (std::vector<int>{item.read.year, item.read.month, item.read.day}))
                << "case " << c;
            continue;
        }
        TUtcFileTime untouched;
        ASSERT_TRUE(GetFileLastWriteUtc(U(file), untouched));
        // Compared in UTC, as kUntouched is defined, so the local time zone cannot shift the day.
        EXPECT_EQ(std::vector<int>({untouched.year, untouched.month, untouched.day}),
                  std::vector<int>({2001, 1, 1}))
            << "case " << c;
    }
}

// The same button lists in processing order at first, but in text order once the other listing has
// run. The names make the two differ: b2010.txt is processed first, yet "in/a/" sorts before
// "in/b".
TEST_F(DatesPage, AfterAListingTheMaskListComesInTextOrder) {
    Touch("in/b2010.txt", kUntouched);
    Touch("in/a/c2012.txt", kUntouched);
    form_->DatesFolderEdit->SetText(U("in"));
    form_->DatesMaskEdit->SetText(u"*YYYY");
    form_->MakeDatesListButton->Click();
    // Processing order: the head folder's files, then the sub-folder's.
    const std::vector<UnicodeString> first = Results();
    ASSERT_EQ(first.size(), 2u);
    // Only the start is compared, because a tab and the date follow the name.
    EXPECT_EQ(first[0].substr(0, U("in/b2010.txt").size()), U("in/b2010.txt"));

    form_->ShowDatesTimesButton->Click();
    form_->MakeDatesListButton->Click();
    std::vector<UnicodeString> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Results(), sorted);
}

} // namespace
} // namespace kn
