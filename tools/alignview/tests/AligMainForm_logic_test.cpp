// The aligner window's rules without a window.
#include "tools/alignview/AligMainForm_logic.h"
#include "tools/alignview/AlignerColours_logic.h"
#include "tools/alignview/AlignerEditor_logic.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Checks the aligner's decisions as plain function calls on values: where a search resumes, which
// row drops join, how names and cells are worded, how a line is split, and which colours and
// typefaces may be chosen. Each test builds its own data, so the tests can run in any order.
// Within the search and colour tests the order of calls matters, because one record or state
// carries the result of each step into the next.
TEST(AlignerUnusualRecord, ASecondSearchWithoutAChangeStartsOneLineDown) {
    TViewerUnusualRec rec;
    EXPECT_EQ(UnusualSearchStartLine(rec, 0), 0);
    NoteUnusualLineShown(rec, 0, true);
    // Nothing was changed: the search moves on.
    EXPECT_EQ(UnusualSearchStartLine(rec, 0), 1);
    NoteUnusualLineShown(rec, 3, true);
    NoteLineActionDone(rec);
    EXPECT_FALSE(rec.tried);
    EXPECT_TRUE(rec.change_effected);
    // After a change the line is looked at again.
    EXPECT_EQ(UnusualSearchStartLine(rec, 3), 3);
    NoteUnusualLineSkipped(rec);
    EXPECT_EQ(UnusualSearchStartLine(rec, 3), 4);
}

TEST(AlignerRowDrag, OnlyTheSameLanguagesNeighbourInTheSameGridJoins) {
    struct Case {
        bool same_grid;
        int col, from, to, languages;
        bool accepted;
    };
    // Languages take turns row by row, so with two of them a line's neighbour is two rows away:
    // 2->4 and 4->2 join, 2->3 meets the other language and 2->6 goes too far. The last case,
    // 1->-1, also has a distance of two, so distance alone is not enough. With 0 languages, even a
    // distance of 0 is refused.
    for (const Case& c : std::initializer_list<Case>{{true, 1, 2, 4, 2, true},
                                                     {true, 1, 4, 2, 2, true},
                                                     {true, 1, 2, 3, 2, false},
                                                     {true, 0, 2, 4, 2, false},
                                                     {false, 1, 2, 4, 2, false},
                                                     {true, 1, 2, 6, 2, false},
                                                     {true, 1, 2, 2, 0, false},
                                                     {true, 1, 1, -1, 2, false}})
        EXPECT_EQ(RowDropAccepted(c.same_grid, c.col, c.from, c.to, c.languages), c.accepted)
            << c.col << " " << c.from << "->" << c.to;
    EXPECT_TRUE(RowDropJoinsDownwards(2, 4));
    EXPECT_FALSE(RowDropJoinsDownwards(4, 2));
}

TEST(AlignerNames, NumberCellMergedNameAndExcerpt) {
    // The row index counts from zero while the cell counts from one, so 1233 reads 1,234.
    EXPECT_EQ(NumberCellText(1233, u"English"), u"1,234 (E)");
    EXPECT_EQ(NumberCellText(0, u"French"), u"1 (F)");
    // The folder comes from the first file only, and both extensions are dropped.
    EXPECT_EQ(MergedFileStem(u"/d/a.ali", u"/e/b.vwr"), u"/d/a+b");
    const UnicodeString long_line(60, u'x');
    EXPECT_EQ(LineStartingExcerpt(long_line), UnicodeString(50, u'x') + u"\u2026");
    EXPECT_EQ(LineStartingExcerpt(u"text"), u"text");
    EXPECT_EQ(ListTypeOfSavedName(u"/d/x.vwr"), lt_viewer_list);
    EXPECT_EQ(ListTypeOfSavedName(u"/d/x.ali"), lt_aligner_list);
    EXPECT_EQ(ListTypeOfSavedName(u"/d/x.txt"), lt_aligner_plaintext_list);
    EXPECT_EQ(SaveAsFormatOfTag(2), as_txt);
    EXPECT_EQ(SaveAsFormatOfTag(184), as_RTF);
    // Tags 24 and 28 do name a format, though not one the grid writes; tag 1 names none, so its
    // result must not be dereferenced.
    EXPECT_FALSE(GridWritesFormat(*SaveAsFormatOfTag(24)));
    EXPECT_FALSE(GridWritesFormat(*SaveAsFormatOfTag(28)));
    EXPECT_FALSE(SaveAsFormatOfTag(1).has_value());
}

TEST(AlignerEditorWords, PiecesBetweenSingleBlanksAndTheLeftHalf) {
    const TSplitWords six = SplitWordsOfLine(u"p q r s t u");
    EXPECT_EQ(six.words.size(), 6u);
    EXPECT_EQ(six.selected, 3);
    // The index is inclusive and every word keeps a blank after it: 2 takes words 0 to 2.
    EXPECT_EQ(LeftHalfOfWords(six.words, 2), u"p q r ");
    // Two blanks in a row leave an empty piece between them.
    const TSplitWords gap = SplitWordsOfLine(u"a  b");
    EXPECT_EQ(gap.words, (std::vector<UnicodeString>{u"a", u"", u"b"}));
    const TSplitWords one = SplitWordsOfLine(u"alone");
    // A single word has no place to split; -1 says so and yields an empty left half.
    EXPECT_EQ(one.selected, -1);
    EXPECT_EQ(LeftHalfOfWords(one.words, -1), u"");
}

TEST(AlignerColourRules, SameColoursAreRefusedAndTheStateKept) {
    TAlignerColourState state;
    state.colours[0].colours[tct_text] = 0xFFFFFF;
    state.colours[0].colours[tct_background] = 0x000000;
    state.searches[0].colourset.colours[tct_text] = 0x0000FF;
    const TAlignerColourState before = state;
    // White is already the text colour of item 0, and a refused choice must leave both arrays
    // unchanged byte for byte.
    EXPECT_FALSE(ChooseItemColour(state, {0, 1}, true, 0xFFFFFF));
    EXPECT_EQ(std::memcmp(&state.colours, &before.colours, sizeof state.colours), 0);
    EXPECT_EQ(std::memcmp(&state.searches, &before.searches, sizeof state.searches), 0);
    EXPECT_TRUE(ChooseItemColour(state, {0, 3}, true, 0x00FF00));
    EXPECT_EQ(ColourOfItem(state, 0, 3, true), 0x00FF00);
    // Green was given to item 3 just above, so item 0 cannot take it and stays white on black.
    EXPECT_FALSE(ChooseItemColour(state, {0, 0}, true, 0x00FF00));
    EXPECT_EQ(ColourOfItem(state, 0, 0, false), 0x000000);
    EXPECT_EQ(ColourOfItem(state, 0, 0, true), 0xFFFFFF);
}

TEST(AlignerColourRules, BoldOnSelectedHitsAndItalicOnSelectedText) {
    TAlignerColourState state;
    // Set beforehand so that the checks below can show bold replacing them.
    for (auto& rec : state.searches)
        rec.highlight_typeface.Include(tf_underline).Include(tf_strikeout);
    ChooseItemTypeface(state, 4, tf_bold, true);
    for (const auto& rec : state.searches) {
        EXPECT_TRUE(rec.highlight_typeface.Contains(tf_bold));
        EXPECT_FALSE(rec.highlight_typeface.Contains(tf_underline));
        EXPECT_FALSE(rec.highlight_typeface.Contains(tf_strikeout));
        EXPECT_FALSE(rec.default_typeface.Contains(tf_bold));
    }
    // Kind 2 changes default_typeface, where kind 4 changed highlight_typeface; the last argument
    // adds or removes the style.
    ChooseItemTypeface(state, 2, tf_italics, true);
    EXPECT_TRUE(state.searches[7].default_typeface.Contains(tf_italics));
    ChooseItemTypeface(state, 2, tf_italics, false);
    EXPECT_FALSE(state.searches[0].default_typeface.Contains(tf_italics));
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_EQ(TypefaceChoiceEnabled(kind), kind >= 2) << kind;
}

} // namespace
} // namespace kn
