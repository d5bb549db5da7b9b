/*
 * Covers further standard dialogs in the same scripted way: answers are queued, the dialogs are
 * called, and the transcript is compared. Each test owns its MessageBoxTestMode, so the answers
 * belong to that test alone.
 */
#include "genpack3/kvane_error_dlgs_3.h"
#include "platform/ui/message_dialog.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Kvane_error_dlgs_3;

TEST(MoreStandardDialogs, TextsAndAnswers) {
    MessageBoxTestMode mode;
    // The answers go to the five calls in order. The second and third calls return the modal
    // result itself, the others a bool.
    mode.QueueAnswers({mrYes, mrCancel, mrOk, mrNo, mrYes});
    EXPECT_TRUE(ClustersContainingStopListWordsExcluded(nullptr));
    EXPECT_EQ(IncludeThisFilename(nullptr, u"a.txt"), mrCancel);
    EXPECT_EQ(SentenceInfoIsWrong(nullptr, u"<s>", u"</s>"), mrOk);
    EXPECT_FALSE(SavedOKOpenIndexNow(nullptr, u"index", u"/tmp/x"));
    // The name and the extension are joined without a separator, so the extension must bring its
    // own dot.
    EXPECT_TRUE(SavedOKViewNow(nullptr, u"list", u".lst"));
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].Text, u"exclude clusters containing stop list words?");
    EXPECT_EQ(shown[0].ButtonSet, Buttons(mbYes, mbNo, mbHelp));
    EXPECT_EQ(shown[1].Text, u"include a.txt?");
    EXPECT_EQ(shown[1].ButtonSet, Buttons(mbYes, mbNo, mbCancel));
    EXPECT_EQ(shown[2].Text,
              u"no sentences found\rsentence statistics wrong because markers <s> and </s> not found");
    EXPECT_EQ(shown[3].Text, u"index\r/tmp/x\rsaved OK\rOpen the index now?");
    EXPECT_EQ(shown[4].Text, u"list.lst\rsaved OK.\rView it now?");
}

TEST(MoreStandardDialogs, SavedOkOpenNowAsksWithTheNameWithoutItsFolder) {
    MessageBoxTestMode mode;
    // The answer is No, so the test needs no real file behind the path; only the wording is
    // checked.
    mode.QueueAnswers({mrNo});
    SavedOKOpenNow(nullptr, u"/nowhere/results.txt", u" list");
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, u"results.txt list\rsaved OK.\rView it now?");
}

TEST(MoreStandardDialogs, TheNetworkWarningCanBeSilencedForTheRun) {
    MessageBoxTestMode mode;
    // The extra bit acts as the user ticking "don't remind me" along with OK. The second call must
    // then stay silent, so one answer is enough.
    mode.QueueAnswers({mrOk | mrScriptedDontRemind});
    BeAwareNetworkIsSlow(nullptr);
    BeAwareNetworkIsSlow(nullptr);
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"network");
    EXPECT_EQ(shown[0].Text, u"Korvane will be much faster if you save results on a memory stick or local "
                             u"drive, not a network drive");
}

} // namespace
} // namespace kn
