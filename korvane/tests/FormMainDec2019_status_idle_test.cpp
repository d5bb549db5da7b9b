// The main window's status bar and help, its scaling for the screen, the
// printer records, remote running at start-up, the first idle moment and the
// idle handler after it, and the previous-results file read at start-up and
// written when closing.
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "genpack1/Kdef.h"
#include "genpack1/kdef_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "genpack3/ui/components_and_ControlsU_TMS.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/language_helpers.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/win/window_titles.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRadioButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <utime.h>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// Runs the event loop until the condition holds: the loop waits whenever
// nothing is due, which is the application's idle moment.
bool LoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    // A condition that already holds returns here without running the loop, so no idle moment
    // occurs. Tests that want idle moments to pass use a condition that is false at first, or
    // false throughout.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    // The loop is also the context object and both are locals, so the connection and its
    // by-reference captures end when this function returns.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    // The condition is polled every 5 ms instead of in a busy loop, because the loop has to wait
    // between ticks for the application to count as idle.
    check.start(5);
    // With the loop as receiver, a timeout that outlasts it is dropped, so a late shot cannot
    // reach a dead object.
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again after the loop, so the answer is the condition's own and not which of the two
    // timers ended the wait.
    return condition();
}

// A printer the system would report.
class FakePrinter : public TPrinterFacts {
public:
    int PrinterCount() override { return 1; }
    UnicodeString PrinterName() override { return u"Office Laser"; }
    UnicodeString DriverName() override { return u"Laser 4000"; }
    UnicodeString PortName() override { return u""; }
    // Sets the paper size alone and leaves the other settings as the caller passed them, so a
    // landscape page in a test comes from the saved preferences and not from this printer.
    bool DeviceSettings(TPrinterDeviceSettings& settings) override {
        settings.PaperSize = 9;
        return true;
    }
    std::int32_t HorizontalDotsPerInch() override { return 600; }
    // The sheet in dots at 600 per inch: 4960 / 600 * 25.4 is about 210 mm and 7016 / 600 * 25.4
    // about 297 mm, an upright A4 page. The two must be changed together with the resolution.
    std::int32_t PhysicalWidth() override { return 4960; }
    std::int32_t PhysicalHeight() override { return 7016; }
    std::int32_t PhysicalOffsetX() override { return 100; }
    std::int32_t PhysicalOffsetY() override { return 100; }
};

// Fixture that sets the process-wide state the window reads while it is built and puts it back
// afterwards. Tests change settings first and call Make second, since a change made later would
// miss the constructor.
class StatusIdleTest : public TempFileFixture {
protected:
    StatusIdleTest() : TempFileFixture(u"korvane_status_idle") {}

    void SetUp() override {
        // The base class goes first here and last in TearDown, so the temporary folder's fixture
        // encloses the whole life of the window.
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        SetKNShellInitialised(false);
        // Points the read-write folder at the temporary folder, which is where the history file is
        // then read and written.
        SetUserReadWriteFolder(Path(u"").c_str());
        CreateToolWindowLists();
        // Reports success without launching anything, so a tool the window asks for counts as
        // started while no process appears.
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
        global_never_warn_about_slow_network_read = false;
    }
    void TearDown() override {
        // The window goes before the starter and the tool window lists are taken away, so it is
        // destroyed while they still exist.
        form_.reset();
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        SetShellWnd(0);
        SetKNShellInitialised(false);
        global_own_HWnd = 0;
        global_never_warn_about_slow_network_read = false;
        TempFileFixture::TearDown();
    }
    // The window, made in a local session unless a test says otherwise.
    TFormMainDec2019& Make() {
        // The new window is built before the assignment destroys an old one. Tests that loop
        // therefore reset form_ at the end of each round, so that two windows never overlap.
        form_ = std::make_unique<TFormMainDec2019>(nullptr);
        EXPECT_FALSE(form_->TurnedAway());
        // Termination is recorded in a flag instead of ending the test process; the remote-start
        // test waits on it.
        form_->SetOnTerminate([this] { terminated_ = true; });
        return *form_;
    }
    void Post(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        // A failed assertion leaves this helper but not the calling test.
        ASSERT_TRUE(PostMessage(form_->Handle(), message, wparam, lparam));
        // Posting just queues the message. The condition never holds, so events are pumped for the
        // full 20 ms and the message can be handled before the next step.
        PumpUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    // As members these hold from before SetUp until after TearDown, so a test run that is itself
    // inside an ssh session still starts the window as a local one.
    ScopedEnv ssh_connection_{"SSH_CONNECTION", nullptr};
    ScopedEnv ssh_client_{"SSH_CLIENT", nullptr};
    ScopedEnv display_{"DISPLAY", nullptr};
    std::unique_ptr<TFormMainDec2019> form_;
    bool terminated_ = false;
};

TEST_F(StatusIdleTest, TheStatusBarNamesTheLanguageAndItsHelpPanelOpensTheActivePagesHelp) {
    Tfixed_lang_details32 language{};
    GetCurrentLanguageDetails(language);
    const std::u16string_view name = u"Portuguese";
    std::copy(name.begin(), name.end(), language.nome);
    // The copy above brings no terminator, so it is added by hand.
    language.nome[name.size()] = u'\0';
    // Has to precede Make: the panel's text is checked with no refresh in between.
    SetLanguageDetailsFrom(language);
    TFormMainDec2019& form = Make();

    // Asserted, not expected, because the lines below dereference it.
    ASSERT_NE(form.StatusBar, nullptr);
    ASSERT_EQ(static_cast<int>(form.StatusBar->Panels().size()), kStatusBarPanelCount);
    EXPECT_EQ(form.StatusBar->Panels()[tusp_entries].Text, u"Portuguese");
    // Along the bottom, below the pages, whatever the window's size: at
    // the narrowest the named utility buttons allow, and wider.
    form.show();
    // (On a screen narrower than the window the least width is the
    // client's, which then scrolls.)
    const int narrowest = std::max(form.minimumWidth(), form.ClientWidget()->minimumWidth());
    for (const auto& [w, h] : {std::pair{narrowest, 500}, std::pair{narrowest + 200, 720}}) {
        form.resize(w, h);
        // Lets the resize and its layout take effect before anything is measured.
        QCoreApplication::processEvents();
        // (The client is the window's but on a screen too small for the
        // window, where it keeps its least size and scrolls.)
        EXPECT_EQ(form.StatusBar->Top() + form.StatusBar->Height(), form.ClientWidget()->height()) << w;
        EXPECT_EQ(form.StatusBar->Width(), form.ClientWidget()->width());
        // The pages end exactly where the bar begins, with neither a gap nor an overlap.
        EXPECT_EQ(form.Pager->Top() + form.Pager->Height(), form.StatusBar->Top()) << w;
    }
    form.hide();

    std::vector<std::int32_t> help;
    // The hook holds a reference to a local vector, so it is cleared before this test ends.
    Global_HelpProc = [&help](std::int32_t context) { help.push_back(context); };
    int chooser_toggles = 0;
    form.ToggleTextChooser = [&chooser_toggles] { ++chooser_toggles; };
    const struct {
        std::int32_t page;
        std::int32_t context;
    } cases[] = {{mp_previous_results, 4520},
                 {mp_print_settings, 1340},
                 {mp_folder_settings, 5550},
                 {mp_voxtal, 2940},
                 {mp_utilities, 6210}};
    for (const auto& c : cases) {
        form.ShowPage(c.page);
        // Cleared after the page change, so that what is recorded comes from the click alone.
        help.clear();
        form.StatusBarPanelClick(nullptr, tusp_help);
        // Comparing whole vectors demands exactly one help call; a second call with the right
        // context would fail too.
        EXPECT_EQ(help, std::vector<std::int32_t>{c.context}) << c.page;
        EXPECT_EQ(HelpContextOf(*form.Pager->AdvPages(c.page)), c.context) << c.page;
    }
    help.clear();
    form.StatusBarPanelClick(nullptr, tusp_typein_button);
    form.StatusBarPanelClick(nullptr, tusp_message);
    // One toggle from two clicks: the type-in panel toggles the chooser, while the message panel
    // does nothing and neither asks for help.
    EXPECT_EQ(chooser_toggles, 1);
    EXPECT_TRUE(help.empty());
    Global_HelpProc = nullptr;
    // The tools' result buttons have no work here: none shows.
    for (const TUtilitiesStatusPanels unused : {tusp_set_button, tusp_previous, tusp_next, tusp_stop}) {
        const TAdvOfficeStatusPanel& panel = form.StatusBar->Bar().Panel(unused);
        EXPECT_EQ(panel.Width, 0) << int(unused);
        EXPECT_FALSE(panel.Button) << int(unused);
        EXPECT_TRUE(panel.Text.empty()) << int(unused);
        EXPECT_EQ(panel.ImageIndex, -1) << int(unused);
    }
}

TEST_F(StatusIdleTest, ContextHelpTakesTheNearestControlThatHasAContext) {
    TFormMainDec2019& form = Make();
    auto* label =
        PlaceControl<TLabel>(form.Pager->AdvPages(mp_print_settings), &form, u"LabelProbe", 8, 40, 80, 20);
    // The label has no context of its own yet, so the search climbs to the page it sits on and
    // finds 1340. Once it is given 1345, its own value wins.
    EXPECT_EQ(TFormMainDec2019::ContextHelpFor(label), 1340);
    SetHelpContext(*label, 1345);
    EXPECT_EQ(TFormMainDec2019::ContextHelpFor(label), 1345);
    // Zero is the answer when no control on the way up has a context, and also for a null control.
    EXPECT_EQ(TFormMainDec2019::ContextHelpFor(form.ToolButtons[tt_tindral]), 0);
    EXPECT_EQ(TFormMainDec2019::ContextHelpFor(nullptr), 0);
    ASSERT_NE(form.PopupMenuContextHelp, nullptr);
    EXPECT_EQ(form.PopupMenuContextHelp->Items()->Items(0)->Caption(), u"Context help");
}

TEST_F(StatusIdleTest, TheUtilityButtonsAndTheTopFollowTheScreensImageHeight) {
    TFormMainDec2019& form = Make();
    const int saved_ppi = form.PixelsPerInch();
    for (const int ppi : {96, 192}) {
        form.SetPixelsPerInch(ppi);
        form.CorrigeFormScreenRes();
        // Read after the correction, because the image height is a global that may change with the
        // resolution just set.
        const int image = Tool_image_basics::GlobalImageHeight;
        for (std::size_t i = 0; i < form.UtilityPanelButtons.size(); ++i) {
            TAdvSmoothButtonWithStatus& button = *form.UtilityPanelButtons[i];
            EXPECT_EQ(button.Height(), 3 * image) << ppi << " " << i;
            EXPECT_GE(button.ImageIndex(), 0) << ppi << " " << i;
            EXPECT_EQ(form.UtilityButtons[i]->ImageIndex(),
                      Tool_imagelists::ImageListMainNum(kUtilityCommands[i], image))
                << ppi << " " << i;
            // Buttons are filled row by row, so odd indexes form the right column: 3 stands beside
            // 2, and 4 must start at least one button height below 2.
            if (i % 2 == 1) {
                // Two columns: a button's right neighbour on its row.
                EXPECT_EQ(button.Top(), form.UtilityPanelButtons[i - 1]->Top());
                EXPECT_GT(button.Left(), form.UtilityPanelButtons[i - 1]->Left());
            } else if (i >= 2) {
                EXPECT_GE(button.Top(), form.UtilityPanelButtons[i - 2]->Top() + 3 * image);
            }
        }
        // The large buttons take their pictures' size; the box is a fifth
        // taller, and stays so however often the correction runs.
        TAdvSmoothButtonWithStatus probe(nullptr);
        // Configured with the large buttons' own values, the probe supplies the height to expect
        // at this resolution. If it came out 100 high, the box would be 120 and the toolbar would
        // start at 132.
        ConfigureASmoothButton(probe, 50, 1.75F);
        const int box = form.TopBox->Height();
        EXPECT_EQ(box, static_cast<int>(Round(1.2 * probe.Height()))) << ppi;
        // The second run guards against compounding: the box must be worked out from the button
        // height again, not from its own last height, which would turn 120 into 144.
        form.CorrigeFormScreenRes();
        EXPECT_EQ(form.TopBox->Height(), box) << ppi;
        EXPECT_EQ(form.UtilityToolbar->Top(), static_cast<int>(Round(1.1 * box))) << ppi;
        EXPECT_EQ(form.TopPanel->Height(), static_cast<int>(Round(1.1 * form.UtilityToolbar->Height())) + box)
            << ppi;
        // The pages fill what the top and the status bar leave.
        EXPECT_EQ(form.Pager->Top(), form.TopPanel->Height());
        EXPECT_EQ(form.Pager->Height(), form.height() - form.TopPanel->Height() - form.StatusBar->Height());
    }
    // The image height is global and outlives this window, so the correction is run once more at
    // the original resolution for the tests that follow.
    form.SetPixelsPerInch(saved_ppi);
    form.CorrigeFormScreenRes();
}

// A saved "landscape" turns the printer's upright A4 page at the start: the
// print settings page shows it wider than tall beside "landscape", and
// choosing "portrait" there gives it back upright.
TEST_F(StatusIdleTest, TheSavedOrientationTurnsThePrintersPageAtTheStart) {
    FakePrinter printer;
    TPrinterFacts* earlier = PrinterFacts();
    SetPrinterFacts(&printer);
    TKNPrintIniPreferences preferences{};
    GetPrinterPrefs(preferences);
    // Read, changed in one field and written back, so the other preferences keep their values. It
    // must happen before Make.
    preferences.orientation = poLandscape;
    SetPrinterPrefs(preferences);

    TFormMainDec2019& form = Make();
    // The fake is a local, so the earlier source is put back as soon as the window is built. What
    // is checked below therefore rests on records filled during construction.
    SetPrinterFacts(earlier);
    TKNPrinter_rec shared{};
    GetPrinterRec(shared);
    // A turned A4 page has its long side, 297 mm, as its width; after "portrait" is chosen the
    // width is 210 again.
    EXPECT_EQ(shared.current_papersize.MMwidth, 297);
    EXPECT_GT(shared.print_area_MM.Width(), shared.print_area_MM.Height());
    form.PrintPageGroup->SetBounds(230, 8, 500, 400);
    form.ShowPage(mp_print_settings);
    EXPECT_EQ(form.PrintOrientationGroup->ItemIndex(), 1);
    EXPECT_GT(form.PrintPreview->Width(), form.PrintPreview->Height());
    // Clicks the first radio button as a user would, so the change runs through the group's own
    // handling. Index 0 is portrait and 1 landscape.
    form.PrintOrientationGroup->findChildren<QRadioButton*>()[0]->click();
    EXPECT_LT(form.PrintPreview->Width(), form.PrintPreview->Height());
    EXPECT_EQ(form.PrinterOrganiser().prec.current_papersize.MMwidth, 210);
}

TEST_F(StatusIdleTest, ThePrinterOfTheSystemAndTheSavedPreferencesReachTheOrganiserAndTheSharedRecord) {
    FakePrinter printer;
    TPrinterFacts* earlier = PrinterFacts();
    SetPrinterFacts(&printer);
    TKNPrintIniPreferences preferences{};
    GetPrinterPrefs(preferences);
    const std::u16string_view header = u"Korvane &p";
    std::copy(header.begin(), header.end(), preferences.Header);
    preferences.Header[header.size()] = u'\0';
    SetPrinterPrefs(preferences);

    TFormMainDec2019& form = Make();
    SetPrinterFacts(earlier);
    TKNPrinter_rec shared{};
    GetPrinterRec(shared);
    // The same facts are checked in two places: the shared record and the window's own organiser.
    EXPECT_EQ(FixedWideText(shared.nome), u"Office Laser");
    EXPECT_EQ(FixedWideText(shared.driver), u"Laser 4000");
    EXPECT_EQ(shared.DotsPerInch, 600);
    EXPECT_EQ(FixedWideText(form.PrinterOrganiser().prec.nome), u"Office Laser");
    EXPECT_EQ(FixedWideText(form.PrinterOrganiser().IniPreferences.Header), u"Korvane &p");
}

TEST_F(StatusIdleTest, ARemoteStartWarnsAsItsSettingsAsk) {
    const UnicodeString help_text = u"Adjust Settings for network. See ";
    const struct {
        // Null stands for a local start; a value makes the start remote.
        const char* ssh;
        bool settings_in_program_folder;
        bool never_warn;
        std::vector<int> answers;
        std::vector<UnicodeString> titles;
        bool closes;
    } cases[] = {
        // A local start warns of nothing, wherever its settings are.
        {nullptr, true, false, {}, {}, false},
        {"10.0.0.2 5022 10.0.0.9 22", false, false, {mrOk}, {u"network"}, false},
        {"10.0.0.2 5022 10.0.0.9 22", false, true, {}, {}, false},
        {"10.0.0.2 5022 10.0.0.9 22", true, true, {mrOk}, {u"Error"}, false},
        {"10.0.0.2 5022 10.0.0.9 22", true, true, {mrCancel}, {u"Error"}, true},
    };
    const UnicodeString own_history = ProgramFolder() + u"history_list.txt";
    // Noted before the first case, since cases with settings in the program folder can leave a
    // history file there. The clean-up deletes it only if it was not there beforehand.
    const bool had_history = FileExists(own_history);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.ssh ? "remote" : "local") << c.settings_in_program_folder
                                          << c.never_warn << c.closes);
        ScopedEnv ssh("SSH_CONNECTION", c.ssh);
        SetUserReadWriteFolder((c.settings_in_program_folder ? ProgramFolder() : Path(u"")).c_str());
        global_never_warn_about_slow_network_read = c.never_warn;
        // An earlier case leaves the shell marked as initialised, so both values go back to their
        // starting state before the next window is built.
        SetShellWnd(0);
        SetKNShellInitialised(false);
        TKNStartupOptions options{};
        GetStartupOptions(options);
        // Set to 1 each time, so that a 0 after Make can only come from the window's construction.
        options.RetrieveLastFile = 1;
        SetStartupOptions(options);
        terminated_ = false;
        TFormMainDec2019& form = Make();
        EXPECT_EQ(form.RunsRemotely(), c.ssh != nullptr);
        GetStartupOptions(options);
        // A remote copy opens no earlier work by itself.
        EXPECT_EQ(options.RetrieveLastFile, c.ssh != nullptr ? 0 : 1);

        MessageBoxTestMode boxes;
        // Answers are queued before the first idle moment, because the boxes are shown inside that
        // call.
        for (const int answer : c.answers)
            boxes.QueueAnswer(answer);
        form.show();
        form.StartupAtFirstIdle();
        std::vector<UnicodeString> titles;
        for (const auto& shown : boxes.Transcript())
            titles.push_back(shown.Title);
        EXPECT_EQ(titles, c.titles);
        if (!titles.empty() && titles[0] == u"Error") {
            EXPECT_TRUE(boxes.Transcript()[0].Text.starts_with(help_text));
        }
        // A closing case ends as soon as the flag is set, with 5 seconds as the limit. The others
        // wait the full 50 ms to show that no termination follows.
        EXPECT_EQ(LoopUntil([&] { return terminated_; }, std::chrono::milliseconds(c.closes ? 5000 : 50)),
                  c.closes);
        EXPECT_EQ(GetKNShellInitialised(), !c.closes);
        form_.reset();
    }
    if (!had_history) {
        DeleteFile(own_history);
        DeleteFile(ProgramFolder() + u"history_list.bak");
    }
}

TEST_F(StatusIdleTest, TheFirstIdleMomentBringsTheLastAnnouncedToolsWindowForward) {
    const struct {
        bool child_recorded;
        int expected_window;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        std::array<int, 2> raised{};
        std::array<HWND, 2> windows{};
        for (int w = 0; w < 2; ++w)
            windows[w] = AllocateHWnd([&raised, w](TMessage& m) {
                // Being brought forward is seen as a restore command, counted separately for each
                // window.
                if (m.Msg == WM_SYSCOMMAND && m.WParam == SC_RESTORE)
                    ++raised[w];
            });
        SetShellWnd(0);
        // With no child recorded, the window announced in the messages, windows[0], is expected. A
        // recorded child, windows[1], takes precedence over it.
        SetActiveChildToolWindow(tt_tindral, c.child_recorded ? windows[1] : 0);
        TFormMainDec2019& form = Make();
        Post(0x663, tt_tindral, static_cast<std::int32_t>(windows[0]));
        Post(0x4E4, tt_tindral, static_cast<std::int32_t>(windows[0]));
        MessageBoxTestMode boxes;
        form.StartupAtFirstIdle();
        EXPECT_TRUE(PumpUntil([&] { return raised[c.expected_window] > 0; })) << c.child_recorded;
        // Pumps a little longer, so that a stray restore sent to the other window would arrive
        // before the zero is checked.
        PumpUntil([] { return false; }, std::chrono::milliseconds(20));
        EXPECT_EQ(raised[1 - c.expected_window], 0) << c.child_recorded;
        form_.reset();
        for (HWND w : windows)
            DeallocateHWnd(w);
    }
    // The shared record would otherwise keep the handle of a window that has been deallocated.
    SetActiveChildToolWindow(tt_tindral, 0);
}

TEST_F(StatusIdleTest, OnceCustomLanguageTagsAreLoadedTheIdleHandlerHidesTheAdvancedSettingsOnce) {
    TFormMainDec2019& form = Make();
    TForm advanced(nullptr);
    // The window returned is a local that dies before the form does, so the hook is cleared at the
    // end of the test.
    form.AdvancedSettingsWindow = [&advanced]() -> TForm* { return &advanced; };
    SetCustomLanguageTagsLoaded(u"");
    MessageBoxTestMode boxes;
    form.StartupAtFirstIdle();
    EXPECT_EQ(form.PopupMenu, form.PopupMenuContextHelp);
    advanced.show();
    // Real idle moments pass here and the window stays visible, which shows that the handler waits
    // for the tags and does not hide it at the first chance.
    LoopUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_TRUE(advanced.isVisible());

    SetCustomLanguageTagsLoaded(u"custom tags");
    // The event loop's next wait is an idle moment.
    EXPECT_TRUE(LoopUntil([&] { return !advanced.isVisible(); }, std::chrono::seconds(5)));
    // Hidden once for this reason: shown again, it stays.
    advanced.show();
    LoopUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_TRUE(advanced.isVisible());
    SetCustomLanguageTagsLoaded(u"");
    form.AdvancedSettingsWindow = nullptr;
}

TEST_F(StatusIdleTest, PreviousResultsAreReadAtStartAndWrittenWhenClosing) {
    // The listed files must exist on disk, because the history drops entries whose file is
    // missing: gone.lst is never written, so one of the two .lst lines survives.
    Write(u"w.lst", "x");
    const UnicodeString words = Path(u"w.lst");
    Write(u"c.tdr", "x");
    const UnicodeString conc = Path(u"c.tdr");
    {
        TStringList lines;
        lines.Add(u"speed:21");
        lines.Add(u"POSITION=37,41,900,700");
        lines.Add(words);
        lines.Add(Path(u"gone.lst"));
        lines.SaveToFile(Path(u"history_list.txt"), teUnicode);
    }
    TKNStartupOptions options{};
    GetStartupOptions(options);
    // Without this option the POSITION line could not be relied on to place the window; it is set
    // before Make because the position is applied during construction.
    options.RememberKNPosition = 1;
    SetStartupOptions(options);
    TFormMainDec2019& form = Make();
    EXPECT_EQ(form.x(), 37);
    EXPECT_EQ(form.y(), 41);
    // The .lst entry lands in list 2 and, further down, the .tdr entry in list 0. The count is
    // asserted first because the next line indexes the list.
    ASSERT_EQ(form.History().HistoryStrings[2].Count(), 1);
    EXPECT_EQ(form.History().HistoryStrings[2][0], words);
    EXPECT_EQ(BestSpeed, 21.0F);
    EXPECT_TRUE(GetUserHasUsedKvane());

    form.History().AddToHistory(conc);
    MessageBoxTestMode boxes;
    // The close query is what writes the history file, so the new entry has to be added before it.
    ASSERT_TRUE(form.FormCloseQuery());
    // Replaced whole: no copy of the old file is left beside it.
    EXPECT_FALSE(FileExists(Path(u"history_list.bak")));
    THistoryLists reread;
    // Zeroed so that the 21 found after reloading must have come from the file and not from the
    // value still in memory.
    BestSpeed = 0.0F;
    const THistoryPosition position = reread.LoadHistoryFile(Path(u""), true);
    EXPECT_EQ(BestSpeed, 21.0F);
    EXPECT_EQ(position.left, form.x());
    ASSERT_EQ(reread.HistoryStrings[0].Count(), 1);
    EXPECT_EQ(reread.HistoryStrings[0][0], conc);
    EXPECT_EQ(reread.HistoryStrings[2].Count(), 1);
    // BestSpeed is global, so it is cleared for the tests that follow.
    BestSpeed = 0.0F;
}

} // namespace
} // namespace kn
