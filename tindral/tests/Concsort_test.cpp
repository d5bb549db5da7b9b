// The zudedevance sort dialog over settings of the test's own.
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "suite/Tool_image_basics.h"
#include "suite/Tool_imagelists.h"
#include "tindral/Concsort.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kn {
namespace {

// The form works through pointers on conc and sort, and a choice in its lists, boxes and tabs
// reaches them at once. The tests can therefore read results there without pressing OK. Both must
// outlive the form, which TearDown destroys first.
class ConcSortTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        // 1 means ascending. Left at zero, all three levels would start as descending.
        sort.ascending_orders[0] = sort.ascending_orders[1] = sort.ascending_orders[2] = 1;
        form = std::make_unique<TConcSortForm>(nullptr);
        form->PConc_settings = &conc;
        form->PSortSettings = &sort;
        // While this is held, message boxes take queued answers and are kept in its transcript. A
        // test that wants a real modal loop must let it go first.
        boxes.emplace();
    }
    void TearDown() override {
        boxes.reset();
        form.reset();
        MenuRecordFixture::TearDown();
    }
    static std::int32_t Picture(std::int32_t number) {
        // Turns a picture's number into its index in the image list, which is what a button's
        // ImageIndex holds.
        return Tool_imagelists::ImageListMainNum(number, Tool_image_basics::GlobalImageHeight);
    }
    // The user's OK: whether the dialog accepted.
    bool PressOK() {
        // Clears the result of an earlier press, which would otherwise count as acceptance of this
        // one.
        form->SetModalResult(mrNone);
        form->ButtonOK->Click();
        return form->ModalResult() == mrOk;
    }

    TConcSettingsRec32 conc{};
    TSortSettings sort{};
    std::unique_ptr<TConcSortForm> form;
    std::optional<MessageBoxTestMode> boxes;
};

TEST_F(ConcSortTest, AFreshDialogSortsOnR1ThenL1ThenL1WithOnlyTheMainLevel) {
    form->FormShow(form.get());
    // 6 is cs_right1 and 4 is cs_left1.
    EXPECT_EQ(conc.TrebleSort, (Ttreble_sort{6, 4, 4}));
    EXPECT_EQ(sort.SortLevelsAvailable, 0);
    // The first flag is 0 although the main sort applies: the flags follow the check boxes on the
    // tabs of the second and third levels.
    EXPECT_EQ(conc.sort_features.enabled, (TSortWanted{0, 0, 0}));
    EXPECT_EQ(conc.sort_features.ascending, (TSortWanted{1, 1, 1}));
    EXPECT_FALSE(form->StatusBar1->Caption().empty());
}

TEST_F(ConcSortTest, TheTabChecksSwitchLevelsOnAndTheLaterOneWins) {
    // The levels value is the index of the last level ticked, not a count. With only the third tab
    // ticked it is 2, while the enabled flags still show the second as off.
    struct Case {
        bool second;
        bool third;
        std::uint8_t levels;
        TSortWanted enabled;
    } const cases[] = {
        {false, true, 2, {0, 0, 1}},
        {true, false, 1, {0, 1, 0}},
        {true, true, 2, {0, 1, 1}},
        {false, false, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each tab is set to the opposite of what the row wants and then clicked. The click ends
        // at the wanted state whatever the row before left, and the settings change by way of the
        // click.
        form->PageControl1->SetTabChecked(1, !c.second);
        form->PageControl1->SetTabChecked(2, !c.third);
        form->PageControl1->ClickTabCheckBox(1);
        form->PageControl1->ClickTabCheckBox(2);
        EXPECT_EQ(sort.SortLevelsAvailable, c.levels) << c.second << c.third;
        EXPECT_EQ(conc.sort_features.enabled, c.enabled) << c.second << c.third;
    }
}

TEST_F(ConcSortTest, KeysAndCaseComeFromTheListsAndBoxes) {
    // Set before FormShow, so the showing has to carry the flag into the second box and leave it
    // standing in the settings.
    conc.sort_features.case_sensitive = {0, 1, 0};
    form->FormShow(form.get());
    EXPECT_TRUE(form->CaseSensitiveBoxes[1]->Checked());
    EXPECT_EQ(conc.sort_features.case_sensitive, (TSortWanted{0, 1, 0}));
    form->SortLists[1]->SetItemIndex(cs_filename);
    form->CaseSensitiveBoxes[2]->SetChecked(true);
    // Only the second key was chosen here; the first and third keep their defaults.
    EXPECT_EQ(conc.TrebleSort, (Ttreble_sort{cs_right1, cs_filename, cs_left1}));
    EXPECT_EQ(conc.sort_features.case_sensitive, (TSortWanted{0, 1, 1}));
}

TEST_F(ConcSortTest, SortingOnTheContextWordNeedsOneOnAnActiveLevelOnly) {
    form->SortLists[1]->SetItemIndex(cs_context_word_position);
    EXPECT_TRUE(PressOK()) << "level 2 is off";
    EXPECT_TRUE(boxes->Transcript().empty());

    // Only the third tab is ticked, but that raises SortLevelsAvailable to 2, and the check for a
    // context word then takes in the second level as well.
    form->PageControl1->ClickTabCheckBox(2);
    // The answer must be waiting before OK is pressed, since the message box comes up inside the
    // click.
    boxes->QueueAnswer(mrOk);
    EXPECT_FALSE(PressOK()) << "Sort 3 on makes level 2 active too";
    ASSERT_EQ(boxes->Transcript().size(), 1u);
    EXPECT_NE(boxes->Transcript()[0].Text.find(u"context word"), UnicodeString::npos);

    // One character is enough to count as a context word.
    conc.zudedevance_context_word[0] = u'x';
    EXPECT_TRUE(PressOK());
}

TEST_F(ConcSortTest, TheThirdDirectionButtonFlipsOnlyTheThirdLevelAtEveryShowing) {
    // The form is shown three times because a handler added again at each showing would flip the
    // order twice on the second showing and leave it as it was.
    for (int showing = 1; showing <= 3; ++showing) {
        form->FormShow(form.get());
        const std::uint8_t before = sort.ascending_orders[2];
        form->DirectionButtons[2]->Click();
        EXPECT_EQ(sort.ascending_orders[0], 1) << showing;
        EXPECT_EQ(sort.ascending_orders[1], 1) << showing;
        EXPECT_NE(sort.ascending_orders[2], before) << showing;
        EXPECT_EQ(conc.sort_features.ascending[2], sort.ascending_orders[2]) << showing;
        // Picture 332 stands for ascending and 333 for descending.
        EXPECT_EQ(form->DirectionButtons[2]->ImageIndex(), Picture(sort.ascending_orders[2] ? 332 : 333))
            << showing;
        EXPECT_EQ(form->DirectionButtons[0]->ImageIndex(), Picture(332)) << showing;
    }
    // If both numbers gave the same index, the picture checks above would pass whatever the
    // direction.
    EXPECT_NE(Picture(332), Picture(333));
}

TEST_F(ConcSortTest, ShowingPicturesEachLevelsDirection) {
    sort.ascending_orders[1] = 0;
    form->FormShow(form.get());
    EXPECT_EQ(form->DirectionButtons[0]->ImageIndex(), Picture(332));
    EXPECT_EQ(form->DirectionButtons[1]->ImageIndex(), Picture(333));
    EXPECT_EQ(conc.sort_features.ascending, (TSortWanted{1, 0, 1}));
    // The button says the direction in words and what a click does.
    EXPECT_EQ(form->DirectionButtons[0]->Caption(), u"ascending");
    EXPECT_EQ(form->DirectionButtons[1]->Caption(), u"descending");
    for (TButton* button : form->DirectionButtons) {
        EXPECT_TRUE(button->ShowHint());
        // The hint is checked only for the part that tells what a click does, so the rest of its
        // wording may change.
        EXPECT_NE(button->Hint().find(u"click to reverse"), UnicodeString::npos);
    }
}

TEST_F(ConcSortTest, ShownAsTheProgramShowsItTheDialogLooksFinished) {
    // The program has its pictures loaded before it makes the dialog.
    LoadupAllTheImageLists();
    // The fixture's form was made before the pictures were loaded, so a new one takes its place.
    // It starts without settings and needs both pointers again before FormShow.
    form = std::make_unique<TConcSortForm>(nullptr);
    form->PConc_settings = &conc;
    form->PSortSettings = &sort;
    form->show();
    form->FormShow(form.get());
    const std::vector<std::string> faults = test_support::LayoutFaults(form.get());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_TRUE(test_support::SaveWindowPicture(form.get(), KN_TINDRAL_SHOTS "/zudedevance-sort.png"));
    // The later sorts say beside their list that the tab's tick box turns
    // them on.
    for (int level = 1; level <= 2; ++level) {
        // Each page is made the active one before it is checked, as a note on a page that is not
        // showing does not count as visible.
        form->PageControl1->SetActivePageIndex(level);
        const std::vector<std::string> page_faults = test_support::LayoutFaults(form.get());
        EXPECT_TRUE(page_faults.empty()) << ::testing::PrintToString(page_faults);
        // The label names count levels from 1, so level 1 has LabelTabTick2.
        auto* note = form->findChild<TLabel*>(QStringLiteral("LabelTabTick%1").arg(level + 1));
        ASSERT_NE(note, nullptr) << level;
        EXPECT_TRUE(note->isVisibleTo(form.get())) << level;
        EXPECT_NE(note->Caption().find(u"tick"), UnicodeString::npos) << level;
        EXPECT_TRUE(test_support::SaveWindowPicture(
            form.get(),
            (KN_TINDRAL_SHOTS "/zudedevance-sort-" + std::to_string(level + 1) + ".png").c_str()));
    }
    form->hide();
}

TEST_F(ConcSortTest, ReturnPressesOKWhereverTheFocusIsAndLeavesTheOrderAsShown) {
    // Shown as the program shows it, answered at the keyboard.
    boxes.reset();
    // Each target is a function so that the inner Qt control is looked up when the key is about to
    // be pressed.
    const std::function<QWidget*()> targets[] = {
        [&] { return form->DirectionButtons[0]->findChild<QPushButton*>(); },
        [&] { return form->SortLists[0]->findChild<QListWidget*>(); },
        [&] { return form->CaseSensitiveBoxes[0]->findChild<QCheckBox*>(); },
    };
    for (const auto& target : targets) {
        // ShowModal does not return until the dialog closes, so the key press is queued
        // beforehand. The zero timer fires once the dialog's loop runs.
        QTimer::singleShot(0, form.get(), [&] {
            QWidget* control = target();
            ASSERT_NE(control, nullptr);
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Return);
        });
        // A dialog that Return does not close is closed after a while.
        QTimer::singleShot(10000, form.get(), [&] { form->SetModalResult(mrCancel); });
        EXPECT_EQ(form->ShowModal(), mrOk);
        // Return on the direction button must press OK and not that button: a click there would
        // turn the order to 0 and the caption to descending.
        EXPECT_EQ(sort.ascending_orders[0], 1);
        EXPECT_EQ(form->DirectionButtons[0]->Caption(), u"ascending");
    }
}

TEST_F(ConcSortTest, AnActiveLevelOnTheHighlightedCollocateIsReported) {
    form->SortLists[2]->SetItemIndex(cs_highlighted_collocate);
    EXPECT_TRUE(PressOK());
    // The choice on the third list does not count until its tab is ticked, and OK works the flag
    // out again at each press.
    EXPECT_FALSE(form->highlighted_collocate_in_sort) << "level 3 is off";
    form->PageControl1->ClickTabCheckBox(2);
    EXPECT_TRUE(PressOK());
    EXPECT_TRUE(form->highlighted_collocate_in_sort);
}

TEST_F(ConcSortTest, TheProcessDialogAnswersOKOrCancelAndLeavesTheChoiceInTheSettings) {
    TConcSettingsRec32 settings{};
    TSortSettings sorting{};
    // Starts as true, so the false after Cancel shows that the call writes the flag even when the
    // user backs out.
    bool highlighted = true;
    boxes->QueueAnswer(mrCancel);
    EXPECT_FALSE(ChooseZudedevanceSort(settings, sorting, highlighted));
    EXPECT_FALSE(highlighted);
    // The choice is made on the form the process shares, between the two calls. The second call
    // must take it from there into the settings and the flag.
    ConcSortForm().SortLists[0]->SetItemIndex(cs_highlighted_collocate);
    boxes->QueueAnswer(mrOk);
    EXPECT_TRUE(ChooseZudedevanceSort(settings, sorting, highlighted));
    EXPECT_TRUE(highlighted);
    EXPECT_EQ(settings.TrebleSort[0], cs_highlighted_collocate);
    ASSERT_EQ(boxes->Transcript().size(), 2u);
    EXPECT_EQ(boxes->Transcript()[0].Title, u"Zudedevance Sort");
    // The shared form outlives this test, so its first key goes back to R1 for the tests that
    // follow.
    ConcSortForm().SortLists[0]->SetItemIndex(cs_right1);
}

} // namespace
} // namespace kn
