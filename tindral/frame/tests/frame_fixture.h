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
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "tindral/frame/multi_tool_base.h"

#include <QCoreApplication>
#include <memory>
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

    std::unique_ptr<TDataModuleKorvane> data_module_;
    HWND controller_ = 0;
    std::vector<TMessage> told_;
    int terminations_ = 0;
};

} // namespace kn::test_support
