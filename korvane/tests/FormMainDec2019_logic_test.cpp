// The controller's decisions without its window: the utility table, the
// open-tools summary, files handed in from outside and the message hub,
// with posted messages and a recording starter in place of real programs.
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_tools.h"
#include "korvane/FormMainDec2019_logic.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// The table has eleven places, 0 to 10. The two lookups are chained as the code under test would
// use them: code 308 gives place 8, and place 8 gives the text converter.
TEST(UtilityTableTest, CodesGiveTheirPlaceAndTool) {
    struct Case {
        std::int32_t code;
        std::int32_t index;
        tool_type tool;
    };
    const Case cases[] = {
        {306, 0, tt_viewer_aligner},
        {304, 1, tt_character_profiler},
        {62, 6, tt_language_chooser},
        {308, 8, tt_text_converter},
        {307, 9, tt_version_checker},
        {160, 10, tt_KNconcgram},
        // A code outside the table takes the last place.
        {999, 10, tt_KNconcgram},
        {0, 10, tt_KNconcgram},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UtilityIndexOfTag(c.code), c.index) << c.code;
        EXPECT_EQ(UtilityToolOfIndex(UtilityIndexOfTag(c.code)), c.tool) << c.code;
    }
    // An index outside the table is treated differently from an unknown code: it gives no tool
    // instead of the last place. 11 is the first index past the end.
    EXPECT_EQ(UtilityToolOfIndex(-1), tt_no_tool_at_all);
    EXPECT_EQ(UtilityToolOfIndex(11), tt_no_tool_at_all);
}

TEST(MainPagesTest, PagesStandInTheirOrderAndToolPagesFollowTheirTools) {
    const char16_t* captions[] = {
        u"Previous results",  u"Main settings", u"Print settings", u"Colour settings", u"Folder settings",
        u"Language settings", u"Tindral",       u"Prominor",       u"Voxtal",          u"KNConcgram",
        u"Chargrams",         u"Utilities",     u"About"};
    // The captions array must have at least kMainPageCount entries in page order, so a page added
    // to the window needs its caption here too.
    for (std::int32_t page = 0; page < kMainPageCount; ++page)
        EXPECT_EQ(MainPageCaption(page), captions[page]) << page;
    EXPECT_EQ(MainPageCaption(kMainPageCount), u"");
    // Tools 0 to 4 have a page of their own, and going from tool to page and back must end at the
    // same tool. The ASSERT keeps a -1 page from reaching ToolOfPage.
    for (std::int32_t tool : {0, 1, 2, 3, 4}) {
        ASSERT_GE(PageOfTool(tool), 0) << tool;
        EXPECT_EQ(ToolOfPage(PageOfTool(tool)), tool);
    }
    // Tool names in the code differ from those on screen: tt_zuruvizo appears as Prominor, and
    // tt_devodore as Voxtal.
    EXPECT_EQ(MainPageCaption(PageOfTool(tt_zuruvizo)), u"Prominor");
    EXPECT_EQ(PageOfTool(tt_file_viewer), -1);
    EXPECT_EQ(ToolOfPage(mp_about), tt_no_tool_at_all);
}

// A controller's process state: fresh tool-window lists in the test's own
// shared record, and a starter that records instead of starting.
class ControllerLogicTest : public TempFileFixture {
protected:
    ControllerLogicTest() : TempFileFixture(u"korvane_logic") {}

    // The process is marked as the controller before the shared record is set up, the defaults are
    // written once that record exists, and the lists come after both. The remaining globals are
    // reset because an earlier test in the same process may have left values in them.
    void SetUp() override {
        TempFileFixture::SetUp();
        current_tool_var = tt_shell;
        SetupSharedbufSharing();
        SetAllDefaults();
        CreateToolWindowLists();
        SetControllerToolStarter([this](tool_type tool, const std::vector<UnicodeString>& arguments) {
            started_.emplace_back(tool, arguments);
            return true;
        });
        SetPlainTextAssociation(nullptr);
        KeptCommandLineFile.clear();
        file_reload = {};
    }
    void TearDown() override {
        SetControllerToolStarter(nullptr);
        SetPlainTextAssociation(nullptr);
        FreeToolWindowLists();
        // Logging ends with the test, so a later one does not go on writing to this test's
        // run.log.
        global_keeping_log = false;
        TempFileFixture::TearDown();
    }
    // The run log "run.log" of the test's folder, as text.
    std::string LogText() const {
        const std::string bytes = test_support::ReadWholeFile(Utf16ToUtf8(Path(u"run.log")));
        std::u16string units;
        // The log is UTF-16 with the low byte first. Reading starts after the two bytes of the
        // byte order mark, and an odd byte at the end is ignored. The casts to std::uint8_t matter
        // where char is signed: byte 0xFC would otherwise become negative and fill the high half
        // with ones.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return Utf16ToUtf8(units);
    }
    // The stored name can be a null pointer, from which a string must not be built; that case is
    // returned as an empty name.
    UnicodeString TempName() const {
        const char16_t* name = GetMyTempFilename();
        return name != nullptr ? UnicodeString(name) : UnicodeString();
    }

    std::vector<std::pair<tool_type, std::vector<UnicodeString>>> started_;
};

TEST_F(ControllerLogicTest, OpenToolsSummaryNamesEachToolWithItsCopies) {
    EXPECT_EQ(OpenToolsSummary(), u"");
    ToolWindowLists[tt_devodore]->AddAWindow(101);
    for (HWND window : {201u, 202u, 203u})
        ToolWindowLists[tt_zuruvizo]->AddAWindow(window);
    // The version checker is never counted as an open tool.
    ToolWindowLists[tt_version_checker]->AddAWindow(301);
    // A wrong count is stored on purpose. The summary has to recount from the lists, which is why
    // GetToolsOpen gives 3 again after the call.
    SetToolsOpen(tt_zuruvizo, 0);
    // Tools are separated by a comma, and a number of copies is added only for the tool with more
    // than one window.
    EXPECT_EQ(OpenToolsSummary(), u"Voxtal,Prominor (3 copies)");
    EXPECT_EQ(GetToolsOpen(tt_zuruvizo), 3);
    EXPECT_EQ(GetToolsOpen(tt_devodore), 1);
}

// Each file is judged by its kind: mostly by its extension, an archive by whether it is a batch
// archive. The recording starter shows both the tool chosen and the arguments it would get.
TEST_F(ControllerLogicTest, AnOutsideFileGoesToTheToolOfItsKind) {
    Write(u"a.lst", "list");
    Write(u"k.pmn", "keys");
    Write(u"notes.txt", "plain");
    Write(u"odd.xyz", "odd");
    {
        // Two archives with the same extension but different fates: plain.zip holds an ordinary
        // text, while batch.zip has a .tdr member and a comment naming it a batch of .tdr files,
        // and so goes to Tindral.
        TZipArchive zip;
        zip.Create(Path(u"plain.zip"));
        zip.AddMember(u"a.txt", "text");
        zip.Close();
        TZipArchive batch;
        batch.Create(Path(u"batch.zip"));
        batch.AddMember(u"1.tdr", "zudedevance");
        batch.SetComment(u"Kvane Batch file .tdr");
        batch.Close();
    }
    struct Case {
        UnicodeString file;
        std::int32_t tool; // -1: nothing starts
    };
    // The file, existing or not, is the tool's one argument.
    const Case cases[] = {
        {Path(u"a.lst"), tt_devodore},    {Path(u"n.tdr"), tt_tindral},
        {Path(u"k.pmn"), tt_zuruvizo},    {Path(u"plain.zip"), -1},
        {Path(u"batch.zip"), tt_tindral}, {Path(u"notes.txt"), tt_viewer_aligner},
        {Path(u"odd.xyz"), -1},
    };
    for (const Case& c : cases) {
        started_.clear();
        // The stored name is reset in every round, so the check after the call proves that this
        // call stored it. It is stored even for a file that no tool takes, such as odd.xyz.
        SetMyTempFilename(u"");
        const tool_type tool = OpenFileFromOutside(c.file);
        EXPECT_EQ(TempName(), c.file);
        if (c.tool < 0) {
            EXPECT_EQ(tool, tt_no_tool_at_all) << Utf16ToUtf8(c.file);
            EXPECT_TRUE(started_.empty()) << Utf16ToUtf8(c.file);
            continue;
        }
        EXPECT_EQ(tool, c.tool) << Utf16ToUtf8(c.file);
        // ASSERT, because the lines below read the first recorded start, which must exist.
        ASSERT_EQ(started_.size(), 1u) << Utf16ToUtf8(c.file);
        EXPECT_EQ(started_[0].first, c.tool);
        EXPECT_EQ(started_[0].second, std::vector<UnicodeString>{c.file});
        EXPECT_EQ(KeptCommandLineFile, c.file);
    }
}

// A file without an extension is decided by the association function alone: the same readme is
// refused while it answers false and goes to the aligner once it answers true.
TEST_F(ControllerLogicTest, AFileTheTextEditorOwnsGoesToTheAligner) {
    Write(u"readme", "plain");
    SetPlainTextAssociation([](const UnicodeString&) { return false; });
    EXPECT_EQ(OpenFileFromOutside(Path(u"readme")), tt_no_tool_at_all);
    EXPECT_TRUE(started_.empty());
    SetPlainTextAssociation([](const UnicodeString&) { return true; });
    EXPECT_EQ(OpenFileFromOutside(Path(u"readme")), tt_viewer_aligner);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].second, std::vector<UnicodeString>{Path(u"readme")});
}

// The stored folder is used only if the info file and the folder both exist; otherwise this counts
// as a first run and the documents folder is used. In the second row settings_folder.txt exists
// but "gone" does not, so first_run is true and docs is chosen.
TEST_F(ControllerLogicTest, StartFoldersTakeTheSettingsFolderOnlyWhenItAndItsFileExist) {
    Write(u"settings_folder.txt", "[Settings]\nfolder=x\n");
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"settings")));
    const UnicodeString docs = Path(u"docs");
    struct Case {
        UnicodeString info;
        UnicodeString folder;
        bool first_run;
    };
    const Case cases[] = {
        {Path(u"settings_folder.txt"), Path(u"settings"), false},
        {Path(u"settings_folder.txt"), Path(u"gone"), true},
        {Path(u"settings_folder.txt"), u"", true},
        {Path(u"missing.txt"), Path(u"settings"), true},
    };
    for (const Case& c : cases) {
        const TStartFolders folders = ChooseStartFolders(c.info, c.folder, docs);
        EXPECT_EQ(folders.first_run, c.first_run) << Utf16ToUtf8(c.folder);
        EXPECT_EQ(folders.user_read_write, c.first_run ? docs : c.folder) << Utf16ToUtf8(c.folder);
    }
}

TEST_F(ControllerLogicTest, TheSettingsFolderInfoIsWrittenInAFolderMadeForIt) {
    // Neither "new" nor "kvane8" exists yet, so writing has to make both folders before the file.
    const UnicodeString info = Path(u"new/kvane8/settings_folder.txt");
    ASSERT_TRUE(WriteSettingsFolderInfo(info, Path(u"rw"), false));
    EXPECT_EQ(TMemIniFile(info).ReadString(u"Settings", u"folder", u""), Path(u"rw"));
    // With the last argument true the word "self" is stored in place of the folder's path. The
    // same file is written again, so the new value must replace the old one.
    ASSERT_TRUE(WriteSettingsFolderInfo(info, Path(u"rw"), true));
    EXPECT_EQ(TMemIniFile(info).ReadString(u"Settings", u"folder", u""), u"self");
}

// The user's folder starts with nothing but choices under the old name. The first call has to
// rename those and copy korvane.ini and the interface file; the later calls look only at which
// copy of korvane.ini is newer.
TEST_F(ControllerLogicTest, MigrationRenamesOldLanguageChoicesAndBringsNewerSettingsFiles) {
    const std::string program = Utf16ToUtf8(Path(u"program"));
    std::filesystem::create_directories(program + "/interfaces");
    std::filesystem::create_directories(Utf16ToUtf8(Path(u"user")));
    Write(u"program/korvane.ini", "[GENERAL]\nnew=1\n");
    Write(u"program/interfaces/deutsch.lng", "lng");
    Write(u"user/language_choices.ini", "choices");
    const UnicodeString user = Path(u"user");
    // No message box answers are queued for this call, since a file that is missing on the user's
    // side is copied without asking.
    MigrateLanguageChoicesAndSettings(user, Path(u"program"));
    EXPECT_EQ(Read(u"user/KN8_language_choices.ini"), "choices");
    EXPECT_FALSE(FileExists(Path(u"user/language_choices.ini")));
    // Missing files come over without a question.
    EXPECT_EQ(Read(u"user/korvane.ini"), "[GENERAL]\nnew=1\n");
    EXPECT_EQ(Read(u"user/interfaces/deutsch.lng"), "lng");

    // A copy that is not older stays; an older one is replaced only on Yes.
    Write(u"user/korvane.ini", "mine");
    // Times are counted in days, so this dates the user's copy a day ahead of the program's;
    // subtracting 1 further down makes it a day older.
    SetFileLastWriteTime(Path(u"user/korvane.ini"), Now() + 1);
    MigrateLanguageChoicesAndSettings(user, Path(u"program"));
    EXPECT_EQ(Read(u"user/korvane.ini"), "mine");
    SetFileLastWriteTime(Path(u"user/korvane.ini"), Now() - 1);
    {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrNo);
        MigrateLanguageChoicesAndSettings(user, Path(u"program"));
        // Exactly one question: korvane.ini is older than the program's copy, while the interface
        // file copied earlier is not and must not cause a second box.
        EXPECT_EQ(boxes.Transcript().size(), 1u);
    }
    EXPECT_EQ(Read(u"user/korvane.ini"), "mine");

    // The program folder itself gets nothing.
    std::filesystem::remove(Utf16ToUtf8(Path(u"program/korvane.ini.bak")));
    // The same folder is given once without and once with a trailing slash and must still be
    // recognised as one. The .bak file is removed beforehand, so finding one afterwards could only
    // be the work of this call.
    MigrateLanguageChoicesAndSettings(Path(u"program"), Path(u"program/"));
    EXPECT_FALSE(FileExists(Path(u"program/korvane.ini.bak")));
}

// The hub behind a window of this process; partners are windows of this
// process too, recording what they are told.
namespace fs = std::filesystem;

// The hand-over to the version checker, in a program folder of the test's
// own, with a recording starter in place of the real start.
class VersionCheckerHandOverTest : public ControllerLogicTest {
protected:
    // The base SetUp has to run first, because it provides the folder in which the small program
    // tree is built. The log is switched on since the digest test reads the reason for a refusal
    // from it.
    void SetUp() override {
        ControllerLogicTest::SetUp();
        fs::create_directories(Utf16ToUtf8(Path(u"P/temp")));
        Write(u"P/verwatch", "installed checker");
        SetLogFilename(Path(u"run.log"));
        global_keeping_log = true;
    }
    void TearDown() override {
        // One test changes the server address, which is kept outside the fixture, so it is put
        // back here even after a failed check.
        SetUpdateServerBaseAddress(kProjectServer);
        ControllerLogicTest::TearDown();
    }
    // Stages a newer checker in "temp", with the digest file given (none
    // when empty).
    void Stage(const std::string& bytes, const std::string& digest_file) {
        Write(u"P/temp/verwatch", bytes);
        if (!digest_file.empty())
            Write(u"P/temp/verwatch.sha256", digest_file);
        // The installed checker is dated an hour before the staged one. Files written in the same
        // moment could carry equal times, and then nothing would count as newer.
        const auto older = fs::last_write_time(Utf16ToUtf8(Path(u"P/temp/verwatch"))) - std::chrono::hours(1);
        fs::last_write_time(Utf16ToUtf8(Path(u"P/verwatch")), older);
    }
    // Hands over with the user agreeing to close.
    bool HandOver() {
        // The message box mode lives only for this call and holds a single Yes. The starter given
        // below records the program and its arguments and reports success without running
        // anything.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrYes);
        return HandOverToVersionChecker(
            Path(u"P/"), false, [this](const UnicodeString& program, const std::vector<UnicodeString>& args) {
                starts_.emplace_back(program, args);
                return static_cast<int>(kStartOk);
            });
    }

    // Taken when the fixture is constructed, before the test body can change the address, so it
    // holds the value that TearDown has to restore.
    const UnicodeString kProjectServer = UpdateServerBaseAddress();
    std::vector<std::pair<UnicodeString, std::vector<UnicodeString>>> starts_;
};

TEST_F(VersionCheckerHandOverTest, TheCheckerGetsTheBaseAddressOnlyWhenItIsNotTheProjects) {
    ASSERT_TRUE(HandOver());
    ASSERT_EQ(starts_.size(), 1u);
    EXPECT_EQ(starts_[0].first, Path(u"P/verwatch"));
    EXPECT_TRUE(starts_[0].second.empty());

    ASSERT_TRUE(SetUpdateServerBaseAddress(u"https://mirror.example.org/kn/"));
    ASSERT_TRUE(HandOver());
    ASSERT_EQ(starts_.size(), 2u);
    // The address is the checker's only argument. The first hand-over above passed none, because
    // the address was still the project's own.
    EXPECT_EQ(starts_[1].second, std::vector<UnicodeString>{u"https://mirror.example.org/kn/"});
}

// The staged copy may replace the installed one only if its digest file matches its bytes. In the
// other three cases the old checker must stay as it was, with the reason in the log, and is still
// started.
TEST_F(VersionCheckerHandOverTest, ANewerCopyReplacesTheCheckerOnlyWithItsDigest) {
    const std::string next = "next checker";
    const struct {
        const char* what;
        std::string digest_file;
        bool replaced;
        const char* logged;
    } cases[] = {
        {"the matching digest", Sha256Hex(next) + "\n", true, ""},
        {"a wrong digest", Sha256Hex("other") + "\n", false, "does not match"},
        {"a short digest", Sha256Hex(next).substr(1) + "\n", false, "no SHA-256 digest"},
        {"no digest file", "", false, "no SHA-256 digest"},
    };
    for (const auto& c : cases) {
        // An earlier round may have replaced the checker, so it is written anew, and the old
        // digest and log are removed lest they decide this round. Stage follows, as it also dates
        // the file written here.
        Write(u"P/verwatch", "installed checker");
        fs::remove(Utf16ToUtf8(Path(u"P/temp/verwatch.sha256")));
        fs::remove(Utf16ToUtf8(Path(u"run.log")));
        Stage(next, c.digest_file);
        starts_.clear();
        ASSERT_TRUE(HandOver()) << c.what;
        EXPECT_EQ(Read(u"P/verwatch"), c.replaced ? next : "installed checker") << c.what;
        ASSERT_EQ(starts_.size(), 1u) << c.what << ": the checker starts either way";
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.what << ": " << LogText();
    }
}

TEST_F(VersionCheckerHandOverTest, NoMeansNoStart) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    // Refusing the question ends the hand-over: the result is false and the starter is not called,
    // so the controller has no reason to close.
    EXPECT_FALSE(
        HandOverToVersionChecker(Path(u"P/"), false, [this](const UnicodeString& program, const auto&) {
            starts_.emplace_back(program, std::vector<UnicodeString>{});
            return static_cast<int>(kStartOk);
        }));
    EXPECT_TRUE(starts_.empty());
}

// Messages posted to own_ reach the hub through that window's procedure. What the hub asks of the
// main window ends in the recording members through the hooks, and what it sends to tools ends in
// told_, so a test posts a message and then reads these records.
class HubTest : public ControllerLogicTest {
protected:
    void SetUp() override {
        ControllerLogicTest::SetUp();
        // The window exists before the hub is made and after it is reset, so messages can arrive
        // while hub_ is null; they are dropped then.
        own_ = AllocateHWnd([this](TMessage& m) {
            if (hub_)
                hub_->HandleMessage(m);
        });
        ASSERT_NE(own_, 0u);
        global_own_HWnd = own_;
        SetShellWnd(own_);
        TControllerHubHooks hooks;
        hooks.show_page = [this](std::int32_t page) { pages_.push_back(page); };
        hooks.bring_to_front = [this] { ++fronts_; };
        hooks.terminate = [this] { terminated_ = true; };
        hooks.close_main_window = [this] { closed_ = true; };
        hooks.update_fonts = [this] { ++font_updates_; };
        // Three languages make 0 to 2 the valid indexes, a range the language test relies on.
        hooks.language_count = [] { return 3; };
        hooks.select_language = [this](std::int32_t index) { languages_.push_back(index); };
        hub_ = std::make_unique<TControllerHub>(own_, hooks);
        StartedToolRegistered = false;
    }
    void TearDown() override {
        // The hub goes before the windows it posts to and listens on. Its own window is destroyed
        // after the partners, once it is no longer the shell's window.
        hub_.reset();
        for (HWND window : partners_)
            DeallocateHWnd(window);
        SetShellWnd(0);
        DeallocateHWnd(own_);
        global_own_HWnd = 0;
        ControllerLogicTest::TearDown();
    }
    // Partners are numbered in order of creation, starting at 0. The number is captured by value
    // before the window joins the list, so each procedure keeps writing to its own entry of told_.
    HWND Partner() {
        const HWND window =
            AllocateHWnd([this, index = partners_.size()](TMessage& m) { told_[index].push_back(m); });
        partners_.push_back(window);
        return window;
    }
    // Posts to the hub's window and lets everything that follows arrive.
    void Post(std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
        ASSERT_TRUE(PostMessage(own_, message, wparam, lparam));
        // Two rounds: the first lets the hub handle the message, the second delivers what the hub
        // posted to the partners meanwhile.
        PumpMessages();
        PumpMessages();
    }
    // Packs the command as the hub reads it, with the code in the low 16 bits and the sending tool
    // above them: code 66 from tool 2 would be 66 + 2 * 65536 = 131138.
    void Command(std::uint16_t code, std::uint32_t tool, std::int32_t value = 0) {
        Post(kMsgCommand, code | tool << 16, value);
    }
    // Lists only the command codes a partner received, in order of arrival. The lookup uses find
    // because a partner that has heard nothing has no entry yet, and a const method cannot add
    // one.
    std::vector<std::uint16_t> Codes(std::size_t partner) const {
        std::vector<std::uint16_t> codes;
        auto found = told_.find(partner);
        if (found != told_.end())
            for (const TMessage& m : found->second)
                if (m.Msg == kMsgCommand)
                    codes.push_back(static_cast<std::uint16_t>(m.WParam & 0xFFFF));
        return codes;
    }
    void StartLog() {
        SetLogFilename(Path(u"run.log"));
        global_keeping_log = true;
    }

    HWND own_ = 0;
    std::unique_ptr<TControllerHub> hub_;
    std::vector<HWND> partners_;
    std::map<std::size_t, std::vector<TMessage>> told_;
    std::vector<std::int32_t> pages_;
    std::vector<std::int32_t> languages_;
    int fronts_ = 0;
    int font_updates_ = 0;
    bool terminated_ = false;
    bool closed_ = false;
};

TEST_F(HubTest, RegistrationListsTheWindowAndUnregistrationRemovesIt) {
    StartLog();
    const HWND viewer = Partner();
    // Registration carries the tool number in wparam and the window in lparam. The hub lists the
    // window, updates the shared count, sets the flag that a started tool has arrived and writes a
    // log line.
    Post(kMsgToolRegistered, tt_file_viewer, static_cast<std::int32_t>(viewer));
    EXPECT_EQ(ToolWindowLists[tt_file_viewer]->IndexOfAWindow(viewer), 0);
    EXPECT_EQ(GetToolsOpen(tt_file_viewer), 1);
    EXPECT_TRUE(StartedToolRegistered);
    EXPECT_NE(LogText().find("Korvane asking File Viewer to start up"), std::string::npos) << LogText();

    // Neither an unlisted window nor a tool beyond the lists changes anything.
    Post(kMsgToolUnregistered, tt_file_viewer, 4242);
    Post(kMsgToolRegistered, 40, static_cast<std::int32_t>(Partner()));
    Post(kMsgToolUnregistered, 40, static_cast<std::int32_t>(viewer));
    EXPECT_EQ(ToolWindowLists[tt_file_viewer]->Count(), 1);

    Post(kMsgToolUnregistered, tt_file_viewer, static_cast<std::int32_t>(viewer));
    EXPECT_EQ(ToolWindowLists[tt_file_viewer]->Count(), 0);
    EXPECT_EQ(GetToolsOpen(tt_file_viewer), 0);
    EXPECT_NE(LogText().find("File Viewer has notified itself as closed"), std::string::npos);
}

// A controller started again while tools of its instance run knows them:
// the window each tool named as its active one, while its program runs,
// and any other window of a tool once it speaks.
TEST_F(HubTest, AStartingControllerKnowsTheToolWindowsThatRunAlready) {
    int refreshes = 0;
    TControllerHubHooks hooks;
    hooks.refresh_tool_counts = [&refreshes] { ++refreshes; };
    // This hub replaces the one from SetUp and has only the refresh hook, so nothing it does in
    // this test may depend on the others.
    hub_ = std::make_unique<TControllerHub>(own_, hooks);
    const HWND tindral = Partner();
    // The child ends at once and gives a process number that was real but no longer runs. _exit is
    // used so that the child does not run the test program's exit handlers or flush its buffers a
    // second time.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    // The ended child has to be collected as well: until waitpid takes it, it still holds its
    // process number and could pass for a running program.
    ASSERT_TRUE(test_support::WaitUntil([&] { return waitpid(ended, nullptr, WNOHANG) == ended; }));
    SetActiveMainToolWindow(tt_tindral, tindral);
    // A window handle carries the number of its process above the low 8 bits. Process 1000 would
    // give 1000 * 256 + 1 = 256001, a plausible handle whose owner is gone.
    SetActiveMainToolWindow(tt_devodore, static_cast<HWND>(ended) * 256 + 1);

    // The Tindral window belongs to this process, which runs, so it is listed and active; the
    // Voxtal handle names the ended child and is left out. The counts are refreshed once for the
    // whole search.
    hub_->FindRunningTools();
    EXPECT_EQ(ToolWindowLists[tt_tindral]->ActiveWindow(), tindral);
    EXPECT_EQ(GetToolsOpen(tt_tindral), 1);
    EXPECT_EQ(ToolWindowLists[tt_devodore]->Count(), 0);
    EXPECT_EQ(refreshes, 1);

    const HWND second = Partner();
    // A window that was never registered is added when it speaks and becomes the active one, with
    // a second refresh of the counts.
    Post(kMsgSpeakingWindow, tt_tindral, static_cast<std::int32_t>(second));
    EXPECT_EQ(ToolWindowLists[tt_tindral]->Count(), 2);
    EXPECT_EQ(ToolWindowLists[tt_tindral]->ActiveWindow(), second);
    EXPECT_EQ(refreshes, 2);
    // The active windows are stored outside the fixture's members, so they are cleared here for
    // later tests.
    SetActiveMainToolWindow(tt_tindral, 0);
    SetActiveMainToolWindow(tt_devodore, 0);
}

// Registering a window does not by itself decide the page; the later speaking message names
// Prominor as the last announced tool, and command 66 then shows that tool's page and brings the
// controller forward.
TEST_F(HubTest, TheLastAnnouncedToolDecidesTheToolPageAndTheDataFlags) {
    const HWND tindral = Partner();
    const HWND prominor = Partner();
    Post(kMsgToolRegistered, tt_tindral, static_cast<std::int32_t>(tindral));
    Post(kMsgToolRegistered, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    Post(kMsgSpeakingWindow, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    Command(66, tt_zuruvizo);
    ASSERT_EQ(pages_.size(), 1u);
    EXPECT_EQ(MainPageCaption(pages_.back()), u"Prominor");
    EXPECT_EQ(fronts_, 1);

    // The controller's own window announces nothing.
    Post(kMsgSpeakingWindow, tt_tindral, static_cast<std::int32_t>(own_));
    EXPECT_EQ(hub_->LastActiveTool(), tt_zuruvizo);

    // 4601 says that the window in lparam has data and 4600 that it is empty. The flag is kept
    // with that window's entry in the tool's list, not with the tool as a whole.
    Command(4601, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    TToolWindowList& list = *ToolWindowLists[tt_zuruvizo];
    EXPECT_FALSE(list.Holder(list.IndexOfAWindow(prominor))->EmptyOfData);
    Command(4600, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    EXPECT_TRUE(list.Holder(list.IndexOfAWindow(prominor))->EmptyOfData);
    // Data flags do not bring the controller forward.
    EXPECT_EQ(fronts_, 1);
}

TEST_F(HubTest, SettingsNoticesReachEveryToolWindow) {
    const HWND tindral = Partner();
    const HWND voxtal = Partner();
    Post(kMsgToolRegistered, tt_tindral, static_cast<std::int32_t>(tindral));
    Post(kMsgToolRegistered, tt_devodore, static_cast<std::int32_t>(voxtal));
    // One notice and what should follow: reload is the state of file_reload when the notice
    // arrives, told the codes both partners should hear, and font_updates the number of calls of
    // the font hook.
    struct Case {
        std::uint16_t code;
        std::array<std::uint8_t, 4> reload;
        std::vector<std::uint16_t> told;
        int font_updates;
    };
    // For code 7 the second reload number decides: 2 gives 237, 1 gives 236 and 0 sends nothing.
    // Code 95 is passed on unchanged, and 42 is the one row that also updates the controller's
    // fonts.
    const Case cases[] = {
        {7, {0, 2, 0}, {237}, 0},
        {7, {0, 1, 0}, {236}, 0},
        {7, {0, 0, 0}, {}, 0},
        {25, {1, 0, 0}, {234}, 0},
        {65, {0, 0, 2}, {239}, 0},
        {95, {}, {95}, 0},
        {42, {}, {233}, 1},
        // The relation list's reload kind is the relationship dialog's own.
        {7, {0, 0, 0, 1}, {}, 0},
    };
    for (const Case& c : cases) {
        told_.clear();
        font_updates_ = 0;
        // Set before posting, because the hub reads the reload kinds while it handles the notice.
        file_reload = c.reload;
        Post(kMsgSettingsNotice, c.code | 16u << 16, static_cast<std::int32_t>(own_));
        // Waits until both partners have heard as many codes as expected, at most 200 ms. The
        // comparison afterwards is exact, so a surplus code that has arrived by then also fails.
        PumpUntil([&] { return Codes(0).size() >= c.told.size() && Codes(1).size() >= c.told.size(); },
                  std::chrono::milliseconds(200));
        EXPECT_EQ(Codes(0), c.told) << c.code;
        EXPECT_EQ(Codes(1), c.told) << c.code;
        EXPECT_EQ(font_updates_, c.font_updates) << c.code;
    }
}

// An index of -1 must not reach select_language, yet the tools still hear 701 and the controller
// still comes forward. The second message uses 2, the highest index for three languages, and is
// accepted.
TEST_F(HubTest, ALanguageOutsideTheListChangesNothingButTheToolsHear701) {
    const HWND tindral = Partner();
    Post(kMsgToolRegistered, tt_tindral, static_cast<std::int32_t>(tindral));
    Post(kMsgCommandWithValue, 1230 | tt_tindral << 16, -1);
    EXPECT_TRUE(PumpUntil([&] { return !Codes(0).empty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(Codes(0), std::vector<std::uint16_t>{701});
    EXPECT_TRUE(languages_.empty());
    EXPECT_EQ(fronts_, 1);

    Post(kMsgCommandWithValue, 1230 | tt_tindral << 16, 2);
    EXPECT_EQ(languages_, std::vector<std::int32_t>{2});
    EXPECT_EQ(MainPageCaption(pages_.back()), u"Language settings");
    // The other codes of this message do nothing at all.
    Post(kMsgCommandWithValue, 1231 | tt_tindral << 16, 1);
    // Two in all, one for each 1230 message, so 1231 added none.
    EXPECT_EQ(fronts_, 2);
}

TEST_F(HubTest, AnOutsideRequestHandsTheStoredFileToItsToolOnce) {
    StartLog();
    Write(u"a.lst", "list");
    SetMyTempFilename(Path(u"a.lst").c_str());
    // A value is put here beforehand so that the check below can show that the request clears it.
    KeptCommandLineFile = u"kept";
    Post(kMsgExternalRequest, 0, 0);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].first, tt_devodore);
    EXPECT_EQ(started_[0].second, std::vector<UnicodeString>{Path(u"a.lst")});
    // The name is used up by the request. Were it to stay, the next request without a file would
    // start the tool with it again.
    EXPECT_EQ(TempName(), u"");
    EXPECT_EQ(KeptCommandLineFile, u"");
    // Handling the request also marks the shell as initialised and records its own window as the
    // active one, whether the caller looks at the file or not.
    EXPECT_TRUE(GetKNShellInitialised());
    EXPECT_EQ(GetActiveMainToolWindow(tt_shell), own_);
    EXPECT_NE(LogText().find("External request: " + Utf16ToUtf8(Path(u"a.lst"))), std::string::npos);

    // A missing file, or none, starts nothing.
    SetMyTempFilename(Path(u"gone.lst").c_str());
    Post(kMsgExternalRequest, 0, 0);
    // The first of these two requests finds a name whose file does not exist, the second no name
    // at all. The count stays at 1 after both.
    Post(kMsgExternalRequest, 0, 0);
    EXPECT_EQ(started_.size(), 1u);
    EXPECT_NE(LogText().find("Kvane started again"), std::string::npos);
}

TEST_F(HubTest, OnlyTheFirstDroppedFileIsHandedOn) {
    for (const char16_t* name : {u"a.lst", u"b.tdr", u"c.pmn"})
        Write(name, "x");
    // The three files belong to three different tools, so the one start recorded shows that the
    // first was taken and not just some file. Dropping an empty list must also be harmless.
    hub_->FilesDropped({Path(u"a.lst"), Path(u"b.tdr"), Path(u"c.pmn")});
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].first, tt_devodore);
    hub_->FilesDropped({});
    EXPECT_EQ(started_.size(), 1u);
}

// The real starter and tool 0's stand-in program, which writes the
// arguments it was given ("arg <argument>" a line) before it registers.
TEST_F(HubTest, ADroppedOrHandedOverFileReachesItsToolAsExactlyOneArgument) {
    // Removes the recording starter set by the base fixture, so this test goes through the real
    // start of a process and the real passing of arguments.
    SetControllerToolStarter(nullptr);
    const UnicodeString report = Path(u"started.txt");
    // The started program inherits this variable, which tells it where to write its report; the
    // previous value returns when the test ends.
    ScopedEnv report_to("KN_STARTED_TOOL_REPORT", Utf16ToUtf8(report));
    // Names a command line would split or read as switches; the first, split,
    // would have the tool append its run log to another file.
    const UnicodeString names[] = {
        Path(u"d\" /log \"victim.txt\" \"/y.lst"),
        Path(u" two  words .lst"),
        Path(u"-F.lst"),
        Path(u"back\\/\"a\\\".lst"),
        Path(u"Z\u00fcrich \u6771\u4eac.lst"),
    };
    for (const UnicodeString& name : names) {
        // Some names contain slashes inside their quotes, so they stand for nested folders: the
        // first needs two of them before y.lst can be written.
        std::filesystem::create_directories(std::filesystem::path(Utf16ToUtf8(name)).parent_path());
        test_support::WriteFileWhole(Utf16ToUtf8(name), "list");
        // Exactly two lines are expected. A name split at a space or quote would add further "arg"
        // lines, and one with altered characters would differ in the second.
        const std::vector<std::string> want{"tool 0", "arg " + Utf16ToUtf8(name)};
        // Splits the report at line ends. The loop takes a line, then erases it with its newline,
        // so text after the last newline is not counted as a line.
        const auto reported = [&] {
            std::vector<std::string> lines;
            std::string text = test_support::ReadWholeFile(Utf16ToUtf8(report));
            for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1))
                lines.push_back(text.substr(0, end));
            return lines;
        };
        // Dropped on the window, then handed over by another start.
        std::filesystem::remove(Utf16ToUtf8(report));
        hub_->FilesDropped({name});
        // A real program has to start here, so the wait allows up to 30 seconds but ends as soon
        // as the report appears.
        ASSERT_TRUE(PumpUntil([&] { return FileExists(report); }, std::chrono::seconds(30)));
        EXPECT_EQ(reported(), want) << "dropped " << Utf16ToUtf8(name);

        std::filesystem::remove(Utf16ToUtf8(report));
        SetMyTempFilename(name.c_str());
        Post(kMsgExternalRequest, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return FileExists(report); }, std::chrono::seconds(30)));
        EXPECT_EQ(reported(), want) << "handed over " << Utf16ToUtf8(name);
    }
}

// Checked while compiling: an overflow in the magnitude of the lowest value
// fails the build whether or not a sanitizer watches the run.
static_assert(MagnitudeOf(INT32_MIN) == HWND{0x80000000u});
// Ordinary values for comparison: -1 gives 1, and the highest value comes back unchanged.
static_assert(MagnitudeOf(-1) == HWND{1} && MagnitudeOf(INT32_MAX) == HWND{0x7FFFFFFFu});

// Data flags accept a window number with either sign and use its magnitude. The lowest 32-bit
// value is the special case, since negating it as a signed number does not fit in 32 bits.
TEST_F(HubTest, TheLowestLParamOfADataFlagNamesNoWindow) {
    const HWND prominor = Partner();
    Post(kMsgToolRegistered, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    Post(kMsgSpeakingWindow, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    TToolWindowList& list = *ToolWindowLists[tt_zuruvizo];
    Command(4601, tt_zuruvizo, static_cast<std::int32_t>(prominor));
    // Any process of the user may post it; it has no positive counterpart.
    // Its magnitude, 2^31, is a handle no process can have (process numbers
    // stay below 2^22); a list entry under it shows that the flag went there
    // and nowhere else.
    constexpr HWND kMagnitudeOfTheLowest = 0x80000000u;
    list.AddAWindow(kMagnitudeOfTheLowest);
    Command(4601, tt_zuruvizo, INT32_MIN);
    // The index must be valid before it is used to fetch the entry, so a missing entry stops the
    // test here.
    ASSERT_GE(list.IndexOfAWindow(kMagnitudeOfTheLowest), 0);
    EXPECT_FALSE(list.Holder(list.IndexOfAWindow(kMagnitudeOfTheLowest))->EmptyOfData);
    // The flag is switched to empty and back again, so the result cannot be just the state the new
    // entry began with.
    Command(4600, tt_zuruvizo, INT32_MIN);
    EXPECT_TRUE(list.Holder(list.IndexOfAWindow(kMagnitudeOfTheLowest))->EmptyOfData);
    Command(4601, tt_zuruvizo, INT32_MIN);
    EXPECT_FALSE(list.Holder(list.IndexOfAWindow(kMagnitudeOfTheLowest))->EmptyOfData);
    // Prominor's own entry was marked as holding data before the odd messages and must still be,
    // in spite of the 4600 among them.
    EXPECT_FALSE(list.Holder(list.IndexOfAWindow(prominor))->EmptyOfData);
    list.Delete(list.IndexOfAWindow(kMagnitudeOfTheLowest));
    // A negative window is taken by its magnitude.
    Command(4600, tt_zuruvizo, -static_cast<std::int32_t>(prominor));
    EXPECT_TRUE(list.Holder(list.IndexOfAWindow(prominor))->EmptyOfData);
}

// The limit is tested from both sides: a name of exactly the allowed length starts the tool and is
// stored whole, while one character more gives an error box, no start and no change to the stored
// name.
TEST_F(HubTest, ADroppedNameIsHandedOnWholeOrRefusedNeverCut) {
    // Folders of the test's own make the names as long as wanted.
    const UnicodeString deep = Path(UnicodeString(120, u'd') + u"/");
    ASSERT_TRUE(ForceDirectories(deep));
    const auto name_of_length = [&](std::size_t length) {
        // The folder, the run of n and the four characters of ".lst" add up to the length wanted.
        // For 260 with a folder part of 180 the run is 260 - 180 - 4 = 76. The folder part has to
        // be shorter than the length less four, or the subtraction would wrap round.
        return deep + UnicodeString(length - deep.size() - 4, u'n') + u".lst";
    };
    const UnicodeString longest = name_of_length(kLongestHandedFileName);
    const UnicodeString too_long = name_of_length(kLongestHandedFileName + 1);
    for (const UnicodeString& name : {longest, too_long})
        Write(name.substr(folder_.size()), "list");

    MessageBoxTestMode boxes;
    hub_->FilesDropped({longest});
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0].second, std::vector<UnicodeString>{longest});
    EXPECT_EQ(TempName(), longest);
    EXPECT_TRUE(boxes.Transcript().empty());

    // The refusal shows a message box, so its answer is queued before the drop.
    boxes.QueueAnswer(mrOk);
    hub_->FilesDropped({too_long});
    EXPECT_EQ(started_.size(), 1u);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Title, u"Error");
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"at most 260"), UnicodeString::npos);
    EXPECT_NE(boxes.Transcript()[0].Text.find(too_long), UnicodeString::npos);
    EXPECT_EQ(TempName(), longest) << "the stored name is not replaced by a cut one";
}

TEST_F(HubTest, CommandsStartToolsShowPagesAndEndTheController) {
    // Pressing a tool's button this way starts the tool without arguments and, unlike the page
    // commands, does not bring the controller forward.
    Command(4602, tt_tindral);
    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0], std::make_pair(tt_tindral, std::vector<UnicodeString>{}));
    EXPECT_EQ(fronts_, 0);
    // Only the three large buttons' tools are pressed.
    Command(4602, tt_file_viewer);
    EXPECT_EQ(started_.size(), 1u);

    // The sender and the tool started differ: Prominor sends command 50, and Tindral is started
    // with the sender's program name as its argument.
    Command(50, tt_zuruvizo);
    ASSERT_EQ(started_.size(), 2u);
    EXPECT_EQ(started_[1], std::make_pair(tt_tindral, std::vector<UnicodeString>{u"prominor.exe"}));
    EXPECT_EQ(KeptCommandLineFile, u"prominor.exe");

    SetATempString(u"", 2);
    Command(155, tt_devodore);
    // The text stored in slot 2 selects the switch: with this text in place command 155 passes -Y.
    SetATempString(u"something", 2);
    Command(155, tt_devodore);
    ASSERT_EQ(started_.size(), 4u);
    EXPECT_EQ(started_[2].second, std::vector<UnicodeString>{u"-F"});
    EXPECT_EQ(started_[3].second, std::vector<UnicodeString>{u"-Y"});

    // Pages recorded so far are dropped, so the comparison below covers just the four commands, in
    // the order they were sent.
    pages_.clear();
    for (std::uint16_t code : {951, 1140, 1260, 1600})
        Command(code, tt_tindral);
    const std::vector<std::int32_t> shown{mp_about, mp_language_settings, mp_colour_settings,
                                          mp_folder_settings};
    EXPECT_EQ(pages_, shown);

    // The count is remembered because the commands above have already raised it; an unknown code
    // must leave it where it is.
    const int fronts = fronts_;
    Command(9999, tt_tindral);
    EXPECT_EQ(fronts_, fronts);
    EXPECT_FALSE(closed_);
    // Closing the window and ending the program are separate requests. 1350 is sent first, so the
    // check after it can show that it does not also terminate; 952 does that.
    Command(1350, tt_tindral);
    EXPECT_TRUE(closed_);
    EXPECT_FALSE(terminated_);
    Command(952, tt_tindral);
    EXPECT_TRUE(terminated_);
}

TEST_F(HubTest, Command701GoesToTheActiveWindowOfTheLastAnnouncedTool) {
    const HWND first = Partner();
    const HWND second = Partner();
    Post(kMsgToolRegistered, tt_tindral, static_cast<std::int32_t>(first));
    Post(kMsgToolRegistered, tt_tindral, static_cast<std::int32_t>(second));
    // The second window registered last, but the first one speaks last, and speaking is what makes
    // a window the active one that receives the command.
    Post(kMsgSpeakingWindow, tt_tindral, static_cast<std::int32_t>(first));
    Command(701, tt_tindral);
    EXPECT_TRUE(PumpUntil([&] { return !Codes(0).empty(); }, std::chrono::seconds(2)));
    EXPECT_EQ(Codes(0), std::vector<std::uint16_t>{701});
    EXPECT_TRUE(Codes(1).empty());
    // An entry must exist before its last message is read. The forwarded command names the
    // controller as its sender, with 16 in the high half of wparam and the hub's own window in
    // lparam.
    ASSERT_FALSE(told_[0].empty());
    EXPECT_EQ(told_[0].back().WParam >> 16, 16u);
    EXPECT_EQ(static_cast<HWND>(told_[0].back().LParam), own_);
}

} // namespace
} // namespace kn
