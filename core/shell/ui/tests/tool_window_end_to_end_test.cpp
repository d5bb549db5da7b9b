// A tool window of three pages as a new user meets it: a word list in the
// result grid of the first page, the menu fitted to it, then a word sought
// and replaced row by row through the search window's buttons.
#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef_timing.h"
#include "platform/ui/message_box.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

// Words the user can change: each data row shows its word in every column.
class TWordRows : public test_support::TGridTestList {
public:
    // The base is built before the member, so size() still sees the parameter full and the move
    // comes afterwards. The count is handed over once, so tests should change words in place and
    // not add or remove any.
    explicit TWordRows(std::vector<UnicodeString> words)
        : TGridTestList(lt_word_list, grid_freq_order, static_cast<int32_t>(words.size())),
          words(std::move(words)) {}
    // Calls TKNSister's version directly, past the one of TGridTestList, and then puts the word
    // in. Rows count from 0 here, so row 0 is the first word; a row outside the list keeps what
    // the base returned.
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        TGrid_data_rec d = TKNSister::DrawgridDataRec(column, row, kind);
        if (row >= 0 && row < static_cast<int32_t>(words.size())) {
            d.data_type = ddt_string;
            d.word_details[dgso_main] = words[static_cast<size_t>(row)];
        }
        return d;
    }
    // Shared by both sides of the test: the grid draws from it and the replace callback writes to
    // it.
    std::vector<UnicodeString> words;
};

class ToolWindowEndToEnd : public test_support::MenuRecordFixture {
protected:
    // The globals changed here or by the dialog are saved first, so that they can be put back
    // whatever the test does to them.
    void SetUp() override {
        MenuRecordFixture::SetUp();
        current_tool_var = tt_devodore;
        saved_busy_ = Global_Busy_Dont_Show_Data;
        Global_Busy_Dont_Show_Data = false;
        saved_confirm_ = autosearch_confirm;
        boxes = std::make_unique<MessageBoxTestMode>();
    }
    // Undoes the set-up in reverse, starting with the global list of windows, which would
    // otherwise carry this test's windows into the next.
    void TearDown() override {
        Global_ToolWindows()->Clear();
        boxes.reset();
        autosearch_confirm = saved_confirm_;
        Global_Busy_Dont_Show_Data = saved_busy_;
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<MessageBoxTestMode> boxes;

private:
    bool saved_busy_ = false;
    bool saved_confirm_ = true;
};

TEST_F(ToolWindowEndToEnd, AWordListIsShownFittedSearchedAndReplacedRowByRow) {
    TDataModuleKorvane data;
    TForm form(nullptr);
    form.resize(600, 400);
    auto* pager = new TAdvOfficePager(&form);
    pager->SetParent(&form);
    std::vector<TAdvOfficePage*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(new TAdvOfficePage(&form));
        pages.back()->SetParent(pager);
        pager->AddAdvPage(pages.back());
    }
    auto* grid = new TKN_Grid(&form);
    grid->SetParent(pages[0]);
    auto* notes = new TMemo(&form);
    notes->SetParent(pages[1]);
    auto* text = new TRichEdit(&form);
    text->SetParent(pages[2]);

    TOneToolWindowList& windows = *Global_ToolWindows();
    TToolWindowsSetup setup;
    setup.main_form = &form;
    setup.pager = pager;
    setup.data = &data;
    windows.SetUpToolWindows(setup);
    // Three pages give four entries: the pages are 1 to 3, so the grid is window 1 and the rich
    // text window 3.
    ASSERT_EQ(windows.Count(), 4);
    EXPECT_EQ(windows.Items(3)->data.datatype, tw_Richedit);

    TWordRows list({u"the", u"dog", u"barks", u"a dog", u"cat"});
    windows.SetListOfWindow(1, &list);
    windows.Items(1)->data.KindOfDisplay = grid_freq_order;
    ASSERT_EQ(windows.SetCurrentGridToTab(1), tw_grid);
    EXPECT_EQ(grid->CurrentKNList(), &list);
    EXPECT_EQ(grid->RowCount(), 6) << "the heading and five words";
    windows.SetHasData(true);
    pager->SetVisible(true);
    form.show();

    // The list of windows is global, so an emptied record keeps the result from depending on a fit
    // remembered from earlier.
    windows.last_menu_fit = TMenuFittingRec{};
    windows.FitMenuToListType(data, TNotifyEvent(), grid);
    // Tag 42 is "Clusters" in the Compute menu.
    EXPECT_FALSE(data.FindMainMenuItem(42)->Visible()) << "no clusters for a word list";
    // Tag 66 is built as "Specific to this Tool"; fitting the menu gives it the name of the tool
    // in use.
    EXPECT_EQ(data.FindMainMenuItem(66)->Caption(), u"Voxtal Main Controller Settings");

    // Replace "dog" by "cat": yes at row 2, skip at row 4; the second pass
    // meets only the skipped one, which the user then leaves with Cancel.
    TSearchReplaceDlg dialog(nullptr);
    std::vector<int32_t> asked;
    dialog.Setup(
        true,
        [&](void*, int32_t, int32_t row, const UnicodeString& replacement) {
            // The grid's row 0 is the heading, so grid row 2 is words[1], the "dog" to be
            // replaced.
            list.words[static_cast<size_t>(row - 1)] = replacement;
        },
        nullptr, nullptr, nullptr,
        [&](void*, int32_t, const TSearchFound_Rec&, const UnicodeString&, int32_t, int32_t row, int32_t) {
            asked.push_back(row);
            // The button is pressed from the event loop, after this callback has returned, as a
            // user would do it. The number of the question is copied into the lambda, because
            // asked may have grown by the time it runs.
            QTimer::singleShot(0, [&, n = asked.size()] {
                if (n == 1)
                    dialog.ButtonYes->Click();
                else if (n == 2)
                    dialog.ButtonSkip->Click();
                else
                    dialog.ButtonCancel->Click();
            });
        },
        grid);
    dialog.Show();
    dialog.AdvOfficeCheckBoxConfirm->SetChecked(true);
    dialog.ElComboBoxSearch->SetText(u"dog");
    dialog.ElComboBoxReplace->SetText(u"cat");
    // The questions are all answered before this returns, so the results can be checked straight
    // after it.
    dialog.ButtonOK->Click();
    // Row 2 is asked once and changed; row 4 is skipped, met again on the second pass and
    // cancelled there. The "cat" put into row 2 no longer matches and is not asked about again.
    EXPECT_EQ(asked, (std::vector<int32_t>{2, 4, 4}));
    // "a dog" is unchanged, since neither Skip nor Cancel writes anything.
    EXPECT_EQ(list.words, (std::vector<UnicodeString>{u"the", u"cat", u"barks", u"a dog", u"cat"}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.ButtonOK->Enabled());
    EXPECT_TRUE(boxes->Transcript().empty());
}

} // namespace
} // namespace kn
