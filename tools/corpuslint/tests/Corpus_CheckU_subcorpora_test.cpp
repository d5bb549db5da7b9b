/*
 * Builds sub-corpora from small dated texts through the form's controls and checks the files that
 * come out. A text's file date decides its period, so Write sets that date; Build then fills in
 * the folders and the kind, presses the button and returns the boxes shown. Results land under R
 * in a folder for the kind, and the tests compare their bytes, their dates and the count in the
 * status bar. The stop test also changes a global hook and the global panic state, which the
 * fixture puts back.
 */
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/text_decoding.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/script_copies.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace corpus_checku_subcorpora_test {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// Positions in the form's PageControl and in its DelicacyCombo, which have to follow the order
// used there.
constexpr int kSubCorporaPage = 6;
constexpr int kCustomItem = 9;

// For ASCII only, as each char just gets a zero byte after it: "B" becomes 42 00. Source paths in
// the expected texts pass through here too, so the test folder's path has to be ASCII.
std::string Utf16File(const std::vector<std::string>& lines) {
    std::string bytes = "\xFF\xFE";
    for (const std::string& line : lines)
        for (const char c : line + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
    return bytes;
}

// A missing file reads as an empty string, so a comparison with expected bytes fails and does not
// throw.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SubCorporaPage : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        root_ = fs::path(TempFolder()) / "subcorpora";
        fs::remove_all(root_);
        fs::create_directories(root_ / "R");
        form_ = std::make_unique<TFormCorpusChecker>(nullptr);
        form_->Show();
        form_->PageControl->SetActivePageIndex(kSubCorporaPage);
        saved_yield_ = Global_YieldProcessProc;
    }
    void TearDown() override {
        // The hook and the panic state outlive the form. They are put back here, so this happens
        // even when a failed assertion ends a test early.
        Global_YieldProcessProc = saved_yield_;
        global_panic_state = panic_no_panic;
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text, TDateTime date) {
        const fs::path path = root_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        // Set after the temporary stream has closed the file; later writing would replace the date
        // with the current time.
        EXPECT_TRUE(SetFileDate(Utf8ToUtf16(path.string()), date));
        return path.string();
    }
    // Types the folders, chooses the kind and presses "Build"; the boxes shown.
    std::vector<ShownMessageBox> Build(const std::string& source, int item, int answers = 0) {
        // The kind's value serves as the combo's index. answers is the number of boxes to be
        // answered with OK; none fits a build that runs through quietly.
        form_->SubSourceFolderEdit->SetText(Utf8ToUtf16(source));
        form_->SubResultsFolderEdit->SetText(Utf8ToUtf16((root_ / "R").string()));
        form_->DelicacyCombo->SetItemIndex(item);
        MessageBoxTestMode boxes;
        for (int i = 0; i < answers; ++i)
            boxes.QueueAnswer(mrOk);
        form_->BuildButton->Click();
        return boxes.Transcript();
    }
    UnicodeString MessagePanel() const { return form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text; }
    static TDateTime FileDate(const fs::path& path) {
        TDateTime written = 0, accessed = 0;
        GetFileTimes(Utf8ToUtf16(path.string()), written, accessed);
        return written;
    }

    fs::path root_;
    std::unique_ptr<TFormCorpusChecker> form_;
    TYieldProcessProc saved_yield_;
};

// Both dates lie in 1995, so the two texts share one file. The file-name line comes after the
// first line of a.txt; b.txt has just one line and gets none.
TEST_F(SubCorporaPage, AYearGathersItsTextsBetweenNumberedMarkersAndABuildTwiceGivesTheSameFile) {
    const std::string a = Write("src/a.txt", "Alpha line one\r\nAlpha line two\r\n", EncodeDate(1995, 3, 10));
    Write("src/b.txt", "Beta\r\n", EncodeDate(1995, 10, 20));
    EXPECT_TRUE(Build((root_ / "src").string(), tlpb_years).empty());
    const fs::path year = root_ / "R" / "years" / "1995.txt";
    // The first text has the same form as a text alone in its file, with its end marker both
    // before and after the amalgamation line. Three empty lines follow, and the second text closes
    // with a colon in place of "by" and a single end marker.
    const std::string expected = Utf16File(
        {"<START OF TEXT 1 ****>", "Alpha line one", "<separate filename = " + a + ">", "Alpha line two",
         "<END OF TEXT 1 ****>", "< amalgamation by years >", "<END OF TEXT 1 ****>", "", "", "",
         "<START OF TEXT 2 ****>", "Beta", "", "< amalgamation: years >", "<END OF TEXT 2 ****>"});
    EXPECT_EQ(Bytes(year), expected);
    // The file is dated 15 June, whatever the dates of its texts.
    EXPECT_DOUBLE_EQ(FileDate(year), EncodeDate(1995, 6, 15));
    EXPECT_EQ(MessagePanel(), u"1 files saved");
    EXPECT_TRUE(form_->BuildButton->Enabled());
    // The second build has to replace the file; adding to it would double the texts.
    Build((root_ / "src").string(), tlpb_years);
    EXPECT_EQ(Bytes(year), expected);
}

// Texts in every script give the same sub-corpus from every encoding, each
// text whole in it.
TEST_F(SubCorporaPage, TextsInEveryScriptAndEncodingAreGatheredWhole) {
    std::vector<UnicodeString> first;
    for (const std::string encoding : {"utf8", "utf8sig", "utf16le", "utf16be"}) {
        SCOPED_TRACE(encoding);
        // Clears the last round's result, so that a build that wrote nothing cannot pass on an old
        // file.
        fs::remove_all(root_ / "R");
        fs::create_directories(root_ / "R");
        const auto& samples = test_support::ScriptSamples();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // The title makes each text two lines long, so it gets a file-name line, which the
            // comparison below has to leave out.
            const std::string text = std::string("Title\r\n") + samples[i].line + "\r\n";
            for (const auto& copy : test_support::EncodedCopies(text))
                if (copy.encoding == encoding)
                    Write(encoding + "/" + std::to_string(i) + ".txt", copy.bytes, EncodeDate(1995, 3, 10));
        }
        EXPECT_TRUE(Build((root_ / encoding).string(), tlpb_years).empty());
        const std::string bytes = Bytes(root_ / "R" / "years" / "1995.txt");
        ASSERT_TRUE(bytes.starts_with(kUtf16LeMark));
        const UnicodeString built = DecodeTextFile(bytes).text;
        for (const auto& sample : samples)
            EXPECT_NE(built.find(Utf8ToUtf16(sample.line)), UnicodeString::npos) << sample.script;
        // The lines that name the source files differ by their folder.
        std::vector<UnicodeString> lines;
        // Cuts at CR LF: end is the place of the next one, and start moves two units past it. find
        // gives back start only when the line begins with the marker, so just those lines drop
        // out.
        for (std::size_t start = 0, end; (end = built.find(u"\r\n", start)) != UnicodeString::npos;
             start = end + 2)
            if (built.find(u"<separate filename", start) != start)
                lines.push_back(built.substr(start, end - start));
        // The first encoding's lines become the measure for the later rounds.
        if (first.empty())
            first = lines;
        EXPECT_EQ(lines, first);
    }
}

TEST_F(SubCorporaPage, EachKindNamesItsPeriodFileAndDatesItWithinThePeriod) {
    struct Case {
        int kind;
        TDateTime text_date;
        const char* file;
        TDateTime file_date;
    };
    // Of the week cases, 14 January lies in the second seven days of its month and its file is
    // dated the second Wednesday, the 8th. 30 June lies in the fifth, for which June 2025 has no
    // Wednesday. A decade is dated in the middle of its sixth year, a month on the 15th; days and
    // hours lose the smaller part, so 14:20 becomes 14:00.
    const Case cases[] = {
        {tlpb_weeks, EncodeDate(2025, 1, 6), "weeks/2025_Week_00.txt", EncodeDate(2025, 1, 1)},
        {tlpb_weeks, EncodeDate(2025, 1, 14), "weeks/2025_Week_02.txt", EncodeDate(2025, 1, 8)},
        // June 2025 has no fifth Wednesday: the text's own date.
        {tlpb_weeks, EncodeDate(2025, 6, 30), "weeks/2025_Week_25.txt", EncodeDate(2025, 6, 30)},
        {tlpb_decades, EncodeDate(2003, 4, 2), "decades/2000-2009.txt", EncodeDate(2005, 6, 15)},
        {tlpb_months, EncodeDate(2010, 2, 3), "months/2010_02.txt", EncodeDate(2010, 2, 15)},
        {tlpb_days, EncodeDate(2011, 7, 9) + EncodeTime(9, 30, 0, 0), "days/2011_07_09.txt",
         EncodeDate(2011, 7, 9)},
        {tlpb_hours, EncodeDate(2024, 1, 8) + EncodeTime(14, 20, 0, 0), "hours/2024_01_08_14.txt",
         EncodeDate(2024, 1, 8) + EncodeTime(14, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Only the source is cleared. The cases name different files in R, so an earlier result
        // cannot stand in for a later one.
        fs::remove_all(root_ / "src");
        Write("src/t.txt", "One line\r\n", c.text_date);
        Build((root_ / "src").string(), c.kind);
        const fs::path file = root_ / "R" / c.file;
        ASSERT_TRUE(fs::exists(file));
        // Dates count in days, so 1.0 / 86400 is one second. A time such as 14:00 is a fraction of
        // a day that need not come back exactly from the file's date.
        EXPECT_NEAR(FileDate(file), c.file_date, 1.0 / 86400);
        // A one-line text gets no file-name line.
        EXPECT_EQ(Bytes(file),
                  Utf16File({"<START OF TEXT 1 ****>", "One line", "<END OF TEXT 1 ****>",
                             "< amalgamation by " +
                                 Utf16ToUtf8(TimeLinePlotbaseStr[static_cast<std::size_t>(c.kind)]) + " >",
                             "<END OF TEXT 1 ****>"}));
    }
}

TEST_F(SubCorporaPage, MillenniaWriteNothingCustomIsNotAvailableAndMissingSettingsWarn) {
    Write("src/t.txt", "One line\r\n", EncodeDate(2001, 1, 1));
    // Millennia can be chosen but save nothing and show no box, unlike the custom kind below.
    EXPECT_TRUE(Build((root_ / "src").string(), tlpb_millennia).empty());
    EXPECT_EQ(MessagePanel(), u"0 files saved");
    EXPECT_FALSE(fs::exists(root_ / "R" / "millennia" / "2001.txt"));

    std::vector<ShownMessageBox> shown = Build((root_ / "src").string(), kCustomItem, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"custom"), UnicodeString::npos);

    // Not done through Build, which would fill in the results folder again. The kind is still the
    // custom one, yet the single box is about the folders, so that check comes first.
    form_->SubResultsFolderEdit->SetText(u"");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->BuildButton->Click();
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"folders? Date?"), UnicodeString::npos);
}

TEST_F(SubCorporaPage, FoldersBesideTheFirstAreBuiltTooAndAStopEndsTheWholeBuild) {
    Write("p/y1990/a.txt", "Ninety\r\n", EncodeDate(1990, 5, 5));
    Write("p/y1991/b.txt", "Ninety-one\r\n", EncodeDate(1991, 5, 5));
    // A name after the bar is a folder beside the first, given without its path: "y1991" means
    // p/y1991.
    const std::string source = (root_ / "p" / "y1990").string() + "|y1991";
    Build(source, tlpb_years);
    EXPECT_TRUE(fs::exists(root_ / "R" / "years" / "1990.txt"));
    EXPECT_TRUE(fs::exists(root_ / "R" / "years" / "1991.txt"));
    EXPECT_EQ(MessagePanel(), u"2 files saved");

    // The files of the first build would make the checks below fail.
    fs::remove_all(root_ / "R");
    // The user presses stop while the first folder is read.
    auto stop = [] { global_panic_state = panic_stop_asap; };
    // The build calls this hook while it works, so the stop arrives in the middle of the click.
    Global_YieldProcessProc = TYieldProcessProc::Of(stop);
    Build(source, tlpb_years);
    Global_YieldProcessProc = saved_yield_;
    EXPECT_FALSE(fs::exists(root_ / "R" / "years" / "1991.txt"));
    // The stop comes before the first folder's year is saved, so that file is missing too.
    EXPECT_FALSE(fs::exists(root_ / "R" / "years" / "1990.txt"));
    EXPECT_TRUE(form_->BuildButton->Enabled());
}

} // namespace corpus_checku_subcorpora_test
} // namespace kn
