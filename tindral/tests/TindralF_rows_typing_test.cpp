// The toolbar's typing box and type-mode choice, the single click on a
// zudedevance line and the plot position under the mouse, on a zudedevance
// of "love" made over the samples.
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kn {
namespace {

class TindralTypingTest : public test_support::TindralWindowFixture {
protected:
    TindralTypingTest() : TindralWindowFixture("tindral_typing") {}

    void MakeZudedevance() {
        ChooseSamples();
        StartZudedevanceOf(u"love");
    }
    // Enter as the user presses it in the typing box.
    void PressEnter() {
        // The key goes to the line edit inside the box. sendEvent delivers it at once, so its
        // effects are visible when this returns.
        auto* line = form_->EditTyping->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(line, &press);
    }
    // A click with the left button in the middle of a cell of the grid.
    static void ClickCell(TKN_Grid& grid, int column, int row) {
        // The middle keeps the point away from the borders between cells.
        const TRect cell = grid.CellRect(column, row);
        const int x = (cell.Left + cell.Right) / 2;
        const int y = (cell.Top + cell.Bottom) / 2;
        grid.MouseDownAt(mbLeft, 0, x, y);
        grid.MouseUpAt(mbLeft, 0, x, y);
    }
    // An item chosen as the user chooses it.
    static void Choose(TAdvComboBox& box, int index) {
        auto* combo = box.findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    UnicodeString StatusTexts() const {
        UnicodeString all;
        // Joined so that a test can look for a text without knowing its panel; the bar keeps
        // neighbouring texts apart.
        for (const auto& panel : form_->AdvOfficeStatusBar1->Panels())
            all += panel.Text + u"|";
        return all;
    }
};

TEST_F(TindralTypingTest, EnterInTheTypingBoxClosesTheToolbarUnlessItIsWantedShown) {
    const struct {
        bool toolbar_checked;
        const char16_t* typed;
        bool closes;
    } cases[] = {
        {false, u"lo", true}, {true, u"lo", false}, {false, u"", false}, // nothing typed
    };
    MakeZudedevance();
    for (const auto& c : cases) {
        // Shown again on each turn, because a case that closes the toolbar leaves it hidden for
        // the next.
        form_->ContainBoxMainTop->SetVisible(true);
        SetMenuItemChecked(81, c.toolbar_checked);
        form_->EditTyping->SetText(c.typed);
        PressEnter();
        EXPECT_EQ(form_->ContainBoxMainTop->Visible(), !c.closes) << c.toolbar_checked;
        // Closing also empties the typing box; otherwise the typed text stays.
        EXPECT_EQ(form_->EditTyping->Text(), c.closes ? UnicodeString() : UnicodeString(c.typed));
    }
}

TEST_F(TindralTypingTest, EnterWithoutDataLeavesTheToolbar) {
    form_->Show();
    form_->ContainBoxMainTop->SetVisible(true);
    SetMenuItemChecked(81, false);
    // The same text and unchecked item close the toolbar when there is a zudedevance, so here the
    // lack of data makes the difference.
    form_->EditTyping->SetText(u"lo");
    PressEnter();
    EXPECT_TRUE(form_->ContainBoxMainTop->Visible());
}

TEST_F(TindralTypingTest, TheTypeModeChoiceSetsTheGridsModeAndFollowsASwitchElsewhere) {
    MakeZudedevance();
    // A mode's value serves as its index in the box and as its offset from menu item 176, so the
    // order of the choices and of the menu items must follow the enumeration.
    for (const TKeyPressMode mode : {setting_categories, editing_data, typing_in}) {
        Choose(*form_->AdvOfficeComboBoxTypeMode, mode);
        EXPECT_EQ(GetKeypressMode(tt_tindral), mode);
        EXPECT_TRUE(GetMenuItemChecked(176 + mode)) << mode;
    }
    form_->SwitchTypingMode(nullptr, editing_data);
    EXPECT_EQ(form_->AdvOfficeComboBoxTypeMode->ItemIndex(), editing_data);
}

TEST_F(TindralTypingTest, ASingleClickOnALineWaitsForASecondClickOnlyInTheLineColumn) {
    MakeZudedevance();
    TKN_Grid& grid = *form_->KNGridZudedevance;
    EXPECT_EQ(form_->SingleClickWait.interval(), 100);
    // Column 2 of the first line: a click outside the line column starts no wait.
    ClickCell(grid, 2, 1);
    EXPECT_FALSE(form_->SingleClickWait.isActive());
    form_->GridZudedevanceClickCell(&grid, 1, 0); // the heading
    EXPECT_FALSE(form_->SingleClickWait.isActive());
    ClickCell(grid, 1, 1);
    EXPECT_TRUE(form_->SingleClickWait.isActive());
    // The second click of a double-click ends the wait.
    form_->DDblClickCell(&grid, 1, 1);
    EXPECT_FALSE(form_->SingleClickWait.isActive());
}

TEST_F(TindralTypingTest, ThePlotPositionUnderTheMouseNamesTheNearestHitAndItsContext) {
    MakeZudedevance();
    T_WholeTindralHolder& holder = *form_->Holder();
    // Must be set before ComputePlot, since the contexts are kept while the plot is computed;
    // without them the search for a row below would run off the end.
    holder.plot_settings.include_context_strings_in_compute = 1;
    ASSERT_TRUE(holder.ComputePlot());
    auto* plot = dynamic_cast<TConcPlotList*>(form_->HoldersListFor(lt_zudedevance_plot_list));
    ASSERT_NE(plot, nullptr);
    // The first row with a hit whose context was kept.
    std::int32_t row = 0;
    // The order of the conditions matters: GetAPlot(0) may be asked only of a list that exists and
    // has a point.
    while (row < plot->Count() &&
           (plot->PlotDataListOfRow(row) == nullptr || plot->PlotDataListOfRow(row)->Count() == 0 ||
            plot->PlotDataListOfRow(row)->GetAPlot(0).context_string.empty()))
        ++row;
    ASSERT_LT(row, plot->Count());
    const TGeneralPlotDataList& points = *plot->PlotDataListOfRow(row);
    const TV2GeneralPlotDataRec hit = points.GetAPlot(0);
    const std::int32_t words = plot->CPlotDatum(row)->data.words_in_file;
    ASSERT_GT(words, 0);
    const TRect cell{0, 0, 1000, 20};
    // Scales the word position to a cell 1000 pixels wide: word 250 of 500 lies at pixel 500. The
    // product is formed in 64 bits because it passes the 32-bit range for positions above about
    // two million. The division rounds down, so the pixel can fall slightly left of the hit.
    const auto pixel = static_cast<std::int32_t>(std::int64_t{hit.position} * 1000 / words);
    form_->ShowPlotPositionInfo(row, pixel, cell);
    // Rows and hits are shown counted from 1, hence row + 1 and hit 1 for point 0.
    const UnicodeString expected = Format(u"Row %d, hit 1/%d (word %0.n), context: ",
                                          {row + 1, points.Count(), static_cast<double>(hit.position)}) +
                                   u"\"" + hit.context_string + u"\"";
    EXPECT_NE(StatusTexts().find(expected), UnicodeString::npos) << Utf16ToUtf8(StatusTexts());
}

} // namespace
} // namespace kn
