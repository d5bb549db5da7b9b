// The main window's general settings pages as the user works them: page
// changes, the controls of the pages, "save all settings" and the button of
// the file associations, with a partner tool window that records what the
// controller tells it.
#include "components/styledlist/user_and_system_utils.h"
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/registry_utils.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/FormMainDec2019_pages_logic.h"
#include "korvane/file_associationsU.h"
#include "korvane/font_stuff.h"
#include "korvane/language_choices.h"
#include "korvane/language_helpers.h"
#include "korvane/tests/controller_window_test_state.h"
#include "korvane/tests/main_window_partner_test.h"
#include "korvane/tests/settings_page_checks.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/memory_status.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Drives the real main window through its widgets and compares three things: what the controls
// show, what the shared settings records hold, and how often a partner process was told of a
// change. The tests set the shared records or files first, call Make, start the partner if
// messages count, act, and read the records again, since the getters fill a local copy. Derived
// fixtures add a language choices file or an old settings file before the window exists. Message
// boxes and modal dialogs take answers from a queue, so an answer must be queued before the action
// that asks.
extern char** environ;

namespace kn {
namespace {

using test_support::PumpUntil;
using test_support::ReadWholeFile;

// Builds a language entry for the choices files the fixtures write. The record is zeroed as raw
// bytes first, so fields not set here are zero and do not vary between runs. The font size of 10
// is the known start that the save tests change to 14 or 15.
Tfixed_lang_details32 Lang(std::u16string_view name, Tlang_preference preference, std::uint32_t lcid) {
    Tfixed_lang_details32 d;
    std::memset(&d, 0, sizeof d);
    SetFixedWideText(d.nome, name);
    d.preference = preference;
    d.lcid = lcid;
    d.new_win_font.fontsize = 10;
    return d;
}

class MainWindowPagesTest : public test_support::MainWindowPartnerTest {
protected:
    MainWindowPagesTest() : MainWindowPartnerTest(u"korvane_pages") {}

    // LinguasKvane is shared by the whole process and outlives the fixture. Without the Clear, the
    // languages loaded by one test would still be listed when the next one starts.
    void TearDown() override {
        MainWindowPartnerTest::TearDown();
        LinguasKvane.Clear();
    }
    int TimesTold(std::uint16_t code) const { return TimesReceived(kMsgCommand, FromController(code)); }
    // Clicks the real Qt check box, so the change goes through the same signals as a user's click.
    // It relies on the child order being the item order, and the index is not checked: it must be
    // below the number of boxes in the group.
    static void ClickCheck(TElCheckGroup& group, int index) {
        group.findChildren<QCheckBox*>()[index]->click();
    }
};

TEST_F(MainWindowPagesTest, APageFillsOnItsFirstActivationOnlyAndNotWhileBusy) {
    Make();
    EXPECT_TRUE(form_->PageShown(mp_main_settings)) << "the page shown at start";
    EXPECT_FALSE(form_->PageShown(mp_about));
    TKNStartupOptions options{};
    GetStartupOptions(options);
    // The value at the first fill is kept here because options.ShowHelp is inverted below; both
    // later checks of item 2 compare with this old value.
    const bool shown_help = options.ShowHelp != 0;
    EXPECT_EQ(form_->StartupGroup->ItemChecked(2), shown_help);

    // Changed behind the page's back: coming back to it fills nothing again.
    options.ShowHelp = shown_help ? 0 : 1;
    // From here the shared record and the tick disagree. If returning to the page filled it again,
    // item 2 would flip and the check after the return would fail.
    SetStartupOptions(options);
    form_->ShowPage(mp_about);
    EXPECT_TRUE(form_->PageShown(mp_about));
    form_->ShowPage(mp_main_settings);
    EXPECT_EQ(form_->StartupGroup->ItemChecked(2), shown_help);

    // While a page fills, the pager stays where it is.
    Global_BusySetting_Components = true;
    // With the busy flag set, the request is dropped whole: the page is neither activated nor
    // filled, so a later visit still counts as its first.
    form_->ShowPage(mp_folder_settings);
    EXPECT_EQ(form_->ActivePage(), mp_main_settings);
    EXPECT_FALSE(form_->PageShown(mp_folder_settings));
    // The flag is global, so it must be cleared before the next ShowPage, which would otherwise be
    // ignored as well.
    Global_BusySetting_Components = false;

    // Redrawing the print preview is tied to the active page: entering the print page turns it on
    // and leaving turns it off again.
    form_->ShowPage(mp_print_settings);
    EXPECT_TRUE(form_->AllowRedrawPrintView);
    form_->ShowPage(mp_about);
    EXPECT_FALSE(form_->AllowRedrawPrintView);
}

TEST_F(MainWindowPagesTest, OnlyShownPagesAreStoredAndLeavingAPageStoresIt) {
    Make();
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    // The marker is put into the shared record after the window is made but before the language
    // page was ever shown, so record and empty box differ.
    FillStandardTextMarker(false, kFirstTextSegment, u"<s>", settings.standard_markers[0]);
    SetTextSettings(settings);
    // The language page's boxes are still empty: storing them would lose
    // the marker.
    form_->StoreShownPages();
    GetTextSettings(settings);
    EXPECT_EQ(FixedWideText(settings.standard_markers[0].marker), u"<s>");

    // The first showing copies the record into the boxes; from now on the page counts as shown and
    // StoreShownPages includes it.
    form_->ShowPage(mp_language_settings);
    EXPECT_EQ(form_->TextMarkerBoxes[0]->Text(), u"<s>");
    form_->TextMarkerBoxes[0]->SetText(u"<sent>");
    form_->StoreShownPages();
    GetTextSettings(settings);
    EXPECT_EQ(FixedWideText(settings.standard_markers[0].marker), u"<sent>");

    form_->TextMarkerBoxes[0]->SetText(u"<z>");
    // No explicit store here: the page change alone must write the box, which is why the record is
    // expected to hold the new text.
    form_->ShowPage(mp_about);
    GetTextSettings(settings);
    EXPECT_EQ(FixedWideText(settings.standard_markers[0].marker), u"<z>") << "stored on leaving the page";
}

TEST_F(MainWindowPagesTest, TheStartupOptionsShowAndStoreInTheirOrderAndAChangeIsToldOnce) {
    TKNStartupOptions options{};
    options.RememberKNPosition = 1;
    options.ShowToolbar = 1;
    // Set before Make because the main settings page is filled while the window is being made; a
    // later change would not reach its ticks.
    SetStartupOptions(options);
    Make();
    StartPartner();
    const TStringList& items = form_->StartupGroup->Items();
    ASSERT_EQ(items.Count(), 5);
    const char16_t* captions[] = {u"remember screen position", u"restore last work saved", u"show Help",
                                  u"show toolbar in Tools", u"show statusbar in Tools"};
    // Follows from the two options set above: RememberKNPosition is item 0 and ShowToolbar is item
    // 3, the other three are zero and so unticked.
    const bool ticked[] = {true, false, false, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i], captions[i]);
        EXPECT_EQ(form_->StartupGroup->ItemChecked(i), ticked[i]) << i;
    }

    // Item 4 was unticked, so the click turns ShowStatusbar on. RememberKNPosition is checked as
    // well, since the store writes the whole record and must not lose the options that were not
    // touched.
    ClickCheck(*form_->StartupGroup, 4);
    GetStartupOptions(options);
    EXPECT_EQ(options.ShowStatusbar, 1);
    EXPECT_EQ(options.RememberKNPosition, 1);
    EXPECT_EQ(SettledTimesTold233(), 1);
    // A store that changes nothing tells nothing.
    form_->StoreShownPages();
    EXPECT_EQ(SettledTimesTold233(), 1);
    // Item 0 started ticked, so this click clears it. The count runs on from the start of the
    // partner: 1 from the first click, none from the empty store, 2 after this one.
    ClickCheck(*form_->StartupGroup, 0);
    GetStartupOptions(options);
    EXPECT_EQ(options.RememberKNPosition, 0);
    EXPECT_EQ(SettledTimesTold233(), 2);
}

TEST_F(MainWindowPagesTest, TheUpdateAndFolderViewBoxesStoreTheChosenNumber) {
    Make();
    EXPECT_EQ(form_->UpdateCheckBox->Items()[2], u"monthly");
    EXPECT_EQ(form_->FolderViewBox->Items()[4], u"details");
    EXPECT_EQ(form_->UpdateCheckBox->ItemIndex(), GetUpdateCheckFrequency());
    // The item's position is itself the stored number: choosing item 2, "monthly", stores 2, and
    // item 4 of the folder views stores 4. Reordering the items would change the meaning of
    // settings already saved.
    ChooseInCombo(*form_->UpdateCheckBox, 2);
    EXPECT_EQ(GetUpdateCheckFrequency(), 2);
    ChooseInCombo(*form_->FolderViewBox, 4);
    EXPECT_EQ(GetOpenAndSaveDialogOption(), 4);
    // Read again after the second choice, to show that storing the folder view leaves the update
    // frequency at 2.
    EXPECT_EQ(GetUpdateCheckFrequency(), 2);
    // isVisibleTo asks whether the group would be seen if the window were shown, so the check
    // works although the window is still hidden.
    EXPECT_TRUE(form_->UpdateCheckGroup->isVisibleTo(form_.get()));
}

TEST_F(MainWindowPagesTest, EveryBoxOfTheMainSettingsPageHasItsCaptionInLinuxWords) {
    Make();
    form_->show();
    form_->ShowPage(mp_main_settings);
    // The faults are gathered as texts and printed together, so one failing run lists what is
    // wrong on the page instead of stopping at the first box.
    const std::vector<std::string> faults =
        test_support::SettingsPageFaults(form_->Pager->AdvPages(mp_main_settings));
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // The default view of the open and save dialogs is the desktop's.
    EXPECT_EQ(form_->FolderViewBox->Items()[0], u"the desktop's default view");
    form_->hide();
}

TEST_F(MainWindowPagesTest, ARemoteCopyHidesTheUpdateCheckAndTheVersionIsShownAndStored) {
    // An SSH server sets this variable for the sessions it opens, which is how the program can
    // tell it runs remotely. It has to be in place before Make, as the group is already hidden
    // right after.
    ScopedEnv ssh("SSH_CONNECTION", "10.0.0.1 5000 10.0.0.2 22");
    Make();
    EXPECT_FALSE(form_->UpdateCheckGroup->isVisibleTo(form_.get()));
    const TVersionAndDateRec& version = form_->ThisVersion();
    EXPECT_EQ(form_->VersionLabel->Caption(),
              u"Version " + FixedWideText(version.version) + u" (" + FixedWideText(version.date) + u")");
    EXPECT_EQ(FixedWideText(version.date), Compilation_Date());
    TVersionAndDateRec stored{};
    GetVersionInfo(stored);
    // Compares the raw bytes, padding included, so the record must have been stored as a whole and
    // not rebuilt field by field.
    EXPECT_EQ(std::memcmp(&stored, &version, sizeof stored), 0);
}

TEST_F(MainWindowPagesTest, TheFileAssociationsButtonShowsTheDialogModally) {
    // XDG_DATA_HOME is the base folder of the user's own data files. Pointing it into the test's
    // folder keeps the file associations of whoever runs the tests out of the result.
    ScopedEnv data("XDG_DATA_HOME", Utf16ToUtf8(Path(u"data")));
    Make();
    EXPECT_EQ(form_->FileAssociations(), nullptr);
    // Queued before the click because the dialog runs modally inside Click, which returns once the
    // dialog has its answer.
    dialogs_.QueueAnswer(mrCancel);
    form_->FileAssociationsButton->Click();
    ASSERT_NE(form_->FileAssociations(), nullptr);
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"File Associations");
    EXPECT_GT(form_->FileAssociations()->ElCheckGroup1->Items().Count(), 0) << "filled when shown";
    // Cancelling closes the dialog but keeps the object; the pointer is kept to prove that a
    // second click shows the same one again.
    TFormFileAssociations* first = form_->FileAssociations();
    dialogs_.QueueAnswer(mrCancel);
    form_->FileAssociationsButton->Click();
    EXPECT_EQ(form_->FileAssociations(), first) << "made once";
}

TEST_F(MainWindowPagesTest, AdvancedSettingsOpensTheOneWindowNotModal) {
    Make();
    form_->AdvancedSettingsButton->Click();
    ASSERT_TRUE(form_->AdvancedSettingsWindow);
    // The button has already made the window, so this call returns the existing one rather than a
    // second.
    TForm* window = EnsureAdvancedSettings(*form_);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs_.Transcript().empty()) << "not shown modal";
    window->hide();
}

// Types into a box as the user does and leaves it.
void TypeAndLeave(TEdit& box, const UnicodeString& text) {
    // Qt emits textChanged but not textEdited when text is set from code, so the edit signal is
    // sent by hand. editingFinished stands for Return or the loss of focus, and no real focus is
    // needed.
    QLineEdit* line = box.findChild<QLineEdit*>();
    line->setText(QString::fromStdU16String(text));
    emit line->textEdited(line->text());
    emit line->editingFinished();
}

TEST_F(MainWindowPagesTest, WhichFilesIsStoredTrimmedOnlyWhenItBeginsWithStarDot) {
    SetDefaultTextSpecs(u"*.txt");
    Make();
    form_->ShowPage(mp_folder_settings);
    EXPECT_EQ(form_->WhichFilesBox->Text(), u"*.txt");
    // The rows build on one another. The first stores "*.htm" without its blanks; "htm" and the
    // empty text are refused, so the stored value stays as the first row left it; "*.xml" replaces
    // it. Changing the order changes the expected values.
    const struct {
        const char16_t* typed;
        const char16_t* stored;
    } cases[] = {{u" *.htm ", u"*.htm"}, {u"htm", u"*.htm"}, {u"", u"*.htm"}, {u"*.xml", u"*.xml"}};
    for (const auto& c : cases) {
        TypeAndLeave(*form_->WhichFilesBox, c.typed);
        EXPECT_EQ(UnicodeString(GetDefaultTextSpecs()), c.stored) << Utf16ToUtf8(c.typed);
    }
    // The store now holds "*.xml", so this is a real change again. Here the box is checked too:
    // the trimmed text is written back into it.
    TypeAndLeave(*form_->WhichFilesBox, u" *.htm ");
    EXPECT_EQ(form_->WhichFilesBox->Text(), u"*.htm");
}

TEST_F(MainWindowPagesTest, AMissingFolderIsNotStoredAndLeavingAnAbsoluteOneAsksToMakeIt) {
    Make();
    form_->ShowPage(mp_folder_settings);
    TEdit& texts = *form_->FolderBoxes[6];
    const UnicodeString before = GetDefaultTextFolder();
    // Neither "a" nor "a/b" exists, which lets the test see after the refusal that not even the
    // upper folder was made, and after the consent that both were.
    const UnicodeString missing = Path(u"a/b");

    dialogs_.QueueAnswer(mrNo);
    TypeAndLeave(texts, missing);
    EXPECT_EQ(UnicodeString(GetDefaultTextFolder()), before) << "a missing folder is not stored";
    EXPECT_FALSE(DirectoryExists(Path(u"a")));
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_EQ(dialogs_.Transcript()[0].Text, u"OK to create " + missing + u"?");

    dialogs_.QueueAnswer(mrYes);
    // The same text is typed again, and the question comes again: a refusal is not remembered.
    // After Yes the folder exists and can be stored.
    TypeAndLeave(texts, missing);
    EXPECT_TRUE(DirectoryExists(missing)) << "both levels made";
    EXPECT_EQ(UnicodeString(GetDefaultTextFolder()), missing);

    // Emptied so that the next check sees the relative folder's effect alone and not the two
    // questions already answered.
    dialogs_.ClearTranscript();
    TypeAndLeave(texts, u"a/c");
    EXPECT_TRUE(dialogs_.Transcript().empty()) << "a relative folder asks nothing";
}

// Set in the copy of this program that RanInAPrivateProgramFolder starts.
constexpr char kPrivateProgramFolder[] = "KN_TEST_PRIVATE_PROGRAM_FOLDER";

// The settings files are copied from the program's folder, and a copy of
// each is left beside it: a test of that runs the test program from a
// folder of its own, never the build's. Outside such a folder, runs the
// current test in a copy of this program in a private folder that holds
// links to everything else of the program's folder (its sub-folders made
// anew, so that nothing is written through them), checks that it passed
// and gives true; inside it, gives false and the test runs.
bool RanInAPrivateProgramFolder() {
    // The child finds the variable set and goes on to the test itself; without this stop it would
    // start a child of its own without end. Its presence counts, not its value.
    if (std::getenv(kPrivateProgramFolder) != nullptr)
        return false;
    namespace fs = std::filesystem;
    const fs::path programs = Utf16ToUtf8(ProgramFolder());
    const fs::path own = TempFolder() + "/programs";
    // A folder left by an earlier run would mix old files into the new copy, so it is emptied
    // first.
    fs::remove_all(own);
    fs::create_directories(own);
    const fs::path self = Utf16ToUtf8(ProgramFileName());
    // Other tests may add or remove files meanwhile: what vanishes is left
    // out.
    std::error_code error;
    // The walk reaches a folder before its contents, so the target's parent exists when an entry
    // is placed. The program itself is copied as a real file. Files ending in ".bak" are skipped:
    // a link to an old one would make the caller's check for korvane.bak pass without any copying.
    for (auto entry = fs::recursive_directory_iterator(programs, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // The path is taken relative to the program folder, so an entry "sub/x" lands at "sub/x"
        // below the private one.
        const fs::path target = own / fs::relative(entry->path(), programs, error);
        std::error_code ignored;
        if (entry->is_directory(ignored))
            fs::create_directory(target, ignored);
        else if (entry->path() == self)
            fs::copy_file(entry->path(), target, ignored);
        else if (entry->path().extension() != ".bak")
            fs::create_symlink(entry->path(), target, ignored);
    }
    // Expected, not asserted: the ASSERT macros of GoogleTest return without a value and cannot be
    // used in a function that gives a bool.
    EXPECT_TRUE(fs::exists(own / self.filename())) << own;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string program = (own / self.filename()).string();
    // The filter is the full suite and test name, without wildcards, so the child runs just the
    // test that called this function.
    std::string filter = std::string("--gtest_filter=") + test.test_suite_name() + "." + test.name();
    char* argv[] = {program.data(), filter.data(), nullptr};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(kPrivateProgramFolder) + "=1");
    // The pointers are taken once the list of strings is complete. Adding a string later could
    // move the others and leave pointers to freed memory.
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    // posix_spawn finds the end of the list by this null pointer; argv above ends the same way.
    envp.push_back(nullptr);
    const std::string out = TempFolder() + "/private_run.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output goes to the file first and standard error is then joined to it. In the
    // opposite order, errors would still go to the parent's output and be missing from the report.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << program;
    // Gives true although nothing ran: the failure is already recorded, and false would make the
    // caller run the test in the build's own folder.
    if (spawned != 0)
        return true;
    int status = 0;
    // Polls without blocking, so a child that hangs ends the wait after 100 seconds instead of
    // stopping the whole suite. The successful waitpid also collects the child and fills status.
    const bool ended = test_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                               std::chrono::seconds(100));
    if (!ended) {
        // After the time limit the child is killed, then waited for with a blocking call, so that
        // no zombie stays behind and the report file has no writer when it is read.
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    const std::string report = ReadWholeFile(out);
    // The status is looked at only if the child ended by itself; after a kill, ended is false and
    // the check fails. The child's output is the message, as its failures appear nowhere else.
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
    // An exit code of 0 is not enough: a filter that matches no test also ends with 0. The summary
    // must say that one test passed.
    EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
    fs::remove_all(own);
    return true;
}

TEST_F(MainWindowPagesTest, LeavingSettingsWithAnotherFolderCopiesTheSettingsFilesThere) {
    // Has to come before Make and the folder change, since the rest of the test causes korvane.bak
    // to be written beside the program.
    if (RanInAPrivateProgramFolder())
        return;
    Make();
    form_->ShowPage(mp_folder_settings);
    TEdit& settings = *form_->FolderBoxes[0];
    EXPECT_EQ(settings.Text(), Global_user_ReadWrite_folder);
    // The same folder with a trailing "/" copies nothing.
    Write(u"korvane.ini", "mine");
    // The content "mine" serves as the probe: a copy over the folder's own file would replace it.
    // Folders must be compared without regard to the closing "/".
    TypeAndLeave(settings, Global_user_ReadWrite_folder + u"/");
    EXPECT_EQ(Read(u"korvane.ini"), "mine");
    EXPECT_TRUE(dialogs_.Transcript().empty());

    // Made beforehand because a missing folder is not stored but leads to a question, as the test
    // above shows.
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"S")));
    TypeAndLeave(settings, Path(u"S"));
    EXPECT_TRUE(FileExists(Path(u"S/korvane.ini")));
    EXPECT_TRUE(FileExists(ProgramFolder() + u"korvane.bak")) << "the copy beside the source";
    // Two places must agree after the move: the folder in the shared settings and the global that
    // this process itself works with.
    EXPECT_EQ(UnicodeString(GetUserReadWriteFolder()), Path(u"S"));
    EXPECT_EQ(Global_user_ReadWrite_folder, Path(u"S")) << "the settings are kept there now";
}

// Puts three languages in a choices file before the window is made, with the Portuguese one marked
// as preferred, so a test starts with 2070 current and can switch to 2057 or 1031.
class LanguagePageTest : public MainWindowPagesTest {
protected:
    void SetUp() override {
        MainWindowPagesTest::SetUp();
        // A local list, used just to write the file. The tests later look in LinguasKvane, so what
        // they find there has come through the program's own loading.
        TLinguaKvane list;
        list.AddALanguage(Lang(u"English", lang_instalada, 2057));
        list.AddALanguage(Lang(u"Português", lang_a_preferida, 2070));
        list.AddALanguage(Lang(u"Deutsch", lang_instalada, 1031));
        ASSERT_TRUE(list.SavedToFile(LanguageChoicesFile(folder_)));
    }
    void TearDown() override {
        // The font lists are global as well; they are freed here so that the made-up fonts of one
        // test are not offered in the next.
        CreateOrFreeFontLists(false);
        MainWindowPagesTest::TearDown();
    }
    // Finds a language's row in the box by the lcid that the items carry in their object pointer
    // as a plain number, not as an address. Gives -1 if it is not listed; Choose passes that on
    // unchecked, so its lcid must be one from SetUp.
    int BoxIndexOf(std::uint32_t lcid) const {
        const TStringList& items = form_->LanguageBox->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (static_cast<std::uint32_t>(reinterpret_cast<intptr_t>(items.Objects(i))) == lcid)
                return i;
        return -1;
    }
    void Choose(std::uint32_t lcid) { ChooseInCombo(*form_->LanguageBox, BoxIndexOf(lcid)); }
    // Index in the list LinguasKvane, as against BoxIndexOf, which gives the row in the combo box.
    // The two are looked up separately, so neither order has to match the other.
    static int IndexOfLcid(std::uint32_t lcid) {
        for (int i = 0; i < LinguasKvane.Count(); ++i)
            if (LinguasKvane.GetALingua(i).lcid == lcid)
                return i;
        return -1;
    }
    // Reads the shared record afresh at each call, so a check made after an action does not see an
    // older copy.
    static TTextsett_rec32 TextSettings() {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        return settings;
    }
};

TEST_F(LanguagePageTest, ChoosingALanguageStoresThePageWithItsDetailsAndTellsOnce) {
    Make();
    StartPartner();
    ASSERT_EQ(TextSettings().language_info.lcid, 2070u) << "the preferred one";
    Choose(1031);
    EXPECT_EQ(TextSettings().language_info.lcid, 1031u);
    // The expected name and font size come from the list entry, not from literals: the page must
    // store the details of the language along with its lcid.
    const Tfixed_lang_details32 deutsch = LinguasKvane.GetALingua(IndexOfLcid(1031));
    EXPECT_EQ(FixedWideText(TextSettings().language_info.nome), FixedWideText(deutsch.nome));
    EXPECT_EQ(TextSettings().language_info.new_win_font.fontsize, deutsch.new_win_font.fontsize);
    // The test never opened the language page. Choosing a language stores that page, so it has to
    // be filled first or its empty boxes would overwrite the stored markers.
    EXPECT_TRUE(form_->PageShown(mp_language_settings)) << "filled before it was stored";
    EXPECT_EQ(form_->StatusBar->Panels()[0].Text, form_->LanguageBox->Items()[BoxIndexOf(1031)]);
    // Several fields change with one choice, but the partner must hear of it once, not once per
    // field.
    EXPECT_EQ(SettledTimesTold233(), 1);
}

TEST_F(LanguagePageTest, ALanguageChosenByAToolIsStoredTheSameWay) {
    Make();
    const std::string program = Utf16ToUtf8(ProgramFolder()) + "test_tool";
    // The shift binds tighter than the "or": the sixth number is 1230 in the low 16 bits and 1 in
    // the high 16, together 66766. The last argument, 2, is the row of the language box that the
    // checks below expect to be chosen.
    std::vector<std::string> arguments{program,
                                       "1",
                                       Utf16ToUtf8(Path(u"partner.txt")),
                                       "stay",
                                       "post",
                                       std::to_string(kMsgCommandWithValue),
                                       std::to_string(1230u | 1u << 16),
                                       "2"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t partner = 0;
    ASSERT_EQ(posix_spawn(&partner, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    partners_.push_back(partner);
    // Read from the box itself, so the expected lcid is right however the box orders its
    // languages.
    const auto third =
        static_cast<std::uint32_t>(reinterpret_cast<intptr_t>(form_->LanguageBox->Items().Objects(2)));
    // The message comes from another process at an unknown moment, so events are processed until
    // the stored lcid changes. Checking at once would depend on timing.
    ASSERT_TRUE(PumpUntil([&] {
        QApplication::processEvents();
        return TextSettings().language_info.lcid == third;
    }));
    EXPECT_EQ(form_->ActivePage(), mp_language_settings);
    EXPECT_EQ(form_->StatusBar->Panels()[0].Text, form_->LanguageBox->Items()[2]);
    EXPECT_EQ(SettledTimesTold233(), 1);
}

TEST_F(LanguagePageTest, TheShownFontIsTheOwnOneElseTheSystemsElseAStandardOneElseTheFirst) {
    Make();
    // The font the desktop draws its own texts in: the family the font
    // system resolves the desktop's font to, not the name asked for ("Sans
    // Serif", or the suite's "Segoe UI" where that is not installed).
    const UnicodeString system =
        QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family().toStdU16String();
    ASSERT_FALSE(system.empty());
    struct TCase {
        UnicodeString own;
        std::vector<UnicodeString> fonts;
        UnicodeString shown;
    };
    // Row 1 finds its own font. Row 2 lacks it and falls to Tahoma. Row 3 has no own font, and
    // Segoe UI wins over Tahoma. Row 4 has none of these and takes the first listed. Row 5 has no
    // Segoe UI in its list but has the desktop's font, which goes before Tahoma.
    const std::vector<TCase> cases = {{u"Gentium", {u"Arial", u"Gentium", u"Tahoma"}, u"Gentium"},
                                      {u"Gentium", {u"Arial", u"Tahoma"}, u"Tahoma"},
                                      {u"", {u"Arial", u"Segoe UI", u"Tahoma"}, u"Segoe UI"},
                                      {u"Gentium", {u"DejaVu Sans", u"Noto Sans"}, u"DejaVu Sans"},
                                      // A new language names a font of another system.
                                      {u"Segoe UI", {u"Arial", system, u"Tahoma"}, system}};
    for (const auto& c : cases) {
        // The lists are made anew for each row, as they would otherwise still hold the fonts of
        // the row before. The enumeration gives the same fonts for whatever character set is
        // asked.
        CreateOrFreeFontLists(true);
        EnumerateFontsByCharset([&](std::uint8_t) {
            std::vector<TEnumeratedFont> fonts;
            for (const UnicodeString& name : c.fonts)
                fonts.push_back({name});
            return fonts;
        });
        const int deutsch = IndexOfLcid(1031);
        Tfixed_lang_details32 details = LinguasKvane.GetALingua(deutsch);
        SetFixedWideText(details.new_win_font.fontname, c.own);
        LinguasKvane.SetALingua(deutsch, details);
        // German is still chosen from the row before, so the way through English makes choosing it
        // a real change that takes up the font name just edited in the list.
        Choose(2057);
        Choose(1031);
        EXPECT_EQ(form_->FontSampleLabel->Caption(), c.shown) << Utf16ToUtf8(c.own);
        EXPECT_EQ(form_->FontSampleLabel->Font().Name, c.shown);
        EXPECT_EQ(form_->StatusBar->Panels()[1].Text, c.shown);
        // The font in use is what gets stored, not the one wished for: in row 2 the entry names
        // Gentium, but Tahoma goes into the settings.
        EXPECT_EQ(FixedWideText(TextSettings().language_info.new_win_font.fontname), c.shown);
    }
}

TEST_F(LanguagePageTest, TheTextFormatBoxesAndWordRulesAreStoredAsTyped) {
    Make();
    form_->ShowPage(mp_language_settings);
    // The box number is also the index of the marker. Box 1 turns the word "auto", here in
    // capitals, into a flag and an empty marker, while box 2 keeps it as text. In box 4 the star
    // is stored as the character 1D hex and the wildcard flag is set.
    const struct {
        std::size_t box;
        const char16_t* typed;
        const char16_t* stored;
        bool automatic;
        bool wildcards;
    } cases[] = {{0, u"<s>", u"<s>", false, false},
                 {1, u"AUTO", u"", true, false},
                 {2, u"auto", u"auto", false, false},
                 {4, u"<h*>", u"<h\x1D>", false, true}};
    for (const auto& c : cases) {
        TypeAndLeave(*form_->TextMarkerBoxes[c.box], c.typed);
        const TText_segment_rec marker = TextSettings().standard_markers[c.box];
        EXPECT_EQ(FixedWideText(marker.marker), c.stored) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(marker.auto_process != 0, c.automatic) << Utf16ToUtf8(c.typed);
        EXPECT_EQ(marker.has_wildcards != 0, c.wildcards) << Utf16ToUtf8(c.typed);
    }

    // Twelve letters are typed and the first ten are kept; the rest is cut without a message.
    TypeAndLeave(*form_->WordCharactersBox, u"abcdefghijkl");
    EXPECT_EQ(FixedWideText(TextSettings().language_info.allowable_middle_letters), u"abcdefghij");
    // The tick and the stored value are opposites. Starting from unticked, the first click ticks
    // the box and stores 0 for hyphen_breaks_word; the second unticks it and stores 1.
    form_->HyphensCheck->SetChecked(false);
    form_->HyphensCheck->findChild<QCheckBox*>()->click();
    EXPECT_TRUE(form_->HyphensCheck->Checked());
    EXPECT_EQ(TextSettings().language_info.hyphen_breaks_word, 0);
    form_->HyphensCheck->findChild<QCheckBox*>()->click();
    EXPECT_EQ(TextSettings().language_info.hyphen_breaks_word, 1);
}

// Builds the event as Qt would deliver it: on release the left button no longer counts among those
// held down, while during press and move it does. sendEvent returns after the widget has handled
// it, so the result can be checked at once.
void SendMouse(QWidget& widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Drags a handle of the margins panel as the mouse does: pressed on it, the
// first move grabs it, the next moves it, then released.
void DragHandle(TNotepadGrabPanel& panel, TWhere where, int dx, int dy) {
    // The handle is asked for at the time of the drag, because earlier drags resize the panel and
    // move its handles. The mouse starts at the middle of the handle.
    const TRect handle = panel.Midpoint(where);
    const QPoint from((handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2);
    SendMouse(panel, QEvent::MouseButtonPress, from);
    SendMouse(panel, QEvent::MouseMove, from);
    SendMouse(panel, QEvent::MouseMove, from + QPoint(dx, dy));
    SendMouse(panel, QEvent::MouseButtonRelease, from + QPoint(dx, dy));
}

TEST_F(MainWindowPagesTest, ThePreviewShowsThePaperAndDraggedMarginsReachThePrinterRecord) {
    TKNPrintIniPreferences prefs{};
    GetPrinterPrefs(prefs);
    prefs.orientation = poPortrait;
    prefs.units = sm_centimetres;
    // With zero margins the panel covers the whole preview, so the distances dragged below are the
    // margins themselves.
    std::fill(std::begin(prefs.MarginInches), std::end(prefs.MarginInches), 0.0f);
    SetPrinterPrefs(prefs);
    Make();
    StartPartner();
    // The organiser keeps its own copy of the preferences, so it gets the same values as the
    // shared record. Paper and group size are set before the page is shown, because the preview is
    // laid out from them.
    form_->PrinterOrganiser().IniPreferences = prefs;
    form_->PrinterOrganiser().prec.current_papersize = TPapersize_rec{200, 300};
    form_->PrintPageGroup->SetBounds(230, 8, 500, 400);
    form_->ShowPage(mp_print_settings);
    // The width is the group's 500 less 25 on either side, 450. The height keeps the shape of the
    // paper: 450 * 300 / 200 = 675.
    EXPECT_EQ(form_->PrintPreview->Left(), 25);
    EXPECT_EQ(form_->PrintPreview->Top(), 50);
    EXPECT_EQ(form_->PrintPreview->Width(), 450);
    EXPECT_EQ(form_->PrintPreview->Height(), 675);

    TNotepadGrabPanel& margins = *form_->PrintMargins;
    ASSERT_EQ(margins.Width(), 450) << "no margins yet";
    DragHandle(margins, t_left, 45, 0);
    DragHandle(margins, t_top, 0, 45);
    DragHandle(margins, t_right, -90, 0);
    DragHandle(margins, t_bottom, 0, -135);
    // From a panel of 450 by 675 at the origin: left and top move in by 45, right goes to 450 - 90
    // = 360 and bottom to 675 - 135 = 540.
    EXPECT_EQ((TRect{margins.Left(), margins.Top(), margins.Left() + margins.Width(),
                     margins.Top() + margins.Height()}),
              (TRect{45, 45, 360, 540}));
    // Pixels become paper size, then inches. The left 45 of 450 is a tenth of 200 mm, 20 mm or
    // 0.787 inches; the right 90 gives 40 mm or 1.575; the bottom 135 of 675 is a fifth of 300 mm,
    // 60 mm or 2.362.
    const float* inches = form_->PrinterOrganiser().IniPreferences.MarginInches;
    EXPECT_NEAR(inches[pr_left], 0.787, 0.001);
    EXPECT_NEAR(inches[pr_top], 0.787, 0.001);
    EXPECT_NEAR(inches[pr_right], 1.575, 0.001);
    EXPECT_NEAR(inches[pr_bottom], 2.362, 0.001);
    TKNPrinter_rec stored{};
    GetPrinterRec(stored);
    EXPECT_EQ(std::memcmp(&stored, &form_->PrinterOrganiser().prec, sizeof stored), 0);
    EXPECT_EQ(form_->MarginsLabel->Caption(), u"Left=2.0, Top=2.0, Right=4.0, Bottom=6.0\r(centimetres)");
    // Changing the unit changes the label and leaves the margins as they are: 0.787 inches is
    // shown as 0.8, 1.575 as 1.6 and 2.362 as 2.4.
    form_->PrintUnitsGroup->findChildren<QRadioButton*>()[0]->click();
    EXPECT_EQ(form_->MarginsLabel->Caption(), u"Left=0.8, Top=0.8, Right=1.6, Bottom=2.4\r(inches)");
    // The drags and the change of unit may have sent messages of their own, so the count so far is
    // the base and the turn of the paper must add exactly one.
    const int told = SettledTimesTold233();

    form_->PrintOrientationGroup->findChildren<QRadioButton*>()[1]->click();
    GetPrinterPrefs(prefs);
    EXPECT_EQ(prefs.orientation, poLandscape);
    EXPECT_EQ(form_->PrinterOrganiser().IniPreferences.orientation, poLandscape);
    // Turned, the paper is 300 wide and 200 high: the width stays 450 and the height becomes 450 *
    // 200 / 300 = 300.
    EXPECT_EQ(form_->PrintPreview->Width(), 450);
    EXPECT_EQ(form_->PrintPreview->Height(), 300);
    EXPECT_EQ(SettledTimesTold233(), told + 1);
}

TEST_F(MainWindowPagesTest, AboutShowsTheUserTheVersionAndTheMemory) {
    // 16777216 kB is 16 Gb and 4194304 kB is 4096 Mb, a quarter of it, so 75% is used. MemFree is
    // set to 1 kB on purpose: a page that read it in place of MemAvailable would show almost
    // nothing free.
    SetMemInfoForTests("MemTotal:       16777216 kB\nMemFree:  1 kB\nMemAvailable:    4194304 kB\n");
    Make();
    form_->ShowPage(mp_about);
    // Reset straight after the page is filled, before any check can fail; the labels keep the text
    // they were given.
    SetMemInfoForTests(std::nullopt);
    EXPECT_EQ(form_->UserLabel->Caption(), u"PC User: " + Registry_Current_User());
    EXPECT_EQ(form_->AboutVersionLabel->Caption(), form_->VersionLabel->Caption());
    EXPECT_EQ(form_->RamLabel->Caption(), u"RAM: 16Gb");
    EXPECT_EQ(form_->FreeLabel->Caption(), u"Free: 4096Mb");
    EXPECT_EQ(form_->UsedLabel->Caption(), u"Used: 75%");
}

// Starts from an existing settings file with known old bytes, so a test can tell a backup, a
// rewritten file and an untouched one apart.
class SaveAllSettingsTest : public MainWindowPagesTest {
protected:
    void SetUp() override {
        MainWindowPagesTest::SetUp();
        TLinguaKvane list;
        list.AddALanguage(Lang(u"English", lang_a_preferida, 2057));
        list.AddALanguage(Lang(u"Deutsch", lang_instalada, 1031));
        ASSERT_TRUE(list.SavedToFile(LanguageChoicesFile(folder_)));
        Write(u"korvane.ini", "[old]\r\nvalue=1\r\n");
    }
    UnicodeString Ini() const { return Path(u"korvane.ini"); }
};

TEST_F(SaveAllSettingsTest, WritesTheIniTheFolderInfoAndTheChangedLanguageThenTellsTheTools) {
    Make();
    StartPartner();
    ChooseInCombo(*form_->UpdateCheckBox, 2);
    form_->AdvancedSettingsButton->Click();
    auto* advanced = EnsureAdvancedSettings(*form_);
    advanced->ShowMainPage(amp_help);
    // Sets the choice in the advanced window without storing it, so the new help access can reach
    // the settings only if the save makes that window store its pages.
    advanced->RadioGroupHelpAccess->SetItemIndex(1);
    Tfixed_lang_details32 current{};
    GetCurrentLanguageDetails(current);
    ASSERT_EQ(current.lcid, 2057u);
    // The file holds size 10 for English. The difference to 14 is what makes the language choices
    // due for writing in the first save.
    current.new_win_font.fontsize = 14;
    SetLanguageDetailsFrom(current);
    const int told_before = SettledTimesTold233();

    dialogs_.ClearTranscript();
    // Two boxes are expected, in this order: one naming the language choices file, then one naming
    // the defaults file.
    dialogs_.QueueAnswers({mrOk, mrOk});
    form_->SaveAllButton->Click();
    EXPECT_EQ(GetKNHelpAccessMode(), 1) << "the advanced window stored its pages first";
    EXPECT_EQ(Read(u"korvane.ini.Backup"), "[old]\r\nvalue=1\r\n");
    const std::string ini = ReadWholeFile(Utf16ToUtf8(Ini()));
    // Reads the file as UTF-16 with the low byte first, skipping the two bytes of the byte order
    // mark: the bytes 63 00 hex give "c". The casts to unsigned keep bytes above 7F from filling
    // the high half with ones. The search below accepts a plain one-byte file as well.
    std::u16string units;
    for (std::size_t i = 2; i + 1 < ini.size(); i += 2)
        units.push_back(static_cast<char16_t>(std::uint8_t(ini[i]) | std::uint8_t(ini[i + 1]) << 8));
    const bool monthly = units.find(u"check for updates=monthly") != std::u16string::npos ||
                         ini.find("check for updates=monthly") != std::string::npos;
    EXPECT_TRUE(monthly);
    EXPECT_EQ(TMemIniFile(FilenameForSettingsFolderInfo()).ReadString(u"Settings", u"folder", u""),
              ExcludeTrailingPathDelimiter(folder_));
    // Loaded into a fresh list, so the size 14 is known to come from the file and not from the
    // list in memory.
    TLinguaKvane saved;
    ASSERT_TRUE(saved.LoadedFromFile(LanguageChoicesFile(folder_)));
    const int english = saved.IndexOfLanguageName(FixedWideText(current.nome));
    ASSERT_GE(english, 0);
    EXPECT_EQ(saved.GetALingua(english).new_win_font.fontsize, 14);

    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].Text.find(LanguageChoicesFile(folder_)), UnicodeString::npos);
    EXPECT_NE(shown[1].Text.find(u"defaults file " + Ini()), UnicodeString::npos)
        << Utf16ToUtf8(shown[1].Text);
    // One from the advanced window's store of the help access, one from the
    // save itself.
    EXPECT_EQ(SettledTimesTold233(), told_before + 2);

    // Nothing changed: the language choices are not written again.
    const auto written = std::filesystem::last_write_time(Utf16ToUtf8(LanguageChoicesFile(folder_)));
    // Moves the file's time back by an hour. A second write would set it to the present, which
    // shows even if both saves fall within one tick of the file system's clock.
    std::filesystem::last_write_time(Utf16ToUtf8(LanguageChoicesFile(folder_)),
                                     written - std::chrono::hours(1));
    dialogs_.ClearTranscript();
    dialogs_.QueueAnswer(mrOk);
    form_->SaveAllButton->Click();
    EXPECT_EQ(std::filesystem::last_write_time(Utf16ToUtf8(LanguageChoicesFile(folder_))),
              written - std::chrono::hours(1));
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"defaults file"), UnicodeString::npos);
    EnsureAdvancedSettings(*form_)->hide();
}

TEST_F(SaveAllSettingsTest, AFailedIniWriteIsReportedAndStopsBeforeTheConfirmations) {
    Make();
    Tfixed_lang_details32 current{};
    GetCurrentLanguageDetails(current);
    // Makes the language choices due for writing as well. That their file is unchanged at the end
    // shows that the save stopped at the failed settings file.
    current.new_win_font.fontsize = 15;
    SetLanguageDetailsFrom(current);
    const std::string choices_before = ReadWholeFile(Utf16ToUtf8(LanguageChoicesFile(folder_)));
    dialogs_.ClearTranscript();
    {
        // The limit of 300 bytes makes writing the settings file fail. It is held in a block of
        // its own so that it covers just the click and not the reading and checking that follow.
        ScopedFileSizeLimit limit(300);
        dialogs_.QueueAnswer(mrOk);
        form_->SaveAllButton->Click();
    }
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(Ini()), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    // The old settings must survive a failed write byte for byte, not be left cut off at the
    // limit.
    EXPECT_EQ(Read(u"korvane.ini"), "[old]\r\nvalue=1\r\n");
    EXPECT_EQ(ReadWholeFile(Utf16ToUtf8(LanguageChoicesFile(folder_))), choices_before);
}

TEST_F(SaveAllSettingsTest, ClosingKeepsTheChangedSettingsForTheNextStart) {
    Make();
    form_->show();
    form_->ShowPage(mp_tindral);
    form_->TindralControls.MinFrequency->SetValue(9);
    form_->ShowPage(mp_print_settings);
    form_->PrintOrientationGroup->findChildren<QRadioButton*>()[1]->click();
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    // The new value is already in the shared record, without the save button; what is still open
    // is whether closing carries it to the file.
    ASSERT_EQ(conc.min_coll_freq, 9);
    dialogs_.ClearTranscript();
    EXPECT_TRUE(form_->close());
    EXPECT_TRUE(dialogs_.Transcript().empty()) << "kept without a word";
    // The closed window is destroyed, so the second Make builds a new one that has to take its
    // values from the records.
    form_.reset();

    // The next start: a new shared record with its defaults, then the
    // settings file of the settings folder, as the program reads it.
    SetAllDefaults();
    GetConcSaveRec(conc);
    // Makes sure the default differs from 9; otherwise the checks after the restart would pass
    // without anything having been read from the file.
    ASSERT_NE(conc.min_coll_freq, 9);
    UnicodeString ini = Ini();
    ReadOrWriteSettingsIni(ini, true);
    Make();
    form_->ShowPage(mp_tindral);
    EXPECT_EQ(form_->TindralControls.MinFrequency->Value(), 9);
    form_->ShowPage(mp_print_settings);
    EXPECT_EQ(form_->PrintOrientationGroup->ItemIndex(), 1) << "landscape";
}

TEST_F(SaveAllSettingsTest, AChangeThatCannotBeWrittenAtCloseIsReported) {
    Make();
    form_->show();
    form_->ShowPage(mp_tindral);
    // Closing needs a changed setting to write; it is this pending change that runs into the size
    // limit.
    form_->TindralControls.MinFrequency->SetValue(7);
    dialogs_.ClearTranscript();
    {
        ScopedFileSizeLimit limit(300);
        // An answer is queued for the error box, in contrast to the successful close above, which
        // shows none.
        dialogs_.QueueAnswer(mrOk);
        form_->close();
    }
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(Ini()), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Error);
    EXPECT_EQ(Read(u"korvane.ini"), "[old]\r\nvalue=1\r\n");
}

} // namespace
} // namespace kn
