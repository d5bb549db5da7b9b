// The keyboard page's two lists as the page fills them, with its row format,
// over a fake set of installed keyboard layouts.
#include "korvane/tests/controller_window_test_state.h"
#include "korvane/unicode_name_ranges.h"
#include "korvane/unicode_name_ranges_ui.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/keyboard_layouts.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/BaseWizards.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kn {
namespace {

// A test calls Install, sets the keyboard choice where it matters, calls Fill, and then reads the
// two controls. The layout provider and the dead key list are process-wide, so TearDown puts both
// back for the next test. The control pointers belong with form_ and must not be used once it is
// reset.
class KeyboardListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::StartControllerWindowTestState();
        form_ = std::make_unique<TForm>(nullptr);
        keyboards_ = PlaceControl<TCheckListBox>(form_.get(), u"CheckListBoxKeyboards", 0, 0, 300, 200);
        dead_keys_ = PlaceControl<TListBox>(form_.get(), u"ListBoxDeadKeys", 0, 200, 300, 200);
        GlobalDeadKeyList().Clear();
    }
    void TearDown() override {
        SetKeyboardLayoutProvider({});
        GlobalDeadKeyList().Clear();
        form_.reset();
    }
    void Install(std::vector<HKL> layouts, HKL current) {
        // Both lambdas capture by copy, so the provider stays valid after Install returns and its
        // arguments are gone.
        SetKeyboardLayoutProvider({[layouts] { return layouts; }, [current] { return current; }});
    }
    void Fill() {
        // The keyboard page's row format: two blanks after the colon.
        FillKeyboardAndDeadKeyLists(*keyboards_, Format(u"%s %s then %s", {u"%s (%s): ", u"%s", u"%s"}),
                                    *dead_keys_);
    }
    // Collecting all ticked rows lets a test prove that no other row is ticked as well.
    std::vector<int> Ticked() const {
        std::vector<int> rows;
        for (int i = 0; i < keyboards_->Items().Count(); ++i)
            if (keyboards_->Checked(i))
                rows.push_back(i);
        return rows;
    }

    std::unique_ptr<TForm> form_;
    TCheckListBox* keyboards_ = nullptr;
    TListBox* dead_keys_ = nullptr;
};

TEST_F(KeyboardListsTest, LayoutsAreSortedByNameASecondOfTheSameReadsExtAndTheChosenIsTicked) {
    // The second 0x04090409 is the repeat that gets "Ext.". The current layout is English while
    // the choice is German, so a German tick shows that the choice wins.
    Install({0x04090409, 0x04070407, 0xF0020409, 0x04090409}, 0x04090409);
    SetKeyboardChoice(static_cast<std::int32_t>(0x04070407));
    // Fill must drop this row: four layouts give four rows, not five.
    keyboards_->Items().Add(u"stale");
    Fill();
    const TStringList& rows = keyboards_->Items();
    ASSERT_EQ(rows.Count(), 4);
    // Sorted by name only: the three English rows may come in any order.
    const std::set<UnicodeString> english{rows.Strings(0), rows.Strings(1), rows.Strings(2)};
    // A layout of the desktop by its X keyboard name; a handle of no X layout
    // by its halves.
    EXPECT_EQ(english,
              (std::set<UnicodeString>{u"English (United States) (us)", u"English (United States) (us) Ext.",
                                       u"English (United States) (F002, 0409)"}));
    EXPECT_EQ(rows.Strings(3), u"German (Germany) (de)");
    // The row's object carries the layout handle, which still identifies the layout after sorting
    // has moved it from second to last.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rows.Objects(3)), 0x04070407u);
    EXPECT_EQ(Ticked(), std::vector<int>{3});
    EXPECT_EQ(keyboards_->ItemIndex(), 3);
}

TEST_F(KeyboardListsTest, WithNoKeyboardChosenTheCurrentLayoutIsTicked) {
    Install({0x04090409, 0x04070407, 0xF0020409}, 0xF0020409);
    // Zero means that no keyboard is chosen. The row is then found through Ticked, as the order of
    // the two English rows is not fixed.
    SetKeyboardChoice(0);
    Fill();
    const std::vector<int> ticked = Ticked();
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(keyboards_->Items().Strings(ticked[0]), u"English (United States) (F002, 0409)");
    EXPECT_EQ(keyboards_->ItemIndex(), ticked[0]);
}

TEST_F(KeyboardListsTest, AtMostTenLayoutsAreShown) {
    // The handles run from 0xF0000409 to 0xF00B0409, all different, so it is the limit and not a
    // merging of repeats that turns twelve into ten.
    std::vector<HKL> twelve;
    for (HKL high = 0; high < 12; ++high)
        twelve.push_back((0xF000u + high) << 16 | 0x0409u);
    Install(twelve, twelve[0]);
    SetKeyboardChoice(0);
    Fill();
    EXPECT_EQ(keyboards_->Items().Count(), 10);
}

TEST_F(KeyboardListsTest, EachDeadKeyRowNamesItsKeyThenTheCharacterItMakesAndTheBase) {
    Install({0x04090409}, 0x04090409);
    // An entry holds the dead key, the base and the character made, parted by tabs, while a row
    // shows the made character before the base. "damaged" has no tabs and gets no row, so three
    // entries give two rows.
    GlobalDeadKeyList().Add(u"\u00B4\te\t\u00E9");
    GlobalDeadKeyList().Add(u"damaged");
    GlobalDeadKeyList().Add(u"~\tn\t\u00F1");
    Fill();
    ASSERT_EQ(dead_keys_->Items().Count(), 2);
    EXPECT_EQ(dead_keys_->Items().Strings(0), u"\u00B4 (Acute Accent):  \u00E9 then e");
    EXPECT_EQ(dead_keys_->Items().Strings(1), u"~ (Tilde):  \u00F1 then n");
}

TEST_F(KeyboardListsTest, WithoutTheNamesLibraryTheRowsHaveEmptyNames) {
    Install({0x04090409}, 0x04090409);
    GlobalDeadKeyList().Add(u"\u00B4\te\t\u00E9");
    const UnicodeString library = UnicodeNamesLibraryName();
    SetUnicodeNamesLibraryName(u"KN8NoSuchNames.dll");
    Fill();
    // The name goes back before the assertions, because a failing ASSERT leaves the test at once
    // and later tests would find no names.
    SetUnicodeNamesLibraryName(library);
    ASSERT_EQ(dead_keys_->Items().Count(), 1);
    EXPECT_EQ(dead_keys_->Items().Strings(0), u"\u00B4 ():  \u00E9 then e");
}

TEST_F(KeyboardListsTest, WithNoCustomTableTheDefaultDeadKeysAreListed) {
    Install({0x04090409}, 0x04090409);
    Fill();
    ASSERT_EQ(dead_keys_->Items().Count(), 50);
    EXPECT_EQ(dead_keys_->Items().Strings(0), u"\u00B4 (Acute Accent):  \u00E1 then a");
    // Filling an empty table writes the 50 defaults into the global list too, not just into the
    // control.
    EXPECT_EQ(GlobalDeadKeyList().Count(), 50);
}

} // namespace
} // namespace kn
