/*
 * Drives the two input choosers of the corpus checker through their controls, as a user would, and
 * checks what they hand back. The fixture shows a TFormFolderOrListChooser; tests set its edits
 * and radio buttons, click OK, and then read ModalResult and InputChoices. Message boxes are
 * answered from a queue and recorded, so a test can tell a warning from a silent success. Typed
 * values are kept in an ini file, which is why the user's folder is set before the dialog is made.
 */
#include "platform/ui/message_box.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/FolderChooseF.h"
#include "tools/corpuslint/FolderOrListF.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;

class ChooseInputDialog : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        // The ini forms keep their values in the user's read-write folder.
        std::filesystem::create_directories(TempFolder() + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(TempFolder() + "/rw").c_str());
        dialog_ = std::make_unique<TFormFolderOrListChooser>(nullptr);
        dialog_->Show();
    }
    // The dialog is destroyed while the frame fixture is still set up; the base TearDown comes
    // last.
    void TearDown() override {
        dialog_.reset();
        FrameFixture::TearDown();
    }
    std::unique_ptr<TFormFolderOrListChooser> dialog_;
};

TEST_F(ChooseInputDialog, AMissingListWarnsAndTheUsersButtonDecides) {
    dialog_->RadioList->SetChecked(true);
    const struct {
        int answer;
        int result;
    } cases[] = {{mrCancel, mrCancel}, {mrOk, mrOk}};
    for (const auto& c : cases) {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(c.answer);
        // The dialog is reused, so its result is cleared first; otherwise the second case could
        // pass on a value left by the first.
        dialog_->SetModalResult(mrNone);
        dialog_->ButtonOK->Click();
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"***no file specified*** not found"), UnicodeString::npos)
            << Utf16ToUtf8(boxes.Transcript()[0].Text);
        EXPECT_EQ(dialog_->ModalResult(), c.result);
        // The kind of input is recorded even when the user cancels at the warning.
        EXPECT_EQ(dialog_->InputChoices.file_or_folder, t_textfile);
    }
}

TEST_F(ChooseInputDialog, TypingChoosesTheKindOfInputAndOKTakesTheFolderAndMask) {
    // Typing in either edit moves the radio choice to that edit's side, so neither radio button is
    // clicked here.
    dialog_->ListFileEdit->SetText(u"x");
    EXPECT_TRUE(dialog_->RadioList->Checked());
    dialog_->FolderEdit->SetText(Utf8ToUtf16(TempFolder()));
    EXPECT_TRUE(dialog_->RadioFolder->Checked());
    EXPECT_FALSE(dialog_->RadioList->Checked());
    EXPECT_EQ(dialog_->FileTypeCombo->Items().Text(),
              u"All files (*.*)\r\nText files (*.txt)\r\nWeb files (*.xml;*.htm;*.html)\r\n");
    // Item 1 is "Text files (*.txt)", and the mask expected below is the part in its brackets.
    dialog_->FileTypeCombo->SetItemIndex(1);
    MessageBoxTestMode boxes;
    dialog_->ButtonOK->Click();
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(dialog_->ModalResult(), mrOk);
    EXPECT_EQ(dialog_->InputChoices.file_or_folder, t_folder_contents);
    EXPECT_EQ(dialog_->InputChoices.head_folder, Utf8ToUtf16(TempFolder()));
    EXPECT_EQ(dialog_->InputChoices.filemask, u"*.txt");
    EXPECT_TRUE(dialog_->InputChoices.include_sub_folders);
}

TEST_F(ChooseInputDialog, TypedValuesComeBackAfterARestart) {
    dialog_->FolderEdit->SetText(u"/corpus/texts");
    // Another test expects sub-folders to be included without touching this box, so an unchecked
    // box after the restart must have come from the saved file.
    dialog_->SubFoldersCheck->SetChecked(false);
    dialog_->ButtonOK->Click();
    dialog_.reset();
    // Looked for only after the dialog is gone, so the test does not depend on whether OK or the
    // destructor writes the file.
    EXPECT_TRUE(std::filesystem::exists(TempFolder() + "/rw/FormFolderOrListChooser.ini"));
    dialog_ = std::make_unique<TFormFolderOrListChooser>(nullptr);
    dialog_->Show();
    EXPECT_EQ(dialog_->FolderEdit->Text(), u"/corpus/texts");
    EXPECT_FALSE(dialog_->SubFoldersCheck->Checked());
}

TEST_F(ChooseInputDialog, ChooseAFolderTakesTheFolderBox) {
    // A separate form from the fixture's dialog_, with a single Choice as its result. It lives on
    // the stack and so is destroyed before TearDown runs.
    TFormFolderChooser chooser(nullptr);
    chooser.Show();
    chooser.FolderEdit->SetText(u"/corpus/a");
    chooser.ButtonOK->Click();
    EXPECT_EQ(chooser.ModalResult(), mrOk);
    EXPECT_EQ(chooser.Choice, u"/corpus/a");
    EXPECT_EQ(chooser.FileTypeCombo->ItemIndex(), 0);
}

} // namespace
} // namespace kn
