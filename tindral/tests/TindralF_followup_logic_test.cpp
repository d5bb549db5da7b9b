/*
 * Checks, without a window, the functions that turn a clicked cell into a follow-up search. A
 * click on a collocate or pattern column fills a highlight record and a position label; that
 * record together with the horizons then gives the exact gap and the context width on each side.
 * Positions are numbered around 50, the search word, so L5 is 45 and R2 is 52. The last tests
 * cover the tidying of requested words and the joining of context words.
 */
#include "platform/rtl/ustring.h"
#include "tindral/TindralF_followup_logic.h"

#include <climits>
#include <gtest/gtest.h>

namespace kn {
namespace {

// A collocate click with fixed contents that the tests look for again: "dark" comes back as "DARK"
// and 7.4 as 7 instances. The has_set_column field keeps its default, and the gap test below
// counts its columns as if a Set column were there.
TCollocateCellClick Click(std::int32_t column, float value = 7.4f) {
    TCollocateCellClick c;
    c.column = column;
    c.value = value;
    c.collocate = u"dark";
    c.sw_number = 2;
    c.colloc_horizons = {5, 5};
    return c;
}

TEST(TindralFollowupLogic, CollocateColumnsGiveTheirPositions) {
    // With a Set column the position is the column plus 26, so 19 gives 45 (L5) and 26 gives 52
    // (R2). Without one it is the column plus 27, so 18 gives 45. Total, Left and Right aren't
    // single positions: they keep span_R51 and set one of the three flags instead.
    const struct {
        std::int32_t column;
        bool has_set;
        THighlightCellAction action;
        std::int32_t span;
        const char16_t* text;
        bool all, left, right;
    } cases[] = {
        {16, true, hca_ask, span_R51, u"Total", true, false, false},
        {17, true, hca_ask, span_R51, u"Left", false, true, false},
        {18, true, hca_ask, span_R51, u"Right", false, false, true},
        {19, true, hca_ask, 45, u"L5", false, false, false},
        {21, true, hca_ask, 47, u"L3", false, false, false},
        {26, true, hca_ask, 52, u"R2", false, false, false},
        // Without a Set column the columns from 14 on are one to the left.
        {15, false, hca_ask, span_R51, u"Total", true, false, false},
        {18, false, hca_ask, 45, u"L5", false, false, false},
        {2, true, hca_nothing, span_R51, u"", false, false, false},
        {13, true, hca_nothing, span_R51, u"", false, false, false},
        {14, true, hca_nothing, span_R51, u"", false, false, false},
        {15, true, hca_nothing, span_R51, u"", false, false, false},
    };
    for (const auto& c : cases) {
        TCollocateCellClick click = Click(c.column);
        click.has_set_column = c.has_set;
        TZudedevanceHighlightRec rec;
        // The record and the text start with stale values, so the checks show that both are
        // overwritten, even for columns where the action is hca_nothing.
        rec.active = true;
        UnicodeString text = u"old";
        EXPECT_EQ(CollocateHighlightFromCell(click, rec, text), c.action) << c.column;
        EXPECT_FALSE(rec.active);
        EXPECT_EQ(rec.span_pos, c.span) << c.column;
        EXPECT_EQ(text, UnicodeString(c.text)) << c.column;
        EXPECT_EQ(rec.all, c.all);
        EXPECT_EQ(rec.only_left, c.left);
        EXPECT_EQ(rec.only_right, c.right);
        EXPECT_EQ(rec.colloc_w, u"DARK");
        EXPECT_EQ(rec.sw_number, 2);
        // The count is filled in only when there is something to ask; otherwise it is 0, though
        // the collocate and the search word number are set all the same.
        EXPECT_EQ(rec.instances, c.action == hca_ask ? 7 : 0) << c.column;
    }
}

TEST(TindralFollowupLogic, TheWordColumnListsVariantsOnlyForALemma) {
    TZudedevanceHighlightRec rec;
    UnicodeString text;
    TCollocateCellClick click = Click(1);
    EXPECT_EQ(CollocateHighlightFromCell(click, rec, text), hca_nothing);
    click.joined_entry = true;
    EXPECT_EQ(CollocateHighlightFromCell(click, rec, text), hca_show_variants);
}

TEST(TindralFollowupLogic, PatternColumnsAreTheElevenPositions) {
    TZudedevanceHighlightRec rec;
    UnicodeString text;
    // Here the position is the column plus 44: 1 gives 45 and 11 gives 55. Columns 0 and 12 lie
    // just outside and give hca_nothing.
    EXPECT_EQ(PatternHighlightFromCell(1, u"the", rec, text), hca_ask);
    EXPECT_EQ(rec.span_pos, 45);
    EXPECT_EQ(text, u"L5");
    EXPECT_EQ(rec.colloc_w, u"THE");
    EXPECT_EQ(rec.sw_number, INT_MAX);
    EXPECT_EQ(PatternHighlightFromCell(11, u"x", rec, text), hca_ask);
    EXPECT_EQ(rec.span_pos, 55);
    EXPECT_EQ(PatternHighlightFromCell(0, u"x", rec, text), hca_nothing);
    EXPECT_EQ(PatternHighlightFromCell(12, u"x", rec, text), hca_nothing);
}

TEST(TindralFollowupLogic, AHighlightGivesTheFollowupItsGapAndHorizons) {
    // The two sides differ, so a mix-up of left and right would show.
    const Tdouble_smallint hors{4, 6};
    const struct {
        std::int32_t column;
        std::int32_t gap;
        std::int16_t left, right;
    } cases[] = {
        {21, -3, 3, 0}, // L3
        {26, 2, 0, 2},  // R2
        {23, -1, 1, 0}, // L1
        {24, 0, 4, 6},  // the search word itself
        {16, 0, 4, 6},  // Total
        {17, 0, 4, 0},  // Left
        {18, 0, 0, 6},  // Right
    };
    for (const auto& c : cases) {
        TZudedevanceHighlightRec rec;
        UnicodeString text;
        // The returned action isn't needed, only the record. Column 21 gives position 47, and 47 -
        // 50 = -3, so the context reaches 3 to the left and 0 to the right. Column 24 gives 50, a
        // gap of 0, and the full horizons stay. Left and Right also have gap 0 but keep one side
        // only.
        CollocateHighlightFromCell(Click(c.column), rec, text);
        const TFollowupContext context = FollowupContextFromHighlight(rec, hors);
        EXPECT_EQ(context.context_exact_gap, c.gap) << c.column;
        EXPECT_EQ(context.context_hors.to_left, c.left) << c.column;
        EXPECT_EQ(context.context_hors.to_right, c.right) << c.column;
    }
}

TEST(TindralFollowupLogic, RequestedWordsLoseRunsOfBlanksAndTheNumberSignIsAnyNumber) {
    const struct {
        const char16_t* given;
        const char16_t* sought;
    } cases[] = {
        {u"big   deal", u"big deal"}, {u"  a  b ", u" a b "}, {u"#", u"*#*"}, {u"#1", u"#1"}, {u"", u""},
    };
    // Runs of blanks shrink to one but aren't trimmed away, so a leading or trailing blank
    // survives. The number sign is widened only when it is the whole word: "#1" stays as it is.
    for (const auto& c : cases)
        EXPECT_EQ(RequestedSearchWord(c.given), c.sought) << Utf16ToUtf8(c.given);
}

TEST(TindralFollowupLogic, AtMostFourContextWordsAreJoinedBySlashes) {
    EXPECT_EQ(JoinedContextWords({}, 4), u"");
    EXPECT_EQ(JoinedContextWords({u"MY"}, 4), u"MY");
    // The limit cuts off the end of the list: "e" is dropped and no slash is left behind.
    EXPECT_EQ(JoinedContextWords({u"a", u"b", u"c", u"d", u"e"}, 4), u"a/b/c/d");
}

} // namespace
} // namespace kn
