#pragma once

// A fixture for the main window's settings-page tests: the window made
// offscreen, scripted dialogs, and a partner Tindral window (tool 1) that
// records what the controller tells it; helpers that work the controls as a
// user does.

#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/kdef_mini.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/tests/controller_window_test_state.h"
#include "korvane/tests/partner_tool.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kn::test_support {

class MainWindowPartnerTest : public TempFileFixture {
protected:
    explicit MainWindowPartnerTest(std::u16string_view folder) : TempFileFixture(folder) {}

    void SetUp() override {
        TempFileFixture::SetUp();
        StartControllerWindowTestState();
        CreateToolWindowLists();
        Global_user_ReadWrite_folder = ExcludeTrailingPathDelimiter(folder_);
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
    }
    void TearDown() override {
        for (pid_t partner : partners_) {
            kill(partner, SIGKILL);
            waitpid(partner, nullptr, 0);
        }
        form_.reset();
        Global_BusySetting_Components = false;
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        SetShellWnd(0);
        global_own_HWnd = 0;
        Global_user_ReadWrite_folder.clear();
        TempFileFixture::TearDown();
    }

    void Make() {
        form_ = std::make_unique<TFormMainDec2019>(nullptr);
        ASSERT_FALSE(form_->TurnedAway());
    }
    // A Tindral window that stays and records what it is told.
    void StartPartner() {
        const pid_t partner = SpawnTindralPartner(Utf16ToUtf8(Path(u"partner.txt")));
        ASSERT_NE(partner, 0);
        partners_.push_back(partner);
        ASSERT_TRUE(PumpUntil([] {
            QApplication::processEvents();
            return GetToolsOpen(tt_tindral) == 1;
        }));
    }
    // How often the partner received a message with this message number and
    // wParam (and lParam, unless it is to be any).
    int TimesReceived(std::uint32_t message, std::uint32_t wparam, const std::string& lparam = {}) const {
        const std::string told = std::to_string(message) + " " + std::to_string(wparam) + " " +
                                 (lparam.empty() ? "" : lparam + "\n");
        const std::string record = ReadWholeFile(Utf16ToUtf8(Path(u"partner.txt")));
        int n = 0;
        for (auto at = record.find(told); at != std::string::npos; at = record.find(told, at + 1))
            ++n;
        return n;
    }
    static std::uint32_t FromController(std::uint16_t code) { return code | 16u << 16; }
    // Waits until a later marker command reached the partner, so that all
    // told before it has arrived.
    void SettlePartner() {
        TControllerHub::BroadcastToolCommand(95);
        const int markers = ++markers_;
        EXPECT_TRUE(PumpUntil([&] { return TimesReceived(kMsgCommand, FromController(95)) == markers; }));
    }
    int SettledTimesTold233() {
        SettlePartner();
        return TimesReceived(kMsgCommand, FromController(233));
    }
    // The style message, carrying the style.
    int SettledTimesToldStyle(int style) {
        SettlePartner();
        return TimesReceived(kStyleChangedMessage, FromController(kStyleChangedCommand),
                             std::to_string(style));
    }

    static void ChooseInCombo(TComboControl& box, int index) {
        QComboBox* combo = box.findChild<QComboBox*>();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }
    static void TypeInCombo(TComboControl& box, const QString& text) {
        QLineEdit* line = box.findChild<QComboBox*>()->lineEdit();
        line->setText(text);
        emit line->textEdited(text);
    }
    static void TypeInto(TControl& box, const QString& text) {
        box.Widget()->findChild<QLineEdit*>()->setText(text);
    }
    static void ClickItem(TItemGroupControl& group, int index) {
        QList<QAbstractButton*> buttons = group.findChildren<QAbstractButton*>();
        buttons[index]->click();
    }

    std::unique_ptr<TFormMainDec2019> form_;
    std::vector<pid_t> partners_;
    int markers_ = 0;
    MessageBoxTestMode dialogs_;
};

} // namespace kn::test_support
