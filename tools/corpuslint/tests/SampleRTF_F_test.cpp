/*
 * Checks the dialog that asks how many samples to save, from which number and into which folder.
 * Values go in through SampleRTF_choices before Show, which copies them to the spin edits, and
 * come back through the same record when OK is clicked. For that reason the fixture creates the
 * dialog but leaves it to each test to show it.
 */
#include "platform/ui/message_box.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/SampleRTF_F.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;

class SampleRTFDialog : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        dialog_ = std::make_unique<TFormSampleRTF>(nullptr);
    }
    void TearDown() override {
        dialog_.reset();
        FrameFixture::TearDown();
    }
    std::unique_ptr<TFormSampleRTF> dialog_;
};

TEST_F(SampleRTFDialog, FirstShownItProposesFiveFromTheStartNumber) {
    // Set before Show; the spin edit below is expected to pick it up.
    dialog_->SampleRTF_choices.start_num = 100;
    dialog_->Show();
    EXPECT_EQ(dialog_->NumberToSaveSpin->Value(), 5);
    EXPECT_EQ(dialog_->StartNumberSpin->Value(), 100);
}

TEST_F(SampleRTFDialog, AnEmptyFolderAnswersRetryAndReportsAnEmptyName) {
    dialog_->Show();
    dialog_->FolderEdit->SetText(u"");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    dialog_->ButtonOK->Click();
    // mrRetry rather than mrOk, although the box itself was answered with mrOk: the answer only
    // dismisses the message.
    EXPECT_EQ(dialog_->ModalResult(), mrRetry);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"find"), UnicodeString::npos)
        << Utf16ToUtf8(boxes.Transcript()[0].Text);
}

TEST_F(SampleRTFDialog, OKMakesTheFolderWithItsParentsAndTakesTheNumbers) {
    dialog_->Show();
    const std::string folder = TempFolder() + "/rtf_sample/a/b";
    // Removes the whole branch first, so that finding the folder afterwards proves that OK made
    // it, along with the missing levels above it.
    std::filesystem::remove_all(TempFolder() + "/rtf_sample");
    dialog_->FolderEdit->SetText(Utf8ToUtf16(folder));
    // The numbers are typed after Show, since showing the dialog fills the spin edits.
    dialog_->NumberToSaveSpin->SetValue(20);
    dialog_->StartNumberSpin->SetValue(30);
    dialog_->ButtonOK->Click();
    EXPECT_EQ(dialog_->ModalResult(), mrOk);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(dialog_->SampleRTF_choices.sample_size, 20);
    EXPECT_EQ(dialog_->SampleRTF_choices.start_num, 30);
    std::filesystem::remove_all(TempFolder() + "/rtf_sample");
}

} // namespace
} // namespace kn
