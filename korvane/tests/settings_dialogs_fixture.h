#pragma once

// The state the controller's settings dialogs are tested in: the
// controller's window state with the user's read-write folder "R" in the
// test's folder, the tool-window lists, a hub on a window of this process
// (so settings notices reach it) and a Tindral partner window that records
// the commands it is told. Message boxes and modal forms are scripted.

#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef_runwide.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace kn::test_support {

class SettingsDialogsTest : public TempFileFixture {
protected:
    explicit SettingsDialogsTest(std::u16string_view folder) : TempFileFixture(folder) {}

    void SetUp() override {
        TempFileFixture::SetUp();
        StartControllerWindowTestState();
        CreateToolWindowLists();
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"R")));
        saved_folder_ = Global_user_ReadWrite_folder;
        Global_user_ReadWrite_folder = Path(u"R");
        SetUserReadWriteFolder(Path(u"R").c_str());
        file_reload = {};
        own_ = AllocateHWnd([this](TMessage& m) {
            if (hub_)
                hub_->HandleMessage(m);
        });
        SetShellWnd(own_);
        hub_ = std::make_unique<TControllerHub>(own_, TControllerHubHooks{});
        partner_ = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == kMsgCommand)
                told_.push_back(static_cast<std::uint16_t>(m.WParam & 0xFFFF));
        });
        ToolWindowLists[tt_tindral]->AddAWindow(partner_);
    }
    void TearDown() override {
        hub_.reset();
        DeallocateHWnd(partner_);
        SetShellWnd(0);
        DeallocateHWnd(own_);
        FreeToolWindowLists();
        Global_BusySetting_Components = false;
        current_tool_var = tt_shell;
        Global_user_ReadWrite_folder = saved_folder_;
        TempFileFixture::TearDown();
    }
    // The commands the partner was told, once posted messages had time to
    // arrive (the wait ends as soon as `wanted` commands are in).
    std::vector<std::uint16_t> Told(std::size_t wanted = 1) {
        PumpUntil([&] { return told_.size() >= wanted; }, std::chrono::milliseconds(wanted == 0 ? 50 : 2000));
        return told_;
    }
    // Lets the commands already told arrive, then forgets them.
    void ForgetTold() {
        PumpUntil([] { return false; }, std::chrono::milliseconds(30));
        told_.clear();
    }
    std::vector<UnicodeString> Shown() const {
        std::vector<UnicodeString> texts;
        for (const ShownMessageBox& box : dialogs_.Transcript())
            texts.push_back(box.Text);
        return texts;
    }
    std::vector<UnicodeString> Titles() const {
        std::vector<UnicodeString> titles;
        for (const ShownMessageBox& box : dialogs_.Transcript())
            titles.push_back(box.Title);
        return titles;
    }
    // A text file of `lines` numbered words.
    UnicodeString WordFile(std::u16string_view name, int lines) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "word" + std::to_string(i) + "\r\n";
        Write(name, text);
        return Path(name);
    }

    MessageBoxTestMode dialogs_;
    std::unique_ptr<TControllerHub> hub_;
    HWND own_ = 0;
    HWND partner_ = 0;
    std::vector<std::uint16_t> told_;
    UnicodeString saved_folder_;
};

} // namespace kn::test_support
