/*
 * Checks the helpers that pick an item in combo and list boxes, and those that carry default
 * column visibility between the shared settings and a check group. One table of index cases drives
 * both selection tests, so the controls are held to the same rule. The column tests fill the group
 * and then read its lines and ticks, or store the ticks back. In that group item i stands for
 * column i + 1, because heading 0 is not offered.
 */
#include "genpack3/headingsU.h"
#include "korvane/settings_page_helpers.h"
#include "korvane/tests/units_ui/test_app.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

template <typename Control> void Fill(Control& control, int items) {
    control.Items().Clear();
    for (int i = 0; i < items; ++i)
        control.Items().Add(u"item " + IntToStr(i));
}

// `chosen` is the index expected after the call, -1 for no selection.
struct IndexCase {
    int items;
    std::int32_t asked;
    int chosen;
};
// With 3 items the valid indexes are 0 to 2, so 3 is the first past the end and falls back to 0;
// an empty control has nothing to fall back to.
constexpr IndexCase kIndexCases[] = {{0, 0, -1}, {0, -1, -1}, {3, 7, 0}, {3, 3, 0},
                                     {3, -1, 0}, {3, 2, 2},   {1, 0, 0}};

TEST(SafeSetItemIndex, OutOfRangeChoosesTheFirstItemOrNone) {
    App();
    TComboBox combo(nullptr);
    TAdvComboBox adv(nullptr);
    for (const IndexCase& c : kIndexCases) {
        Fill(combo, c.items);
        // Starts on the last item, so that a call which did nothing would show: with 7 asked of 3
        // items the index would stay 2.
        combo.SetItemIndex(c.items - 1);
        SafeSetItemIndex(combo, c.asked);
        EXPECT_EQ(combo.ItemIndex(), c.chosen) << c.items << " items, asked " << c.asked;
        Fill(adv, c.items);
        SafeSetItemIndex(adv, c.asked);
        EXPECT_EQ(adv.ItemIndex(), c.chosen) << c.items << " items, asked " << c.asked;
    }
}

TEST(SelectListBoxItem, OutOfRangeChoosesTheFirstItemOrNone) {
    App();
    TListBox list(nullptr);
    for (const IndexCase& c : kIndexCases) {
        Fill(list, c.items);
        list.SetItemIndex(c.items - 1);
        SelectListBoxItem(list, c.asked);
        EXPECT_EQ(list.ItemIndex(), c.chosen) << c.items << " items, asked " << c.asked;
    }
}

class DefaultColumns : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        SetupSharedbufSharing();
    }
};

TEST_F(DefaultColumns, TheGroupOffersColumnsOneToTwentyAtMostWithHeadingAndHint) {
    TElCheckGroup group(nullptr);
    for (const TKorvaneList type : {lt_word_list, lt_keyword_list, lt_zudedevance_list}) {
        const std::unique_ptr<TGridHeaderList> headings = CopyOfBaseHeadings(type);
        // Three headings give two items, the fewest that include column 2, the one hidden below.
        ASSERT_GE(headings->Count(), 3) << int(type);
        for (int column = 1; column <= 20; ++column)
            SetDefaultColumnVisible(type, column, column != 2);
        FillDefaultColumnsGroup(group, type);
        const int offered = std::min(20, headings->Count() - 1);
        ASSERT_EQ(group.Items().Count(), offered) << int(type);
        TGrid_head32 first;
        headings->GetDatum(1, first);
        EXPECT_EQ(group.Items()[0], first.heading + u" (" + first.hint + u")") << int(type);
        EXPECT_FALSE(first.heading.empty()) << int(type);
        for (int i = 0; i < offered; ++i)
            EXPECT_EQ(group.ItemChecked(i), i != 1) << int(type) << " item " << i;
    }
    // Other list types have no standard headings kept by the controller.
    FillDefaultColumnsGroup(group, lt_aligner_plaintext_list);
    // The group still held the last list type's items, so this also shows that they are cleared.
    EXPECT_EQ(group.Items().Count(), 0);
}

TEST_F(DefaultColumns, LongHeadingListsOfferTwentyColumnsAndShortOnesAllButTheFirst) {
    TElCheckGroup group(nullptr);
    for (const int count : {25, 21, 5, 1, 0}) {
        TGridHeaderList headings(lt_zudedevance_list);
        for (int i = 0; i < count; ++i) {
            TGrid_head32 heading{};
            heading.heading = u"h" + IntToStr(i);
            heading.hint = u"n" + IntToStr(i);
            headings.AddOne(heading);
        }
        FillDefaultColumnsGroup(group, lt_zudedevance_list, headings);
        // Counts 25 and 21 both give 20, 5 gives 4 and 1 gives 0; 0 would give -1 without the
        // lower bound.
        const int offered = std::max(0, std::min(20, count - 1));
        ASSERT_EQ(group.Items().Count(), offered) << count;
        if (offered > 0) {
            EXPECT_EQ(group.Items()[0], u"h1 (n1)") << count;
            EXPECT_EQ(group.Items()[offered - 1],
                      u"h" + IntToStr(offered) + u" (n" + IntToStr(offered) + u")");
        }
    }
}

TEST_F(DefaultColumns, StoringCountsOnlyTheDefaultsThatChanged) {
    TElCheckGroup group(nullptr);
    for (int column = 1; column <= 20; ++column)
        SetDefaultColumnVisible(lt_zudedevance_list, column, false);
    FillDefaultColumnsGroup(group, lt_zudedevance_list);
    ASSERT_GE(group.Items().Count(), 3);
    EXPECT_EQ(StoreDefaultColumns(group, lt_zudedevance_list), 0);
    // Item 2 is column 3, now the one tick that differs from its stored default.
    group.SetItemChecked(2, true);
    EXPECT_EQ(StoreDefaultColumns(group, lt_zudedevance_list), 1);
    // The call before stored the tick, so nothing differs any more.
    EXPECT_EQ(StoreDefaultColumns(group, lt_zudedevance_list), 0);
    EXPECT_TRUE(GetDefaultColumnVisible(lt_zudedevance_list, 3));
    EXPECT_FALSE(GetDefaultColumnVisible(lt_zudedevance_list, 2));
    EXPECT_FALSE(GetDefaultColumnVisible(lt_word_list, 3)) << "another list type's defaults stay";
}

} // namespace
} // namespace kn
