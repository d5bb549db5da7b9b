/*
 * Drives the breakdown dialog from its headings to the saved file, with queued answers in place of
 * real dialogs. SetTheHeaders gives the form a counting callback, the search column and the list,
 * and must come before counting. The searches go into one memo, Count runs the callback and writes
 * the report into the results memo, and Save writes that memo to disk. Save is disabled before a
 * count and enabled after one that writes results. Further tests cover an empty callback, a stop
 * during counting and a write that fails.
 */
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "tindral/frame/BreakdownF.h"
#include "tindral/frame/tests/cells_list.h"
#include "tindral/frame/tests/frame_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace test_support;

// The zudedevance headings with the word column at 3 decimals and column 4
// hidden, so that the breakdown list holds column 13 as an earlier entry.
class BreakdownFormTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        list_.SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_list));
        TGridHeaderList& headings = *list_.GridHeadings();
        // The cumulative column must be an existing heading, because the sample list and the tests
        // address columns by these fixed numbers.
        ASSERT_GT(headings.Count(), kCumulativeColumn);
        for (int c = 1; c < headings.Count(); ++c)
            headings.SetVisible(c, true);
        headings.SetVisible(4, false);
        TGrid_head32 word;
        // GetDatum fills a local copy, so the changed decimals take effect only once SetDatum puts
        // it back. The 3 decimals return as the "000" that the first test expects.
        headings.GetDatum(kWordColumn, word);
        word.decimals = 3;
        headings.SetDatum(kWordColumn, word);
        headings.SetAHeading(kFileColumn, u"File");
        CatsAndDogs(list_);
        form_ = std::make_unique<TFormBreakdown>(nullptr);
    }
    void TearDown() override {
        // The form goes before the base fixture is torn down, so it never outlives the environment
        // it was built in.
        form_.reset();
        FrameFixture::TearDown();
    }
    std::vector<UnicodeString> Results() const {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < form_->MemoResults->Lines().Count(); ++i)
            lines.push_back(form_->MemoResults->Lines()[i]);
        return lines;
    }

    // Declared before form_ so that it is destroyed after it: the form is given this list's
    // address.
    TCellsList list_;
    std::unique_ptr<TFormBreakdown> form_;
};

TEST_F(BreakdownFormTest, CountingByFilesWritesEachSearchsBlockAndSavesItAsUnicode) {
    form_->SetTheHeaders(BreakdownSummaryStats, kWordColumn, &list_);
    EXPECT_EQ(list_.decimal_places_string, u"000");
    form_->SetBreakDownToFiles();
    EXPECT_TRUE(form_->CheckBreakdown->Checked());
    EXPECT_EQ(form_->ListBreakdown->Items()[form_->ListBreakdown->ItemIndex()], u"File");

    TStringList words;
    words.Add(u"cat");
    words.Add(u"dog");
    form_->FeedTheMemoIfEmpty(words);
    // The memo already holds cat and dog, so this second feed must change nothing. Were bird
    // taken, the report would not have the 14 lines of two seven-line blocks.
    TStringList others;
    others.Add(u"bird");
    form_->FeedTheMemoIfEmpty(others);
    EXPECT_FALSE(form_->ButtonSave->Enabled());
    form_->ButtonCountClick(nullptr);
    const std::vector<UnicodeString> results = Results();
    ASSERT_EQ(results.size(), 14u);
    EXPECT_EQ(results[0], u"cat: 4");
    EXPECT_EQ(results[1], u"breakdown of results: File column data");
    EXPECT_EQ(results[2], u"2 files");
    EXPECT_EQ(results[4], u"x.txt: 3 out of 4");
    EXPECT_EQ(results[7], u"dog: 2");
    EXPECT_EQ(results[9], u"1 files");
    EXPECT_EQ(results[12], u"x.txt: 0 out of 2");
    EXPECT_TRUE(form_->ButtonSave->Enabled());
    EXPECT_NE(form_->Caption().find(u"Breakdown: Search within "), UnicodeString::npos);

    const std::string path = TempFolder() + "/breakdown.txt";
    WriteFileWhole(path, "earlier results");
    FileDialogTestMode dialogs;
    dialogs.QueueAnswer(Utf8ToUtf16(path));
    form_->ButtonSaveClick(nullptr);
    const std::string bytes = ReadWholeFile(path);
    ASSERT_GE(bytes.size(), 4u);
    // The file starts with the little-endian UTF-16 mark FF FE, then the c of "cat" as 63 00. The
    // literal is split because c is a hex digit and would be read as part of the \xFE escape. The
    // length of 4 is given because the string would otherwise end at the zero byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE"
                                              "c\0",
                                              4));
}

// An empty callback is accepted: the count ends with no lines, so there is nothing to save and
// Save stays disabled.
TEST_F(BreakdownFormTest, WithoutACallbackCountingWritesNothing) {
    form_->SetTheHeaders({}, kWordColumn, &list_);
    form_->MemoSearches->SetText(u"cat");
    form_->ButtonCountClick(nullptr);
    EXPECT_TRUE(Results().empty());
    EXPECT_FALSE(form_->ButtonSave->Enabled());
}

TEST_F(BreakdownFormTest, AStopBeforeTheReportWritesNoLines) {
    form_->SetTheHeaders(
        [this](TKNBaseLemmaMatchCapableList& list, bool cumulative, TSummaryArrays& arrays,
               const std::vector<UnicodeString>& searches, std::int32_t b, std::int32_t c, std::int32_t s,
               bool on) {
            BreakdownSummaryStats(list, cumulative, arrays, searches, b, c, s, on);
            // Stop is pressed after the arrays are filled but before the callback returns. The
            // report that follows must still see it, so the request may not be cleared between
            // counting and reporting.
            form_->ButtonStopClick(nullptr);
        },
        kWordColumn, &list_);
    form_->MemoSearches->SetText(u"cat");
    form_->ButtonCountClick(nullptr);
    EXPECT_TRUE(Results().empty());
}

TEST_F(BreakdownFormTest, AFailedSaveIsReportedAndTheDialogGoesOn) {
    form_->SetTheHeaders(BreakdownSummaryStats, kWordColumn, &list_);
    form_->MemoSearches->SetText(u"cat");
    form_->ButtonCount->Click();
    ASSERT_TRUE(form_->ButtonSave->Enabled());
    const std::string path = TempFolder() + "/breakdown.txt";
    WriteFileWhole(path, "earlier results");
    FileDialogTestMode dialogs;
    MessageBoxTestMode boxes;
    {
        // The results do not fit: the write fails half-way.
        ScopedFileSizeLimit limit(3);
        dialogs.QueueAnswer(Utf8ToUtf16(path));
        // The answer for the error box is queued before the click, since the box is opened and
        // answered inside Click.
        boxes.QueueAnswer(mrOk);
        form_->ButtonSave->Click();
    }
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    // The message names the path, then gives the system's own text for the error after a carriage
    // return.
    EXPECT_EQ(shown[0].Text, u"Failed to save " + Utf8ToUtf16(path) + u"\rFile too large");
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    EXPECT_EQ(ReadWholeFile(path), "earlier results") << "a failed save leaves the old file whole";

    // The same command works once the disk takes the file.
    dialogs.QueueAnswer(Utf8ToUtf16(path));
    // The limit ended with the block above, so this save goes through. The box count of 1 below
    // shows that it raised no second message.
    form_->ButtonSave->Click();
    EXPECT_EQ(ReadWholeFile(path), Utf16LeWithMark(form_->MemoResults->Lines().Text()));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
}

} // namespace
} // namespace kn
