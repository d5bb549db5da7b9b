/*
 * Runs the folder-or-file edit with queued answers in place of real pickers. A test queues an
 * answer, presses the button, then compares the recorded request, the events and the text. The
 * order matters: the pressing event comes before the picker opens, and the chosen event follows
 * once the text has been taken over. The last fixture works on real files, since turning a file
 * into its folder depends on whether the file exists.
 */
#include "components/styledlist/FileFolderOpenDlgU.h"
#include "genpack1/GeneralRuntimeFilters.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/file_dialogs.h"

#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

// A folder-or-file edit that writes down what happens, in order.
class FolderEdit : public ::testing::Test {
protected:
    void SetUp() override {
        TestWidgetApplication("styledlist_tests");
        edit_ = std::make_unique<TMyOpenFolderDialog>(nullptr);
        edit_->SetText(u"/tmp/t/start");
        edit_->SetOnButtonPressing(TNotifyEvent(this, &FolderEdit::Pressing));
        edit_->SetOnFolderChosen(TNotifyEvent(this, &FolderEdit::Chosen));
    }

    // Notes how many pickers had been shown at the moment of the event; 0 proves that the event
    // came first.
    void Pressing(TObject*) {
        events_.push_back("pressing");
        shown_when_pressing_ = test_mode_.Transcript().size();
    }
    void Chosen(TObject*) { events_.push_back("chosen:" + Utf16ToUtf8(edit_->GetText())); }

    FileDialogTestMode test_mode_;
    std::unique_ptr<TMyOpenFolderDialog> edit_;
    std::vector<std::string> events_;
    // Starts at a value that no test expects, so an event that does not arrive cannot pass for one
    // that came before the picker.
    size_t shown_when_pressing_ = 99;
};

TEST_F(FolderEdit, TheButtonAsksForAFolderAndTakesTheAnswer) {
    // The answer has to be queued before the click, because the picker is asked and answered
    // within it.
    test_mode_.QueueAnswer(u"/tmp/t/corpus");
    edit_->Button()->click();
    EXPECT_EQ(events_, (std::vector<std::string>{"pressing", "chosen:/tmp/t/corpus"}));
    EXPECT_EQ(shown_when_pressing_, 0u); // the picker opens after the pressing event
    const std::vector<TFileDialogRequest> shown = test_mode_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Select Folder");
    EXPECT_EQ(shown[0].OkButtonLabel, u"Select");
    // The current text goes into the request twice, as the starting folder and as the proposed
    // name.
    EXPECT_EQ(shown[0].InitialDir, u"/tmp/t/start");
    EXPECT_EQ(shown[0].FileName, u"/tmp/t/start");
    EXPECT_EQ(shown[0].Mode, TFileDialogMode::PickFolder);
    EXPECT_TRUE(shown[0].CreatePrompt);
    EXPECT_EQ(edit_->FolderOrFile(), u"/tmp/t/corpus");
    EXPECT_EQ(edit_->ChosenFolderOrFileName(), u"/tmp/t/corpus");
}

TEST_F(FolderEdit, CancellingKeepsTheText) {
    // An empty answer stands for cancelling: the pressing event has been sent by then, but no
    // chosen event follows.
    test_mode_.QueueAnswer(u"");
    edit_->BtnClick(edit_.get());
    EXPECT_EQ(events_, std::vector<std::string>{"pressing"});
    EXPECT_EQ(edit_->GetText(), u"/tmp/t/start");
}

TEST_F(FolderEdit, FileModeOffersTextXmlAndAllFiles) {
    edit_->SetOnlyFolderAllowed(false);
    test_mode_.QueueAnswer(u"/tmp/t/a.xml");
    edit_->BtnClick(edit_.get());
    const std::vector<TFileDialogRequest> shown = test_mode_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Select File(s)");
    EXPECT_EQ(shown[0].Mode, TFileDialogMode::OpenFiles);
    // The order is checked too, with the text files as the first type offered.
    const std::vector<TFileTypeItem> types = {{TXT_FileTypes.display_str, TXT_FileTypes.mask_str},
                                              {XML_Filetypes.display_str, XML_Filetypes.mask_str},
                                              {All_FileTypes.display_str, All_FileTypes.mask_str}};
    EXPECT_EQ(shown[0].FileTypes, types);
    EXPECT_EQ(edit_->GetText(), u"/tmp/t/a.xml");
}

TEST_F(FolderEdit, WithoutButtonHandlersTheChoiceStillArrives) {
    // No event handlers are set on this edit, so the click has to cope with empty events and still
    // take the answer.
    TMyOpenFileDialog plain(nullptr);
    test_mode_.QueueAnswer(u"/data");
    plain.BtnClick(&plain);
    EXPECT_EQ(plain.GetText(), u"/data");
    EXPECT_TRUE(plain.OnlyFolderAllowed());
}

class FolderEditFiles : public TempFileFixture {
protected:
    FolderEditFiles() : TempFileFixture(u"folder_edit") {}
};

TEST_F(FolderEditFiles, FoldersOnlyTurnsAnExistingFileIntoItsFolder) {
    TestWidgetApplication("styledlist_tests");
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"texts")));
    Write(u"texts/a.txt", "text");
    const UnicodeString file = Path(u"texts/a.txt");
    TMyOpenFolderDialog edit(nullptr);
    // Files are allowed first so that switching back to folders has a file name to convert. The
    // result is the folder with its trailing delimiter.
    edit.SetOnlyFolderAllowed(false);
    edit.SetText(file);
    edit.SetOnlyFolderAllowed(true);
    EXPECT_EQ(edit.GetText(), Path(u"texts/"));

    // A missing file, and any file while the form is being loaded, stay.
    edit.SetText(Path(u"texts/b.txt"));
    edit.SetOnlyFolderAllowed(true);
    EXPECT_EQ(edit.GetText(), Path(u"texts/b.txt"));
    edit.SetText(file);
    // Loading is set before the switch, since it is the switch that would otherwise replace the
    // file by its folder.
    edit.SetLoading(true);
    edit.SetOnlyFolderAllowed(true);
    EXPECT_EQ(edit.GetText(), file);
}

} // namespace
} // namespace kn
