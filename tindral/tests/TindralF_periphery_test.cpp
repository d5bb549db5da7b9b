// The zudedevancer's periphery from its window: words in columns, and the
// source-text changes of commands 141, 142 and 143 on copies of the samples.
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack3/modify_source_texts_basics.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "tindral/BatchChooseU.h"
#include "tindral/ModifySourceTextsF.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kn {
namespace {

// Reads in binary so that byte order marks, zero bytes and line ends arrive unchanged. A file that
// cannot be opened gives an empty string, not an error.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TindralPeripheryTest : public test_support::TindralWindowFixture {
protected:
    TindralPeripheryTest() : TindralWindowFixture("tindral_periphery") {}

    // A zudedevance of "love" over copies of the samples in the test's
    // folder, so that they may be changed.
    void MakeZudedevance() {
        std::filesystem::create_directories(folder_ + "/texts");
        form_->ChosenTexts->ClearThem();
        for (const char* name : test_support::kTindralSampleTexts) {
            const std::string copy = folder_ + "/texts/" + name;
            // copy_file without options fails when the target exists, so this helper can run once
            // for a given folder.
            std::filesystem::copy_file(std::string(KN_SAMPLE_TEXTS_DIR "/") + name, copy);
            ASSERT_TRUE(form_->ChosenTexts->ToolAddAFile(Utf8ToUtf16(copy)));
        }
        // The wizard gets the list only after it holds the copies; the search then runs over them,
        // and changes do not reach the shared samples.
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
        StartZudedevanceOf(u"love");
        // The tests that expect "6 modifications made" rest on this count.
        ASSERT_EQ(Lines().Count(), 6);
    }
    // Needs a window with data, since it goes through the holder; do not call it between closing
    // and reopening.
    TZudedevanceList& Lines() { return form_->Holder()->ZudedevanceList(); }
    // Gives an empty text when no box was shown, because back() on an empty vector is undefined.
    UnicodeString LastBox() const {
        const auto shown = boxes_->Transcript();
        return shown.empty() ? UnicodeString() : shown.back().Text;
    }
    // A grid command as the menu gives it.
    void Command(int tag) {
        form_->DoCommand(tag);
        Pump();
    }
    // Every line gets a Set value, and the dialog is made.
    TFormModifySourceTexts& SetValuesAndDialog() {
        // The window makes its dialog the first time the command runs, hence the cancelled run.
        // Its box is then wiped from the transcript so that the tests count only their own, and
        // the dialog is reused by later commands.
        for (int i = 0; i < Lines().Count(); ++i)
            Lines().Get(i)->SetCategoryString(u"VERB", 2);
        boxes_->QueueAnswer(mrCancel);
        Command(141);
        boxes_->ClearTranscript();
        return *form_->ModifySourceTextsForm;
    }
    // Pairs each name with its bytes in a fixed order, so two snapshots can be compared with ==
    // and a single changed byte in any text shows.
    std::vector<std::pair<std::string, std::string>> Texts() const {
        std::vector<std::pair<std::string, std::string>> texts;
        for (const char* name : test_support::kTindralSampleTexts)
            texts.emplace_back(name, Bytes(folder_ + "/texts/" + name));
        return texts;
    }
};

TEST_F(TindralPeripheryTest, ExportOfWordsInColumnsWritesTheChosenFile) {
    MakeZudedevance();
    FileDialogTestMode dialogs;
    const std::string out = folder_ + "/love.txt";
    // Two separate queues are filled: this one answers a message box, the next one the file
    // dialog.
    boxes_->QueueAnswer(mrYes);
    dialogs.QueueAnswer(Utf8ToUtf16(out));
    form_->DoCommand(175);
    const std::string written = Bytes(out);
    ASSERT_GT(written.size(), 2u);
    // FF FE is the byte order mark of little-endian UTF-16, so each character after it here takes
    // two bytes. The 22 bytes sought next are 11 characters: a tab, "Love", a tab, "came" and a
    // tab. Their length is given explicitly because the zero bytes would otherwise end the string
    // early.
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    // The first line's hit and the next word, in their own columns.
    EXPECT_NE(written.find(std::string("\t\0L\0o\0v\0e\0\t\0c\0a\0m\0e\0\t\0", 22)), std::string::npos);
}

TEST_F(TindralPeripheryTest, EachCommandOpensItsPageAndCancelChangesNothing) {
    MakeZudedevance();
    const struct {
        int tag;
        int page;
        TModifySourceTexts kind;
    } cases[] = {{141, 0, mst_set}, {142, 1, mst_search_word}, {143, 2, mst_undo}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // Cleared on each turn so that the size check below means one box for this command, not a
        // running total.
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrCancel);
        Command(c.tag);
        ASSERT_NE(form_->ModifySourceTextsForm, nullptr);
        EXPECT_EQ(form_->ModifySourceTextsForm->ActivePage(), c.page);
        EXPECT_EQ(form_->ModifySourceTextsForm->GetModification_Wanted(), c.kind);
        ASSERT_EQ(boxes_->Transcript().size(), 1u);
        EXPECT_EQ(boxes_->Transcript()[0].Title, u"Modify Source Texts");
    }
}

TEST_F(TindralPeripheryTest, SetValuesGoIntoTheSampleTextsAndUndoRestoresThem) {
    MakeZudedevance();
    // Taken before any change, as the reference for the byte comparison after the undo.
    std::vector<std::pair<std::string, std::string>> before;
    for (const char* name : test_support::kTindralSampleTexts)
        before.emplace_back(name, Bytes(folder_ + "/texts/" + name));
    for (int i = 0; i < Lines().Count(); ++i)
        Lines().Get(i)->SetCategoryString(u"VERB", 2);
    boxes_->QueueAnswer(mrCancel); // the dialog is made first
    Command(141);
    ASSERT_NE(form_->ModifySourceTextsForm, nullptr);
    TFormModifySourceTexts& dialog = *form_->ModifySourceTextsForm;
    // Set before the run that is confirmed, because the initials end up as the tid value in every
    // marker.
    dialog.ElEditInitialsSET->SetText(u"JK");
    boxes_->ClearTranscript();
    // Answers the dialog, the question that names the files, and the box with the count.
    boxes_->QueueAnswers({mrOk, mrYes, mrOk});
    Command(141);
    EXPECT_EQ(LastBox(), u"6 modifications made");
    // The lines' texts: one in UTF-8, one in UTF-16.
    std::size_t markers = 0;
    // The two narrow markers include the word, since a marker stands directly before its hit. The
    // wide one is 19 characters in 38 bytes. Zero bytes between its letters keep the narrow
    // patterns from matching it, so no change is counted twice.
    for (const auto& [name, bytes] : before) {
        const std::string now = Bytes(folder_ + "/texts/" + name);
        for (const std::string& marker :
             {std::string("<ut_VERB tid=\"JK\"/>Love"), std::string("<ut_VERB tid=\"JK\"/>love"),
              std::string("<\0u\0t\0_\0V\0E\0R\0B\0 \0t\0i\0d\0=\0\"\0J\0K\0\"\0/\0>\0", 38)})
            for (std::size_t at = now.find(marker); at != std::string::npos; at = now.find(marker, at + 1))
                ++markers;
    }
    EXPECT_EQ(markers, 6u);

    // The Undo page offers the six logged changes, all checked; undoing
    // them gives every text back.
    boxes_->QueueAnswer(mrCancel);
    Command(143);
    ASSERT_EQ(dialog.ElListBoxUndo->Items().Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(dialog.ElListBoxUndo->Checked(i));
    // The cancelled command has already filled the Undo page, so the undo can be called on the
    // dialog without showing it again.
    dialog.UndoClick(nullptr);
    EXPECT_EQ(dialog.undone, 6);
    EXPECT_EQ(dialog.ElListBoxUndo->Items().Count(), 0);
    // Compares all samples, including those without a hit, which must have stayed untouched
    // throughout.
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(Bytes(folder_ + "/texts/" + name), bytes) << name;
}

TEST_F(TindralPeripheryTest, TheTextsToChangeAreNamedFirstAndNoLeavesThemAlone) {
    MakeZudedevance();
    SetValuesAndDialog();
    const auto before = Texts();
    boxes_->QueueAnswers({mrOk, mrNo});
    Command(141);
    const auto shown = boxes_->Transcript();
    // Two boxes, the dialog and the question: after No there is no box with a count.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Title, u"Modify source texts for sets?");
    EXPECT_EQ(shown[1].ButtonSet, mbYesNo);
    const UnicodeString& question = shown[1].Text;
    // With position 0, rfind can match only at the start of the text, which makes this a prefix
    // test.
    EXPECT_EQ(question.rfind(u"Files to alter:", 0), 0u) << Utf16ToUtf8(question);
    // The line break in front of each path checks that every file is named on a line of its own
    // and with its full path.
    for (const char* name : {"nightsong_utf8.txt", "letters_utf16le.txt"})
        EXPECT_NE(question.find(u"\r\n" + Utf8ToUtf16(folder_ + "/texts/" + name)), UnicodeString::npos)
            << Utf16ToUtf8(question);
    EXPECT_EQ(question.find(u"harbour_utf8.txt"), UnicodeString::npos) << "a text without a hit";
    EXPECT_EQ(Texts(), before);
    // Declining must leave no .original file beside the text either.
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/texts/nightsong_utf8.original"));
}

TEST_F(TindralPeripheryTest, TextsNotChosenOnThisMachineAreNeverChanged) {
    MakeZudedevance();
    SetValuesAndDialog();
    const auto before = Texts();
    // The texts chosen here now lie elsewhere, as for a result received
    // from someone else.
    std::filesystem::create_directories(folder_ + "/mine");
    // The content is that of a sample with hits, but under another name and folder, so likeness of
    // content must not make a text count as chosen.
    std::filesystem::copy_file(std::string(KN_SAMPLE_TEXTS_DIR "/nightsong_utf8.txt"),
                               folder_ + "/mine/own.txt");
    // From here on the list holds only own.txt, while the lines still refer to the copies under
    // texts.
    form_->ChosenTexts->ClearThem();
    ASSERT_TRUE(form_->ChosenTexts->ToolAddAFile(Utf8ToUtf16(folder_ + "/mine/own.txt")));
    // One answer for the dialog and one for the count; the question about files does not come up
    // in between.
    boxes_->QueueAnswers({mrOk, mrOk});
    Command(141);
    EXPECT_EQ(LastBox(), u"0 modifications made");
    EXPECT_EQ(boxes_->Transcript().size(), 2u) << "no question without a text to change";
    EXPECT_EQ(Texts(), before);
}

TEST_F(TindralPeripheryTest, AChangeLogThatCannotBeWrittenIsReportedAndTheTextsStay) {
    MakeZudedevance();
    SetValuesAndDialog();
    const auto before = Texts();
    // The log's folder is a file.
    std::ofstream(folder_ + "/blocked") << "x";
    // A path below a regular file cannot be opened, and the system's reason, "Not a directory", is
    // what the failure box must pass on.
    modify_source_texts_logfullfilename = Utf8ToUtf16(folder_ + "/blocked/modified_source_texts_log.txt");
    // In order: the dialog, the question that names the files, the failure to save the log, and
    // the count.
    boxes_->QueueAnswers({mrOk, mrYes, mrOk, mrOk});
    Command(141);
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].Text, u"Failed to save " + modify_source_texts_logfullfilename + u"\rNot a directory");
    // A change missing from the log could not be offered for undoing, so a log that cannot be
    // written means no change at all.
    EXPECT_EQ(shown[3].Text, u"0 modifications made");
    EXPECT_EQ(Texts(), before);
    EXPECT_TRUE(form_->HasData());
}

TEST_F(TindralPeripheryTest, AnUndoWhoseLogCannotBeWrittenKeepsTheChangesItStillLists) {
    MakeZudedevance();
    TFormModifySourceTexts& dialog = SetValuesAndDialog();
    boxes_->QueueAnswers({mrOk, mrYes, mrOk});
    Command(141);
    ASSERT_EQ(LastBox(), u"6 modifications made");
    // The state with the markers in place; a failed undo has to leave exactly this.
    const auto changed = Texts();
    // A long comment makes the log too big for what the disk still takes.
    const std::string log = Bytes(Utf16ToUtf8(modify_source_texts_logfullfilename));
    // Opening the file for writing empties it, which is why the log was read first. The new
    // content is a mark, the comment line and then the old entries; substr(2) drops their own mark
    // so that only one stands at the start.
    std::ofstream(Utf16ToUtf8(modify_source_texts_logfullfilename), std::ios::binary)
        << Utf16LeBytes(u"\uFEFF;" + std::u16string(40000, u'x') + u"\r\n") << log.substr(2);
    boxes_->QueueAnswer(mrCancel);
    Command(143);
    // Still six: the long comment line is kept in the file but not offered as a change.
    ASSERT_EQ(dialog.ElListBoxUndo->Items().Count(), 6);
    boxes_->ClearTranscript();
    boxes_->QueueAnswer(mrOk);
    {
        // The log now needs more than 80000 bytes, so a limit of 16384 makes its saving fail. The
        // block keeps the limit away from the checks that follow.
        ScopedFileSizeLimit limit(16384);
        dialog.ElPopupButtonUndo->Click();
    }
    EXPECT_EQ(dialog.undone, 0);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_EQ(LastBox(), u"Failed to save " + modify_source_texts_logfullfilename);
    EXPECT_EQ(Texts(), changed);
    // The list has to keep matching the log, which still records all six changes, so that the undo
    // can be tried again.
    EXPECT_EQ(dialog.ElListBoxUndo->Items().Count(), 6);
    // The added line has 40004 characters with its mark, or 80008 bytes. The old mark of 2 bytes
    // was dropped, which leaves 80006 more than before.
    EXPECT_EQ(Bytes(Utf16ToUtf8(modify_source_texts_logfullfilename)).size(), log.size() + 80006)
        << "the log is whole, comment and all";
}

TEST_F(TindralPeripheryTest, ANegativeCountIsReportedAsNone) {
    MakeZudedevance();
    boxes_->QueueAnswer(mrCancel);
    Command(143);
    ASSERT_NE(form_->ModifySourceTextsForm, nullptr);
    // Set directly on the dialog to reach the reporting step with a count below zero, which has to
    // appear as 0.
    form_->ModifySourceTextsForm->undone = -3;
    boxes_->ClearTranscript();
    boxes_->QueueAnswers({mrOk, mrOk});
    Command(143);
    EXPECT_EQ(LastBox(), u"0 modifications made");
}

TEST_F(TindralPeripheryTest, OnlyByAndAtCheckTheItemsOfThoseInitialsAndThatDate) {
    // Entries 0 and 1 share a time and entries 0 and 2 share initials, so each filter picks a
    // different pair. The first line is a comment and must not be listed, and the comma in the
    // last file name must not be taken for a separator.
    const std::u16string log = u"\uFEFF;a comment\tline\r\n"
                               u"JK\t202301151230\t/t/a.txt\t<ut_JK1/>\tSET\t4\t\t\t<ut_A/>\t\r\n"
                               u"AB\t202301151230\t/t/b.txt\t<ut_AB2/>\tSET\t4\t\t\t<ut_A/>\t\r\n"
                               u"JK\t202302011000\t/t/a,c.txt\t<ut_JK3/>\tSET\t9\t\t\t<ut_A/>\t\r\n";
    std::string bytes;
    // Writes the low byte first, so the file is little-endian UTF-16 whatever the byte order of
    // the machine.
    for (const char16_t c : log) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::ofstream(folder_ + "/modified_source_texts_log.txt", std::ios::binary) << bytes;
    TFormModifySourceTexts dialog(nullptr);
    // Lets Qt treat the dialog as shown without putting a window on the screen.
    dialog.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    // The log has to be in place before this, as choosing the Undo kind is what precedes the
    // filled list.
    dialog.SetModification_Wanted(mst_undo);
    ASSERT_EQ(dialog.ElListBoxUndo->Items().Count(), 3);
    EXPECT_EQ(dialog.ElListBoxUndo->Items()[2], u"JK,202302011000,/t/a,c.txt,<ut_JK3/>,SET,9,,,<ut_A/>,");
    // The label starts with the time of the last entry.
    EXPECT_EQ(dialog.ElLabel4->Caption(), u"202302011000");
    const auto checked = [&] {
        std::vector<bool> states;
        for (int i = 0; i < 3; ++i)
            states.push_back(dialog.ElListBoxUndo->Checked(i));
        return states;
    };
    EXPECT_EQ(checked(), (std::vector<bool>{true, true, true}));
    dialog.ElEditUndoInitials->SetText(u"JK");
    dialog.ElCheckBoxUndoInitials->SetChecked(true);
    EXPECT_EQ(checked(), (std::vector<bool>{true, false, true}));
    dialog.ElCheckBoxUndoDate->SetChecked(true);
    // Day and time of day add up to one value, 15 January 2023 at 12:30, which matches entries
    // written as 202301151230.
    dialog.ChooseUndoDate(EncodeDate(2023, 1, 15) + EncodeTime(12, 30, 0, 0));
    // Entry 1 belongs to AB and is checked again, while entry 2 belongs to JK and is not. After
    // the date is chosen, the date decides here and the initials no longer do.
    EXPECT_EQ(checked(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(dialog.ElLabel4->Caption(), u"202301151230");
}

TEST_F(TindralPeripheryTest, AMemberChosenFromABatchZipBecomesTheData) {
    MakeZudedevance();
    const UnicodeString saved = Utf8ToUtf16(folder_ + "/love.tdr");
    ASSERT_TRUE(form_->Holder()->SaveToFile(saved, 400, 600, 96));
    const std::string bytes = Bytes(Utf16ToUtf8(saved));
    const UnicodeString zip_name = Utf8ToUtf16(folder_ + "/batch.zip");
    {
        // The block ends the archive's life before the window opens the same file.
        TZipArchive zip;
        zip.Create(zip_name);
        zip.AddMember(u"love.tdr", bytes);
        zip.AddMember(u"notes.txt", "not a result of this tool");
        zip.Close();
    }
    form_->NotesModified = false;
    // Any question that closing asks is answered with No, so the data are dropped and the later
    // result can come only from the zip.
    boxes_->QueueAnswers({mrNo, mrNo, mrNo});
    form_->CloseData();
    ASSERT_FALSE(form_->HasData());
    boxes_->ClearTranscript();

    ASSERT_TRUE(form_->ChooseFromBatchZip(zip_name));
    ASSERT_NE(form_->BatchChooser, nullptr);
    // Both members count, including the one that is not a result.
    EXPECT_EQ(form_->BatchChooser->Caption(), u"based on 2 files");
    // Opening the notes must leave the window without data; only then is the real result tried, so
    // the data found afterwards cannot come from the first attempt.
    form_->BatchChooser->ListBox1->SetItemIndex(1);
    form_->BatchChooser->OpenSelected();
    EXPECT_FALSE(form_->HasData());
    form_->BatchChooser->ListBox1->SetItemIndex(0);
    form_->BatchChooser->OpenSelected();
    Pump();
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(Lines().Count(), 6);
    EXPECT_EQ(form_->BatchChooser->OpenFileNum(), 0);
}

} // namespace
} // namespace kn
