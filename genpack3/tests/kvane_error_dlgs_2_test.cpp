/*
 * Runs the standard dialogs without a user and checks their wording, buttons and results. Most
 * tests queue answers in a MessageBoxTestMode, call the dialogs, and then read the transcript,
 * where boxes stand in the order they were shown. The two StandardDialogHelp tests install their
 * own handler instead, because they need the help number of the request. Some dialogs also use
 * global flags for time-outs, busy state and messages already shown, so the order of calls
 * matters.
 */
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/ui/message_dialog.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Kvane_error_dlgs_2;

class StandardDialogs : public ::testing::Test {
protected:
    // Returns the single box shown. It uses EXPECT because gtest's ASSERT macros cannot be used in
    // a function that returns a value, and the empty fallback avoids calling front() on an empty
    // transcript.
    ShownMessageBox Only() {
        const auto shown = mode.Transcript();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? ShownMessageBox{} : shown.front();
    }
    // gtest builds a new fixture for each test, so queued answers and transcripts do not carry
    // over.
    MessageBoxTestMode mode;
};

TEST_F(StandardDialogs, OkToDoXAsksWithYesNoHelpAndIsTrueOnlyForYes) {
    // One answer is used per box, in order: Yes gives true, while No and Cancel both give false.
    mode.QueueAnswers({mrYes, mrNo, mrCancel});
    EXPECT_TRUE(OKToDoX(nullptr, u"zap", 0));
    EXPECT_FALSE(OKToDoX(nullptr, u"zap", 0));
    EXPECT_FALSE(OKToDoX(nullptr, u"zap", 0));
    const auto shown = mode.Transcript();
    // ASSERT ends the test here if a box is absent, so the indexing below stays in range.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].Text, u"OK to zap?");
    EXPECT_EQ(shown[0].ButtonSet, Buttons(mbYes, mbNo, mbHelp));
    EXPECT_EQ(shown[0].DefaultButton, mbYes);
}

// Both calls return true for OK; only the text differs. "cat" gets a second line after "\r", while
// "ca*" already has its asterisk and gets none.
TEST_F(StandardDialogs, SearchFailureHintsAtAnAsteriskOnlyForWordsWithoutOne) {
    mode.QueueAnswers({mrOk, mrOk});
    EXPECT_TRUE(SearchFailedToFindTryAsterisk(nullptr, u"cat"));
    EXPECT_TRUE(SearchFailedToFindTryAsterisk(nullptr, u"ca*"));
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, u"Search failed to find cat\rYou might get it with an asterisk...");
    EXPECT_EQ(shown[1].Text, u"Search failed to find ca*");
    EXPECT_EQ(shown[0].ButtonSet, Buttons(mbOK, mbHelp));
}

// The default button is Yes, yet a time-out must count as a refusal, so that no download starts
// while nobody is at the machine.
TEST_F(StandardDialogs, ANewerVersionIsNotDownloadedWhenTheDialogTimesOut) {
    mode.QueueAnswers({mrScriptedTimeOut, mrYes});
    EXPECT_FALSE(MoreUptodateVersionAvailableDownloadNowQ(nullptr, u"9.1", u"9.0"));
    // Read before the next dialog, since the flag describes the call that has just timed out.
    EXPECT_TRUE(Global_TimedOut);
    EXPECT_TRUE(MoreUptodateVersionAvailableDownloadNowQ(nullptr, u"9.1", u"9.0"));
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Download");
    EXPECT_EQ(shown[0].Text,
              u"There's a more up-to-date version (9.1) than yours (9.0) available. Download now?");
    EXPECT_EQ(shown[0].TimeOutSeconds, 10);
    EXPECT_EQ(shown[0].DefaultButton, mbYes);
    EXPECT_FALSE(Global_ErrorMessageBusy);
}

TEST_F(StandardDialogs, TheOneTextFileMessageShowsOncePerRun) {
    // The flag is global and outlives a test, so it is cleared before the first call and again at
    // the end.
    ZurUvizoPlotIsOneTextFileOnly_Shown = false;
    mode.QueueAnswers({mrOk});
    EXPECT_TRUE(ProminorPlotIsOneTextFileOnly(nullptr));
    // No second answer is queued: this call must return true without opening a box, which Only()
    // then confirms.
    EXPECT_TRUE(ProminorPlotIsOneTextFileOnly(nullptr));
    EXPECT_EQ(Only().Text, u" Sorry, cannot compute this if multiple source texts...");
    ZurUvizoPlotIsOneTextFileOnly_Shown = false;
}

TEST_F(StandardDialogs, MissingSourceTextsAreCountedWithThousandSeparators) {
    mode.QueueAnswers({mrYes, mrOk});
    EXPECT_TRUE(CancelAsSomeSourceTextsNotFound(nullptr, 1234, 7));
    // With no text found there is nothing to ask: the box has OK instead of Yes and No, and the
    // result is false, the same as for a No when some were found.
    EXPECT_FALSE(CancelAsSomeSourceTextsNotFound(nullptr, 12, 0));
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, u"only 7 of the 1,234 source texts found -- cancel?");
    EXPECT_EQ(shown[0].ButtonSet, Buttons(mbYes, mbNo, mbHelp));
    EXPECT_EQ(shown[1].Text, u"none of the 12 source texts found -- cancelling");
    EXPECT_EQ(shown[1].ButtonSet, Buttons(mbOK, mbHelp));
}

TEST(StandardDialogHelp, AnInvalidFileNamesTheToolAndItsHelpPage) {
    // Outside test mode the installed dialog sees the whole request, help included.
    MessageDialogRequest seen;
    // The handler keeps a copy of the request and answers OK in place of a user. It captures the
    // local "seen" by reference, so it must be removed before the test returns.
    SetMessageDialogHandler([&](const MessageDialogRequest& request, MessageDialogResult& result) {
        seen = request;
        result.ModalResult = mrOk;
        return true;
    });
    // The tool constants and the names shown to the user differ: tt_zuruvizo appears as Prominor
    // and tt_devodore as Voxtal. Changing either side affects only one column here.
    const struct {
        int tool;
        std::int32_t help;
        const char16_t* text;
    } cases[] = {{tt_zuruvizo, 3520, u"a.lst doesn't seem to be a valid file for Prominor"},
                 {tt_tindral, 3240, u"a.lst doesn't seem to be a valid file for Tindral"},
                 {tt_devodore, 3490, u"a.lst doesn't seem to be a valid file for Voxtal"},
                 {tt_file_viewer, 3340, nullptr}};
    for (const auto& c : cases) {
        EXPECT_TRUE(NotAValidKNFile(nullptr, u"a.lst", c.tool));
        EXPECT_EQ(seen.HelpContext, c.help) << c.tool;
        EXPECT_EQ(seen.Kind, mtError);
        EXPECT_EQ(seen.ButtonSet, Buttons(mbOK, mbHelp));
        // A null text means that only the help number, kind and buttons are checked for that tool.
        if (c.text != nullptr) {
            EXPECT_EQ(seen.Text, c.text);
        }
    }
    // Without this, later dialogs in the same process would call a lambda whose captured variable
    // is gone.
    SetMessageDialogHandler(nullptr);
}

TEST(StandardDialogHelp, MissingSourceTextsPointToTheFileNotFoundPage) {
    MessageDialogRequest seen;
    SetMessageDialogHandler([&](const MessageDialogRequest& request, MessageDialogResult& result) {
        seen = request;
        // No means do not cancel, hence the false result below.
        result.ModalResult = mrNo;
        return true;
    });
    EXPECT_FALSE(CancelAsSomeSourceTextsNotFound(nullptr, 1234, 7));
    EXPECT_EQ(seen.Text, u"only 7 of the 1,234 source texts found -- cancel?");
    EXPECT_EQ(seen.HelpContext, 3390);
    EXPECT_EQ(seen.ButtonSet, Buttons(mbYes, mbNo, mbHelp));
    SetMessageDialogHandler(nullptr);
}

TEST_F(StandardDialogs, BusyMarkedDialogsClearTheBusyFlagAfterwards) {
    mode.QueueAnswers({mrCancel});
    // This dialog hands back the modal result itself rather than a bool, so Cancel can be told
    // from No.
    EXPECT_EQ(WarnAboutAndASKOK(nullptr, u"Sort", u"sorting", 5), mrCancel);
    const ShownMessageBox shown = Only();
    EXPECT_EQ(shown.Title, u"Sort");
    EXPECT_EQ(shown.Text, u"Warning: Checking: sorting, OK?");
    EXPECT_EQ(shown.TimeOutSeconds, 20);
    // The flag has to be down again even after Cancel, not just after a positive answer.
    EXPECT_FALSE(Global_ErrorMessageBusy);
}

TEST_F(StandardDialogs, ComposedTextsComeOutWhole) {
    // Seven answers for seven calls, matched by position: Yes for the questions, OK for the plain
    // notices. A call added in the middle needs its answer at the same place.
    mode.QueueAnswers({mrYes, mrYes, mrOk, mrOk, mrYes, mrYes, mrOk});
    EXPECT_TRUE(OKToZapNow(nullptr, 12345));
    EXPECT_TRUE(ConfirmOK(nullptr, u"second", u"save", mbYesNo, 0) == mrYes);
    // The last argument chooses the verb: false gives "moved" here, and true gives "copied" in the
    // next call.
    EXPECT_TRUE(NFilesCopiedOrMoved(nullptr, 2000, u"/x", 0, false));
    EXPECT_TRUE(AllCopiedOrMoved(nullptr, u"/x", 0, true));
    EXPECT_TRUE(TreatTagsAsPrefixInQ(nullptr, u"the list"));
    EXPECT_TRUE(OKToShowWdsForNFiles(nullptr, u"words", 1500));
    // The percentage is passed in along with the counts: 3 of 40 is 7.5%.
    EXPECT_TRUE(AnyWordsNotPresentInXPercentOfTextFilesIgnored(nullptr, 3, 40, 7.5));
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].Text, u"Ok to zap 12,345 entries now?");
    EXPECT_EQ(shown[1].Text, u"OK to save?\rsecond");
    EXPECT_EQ(shown[2].Text, u"2,000 moved to /x");
    EXPECT_EQ(shown[3].Text, u"all copied to /x");
    EXPECT_EQ(shown[4].Text, u"in the list, show tags as prefix to words?");
    EXPECT_EQ(shown[5].Text, u"OK to show words for these 1,500 text files?");
    EXPECT_EQ(shown[6].Text,
              u"Your settings will ignore entries not in at least 3 of the 40 text files (7.5%)");
    EXPECT_EQ(shown[6].Title, u"key words");
}

// The flag selects the way being offered: true offers the mouse, false offers buttons. The result
// says whether that offer was accepted with Yes.
TEST_F(StandardDialogs, PlotInformationNamesTheOtherWayAsTheAlternative) {
    mode.QueueAnswers({mrYes, mrNo});
    EXPECT_TRUE(ControlPlotmarksInfoUsing(nullptr, true));
    EXPECT_FALSE(ControlPlotmarksInfoUsing(nullptr, false));
    const auto shown = mode.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, u"Handle plot information using the mouse instead of buttons?");
    EXPECT_EQ(shown[1].Text, u"Handle plot information using buttons instead of the mouse?");
}

TEST_F(StandardDialogs, RelatedClusterProgressIsATextAndShowsNothing) {
    // The numbers 4321, 2 and 5 become "4,321 2-5-word". No answer is queued, because the function
    // only builds the text.
    EXPECT_EQ(ProcessingNRelatedClusters(nullptr, 4321, 2, 5),
              u"processing 4,321 2-5-word clusters, checking links between them");
    EXPECT_TRUE(mode.Transcript().empty());
}

TEST_F(StandardDialogs, TheFactPercentageOfMatchesIsAlwaysFalse) {
    mode.QueueAnswers({mrOk});
    // The box merely informs, so even OK gives false. The 40 goes into the text as it is.
    EXPECT_FALSE(ProminorFoundLessThanNPercentMatches(nullptr, 40));
    EXPECT_EQ(Only().Text,
              u"only 40 % of the words found in ref. corpus;\rmaybe your devodores need re-sorting");
}

} // namespace
} // namespace kn
