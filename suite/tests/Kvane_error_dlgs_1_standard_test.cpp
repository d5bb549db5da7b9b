// The standard questions and messages of the tools' windows: each question
// turns the button pressed into the answer its callers act on, each message
// shows once with what it is about, and an unanswered Unicode question reads
// 8-bit text.
#include "genpack1/file_utils.h"
#include "platform/ui/message_box.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <functional>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace dlgs = Kvane_error_dlgs_1;

// Runs every question through one table: press a button, compare the answer, and check that
// exactly one box with the expected set of buttons was shown. The numbers are written out because
// callers compare with them: 6 for Yes, 7 for No, 2 for Cancel and 1 for OK.
TEST(KvaneErrorDlgs1Standard, QuestionsGiveTheAnswersTheirCallersActOn) {
    struct Case {
        // Names the case in failure messages, as all cases share the same checks.
        const char* name;
        // Holds the question with its arguments already bound, so that functions with different
        // parameters fit one table. Nothing is shown until it is called in the loop, after the
        // answer has been queued.
        std::function<int()> ask;
        TMsgDlgButtons buttons;
        int pressed;
        int answer;
    };
    void* const owner = nullptr;
    const auto save = [owner] { return dlgs::DoYouWantToSave(owner, u"/d/a.tdr", u"zudedevance lines"); };
    const auto browser = [owner] { return dlgs::OpenFileInBrowserOrNotepad(owner, u"/d/a.html"); };
    const auto reduce = [owner] { return dlgs::ReduceDataOK(owner, 10, 250); };
    const auto tags = [owner] { return dlgs::ChangeTagOpenMarks(owner, u"<b>"); };
    // The cast brings this answer to the table's int; the questions below that answer yes or no
    // become 1 or 0 in the same way.
    const auto unicode = [owner] { return int(dlgs::AssumeTextFileXIsInUnicodeQ(owner, u"/d/old.txt")); };
    const auto again = [owner] { return int(dlgs::OKtoSaveAgainAs(owner, u"/d/a.tdr")); };
    const auto sure = [owner] { return int(dlgs::AreYouSureYouWantTo(owner, u"close this window")); };
    const auto del = [owner] { return int(dlgs::OKtoDelete(owner, u"set 2")); };
    const auto brackets = [owner] { return int(dlgs::InsertBrackets(owner, u"red wine")); };
    const auto create = [owner] { return int(dlgs::OKtoCreateDir(owner, u"/d/new")); };
    // Closing the save question without choosing must count as Cancel (2), not as No (7): a caller
    // taking it for No would go on without saving. The Unicode question gives a text format,
    // fc_UTF16 or fc_ANSI, not a button number.
    const Case cases[] = {
        {"save, yes", save, mbYesNoCancel, mrYes, 6},
        {"save, no", save, mbYesNoCancel, mrNo, 7},
        {"save, cancel", save, mbYesNoCancel, mrCancel, 2},
        {"save, closed", save, mbYesNoCancel, mrClose, 2},
        {"browser, yes", browser, mbYesNo, mrYes, 6},
        {"browser, no", browser, mbYesNo, mrNo, 7},
        {"reduce, ok", reduce, mbOKCancel, mrOk, 1},
        {"reduce, cancel", reduce, mbOKCancel, mrCancel, 2},
        {"tags, yes", tags, mbYesNo, mrYes, 6},
        {"tags, no", tags, mbYesNo, mrNo, 7},
        {"unicode, yes", unicode, mbYesNo, mrYes, fc_UTF16},
        {"unicode, no", unicode, mbYesNo, mrNo, fc_ANSI},
        {"save again, yes", again, mbYesNo, mrYes, 1},
        {"save again, no", again, mbYesNo, mrNo, 0},
        {"sure, yes", sure, mbYesNo, mrYes, 1},
        {"sure, no", sure, mbYesNo, mrNo, 0},
        {"delete, yes", del, mbYesNo, mrYes, 1},
        {"delete, no", del, mbYesNo, mrNo, 0},
        {"brackets, yes", brackets, mbYesNo, mrYes, 1},
        {"brackets, no", brackets, mbYesNo, mrNo, 0},
        {"create folder, yes", create, mbYesNo, mrYes, 1},
        {"create folder, no", create, mbYesNo, mrNo, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so neither a queued answer nor a recorded box carries over to
        // the next.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(c.pressed);
        EXPECT_EQ(c.ask(), c.answer);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].ButtonSet, c.buttons);
    }
}

TEST(KvaneErrorDlgs1Standard, QuestionsNameWhatTheyAskAbout) {
    MessageBoxTestMode boxes;
    // Answers are taken in the order of the calls below. The third is Cancel because ReduceDataOK
    // offers OK and Cancel, while the others have a No button. Adding or moving a call means
    // changing this list and the indexes into the transcript.
    boxes.QueueAnswers({mrNo, mrNo, mrCancel, mrNo, mrNo, mrNo, mrNo});
    dlgs::DoYouWantToSave(nullptr, u"/d/a.tdr", u"zudedevance lines");
    // An empty file name stands for data not saved before: the text then drops the "since ... was
    // saved" part instead of leaving a gap where the name belongs.
    dlgs::DoYouWantToSave(nullptr, u"", u"aligned text");
    dlgs::ReduceDataOK(nullptr, 10, 250);
    dlgs::AreYouSureYouWantTo(nullptr, u"close this window");
    dlgs::OKtoDelete(nullptr, u"set 2");
    dlgs::AssumeTextFileXIsInUnicodeQ(nullptr, u"/d/old.txt");
    dlgs::OKtoCreateDir(nullptr, u"/d/new");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_EQ(shown[0].Text,
              u"You have changed the zudedevance lines since /d/a.tdr was saved. Save the changes?");
    EXPECT_EQ(shown[1].Text, u"You have changed the aligned text. Save the changes?");
    // The two numbers keep the order of the arguments: 10 entries stay out of 250, so 240 would
    // go.
    EXPECT_EQ(shown[2].Text, u"Keep only the first 10 of the 250 entries? The others will be deleted.");
    EXPECT_EQ(shown[3].Text, u"Are you sure you want to close this window?");
    EXPECT_EQ(shown[4].Text, u"Delete set 2?");
    // Deleting is asked with the warning icon, so the icon is checked along with the text.
    EXPECT_EQ(shown[4].Icon, TMsgDlgIcon::Warning);
    EXPECT_EQ(shown[5].Text, u"Is /d/old.txt in Unicode?\nNo reads it as 8-bit (ANSI) text.");
    EXPECT_EQ(shown[6].Text, u"OK to create /d/new?");
}

TEST(KvaneErrorDlgs1Standard, AUnicodeQuestionNobodyAnswersReadsEightBitText) {
    // A test mode still active would script the answer and hide the case meant here, so the test
    // stops if there is one.
    ASSERT_FALSE(MessageBoxTestModeActive());
    // The result is the same as for No, so a run with nobody to answer goes on with a definite
    // text format.
    EXPECT_EQ(dlgs::AssumeTextFileXIsInUnicodeQ(nullptr, u"/d/old.txt"), fc_ANSI);
}

// The full text is compared, not just a part, so any rewording of a message has to be made here
// too.
TEST(KvaneErrorDlgs1Standard, MessagesShowOnceWithWhatTheyAreAbout) {
    // One message: the call that shows it, then the text and icon expected. The button set is not
    // a field, since every message here has OK alone.
    struct Case {
        std::function<void()> show;
        UnicodeString text;
        TMsgDlgIcon icon;
    };
    void* const owner = nullptr;
    // CantEditThisColumnOfData appears twice because its second sentence depends on the list of
    // editable columns: "2,5" is quoted as given, while an empty list is put into words.
    const Case cases[] = {
        {[owner] { dlgs::InformationMessage(owner, u"relative entropy score = 0.25"); },
         u"relative entropy score = 0.25", TMsgDlgIcon::Information},
        {[owner] { dlgs::NModificationsMade(owner, 12); }, u"12 modifications made",
         TMsgDlgIcon::Information},
        {[owner] { dlgs::NoCorruptFilesFound(owner); }, u"No corrupt files found", TMsgDlgIcon::Information},
        {[owner] { dlgs::SavedOK(owner, u"/d/a.tdr"); }, u"/d/a.tdr saved OK", TMsgDlgIcon::Information},
        {[owner] { dlgs::IsntACurrentKvaneFile(owner, u"/d/old.tdr"); },
         u"/d/old.tdr was saved by an older version of Korvane, which this version cannot read.",
         TMsgDlgIcon::Error},
        {[owner] { dlgs::IsntKvaneFile(owner, u"/d/x.tdr"); },
         u"/d/x.tdr is not a Korvane file that this tool can read.", TMsgDlgIcon::Error},
        {[owner] { dlgs::CantMergeWithSameFile(owner, u"/d/a.tdr"); },
         u"Can't merge /d/a.tdr with itself: choose another file.", TMsgDlgIcon::Warning},
        {[owner] { dlgs::NoLemmaList(owner); },
         u"No lemma list is loaded. Choose one in the lemma list settings.", TMsgDlgIcon::Warning},
        {[owner] { dlgs::NoMatchList(owner); },
         u"No match list is loaded. Choose one in the match list settings.", TMsgDlgIcon::Warning},
        {[owner] { dlgs::NoPrinterInstalled(owner); }, u"No printer installed", TMsgDlgIcon::Error},
        {[owner] { dlgs::DevodoreTXTFilenameNeeded(owner); }, u"Devodore TXT filename needed",
         TMsgDlgIcon::Warning},
        {[owner] { dlgs::OutputFilenameNeeded(owner); }, u"Output filename needed", TMsgDlgIcon::Warning},
        {[owner] { dlgs::ProblemWithXOrStopPressed(owner, u"/d/words.txt"); },
         u"Problem with \"/d/words.txt\", or Stop was pressed.", TMsgDlgIcon::Error},
        {[owner] { dlgs::NotImplemented(owner, u"custom"); }, u"\"custom\" is not available in this version.",
         TMsgDlgIcon::Information},
        {[owner] { dlgs::UseLayoutToMoveAnyColumns(owner); }, u"To move columns, use the Layout window.",
         TMsgDlgIcon::Information},
        {[owner] { dlgs::ProvideAFilenameOrCancel(owner); }, u"Please type a file name, or press Cancel.",
         TMsgDlgIcon::Warning},
        {[owner] { dlgs::NoXSelected(owner, u"files"); }, u"No files selected", TMsgDlgIcon::Warning},
        {[owner] { dlgs::UnMatchedBracketInX(owner, u"(red wine"); },
         u"\"(red wine\" has a bracket without its partner.", TMsgDlgIcon::Error},
        {[owner] { dlgs::CantSortOnContextWord(owner); },
         u"Can't sort on the context word: no context word was searched for.", TMsgDlgIcon::Warning},
        {[owner] { dlgs::UndefinedTimeLineBasis(owner); },
         u"Undefined time line basis: choose what the timeline counts by.", TMsgDlgIcon::Warning},
        {[owner] { dlgs::CollocateAssociationNotComputed(owner); },
         u"The association values of these collocates have not been computed: compute the relationships "
         u"first to sort on them.",
         TMsgDlgIcon::Warning},
        {[owner] { dlgs::CantEditThisColumnOfData(owner, 3, u"2,5"); },
         u"Column 3 can't be edited. Columns that can be edited: 2,5.", TMsgDlgIcon::Warning},
        {[owner] { dlgs::CantEditThisColumnOfData(owner, 3, u""); },
         u"Column 3 can't be edited. No column of this list can be edited.", TMsgDlgIcon::Warning},
    };
    for (const Case& c : cases) {
        // The expected text identifies the case when a check fails; it is converted to UTF-8 for
        // the test's output.
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        c.show();
        const auto shown = boxes.Transcript();
        // Stops the test before shown[0] is read if no box was recorded, and catches a message
        // shown twice.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, c.text);
        EXPECT_EQ(shown[0].ButtonSet, mbOKOnly);
        EXPECT_EQ(shown[0].Icon, c.icon);
    }
}

} // namespace
} // namespace kn
