// The "Previous results" page of the main window, made offscreen: the
// history file read at start, the tabs and the grid, a tool's saved file
// joining its tab, reopening by a double click, and the file written when
// the window closes.
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <gtest/gtest.h>
#include <utime.h>
#include <vector>

namespace kn {
namespace {

using test_support::PumpUntil;

// Each test has its own temporary folder, which serves as the user's folder: the history file and
// the result files both live there. Tests that need a history write it before Make, because the
// window reads it while being made.
class HistoryWindowTest : public TempFileFixture {
protected:
    HistoryWindowTest() : TempFileFixture(u"korvane_history_window") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        // Must be set before a window is made, or the history would be read from and written to
        // another folder.
        SetUserReadWriteFolder(Path(u"").c_str());
        CreateToolWindowLists();
        // Records each request to start a tool and reports success, so no tool is launched. The
        // lambda holds this fixture's address, which is why TearDown has to remove it.
        SetControllerToolStarter([this](tool_type tool, const std::vector<UnicodeString>& arguments) {
            started_.emplace_back(tool, arguments);
            return true;
        });
        BestSpeed = 0.0F;
    }
    void TearDown() override {
        // The window goes first, while the starter and the tool window lists are still in place.
        // The handles are zeroed after it, so none of a destroyed window reaches the next test.
        form_.reset();
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        SetShellWnd(0);
        global_own_HWnd = 0;
        BestSpeed = 0.0F;
        TempFileFixture::TearDown();
    }
    static void RememberPosition(bool remember) {
        // The whole record is read, one field changed and the record written back, so the other
        // options keep their values.
        TKNStartupOptions options{};
        GetStartupOptions(options);
        options.RememberKNPosition = remember ? 1 : 0;
        SetStartupOptions(options);
    }
    TFormMainDec2019& Make() {
        // The new window is built before the assignment destroys an old one. A test that makes
        // several must reset form_ in between, or two would exist at once.
        form_ = std::make_unique<TFormMainDec2019>(nullptr);
        EXPECT_FALSE(form_->TurnedAway());
        return *form_;
    }
    // A result file last used at the given Unix time.
    UnicodeString Result(std::u16string_view name, time_t used = 1'700'000'000) {
        // The content does not matter, only that the file exists and when it was used. Both access
        // and modification time are set to the given seconds, so calling again with the same name
        // simply redates the file.
        Write(name, "x");
        const UnicodeString path = Path(name);
        utimbuf times{used, used};
        utime(Utf16ToUtf8(path).c_str(), &times);
        return path;
    }
    void WriteHistory(const std::vector<UnicodeString>& lines) const {
        TStringList list;
        for (const UnicodeString& line : lines)
            list.Add(line);
        list.SaveToFile(Path(kHistoryFileName), teUnicode);
    }
    std::vector<UnicodeString> Names(std::int32_t tab) const {
        // The tab number is also the index into HistoryStrings. Names come back in the list's
        // present order, so tests can check sorting with this too.
        const TStringListWithDate& list = form_->History().HistoryStrings[static_cast<std::size_t>(tab)];
        std::vector<UnicodeString> names;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            names.push_back(list[i]);
        return names;
    }
    // Sums over all the tabs, so an entry that landed in the wrong one is still counted.
    std::int32_t EntryCount() const {
        std::int32_t n = 0;
        for (const TStringListWithDate& list : form_->History().HistoryStrings)
            n += list.Count();
        return n;
    }
    void ToolSaved(const UnicodeString& file) {
        // The name goes into shared storage before the message is posted, because the message
        // carries only command 615 and, in its high 16 bits, the tool.
        SetMyTempFilename(file.c_str());
        ASSERT_TRUE(PostMessage(form_->Handle(), kMsgCommand, 615u | tt_devodore << 16, 0));
        // The condition is never true, so this pumps for the full 20 ms and gives the posted
        // message time to be handled.
        PumpUntil([] { return false; }, std::chrono::milliseconds(20));
    }
    static TPoint Centre(TKNSimpleVirtualGrid& grid, int col, int row) {
        // Row 0 is the heading, so the entry at index n of a list is in grid row n + 1.
        const TRect r = grid.CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    // Members are destroyed in reverse order, so these settings are in force before SetUp and
    // outlast the window declared below them.
    ScopedEnv ssh_connection_{"SSH_CONNECTION", nullptr};
    ScopedEnv ssh_client_{"SSH_CLIENT", nullptr};
    ScopedEnv display_{"DISPLAY", nullptr};
    std::unique_ptr<TFormMainDec2019> form_;
    std::vector<std::pair<tool_type, std::vector<UnicodeString>>> started_;
};

TEST_F(HistoryWindowTest, TheHistoryFileFillsTheTabsOfItsFilesAndPlacesTheWindow) {
    // The desktop's short date, unlike the fixed formats of the suite's
    // files, shows the dates.
    const TFormatSettings desktop = UserDefaultFormatSettings;
    UserDefaultFormatSettings.ShortDateFormat = u"yyyy-mm-dd";
    // The destructor puts the user's formats back even when a failed ASSERT leaves the test early.
    struct Restore {
        TFormatSettings saved;
        ~Restore() { UserDefaultFormatSettings = saved; }
    } restore{desktop};
    const UnicodeString conc = Result(u"a.tdr");
    const UnicodeString keys = Result(u"k.pmn");
    const UnicodeString index = Result(u"ix.tokens");
    // The file's extension decides its tab: .tdr goes to 0, .pmn to 1, .lst to 2 and .tokens to 3.
    // The file m.lst is listed but never created, so tab 2 must stay empty.
    WriteHistory({u"POSITION=10,20,800,600", conc, keys, index, Path(u"m.lst")});
    RememberPosition(true);
    // Cleared first, so that finding it true below shows that making the window set it.
    SetUserHasUsedKvane(false);
    TFormMainDec2019& form = Make();

    EXPECT_EQ(BestSpeed, 0.0F);
    EXPECT_EQ(form.x(), 10);
    EXPECT_EQ(form.y(), 20);
    EXPECT_EQ(Names(0), std::vector<UnicodeString>{conc});
    EXPECT_EQ(Names(1), std::vector<UnicodeString>{keys});
    EXPECT_EQ(Names(2), std::vector<UnicodeString>{});
    EXPECT_EQ(Names(3), std::vector<UnicodeString>{index});
    EXPECT_TRUE(GetUserHasUsedKvane());

    // The first tab is shown, its file dated by its last use.
    const std::vector<UnicodeString> captions = {u"Zudedevances", u"Key Word lists", u"Word lists",
                                                 u"Indexes, KW Databases etc."};
    ASSERT_EQ(form.HistoryTabs->TabCount(), 4);
    for (int tab = 0; tab < 4; ++tab)
        EXPECT_EQ(form.HistoryTabs->TabCaption(tab), captions[static_cast<std::size_t>(tab)]);
    EXPECT_EQ(form.HistoryTabs->ActiveTabIndex(), 0);
    EXPECT_EQ(form.HistoryGrid->DataSet(), 0);
    const UnicodeString used =
        FormatDateTime(u"c", FileDateToDateTime(1'700'000'000), UserDefaultFormatSettings);
    // The moment is 14 November 2023, 22:13:20 UTC, which is already the 15th in zones further
    // east. The prefix stops after the first digit of the day so that both dates fit.
    EXPECT_TRUE(used.starts_with(u"2023-11-1")) << Utf16ToUtf8(used);
    // Columns are separated by a tab and rows by CR LF, with no line break after the last row.
    EXPECT_EQ(form.HistoryGrid->AllText(), u"Filename\tLast\r\n" + conc + u"\t" + used);
    // The user's choice of tab shows its list.
    form.HistoryTabs->SetActiveTabIndex(3);
    EXPECT_EQ(form.HistoryGrid->DataSet(), 3);
    EXPECT_EQ(form.HistoryGrid->AllText(), u"Filename\tLast\r\n" + index + u"\t" + used);
}

TEST_F(HistoryWindowTest, ThePositionLineAndTheViewStyleLineAreReadOnlyAsTheyShouldBe) {
    const UnicodeString words = Result(u"w.lst");
    // A view style of 3 is taken over whether or not the position is remembered, while 7 leaves
    // the style at 0. The position line counts only when remembering is on, and it need not be the
    // first line.
    const struct {
        bool remember;
        std::vector<UnicodeString> lines;
        std::int32_t style;
        bool placed;
    } cases[] = {
        {true, {u"speed:6", u"POSITION=10,20,800,600", u"FILE CHOOSE VIEW STYLE=3", words}, 3, true},
        {false, {u"POSITION=10,20,800,600", u"FILE CHOOSE VIEW STYLE=3", words}, 3, false},
        {false, {u"FILE CHOOSE VIEW STYLE=7", words}, 0, false},
    };
    // A window that is not placed from the file belongs at the top left of the primary screen's
    // usable area.
    const QPoint work_area = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.lines.front()) + (c.remember ? " remembered" : ""));
        WriteHistory(c.lines);
        RememberPosition(c.remember);
        // The style is process-wide, so without this the 3 from an earlier case would remain and
        // the last case could not expect 0.
        SetFileChooseListStyle(0);
        TFormMainDec2019& form = Make();
        EXPECT_EQ(GetFileChooseListStyle(), c.style);
        // Neither line is ever a file of the history.
        EXPECT_EQ(EntryCount(), 1);
        EXPECT_EQ(Names(2), std::vector<UnicodeString>{words});
        EXPECT_EQ(form.pos(), c.placed ? QPoint(10, 20) : work_area);
        form_.reset();
    }
}

TEST_F(HistoryWindowTest, AToolsSavedFileJoinsItsTabAndADoubleClickReopensIt) {
    TFormMainDec2019& form = Make();
    form.ShowPage(mp_previous_results);
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form.HistoryTabs->ActiveTabIndex(), 0);

    const UnicodeString older = Result(u"older.lst", 1'700'000'000);
    // The two times are 86,400 seconds apart, exactly one day.
    const UnicodeString newer = Result(u"newer.lst", 1'700'086'400);
    ToolSaved(older);
    EXPECT_EQ(form.Hub().LastHistoryFile(), older);
    EXPECT_EQ(form.HistoryTabs->ActiveTabIndex(), 2);
    EXPECT_EQ(form.HistoryGrid->DataSet(), 2);
    // The heading counts as a row, so one entry makes two rows and two entries make three.
    EXPECT_EQ(form.HistoryGrid->RowCount(), 2);
    ToolSaved(newer);
    EXPECT_EQ(form.HistoryGrid->RowCount(), 3);
    EXPECT_EQ(EntryCount(), 2);

    // Reported again after a later use: still one entry, with the later date.
    Result(u"older.lst", 1'700'172'800);
    ToolSaved(older);
    EXPECT_EQ(EntryCount(), 2);
    const TStringListWithDate& words = form.History().HistoryStrings[2];
    // The place is looked up because sorting may have moved the entry. The assertion keeps an
    // index of -1 from reaching GetOne.
    const std::int32_t at = words.IndexOf(older);
    ASSERT_GE(at, 0);
    // Dates are counted in days: 1,700,172,800 - 1,700,000,000 is 172,800 seconds, or 2.0 days.
    // The tolerance of 1e-6 day is about a tenth of a second.
    EXPECT_NEAR(words.GetOne(at) - FileDateToDateTime(1'700'000'000), 2.0, 1e-6);

    // A file that is gone adds nothing and leaves the tab.
    form.HistoryTabs->SetActiveTabIndex(1);
    // A .tdr file would belong to tab 0, so staying on tab 1 shows that the missing file did not
    // switch tabs. Adding it directly returns -1.
    ToolSaved(Path(u"gone.tdr"));
    EXPECT_EQ(form.HistoryTabs->ActiveTabIndex(), 1);
    EXPECT_EQ(EntryCount(), 2);
    EXPECT_EQ(form.AddToHistory(Path(u"gone.tdr"), false), -1);

    // The row double-clicked names the file the tool is started with.
    form.HistoryTabs->SetActiveTabIndex(2);
    QCoreApplication::processEvents();
    TKNSimpleVirtualGrid& grid = *form.HistoryGrid;
    for (const int row : {1, 2}) {
        started_.clear();
        // Copied before the click, because words refers to the live list and its order may change.
        const UnicodeString file = words[row - 1];
        const TPoint cell = Centre(grid, 0, row);
        grid.MouseDownAt(mbLeft, ssLeft, cell.X, cell.Y);
        grid.MouseUpAt(mbLeft, 0, cell.X, cell.Y);
        grid.DoubleClickAt(cell.X, cell.Y);
        ASSERT_EQ(started_.size(), 1u) << row;
        EXPECT_EQ(started_[0].first, tt_devodore);
        EXPECT_EQ(started_[0].second, std::vector<UnicodeString>{file});
        // The file is handed over twice, as the tool's only argument and in the shared name, and
        // both must agree.
        EXPECT_EQ(UnicodeString(GetMyTempFilename()), file);
    }
}

TEST_F(HistoryWindowTest, TheGridSortsByDateAtFirstAndByAHeadingWhenClicked) {
    // The dates are chosen so that every order differs: c, a, b by newest date, c, b, a by name
    // downwards and a, b, c upwards. The file lists them as b, c, a, which matches none of these.
    const UnicodeString b = Result(u"b.lst", 1'700'000'000);
    const UnicodeString c = Result(u"c.lst", 1'700'172'800);
    const UnicodeString a = Result(u"a.lst", 1'700'086'400);
    WriteHistory({b, c, a});
    TFormMainDec2019& form = Make();
    form.ShowPage(mp_previous_results);
    form.resize(900, 600);
    form.show();
    QCoreApplication::processEvents();
    form.HistoryTabs->SetActiveTabIndex(2);
    // Newest first.
    EXPECT_EQ(Names(2), (std::vector<UnicodeString>{c, a, b}));
    TKNSimpleVirtualGrid& grid = *form.HistoryGrid;
    const TPoint name_heading = Centre(grid, 0, 0);
    // A press and a release on the same spot make one click on the heading.
    grid.MouseDownAt(mbLeft, ssLeft, name_heading.X, name_heading.Y);
    grid.MouseUpAt(mbLeft, 0, name_heading.X, name_heading.Y);
    // A heading's first click sorts downwards, the next upwards.
    EXPECT_EQ(Names(2), (std::vector<UnicodeString>{c, b, a}));
    grid.MouseDownAt(mbLeft, ssLeft, name_heading.X, name_heading.Y);
    grid.MouseUpAt(mbLeft, 0, name_heading.X, name_heading.Y);
    EXPECT_EQ(Names(2), (std::vector<UnicodeString>{a, b, c}));
    EXPECT_TRUE(grid.AllText().starts_with(u"Filename\tLast\r\n" + a + u"\t")) << Utf16ToUtf8(grid.AllText());
}

TEST_F(HistoryWindowTest, ClosingReplacesTheFileWholeAndTellsWhenTheFolderWillNotTakeTheNew) {
    const UnicodeString words = Result(u"w.lst");
    WriteHistory({u"speed:6", words});
    const std::string old = Read(kHistoryFileName);
    TFormMainDec2019& form = Make();
    MessageBoxTestMode boxes;
    // A disk that fills up while the history is written leaves the old one.
    boxes.QueueAnswer(mrOk);
    {
        // With room for only half the old file, writing the new history fails part way. The limit
        // ends with this block, so the later save has its full space.
        ScopedFileSizeLimit limit(old.size() / 2);
        form.FormCloseQuery();
    }
    EXPECT_EQ(Read(kHistoryFileName), old);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text,
              u"Couldn't save history_list.txt in the folder " + ExcludeTrailingPathDelimiter(Path(u"")));
    boxes.ClearTranscript();

    ASSERT_TRUE(form.FormCloseQuery());
    EXPECT_FALSE(FileExists(Path(u"history_list.bak")));
    const std::string saved = Read(kHistoryFileName);
    // FF FE is the byte order mark of little-endian UTF-16, and each of the six characters of
    // "speed:" takes two bytes, so 2 + 12 = 14. The length is passed explicitly because the text
    // holds zero bytes, at which a plain literal would end.
    EXPECT_EQ(saved.substr(0, 14), std::string("\xFF\xFEs\0p\0e\0e\0d\0:\0", 14));
    // The chooser's view style is written once the chooser exists.
    EXPECT_EQ(saved.find(std::string("V\0I\0E\0W", 7)), std::string::npos);
    // The same save left out the view style while this was false, so the flag alone decides
    // whether the line is written.
    form.History().ChooserExists = true;
    THistoryLists::SetChooserViewStyle(2);
    ASSERT_TRUE(form.FormCloseQuery());
    THistoryLists reread;
    // Set to 0 so that the 2 expected below can only come from the file just written.
    SetFileChooseListStyle(0);
    reread.LoadHistoryFile(Path(u""), false);
    EXPECT_EQ(GetFileChooseListStyle(), 2);
    EXPECT_TRUE(boxes.Transcript().empty());

    // No one may add a file to /proc.
    SetUserReadWriteFolder(u"/proc");
    // The transcript was empty until now, so the single entry expected next belongs to this failed
    // save. The folder is named as it was set, with no delimiter to strip.
    boxes.QueueAnswer(mrOk);
    form.FormCloseQuery();
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"Couldn't save history_list.txt in the folder /proc");
    EXPECT_EQ(boxes.Transcript()[0].ButtonSet, mbOKOnly);
}

} // namespace
} // namespace kn
