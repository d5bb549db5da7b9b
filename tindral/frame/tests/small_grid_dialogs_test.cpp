/*
 * Drives two small dialogs without a user: the chooser of the active Set column and the clipboard
 * format dialog. For the first, a word list is given two Set columns and the modal run is replaced
 * by a scripted answer, so the tests compare what was offered and which column became current. For
 * the second, settings are stored before the dialog is built, its check boxes are clicked, OK is
 * called directly, and the stored record is read back byte by byte.
 */
#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/work_derived.h"
#include "genpack3/headingsU.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/SetColumnActiveColChooserU.h"
#include "tindral/frame/SetColumnActiveColChooserU_logic.h"
#include "tindral/frame/clipboard_choose_formatF.h"
#include "tindral/frame/tests/frame_fixture.h"

#include <QCheckBox>
#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGridTestList;

// A word list whose own Set column is the heading at grid column 2, with a
// computed Set column added at grid column 5.
class TSetColumnsList : public TGridTestList {
public:
    TSetColumnsList() : TGridTestList(lt_word_list, grid_alph_order, 3) {
        // Pads the headings to seven with copies of heading 1, so that grid column 5 exists. Each
        // copy gets its own original column from the count at that moment: the one added as sixth,
        // when five are there, gets 105.
        while (GridHeadings()->Count() < 7) {
            TGrid_head32 extra;
            GridHeadings()->GetDatum(1, extra);
            extra.original_column = static_cast<std::int16_t>(100 + GridHeadings()->Count());
            GridHeadings()->AddOne(extra);
        }
        TGrid_head32 head;
        // GetDatum fills a local copy, so the changes count only once SetDatum puts it back at the
        // same place.
        GridHeadings()->GetDatum(5, head);
        head.extra_computed = 1;
        head.extra_column_type = tnc_extra_set;
        head.original_column = 50;
        GridHeadings()->SetDatum(5, head);
        GridHeadings()->SetAHeading(5, u"Set 2");
        GridHeadings()->SetAHeading(2, u"Set");
    }
    // Answers the original column number of the heading at grid column 2, which need not be 2
    // itself.
    std::int32_t PredefinedSetColumnNumber() override { return GridHeadings()->OriginalColumnNumber(2); }
};

// Plays the user: instead of waiting for input, RunModal notes the items on offer, selects the
// scripted choice and returns the scripted answer.
class TChoosingChooser : public TFormSetColActiveColChooser {
public:
    TChoosingChooser() : TFormSetColActiveColChooser(nullptr) {}
    int answer = mrOk;
    int choice = -1;
    // Grows with each run and is not emptied, so it equals one offer only after the first run that
    // has items.
    std::vector<UnicodeString> offered;

protected:
    int RunModal() override {
        for (int i = 0; i < RadioGroupColumns->Items().Count(); ++i)
            offered.push_back(RadioGroupColumns->Items()[i]);
        RadioGroupColumns->SetItemIndex(choice);
        return answer;
    }
};

class SmallGridDialogsTest : public FrameFixture {};

TEST_F(SmallGridDialogsTest, SetColumnsAreOfferedByTheirOneBasedGridColumns) {
    TSetColumnsList list;
    EXPECT_EQ(SetColumnAlternatives(list), (std::vector<UnicodeString>{u"3 (Set)", u"6 (Set 2)"}));
}

TEST_F(SmallGridDialogsTest, TheChosenSetColumnBecomesActiveOnlyOnOK) {
    TSetColumnsList list;
    TChoosingChooser chooser;
    // Without a list there are no columns, so nothing may be offered.
    chooser.SetTheAlternatives(nullptr);
    EXPECT_TRUE(chooser.offered.empty());

    chooser.choice = 0;
    chooser.SetTheAlternatives(&list);
    EXPECT_EQ(chooser.offered, (std::vector<UnicodeString>{u"3 (Set)", u"6 (Set 2)"}));
    // Three numberings meet here: the first item offered is item 0, its grid column counts from
    // zero as 2, and its label counts from one as "3 (Set)".
    EXPECT_EQ(list.ColumnSetnums().CurrentItem(), 0);
    EXPECT_EQ(list.GetCurrentSetColumnInfo().current_column, 2);

    // Offering the columns again recomputes them, which makes the last one
    // current; Cancel leaves it so.
    chooser.answer = mrCancel;
    chooser.SetTheAlternatives(&list);
    EXPECT_EQ(list.ColumnSetnums().CurrentItem(), 1);

    chooser.answer = mrOk;
    chooser.SetTheAlternatives(&list);
    EXPECT_EQ(list.ColumnSetnums().CurrentItem(), 0);
    EXPECT_EQ(list.GetCurrentSetColumnInfo().current_column, 2);
}

TEST_F(SmallGridDialogsTest, TheClipboardDialogStoresTheSpinAndTheFourItemsInRecordOrder) {
    TKNClipboardSettings start{};
    start.include_text = 1;
    start.include_heading_row = 1;
    // The dialog has no control for this byte. The 7 must come back as bytes[4] at the end, which
    // shows that OK keeps the rest of the record.
    start.spare[0] = 7;
    SetClipboardSettings(start);
    SetConcCharactersForTextOnly(120);

    TFormChooseClipboardFormat dialog(nullptr);
    const TElCheckGroup& include = *dialog.CheckGroupInclude;
    // The items do not follow the record's order: item 1 is include_text and item 3 is
    // include_heading_row, the two set above.
    EXPECT_FALSE(include.ItemChecked(0));
    EXPECT_TRUE(include.ItemChecked(1));
    EXPECT_FALSE(include.ItemChecked(2));
    EXPECT_TRUE(include.ItemChecked(3));
    EXPECT_EQ(dialog.SpinCharacters->Value(), 120);
    EXPECT_TRUE(dialog.SpinCharacters->Enabled());

    const QList<QCheckBox*> boxes = dialog.CheckGroupInclude->Widget()->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 4);
    // Clearing "editable text" disables the spin; ticking it enables it.
    boxes[1]->click();
    EXPECT_FALSE(dialog.SpinCharacters->Enabled());
    boxes[1]->click();
    EXPECT_TRUE(dialog.SpinCharacters->Enabled());
    // The third click leaves the text item off, which is why the spin is disabled again below.
    // Items 0 and 2 go on and item 3 is not touched, so the record should end as 0, 1, 1, 1.
    boxes[1]->click();
    boxes[0]->click();
    boxes[2]->click();
    EXPECT_FALSE(dialog.SpinCharacters->Enabled());

    dialog.SpinCharacters->SetValue(70);
    dialog.ButtonOKClick(nullptr);
    EXPECT_EQ(dialog.ModalResult(), mrOk);
    EXPECT_EQ(GetConcCharactersForTextOnly(), 70);
    TKNClipboardSettings stored{};
    GetClipboardSettings(stored);
    // The copy below reads exactly 24 bytes, so a change in the record's size must stop the build
    // here.
    static_assert(sizeof(TKNClipboardSettings) == 24);
    std::uint8_t bytes[24];
    std::memcpy(bytes, &stored, sizeof bytes);
    // include_text, include_picture, include_heading_row, include_number_column.
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[4], 7);
}

} // namespace
} // namespace kn
