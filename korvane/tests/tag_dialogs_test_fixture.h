#pragma once

// The state the tag and media dialogs' tests start from: the controller's
// main window with its hub, the read-write folder in the test's folder, and
// a Tindral partner program that records what the controller tells it.

#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/kdef_mini.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/custom_tags.h"
#include "korvane/tests/controller_window_test_state.h"
#include "korvane/tests/partner_tool.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <QApplication>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kn::test_support {

class TagDialogsTest : public TempFileFixture {
protected:
    TagDialogsTest() : TempFileFixture(u"tag_dialogs") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        StartControllerWindowTestState();
        CreateToolWindowLists();
        Global_user_ReadWrite_folder = R();
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
    }
    void TearDown() override {
        for (pid_t partner : partners_) {
            kill(partner, SIGKILL);
            waitpid(partner, nullptr, 0);
        }
        main_.reset();
        Global_BusySetting_Components = false;
        Global_HelpProc = nullptr;
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        SetShellWnd(0);
        global_own_HWnd = 0;
        CustomTagList().Clear();
        CustomTagList().default_set = -1;
        Global_user_ReadWrite_folder.clear();
        TempFileFixture::TearDown();
    }

    // The read-write folder.
    UnicodeString R() const { return ExcludeTrailingPathDelimiter(folder_); }

    void MakeMainWindow() {
        main_ = std::make_unique<TFormMainDec2019>(nullptr);
        ASSERT_FALSE(main_->TurnedAway());
    }
    // The main window and a Tindral window that stays and records what it
    // is told.
    void StartPartner() {
        if (!main_)
            MakeMainWindow();
        const pid_t partner = SpawnTindralPartner(Utf16ToUtf8(Path(u"partner.txt")));
        ASSERT_NE(partner, 0);
        partners_.push_back(partner);
        ASSERT_TRUE(PumpUntil([] {
            QApplication::processEvents();
            return GetToolsOpen(tt_tindral) == 1;
        }));
    }
    int TimesTold(std::uint16_t code) const {
        return TimesToldInRecord(Utf16ToUtf8(Path(u"partner.txt")), code);
    }
    // Waits until a later marker command reached the partner, then counts
    // the times it was told `code` before it.
    int SettledTimesTold(std::uint16_t code) {
        constexpr std::uint16_t kMarker = 9999;
        TControllerHub::BroadcastToolCommand(kMarker);
        const int markers = ++markers_;
        EXPECT_TRUE(PumpUntil([&] {
            QApplication::processEvents();
            return TimesTold(kMarker) == markers;
        }));
        return TimesTold(code);
    }

    std::unique_ptr<TFormMainDec2019> main_;
    std::vector<pid_t> partners_;
    int markers_ = 0;
};

} // namespace kn::test_support
