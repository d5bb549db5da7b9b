// The zudedevancer's window made in the test process, with its start
// wizard, a data module, boxes answered by the test and the test registered
// as the controller, so that what the window tells the controller is kept.
#pragma once

#include "core/input/shared_chosen_files.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/file_utils.h"
#include "genpack1/kdef_mini.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kn::test_support {

// The samples, of several encodings; "love" stands in two of them six times.
inline constexpr const char* kTindralSampleTexts[] = {"harbour_utf8.txt",   "river_utf8_bom.txt",
                                                      "bakery_cp1252.txt",  "weather_utf16le.txt",
                                                      "nightsong_utf8.txt", "letters_utf16le.txt"};

// The samples chosen for the zudedevancer as the controller chooses them:
// saved to "<folder>/chosen.dat" and named with their count in the shared
// record. The caller checks HasFatalFailure.
inline void ChooseSamplesAsTheController(const std::string& folder) {
    current_tool_var = tt_tindral;
    TKNFileDetails chosen(false, tt_tindral);
    for (const char* name : kTindralSampleTexts)
        ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + name)));
    const UnicodeString chosen_file = Utf8ToUtf16(folder + "/chosen.dat");
    ASSERT_TRUE(chosen.SaveAllChosenToFile(chosen_file));
    ASSERT_TRUE(SetChosenTextFiles(tt_tindral, chosen_file.c_str(), chosen.FileCount()));
}

class TindralWindowFixture : public MenuRecordFixture {
protected:
    // `folder_name` names the test's folder in the temporary folder.
    explicit TindralWindowFixture(std::string folder_name) : folder_name_(std::move(folder_name)) {}

    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_tindral;
        global_panic_state = panic_no_panic;
        folder_ = TempFolder() + "/" + folder_name_;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetUserReadWriteFolder(Utf8ToUtf16(folder_).c_str());
        BeforeWindow();
        data_module_ = std::make_unique<TDataModuleKorvane>();
        SetToolDataModule(data_module_.get());
        controller_ = AllocateHWnd([this](TMessage& m) { told_.push_back(m); });
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        SetActiveMainToolWindow(tt_shell, controller_);
        form_ = std::make_unique<TFormTindral>(nullptr);
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        wizard_ = std::make_unique<TFormStartWizardC>(nullptr, form_->Handle());
        wizard_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        form_->Wizard = wizard_.get();
        boxes_.emplace();
    }
    void TearDown() override {
        boxes_.reset();
        if (form_ != nullptr) {
            form_->NotesModified = false;
            form_->Wizard = nullptr;
        }
        wizard_.reset();
        form_.reset();
        SetShellWnd(0);
        if (controller_ != 0)
            DeallocateHWnd(controller_);
        SetToolDataModule(nullptr);
        data_module_.reset();
        global_panic_state = panic_no_panic;
        std::filesystem::remove_all(folder_);
        MenuRecordFixture::TearDown();
    }
    // What a test needs in place before the window is made.
    virtual void BeforeWindow() {}

    static void Pump() {
        PumpMessages();
        QCoreApplication::processEvents();
    }
    // The first `count` samples become the chosen texts of window and wizard.
    // A zudedevance of the word over the texts chosen, shown, with the
    // boxes shown so far forgotten.
    void StartZudedevanceOf(const char16_t* word) {
        wizard_->ComboBoxSearchWord->SetText(word);
        ASSERT_TRUE(wizard_->GatherChoices());
        form_->Show();
        const bool warned = AnswerTheMixedFormatsWarning();
        form_->WMStartZudedevance(0, lt_zudedevance_list);
        ASSERT_TRUE(form_->HasData());
        Pump();
        if (warned) {
            const auto shown = boxes_->Transcript();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.back().Title, u"Unicode");
        }
        boxes_->ClearTranscript();
    }
    // Whether the texts chosen are of more than one format, some of them
    // not in Unicode, as the samples of several encodings are, so that a run
    // that finds lines in them ends by warning about mixed formats.
    bool ChosenTextsMixFormats() const {
        std::set<TKNFileFormat> formats;
        for (std::int32_t i = 0; i < form_->ChosenTexts->FileCount(); ++i)
            formats.insert(FileContentsFormat(form_->ChosenTexts->FullFilename(i)));
        return formats.size() > 1 && formats.count(fc_ANSI) != 0;
    }
    // Queues OK for the warning about mixed formats a run that finds lines
    // ends with, when the texts chosen mix formats; whether it did.
    bool AnswerTheMixedFormatsWarning() {
        if (!ChosenTextsMixFormats())
            return false;
        boxes_->QueueAnswer(mrOk);
        return true;
    }
    void ChooseSamples(int count = static_cast<int>(std::size(kTindralSampleTexts))) {
        form_->ChosenTexts->ClearThem();
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(form_->ChosenTexts->ToolAddAFile(
                Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + kTindralSampleTexts[i])));
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
    }
    // Whether the controller was told the command.
    bool Told(std::uint32_t code) {
        Pump();
        return std::any_of(told_.begin(), told_.end(),
                           [&](const TMessage& m) { return m.Msg == 0x401 && (m.WParam & 0xFFFF) == code; });
    }

    std::string folder_;
    std::unique_ptr<TDataModuleKorvane> data_module_;
    HWND controller_ = 0;
    std::vector<TMessage> told_;
    std::unique_ptr<TFormTindral> form_;
    std::unique_ptr<TFormStartWizardC> wizard_;
    std::optional<MessageBoxTestMode> boxes_;

private:
    std::string folder_name_;
};

} // namespace kn::test_support
