// The rules of the text selection dialogs over the shared record: what the
// between and within boxes store, the kinds, names and places of the within
// boxes, the pairing rule and the copying of keep markers.
#include "korvane/Selbetw_logic.h"
#include "korvane/Selwithn_logic.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Every test here starts from the same shared state: defaults loaded, all 28 between and 28 within
// contexts blank, both selecting flags off and the cut start at zero. The helpers read a context
// back into a blank record, so what a test sees comes from the shared record and not from the
// texts it passed in.
class SelectionContexts : public ::testing::Test {
protected:
    void SetUp() override {
        SetupSharedbufSharing();
        SetAllDefaults();
        // Contexts count from 1, whereas the text arrays of the tests count from 0, so texts[n -
        // 1] belongs to context n.
        for (std::int16_t n = 1; n <= 28; ++n) {
            SetTextSelectBetweenContext(n, TSelectTextFile_RecW{});
            SetTextSelectWithinContext(n, TSelectTextFile_RecW{});
        }
        SetTextSelectingBetween(false);
        SetTextSelectingWithin(false);
        // A cut start other than zero is enough to switch selecting within on, so one left over
        // from another test would change the results here.
        SetCutStartOfTextLine(0);
    }
    static TSelectTextFile_RecW Between(std::int16_t n) {
        TSelectTextFile_RecW context{};
        GetTextSelectBetweenContext(n, context);
        return context;
    }
    static TSelectTextFile_RecW Within(std::int16_t n) {
        TSelectTextFile_RecW context{};
        GetTextSelectWithinContext(n, context);
        return context;
    }
};

TEST_F(SelectionContexts, EachBetweenBoxStoresItsOwnContextOfItsKindAndLeavesTheRest) {
    // Only 15 boxes feed the between contexts. Context 20 lies past them and is filled first to
    // show that storing does not blank it.
    SetTextSelectBetweenContext(20, StringToTSelectTextFile_RecW(u"kept"));
    TSelectBetweenTexts texts;
    // Index 4 is box 5 and index 13 is box 14. They fall in different groups, so one stores
    // incluir_or and the other excluir_or.
    texts[4] = u"cat*";
    texts[13] = u"dog";
    EXPECT_TRUE(StoreBetweenBoxTexts(texts));
    EXPECT_TRUE(GetTextSelectingBetween());
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(5)), u"cat*");
    EXPECT_EQ(Between(5).ato_necessario, incluir_or);
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(14)), u"dog");
    EXPECT_EQ(Between(14).ato_necessario, excluir_or);
    // A blank box still stores the kind that goes with its number, so an empty context can carry a
    // kind and emptiness has to be judged by the text.
    for (std::int16_t n : {1, 4, 7, 10}) {
        EXPECT_TRUE(IsEmptySelectContext(Between(n))) << n;
        EXPECT_EQ(Between(n).ato_necessario, incluir_and) << n;
    }
    EXPECT_EQ(Between(13).ato_necessario, excluir_and);
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(20)), u"kept") << "contexts 16 to 28 stay";
    const TSelectBetweenTexts shown = StoredBetweenBoxTexts();
    EXPECT_EQ(shown[4], u"cat*");
    EXPECT_EQ(shown[13], u"dog");
    // Two of the 15 boxes are filled, which leaves 13 blank ones.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), UnicodeString()), 13);
}

TEST_F(SelectionContexts, AllBetweenBoxesEmptyStoreEmptyContextsAndSwitchSelectingOff) {
    // An old text and a flag that is already on make the clearing visible. From a blank start the
    // checks below would pass even if nothing were stored.
    SetTextSelectBetweenContext(3, StringToTSelectTextFile_RecW(u"old"));
    SetTextSelectingBetween(true);
    EXPECT_FALSE(StoreBetweenBoxTexts(TSelectBetweenTexts{}));
    EXPECT_FALSE(GetTextSelectingBetween());
    for (std::int16_t n = 1; n <= 15; ++n)
        EXPECT_TRUE(IsEmptySelectContext(Between(n))) << n;
}

TEST_F(SelectionContexts, ABetweenBoxKeepsAtMost49Characters) {
    TSelectBetweenTexts texts;
    // The text is longer than a context holds: of 60 characters the first 49 are stored and the
    // rest is dropped without an error.
    texts[0] = UnicodeString(60, u'x');
    StoreBetweenBoxTexts(texts);
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(1)), UnicodeString(49, u'x'));
}

TEST(SelectWithinBoxes, KindsAndNamesFollowTheBoxNumber) {
    struct Case {
        std::int32_t box;
        std::int32_t kind;
        const char16_t* name;
    };
    // Boxes up to 14 are cut boxes and those from 15 are keep boxes. An odd number is a start
    // marker and an even one an end marker, which gives kinds 2 and 3 for cut, 0 and 1 for keep.
    // Boxes 14 and 15 stand on either side of the change.
    const Case cases[] = {{1, 2, u"Combo_cut_1"},    {2, 3, u"Combo_cut_2"},    {14, 3, u"Combo_cut_14"},
                          {15, 0, u"Combo_keep_15"}, {16, 1, u"Combo_keep_16"}, {28, 1, u"Combo_keep_28"}};
    for (const Case& c : cases) {
        EXPECT_EQ(WithinBoxKind(c.box), c.kind) << c.box;
        EXPECT_EQ(WithinBoxName(c.box), c.name) << c.box;
    }
}

TEST(SelectWithinBoxes, RowsOfStartAndEndBoxesWithTheirLabelsOnEachPage) {
    TWithinPageRoom room;
    room.pixels_per_inch = 96;
    room.client_width = 560;
    room.client_height = 360;
    room.cut_group_height = 60;
    const auto places = WithinBoxPlaces(room);
    // Seven rows share the height left by the group and the margins: 360 - 60 - 32 is 268, and 268
    // / 7 gives 38 in whole pixels. The first box then has its top at 38 - 19 = 19 and the next
    // row at 57.
    const int row = (360 - 60 - 32) / 7;
    int to_labels = 0, or_labels = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const TWithinBoxPlace& p = places[i];
        EXPECT_EQ(p.width, 134);
        // An even index is an odd box number, that is a start box in the left column. End boxes
        // are set from the right edge, at 560 - 32 - 134 = 394.
        const bool start = i % 2 == 0;
        EXPECT_EQ(p.left, start ? 32 : 560 - 32 - 134) << i + 1;
        to_labels += p.has_label && p.label == u"  to";
        or_labels += p.has_label && p.label == u"---------- or ----------";
    }
    // Each of the 14 pairs has a "to" between its boxes. The "or" stands between rows, so a page
    // of seven rows has six of them and two pages have 12.
    EXPECT_EQ(to_labels, 14);
    EXPECT_EQ(or_labels, 12);
    EXPECT_EQ(places[0].top, row - row / 2) << "a page starts half a row up";
    EXPECT_EQ(places[14].top, places[0].top) << "the keep page starts again";
    EXPECT_EQ(places[3].top, places[2].top) << "an end box stays on its row";
    EXPECT_EQ(places[2].top - places[0].top, row);
    EXPECT_EQ(places[1].label_centre_y, places[1].top + row / 2);
}

TEST_F(SelectionContexts, PairedWithinMarkersStoreTheirKindsAndSwitchSelectingOn) {
    TSelectWithinTexts texts;
    texts[2] = u"<script>";
    texts[3] = u"</script>";
    const TWithinStored stored = StoreWithinBoxTexts(texts);
    EXPECT_TRUE(stored.Closes());
    EXPECT_EQ(stored.filled, 2);
    EXPECT_TRUE(GetTextSelectingWithin());
    EXPECT_EQ(TSelectTextFile_RecWToString(Within(3)), u"<script>");
    EXPECT_EQ(Within(3).ato_necessario, 2);
    EXPECT_EQ(TSelectTextFile_RecWToString(Within(4)), u"</script>");
    EXPECT_EQ(Within(4).ato_necessario, 3);
}

// Being paired and closing are separate answers. An end marker alone, index 3, is not paired. A
// start marker alone, index 0, counts as paired, yet the dialog may not close because one filled
// box is an odd count. In both cases the text is stored all the same.
TEST_F(SelectionContexts, UnpairedWithinMarkersDoNotCloseButStayStored) {
    struct Case {
        std::size_t box; // index of the only filled box
        bool paired;
    };
    for (const Case c : {Case{3, false}, Case{0, true}}) {
        TSelectWithinTexts texts;
        texts[c.box] = u"<x>";
        const TWithinStored stored = StoreWithinBoxTexts(texts);
        EXPECT_FALSE(stored.Closes()) << c.box;
        EXPECT_EQ(stored.paired, c.paired) << c.box;
        EXPECT_FALSE(GetTextSelectingWithin()) << "an odd count with no cut-start";
        EXPECT_EQ(TSelectTextFile_RecWToString(Within(static_cast<std::int16_t>(c.box + 1))), u"<x>");
    }
}

TEST_F(SelectionContexts, WithNoMarkersOnlyAStoredCutStartSwitchesSelectingWithinOn) {
    // With no marker at all the count is zero, which may close. The flag then depends on the cut
    // start alone: 3 switches it on, and 0 switches it off again on the next store.
    SetCutStartOfTextLine(3);
    EXPECT_TRUE(StoreWithinBoxTexts(TSelectWithinTexts{}).Closes());
    EXPECT_TRUE(GetTextSelectingWithin());
    SetCutStartOfTextLine(0);
    StoreWithinBoxTexts(TSelectWithinTexts{});
    EXPECT_FALSE(GetTextSelectingWithin());
}

TEST_F(SelectionContexts, KeepStartMarkersGoIntoTheFirstEmptyBetweenContexts) {
    SetTextSelectBetweenContext(1, StringToTSelectTextFile_RecW(u"first"));
    TSelectWithinTexts texts;
    // Indexes 14 and 16 are the start boxes 15 and 17. Context 1 is taken, so their texts go to
    // contexts 2 and 3 in box order.
    texts[14] = u"<body>";
    texts[15] = u"</body>";
    texts[16] = u"<main>";
    texts[17] = u"</main>";
    ASSERT_TRUE(StoreWithinBoxTexts(texts).Closes());
    CopyKeepStartsIntoBetween();
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(1)), u"first");
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(2)), u"<body>");
    EXPECT_EQ(TSelectTextFile_RecWToString(Between(3)), u"<main>");
    EXPECT_TRUE(IsEmptySelectContext(Between(4))) << "end markers are not copied";
    EXPECT_TRUE(GetTextSelectingBetween());
}

} // namespace
} // namespace kn
