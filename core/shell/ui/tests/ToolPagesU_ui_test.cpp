// A tool window offscreen with an office pager of real pages, the shared
// data module's menu and a settings record of the test's own.
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tests/log_capture.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/tests/fake_printer.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/ui/qt/control_align.h"
#include "platform/ui/qt/help_contexts.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

// Turns a null-terminated buffer into a string, so that comparisons look at the characters and not
// at the addresses.
UnicodeString FixedText(const char16_t* text) {
    return UnicodeString(text);
}

class ToolPages : public test_support::MenuRecordFixture {
protected:
    // Builds the controls and resets the global window list, but does not register anything: tests
    // call SetUpWindows themselves, after preparing the settings it reads.
    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_zuruvizo;
        saved_loaded_ = Global_stopLemmaMatchLoaded;
        // Starts with no stop list marked as loaded, whatever an earlier test left behind; the
        // saved flags return in TearDown.
        Global_stopLemmaMatchLoaded.fill(0);
        data = std::make_unique<TDataModuleKorvane>();
        form = std::make_unique<TForm>(nullptr);
        form->resize(500, 400);
        pager = new TAdvOfficePager(form.get());
        pager->SetParent(form.get());
        // Page 1: a panel holding the grid; page 2: a memo; page 3: nothing
        // to show results in.
        auto* page1 = NewPage();
        panel = new TPanel(form.get());
        panel->SetParent(page1);
        panel->SetBounds(0, 0, 200, 100);
        grid = new TKN_Grid(form.get());
        grid->SetParent(panel);
        // Deliberately smaller than the panel and off its corner, so that a later fit to the panel
        // can be seen.
        grid->SetBounds(5, 5, 20, 20);
        memo = new TMemo(form.get());
        memo->SetParent(NewPage());
        auto* label = new TLabel(form.get());
        label->SetParent(NewPage());
        status_bar = new TAdvOfficeStatusBarControl(form.get());
        status_bar->SetParent(form.get());
        status_bar->SetBounds(0, 0, 500, 24);
        InitStatusBar(status_bar->Bar());
        toolbar = new TPanel(form.get());
        toolbar->SetParent(form.get());
        // The list is one global object shared by all tests, so its data flag is reset here.
        list = Global_ToolWindows();
        list->SetHasData(false);
        // Forgets the last fitted pair. Otherwise a test using the same list type and grid kind as
        // the one before it would find the menu fitting skipped.
        list->last_menu_fit = TMenuFittingRec{};
    }
    void TearDown() override {
        // The list holds pointers to the form's controls and is emptied before the form deletes
        // them.
        list->Clear();
        list->SetHasData(false);
        form.reset();
        data.reset();
        Global_stopLemmaMatchLoaded = saved_loaded_;
        MenuRecordFixture::TearDown();
    }

    // Pages are numbered from 1 in the order they are added here, and the tests' page indices rely
    // on that order.
    TAdvOfficePage* NewPage() {
        auto* page = new TAdvOfficePage(form.get());
        page->SetParent(pager);
        pager->AddAdvPage(page);
        return page;
    }

    // May be called again within a test: each call reads the current settings afresh, which the
    // stop list tests use to load or clear a list.
    void SetUpWindows() {
        TToolWindowsSetup setup;
        setup.main_form = form.get();
        setup.pager = pager;
        setup.data = data.get();
        setup.status_bar = status_bar;
        setup.toolbar = toolbar;
        list->SetUpToolWindows(setup);
    }

    TMenuItem& Item(intptr_t tag) const {
        TMenuItem* item = data->FindMainMenuItem(tag);
        EXPECT_NE(item, nullptr) << tag;
        return *item;
    }

    std::unique_ptr<TDataModuleKorvane> data;
    std::unique_ptr<TForm> form;
    // These controls belong to the form and go with it, so they are plain pointers. The window
    // list below is global and is not owned by the fixture either.
    TAdvOfficePager* pager = nullptr;
    TPanel* panel = nullptr;
    TKN_Grid* grid = nullptr;
    TMemo* memo = nullptr;
    TAdvOfficeStatusBarControl* status_bar = nullptr;
    TPanel* toolbar = nullptr;
    TOneToolWindowList* list = nullptr;

private:
    TLemmaMatchStopArray saved_loaded_{};
};

TEST_F(ToolPages, EachPageRegistersItsFirstDisplayControlOnly) {
    SetUpWindows();
    // The main screen, the grid of page 1 and the memo of page 2; page 3
    // has nothing.
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Items(0)->data.datatype, tw_mainscreen);
    // Window 0 stands for the main screen, which has no control of its own. Registered pages
    // follow from window 1.
    EXPECT_EQ(list->Items(0)->data.the_object, nullptr);
    EXPECT_EQ(list->GridOfWindow(1), grid);
    EXPECT_EQ(list->PageIndexOfWindow(1), 1);
    EXPECT_EQ(list->Items(2)->data.datatype, tw_Memo);
    EXPECT_EQ(list->PageIndexOfWindow(2), 2);
    EXPECT_EQ(grid->CellManager(), list->GeneralCellHandler.get());
    EXPECT_EQ(grid->DefaultRowHeight(), 24);
    EXPECT_EQ(list->CurrentGrid(), grid) << "without a current window, the first grid";
    EXPECT_FALSE(pager->Visible());

    // The grid fills the panel it sits in, also once the panel grows.
    form->show();
    // Set-up leaves the pager hidden, so it is shown before the panel is resized and the layout
    // checked.
    pager->SetVisible(true);
    panel->SetBounds(0, 0, 320, 180);
    EXPECT_EQ(grid->Left(), 0);
    EXPECT_EQ(grid->Width(), 320);
    EXPECT_EQ(grid->Height(), 180);
}

TEST_F(ToolPages, APrinterIsValidOnlyWhenOneExistsAndTheSharedSettingsNameIt) {
    // The printer settings are shared by the whole process, so they are copied first and written
    // back at the end.
    TKNPrinter_rec saved{};
    GetPrinterRec(saved);
    test_support::FakePrinter printer;
    struct Case {
        const char* what;
        TPrinterFacts* facts;
        int printers;
        bool valid;
    };
    const Case cases[] = {
        {"no printer facts", nullptr, 0, false},
        {"no printer installed", &printer, 0, false},
        {"a printer", &printer, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake printer stays the same object in the last two cases; only its count decides
        // whether a printer is installed.
        printer.count = c.printers;
        SetPrinterFacts(c.facts);
        // Settings that differ from the organiser's are taken from the
        // current printer and stored back for every tool.
        TKNPrinter_rec shared{};
        SetPrinterRec(shared);
        // Makes the organiser's record differ from the blank shared one, so that the call below
        // has to settle the difference from the current printer.
        list->GeneralCellHandler->PrintOrganiser()->prec.DotsPerInch = 1;
        EXPECT_EQ(list->ValidPrinterChosen(), c.valid);
        TKNPrinter_rec now{};
        GetPrinterRec(now);
        // The call has a side effect as well as an answer: with a valid printer its name ends up
        // in the shared settings, and in the other cases the name stays empty.
        EXPECT_EQ(UnicodeString(now.nome), c.valid ? printer.name : UnicodeString());
    }
    // The fake printer is a local variable, so the global pointer to it is cleared before it goes
    // out of scope.
    SetPrinterFacts(nullptr);
    SetPrinterRec(saved);
}

TEST_F(ToolPages, WindowNumbersOutOfRangeAnswerNothingAndSettersIgnoreThem) {
    SetUpWindows();
    // Three windows are registered, numbered 0 to 2, so 3 is the first number past the end, and -1
    // covers the other side.
    for (int n : {-1, 3, 99}) {
        EXPECT_EQ(list->GridOfWindow(n), nullptr) << n;
        EXPECT_EQ(list->ListTypeOfWindow(n), lt_none_in_use) << n;
        // An unknown window answers -2 as its page index, not -1.
        EXPECT_EQ(list->PageIndexOfWindow(n), -2) << n;
        list->SetGridTypeOfWindow(n, grid_kw_plot);
        list->SetListOfWindow(n, nullptr);
    }
    EXPECT_EQ(list->GridOfWindow(2), nullptr) << "a memo is no grid";
    EXPECT_EQ(list->ListTypeOfWindow(0), lt_word_list);

    // The main screen's list is never cleared; another window's is.
    int marker = 0;
    // Only the address matters: it serves as a recognisable value to store and compare, and no
    // list stands behind it. The calls made with it must not read through it.
    auto* some_list = reinterpret_cast<TKNSister*>(&marker);
    list->SetListOfWindow(0, some_list);
    list->SetListOfWindow(2, some_list);
    list->ClearBaseList(0);
    list->ClearBaseList(2);
    EXPECT_EQ(list->Items(0)->data.KNList, some_list);
    EXPECT_EQ(list->Items(2)->data.KNList, nullptr);
}

TEST_F(ToolPages, TheCurrentWindowFollowsThePagerPage) {
    SetUpWindows();
    // The argument is a pager page and the answer is the type of the window registered for it,
    // which also becomes the current one.
    EXPECT_EQ(list->SetCurrentGridToTab(2), tw_Memo);
    EXPECT_EQ(list->CurrentToolWindowHolder, list->Items(2));
    EXPECT_EQ(list->SetCurrentGridToTab(1), tw_grid);
    EXPECT_EQ(list->GeneralCellHandler->CurrentGrid(), grid);
    EXPECT_EQ(list->CurrentGrid(), grid);
    EXPECT_EQ(list->SetCurrentGridToTab(3), tw_mainscreen) << "page 3 registered nothing";
    // A page without a window leaves no holder behind, so the memo or grid chosen before does not
    // stay current.
    EXPECT_EQ(list->CurrentToolWindowHolder, nullptr);
}

TEST_F(ToolPages, TheMenuIsFittedOnceForAListTypeAndGridKind) {
    SetUpWindows();
    // The grid gets its list type and kind without a list. That is enough to fit the menu, but an
    // item that needs a list, such as 207, stays hidden.
    grid->MatchGridToListType(lt_KW_plot_list, grid_kw_plot, nullptr);
    list->FitMenuToListType(*data, TNotifyEvent(), grid);
    EXPECT_EQ(Item(66).Caption(), u"Prominor Main Controller Settings");
    EXPECT_TRUE(Item(46).Visible());
    EXPECT_TRUE(AutoCheck(Item(46)));
    EXPECT_FALSE(Item(207).Visible()) << "no list shown";
    // Fitting again for the same pair leaves the menu as it is.
    Item(66).SetVisible(false);
    Item(66).SetCaption(u"changed");
    list->FitMenuToListType(*data, TNotifyEvent(), grid);
    EXPECT_FALSE(Item(66).Visible());
    EXPECT_EQ(Item(66).Caption(), u"changed");
    // Without a grid: no list type, and the menu is fitted anew.
    list->FitMenuToListType(*data, TNotifyEvent());
    EXPECT_EQ(Item(66).Caption(), u"Prominor Main Controller Settings");
    EXPECT_FALSE(Item(46).Visible());
}

TEST_F(ToolPages, ACheckedRulerGivesAPlotGridVerticalLinesAndUncheckedTakesThemAway) {
    SetUpWindows();
    grid->MatchGridToListType(lt_KW_plot_list, grid_kw_plot, nullptr);
    // Going on, off and on again shows that the lines are removed as well as added, and that
    // removing them does not prevent their return.
    for (bool ruler : {true, false, true}) {
        SetMenuItemChecked(46, ruler);
        // List type and grid kind are the same in each round, so without forgetting the last fit
        // the second and third rounds would be skipped and the new check mark ignored.
        list->last_menu_fit = TMenuFittingRec{};
        list->FitMenuToListType(*data, TNotifyEvent(), grid);
        EXPECT_TRUE(OfferedCommands().Contains(TMenuTags(46)));
        EXPECT_EQ(grid->Options().Contains(goVertLine), ruler) << ruler;
        EXPECT_EQ(Item(46).Checked(), ruler);
    }
}

TEST_F(ToolPages, TheToolbarShowsOnlyWithDataAndItsMenuCheck) {
    // Item 81 governs the toolbar and item 80 the status bar. The controls are passed in directly,
    // so this test needs no registered windows.
    Item(81).SetChecked(true);
    Item(80).SetChecked(true);
    ShowToolbarAndStatusBar(*data, toolbar, status_bar);
    EXPECT_FALSE(toolbar->Visible()) << "no data yet";
    // Both conditions are now met. Before this the menu check alone was not enough, and below,
    // data without the check is not enough either.
    list->SetHasData(true);
    ShowToolbarAndStatusBar(*data, toolbar, status_bar);
    EXPECT_TRUE(toolbar->Visible());
    EXPECT_EQ(HelpContextOf(*toolbar), 1300);
    Item(81).SetChecked(false);
    ShowToolbarAndStatusBar(*data, toolbar, status_bar);
    EXPECT_FALSE(toolbar->Visible());
    // No toolbar: the status bar is still handled.
    Item(80).SetChecked(false);
    ShowToolbarAndStatusBar(*data, nullptr, status_bar);
    EXPECT_FALSE(status_bar->Visible());
}

TEST_F(ToolPages, TheStatusBarStaysAlongTheBottomWithItsModeButtons) {
    Item(80).SetChecked(true);
    form->show();
    ShowToolbarAndStatusBar(*data, nullptr, status_bar);
    EXPECT_EQ(HelpContextOf(*status_bar), 4380);
    EXPECT_EQ(AlignOf(*status_bar), alBottom);
    for (int height : {400, 250}) {
        form->resize(500, height);
        // Checked at two heights because the bar has to move with the form: its lower edge must
        // meet the bottom of the client area after each resize.
        EXPECT_EQ(status_bar->Top() + status_bar->Height(), form->ClientWidget()->height()) << height;
        EXPECT_EQ(status_bar->Width(), form->ClientWidget()->width());
    }
    auto& panels = status_bar->Panels();
    EXPECT_EQ(panels[tusp_typein_button].Text, u"T");
    EXPECT_EQ(panels[tusp_set_button].Text, u"S");

    struct Case {
        bool has_data;
        bool typing_in_checked;
        bool setting_checked;
        TAdvOfficeStatusPanelAppearanceStyle type_in, set;
    };
    // A button is dark only with data present and its own item checked. The first case has item
    // 176 checked but no data, so both stay light; the last two darken one button each.
    for (const Case c :
         {Case{false, true, false, psLight, psLight}, Case{true, false, false, psLight, psLight},
          Case{true, true, false, psDark, psLight}, Case{true, false, true, psLight, psDark}}) {
        list->SetHasData(c.has_data);
        SetMenuItemChecked(176, c.typing_in_checked);
        SetMenuItemChecked(177, c.setting_checked);
        ShowToolbarAndStatusBar(*data, nullptr, status_bar);
        EXPECT_EQ(panels[tusp_typein_button].AppearanceStyle, c.type_in) << c.has_data << c.typing_in_checked;
        EXPECT_EQ(panels[tusp_set_button].AppearanceStyle, c.set) << c.has_data << c.setting_checked;
    }
}

class ToolListLoading : public ToolPages {
protected:
    // The load tests read their messages from the progress object's parameters, so progress is
    // started for each of them.
    void SetUp() override {
        ToolPages::SetUp();
        StartKvaneMinimalProgress();
    }
    // Writes one word to a line, word0 up to word(words - 1), each ending in CR LF. The words all
    // differ, so the loaded count can be compared with the argument. The stream closes on return,
    // before the caller uses the file.
    UnicodeString WriteStopFile(int words) {
        const std::string path = TempFolder() + "/stop_words.txt";
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < words; ++i)
            out << "word" << i << "\r\n";
        return Utf8ToUtf16(path);
    }
    void TearDown() override {
        // Clears the loaded words before the base class puts the saved flags back. The stop
        // request is reset too, or it would cancel loads in later tests.
        ClearOne(current_tool_var, as_stop);
        global_panic_state = panic_no_panic;
        ToolPages::TearDown();
    }
};

TEST_F(ToolListLoading, AValidStopListLoadsAndSaysSo) {
    ASSERT_TRUE(SetLemmaMatchStopFilename(current_tool_var, as_stop, WriteStopFile(20).c_str()));
    test_support::LogCapture log("stop_list_log.txt");
    EXPECT_TRUE(list->LoadLemmaMatchStopList(as_stop));
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_stop], 1);
    EXPECT_EQ(StopListWordsCount(current_tool_var), 20);
    EXPECT_EQ(FixedText(Global_ProgressClass()->Params().mensagem_longa), u"list is loaded");
    EXPECT_TRUE(log.Holds("list is loaded")) << log.Text();
    EXPECT_EQ(Screen.Cursor(), crDefault);
}

TEST_F(ToolListLoading, AnEmptyNameLoadsNothing) {
    SetLemmaMatchStopFilename(current_tool_var, as_stop, u"");
    ASSERT_EQ(FixedText(GetLemmaMatchStopFilename(current_tool_var, as_stop)), u"");
    // Set to 1 beforehand, so that the 0 expected below proves the failed load cleared the flag
    // and did not merely leave it alone.
    Global_stopLemmaMatchLoaded[as_stop] = 1;
    test_support::LogCapture log("stop_list_empty_log.txt");
    EXPECT_FALSE(list->LoadLemmaMatchStopList(as_stop));
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_stop], 0);
    EXPECT_EQ(FixedText(Global_ProgressClass()->Params().mensagem_longa), u"list is not loaded");
    EXPECT_TRUE(log.Holds("list is not loaded")) << log.Text();
}

TEST_F(ToolListLoading, AStopRequestWhileLoadingCancelsTheLoad) {
    // The file is long so that loading reaches a progress report, where the stop request is
    // noticed; a very short list could be finished before that.
    ASSERT_TRUE(SetLemmaMatchStopFilename(current_tool_var, as_stop, WriteStopFile(3000).c_str()));
    global_panic_state = panic_stop;
    list->LoadLemmaMatchStopList(as_stop);
    // The load stops at its first progress report.
    EXPECT_LT(StopListWordsCount(current_tool_var), 3000);
}

TEST_F(ToolListLoading, SettingUpClearsAListLoadedButNoLongerWanted) {
    ASSERT_TRUE(SetLemmaMatchStopFilename(current_tool_var, as_stop, WriteStopFile(5).c_str()));
    ASSERT_TRUE(list->LoadLemmaMatchStopList(as_stop));
    // The list stays loaded at this point. Only the next set-up compares what is loaded with what
    // is wanted and drops both the flag and the words.
    SetLemmaMatchStopWanted(current_tool_var, as_stop, false);
    SetUpWindows();
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_stop], 0);
    EXPECT_EQ(StopListWordsCount(current_tool_var), 0);
    // Wanted again, it is loaded at set-up.
    SetLemmaMatchStopWanted(current_tool_var, as_stop, true);
    SetUpWindows();
    EXPECT_EQ(Global_stopLemmaMatchLoaded[as_stop], 1);
    EXPECT_EQ(StopListWordsCount(current_tool_var), 5);
}

} // namespace
} // namespace kn
