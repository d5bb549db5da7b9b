// The advanced settings window as the main window's hub opens it for a tool
// (a partner program posting the commands), and its "Context help".
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/right_click.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QApplication>
#include <QRadioButton>
#include <csignal>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that a partner gets
// the same environment as the test.
extern char** environ;

namespace kn {
namespace {

using test_support::PumpUntil;

// Runs a real main window in this process and partner programs in others. Each test posts commands
// from a partner and pumps messages until their effect shows, because delivery between processes
// takes an unknown time.
class AdvancedSettingsHubTest : public TempFileFixture {
protected:
    AdvancedSettingsHubTest() : TempFileFixture(u"advanced_settings_hub") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        CreateToolWindowLists();
        // Replaces the starter with one that only reports success, so no tool program is launched
        // by the main window during a test.
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
        main_ = std::make_unique<TFormMainDec2019>(nullptr);
        ASSERT_FALSE(main_->TurnedAway());
    }
    void TearDown() override {
        // Partners run with "stay" and do not end by themselves in time, so they are killed;
        // waitpid then collects them, so none is left as a zombie. This comes before the main
        // window they post to is destroyed.
        for (pid_t partner : partners_) {
            kill(partner, SIGKILL);
            waitpid(partner, nullptr, 0);
        }
        main_.reset();
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        // These are process-wide values, so they are put back for the next test. The help
        // procedure in particular may hold a reference to a local variable of the test that has
        // just ended.
        SetShellWnd(0);
        global_own_HWnd = 0;
        global_keeping_log = false;
        SetLogFilename(u"");
        Global_HelpProc = nullptr;
        TempFileFixture::TearDown();
    }

    // A Tindral partner that registers and posts the command to the
    // controller; true once the hub has taken it (the partner's record
    // shows it registered and `done` holds).
    template <class Done> bool PartnerPosts(std::uint16_t code, Done done) {
        // The command code sits in the low 16 bits of wParam and 1 in the high ones: code 1245 is
        // posted as 65536 + 1245 = 66781.
        return PartnerPostsAll({"post", std::to_string(kMsgCommand), std::to_string(code | 1u << 16), "0"},
                               done);
    }
    // The same with the partner's own posts ("post <message> <wParam>
    // <lParam>", one after the other).
    template <class Done> bool PartnerPostsAll(const std::vector<std::string>& posts, Done done) {
        // The record is numbered by the partners started so far, so the first one writes
        // partner0.txt, the name the tests read back.
        const std::string record =
            Utf16ToUtf8(Path(u"partner" + IntToStr(std::int32_t(partners_.size())) + u".txt"));
        const std::string program = Utf16ToUtf8(ProgramFolder()) + "test_tool";
        std::vector<std::string> arguments{program, "1", record, "stay"};
        arguments.insert(arguments.end(), posts.begin(), posts.end());
        // The pointers refer to the strings in `arguments`, which must not grow or go away from
        // here until the spawn; the list ends with a null pointer, as posix_spawn requires.
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t partner = 0;
        // posix_spawn returns an error number on failure. The pid is kept only after success, so
        // TearDown does not signal a process that was not started.
        if (posix_spawn(&partner, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        partners_.push_back(partner);
        // Qt events have to be processed inside the wait, as the window under test lives in this
        // same thread.
        return PumpUntil([&] {
            QApplication::processEvents();
            return done();
        });
    }
    // Gives null in three cases: the hook is not set, no window has been made yet, or it is of
    // another type. Conditions passed to PumpUntil therefore test it before using it.
    TFormKorvaneAdvancedSettings* Window() const {
        return main_->AdvancedSettingsWindow
                   ? dynamic_cast<TFormKorvaneAdvancedSettings*>(main_->AdvancedSettingsWindow())
                   : nullptr;
    }

    std::unique_ptr<TFormMainDec2019> main_;
    std::vector<pid_t> partners_;
};

TEST_F(AdvancedSettingsHubTest, ToolsOpenTheOneWindowOnTheirPage) {
    ASSERT_TRUE(main_->AdvancedSettingsWindow);
    EXPECT_EQ(main_->AdvancedSettingsWindow(), nullptr) << "none before the first command";
    SetLogFilename(Path(u"run.log"));
    global_keeping_log = true;

    const struct {
        std::uint16_t code;
        std::int32_t page;
    } cases[] = {{1245, amp_text_dates}, {1265, amp_colours}, {4440, amp_advanced}};
    TFormKorvaneAdvancedSettings* first = nullptr;
    for (const auto& c : cases) {
        // Each case starts a partner of its own, so the window is asked for by three different
        // processes, and must still be the same object.
        ASSERT_TRUE(PartnerPosts(c.code, [&] {
            return Window() != nullptr && Window()->isVisible() &&
                   Window()->MainPager->ActivePageIndex() == c.page;
        })) << c.code;
        if (first == nullptr)
            first = Window();
        EXPECT_EQ(Window(), first) << c.code;
        // Hidden so that the next case's wait for isVisible is met only by a new opening, not by
        // the window still standing from the last one.
        Window()->hide();
    }
    const std::string log = test_support::ReadWholeFile(Utf16ToUtf8(Path(u"run.log")));
    std::u16string units;
    // The log is read as two-byte units, low byte first, starting after the two bytes of its
    // byte-order mark: 61 00 becomes "a". An odd last byte is left out.
    for (std::size_t i = 2; i + 1 < log.size(); i += 2)
        units.push_back(static_cast<char16_t>(std::uint8_t(log[i]) | std::uint8_t(log[i + 1]) << 8));
    EXPECT_NE(units.find(u"advanced settings 1245"), std::u16string::npos) << Utf16ToUtf8(units);
}

TEST_F(AdvancedSettingsHubTest, AStoredChangeIsToldToTheOpenToolOnce) {
    // Waits for the open-tool count as well as the window, since the broadcasts below are expected
    // to reach a registered Tindral.
    ASSERT_TRUE(PartnerPosts(4440, [&] { return Window() != nullptr && GetToolsOpen(tt_tindral) == 1; }));
    TFormKorvaneAdvancedSettings& window = *Window();
    window.ShowMainPage(amp_help);
    // The text as the partner records it: message, then wParam, here 1048576 + 233 = 1048809. The
    // closing space keeps a longer number with the same beginning from matching.
    const std::string told = std::to_string(kMsgCommand) + " " + std::to_string(233u | 16u << 16) + " ";
    const auto times_told = [&] {
        const std::string record = test_support::ReadWholeFile(Utf16ToUtf8(Path(u"partner0.txt")));
        int n = 0;
        for (auto at = record.find(told); at != std::string::npos; at = record.find(told, at + 1))
            ++n;
        return n;
    };
    // As the user picks "URL".
    window.RadioGroupHelpAccess->findChildren<QRadioButton*>()[1]->click();
    EXPECT_EQ(GetKNHelpAccessMode(), 1);
    ASSERT_TRUE(PumpUntil([&] { return times_told() == 1; }));
    // The same choice again tells nothing: once a later command has
    // arrived, 233 was still told once.
    window.RadioGroupHelpAccess->findChildren<QRadioButton*>()[1]->click();
    // A second 233 would have been sent before this 95, so once the marker is in the record a
    // count of 1 is final; without it the test could only wait and hope.
    TControllerHub::BroadcastToolCommand(95);
    const std::string marker = std::to_string(kMsgCommand) + " " + std::to_string(95u | 16u << 16) + " ";
    ASSERT_TRUE(PumpUntil([&] {
        return test_support::ReadWholeFile(Utf16ToUtf8(Path(u"partner0.txt"))).find(marker) !=
               std::string::npos;
    }));
    EXPECT_EQ(times_told(), 1);
}

TEST_F(AdvancedSettingsHubTest, OtherCodesStillReachTheirHandlersAndProgressReachesTheScriptBar) {
    // 561 from a tool is the text chooser's: its status panel turns into a
    // picture button.
    ASSERT_TRUE(PartnerPosts(
        561, [&] { return main_->StatusBar->Bar().Panels[tusp_typein_button].ImageIndex == 38; }));
    // The command has been handled by now, so a null here shows that code 561 did not open the
    // settings window as a side effect.
    EXPECT_EQ(main_->AdvancedSettingsWindow(), nullptr);

    // The window must exist before the progress command is posted, because the next condition uses
    // Window() without testing it.
    ASSERT_TRUE(PartnerPosts(1245, [&] { return Window() != nullptr; }));
    // 3 of 8 is 37.5 percent, and the bar is expected to show 37, the fraction dropped.
    SetTemp2Longint(T2Longint{3, 8});
    ASSERT_TRUE(PartnerPosts(5640, [&] { return Window()->ProgressBarScript->Position() == 37; }));
}

TEST_F(AdvancedSettingsHubTest, ContextHelpTakesTheNearestContextAboveTheControl) {
    std::vector<std::int32_t> help;
    Global_HelpProc = [&help](std::int32_t context) { help.push_back(context); };
    ASSERT_TRUE(PartnerPosts(1245, [&] { return Window() != nullptr && Window()->isVisible(); }));
    TFormKorvaneAdvancedSettings& window = *Window();
    window.resize(900, 640);
    // The context is put on the page only, and the check box is asserted to have 0, so 4321 can
    // come only from searching upwards through the parents.
    SetHelpContext(*window.MainPages[amp_text_dates], 4321);
    TControl& box = *window.CheckBoxRoundDates;
    ASSERT_EQ(HelpContextOf(box), 0);
    // The click is made on the window, so a point just inside the check box is converted to the
    // window's coordinates.
    const QPoint at = box.Widget()->mapTo(&window, QPoint(2, 2));
    const test_support::TRightClick click = test_support::RightClick(window, at, u"Context help");
    EXPECT_TRUE(click.chosen);
    EXPECT_EQ(help, std::vector<std::int32_t>{4321});
}

TEST_F(AdvancedSettingsHubTest, AChosenCharacterGoesToTheActiveWindowOfTheLastActiveTool) {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    // The language name set here is the one expected in brackets in the character's caption below.
    SetFixedWideText(text.language_info.nome, u"English");
    SetTextSettings(text);
    // The partner speaks as Tindral's active window, then opens the window.
    ASSERT_TRUE(PartnerPostsAll({"post", "0x4E4", "1", "-2", "post", std::to_string(kMsgCommand),
                                 std::to_string(1265u | 1u << 16), "0"},
                                [&] { return Window() != nullptr && Window()->isVisible(); }));
    ASSERT_EQ(main_->Hub().LastActiveTool(), tt_tindral);
    TFormKorvaneAdvancedSettings& window = *Window();
    window.ShowMainPage(amp_characters);
    // The block is found by the beginning of its item text, so its place in the list may change;
    // -1 remains when it is absent and the assertion stops the test.
    int greek = -1;
    for (int i = 0; i < window.ComboBoxUnicodeBlocks->Items().Count(); ++i)
        if (window.ComboBoxUnicodeBlocks->Items().Strings(i).rfind(u"Greek and Coptic ", 0) == 0)
            greek = i;
    ASSERT_GE(greek, 0);
    window.ComboBoxUnicodeBlocks->SetItemIndex(greek);
    // The handler is called directly after the index is set, standing in for the user's choice.
    window.ComboBoxUnicodeBlocks->OnChange()(window.ComboBoxUnicodeBlocks);
    // Greek and Coptic starts at U+0370 and alpha, U+03B1, lies 65 places on; with rows of eight
    // counted from 0 that is row 8, column 1, as 8 * 8 + 1 = 65.
    window.DrawGridCharacters->SetCol(1);
    window.DrawGridCharacters->SetRow(8);
    EXPECT_EQ(window.LabelCharacterName->Caption(), u"03B1 (English): GREEK SMALL LETTER ALPHA");
    EXPECT_EQ(GetTempOne32char(), 0x3B1);
    // Expects wParam 1048576 + 4620 = 1053196 and the hub's own window as lParam. The character is
    // not in the message; it was checked above through GetTempOne32char.
    const std::string told = std::to_string(kMsgCommand) + " " + std::to_string(4620u | 16u << 16) + " " +
                             std::to_string(main_->Hub().OwnWindow());
    EXPECT_TRUE(PumpUntil([&] {
        return test_support::ReadWholeFile(Utf16ToUtf8(Path(u"partner0.txt"))).find(told) !=
               std::string::npos;
    })) << told;
}

} // namespace
} // namespace kn
