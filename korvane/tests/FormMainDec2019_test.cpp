// The controller's main window, made offscreen in this process: its layout,
// its pages and toolbar, the badges of the large buttons, the default
// settings file beside the program, and closing with a tool that will not
// close.
#include "components/styledlist/tool_imagelist_master.h"
#include "components/styledlist/user_and_system_utils.h"
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "genpack1/Kdef.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "genpack3/my_VersionInfo.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_bar_and_closing.h"
#include "korvane/WebUpdating_utilities.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "platform/web/web_update.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Tool_imagelists.h"

#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// The tool's program file name without the table's ".exe".
UnicodeString WithoutExeForTest(tool_type tool) {
    // The last four characters are cut off unseen, so the name must end in a three-letter
    // extension with its dot: "abc.exe" gives "abc".
    const UnicodeString name = GetShortToolFilename(tool);
    return name.substr(0, name.size() - 4);
}

// Gives each test a new main window that is not yet shown, with a stub in place of the code that
// starts tools. The window leans on process-wide state (tool window lists, starter, shell handle),
// so SetUp puts that state in place before the window is made and TearDown clears it after the
// window is gone.
class MainWindowTest : public TempFileFixture {
protected:
    MainWindowTest() : TempFileFixture(u"korvane_window") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        CreateToolWindowLists();
        // The stub reports success and starts nothing, so a click in a test launches no program.
        // Passing nullptr instead brings back the real starter.
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
        // The program loads the pictures (with its data module) before it
        // makes the window.
        LoadupAllTheImageLists();
        form_ = std::make_unique<TFormMainDec2019>(nullptr);
        // A window that was turned away would make the later checks meaningless. A fatal failure
        // in SetUp makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_FALSE(form_->TurnedAway());
    }
    // The window goes first, while the starter and the tool window lists it was made with are
    // still there. A test may already have closed or reset the window, and resetting an empty
    // pointer is harmless.
    void TearDown() override {
        form_.reset();
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        // Both handles are process-wide and would otherwise still name the destroyed window when
        // the next test starts in this process.
        SetShellWnd(0);
        global_own_HWnd = 0;
        TempFileFixture::TearDown();
    }
    // Queues a message to the window and lets it be handled before returning. A failed ASSERT in
    // here leaves just this helper, and the calling test goes on.
    void Post(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        ASSERT_TRUE(PostMessage(form_->Handle(), message, wparam, lparam));
        // The condition is never true, so the loop runs for its full 20 ms, which gives the posted
        // message time to be taken from the queue.
        PumpUntil([] { return false; }, std::chrono::milliseconds(20));
    }

    // The toolbar's button of a utility.
    TAdvToolButton* UtilityButtonOf(tool_type tool) const {
        // A button's place in the row decides its tool, so the search goes through
        // UtilityToolOfIndex and not through the button's Tag, which holds a command number.
        for (std::size_t i = 0; i < form_->UtilityButtons.size(); ++i)
            if (UtilityToolOfIndex(static_cast<std::int32_t>(i)) == tool)
                return form_->UtilityButtons[i];
        // The failure is recorded without stopping the test, so a caller gets a null pointer and
        // has to check it before use.
        ADD_FAILURE() << "no toolbar button for tool " << tool;
        return nullptr;
    }

    // Owned here so that a test can drop the window and make another under changed settings, and
    // TearDown destroys whichever one is left.
    std::unique_ptr<TFormMainDec2019> form_;
};

TEST_F(MainWindowTest, TheLargeButtonsShareTheTopBoxAndTheToolbarNamesTheUtilities) {
    // The pixel numbers below hold for 96 dots per inch and a width of 1500, so both are fixed
    // first.
    form_->SetPixelsPerInch(96);
    form_->resize(1500, 700);
    // The window is still hidden, and Qt holds back the resize event of a hidden widget until it
    // is shown, so the layout is run by hand.
    form_->FormResize();
    ASSERT_EQ(form_->TopBox->Width(), 1500);
    struct Case {
        tool_type tool;
        int left;
    };
    // Three buttons of 484 and two gaps of 24 fill the box: 3 * 484 + 2 * 24 = 1500. The second
    // therefore starts at 484 + 24 = 508, and the third at 1016 and ends at 1500.
    for (const Case& c : {Case{tt_tindral, 0}, Case{tt_zuruvizo, 508}, Case{tt_devodore, 1016}}) {
        EXPECT_EQ(form_->ToolButtons[c.tool]->Width(), 484) << c.tool;
        EXPECT_EQ(form_->ToolButtons[c.tool]->Left(), c.left) << c.tool;
        EXPECT_EQ(form_->ToolButtons[c.tool]->Tag(), c.tool);
    }
    EXPECT_EQ(form_->ToolButtons[tt_tindral]->Caption(), u"Tindral");

    // Each button shows its name whole (in two lines at most) under its
    // picture, left to right, all before "save all settings".
    const auto name_shown = [](const TAdvToolButton& button) {
        // A caption may be broken over two lines where the name has a space, so the break is
        // turned back into a space before comparing: "Language\nChooser" becomes "Language
        // Chooser".
        UnicodeString caption = button.Caption();
        std::replace(caption.begin(), caption.end(), u'\n', u' ');
        return caption;
    };
    for (std::size_t i = 0; i < form_->UtilityButtons.size(); ++i) {
        TAdvToolButton& button = *form_->UtilityButtons[i];
        // Hint, caption and picture size are all checked against the tool that the mapping gives
        // for this position.
        const UnicodeString name = Tool_Name(UtilityToolOfIndex(static_cast<std::int32_t>(i)));
        EXPECT_EQ(button.Hint(), name);
        EXPECT_EQ(name_shown(button), name);
        EXPECT_EQ(button.Tag(), kUtilityCommands[i]);
        // A button may be larger than its caption and picture need, but a smaller one would cut
        // them off.
        EXPECT_GE(button.Width(), CaptionAndPictureSize(button).width()) << Utf16ToUtf8(name);
        EXPECT_GE(button.Height(), CaptionAndPictureSize(button).height()) << Utf16ToUtf8(name);
        // The first button has no left neighbour, and i - 1 would wrap round for the unsigned
        // index 0.
        if (i > 0) {
            EXPECT_GT(button.Left(), form_->UtilityButtons[i - 1]->Left());
        }
        EXPECT_LT(button.Left() + button.Width(), form_->SaveAllButton->Left());
    }
    EXPECT_EQ(name_shown(*form_->SaveAllButton), u"save all settings");
    EXPECT_GE(form_->SaveAllButton->Width(), CaptionAndPictureSize(*form_->SaveAllButton).width());
    // The loop takes its expected names from the same mapping as the tools, so it would not notice
    // a shifted order. This ties one position to a fixed name.
    EXPECT_EQ(form_->UtilityButtons[6]->Hint(), u"Language Chooser");

    // Asserted before the loop, which asks the pager for pages by number. The captions below are
    // in page order and need one entry for each of the kMainPageCount pages.
    ASSERT_EQ(form_->Pager->AdvPageCount(), kMainPageCount);
    const char16_t* captions[] = {
        u"Previous results",  u"Main settings", u"Print settings", u"Colour settings", u"Folder settings",
        u"Language settings", u"Tindral",       u"Prominor",       u"Voxtal",          u"KNConcgram",
        u"Chargrams",         u"Utilities",     u"About"};
    for (int page = 0; page < kMainPageCount; ++page)
        EXPECT_EQ(form_->Pager->AdvPages(page)->Caption(), captions[page]);
    // No page has been chosen yet, so this is the page the window opens on.
    EXPECT_EQ(form_->ActivePage(), mp_main_settings);
}

TEST_F(MainWindowTest, TheTindralBadgeCountsItsRegisteredWindows) {
    // This window ignores its messages. It is there to supply a valid handle that can be
    // registered as an open Tindral.
    const HWND tindral = AllocateHWnd([](TMessage&) {});
    TAdvSmoothButtonWithStatus& button = *form_->ToolButtons[tt_tindral];
    EXPECT_FALSE(button.Status().Visible);
    // Message 0x663 registers a tool's window, with the tool in wparam and the window's handle in
    // lparam. Message 0x664 with the same two values takes it out again.
    Post(0x663, tt_tindral, static_cast<std::int32_t>(tindral));
    EXPECT_TRUE(button.Status().Visible);
    EXPECT_EQ(button.Status().Caption, u"1");
    EXPECT_EQ(GetToolsOpen(tt_tindral), 1);
    // The count belongs to one tool, so another tool's badge has to stay hidden.
    EXPECT_FALSE(form_->ToolButtons[tt_zuruvizo]->Status().Visible);

    form_->resize(1000, 640);
    form_->show();
    const std::string shot = KN_KORVANE_SHOTS "/korvane-main.png";
    std::filesystem::create_directories(KN_KORVANE_SHOTS);
    ASSERT_TRUE(form_->grab().save(QString::fromStdString(shot)));
    // The picture is read back from disk, so a file that was written badly fails here too. The
    // widths agree where one logical pixel is one device pixel.
    const QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), form_->width());

    // The handle is taken out before its window is destroyed below, so the controller is not left
    // counting a dead window.
    Post(0x664, tt_tindral, static_cast<std::int32_t>(tindral));
    EXPECT_FALSE(button.Status().Visible);
    EXPECT_EQ(GetToolsOpen(tt_tindral), 0);
    form_->hide();
    DeallocateHWnd(tindral);
}

TEST_F(MainWindowTest, AButtonWhoseProgramIsMissingSaysWhatFailedAndWhy) {
    // The real starter, with no program of the suite to be found.
    SetControllerToolStarter(nullptr);
    std::vector<UnicodeString> started;
    // The first callback says that no program is found, and the second would report a good start.
    // An entry in started would therefore mean that a start was tried in spite of the first
    // answer.
    SetToolProgramStarter({[](const UnicodeString&) { return false; },
                           [&started](const UnicodeString& name, const std::vector<UnicodeString>&) {
                               started.push_back(name);
                               return int(kStartOk);
                           }});
    const tool_type utility = UtilityToolOfIndex(0);
    // A tool the suite does not ship says where its work is done; a
    // program of the suite that is missing asks for a build. The file
    // named is the one looked for on this platform, not the tool table's
    // "x.exe".
    struct Case {
        TPictureButtonControl* button;
        UnicodeString title;
        UnicodeString text;
    };
    const Case cases[] = {
        {form_->ToolButtons[tt_zuruvizo], u"Can't start Prominor",
         u"Prominor is not part of this suite. Key words are found by a script (./run.sh --script, with a "
         u"Prominor line) or through the engine library."},
        {form_->ToolButtons[tt_devodore], u"Can't start Voxtal",
         u"Voxtal is not part of this suite. Word lists and indexes are made by a script (./run.sh --script, "
         u"with Voxtal and Voxtal-index lines) or through the engine library."},
        {UtilityButtonOf(tt_Chargrams), u"Can't start ZoveRurid",
         u"ZoveRurid is not part of this suite. Chargrams are counted by the character profiler (charscope), "
         u"on its \"ZoveRurid\" page."},
        {UtilityButtonOf(tt_KNconcgram), u"Can't start KNConcGram",
         u"KNConcGram is not part of this suite. The words that keep company with a search word are shown by "
         u"Tindral's collocates, patterns and clusters, and clusters and collocates are made by a script "
         u"(./run.sh --script) or through the engine library."},
        {UtilityButtonOf(tt_text_converter), u"Can't start Text Converter",
         u"Text Converter is not part of this suite. Texts are read as they are (UTF-8, UTF-16 or an 8-bit "
         u"code page); the character profiler (charscope) writes a UTF-16 copy of each text with "
         u"\"Convert\"."},
        {form_->UtilityButtons[0], u"Can't start " + Tool_Name(utility),
         u"The program " + ProgramFolder() + WithoutExeForTest(utility) +
             u" is missing. Build the suite's programs with ./run.sh in the folder of the suite's source."}};
    for (const Case& c : cases) {
        // Made anew for each case, so that the transcript holds just the box of this click. The
        // answer is queued before the click because the box comes up during it.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        c.button->Click();
        const auto shown = boxes.Transcript();
        // Asserted because shown[0] is read next. It also catches a click that brings up two boxes
        // or none.
        ASSERT_EQ(shown.size(), 1u) << Utf16ToUtf8(c.title);
        EXPECT_EQ(shown[0].Title, c.title);
        EXPECT_EQ(shown[0].Text, c.text);
    }
    EXPECT_TRUE(started.empty());
    // The second callback refers to the local vector started, so the hooks are emptied before that
    // vector goes out of scope.
    SetToolProgramStarter({});
}

TEST_F(MainWindowTest, TheMainWindowLooksFinishedAtFirstSight) {
    // At the size it opens with.
    form_->show();
    // The faults come back as text, one entry for each, so a failure prints what is wrong and not
    // merely that something is.
    const std::vector<std::string> faults = test_support::LayoutFaults(form_.get());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // Each utility is told by a picture of its own, not by its command
    // number drawn on a tile.
    const auto pictures = Tool_imagelists::MainPictures();
    for (TAdvToolButton* button : form_->UtilityButtons) {
        const int index = button->ImageIndex();
        // Checked before the cast below, which would turn a negative index into a huge one.
        ASSERT_GE(index, 0) << Utf16ToUtf8(button->Hint());
        ASSERT_LT(static_cast<std::size_t>(index), pictures.size());
        const Tool_imagelists::TMainPicture& picture = pictures[static_cast<std::size_t>(index)];
        // A picture of letters with no letters in it is the kind that shows its number. One with
        // letters passes, and so does one with any other symbol.
        EXPECT_FALSE(picture.symbol == Tool_imagelists::psLetters && picture.letters[0] == '\0')
            << Utf16ToUtf8(button->Hint()) << " shows its number " << picture.number;
    }
    EXPECT_TRUE(test_support::SaveWindowPicture(form_.get(), KN_KORVANE_SHOTS "/korvane-first-sight.png"));
    form_->hide();
}

TEST_F(MainWindowTest, AProxyTheUserStoredOutlivesAWindowStartedWhereTheSystemNamesNone) {
    // The window from SetUp is dropped first, so that the proxy is already stored when the next
    // window is constructed.
    form_.reset();
    TProxySettings proxy{};
    SetFixedWideText(proxy.server, u"cachebox");
    SetFixedWideText(proxy.portnumber, u"3128");
    SetProxySettings(proxy);
    // A desktop without a proxy setting of its own.
    ScopedEnv config("XDG_CONFIG_HOME", Utf16ToUtf8(Path(u"no_config")));
    form_ = std::make_unique<TFormMainDec2019>(nullptr);
    TProxySettings now{};
    GetProxySettings(now);
    // Finding no proxy on the system must not overwrite the stored one with blanks.
    EXPECT_EQ(FixedWideText(now.server), u"cachebox");
    EXPECT_EQ(FixedWideText(now.portnumber), u"3128");
}

TEST_F(MainWindowTest, ClosingAsksAboutOpenToolsAndWaitsForThemAtMostThreeSeconds) {
    std::vector<std::uint32_t> told;
    // Stands for a tool that hears the request to close and stays open. It notes the low 16 bits
    // of WParam for each 0x401 message and does nothing else.
    const HWND stubborn = AllocateHWnd([&told](TMessage& m) {
        if (m.Msg == 0x401)
            told.push_back(m.WParam & 0xFFFF);
    });
    Post(0x663, tt_tindral, static_cast<std::int32_t>(stubborn));
    // Switched on here so that finding it off at the end shows that closing did it.
    SetLogging(true);
    ASSERT_EQ(GetShellWnd(), form_->Handle());
    form_->show();

    MessageBoxTestMode boxes;
    // The answers are used in order: No for the first close, Yes for the second.
    boxes.QueueAnswers({mrNo, mrYes});
    form_->close();
    EXPECT_TRUE(form_->isVisible());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"Tindral still open\rClose Korvane down?");
    EXPECT_EQ(boxes.Transcript()[0].ButtonSet, Buttons(mbYes, mbNo, mbHelp));
    // After No the tools must not have been told anything, since the controller stays open.
    EXPECT_TRUE(told.empty());

    // The tool never goes, so closing has to wait its full time. The lower bound lies 100 ms under
    // three seconds to allow for coarse timers, and the upper one leaves room for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    form_->close();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(form_->isVisible());
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_LE(waited, std::chrono::seconds(5));
    // The message may still be in the queue when close returns, so the loop runs until it arrives,
    // for a second at most.
    PumpUntil([&] { return !told.empty(); }, std::chrono::seconds(1));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), 1350u);
    // The controller has closed although the tool is still there, and has given up its shell
    // handle and switched logging off.
    EXPECT_EQ(GetShellWnd(), 0u);
    EXPECT_FALSE(GetLogging());
    DeallocateHWnd(stubborn);
}

TEST_F(MainWindowTest, ClosingWithNoToolOpenAsksNothing) {
    MessageBoxTestMode boxes;
    // Shown first, since a window that was never visible would pass the check after closing
    // without having closed.
    form_->show();
    form_->close();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(GetShellWnd(), 0u);
}

TEST_F(MainWindowTest, ANewerVersionIsShownAndTheVersionCheckerWaitsForTheUsersYes) {
    const UnicodeString control = Path(u"KNUpdate8.inf");
    // The build number is above the running program's, which is what brings up the question. The
    // label below turns the date round: 2027-03-01 becomes 01/03/2027.
    Write(u"KNUpdate8.inf", "version date=2027-03-01\noverall build=65000.0.0.1\n");
    // The hook sends the updater to the file just written, so the check needs no network.
    SetUpdaterAccountHook([&](TWebUpdate& updater) { ASSERT_TRUE(updater.SetURL(u"file://" + control)); });
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    form_->CheckForNewVersion();
    // The hook holds a reference to the local control, so it is removed before the test ends.
    SetUpdaterAccountHook({});
    EXPECT_EQ(form_->LatestVersionLabel->Caption(), u"latest version = 01/03/2027 (65000.0.0.1)");
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].ButtonSet, mbYesNo);
    // No keeps the controller running and registered.
    EXPECT_EQ(GetShellWnd(), form_->Handle());
}

TEST_F(MainWindowTest, NoNewerVersionAsksNothing) {
    const UnicodeString control = Path(u"KNUpdate8.inf");
    Write(u"KNUpdate8.inf", "version date=2020-01-01\noverall build=0.0.0.1\n");
    SetUpdaterAccountHook([&](TWebUpdate& updater) { ASSERT_TRUE(updater.SetURL(u"file://" + control)); });
    MessageBoxTestMode boxes;
    form_->CheckForNewVersion();
    SetUpdaterAccountHook({});
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(form_->LatestVersionLabel->Caption(), u"latest version = 01/01/2020 (0.0.0.1)");
}

TEST_F(MainWindowTest, TheVersionCheckButtonSaysWhyTheServerCannotBeReachedAndWhereToInstallFrom) {
    const UnicodeString missing = Path(u"no_such_folder/KNUpdate8.inf");
    // The folder in this path is never made, so fetching the control file has to fail.
    SetUpdaterAccountHook([&](TWebUpdate& updater) { ASSERT_TRUE(updater.SetURL(u"file://" + missing)); });
    TAdvToolButton* button = UtilityButtonOf(tt_version_checker);
    ASSERT_NE(button, nullptr);
    MessageBoxTestMode boxes;
    // One answer for two checks: the click uses it, and the later check must not bring up a box at
    // all. The transcript's count of one proves both.
    boxes.QueueAnswer(mrOk);
    button->Click();
    // A check of the schedule fails quietly: only the label tells.
    form_->CheckForNewVersion();
    SetUpdaterAccountHook({});
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Korvane version check");
    // Just the start, one phrase and the end of the text are compared, which leaves room for the
    // system's own reason in between.
    EXPECT_TRUE(shown[0].Text.starts_with(u"failed to connect to the update server file://" + missing))
        << Utf16ToUtf8(shown[0].Text);
    EXPECT_NE(shown[0].Text.find(u"check that this computer is online"), UnicodeString::npos);
    EXPECT_TRUE(shown[0].Text.ends_with(u"You may need to install from " + KNCurrentDownloadFolder()))
        << Utf16ToUtf8(shown[0].Text);
    EXPECT_TRUE(form_->LatestVersionLabel->Caption().starts_with(u"latest version = "));
    EXPECT_EQ(GetShellWnd(), form_->Handle());
}

// The settings files that the first run copies lie beside the program, and
// the controller's holds exactly the defaults.
class DefaultSettingsTest : public TempFileFixture {
protected:
    DefaultSettingsTest() : TempFileFixture(u"korvane_defaults") {}
};

TEST_F(DefaultSettingsTest, EverySettingsFileLiesBesideTheProgramAndHoldsTheDefaults) {
    std::unique_ptr<TStringList> names = my_VersionInfo::AllSettingsAndInterfaceFiles(ProgramFolder());
    bool has_ini = false;
    for (int i = 0; i < names->Count(); ++i) {
        const UnicodeString name = (*names)[i];
        // This entry is a folder and not a settings file, so it is left out of the file check.
        if (name == u"interfaces/")
            continue;
        has_ini = has_ini || name == u"korvane.ini";
        EXPECT_TRUE(FileExists(ProgramFolder() + name)) << Utf16ToUtf8(name);
    }
    // Guards against a list that is empty or lacks the controller's own file, for which the loop
    // above would pass without a word.
    EXPECT_TRUE(has_ini);

    // The writer leaves out what equals the defaults: the file read into
    // the defaults of a first run and written again gives what the
    // defaults alone give.
    ScopedEnv documents("XDG_DOCUMENTS_DIR", Utf16ToUtf8(Path(u"docs")));
    const UnicodeString folder = GetMyDocumentsKvaneFolder();
    std::filesystem::create_directories(Utf16ToUtf8(folder));
    current_tool_var = tt_shell;
    SetupSharedbufSharing();
    SetAllDefaults();
    SetUserReadWriteFolder(folder.c_str());
    UnicodeString plain = folder + u"/plain.ini";
    // False writes the current settings and true reads a file into them. This baseline has to be
    // written before the shipped file is read.
    ASSERT_TRUE(ReadOrWriteSettingsIni(plain, false));
    UnicodeString shipped = folder + u"/korvane.ini";
    // A copy is read, so the file beside the program is not touched.
    std::filesystem::copy_file(Utf16ToUtf8(ProgramFolder() + u"korvane.ini"), Utf16ToUtf8(shipped));
    ASSERT_TRUE(ReadOrWriteSettingsIni(shipped, true));
    UnicodeString again = folder + u"/again.ini";
    ASSERT_TRUE(ReadOrWriteSettingsIni(again, false));
    TStringList plain_lines, again_lines;
    TMemIniFile(plain).GetStrings(plain_lines);
    TMemIniFile(again).GetStrings(again_lines);
    // Two nearly empty files would also be equal, so the baseline must have some content.
    ASSERT_GT(plain_lines.Count(), 3);
    // Asserted before the loop, which uses one index for both lists. On failure both texts are
    // printed in full.
    ASSERT_EQ(again_lines.Count(), plain_lines.Count()) << Utf16ToUtf8(plain_lines.Text()) << "----\n"
                                                        << Utf16ToUtf8(again_lines.Text());
    for (int i = 0; i < plain_lines.Count(); ++i) {
        // This line tells of the saving and not of a setting, so it may differ between the two
        // writes.
        if (plain_lines[i].starts_with(u"defaults saved="))
            continue;
        EXPECT_EQ(again_lines[i], plain_lines[i]) << i;
    }
}

} // namespace
} // namespace kn
