// The units the controller shares with the engine interface: tool-window
// lists, the settings-folder copy and the settings ini file.
#include "api_fixture.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "engine_api/settings_copyU.h"
#include "genpack1/IniFileBase.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/colour_utils.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

// Runs the units against real state: files below a folder made for the test, a settings record
// reached through Get and Set functions, and windows of spawned programs. The settings tests put
// the record at its defaults, read or write an ini file, then compare the record or the file with
// what is expected. Dialogs take their answers from a queue that is filled before the call that
// asks, and their transcript is checked afterwards. The last test sets up files and an environment
// variable for a separate client program, then looks in its own process at what that program left
// in the record.
extern char** environ;

namespace kn::test_support {
namespace {

namespace fs = std::filesystem;

class ShellUnitsTest : public EngineApiTest {
protected:
    void SetUp() override {
        EngineApiTest::SetUp();
        // Fresh lists: what a test listed never reaches the next.
        CreateToolWindowLists();
        fs::create_directories(Utf16ToUtf8(Path(u"rw")));
    }

    UnicodeString Rw() const { return Path(u"rw"); }
    UnicodeString IniName() const { return Path(u"rw/korvane.ini"); }

    // The shared record at its defaults, then the file of these lines read.
    bool ReadLines(const std::string& lines) {
        // Starting from the defaults keeps one read from showing through in the next. The table of
        // one-key files relies on it: "Grey and Green" sets style 11, and the following "Plaid"
        // must give 7 again, not a leftover 11.
        SetAllDefaults();
        Write(u"rw/korvane.ini", lines);
        // The call takes the name by reference and may point it at another folder's file, as the
        // network folder tests show, so it gets a local variable. That new name is dropped here; a
        // test that needs it makes the call itself.
        UnicodeString name = IniName();
        // True reads the file into the record, false writes the record to the file.
        return ReadOrWriteSettingsIni(name, true);
    }
    bool ReadOne(const std::string& section, const std::string& key, const std::string& value) {
        return ReadLines("[" + section + "]\n" + key + "=" + value + "\n");
    }
    void WriteIni() {
        UnicodeString name = IniName();
        // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
        // void. When it fails, the calling test is marked as failed but still runs on.
        ASSERT_TRUE(ReadOrWriteSettingsIni(name, false));
    }
    // Opens the file anew on each call, so it sees the latest write. The marker returned for a
    // missing key lets a test tell a key that was left out from one written with an empty value.
    UnicodeString Written(std::u16string_view section, std::u16string_view key) const {
        return TMyMemIniFile(IniName()).ReadString(section, key, u"<absent>");
    }
};

// ---------------------------------------------------------------------------
// Tool-window lists

TEST_F(ShellUnitsTest, ToolWindowListKeepsTheMostRecentFirstAndMirrorsItsCount) {
    ASSERT_NE(ToolWindowLists[tt_tindral], nullptr);
    TToolWindowList& list = *ToolWindowLists[tt_tindral];
    for (const HWND w : {HWND(11), HWND(12), HWND(13)})
        list.AddAWindow(w);
    // A window already listed is neither added twice nor moved: after 11, 12, 13 the order is 13,
    // 12, 11, and adding 12 again leaves that order and the count of 3.
    list.AddAWindow(12);
    auto order = [&] {
        std::vector<HWND> windows;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            windows.push_back(list.Holder(i)->aHwnd);
        return windows;
    };
    EXPECT_EQ(order(), (std::vector<HWND>{13, 12, 11}));
    EXPECT_EQ(GetToolsOpen(tt_tindral), 3);
    EXPECT_EQ(list.ActiveWindow(), 13u);

    // Activating moves a listed window to the front and keeps the others in their order: 13, 12,
    // 11 becomes 11, 13, 12. A handle that is not listed, such as 99, changes nothing.
    list.Activate(11);
    EXPECT_EQ(order(), (std::vector<HWND>{11, 13, 12}));
    list.Activate(99);
    EXPECT_EQ(order(), (std::vector<HWND>{11, 13, 12}));

    EXPECT_EQ(list.GetAnEmptyWindow(), 0u);
    // Windows are listed as not empty, so the search gives 0 until one of them is flagged.
    list.SetEmptiness(12, true);
    EXPECT_EQ(list.GetAnEmptyWindow(), 12u);

    // Delete takes a position, not a window handle. With three windows the valid positions are 0
    // to 2; anything outside throws before the list or the mirrored count has changed.
    EXPECT_THROW(list.Delete(5), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(GetToolsOpen(tt_tindral), 3);

    // Position 0 is window 11, which was activated last, so 13 and 12 remain.
    list.Delete(0);
    EXPECT_EQ(order(), (std::vector<HWND>{13, 12}));
    EXPECT_EQ(GetToolsOpen(tt_tindral), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(GetToolsOpen(tt_tindral), 0);
    EXPECT_EQ(list.ActiveWindow(), 0u);
}

TEST_F(ShellUnitsTest, FreeingTheListsZeroesEveryCountButDroppingThemTouchesNone) {
    // The handles are plain numbers that belong to no window; listing one is enough to raise that
    // tool's count to 1.
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool)
        ToolWindowLists[tool]->AddAWindow(static_cast<HWND>(100 + tool));
    ASSERT_EQ(GetToolsOpen(17), 1);

    // Dropping clears the pointers but leaves the counts in the record at 1, whereas freeing
    // brings them to 0. The two must stay different: a process that lets go of its lists this way
    // does not wipe counts that others may still read.
    DropToolWindowLists();
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool) {
        EXPECT_EQ(ToolWindowLists[tool], nullptr);
        EXPECT_EQ(GetToolsOpen(tool), 1) << tool;
    }
    // The pointers are null after the drop, so new lists are made to give the freeing something to
    // work on.
    CreateToolWindowLists();
    FreeToolWindowLists();
    for (std::int32_t tool = 0; tool < kToolWindowListCount; ++tool)
        EXPECT_EQ(GetToolsOpen(tool), 0) << tool;
    CreateToolWindowLists();
    EXPECT_EQ(ToolWindowLists[16]->ttype, tt_shell);
}

TEST_F(ShellUnitsTest, CommandsAndStyleChangesReachEachPartnerWindowOnceAndNeverTheOwnWindow) {
    const UnicodeString record = Path(u"windows.txt");
    ASSERT_EQ(StartProgram(u"two_tool_windows", {record}), kStartOk);
    // The child program appends to the record while the test runs, so the file is read afresh on
    // each call.
    auto lines = [&] {
        std::vector<std::string> result;
        std::istringstream in(ReadWholeFile(Utf16ToUtf8(record)));
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    };
    // The child writes its first line after both windows exist, and writes it with its newline in
    // a single call. Once a line is there, both handles can be read from it.
    ASSERT_TRUE(WaitUntil([&] { return !lines().empty(); }));
    // Six characters are skipped, the length of "ready " with its space, which leaves the two
    // handles for the stream to read.
    std::istringstream ready(lines().front().substr(6));
    HWND w1 = 0, w2 = 0;
    ready >> w1 >> w2;
    ASSERT_NE(w1, 0u);
    ASSERT_NE(w2, 0u);

    global_own_HWnd = AllocateHWnd([](TMessage&) {});
    TToolWindowList& list = *ToolWindowLists[tt_devodore];
    // New windows go to the front, so adding w2, the own window and then w1 gives the order w1,
    // own, w2. That is why the expected lines name w1 before w2. The own window sits in the middle
    // to show that it is passed over without ending the round.
    list.AddAWindow(w2);
    list.AddAWindow(global_own_HWnd);
    list.AddAWindow(w1);

    list.TellAllToolWindows(234);
    // Three lines are the ready line and one for each partner window. Waiting for them before the
    // next command keeps the two rounds apart in the record.
    ASSERT_TRUE(WaitUntil([&] { return lines().size() >= 3; }));
    // The style is set before command 703 is sent because its value travels with the message: the
    // expected lines end in 11.
    Global_TMSStyle = static_cast<TTMSStyleNumber>(11);
    list.TellAllToolWindows(703);
    ASSERT_TRUE(WaitUntil([&] { return lines().size() >= 5; }));
    const std::string s1 = std::to_string(w1), s2 = std::to_string(w2);
    // The expected wParam holds the command in its low 16 bits and 16 in the high ones: 16 * 65536
    // + 234 = 1048810, and 16 * 65536 + 703 = 1049279. The style change goes out as message 1256,
    // the plain command as 1025.
    EXPECT_EQ(lines(),
              (std::vector<std::string>{lines().front(), s1 + " 1025 1048810 16", s2 + " 1025 1048810 16",
                                        s1 + " 1256 1049279 11", s2 + " 1256 1049279 11"}));
    // Command 1350 makes the child leave its loop. It is posted to both windows directly, and the
    // child does not record it.
    for (const HWND w : {w1, w2})
        PostMessage(w, 1025, 1350, 0);
    // The style and the own window are globals of the test process, so they are put back for the
    // tests that follow.
    Global_TMSStyle = static_cast<TTMSStyleNumber>(7);
    DeallocateHWnd(global_own_HWnd);
    global_own_HWnd = 0;
}

// ---------------------------------------------------------------------------
// Settings-folder copy

class SettingsCopyTest : public ShellUnitsTest {
protected:
    // Both folders hold the same two file names with different contents, so the text of a target
    // afterwards tells whether it was replaced.
    void SetUp() override {
        ShellUnitsTest::SetUp();
        fs::create_directories(Utf16ToUtf8(Path(u"from/interfaces")));
        fs::create_directories(Utf16ToUtf8(Path(u"to/interfaces")));
        Write(u"from/interfaces/a.lng", "new a");
        Write(u"from/interfaces/b.lng", "new b");
        Write(u"to/interfaces/a.lng", "old a");
        Write(u"to/interfaces/b.lng", "old b");
    }
    bool Copy() { return CopySettingsFolder(Path(u"from"), Path(u"to")); }
};

TEST_F(SettingsCopyTest, AnswersGovernWhatIsReplacedAndWhetherToAskAgain) {
    struct Case {
        std::vector<int> answers;
        std::size_t questions;
        std::string a, b;
    };
    using namespace Kvane_error_dlgs_1;
    // A "to all" answer settles both files with one question, while a plain yes or no counts for
    // one file and the next one is asked about again. With no and then yes, a.lng stays old and
    // b.lng becomes new after two questions.
    const Case cases[] = {
        {{mrYesToAll}, 1, "new a", "new b"},
        {{mrNoToAll}, 1, "old a", "old b"},
        {{mrNo, mrYes}, 2, "old a", "new b"},
        {{mrYes, mrNo}, 2, "new a", "old b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questions * 10 + c.answers.front());
        // An earlier case may have replaced the targets and left a ".bak", so each case puts back
        // the old files and removes the backup. Without this, the first case's "new a" would still
        // be there when the second expects "old a".
        Write(u"to/interfaces/a.lng", "old a");
        Write(u"to/interfaces/b.lng", "old b");
        fs::remove(Utf16ToUtf8(Path(u"from/interfaces/a.bak")));
        MessageBoxTestMode boxes;
        for (const int answer : c.answers)
            boxes.QueueAnswer(answer);
        // Declining a replacement is not a failure: the copy returns true even when both files are
        // refused.
        EXPECT_TRUE(Copy());
        EXPECT_EQ(boxes.Transcript().size(), c.questions);
        // The first question has to name a.lng, which ties the order of the answers in the table
        // to the order of the files.
        EXPECT_NE(boxes.Transcript().front().Text.find(Path(u"to/interfaces/a.lng")), UnicodeString::npos);
        EXPECT_EQ(Read(u"to/interfaces/a.lng"), c.a);
        EXPECT_EQ(Read(u"to/interfaces/b.lng"), c.b);
        // A replaced file's source has its ".bak" beside it.
        EXPECT_EQ(fs::exists(Utf16ToUtf8(Path(u"from/interfaces/a.bak"))), c.a == "new a");
        if (c.a == "new a") {
            EXPECT_EQ(Read(u"from/interfaces/a.bak"), "new a");
        }
    }
}

TEST_F(SettingsCopyTest, MissingTargetsAreCopiedWithoutAQuestionAndMissingSourcesSkipped) {
    // With the whole target folder gone, the copy has to create the folders as well as the files,
    // and there is nothing to ask about.
    fs::remove_all(Utf16ToUtf8(Path(u"to")));
    MessageBoxTestMode boxes;
    EXPECT_TRUE(Copy());
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Read(u"to/interfaces/a.lng"), "new a");
    EXPECT_EQ(Read(u"to/interfaces/b.lng"), "new b");

    bool asking = true;
    // A missing source gives 1, shows no box and leaves both the existing target and the asking
    // flag as they were.
    EXPECT_EQ(CopyOneSettingsFile(Path(u"from/none.lng"), Path(u"to/interfaces/a.lng"), asking), 1);
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Read(u"to/interfaces/a.lng"), "new a");
    EXPECT_TRUE(asking);
}

// A copy that cannot be made is reported by name, the old target stays whole
// and the next file is still copied.
TEST_F(SettingsCopyTest, AFailedCopyIsReportedAndTheOthersGoOn) {
    // The two cases fail at different points. A folder standing at the target's name stops the
    // copy without a question about replacing it; the size limit stops it after the user has
    // agreed to replace an existing file.
    const struct {
        const char* what;
        bool folder_in_place;
        rlim_t largest_file;
        std::string a_after;
    } cases[] = {
        {"a folder where the file goes", true, RLIM_INFINITY, ""},
        {"a full disk", false, 4, "old a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Utf16ToUtf8(Path(u"to")));
        fs::create_directories(Utf16ToUtf8(Path(u"to/interfaces")));
        if (c.folder_in_place)
            fs::create_directories(Utf16ToUtf8(Path(u"to/interfaces/a.lng")));
        else
            Write(u"to/interfaces/a.lng", "old a");
        // One byte, so that it fits under the 4-byte limit of the second case, while the 5 bytes
        // of "new a" do not. That makes a.lng fail and b.lng succeed in the same run.
        Write(u"from/interfaces/b.lng", "b");
        MessageBoxTestMode boxes;
        // Answers are used in the order they are queued. An existing target file brings up the
        // replace question first, so its answer must stand before the mrOk for the error report.
        if (!c.folder_in_place)
            boxes.QueueAnswer(Kvane_error_dlgs_1::kAnswerYesToAll);
        boxes.QueueAnswer(mrOk);
        {
            // The limit lasts for this inner block, so the checks after it run without it.
            ScopedFileSizeLimit limit(c.largest_file);
            EXPECT_TRUE(Copy());
        }
        ASSERT_FALSE(boxes.Transcript().empty());
        // The report is the last box: in the second case the replace question comes before it.
        const auto report = boxes.Transcript().back();
        EXPECT_NE(report.Text.find(Path(u"to/interfaces/a.lng")), UnicodeString::npos);
        // In the folder case there is no file of that name whose text could be compared.
        if (!c.folder_in_place) {
            EXPECT_EQ(Read(u"to/interfaces/a.lng"), c.a_after);
        }
        EXPECT_EQ(Read(u"to/interfaces/b.lng"), "b");
    }
}

TEST_F(SettingsCopyTest, OnlyTheIdenticalFolderTextIsRefused) {
    MessageBoxTestMode boxes;
    // Copying a folder onto itself is refused before any file is touched: no question is shown and
    // no ".bak" appears.
    EXPECT_FALSE(CopySettingsFolder(Path(u"from"), Path(u"from")));
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_FALSE(fs::exists(Utf16ToUtf8(Path(u"from/interfaces/a.bak"))));
    // File names compare exactly: a folder differing in case is another.
    EXPECT_TRUE(CopySettingsFolder(Path(u"from"), Path(u"From")));
    EXPECT_EQ(Read(u"From/interfaces/b.lng"), "new b");
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(ShellUnitsTest, OneKeyFilesSetTheirSettingAndLeaveTheOthers) {
    // No answers are queued, and the transcript must still be empty at the end: the unusable
    // values in this table are dropped or adjusted without a message.
    MessageBoxTestMode boxes;
    ASSERT_TRUE(ReadLines("[GENERAL]\n"));
    // The settings as they stand after a file without keys are kept here, so that the cases with
    // refused values can check that nothing moved.
    const std::uint8_t per_million = GetDisplayWordsPerMillion();
    const bool checked_102 = GetMenuItemChecked(102);
    const std::uint8_t format = GetOpenAndSaveDialogOption();
    // The file's own folder takes the place of "$userdir": "$userdir/corpora/big" is expected as
    // this path followed by "corpora/big.tokens", with the extension added by the reader.
    const UnicodeString rw = IncludeTrailingPathDelimiter(Rw());
    struct Case {
        std::string section, key, value;
        std::function<void()> check;
    };
    const auto ClusterSizesAre = [](int min, int max) {
        // The returned check runs long after this call has ended, so it captures min and max by
        // value.
        return [min, max] {
            TDevodore_index_settings_rec index{};
            GetDevodoreIndexSettings(index);
            EXPECT_EQ(index.cluster_settings.cluster_size_min, min);
            EXPECT_EQ(index.cluster_settings.cluster_size_max, max);
        };
    };
    // Unusable values are handled in several ways. Some numbers are moved to another value (5000
    // characters become 3000, a gap of 10 becomes 100, 0.5 percent becomes 1.5), some leave the
    // setting as it was (5 for the percentages, 7 for the format), and the unknown style "Plaid"
    // gives 7. Cluster sizes need two numbers in rising order: "2-5" is taken, "25" and "6-2"
    // leave 3 and 4.
    const Case cases[] = {
        {"GENERAL", "show percentages in columns", "3",
         [] {
             EXPECT_EQ(GetDisplayWordsPerMillion(), 3);
             // Reading the value must also tick the matching menu item, so that the menu and the
             // setting agree.
             EXPECT_TRUE(GetMenuItemChecked(104));
         }},
        {"GENERAL", "show percentages in columns", "5",
         [&] {
             EXPECT_EQ(GetDisplayWordsPerMillion(), per_million);
             EXPECT_EQ(GetMenuItemChecked(102), checked_102);
         }},
        {"GENERAL", "open or save format", "7", [&] { EXPECT_EQ(GetOpenAndSaveDialogOption(), format); }},
        {"GENERAL", "show toolbar", "yes",
         [] {
             TKNStartupOptions opts{};
             GetStartupOptions(opts);
             EXPECT_EQ(opts.ShowToolbar, 1);
             EXPECT_EQ(opts.ShowStatusbar, 1);
             EXPECT_TRUE(GetMenuItemChecked(81));
         }},
        {"MARK-UP", "tag visibility", "tags only, no words",
         [] {
             TTextsett_rec32 ts{};
             GetTextSettings(ts);
             EXPECT_EQ(ts.tag_visibility, 3);
         }},
        {"MARK-UP", "tag visibility", "TAGS ONLY",
         [] {
             TTextsett_rec32 ts{};
             GetTextSettings(ts);
             EXPECT_EQ(ts.tag_visibility, 0);
         }},
        {"MARK-UP", "tag search span", "3", [] { EXPECT_EQ(GetIgnoreTagsSpan(), 10); }},
        {"COLOURS", "general colour style", "Grey and Green",
         [] {
             EXPECT_EQ(GetCurrentTMSStyle(), 11);
             // The style is held twice, in the record and in a global of the process, and reading
             // must change both.
             EXPECT_EQ(static_cast<int>(Global_TMSStyle), 11);
         }},
        {"COLOURS", "general colour style", "Plaid", [] { EXPECT_EQ(GetCurrentTMSStyle(), 7); }},
        {"COLOURS", "percentages 86-100", "VLightOlive",
         [] {
             TPercentColourRanges bands{};
             GetPercentColourRanges(bands);
             EXPECT_EQ(bands[3], ColourOfAMyColourArrayName(u"VLightOlive"));
         }},
        {"COLOURS", "percentages 34-67", "VLightOlive",
         [] {
             TPercentColourRanges bands{};
             GetPercentColourRanges(bands);
             EXPECT_EQ(bands[1], 0);
         }},
        {"COLOURS", "ruler divisions", "1",
         [] {
             TRulerPlotWordCloudColoursRec ruler{};
             GetRulerPlotWordCloudFeatures(ruler);
             EXPECT_EQ(ruler.plot_divisions, 2);
         }},
        {"INDEXING", "index filename", "$userdir/corpora/big",
         [&] { EXPECT_EQ(UnicodeString(GetLastUsedFile(23)), rw + u"corpora/big.tokens"); }},
        {"INDEXING", "maximum working percent", "0.5",
         [] {
             TDevodore_index_settings_rec index{};
             GetDevodoreIndexSettings(index);
             EXPECT_FLOAT_EQ(index.cluster_settings.max_working_percent, 1.5f);
         }},
        {"TINDRAL", "default zudedevance display", "Cut Spaces,hide section tags",
         [] {
             EXPECT_TRUE(GetConcSaveRecDisplayOptions().Contains(conc_cut_spaces));
             // Comparing the whole word shows that no other option is on, which Contains alone
             // would not. The one list in the file is split over two sets: "Cut Spaces" lands here
             // and "hide section tags" in the hide options.
             EXPECT_EQ(GetConcSaveRecDisplayOptions().bits[0], 1u << conc_cut_spaces);
             EXPECT_EQ(GetConcSaveRecHideOptions().bits[0], 1u << hide_section_tags);
         }},
        {"TINDRAL", "characters to save", "5000",
         [] { EXPECT_EQ(GetConcSaveRecCharactersToSaveOnDisk(), 3000); }},
        {"TINDRAL", "max. tag gap", "10",
         [] {
             TConcSettingsRec32 c{};
             GetConcSaveRec(c);
             EXPECT_EQ(c.max_tag_gap, 100);
         }},
        {"VOXTAL", "cluster sizes", "2-5", ClusterSizesAre(2, 5)},
        {"VOXTAL", "cluster sizes", "25", ClusterSizesAre(3, 4)},
        // Sizes no index can cluster keep the defaults.
        {"VOXTAL", "cluster sizes", "200-300", ClusterSizesAre(3, 4)},
        {"VOXTAL", "cluster sizes", "6-2", ClusterSizesAre(3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section + " " + c.key + "=" + c.value);
        ASSERT_TRUE(ReadOne(c.section, c.key, c.value));
        c.check();
    }
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(ShellUnitsTest, FolderKeysExpandTheUserFolderAndCreateTheFolders) {
    ASSERT_TRUE(ReadLines("[FOLDERS]\ntexts=$userdir/corpus\nAligner=$userdir/al\n"));
    const UnicodeString rw = IncludeTrailingPathDelimiter(Rw());
    EXPECT_EQ(UnicodeString(GetDefaultTextFolder()), rw + u"corpus");
    EXPECT_EQ(UnicodeString(GetDefaultFolder(5)), rw + u"al");
    // Folder 0 is not named in the file, so it gets its default below the read-write folder.
    EXPECT_EQ(UnicodeString(GetDefaultFolder(0)), rw + u"Voxtal");
    EXPECT_TRUE(DirectoryExists(rw + u"corpus"));
    EXPECT_TRUE(DirectoryExists(rw + u"al"));
}

TEST_F(ShellUnitsTest, AMalformedHorizonShowsTheTwoNumbersMessageAndTakesZeroForThePart) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    ASSERT_TRUE(ReadOne("TINDRAL", "collocate horizons", "x,5"));
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"\"x,5\" should be two whole numbers with \",\" between them.");
    // Each half is judged by itself: "x" is no number and gives 0, while the 5 after the comma is
    // still taken. The read as a whole succeeds.
    EXPECT_EQ(GetConcSaveRecCollocHorizons().to_left, 0);
    EXPECT_EQ(GetConcSaveRecCollocHorizons().to_right, 5);
}

TEST_F(ShellUnitsTest, AnEmptyFolderInPlaceOfTheIndexIsRemovedOnlyWhenTheUserAgrees) {
    const UnicodeString index = IncludeTrailingPathDelimiter(Rw()) + u"old.tokens";
    // Refusing comes first and leaves the folder in place; create_directories accepts a folder
    // that already exists, so the second round starts from the same state.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        fs::create_directories(Utf16ToUtf8(index));
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(agree ? mrYes : mrNo);
        SetAllDefaults();
        // Another index is set first, so that an empty name after a refusal shows that the old
        // value was cleared. ReadLines cannot be used here, because it resets the record to its
        // defaults and would undo this.
        SetLastUsedFile(23, u"/elsewhere/x.tokens");
        Write(u"rw/korvane.ini", "[INDEXING]\nindex filename=$userdir/old\n");
        UnicodeString name = IniName();
        ASSERT_TRUE(ReadOrWriteSettingsIni(name, true));
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"the empty folder " + index + u" wrongly created"),
                  UnicodeString::npos);
        EXPECT_EQ(DirectoryExists(index), !agree);
        // After a yes the configured name is kept even though no file exists there; after a no the
        // folder stays and the name is emptied.
        EXPECT_EQ(UnicodeString(GetLastUsedFile(23)), agree ? index : u"");
    }
}

TEST_F(ShellUnitsTest, ADisplayRoleSetsItsTypefacesAndTheColoursNamed) {
    // The value lists the typeface, the highlight typeface and then colours by position: text,
    // selected text, background, selected background. An empty place and an unknown name both keep
    // the factory colour, so "Red,,Blue,Nonesuch" changes just the first and the third.
    ASSERT_TRUE(ReadOne("COLOURS", "search word", "[]+bold+italics,[]+underline,Red,,Blue,Nonesuch,Green"));
    const std::int32_t style = GetCurrentTMSStyle();
    TMyCanvasColourRecAndTypeface role{}, factory{};
    // Role 3 is the one the "search word" key sets. Its factory values for the same style are
    // fetched beside it, for comparison with the colours that must not change.
    GetWordHandling4ColourRecAndTypeface(style, 3, role);
    GetWordHandling4ColourRecAndTypefaceDEFAULT(style, 3, factory);
    EXPECT_EQ(role.default_typeface.bits[0], Ttypeface_Set({tf_bold, tf_italics}).bits[0]);
    EXPECT_EQ(role.highlight_typeface.bits[0], Ttypeface_Set({tf_underline}).bits[0]);
    EXPECT_EQ(role.colourset.colours[tct_text], ColourOfAMyColourArrayName(u"Red"));
    EXPECT_EQ(role.colourset.colours[tct_selected_text], factory.colourset.colours[tct_selected_text]);
    EXPECT_EQ(role.colourset.colours[tct_background], ColourOfAMyColourArrayName(u"Blue"));
    EXPECT_EQ(role.colourset.colours[tct_selected_background],
              factory.colourset.colours[tct_selected_background]);
}

TEST_F(ShellUnitsTest, AMissingFileIsReportedAndOnlyTheReadWriteFolderMoves) {
    SetAllDefaults();
    // False differs from the default, so finding it again after the failed read shows that the
    // record was not reset on the way.
    SetRememberSortRow(false);
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    UnicodeString name = Path(u"gone/korvane.ini");
    EXPECT_FALSE(ReadOrWriteSettingsIni(name, true));
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(name), UnicodeString::npos);
    EXPECT_FALSE(GetRememberSortRow());
    // The read-write folder follows the name that was asked for, although neither the file nor its
    // folder exists.
    EXPECT_EQ(UnicodeString(GetUserReadWriteFolder()), Path(u"gone"));
}

// ---------------------------------------------------------------------------
// Writing

// The settings file is rewritten whole or not at all: a disk that fills up
// while it is written raises the file error and leaves the old settings.
TEST_F(ShellUnitsTest, WritingOnAFullDiskRaisesAndLeavesTheOldSettingsFile) {
    SetAllDefaults();
    SetRememberSortRow(false);
    WriteIni();
    const std::string before = Read(u"rw/korvane.ini");
    // The record now differs from the file, so a write that got through would change the file's
    // text.
    SetRememberSortRow(true);
    UnicodeString name = IniName();
    {
        // A tenth of the old size guarantees that the new text cannot be written whole.
        ScopedFileSizeLimit limit(before.size() / 10);
        EXPECT_THROW(ReadOrWriteSettingsIni(name, false), EFCreateError);
    }
    EXPECT_EQ(Read(u"rw/korvane.ini"), before);
    // The record is set to true again so that the false read next can only come from the old file.
    SetRememberSortRow(true);
    ASSERT_TRUE(ReadOrWriteSettingsIni(name, true));
    EXPECT_FALSE(GetRememberSortRow());
}

TEST_F(ShellUnitsTest, TheWriterLeavesDefaultsOutAndWritesWhatDiffers) {
    SetAllDefaults();
    SetUserReadWriteFolder(Rw().c_str());
    SetCurrentTMSStyle(11);
    WriteIni();
    EXPECT_EQ(Written(u"KORVANE TOOLS", u"version"), u"8");
    EXPECT_NE(Written(u"KORVANE TOOLS", u"defaults saved"), u"<absent>");
    EXPECT_EQ(Written(u"GENERAL", u"check for updates"), u"<absent>");
    EXPECT_EQ(Written(u"GENERAL", u"show percentages in columns"), u"<absent>");
    EXPECT_EQ(Written(u"MARK-UP", u"tag visibility"), u"<absent>");
    EXPECT_EQ(Written(u"COLOURS", u"general colour style"), u"Grey and Green");
    // This key and the sentence marker below are written although the test has not changed them,
    // so a missing default is not a rule for the whole file.
    EXPECT_EQ(Written(u"COLOURS", u"ruler divisions"), u"8");
    EXPECT_EQ(Written(u"TEXT CHARACTERISTICS", u"end of sentence marker"), u"auto");
    EXPECT_NE(Written(u"ADVANCED", u"right-click actions"), u"<absent>");

    SetUpdateCheckFrequency(0);
    SetDisplayWordsPerMillion(3);
    SetTagVisibility(wltd_only_tags);
    const std::int32_t style = GetCurrentTMSStyle();
    // The last argument picks the typeface: false sets the normal one and true the highlight one.
    // They come out in that order in the role's text, "[]+underline" before "[]+bold+strikeout".
    SetWordHandling4Typeface(style, 2, Ttypeface_Set{tf_underline}, false);
    SetWordHandling4Typeface(style, 2, Ttypeface_Set{tf_bold, tf_strikeout}, true);
    TProxySettings proxy{};
    SetAPIText(proxy.server, u"proxy.example");
    SetAPIText(proxy.portnumber, u"3128");
    SetAPIText(proxy.password, u"s3cret");
    SetProxySettings(proxy);
    WriteIni();
    // The second write turns the first file into the ".Backup", so both files checked below were
    // written while the password was in the record.
    WriteIni();
    EXPECT_EQ(Written(u"GENERAL", u"check for updates"), u"when starting KN");
    EXPECT_EQ(Written(u"GENERAL", u"show percentages in columns"), u"3");
    EXPECT_EQ(Written(u"MARK-UP", u"tag visibility"), u"tags only, no words");
    TMyCanvasColourRec colours{};
    GetWordHandling4ColourRec(style, 2, colours);
    UnicodeString role = u"[]+underline,[]+bold+strikeout";
    for (const TColor colour : colours.colours)
        role += u"," + NameOfAMyColourArrayColour(colour);
    EXPECT_EQ(Written(u"COLOURS", u"tags"), role);
    EXPECT_EQ(Written(u"ADVANCED", u"proxy port"), u"3128");
    for (const char16_t* file : {u"rw/korvane.ini", u"rw/korvane.ini.Backup"}) {
        const std::string bytes = Read(file);
        // An empty file would pass the two searches below without proving anything.
        ASSERT_FALSE(bytes.empty());
        // The password is looked for both as UTF-16 and as single bytes, so the check does not
        // depend on the encoding of the file.
        EXPECT_EQ(bytes.find(Utf16LeBytes(u"s3cret")), std::string::npos);
        EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    }

    // Both settings go back to their defaults, and their keys must vanish. A writer that merely
    // added to the old file would leave the stale values in it.
    SetDisplayWordsPerMillion(2);
    SetTagVisibility(wltd_tags_as_prefix);
    WriteIni();
    EXPECT_EQ(Written(u"GENERAL", u"show percentages in columns"), u"<absent>");
    EXPECT_EQ(Written(u"MARK-UP", u"tag visibility"), u"<absent>");
    UnicodeString name = IniName();
    ASSERT_TRUE(ReadOrWriteSettingsIni(name, true));
    EXPECT_EQ(GetUpdateCheckFrequency(), 0);
}

// ---------------------------------------------------------------------------
// Round trip

TEST_F(ShellUnitsTest, OneChangedKeyOfEverySectionComesBackAfterWritingAndReading) {
    // Each entry must move its setting away from the default, since the test later expects every
    // check to fail once the defaults are back. The name is shown when a check fails.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool()> holds;
    };
    const UnicodeString rw = IncludeTrailingPathDelimiter(Rw());
    const Change changes[] = {
        {"GENERAL remember sort row", [] { SetRememberSortRow(false); },
         [] { return !GetRememberSortRow(); }},
        {"CHARGRAMS min. characters",
         [] {
             TCharGramSettings c{};
             GetCharGramSettings(c);
             c.minimum_chars = 4;
             SetCharGramSettings(c);
         },
         [] {
             TCharGramSettings c{};
             GetCharGramSettings(c);
             return c.minimum_chars == 4;
         }},
        {"KNCONCGRAM process all words",
         [] {
             TConcgramMutualChecks m{};
             GetConcgramMutualChecks(m);
             m.test_all_words = 1;
             SetConcgramMutualChecks(m);
         },
         [] {
             TConcgramMutualChecks m{};
             GetConcgramMutualChecks(m);
             return m.test_all_words == 1;
         }},
        {"MEDIA FILES default duration",
         [] {
             TMediaParseRec m{};
             GetMediaMarkers(m);
             m.default_duration = 17;
             SetMediaMarkers(m);
         },
         [] {
             TMediaParseRec m{};
             GetMediaMarkers(m);
             return m.default_duration == 17;
         }},
        {"PRINTING print orientation",
         [] {
             TKNPrintIniPreferences p{};
             GetPrinterPrefs(p);
             p.orientation = 1;
             SetPrinterPrefs(p);
         },
         [] {
             TKNPrintIniPreferences p{};
             GetPrinterPrefs(p);
             return p.orientation == 1;
         }},
        {"COLOURS percentages 86-100",
         [] {
             TPercentColourRanges bands{};
             GetPercentColourRanges(bands);
             bands[3] = ColourOfAMyColourArrayName(u"VLightOlive");
             SetPercentColourRanges(bands);
         },
         [] {
             TPercentColourRanges bands{};
             GetPercentColourRanges(bands);
             return bands[3] == ColourOfAMyColourArrayName(u"VLightOlive");
         }},
        {"FOLDERS Tindral", [&] { SetDefaultFolder(1, (rw + u"conc").c_str()); },
         [&] { return UnicodeString(GetDefaultFolder(1)) == rw + u"conc"; }},
        {"MARK-UP tag visibility", [] { SetTagVisibility(wltd_tags_as_suffix); },
         [] {
             TTextsett_rec32 ts{};
             GetTextSettings(ts);
             return ts.tag_visibility == wltd_tags_as_suffix;
         }},
        {"TEXT CHARACTERISTICS default text file specifications", [] { SetDefaultTextSpecs(u"*.txt"); },
         [] { return UnicodeString(GetDefaultTextSpecs()) == u"*.txt"; }},
        {"TINDRAL collocate horizons",
         [] {
             SetConcSaveRecCollocHorizons({4, 6});
         },
         [] {
             return GetConcSaveRecCollocHorizons().to_left == 4 &&
                    GetConcSaveRecCollocHorizons().to_right == 6;
         }},
        {"PROMINOR max. zuruvizo", [] { SetZurUvizoSettingsMaxWanted(77); },
         [] {
             TKN_zuruvizo_settings_type32 z{};
             GetZuruvizoSettings(true, z);
             return z.max_wanted == 77;
         }},
        {"VOXTAL min. word length",
         [] {
             TDevodore_settings_rec d{};
             GetDevodoreSettings(d);
             d.minimumWordLength = 3;
             SetDevodoreSettings(d);
         },
         [] {
             TDevodore_settings_rec d{};
             GetDevodoreSettings(d);
             return d.minimumWordLength == 3;
         }},
        {"SPLITTER end of text marker", [] { SetSplitterEOTMarker(u"<END>"); },
         [] {
             char16_t marker[31] = {};
             GetSplitterEOTMarker(marker);
             return UnicodeString(marker) == u"<END>";
         }},
        {"INDEXING index filename", [&] { SetLastUsedFile(23, (rw + u"idx/big.tokens").c_str()); },
         [&] { return UnicodeString(GetLastUsedFile(23)) == rw + u"idx/big.tokens"; }},
        {"ADVANCED proxy port",
         [] {
             TProxySettings proxy{};
             GetProxySettings(proxy);
             SetAPIText(proxy.portnumber, u"8080");
             SetProxySettings(proxy);
         },
         [] {
             TProxySettings proxy{};
             GetProxySettings(proxy);
             return UnicodeString(proxy.portnumber) == u"8080";
         }},
    };
    SetAllDefaults();
    SetUserReadWriteFolder(Rw().c_str());
    for (const Change& change : changes)
        change.make();
    // The checks run after all the changes have been made, so a setter that overwrites another
    // one's setting is noticed before anything is written.
    for (const Change& change : changes)
        ASSERT_TRUE(change.holds()) << change.what;
    WriteIni();
    const std::string first = Read(u"rw/korvane.ini");

    SetAllDefaults();
    // Without this step the final checks could pass on values still in the record, even if the
    // file had given nothing back.
    for (const Change& change : changes)
        EXPECT_FALSE(change.holds()) << change.what;
    UnicodeString name = IniName();
    ASSERT_TRUE(ReadOrWriteSettingsIni(name, true));
    for (const Change& change : changes)
        EXPECT_TRUE(change.holds()) << change.what;

    WriteIni();
    // Writing again keeps the previous file as the backup, byte for byte.
    EXPECT_EQ(Read(u"rw/korvane.ini.Backup"), first);
}

// ---------------------------------------------------------------------------
// Switching to another read-write folder

TEST_F(ShellUnitsTest, ANetworkFolderWithSettingsMovesTheReadingThere) {
    const UnicodeString b = Path(u"b");
    fs::create_directories(Utf16ToUtf8(b));
    Write(u"b/korvane.ini", "[GENERAL]\nremember sort row=NO\n");
    // The first file names nothing but the other folder, so the sort setting checked below can
    // come from no other place than the file in b.
    Write(u"rw/korvane.ini", "[NETWORK]\nnetwork-read/write folder=\"" + Utf16ToUtf8(b) + "\"\n");
    SetAllDefaults();
    UnicodeString name = IniName();
    ASSERT_TRUE(ReadOrWriteSettingsIni(name, true));
    // The name passed by reference now points at the file that was really read, and the caller
    // uses it from there on.
    EXPECT_EQ(name, b + u"/korvane.ini");
    EXPECT_EQ(UnicodeString(GetUserReadWriteFolder()), b);
    EXPECT_TRUE(DirectoryExists(b + u"/interfaces"));
    EXPECT_FALSE(GetRememberSortRow());
}

TEST_F(ShellUnitsTest, ANetworkFolderWithoutSettingsIsFilledAndTheReadingGoesOn) {
    const UnicodeString b = Path(u"b");
    SetLogFilename(Path(u"run.log"));
    const bool keeping = global_keeping_log;
    global_keeping_log = true;
    // Folder b does not exist yet. It is created and filled, and the reading carries on in the
    // same file, so the key after the network section still counts.
    ASSERT_TRUE(ReadLines("[NETWORK]\nnetwork-read/write folder=\"" + Utf16ToUtf8(b) +
                          "\"\n[GENERAL]\nremember sort row=NO\n"));
    global_keeping_log = keeping;
    EXPECT_EQ(UnicodeString(GetUserReadWriteFolder()), b);
    EXPECT_TRUE(DirectoryExists(b + u"/interfaces"));
    EXPECT_FALSE(GetRememberSortRow());
    const std::string log = Read(u"run.log");
    // The log holds UTF-16 text, so the search compares raw little-endian bytes.
    EXPECT_NE(log.find(Utf16LeBytes(u"running from " + ProgramFileName())), std::string::npos);
}

// ---------------------------------------------------------------------------
// A program that loads the library

// The exit status of the program, or -1 when it did not end in time (it is
// killed then).
int RunToEnd(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // The pointers refer to the strings in the arguments, which outlive the spawn call. The cast
    // is there because posix_spawn takes char* without const.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn returns an error number instead of setting errno, and takes argv[0] as a path
    // without searching PATH. Passing environ hands on variables set just before the call, which
    // the test below needs.
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    const bool ended =
        WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(100));
    if (!ended) {
        kill(child, SIGKILL);
        // This wait blocks until the killed child is gone, so that it does not stay behind as a
        // zombie.
        waitpid(child, &status, 0);
        return -1;
    }
    // A program ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ShellUnitsTest, ALoadedLibraryReadsTheUsersSettingsAndLeavesTheControllerAndItsCountsAlone) {
    StartController();
    const UnicodeString settings = Path(u"s");
    // The client finds its settings in steps: the documents folder leads to this instance's
    // folder, settings_folder.txt there names the folder s, and the ini file in s sets the word
    // length to 3.
    const UnicodeString suite = u"docs/kvane8-" + Utf8ToUtf16(InstanceName());
    fs::create_directories(Utf16ToUtf8(Path(suite)));
    fs::create_directories(Utf16ToUtf8(settings));
    Write(suite + u"/settings_folder.txt", "[Settings]\nfolder=" + Utf16ToUtf8(settings) + "\n");
    Write(u"s/korvane.ini", "[VOXTAL]\nmin. word length=3\n");
    // Enough words for the word list to yield while it runs.
    std::string text;
    // 40000 rounds of five words make 200000 words, and the running number keeps adding new ones.
    for (int i = 0; i < 40000; ++i)
        text += "alpha beta gamma delta " + std::to_string(i) + " ";
    Write(u"big.txt", text);
    // Counts other than 0 make it visible if the client resets them when it loads or ends.
    SetToolsOpen(1, 2);
    SetToolsOpen(16, 1);

    const char* old_documents = std::getenv("XDG_DOCUMENTS_DIR");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    // Afterwards the pointer serves just to tell whether the variable was set.
    const std::string kept = old_documents != nullptr ? old_documents : "";
    setenv("XDG_DOCUMENTS_DIR", Utf16ToUtf8(Path(u"docs")).c_str(), 1);
    const int status =
        RunToEnd({Utf16ToUtf8(ProgramFolder()) + "/api_settings_client", Utf16ToUtf8(Path(u"big.txt"))});
    // A variable that was not set is removed again, since an empty value would not be the same
    // state.
    if (old_documents != nullptr)
        setenv("XDG_DOCUMENTS_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");

    EXPECT_EQ(status, 0);
    // The client ran as a process of its own, so finding its folder and word length here shows
    // that it wrote them to the shared record.
    EXPECT_EQ(UnicodeString(GetUserReadWriteFolder()), settings);
    TDevodore_settings_rec devodore{};
    GetDevodoreSettings(devodore);
    EXPECT_EQ(devodore.minimumWordLength, 3);
    EXPECT_EQ(GetShellWnd(), controller_);
    EXPECT_EQ(GetToolsOpen(1), 2);
    EXPECT_EQ(GetToolsOpen(16), 1);
}

} // namespace
} // namespace kn::test_support
