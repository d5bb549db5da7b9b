// The result grid's commands, keys and typing: what each raises of the
// grid's events, and what typing does to the type-in box.
#include "components/gridcells/GridHandlerU.h"
#include "components/gridcells/tests/grid_test_support.h"
#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Useful_classes_base.h"
#include "platform/rtl/shortcut.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/win/messages.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace gridcommands_test {

using test_support::TGridFixture;
using test_support::TGridTestList;

// Sends commands, keys and typed characters to a result grid and compares what it raises with the
// expected event lines. Command() delivers a code through WMUser and Key() calls KeyDown, while
// RecordAllEvents() attaches handlers that append what they were given to `log`. GridTypingTest
// adds a type-in box and answers the grid's questions about mode and toolbar. Rows given to the
// row events count from 0 below the heading, so they are one less than the grid's own row. The
// fixture saves global key and panic state when it is built and restores it at the end, because
// the tests change it.
std::string S(int n) {
    return std::to_string(n);
}

class GridCommandsTest : public ::testing::Test, public TGridFixture {
protected:
    GridCommandsTest() : list(lt_word_list, grid_alph_order, 10) {
        // These two are global and would otherwise carry over from one test to the next.
        first_keypress_ = Global_FirstKeypress;
        panic_ = global_panic_state.load();
    }
    ~GridCommandsTest() override {
        Global_FirstKeypress = first_keypress_;
        global_panic_state.store(panic_);
        // Removes any shift state a test has put in place of the keyboard's.
        SetKeyboardShiftStateSource({});
    }

    void BindAndShow() {
        Bind(list);
        grid->show();
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, 60);
    }

    // Sends a command as a window of this process does.
    int Command(std::uint32_t code) {
        // The result field starts at 77, so an answer of 0 shows that the grid wrote it and did
        // not merely leave the field alone.
        TMessage message{WM_KN_GRID_COMMAND, code, 0, 77};
        grid->WMUser(message);
        return message.Result;
    }

    // Returns the key as the grid leaves it: 0 when the grid has taken the key, the same code when
    // it has passed it by.
    std::uint16_t Key(std::uint16_t key, TShiftState shift = 0) {
        grid->KeyDown(key, shift);
        return key;
    }

    // Every event a command, key or typed character may raise writes one
    // line of what it was given.
    void RecordAllEvents() {
        TKN_Grid& g = *grid;
        // Makes a handler for the events that carry nothing but their sender. It also checks that
        // the sender is the grid.
        const auto note = [this](const char* name) {
            return [this, name](TObject* sender) {
                EXPECT_EQ(sender, grid.get());
                log.push_back(name);
            };
        };
        g.On_GetStarted = note("GetStarted");
        g.On_Print = note("Print");
        g.On_PrintPreview = note("PrintPreview");
        g.On_Zap = note("Zap");
        g.On_Collocates = note("Collocates");
        g.On_Refresh = note("Refresh");
        g.On_Undo = note("Undo");
        g.On_EditLine = note("EditLine");
        g.On_SearchAndReplace = note("SearchAndReplace");
        g.On_SearchAndReplaceFilenames = note("SearchAndReplaceFilenames");
        g.On_PlotDisplayChange = note("PlotDisplayChange");
        g.On_EscapePressed = note("EscapePressed");
        g.On_RequestSaveAs = [this](TObject*, TSave_as_format f) {
            log.push_back("RequestSaveAs " + S(f));
            return true;
        };
        // The dialog's answer comes from save_dialog_answer, so a test can refuse the save by
        // changing that member.
        g.On_SaveDlg = [this](TObject*, bool& ok) {
            log.push_back("SaveDlg");
            ok = save_dialog_answer;
        };
        // Notes the value of the flag on arrival, which shows what the grid passes to the saving
        // handler.
        g.On_Save = [this](TObject*, bool& ok) { log.push_back(std::string("Save ") + (ok ? "ok" : "no")); };
        g.On_Match = [this](TObject*, int tag) { log.push_back("Match " + S(tag)); };
        g.On_ModifySourceTexts = [this](TObject*, int tag) { log.push_back("ModifySourceTexts " + S(tag)); };
        g.On_SetKeypressMode = [this](TObject*, TKeyPressMode m) {
            log.push_back("SetKeypressMode " + S(m));
        };
        g.On_FindFiles = [this](TObject*, TGridRect r, bool&) {
            log.push_back("FindFiles " + S(r.Left) + "," + S(r.Top) + "," + S(r.Right) + "," + S(r.Bottom));
        };
        g.On_MarkOrUnmark = [this](TObject*, int row, bool pos) {
            log.push_back("MarkOrUnmark " + S(row) + " " + S(pos));
        };
        g.On_JoinOrUnjoin = [this](TObject*, int row, bool pos, bool all) {
            log.push_back("JoinOrUnjoin " + S(row) + " " + S(pos) + " " + S(all));
        };
        g.On_DeleteOrRestoreRow = [this](TObject*, bool pos) {
            log.push_back("DeleteOrRestoreRow " + S(pos));
        };
        g.On_DeleteOrRestoreToEnd = [this](TObject*, int row, bool pos) {
            // The cursor is noted while the handler runs, since the grid has put it back by the
            // time the command returns.
            log.push_back("DeleteOrRestoreToEnd " + S(row) + " " + S(pos) + " cursor " + S(Screen.Cursor()));
        };
        g.On_GrowOrShrink = [this](TObject*, TGridRect, bool growing) {
            log.push_back("GrowOrShrink " + S(growing));
        };
        g.On_NewColumnCreateOrDelete = [this](TObject*, TKNColumnType t, TDeleteOrKeep k, int col) {
            log.push_back("NewColumnCreateOrDelete " + S(t) + " " + S(k) + " " + S(col));
        };
        g.On_ShowSameFilenameTextFiles = [this](TObject*, int col, int row) {
            log.push_back("ShowSameFilenameTextFiles " + S(col) + " " + S(row));
        };
        g.On_SearchTextOrFindGeneral = [this](TObject*, int col, int row, int tag) {
            log.push_back("SearchTextOrFindGeneral " + S(col) + " " + S(row) + " " + S(tag));
        };
        g.On_ComputeRelativeEntropy = [this](TObject*, int col) {
            log.push_back("ComputeRelativeEntropy " + S(col));
        };
        g.On_EditSetColumn = [this](TObject*, const UnicodeString& s) {
            log.push_back("EditSetColumn [" + Utf16ToUtf8(s) + "]");
        };
        g.On_ComputeColumnTotals = [this](TObject*) {
            log.push_back("ComputeColumnTotals");
            return false;
        };
        g.On_SaveToClipboard = [this](TObject*, TKNClipboardSettings&) { log.push_back("SaveToClipboard"); };
        g.On_CTrl_K = [this](TObject*, int n) { log.push_back("CTrl_K " + S(n)); };
        g.On_GoToBookmark = [this](TObject*, int n) { log.push_back("GoToBookmark " + S(n)); };
        // The key is a reference but is left as it was, so a key that comes back as 0 was cleared
        // by the grid itself.
        g.On_TypedInKey = [this](TObject*, int, int, std::uint16_t& key) {
            log.push_back("TypedInKey " + S(key));
        };
    }

    TGridTestList list;
    std::vector<std::string> log;
    bool save_dialog_answer = true;

private:
    bool first_keypress_ = false;
    Tpanic_mode panic_ = panic_no_panic;
};

// ---------------------------------------------------------------------------
// Commands

TEST_F(GridCommandsTest, EachCommandCodeRaisesItsEventWithItsArguments) {
    BindAndShow();
    // Column and row are both given values other than their starting ones, so an event that passed
    // a fixed position would show.
    grid->SetCol(3);
    grid->SetRow(4); // data row 3
    RecordAllEvents();
    struct Case {
        std::uint32_t code;
        std::vector<std::string> events;
    };
    // Where an event carries a tag, it is the code less 5000: 5007 gives 7 and 5209 gives 209.
    // FindFiles receives the selection in grid rows (4), while the row events get the list row
    // (3).
    const Case cases[] = {
        {5000, {"GetStarted"}},
        {5001, {"Save ok"}},
        {5002, {"RequestSaveAs 0"}},
        {5024, {"RequestSaveAs 1"}},
        {5028, {"RequestSaveAs 2"}},
        {5184, {"RequestSaveAs 3"}},
        {5004, {"Print"}},
        {5005, {"PrintPreview"}},
        {5006, {"FindFiles 3,4,3,4"}},
        {5007, {"Match 7"}},
        {5209, {"Match 209"}},
        {5011, {"Zap"}},
        {5013, {"DeleteOrRestoreToEnd 3 1 cursor " + S(crHourGlass)}},
        {5015, {"DeleteOrRestoreToEnd 3 0 cursor " + S(crHourGlass)}},
        {5017, {"SearchAndReplace"}},
        {5018, {"MarkOrUnmark 3 1"}},
        {5167, {"MarkOrUnmark 3 0"}},
        {5019, {"JoinOrUnjoin 3 1 0"}},
        {5020, {"JoinOrUnjoin 3 0 0"}},
        {5047, {"JoinOrUnjoin 3 0 1"}},
        {5022, {"SaveToClipboard"}},
        {5023, {"EditLine"}},
        {5030, {"GrowOrShrink 1"}},
        {5031, {"GrowOrShrink 0"}},
        {5033, {"Refresh"}},
        {5034, {"Collocates"}},
        {5035, {"Collocates"}},
        {5052, {"NewColumnCreateOrDelete 1 1 -1"}},
        {5055, {"PlotDisplayChange"}},
        {5075, {"ShowSameFilenameTextFiles 3 3"}},
        {5082, {"Undo"}},
        {5114, {"ComputeColumnTotals"}},
        {5141, {"ModifySourceTexts 141"}},
        {5143, {"ModifySourceTexts 143"}},
        {5170, {"SearchTextOrFindGeneral 3 3 170"}},
        {5176, {"SetKeypressMode 0"}},
        {5177, {"SetKeypressMode 1"}},
        {5178, {"SetKeypressMode 2"}},
        {5180, {"EditSetColumn []"}},
        {5210, {"ComputeRelativeEntropy 3"}},
        // Codes without an action, and an event left unassigned.
        {5090, {}},
        {5130, {}},
        {5083, {}},
        {4999, {}},
    };
    for (const Case& c : cases) {
        // Each code starts with an empty log, so an event raised by the wrong code cannot hide
        // behind the one before it.
        log.clear();
        EXPECT_EQ(Command(c.code), 0) << c.code;
        EXPECT_EQ(log, c.events) << c.code;
        // Also holds after 5013 and 5015, which show the hourglass while their handlers run.
        EXPECT_EQ(Screen.Cursor(), crDefault) << c.code;
    }
}

TEST_F(GridCommandsTest, SavingAsksTheDialogFirstAndStopsWhenItSaysNo) {
    BindAndShow();
    RecordAllEvents();
    Command(5079);
    EXPECT_EQ(log, (std::vector<std::string>{"SaveDlg", "Save ok"}));
    log.clear();
    // The refusal ends the command after the dialog, so no "Save" line follows.
    save_dialog_answer = false;
    Command(5079);
    EXPECT_EQ(log, (std::vector<std::string>{"SaveDlg"}));
    log.clear();
    // The dialog's answer is still no, but 5001 saves without asking it.
    Command(5001);
    EXPECT_EQ(log, (std::vector<std::string>{"Save ok"}));
}

TEST_F(GridCommandsTest, TheEditCommandWithoutAnEditorTurnsToEditingMode) {
    BindAndShow();
    RecordAllEvents();
    // The handler is removed after RecordAllEvents() has set it, which leaves the mode event to be
    // raised in its place.
    grid->On_EditLine = nullptr;
    Command(5023);
    EXPECT_EQ(log, (std::vector<std::string>{"SetKeypressMode 2"}));
}

TEST_F(GridCommandsTest, ReplacingInAFileNameOrStatisticsListReplacesInFileNames) {
    TGridTestList files(lt_filename_list, grid_filenames, 3);
    TGridTestList stats(lt_statistics_list, grid_statistics, 3);
    // The handlers sit on the grid and not on a list, so they are set once and remain while the
    // two lists are bound in turn.
    RecordAllEvents();
    for (TGridTestList* l : {&files, &stats}) {
        Bind(*l);
        log.clear();
        // The same code raises SearchAndReplace for a word list. Here the kind of list bound to
        // the grid sends it to the other event.
        Command(5017);
        EXPECT_EQ(log, (std::vector<std::string>{"SearchAndReplaceFilenames"}));
    }
}

TEST_F(GridCommandsTest, ASortCommandStoresTheSubSortInGridAndListBeforeSorting) {
    BindAndShow();
    grid->SetCol(2);
    struct Case {
        std::uint32_t code;
        Talphabetical_sort sort;
    };
    // The last two codes both ask for the alphabetical sub-sort. Before each command a different
    // one is set, so none of the cases can pass by finding its value already there.
    const Case cases[] = {{5097, sort_reverse_word},  {5098, sort_word_length}, {5099, sort_case_sensitively},
                          {5126, sort_on_prefix},     {5127, sort_on_suffix},   {5010, sort_alphabetically},
                          {5096, sort_alphabetically}};
    for (const Case& c : cases) {
        // A sub-sort other than the one asked for, so that storing shows.
        grid->SetAlphabeticalSort(c.sort == sort_on_suffix ? sort_on_prefix : sort_on_suffix);
        std::vector<std::pair<int, Talphabetical_sort>> sorts;
        grid->On_Sort = [&](TObject*, int current, int, TtriBool&) {
            // The list's sub-sort is read inside the event. Finding the new value here means that
            // it was stored before sorting began, where a check afterwards could not tell the
            // order.
            sorts.emplace_back(current, list.AlphabeticalSubSort);
        };
        Command(c.code);
        EXPECT_EQ(grid->AlphabeticalSubSort(), c.sort) << c.code;
        EXPECT_EQ(list.AlphabeticalSubSort, c.sort) << c.code;
        // The column handed over is the original one of column 2, as the list translates it, and
        // the sort is raised exactly once.
        EXPECT_EQ(sorts, (std::vector<std::pair<int, Talphabetical_sort>>{{list.Original_Column(2), c.sort}}))
            << c.code;
    }
}

TEST_F(GridCommandsTest, DeletingARowMovesBelowTheSelectionExceptOnTheLastRow) {
    BindAndShow();
    RecordAllEvents();
    const int last = grid->RowCount() - 1;
    struct Case {
        std::uint32_t code;
        int top, bottom, expected_row;
        const char* event;
    };
    // Deleting row 3 moves to row 4, and deleting rows 2 to 5 moves to row 6. When the selection
    // ends on the last row there is nothing below it, so the current row stays at the top of the
    // selection.
    const Case cases[] = {
        {5012, 3, 3, 4, "DeleteOrRestoreRow 1"},
        {5014, 2, 5, 6, "DeleteOrRestoreRow 0"},
        {5012, last, last, last, "DeleteOrRestoreRow 1"},
        {5012, last - 2, last, last - 2, "DeleteOrRestoreRow 1"},
    };
    for (const Case& c : cases) {
        // The row is placed before the selection is made, so that the selection set last is the
        // one in force.
        grid->SetRow(c.top);
        grid->SetSelection(TGridRect{1, c.top, 1, c.bottom});
        log.clear();
        Command(c.code);
        EXPECT_EQ(grid->Row(), c.expected_row) << c.top << "-" << c.bottom;
        EXPECT_EQ(log, (std::vector<std::string>{c.event}));
    }
    // Without the event the current row moves all the same.
    grid->On_DeleteOrRestoreRow = nullptr;
    grid->SetRow(2);
    Command(5012);
    EXPECT_EQ(grid->Row(), 3);
}

TEST_F(GridCommandsTest, DefaultHeadingsReplaceTheGridsOnlyWhenBothEventsAreSet) {
    BindAndShow();
    // Three entries are fewer than the list's own headings, so a replacement shows in the count.
    // Entry 0 stays without text.
    TGrid_header_array defaults(3);
    defaults[1].heading = u"one";
    defaults[2].heading = u"two";
    grid->On_GetDefaultGridHeaders = [&](TObject*) { return defaults; };
    const TGrid_header_array before = grid->GridHeaders();
    // Only the event that supplies the defaults is set. Nobody would be told of the change, so the
    // headings stay as they are.
    Command(5166);
    EXPECT_EQ(grid->GridHeaders().size(), before.size());
    std::vector<UnicodeString> told;
    grid->On_GridHeadersChanged = [&](TObject*, const TGrid_header_array& h) {
        for (const TGrid_head32& x : h)
            told.push_back(x.heading);
    };
    // With both events set, the second receives the new headings, the empty first one included,
    // and the grid keeps the same three.
    Command(5166);
    EXPECT_EQ(told, (std::vector<UnicodeString>{u"", u"one", u"two"}));
    ASSERT_EQ(grid->GridHeaders().size(), 3u);
    EXPECT_EQ(grid->GridHeaders()[2].heading, u"two");
}

TEST_F(GridCommandsTest, UniformPlotsToggleAndRowsGrowAndShrink) {
    BindAndShow();
    // A generous limit, so that the doubled height is not cut short.
    grid->MaxRowHeight = 400;
    grid->SetRow(2);
    const int h = grid->RowHeights(2);
    Command(5199);
    // One command doubles the height and the other halves it, so the pair returns to the start.
    EXPECT_EQ(grid->RowHeights(2), 2 * h);
    Command(5200);
    EXPECT_EQ(grid->RowHeights(2), h);
    const bool uniform = grid->Uniform_plot;
    // The plot setting is switched by the command itself, without any handler. Two commands bring
    // it back to where it was.
    Command(5055);
    EXPECT_NE(grid->Uniform_plot, uniform);
    Command(5055);
    EXPECT_EQ(grid->Uniform_plot, uniform);
}

// Stands in for the main form and keeps a copy of each message before the base class handles it,
// so the fields are seen as they arrived.
class HelpRecordingForm : public TTMSStyleableRepositoryForm {
public:
    HelpRecordingForm() : TTMSStyleableRepositoryForm(nullptr) {}
    std::vector<TMessage> received;

protected:
    void WndProc(TMessage& Message) override {
        received.push_back(Message);
        TTMSStyleableRepositoryForm::WndProc(Message);
    }
};

TEST_F(GridCommandsTest, AskingForHelpPostsTheHeadingsHelpContextAndTheGridToTheMainForm) {
    TGrid_head32 h;
    list.GridHeadings()->GetDatum(2, h);
    // The number is set in the list's heading before the list is bound, which is how the grid
    // comes to know it.
    h.HelpContext = 4321;
    list.GridHeadings()->SetDatum(2, h);
    BindAndShow();
    grid->SetCol(2);
    HelpRecordingForm form;
    // Asking for the handle makes sure that the form has a window to post to.
    ASSERT_NE(form.Handle(), 0u);
    SetMainForm(&form);
    Command(5103);
    // The main form is set only for the duration of the command. The message is already posted by
    // then and goes to the form's window all the same.
    SetMainForm(nullptr);
    EXPECT_EQ(grid->HelpContext, 4321);
    // The request is posted and not sent, so it reaches the form only when the messages are
    // pumped.
    PumpMessages();
    ASSERT_EQ(form.received.size(), 1u);
    EXPECT_EQ(form.received[0].Msg, WM_KN_HELP_REQUEST);
    EXPECT_EQ(form.received[0].WParam, 4321u);
    // The message carries a number that is looked up, not a pointer. A request that arrives after
    // the grid has gone therefore finds nothing instead of a dangling address.
    EXPECT_EQ(TKN_Grid::GridOfHelpRequest(form.received[0].LParam), grid.get());
    // A grid that is gone is no longer found by its number.
    const std::int32_t number = form.received[0].LParam;
    // Destroys the grid, so nothing after this may use it except the lookup by number.
    grid.reset();
    EXPECT_EQ(TKN_Grid::GridOfHelpRequest(number), nullptr);
}

TEST_F(GridCommandsTest, WithoutEventsNoCommandDoesAnythingToTheList) {
    BindAndShow();
    grid->SetRow(3);
    const int rows = grid->RowCount();
    // Runs through the whole range, including codes that have no action. Each one has to answer 0
    // and leave row, list and cursor as they were.
    for (std::uint32_t code = 5000; code <= 5210; ++code) {
        if (code == 5012 || code == 5014 || code == 5055 || code == 5199 || code == 5200)
            continue; // these move the row, toggle the plots or size the row themselves
        EXPECT_EQ(Command(code), 0) << code;
        EXPECT_EQ(grid->Row(), 3) << code;
    }
    EXPECT_EQ(grid->RowCount(), rows);
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(Screen.Cursor(), crDefault);
}

TEST_F(GridCommandsTest, ACommandArrivingWhileOneRunsIsDroppedAndBothAnswerZero) {
    BindAndShow();
    RecordAllEvents();
    int inner_result = -1;
    // This handler sends a second command while the first is still running. The second raises no
    // "Print" but still answers 0, which the starting value of -1 makes visible.
    grid->On_Zap = [&](TObject*) {
        log.push_back("Zap");
        EXPECT_TRUE(grid->HandlingMessage());
        inner_result = Command(5004);
    };
    EXPECT_EQ(Command(5011), 0);
    EXPECT_EQ(inner_result, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"Zap"}));
    EXPECT_FALSE(grid->HandlingMessage());
    // The next command runs again, also after a handler that threw.
    log.clear();
    Command(5004);
    EXPECT_EQ(log, (std::vector<std::string>{"Print"}));
    // The exception passes out of the command, and the grid must still clear its busy mark on the
    // way. Otherwise each later command would be dropped.
    grid->On_Zap = [](TObject*) { throw std::runtime_error("zap failed"); };
    EXPECT_THROW(Command(5011), std::runtime_error);
    EXPECT_FALSE(grid->HandlingMessage());
    log.clear();
    Command(5004);
    EXPECT_EQ(log, (std::vector<std::string>{"Print"}));
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(GridCommandsTest, CtrlKAndCtrlDigitsGoToTheirEventsAndOtherDigitsAreTyped) {
    BindAndShow();
    RecordAllEvents();
    // Nothing is filtered out beforehand and the mode is one in which keys go to On_TypedInKey, so
    // each typed key leaves a line.
    grid->On_TypedKeyPreFiltered = [](TObject*, std::uint16_t) { return false; };
    grid->On_GetKeypressMode = [](TObject*) { return setting_categories; };
    struct Press {
        std::uint16_t key;
        TShiftState shift;
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<std::string> events;
    };
    // Typed keys are logged by code: 51 is the digit 3, 65 is A and 75 is K. Ctrl+K holds for the
    // next key only, so in the case with two digits the first goes to CTrl_K and the second is
    // typed.
    const Case cases[] = {
        {"Ctrl+K 3", {{'K', ssCtrl}, {'3', 0}}, {"CTrl_K 3"}},
        {"Ctrl+K Ctrl+3", {{'K', ssCtrl}, {'3', ssCtrl}}, {"CTrl_K 3"}},
        {"Ctrl+K 0", {{'K', ssCtrl}, {'0', 0}}, {"CTrl_K 0"}},
        {"Ctrl+3", {{'3', ssCtrl}}, {"GoToBookmark 3"}},
        {"Ctrl+0", {{'0', ssCtrl}}, {}},
        {"Ctrl+Alt+3", {{'3', ssCtrl | ssAlt}}, {}},
        {"3", {{'3', 0}}, {"TypedInKey 51"}},
        {"Ctrl+K then 3 twice", {{'K', ssCtrl}, {'3', 0}, {'3', 0}}, {"CTrl_K 3", "TypedInKey 51"}},
        {"Ctrl+K cleared by a letter",
         {{'K', ssCtrl}, {'A', 0}, {'3', 0}},
         {"TypedInKey 65", "TypedInKey 51"}},
        {"Ctrl+K cleared by Up", {{'K', ssCtrl}, {VK_UP, 0}, {'3', ssCtrl}}, {"GoToBookmark 3"}},
        {"Alt+K is typed, not Ctrl+K", {{'K', ssAlt}, {'3', 0}}, {"TypedInKey 51"}},
        {"K", {{'K', 0}}, {"TypedInKey 75"}},
    };
    for (const Case& c : cases) {
        log.clear();
        for (const Press& p : c.presses) {
            const std::uint16_t left = Key(p.key, p.shift);
            // A digit is used up in each case, even where no event follows, as with Ctrl+0 and
            // Ctrl+Alt+3.
            if (p.key >= '0' && p.key <= '9') {
                EXPECT_EQ(left, 0) << c.what;
            }
        }
        EXPECT_EQ(log, c.events) << c.what;
        // A pending Ctrl+K left over here would change the meaning of the next case's first digit.
        EXPECT_FALSE(grid->CtrlKPressed()) << c.what;
    }
}

TEST_F(GridCommandsTest, EscapeWithoutAHandlerRaisesThePanicStateUpToThree) {
    BindAndShow();
    // Each pair is the state before and after one press. Escape moves it up one step, and
    // panic_stop, the highest, stays as it is.
    const std::pair<Tpanic_mode, Tpanic_mode> cases[] = {
        {panic_no_panic, panic_stop_at_EOF}, {panic_stop_asap, panic_stop}, {panic_stop, panic_stop}};
    for (const auto& [from, to] : cases) {
        global_panic_state.store(from);
        EXPECT_EQ(Key(VK_ESCAPE), 0);
        EXPECT_EQ(global_panic_state.load(), to) << int(from);
    }
    // From here on a handler is attached. It receives the key, and the panic state must stay as it
    // was set.
    RecordAllEvents();
    global_panic_state.store(panic_stop_at_EOF);
    EXPECT_EQ(Key(VK_ESCAPE), 0);
    EXPECT_EQ(global_panic_state.load(), panic_stop_at_EOF);
    EXPECT_EQ(log, (std::vector<std::string>{"EscapePressed"}));
}

TEST_F(GridCommandsTest, ArrowsSkipRunsOfHiddenColumns) {
    const int n = list.GridHeadings()->Count();
    ASSERT_GE(n, 6);
    // Two neighbouring columns and the last one are hidden. A run of two shows that the arrow
    // keeps going past more than one.
    for (int c : {2, 3, n - 1}) {
        TGrid_head32 h;
        list.GridHeadings()->GetDatum(c, h);
        h.heading_visible = false;
        list.GridHeadings()->SetDatum(c, h);
    }
    BindAndShow();
    // Confirms that binding has carried the hidden headings over to the grid, without which the
    // moves below would prove nothing.
    ASSERT_FALSE(grid->GridHeaders()[2].heading_visible);
    grid->SetCol(1);
    EXPECT_EQ(Key(VK_RIGHT), 0);
    // From column 1 the arrow passes over 2 and 3 and lands on 4, and Left takes the same way
    // back.
    EXPECT_EQ(grid->Col(), 4);
    Key(VK_LEFT);
    EXPECT_EQ(grid->Col(), 1);
    // A hidden last column: the grid stops there, it does not loop.
    grid->SetCol(n - 2);
    Key(VK_RIGHT);
    // There is no visible column further right, so the grid ends on the hidden one.
    EXPECT_EQ(grid->Col(), n - 1);
    // Without a list the arrows only move.
    grid->SetCurrentKNList(nullptr);
    grid->SetCol(1);
    Key(VK_RIGHT);
    // Column 2 was hidden in the list. With no list to ask, the arrow takes one plain step from 1
    // to 2.
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(GridCommandsTest, InsertDeleteAndTheKeypadAct) {
    BindAndShow();
    RecordAllEvents();
    struct Case {
        std::uint16_t key;
        TShiftState shift;
        std::uint16_t left;
        std::vector<std::string> events;
    };
    // `left` is what remains of the key. Shift+Insert and Home come back unchanged and raise
    // nothing, so they are still there for others to handle.
    const Case cases[] = {
        {VK_INSERT, 0, 0, {"DeleteOrRestoreRow 0"}},
        {VK_INSERT, ssCtrl, 0, {"SaveToClipboard"}},
        {VK_INSERT, ssShift, VK_INSERT, {}},
        {VK_DELETE, 0, 0, {"DeleteOrRestoreRow 1"}},
        {VK_HOME, 0, VK_HOME, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        EXPECT_EQ(Key(c.key, c.shift), c.left) << c.key;
        EXPECT_EQ(log, c.events) << c.key;
    }
    grid->On_DeleteOrRestoreRow = nullptr;
    // Without a handler there is nothing to delete with, and the key is handed back instead of
    // being used up.
    EXPECT_EQ(Key(VK_DELETE), VK_DELETE);
    // Starting from 5, keypad 4 takes one off and each keypad 6 adds one, so the three presses go
    // to 4, 5 and 6.
    grid->SetHorizontalConcDisplacement(5);
    EXPECT_EQ(Key(VK_NUMPAD4), 0);
    EXPECT_EQ(grid->HorizontalConcDisplacement(), 4);
    Key(VK_NUMPAD6);
    Key(VK_NUMPAD6);
    EXPECT_EQ(grid->HorizontalConcDisplacement(), 6);
}

TEST_F(GridCommandsTest, PreviewPageKeysTurnPagesAndShowTheirFirstRow) {
    TGridTestList long_list(lt_word_list, grid_alph_order, 100);
    Bind(long_list);
    grid->show();
    // Each entry is the line a page starts on. The pages are set by hand, so no print layout has
    // to be run.
    grid->print_pre_output.pg_start_line = {0, 20, 40, 60};
    grid->print_pre_output.total_pages = 3;
    grid->print_pre_output.current_page = 0;
    struct Step {
        std::uint16_t key;
        int page, row;
    };
    const Step steps[] = {
        {VK_PREVIEW_NEXT_PAGE, 1, 20},  {VK_PREVIEW_NEXT_PAGE, 2, 40}, {VK_PREVIEW_NEXT_PAGE, 2, 40},
        {VK_PREVIEW_PRIOR_PAGE, 1, 20}, {VK_PREVIEW_PRIOR_PAGE, 0, 1}, {VK_PREVIEW_PRIOR_PAGE, 0, 1},
    };
    grid->SetRow(1);
    for (const Step& s : steps) {
        EXPECT_EQ(Key(s.key), 0);
        EXPECT_EQ(grid->print_pre_output.current_page, s.page);
        EXPECT_EQ(grid->Row(), s.row) << s.page;
        EXPECT_EQ(grid->TopRow(), s.row) << s.page;
    }
    // A page count beyond the pages laid out is not followed.
    grid->print_pre_output.total_pages = 9;
    // With nine pages claimed, the count alone would allow page 4. Only four starting lines exist,
    // numbered 0 to 3, so the page stays at 3.
    grid->print_pre_output.current_page = 3;
    Key(VK_PREVIEW_NEXT_PAGE);
    EXPECT_EQ(grid->print_pre_output.current_page, 3);
}

// Keeps only the text and the picture's width. The width stays 0 while no picture has been sent,
// and "(none)" marks a picture sent without text.
class RecordingClipboard : public TClipboardBackend {
public:
    void Open() override {}
    void SetText(const UnicodeString& t) override { text = t; }
    void SetTextAndPicture(const UnicodeString* t, const TClipboardPicture& p) override {
        text = t ? *t : UnicodeString(u"(none)");
        picture_width = p.Width;
    }
    void Close() override {}
    UnicodeString text;
    int picture_width = 0;
};

TEST_F(GridCommandsTest, CopyingLetsTheWindowAdjustTheSettingsThenSendsTheSelection) {
    auto clipboard = std::make_shared<RecordingClipboard>();
    const auto previous = SetClipboardBackend(clipboard);
    list.cells = [](std::int32_t col, std::int32_t row, TGrid_data_rec d) {
        d.data_type = ddt_string;
        d.word_details[dgso_main] = u"c" + IntToStr(col) + u"r" + IntToStr(row);
        return d;
    };
    BindAndShow();
    // All four parts are switched on here, and the handler below switches off three. What arrives
    // shows that the grid uses the settings after the handler has changed them.
    grid->clipboard_settings = TKNClipboardSettings{1, 1, 1, 1, {}};
    grid->On_SaveToClipboard = [](TObject*, TKNClipboardSettings& settings) {
        settings.include_picture = 0;
        settings.include_heading_row = 0;
        settings.include_number_column = 0;
    };
    grid->SetSelection(TGridRect{2, 3, 3, 4});
    EXPECT_EQ(Key(VK_INSERT, ssCtrl), 0);
    // Grid rows 3 and 4 are list rows 2 and 3. There is neither a heading line nor a number before
    // the cells.
    EXPECT_EQ(clipboard->text, u"c2r2\tc3r2\r\nc2r3\tc3r3");
    EXPECT_EQ(clipboard->picture_width, 0);
    // Emptied so that the second copy, made by command instead of by key, cannot pass on the text
    // of the first.
    clipboard->text.clear();
    grid->SetSelection(TGridRect{1, 2, 1, 2});
    Command(5022);
    EXPECT_EQ(clipboard->text, u"c1r1");
    SetClipboardBackend(previous);
}

TEST_F(GridCommandsTest, TheWindowSystemsKeypadDigitsAndSpaceReachTheGridAsTheirKeys) {
    BindAndShow();
    grid->SetHorizontalConcDisplacement(5);
    // The key code is the ordinary 6. The keypad modifier alone tells the two apart, and it has to
    // reach the grid as VK_NUMPAD6, which moves the lines by one.
    QKeyEvent keypad_six(QEvent::KeyPress, Qt::Key_6, Qt::KeypadModifier, u"6"_qs);
    // The event is sent to the scroll area inside the grid, so the test covers the way from that
    // inner widget to the grid's own key handling.
    QCoreApplication::sendEvent(grid->findChild<QAbstractScrollArea*>(), &keypad_six);
    EXPECT_EQ(grid->HorizontalConcDisplacement(), 6);
    std::vector<int> typed;
    grid->On_TypedInKey = [&](TObject*, int, int, std::uint16_t& key) { typed.push_back(key); };
    grid->On_GetKeypressMode = [](TObject*) { return setting_categories; };
    for (const auto& [qt_key, text] : {std::pair{Qt::Key_6, u"6"_qs}, std::pair{Qt::Key_Space, u" "_qs}}) {
        QKeyEvent press(QEvent::KeyPress, qt_key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(grid->findChild<QAbstractScrollArea*>(), &press);
    }
    EXPECT_EQ(typed, (std::vector<int>{'6', VK_SPACE}));
    // The displacement is still 6, so the 6 without the keypad modifier was typed and did not move
    // the lines a second time.
    EXPECT_EQ(grid->HorizontalConcDisplacement(), 6);
}

// ---------------------------------------------------------------------------
// Typing

class GridTypingTest : public GridCommandsTest {
protected:
    GridTypingTest() : box(nullptr) {
        BindAndShow();
        grid->SetUnicodeTypeInEdit(&box);
        // The handlers read the members each time they are called, so a test changes pre_filtered,
        // mode or toolbar and the next key sees it.
        grid->On_TypedKeyPreFiltered = [this](TObject*, std::uint16_t key) { return key == pre_filtered; };
        grid->On_GetKeypressMode = [this](TObject*) { return mode; };
        grid->On_IsToolbarShowing = [this](TObject*) { return toolbar; };
        grid->On_ShowOrHideToolbar = [this](TObject*, bool show) {
            toolbar = show;
            log.push_back(std::string("Toolbar ") + (show ? "show" : "hide"));
        };
        // Logs each report of a changed text, so a test can tell whether a key altered the box.
        box.SetOnChange(TNotifyEvent(this, &GridTypingTest::BoxChanged));
        // Set as though a key had been pressed before, so the special treatment of the first key
        // stays out of these tests. The base class has already saved the earlier value and
        // restores it.
        Global_FirstKeypress = true;
    }
    // The sender tells a change the grid reports for a typed key from one the box reports by
    // itself.
    void BoxChanged(TObject* sender) { log.push_back(sender == grid.get() ? "Changed by grid" : "Changed"); }

    TElComboBox box;
    TKeyPressMode mode = typing_in;
    bool toolbar = true;
    // The starting value matches none of the keys used here, so nothing is filtered unless a test
    // says so.
    std::uint16_t pre_filtered = 0xFFFF;
};

TEST_F(GridTypingTest, TypedLettersReplaceTheBoxSelectionOrAreAppended) {
    box.SetText(u"xyz");
    // Starts at 1 and is one character long, so it selects the "y". The typed letter takes its
    // place, in lower case because no shift is held: "xaz".
    box.SetSel(1, 1);
    EXPECT_EQ(Key('A'), 0);
    EXPECT_EQ(box.Text(), u"xaz");
    EXPECT_EQ(log, (std::vector<std::string>{"Toolbar show", "Changed by grid"}));
    // From here on Shift counts as held, which makes the B a capital. The space and the 7 come
    // through as they are.
    SetKeyboardShiftStateSource([] { return TShiftState(ssShift); });
    Key('B');
    Key(VK_SPACE);
    Key('7');
    // Without a selection the character goes at the end, wherever the caret.
    EXPECT_EQ(box.Text(), u"xazB 7");
}

TEST_F(GridTypingTest, EnterHidesTheToolbarAndAddsNothing) {
    box.SetText(u"cat");
    // Enter ends the typing: it hides the toolbar, and the text stays without any report of a
    // change.
    Key(VK_RETURN);
    EXPECT_FALSE(toolbar);
    EXPECT_EQ(box.Text(), u"cat");
    EXPECT_EQ(log, (std::vector<std::string>{"Toolbar hide"}));
}

TEST_F(GridTypingTest, TypingWhileTheToolbarIsHiddenShowsItWithAnEmptyBox) {
    toolbar = false;
    box.SetText(u"old");
    Key('D');
    EXPECT_TRUE(toolbar);
    // The old text is cleared when the toolbar comes up, so the box holds only the new letter and
    // not "oldd".
    EXPECT_EQ(box.Text(), u"d");
}

TEST_F(GridTypingTest, AKeyThePreFilterTakesOnlyRefreshes) {
    // The filter claims the space, so it neither reaches the box nor touches the toolbar.
    pre_filtered = VK_SPACE;
    box.SetText(u"a");
    Key(VK_SPACE);
    EXPECT_EQ(box.Text(), u"a");
    EXPECT_TRUE(log.empty());
}

TEST_F(GridTypingTest, TheFirstKeyOfTheRunShowsAHiddenToolbarOnce) {
    // Undoes the constructor's setting so that the next key counts as the first of the run.
    Global_FirstKeypress = false;
    toolbar = false;
    // In this mode keys do not go to the box, so the toolbar can only have been shown because of
    // the first key.
    mode = setting_categories;
    Key('Q');
    EXPECT_TRUE(Global_FirstKeypress);
    EXPECT_EQ(log, (std::vector<std::string>{"Toolbar show"}));
    // The toolbar is hidden once more, but the flag is now set and the second key leaves it
    // hidden.
    toolbar = false;
    log.clear();
    Key('Q');
    EXPECT_TRUE(log.empty());
}

TEST_F(GridTypingTest, SettingCategoriesTellsTheRowAndTheOriginalColumn) {
    TGrid_head32 h;
    list.GridHeadings()->GetDatum(2, h);
    // The displayed column 2 is given original column 5. The event has to report the 5, along with
    // list row 2 for grid row 3 and 67 for the letter C.
    h.original_column = 5;
    list.GridHeadings()->SetDatum(2, h);
    mode = setting_categories;
    grid->SetCol(2);
    grid->SetRow(3);
    std::vector<std::string> got;
    grid->On_CategoryChanged = [&](TObject*, int row, int col, std::uint16_t& key) {
        got.push_back(S(row) + " " + S(col) + " " + S(key));
    };
    Key('C');
    EXPECT_EQ(got, (std::vector<std::string>{"2 5 67"}));
    // The key was meant for the category, so nothing may appear in the box.
    EXPECT_EQ(box.Text(), u"");
}

TEST_F(GridTypingTest, AnEditRefusedNamesTheEditableColumns) {
    for (int c = 0; c < list.GridHeadings()->Count(); ++c) {
        TGrid_head32 h;
        list.GridHeadings()->GetDatum(c, h);
        // Only columns 1 and 3 can be edited. The message counts columns from 1, so it names them
        // as 2 and 4 and calls the refused column 2 "Column 3".
        h.editable = c == 1 || c == 3 ? tanto_faz : nao_pode;
        list.GridHeadings()->SetDatum(c, h);
    }
    // The constructor has already bound this list, so it is bound again for the grid to take up
    // the changed headings.
    Bind(list);
    mode = editing_data;
    grid->SetCol(2);
    grid->On_TryStartingNewEdit = [](TObject*, int, int) { return false; };
    std::vector<std::string> typed;
    grid->On_TypedInKey = [&](TObject*, int, int, std::uint16_t&) { typed.push_back("typed"); };
    MessageBoxTestMode boxes;
    // The answer is queued before the key is pressed, because the message box opens during the key
    // press and would otherwise have no one to answer it.
    boxes.QueueAnswer(mrOk);
    Key('E');
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"Column 3 "), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    EXPECT_NE(shown[0].Text.find(u": 2,4."), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
    // The refused key goes no further: it is not passed on as typed, and neither box nor toolbar
    // is touched.
    EXPECT_TRUE(typed.empty());
    EXPECT_TRUE(log.empty());
}

TEST_F(GridTypingTest, AnEditStartsWithTheCellsTextInTheHeadingsCase) {
    TGrid_head32 h;
    list.GridHeadings()->GetDatum(2, h);
    h.output_case = upper_case_output;
    list.GridHeadings()->SetDatum(2, h);
    list.cells = [](std::int32_t, std::int32_t row, TGrid_data_rec d) {
        d.data_type = ddt_string;
        // Only list row 2, which is grid row 3, holds "Cat". A wrong row would bring "dog" into
        // the box.
        d.word_details[dgso_main] = row == 2 ? u"Cat" : u"dog";
        d.show_word = true;
        return d;
    };
    Bind(list);
    mode = editing_data;
    grid->SetCol(2);
    grid->SetRow(3);
    // An entry that is already there shows where the new text goes: "Cat" is put in front of it.
    box.Items().Add(u"earlier");
    std::vector<std::string> asked;
    grid->On_TryStartingNewEdit = [&](TObject*, int col, int row) {
        asked.push_back(S(col) + " " + S(row));
        return true;
    };
    EXPECT_TRUE(grid->StartANewEditSequence('X'));
    EXPECT_EQ(asked, (std::vector<std::string>{"2 2"}));
    EXPECT_EQ(box.CharCase(), ecUpperCase);
    // The box shows the text in the heading's upper case, while its list keeps the cell's own
    // spelling. The X that started the edit is not added by this call.
    EXPECT_EQ(box.Text(), u"CAT");
    ASSERT_EQ(box.Items().Count(), 2);
    EXPECT_EQ(box.Items()[0], u"Cat");
    EXPECT_EQ(log, (std::vector<std::string>{"Toolbar show"}));
    // Again: the text is not listed twice; Enter hides the toolbar.
    log.clear();
    EXPECT_TRUE(grid->StartANewEditSequence(VK_RETURN));
    // The count is still 2, since a text already in the list is not added again.
    EXPECT_EQ(box.Items().Count(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"Toolbar hide"}));
    // A grid without a box cannot be edited.
    grid->SetUnicodeTypeInEdit(nullptr);
    EXPECT_FALSE(grid->StartANewEditSequence('X'));
}

TEST(TypeInBox, CaseSelectionAndReplacement) {
    // This test has no fixture to set up an application, and a widget cannot be created without
    // one.
    TestWidgetApplication("gridcells_tests");
    TElComboBox box(nullptr);
    box.SetText(u"Hello World");
    // The arguments are a start and a length: five characters from position 6 are "World".
    box.SetSel(6, 5);
    EXPECT_EQ(box.SelStart(), 6);
    EXPECT_EQ(box.SelLength(), 5);
    EXPECT_EQ(box.SelText(), u"World");
    box.SetSelText(u"there");
    EXPECT_EQ(box.Text(), u"Hello there");
    EXPECT_EQ(box.SelLength(), 0);
    // The caret ends up behind the inserted text, at 6 + 5 = 11, with nothing selected.
    EXPECT_EQ(box.SelStart(), 11);
    // Setting the case converts the text that is already there as well as what is put in later.
    box.SetCharCase(ecUpperCase);
    EXPECT_EQ(box.Text(), u"HELLO THERE");
    box.SetSel(0, 0);
    // With an empty selection at 0 nothing is replaced. The text goes in at the front and is
    // turned into capitals like the rest.
    box.SetSelText(u"oh, ");
    EXPECT_EQ(box.Text(), u"OH, HELLO THERE");
    box.SetCharCase(ecLowerCase);
    box.SetText(u"ÄBC");
    // The change of case has to cover letters beyond the ASCII range too.
    EXPECT_EQ(box.Text(), u"äbc");
    // A selection past the text is cut to it.
    box.SetSel(2, 50);
    // The text is three characters long, so from position 2 only one is left of the 50 asked for.
    EXPECT_EQ(box.SelText(), u"c");
}

} // namespace gridcommands_test
} // namespace kn
