/*
 * Checks the text, buttons, icons and answers of the dialog routines through MessageBoxTestMode.
 * The answers are queued before a routine is called, and the transcript of the boxes it showed is
 * read afterwards. Each test runs its routines through a table of cases.
 */
#include "platform/suite/Kvane_error_dlgs_1.h"
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(KvaneErrorDlgs1, FileErrorsShowOneErrorBoxNamingTheFile) {
    struct Case {
        // The four routines share one signature, so a function pointer lets one loop check them
        // all.
        void (*show)(const UnicodeString&);
        UnicodeString text;
    };
    const Case cases[] = {
        {Kvane_error_dlgs_1::FailedToFind, u"Couldn't find file called /d/a 100%.txt"},
        {Kvane_error_dlgs_1::FailedToRead, u"Failed to read /d/a 100%.txt"},
        {Kvane_error_dlgs_1::FailedToSave, u"Failed to save /d/a 100%.txt"},
        {Kvane_error_dlgs_1::CantPlayMedia, u"Failed to play\n/d/a 100%.txt"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the transcript holds that case's box alone.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        // The per cent sign in the name must come out unchanged, which would fail if the name were
        // used as a format string.
        c.show(u"/d/a 100%.txt");
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Title, u"Error");
        EXPECT_EQ(shown[0].Text, c.text);
        EXPECT_EQ(shown[0].ButtonSet, mbOKOnly);
        EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    }
}

TEST(KvaneErrorDlgs1, FourWayQuestionsNameTheFileAndGiveTheAnswersCallersActOn) {
    struct Case {
        int button;
        int answer;
    };
    // mrCancel stands for a box closed without a choice, which has to count as No.
    const Case cases[] = {
        {mrYes, Kvane_error_dlgs_1::kAnswerYes},         {mrNo, Kvane_error_dlgs_1::kAnswerNo},
        {mrNoToAll, Kvane_error_dlgs_1::kAnswerNoToAll}, {mrYesToAll, Kvane_error_dlgs_1::kAnswerYesToAll},
        {mrCancel, Kvane_error_dlgs_1::kAnswerNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        MessageBoxTestMode boxes;
        // One answer for each of the two questions asked below.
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

} // namespace
} // namespace kn
