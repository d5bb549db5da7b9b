/*
 * Checks that handlers wired to a tool window's grids are reached from both grids, and that the
 * typing mode set through one grid is read back through the other. The tests run on a form with
 * two grids, each showing its own list; the form's overrides log their calls and the tests compare
 * that log whole. Events are raised by calling the grid directly, so results can be read once the
 * call returns. Handlers must be wired before events reach the form, and the typing mode switches
 * only after the form has been given data. Mode and panic state outlive a single step, so tests
 * set them before relying on them.
 */
#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/work_derived.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/shortcut.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_grid.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TGridTestRow;

// A list of 20 empty rows that lemma and match lists apply to, as the lists
// of a tool's own windows are.
class TOwnList : public TKNBaseLemmaMatchCapableList {
public:
    TOwnList() : TKNBaseLemmaMatchCapableList(nullptr, grid_alph_order, lt_word_list, 0) {
        SetUnicode(true);
        SetGridHeadings(CopyOfBaseHeadings(lt_word_list));
        // Each row is allocated here and freed by the Remove below, which makes the list the owner
        // of its rows.
        for (int i = 0; i < 20; ++i)
            Add(new TGridTestRow(this));
    }
    // Clearing here, while the object is still a TOwnList, lets a virtual call made by Clear reach
    // the Remove below. From a base destructor the same call would resolve to the base version and
    // the rows would not be deleted.
    ~TOwnList() override { Clear(); }
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    // The row is fetched before the base drops its slot, because afterwards the index may name
    // another row or none. An index out of range leaves row null: the base still gets the call,
    // and deleting null does nothing.
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
};

// Tool 3's window with a word grid on its first page, the notes on the
// second and another grid on the third, each grid showing a list of its
// own; the frame's overridable handlers record their calls.
class TWiredForm : public TGramscanForm {
public:
    TWiredForm() : TGramscanForm(nullptr) {
        // The cell handler is set up before the grids are made, as NewGrid hands its address to
        // each of them.
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        WordGrid = NewGrid(GridPage, words);
        OtherGrid = NewGrid(SourcePage, others);
    }

    // The windows as the wiring walks them: the notes page has no grid.
    TToolWindowGrids Windows() const { return {WordGrid, nullptr, OtherGrid}; }

    void GridListCleared(TObject* grid) override { Reached("GridListCleared", grid); }
    // The base runs first, so saved holds whatever it decided, and the call is logged only once it
    // has returned.
    void SaveData(TObject* grid, bool& saved) override {
        TGramscanForm::SaveData(grid, saved);
        Reached("SaveData", grid);
    }
    // The base is not called, so the name is only logged, and the fixed true is the result the
    // On_SaveWithFilename check expects.
    bool SaveDataToFile(TObject* grid, const UnicodeString& file_name) override {
        Reached("SaveDataToFile " + Utf16ToUtf8(file_name), grid);
        return true;
    }
    // No grid comes with this call, so a null sender is logged; the first test expects null for
    // this handler alone.
    bool HandleTypedKey() override {
        Reached("HandleTypedKey", nullptr);
        return true;
    }

    // The frame handlers reached, each with the grid it was given.
    std::vector<std::pair<std::string, TObject*>> reached;

    // Both grids are handed the address of this one handler, and each grid the address of one of
    // the lists, so all three must live while the grids are in use.
    TKNGridCellHandler handler;
    TOwnList words;
    TOwnList others;
    TKN_Grid* WordGrid = nullptr;
    TKN_Grid* OtherGrid = nullptr;

private:
    // The parameter hides the field called handler; here it is the text to log.
    void Reached(const std::string& handler, TObject* grid) { reached.emplace_back(handler, grid); }
    // The list's address is passed on to the grid, so the list must outlive its use there. Type
    // and kind are read from the list itself, which keeps the three arguments of the match in
    // step.
    TKN_Grid* NewGrid(TWinControl* page, TKNSister& list) {
        auto* grid = new TKN_Grid(this);
        grid->SetParent(page);
        grid->SetBounds(0, 0, 600, 400);
        grid->SetCellManager(&handler);
        grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        // Equal, known widths keep the clicked columns in view: at 60 each, columns 2 and 3 lie
        // well inside the 600 wide grid.
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, 60);
        return grid;
    }
};

class GridWiringTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        form_ = std::make_unique<TWiredForm>();
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        // Drops whatever was told while the form was built, so that CodesTold lists only what a
        // test causes.
        ForgetTold();
    }
    // The form goes first, while everything the fixture set up is still in place.
    void TearDown() override {
        form_.reset();
        FrameFixture::TearDown();
    }
    // Events and typing have separate tables, so both calls are needed. Calling this again
    // replaces the handlers and does not add to them.
    void WireTheFrame() {
        SetGridEventHandlers(form_->Windows(), form_->FrameGridEventHandlers());
        SetGridTypingHandlers(form_->Windows(), form_->FrameGridTypingHandlers());
    }
    // The message is handed straight to the grid and not posted, so its effects are there when
    // this returns and no pumping is needed.
    static void Command(TKN_Grid& grid, std::uint32_t code) {
        TMessage message{WM_KN_GRID_COMMAND, code, 0, -1};
        grid.WMUser(message);
    }
    // The midpoint keeps a simulated click clear of the cell's borders. Row 0 is the heading row.
    static TPoint Centre(TKN_Grid& grid, int col, int row) {
        const TRect r = grid.CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    std::unique_ptr<TWiredForm> form_;
};

// The hint, the refresh command and the typed key are first tried unwired, where none may reach
// the form, so what is logged later can come only from the wiring.
TEST_F(GridWiringTest, EveryGridOfTheWindowsReachesTheFrameHandlers) {
    // The second heading's hint, as the list gives it.
    for (TOwnList* list : {&form_->words, &form_->others}) {
        // The heading is read into a local, changed and written back; changing the local alone
        // would leave the list as it was.
        TGrid_head32 heading;
        list->GridHeadings()->GetDatum(2, heading);
        heading.hint = u"the word";
        list->GridHeadings()->SetDatum(2, heading);
    }
    for (TKN_Grid* grid : {form_->WordGrid, form_->OtherGrid}) {
        // The grid takes the changed headings now, so the check that follows fails to find the
        // hint for want of a handler, not for want of a text.
        grid->LoadGridHeaders();
        TRect rect{};
        EXPECT_EQ(grid->HintString(Centre(*grid, 2, 0), rect), u"");
        Command(*grid, 5033);
        grid->KeyDownWith('A', {});
    }
    EXPECT_TRUE(form_->reached.empty());

    // The typing-mode rows need the form's data: without it GridSetTypingMode leaves the mode as
    // it is.
    form_->GiveData();
    WireTheFrame();
    MessageBoxTestMode boxes;
    // A row without raise, or with an empty handler name, must have a check, since calling an
    // empty std::function throws. A row that names a handler may leave check null.
    struct Row {
        const char* event;
        std::function<void(TKN_Grid&)> raise;
        // The handler reached with the grid, or "" where the check says.
        std::string handler;
        std::function<bool()> check;
    };
    const std::vector<Row> table = {
        {"On_Refresh", [](TKN_Grid& g) { Command(g, 5033); }, "GridListCleared", nullptr},
        {"On_Save", [](TKN_Grid& g) { Command(g, 5001); }, "SaveData", nullptr},
        {"On_SaveWithFilename", [](TKN_Grid& g) { EXPECT_TRUE(g.On_SaveWithFilename(&g, u"r.dat")); },
         "SaveDataToFile r.dat", nullptr},
        {"On_TypedKeyPreFiltered", [](TKN_Grid& g) { g.KeyDownWith('A', {}); }, "HandleTypedKey", nullptr},
        {"On_NewFile", [](TKN_Grid& g) { g.On_NewFile(lt_word_list); }, "",
         [this] { return CodesTold() == std::vector<std::uint32_t>{4602}; }},
        // Stop as soon as possible, not once this file is done.
        {"On_EscapePressed",
         [&boxes](TKN_Grid& g) {
             // Reset for each grid, as the first grid's run ends in panic_stop_asap. The two
             // answers fit only a run not yet stopping: yes to stopping, then no to letting the
             // file finish.
             global_panic_state = panic_no_panic;
             boxes.QueueAnswers({mrYes, mrNo});
             // Escape stops a run that is under way.
             StartKvaneMinimalProgress();
             Global_ProgressClass()->ClearAllAndShow({}, t_Tool);
             g.KeyDownWith(VK_ESCAPE, {});
         },
         "",
         [] {
             // The state is read before the progress is hidden, and hiding happens whatever was
             // found, so the next grid starts its own run.
             const bool stopping = global_panic_state == panic_stop_asap;
             Global_ProgressClass()->Hide();
             return stopping;
         }},
        {"On_HeaderHintTweaked", nullptr, "",
         [this] {
             for (TKN_Grid* g : {form_->WordGrid, form_->OtherGrid}) {
                 TRect rect{};
                 // The handler has to give back both the text and the area it holds for, which is
                 // exactly the heading cell.
                 if (g->HintString(Centre(*g, 2, 0), rect) != u"the word" || rect != g->CellRect(2, 0))
                     return false;
             }
             return true;
         }},
        {"On_SetKeypressMode", [](TKN_Grid& g) { Command(g, 5178); }, "",
         [] { return GetKeypressMode(tt_Chargrams) == editing_data && GetMenuItemChecked(178); }},
        {"On_GetKeypressMode", nullptr, "",
         [this] {
             // The mode is set past the grids, so a grid that kept a copy of its own would answer
             // with the old value.
             SetKeyPressMode(tt_Chargrams, setting_categories);
             return form_->WordGrid->On_GetKeypressMode(form_->WordGrid) == setting_categories &&
                    form_->OtherGrid->On_GetKeypressMode(form_->OtherGrid) == setting_categories;
         }},
        // Handlers that take the event and do nothing more.
        {"On_Column0Click, On_TypedInKey", nullptr, "",
         [this] {
             for (TKN_Grid* g : {form_->WordGrid, form_->OtherGrid})
                 if (!g->On_Column0Click || !g->On_TypedInKey)
                     return false;
             return true;
         }},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.event);
        // These rows look at both grids within check, so they run once and skip the loop over the
        // grids.
        if (!row.raise) {
            EXPECT_TRUE(row.check());
            continue;
        }
        for (TKN_Grid* grid : {form_->WordGrid, form_->OtherGrid}) {
            form_->reached.clear();
            // Both records are emptied for each grid, so a call left over from the other grid
            // cannot satisfy the comparison.
            ForgetTold();
            row.raise(*grid);
            if (!row.handler.empty()) {
                TObject* sender = row.handler == "HandleTypedKey" ? nullptr : grid;
                // The whole log is compared, so a second handler, a repeated call or the wrong
                // grid fails as surely as a missing call.
                EXPECT_EQ(form_->reached,
                          (std::vector<std::pair<std::string, TObject*>>{{row.handler, sender}}));
            } else {
                EXPECT_TRUE(row.check());
            }
        }
    }
}

TEST_F(GridWiringTest, AGridWiredTwiceCallsEachHandlerOnceAndTheLastTableWins) {
    int first = 0;
    int second = 0;
    TGridEventHandlers counting;
    // The handler counts in a local of this test, so it may be called only while the test body
    // runs.
    counting.On_Sort = [&](TObject*, int, int, TtriBool&) { ++first; };
    SetGridEventHandlers(form_->Windows(), counting);
    SetGridEventHandlers(form_->Windows(), counting);
    TKN_Grid& grid = *form_->OtherGrid;
    const TPoint heading = Centre(grid, 3, 0);
    // A press and a release on the heading of column 3 make one sort. Had the second wiring added
    // a handler, first would be 2.
    grid.MouseDownAt(mbLeft, ssLeft, heading.X, heading.Y);
    grid.MouseUpAt(mbLeft, 0, heading.X, heading.Y);
    EXPECT_EQ(first, 1);

    TGridEventHandlers replacing;
    replacing.On_Sort = [&](TObject*, int, int, TtriBool&) { ++second; };
    SetGridEventHandlers(form_->Windows(), replacing);
    grid.MouseDownAt(mbLeft, ssLeft, heading.X, heading.Y);
    grid.MouseUpAt(mbLeft, 0, heading.X, heading.Y);
    // The replaced handler stays at 1 while the new one counts its first call, so the last table
    // has taken over completely.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    // The frame's own handlers, wired twice as well.
    form_->GiveData();
    WireTheFrame();
    WireTheFrame();
    Command(grid, 5033);
    // The log was not cleared beforehand, so this also shows that giving data and wiring twice
    // call no logged handler themselves.
    EXPECT_EQ(form_->reached, (std::vector<std::pair<std::string, TObject*>>{{"GridListCleared", &grid}}));

    // A table without the handler leaves the event unassigned.
    SetGridEventHandlers(form_->Windows(), TGridEventHandlers{});
    EXPECT_FALSE(grid.On_Sort);
    EXPECT_FALSE(form_->WordGrid->On_Sort);
}

// The sender tells the grids apart: one handler serves both, and the clicks must arrive in the
// order they were made.
TEST_F(GridWiringTest, TheWindowsOwnHandlersReachEveryGrid) {
    std::vector<std::pair<TObject*, int>> clicks;
    TMoreGridEventHandlers own;
    own.On_DoubleClick = [&](TObject* sender, int col, int) { clicks.emplace_back(sender, col); };
    SetMoreGridEventHandlers(form_->Windows(), own);
    for (TKN_Grid* grid : {form_->WordGrid, form_->OtherGrid}) {
        const TPoint cell = Centre(*grid, 2, 4);
        // A full click comes before the double click, as it would from a mouse, yet only the
        // double click may be recorded, which gives two entries for two grids.
        grid->MouseDownAt(mbLeft, ssLeft, cell.X, cell.Y);
        grid->MouseUpAt(mbLeft, 0, cell.X, cell.Y);
        grid->DoubleClickAt(cell.X, cell.Y);
    }
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].first, form_->WordGrid);
    EXPECT_EQ(clicks[1].first, form_->OtherGrid);
    EXPECT_EQ(clicks[1].second, 2);
}

// The command goes in through one grid and the mode is read through the other, which works only if
// the mode belongs to the tool and not to a grid.
TEST_F(GridWiringTest, TheTypingModeSetThroughAGridIsTheOneItReads) {
    form_->GiveData();
    WireTheFrame();
    SetKeyPressMode(tt_Chargrams, typing_in);
    TAdvOfficeStatusBar& bar = form_->AdvOfficeStatusBar1->Bar();
    struct Case {
        TKeyPressMode mode;
        TAdvOfficeStatusPanelAppearanceStyle type_in_button, set_button;
    };
    // The cases begin with a mode other than the starting one and end by returning to it, so each
    // command has to change something. For setting_categories the command is 5177, menu item 177
    // is checked, 176 and 178 are not, and only the set button is dark.
    for (const Case& c : {Case{setting_categories, psLight, psDark}, Case{editing_data, psLight, psLight},
                          Case{typing_in, psDark, psLight}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The grid's commands 5176, 5177 and 5178 ask for the three modes.
        Command(*form_->OtherGrid, 5176 + c.mode);
        EXPECT_EQ(form_->WordGrid->On_GetKeypressMode(form_->WordGrid), c.mode);
        EXPECT_EQ(GetKeypressMode(tt_Chargrams), c.mode);
        // All three items are looked at, since a switch must also uncheck the item of the mode it
        // leaves.
        for (int m = typing_in; m <= editing_data; ++m)
            EXPECT_EQ(GetMenuItemChecked(176 + m), m == c.mode) << 176 + m;
        EXPECT_TRUE(data_module_->FindMainMenuItem(176 + c.mode)->Checked());
        EXPECT_EQ(bar.Panel(tusp_typein_button).AppearanceStyle, c.type_in_button);
        EXPECT_EQ(bar.Panel(tusp_set_button).AppearanceStyle, c.set_button);
    }
}

TEST_F(GridWiringTest, OnlyAGridShowingTheWindowsOwnListSwitchesTheTypingMode) {
    SetKeyPressMode(tt_Chargrams, typing_in);
    // Before the window holds data.
    form_->GridSetTypingMode(form_->WordGrid, setting_categories);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), typing_in);

    form_->GiveData();
    // A grid of another window.
    TKN_Grid stray(nullptr);
    stray.SetCellManager(&form_->handler);
    TOwnList stray_list;
    // The stray grid gets the same class of list as the window's grids, so the window it belongs
    // to is the only reason for the refusal.
    stray.MatchGridToListType(lt_word_list, grid_alph_order, &stray_list);
    form_->GridSetTypingMode(&stray, setting_categories);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), typing_in);
    // A grid of this window showing a list that lemma and match lists do not
    // apply to.
    test_support::TGridTestList plain(lt_word_list, grid_alph_order, 5);
    // Type and kind stay the same and only the list's class differs. The grid goes on showing this
    // list to the end of the test, so below it still stands for a grid that may not switch the
    // mode.
    form_->WordGrid->MatchGridToListType(lt_word_list, grid_alph_order, &plain);
    form_->GridSetTypingMode(form_->WordGrid, setting_categories);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), typing_in);
    EXPECT_FALSE(GetMenuItemChecked(177));

    form_->GridSetTypingMode(form_->OtherGrid, setting_categories);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), setting_categories);
    EXPECT_TRUE(GetMenuItemChecked(177));

    // The typing-mode combo follows only the grids that switch the mode.
    auto* combo = new TAdvComboBox(form_.get());
    // The items stand in the order of the mode values, 0 to 2, because a mode is used directly as
    // the item index.
    for (const char16_t* mode : {u"type in", u"set", u"edit"})
        combo->Items().Add(mode);
    // The combo starts in agreement with the current mode, so either of the two refused switches
    // would show as a change.
    combo->SetItemIndex(setting_categories);
    form_->SetTypeModeCombo(combo);
    form_->SwitchTypingMode(&stray, editing_data);
    form_->SwitchTypingMode(form_->WordGrid, editing_data);
    EXPECT_EQ(combo->ItemIndex(), setting_categories);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), setting_categories);
    form_->SwitchTypingMode(form_->OtherGrid, editing_data);
    EXPECT_EQ(combo->ItemIndex(), editing_data);
    EXPECT_EQ(GetKeypressMode(tt_Chargrams), editing_data);
}

} // namespace
} // namespace kn
