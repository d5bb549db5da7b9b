// The text chooser's questions and notices: the no-tool-window question can
// be silenced, the conversion question turns Yes into true, and each notice
// names its numbers.
#include "platform/ui/message_box.h"
#include "platform/ui/message_dialog.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

namespace dlgs = Kvane_error_dlgs_1;

// The answer follows the button alone and the silenced flag follows the tick alone, so a ticked
// Cancel still answers Cancel. All four combinations are tried.
TEST(KvaneErrorDlgs1Chooser, TheNoToolWindowQuestionGoesOnForOkAndCanBeSilenced) {
    const struct {
        int pressed;
        int answer;
        bool silenced;
    } cases[] = {
        {mrOk, dlgs::kAnswerOK, false},
        {mrCancel, dlgs::kAnswerCancel, false},
        {mrOk + mrScriptedDontRemind, dlgs::kAnswerOK, true},
        {mrCancel + mrScriptedDontRemind, dlgs::kAnswerCancel, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed);
        // A new test mode for each case keeps the transcript to that case's box, which is why its
        // size must be 1.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(c.pressed);
        bool silenced = false;
        EXPECT_EQ(dlgs::ChoosingTextFilesForOK(nullptr, 1, silenced), c.answer);
        EXPECT_EQ(silenced, c.silenced);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].ButtonSet, mbOKCancel);
        EXPECT_NE(shown[0].Text.find(u"Tindral"), UnicodeString::npos);
    }
    // An earlier silencing is never undone by the box.
    MessageBoxTestMode boxes;
    // The answer carries no tick, so a call that simply copied the tick into the flag would turn
    // it back to false.
    boxes.QueueAnswer(mrOk);
    bool silenced = true;
    dlgs::ChoosingTextFilesForOK(nullptr, 0, silenced);
    EXPECT_TRUE(silenced);
}

TEST(KvaneErrorDlgs1Chooser, ConversionIsDoneOnlyForYes) {
    // Pairs the button pressed with the expected result; with the second argument true, the
    // question must name the language.
    for (const auto& [pressed, answer] : {std::pair{mrYes, true}, std::pair{mrNo, false}}) {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(pressed);
        EXPECT_EQ(dlgs::ConvertMixedFormatsToUNicode(nullptr, true, u"Portuguese"), answer);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
        EXPECT_NE(shown[0].Text.find(u"Portuguese"), UnicodeString::npos);
    }
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    // With the second argument false the language is still passed in, but the text must leave it
    // out.
    dlgs::ConvertMixedFormatsToUNicode(nullptr, false, u"Portuguese");
    EXPECT_EQ(boxes.Transcript()[0].Text.find(u"Portuguese"), UnicodeString::npos);
}

TEST(KvaneErrorDlgs1Chooser, NoticesNameTheirNumbers) {
    MessageBoxTestMode boxes;
    // One answer for each of the five notices below.
    boxes.QueueAnswers({mrOk, mrOk, mrOk, mrOk, mrOk});
    dlgs::NFilesLoaded(nullptr, 1200);
    dlgs::NFilesSaved(nullptr, 1);
    dlgs::FirstChooseTexts(nullptr);
    dlgs::NFilesPresentOnDisk(nullptr, 3, 5);
    dlgs::NFilesLoaded(nullptr, 0);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 5u);
    // The three counts cover the wording: 1200 gets a thousands separator, 1 takes the singular,
    // and 0 takes the plural.
    EXPECT_EQ(shown[0].Text, u"1,200 text files loaded");
    EXPECT_EQ(shown[1].Text, u"1 text file saved");
    EXPECT_EQ(shown[2].Text, u"First choose some texts.");
    EXPECT_EQ(shown[3].Text, u"3 of the 5 texts checked are present on disk.");
    EXPECT_EQ(shown[4].Text, u"0 text files loaded");
    for (const ShownMessageBox& box : shown)
        EXPECT_EQ(box.ButtonSet, mbOKOnly);
}

} // namespace
} // namespace kn
