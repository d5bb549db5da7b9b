// The plot settings dialog: numbering, sets made by dropping, the buttons,
// and what OK hands back.
#include "core/shell/ui/tests/menu_test_support.h"
#include "tindral/ConcPlotDlg.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

using Kind = TConcPlottingDlg::TPlotKind;

std::vector<UnicodeString> Names(int count, const char16_t* stem) {
    std::vector<UnicodeString> names;
    for (int i = 0; i < count; ++i)
        names.push_back(stem + IntToStr(i + 1) + u".txt");
    return names;
}

// A test fills the available lists, makes sets by the steps of a drag or by the buttons' methods,
// and reads them back as text through SetsOf or, after OK, as numbers in PlotOptions. Files and
// search words are two kinds, each with an available list and a sets list of its own.
class ConcPlotDlgTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        dlg_ = std::make_unique<TConcPlottingDlg>(nullptr);
    }
    void TearDown() override {
        dlg_.reset();
        MenuRecordFixture::TearDown();
    }
    void Fill(int files, int words) {
        dlg_->SetAvailable(TConcPlottingDlg::pk_files, Names(files, u"text"));
        dlg_->SetAvailable(TConcPlottingDlg::pk_searchwords, Names(words, u"word"));
    }
    // Selects exactly the items given (0-based) and drags them onto the
    // sets list of `onto`.
    bool DragAndDrop(Kind from, std::initializer_list<int> items, Kind onto) {
        TPlotSetListBox& available = *dlg_->Available[from];
        // The selection of an earlier drag would otherwise stay and be dropped along with the new
        // items.
        for (int i = 0; i < available.Items().Count(); ++i)
            available.SetSelected(i, false);
        for (const int i : items)
            available.SetSelected(i, true);
        dlg_->StartDrag(from);
        // The drop has to fall between StartDrag and EndDrag. Its answer is kept so that the drag
        // is ended whether or not the list took the drop.
        const bool taken = dlg_->Sets[onto]->DropFrom(dlg_->Available[from], 0, 0);
        dlg_->EndDrag();
        return taken;
    }
    std::vector<UnicodeString> SetsOf(Kind kind) const {
        std::vector<UnicodeString> sets;
        for (int i = 0; i < dlg_->Sets[kind]->Items().Count(); ++i)
            sets.push_back(dlg_->Sets[kind]->Items()[i]);
        return sets;
    }
    std::unique_ptr<TConcPlottingDlg> dlg_;
};

TEST(PlotAvailableItemText, PadsTheNumberToTheDigitsOfCountPlusOne) {
    // The width is the number of digits in count + 1, and the number shown is n + 1. With 9 items,
    // 10 has two digits, so item 0 reads 01; with 8, 9 has one digit and it reads 1; with 99, 100
    // has three and item 98 reads 099.
    struct Case {
        int n, count;
        const char16_t* text;
    } const cases[] = {
        {0, 9, u"01 a"}, {8, 9, u"09 a"},   {0, 12, u"01 a"},   {11, 12, u"12 a"},
        {0, 8, u"1 a"},  {0, 99, u"001 a"}, {98, 99, u"099 a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlotAvailableItemText(c.n, c.count, u"a"), c.text) << c.n << "/" << c.count;
    // The number is what stands before the first space, so a text that begins with a space, or has
    // none, gives an empty one.
    EXPECT_EQ(PlotAvailableItemNumber(u" 07 name"), u"");
    EXPECT_EQ(PlotAvailableItemNumber(u"07 name"), u"07");
    EXPECT_EQ(PlotAvailableItemNumber(u"nameonly"), u"");
}

TEST_F(ConcPlotDlgTest, DroppingASelectionMakesOneSetOnceAndMarksItsItems) {
    Fill(9, 2);
    EXPECT_EQ(dlg_->Available[TConcPlottingDlg::pk_files]->Items()[0], u"01 text1.txt");
    EXPECT_EQ(dlg_->Available[TConcPlottingDlg::pk_files]->Items()[8], u"09 text9.txt");
    dlg_->ClearSets(TConcPlottingDlg::pk_files);

    // Items 2, 3 and 4 are the files numbered 3 to 5, written as the run 3-5. The second, equal
    // drop is also taken but adds no second set.
    EXPECT_TRUE(DragAndDrop(TConcPlottingDlg::pk_files, {2, 3, 4}, TConcPlottingDlg::pk_files));
    EXPECT_TRUE(DragAndDrop(TConcPlottingDlg::pk_files, {2, 3, 4}, TConcPlottingDlg::pk_files));
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_files), std::vector<UnicodeString>{u"3-5"});
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(dlg_->Marked(TConcPlottingDlg::pk_files, i), i >= 2 && i <= 4) << i;

    // OK needs a set of each kind, so the search words must have theirs before the click.
    dlg_->IntoSeparateSets(TConcPlottingDlg::pk_searchwords);
    dlg_->ButtonOKClick(nullptr);
    ASSERT_EQ(dlg_->ModalResult(), mrOk);
    // The numbers handed back count from 0 again: the text 3-5 becomes 2, 3, 4, and two separate
    // words become the sets 0 and 1.
    EXPECT_EQ(dlg_->PlotOptions.FileNumberSets, (TArray_of_Array_Of_integer{{2, 3, 4}}));
    EXPECT_EQ(dlg_->PlotOptions.SearchWordNumberSets, (TArray_of_Array_Of_integer{{0}, {1}}));
}

TEST_F(ConcPlotDlgTest, RunsAndGapsOfTwelveFilesReadBackAsTheSameNumbers) {
    Fill(12, 1);
    dlg_->ClearSets(TConcPlottingDlg::pk_files);
    // Items 1 to 3 make the run 2-4, and item 6 stands alone as 7. Items 10 and 11 are neighbours
    // too, but a run of two is written with a comma, 11,12. The set texts carry no leading zeros,
    // though the available list of twelve files does.
    DragAndDrop(TConcPlottingDlg::pk_files, {1, 2, 3, 6}, TConcPlottingDlg::pk_files);
    DragAndDrop(TConcPlottingDlg::pk_files, {10, 11}, TConcPlottingDlg::pk_files);
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_files), (std::vector<UnicodeString>{u"2-4,7", u"11,12"}));
    dlg_->AllIntoOneSet(TConcPlottingDlg::pk_searchwords);
    dlg_->ButtonOKClick(nullptr);
    EXPECT_EQ(dlg_->PlotOptions.FileNumberSets, (TArray_of_Array_Of_integer{{1, 2, 3, 6}, {10, 11}}));
}

TEST_F(ConcPlotDlgTest, ASetsListTakesDropsOnlyFromItsOwnAvailableList) {
    Fill(3, 3);
    dlg_->ClearSets(TConcPlottingDlg::pk_files);
    dlg_->ClearSets(TConcPlottingDlg::pk_searchwords);
    EXPECT_FALSE(DragAndDrop(TConcPlottingDlg::pk_searchwords, {0, 1}, TConcPlottingDlg::pk_files));
    EXPECT_TRUE(SetsOf(TConcPlottingDlg::pk_files).empty());
    // Nothing selected drags nothing.
    EXPECT_TRUE(DragAndDrop(TConcPlottingDlg::pk_files, {}, TConcPlottingDlg::pk_files));
    EXPECT_TRUE(SetsOf(TConcPlottingDlg::pk_files).empty());
}

TEST_F(ConcPlotDlgTest, TheButtonsMakeOneSetSeparateSetsOrNone) {
    Fill(4, 1);
    dlg_->AllIntoOneSet(TConcPlottingDlg::pk_files);
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_files), std::vector<UnicodeString>{u"1-4"});
    // The separate sets take the place of the one set 1-4 and are not added to it.
    dlg_->IntoSeparateSets(TConcPlottingDlg::pk_files);
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_files), (std::vector<UnicodeString>{u"1", u"2", u"3", u"4"}));
    EXPECT_TRUE(dlg_->Marked(TConcPlottingDlg::pk_files, 3));
    dlg_->ClearSets(TConcPlottingDlg::pk_files);
    EXPECT_TRUE(SetsOf(TConcPlottingDlg::pk_files).empty());
    // Clearing the sets also takes the marks off the available items.
    EXPECT_FALSE(dlg_->Marked(TConcPlottingDlg::pk_files, 0));
}

TEST_F(ConcPlotDlgTest, OKWithoutASetOfBothKindsStaysOpen) {
    Fill(2, 2);
    dlg_->IntoSeparateSets(TConcPlottingDlg::pk_files);
    dlg_->ClearSets(TConcPlottingDlg::pk_searchwords);
    dlg_->ButtonOKClick(nullptr);
    // The modal result stays 0, so the dialog is not closed, and options_selected stays false, so
    // a later showing has no accepted sets to rebuild.
    EXPECT_EQ(dlg_->ModalResult(), 0);
    EXPECT_FALSE(dlg_->options_selected);
}

TEST_F(ConcPlotDlgTest, ShowingAgainRebuildsTheSetsOfTheLastOKElseSeparateSets) {
    Fill(5, 2);
    // No OK has been given yet, so each of the five files gets a set of its own.
    dlg_->DoShowStuff(nullptr);
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_files).size(), 5u);

    dlg_->ClearSets(TConcPlottingDlg::pk_files);
    DragAndDrop(TConcPlottingDlg::pk_files, {0, 4}, TConcPlottingDlg::pk_files);
    dlg_->CheckBoxFilesFirst->SetChecked(true);
    dlg_->ButtonOKClick(nullptr);
    ASSERT_TRUE(dlg_->options_selected);
    EXPECT_TRUE(dlg_->PlotOptions.FilesFirst);

    // Both choices are undone without another OK, so what the next showing brings back can come
    // only from the options the last OK kept. Items 0 and 4 return as 1,5.
    dlg_->ClearSets(TConcPlottingDlg::pk_files);
    dlg_->CheckBoxFilesFirst->SetChecked(false);
    dlg_->DoShowStuff(nullptr);
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_files), std::vector<UnicodeString>{u"1,5"});
    EXPECT_TRUE(dlg_->Marked(TConcPlottingDlg::pk_files, 0));
    EXPECT_FALSE(dlg_->Marked(TConcPlottingDlg::pk_files, 1));
    EXPECT_TRUE(dlg_->Marked(TConcPlottingDlg::pk_files, 4));
    EXPECT_TRUE(dlg_->CheckBoxFilesFirst->Checked());
    // The search words were in two separate sets at that OK and come back as two.
    EXPECT_EQ(SetsOf(TConcPlottingDlg::pk_searchwords).size(), 2u);
}

} // namespace
} // namespace kn
