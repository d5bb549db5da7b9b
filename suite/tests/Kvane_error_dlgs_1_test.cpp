/*
 * Drives the message boxes of Kvane_error_dlgs_1 with no user present. MessageBoxTestMode supplies
 * the button codes queued beforehand and keeps a transcript of the boxes shown. A test queues one
 * answer for each box it expects, calls the dialog functions, then compares the transcript's
 * texts, and in places its titles, buttons and icons. Where a function asks a question, its
 * returned kAnswer value is compared as well, since callers act on that value and not on the
 * button code.
 */
#include "genpack1/my_types.h"
#include "platform/ui/message_box.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(KvaneErrorDlgs1, FileErrorsShowOneErrorBoxNamingTheFile) {
    struct Case {
        void (*show)(const UnicodeString&);
        UnicodeString text;
    };
    // The file name holds a space and a percent sign, so a text made by using the name as part of
    // a format string would come out altered. The expected texts carry it unchanged.
    const Case cases[] = {
        {Kvane_error_dlgs_1::FailedToFind, u"Couldn't find file called /d/a 100%.txt"},
        {Kvane_error_dlgs_1::FailedToRead, u"Failed to read /d/a 100%.txt"},
        {Kvane_error_dlgs_1::FailedToSave, u"Failed to save /d/a 100%.txt"},
        {Kvane_error_dlgs_1::CantPlayMedia, u"Failed to play\n/d/a 100%.txt"},
    };
    for (const Case& c : cases) {
        // A fresh object for each case keeps the transcript to that case's box, so index 0 is the
        // right one.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        c.show(u"/d/a 100%.txt");
        const auto shown = boxes.Transcript();
        // This has to stop the test on failure, as shown[0] below would read outside an empty
        // transcript.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Title, u"Error");
        EXPECT_EQ(shown[0].Text, c.text);
        EXPECT_EQ(shown[0].ButtonSet, mbOKOnly);
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    }
}

TEST(KvaneErrorDlgs1, SettingsFileBoxesNameTheFileOrTheValueAndSeparator) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrOk});
    Kvane_error_dlgs_1::FailedToFindIni(u"/d/korvane.ini");
    // The value contains the separator itself, which shows that it is quoted whole and not split
    // at the comma before it reaches the text.
    Kvane_error_dlgs_1::TwoNumbersAndComma(u"x,5", u",");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, u"Couldn't find the settings file /d/korvane.ini");
    EXPECT_EQ(shown[1].Text, u"\"x,5\" should be two whole numbers with \",\" between them.");
    for (const auto& box : shown) {
        EXPECT_EQ(box.Title, u"Error");
        EXPECT_EQ(box.ButtonSet, mbOKOnly);
    }
}

TEST(KvaneErrorDlgs1, FourWayQuestionsNameTheFileAndGiveTheAnswersCallersActOn) {
    struct Case {
        int button;
        int answer;
    };
    // mrCancel is not among the four buttons offered, yet it comes back as kAnswerNo: a box
    // dismissed without a choice counts as a refusal, so nothing is replaced or saved.
    const Case cases[] = {
        {mrYes, Kvane_error_dlgs_1::kAnswerYes},         {mrNo, Kvane_error_dlgs_1::kAnswerNo},
        {mrNoToAll, Kvane_error_dlgs_1::kAnswerNoToAll}, {mrYesToAll, Kvane_error_dlgs_1::kAnswerYesToAll},
        {mrCancel, Kvane_error_dlgs_1::kAnswerNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MessageBoxTestMode boxes;
        // The code is queued twice because two questions follow, and each uses up one answer.
        boxes.QueueAnswers({c.button, c.button});
        EXPECT_EQ(Kvane_error_dlgs_1::OKtoReplaceWithNewVersion(u"/d/batch 100%.zip"), c.answer);
        EXPECT_EQ(Kvane_error_dlgs_1::OKtoSaveXInUnicode(u"/d/a.txt"), c.answer);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].Text, u"Replace /d/batch 100%.zip with new version?");
        EXPECT_EQ(shown[0].ButtonSet, Buttons(mbYes, mbNo, mbNoToAll, mbYesToAll));
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Question);
    }
}

TEST(KvaneErrorDlgs1, KeyWordBoxesNameWhatWentWrong) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrOk, mrOk});
    Kvane_error_dlgs_1::WrongToolForFile(u"/d/a.pmn", 2);
    // Number 6 is expected as the bare text "tool 6", while number 2 appears under the text that
    // Tool_Name gives for it.
    Kvane_error_dlgs_1::WrongToolForFile(u"/d/a.xyz", 6);
    Kvane_error_dlgs_1::CantComputeKWSIfDifferentLanguages();
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, u"/d/a.pmn is a file of " + Tool_Name(2) + u", not of this tool.");
    // The expected text above is built from the same Tool_Name call, so an empty name would pass
    // there unnoticed.
    EXPECT_FALSE(Tool_Name(2).empty());
    EXPECT_EQ(shown[1].Text, u"/d/a.xyz is a file of tool 6, not of this tool.");
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    EXPECT_EQ(shown[2].Text, u"Can't compute key words if languages differ: the texts and the reference "
                             u"corpus must be in the same language.");
    EXPECT_EQ(shown[2].ButtonSet, mbOKOnly);
}

TEST(KvaneErrorDlgs1, ReferenceMismatchAsksWhetherToStop) {
    struct Case {
        int button;
        int answer;
    };
    // The question is whether to stop, so kAnswerYes means giving up the computation. A dismissed
    // box gives kAnswerNo, which lets it go on.
    const Case cases[] = {
        {mrYes, Kvane_error_dlgs_1::kAnswerYes},
        {mrNo, Kvane_error_dlgs_1::kAnswerNo},
        {mrCancel, Kvane_error_dlgs_1::kAnswerNo},
    };
    for (const Case& c : cases) {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(c.button);
        EXPECT_EQ(Kvane_error_dlgs_1::RefCorpusAndKWMismatch(u"/d/a.lst", 0, 312), c.answer);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, u"0 of the 312 words of /d/a.lst were found in the reference corpus.\nThe "
                                 u"reference corpus may not suit this text. Stop computing key words?");
        EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
    }
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST(KvaneErrorDlgs1, EmptyFileAndFileWithHoles) {
    {
        MessageBoxTestMode boxes;
        boxes.QueueAnswers({mrOk});
        Kvane_error_dlgs_1::FileIsEmpty(u"/d/e.txt");
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Text, u"/d/e.txt has zero size");
    }
    // Here mrCancel keeps an answer of its own, unlike in the four-way questions, and mrClose is
    // folded into it. A caller can therefore tell a dismissed box from a No.
    const struct {
        int button;
        int answer;
    } cases[] = {{mrOk, Kvane_error_dlgs_1::kAnswerOK},
                 {mrYes, Kvane_error_dlgs_1::kAnswerYes},
                 {mrNo, Kvane_error_dlgs_1::kAnswerNo},
                 {mrCancel, Kvane_error_dlgs_1::kAnswerCancel},
                 {mrYesToAll, Kvane_error_dlgs_1::kAnswerYesToAll},
                 {mrNoToAll, Kvane_error_dlgs_1::kAnswerNoToAll},
                 {mrClose, Kvane_error_dlgs_1::kAnswerCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        MessageBoxTestMode holes;
        holes.QueueAnswers({c.button});
        EXPECT_EQ(Kvane_error_dlgs_1::FileHasHolesSoSkipIt(u"/d/h.bin", 57, u"abc"), c.answer);
        ASSERT_EQ(holes.Transcript().size(), 1u);
        const auto shown = holes.Transcript()[0];
        // Only fragments are looked for, so the wording around them may change: the file name, the
        // number followed by a percent sign, and the last argument on a line of its own between
        // carriage returns.
        EXPECT_NE(shown.Text.find(u"/d/h.bin"), UnicodeString::npos);
        EXPECT_NE(shown.Text.find(u"57%"), UnicodeString::npos);
        EXPECT_NE(shown.Text.find(u"\rabc\r"), UnicodeString::npos);
    }
}

} // namespace
} // namespace kn
