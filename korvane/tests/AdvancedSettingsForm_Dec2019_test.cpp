// The advanced settings window made offscreen: its pages as a new user finds
// them, loading and storing page by page, the restore actions, the Help,
// Text Dates and Script pages, and the proxy it takes at creation.
#include "components/styledlist/user_and_system_utils.h"
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/logging_utilities.h"
#include "genpack3/korvane_filenamesU.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/FormMainDec2019_logic.h"
#include "korvane/MovingWindowPlotF.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <QComboBox>
#include <QRadioButton>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// As a user picks an item of a combo box.
void Choose(TComboControl& combo, int index) {
    // A fatal ASSERT in a void helper leaves the helper alone, so the calling test runs on after a
    // missing combo box and fails at its own checks.
    auto* box = combo.findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(index);
    // Qt emits activated for a user's pick but not for setCurrentIndex, so it is emitted by hand.
    // It fires even when the index is unchanged, as it does when a user picks the same item again.
    emit box->activated(index);
}

// As a user clicks an item of a radio group.
void Choose(TItemGroupControl& group, int index) {
    // The index counts the buttons in the order findChildren returns them, which has to match the
    // item order of the group.
    const QList<QRadioButton*> buttons = group.findChildren<QRadioButton*>();
    ASSERT_GT(buttons.size(), index);
    buttons[index]->click();
}

// Sets up a temporary user folder, the tool window lists and a restart that is recorded rather
// than carried out. The window itself is left to Form(), so that a test can first store the
// settings it should open with.
class AdvancedSettingsTest : public TempFileFixture {
protected:
    AdvancedSettingsTest() : TempFileFixture(u"advanced_settings_window") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        CreateToolWindowLists();
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"R")));
        // The user folder is a global shared by the whole test program, so the old value is kept
        // for TearDown to put back.
        saved_folder_ = Global_user_ReadWrite_folder;
        Global_user_ReadWrite_folder = Path(u"R");
        // The restart actions would start a program and end this one. Here the first notes the
        // program name in started_ and the second adds to ends_. Both lambdas hold this, so
        // TearDown must clear them before the fixture goes.
        SetAdvancedSettingsRestartSeams([this](const UnicodeString& program) { started_.push_back(program); },
                                        [this] { ++ends_; });
    }
    void TearDown() override {
        // The window is destroyed first, while the partner windows, the tool window lists and the
        // user folder it worked with still exist.
        form_.reset();
        for (HWND window : partners_)
            DeallocateHWnd(window);
        SetAdvancedSettingsRestartSeams(nullptr, nullptr);
        FreeToolWindowLists();
        // These globals outlive the test. A busy flag left set would make the next test's window
        // refuse page changes and store nothing.
        Global_BusySetting_Components = false;
        SetLogging(false);
        global_keeping_log = false;
        SetLogFilename(u"");
        Global_user_ReadWrite_folder = saved_folder_;
        TempFileFixture::TearDown();
    }
    // Makes the window on first use and returns the same one afterwards. What a window takes at
    // creation must therefore be stored before the first call, or form_ must be reset to get a new
    // one.
    TFormKorvaneAdvancedSettings& Form() {
        if (!form_)
            form_ = std::make_unique<TFormKorvaneAdvancedSettings>(nullptr);
        return *form_;
    }
    // Also makes the window if there is none yet. The switch can be refused, so a test that
    // depends on it should check ActivePageIndex.
    void ShowPage(std::int32_t page) { Form().MainPager->SetActivePageIndex(page); }
    // A Tindral window of this process that records the commands it is told.
    void AddPartner() {
        // The command number is the low word of WParam; the high word is masked off. The handler
        // writes to told_, so the window must be deallocated before the fixture is destroyed.
        const HWND window = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == kMsgCommand)
                told_.push_back(static_cast<std::uint16_t>(m.WParam & 0xFFFF));
        });
        partners_.push_back(window);
        ToolWindowLists[tt_tindral]->AddAWindow(window);
    }
    // The commands the partner was told once the queue has drained.
    std::vector<std::uint16_t> Told() {
        // The condition is never true, so this pumps messages for the full 30 ms. That wait is
        // what lets a test claim that no further command came. told_ is not cleared, so each call
        // returns everything told since the start.
        PumpUntil([] { return false; }, std::chrono::milliseconds(30));
        return told_;
    }

    std::unique_ptr<TFormKorvaneAdvancedSettings> form_;
    // Message boxes take their answers from this queue and are noted in its transcript, so no test
    // waits for a user.
    MessageBoxTestMode dialogs_;
    UnicodeString saved_folder_;
    std::vector<HWND> partners_;
    std::vector<std::uint16_t> told_;
    std::vector<UnicodeString> started_;
    int ends_ = 0;
};

TEST_F(AdvancedSettingsTest, ANewWindowShowsItsPagesInOrderWithOnlyTheFirstLoaded) {
    TFormKorvaneAdvancedSettings& form = Form();
    EXPECT_EQ(form.Caption(), u"Advanced Settings");
    const char16_t* main_captions[] = {u"Tags & Markup", u"Lists",           u"Index",      u"Advanced",
                                       u"Help",          u"Sound and Video", u"Text Dates", u"Script",
                                       u"Characters",    u"Colours"};
    // Fatal, because the loop below indexes ten pages.
    ASSERT_EQ(form.MainPager->AdvPageCount(), 10);
    for (int i = 0; i < 10; ++i) {
        UnicodeString shown = form.MainPager->AdvPages(i)->Caption();
        // "&&" is how a caption shows one ampersand.
        if (const auto at = shown.find(u"&&"); at != UnicodeString::npos)
            shown.erase(at, 1);
        EXPECT_EQ(shown, main_captions[i]) << i;
    }
    const char16_t* sub_captions[] = {u"Restore", u"Menus", u"Text conversion", u"Keyboard input",
                                      u"Various", u"Cache", u"Clipboard etc."};
    ASSERT_EQ(form.AdvancedPager->AdvPageCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form.AdvancedPager->AdvPages(i)->Caption(), sub_captions[i]) << i;
    EXPECT_EQ(form.MainPager->ActivePageIndex(), 0);
    // A single entry means that creation loads the first main page and leaves the others until
    // they are shown.
    EXPECT_EQ(form.PagesShown().SaveOrder(), (std::vector<TAdvancedPagesShown::TPageRef>{{false, 0}}));
    EXPECT_EQ(form.ComboBoxUnicodeBlocks->Items().Count(), 154);
    EXPECT_EQ(form.ComboBoxUnicodeBlocks->ItemIndex(), 0);
    EXPECT_FALSE(form.ButtonMovingWindow->Visible());
}

TEST_F(AdvancedSettingsTest, PagesLoadOnceAndAreRefusedWhileControlsAreBeingSet) {
    TFormKorvaneAdvancedSettings& form = Form();
    // While the busy flag is set the pager stays on page 0, so the request below has no effect
    // until it is repeated with the flag cleared.
    Global_BusySetting_Components = true;
    ShowPage(amp_help);
    EXPECT_EQ(form.MainPager->ActivePageIndex(), 0) << "refused while busy";
    Global_BusySetting_Components = false;

    ShowPage(amp_help);
    ASSERT_EQ(form.MainPager->ActivePageIndex(), amp_help);
    EXPECT_TRUE(form.PagesShown().MainShown(amp_help));
    EXPECT_EQ(form.RadioGroupHelpAccess->ItemIndex(), 0);
    // The record is changed behind the window's back. Leaving the page and returning still shows
    // item 0, since a page that has been loaded is not read from the record again.
    SetKNHelpAccessMode(1);
    ShowPage(amp_lists);
    ShowPage(amp_help);
    EXPECT_EQ(form.RadioGroupHelpAccess->ItemIndex(), 0) << "loaded once only";

    // Showing the Advanced page also loads its first sub page, without a separate click on it.
    ShowPage(amp_advanced);
    EXPECT_TRUE(form.PagesShown().SubShown(asp_restore));
    EXPECT_EQ(form.AdvancedPager->ActivePageIndex(), asp_restore);
}

TEST_F(AdvancedSettingsTest, AChangedSettingIsStoredAndToldToTheToolsOnce) {
    // The partner has to be in the tool window list before the setting changes, or there is nobody
    // to tell.
    AddPartner();
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_help);
    Choose(*form.RadioGroupHelpAccess, 1);
    EXPECT_EQ(GetKNHelpAccessMode(), 1);
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{233});
    // The same item is clicked again. The list still holds the one command from the first click,
    // so an unchanged value sends nothing.
    Choose(*form.RadioGroupHelpAccess, 1);
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{233}) << "nothing changed, nothing told";

    // A change fired while the page fills stores nothing.
    Global_BusySetting_Components = true;
    // With the busy flag set the click moves the control to item 0 but the record keeps 1.
    Choose(*form.RadioGroupHelpAccess, 0);
    Global_BusySetting_Components = false;
    EXPECT_EQ(GetKNHelpAccessMode(), 1);
}

TEST_F(AdvancedSettingsTest, SavingAllStoresOnlyThePagesThatWereShown) {
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_help);
    // Stored without showing the Text Dates page, so its combo box was never filled from this
    // value. Saving that page anyway would put whatever the control happens to hold over the 5.
    SetTimeLinePlotBase(5);
    // The control says URL, the record still CHM.
    Global_BusySetting_Components = true;
    // The busy flag stops the change handler from storing the 1 straight away. With the record at
    // 0 and the control at 1, a 1 read back at the end can only come from SaveAllSettings.
    form.RadioGroupHelpAccess->SetItemIndex(1);
    Global_BusySetting_Components = false;
    SetKNHelpAccessMode(0);
    form.SaveAllSettings();
    EXPECT_EQ(GetKNHelpAccessMode(), 1);
    EXPECT_EQ(GetTimeLinePlotBase(), 5) << "Text Dates was never shown";
}

// Adds files for the restore buttons to work on and opens the Advanced page. Its SetUp already
// makes the window, so whatever a test stores afterwards was not there when the window was
// created.
class AdvancedRestoreTest : public AdvancedSettingsTest {
protected:
    void SetUp() override {
        AdvancedSettingsTest::SetUp();
        // Two layout files to be removed, one warning file to be removed, and keep.dat, which has
        // the same extension as the layouts but must survive.
        for (const char16_t* name : {u"R/Tindral customised.dat", u"R/Voxtal customised.dat", u"R/keep.dat",
                                     u"R/x.KNDontTellMeAgain"})
            Write(name, "data");
        Write(u"R/korvane.ini", "[Settings]\r\nold=1\r\n");
        ShowPage(amp_advanced);
    }
};

TEST_F(AdvancedRestoreTest, LayoutsAndWarningsAreDeletedKeepingBackupsAndCounted) {
    TFormKorvaneAdvancedSettings& form = Form();
    // Each of the two buttons shows one message, so two answers are queued and the transcript
    // holds the layouts message first and the warnings message second.
    dialogs_.QueueAnswers({mrOk, mrOk});
    form.ButtonRemoveLayouts->Click();
    EXPECT_FALSE(FileExists(Path(u"R/Tindral customised.dat")));
    EXPECT_FALSE(FileExists(Path(u"R/Voxtal customised.dat")));
    EXPECT_TRUE(FileExists(Path(u"R/Tindral customised.bak")));
    EXPECT_TRUE(FileExists(Path(u"R/Voxtal customised.bak")));
    // Layouts are matched by more than the .dat extension.
    EXPECT_TRUE(FileExists(Path(u"R/keep.dat")));
    form.ButtonResetWarnings->Click();
    EXPECT_FALSE(FileExists(Path(u"R/x.KNDontTellMeAgain")));
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    // The messages carry the number of files deleted: 2 layouts here, then 1 warning.
    EXPECT_NE(shown[0].Text.find(u"2"), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_NE(shown[1].Text.find(u"1"), UnicodeString::npos) << Utf16ToUtf8(shown[1].Text);
}

TEST_F(AdvancedRestoreTest, FactoryDefaultsAskFirstAndRestartOnlyWithAnInstanceControl) {
    TFormKorvaneAdvancedSettings& form = Form();
    // A value other than the factory one, which shows whether the defaults were restored: it stays
    // 5 after No and changes after Yes.
    SetTimeLinePlotBase(5);
    dialogs_.QueueAnswer(mrNo);
    form.ButtonRestoreDefaults->Click();
    EXPECT_EQ(GetTimeLinePlotBase(), 5);
    EXPECT_EQ(Read(u"R/korvane.ini"), "[Settings]\r\nold=1\r\n");

    dialogs_.QueueAnswer(mrYes);
    form.ButtonRestoreDefaults->Click();
    EXPECT_NE(GetTimeLinePlotBase(), 5);
    // The settings file is not deleted but emptied down to two bytes, the UTF-16 little-endian
    // byte order mark. The old text is moved to the .bak file.
    EXPECT_EQ(Read(u"R/korvane.ini"), std::string("\xFF\xFE"));
    EXPECT_EQ(Read(u"R/korvane.bak"), "[Settings]\r\nold=1\r\n");
    EXPECT_EQ(ExcludeTrailingPathDelimiter(Get_Ini_Folder()), Path(u"R"));
    // Without an instance control the defaults are restored but the program is neither started
    // again nor ended.
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(ends_, 0);

    TadpInstanceControl control;
    form.anInstanceControl = &control;
    // With a control two answers are needed: Yes to the question and OK to a further message.
    dialogs_.QueueAnswers({mrYes, mrOk});
    form.ButtonRestoreDefaults->Click();
    // The program started is this one, the running copy is ended once, and the control is switched
    // off.
    EXPECT_EQ(started_, std::vector<UnicodeString>{ProgramFileName()});
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(control.Enabled);
    // The control is a local that dies with this test body, while the window lives until TearDown,
    // so the pointer must not be left behind.
    form.anInstanceControl = nullptr;
}

TEST_F(AdvancedRestoreTest, DefaultColoursAreAskedForByTheStylesName) {
    TFormKorvaneAdvancedSettings& form = Form();
    SetCurrentTMSStyle(11);
    const TColor factory = GetWordHandling1ColourDEFAULT(11, 0);
    // Flipping the low 16 bits gives a colour that differs from the factory one whatever that is;
    // 0x000000 would become 0x00FFFF. The restore therefore has something to undo.
    SetWordHandling1Colour(11, 0, factory ^ 0x00FFFF);
    dialogs_.QueueAnswer(mrYes);
    form.ButtonRestoreColours->Click();
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"restore default colours for Grey and Green"), UnicodeString::npos)
        << Utf16ToUtf8(shown[0].Text);
    EXPECT_EQ(GetWordHandling1Colour(11, 0), factory);
}

TEST_F(AdvancedSettingsTest, TheHelpPageSwitchesTheRunLog) {
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_help);
    // With no log name set, the page proposes one in the user folder.
    EXPECT_EQ(form.EditLogFilename->Text(), Path(u"R") + u"/korvane_log.txt");

    const UnicodeString log = Path(u"logs/new/k.log");
    // The folder logs/new does not exist yet; ticking the box creates it before logging starts.
    form.EditLogFilename->SetText(log);
    form.CheckBoxLogging->SetChecked(true);
    EXPECT_TRUE(DirectoryExists(Path(u"logs/new")));
    EXPECT_TRUE(GetLogging());
    EXPECT_EQ(UnicodeString(GetTheLogFilename()), log);
    form.ButtonRefreshLog->Click();
    ASSERT_GT(form.MemoLog->Lines().Count(), 0);
    // The log already names the program, so something is written as soon as logging is switched
    // on.
    EXPECT_NE(form.MemoLog->Lines().Text().find(ProgramFileName()), UnicodeString::npos);

    form.CheckBoxLogging->SetChecked(false);
    // A plain file stands where the log's folder would have to be, so the folder cannot be made.
    // Logging then stays off, the box unticks itself and the log name is cleared.
    Write(u"plain", "a file");
    form.EditLogFilename->SetText(Path(u"plain/k.log"));
    form.CheckBoxLogging->SetChecked(true);
    EXPECT_FALSE(GetLogging());
    EXPECT_FALSE(form.CheckBoxLogging->Checked());
    EXPECT_EQ(UnicodeString(GetTheLogFilename()), u"");

    // A missing log leaves the memo as it was.
    const UnicodeString before = form.MemoLog->Lines().Text();
    form.EditLogFilename->SetText(Path(u"missing.log"));
    form.ButtonRefreshLog->Click();
    EXPECT_EQ(form.MemoLog->Lines().Text(), before);
}

TEST_F(AdvancedSettingsTest, TextDatesStoreTheChosenBasisAndTheTimelineFlag) {
    // Stored before the window is made, so that the page has a basis other than its default to
    // load: 4 shows as "years".
    SetTimeLinePlotBase(4);
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_text_dates);
    TComboBox& combo = *form.ComboBoxDelicacy;
    ASSERT_EQ(combo.Items().Count(), 10);
    EXPECT_EQ(combo.Text(), u"years");
    // Items are found by their text because the position in the list is not the stored number.
    // "custom" is the last of ten items, at index 9, yet it stores 10.
    auto index_of = [&](std::u16string_view text) { return combo.Items().IndexOf(UnicodeString(text)); };
    Choose(combo, index_of(u"days"));
    EXPECT_EQ(GetTimeLinePlotBase(), 7);
    Choose(combo, index_of(u"custom"));
    EXPECT_EQ(GetTimeLinePlotBase(), 10);

    // The flag is read first and then reversed, so the check holds whichever way it started.
    const bool flag = GetCarryoutProcedureTagBoolean(58);
    form.CheckBoxComputeTimelines->SetChecked(!flag);
    EXPECT_EQ(GetCarryoutProcedureTagBoolean(58), !flag);
}

TEST_F(AdvancedSettingsTest, AStoredBasisWithoutItsOwnItemSelectsTheLast) {
    // No item stands for 11, so the page falls back to index 9, the last one.
    SetTimeLinePlotBase(11);
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_text_dates);
    EXPECT_EQ(form.ComboBoxDelicacy->ItemIndex(), 9);
    EXPECT_EQ(form.ComboBoxDelicacy->Text(), u"custom");
}

TEST_F(AdvancedSettingsTest, TheScriptPageLoadsTheLastScriptAndStoresTheCollocateSettingsFieldByField) {
    Write(u"R/last_scriptfile.txt", "/s/a.txt");
    TCollocateScriptSettings settings{};
    GetCollocateScriptSettings(settings);
    // The order of these pointers must match the order of CollocScriptSpins, with the maximum
    // before the minimum in each pair. The values 100 to 109 all differ, so two swapped fields
    // would show up.
    std::int32_t* fields[] = {&settings.max_wordlength,
                              &settings.min_wordlength,
                              &settings.max_wordfreq,
                              &settings.min_wordfreq,
                              &settings.max_N_files,
                              &settings.min_N_Files,
                              &settings.max_collocate_list_total,
                              &settings.min_collocate_list_total,
                              &settings.max_collocate_total_column,
                              &settings.min_collocate_total_column};
    for (int i = 0; i < 10; ++i)
        *fields[i] = 100 + i;
    SetCollocateScriptSettings(settings);
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_script);
    EXPECT_EQ(form.AdvFileNameEditScript->Text(), u"/s/a.txt");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(form.CollocScriptSpins[i]->Value(), 100 + i) << i;
        EXPECT_EQ(form.CollocScriptSpins[i]->MinValue(), 1) << i;
        EXPECT_EQ(form.CollocScriptSpins[i]->MaxValue(), 999'999'999) << i;
    }
    // Each spin must store its own field at once and leave the others alone. After i = 2 the
    // record reads 500, 501, 502, 103, 104 and so on. The minimum may exceed its maximum, as 501
    // does 500, and is stored as it is.
    for (int i = 0; i < 10; ++i) {
        form.CollocScriptSpins[i]->SetValue(500 + i);
        TCollocateScriptSettings now{};
        GetCollocateScriptSettings(now);
        std::int32_t* now_fields[] = {&now.max_wordlength,
                                      &now.min_wordlength,
                                      &now.max_wordfreq,
                                      &now.min_wordfreq,
                                      &now.max_N_files,
                                      &now.min_N_Files,
                                      &now.max_collocate_list_total,
                                      &now.min_collocate_list_total,
                                      &now.max_collocate_total_column,
                                      &now.min_collocate_total_column};
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ(*now_fields[j], j <= i ? 500 + j : 100 + j) << i << " " << j;
    }
}

TEST_F(AdvancedSettingsTest, RunningAScriptReportsBothJobsInTheMemoAndRemembersTheScript) {
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"c")));
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"o")));
    Write(u"c/a.txt", "The house is red. The cat sat in the house.");
    Write(u"c/b.txt", "A house and a garden.");
    const std::string corpus = Utf16ToUtf8(Path(u"c")) + "/*.txt";
    // A script holds one job to a line: the tool's name, then its settings as name="value".
    Write(u"script.txt", "Voxtal output=\"" + Utf16ToUtf8(Path(u"o/all.lst")) + "\" corpus=\"" + corpus +
                             "\"\nTindral output=\"" + Utf16ToUtf8(Path(u"o/house.tdr")) + "\" corpus=\"" +
                             corpus + "\" node=\"house\"\n");
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_script);
    form.AdvFileNameEditScript->SetText(Path(u"script.txt"));
    form.ButtonRunScript->Click();
    // A reference to the memo's own lines, so the later checks see what stopping and running again
    // add to it.
    const TStringList& lines = form.MemoScriptResults->Lines();
    ASSERT_GE(lines.Count(), 3);
    EXPECT_EQ(lines[0], u"*** Voxtal ***");
    // IndexOf gives -1 for missing text, so at least 1 means that the heading is there and comes
    // after the first job's.
    EXPECT_GE(lines.IndexOf(u"*** Tindral ***"), 1);
    EXPECT_EQ(lines[lines.Count() - 1], u"****** FINISHED ******");
    EXPECT_TRUE(FileExists(Path(u"o/house.tdr")));
    // This is the file the Script page reads its script name from when it loads.
    EXPECT_EQ(OneLineContentsOfFile(Path(u"R/last_scriptfile.txt")), Path(u"script.txt"));
    // The finishing line is there and the button is enabled again as soon as Click returns,
    // without pumping messages, so the run takes place inside the click.
    EXPECT_TRUE(form.ButtonRunScript->Enabled());

    form.ButtonStopScript->Click();
    EXPECT_EQ(lines[lines.Count() - 1], u"stopped");

    // A missing script does nothing.
    const int count = lines.Count();
    form.AdvFileNameEditScript->SetText(Path(u"none.txt"));
    form.ButtonRunScript->Click();
    EXPECT_EQ(lines.Count(), count);
}

TEST_F(AdvancedSettingsTest, TheHiddenMovingWindowButtonOpensOneViewerAskingForAFile) {
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_script);
    EXPECT_FALSE(form.ButtonMovingWindow->Visible());
    FileDialogTestMode files;
    // Each click asks for a file, and the empty answers stand for choosing none. The viewer opens
    // all the same, and the second click asks again but reuses the first viewer.
    files.QueueAnswers({u"", u""});
    form.ButtonMovingWindow->Click();
    TFormMovingWindowPlot* viewer = form.MovingWindowPlot();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    form.ButtonMovingWindow->Click();
    EXPECT_EQ(form.MovingWindowPlot(), viewer);
    EXPECT_EQ(files.Transcript().size(), 2u);
}

TEST_F(AdvancedSettingsTest, TheScriptBarFollowsTheProgressPair) {
    TFormKorvaneAdvancedSettings& form = Form();
    ShowPage(amp_script);
    // The pair is position and total: 3 of 8 is 37.5 per cent, which the bar shows as 37. It must
    // be stored before the signal, which carries no numbers itself.
    SetTemp2Longint(T2Longint{3, 8});
    form.ScriptProgressReportSignalled();
    EXPECT_EQ(form.ProgressBarScript->Position(), 37);
}

TEST_F(AdvancedSettingsTest, TheWindowKeepsAStoredProxyUnlessTheSystemNamesServerAndPort) {
    TProxySettings proxy{};
    SetFixedWideText(proxy.server, u"cachebox");
    SetFixedWideText(proxy.portnumber, u"3128");
    SetFixedWideText(proxy.username, u"u");
    SetFixedWideText(proxy.password, u"p");
    const std::string config = Utf16ToUtf8(Path(u"config"));
    // Points the configuration folder into the temporary folder, so the system proxy is read from
    // the registry.ini written below and not from the user's own. It has to be in place before a
    // window is made.
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    std::filesystem::create_directories(config + "/korvane");
    // The stored proxy stays when no system value exists and when the value has no colon between
    // server and port. In the last case the http entry is taken and the ftp one ignored.
    const struct {
        const char* value;
        const char16_t* server;
        const char16_t* port;
    } cases[] = {{nullptr, u"cachebox", u"3128"},
                 {"proxybox 3128", u"cachebox", u"3128"},
                 {"http=proxybox:8080;ftp=x:21", u"proxybox", u"8080"}};
    for (const auto& c : cases) {
        // Stored afresh for each case, because a window may have replaced the server and port in
        // the round before.
        SetProxySettings(proxy);
        std::string ini = "[\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings]\n";
        if (c.value != nullptr)
            ini += std::string("ProxyServer=") + c.value + "\n";
        Write(u"config/korvane/registry.ini", ini);
        // The proxy is taken at creation, so the old window must go before Form() can make one
        // that reads the new file.
        form_.reset();
        Form();
        TProxySettings now{};
        GetProxySettings(now);
        EXPECT_EQ(FixedWideText(now.server), c.server) << (c.value ? c.value : "none");
        EXPECT_EQ(FixedWideText(now.portnumber), c.port) << (c.value ? c.value : "none");
        // User name and password survive in all three cases, even when the system replaces the
        // server and port.
        EXPECT_EQ(FixedWideText(now.username), u"u");
        EXPECT_EQ(FixedWideText(now.password), u"p");
    }
}

} // namespace
} // namespace kn
