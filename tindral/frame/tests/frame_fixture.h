// Fixture of the frame's window tests: a shared settings record of the
// test's own instance with its defaults, the program's data module, and a
// window of this process registered as the controller, which records what
// it is told. The program is tool 3; ending the program is recorded, never
// done.
#pragma once

#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/kdef_mini.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <vector>

namespace kn::test_support {

class FrameFixture : public MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_Chargrams;
        data_module_ = std::make_unique<TDataModuleKorvane>();
        SetToolDataModule(data_module_.get());
        controller_ = AllocateHWnd([this](TMessage& m) { told_.push_back(m); });
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        // The controller's main window is there, so that no window waits.
        SetActiveMainToolWindow(tt_shell, controller_);
        SetTerminateHandler([this] { ++terminations_; });
        global_panic_state = panic_no_panic;
        ToolClosing = false;
        LanguageChangeWaiting = false;
    }

    void TearDown() override {
        SetTerminateHandler(nullptr);
        SetLanguageChangeDialog(nullptr);
        SetLemmatiserListLoader(nullptr);
        SetToolScreens(nullptr);
        SetShellWnd(0);
        DeallocateHWnd(controller_);
        SetToolDataModule(nullptr);
        data_module_.reset();
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        ToolClosing = false;
        MenuRecordFixture::TearDown();
    }

    // Delivers what was posted in this process.
    static void Pump() {
        PumpMessages();
        QCoreApplication::processEvents();
    }

    // The commands (WM_USER+1) the controller was told, in order.
    std::vector<std::uint32_t> CodesTold() {
        Pump();
        std::vector<std::uint32_t> codes;
        for (const TMessage& m : told_)
            if (m.Msg == 0x401)
                codes.push_back(m.WParam & 0xFFFF);
        return codes;
    }
    bool Told(std::uint32_t code) {
        const std::vector<std::uint32_t> codes = CodesTold();
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }
    // Each command must follow a registration (0x4E4) of the window.
    bool EveryCommandFollowsItsRegistration() {
        Pump();
        for (std::size_t i = 0; i < told_.size(); ++i)
            if (told_[i].Msg == 0x401 && (i == 0 || told_[i - 1].Msg != 0x4E4))
                return false;
        return true;
    }
    void ForgetTold() {
        Pump();
        told_.clear();
    }

    // Help goes to the online page, opened by the partner standing in for
    // xdg-open, which records the addresses.
    void RecordHelp() {
        const std::string bin = TempFolder() + "/frame_help_bin";
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(Utf16ToUtf8(ProgramFolder()) + "frame_fake_opener",
                                        bin + "/xdg-open");
        help_file_ = TempFolder() + "/frame_help_opened.txt";
        path_.emplace("PATH", bin.c_str());
        opened_.emplace("KN_FRAME_OPENED", help_file_.c_str());
        SetKNHelpAccessMode(ha_browse_URL);
    }
    // The help contexts shown, once `count` have been.
    std::vector<int> HelpShown(std::size_t count) {
        std::vector<int> contexts;
        WaitUntil([&] {
            contexts.clear();
            const std::string text = ReadWholeFile(help_file_);
            static const std::regex context("contextid=([0-9]+)");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), context);
                 it != std::sregex_iterator(); ++it)
                contexts.push_back(std::stoi((*it)[1]));
            return contexts.size() >= count;
        });
        return contexts;
    }

    std::unique_ptr<TDataModuleKorvane> data_module_;
    std::string help_file_;
    std::optional<ScopedEnv> path_;
    std::optional<ScopedEnv> opened_;
    HWND controller_ = 0;
    std::vector<TMessage> told_;
    int terminations_ = 0;
};

// Acts on the modal dialog of type T that the next command shows, once it
// shows: work the command does first may let the events through, which is
// no moment for the answer yet. Gives up after ten seconds.
template <class T> void WhenModalShows(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QObject::connect(timer, &QTimer::timeout, [timer, give_up, act = std::move(act)] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr && std::chrono::steady_clock::now() < give_up)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog != nullptr)
            act(*dialog);
    });
    timer->start(5);
}

} // namespace kn::test_support
