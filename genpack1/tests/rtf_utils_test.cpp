// Colouring, inserting and scrolling in a rich edit, on a stand-in control
// whose view shows whole lines 12 pixels high.
#include "genpack1/rtf_utils.h"
#include "genpack1/tests/fake_rich_edit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

using test_support::TFakeRichEdit;

// The four colours differ, so a swapped argument shows up in the attributes.
constexpr TColor kText = 0x000011, kBack = 0x000022, kAvoidText = 0x000033, kAvoidBack = 0x000044;
constexpr TFontStyles kBold = FontStyleBit(fsBold);

std::u16string Lines(int n) {
    std::u16string text;
    for (int i = 0; i < n; ++i)
        text += u"line\r\n";
    return text;
}

// An empty context means that the main word counts by itself. The span limits how far from the
// main word the context word may be.
TSearchContextRec Item(std::u16string word, TMySearchFlags flags = {}, std::u16string context = u"",
                       int32_t span = 60) {
    TSearchContextRec rec;
    rec.mainwd.wd = word;
    rec.mainwd.flags = flags;
    rec.context_words[0].wd = context;
    rec.context_seek_span = span;
    return rec;
}

// A comparable and printable copy of a position record, so that whole lists can be checked in one
// expectation.
struct Recorded {
    int32_t char_pos, word1_len, KW_word_number, word2_where, word2_len;
    friend bool operator==(const Recorded&, const Recorded&) = default;
};

// Has to be in the namespace of Recorded, where googletest finds it by argument lookup when it
// prints a failure.
std::ostream& operator<<(std::ostream& os, const Recorded& r) {
    return os << "(" << r.char_pos << "," << r.word1_len << "," << r.KW_word_number << "," << r.word2_where
              << "," << r.word2_len << ")";
}

// Holds the control, word list, recorded positions, progress callback and busy flag that one
// colouring run works on. A test fills the list, calls Colour and then reads what changed in the
// members. googletest builds a new fixture for each test, but within a test the state carries over
// from one run to the next.
class RichEditColouring : public ::testing::Test {
protected:
    // Returns the position of the hit to show, or -1 for none. The busy flag goes in by reference
    // and is false after a run; the tests that call this repeatedly do not raise it again first.
    int32_t Colour(const std::u16string& first_word = u"") {
        return RichEdit_ColourAllTheseWordsFirstHitPos(edit, first_word, kText, kBack, kAvoidText, kAvoidBack,
                                                       kBold, 0, &list, &positions, progress, busy);
    }
    std::vector<Recorded> Records() const {
        std::vector<Recorded> records;
        for (int32_t i = 0; i < positions.Count(); ++i) {
            const TRichEditPosition_rec r = positions.GetAPositionRec(i);
            records.push_back({r.char_pos, r.word1_len, r.KW_word_number, r.word2_where, r.word2_len});
        }
        return records;
    }
    // Expects bold as well as the two colours, since Colour passes kBold for all hits.
    bool Coloured(int32_t from, int32_t length, TColor text, TColor back) const {
        for (int32_t i = from; i < from + length; ++i)
            if (edit.AttributesAt(i) != TRichEditAttributes{text, back, kBold})
                return false;
        return true;
    }

    TFakeRichEdit edit{u"a cat and a dog"};
    TSimpleSearchlist list{DefaultSimpleSearchSettings()};
    TRicheditPositions positions;
    TRichEditProgressProc progress;
    bool busy = true;
};

TEST_F(RichEditColouring, EveryHitIsColouredAndRecordedAndTheFirstIsShown) {
    list.AddOne(Item(u"dog"));
    list.AddOne(Item(u"cat"));
    // The result is the lowest position in the text, not the first one recorded: dog at 12 is
    // recorded first because it is first in the list, but cat at 2 is returned.
    EXPECT_EQ(Colour(), 2);
    // The third number is the word's index in the list; -1 and 0 at the end mean there was no
    // context word.
    EXPECT_EQ(Records(), (std::vector<Recorded>{{12, 3, 0, -1, 0}, {2, 3, 1, -1, 0}}));
    EXPECT_TRUE(Coloured(12, 3, kText, kBack));
    EXPECT_TRUE(Coloured(2, 3, kText, kBack));
    EXPECT_EQ(edit.AttributesAt(6), TRichEditAttributes{});
    EXPECT_FALSE(busy);
    EXPECT_TRUE(edit.Redrawing());
    // Redrawing is switched off once for the whole run, not once for each word.
    EXPECT_EQ(edit.redraw_offs, 1);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.caret_scrolls, 1);
}

TEST_F(RichEditColouring, WordsToAvoidTakeTheirOwnColours) {
    list.AddOne(Item(u"cat", TMySearchFlags{mySW_To_Avoid}));
    EXPECT_EQ(Colour(), 2);
    EXPECT_TRUE(Coloured(2, 3, kAvoidText, kAvoidBack));
}

TEST_F(RichEditColouring, AContextWordCountsOnlyBeforeItsMainWord) {
    list.AddOne(Item(u"dog", {}, u"cat"));
    list.AddOne(Item(u"cat", {}, u"dog"));
    // The cat at 2 comes before the dog at 12, so the first item counts. The second item wants a
    // dog before the cat and finds none.
    EXPECT_EQ(Colour(), 12);
    EXPECT_EQ(Records(), (std::vector<Recorded>{{12, 3, 0, 2, 3}}));
    // The context word is coloured together with its main word.
    EXPECT_TRUE(Coloured(2, 3, kText, kBack));

    list.Clear();
    // The cat starts 10 characters before the dog, which is outside a span of 5.
    list.AddOne(Item(u"dog", {}, u"cat", 5));
    EXPECT_EQ(Colour(), -1);
    // The earlier run left one record, so this also shows that a run empties the old positions.
    EXPECT_TRUE(Records().empty());

    edit.SetText(u"cat dog");
    list.Clear();
    list.AddOne(Item(u"dog", {}, u"cat"));
    EXPECT_EQ(Colour(), 4);
    // A context word at the very start has position 0, which is why absence is marked by -1 and
    // not by 0.
    EXPECT_EQ(Records(), (std::vector<Recorded>{{4, 3, 0, 0, 3}}));
}

TEST_F(RichEditColouring, ColouringStartsAfterTheFirstWord) {
    list.AddOne(Item(u"dog"));
    list.AddOne(Item(u"cat"));
    // The word "and" starts at 6, so the cat at 2 is left uncoloured and only the dog after it is
    // a hit.
    EXPECT_EQ(Colour(u"and"), 12);
    EXPECT_EQ(Records(), (std::vector<Recorded>{{12, 3, 0, -1, 0}}));
    EXPECT_EQ(edit.AttributesAt(2), TRichEditAttributes{});
}

TEST_F(RichEditColouring, BoundedWordsSkipHitsInsideLongerWords) {
    struct Case {
        std::u16string text;
        TMySearchFlags flags;
        std::vector<int32_t> hits;
    };
    // The text "cat" occurs at 3, 7 and 11: the first has a letter before it, the last a letter
    // after it, and only the one at 7 is free on both sides. In the final row a line break bounds
    // a word, and the capital C still matches.
    const Case cases[] = {
        {u"concat cat cats", {myLeftBounded}, {7, 11}},
        {u"concat cat cats", {myRightBounded}, {3, 7}},
        {u"concat cat cats", {myLeftBounded, myRightBounded}, {7}},
        {u"concat cat cats", {}, {3, 7, 11}},
        {u"Cat\r\ncat", {myLeftBounded, myRightBounded}, {0, 4}},
    };
    for (const auto& c : cases) {
        edit.SetText(c.text);
        list.Clear();
        list.AddOne(Item(u"cat", c.flags));
        Colour();
        std::vector<int32_t> hits;
        for (const Recorded& r : Records())
            hits.push_back(r.char_pos);
        EXPECT_EQ(hits, c.hits) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(RichEditColouring, ClearingBusyStopsTheRunWithTheControlRedrawing) {
    for (const char16_t* word : {u"a", u"cat", u"dog", u"and"})
        list.AddOne(Item(word));
    std::vector<int32_t> percentages;
    auto stop_at_half = [&](int32_t percent) {
        percentages.push_back(percent);
        // With four words a step is 25 percent, so busy is cleared when half the list is done.
        if (percent >= 50)
            busy = false;
    };
    progress = TRichEditProgressProc::Of(stop_at_half);
    // The text holds all four words, so -1 comes from the stop and not from missing hits.
    EXPECT_EQ(Colour(), -1);
    EXPECT_EQ(percentages, (std::vector<int32_t>{0, 25, 50}));
    EXPECT_FALSE(busy);
    EXPECT_TRUE(edit.Redrawing());
    EXPECT_EQ(edit.caret_scrolls, 0);
}

TEST_F(RichEditColouring, AMissingOrEmptyListGivesMinusOneWithBusyFalse) {
    EXPECT_EQ(Colour(), -1);
    EXPECT_FALSE(busy);
    list.AddOne(Item(u"cat"));
    // The call before left the flag false, so it is raised again to prove that this path clears it
    // too.
    busy = true;
    EXPECT_EQ(
        RichEdit_ColourAllTheseWordsFirstHitPos(edit, u"", 0, 0, 0, 0, 0, 0, &list, nullptr, progress, busy),
        -1);
    EXPECT_FALSE(busy);
    busy = true;
    EXPECT_EQ(RichEdit_ColourAllTheseWordsFirstHitPos(edit, u"", 0, 0, 0, 0, 0, 0, nullptr, &positions,
                                                      progress, busy),
              -1);
    EXPECT_FALSE(busy);
    // None of the three calls switched redrawing off: they returned before touching the control.
    EXPECT_EQ(edit.redraw_offs, 0);
}

TEST(RichEditScrolling, ALineIsCentredInTheView) {
    struct Case {
        int32_t client_height, first, line, top;
    };
    const Case cases[] = {
        {240, 0, 50, 41}, // 20 lines shown
        {84, 0, 10, 7},   // 7 lines: half of 7 rounds to 4
        {150, 0, 20, 15}, // 12.5 lines round to 12
        {240, 30, 3, 0},  {12, 5, 10, 10}, {240, 41, 50, 41},
    };
    for (const auto& c : cases) {
        TFakeRichEdit edit(Lines(100));
        edit.client_height = c.client_height;
        edit.first_line = c.first;
        CentreLineVerticallyInEdit(edit, c.line);
        EXPECT_EQ(edit.FirstVisibleLine(), c.top) << c.client_height << " " << c.line;
    }
}

TEST(RichEditScrolling, APositionIsScrolledToOnlyWhenValidAndShown) {
    TFakeRichEdit edit(Lines(100));
    edit.SetSelStart(7);
    // A negative position is ignored, and the selection set before it survives.
    RichEdit_ScrollToPOsition(edit, -1);
    EXPECT_EQ(edit.SelStart(), 7);
    EXPECT_EQ(edit.caret_scrolls, 0);
    edit.showing = false;
    RichEdit_ScrollToPOsition(edit, 300);
    EXPECT_EQ(edit.caret_scrolls, 0);
    edit.showing = true;
    RichEdit_ScrollToPOsition(edit, 300);
    EXPECT_EQ(edit.SelStart(), 300);
    EXPECT_EQ(edit.FirstVisibleLine(), 60 - 20 + 1);
}

TEST(RichEditFormats, ALineInsertedAtTheTopTakesItsOwnColour) {
    TFakeRichEdit edit(u"body");
    // A selection inside the text shows that the new line goes to the top and not to the caret.
    edit.SetSelStart(1);
    edit.SetSelLength(2);
    RichEdit_InsertColouredLineAtTop(edit, u"head", 0x0000FF, kBold);
    EXPECT_EQ(edit.Text(), u"head\r\nbody");
    // "head" and its line break take positions 0 to 4, so the break is coloured as well and "body"
    // starts at 5 with its own attributes untouched.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(edit.AttributesAt(i), (TRichEditAttributes{0x0000FF, 0x1FFFFFFF, kBold})) << i;
    for (int32_t i = 5; i < 9; ++i)
        EXPECT_EQ(edit.AttributesAt(i), TRichEditAttributes{}) << i;
}

TEST(RichEditFormats, SectionsBackgroundsAndMargins) {
    TFakeRichEdit edit(u"one two");
    RichEdit_ColourASection(edit, 0x0000FF, 0x00FF00, FontStyleBit(fsItalic), 4, 3);
    EXPECT_EQ(edit.AttributesAt(4), (TRichEditAttributes{0x0000FF, 0x00FF00, FontStyleBit(fsItalic)}));
    EXPECT_EQ(edit.AttributesAt(3), TRichEditAttributes{});
    // No range is given: it works on the selection, which the call above left on "two". Text
    // colour and style stay as they were.
    RichEdit_SetSelBackgroundColour(edit, 0x123456);
    EXPECT_EQ(edit.AttributesAt(6), (TRichEditAttributes{0x0000FF, 0x123456, FontStyleBit(fsItalic)}));
    SetRicheditMargins(edit, 6, 9);
    EXPECT_EQ(edit.left_margin, 6);
    EXPECT_EQ(edit.right_margin, 9);
}

TEST(RichEditFormats, PositionRecordsGoInAndOut) {
    TRicheditPositions positions;
    EXPECT_EQ(positions.AddOne({1, 2, 3, 4, 5}), 0);
    positions.SetAPositionRec(0, {6, 7, 8, 9, 10});
    const TRichEditPosition_rec back = positions.GetAPositionRec(0);
    EXPECT_EQ(back.char_pos, 6);
    EXPECT_EQ(back.word2_len, 10);
    // An index past the end gives a record with a marker value instead of failing, so a caller can
    // recognise it by char_pos.
    EXPECT_EQ(positions.GetAPositionRec(1).char_pos, -999999);
}

} // namespace
} // namespace kn
